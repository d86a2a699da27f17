/*
 * Fills a buffer from the kernel's random source, looping over short reads and interrupted calls;
 * on false the buffer may be partly filled.
 */
#include "platform/random.h"

#include <cerrno>
#include <sys/random.h>

namespace platform {

bool randomBytes(void *out, std::size_t size)
{
    auto *p = static_cast<unsigned char *>(out);
    while (size > 0) {
        const ssize_t n = ::getrandom(p, size, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace platform
