// Random bytes from the kernel, for ports and session words.
#pragma once

#include <cstddef>

namespace platform {

// Fills out with size random bytes; false when the kernel gives none.
bool randomBytes(void *out, std::size_t size);

} // namespace platform
