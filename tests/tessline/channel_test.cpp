// Sessions carrying data between two ends in this process, or between a session
// and a raw socket that plays a misbehaving peer.
#include "data_channel.h"
#include "library_state.h"
#include "session_fixture.h"
#include "tessline/tessline_internal.h"
#include "tessline/wire/wire.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace tessline;
using namespace tessline_test;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A peer driven by hand: it sends what the test tells it and records the rest.
class RawPeer {
public:
    LoopbackSocket sock;
    platform::Ipv4Endpoint session;

    void data(int ch, std::uint16_t index, const std::string &bytes)
    {
        sendDrw(sock.fd(), session, static_cast<std::uint8_t>(ch), index, bytes.data(), static_cast<int>(bytes.size()));
    }
    void send(std::uint8_t type) { sendMessage(sock.fd(), session, type, nullptr, 0); }
    // Data packets (channel, size) that arrive within waitMs; other types are counted.
    std::vector<std::pair<int, int>> collect(int waitMs, int *closes = nullptr)
    {
        std::vector<std::pair<int, int>> out;
        for (Bytes d = sock.receive(waitMs); !d.empty(); d = sock.receive(waitMs)) {
            if (d[1] == MSG_DRW)
                out.emplace_back(d[5], static_cast<int>(d.size()) - 8);
            if (d[1] == MSG_CLOSE && closes)
                ++*closes;
        }
        return out;
    }
};

// Sends MSG_ALIVE every 50 ms of the library's clock until stopped.
class KeepAliveSender {
public:
    explicit KeepAliveSender(RawPeer &peer)
        : peer_(peer), thread_([this] {
              while (!stop_) {
                  peer_.send(MSG_ALIVE);
                  sleepFor(50);
              }
          })
    {
    }
    ~KeepAliveSender()
    {
        stop_ = true;
        thread_.join();
    }

private:
    RawPeer &peer_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class Channel : public SessionTest {
protected:
    RawPeer peer;
    int h = -1;
    // A raw peer stays silent: a slower clock keeps a loaded machine from
    // timing the session out under a test that is not about silence.
    void SetUp() override
    {
        SessionTest::SetUp();
        setTimeScale(2);
    }
    void openToPeer()
    {
        h = open(peer.sock.endpoint(), 0, &peer.session);
        ASSERT_GE(h, 0);
    }
    std::uint32_t pendingWrite(int ch)
    {
        std::uint32_t w = 0;
        std::uint32_t r = 0;
        EXPECT_EQ(Tessline_Check_Buffer(h, static_cast<std::uint8_t>(ch), &w, &r), 0);
        return w;
    }
    std::uint32_t pendingRead(int ch)
    {
        std::uint32_t w = 0;
        std::uint32_t r = 0;
        EXPECT_EQ(Tessline_Check_Buffer(h, static_cast<std::uint8_t>(ch), &w, &r), 0);
        return r;
    }
};

} // namespace

