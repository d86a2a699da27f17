// The emulator as a target of hostile peers, and the hostile modes it plays
// for the client's tests, seen through a real client session.
#include "emulator/emulator.h"
#include "media/stream_frame_head.h"
#include "session/rq_appsdk.h"
#include "session/wire.h"

#include "TestWait.h"
#include "platform/socket.h"
#include "platform/time.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

constexpr int kWaitMs = 5000;

emulator::DeviceConfig slowConfig()
{
    emulator::DeviceConfig c;
    c.name = "cam";
    c.users = {{"admin", "pw", 1}};
    c.linkLossMs = 10000; // long: whatever closes a peer early is not the link-loss timer
    c.fps = 25;
    c.keyInterval = 5;
    return c;
}

// Connects raw to the device; the socket is valid on success.
platform::TcpSocket rawPeer(const emulator::EmulatedDevice &d)
{
    platform::TcpSocket s;
    EXPECT_EQ(s.connect("127.0.0.1", d.port(), kWaitMs), platform::IoResult::Ok);
    return s;
}

// True when the device closes the connection within ms.
bool closedWithin(platform::TcpSocket &s, int ms)
{
    std::uint8_t b;
    return s.recvAll(&b, 1, ms) == platform::IoResult::Closed;
}

struct Frames {
    std::mutex m;
    std::condition_variable cv;
    std::vector<TQ_StreamFrameHead> heads;
    std::vector<std::vector<std::uint8_t>> payloads;

    static int onStream(int, const char *frame, int len, void *user)
    {
        auto *f = static_cast<Frames *>(user);
        TQ_StreamFrameHead h;
        TQ_StreamFrameHead_Read(reinterpret_cast<const unsigned char *>(frame), static_cast<std::size_t>(len), &h);
        std::lock_guard<std::mutex> g(f->m);
        if (h.codec > 2)
            return 0; // sound
        f->heads.push_back(h);
        f->payloads.emplace_back(frame + TQ_STREAM_FRAME_HEAD_SIZE, frame + len);
        f->cv.notify_all();
        return 0;
    }
    bool wait(std::size_t n)
    {
        std::unique_lock<std::mutex> l(m);
        return cv.wait_for(l, std::chrono::milliseconds(kWaitMs), [&] { return heads.size() >= n; });
    }
};

class HostileEmulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        Session_SetTimeouts(150, 2000, 2000, 2000);
        ASSERT_TRUE(emu.start({slowConfig()}));
        dev = emu.device(0);
    }
    void TearDown() override
    {
        if (handle)
            RQ_ReleaseHandle(&handle);
        emu.stop();
    }
    // A client session with video open.
    void watch()
    {
        ASSERT_EQ(RQ_CreateHandle(&handle), 0);
        ASSERT_EQ(RQ_SetStreamCallback(handle, &Frames::onStream, &frames), 0);
        TQ_RQConnectInfo i;
        std::memset(&i, 0, sizeof(i));
        std::strcpy(i.address, "127.0.0.1");
        i.port = dev->port();
        std::strcpy(i.user, "admin");
        std::strcpy(i.password, "pw");
        ASSERT_EQ(RQ_Connect(handle, &i), 0);
        // Sends once the client is logged in.
        const char open[16] = {};
        int rc = SESSION_ERR_NOT_CONNECTED;
        testsupport::waitUntil(
            [&] {
                rc = RQ_SendCommand(handle, 272, open, sizeof(open));
                return rc != SESSION_ERR_NOT_CONNECTED;
            },
            kWaitMs);
        ASSERT_EQ(rc, 0);
        ASSERT_TRUE(frames.wait(1));
    }

    emulator::Emulator emu;
    emulator::EmulatedDevice *dev = nullptr;
    int handle = 0;
    Frames frames;
};

} // namespace

TEST_F(HostileEmulator, ASealedHeaderBeforeLoginIsRefusedWithoutWaitingForItsBody)
{
    platform::TcpSocket s = rawPeer(*dev);
    std::uint8_t h[session::wire::kHeaderSize];
    session::wire::encodeHeader({session::wire::Sealed, 0, 4u * 1024 * 1024}, h);
    ASSERT_EQ(s.sendAll(h, sizeof(h), kWaitMs), platform::IoResult::Ok);
    EXPECT_TRUE(closedWithin(s, 2000));
}

