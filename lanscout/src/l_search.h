// L searcher: 'D','H' packets on port 8600 with a fixed block of texts.
#pragma once

#include "base_search.h"

namespace lanscout {

constexpr std::uint16_t kLPort = 8600;
constexpr int kLSettingsChangeSize = 324;
constexpr int kLAnswerCodeOffset = 324;

// Device information (fills *record) or settings answer (sets *result).
ReplyKind ParseLReply(const Datagram &d, SCH_SEARCH_RESP *record, std::int32_t *result);
// The L information block at offsets 4..323, shared with the P2P searcher.
void ReadLInformationBlock(const Datagram &d, SCH_SEARCH_RESP *record);
void BuildLSettingsChange(const SCH_SEARCH_RESP &request, std::uint8_t packet[kLSettingsChangeSize]);

class LSearch : public BaseSearch {
public:
    LSearch();
    ~LSearch() override;

protected:
    void handleDatagram(const Datagram &d, const platform::Ipv4Endpoint &from) override;
    bool buildUpdate(const SCH_SEARCH_RESP &request, std::vector<std::uint8_t> *packet) override;
    const std::uint8_t *request(int *size) const override;
};

} // namespace lanscout
