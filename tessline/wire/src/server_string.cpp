/*
 * Turns bytes into letter pairs and back. Each byte is XORed with a repeating table and with a
 * running chain of the plain bytes before it, so decoding has to start at the first pair.
 */
#include "tessline/wire/server_string.h"

#include "codec_tables.h"

#include <cstring>

namespace tessline {

int QRVN_DecodeServerString(const char *text, char *out, int outSize)
{
    if (!text || !out || outSize <= 0)
        return -1;
    const std::size_t pairs = std::strlen(text) / 2;
    std::uint8_t chain = kDecoderStart;
    for (std::size_t i = 0; i < pairs; ++i) {
        const auto hi = static_cast<std::uint8_t>(text[2 * i] - 'A');
        const auto lo = static_cast<std::uint8_t>(text[2 * i + 1] - 'A');
        // The first letter is the high half: "BC" gives hi 1, lo 2 and v 0x12.
        const auto v = static_cast<std::uint8_t>(16 * hi + lo);
        const auto byte = static_cast<std::uint8_t>(v ^ kDecoderTable[i % kDecoderTableSize] ^ chain);
        out[i] = static_cast<char>(byte);
        chain ^= byte;
        if (static_cast<int>(i) + 1 >= outSize)
            return -1;
    }
    return 0;
}

int QRVN_EncodeServerString(const char *plain, std::size_t size, char *out, std::size_t outSize)
{
    // Two letters per byte and a terminator: 3 bytes need 7 places. The returned length, 6, leaves
    // the terminator out.
    if (!plain || !out || outSize < 2 * size + 1)
        return -1;
    std::uint8_t chain = kDecoderStart;
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<std::uint8_t>(plain[i]);
        const auto v = static_cast<std::uint8_t>(byte ^ kDecoderTable[i % kDecoderTableSize] ^ chain);
        out[2 * i] = static_cast<char>('A' + (v >> 4));
        out[2 * i + 1] = static_cast<char>('A' + (v & 0x0F));
        chain ^= byte;
    }
    out[2 * size] = '\0';
    return static_cast<int>(2 * size);
}

} // namespace tessline
