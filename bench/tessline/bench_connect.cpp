// Time to a ready session on a LAN, by hole punching through two cone NATs and
// through a relaying device behind two symmetric NATs, and the goodput of an
// echo through the relay against a direct session in the same run. The test
// server, the device and the relaying device run as processes in private
// namespaces; the client runs here. As root.
//   bench_connect [--runs N] [--mib M]
#include "netlab.h"
#include "p2p_lab.h"

#include "tessline/tessline_api.h"

#include "BuildPaths.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace p2plab;
using Clock = std::chrono::steady_clock;

namespace {

constexpr char kDid[] = "BNCH-000401-QWERT";
constexpr char kRelayDid[] = "BNCH-000402-RELAY";

int gRuns = 3;
int gMiB = 16;

std::string peer(const std::string &args)
{
    return std::string(TESSLINE_PEER_PATH) + " " + args;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Echoes gMiB through the session; MiB/s of the bytes that came back.
double echoGoodput(int h)
{
    const std::size_t total = static_cast<std::size_t>(gMiB) << 20;
    std::thread writer([&] {
        std::vector<char> chunk(64 * 1024, 'x');
        for (std::size_t done = 0; done < total; done += chunk.size()) {
            std::uint32_t pending = 0;
            while (Tessline_Check_Buffer(h, 0, &pending, nullptr) == 0 && pending > 4u << 20)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (Tessline_Write(h, 0, chunk.data(), static_cast<int>(chunk.size())) < 0)
                return;
        }
    });
    const auto start = Clock::now();
    std::vector<char> buf(64 * 1024);
    std::size_t got = 0;
    while (got < total && Clock::now() - start < std::chrono::seconds(60)) {
        int n = static_cast<int>(buf.size());
        const int rc = Tessline_Read(h, 0, buf.data(), &n, 1000);
        got += static_cast<std::size_t>(n);
        if (rc != 0 && rc != TESSLINE_ERR_TIME_OUT)
            break;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    writer.join();
    return got == total ? static_cast<double>(total) / (1 << 20) / seconds : 0;
}

struct Sample {
    double connectMs = 0;
    double mibPerSecond = 0;
    int mode = -1;
};

// One connect from the client's namespace to a device that listens (and echoes) in its own.
Sample connectOnce(netlab::Lab &lab, const std::string &cli, const std::string &dev, const std::string &servers,
                   const std::string &listenArgs, std::uint8_t flags, bool measureGoodput)
{
    Sample s;
    const std::string out = tempPath("bench-dev.out");
    const pid_t device = spawnLogged(
        lab, dev, peer("--mode listen --did " + std::string(kDid) + " --server " + servers + " " + listenArgs), out);
    netlab::Enter in(cli);
    if (!in.ok() || Tessline_Initialize(servers.c_str()) != 0)
        return s;
    // Detection is due once a day; take it out of the connect time.
    st_Tessline_NetInfo info;
    (void)Tessline_NetworkDetect(&info, 0);
    // Give the device time to log in.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const auto start = Clock::now();
    const int h = Tessline_Connect(kDid, flags, 0);
    s.connectMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (h >= 0) {
        st_Tessline_SessionInfo si;
        if (Tessline_Check(h, &si) == 0)
            s.mode = si.ConnectionMode;
        if (measureGoodput)
            s.mibPerSecond = echoGoodput(h);
        (void)Tessline_Close(h);
    }
    (void)Tessline_DeInitialize();
    lab.stop(device);
    return s;
}

void report(const char *name, const std::vector<Sample> &samples, bool goodput)
{
    std::vector<double> ms, mibs;
    int wrongMode = 0;
    for (const Sample &s : samples) {
        ms.push_back(s.connectMs);
        mibs.push_back(s.mibPerSecond);
        wrongMode += s.mode < 0;
    }
    std::printf("%-26s connect median %8.1f ms", name, median(ms));
    if (goodput)
        std::printf("   echo goodput median %7.2f MiB/s", median(mibs));
    std::printf("   failed %d of %zu\n", wrongMode, samples.size());
    std::fflush(stdout);
}

void lanRun()
{
    netlab::Lab lab;
    const std::string seg = lab.addSegment("lan");
    const std::string cli = lab.addNamespace("cli");
    const std::string dev = lab.addNamespace("dev");
    if (seg.empty() || cli.empty() || dev.empty() || !lab.attach(cli, seg, "eth0", "10.88.0.2/24") ||
        !lab.attach(dev, seg, "eth0", "10.88.0.3/24")) {
        std::printf("lan: cannot build the network\n");
        return;
    }
    // No server anywhere: the device stays off the servers, the client searches the LAN.
    const std::string servers = serverFor({"10.88.0.100"});
    std::vector<Sample> samples;
    for (int i = 0; i < gRuns; ++i)
        samples.push_back(connectOnce(lab, cli, dev, servers, "--internet 0", 1, false));
    report("LAN search", samples, false);
}

void natRun(netlab::Lab::Nat kind, const char *name)
{
    netlab::Lab lab;
    NatNet net;
    if (!buildNat(lab, kind, &net) ||
        !startServer(lab, net.srv, TESSLINE_SERVER_PATH,
                     std::string("server 100.64.0.1,100.64.0.2,100.64.0.3\ndevice ") + kDid + " key=bench\ndevice " +
                         kRelayDid + " key=bench relay=1\n",
                     tempPath("bench-server.log"))) {
        std::printf("%s: cannot build the network\n", name);
        return;
    }
    const std::string relayOut = tempPath("bench-relay.out");
    spawnLogged(
        lab, net.rly,
        peer("--mode listen --share 1 --key k:bench --did " + std::string(kRelayDid) + " --server " + net.servers),
        relayOut);
    std::this_thread::sleep_for(std::chrono::milliseconds(6000)); // the relay's detection and login
    std::vector<Sample> samples;
    for (int i = 0; i < gRuns; ++i)
        samples.push_back(connectOnce(lab, net.cli, net.dev, net.servers, "--key k:bench", 0, true));
    report(name, samples, true);
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            gRuns = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--mib") == 0)
            gMiB = std::max(1, std::atoi(argv[i + 1]));
    }
    std::string why;
    if (!netlab::available(&why)) {
        std::printf("bench_connect needs private namespaces: %s\n", why.c_str());
        return 0;
    }
    lanRun();
    natRun(netlab::Lab::Nat::Cone, "hole punching (cone NATs)");
    natRun(netlab::Lab::Nat::Symmetric, "relay (symmetric NATs)");
    return 0;
}
