// Every configuration record set from the client, then read back from the
// emulated device's own copy and through the camera's cache, field by field.
#include "device_fixture.h"

#include "messages/TQ_CameraMessages.h"
#include "messages/TQ_ConfigMessages.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace devtest;

namespace {

// Works inside a function whose parameters are named a and b. EXPECT_EQ does not stop at a
// mismatch, so one run reports the other differing fields too, and the streamed field name tells
// which one failed.
#define SAME(field) EXPECT_EQ(a.field, b.field) << #field

// The device's clock runs on from the time set: the test checks deviceTime.
void expectSame(const TQ_DateTimeInfo &a, const TQ_DateTimeInfo &b)
{
    SAME(zoneOffset);
    SAME(ntpOn);
    SAME(ntpServer);
    SAME(zoneIndex);
}

// The reserved fields are compared like the named ones: bytes the client attaches no meaning to
// still have to survive encoding, the device's store and decoding.
void expectSame(const TQ_WiFiInfo &a, const TQ_WiFiInfo &b)
{
    SAME(enabled);
    SAME(ssid);
    SAME(byte132);
    SAME(testOnly);
    SAME(reserved134);
    SAME(mode);
    SAME(auth);
    SAME(int144);
    SAME(reserved148);
    SAME(wepKey);
    SAME(wepKey2);
    SAME(wepKey3);
    SAME(wepKey4);
    SAME(reserved668);
    SAME(wpaKey);
    SAME(reserved808);
}

void expectSame(const TQ_SDCardInfo &a, const TQ_SDCardInfo &b)
{
    SAME(planOn);
    SAME(fileMinutes);
    SAME(keep8);
    SAME(planChoice);
    SAME(schedule);
    SAME(inserted);
    SAME(totalMB);
    SAME(freeMB);
    SAME(channels);
    SAME(recordChannel);
    SAME(reserved114);
    SAME(keep116);
}

void expectSame(const TQ_AlarmInfo &a, const TQ_AlarmInfo &b)
{
    SAME(areaOn);
    SAME(sensitivity);
    SAME(inputOn);
    SAME(inputSensor);
    SAME(outputOn);
    SAME(keep20);
    SAME(preset);
    SAME(mailPicture);
    SAME(cardPicture);
    SAME(cardVideo);
    SAME(ftpPicture);
    SAME(ftpVideo);
    SAME(keep48);
    SAME(schedule);
    SAME(soundSensitivity);
    SAME(outputTime);
    SAME(speakerOn);
    SAME(speakerTime);
    SAME(keep144);
    SAME(areaX);
    SAME(areaY);
    SAME(areaWidth);
    SAME(areaHeight);
    SAME(trigger);
    SAME(tempAlarm);
    SAME(humidityAlarm);
    SAME(keep275);
    SAME(tempLow);
    SAME(tempHigh);
    SAME(humidityLow);
    SAME(humidityHigh);
}

void expectSame(const TQ_EmailInfo &a, const TQ_EmailInfo &b)
{
    SAME(server);
    SAME(account);
    SAME(password);
    SAME(sender);
    SAME(receiver1);
    SAME(receiver2);
    SAME(keep384);
    SAME(subject);
    SAME(port);
    SAME(security);
    SAME(message);
    SAME(authOn);
    SAME(testSupported);
    SAME(keep650);
}

void expectSame(const TQ_FTPInfo &a, const TQ_FTPInfo &b)
{
    SAME(server);
    SAME(user);
    SAME(password);
    SAME(path);
    SAME(port);
    SAME(keep324);
}

// The id takes part in the comparison, so a caller that built the item itself has to fill in the
// id the device assigned first.
void expectSame(const TQ_DeviceUserItem &a, const TQ_DeviceUserItem &b)
{
    SAME(name);
    SAME(password);
    SAME(userType);
    SAME(userId);
}

#undef SAME

// Byte i is seed + 3 * i cut to eight bits: pattern<2>(0x34) gives 0x34, 0x37, and the last byte
// of pattern<64>(0x90) is 144 + 189 = 333, which wraps to 77. As 3 is odd, no value repeats within
// 256 bytes, so a shifted, swapped or dropped byte shows in a comparison.
template <std::size_t N> std::array<std::uint8_t, N> pattern(std::uint8_t seed)
{
    std::array<std::uint8_t, N> a{};
    for (std::size_t i = 0; i < N; ++i)
        a[i] = static_cast<std::uint8_t>(seed + 3 * i);
    return a;
}

// A device and a camera are made for each test, and the body starts with the camera online. The
// helpers look at a record from two sides: set and get go through the camera's session, onDevice
// reads the emulator's store directly, so a failure tells whether the way out or the way back went
// wrong.
class ConfigRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = startDevice(deviceConfig("cam"));
        ASSERT_TRUE(device);
        camera = std::make_unique<TQ_Camera>(addressRecord(*device));
        // Attached before connecting, so the log may already hold replies from the connection's
        // start when a test begins. That is why the helpers compare message counts instead of
        // asking whether a message is there.
        log = std::make_unique<SignalLog>(camera.get());
        ASSERT_EQ(camera->connectToDevice(), 1);
        ASSERT_TRUE(waitUntil([&] { return camera->isOnline(); }));
    }
    void TearDown() override
    {
        // The camera sends its signals into the log, so it has to go first. The device is left to
        // the fixture's destructor and outlives both.
        camera.reset();
        log.reset();
    }

    // Sends a set through the dispatcher and waits for the device's result byte.
    int set(int op, int replyType, const QByteArray &record)
    {
        // Counted before the send: replies of earlier sets stay in the log, and only growth past
        // this number proves a new answer.
        const int before = log->messages(replyType).size();
        // doAction takes a writable pointer. Calling data() on this copy detaches it from the
        // shared buffer, so the caller's record stays as it was. No length is passed along, so the
        // record must have its full encoded size.
        QByteArray copy = record;
        EXPECT_EQ(camera->doAction(op, copy.data()), 0) << "op " << op;
        if (!waitUntil([&] { return log->messages(replyType).size() > before; }))
            return -1;
        // The cast keeps the result within 0 to 255, so a device answer of 0xFF reads as 255 and
        // cannot be mistaken for the -1 of a timeout.
        return static_cast<std::uint8_t>(log->messages(replyType).last().at(0));
    }

    // Asks for a record through the dispatcher and returns the camera's cached copy.
    QByteArray get(int op, int replyType)
    {
        const int before = log->messages(replyType).size();
        EXPECT_EQ(camera->doAction(op, nullptr), 1) << "op " << op;
        // EXPECT instead of ASSERT, because gtest's fatal assertions need a function returning
        // void. After a timeout the test is marked failed but goes on with whatever the cache
        // holds.
        EXPECT_TRUE(waitUntil([&] { return log->messages(replyType).size() > before; }));
        return camera->cachedReply(replyType);
    }

    // Bypasses the session. The QByteArray constructor copies the bytes, so the result stays valid
    // after the local vector is gone.
    QByteArray onDevice(int type)
    {
        const auto v = device->records().get(type);
        return QByteArray(reinterpret_cast<const char *>(v.data()), static_cast<int>(v.size()));
    }

    // T appears only in the return type and must be named at the call. A failed decode is recorded
    // as a test failure, and r is still returned as decode left it.
    template <typename T> T decoded(const QByteArray &bytes)
    {
        T r;
        EXPECT_TRUE(T::decode(bytes.constData(), bytes.size(), &r));
        return r;
    }

    // Members are destroyed in reverse order, camera, then log, then device, which agrees with the
    // order in TearDown.
    std::unique_ptr<emulator::EmulatedDevice> device;
    std::unique_ptr<SignalLog> log;
    std::unique_ptr<TQ_Camera> camera;
};

} // namespace