TEST_F(HostileEmulator, LoginsInProgressAreCappedAndTimed)
{
    // Peers that connect and say nothing: beyond the cap they are closed at
    // once, and the rest when the login time is up, not later.
    std::vector<platform::TcpSocket> idle;
    for (int i = 0; i < 24; ++i)
        idle.push_back(rawPeer(*dev));
    int closedEarly = 0;
    for (auto &s : idle)
        closedEarly += closedWithin(s, 100) ? 1 : 0;
    EXPECT_GE(closedEarly, 8);
    EXPECT_LE(dev->pendingLogins(), 16);
    // Once the idle ones are gone a real client logs in again. The device
    // sees each close on its own session thread, and a client that comes
    // while the cap is still full is closed at once and does not retry.
    for (auto &s : idle)
        s.close();
    ASSERT_TRUE(testsupport::waitUntil([&] { return dev->pendingLogins() == 0; }, kWaitMs))
        << dev->pendingLogins() << " logins still pending";
    watch();
}

// A dropped link is dead, not closed, whatever the client goes on sending:
// the client loses it by its own timer (two seconds here), so its commands
// go out meanwhile.
TEST_F(HostileEmulator, ADroppedLinkStaysOpenWhileTheClientSends)
{
    watch();
    dev->dropLinks();
    int refused = 0, sent = 0;
    const std::uint64_t end = platform::monotonicMs() + 500;
    while (platform::monotonicMs() < end) {
        refused += RQ_SendCommand(handle, 288, nullptr, 0) == 0 ? 0 : 1;
        ++sent;
        platform::sleepMs(5);
    }
    EXPECT_EQ(refused, 0) << "of " << sent;
}

TEST_F(HostileEmulator, ModesAreSetByControlAndByConfiguration)
{
    for (const char *mode : {"huge_jpeg", "garbage_video", "ts_wrap", "status_spoof", "slow_loris", "none"})
        EXPECT_EQ(emu.control(std::string("hostile cam ") + mode), "ok\n") << mode;
    EXPECT_EQ(emu.control("hostile cam slow_loris 40"), "ok\n");
    EXPECT_EQ(dev->hostile(), emulator::HostileMode::SlowLoris);
    EXPECT_EQ(emu.control("hostile cam none"), "ok\n");

    std::vector<emulator::DeviceConfig> configs;
    std::string error;
    ASSERT_TRUE(
        emulator::parseConfig("[device a]\nuser = admin:pw:1\nhostile = ts_wrap\ntrickle_ms = 40\n", &configs, &error))
        << error;
    EXPECT_EQ(configs.at(0).hostile, emulator::HostileMode::TsWrap);
    EXPECT_EQ(configs.at(0).trickleMs, 40);
    EXPECT_FALSE(emulator::parseConfig("[device a]\nuser = admin:pw:1\nhostile = nasty\n", &configs, &error));
    EXPECT_NE(error.find("huge_jpeg"), std::string::npos) << error;
}

TEST_F(HostileEmulator, HugeJpegAndGarbageVideoReplaceThePictures)
{
    watch();
    dev->setHostile(emulator::HostileMode::HugeJpeg);
    std::size_t from = frames.heads.size();
    ASSERT_TRUE(frames.wait(from + 8));
    {
        std::lock_guard<std::mutex> g(frames.m);
        const auto &p = frames.payloads.back();
        EXPECT_EQ(frames.heads.back().codec, 1u);
        ASSERT_GT(p.size(), 4u);
        EXPECT_EQ(p[0], 0xff);
        EXPECT_EQ(p[1], 0xd8);
        // The frame header's height and width: 65500 each.
        const std::uint8_t claimed[4] = {0xff, 0xdc, 0xff, 0xdc};
        EXPECT_NE(std::search(p.begin(), p.end(), claimed, claimed + 4), p.end());
        from = frames.heads.size();
    }
    dev->setHostile(emulator::HostileMode::GarbageVideo);
    ASSERT_TRUE(frames.wait(from + 8));
    std::lock_guard<std::mutex> g(frames.m);
    EXPECT_EQ(frames.heads.back().codec, 2u);
    EXPECT_EQ(frames.heads.back().frameType, TQ_FRAME_TYPE_KEY);
    EXPECT_NE(frames.payloads.back(), frames.payloads[frames.payloads.size() - 2]);
}

TEST_F(HostileEmulator, TsWrapStampsCrossTwoToTheThirtyTwo)
{
    dev->setHostile(emulator::HostileMode::TsWrap);
    watch();
    // 25 frames a second: the wrap comes about three seconds in.
    ASSERT_TRUE(frames.wait(1));
    const std::uint32_t first = [&] {
        std::lock_guard<std::mutex> g(frames.m);
        return frames.heads.front().timeStamp;
    }();
    EXPECT_GT(first, 0xffffffffu - emulator::kTsWrapLeadMs - 2000);
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            std::lock_guard<std::mutex> g(frames.m);
            return frames.heads.back().timeStamp < 10000;
        },
        3 * kWaitMs));
    std::lock_guard<std::mutex> g(frames.m);
    for (const auto &h : frames.heads)
        EXPECT_NE(h.timeStamp, 0u);
}
