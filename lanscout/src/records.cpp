/*
 * Converts between decoded wire blocks and the fixed-size text fields of a record. ReadBlock goes
 * from block to record and SettingsChangeBlock the other way, while ParseSettingsProtocolReply
 * uses the code in a datagram's head to choose between filling a record and setting a result. The
 * text helpers keep no state; the MAC reader keeps what it could read, whereas the address reader
 * accepts all or nothing.
 */
#include "records.h"

#include <cstdio>
#include <cstring>

namespace lanscout {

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

void parseMacText(const char (&mac)[SCH_TEXT_SIZE], std::uint8_t out[wire::kMacSize])
{
    std::memset(out, 0, wire::kMacSize);
    const std::size_t len = strnlen(mac, SCH_TEXT_SIZE);
    if (len < 7)
        return;
    std::size_t pos = 0;
    for (int part = 0; part < wire::kMacSize; ++part) {
        unsigned value = 0;
        int digits = 0;
        while (pos < len && hexValue(mac[pos]) >= 0) {
            // The mask keeps value from overflowing on a long run of digits, and only the low byte
            // is stored: "1A2B" gives 2B.
            value = (value << 4 | static_cast<unsigned>(hexValue(mac[pos]))) & 0xffffu;
            ++pos;
            ++digits;
        }
        // An empty part ends the reading but keeps the earlier ones: "AA::BB:CC" gives AA and five
        // zeros.
        if (digits == 0)
            return;
        out[part] = static_cast<std::uint8_t>(value & 0xff);
        if (pos >= len || mac[pos] != ':')
            return;
        ++pos;
    }
}

bool parseDottedQuad(const char (&text)[SCH_TEXT_SIZE], std::uint8_t out[4])
{
    std::memset(out, 0, 4);
    // Collected apart from out, so an error in a later number leaves out all zero.
    std::uint8_t parts[4] = {};
    std::size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= SCH_TEXT_SIZE || text[pos] != '.')
                return false;
            ++pos;
        }
        unsigned value = 0;
        int digits = 0;
        // Stops after three digits, so in "1921.0.0.1" the fourth digit stands where a dot must be
        // and the text is refused.
        while (pos < SCH_TEXT_SIZE && text[pos] >= '0' && text[pos] <= '9' && digits < 3) {
            value = value * 10 + static_cast<unsigned>(text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || value > 255)
            return false;
        parts[part] = static_cast<std::uint8_t>(value);
    }
    if (pos < SCH_TEXT_SIZE && text[pos] != '\0')
        return false;
    std::memcpy(out, parts, 4);
    return true;
}

bool isEmptyOrDottedQuad(const char (&text)[SCH_TEXT_SIZE])
{
    std::uint8_t unused[4];
    return text[0] == '\0' || parseDottedQuad(text, unused);
}

bool hasNoneOf(const char (&text)[SCH_TEXT_SIZE], const char *forbidden)
{
    // The NUL test must come first: strchr also finds the terminator of forbidden, so a NUL passed
    // to it would count as a match.
    for (std::size_t i = 0; i < SCH_TEXT_SIZE && text[i] != '\0'; ++i)
        if (std::strchr(forbidden, text[i]))
            return false;
    return true;
}

void ReadBlock(const wire::DeviceBlock &b, SCH_SEARCH_RESP *r)
{
    std::snprintf(r->mac, sizeof r->mac, "%02X:%02X:%02X:%02X:%02X:%02X", b.mac[0], b.mac[1], b.mac[2], b.mac[3],
                  b.mac[4], b.mac[5]);
    setText(r->ip, b.ip);
    setText(r->mask, b.mask);
    setText(r->gateway, b.gateway);
    setText(r->dns1, b.dns1);
    setText(r->dns2, b.dns2);
    setText(r->id, b.id);
    setText(r->name, b.name);
    setText(r->softwareVersion, b.softwareVersion);
    setText(r->webVersion, b.webVersion);
    setText(r->user, b.user);
    setText(r->password, b.password);
    r->httpPort = b.httpPort;
}

wire::DeviceBlock SettingsChangeBlock(const SCH_SEARCH_RESP &q)
{
    wire::DeviceBlock b;
    b.code = wire::kSettingsChange;
    b.ip = fieldText(q.ip);
    b.mask = fieldText(q.mask);
    b.gateway = fieldText(q.gateway);
    b.dns1 = fieldText(q.dns1);
    b.dns2 = fieldText(q.dns2);
    // parseMacText reports no failure: a text under 7 characters simply gives a MAC of zeros.
    parseMacText(q.mac, b.mac.data());
    b.httpPort = q.httpPort;
    b.id = fieldText(q.id);
    b.name = fieldText(q.name);
    b.softwareVersion = fieldText(q.softwareVersion);
    b.webVersion = fieldText(q.webVersion);
    b.user = fieldText(q.user);
    b.password = fieldText(q.password);
    b.flags[0] = q.dhcp;
    return b;
}

ReplyKind ParseSettingsProtocolReply(const wire::Layout &layout, std::int8_t type, AnswerResult answerResult,
                                     const Datagram &d, SCH_SEARCH_RESP *record, std::int32_t *result)
{
    if (d.length <= wire::kHeadSize)
        return ReplyKind::Ignored;
    switch (wire::decodeHead(d).code) {
    case wire::kDeviceInfo: {
        const wire::DeviceBlock block = wire::decodeBlock(layout, d);
        // Clears the fields ReadBlock leaves alone, so it must come before that call.
        std::memset(record, 0, sizeof *record);
        ReadBlock(block, record);
        record->dhcp = block.flags[0];
        record->type = type;
        return ReplyKind::Device;
    }
    case wire::kSettingsAnswer: {
        std::uint32_t code = 0;
        *result = wire::decodeAnswerCode(layout, d, &code) ? answerResult(code) : SCH_ERR_DEVICE;
        return ReplyKind::UpdateAnswer;
    }
    default:
        return ReplyKind::Ignored;
    }
}

} // namespace lanscout
