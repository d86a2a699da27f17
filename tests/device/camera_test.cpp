// A camera against the emulated device on loopback: connection states and
// signals, the reply cache, series and role, the dispatcher, pan and tilt,
// flip and infrared, and the reconnect after an L-series reboot.
#include "device_fixture.h"

#include "TQ_SessionSdkBackend.h"
#include "app/core/TQ_ClientCore.h"
#include "app/core/TQ_DeviceSdk.h"
#include "messages/TQ_CameraMessages.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace devtest;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        camera.reset();
        log.reset();
        TQ_Camera::setTimings(TQ_Camera::Timings());
    }

    // Starts a device and a camera for it, and brings the camera online.
    void online(char series = 'B', int resolution = 4)
    {
        device = startDevice(deviceConfig("cam", series, resolution));
        ASSERT_TRUE(device);
        camera = std::make_unique<TQ_Camera>(addressRecord(*device));
        log = std::make_unique<SignalLog>(camera.get());
        ASSERT_EQ(camera->connectToDevice(), 1);
        ASSERT_TRUE(waitUntil([&] { return camera->isOnline(); }));
        // The two requests of the connect and the queued audio/video read.
        ASSERT_TRUE(waitUntil(
            [&] { return log->has(QStringLiteral("msg 417 352")) && log->has(QStringLiteral("msg 289 116")); }));
        ASSERT_TRUE(waitUntil([&] { return camera->avCodecInfo().videoCodec != 0; }));
    }

    // Commands the device received between two marks: each call sends a
    // request of a type no device knows and waits for it, so every command
    // sent before has arrived.
    std::vector<std::pair<int, int>> commandsSinceMark()
    {
        const int mark = 60000 + (++m_mark);
        EXPECT_EQ(camera->sendCommand(mark, nullptr, 0), 0);
        EXPECT_TRUE(device->waitForCommand(mark, kWaitMs));
        const auto all = commandsOf(*device);
        std::size_t start = 0;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].first == m_lastMark)
                start = i + 1;
        std::vector<std::pair<int, int>> out;
        for (std::size_t i = start; i < all.size() && all[i].first != mark; ++i)
            out.push_back(all[i]);
        m_lastMark = mark;
        return out;
    }

    void sendFromDevice(int type, const QByteArray &record)
    {
        device->sendMessage(type, std::vector<std::uint8_t>(record.begin(), record.end()));
    }

    std::unique_ptr<emulator::EmulatedDevice> device;
    std::unique_ptr<SignalLog> log;
    std::unique_ptr<TQ_Camera> camera;
    int m_mark = 0;
    int m_lastMark = -1;
};

QByteArray toBytes(const std::vector<std::uint8_t> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), static_cast<int>(v.size()));
}

} // namespace

TEST_F(CameraTest, InitialStatesAndEmptyAddresses)
{
    TQ_DeviceInfo rec;
    rec.isp2p = 1;
    rec.did.clear();
    TQ_Camera p2p(rec);
    EXPECT_EQ(p2p.getStatus(TQ_Camera::KindConnection), SESSION_STATUS_CONNECT_FAILED);
    EXPECT_EQ(p2p.getDeviceSeries(), 5);
    EXPECT_EQ(p2p.getUserRole(), 1);
    EXPECT_EQ(p2p.getTalkState(), -1);
    for (int kind : std::initializer_list<int>{
             TQ_Camera::KindLastOnlineValue, TQ_Camera::KindLiveVideo, TQ_Camera::KindLiveAudio, TQ_Camera::KindTalk,
             TQ_Camera::KindRecording, TQ_Camera::KindSDVideo, TQ_Camera::KindSDAudio, TQ_Camera::KindSDReplayEnd, 99})
        EXPECT_EQ(p2p.getStatus(kind), 0) << kind;
    EXPECT_TRUE(p2p.getSupportedResolutions().isEmpty());
    EXPECT_NE(p2p.rqHandle(), 0); // every camera holds an address-path handle
    for (int type : TQ_Msg::cachedTypes())
        EXPECT_EQ(p2p.cachedReply(type), QByteArray(TQ_Msg::cachedSize(type), '\0')) << type;
    EXPECT_TRUE(p2p.cachedReply(500).isEmpty());
    EXPECT_EQ(p2p.connectToDevice(), -1);
    EXPECT_EQ(p2p.getStatus(TQ_Camera::KindConnection), SESSION_STATUS_CONNECT_FAILED);

    rec.isp2p = 0;
    TQ_Camera byAddress(rec);
    EXPECT_EQ(byAddress.connectToDevice(), -1);
    EXPECT_EQ(byAddress.getStatus(TQ_Camera::KindConnection), SESSION_STATUS_CONNECT_FAILED);
    EXPECT_FALSE(byAddress.isOnline());
}

