// Sessions opened through the library's opener between loopback sockets, with
// the library's clock sped up so the protocol's seconds pass in tenths.
#pragma once

#include "loopback.h"
#include "session.h"
#include "tessline/wire/clock.h"

#include "tessline/tessline_api.h"

#include "TestWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tessline_test {

constexpr int kTestTimeScale = 10;

// Waits until cond holds, for at most realMs (stretched in the sanitizer
// builds).
inline bool waitFor(const std::function<bool()> &cond, int realMs)
{
    return testsupport::waitUntil(cond, realMs);
}

inline std::string pattern(std::size_t size, unsigned seed)
{
    std::string out(size, '\0');
    unsigned x = seed * 2654435761u + 1;
    for (char &c : out) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return out;
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tessline::setTimeScale(kTestTimeScale);
        ASSERT_EQ(Tessline_Initialize(""), 0);
    }
    void TearDown() override
    {
        (void)Tessline_DeInitialize();
        tessline::setTimeScale(1);
    }

    // A session on a fresh loopback socket towards peer.
    int open(const platform::Ipv4Endpoint &peer, std::uint8_t role = 0, platform::Ipv4Endpoint *mine = nullptr)
    {
        auto sock = std::make_unique<LoopbackSocket>();
        if (mine)
            *mine = sock->endpoint();
        tessline::SessionSetup setup;
        setup.socket = sock->fd();
        setup.remote = peer;
        setup.clientOrDevice = role;
        const int h = tessline::openSession(setup);
        if (h >= 0)
            sock->release();
        return h;
    }

    // A client and a device session talking to each other.
    void openPair(int *client, int *device)
    {
        LoopbackSocket a;
        LoopbackSocket b;
        tessline::SessionSetup sa;
        sa.socket = a.fd();
        sa.remote = b.endpoint();
        tessline::SessionSetup sb;
        sb.socket = b.fd();
        sb.remote = a.endpoint();
        sb.clientOrDevice = 1;
        *client = tessline::openSession(sa);
        ASSERT_GE(*client, 0);
        a.release();
        *device = tessline::openSession(sb);
        ASSERT_GE(*device, 0);
        b.release();
    }

    // Reads until size bytes came or the read fails; bounded by realMs.
    static std::string readAll(int h, int ch, std::size_t size, int realMs = 20000, int *lastResult = nullptr)
    {
        std::string out;
        std::vector<char> buf(64 * 1024);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
        int rc = 0;
        while (out.size() < size && std::chrono::steady_clock::now() < end) {
            int n = static_cast<int>(std::min(buf.size(), size - out.size()));
            rc = Tessline_Read(h, static_cast<std::uint8_t>(ch), buf.data(), &n, 1000);
            out.append(buf.data(), static_cast<std::size_t>(n));
            if (rc != 0 && rc != TESSLINE_ERR_TIME_OUT)
                break;
        }
        if (lastResult)
            *lastResult = rc;
        return out;
    }
};

} // namespace tessline_test
