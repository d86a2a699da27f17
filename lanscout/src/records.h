// Between the search blocks on the wire and the library's records.
#pragma once

#include "lanscout/lanscout.h"
#include "lanscout/wire/search_blocks.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lanscout {

using wire::Datagram;

// What a parser made of one datagram.
enum class ReplyKind { Ignored, Device, UpdateAnswer };

// Copies a text into a record field, cut so a NUL always ends it.
template <std::size_t N> inline void setText(char (&field)[N], std::string_view text)
{
    const std::size_t n = text.size() < N ? text.size() : N - 1;
    text.copy(field, n);
    field[n] = '\0';
}

// A record field's text: up to its NUL, at most its N bytes.
template <std::size_t N> inline std::string fieldText(const char (&field)[N])
{
    std::size_t n = 0;
    while (n < N && field[n] != '\0')
        ++n;
    return std::string(field, n);
}

// Reads "AA:BB:..." as up to six hexadecimal numbers; missing ones stay 0. Only when
// the text has at least 7 characters; otherwise all six bytes are 0.
void parseMacText(const char (&mac)[SCH_TEXT_SIZE], std::uint8_t out[wire::kMacSize]);

// Reads strict dotted decimal: four numbers 0-255 of one to three digits, nothing
// else (no blanks, no signs). False otherwise, and out is left zero.
bool parseDottedQuad(const char (&text)[SCH_TEXT_SIZE], std::uint8_t out[4]);
// Empty, or dotted decimal as parseDottedQuad reads it.
bool isEmptyOrDottedQuad(const char (&text)[SCH_TEXT_SIZE]);
// True when the field's text holds none of the characters in `forbidden`.
bool hasNoneOf(const char (&text)[SCH_TEXT_SIZE], const char *forbidden);

// Addresses, MAC ("%02X:%02X:%02X:%02X:%02X:%02X"), HTTP port and texts of a block
// into a record; flags, type and the rest are left to the caller.
void ReadBlock(const wire::DeviceBlock &block, SCH_SEARCH_RESP *record);

// The settings change a record asks for; its DHCP flag goes in the first flag byte.
wire::DeviceBlock SettingsChangeBlock(const SCH_SEARCH_RESP &request);

// Maps the answer code of a settings answer to a result.
using AnswerResult = std::int32_t (*)(std::uint32_t answerCode);

// A reply of a protocol that can change settings: device information fills *record
// (DHCP from the first flag byte), a settings answer sets *result (SCH_ERR_DEVICE when
// the answer ends before its code: the device did not say it succeeded). Datagrams of
// four bytes or fewer (our own requests) and other codes are ignored; the markers are
// not checked.
ReplyKind ParseSettingsProtocolReply(const wire::Layout &layout, std::int8_t type, AnswerResult answerResult,
                                     const Datagram &d, SCH_SEARCH_RESP *record, std::int32_t *result);

} // namespace lanscout
