// The session family by DID over the peer-to-peer library's data channel:
// the library's test server on loopback addresses of this process, the
// emulated camera listening through the library, and the client's layer in
// the same process. They share one library, started with the server's string.
#pragma once

#include "session/kvp2p_appsdk.h"

#include "emulator/emulator.h"

#include "P2PTestBed.h"
#include "SessionRecorder.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace sessiontest {

class Kvp2pFamily {
public:
    static constexpr char kDid[] = "VLDN-000042-TESTS";
    // Known to the servers, never logged in.
    static constexpr char kOfflineDid[] = "VLDN-000254-OFFLN";
    static constexpr char kKey[] = "device-key";

    static int initialise(const char *servers = "")
    {
        TQ_P2PInitEntry entries[2];
        std::memset(entries, 0, sizeof(entries));
        std::strcpy(entries[0].prefix, "VIEW");
        std::strncpy(entries[0].initString, servers, sizeof(entries[0].initString) - 1);
        std::strcpy(entries[1].prefix, "CAMERA");
        return KVP2P_Initialize(entries, 2);
    }
    static emulator::DeviceConfig cameraConfig(const std::string &servers)
    {
        emulator::DeviceConfig c = streamingCamera("p2p");
        p2ptest::makeP2P(&c, kDid, kKey, servers);
        c.users = {{"admin", "right-pw", 1}};
        return c;
    }

    void open()
    {
        Session_SetTimeouts(kKeepAliveMs, kLinkLossMs, testsupport::scaledMs(3000), testsupport::scaledMs(2000));
        servers = std::make_unique<p2ptest::TestServers>(std::vector<std::string>{kDid, kOfflineDid}, kKey);
        ASSERT_TRUE(servers->start());
        server = &servers->server();
        ASSERT_TRUE(emu.start({cameraConfig(servers->servers())}));
        dev = emu.device(0);
        ASSERT_EQ(initialise(servers->servers().c_str()), 0);
        ASSERT_TRUE(testsupport::waitUntil([&] { return server->deviceOnline(kDid); }, kWaitMs));
        rec = std::make_unique<Recorder>(kDid);
    }
    void close()
    {
        KVP2P_Disconnect(kDid);
        emu.stop();
        servers.reset();
    }

    void connectOnline(const char *password = "right-pw")
    {
        ASSERT_EQ(KVP2P_Connect(kDid, "admin", password), 0);
        rec->attach();
        ASSERT_TRUE(rec->waitStatus(SESSION_STATUS_CONNECTED)) << "statuses: " << rec->statusText();
    }
    void renew()
    {
        auto next = std::make_unique<Recorder>(kDid);
        next->attach();
        rec = std::move(next);
    }
    int disconnect() { return KVP2P_Disconnect(kDid); }

    std::unique_ptr<p2ptest::TestServers> servers;
    tessline_server::Server *server = nullptr;
    emulator::Emulator emu;
    emulator::EmulatedDevice *dev = nullptr;
    std::unique_ptr<Recorder> rec;
};

} // namespace sessiontest
