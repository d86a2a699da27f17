/*
 * Handles replies and builds update packets for searchers that differ in the layout, parser, ports
 * and stop behaviour given to the constructor. The layout is held by reference and must outlive
 * the searcher.
 */
#include "settings_search.h"

namespace lanscout {

SettingsSearch::SettingsSearch(std::int8_t type, const wire::Layout &layout, ReplyParser parse, std::uint16_t boundPort,
                               std::uint16_t requestPort, int tableSize, bool reportWhileStopping)
    : BaseSearch(type, boundPort, requestPort, tableSize), layout_(layout), parse_(parse),
      reportWhileStopping_(reportWhileStopping), request_(wire::searchRequest(layout.marker))
{
}

void SettingsSearch::handleDatagram(const Datagram &d, const platform::Ipv4Endpoint &from)
{
    SCH_SEARCH_RESP record;
    std::int32_t result = 0;
    const ReplyKind kind = parse_(d, &record, &result);
    // Only device replies are dropped here; an update answer is still passed on while stopping.
    if (kind == ReplyKind::Device && !reportWhileStopping_ && !running())
        return;
    report(kind, &record, record.mac, result, from);
}

bool SettingsSearch::buildUpdate(const SCH_SEARCH_RESP &request, std::vector<std::uint8_t> *packet)
{
    *packet = wire::encodeBlock(layout_, SettingsChangeBlock(request));
    return true;
}

const std::uint8_t *SettingsSearch::request(int *size) const
{
    *size = static_cast<int>(request_.size());
    // Points into this object, so it is valid only as long as the searcher lives.
    return request_.data();
}

} // namespace lanscout