TEST_F(SessionTest, EightChannelsBothWays)
{
    int client = -1;
    int device = -1;
    openPair(&client, &device);
    constexpr std::size_t kSize = 200 * 1024;
    std::vector<std::string> sent;
    for (int ch = 0; ch < kChannels; ++ch)
        sent.push_back(pattern(kSize, static_cast<unsigned>(ch)));
    std::thread writer([&] {
        for (std::size_t off = 0; off < kSize; off += 3000) {
            for (int ch = 0; ch < kChannels; ++ch) {
                const int n = static_cast<int>(std::min<std::size_t>(3000, kSize - off));
                ASSERT_EQ(Tessline_Write(client, static_cast<std::uint8_t>(ch), sent[ch].data() + off, n), n);
                ASSERT_EQ(Tessline_Write(device, static_cast<std::uint8_t>(ch), sent[7 - ch].data() + off, n), n);
            }
        }
    });
    std::vector<std::thread> readers;
    std::vector<std::string> atDevice(kChannels);
    std::vector<std::string> atClient(kChannels);
    for (int ch = 0; ch < kChannels; ++ch) {
        readers.emplace_back([&, ch] { atDevice[ch] = readAll(device, ch, kSize); });
        readers.emplace_back([&, ch] { atClient[ch] = readAll(client, ch, kSize); });
    }
    writer.join();
    for (std::thread &t : readers)
        t.join();
    for (int ch = 0; ch < kChannels; ++ch) {
        EXPECT_TRUE(atDevice[ch] == sent[ch]) << "channel " << ch;
        EXPECT_TRUE(atClient[ch] == sent[7 - ch]) << "channel " << ch;
    }
    // Everything written gets acknowledged.
    EXPECT_TRUE(waitFor(
        [&] {
            std::uint32_t w = 1;
            std::uint32_t r = 1;
            Tessline_Check_Buffer(client, 3, &w, &r);
            return w == 0 && r == 0;
        },
        5000));
    EXPECT_EQ(Tessline_Close(client), 0);
    int n = 0;
    char buf[8];
    // Each read asks for 8 again: a read before the close arrives sets n to 0.
    EXPECT_TRUE(waitFor(
        [&] {
            n = 8;
            return Tessline_Read(device, 0, buf, &n, 0) == TESSLINE_ERR_REMOTE_CLOSED;
        },
        5000));
    EXPECT_EQ(n, 0);
}

TEST_F(Channel, AWriteIsCutInto1024BytePackets)
{
    openToPeer();
    const std::string bytes = pattern(3000, 1);
    ASSERT_EQ(Tessline_Write(h, 2, bytes.data(), 3000), 3000);
    // Two packets at once; the rest waits in the staging buffer, which is not counted.
    const std::uint32_t right = pendingWrite(2);
    EXPECT_TRUE(right == 2048u || right == 3000u) << right;
    EXPECT_TRUE(waitFor([&] { return pendingWrite(2) == 3000u; }, 2000));
    // The peer acknowledges nothing: the same packets come again, once per resend time.
    const std::vector<std::pair<int, int>> got = peer.collect(300);
    ASSERT_GE(got.size(), 3u);
    const std::vector<std::pair<int, int>> first(got.begin(), got.begin() + 3);
    EXPECT_EQ(first, (std::vector<std::pair<int, int>>{{2, 1024}, {2, 1024}, {2, 952}}));
    for (std::size_t k = 3; k < got.size(); ++k)
        EXPECT_TRUE(got[k] == first[0] || got[k] == first[2]) << got[k].first << " " << got[k].second;
}

TEST_F(Channel, AWriteOfTheFreeSpaceMakesNoPacketAtOnce)
{
    openToPeer();
    const std::string bytes = pattern(1024, 2);
    {
        // Hold the send thread off so the staging buffer is seen full.
        platform::Locker lock(sessionMutex());
        ASSERT_EQ(Tessline_Write(h, 0, bytes.data(), 1000), 1000);
        ASSERT_EQ(Tessline_Write(h, 0, bytes.data() + 1000, 24), 24);
        EXPECT_EQ(gSession[h].WriteBufLen[0], 1024);
        EXPECT_EQ(gSession[h].LL_Write[0].count, 0u);
    }
    // One packet, and only it again while it goes unacknowledged.
    const std::vector<std::pair<int, int>> got = peer.collect(300);
    ASSERT_GE(got.size(), 1u);
    for (const auto &datagram : got)
        EXPECT_EQ(datagram, (std::pair<int, int>{0, 1024}));
}