TEST_F(ConfigRecordsTest, Time)
{
    TQ_DateTimeInfo t;
    t.deviceTime = 1765612345;
    // A negative offset that is no multiple of 3600, so a lost sign or a rounding to whole hours
    // would show.
    t.zoneOffset = -12600;
    t.ntpOn = 0;
    t.ntpServer = QStringLiteral("ntp.example.net");
    t.zoneIndex = 17;
    // Taken before the set, so the time measured after both reads is an upper bound for how far
    // the device's clock can have run on. With 0.4 s gone the cast gives 0, and the allowance
    // becomes 1.
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(set(TQ_Action::SetTime, TQ_Msg::SetTimeReply, t.encode()), 0);
    const TQ_DateTimeInfo stored = decoded<TQ_DateTimeInfo>(onDevice(337));
    const TQ_DateTimeInfo read = decoded<TQ_DateTimeInfo>(get(TQ_Action::GetTime, TQ_Msg::Time));
    // Whole seconds: one more may have begun since the set.
    const auto passed =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - before).count() + 1;
    for (const TQ_DateTimeInfo &back : {stored, read}) {
        expectSame(back, t);
        EXPECT_GE(back.deviceTime, t.deviceTime);
        EXPECT_LE(back.deviceTime, t.deviceTime + passed);
    }
}

