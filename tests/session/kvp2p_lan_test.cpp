// A camera reached by DID on its own LAN only: the device logs in to no server
// and none exists, so only the client's LAN search finds it. The device is the
// emulator as a process in one private namespace, the client a process of its
// own in another (the library's state is per process), both on one bridge.
#include "session/kvp2p_appsdk.h"

#include "clock.h"
#include "netlab.h"
#include "p2p_lab.h"

#include "SessionRecorder.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

using sessiontest::Recorder;

constexpr char kDid[] = "VLDN-000077-LANON";
// Shortens the client's first detection, which waits for servers that never answer.
constexpr int kLibraryTimeScale = 10;
constexpr int kConnectTimeoutMs = testsupport::scaledMs(6000);

// What the client process saw, written back to the test through a pipe.
struct ClientReport {
    int statuses[8];
    int count;
    long frames;
};

// The client's side, in the forked process inside `ns`: connect by DID, wait
// for the end of the connect, open the video and count a few frames.
int runClient(const std::string &ns, const std::string &servers, bool lanSearch, int reportFd)
{
    const netlab::Enter inside(ns);
    if (!inside.ok())
        return 3;
    tessline::setTimeScale(kLibraryTimeScale);
    Session_SetTimeouts(sessiontest::kKeepAliveMs, sessiontest::kLinkLossMs, kConnectTimeoutMs,
                        testsupport::scaledMs(2000));
    Session_SetP2PLanSearch(lanSearch ? 1 : 0);
    TQ_P2PInitEntry entries[2];
    std::memset(entries, 0, sizeof(entries));
    std::strcpy(entries[0].prefix, "VIEW");
    std::strncpy(entries[0].initString, servers.c_str(), sizeof(entries[0].initString) - 1);
    std::strcpy(entries[1].prefix, "CAMERA");
    if (KVP2P_Initialize(entries, 2) != 0 || KVP2P_Connect(kDid, "admin", "lan-pw") != 0)
        return 4;
    ClientReport report{};
    {
        Recorder rec{std::string(kDid)};
        rec.attach();
        // Until the connect ends: online, or given up.
        (void)testsupport::waitUntil(
            [&] {
                const std::vector<int> seen = rec.statuses();
                return !seen.empty() && seen.back() != SESSION_STATUS_CONNECTING &&
                       seen.back() != SESSION_STATUS_INITIALISING;
            },
            kConnectTimeoutMs + testsupport::scaledMs(3000));
        if (rec.waitStatus(SESSION_STATUS_CONNECTED, 0)) {
            const char open[16] = {};
            if (KVP2P_SendCommand(kDid, 272, open, sizeof(open)) == 0)
                (void)rec.waitFrames(5);
        }
        const std::vector<int> seen = rec.statuses();
        for (std::size_t i = 0; i < seen.size() && report.count < 8; ++i)
            report.statuses[report.count++] = seen[i];
        report.frames = rec.frames();
        rec.closed = true;
        KVP2P_Disconnect(kDid);
    }
    return write(reportFd, &report, sizeof(report)) == sizeof(report) ? 0 : 5;
}

// Forks the client and returns its report; false when it did not finish in time.
bool clientReport(const std::string &ns, const std::string &servers, bool lanSearch, ClientReport *out)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(fds[0]);
        _exit(runClient(ns, servers, lanSearch, fds[1]));
    }
    close(fds[1]);
    const int rc = pid > 0 ? p2plab::waitExit(pid, kConnectTimeoutMs + testsupport::scaledMs(15000)) : -1;
    if (rc == -1 && pid > 0)
        p2plab::stopHere(pid);
    const bool read = rc == 0 && ::read(fds[0], out, sizeof(*out)) == sizeof(*out);
    close(fds[0]);
    return read;
}

} // namespace

TEST(Kvp2pLan, ACameraWithoutServersComesOnlineOnlyThroughTheLanSearch)
{
    std::string why;
    if (!netlab::available(&why)) {
        if (netlab::privilegeRequired())
            FAIL() << "network namespaces are required in CI: " << why;
        GTEST_SKIP() << "skipping: " << why;
    }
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
        ClientReport report{};
        ASSERT_TRUE(clientReport(cli, servers, c.lanSearch, &report)) << "LAN search " << c.lanSearch;
        EXPECT_EQ(std::vector<int>(report.statuses, report.statuses + report.count), c.statuses)
            << "LAN search " << c.lanSearch;
        if (c.lanSearch) {
            EXPECT_GE(report.frames, 5);
        }
    }
    std::remove(config.c_str());
    std::remove(emulatorOut.c_str());
}