TEST_F(CameraTest, ConnectGoesOnlineWithSignalsInOrder)
{
    device = startDevice(deviceConfig("cam", 'B', 4));
    ASSERT_TRUE(device);
    camera = std::make_unique<TQ_Camera>(addressRecord(*device));
    log = std::make_unique<SignalLog>(camera.get());
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindConnection), SESSION_STATUS_CONNECT_FAILED);
    ASSERT_EQ(camera->connectToDevice(), 1);
    ASSERT_TRUE(waitUntil([&] { return camera->isOnline(); }));
    ASSERT_TRUE(waitUntil([&] { return log->has(QStringLiteral("msg 289 116")); }));

    // Connect failed, unknown, connecting, initialising, connected; once
    // connected the two requests, the queued audio/video read, connected, then
    // the status change.
    QStringList lines;
    for (const QString &l : log->lines())
        if (l.startsWith(QLatin1String("status")) || l.startsWith(QLatin1String("connect")) ||
            l == QLatin1String("avparam"))
            lines.append(l);
    EXPECT_EQ(lines, (QStringList{"status 10 0", "status 10 1", "connectStatus 1", "status 10 2", "connectStatus 2",
                                  "status 10 11", "avparam", "connectedOK", "connectStatus 11"}));
    // Each status message is passed on after its handling.
    const QStringList all = log->lines();
    EXPECT_LT(all.indexOf("connectStatus 11"), all.lastIndexOf("msg 256 8"));

    // On online: 416 then 288 reach the device.
    const auto cmds = commandsOf(*device);
    ASSERT_GE(cmds.size(), 2u);
    EXPECT_EQ(cmds[0], std::make_pair(416, 0));
    EXPECT_EQ(cmds[1], std::make_pair(288, 0));

    // Series from the status reply, into the record too.
    EXPECT_EQ(camera->getDeviceSeries(), 2);
    EXPECT_EQ(camera->getDeviceInfo().reserve2, 2);
    // Each reply cached at its size, as the device holds it.
    EXPECT_EQ(camera->cachedReply(417), toBytes(device->records().get(417)));
    EXPECT_EQ(camera->cachedReply(289), toBytes(device->records().get(289)));

    // The audio/video record is read afterwards, on this thread.
    ASSERT_TRUE(waitUntil([&] { return camera->avCodecInfo().videoCodec == 2; }));
    EXPECT_EQ(camera->avCodecInfo().audioCodec, 258);
    EXPECT_EQ(camera->getSupportedResolutions(), (QList<int>{4, 1, 2}));
    EXPECT_EQ(camera->getDeviceInfo().dev_type, 0);
    EXPECT_EQ(camera->getDeviceInfo().dev_max_chan_num, 1);
    // Message signals of the address path carry "address:port".
    EXPECT_TRUE(log->messageDids().contains(QStringLiteral("127.0.0.1:%1").arg(device->port())));
}

TEST_F(CameraTest, ResolutionListSkipsEmptyEntries)
{
    // A device whose own resolution is 0 offers {0, 1, 2}: 0 counts as empty.
    online('B', 0);
    EXPECT_EQ(camera->getSupportedResolutions(), (QList<int>{1, 2}));
}

