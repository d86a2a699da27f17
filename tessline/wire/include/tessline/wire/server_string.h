// The server string: two letters 'A'..'P' per byte, chained so that each byte
// also depends on every byte before it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessline {

// Decodes into out (not terminated). 0, or -1 once out is full.
int QRVN_DecodeServerString(const char *text, char *out, int outSize);

// The reverse, for tools and tests: writes 2 * size letters and a terminator.
// The length written, or -1 when out is too small.
int QRVN_EncodeServerString(const char *plain, std::size_t size, char *out, std::size_t outSize);

} // namespace tessline
