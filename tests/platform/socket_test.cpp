/*
 * Drives TCP listeners and sockets against each other within one process, over loopback. The tests
 * listen on port 0 and read the assigned port back, so no fixed port is needed. Transfer tests
 * connect first and accept afterwards on the same thread, which works because the kernel completes
 * the handshake from the listen backlog. Timeouts bound the connects, accepts and transfers, so a
 * failure ends in a result and not a hang.
 */
#include "platform/socket.h"
#include "platform/time.h"

#include "BlockedThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using platform::IoResult;
using platform::TcpListener;
using platform::TcpSocket;

TEST(PlatformSocket, ConnectsSendsAndReceivesOnLoopback)
{
    TcpListener listener;
    ASSERT_TRUE(listener.listen("127.0.0.1", 0));
    ASSERT_NE(listener.port(), 0);

    TcpSocket client;
    ASSERT_EQ(client.connect("127.0.0.1", listener.port(), 2000), IoResult::Ok);
    TcpSocket server;
    ASSERT_EQ(listener.accept(&server, 2000), IoResult::Ok);

    // Larger than the socket buffers, so sendAll must wait for the reader.
    std::vector<std::uint8_t> out(4 << 20);
    // The low byte of i * 7 repeats only every 256 bytes, because 7 is odd: index 36 gives 252 and
    // index 37 gives 259, stored as 3. Dropped or shifted bytes therefore show up in the
    // comparison.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint8_t>(i * 7);
    // Sending needs its own thread: on this one, sendAll would wait for a reader that had not
    // started yet.
    std::thread writer([&] { EXPECT_EQ(client.sendAll(out.data(), out.size(), 5000), IoResult::Ok); });
    std::vector<std::uint8_t> in(out.size());
    EXPECT_EQ(server.recvAll(in.data(), in.size(), 5000), IoResult::Ok);
    writer.join();
    EXPECT_EQ(in, out);
}

TEST(PlatformSocket, ReportsTimeoutAndPeerClose)
{
    TcpListener listener;
    ASSERT_TRUE(listener.listen("127.0.0.1", 0));
    TcpSocket client;
    ASSERT_EQ(client.connect("127.0.0.1", listener.port(), 2000), IoResult::Ok);
    TcpSocket server;
    ASSERT_EQ(listener.accept(&server, 2000), IoResult::Ok);

    char b[4];
    const std::uint64_t t0 = platform::monotonicMs();
    EXPECT_EQ(server.recvAll(b, sizeof(b), 100), IoResult::Timeout);
    EXPECT_GE(platform::monotonicMs() - t0, 90u);

    ASSERT_EQ(client.sendAll("ab", 2, 1000), IoResult::Ok);
    client.close();
    // Two bytes arrive, then the end of the stream cuts the read short.
    EXPECT_EQ(server.recvAll(b, sizeof(b), 1000), IoResult::Closed);
}

TEST(PlatformSocket, ConnectToClosedPortFails)
{
    std::uint16_t port;
    {
        TcpListener l;
        ASSERT_TRUE(l.listen("127.0.0.1", 0));
        // The port is copied out before the listener goes out of scope, leaving a number on which
        // nothing listens.
        port = l.port();
    }
    TcpSocket s;
    EXPECT_EQ(s.connect("127.0.0.1", port, 1000), IoResult::Error);
    EXPECT_FALSE(s.valid());
    EXPECT_EQ(s.connect("", port, 1000), IoResult::Error);
}

TEST(PlatformSocket, ShutdownWakesBlockedAccept)
{
    TcpListener l;
    ASSERT_TRUE(l.listen("127.0.0.1", 0));
    // Starts as Ok so that the checks below fail unless accept stores another result. A plain
    // variable is enough, since it is read only after join.
    IoResult r = IoResult::Ok;
    std::atomic<pid_t> acceptor{0};
    std::thread t([&] {
        TcpSocket s;
        acceptor = testsupport::threadId();
        r = l.accept(&s, 5000);
    });
    EXPECT_TRUE(testsupport::waitUntilAsleep(acceptor));
    l.shutdown();
    t.join();
    EXPECT_NE(r, IoResult::Ok);
    EXPECT_NE(r, IoResult::Timeout); // woken, not run out
}

TEST(PlatformSocket, AcceptTimesOut)
{
    TcpListener l;
    ASSERT_TRUE(l.listen("127.0.0.1", 0));
    TcpSocket s;
    EXPECT_EQ(l.accept(&s, 50), IoResult::Timeout);
}
