// Device records against hand-built byte fixtures: every offset is written
// here by hand, independently of the codecs, so a wrong layout cannot hide on
// both sides.
#include "QtPrinters.h"
#include "messages/TQ_CameraMessages.h"
#include "messages/TQ_ConfigMessages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A record of n bytes built by hand.
class Bytes {
public:
    // The buffer starts as zeros, so an offset a fixture leaves unset is an expectation too: an
    // encoder that writes a stray byte into a gap fails the comparison.
    explicit Bytes(int n) : b(n, '\0') {}
    // The setters return the object so a record can be built in one chained expression that ends
    // in .b. Values above 127, such as 192, keep their bit pattern when narrowed to char.
    Bytes &u8(int off, int v)
    {
        b[off] = static_cast<char>(v);
        return *this;
    }
    Bytes &i16(int off, int v)
    {
        // Low byte first, whatever the byte order of the machine running the test. A negative
        // value gives its two's complement bytes: -10 becomes F6 FF.
        b[off] = static_cast<char>(v & 0xFF);
        b[off + 1] = static_cast<char>((v >> 8) & 0xFF);
        return *this;
    }
    // Takes long long so that a mask with its top bit set, 0x80000000, can be passed as a positive
    // number. The four low bytes are stored low byte first: -18000 becomes B0 B9 FF FF.
    Bytes &i32(int off, long long v)
    {
        for (int i = 0; i < 4; ++i)
            b[off + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return *this;
    }
    // Copies the characters without a terminator; the NUL comes from the zeros already in the
    // buffer. There is no bounds check, so offset plus length must stay within the record, and a
    // text longer than its field would run into the next one.
    Bytes &text(int off, const char *s)
    {
        std::memcpy(b.data() + off, s, std::strlen(s));
        return *this;
    }
    // Used mostly to put a recognisable pattern into spans that have no named field, so that a
    // round trip which drops or moves them shows up.
    Bytes &fill(int off, int n, int v)
    {
        std::memset(b.data() + off, v, static_cast<std::size_t>(n));
        return *this;
    }
    QByteArray b;
};

} // namespace

TEST(SessionRecords, StreamPanTiltAndListRequests)
{
    EXPECT_EQ(TQ_StreamCtrlInfo::openVideo(2, 4, 3), Bytes(16).i32(0, 2).i32(4, 4).u8(8, 3).b);
    // 258 is 0x0102, which needs a second byte, so this shows that the first argument is written
    // wider than one byte.
    EXPECT_EQ(TQ_StreamCtrlInfo::openAudio(258, 1), Bytes(16).i32(0, 258).u8(4, 1).b);
    EXPECT_EQ(TQ_StreamCtrlInfo::channelOnly(2), Bytes(16).u8(0, 2).b);
    EXPECT_EQ(TQ_PTZCtrlInfo::encode(3, true), Bytes(16).u8(0, 3).u8(1, 1).b);
    EXPECT_EQ(TQ_PTZCtrlInfo::encode(0x30, false), Bytes(16).u8(0, 0x30).b);
    // The third argument is 0 and looks the same as the zero fill, so this line does not pin down
    // where it is stored.
    EXPECT_EQ(TQ_SDFileQueryInfo::encode(20261213, 1, 0, 19), Bytes(24).i32(0, 20261213).i32(4, 1).i32(12, 19).b);
    // Both playback records are 136 bytes long, but the path sits at 8 in the start request and at
    // 16 in the stop request, so the two layouts can't be interchanged.
    EXPECT_EQ(TQ_SDPlaybackInfo::encode(75, "/sd/a.mp4"), Bytes(136).i32(4, 75).text(8, "/sd/a.mp4").b);
    EXPECT_EQ(TQ_SDPlaybackStopInfo::encode("/sd/a.mp4"), Bytes(136).text(16, "/sd/a.mp4").b);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ((TQ_StatusEvent{11, -4}.encode()), Bytes(8).i32(0, 11).i32(4, -4).b);
}

