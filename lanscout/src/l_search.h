// L searcher: 'D','H' packets on port 8600 with a fixed block of texts.
#pragma once

#include "settings_search.h"

namespace lanscout {

// Device information (fills *record) or settings answer (sets *result).
ReplyKind ParseLReply(const Datagram &d, SCH_SEARCH_RESP *record, std::int32_t *result);

class LSearch : public SettingsSearch {
public:
    LSearch();
    ~LSearch() override;
};

} // namespace lanscout
