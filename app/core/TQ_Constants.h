// The client's shared read-only constants: the option tables (time servers, mail
// security types and servers, time zones) and, through TQ_DBSchema.h, the names
// of the database file, its tables and columns and their creation statements.
#pragma once

#include "store/TQ_DBSchema.h"

#include <QString>

#include <cstdint>

struct TQ_OptionItemInfo {
    std::int32_t value;
    char text[256]; // zero-filled behind the text
    QString label;
    QString data;
    std::int32_t param1;
    std::int32_t param2;
};

constexpr int NTP_SERVER_COUNT = 4;
constexpr int SMTP_SECURITY_COUNT = 3;
constexpr int SMTP_SERVER_COUNT = 12;
constexpr int TIME_ZONE_COUNT = 29;
constexpr int NAMED_TIME_ZONE_COUNT = 79;

// value 1..4, text "1".."4", label and data the host name.
extern const TQ_OptionItemInfo ntpServerTable[NTP_SERVER_COUNT];
// value 0..2: "NONE", "SSL", "TLS".
extern const TQ_OptionItemInfo smtpSecurityTable[SMTP_SECURITY_COUNT];
// value the row, text the host, param1 the port, param2 a smtpSecurityTable value.
extern const TQ_OptionItemInfo smtpServerTable[SMTP_SERVER_COUNT];
// value the UTC offset in seconds (east positive), label "datetimeZone<n>".
extern const TQ_OptionItemInfo timeZoneTable[TIME_ZONE_COUNT];
// value the UTC offset in seconds, label "datetimeZone_x<n>", data the zone name.
extern const TQ_OptionItemInfo namedTimeZoneTable[NAMED_TIME_ZONE_COUNT];

// Position of the first row whose value is the offset, or -1.
int findOptionRowByValue(const TQ_OptionItemInfo *table, int rows, std::int32_t value);
