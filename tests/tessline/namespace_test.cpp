// Client, device, relaying device and servers as separate processes inside
// private namespaces: a LAN without servers, and hole punching and relaying
// behind home-router NATs.
#include "NetlabRequire.h"
#include "TestWait.h"
#include "netlab.h"
#include "p2p_lab.h"
#include "tessline/wire/clock.h"
#include "tessline_server.h"

#include "tessline/tessline_api.h"

#include "platform/udp.h"

#include <gtest/gtest.h>

#include "BuildPaths.h"
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace p2plab;

namespace {

// Peer processes get this factor on their command line, while tests that call the library in their
// own process set it with setTimeScale and put it back to 1 afterwards.
constexpr int kScale = 10;
constexpr char kDid[] = "NETA-000301-QWERT";
constexpr char kSecondDid[] = "NETA-000302-ASDFG";
constexpr char kRelayDid[] = "NETA-000303-RELAY";

std::string peer(const std::string &args)
{
    return std::string(TESSLINE_PEER_PATH) + " " + args + " --time-scale " + std::to_string(kScale);
}

// Records the destination of every LAN search that reaches a namespace.
class SearchWatch {
public:
    explicit SearchWatch(const std::string &ns) : thread_([this, ns] { run(ns); })
    {
        // Waiting for the bound socket means that a search sent after construction is not lost
        // because nobody was listening yet.
        testsupport::waitUntil([this] { return ready_.load(); }, 5000);
    }
    ~SearchWatch()
    {
        // The flag must be set before the join, or the loop would never end. The loop's 20 ms wait
        // bounds how long the thread takes to notice it.
        stop_ = true;
        thread_.join();
    }
    std::vector<std::string> destinations()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    void run(const std::string &ns)
    {
        // On Linux a thread has its own network namespace and a socket stays in the one it was
        // created in, so this must come before udpCreate and on this thread.
        netlab::Enter in(ns);
        int fd = platform::udpCreate();
        platform::udpSetReuseAddress(fd, true);
        platform::udpSetBroadcast(fd, true);
        // The sender's address would not tell which broadcast address was searched. The
        // destination does, and the test counts by it.
        platform::udpEnableDestinationInfo(fd);
        if (!in.ok() || !platform::udpBind(fd, 0, 32108)) {
            // Readiness is reported on failure too, so the constructor does not sit out its five
            // seconds. The list then stays empty and the test's counts fail.
            ready_ = true;
            return;
        }
        ready_ = true;
        std::uint8_t buf[1500];
        while (!stop_) {
            if (platform::waitReadable(&fd, 1, 20, nullptr, nullptr) != platform::WaitResult::Ready)
                continue;
            const platform::ReceivedDatagram d = platform::udpReceive(fd, buf, sizeof buf);
            // The length is tested first, so the two bytes are read only from a datagram that
            // filled them. Other traffic on the port is not counted.
            if (d.length == 4 && buf[0] == 0xF1 && buf[1] == 0x30) {
                std::lock_guard<std::mutex> lock(mutex_);
                seen_.push_back(platform::ipv4ToText(d.destination));
            }
        }
        platform::udpClose(&fd);
    }

    std::atomic<bool> ready_{false};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> seen_;
    // Declared last because members are built in this order: the thread starts using the flags,
    // the mutex and the list at once, so they must exist before it.
    std::thread thread_;
};

} // namespace