// Data packets land in their nodes as they arrive: one of the most bytes a
// packet carries comes through whole, one past it is malformed and ends the
// session, whatever order the receiver takes them in.
TEST_F(Channel, APacketOfTheMostBytesArrivesWholeAndALargerOneEndsTheSession)
{
    openToPeer();
    const std::string most = pattern(kMaxDataBytes, 11);
    peer.data(6, 0, most);
    char buf[kMaxDataBytes];
    int n = kMaxDataBytes;
    ASSERT_EQ(Tessline_Read(h, 6, buf, &n, 2000), 0);
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), most);

    // Built by hand: the library's own sender refuses it.
    const std::string over = pattern(kMaxDataBytes + 1, 12);
    const int payload = 4 + static_cast<int>(over.size());
    Bytes datagram(8 + over.size());
    const std::uint8_t head[8] = {
        kMagic, MSG_DRW, static_cast<std::uint8_t>(payload >> 8), static_cast<std::uint8_t>(payload), kDrwMark, 6,
        0,      1};
    std::memcpy(datagram.data(), head, sizeof head);
    std::memcpy(datagram.data() + 8, over.data(), over.size());
    ASSERT_EQ(peer.sock.send(datagram, peer.session), static_cast<int>(datagram.size()));
    st_Tessline_SessionInfo info;
    EXPECT_TRUE(waitFor([&] { return Tessline_Check(h, &info) == TESSLINE_ERR_REMOTE_CLOSED; }, 3000));
    n = kMaxDataBytes;
    EXPECT_EQ(Tessline_Read(h, 6, buf, &n, 0), TESSLINE_ERR_REMOTE_CLOSED) << "nothing of it was kept";
    EXPECT_EQ(n, 0);
}

TEST_F(Channel, AShortPacketAndNothingMoreTimesOut)
{
    openToPeer();
    peer.data(0, 0, pattern(60, 3));
    char buf[100];
    int n = 100;
    EXPECT_EQ(Tessline_Read(h, 0, buf, &n, 500), TESSLINE_ERR_TIME_OUT);
    EXPECT_EQ(n, 60);
    EXPECT_EQ(std::string(buf, 60), pattern(60, 3));
}

TEST_F(Channel, AReadServedWholeFromTheReadBufferSucceedsWhateverItsBudget)
{
    openToPeer();
    peer.data(1, 0, pattern(60, 4));
    char buf[60];
    int n = 10;
    ASSERT_EQ(Tessline_Read(h, 1, buf, &n, 2000), 0);
    ASSERT_EQ(n, 10);
    // Mended: a read that delivered everything wanted is 0, even with a budget under 10 ms.
    n = 50;
    EXPECT_EQ(Tessline_Read(h, 1, buf + 10, &n, 0), 0);
    EXPECT_EQ(n, 50);
    EXPECT_EQ(std::string(buf, 60), pattern(60, 4));
}

TEST_F(Channel, PacketsAheadOfAGapWaitAndAreCounted)
{
    openToPeer();
    peer.data(3, 1, "world");
    ASSERT_TRUE(waitFor([&] { return pendingRead(3) == 5; }, 2000));
    char buf[10];
    int n = 10;
    EXPECT_EQ(Tessline_Read(h, 3, buf, &n, 100), TESSLINE_ERR_TIME_OUT);
    EXPECT_EQ(n, 0);
    peer.data(3, 0, "hello");
    n = 10;
    EXPECT_EQ(Tessline_Read(h, 3, buf, &n, 2000), 0);
    EXPECT_EQ(std::string(buf, 10), "helloworld");
}

TEST_F(Channel, AfterARemoteCloseTheReaderDrainsFirst)
{
    openToPeer();
    peer.data(4, 0, pattern(60, 5));
    peer.data(4, 1, pattern(40, 6));
    peer.data(4, 3, "ahead of a gap");
    char buf[1000];
    int n = 30;
    ASSERT_EQ(Tessline_Read(h, 4, buf, &n, 2000), 0);
    peer.send(MSG_CLOSE);
    st_Tessline_SessionInfo info;
    ASSERT_TRUE(waitFor([&] { return Tessline_Check(h, &info) == TESSLINE_ERR_REMOTE_CLOSED; }, 3000));
    char more[8];
    EXPECT_EQ(Tessline_Write(h, 4, more, 8), TESSLINE_ERR_REMOTE_CLOSED);

    // Mended: ReadBuf's rest comes first, then LL_Recv in order; 0 with fewer bytes than wanted.
    n = 1000;
    EXPECT_EQ(Tessline_Read(h, 4, buf + 30, &n, 2000), 0);
    EXPECT_EQ(n, 70);
    EXPECT_EQ(std::string(buf, 100), pattern(60, 5) + pattern(40, 6));
    n = 1000;
    EXPECT_EQ(Tessline_Read(h, 4, buf, &n, 2000), TESSLINE_ERR_REMOTE_CLOSED);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(Tessline_Close(h), 0);
}

