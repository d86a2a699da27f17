// The session byte stream over a peer-to-peer library session: two library
// sessions opened against each other on loopback, with the library's clock
// sped up so its silence time-out passes in well under a second.
#include "session/tessline_transport.h"

#include "session_fixture.h"

#include "tessline/tessline_api.h"
#include "tessline/tessline_internal.h"

#include "platform/time.h"

#include "BlockedThread.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::IoResult;
using session::TesslineTransport;
using tessline_test::pattern;

constexpr int kLibraryTimeScale = 10;
constexpr int kWaitMs = testsupport::scaledMs(5000);

long long elapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

class TesslineTransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tessline::setTimeScale(kLibraryTimeScale);
        ASSERT_EQ(Tessline_Initialize(""), 0);
    }
    void TearDown() override
    {
        client_.reset();
        device_.reset();
        (void)Tessline_DeInitialize();
        tessline::setTimeScale(1);
    }

    static int open(tessline_test::LoopbackSocket &mine, const platform::Ipv4Endpoint &peer, std::uint8_t role)
    {
        tessline::SessionSetup setup;
        setup.socket = mine.fd();
        setup.remote = peer;
        setup.clientOrDevice = role;
        const int h = tessline::openSession(setup);
        if (h >= 0)
            mine.release();
        return h;
    }

    void openPair()
    {
        tessline_test::LoopbackSocket a, b;
        const int c = open(a, b.endpoint(), 0);
        const int d = open(b, a.endpoint(), 1);
        ASSERT_GE(c, 0);
        ASSERT_GE(d, 0);
        clientHandle_ = c;
        deviceHandle_ = d;
        client_ = std::make_unique<TesslineTransport>(c);
        device_ = std::make_unique<TesslineTransport>(d);
    }

    std::uint32_t clientReadable() const
    {
        std::uint32_t readable = 0;
        return Tessline_Check_Buffer(clientHandle_, 0, nullptr, &readable) == 0 ? readable : 0;
    }

    // What the library says of both sessions: -13 for one that timed out,
    // because the machine stalled past the silence time-out; 0 for both when
    // bytes fail to show for another cause, such as a lost wake-up.
    std::string sessionStates() const
    {
        st_Tessline_SessionInfo info;
        return "session checks: client " + std::to_string(Tessline_Check(clientHandle_, &info)) + ", device " +
               std::to_string(Tessline_Check(deviceHandle_, &info));
    }

    int clientHandle_ = -1;
    int deviceHandle_ = -1;
    std::unique_ptr<TesslineTransport> client_, device_;
};

TEST_F(TesslineTransportTest, LargeStreamsCrossBothWaysWholeAndInOrder)
{
    openPair();
    const std::string up = pattern(1536 * 1024 + 7, 1);
    const std::string down = pattern(700 * 1024 + 3, 2);
    std::string gotUp(up.size(), '\0'), gotDown(down.size(), '\0');
    IoResult upSend = IoResult::Error, upRecv = IoResult::Error, downRecv = IoResult::Error, downSend = IoResult::Ok;
    std::thread sender([&] { upSend = client_->sendAll(up.data(), up.size(), kWaitMs); });
    std::thread receiver([&] { upRecv = device_->recvAll(&gotUp[0], gotUp.size(), kWaitMs); });
    std::thread downReceiver([&] { downRecv = client_->recvAll(&gotDown[0], gotDown.size(), kWaitMs); });
    // Odd pieces on the way down, as frames come.
    for (std::size_t at = 0; at < down.size() && downSend == IoResult::Ok;) {
        const std::size_t n = std::min<std::size_t>(down.size() - at, 1 + (at * 7919) % 40000);
        downSend = device_->sendAll(down.data() + at, n, kWaitMs);
        at += n;
    }
    sender.join();
    receiver.join();
    downReceiver.join();
    EXPECT_EQ(upSend, IoResult::Ok);
    EXPECT_EQ(upRecv, IoResult::Ok);
    EXPECT_EQ(downSend, IoResult::Ok);
    EXPECT_EQ(downRecv, IoResult::Ok);
    EXPECT_TRUE(gotUp == up);
    EXPECT_TRUE(gotDown == down);
}

TEST_F(TesslineTransportTest, WaitsEndAtTheirTimeOutAndWakeWhenBytesCome)
{
    openPair();
    char buf[16];
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client_->waitReadable(80), IoResult::Timeout);
    EXPECT_GE(elapsedMs(start), 75);
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(client_->recvAll(buf, sizeof(buf), 80), IoResult::Timeout);
    EXPECT_GE(elapsedMs(start), 75);
    EXPECT_LT(elapsedMs(start), testsupport::scaledMs(1000));

    // The bytes come once the wait below sleeps.
    const pid_t waiting = testsupport::threadId();
    std::thread late([&] {
        testsupport::waitUntilAsleep(waiting);
        device_->sendAll("hello", 5, kWaitMs);
    });
    EXPECT_EQ(client_->waitReadable(kWaitMs), IoResult::Ok);
    EXPECT_EQ(client_->recvAll(buf, 5, kWaitMs), IoResult::Ok);
    EXPECT_EQ(std::string(buf, 5), "hello");
    late.join();
}

