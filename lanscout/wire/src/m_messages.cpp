/*
 * Composes the text requests and picks values out of received messages. Requests are joined from
 * line() pieces, with one bare CR LF closing the headers. The parsers work on views without
 * copying, so their results live only as long as the text they were given.
 */
#include "lanscout/wire/m_messages.h"

namespace lanscout::wire::m {

namespace {

std::string line(std::string_view name, std::string_view value)
{
    std::string s(name);
    s += value;
    s += kCrLf;
    return s;
}

} // namespace

std::string searchRequest(std::string_view token)
{
    return std::string(kSearchLine) + kCrLf + line(kCSeq, std::to_string(kSearchCSeq)) + line(kClientId, token) +
           "Accept-Type:text/HDP\r\n" + line(kContentLength, "0") + kCrLf;
}

std::string command(std::string_view user, std::string_view password, std::string_view deviceId, std::string_view body,
                    std::string_view token)
{
    std::string auth(user);
    auth += ':';
    auth += password;
    return std::string(kCommandLine) + kCrLf + line(kCSeq, std::to_string(kCommandCSeq)) + line(kClientId, token) +
           "Accept-Type:text/HDP\r\n" + line("Authorization:Basic ", auth) + line(kDeviceIdHeader, deviceId) +
           line(kContentLength, std::to_string(body.size())) + kCrLf + std::string(body);
}

std::string networkBody(const NetworkSettings &s)
{
    // The DHCP setting goes out twice: as a word, where any non-zero value is "on", and unchanged
    // as the number after -dnsstat.
    return std::string(kNetconfSet) + " -ipaddr " + s.ip + " -netmask " + s.mask + " -gateway " + s.gateway +
           " -dhcp " + (s.dhcp != 0 ? "on" : "off") + " -fdnsip " + s.dns1 + " -sdnsip " + s.dns2 + " -dnsstat " +
           std::to_string(s.dhcp) + " -hwaddr " + s.mac + "\r\n\r\n";
}

std::string httpPortBody(int port)
{
    // The closing empty line is part of the body, so command() counts it: port 80 gives 12 + 11 +
    // 2 + 4 = 29 bytes.
    return std::string(kHttpPortSet) + " -httpport " + std::to_string(port) + "\r\n\r\n";
}

// The value is not trimmed, and `*value` stays untouched when the result is false.
bool headerValue(std::string_view text, std::string_view key, std::string_view *value)
{
    const std::size_t at = text.find(key);
    if (at == std::string_view::npos)
        return false;
    const std::size_t from = at + key.size();
    const std::size_t end = text.find(kCrLf, from);
    if (end == std::string_view::npos)
        return false;
    *value = text.substr(from, end - from);
    return true;
}

bool cseq(std::string_view text, int *value)
{
    const std::size_t at = text.find(kCSeq);
    if (at == std::string_view::npos)
        return false;
    // sizeof counts the terminating NUL, hence the minus one. Spaces are not skipped, so "CSeq: 3"
    // has no digits here and is refused.
    std::size_t i = at + sizeof kCSeq - 1;
    int n = 0, digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Nine digits reach at most 999999999, which fits a 32-bit int; a tenth could overflow it.
        if (++digits > 9)
            return false;
        n = n * 10 + (text[i] - '0');
    }
    if (digits == 0)
        return false;
    *value = n;
    return true;
}

unsigned long decimalPrefix(std::string_view text, unsigned long limit)
{
    unsigned long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        n = n * 10 + static_cast<unsigned long>(c - '0');
        // Tested after each digit, so n is never above the limit when it is multiplied again. With
        // a limit of 65535, "70000" returns 65535.
        if (n > limit)
            return limit;
    }
    return n;
}

std::string_view body(std::string_view text)
{
    const std::size_t at = text.find("\r\n\r\n");
    return at == std::string_view::npos ? std::string_view() : text.substr(at + 4);
}

} // namespace lanscout::wire::m
