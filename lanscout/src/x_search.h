// X searcher: 'Y','H' packets, requests to port 8602, answers on port 8603.
#pragma once

#include "base_search.h"

namespace lanscout {

constexpr std::uint16_t kXBoundPort = 8603;
constexpr std::uint16_t kXRequestPort = 8602;
constexpr int kXSettingsChangeSize = 276;
constexpr int kXAnswerCodeOffset = 276;
constexpr int kXTableSize = 210;

ReplyKind ParseXReply(const Datagram &d, SCH_SEARCH_RESP *record, std::int32_t *result);
void BuildXSettingsChange(const SCH_SEARCH_RESP &request, std::uint8_t packet[kXSettingsChangeSize]);

class XSearch : public BaseSearch {
public:
    XSearch();
    ~XSearch() override;

protected:
    void handleDatagram(const Datagram &d, const platform::Ipv4Endpoint &from) override;
    bool buildUpdate(const SCH_SEARCH_RESP &request, std::vector<std::uint8_t> *packet) override;
    const std::uint8_t *request(int *size) const override;
    void onReceiverStart() override;
};

} // namespace lanscout