// A frame's datagrams come one by one: a read that needs the whole frame is
// woken once it can all be read, not by each part; a need larger than the
// library holds is waited for only up to 64 KiB.
TEST_F(TesslineTransportTest, AReadWaitEndsOnceWhatItNeedsCanBeRead)
{
    // Not a test of silence: at the sped-up clock a stall of the machine of
    // 0.6 s times both sessions out, at the library's own only one of 6 s.
    tessline::setTimeScale(1);
    openPair();
    const std::string data = pattern(3000, 3);
    ASSERT_EQ(device_->sendAll(data.data(), 1000, kWaitMs), IoResult::Ok);
    ASSERT_TRUE(testsupport::waitUntil([&] { return clientReadable() == 1000; }, kWaitMs)) << sessionStates();
    const pid_t waiting = testsupport::threadId();
    std::atomic<bool> returned{false};
    bool wokenEarly = true;
    std::thread parts([&] {
        testsupport::waitUntilAsleep(waiting);
        (void)device_->sendAll(data.data() + 1000, 1000, kWaitMs);
        (void)testsupport::waitUntil([&] { return clientReadable() == 2000; }, kWaitMs);
        // Time for a wait woken by that part to return.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        wokenEarly = returned;
        (void)device_->sendAll(data.data() + 2000, 1000, kWaitMs);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(tessline::waitChannel(clientHandle_, 0, true, 3000, kWaitMs, nullptr), 0);
    returned = true;
    parts.join();
    EXPECT_FALSE(wokenEarly) << sessionStates();
    EXPECT_EQ(clientReadable(), 3000u) << sessionStates();
    EXPECT_LT(elapsedMs(start), kWaitMs) << sessionStates();
    std::string got(3000, '\0');
    EXPECT_EQ(client_->recvAll(&got[0], got.size(), kWaitMs), IoResult::Ok) << sessionStates();
    EXPECT_TRUE(got == data);

    const std::string large = pattern(80 * 1024, 4);
    std::thread sender([&] {
        testsupport::waitUntilAsleep(waiting);
        (void)device_->sendAll(large.data(), large.size(), kWaitMs);
    });
    const auto again = std::chrono::steady_clock::now();
    EXPECT_EQ(tessline::waitChannel(clientHandle_, 0, true, 1024 * 1024, kWaitMs, nullptr), 0);
    EXPECT_LT(elapsedMs(again), kWaitMs - 100) << sessionStates();
    EXPECT_GE(clientReadable(), 64u * 1024) << sessionStates();
    sender.join();
}

TEST_F(TesslineTransportTest, ThePeersLastBytesArriveBeforeItsCloseShowsAsClosed)
{
    openPair();
    // Lingers in the library's partial block until its sender runs: the close
    // must still wait for it.
    ASSERT_EQ(device_->sendAll("bye", 3, kWaitMs), IoResult::Ok);
    device_->shutdown();
    char buf[8] = {};
    ASSERT_EQ(client_->recvAll(buf, 3, kWaitMs), IoResult::Ok);
    EXPECT_EQ(std::string(buf, 3), "bye");
    EXPECT_EQ(client_->waitReadable(kWaitMs), IoResult::Ok); // the end is readable
    EXPECT_EQ(client_->recvAll(buf, 1, kWaitMs), IoResult::Closed);
    EXPECT_EQ(client_->sendAll("x", 1, kWaitMs), IoResult::Closed);
    EXPECT_FALSE(client_->linkLost());
    EXPECT_EQ(device_->sendAll("x", 1, kWaitMs), IoResult::Error); // after its own shutdown
}

TEST_F(TesslineTransportTest, APeerThatFallsSilentIsALostLink)
{
    tessline_test::LoopbackSocket mine, mute;
    const int h = open(mine, mute.endpoint(), 0);
    ASSERT_GE(h, 0);
    client_ = std::make_unique<TesslineTransport>(h);
    char buf[4];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client_->recvAll(buf, sizeof(buf), kWaitMs), IoResult::Error);
    EXPECT_LT(elapsedMs(start), kWaitMs);
    EXPECT_TRUE(client_->linkLost());
    EXPECT_EQ(client_->sendAll("x", 1, kWaitMs), IoResult::Error);
}

TEST_F(TesslineTransportTest, ShutdownWakesBlockedCallersAndLaterCallsFail)
{
    openPair();
    IoResult read = IoResult::Ok, wait = IoResult::Ok;
    char buf[4];
    std::atomic<pid_t> readerId{0}, waiterId{0};
    std::thread reader([&] {
        readerId = testsupport::threadId();
        read = client_->recvAll(buf, sizeof(buf), 30000);
    });
    std::thread waiter([&] {
        waiterId = testsupport::threadId();
        wait = client_->waitReadable(30000);
    });
    EXPECT_TRUE(testsupport::waitUntilAsleep(readerId));
    EXPECT_TRUE(testsupport::waitUntilAsleep(waiterId));
    const auto start = std::chrono::steady_clock::now();
    client_->shutdown();
    reader.join();
    waiter.join();
    EXPECT_LT(elapsedMs(start), testsupport::scaledMs(500));
    EXPECT_EQ(read, IoResult::Error);
    EXPECT_EQ(wait, IoResult::Error);
    EXPECT_EQ(client_->recvAll(buf, 1, 10), IoResult::Error);
    EXPECT_EQ(client_->waitReadable(10), IoResult::Error);
    // The handle is closed: the peer sees the end.
    EXPECT_EQ(device_->recvAll(buf, 1, kWaitMs), IoResult::Closed);
}

TEST_F(TesslineTransportTest, ASendToAPeerThatDoesNotReadTimesOutWithABoundedBacklog)
{
    openPair();
    const std::string frame = pattern(4 * 1024 * 1024, 3);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client_->sendAll(frame.data(), frame.size(), 300), IoResult::Timeout);
    EXPECT_LT(elapsedMs(start), testsupport::scaledMs(2000));
    std::uint32_t pending = 0;
    ASSERT_EQ(Tessline_Check_Buffer(client_->handle(), 0, &pending, nullptr), 0);
    EXPECT_LE(pending, TesslineTransport::kSendBacklog + 64 * 1024);
    EXPECT_GT(pending, 0u);
}

} // namespace
