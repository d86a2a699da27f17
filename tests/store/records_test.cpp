/*
 * Checks the store's plain record types in memory: defaults, copying, equality, derived directory
 * names and a weekly bit mask. The tests build records directly and need no fixture. Two
 * process-wide settings are touched: the default device password, which is put back because new
 * records pick it up, and the time zone, which stays at UTC afterwards. The plan tests build on
 * one another: where a bit lands, which slot a minute belongs to, then what the mask answers for a
 * clock time.
 */
#include "QtPrinters.h"
#include "TQ_AlarmLogInfo.h"
#include "TQ_DeviceInfo.h"
#include "TQ_GroupInfo.h"
#include "TQ_PlanRecordInfo.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

TEST(DeviceInfo, DefaultRecord)
{
    const TQ_DeviceInfo d;
    EXPECT_EQ(d.ID, 0);
    EXPECT_EQ(d.port, 80);
    EXPECT_EQ(d.user, "admin");
    EXPECT_EQ(d.pwd, "907381");
    EXPECT_EQ(d.dev_type, 0);
    EXPECT_EQ(d.isp2p, 1);
    EXPECT_EQ(d.isbrand, 1);
    EXPECT_EQ(d.video_reso, 2);
    EXPECT_EQ(d.ispush, 0);
    EXPECT_EQ(d.dev_group_id, 0);
    EXPECT_EQ(d.dev_max_chan_num, 1);
    EXPECT_EQ(d.reserve1, 0);
    EXPECT_EQ(d.reserve2, 5);
    EXPECT_TRUE(d.name.isEmpty() && d.did.isEmpty() && d.reserve3.isEmpty() && d.pulish_token.isEmpty());
}

// The default is shared state read when a record is constructed, so a change reaches records made
// later. The last two lines put back the value DefaultRecord expects; without them that test would
// depend on run order.
TEST(DeviceInfo, NewRecordTakesTheDefaultPasswordSetting)
{
    TQ_DeviceInfo::setDefaultPassword("4321");
    EXPECT_EQ(TQ_DeviceInfo().pwd, "4321");
    TQ_DeviceInfo::setDefaultPassword("907381");
    EXPECT_EQ(TQ_DeviceInfo().pwd, "907381");
}

TEST(DeviceInfo, DirectoryName)
{
    // With isp2p at 0 the name is did with its dots turned into underscores, then the port. The
    // call also stores the result in reserve3 and leaves did alone.
    TQ_DeviceInfo byAddress;
    byAddress.isp2p = 0;
    byAddress.did = "192.168.1.10";
    byAddress.port = 8080;
    EXPECT_EQ(byAddress.getDeviceDirName(), "192_168_1_10_8080");
    EXPECT_EQ(byAddress.reserve3, "192_168_1_10_8080");
    EXPECT_EQ(byAddress.did, "192.168.1.10");

    // isp2p keeps its default of 1 here, so did is the whole name and port 1234 plays no part.
    TQ_DeviceInfo p2p;
    p2p.did = "ABCD-123456-WXYZ";
    p2p.port = 1234;
    EXPECT_EQ(p2p.getDeviceDirName(), "ABCD-123456-WXYZ");
}