TEST(SessionRecords, CameraParamsOffsetsAndFlipOnlySet)
{
    // The filled spans at 4, 32 and 44 and the byte at 23 have no expectation of their own. They
    // differ from each other so that the round trip at the end can tell if one is lost or swapped.
    const QByteArray fixture = Bytes(116)
                                   .i32(0, 6)
                                   .fill(4, 16, 0xA4)
                                   .u8(20, 1)
                                   .u8(21, 0)
                                   .u8(22, 1)
                                   .u8(23, 0x17)
                                   .i32(24, 1)
                                   .i32(28, 3)
                                   .fill(32, 8, 0xB2)
                                   .u8(40, 1)
                                   .u8(41, 1)
                                   .u8(42, 70)
                                   .u8(43, 30)
                                   .fill(44, 8, 0xC4)
                                   .i32(52, 0xC00)
                                   .text(56, "TEMP_HUM")
                                   .b;
    TQ_CameraParamInfo p;
    // ASSERT rather than EXPECT: after a refused decode the field checks below would compare
    // values that did not come from the fixture.
    ASSERT_TRUE(TQ_CameraParamInfo::decode(fixture.constData(), fixture.size(), &p));
    EXPECT_EQ(p.resolution, 6);
    EXPECT_EQ(p.timeOverlay, 1);
    EXPECT_EQ(p.nameOverlay, 0);
    EXPECT_EQ(p.tempOverlay, 1);
    EXPECT_EQ(p.frequency, 1);
    EXPECT_EQ(p.flip, 3);
    EXPECT_EQ(p.infrared, 1);
    EXPECT_EQ(p.frequencyChoice, 1);
    EXPECT_EQ(p.micVolume, 70);
    EXPECT_EQ(p.speakerVolume, 30);
    EXPECT_EQ(p.changeMask, 0xC00);
    EXPECT_EQ(p.overlayText, QStringLiteral("TEMP_HUM"));
    // Untouched bytes go back as received.
    EXPECT_EQ(p.encode(), fixture);

    // A set that changes one thing starts from a default record, not a received one. Apart from
    // the flip at 28 and its bit 0x80 in the change mask at 52, the encoded bytes must all be
    // zero.
    TQ_CameraParamInfo flipOnly;
    flipOnly.flip = 2;
    flipOnly.changeMask = TQ_CameraParamInfo::MaskFlip;
    EXPECT_EQ(flipOnly.encode(), Bytes(116).i32(28, 2).i32(52, 0x80).b);
}

TEST(SessionRecords, DeviceStatusFields)
{
    // The texts are markers for their offsets and do not follow the field names: "model" at 32 is
    // read into p2pVersion and "name" at 96 into systemFirmwareVersion.
    const QByteArray fixture = Bytes(352)
                                   .text(32, "model")
                                   .text(64, "fw 2.1")
                                   .text(96, "name")
                                   .text(224, "B-series")
                                   .u8(332, 192)
                                   .u8(333, 168)
                                   .u8(334, 1)
                                   .u8(335, 9)
                                   .u8(336, 10)
                                   .u8(342, 0x02)
                                   .u8(347, 0xEE)
                                   .b;
    TQ_DeviceStatusInfo s;
    ASSERT_TRUE(TQ_DeviceStatusInfo::decode(fixture.constData(), fixture.size(), &s));
    EXPECT_EQ(s.p2pVersion, QStringLiteral("model"));
    EXPECT_EQ(s.p2pBuildTime, QStringLiteral("fw 2.1"));
    EXPECT_EQ(s.systemFirmwareVersion, QStringLiteral("name"));
    EXPECT_EQ(s.seriesText, QStringLiteral("B-series"));
    // The address bytes are stored in the order they are printed, 192 first at 332. The second
    // address follows directly at 336.
    EXPECT_EQ(s.address1, (std::array<std::uint8_t, 4>{192, 168, 1, 9}));
    EXPECT_EQ(s.address2[0], 10);
    // Checking the first and last of the six bytes, 342 and 347, fixes both the start and the
    // length of the array.
    EXPECT_EQ(s.mac[0], 0x02);
    EXPECT_EQ(s.mac[5], 0xEE);
}