TEST_F(Channel, ASilentPeerTimesOutAfterAboutSixSeconds)
{
    setTimeScale(kTestTimeScale);
    openToPeer();
    peer.data(5, 0, "last words");
    const std::uint64_t start = nowMs();
    st_Tessline_SessionInfo info;
    ASSERT_TRUE(waitFor([&] { return Tessline_Check(h, &info) == TESSLINE_ERR_SESSION_TIMEOUT; }, 5000));
    const std::uint64_t silent = nowMs() - start;
    // Never before the 151st empty 40 ms wait; a loaded machine only stretches the waits.
    EXPECT_GE(silent, 5500u);
    EXPECT_LE(silent, 40000u);
    // What arrived before the silence is still handed out, then the time-out.
    char buf[32];
    int n = 32;
    EXPECT_EQ(Tessline_Read(h, 5, buf, &n, 1000), 0);
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), "last words");
    n = 32;
    EXPECT_EQ(Tessline_Read(h, 5, buf, &n, 1000), TESSLINE_ERR_SESSION_TIMEOUT);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(Tessline_Close(h), 0);
}

// Only the peer's own datagrams are signs of its life: a stranger that keeps
// sending from another port, well-formed or not, leaves a silent session to
// time out as it would alone.
TEST_F(Channel, AStrangersDatagramsDoNotKeepASilentSessionAlive)
{
    setTimeScale(kTestTimeScale);
    const struct {
        const char *name;
        Bytes datagram;
    } cases[] = {
        {"one stray byte", {0x42}},
        {"a keep-alive", {kMagic, MSG_ALIVE, 0, 0}},
        {"a keep-alive answer", {kMagic, MSG_ALIVE_ACK, 0, 0}},
        {"a data packet", {kMagic, MSG_DRW, 0, 6, 0xD1, 0, 0, 0, 'h', 'i'}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the open: the session counts its silence from when its
        // receiver starts, and the setup below may take long on a busy machine.
        const std::uint64_t start = nowMs();
        openToPeer();
        LoopbackSocket stranger;
        std::atomic<bool> stop{false};
        std::thread noise([&] {
            while (!stop) {
                stranger.send(c.datagram, peer.session);
                sleepFor(20);
            }
        });
        st_Tessline_SessionInfo info;
        const bool timedOut = waitFor([&] { return Tessline_Check(h, &info) == TESSLINE_ERR_SESSION_TIMEOUT; }, 5000);
        stop = true;
        noise.join();
        EXPECT_TRUE(timedOut);
        EXPECT_GE(nowMs() - start, 5500u);
        int n = 8;
        char buf[8];
        EXPECT_EQ(Tessline_Read(h, 0, buf, &n, 0), TESSLINE_ERR_SESSION_TIMEOUT)
            << "nothing of the stranger's was kept";
        EXPECT_EQ(Tessline_Close(h), 0);
    }
}

TEST_F(Channel, KeepAlivesAloneKeepTheSessionOpen)
{
    setTimeScale(kTestTimeScale);
    openToPeer();
    KeepAliveSender alive(peer);
    const std::uint64_t start = nowMs();
    st_Tessline_SessionInfo info;
    while (nowMs() - start < 15000) {
        ASSERT_EQ(Tessline_Check(h, &info), 0);
        sleepFor(500);
    }
}

TEST_F(Channel, DeInitializeEndsAPeerThatNeverAcknowledges)
{
    setTimeScale(kTestTimeScale);
    openToPeer();
    KeepAliveSender alive(peer);
    const std::string bytes = pattern(50000, 7);
    ASSERT_EQ(Tessline_Write(h, 0, bytes.data(), 50000), 50000);
    // Drained as it comes: resends on every keep-alive would fill the socket.
    int closes = 0;
    std::thread collector([&] { peer.collect(1000, &closes); });
    const std::uint64_t start = nowMs();
    EXPECT_EQ(Tessline_DeInitialize(), 0);
    const std::uint64_t took = nowMs() - start;
    collector.join();
    EXPECT_GE(took, static_cast<std::uint64_t>(kSilenceTimeoutMs));
    // The keep-alives would hold an unbounded close open for ever.
    EXPECT_LE(took, static_cast<std::uint64_t>(kSilenceTimeoutMs) + 20000);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(gSession[h].Skt.load(), kSlotFree);
    ASSERT_EQ(Tessline_Initialize(""), 0); // for the fixture's own end
}

TEST_F(Channel, OneCloseAtATimeAndForceCloseEndsAWaitingOne)
{
    openToPeer();
    KeepAliveSender alive(peer);
    const std::string bytes = pattern(5000, 8);
    ASSERT_EQ(Tessline_Write(h, 6, bytes.data(), 5000), 5000);
    std::atomic<int> closed{1};
    std::thread closer([&] { closed = Tessline_Close(h); });
    ASSERT_TRUE(waitFor([&] { return gSession[h].bLocalClosed.load() != 0; }, 2000));
    char buf[4];
    int n = 4;
    EXPECT_EQ(Tessline_Write(h, 0, buf, 4), TESSLINE_ERR_CLOSED_LOCALLY);
    EXPECT_EQ(Tessline_Read(h, 0, buf, &n, 0), TESSLINE_ERR_CLOSED_LOCALLY);
    EXPECT_EQ(Tessline_Close(h), TESSLINE_ERR_INVALID_HANDLE);
    EXPECT_EQ(closed.load(), 1); // still waiting for acknowledgements
    EXPECT_EQ(Tessline_ForceClose(h), 0);
    closer.join();
    EXPECT_EQ(closed.load(), 0);
    EXPECT_EQ(Tessline_Close(h), TESSLINE_ERR_INVALID_HANDLE);
    int closes = 0;
    peer.collect(200, &closes);
    EXPECT_EQ(closes, 1);
}

TEST_F(Channel, AnOrderlyCloseWhoseWaitEndsAtOnceStillSendsTheLastBytesFirst)
{
    openToPeer();
    // A short tail stays in the partial block until the send thread runs; a
    // close that may not wait sends it itself, ahead of the close.
    ASSERT_EQ(Tessline_Write(h, 2, "bye", 3), 3);
    ASSERT_EQ(closeSession(h, false, 0), 0);
    std::vector<int> order;
    for (Bytes d = peer.sock.receive(200); !d.empty(); d = peer.sock.receive(200)) {
        if (d[1] == MSG_DRW || d[1] == MSG_CLOSE)
            order.push_back(d[1]);
    }
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), MSG_DRW);
    EXPECT_EQ(order.back(), MSG_CLOSE);
}

