// Bounded reads from received datagrams and writes into outgoing packets. Every read
// stays inside the received length; bytes beyond it read as zero.
#pragma once

#include "lanscout/lanscout.h"

#include <cstddef>
#include <cstdint>

namespace lanscout {

struct Datagram {
    const std::uint8_t *data;
    int length;

    std::uint8_t u8(int offset) const;
    std::uint16_t u16le(int offset) const;
    std::uint32_t u32le(int offset) const;
    // Copies the text of a wire field of fieldSize bytes at offset into dst: stops at
    // the field's NUL, the field's end, the datagram's end or dst's capacity, and
    // always terminates dst.
    void text(int offset, int fieldSize, char *dst, std::size_t dstSize) const;
    // Six bytes at offset as "%02X:%02X:%02X:%02X:%02X:%02X".
    void mac(int offset, char *dst, std::size_t dstSize) const;
};

template <std::size_t N> inline void copyText(const Datagram &d, int offset, int fieldSize, char (&dst)[N])
{
    d.text(offset, fieldSize, dst, N);
}

// Writes the text of a record field (at most its N bytes, up to its NUL) into n bytes
// of a packet, zero-filling the rest; a longer text is cut without a NUL.
template <std::size_t N> inline void putText(std::uint8_t *packet, int offset, int n, const char (&field)[N])
{
    std::size_t i = 0;
    for (; i < static_cast<std::size_t>(n) && i < N && field[i] != '\0'; ++i)
        packet[offset + i] = static_cast<std::uint8_t>(field[i]);
    for (; i < static_cast<std::size_t>(n); ++i)
        packet[offset + i] = 0;
}

inline void putU16le(std::uint8_t *packet, int offset, std::uint16_t v)
{
    packet[offset] = static_cast<std::uint8_t>(v & 0xff);
    packet[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Reads "AA:BB:..." as up to six hexadecimal numbers; missing ones stay 0. Only when
// the text has at least 7 characters; otherwise all six bytes are 0.
void parseMacText(const char (&mac)[SCH_TEXT_SIZE], std::uint8_t out[6]);

} // namespace lanscout

namespace lanscout {

// What a parser made of one datagram.
enum class ReplyKind { Ignored, Device, UpdateAnswer };

} // namespace lanscout