// The firmware text runs from 96 up to the series text at 224: longer than
// the 32-byte texts before it, and never read past its own end.
TEST(SessionRecords, DeviceStatusFirmwareTextRunsToTheSeriesText)
{
    const struct {
        const char *name;
        QByteArray record;
        QString firmware;
    } cases[] = {
        {"38 bytes", Bytes(352).text(96, "X-FW-2.7.19-build-20261130-0815-stable").text(224, "X1").b,
         QStringLiteral("X-FW-2.7.19-build-20261130-0815-stable")},
        {"no terminator before 224", Bytes(352).fill(96, 128, 'f').text(224, "L-series").b, QString(128, 'f')},
        {"empty", Bytes(352).text(224, "B").b, QString()},
    };
    for (const auto &c : cases) {
        // The cases share the same assertion lines, so the trace is what tells which one failed.
        SCOPED_TRACE(c.name);
        TQ_DeviceStatusInfo s;
        ASSERT_TRUE(TQ_DeviceStatusInfo::decode(c.record.constData(), c.record.size(), &s));
        EXPECT_EQ(s.systemFirmwareVersion, c.firmware);
        // One character is enough to show that the series text still starts at 224, even when the
        // firmware text fills all 128 bytes before it.
        EXPECT_EQ(s.seriesText.left(1), QString::fromLatin1(c.record.constData() + 224, 1));
    }
}

TEST(SessionRecords, ShortRecordsAreRefused)
{
    // 115 is one byte less than the camera record's 116, which tests the exact limit; the status
    // record needs 352. The alarm and scan checks below also use one byte too few, 287 of 288 and
    // 10203 of 10204.
    const QByteArray shortRec(115, '\x01');
    TQ_CameraParamInfo p;
    EXPECT_FALSE(TQ_CameraParamInfo::decode(shortRec.constData(), shortRec.size(), &p));
    TQ_DeviceStatusInfo s;
    EXPECT_FALSE(TQ_DeviceStatusInfo::decode(shortRec.constData(), shortRec.size(), &s));
    TQ_StatusEvent e;
    // The length is given explicitly because the data contains NULs, and strlen would stop after
    // the first byte. A status event is 8 bytes.
    EXPECT_FALSE(TQ_StatusEvent::decode("\x0b\0\0", 3, &e));
    TQ_AlarmInfo a;
    EXPECT_FALSE(TQ_AlarmInfo::decode(QByteArray(287, 0).constData(), 287, &a));
    TQ_WiFiScanResult w;
    EXPECT_FALSE(TQ_WiFiScanResult::decode(QByteArray(10203, 0).constData(), 10203, &w));
}

TEST(SessionRecords, CachedSizesAndResolutionSizes)
{
    // Types that are not cached report size 0. The 13 non-zero entries must match the count of
    // cachedTypes() below, so adding a cached type means changing both. Several sizes are also
    // those of fixtures in these tests, such as 584 and 656.
    const std::pair<int, int> sizes[] = {{289, 116}, {305, 812}, {321, 392}, {325, 584}, {337, 80},  {353, 332},
                                         {369, 656}, {385, 288}, {401, 120}, {409, 104}, {417, 352}, {427, 144},
                                         {429, 136}, {309, 0},   {277, 0},   {297, 0},   {500, 0},   {256, 0}};
    for (const auto &[type, size] : sizes)
        EXPECT_EQ(TQ_Msg::cachedSize(type), size) << type;
    EXPECT_EQ(TQ_Msg::cachedTypes().size(), 13);
    EXPECT_EQ(resolutionSize(0), QSize(160, 120));
    EXPECT_EQ(resolutionSize(3), QSize(640, 360));
    EXPECT_EQ(resolutionSize(7), QSize(2304, 1296));
    // Index 8, just past the last one checked above, and -1 both give 320 by 240 instead of an
    // empty size.
    EXPECT_EQ(resolutionSize(8), QSize(320, 240));
    EXPECT_EQ(resolutionSize(-1), QSize(320, 240));
}