TEST_F(ConfigRecordsTest, WiFiSavedOrOnlyTested)
{
    TQ_WiFiInfo w;
    w.enabled = 1;
    w.ssid = QStringLiteral("veldanor-lab");
    w.byte132 = 0;
    w.reserved134 = pattern<2>(0x34);
    w.mode = 1;
    w.auth = 4;
    w.reserved148 = pattern<8>(0x48);
    w.wepKey = "";
    // The first key is empty and the third is set: a key must come back in its own place, not move
    // up into a gap.
    w.wepKey3 = "kept-key-3";
    w.reserved668 = pattern<16>(0x68);
    w.wpaKey = "lab-pass-123";
    w.reserved808 = 0x0BADF00D;
    ASSERT_EQ(set(TQ_Action::SetWiFi, TQ_Msg::SetWiFiReply, w.encode()), 0);
    expectSame(decoded<TQ_WiFiInfo>(onDevice(305)), w);
    expectSame(decoded<TQ_WiFiInfo>(get(TQ_Action::GetWiFi, TQ_Msg::WiFi)), w);

    // "Test only" is answered and stores nothing.
    TQ_WiFiInfo probe = w;
    // The name differs from the saved one, so a device that stored the probe would fail the
    // comparison with w below.
    probe.ssid = QStringLiteral("other");
    probe.testOnly = 1;
    ASSERT_EQ(set(TQ_Action::SetWiFi, TQ_Msg::SetWiFiReply, probe.encode()), 0);
    expectSame(decoded<TQ_WiFiInfo>(onDevice(305)), w);

    // A scan comes back whole and is not kept.
    const int before = log->messages(309).size();
    ASSERT_EQ(camera->doAction(TQ_Action::ScanWiFi, nullptr), 1);
    ASSERT_TRUE(waitUntil([&] { return log->messages(309).size() > before; }));
    const auto scan = decoded<TQ_WiFiScanResult>(log->messages(309).last());
    ASSERT_EQ(scan.items.size(), 3);
    EXPECT_EQ(scan.items[0].ssid, QStringLiteral("emulated-home"));
    EXPECT_EQ(scan.items[0].auth, 4);
    EXPECT_EQ(scan.items[0].signal, QStringLiteral("86"));
    EXPECT_EQ(scan.items[2].mode, 1);
    // This is why the scan is read from the log and not through get, which returns the cached
    // copy.
    EXPECT_TRUE(camera->cachedReply(309).isEmpty());
}

TEST_F(ConfigRecordsTest, MemoryCard)
{
    // Starting from the device's own record keeps its card sizes in the set, so the later
    // comparison of those fields holds.
    TQ_SDCardInfo c = decoded<TQ_SDCardInfo>(get(TQ_Action::GetSDCard, TQ_Msg::SDCard));
    EXPECT_EQ(c.inserted, 1);
    c.planOn = 1;
    c.planChoice = 1;
    c.fileMinutes = 12;
    c.keep8 = 0x5151;
    c.keep116 = -99;
    c.reserved114 = pattern<2>(0x71);
    tq_record::setWeekSlot(c.schedule, 6, 95, true);
    tq_record::setWeekSlot(c.schedule, 0, 0, true);
    tq_record::setWeekSlot(c.schedule, 3, 40, true);
    ASSERT_EQ(set(TQ_Action::SetSDCard, TQ_Msg::SetSDCardReply, c.encode()), 0);
    expectSame(decoded<TQ_SDCardInfo>(onDevice(401)), c);
    expectSame(decoded<TQ_SDCardInfo>(get(TQ_Action::GetSDCard, TQ_Msg::SDCard)), c);

    // Formatting frees the card.
    ASSERT_EQ(camera->doAction(TQ_Action::FormatSDCard, nullptr), 1);
    ASSERT_TRUE(device->waitForCommand(404, kWaitMs));
    // The command's arrival does not prove that its effect is in the record yet, so the record is
    // polled until the free space equals the total.
    ASSERT_TRUE(waitUntil([&] { return decoded<TQ_SDCardInfo>(onDevice(401)).freeMB == c.totalMB; }));
}