TEST_F(CameraTest, RepliesPassedOnCachedOnlyWhenKeptAndWhole)
{
    online();
    log->clear();
    const QByteArray unknown("\x01\x02\x03", 3);
    sendFromDevice(500, unknown);
    ASSERT_TRUE(waitUntil([&] { return !log->messages(500).isEmpty(); }));
    EXPECT_EQ(log->messages(500).first(), unknown);
    EXPECT_TRUE(camera->cachedReply(500).isEmpty());

    // A reply shorter than its record is passed on and not cached.
    const QByteArray before = camera->cachedReply(289);
    sendFromDevice(289, QByteArray(40, '\x7f'));
    ASSERT_TRUE(waitUntil([&] { return log->has(QStringLiteral("msg 289 40")); }));
    EXPECT_EQ(camera->cachedReply(289), before);

    // A longer one is kept at the record's size.
    sendFromDevice(409, QByteArray(120, '\x09'));
    ASSERT_TRUE(waitUntil([&] { return log->has(QStringLiteral("msg 409 120")); }));
    EXPECT_EQ(camera->cachedReply(409), QByteArray(104, '\x09'));

    // 427 with a failure byte is cached and starts nothing.
    QByteArray replay(144, '\0');
    replay[0] = 1;
    sendFromDevice(427, replay);
    ASSERT_TRUE(waitUntil([&] { return log->has(QStringLiteral("msg 427 144")); }));
    EXPECT_EQ(camera->cachedReply(427), replay);
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindSDVideo), 0);

    // Events travel as copies too.
    device->sendEvent(7, {1, 2, 3});
    EXPECT_TRUE(waitUntil([&] { return log->has(QStringLiteral("event 7 3")); }));
}

TEST_F(CameraTest, SeriesRoleAndTalkStateFromReplies)
{
    online('B');
    struct SeriesCase {
        const char *text;
        int series;
    };
    // 'Q' keeps the series; an empty text changes nothing.
    const SeriesCase series[] = {{"X-1", 5}, {"L-1", 1}, {"Q-9", 1}, {"M", 3}, {"", 3}, {"H", 4}, {"B", 2}};
    int n = 0;
    for (const auto &c : series) {
        QByteArray rec(352, '\0');
        std::memcpy(rec.data() + 224, c.text, std::strlen(c.text));
        rec[0] = static_cast<char>(++n); // tells the replies apart
        sendFromDevice(417, rec);
        ASSERT_TRUE(waitUntil([&] { return camera->cachedReply(417).at(0) == static_cast<char>(n); })) << c.text;
        EXPECT_EQ(camera->getDeviceSeries(), c.series) << c.text;
        EXPECT_EQ(camera->getDeviceInfo().reserve2, c.series) << c.text;
    }

    const std::pair<int, int> roles[] = {{2, 2}, {3, 3}, {1, 1}, {7, 1}, {0, 1}};
    for (const auto &[byte, role] : roles) {
        QByteArray rec(584, '\0');
        rec[1] = static_cast<char>(byte);
        rec[4] = static_cast<char>(++n);
        sendFromDevice(325, rec);
        ASSERT_TRUE(waitUntil([&] { return camera->cachedReply(325).at(4) == static_cast<char>(n); }));
        EXPECT_EQ(camera->getUserRole(), role) << byte;
    }

    const std::pair<int, int> talk[] = {{0, 0}, {1, 1}, {2, 2}, {7, 3}};
    for (const auto &[byte, state] : talk) {
        log->clear();
        sendFromDevice(277, QByteArray(1, static_cast<char>(byte)));
        ASSERT_TRUE(waitUntil([&] { return log->has(QStringLiteral("msg 277 1")); }));
        EXPECT_EQ(camera->getTalkState(), state) << byte;
    }
}

TEST_F(CameraTest, OperatorSessionReportsItsRole)
{
    device = startDevice(deviceConfig("cam"));
    ASSERT_TRUE(device);
    camera = std::make_unique<TQ_Camera>(addressRecord(*device, "oper", "pw-oper"));
    log = std::make_unique<SignalLog>(camera.get());
    ASSERT_EQ(camera->connectToDevice(), 1);
    ASSERT_TRUE(waitUntil([&] { return camera->isOnline(); }));
    ASSERT_EQ(camera->doAction(TQ_Action::GetUsers, nullptr), 1);
    ASSERT_TRUE(waitUntil([&] { return camera->getUserRole() == 2; }));
}