TEST(ConfigRecords, DateTime)
{
    // The zone offset is signed and in seconds: -18000 is minus five hours. The server text starts
    // at 12 and has 64 bytes before the zone index at 76.
    const QByteArray fixture =
        Bytes(80).i32(0, 1765600000).i32(4, -18000).i32(8, 1).text(12, "time.example.org").i32(76, 12).b;
    TQ_DateTimeInfo t;
    ASSERT_TRUE(TQ_DateTimeInfo::decode(fixture.constData(), fixture.size(), &t));
    EXPECT_EQ(t.deviceTime, 1765600000);
    EXPECT_EQ(t.zoneOffset, -18000);
    EXPECT_EQ(t.ntpOn, 1);
    EXPECT_EQ(t.ntpServer, QStringLiteral("time.example.org"));
    EXPECT_EQ(t.zoneIndex, 12);
    EXPECT_EQ(t.encode(), fixture);
    // A default record is not all zeros: its zone offset is 8 * 3600 = 28800, so a record encoded
    // without setting the zone carries eight hours.
    EXPECT_EQ(TQ_DateTimeInfo().zoneOffset, 28800);
}

TEST(ConfigRecords, UserListRoleAndClampedCount)
{
    Bytes b(584);
    // Byte 0 holds the number of users, byte 1 the role, byte 2 the add/delete right, and the int
    // at 4 the id of the user's own account.
    b.u8(0, 2).u8(1, 2).u8(2, 1).i32(4, 2);
    // Entries are 72 bytes: name at +0, password at +32, type at +64, id at +68. The first starts
    // at 8 and the second at 8 + 72 = 80; eight of them end at 8 + 8 * 72 = 584, the record's
    // size.
    b.text(8, "admin").text(8 + 32, "secret1").i32(8 + 64, 1).i32(8 + 68, 1);
    b.text(80, "viewer").text(80 + 32, "pw2").i32(80 + 64, 3).i32(80 + 68, 2);
    TQ_UserListInfo u;
    ASSERT_TRUE(TQ_UserListInfo::decode(b.b.constData(), b.b.size(), &u));
    EXPECT_EQ(u.roleOrOperation, 2);
    EXPECT_EQ(u.canAddDelete, 1);
    EXPECT_EQ(u.ownUserId, 2);
    ASSERT_EQ(u.users.size(), 2);
    EXPECT_EQ(u.users[1].name, QStringLiteral("viewer"));
    EXPECT_EQ(u.users[1].password, QStringLiteral("pw2"));
    EXPECT_EQ(u.users[1].userType, 3);
    EXPECT_EQ(u.users[1].userId, 2);
    EXPECT_EQ(u.encode(), b.b);

    // A count above what the record holds reads the eight entries it has.
    b.u8(0, 200);
    ASSERT_TRUE(TQ_UserListInfo::decode(b.b.constData(), b.b.size(), &u));
    // The same object already held two users, so 8 rather than 10 also shows that decoding
    // replaces the list instead of adding to it. Six of the eight entries are blank.
    EXPECT_EQ(u.users.size(), 8);

    TQ_DeviceUserItem item;
    item.name = QStringLiteral("guest");
    item.password = QStringLiteral("pw");
    item.userType = 3;
    item.userId = 5;
    // A change request reuses the list record with one entry: the count at 0 is 1, and byte 1
    // carries the operation, here 3, where a received list has the role.
    const QByteArray req = TQ_UserListInfo::change(TQ_UserListInfo::OpEdit, item).encode();
    EXPECT_EQ(req, Bytes(584).u8(0, 1).u8(1, 3).text(8, "guest").text(40, "pw").i32(72, 3).i32(76, 5).b);

    TQ_UserChangeResult r;
    // The reply has a layout of its own: the operation is at byte 2, not byte 1 as in the request,
    // and the user id is at 16.
    const QByteArray reply = Bytes(20).u8(0, 0).u8(2, 3).i32(16, 5).b;
    ASSERT_TRUE(TQ_UserChangeResult::decode(reply.constData(), reply.size(), &r));
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.operation, 3);
    EXPECT_EQ(r.userId, 5);
}