TEST_F(ConfigRecordsTest, Alarm)
{
    TQ_AlarmInfo a;
    a.areaOn = {1, 0, 1, 1};
    // Values differ between neighbouring areas here and in areaOn, so an exchange of the first two
    // areas, for example, would not go unnoticed.
    a.sensitivity = {1, 5, 9, 5};
    a.inputOn = 1;
    a.inputSensor = 1;
    a.outputOn = 1;
    a.keep20 = 0x2020;
    a.preset = 4;
    a.mailPicture = 1;
    a.cardPicture = 1;
    a.cardVideo = 0;
    a.ftpPicture = 1;
    a.ftpVideo = 1;
    a.keep48 = pattern<8>(0x30);
    tq_record::setWeekSlot(a.schedule, 2, 50, true);
    a.soundSensitivity = 3;
    a.outputTime = 20;
    a.speakerOn = 1;
    a.speakerTime = 9;
    a.keep144 = pattern<64>(0x90);
    // With the sizes below, the four areas tile 320 by 240 without overlap: the last one starts at
    // (160, 120) and ends at (320, 240).
    a.areaX = {0, 160, 0, 160};
    a.areaY = {0, 0, 120, 120};
    a.areaWidth = {160, 160, 160, 160};
    a.areaHeight = {120, 120, 120, 120};
    a.trigger = 1;
    a.tempAlarm = 1;
    a.humidityAlarm = 1;
    a.keep275 = pattern<5>(0x27);
    // Below zero on purpose: read back as an unsigned byte, -15 would become 241.
    a.tempLow = -15;
    a.tempHigh = 40;
    a.humidityLow = 10;
    a.humidityHigh = 95;
    ASSERT_EQ(set(TQ_Action::SetAlarm, TQ_Msg::SetAlarmReply, a.encode()), 0);
    expectSame(decoded<TQ_AlarmInfo>(onDevice(385)), a);
    expectSame(decoded<TQ_AlarmInfo>(get(TQ_Action::GetAlarm, TQ_Msg::Alarm)), a);
}

TEST_F(ConfigRecordsTest, EmailAndItsTest)
{
    TQ_EmailInfo m;
    m.server = QStringLiteral("smtp.example.net");
    m.account = QStringLiteral("alarm");
    m.password = QStringLiteral("mail-pw");
    m.sender = QStringLiteral("cam@example.net");
    m.receiver1 = QStringLiteral("me@example.net");
    // A letter outside ASCII, so the text field's encoding has to carry more than plain
    // characters.
    m.receiver2 = QStringLiteral("Zoë@example.net");
    m.keep384 = pattern<128>(0x38);
    m.subject = QStringLiteral("Motion");
    m.port = 587;
    m.security = 2;
    m.message = QStringLiteral("Something moved");
    m.authOn = 1;
    m.testSupported = 1;
    m.keep650 = pattern<6>(0x65);
    ASSERT_EQ(set(TQ_Action::SetEmail, TQ_Msg::SetEmailReply, m.encode()), 0);
    expectSame(decoded<TQ_EmailInfo>(onDevice(369)), m);
    expectSame(decoded<TQ_EmailInfo>(get(TQ_Action::GetEmail, TQ_Msg::Email)), m);

    // The emulator is told which state to report, and the first byte of the reply must repeat it.
    // Replies pile up over the rounds, hence the fresh count in each.
    for (int state : {0, 3, 4}) {
        device->setEmailTestState(state);
        const int before = log->messages(373).size();
        ASSERT_EQ(camera->doAction(TQ_Action::TestEmail, nullptr), 0);
        ASSERT_TRUE(waitUntil([&] { return log->messages(373).size() > before; }));
        EXPECT_EQ(log->messages(373).last().at(0), static_cast<char>(state));
    }
}

