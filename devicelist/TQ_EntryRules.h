// Checks of what a user types or a search reply carries before it reaches the
// store, a session record or a settings request: their fields have fixed
// sizes, and a longer text would be cut without a word.
#pragma once

#include <QString>

namespace entryrules {

// Byte room of the connect record's address, user and password texts (NUL excluded).
constexpr int kSessionTextBytes = 31;
// Byte room of a settings request's user and password.
constexpr int kUpdateTextBytes = 63;
constexpr int kMaxDidLength = 63;

// Letters, digits and '-', 1 to 63 characters.
bool isValidDid(const QString &did);
// The UTF-8 form of the text has at most maxBytes bytes.
bool fitsUtf8(const QString &text, int maxBytes);
// Four decimal octets 0-255, nothing else.
bool isStrictIPv4(const QString &text);
// A strict address whose set bits all lead.
bool isContiguousMask(const QString &text);
bool isValidPort(const QString &text);

// A fixed-size text field of a record, up to its NUL or its end.
QString fieldText(const char *field, int size);
template <int N> QString fieldText(const char (&field)[N])
{
    return fieldText(field, N);
}

} // namespace entryrules
