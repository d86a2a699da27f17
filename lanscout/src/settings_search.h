// What the searchers whose protocol also changes a device's settings share: replies
// and settings changes in one block layout, answers reported as update results.
#pragma once

#include "base_search.h"

#include <array>

namespace lanscout {

// Device information (fills *record) or settings answer (sets *result).
using ReplyParser = ReplyKind (*)(const Datagram &d, SCH_SEARCH_RESP *record, std::int32_t *result);

class SettingsSearch : public BaseSearch {
protected:
    // reportWhileStopping: whether a device reply that lands while Stop is under way
    // is still reported.
    SettingsSearch(std::int8_t type, const wire::Layout &layout, ReplyParser parse, std::uint16_t boundPort,
                   std::uint16_t requestPort, int tableSize, bool reportWhileStopping);

    void handleDatagram(const Datagram &d, const platform::Ipv4Endpoint &from) override;
    bool buildUpdate(const SCH_SEARCH_RESP &request, std::vector<std::uint8_t> *packet) override;
    const std::uint8_t *request(int *size) const override;

private:
    const wire::Layout &layout_;
    const ReplyParser parse_;
    const bool reportWhileStopping_;
    const std::array<std::uint8_t, wire::kHeadSize> request_;
};

} // namespace lanscout