TEST(ConfigRecords, WiFiAndScan)
{
    // Bytes 134 and 148 to 155 have no check by name; they are covered by the comparison of the
    // encoded record with the fixture.
    const QByteArray fixture = Bytes(812)
                                   .i32(0, 1)
                                   .text(4, "home-net")
                                   .u8(133, 1)
                                   .u8(134, 0x5A)
                                   .i32(136, 1)
                                   .i32(140, 4)
                                   .i32(144, 0)
                                   .fill(148, 8, 0x11)
                                   .text(156, "wep")
                                   .text(684, "wpa-pass")
                                   .i32(808, 0x01020304)
                                   .b;
    TQ_WiFiInfo w;
    ASSERT_TRUE(TQ_WiFiInfo::decode(fixture.constData(), fixture.size(), &w));
    EXPECT_EQ(w.enabled, 1);
    EXPECT_EQ(w.ssid, QStringLiteral("home-net"));
    EXPECT_EQ(w.testOnly, 1);
    EXPECT_EQ(w.mode, 1);
    EXPECT_EQ(w.auth, 4);
    // The keys are compared as raw bytes, not as QString like the ssid.
    EXPECT_EQ(w.wepKey, QByteArray("wep"));
    EXPECT_EQ(w.wpaKey, QByteArray("wpa-pass"));
    // Four different bytes make a wrong byte order visible; they are stored as 04 03 02 01.
    EXPECT_EQ(w.reserved808, 0x01020304);
    EXPECT_EQ(w.encode(), fixture);

    Bytes scan(10204);
    scan.i32(0, 2);
    // Scan entries are 204 bytes from offset 4, so the second starts at 208 and fifty end at 4 +
    // 50 * 204 = 10204. Within an entry, auth is at +128, the signal text at +164 and mode at
    // +196. The texts at +64 and +132 are checked through the round trip.
    scan.text(4, "net-a").text(4 + 64, "x").i32(4 + 128, 2).text(4 + 132, "y").text(4 + 164, "77").i32(4 + 196, 0);
    scan.text(208, "net-b").i32(208 + 128, 5).text(208 + 164, "12").i32(208 + 196, 1);
    TQ_WiFiScanResult s;
    ASSERT_TRUE(TQ_WiFiScanResult::decode(scan.b.constData(), scan.b.size(), &s));
    ASSERT_EQ(s.items.size(), 2);
    EXPECT_EQ(s.items[0].ssid, QStringLiteral("net-a"));
    EXPECT_EQ(s.items[0].auth, 2);
    EXPECT_EQ(s.items[0].signal, QStringLiteral("77"));
    EXPECT_EQ(s.items[1].ssid, QStringLiteral("net-b"));
    EXPECT_EQ(s.items[1].mode, 1);
    EXPECT_EQ(s.encode(), scan.b);
    // A count beyond the 50 entries the record holds is clamped; a negative one reads none.
    scan.i32(0, 5000);
    ASSERT_TRUE(TQ_WiFiScanResult::decode(scan.b.constData(), scan.b.size(), &s));
    EXPECT_EQ(s.items.size(), 50);
    scan.i32(0, -3);
    ASSERT_TRUE(TQ_WiFiScanResult::decode(scan.b.constData(), scan.b.size(), &s));
    // The object still held 50 items from the previous decode, so an empty list shows that old
    // items are cleared even when none are read.
    EXPECT_TRUE(s.items.isEmpty());
}

TEST(ConfigRecords, SDCardAndWeekSchedule)
{
    Bytes b(120);
    // The week schedule is 21 masks of 32 bits from 16 up to the inserted flag at 100, so mask 20
    // is at 16 + 4 * 20 = 96. The value is written as long long to keep its top bit from making it
    // negative.
    b.i32(0, 1).i32(4, 10).i32(8, 77).i32(12, 1).i32(16 + 4 * 20, 0x80000000LL).i32(100, 1).i32(104, 30000);
    b.i32(108, 1234).u8(112, 2).u8(113, 1).u8(114, 9).i32(116, -7);
    TQ_SDCardInfo c;
    ASSERT_TRUE(TQ_SDCardInfo::decode(b.b.constData(), b.b.size(), &c));
    EXPECT_EQ(c.planOn, 1);
    EXPECT_EQ(c.fileMinutes, 10);
    EXPECT_EQ(c.keep8, 77);
    EXPECT_EQ(c.planChoice, 1);
    EXPECT_EQ(c.inserted, 1);
    EXPECT_EQ(c.totalMB, 30000);
    EXPECT_EQ(c.freeMB, 1234);
    EXPECT_EQ(c.channels, 2);
    EXPECT_EQ(c.recordChannel, 1);
    EXPECT_EQ(c.keep116, -7);
    // Saturday 23:45 is bit 31 of mask 20, and nothing else.
    EXPECT_TRUE(tq_record::weekSlot(c.schedule, 6, 95));
    tq_record::WeekMasks expected{};
    tq_record::setWeekSlot(expected, 6, 95, true);
    EXPECT_EQ(expected[20], 0x80000000u);
    EXPECT_EQ(c.schedule, expected);
    EXPECT_EQ(c.encode(), b.b);
    // Sunday 00:00 is bit 0 of mask 0; Monday 08:15 is bit 1 of mask 4.
    tq_record::WeekMasks m{};
    tq_record::setWeekSlot(m, 0, 0, true);
    // Slot 33 of day 1 is bit 96 + 33 = 129 of the week, which is 4 * 32 + 1.
    tq_record::setWeekSlot(m, 1, 33, true);
    EXPECT_EQ(m[0], 1u);
    EXPECT_EQ(m[4], 2u);
}

