/*
 * Pins the application's constant tables: time zones, mail and time servers, and the SQL text with
 * its marker filling. The tests check fixed rows, lookups by value, and rules that hold across a
 * whole table, so that inserting, moving or duplicating a row shows up here. They read the tables
 * only and depend on no order among themselves.
 */
#include "QtPrinters.h"
#include "app/core/TQ_Constants.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cstring>

TEST(OptionTables, TimeZonesByOffset)
{
    EXPECT_EQ(timeZoneTable[12].value, 0);
    // This table runs from -11 to +12 hours, so -12 and +13 hours give -1 for not found. Row 8 is
    // -3:30, or -12600 seconds.
    EXPECT_EQ(findOptionRowByValue(timeZoneTable, TIME_ZONE_COUNT, -43200), -1);
    EXPECT_EQ(findOptionRowByValue(timeZoneTable, TIME_ZONE_COUNT, 46800), -1);
    EXPECT_EQ(findOptionRowByValue(timeZoneTable, TIME_ZONE_COUNT, -12600), 8);
    EXPECT_EQ(timeZoneTable[0].value, -39600);
    EXPECT_EQ(timeZoneTable[28].value, 43200);
    EXPECT_EQ(timeZoneTable[0].label, "datetimeZone1");
    EXPECT_EQ(timeZoneTable[28].label, "datetimeZone29");
    // Strictly rising offsets also rule out duplicates, so a lookup by offset can match one row at
    // most.
    for (int i = 1; i < TIME_ZONE_COUNT; ++i)
        EXPECT_LT(timeZoneTable[i - 1].value, timeZoneTable[i].value) << i;
}

TEST(OptionTables, NamedTimeZones)
{
    const struct {
        int offset, row;
    } lookups[] = {{-25200, 5}, {0, 27}, {46800, 78}, {-43200, 0}, {20700, 53}};
    for (const auto &l : lookups)
        EXPECT_EQ(findOptionRowByValue(namedTimeZoneTable, NAMED_TIME_ZONE_COUNT, l.offset), l.row) << l.offset;
    EXPECT_EQ(namedTimeZoneTable[0].data, "Etc/GMT-12");
    EXPECT_EQ(namedTimeZoneTable[78].data, "Pacific/Tongatapu");
    EXPECT_EQ(namedTimeZoneTable[78].label, "datetimeZone_x79");
    // Only row 53 is neither a whole nor a half hour, in either table.
    for (int i = 0; i < NAMED_TIME_ZONE_COUNT; ++i)
        EXPECT_EQ(namedTimeZoneTable[i].value % 1800 != 0, i == 53) << i;
    for (int i = 0; i < TIME_ZONE_COUNT; ++i)
        EXPECT_EQ(timeZoneTable[i].value % 1800, 0) << i;
}

TEST(OptionTables, MailAndTimeServers)
{
    EXPECT_STREQ(smtpSecurityTable[0].text, "NONE");
    // The four letters fill bytes 0 to 3, so the rest of the fixed array must be zero, not just
    // the terminator.
    for (size_t i = 4; i < sizeof smtpSecurityTable[0].text; ++i)
        ASSERT_EQ(smtpSecurityTable[0].text[i], 0);
    EXPECT_STREQ(smtpSecurityTable[2].text, "TLS");

    QSet<QString> smtpHosts;
    for (int i = 0; i < SMTP_SERVER_COUNT; ++i) {
        EXPECT_EQ(smtpServerTable[i].value, i);
        EXPECT_GT(std::strlen(smtpServerTable[i].text), 4u);
        smtpHosts << QString::fromLatin1(smtpServerTable[i].text);
        EXPECT_EQ(smtpServerTable[i].param1, i == 0 ? 465 : 25);
        EXPECT_EQ(smtpServerTable[i].param2, i == 0 ? 2 : 0);
    }
    EXPECT_EQ(smtpHosts.size(), SMTP_SERVER_COUNT);

    QSet<QString> ntpHosts;
    for (int i = 0; i < NTP_SERVER_COUNT; ++i) {
        // Values count from 1 here, but from 0 in the mail table above.
        EXPECT_EQ(ntpServerTable[i].value, i + 1);
        EXPECT_EQ(ntpServerTable[i].text, std::to_string(i + 1));
        EXPECT_EQ(ntpServerTable[i].label, ntpServerTable[i].data);
        ntpHosts << ntpServerTable[i].label;
    }
    EXPECT_EQ(ntpHosts.size(), NTP_SERVER_COUNT);
}

TEST(SchemaNames, StatementsAgreeWithTheNames)
{
    EXPECT_EQ(DB_FILE_NAME, "db_veldanor.db");
    EXPECT_EQ(SQL_CREATE_TAB_GROUP, "create table  tab_group( group_id  INTEGER primary key,father_group_id  "
                                    "INTEGER,group_name  VARCHAR(64),reserve1  INTEGER,reserve2  VARCHAR(128)  );");
    const QString plan = SQL_CREATE_TAB_PLANRECORD;
    EXPECT_LT(plan.indexOf(PLAN_RECORD_TIME + " VARCHAR(128)"), plan.indexOf(PLAN_CREATE_TIME + " VARCHAR(64)"));
    EXPECT_TRUE(plan.contains("time_sat2 INTEGER,record_time"));
    // Markers are filled in one pass: the %2 brought in by the first argument is not filled again.
    // %10 means the tenth argument, and %11, with only ten given, is read as %1 followed by a 1,
    // which gives "a%21".
    EXPECT_EQ(tqFillMarkers("%1 %10 %2 %11", {"a%2", "b", "", "", "", "", "", "", "", "j"}), "a%2 j b a%21");
}