TEST(TesslineLan, ConnectWithoutAnyServer)
{
    REQUIRE_NETLAB();
    netlab::Lab lab;
    const std::string segA = lab.addSegment("a");
    const std::string segB = lab.addSegment("b");
    const std::string cli = lab.addNamespace("cli");
    const std::string dev = lab.addNamespace("dev");
    const std::string watch = lab.addNamespace("w");
    ASSERT_FALSE(segA.empty() || segB.empty() || cli.empty() || dev.empty() || watch.empty());
    ASSERT_TRUE(lab.attach(cli, segA, "eth0", "10.77.0.10/24"));
    ASSERT_TRUE(lab.attach(cli, segB, "eth1", "172.16.5.10/16"));
    ASSERT_TRUE(lab.attach(dev, segA, "eth0", "10.77.0.2/24"));
    ASSERT_TRUE(lab.attach(watch, segA, "eth0", "10.77.0.100/24"));
    ASSERT_TRUE(lab.attach(watch, segB, "eth1", "172.16.0.50/16"));

    // A server on the segment that answers nothing and logs what reaches it.
    const std::string serverLog = tempPath("lan-server.log");
    ASSERT_TRUE(startServer(lab, watch, TESSLINE_SERVER_PATH, "server 10.77.0.100\nsilent\n", serverLog));
    SearchWatch searches(watch);
    const std::string servers = serverFor({"10.77.0.100"});

    const std::string devOut = tempPath("lan-dev.out");
    const std::string devOut2 = tempPath("lan-dev2.out");
    const pid_t device = spawnLogged(
        lab, dev, peer("--mode listen --internet 0 --did " + std::string(kDid) + " --server " + servers), devOut);
    const pid_t secondDevice = spawnLogged(
        lab, dev, peer("--mode listen --internet 0 --did " + std::string(kSecondDid) + " --server " + servers),
        devOut2);
    // Both devices are up before anyone searches the LAN.
    ASSERT_TRUE(testsupport::waitUntil([&] { return hasUdpSocket(device) && hasUdpSocket(secondDevice); }, 10000));

    // A DID nobody has, with no server cycles: exactly the seven searches per adapter.
    const std::string absentOut = tempPath("lan-absent.out");
    const pid_t absent =
        spawnLogged(lab, cli, peer("--mode connect --flags 31 --did NETA-000999-NONE --server " + servers), absentOut);
    EXPECT_EQ(waitExit(absent, 30000), 1) << readFile(absentOut);
    EXPECT_NE(readFile(absentOut).find("result -3"), std::string::npos) << readFile(absentOut);
    // The list is copied now, before the later connects can add searches of their own to it.
    std::vector<std::string> seen = searches.destinations();
    int a = 0, b = 0;
    for (const std::string &d : seen) {
        a += d == "10.77.0.255";
        b += d == "172.16.255.255";
    }
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(a + b, static_cast<int>(seen.size()));

    // Both listens on the device host answer.
    for (const char *did : {kDid, kSecondDid}) {
        const std::string cliOut = tempPath(std::string("lan-cli-") + did);
        const pid_t c = spawnLogged(
            lab, cli,
            peer("--mode connect --flags 1 --bytes 1048576 --did " + std::string(did) + " --server " + servers),
            cliOut);
        EXPECT_EQ(waitExit(c, 30000), 0) << readFile(cliOut);
        const std::string out = readFile(cliOut);
        EXPECT_NE(out.find("mode 0 role 0"), std::string::npos) << out;
        EXPECT_NE(out.find("echo ok 1048576"), std::string::npos) << out;
    }

    // The devices never spoke to the server.
    const std::string log = readFile(serverLog);
    EXPECT_EQ(log.find("src=10.77.0.2:"), std::string::npos) << log;
    EXPECT_NE(log.find("src=10.77.0.10:"), std::string::npos) << log;
}

namespace {

// One router kind with what it must lead to: mode is the number both ends print after connecting,
// and natType is what detection reports. The name also goes into the log file names, which keeps
// the cases' output apart.
struct NatCase {
    const char *name;
    netlab::Lab::Nat nat;
    int mode;
    int natType;
};

class TesslineNat : public ::testing::TestWithParam<NatCase> {};

} // namespace