TEST_F(Channel, AWriteTooFarAheadIsRefusedWhole)
{
    // More packets than the queue's sorted insert takes: nothing is queued.
    const std::size_t size = (kWriteQueueLimit + 1) * 1024;
    const std::string bytes(size, 'x');
    openToPeer();
    KeepAliveSender alive(peer);
    EXPECT_EQ(Tessline_Write(h, 0, bytes.data(), static_cast<int>(size)), TESSLINE_ERR_OUT_OF_MEMORY);
    EXPECT_EQ(gSession[h].LL_Write[0].count, 0u);
    st_Tessline_SessionInfo info;
    EXPECT_EQ(Tessline_Check(h, &info), TESSLINE_ERR_OUT_OF_MEMORY);
    char buf[4];
    int n = 4;
    EXPECT_EQ(Tessline_Read(h, 0, buf, &n, 0), TESSLINE_ERR_OUT_OF_MEMORY);
    EXPECT_EQ(Tessline_Close(h), 0);
}

// A close on another thread ends a read that already took bytes: they are
// reported with -14, whichever step of the read the close meets.
TEST_F(Channel, AReadEndedByAForcedCloseReportsTheBytesItTook)
{
    for (int round = 0; round < 200; ++round) {
        openToPeer();
        const std::string bytes = pattern(10, static_cast<unsigned>(round));
        peer.data(0, 0, bytes);
        ASSERT_TRUE(waitFor([&] { return pendingRead(0) == 10u; }, 2000)) << "round " << round;
        char buf[200];
        int n = sizeof buf;
        std::atomic<int> rc{1};
        std::thread reader([&] { rc = Tessline_Read(h, 0, buf, &n, 60000); });
        // Taken by the read, which waits for the other 190.
        const bool taken = waitFor([&] { return pendingRead(0) == 0u; }, 2000);
        EXPECT_EQ(Tessline_ForceClose(h), 0);
        reader.join();
        ASSERT_TRUE(taken) << "round " << round;
        ASSERT_EQ(rc.load(), TESSLINE_ERR_CLOSED_LOCALLY) << "round " << round;
        ASSERT_EQ(n, 10) << "round " << round;
        EXPECT_EQ(std::string(buf, 10), bytes);
    }
}

