// Bounded reads from received datagrams and writes into packets the caller sized.
// Every read stays inside the received length; bytes beyond it read as zero.
#pragma once

#include <cstdint>
#include <string>

namespace lanscout::wire {

struct Datagram {
    const std::uint8_t *data;
    int length;

    std::uint8_t u8(int offset) const;
    std::uint16_t u16le(int offset) const;
    std::uint32_t u32le(int offset) const;
    // The text of a field of fieldSize bytes at offset: it ends at the field's NUL, the
    // field's end or the datagram's end, whichever comes first.
    std::string text(int offset, int fieldSize) const;
};

// Writes at most fieldSize bytes of text and zero-fills the rest of the field; a text
// that fills the field is cut there, without a NUL.
void putText(std::uint8_t *packet, int offset, int fieldSize, const std::string &text);
void putU16le(std::uint8_t *packet, int offset, std::uint16_t v);
void putU32le(std::uint8_t *packet, int offset, std::uint32_t v);

} // namespace lanscout::wire
