/*
 * Speaks the B protocol for BaseSearch: it supplies the search request, turns datagrams into a
 * device record or an update result, and encodes settings changes. Incoming data goes from
 * handleDatagram through ParseBReply to the shared report step, which drops repeats by MAC text.
 * CheckUpdate has to come before Update, because building the packet refuses nothing.
 */
#include "b_search.h"

#include <cstring>

namespace lanscout {

namespace b = wire::b;

namespace {

const std::array<std::uint8_t, b::kSearchSize> kBRequest = b::searchRequest();

// A field without a terminator counts as N bytes and is not read past its end.
template <std::size_t N> bool fits(const char (&field)[N], std::size_t limit)
{
    return strnlen(field, N) <= limit;
}

} // namespace

std::string MacFromIdentifier(const std::string &id)
{
    std::string mac;
    for (std::size_t i = 0; i < id.size(); ++i) {
        // An odd length leaves one character at the end: "ABC" becomes "AB:C". Empty text stays
        // empty.
        if (i > 0 && i % 2 == 0)
            mac += ':';
        mac += id[i];
    }
    return mac;
}

ReplyKind ParseBReply(const Datagram &d, SCH_SEARCH_RESP *r, std::int32_t *result)
{
    const b::Head head = b::decodeHead(d);
    // An answer is its code byte alone, whatever length the header claims; a datagram
    // too short to hold it says nothing.
    if (head.magic && head.command == b::kSettingsAnswer) {
        if (d.length <= b::kOffAnswerCode)
            return ReplyKind::Ignored;
        *result = d.u8(b::kOffAnswerCode) == 0 ? 0 : SCH_ERR_AUTH;
        return ReplyKind::UpdateAnswer;
    }
    if (!b::isWellFormed(d))
        return ReplyKind::Ignored;
    switch (head.command) {
    case b::kDeviceInfo: {
        const b::DeviceInfo info = b::decodeDeviceInfo(d);
        // Fields this reply does not carry, such as dns2 and deviceId, must read as empty, not as
        // whatever the caller's record held.
        std::memset(r, 0, sizeof *r);
        setText(r->mac, MacFromIdentifier(info.id));
        setText(r->id, info.id);
        setText(r->name, info.name);
        setText(r->ip, b::quadText(info.ip));
        setText(r->mask, b::quadText(info.mask));
        setText(r->gateway, b::quadText(info.gateway));
        setText(r->dns1, b::quadText(info.dns));
        setText(r->softwareVersion, b::quadText(info.softwareVersion));
        setText(r->webVersion, b::quadText(info.webVersion));
        r->httpPort = info.httpPort;
        r->dhcp = info.dhcp;
        r->type = SCH_TYPE_B;
        return ReplyKind::Device;
    }
    default:
        return ReplyKind::Ignored;
    }
}

std::vector<std::uint8_t> BuildBSettingsChange(const SCH_SEARCH_RESP &q)
{
    b::SettingsChange c;
    c.id = fieldText(q.id);
    c.user = fieldText(q.user);
    c.password = fieldText(q.password);
    // With DHCP on, the address text is skipped, which is why CheckBUpdate does not test it in
    // that case either.
    if (q.dhcp == 0)
        parseDottedQuad(q.ip, c.ip.data());
    parseDottedQuad(q.mask, c.mask.data());
    parseDottedQuad(q.gateway, c.gateway.data());
    parseDottedQuad(q.dns1, c.dns.data());
    c.httpPort = q.httpPort;
    return b::encodeSettingsChange(c);
}

bool CheckBUpdate(const SCH_SEARCH_RESP &q)
{
    const bool addresses = (q.dhcp != 0 || isEmptyOrDottedQuad(q.ip)) && isEmptyOrDottedQuad(q.mask) &&
                           isEmptyOrDottedQuad(q.gateway) && isEmptyOrDottedQuad(q.dns1);
    const std::size_t n = b::kCredentialSize;
    return addresses && fits(q.id, n) && fits(q.user, n) && fits(q.password, n);
}

// No fixed local port: both attempts draw a fallback port.
BSearch::BSearch() : BaseSearch(SCH_TYPE_B, 0, b::kPort, 100) {}

BSearch::~BSearch()
{
    // The threads call this class's virtual methods, so they must be joined here; by the time the
    // base destructor runs, those overrides are gone.
    Stop();
}

bool BSearch::CheckUpdate(const SCH_SEARCH_RESP &request) const
{
    return CheckBUpdate(request);
}

void BSearch::handleDatagram(const Datagram &d, const platform::Ipv4Endpoint &from)
{
    SCH_SEARCH_RESP record;
    std::int32_t result = 0;
    const ReplyKind kind = ParseBReply(d, &record, &result);
    // The record is filled only for a Device reply, the one kind for which report reads it.
    report(kind, &record, record.mac, result, from);
}

bool BSearch::buildUpdate(const SCH_SEARCH_RESP &request, std::vector<std::uint8_t> *packet)
{
    *packet = BuildBSettingsChange(request);
    return true;
}

const std::uint8_t *BSearch::request(int *size) const
{
    *size = static_cast<int>(kBRequest.size());
    return kBRequest.data();
}

} // namespace lanscout
