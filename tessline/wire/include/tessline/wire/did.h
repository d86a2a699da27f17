// Device identifier texts: PREFIX-SERIAL-CHECK, e.g. ABCD-000305-EFGH.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessline {

constexpr std::size_t kDidNormalSize = 64;
constexpr std::size_t kDidPartSize = 8; // up to 7 characters and a terminator
constexpr std::size_t kDidTextSize = 24;

struct DidParts {
    char prefix[kDidPartSize] = {};
    std::uint32_t serial = 0;
    char checkCode[kDidPartSize] = {};
};

// Drops '-', upper-cases letters and puts one '-' at each change between letters
// and digits (and before a leading digit). Reads at most 64 characters; stops at
// any other character. False when the result does not fit the 64-byte buffer.
bool QRVN_NormalizeDid(const char *text, char out[kDidNormalSize]);
// A letter first and exactly two '-' before the first character outside
// '-', 'A'..'Z', '0'..'9'.
bool QRVN_CheckDidSyntax(const char *normal);

// The text's form alone, as connect and listen check it before anything else:
// 0, -5 for a null text, or -4 when it does not normalise or fails the syntax.
int QRVN_CheckDidText(const char *text);
// The whole road from a caller's text to the three parts: QRVN_CheckDidText,
// then -4 for parts out of range (a part over 7 characters, a serial outside
// 0..2147483647, or a text form that would not fit 24 characters).
int QRVN_ParseDid(const char *text, DidParts *out);

// The text form kept in a session record: prefix, serial of at least 6 digits,
// check code. False when it does not fit 24 characters with its terminator.
bool QRVN_FormatDid(const DidParts &parts, char out[kDidTextSize]);

} // namespace tessline