TEST_F(CameraTest, WrongPasswordAndLossStartNoReconnect)
{
    device = startDevice(deviceConfig("cam"));
    ASSERT_TRUE(device);
    camera = std::make_unique<TQ_Camera>(addressRecord(*device, "admin", "wrong"));
    log = std::make_unique<SignalLog>(camera.get());
    ASSERT_EQ(camera->connectToDevice(), 1);
    ASSERT_TRUE(waitUntil([&] { return camera->getStatus(TQ_Camera::KindConnection) == SESSION_STATUS_BAD_LOGIN; }));
    EXPECT_FALSE(log->has(QStringLiteral("connectedOK")));

    // Online; a status record forged by the device changes nothing, the
    // session's real end does, and no reconnect follows.
    camera->setUserAndPassword(QStringLiteral("admin"), QStringLiteral("pw-admin"));
    ASSERT_EQ(camera->connectToDevice(), 1);
    ASSERT_TRUE(waitUntil([&] { return camera->isOnline(); }));
    const std::vector<std::uint8_t> six{6, 0, 0, 0, 0, 0, 0, 0};
    device->sendMessage(256, six);
    device->sendMessage(500, {1});
    ASSERT_TRUE(waitUntil([&] { return log->has(QStringLiteral("msg 500 1")); }));
    EXPECT_TRUE(camera->isOnline());
    device->closeSessions();
    ASSERT_TRUE(waitUntil([&] { return camera->getStatus(TQ_Camera::KindConnection) == SESSION_STATUS_DISCONNECTED; }));
    spin(300);
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindConnection), SESSION_STATUS_DISCONNECTED);
    EXPECT_EQ(device->sessionCount(), 0);
}

TEST_F(CameraTest, DisconnectAcceptedAndRefused)
{
    online();
    log->clear();
    EXPECT_EQ(camera->disconnectFromDevice(), 1);
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindConnection), SESSION_STATUS_CONNECT_FAILED);
    EXPECT_EQ(log->lines(), QStringList{"status 10 3"});
    // Nothing more arrives from the closed session.
    device->sendMessage(500, {1});
    spin(200);
    EXPECT_TRUE(log->messages(500).isEmpty());

    // No session to close: the library's refusal, status unchanged, still signalled.
    log->clear();
    const int r = camera->disconnectFromDevice();
    EXPECT_EQ(r, SESSION_ERR_NOT_CONNECTED);
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindConnection), SESSION_STATUS_CONNECT_FAILED);
    EXPECT_EQ(log->lines(), QStringList{"status 10 3"});
}

TEST_F(CameraTest, LSeriesRebootReconnectsAfterTheDelay)
{
    TQ_Camera::setTimings({50, 400});
    online('L');
    EXPECT_EQ(camera->getDeviceSeries(), 1);
    const auto before = commandsOf(*device).size();
    log->clear();
    camera->slot_reConnectDeviceForLSeriesReboot();
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindConnection), SESSION_STATUS_UNKNOWN);
    EXPECT_EQ(log->lines().value(0), QStringLiteral("status 10 0")) << log->lines().join(", ").toStdString();
    spin(150);
    EXPECT_EQ(commandsOf(*device).size(), before); // not yet
    ASSERT_TRUE(waitUntil([&] { return log->has(QStringLiteral("status 10 3")); }))
        << log->lines().join(", ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return log->has(QStringLiteral("connectStatus 11")); }))
        << log->lines().join(", ").toStdString();
    EXPECT_TRUE(camera->isOnline());
    // The new session asked for status and parameters again.
    ASSERT_TRUE(waitUntil([&] { return commandsOf(*device).size() >= before + 2; }));
    const auto after = commandsOf(*device);
    EXPECT_EQ(after[before], std::make_pair(416, 0));
    EXPECT_EQ(after[before + 1], std::make_pair(288, 0));
}

