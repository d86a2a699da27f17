// UDP sockets and waits, over loopback only.
#include "platform/udp.h"

#include "BlockedThread.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <thread>

using namespace platform;

namespace {

// Addresses are held in network byte order, hence the htonl.
const std::uint32_t kLoopback = htonl(INADDR_LOOPBACK);

// Owns one descriptor and closes it on scope exit, which also covers the early return of a failed
// ASSERT.
struct Sock {
    int fd = udpCreate();
    ~Sock() { udpClose(&fd); }
};

} // namespace

TEST(PlatformIpv4, TextsAndBroadcastAddresses)
{
    struct Row {
        const char *address, *mask, *broadcast;
    };
    for (const Row &r :
         {Row{"192.168.1.20", "255.255.255.0", "192.168.1.255"}, Row{"10.1.2.3", "255.0.0.0", "10.255.255.255"},
          Row{"10.78.0.2", "255.255.0.0", "10.78.255.255"}}) {
        std::uint32_t a = 0, m = 0;
        ASSERT_TRUE(parseIpv4(r.address, &a));
        ASSERT_TRUE(parseIpv4(r.mask, &m));
        EXPECT_EQ(ipv4ToText(directedBroadcast(a, m)), r.broadcast);
        EXPECT_EQ(ipv4ToText(a), r.address);
    }
    // Rejected texts include a missing part, a part above 255 and a trailing space. The output
    // pointer is null here, so a refusal must not write through it.
    for (const char *bad : {"", "1.2.3", "1.2.3.256", "a.b.c.d", "1.2.3.4 "})
        EXPECT_FALSE(parseIpv4(bad, nullptr)) << bad;
    EXPECT_FALSE(parseIpv4(nullptr, nullptr));
}

TEST(PlatformUdp, DatagramCarriesSourceDestinationAndArrivalTime)
{
    Sock rx, tx;
    ASSERT_TRUE(udpBind(rx.fd, kLoopback, 0));
    // Destination and timestamp reporting are switched on before the send, so that the datagram is
    // already covered when it arrives.
    ASSERT_TRUE(udpEnableDestinationInfo(rx.fd));
    ASSERT_TRUE(udpEnableTimestamps(rx.fd));
    ASSERT_TRUE(udpBind(tx.fd, kLoopback, 0));
    const Ipv4Endpoint to{kLoopback, udpLocalPort(rx.fd)};
    ASSERT_EQ(udpSendTo(tx.fd, "hello", 5, to), 5);

    unsigned ready = 0;
    ASSERT_EQ(waitReadable(&rx.fd, 1, 2000, nullptr, &ready), WaitResult::Ready);
    EXPECT_EQ(ready, 1u);
    // Smaller than the five bytes sent: length counts the three bytes stored, truncated is set,
    // and the remaining "lo" is discarded with the datagram instead of being returned by the next
    // receive.
    char buf[3];
    const ReceivedDatagram got = udpReceive(rx.fd, buf, sizeof buf);
    EXPECT_EQ(got.length, 3);
    EXPECT_TRUE(got.truncated);
    EXPECT_EQ(std::string(buf, 3), "hel");
    EXPECT_EQ(got.from.address, kLoopback);
    EXPECT_EQ(got.from.port, udpLocalPort(tx.fd));
    EXPECT_EQ(got.destination, kLoopback);
    EXPECT_GT(got.arrivalNs, 0u);

    // Nothing more queued: a receive does not block.
    EXPECT_EQ(udpReceive(rx.fd, buf, sizeof buf).length, -1);
}

TEST(PlatformUdp, EmptyDatagramHasLengthZero)
{
    Sock rx, tx;
    ASSERT_TRUE(udpBind(rx.fd, kLoopback, 0));
    // The sender is never bound; the kernel gives it a port on its first send. A result of 0 means
    // an empty datagram was taken, unlike the -1 for an empty queue.
    ASSERT_EQ(udpSendTo(tx.fd, "", 0, Ipv4Endpoint{kLoopback, udpLocalPort(rx.fd)}), 0);
    ASSERT_EQ(waitReadable(&rx.fd, 1, 2000, nullptr, nullptr), WaitResult::Ready);
    char buf[8];
    EXPECT_EQ(udpReceive(rx.fd, buf, sizeof buf).length, 0);
}

