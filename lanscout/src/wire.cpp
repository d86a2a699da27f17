/*
 * Reads numbers, texts and MAC addresses from a received datagram, and MAC text into six bytes.
 * The number and MAC reads go through u8, which gives 0 outside the received length, so a short
 * datagram yields zeros; text checks the length itself.
 */
#include "wire.h"

#include <cstdio>
#include <cstring>

namespace lanscout {

std::uint8_t Datagram::u8(int offset) const
{
    return offset >= 0 && offset < length ? data[offset] : 0;
}

std::uint16_t Datagram::u16le(int offset) const
{
    // Bytes 34 12 give 0x1234; if the datagram ends after the 34, the result is 0x0034.
    return static_cast<std::uint16_t>(u8(offset) | (u8(offset + 1) << 8));
}

std::uint32_t Datagram::u32le(int offset) const
{
    // Each byte is widened before its shift, since a 32-bit int cannot hold a byte of 0x80 or more
    // shifted by 24.
    return static_cast<std::uint32_t>(u8(offset)) | static_cast<std::uint32_t>(u8(offset + 1)) << 8 |
           static_cast<std::uint32_t>(u8(offset + 2)) << 16 | static_cast<std::uint32_t>(u8(offset + 3)) << 24;
}

void Datagram::text(int offset, int fieldSize, char *dst, std::size_t dstSize) const
{
    if (!dst || dstSize == 0)
        return;
    std::size_t n = 0;
    // n + 1 keeps one byte of dst for the NUL: a dst of 4 takes at most 3 characters.
    for (int i = 0; i < fieldSize && offset + i < length && n + 1 < dstSize; ++i) {
        const std::uint8_t c = data[offset + i];
        if (c == 0)
            break;
        dst[n++] = static_cast<char>(c);
    }
    dst[n] = '\0';
}

void Datagram::mac(int offset, char *dst, std::size_t dstSize) const
{
    std::snprintf(dst, dstSize, "%02X:%02X:%02X:%02X:%02X:%02X", u8(offset), u8(offset + 1), u8(offset + 2),
                  u8(offset + 3), u8(offset + 4), u8(offset + 5));
}

static int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void parseMacText(const char (&mac)[SCH_TEXT_SIZE], std::uint8_t out[6])
{
    std::memset(out, 0, 6);
    const std::size_t len = strnlen(mac, SCH_TEXT_SIZE);
    if (len < 7)
        return;
    std::size_t pos = 0;
    for (int part = 0; part < 6; ++part) {
        unsigned value = 0;
        int digits = 0;
        while (pos < len && hexValue(mac[pos]) >= 0) {
            value = (value << 4 | static_cast<unsigned>(hexValue(mac[pos]))) & 0xffffu;
            ++pos;
            ++digits;
        }
        if (digits == 0)
            return;
        out[part] = static_cast<std::uint8_t>(value & 0xff);
        // Without a colon the reading ends with the parts so far: "0A-0B-0C" gives 0A and five
        // zeros.
        if (pos >= len || mac[pos] != ':')
            return;
        ++pos;
    }
}

} // namespace lanscout