namespace {

// Whether the datagram is the data packet of the channel with the index.
bool isPacket(const Bytes &d, int ch, int index)
{
    return d.size() >= 8 && d[1] == MSG_DRW && d[5] == ch && (d[6] << 8 | d[7]) == index;
}

// The indexes a MSG_DRW_ACK on the channel acknowledges.
std::vector<int> ackedOn(const Bytes &d, int ch)
{
    std::vector<int> out;
    if (d.size() < 8 || d[1] != MSG_DRW_ACK || d[5] != ch)
        return out;
    for (std::size_t k = 8; k + 1 < d.size(); k += 2)
        out.push_back(d[k] << 8 | d[k + 1]);
    return out;
}

} // namespace

// A peer that sends a packet every 41 ms, just slower than the receiver's
// 40 ms wait, leaves an empty wait after nearly each: the session sends at
// most one keep-alive for each packet besides its send thread's once a second,
// acknowledges every packet, and once the peer falls silent times out after
// about six seconds as before.
TEST_F(Channel, APeerSendingJustSlowerThanTheWaitGetsAtMostAKeepAliveAPacket)
{
    setTimeScale(kTestTimeScale);
    openToPeer();
    constexpr int kPackets = 75;
    const std::uint64_t start = nowMs();
    std::atomic<std::uint64_t> lastSent{0};
    std::thread sender([&] {
        for (int i = 0; i < kPackets; ++i) {
            peer.data(1, static_cast<std::uint16_t>(i), "picture " + std::to_string(i));
            lastSent = nowMs();
            sleepFor(41);
        }
    });
    int alives = 0;
    std::vector<bool> acked(kPackets, false);
    int ackedCount = 0;
    while (ackedCount < kPackets && nowMs() - start < 60000) {
        const Bytes d = peer.sock.receive(100);
        alives += d.size() >= 2 && d[1] == MSG_ALIVE;
        for (int i : ackedOn(d, 1)) {
            if (i < kPackets && !acked[static_cast<std::size_t>(i)]) {
                acked[static_cast<std::size_t>(i)] = true;
                ++ackedCount;
            }
        }
    }
    sender.join();
    const std::uint64_t silentFrom = lastSent;
    const auto seconds = static_cast<int>((nowMs() - start) / 1000);
    EXPECT_EQ(ackedCount, kPackets);
    // The receiver's on the first empty wait after each packet, and the send
    // thread's one a second; one for each empty wait would be more.
    EXPECT_GE(alives, 1);
    EXPECT_LE(alives, kPackets + seconds + 2) << "over " << seconds << " s";
    st_Tessline_SessionInfo info;
    ASSERT_TRUE(waitFor([&] { return Tessline_Check(h, &info) == TESSLINE_ERR_SESSION_TIMEOUT; }, 5000));
    EXPECT_GE(nowMs() - silentFrom, 5500u);
    EXPECT_EQ(Tessline_Close(h), 0);
}