TEST(ConfigRecords, Alarm)
{
    Bytes b(288);
    // The four area switches are the bytes 0 to 3 and their sensitivities the bytes 4 to 7. Uneven
    // values in each group reveal a shifted index.
    b.u8(0, 1).u8(3, 1).u8(4, 1).u8(5, 5).u8(7, 9).i32(8, 1).i32(12, 1).i32(16, 1).i32(20, 42).i32(24, 3);
    // The alarm schedule has the same 21 masks, here from 56, which puts mask 20 at 56 + 80 = 136.
    b.i32(28, 1).i32(32, 0).i32(36, 1).i32(40, 1).i32(44, 0).fill(48, 8, 0x48).i32(56, 0xFFFF).i32(136, 7);
    b.u8(140, 5).u8(141, 10).u8(142, 1).u8(143, 15).fill(144, 64, 0x90);
    // The areas are stored by coordinate, not by area: four x values from 208, then four y, four
    // widths and four heights, in blocks of 16 bytes. Area 3 therefore has its x at 220 and its
    // height at 268.
    b.i32(208, 10).i32(220, 40).i32(224, 20).i32(240, 300).i32(256, 200).i32(268, 8);
    b.u8(272, 1).u8(273, 1).u8(274, 0).fill(275, 5, 0x27).i16(280, -10).i16(282, 45).i16(284, 20).i16(286, 90);
    TQ_AlarmInfo a;
    ASSERT_TRUE(TQ_AlarmInfo::decode(b.b.constData(), b.b.size(), &a));
    EXPECT_EQ(a.areaOn, (std::array<std::uint8_t, 4>{1, 0, 0, 1}));
    EXPECT_EQ(a.sensitivity, (std::array<std::uint8_t, 4>{1, 5, 0, 9}));
    EXPECT_EQ(a.keep20, 42);
    EXPECT_EQ(a.preset, 3);
    EXPECT_EQ(a.cardVideo, 1);
    EXPECT_EQ(a.ftpPicture, 1);
    EXPECT_EQ(a.schedule[0], 0xFFFFu);
    EXPECT_EQ(a.schedule[20], 7u);
    EXPECT_EQ(a.soundSensitivity, 5);
    EXPECT_EQ(a.outputTime, 10);
    EXPECT_EQ(a.speakerOn, 1);
    EXPECT_EQ(a.speakerTime, 15);
    EXPECT_EQ(a.areaX[0], 10);
    EXPECT_EQ(a.areaX[3], 40);
    EXPECT_EQ(a.areaY[0], 20);
    EXPECT_EQ(a.areaWidth[0], 300);
    EXPECT_EQ(a.areaHeight[0], 200);
    EXPECT_EQ(a.areaHeight[3], 8);
    EXPECT_EQ(a.trigger, 1);
    EXPECT_EQ(a.tempAlarm, 1);
    EXPECT_EQ(a.humidityAlarm, 0);
    // The limits are signed 16-bit values; read as unsigned, the bytes F6 FF would give 65526.
    EXPECT_EQ(a.tempLow, -10);
    EXPECT_EQ(a.tempHigh, 45);
    EXPECT_EQ(a.humidityLow, 20);
    EXPECT_EQ(a.humidityHigh, 90);
    // This also covers the patterns at 48, 144 and 275 and the switches that have no expectation
    // above.
    EXPECT_EQ(a.encode(), b.b);
}