TEST_F(CameraTest, DispatcherTable)
{
    online();
    commandsSinceMark();
    std::vector<char> buf(1024, '\0');
    using Cmds = std::vector<std::pair<int, int>>;
    struct Row {
        int op;
        Cmds sent;
        int result;
    };
    // Operations and messages by number, as pages and devices know them: the
    // names the client switches on must come out as these.
    const Row rows[] = {
        // requests: 1 when the library took them
        {16, {{296, 0}}, 1},
        {19, {{288, 0}}, 1},
        {22, {{304, 0}}, 1},
        {24, {{308, 0}}, 1},
        {25, {{320, 0}}, 1},
        {27, {{324, 0}}, 1},
        {29, {{336, 0}}, 1},
        {31, {{352, 0}}, 1},
        {33, {{368, 0}}, 1},
        {36, {{384, 0}}, 1},
        {38, {{400, 0}}, 1},
        {40, {{416, 0}}, 1},
        {50, {{404, 0}}, 1},
        // sets: the library's value, 0 when sent, with the whole record
        {20, {{290, 116}}, 0},
        {23, {{306, 812}}, 0},
        {26, {{322, 392}}, 0},
        {28, {{326, 584}}, 0},
        {30, {{338, 80}}, 0},
        {32, {{354, 332}}, 0},
        {34, {{370, 656}}, 0},
        {35, {{372, 0}}, 0},
        {37, {{386, 288}}, 0},
        {39, {{402, 120}}, 0},
        // live video sends both opens and starts its thread; listening starts
        // and stops its thread and sends nothing
        {3, {{272, 16}, {274, 16}}, 1},
        {4, {{273, 16}, {275, 16}}, 1},
        {5, {}, 1},
        {6, {}, 1},
        {9, {{276, 16}}, 1},
        {10, {{279, 16}}, 0},
        // talk needs live video; stopping a talk that is off does nothing
        {7, {}, -2},
        {8, {}, 0},
        // the SD-card threads: video starts and stops, audio needs video
        {11, {}, 1},
        {12, {}, 1},
        {13, {}, -2},
        {14, {}, 0},
        // a recording by hand starts and stops
        {17, {}, 1},
        {18, {}, 1},
        // no such operation
        {15, {}, 0},
        {21, {}, 0},
        {45, {}, 0},
        {-1, {}, 0},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(camera->doAction(row.op, buf.data()), row.result) << "op " << row.op;
        EXPECT_EQ(commandsSinceMark(), row.sent) << "op " << row.op;
    }
    // A set without its record sends nothing.
    EXPECT_LT(camera->doAction(TQ_Action::SetAlarm, nullptr), 0);
    EXPECT_EQ(commandsSinceMark(), Cmds{});

    // The stream requests carry the codec, resolution and channel.
    TQ_DeviceInfo rec = camera->getDeviceInfo();
    rec.reserve1 = 0;
    rec.video_reso = 1;
    camera->setDeviceInfo(rec);
    EXPECT_EQ(camera->doAction(TQ_Action::StartVideo, nullptr), 1); // the live video thread starts
    commandsSinceMark();
    const auto cmds = device->commands();
    const auto open = std::find_if(cmds.rbegin(), cmds.rend(), [](const auto &c) { return c.type == 272; });
    ASSERT_NE(open, cmds.rend());
    EXPECT_EQ(toBytes(open->record), TQ_StreamCtrlInfo::openVideo(2, 1, 0));

    // Reboot: sent, and the device goes away.
    EXPECT_EQ(camera->doAction(TQ_Action::Reboot, nullptr), 1);
    ASSERT_TRUE(waitUntil([&] { return camera->getStatus(TQ_Camera::KindConnection) == SESSION_STATUS_DISCONNECTED; }));
    EXPECT_TRUE(device->waitForCommand(406, kWaitMs));

    // Offline: -1 where the device is needed, 0 for requests, the library's
    // refusal for sets; nothing is sent.
    const std::pair<int, int> offline[] = {{TQ_Action::StartVideo, -1},
                                           {TQ_Action::OpenTalk, -1},
                                           {TQ_Action::GetCameraParams, 0},
                                           {TQ_Action::GetDeviceStatus, 0},
                                           {TQ_Action::Snapshot, 0},
                                           {TQ_Action::SetAlarm, SESSION_ERR_NOT_CONNECTED},
                                           {TQ_Action::TestEmail, SESSION_ERR_NOT_CONNECTED}};
    const auto sentBefore = device->commands().size();
    for (const auto &[op, result] : offline)
        EXPECT_EQ(camera->doAction(op, buf.data()), result) << "offline op " << op;
    EXPECT_EQ(camera->sendPTZCommand(1, true), -1);
    EXPECT_EQ(camera->setIred(1), -1);
    EXPECT_EQ(camera->slot_openVideoStream(), -1);
    spin(100);
    EXPECT_EQ(device->commands().size(), sentBefore);
}