TEST_F(ConfigRecordsTest, Ftp)
{
    // Built from the received record: the bytes the client does not know go back.
    TQ_FTPInfo f = decoded<TQ_FTPInfo>(get(TQ_Action::GetFtp, TQ_Msg::Ftp));
    // The first set plants recognisable bytes on the device. The record is then read again, and
    // the second set is built from that copy, so the bytes must survive being received, edited and
    // sent back.
    f.keep324 = pattern<8>(0x24);
    ASSERT_EQ(set(TQ_Action::SetFtp, TQ_Msg::SetFtpReply, f.encode()), 0);
    f = decoded<TQ_FTPInfo>(get(TQ_Action::GetFtp, TQ_Msg::Ftp));
    f.server = QStringLiteral("ftp.example.net");
    f.user = QStringLiteral("uploader");
    f.password = QStringLiteral("ftp-pw");
    f.path = QStringLiteral("/veldanor/cam1");
    f.port = 2121;
    ASSERT_EQ(set(TQ_Action::SetFtp, TQ_Msg::SetFtpReply, f.encode()), 0);
    const TQ_FTPInfo stored = decoded<TQ_FTPInfo>(onDevice(353));
    expectSame(stored, f);
    // Needed besides expectSame: f itself came from the device, so bytes lost in the first round
    // would be missing on both sides and compare equal.
    EXPECT_EQ(stored.keep324, pattern<8>(0x24));
    expectSame(decoded<TQ_FTPInfo>(get(TQ_Action::GetFtp, TQ_Msg::Ftp)), f);

    // A factory reset brings the device's defaults back.
    ASSERT_EQ(camera->sendCommand(446, nullptr, 0), 0);
    ASSERT_TRUE(device->waitForCommand(446, kWaitMs));
    // The port was 2121 just before, so 21 can only appear once the reset has taken effect.
    ASSERT_TRUE(waitUntil([&] { return decoded<TQ_FTPInfo>(onDevice(353)).port == 21; }));
}

TEST_F(ConfigRecordsTest, UsersAddEditDelete)
{
    TQ_UserListInfo list = decoded<TQ_UserListInfo>(get(TQ_Action::GetUsers, TQ_Msg::UserList));
    ASSERT_EQ(list.users.size(), 3);
    EXPECT_EQ(list.roleOrOperation, 1);
    EXPECT_EQ(list.canAddDelete, 1);
    EXPECT_EQ(list.ownUserId, 1);

    // Returns the whole decoded reply, unlike set, because the callers also check the operation
    // and the user id.
    auto change = [&](TQ_UserListInfo::Operation op, const TQ_DeviceUserItem &u) {
        const int before = log->messages(327).size();
        QByteArray rec = TQ_UserListInfo::change(op, u).encode();
        EXPECT_EQ(camera->doAction(TQ_Action::ChangeUsers, rec.data()), 0);
        EXPECT_TRUE(waitUntil([&] { return log->messages(327).size() > before; }));
        TQ_UserChangeResult r;
        const QByteArray reply = log->messages(327).last();
        EXPECT_TRUE(TQ_UserChangeResult::decode(reply.constData(), reply.size(), &r));
        return r;
    };

    TQ_DeviceUserItem added;
    added.name = QStringLiteral("night");
    added.password = QStringLiteral("night-pw");
    added.userType = 2;
    TQ_UserChangeResult r = change(TQ_UserListInfo::OpAdd, added);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.operation, TQ_UserListInfo::OpAdd);
    EXPECT_EQ(r.userId, 4);
    // The item was sent without an id. Filling in the assigned one lets expectSame compare the
    // listed user completely.
    added.userId = 4;
    list = decoded<TQ_UserListInfo>(get(TQ_Action::GetUsers, TQ_Msg::UserList));
    ASSERT_EQ(list.users.size(), 4);
    expectSame(list.users[3], added);

    // Edit: new password and role; the device takes the new password at the next login.
    TQ_DeviceUserItem edited = added;
    edited.password = QStringLiteral("changed-pw");
    edited.userType = 3;
    r = change(TQ_UserListInfo::OpEdit, edited);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.operation, TQ_UserListInfo::OpEdit);
    EXPECT_EQ(r.userId, 4);
    list = decoded<TQ_UserListInfo>(get(TQ_Action::GetUsers, TQ_Msg::UserList));
    ASSERT_EQ(list.users.size(), 4);
    expectSame(list.users[3], edited);
    {
        // A second login is what proves the new password. The role is polled because the user list
        // that brings it arrives after the request returns. The block ends this session before the
        // user is deleted.
        TQ_Camera second(addressRecord(*device, QStringLiteral("night"), QStringLiteral("changed-pw")));
        ASSERT_EQ(second.connectToDevice(), 1);
        ASSERT_TRUE(waitUntil([&] { return second.isOnline(); }));
        ASSERT_EQ(second.doAction(TQ_Action::GetUsers, nullptr), 1);
        ASSERT_TRUE(waitUntil([&] { return second.getUserRole() == 3; }));
    }

    // A name that is taken cannot be added again; the user can be deleted.
    EXPECT_EQ(change(TQ_UserListInfo::OpAdd, edited).result, 1);
    r = change(TQ_UserListInfo::OpDelete, edited);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.operation, TQ_UserListInfo::OpDelete);
    list = decoded<TQ_UserListInfo>(get(TQ_Action::GetUsers, TQ_Msg::UserList));
    EXPECT_EQ(list.users.size(), 3);
    for (const auto &u : list.users)
        EXPECT_NE(u.name, QStringLiteral("night"));
}