// A session with nothing to send or acknowledge sleeps through its passes, yet
// what it is given goes out at its next pass, a write as much as the
// acknowledgement of a packet that arrives, and its keep-alives still go.
TEST_F(Channel, AnIdleSessionSendsWhatItIsGivenAtItsNextPass)
{
    openToPeer();
    KeepAliveSender alive(peer);
    int alives = 0;
    // The next datagram the test waits for; the session's keep-alives are counted.
    auto next = [&](const std::function<bool(const Bytes &)> &wanted) {
        for (Bytes d = peer.sock.receive(1000); !d.empty(); d = peer.sock.receive(1000)) {
            alives += d[1] == MSG_ALIVE;
            if (wanted(d))
                return true;
        }
        return false;
    };
    // Gives the work while the send thread sleeps with its keep-alive's pass
    // at least kAheadMs away, and returns that pass (0 when it never slept so).
    // A thread woken for the work sends it before that pass; one that slept
    // through sends it there. The lock keeps the thread as it was seen until
    // the work is given; the session's lock lets its owner take it again.
    constexpr std::uint64_t kAheadMs = 700;
    std::uint64_t given = 0;
    auto giveWhileIdle = [&](const std::function<void()> &give) {
        std::uint64_t pass = 0;
        waitFor(
            [&] {
                std::lock_guard<platform::CriticalSection> lock(sessionMutex());
                const Session &s = gSession[h];
                given = nowMs();
                if (!s.sendIdle || s.sendPassAt < given + kAheadMs)
                    return false;
                pass = s.sendPassAt;
                give();
                return true;
            },
            3000);
        return pass;
    };
    auto late = [&](std::uint64_t pass) {
        return ::testing::Message() << (nowMs() - given) << " ms after it was given, the keep-alive's pass "
                                    << (pass - given) << " ms after";
    };
    constexpr int kRounds = 5;
    const std::uint64_t start = nowMs();
    for (int round = 0; round < kRounds; ++round) {
        sleepFor(300);
        std::uint64_t pass = giveWhileIdle([&] { ASSERT_EQ(Tessline_Write(h, 3, "x", 1), 1); });
        ASSERT_NE(pass, 0u) << "round " << round;
        ASSERT_TRUE(next([&](const Bytes &d) { return isPacket(d, 3, round); })) << "round " << round;
        EXPECT_LT(nowMs(), pass) << "round " << round << ": the write came " << late(pass);
        const std::uint16_t sent = static_cast<std::uint16_t>(round);
        sendDrwAck(peer.sock.fd(), peer.session, 3, &sent, 1);
        ASSERT_TRUE(waitFor([&] { return pendingWrite(3) == 0u; }, 2000)) << "round " << round;

        sleepFor(300);
        pass = giveWhileIdle([&] { peer.data(4, static_cast<std::uint16_t>(round), "y"); });
        ASSERT_NE(pass, 0u) << "round " << round;
        ASSERT_TRUE(next([&](const Bytes &d) { return ackedOn(d, 4) == std::vector<int>{round}; }))
            << "round " << round;
        EXPECT_LT(nowMs(), pass) << "round " << round << ": the acknowledgement came " << late(pass);
    }
    const auto seconds = static_cast<int>((nowMs() - start) / 1000);
    // The send thread's one a second, and the receiver's: on the first empty
    // wait after each of the peer's packets and acknowledgements, two a round,
    // and every 25 empty waits between the peer's keep-alives.
    EXPECT_GE(alives, seconds - 1);
    EXPECT_LE(alives, 2 * seconds + 2 + 2 * kRounds);
    EXPECT_EQ(Tessline_Close(h), 0);
}