TEST(ConfigRecords, EmailAndFtp)
{
    Bytes e(656);
    // The first six texts take 64 bytes each and end at 384. The 128 patterned bytes that follow
    // must survive the round trip, and the subject starts after them at 512.
    e.text(0, "smtp.example.org").text(64, "me").text(128, "pw").text(192, "me@example.org");
    e.text(256, "you@example.org").text(320, "other@example.org").fill(384, 128, 0x38).text(512, "Alarm");
    e.i32(576, 465).i32(580, 1).text(584, "motion").u8(648, 1).u8(649, 1).fill(650, 6, 0x65);
    TQ_EmailInfo m;
    ASSERT_TRUE(TQ_EmailInfo::decode(e.b.constData(), e.b.size(), &m));
    EXPECT_EQ(m.server, QStringLiteral("smtp.example.org"));
    EXPECT_EQ(m.account, QStringLiteral("me"));
    EXPECT_EQ(m.password, QStringLiteral("pw"));
    EXPECT_EQ(m.sender, QStringLiteral("me@example.org"));
    EXPECT_EQ(m.receiver1, QStringLiteral("you@example.org"));
    EXPECT_EQ(m.receiver2, QStringLiteral("other@example.org"));
    EXPECT_EQ(m.subject, QStringLiteral("Alarm"));
    EXPECT_EQ(m.port, 465);
    EXPECT_EQ(m.security, 1);
    EXPECT_EQ(m.message, QStringLiteral("motion"));
    EXPECT_EQ(m.authOn, 1);
    EXPECT_EQ(m.testSupported, 1);
    EXPECT_EQ(m.encode(), e.b);

    Bytes f(332);
    // The first three texts have 64 bytes each, but the path has 128, from 192 up to the port at
    // 320.
    f.text(0, "ftp.example.org").text(64, "up").text(128, "pw").text(192, "/cam/1").i32(320, 2121).fill(324, 8, 0x7E);
    TQ_FTPInfo t;
    ASSERT_TRUE(TQ_FTPInfo::decode(f.b.constData(), f.b.size(), &t));
    EXPECT_EQ(t.server, QStringLiteral("ftp.example.org"));
    EXPECT_EQ(t.user, QStringLiteral("up"));
    EXPECT_EQ(t.password, QStringLiteral("pw"));
    EXPECT_EQ(t.path, QStringLiteral("/cam/1"));
    EXPECT_EQ(t.port, 2121);
    // A set built from the received record sends the 8 bytes at 324 back unchanged.
    t.port = 21;
    // i32 changes the fixture in place, so the expected record is the received one with just the
    // port replaced.
    EXPECT_EQ(t.encode(), f.i32(320, 21).b);
}

TEST(ConfigRecords, TextsAreCutWholeAndTerminated)
{
    TQ_FTPInfo t;
    // 100 characters do not fit the 64-byte array: 63 are kept and the last byte stays free for
    // the NUL.
    t.server = QString(100, QLatin1Char('s'));
    // 62 ASCII bytes then a 3-byte character that would not fit before the NUL.
    t.user = QString(62, QLatin1Char('u')) + QChar(0x20AC);
    const QByteArray rec = t.encode();
    EXPECT_EQ(rec.mid(0, 63), QByteArray(63, 's'));
    EXPECT_EQ(rec[63], '\0');
    EXPECT_EQ(rec.mid(64, 62), QByteArray(62, 'u'));
    // The character takes three bytes in UTF-8 and 62 + 3 = 65 exceeds the 63 available, so it is
    // left out entirely. A cut by bytes alone would leave its first byte here.
    EXPECT_EQ(rec[64 + 62], '\0');
    TQ_FTPInfo back;
    ASSERT_TRUE(TQ_FTPInfo::decode(rec.constData(), rec.size(), &back));
    EXPECT_EQ(back.user, QString(62, QLatin1Char('u')));
    // A text that fills its array without a NUL is read no further than the array.
    QByteArray full(332, 'x');
    ASSERT_TRUE(TQ_FTPInfo::decode(full.constData(), full.size(), &back));
    // With no NUL in the record, the lengths read are the array sizes themselves. A reader that
    // looked for a terminator would run on into the next field.
    EXPECT_EQ(back.server.size(), 64);
    EXPECT_EQ(back.path.size(), 128);
}