TEST_F(CameraTest, PanTiltRepeatsUntilStopped)
{
    TQ_Camera::setTimings({60, 40000});
    online('B');
    commandsSinceMark();
    ASSERT_EQ(camera->sendPTZCommand(3, true), 1);
    EXPECT_TRUE(camera->isPTZRepeating());
    auto ptz = [&] {
        std::vector<QByteArray> out;
        for (const auto &c : device->commands())
            if (c.type == 294)
                out.push_back(toBytes(c.record));
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return ptz().size() >= 4; }));
    for (const QByteArray &r : ptz())
        EXPECT_EQ(r, TQ_PTZCtrlInfo::encode(3, true));
    // A new direction changes what repeats.
    ASSERT_EQ(camera->sendPTZCommand(1, true), 1);
    const auto n = ptz().size();
    ASSERT_TRUE(waitUntil([&] { return ptz().size() >= n + 2; }));
    EXPECT_EQ(ptz().back(), TQ_PTZCtrlInfo::encode(1, true));

    ASSERT_EQ(camera->stopPTZ(), 1);
    EXPECT_FALSE(camera->isPTZRepeating());
    commandsSinceMark();
    EXPECT_EQ(ptz().back(), TQ_PTZCtrlInfo::encode(0, true));
    const auto stopped = ptz().size();
    spin(250);
    EXPECT_EQ(ptz().size(), stopped);

    // Not continuous: once, no timer.
    ASSERT_EQ(camera->sendPTZCommand(2, false), 1);
    EXPECT_FALSE(camera->isPTZRepeating());
    commandsSinceMark();
    EXPECT_EQ(ptz().back(), TQ_PTZCtrlInfo::encode(2, false));
    // The further device commands and unknown ones.
    ASSERT_EQ(camera->sendPTZCommand(5, false), 1);
    ASSERT_EQ(camera->sendPTZCommand(6, false), 1);
    ASSERT_EQ(camera->sendPTZCommand(42, false), 1);
    commandsSinceMark();
    const auto all = ptz();
    EXPECT_EQ(all[all.size() - 3], TQ_PTZCtrlInfo::encode(0x30, false));
    EXPECT_EQ(all[all.size() - 2], TQ_PTZCtrlInfo::encode(0x31, false));
    EXPECT_EQ(all[all.size() - 1], TQ_PTZCtrlInfo::encode(0, false));
}

TEST_F(CameraTest, PanTiltRepeatEndsWithTheLink)
{
    TQ_Camera::setTimings({40, 40000});
    // How the link ends while an arrow is held, and whether the release
    // comes while the camera is offline.
    struct Case {
        const char *name;
        bool byUser; // disconnectFromDevice rather than the device going away
        bool releaseOffline;
    };
    const Case cases[] = {
        {"device gone, released offline", false, true},
        {"device gone, never released", false, false},
        {"disconnected by the user", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        online('B');
        ASSERT_EQ(camera->sendPTZCommand(3, true), 1);
        ASSERT_TRUE(device->waitForCommand(294, kWaitMs));
        if (c.byUser) {
            camera->disconnectFromDevice();
            EXPECT_FALSE(camera->isPTZRepeating());
        } else {
            ASSERT_TRUE(device->setOnline(false));
            ASSERT_TRUE(waitUntil([&] { return !camera->isOnline(); }));
        }
        if (c.releaseOffline) {
            EXPECT_EQ(camera->stopPTZ(), -1);
        }
        spin(100);
        EXPECT_FALSE(camera->isPTZRepeating());

        // Back online: nothing moves the camera unasked.
        ASSERT_TRUE(device->setOnline(true));
        ASSERT_EQ(camera->connectToDevice(), 1);
        ASSERT_TRUE(waitUntil([&] { return camera->isOnline(); }));
        commandsSinceMark();
        spin(300);
        const auto after = commandsSinceMark();
        EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const auto &cmd) { return cmd.first == 294; }), 0);
        EXPECT_FALSE(camera->isPTZRepeating());
        camera.reset();
        log.reset();
        device.reset();
        m_lastMark = -1;
    }
}

TEST_F(CameraTest, PanTiltOnSeriesXSendsOnce)
{
    TQ_Camera::setTimings({40, 40000});
    online('X');
    EXPECT_EQ(camera->getDeviceSeries(), 5);
    commandsSinceMark();
    ASSERT_EQ(camera->sendPTZCommand(3, true), 1);
    EXPECT_FALSE(camera->isPTZRepeating());
    spin(200);
    EXPECT_EQ(commandsSinceMark(), (std::vector<std::pair<int, int>>{{294, 16}}));
}