TEST(PlatformUdp, PartsGoOutAsOneDatagramAndABatchTakesWhatIsQueued)
{
    Sock rx, tx;
    ASSERT_TRUE(udpBind(rx.fd, kLoopback, 0));
    ASSERT_TRUE(udpBind(tx.fd, kLoopback, 0));
    const Ipv4Endpoint to{kLoopback, udpLocalPort(rx.fd)};
    ASSERT_EQ(udpSendParts(tx.fd, to, "head", 4, "body", 4), 8);
    ASSERT_EQ(udpSendParts(tx.fd, to, "ab", 2, "cdefgh", 6), 8);
    ASSERT_EQ(waitReadable(&rx.fd, 1, 2000, nullptr, nullptr), WaitResult::Ready);

    // Parts cut elsewhere than the sender's: the bytes land in order, the
    // third part takes the rest and nothing runs past it.
    char first[3][3], second[3][3];
    // Three parts of three bytes hold nine, one more than each datagram. "headbody" lands as
    // "hea", "dbo" and "dy", and since the rows of the array are contiguous, eight bytes can be
    // read back from its start.
    DatagramSlot batch[3];
    for (int k = 0; k < 2; ++k) {
        auto &parts = k == 0 ? first : second;
        for (int p = 0; p < 3; ++p) {
            batch[k].part[p] = parts[p];
            batch[k].partSize[p] = sizeof parts[p];
        }
    }
    int got = 0;
    // One call may return before both datagrams are queued, so the loop collects until it has two.
    // With waits of up to 10 ms, 200 tries give up after roughly two seconds.
    for (int tries = 0; tries < 200 && got < 2; ++tries) {
        // Later datagrams go behind those already taken, which keeps the slots in arrival order,
        // and the count shrinks so that the call stays inside the array.
        const int n = udpReceiveMany(rx.fd, batch + got, 3 - got);
        ASSERT_GE(n, 0);
        got += n;
        if (got < 2)
            (void)waitReadable(&rx.fd, 1, 10, nullptr, nullptr);
    }
    ASSERT_EQ(got, 2);
    EXPECT_EQ(batch[0].length, 8);
    EXPECT_FALSE(batch[0].truncated);
    EXPECT_EQ(std::string(&first[0][0], 8), "headbody");
    EXPECT_EQ(batch[1].length, 8);
    EXPECT_EQ(std::string(&second[0][0], 8), "abcdefgh");
    EXPECT_EQ(batch[1].from.port, udpLocalPort(tx.fd));
    // Nothing more queued: the batch returns at once.
    EXPECT_EQ(udpReceiveMany(rx.fd, batch, 3), 0);
}

TEST(PlatformUdp, APortTakenWithoutReuseCannotBeBoundAgain)
{
    Sock a, b, c;
    ASSERT_TRUE(udpBind(a.fd, kLoopback, 0));
    const std::uint16_t port = udpLocalPort(a.fd);
    ASSERT_NE(port, 0);
    // Only the second socket asks for reuse. The first holder did not, so the bind must still be
    // refused.
    ASSERT_TRUE(udpSetReuseAddress(b.fd, true));
    EXPECT_FALSE(udpBind(b.fd, kLoopback, port));
    EXPECT_GT(udpReceiveBufferSize(c.fd), 0);
    EXPECT_TRUE(udpSetReceiveBufferSize(c.fd, 4 * udpReceiveBufferSize(c.fd)));
}

TEST(PlatformUdp, WakerEndsAWaitAndWinsOverData)
{
    Sock rx;
    ASSERT_TRUE(udpBind(rx.fd, kLoopback, 0));
    Waker waker;
    ASSERT_TRUE(waker.valid());
    // A waker that has not been fired must not end the wait early.
    EXPECT_EQ(waitReadable(&rx.fd, 1, 20, &waker, nullptr), WaitResult::Timeout);

    const auto start = std::chrono::steady_clock::now();
    // Wakes the wait below once it sleeps.
    const pid_t waiting = testsupport::threadId();
    std::thread t([&] {
        testsupport::waitUntilAsleep(waiting);
        waker.wake();
    });
    EXPECT_EQ(waitReadable(&rx.fd, 1, 5000, &waker, nullptr), WaitResult::Woken);
    t.join();
    // Far below the 5000 ms limit, which shows that the wake ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    Sock tx;
    ASSERT_EQ(udpSendTo(tx.fd, "x", 1, Ipv4Endpoint{kLoopback, udpLocalPort(rx.fd)}), 1);
    // The earlier wake is still pending, as waiting does not consume it, so it wins although a
    // datagram is queued. After reset the same unread datagram makes the next wait Ready.
    EXPECT_EQ(waitReadable(&rx.fd, 1, 1000, &waker, nullptr), WaitResult::Woken);
    waker.reset();
    EXPECT_EQ(waitReadable(&rx.fd, 1, 1000, &waker, nullptr), WaitResult::Ready);
}

TEST(PlatformUdp, ClosedSocketIsMarkedInvalid)
{
    int fd = udpCreate();
    ASSERT_GE(fd, 0);
    udpClose(&fd);
    EXPECT_EQ(fd, kInvalidSocket);
    udpClose(&fd); // twice is harmless
    // The descriptor now holds kInvalidSocket, and sending on it reports -1.
    EXPECT_EQ(udpSendTo(fd, "x", 1, Ipv4Endpoint{kLoopback, 9}), -1);
}
