// X searcher: 'Y','H' packets, requests to port 8602, answers on port 8603.
#pragma once

#include "settings_search.h"

namespace lanscout {

constexpr int kXTableSize = 210;

ReplyKind ParseXReply(const Datagram &d, SCH_SEARCH_RESP *record, std::int32_t *result);

class XSearch : public SettingsSearch {
public:
    XSearch();
    ~XSearch() override;

protected:
    void onReceiverStart() override;
};

} // namespace lanscout
