// A camera of the peer-to-peer family end to end: the client's own start-up of
// the libraries, the test server and an emulated device known by its DID, all
// on loopback in this process.
#include "P2PTestBed.h"
#include "device_fixture.h"

#include "TQ_SessionSdkBackend.h"
#include "app/core/TQ_ClientCore.h"
#include "app/core/TQ_DeviceSdk.h"
#include "messages/TQ_CameraMessages.h"
#include "session/device_messages.h"

#include <gtest/gtest.h>

using namespace devtest;

namespace {

constexpr char kDid[] = "VLDN-000077-CAMRA";
constexpr char kKey[] = "camera-key";

class P2PCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        servers = std::make_unique<p2ptest::TestServers>(std::vector<std::string>{kDid}, kKey);
        ASSERT_TRUE(servers->start());
        emulator::DeviceConfig c = deviceConfig("p2p-cam", 'B', 1);
        p2ptest::makeP2P(&c, kDid, kKey, servers->servers());
        // The device starts the library with the servers' string; the
        // client's start-up below finds it started and keeps it.
        device = startDevice(c);
        ASSERT_TRUE(device);
        installDeviceSdkBackend();
        ASSERT_EQ(initDeviceSdk(), 0);
        ASSERT_TRUE(waitUntil([&] { return servers->server().deviceOnline(kDid); }));
    }
    void TearDown() override
    {
        camera.reset();
        log.reset();
        frames.reset();
        device.reset();
        servers.reset();
        TQ_ClientCore::instance()->setAllowRGB(0);
    }

    std::unique_ptr<p2ptest::TestServers> servers;
    std::unique_ptr<emulator::EmulatedDevice> device;
    std::unique_ptr<TQ_Camera> camera;
    std::unique_ptr<SignalLog> log;
    std::unique_ptr<FrameCounter> frames;
};

} // namespace

TEST_F(P2PCameraTest, GoesOnlineStreamsTakesSettingsAndComesBackWhenTheUserReconnects)
{
    camera = std::make_unique<TQ_Camera>(p2pRecord(QString::fromLatin1(kDid), QStringLiteral("p2p-cam")));
    log = std::make_unique<SignalLog>(camera.get());
    frames = std::make_unique<FrameCounter>(camera.get());
    ASSERT_EQ(camera->connectToDevice(), 1);
    ASSERT_TRUE(waitUntil([&] { return camera->isOnline(); }));
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindConnection), SESSION_STATUS_CONNECTED);
    EXPECT_TRUE(waitUntil([&] { return log->has(QStringLiteral("connectedOK")); }));
    ASSERT_TRUE(waitUntil([&] { return camera->avCodecInfo().videoCodec == 2; }));

    // Encoded frames and their pictures at the device's size; in RGB mode the
    // packed picture follows too.
    ASSERT_EQ(camera->startVideo(), 1);
    ASSERT_TRUE(waitUntil([&] { return frames->count(TQ_FrameKind::LiveI420) >= 3; }));
    EXPECT_GE(frames->count(TQ_FrameKind::LiveH264), 3);
    EXPECT_EQ(frames->count(TQ_FrameKind::LiveRGB24), 0);
    EXPECT_EQ(frames->picture().width, 320);
    EXPECT_EQ(frames->picture().height, 240);
    EXPECT_EQ(frames->picture().length, 320 * 240 * 3 / 2);
    TQ_ClientCore::instance()->setAllowRGB(1);
    EXPECT_TRUE(waitUntil([&] { return frames->count(TQ_FrameKind::LiveRGB24) >= 2; }));
    TQ_ClientCore::instance()->setAllowRGB(0);

    // A settings change reaches the device, which applies it.
    ASSERT_EQ(camera->setFlip(2), 1);
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<std::uint8_t> r = device->records().get(289);
        TQ_CameraParamInfo p;
        return TQ_CameraParamInfo::decode(reinterpret_cast<const char *>(r.data()), static_cast<int>(r.size()), &p) &&
               p.flip == 2;
    }));
    camera->stopVideo();

    // The device restarts: the camera goes offline and stays there.
    device->stop();
    ASSERT_TRUE(waitUntil([&] { return !camera->isOnline(); }));
    const int offline = camera->getStatus(TQ_Camera::KindConnection);
    EXPECT_TRUE(offline == SESSION_STATUS_DISCONNECTED || offline == SESSION_STATUS_TIMEOUT) << offline;
    ASSERT_TRUE(device->start());
    spin(300);
    EXPECT_FALSE(camera->isOnline());

    // The user's reconnect (the device tree's connect) brings it back with video.
    camera->disconnectFromDevice();
    ASSERT_EQ(camera->connectToDevice(), 1);
    ASSERT_TRUE(waitUntil([&] { return camera->isOnline(); }));
    const int before = frames->count(TQ_FrameKind::LiveI420);
    ASSERT_EQ(camera->startVideo(), 1);
    EXPECT_TRUE(waitUntil([&] { return frames->count(TQ_FrameKind::LiveI420) > before + 2; }));
    EXPECT_EQ(device->sessionCount(), 1);
}