TEST_F(ConfigRecordsTest, RecordSettingsKeptWhole)
{
    // Compared as raw bytes, without a codec. Values are i * 7 cut to eight bits, so byte 37 is
    // 259 - 256 = 3, and the sequence repeats only after 256 bytes.
    QByteArray rec(392, '\0');
    for (int i = 0; i < rec.size(); ++i)
        rec[i] = static_cast<char>(i * 7);
    ASSERT_EQ(camera->doAction(TQ_Action::SetRecordSettings, rec.data()), 0);
    ASSERT_TRUE(waitUntil([&] { return onDevice(321) == rec; }));
    EXPECT_EQ(get(TQ_Action::GetRecordSettings, TQ_Msg::RecordSettings), rec);
}

TEST_F(ConfigRecordsTest, SDCardRecordsAndReplayReplies)
{
    ASSERT_EQ(camera->requestSDFileList(20261213, 2, 0, 19), 1);
    // The log is new for this test and the request is sent once, so a non-empty list is enough and
    // no count is needed.
    ASSERT_TRUE(waitUntil([&] { return !log->messages(425).isEmpty(); }));
    const QByteArray list = log->messages(425).last();
    const tq_record::Reader r(list.constData(), list.size());
    ASSERT_GE(list.size(), 24);
    EXPECT_EQ(r.i32(4), 7);  // total of the day's alarm recordings
    EXPECT_EQ(r.i32(8), 0);  // begin
    EXPECT_EQ(r.i32(12), 6); // end, clamped to what the card holds
    // A header of 24 bytes, then 200 per recording: 24 + 7 * 200 = 1424. Checked before the reads
    // below go past the header.
    ASSERT_EQ(list.size(), 24 + 7 * 200);
    // The second entry starts at 24 + 200 = 224. Its name lies 80 bytes in, at 304, and its 120
    // bytes fill the entry to the end.
    const QByteArray name = r.text(24 + 200 + 80, 120);
    EXPECT_EQ(name, QByteArray("/sd/20261213/rec_2_01.mp4"));
    EXPECT_EQ(r.i32(24 + 200 + 72), 600);

    ASSERT_EQ(camera->sendCommand(426, TQ_SDPlaybackInfo::encode(30, name)), 0);
    ASSERT_TRUE(waitUntil([&] { return !log->messages(427).isEmpty(); }));
    EXPECT_EQ(camera->cachedReply(427), QByteArray(144, '\0'));
    ASSERT_EQ(camera->sendCommand(428, TQ_SDPlaybackStopInfo::encode(name)), 0);
    ASSERT_TRUE(waitUntil([&] { return !log->messages(429).isEmpty(); }));
    // The stop reply repeats the request record byte for byte, while the start reply above is 144
    // zero bytes.
    EXPECT_EQ(camera->cachedReply(429), TQ_SDPlaybackStopInfo::encode(name));
}
