// Two tessline_peer processes move 4 MiB on each of the 8 channels both ways,
// directly and through the forwarder with loss and reordering, and agree on
// every channel's SHA-256.
#include "loopback.h"
#include "udp_forwarder.h"

#include <gtest/gtest.h>

#include "BuildPaths.h"
#include "TestWait.h"
#include <atomic>
#include <chrono>
#include <csignal>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using tessline_test::LoopbackSocket;
using testsupport::UdpForwarder;

namespace {

constexpr long long kBytes = 4 * 1024 * 1024;
constexpr int kRunLimitMs = 100000;

class PeerProcess {
public:
    explicit PeerProcess(const std::vector<std::string> &args)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            std::vector<char *> argv;
            static std::string path = TESSLINE_PEER_PATH;
            argv.push_back(path.data());
            std::vector<std::string> copy = args;
            for (std::string &a : copy)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(path.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~PeerProcess()
    {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }

    // Reads the output until the process ends or the deadline passes.
    void collect(std::chrono::steady_clock::time_point deadline)
    {
        char buf[4096];
        while (out_ >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                continue;
            const ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0) {
                ::close(out_);
                out_ = -1;
            } else {
                output_.append(buf, static_cast<std::size_t>(n));
            }
        }
        int status = 0;
        if (::waitpid(pid_, &status, 0) == pid_) {
            reaped_ = true;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }

    int exitCode() const { return exitCode_; }
    const std::string &output() const { return output_; }
    // "sent 3 <hash>" lines by channel.
    std::map<int, std::string> hashes(const std::string &kind) const
    {
        std::map<int, std::string> out;
        std::istringstream in(output_);
        std::string word;
        int ch = 0;
        std::string hash;
        while (in >> word) {
            if (word == kind && in >> ch >> hash)
                out[ch] = hash;
        }
        return out;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool reaped_ = false;
    int exitCode_ = -1;
    std::string output_;
};

std::vector<std::string> peerArgs(std::uint16_t local, std::uint16_t remote, int role)
{
    return {"--local", std::to_string(local),  "--remote", std::to_string(remote),
            "--bytes", std::to_string(kBytes), "--seed",   "42",
            "--role",  std::to_string(role)};
}

std::uint16_t freePort()
{
    LoopbackSocket s;
    return s.endpoint().port;
}

void expectSameStreams(PeerProcess &a, PeerProcess &b)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunLimitMs);
    a.collect(deadline);
    b.collect(deadline);
    EXPECT_EQ(a.exitCode(), 0) << a.output();
    EXPECT_EQ(b.exitCode(), 0) << b.output();
    const auto aSent = a.hashes("sent");
    const auto aRecv = a.hashes("recv");
    const auto bSent = b.hashes("sent");
    const auto bRecv = b.hashes("recv");
    ASSERT_EQ(aSent.size(), 8u);
    ASSERT_EQ(bSent.size(), 8u);
    for (int ch = 0; ch < 8; ++ch) {
        EXPECT_EQ(aSent.at(ch), bRecv.at(ch)) << "client to device, channel " << ch;
        EXPECT_EQ(bSent.at(ch), aRecv.at(ch)) << "device to client, channel " << ch;
        EXPECT_NE(aSent.at(ch), bSent.at(ch));
    }
}

} // namespace

TEST(PeerProcesses, EightChannelsDirect)
{
    const std::uint16_t pa = freePort();
    const std::uint16_t pb = freePort();
    PeerProcess a(peerArgs(pa, pb, 0));
    PeerProcess b(peerArgs(pb, pa, 1));
    expectSameStreams(a, b);
}

TEST(PeerProcesses, EightChannelsThroughLossAndReordering)
{
    UdpForwarder::Impairment impair;
    impair.dropProbability = 0.01;
    impair.jitterMs = 3;
    impair.duplicateProbability = 0.002;
    UdpForwarder forwarder(impair, impair, 1234);
    ASSERT_TRUE(forwarder.valid());
    PeerProcess a(peerArgs(freePort(), forwarder.facing(UdpForwarder::A).port, 0));
    PeerProcess b(peerArgs(freePort(), forwarder.facing(UdpForwarder::B).port, 1));
    expectSameStreams(a, b);
    const UdpForwarder::Counts fromA = forwarder.counts(UdpForwarder::A);
    EXPECT_GT(fromA.dropped, 0u);
    EXPECT_GT(fromA.duplicated, 0u);
    std::printf("from client: %llu received, %llu dropped, %llu duplicated\n",
                static_cast<unsigned long long>(fromA.received), static_cast<unsigned long long>(fromA.dropped),
                static_cast<unsigned long long>(fromA.duplicated));
}

// Peers that hear nothing resend all they have in flight every 200 ms, faster
// than a relay slowed by a busy machine takes it in. The relay must go on
// forwarding the other way meanwhile, as a network would: had it first taken
// in all that waits on one side, both peers would hear nothing and time out.
TEST(UdpForwarderTest, ASideThatFloodsDoesNotHoldUpTheOther)
{
    UdpForwarder forwarder({}, {}, 1);
    ASSERT_TRUE(forwarder.valid());
    LoopbackSocket a;
    LoopbackSocket b;
    // The relay learns each side from its first datagram and drops what comes
    // for a side it does not know yet: both say hello until each hears one.
    const std::vector<std::uint8_t> hello{1};
    bool aHeard = false;
    bool bHeard = false;
    for (int k = 0; k < 100 && !(aHeard && bHeard); ++k) {
        a.send(hello, forwarder.facing(UdpForwarder::A));
        b.send(hello, forwarder.facing(UdpForwarder::B));
        bHeard = bHeard || !b.receive(100).empty();
        aHeard = aHeard || !a.receive(100).empty();
    }
    ASSERT_TRUE(aHeard && bHeard);

    std::atomic<bool> stop{false};
    std::atomic<int> flooded{0};
    std::vector<std::thread> flood;
    for (int t = 0; t < 4; ++t)
        flood.emplace_back([&] {
            const std::vector<std::uint8_t> bytes(1000, 0xAB);
            while (!stop) {
                a.send(bytes, forwarder.facing(UdpForwarder::A));
                ++flooded;
            }
        });
    // Once the flood is under way, what B sends still comes through.
    (void)testsupport::waitUntil([&] { return flooded >= 4000; }, 10000);
    int through = 0;
    for (int k = 0; k < 20; ++k) {
        const std::vector<std::uint8_t> mark{2, static_cast<std::uint8_t>(k)};
        b.send(mark, forwarder.facing(UdpForwarder::B));
        // A late hello may come first.
        for (std::vector<std::uint8_t> d = a.receive(1000); !d.empty(); d = a.receive(1000)) {
            if (d.size() == 2 && d[0] == 2)
                ++through;
            if (through > k)
                break;
        }
        if (through <= k)
            break;
    }
    stop = true;
    for (std::thread &t : flood)
        t.join();
    EXPECT_EQ(through, 20);
}
