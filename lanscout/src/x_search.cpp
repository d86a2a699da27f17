#include "x_search.h"

namespace lanscout {

namespace {

// Only the three failure codes fail; any other code, 0 included, is a success.
std::int32_t xAnswerResult(std::uint32_t code)
{
    switch (code) {
    case 0x8001:
        return SCH_ERR_AUTH;
    case 0x8002:
        return SCH_ERR_NEED_AUTH;
    case 0x8003:
        return SCH_ERR_DEVICE;
    default:
        return 0;
    }
}

} // namespace

ReplyKind ParseXReply(const Datagram &d, SCH_SEARCH_RESP *record, std::int32_t *result)
{
    return ParseSettingsProtocolReply(wire::kXBlock, SCH_TYPE_X, xAnswerResult, d, record, result);
}

// A reply that lands while Stop is under way is not reported.
XSearch::XSearch()
    : SettingsSearch(SCH_TYPE_X, wire::kXBlock, ParseXReply, wire::kXReplyPort, wire::kXRequestPort, kXTableSize, false)
{
}

XSearch::~XSearch()
{
    Stop();
}

void XSearch::onReceiverStart()
{
    table_.clear();
}

} // namespace lanscout