// The argument's isp2p picks the rule, so the comparison is not symmetric: X1 at ports 80 and 81
// matches when the p2p record is the argument, and fails when the two are swapped.
TEST(DeviceInfo, SameDeviceIsDecidedByTheOtherRecordsKind)
{
    auto make = [](int isp2p, const char *did, int port) {
        TQ_DeviceInfo d;
        d.isp2p = isp2p;
        d.did = did;
        d.port = port;
        return d;
    };
    const struct {
        TQ_DeviceInfo a, b;
        bool same;
    } cases[] = {
        {make(0, "X1", 80), make(1, "X1", 81), true},  // other is p2p: did alone
        {make(1, "X1", 80), make(0, "X1", 81), false}, // other by address: ports count
        {make(1, "X1", 80), make(0, "X1", 80), true},
        {make(1, "abc", 80), make(1, "ABC", 80), false}, // case-sensitive
        {make(1, "abc", 80), make(1, "abc ", 80), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.a.isSameDevice(c.b), c.same) << qPrintable(c.a.did) << " vs " << qPrintable(c.b.did);
}

TEST(DeviceInfo, CopyKeepsEveryField)
{
    TQ_DeviceInfo d;
    d.reserve1 = 0;
    // Differs from the default of 5, so a copy that merely took the defaults would fail.
    d.reserve2 = 3;
    d.reserve3 = "dir";
    d.pulish_token = "tok";
    d.ID = 9;
    TQ_DeviceInfo c(d);
    EXPECT_EQ(c.reserve1, 0);
    EXPECT_EQ(c.reserve2, 3);
    EXPECT_EQ(c.reserve3, "dir");
    EXPECT_EQ(c.pulish_token, "tok");
    EXPECT_EQ(c.ID, 9);
}

TEST(GroupInfo, CameraListHoldsEachCameraOnce)
{
    TQ_GroupInfo g(7, 1, "Office");
    // No object lives at this address. It serves only as a pointer value, so the group must store
    // and compare it without dereferencing it.
    auto *cam = reinterpret_cast<TQ_Camera *>(0x10);
    g.addCamera(cam);
    g.addCamera(cam);
    EXPECT_EQ(g.cameras.size(), 1);
    TQ_GroupInfo copy = g;
    EXPECT_EQ(copy.cameras, g.cameras);
    // Only the 7 agrees; the second argument, the name and the camera list differ, so none of
    // those may count in equality.
    EXPECT_TRUE(copy == TQ_GroupInfo(7, 0, "other"));
    g.removeCamera(cam);
    EXPECT_TRUE(g.cameras.isEmpty());
}

TEST(AlarmLogInfo, ConstructorOrderAndEquality)
{
    const TQ_AlarmLogInfo a(3, "DID-1", "2016-05-01 08:00:00");
    EXPECT_EQ(a.event_type, 3);
    EXPECT_EQ(a.did, "DID-1");
    EXPECT_EQ(a.create_time, "2016-05-01 08:00:00");
    EXPECT_EQ(a.ID, 0);
    // Type, did and time differ from the default record, yet the two are equal: both still have ID
    // 0.
    EXPECT_TRUE(a == TQ_AlarmLogInfo());
}

TEST(PlanRecordInfo, BitsOutsideTheWeekChangeNothing)
{
    TQ_PlanRecordInfo r;
    // Days run from 0 to 6 and slots from 0 to 95. Anything outside must be dropped, leaving all
    // 21 words zero.
    r.setBit(7, 0, true);
    r.setBit(0, 96, true);
    r.setBit(-1, 3, true);
    for (int d = 0; d < 7; ++d)
        for (int w = 0; w < 3; ++w)
            EXPECT_EQ(r.weekMask[d][w], 0u);
    // A day's 96 slots fill three 32-bit words, lowest bit first: slot 95 is word 95 / 32 = 2, bit
    // 95 % 32 = 31. Slot 33 below is word 1, bit 1, hence the value 2.
    r.setBit(6, 95, true);
    EXPECT_EQ(r.weekMask[6][2], 0x80000000u);
    EXPECT_EQ(r.getBit(6, 95), 1);
    EXPECT_EQ(r.getBit(7, 95), 0);
    r.setBit(0, 33, true);
    EXPECT_EQ(r.weekMask[0][1], 2u);
    r.setBit(0, 33, false);
    EXPECT_EQ(r.weekMask[0][1], 0u);
}

TEST(PlanRecordInfo, EqualityByNameAndId)
{
    TQ_PlanRecordInfo a, b;
    a.name = b.name = "Week";
    a.ID = b.ID = 2;
    b.setBit(1, 1, true);
    EXPECT_TRUE(a == b);
    b.name = "week";
    EXPECT_FALSE(a == b);
}

// A slot is a quarter of an hour, hour * 4 + minute / 15 rounded down: 12:30 gives 48 + 2 = 50,
// and 23:59 gives 92 + 3 = 95, the last slot.
TEST(PlanRecordInfo, SlotOfEveryMinute)
{
    const struct {
        int hour, minute, slot;
    } cases[] = {{0, 0, 0}, {0, 14, 0}, {0, 15, 1}, {0, 16, 1}, {0, 59, 3}, {12, 30, 50}, {23, 59, 95}};
    for (const auto &c : cases)
        EXPECT_EQ(TQ_PlanRecordInfo::slotOf(c.hour, c.minute), c.slot) << c.hour << ":" << c.minute;
}

TEST(PlanRecordInfo, ScheduleAnswersForFixedClockTimes)
{
    // The times below are built as Qt::LocalTime. Fixing the zone keeps the machine's own zone and
    // its daylight-saving jumps out of the results.
    setenv("TZ", "UTC", 1);
    tzset();
    // 2026-12-13 is a Sunday, 2026-12-19 a Saturday.
    const QDate sunday(2026, 12, 13), saturday(2026, 12, 19);
    // Qt numbers Sunday 7 while the mask keeps it in row 0; Saturday is 6 in both.
    ASSERT_EQ(sunday.dayOfWeek(), 7);
    ASSERT_EQ(saturday.dayOfWeek(), 6);

    TQ_PlanRecordInfo r;
    r.setBit(0, 0, true);  // Sunday 00:00-00:14
    r.setBit(0, 95, true); // Sunday 23:45-23:59
    r.setBit(6, 1, true);  // Saturday 00:15-00:29
    r.setBit(6, 95, true); // Saturday 23:45-23:59

    const struct {
        QDate day;
        int hour, minute, expected;
    } cases[] = {
        {sunday, 0, 0, 1},    {sunday, 0, 14, 1},    {sunday, 0, 15, 0},
        {sunday, 23, 59, 1},  {saturday, 0, 0, 0},   {saturday, 0, 14, 0},
        {saturday, 0, 15, 1}, {saturday, 23, 59, 1}, {sunday.addDays(1), 0, 0, 0}, // Monday has nothing
    };
    for (const auto &c : cases) {
        const QDateTime at(c.day, QTime(c.hour, c.minute), Qt::LocalTime);
        EXPECT_EQ(r.isNowSelected(at), c.expected) << qPrintable(at.toString(Qt::ISODate));
    }
    // Without an argument the answer depends on when the test runs, so only its range can be
    // checked.
    const int now = r.isNowSelected();
    EXPECT_TRUE(now == 0 || now == 1);
}
