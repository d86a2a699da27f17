/*
 * Converts statvfs block counts for a path's file system into bytes; a failed call leaves *out
 * untouched.
 */
#include "platform/disk.h"

#include <sys/statvfs.h>

namespace platform {

bool diskSpace(const std::string &path, DiskSpace *out)
{
    if (!out || path.empty())
        return false;
    struct statvfs st {};
    if (::statvfs(path.c_str(), &st) != 0)
        return false;
    // Blocks count in f_frsize units: 1000 of 4096 make 4096000 bytes.
    out->freeBytes = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
    out->totalBytes = static_cast<std::uint64_t>(st.f_blocks) * st.f_frsize;
    return true;
}

} // namespace platform