// A close does not wait for an idle send thread's next keep-alive pass.
TEST_F(Channel, AnIdleSessionClosesAtOnce)
{
    setTimeScale(1);
    openToPeer();
    sleepFor(200);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Tessline_Close(h), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

namespace {

// The session's keep-alive on its first empty wait comes 40 ms after the
// peer's last packet. Short of that, the next would come on the 26th, or with
// the send thread's once a second anywhere in that second. Twelve waits leave
// a busy machine room; the bench measures the time itself.
constexpr std::uint64_t kFirstWaitBoundMs = 12 * 40;

// Empties the peer's socket.
void drain(RawPeer &peer)
{
    while (!peer.sock.receive(0).empty()) {
    }
}

} // namespace

// A peer that sends and then falls quiet hears the session's keep-alive on the
// session's first empty wait, every time and not only once a second.
TEST_F(Channel, APeerThatFallsQuietGetsAKeepAliveOnTheFirstEmptyWaitEachTime)
{
    setTimeScale(1);
    openToPeer();
    for (int round = 0; round < 10; ++round) {
        drain(peer);
        peer.data(2, static_cast<std::uint16_t>(round), "ping");
        const std::uint64_t sent = nowMs();
        bool alive = false;
        while (!alive && nowMs() - sent < 3 * 1000) {
            const Bytes d = peer.sock.receive(10);
            alive = d.size() >= 2 && d[1] == MSG_ALIVE;
        }
        const std::uint64_t after = nowMs() - sent;
        EXPECT_TRUE(alive && after <= kFirstWaitBoundMs) << "round " << round << ": " << after << " ms";
    }
    EXPECT_EQ(Tessline_Close(h), 0);
}

// A device keeps what it sent until it is acknowledged and sends its oldest
// packets again only for a keep-alive: an answer of two packets whose last was
// lost is whole at the reader once the session's first empty wait has passed.
TEST_F(Channel, AnAnswerWhoseLastPacketWasLostIsWholeAfterTheFirstEmptyWait)
{
    setTimeScale(1);
    openToPeer();
    for (int round = 0; round < 10; ++round) {
        const auto first = static_cast<std::uint16_t>(2 * round);
        const auto last = static_cast<std::uint16_t>(first + 1);
        const std::string head = pattern(kMaxDataBytes, static_cast<unsigned>(first));
        const std::string tail = pattern(300, static_cast<unsigned>(last));
        drain(peer);
        std::atomic<std::uint64_t> wholeAt{0};
        std::string got(head.size() + tail.size(), '\0');
        std::thread reader([&] {
            int n = static_cast<int>(got.size());
            if (Tessline_Read(h, 5, &got[0], &n, 3000) == 0 && n == static_cast<int>(got.size()))
                wholeAt = nowMs();
        });
        peer.data(5, first, head); // and the last is lost on the way
        const std::uint64_t sent = nowMs();
        std::vector<std::uint16_t> unacknowledged = {first, last};
        while (wholeAt == 0 && nowMs() - sent < 3 * 1000) {
            const Bytes d = peer.sock.receive(5);
            for (int i : ackedOn(d, 5))
                unacknowledged.erase(std::remove(unacknowledged.begin(), unacknowledged.end(), i),
                                     unacknowledged.end());
            if (d.size() >= 2 && d[1] == MSG_ALIVE) {
                for (std::uint16_t i : unacknowledged)
                    peer.data(5, i, i == first ? head : tail);
            }
        }
        reader.join();
        ASSERT_NE(wholeAt.load(), 0u) << "round " << round;
        EXPECT_LE(wholeAt - sent, kFirstWaitBoundMs) << "round " << round;
        EXPECT_TRUE(got == head + tail) << "round " << round;
    }
    EXPECT_EQ(Tessline_Close(h), 0);
}
