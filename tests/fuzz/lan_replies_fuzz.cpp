// The LAN search's reply parsers on any datagram: the first byte picks the
// parser, the rest is the datagram.
#include "fuzz_replay.h"

#include "l_search.h"
#include "p2p_search.h"
#include "records.h"
#include "x_search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    const lanscout::Datagram d{data + 1, int(size - 1)};
    SCH_SEARCH_RESP record{};
    std::int32_t result = 0;
    switch (data[0] % 4) {
    case 0:
        lanscout::ParseLReply(d, &record, &result);
        break;
    case 1:
        lanscout::ParseXReply(d, &record, &result);
        break;
    case 2:
        lanscout::ParseP2PReply(d, lanscout::wire::kXReplyPort, &record);
        break;
    default: {
        lanscout::wire::DeviceBlock block = lanscout::wire::decodeBlock(lanscout::wire::kXBlock, d);
        lanscout::ReadBlock(block, &record);
        std::uint32_t code = 0;
        lanscout::wire::decodeAnswerCode(lanscout::wire::kLBlock, d, &code);
        break;
    }
    }
    return 0;
}
