// B packets written out by hand for the tests, independent of the library's codec.
#pragma once

#include <cstdint>
#include <string>

namespace bfixture {

// Magic, command, nine zero bytes, content length, four zero bytes.
inline std::string header(std::uint16_t command, std::uint32_t length, const char *magic = "MO_I")
{
    std::string h(magic, 4);
    h += static_cast<char>(command & 0xff);
    h += static_cast<char>(command >> 8);
    h += std::string(9, '\0');
    for (int i = 0; i < 4; ++i)
        h += static_cast<char>((length >> (8 * i)) & 0xff);
    return h + std::string(4, '\0');
}

} // namespace bfixture
