// The library against the in-process test server on loopback, with the
// library's clock sped up. Each test process takes loopback addresses of its
// own (127.x.y.1 to .3), so tests running side by side never share a port.
#pragma once

#include "library_state.h"
#include "session.h"
#include "tessline/wire/clock.h"
#include "tessline_server.h"

#include "tessline/tessline_api.h"

#include "TestWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tessline_test {

constexpr int kServerTimeScale = 20;
constexpr char kDeviceDid[] = "TEST-000101-ABCDE";
constexpr char kRelayDid[] = "TEST-000202-RELAY";
constexpr char kLoginKey[] = "secret-key";

// 127.x.y.n for this process; x and y from the pid.
inline std::uint32_t loopbackAddress(int n, int salt = 0)
{
    const unsigned pid = static_cast<unsigned>(::getpid()) + static_cast<unsigned>(salt) * 7919u;
    const std::string text =
        "127." + std::to_string(20 + pid % 200) + "." + std::to_string((pid / 200) % 250 + 1) + "." + std::to_string(n);
    std::uint32_t a = 0;
    platform::parseIpv4(text.c_str(), &a);
    return a;
}

inline std::string namesOf(const std::vector<std::uint32_t> &addresses)
{
    std::string names;
    for (std::uint32_t a : addresses)
        names += platform::ipv4ToText(a) + ",";
    return tessline_server::encodeNames(names);
}

inline tessline_server::Config standardConfig()
{
    tessline_server::Config c;
    c.addresses = {loopbackAddress(1), loopbackAddress(2), loopbackAddress(3)};
    tessline_server::DeviceEntry dev;
    dev.did = kDeviceDid;
    dev.key = kLoginKey;
    dev.name = "front-door";
    c.devices.push_back(dev);
    tessline_server::DeviceEntry relay;
    relay.did = kRelayDid;
    relay.key = kLoginKey;
    relay.relay = true;
    c.devices.push_back(relay);
    return c;
}

// Waits until cond holds, for at most realMs (stretched in the sanitizer
// builds).
inline bool eventually(const std::function<bool()> &cond, int realMs)
{
    return testsupport::waitUntil(cond, realMs);
}

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override { tessline::setTimeScale(kServerTimeScale); }
    void TearDown() override
    {
        (void)Tessline_Listen_Break();
        (void)Tessline_Connect_Break();
        for (auto &f : pending_)
            f.wait();
        (void)Tessline_DeInitialize();
        if (server_)
            server_->stop();
        // The range lives beyond the library's start and end.
        tessline::library().portFrom = tessline::library().portTo = tessline::library().portNext = 0;
        tessline::setTimeScale(1);
    }

    // Starts the server and the library with its string.
    void startWith(tessline_server::Config config)
    {
        server_ = std::make_unique<tessline_server::Server>(std::move(config));
        ASSERT_TRUE(server_->start());
        ASSERT_EQ(Tessline_Initialize(server_->serverString().c_str()), 0);
    }

    // A listen on another thread; its result comes through the future.
    std::shared_future<int> listenAsync(const char *did, std::uint32_t timeout = 600, std::uint8_t internet = 1,
                                        std::string key = std::string("k:") + kLoginKey)
    {
        std::shared_future<int> f =
            std::async(std::launch::async, [=] {
                return static_cast<int>(Tessline_Listen(did, timeout, 0, internet, key.c_str()));
            }).share();
        pending_.push_back(f);
        return f;
    }

    std::shared_future<int> connectAsync(const char *did, std::uint8_t flags, const std::string &serverString = "")
    {
        std::shared_future<int> f =
            std::async(std::launch::async, [=] {
                return static_cast<int>(serverString.empty()
                                            ? Tessline_Connect(did, flags, 0)
                                            : Tessline_ConnectByServer(did, flags, 0, serverString.c_str()));
            }).share();
        pending_.push_back(f);
        return f;
    }

    // Entries the server received of one type.
    int received(std::uint8_t type) const
    {
        int n = 0;
        for (const tessline_server::LogEntry &e : server_->log())
            n += !e.sent && e.type == type;
        return n;
    }

    std::unique_ptr<tessline_server::Server> server_;
    std::vector<std::shared_future<int>> pending_;
};

// Writes bytes on one side and reads them back on the other, both ways.
inline bool echoes(int a, int b, const std::string &bytes, int realMs = 10000)
{
    for (auto [from, to] : {std::pair<int, int>{a, b}, std::pair<int, int>{b, a}}) {
        if (Tessline_Write(from, 0, bytes.data(), static_cast<int>(bytes.size())) != static_cast<int>(bytes.size()))
            return false;
        std::string got;
        std::vector<char> buf(64 * 1024);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
        while (got.size() < bytes.size() && std::chrono::steady_clock::now() < end) {
            int n = static_cast<int>(std::min(buf.size(), bytes.size() - got.size()));
            const int rc = Tessline_Read(to, 0, buf.data(), &n, 200);
            got.append(buf.data(), static_cast<std::size_t>(n));
            if (rc != 0 && rc != TESSLINE_ERR_TIME_OUT)
                return false;
        }
        if (got != bytes)
            return false;
    }
    return true;
}

} // namespace tessline_test
