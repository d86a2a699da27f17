/*
 * Configures the shared settings searcher for L with its block, port and parser, and maps the
 * device's answer codes to results.
 */
#include "l_search.h"

namespace lanscout {

namespace {

std::int32_t lAnswerResult(std::uint32_t code)
{
    switch (code) {
    case 0:
        return 0;
    case 0x8001:
        return SCH_ERR_AUTH;
    case 0x8002:
        return SCH_ERR_NEED_AUTH;
    // Any other code counts as a device failure: 0x8003 gives SCH_ERR_DEVICE.
    default:
        return SCH_ERR_DEVICE;
    }
}

} // namespace

ReplyKind ParseLReply(const Datagram &d, SCH_SEARCH_RESP *record, std::int32_t *result)
{
    return ParseSettingsProtocolReply(wire::kLBlock, SCH_TYPE_L, lAnswerResult, d, record, result);
}

LSearch::LSearch() : SettingsSearch(SCH_TYPE_L, wire::kLBlock, ParseLReply, wire::kLPort, wire::kLPort, 100, true) {}

LSearch::~LSearch()
{
    Stop();
}

} // namespace lanscout