TEST_P(TesslineNat, ClientAndDeviceBehindRouters)
{
    REQUIRE_NETLAB();
    const NatCase &c = GetParam();
    netlab::Lab lab;
    NatNet net;
    ASSERT_TRUE(buildNat(lab, c.nat, &net));
    const std::string serverLog = tempPath(std::string(c.name) + "-server.log");
    ASSERT_TRUE(startServer(lab, net.srv, TESSLINE_SERVER_PATH,
                            "server 100.64.0.1,100.64.0.2,100.64.0.3\ndevice " + std::string(kDid) +
                                " key=nat-key\ndevice " + kRelayDid + " key=nat-key relay=1\n",
                            serverLog));
    const std::string &servers = net.servers;
    const std::string &cli = net.cli;
    const std::string &dev = net.dev;
    const std::string &rly = net.rly;

    // Detection from the client's side of its router.
    {
        // Detection runs inside the test process, so the block limits how long this thread stays
        // in the client's namespace. After initialization the checks are EXPECTs, so that a
        // mismatch still reaches the deinitialize call and the scale reset.
        tessline::setTimeScale(kScale);
        netlab::Enter in(cli);
        ASSERT_TRUE(in.ok());
        ASSERT_EQ(Tessline_Initialize(servers.c_str()), 0);
        st_Tessline_NetInfo info;
        EXPECT_EQ(Tessline_NetworkDetect(&info, 0), 0);
        EXPECT_EQ(info.NATType, c.natType);
        EXPECT_STREQ(info.MyWanIP, "100.64.0.10");
        EXPECT_STREQ(info.MyLanIP, "192.168.1.2");
        EXPECT_EQ(Tessline_DeInitialize(), 0);
        tessline::setTimeScale(1);
    }

    const std::string relayOut = tempPath(std::string(c.name) + "-relay.out");
    const std::string devOut = tempPath(std::string(c.name) + "-dev.out");
    spawnLogged(
        lab, rly,
        peer("--mode listen --share 1 --key k:nat-key --did " + std::string(kRelayDid) + " --server " + servers),
        relayOut);
    spawnLogged(lab, dev, peer("--mode listen --key k:nat-key --did " + std::string(kDid) + " --server " + servers),
                devOut);
    // The client may start only after the server has heard from the devices, since a connect that
    // came earlier could fail for that reason alone.
    ASSERT_TRUE(waitForText(serverLog, "SDEV_LGN_CRC", 10000)) << readFile(serverLog);
    ASSERT_TRUE(waitForText(serverLog, "src=100.64.0.20", 10000)) << readFile(serverLog);

    const std::string cliOut = tempPath(std::string(c.name) + "-cli.out");
    const pid_t client = spawnLogged(
        lab, cli, peer("--mode connect --flags 0 --bytes 1048576 --did " + std::string(kDid) + " --server " + servers),
        cliOut);
    EXPECT_EQ(waitExit(client, 40000), 0) << readFile(cliOut) << readFile(serverLog);
    const std::string out = readFile(cliOut);
    EXPECT_NE(out.find("mode " + std::to_string(c.mode) + " role 0"), std::string::npos) << out;
    EXPECT_NE(out.find("echo ok 1048576"), std::string::npos) << out;
    // The device is another process and may write its line after the client has exited, so its
    // output is polled for up to two seconds. Both ends must name the same mode, with role 0 on
    // the client and role 1 here.
    EXPECT_TRUE(waitForText(devOut, "mode " + std::to_string(c.mode) + " role 1", 2000)) << readFile(devOut);
}

INSTANTIATE_TEST_SUITE_P(Routers, TesslineNat,
                         ::testing::Values(NatCase{"Cone", netlab::Lab::Nat::Cone, 0, 2},
                                           NatCase{"Symmetric", netlab::Lab::Nat::Symmetric, 1, 3}),
                         [](const ::testing::TestParamInfo<NatCase> &i) { return std::string(i.param.name); });

// A name that cannot resolve, in a namespace with no way out, so the resolver's
// query never leaves the machine.
TEST(TesslineDetection, UnresolvedNameClearsOnlyItsFlag)
{
    REQUIRE_NETLAB();
    netlab::Lab lab;
    const std::string alone = lab.addNamespace("alone");
    ASSERT_FALSE(alone.empty());
    // Entered before the server starts and the library initializes, so that the sockets and
    // threads they create belong to this namespace as well.
    netlab::Enter in(alone);
    ASSERT_TRUE(in.ok());
    tessline::setTimeScale(kScale);
    tessline_server::Config config;
    std::uint32_t a = 0, b = 0;
    platform::parseIpv4("127.0.0.1", &a);
    platform::parseIpv4("127.0.0.3", &b);
    // The server listens on the two addresses that surround the bad name in the list, so there is
    // a usable entry both before and after the failed lookup.
    config.addresses = {a, b};
    tessline_server::Server server(config);
    ASSERT_TRUE(server.start());
    const std::string servers = tessline_server::encodeNames("127.0.0.1,no-such-server.invalid,127.0.0.3,");
    ASSERT_EQ(Tessline_Initialize(servers.c_str()), 0);
    st_Tessline_NetInfo info;
    ASSERT_EQ(Tessline_NetworkDetect(&info, 0), 0);
    // Only the name flag drops to 0. The answered and reachable flags stay 1, and the NAT type is
    // the same 2 that the cone router case expects.
    EXPECT_EQ(info.ServerNamesResolved, 0);
    EXPECT_EQ(info.ServerAnswered, 1);
    EXPECT_EQ(info.InternetReachable, 1);
    EXPECT_EQ(info.NATType, 2);
    EXPECT_STREQ(info.MyWanIP, "127.0.0.1");
    EXPECT_EQ(Tessline_DeInitialize(), 0);
    server.stop();
    tessline::setTimeScale(1);
}
