// A camera reached by DID on its own LAN only: the device logs in to no server
// and none exists, so only the client's LAN search finds it. The device is the
// emulator as a process in one private namespace, the client a process of its
// own in another (the library's state is per process), both on one bridge.
#include "session/session_types.h"

#include "NetlabRequire.h"
#include "netlab.h"
#include "p2p_lab.h"

#include "TestWait.h"

#include <gtest/gtest.h>

#include "BuildPaths.h"
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char kDid[] = "VLDN-000077-LANON";
// Shortens the client's first detection, which waits for servers that never answer.
constexpr int kLibraryTimeScale = 10;
constexpr int kConnectTimeoutMs = testsupport::scaledMs(6000);
// The device encodes its picture loop when the video first opens, which on a
// busy machine takes seconds: the client waits for the frames, not for a time.
constexpr int kFramesWaitMs = testsupport::scaledMs(testsupport::kDefaultWaitMs);

struct ClientReport {
    std::vector<int> statuses;
    long frames = -1;
};

// Runs the client in `ns` until it has finished; false when it did not in time.
// Not one of the lab's processes: the lab would wait for it again once reaped here.
bool runClient(const std::string &ns, const std::string &servers, bool lanSearch, ClientReport *out)
{
    const std::string log = p2plab::tempPath(std::string("kvp2p-lan-client-") + (lanSearch ? "on" : "off"));
    const pid_t pid =
        p2plab::spawnHere("ip netns exec " + ns + " env KVP2P_LAN_PASSWORD=lan-pw " + KVP2P_LAN_CLIENT_PATH +
                              " --servers " + servers + " --did " + kDid + " --lan " + (lanSearch ? "1" : "0") +
                              " --time-scale " + std::to_string(kLibraryTimeScale) + " --timeout " +
                              std::to_string(kConnectTimeoutMs) + " --frames-timeout " + std::to_string(kFramesWaitMs),
                          log);
    const int rc = p2plab::waitExit(pid, kConnectTimeoutMs + kFramesWaitMs + testsupport::scaledMs(10000));
    if (rc == -1)
        p2plab::stopHere(pid);
    std::istringstream lines(p2plab::readFile(log));
    std::remove(log.c_str());
    std::string line;
    while (std::getline(lines, line)) {
        long value = 0;
        if (std::sscanf(line.c_str(), "status %ld", &value) == 1)
            out->statuses.push_back(static_cast<int>(value));
        else if (std::sscanf(line.c_str(), "frames %ld", &value) == 1)
            out->frames = value;
    }
    return rc == 0;
}

} // namespace

TEST(Kvp2pLan, ACameraWithoutServersComesOnlineOnlyThroughTheLanSearch)
{
    REQUIRE_NETLAB();
    netlab::Lab lab;
    const std::string seg = lab.addSegment("s");
    const std::string cli = lab.addNamespace("cli");
    const std::string dev = lab.addNamespace("dev");
    ASSERT_FALSE(seg.empty() || cli.empty() || dev.empty());
    ASSERT_TRUE(lab.attach(cli, seg, "eth0", "10.78.0.10/24"));
    ASSERT_TRUE(lab.attach(dev, seg, "eth0", "10.78.0.2/24"));
    // The servers' address is on the segment, but nobody holds it.
    const std::string servers = p2plab::serverFor({"10.78.0.100", "10.78.0.101", "10.78.0.102"});

    const std::string config = p2plab::tempPath("kvp2p-lan.conf");
    std::ofstream(config) << "[device lan]\nfamily = p2p\ndid = " << kDid
                          << "\np2p_key = lan:lan-key\np2p_internet = 0\nuser = admin:lan-pw:1\n"
                             "resolution = 1\nfps = 25\nkey_interval = 5\n[p2p]\nservers = "
                          << servers << "\n";
    const std::string emulatorOut = p2plab::tempPath("kvp2p-lan-emulator.out");
    ASSERT_GT(p2plab::spawnLogged(lab, dev, std::string(CAMERA_EMULATOR_PATH) + " --no-stdin --config " + config,
                                  emulatorOut),
              0);
    ASSERT_TRUE(p2plab::waitForText(emulatorOut, "ready", testsupport::scaledMs(5000)))
        << p2plab::readFile(emulatorOut);

    const struct {
        bool lanSearch;
        std::vector<int> statuses;
    } cases[] = {
        // Without the search nothing finds the device: the connect gives up.
        {false, {SESSION_STATUS_CONNECTING, SESSION_STATUS_CONNECT_FAILED}},
        {true, {SESSION_STATUS_CONNECTING, SESSION_STATUS_INITIALISING, SESSION_STATUS_CONNECTED}},
    };
    for (const auto &c : cases) {
        ClientReport report;
        ASSERT_TRUE(runClient(cli, servers, c.lanSearch, &report)) << "LAN search " << c.lanSearch;
        EXPECT_EQ(report.statuses, c.statuses) << "LAN search " << c.lanSearch;
        if (c.lanSearch) {
            EXPECT_GE(report.frames, 5);
        }
    }
    std::remove(config.c_str());
    std::remove(emulatorOut.c_str());
}