TEST_F(CameraTest, FlipAndInfraredSendOnlyTheirField)
{
    online();
    commandsSinceMark();
    ASSERT_EQ(camera->setFlip(2), 1);
    ASSERT_EQ(camera->setIred(1), 1);
    commandsSinceMark();
    std::vector<QByteArray> sets;
    for (const auto &c : device->commands())
        if (c.type == 290)
            sets.push_back(toBytes(c.record));
    ASSERT_EQ(sets.size(), 2u);
    QByteArray flip(116, '\0');
    flip[28] = 2;
    flip[52] = static_cast<char>(0x80);
    EXPECT_EQ(sets[0], flip);
    QByteArray ired(116, '\0');
    ired[40] = 1;
    ired[53] = 1; // 0x100
    EXPECT_EQ(sets[1], ired);

    // The camera's copy follows; the device applied each under its mask.
    TQ_CameraParamInfo cached;
    const QByteArray c = camera->cachedReply(289);
    ASSERT_TRUE(TQ_CameraParamInfo::decode(c.constData(), c.size(), &cached));
    EXPECT_EQ(cached.flip, 2);
    EXPECT_EQ(cached.infrared, 1);
    EXPECT_EQ(cached.resolution, 4); // untouched
    ASSERT_TRUE(waitUntil([&] { return !log->messages(291).isEmpty() && log->messages(291).size() == 2; }));
    const auto dev = toBytes(device->records().get(289));
    TQ_CameraParamInfo onDevice;
    ASSERT_TRUE(TQ_CameraParamInfo::decode(dev.constData(), dev.size(), &onDevice));
    EXPECT_EQ(onDevice.flip, 2);
    EXPECT_EQ(onDevice.infrared, 1);
    EXPECT_EQ(onDevice.resolution, 4);

    // Offline: refused, cache unchanged.
    camera->disconnectFromDevice();
    EXPECT_EQ(camera->setFlip(3), -1);
    ASSERT_TRUE(TQ_CameraParamInfo::decode(camera->cachedReply(289).constData(), 116, &cached));
    EXPECT_EQ(cached.flip, 2);
}

TEST_F(CameraTest, DeviceRecordUpdates)
{
    online();
    int updates = 0;
    QObject::connect(camera.get(), &TQ_Camera::sig_updateCameraInfo, [&](void *p) {
        EXPECT_EQ(p, camera.get());
        ++updates;
    });
    TQ_DeviceInfo rec = camera->getDeviceInfo();
    rec.name = QStringLiteral("renamed");
    EXPECT_EQ(camera->setDeviceInfo(rec), 1);
    EXPECT_EQ(camera->getDeviceInfo().name, QStringLiteral("renamed"));
    EXPECT_EQ(updates, 1);
    // Kept and announced; only a registry that holds the camera stores it.
    EXPECT_EQ(camera->setUserAndPassword(QStringLiteral("oper"), QStringLiteral("pw-oper")), 0);
    EXPECT_EQ(camera->getDeviceInfo().user, QStringLiteral("oper"));
    EXPECT_EQ(updates, 2);
}

TEST_F(CameraTest, AddressPathSignalsComeInPairs)
{
    online();
    const QStringList lines = log->lines();
    const int rq = lines.indexOf(QStringLiteral("msgRQ 289 116"));
    ASSERT_GE(rq, 0);
    EXPECT_EQ(lines.value(rq + 1), QStringLiteral("msg 289 116"));
    EXPECT_EQ(lines.count(QStringLiteral("msgRQ 289 116")), lines.count(QStringLiteral("msg 289 116")));
}

namespace {

// A recorder stands in for a camera of type 1: its handlers are the virtual ones.
class RecorderCamera : public TQ_Camera {
public:
    using TQ_Camera::TQ_Camera;
    int dealMsgCallBack_RQ(int type, const char *msg, int size) override
    {
        ++virtualMessages;
        return TQ_Camera::dealMsgCallBack_RQ(type, msg, size);
    }
    std::atomic<int> virtualMessages{0};
};

QByteArray frame(int channel, int payload)
{
    QByteArray f(24 + payload, '\0');
    f[0] = 2;
    f[6] = static_cast<char>(channel);
    f[8] = static_cast<char>(payload);
    return f;
}

} // namespace

