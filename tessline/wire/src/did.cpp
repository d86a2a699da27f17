/*
 * Turns identifier text into prefix, serial and check code, and back. QRVN_ParseDid checks the
 * text, normalises it again into its own buffer, splits it at the two dashes the check
 * established, and formats the parts to prove they fit. Dashes are rebuilt from the changes
 * between letters and digits, so the caller's own have no effect.
 */
#include "tessline/wire/did.h"

#include "tessline/tessline_api.h"

#include <cstdio>
#include <cstring>

namespace tessline {
namespace {

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}
bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool QRVN_NormalizeDid(const char *text, char out[kDidNormalSize])
{
    std::memset(out, 0, kDidNormalSize);
    std::size_t n = 0;
    char previous = 0; // last letter or digit kept
    auto put = [&](char c) {
        // Keeps the last byte zero from the memset, so at most 63 characters are stored and the
        // text stays terminated.
        if (n + 1 >= kDidNormalSize)
            return false;
        out[n++] = c;
        return true;
    };
    for (std::size_t i = 0; i < kDidNormalSize && text[i]; ++i) {
        const char c = text[i];
        if (c == '-')
            continue;
        if (isDigit(c)) {
            // abcd000305efgh becomes ABCD-000305-EFGH. A leading digit puts '-' first, which the
            // syntax check then refuses.
            if ((previous == 0 || !isDigit(previous)) && !put('-'))
                return false;
        } else if (isUpper(c) || isLower(c)) {
            if (isDigit(previous) && !put('-'))
                return false;
        } else {
            // Ends the text without failing: "AB-1-CD,x" yields AB-1-CD.
            break;
        }
        const char kept = isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
        if (!put(kept))
            return false;
        previous = kept;
    }
    return true;
}

bool QRVN_CheckDidSyntax(const char *normal)
{
    if (!isUpper(normal[0]))
        return false;
    int dashes = 0;
    for (std::size_t i = 0; i < kDidNormalSize && normal[i]; ++i) {
        const char c = normal[i];
        if (c == '-')
            ++dashes;
        else if (!isUpper(c) && !isDigit(c))
            break;
    }
    return dashes == 2;
}

int QRVN_CheckDidText(const char *text)
{
    if (!text)
        return TESSLINE_ERR_INVALID_PARAMETER;
    char normal[kDidNormalSize];
    if (!QRVN_NormalizeDid(text, normal) || !QRVN_CheckDidSyntax(normal))
        return TESSLINE_ERR_INVALID_ID;
    return 0;
}

int QRVN_ParseDid(const char *text, DidParts *out)
{
    if (!out)
        return TESSLINE_ERR_INVALID_PARAMETER;
    if (const int rc = QRVN_CheckDidText(text))
        return rc;
    char normal[kDidNormalSize];
    (void)QRVN_NormalizeDid(text, normal);
    // Neither search can fail after the check, and only digits can stand between the two dashes.
    const char *first = std::strchr(normal, '-');
    const char *second = std::strchr(first + 1, '-');
    const auto prefixLen = static_cast<std::size_t>(first - normal);
    const auto serialLen = static_cast<std::size_t>(second - first - 1);
    const std::size_t checkLen = std::strlen(second + 1);
    if (prefixLen >= kDidPartSize || checkLen >= kDidPartSize || serialLen == 0)
        return TESSLINE_ERR_INVALID_ID;
    std::uint64_t serial = 0;
    for (const char *p = first + 1; p < second; ++p) {
        serial = serial * 10 + static_cast<std::uint64_t>(*p - '0');
        // Tested after each digit, so a long run of digits cannot overflow the 64-bit value.
        if (serial > 2147483647u)
            return TESSLINE_ERR_INVALID_ID;
    }
    DidParts parts;
    std::memcpy(parts.prefix, normal, prefixLen);
    parts.serial = static_cast<std::uint32_t>(serial);
    std::memcpy(parts.checkCode, second + 1, checkLen);
    // Parts can each be in range and still not fit: with two 7-character parts, a 7-digit serial
    // makes 23 characters, an 8-digit one 24, which leaves no room for the terminator.
    char formatted[kDidTextSize];
    if (!QRVN_FormatDid(parts, formatted))
        return TESSLINE_ERR_INVALID_ID;
    *out = parts;
    return 0;
}

bool QRVN_FormatDid(const DidParts &parts, char out[kDidTextSize])
{
    const int n = std::snprintf(out, kDidTextSize, "%.7s-%06u-%.7s", parts.prefix, parts.serial, parts.checkCode);
    // snprintf returns the untruncated length, so a cut text shows as 24 or more.
    return n > 0 && static_cast<std::size_t>(n) < kDidTextSize;
}

} // namespace tessline
