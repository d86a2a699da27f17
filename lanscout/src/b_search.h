// B searcher: "MO_I" packets, requests to port 10000 from a fallback port.
#pragma once

#include "base_search.h"

#include "lanscout/wire/b_packets.h"

namespace lanscout {

// Device information (fills *record) or settings answer (sets *result: 0 when byte
// 23 is 0, else SCH_ERR_AUTH; the header's length is not read). Datagrams without
// the magic, an answer without byte 23, and device information shorter than the
// header or announcing more content than arrived are ignored.
ReplyKind ParseBReply(const Datagram &d, SCH_SEARCH_RESP *record, std::int32_t *result);

// The identifier with ':' before every even position but the first: 00AABBCCDDEE
// becomes 00:AA:BB:CC:DD:EE.
std::string MacFromIdentifier(const std::string &id);

// The 87-byte settings change; every field is sent whatever the update mask says.
std::vector<std::uint8_t> BuildBSettingsChange(const SCH_SEARCH_RESP &request);

// Addresses empty or dotted (the address only when dhcp is 0), credentials that fit
// their 13 bytes, so nothing goes out cut or guessed.
bool CheckBUpdate(const SCH_SEARCH_RESP &request);

class BSearch : public BaseSearch {
public:
    BSearch();
    ~BSearch() override;
    bool CheckUpdate(const SCH_SEARCH_RESP &request) const override;

protected:
    void handleDatagram(const Datagram &d, const platform::Ipv4Endpoint &from) override;
    bool buildUpdate(const SCH_SEARCH_RESP &request, std::vector<std::uint8_t> *packet) override;
    const std::uint8_t *request(int *size) const override;
};

} // namespace lanscout