TEST_F(CameraTest, CallbacksRouteByDeviceTypeAndIdentity)
{
    auto cfg = deviceConfig("nvr");
    cfg.deviceType = 1;
    cfg.channels = 4;
    device = startDevice(cfg);
    ASSERT_TRUE(device);
    auto nvr = std::make_unique<RecorderCamera>(addressRecord(*device));
    RecorderCamera *rec = nvr.get();
    camera = std::move(nvr);
    log = std::make_unique<SignalLog>(camera.get());
    ASSERT_EQ(camera->connectToDevice(), 1);
    ASSERT_TRUE(waitUntil([&] { return camera->getDeviceInfo().dev_type == 1; }));
    EXPECT_EQ(camera->getDeviceInfo().dev_max_chan_num, 4);

    // Type 1: messages go through the virtual handler.
    const int before = rec->virtualMessages.load();
    device->sendMessage(500, {1});
    ASSERT_TRUE(waitUntil([&] { return !log->messages(500).isEmpty(); }));
    EXPECT_GT(rec->virtualMessages.load(), before);

    // Frames of another channel are dropped, and so is a block too short to
    // hold the frame header; channel 0 passes.
    log->clear();
    const QByteArray ch1 = frame(1, 10), ch0 = frame(0, 12), cut = frame(0, 0).left(23);
    camera->routeStream(TQ_Camera::Route::RQ, ch1.constData(), ch1.size());
    camera->routeStream(TQ_Camera::Route::RQ, cut.constData(), cut.size());
    camera->routeStream(TQ_Camera::Route::RQ, ch0.constData(), ch0.size());
    // The device's own late replies may be logged too; only the frames count here.
    EXPECT_EQ(log->lines().filter(QStringLiteral("stream ")), QStringList{"stream 36"});

    // Any other device type drops everything.
    TQ_DeviceInfo r = camera->getDeviceInfo();
    r.dev_type = 2;
    camera->setDeviceInfo(r);
    log->clear();
    camera->routeMessage(TQ_Camera::Route::RQ, 500, "x", 1);
    camera->routeStream(TQ_Camera::Route::RQ, ch0.constData(), ch0.size());
    camera->routeEvent(TQ_Camera::Route::RQ, 1, "x", 1);
    EXPECT_TRUE(log->lines().isEmpty());

    // Offline, no frame is passed on.
    r.dev_type = 0;
    camera->setDeviceInfo(r);
    camera->disconnectFromDevice();
    log->clear();
    camera->routeStream(TQ_Camera::Route::RQ, ch0.constData(), ch0.size());
    EXPECT_TRUE(log->lines().isEmpty());

    // A callback reaches only the camera its DID or handle names, byte for byte.
    TQ_DeviceInfo p2p;
    p2p.isp2p = 1;
    p2p.did = QStringLiteral("VLDN-000123-ABCDE");
    TQ_Camera byDid(p2p);
    EXPECT_TRUE(byDid.acceptsP2P("VLDN-000123-ABCDE"));
    EXPECT_FALSE(byDid.acceptsP2P("vldn-000123-abcde"));
    EXPECT_FALSE(byDid.acceptsP2P(nullptr));
    EXPECT_TRUE(byDid.acceptsRQ(byDid.rqHandle()));
    EXPECT_FALSE(byDid.acceptsRQ(camera->rqHandle()));
    EXPECT_FALSE(byDid.acceptsRQ(0));
}

TEST_F(CameraTest, StartUpOfTheLibrariesAndVersions)
{
    installDeviceSdkBackend();
    EXPECT_EQ(initDeviceSdk(), 0);
    EXPECT_EQ(TQ_ClientCore::instance()->getKVP2PSdkVersion(), QStringLiteral("1.0.0.1"));
    EXPECT_EQ(TQ_ClientCore::instance()->getRQSdkVersion(), QStringLiteral("1.0.0.1"));
    EXPECT_EQ(getRQSdkVersion(), QStringLiteral("1.0.0.1"));
    const QString mp4 = getKVMP4SdkVersion();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?\\d+\\.-?\\d+\\.-?\\d+\\.-?\\d+$")).match(mp4).hasMatch())
        << mp4.toStdString();
    // Peer-to-peer devices have their transport once the libraries started: the connect is accepted.
    TQ_DeviceInfo p2p;
    p2p.isp2p = 1;
    p2p.did = QStringLiteral("VLDN-000123-ABCDE");
    TQ_Camera cam(p2p);
    EXPECT_EQ(cam.connectToDevice(), 1);
    EXPECT_EQ(cam.disconnectFromDevice(), 1);
    EXPECT_EQ(cam.getStatus(TQ_Camera::KindConnection), SESSION_STATUS_CONNECT_FAILED);
}
