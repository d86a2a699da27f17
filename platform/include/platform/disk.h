// Free and total space of the volume that holds a path.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct DiskSpace {
    std::uint64_t freeBytes = 0; // available to this user
    std::uint64_t totalBytes = 0;
};

// False when the path does not exist or the volume cannot be asked.
bool diskSpace(const std::string &path, DiskSpace *out);

} // namespace platform
