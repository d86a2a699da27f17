// The peer-to-peer set-up the session and camera tests share: the library's
// test server in this process on loopback addresses of this process (tests
// running side by side never share its fixed port), the library's clock sped
// up while it runs, and emulated devices that log in to it. The library is one
// per process: the first device started initialises it with the server's
// string, and the client's own initialise then keeps it as it is.
#pragma once

#include "server_fixture.h"
#include "tessline/wire/clock.h"
#include "tessline_server.h"

#include "emulator/config.h"

#include <memory>
#include <string>
#include <vector>

namespace p2ptest {

// Only twice as fast: the library ends a session after some six seconds of its
// time without a sign of the peer, and a loaded machine can hold its threads
// off for a good part of a second.
constexpr int kLibraryTimeScale = 2;

class TestServers {
public:
    // Every DID logs in with the same key.
    TestServers(const std::vector<std::string> &dids, const std::string &key)
    {
        tessline_server::Config config;
        config.addresses = {tessline_test::loopbackAddress(1), tessline_test::loopbackAddress(2),
                            tessline_test::loopbackAddress(3)};
        for (const std::string &did : dids) {
            tessline_server::DeviceEntry e;
            e.did = did;
            e.key = key;
            config.devices.push_back(e);
        }
        server_ = std::make_unique<tessline_server::Server>(config);
    }
    ~TestServers()
    {
        server_->stop();
        tessline::setTimeScale(1);
    }
    TestServers(const TestServers &) = delete;
    TestServers &operator=(const TestServers &) = delete;

    bool start()
    {
        tessline::setTimeScale(kLibraryTimeScale);
        return server_->start();
    }
    tessline_server::Server &server() { return *server_; }
    std::string servers() const { return server_->serverString(); }

private:
    std::unique_ptr<tessline_server::Server> server_;
};

// Turns a device configuration into one of the peer-to-peer family that logs
// in to servers with key.
inline void makeP2P(emulator::DeviceConfig *c, const std::string &did, const std::string &key,
                    const std::string &servers)
{
    c->family = "p2p";
    c->did = did;
    c->p2pKey = "emulator:" + key;
    c->p2pServers = servers;
}

} // namespace p2ptest
