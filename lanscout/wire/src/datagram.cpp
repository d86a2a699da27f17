/*
 * Reads and writes little-endian numbers and fixed-size text fields at byte offsets. The reads end
 * in u8(), which answers zero outside the datagram, while the put functions check nothing and need
 * a packet that holds the whole field.
 */
#include "lanscout/wire/datagram.h"

namespace lanscout::wire {

std::uint8_t Datagram::u8(int offset) const
{
    return offset >= 0 && offset < length ? data[offset] : 0;
}

std::uint16_t Datagram::u16le(int offset) const
{
    // A number cut off by the datagram's end keeps the bytes that arrived: 0x34 as the last byte
    // reads as 0x0034.
    return static_cast<std::uint16_t>(u8(offset) | (u8(offset + 1) << 8));
}

std::uint32_t Datagram::u32le(int offset) const
{
    // The upper half is widened before the shift, which would otherwise happen in a signed int.
    return static_cast<std::uint32_t>(u16le(offset)) | static_cast<std::uint32_t>(u16le(offset + 2)) << 16;
}

std::string Datagram::text(int offset, int fieldSize) const
{
    std::string out;
    for (int i = 0; i < fieldSize && offset + i < length; ++i) {
        const std::uint8_t c = u8(offset + i);
        if (c == 0)
            break;
        out += static_cast<char>(c);
    }
    return out;
}

void putText(std::uint8_t *packet, int offset, int fieldSize, const std::string &text)
{
    for (int i = 0; i < fieldSize; ++i)
        packet[offset + i] = static_cast<std::size_t>(i) < text.size()
                                 ? static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)])
                                 : 0;
}

void putU16le(std::uint8_t *packet, int offset, std::uint16_t v)
{
    packet[offset] = static_cast<std::uint8_t>(v & 0xff);
    packet[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

void putU32le(std::uint8_t *packet, int offset, std::uint32_t v)
{
    putU16le(packet, offset, static_cast<std::uint16_t>(v & 0xffff));
    putU16le(packet, offset + 2, static_cast<std::uint16_t>(v >> 16));
}

} // namespace lanscout::wire
