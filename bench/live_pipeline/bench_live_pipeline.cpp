// N cameras of the client watching N emulated 1080p H.264 devices at 25 fps
// through the whole live pipeline (session, stream buffers, decode threads,
// picture delivery to the video surfaces), next to FFmpeg decoding the same
// N streams alone at the same frame rate, one thread each, right before and
// after each N so the ratio moves with the machine's load as the runs did. Both device families run: by address
// (TCP) and by DID over the peer-to-peer library, with the test server beside
// the devices; the peer-to-peer family is compared with the address family of
// the same N.
//
// Usage: bench_live_pipeline [--family rq|p2p|both] [--rounds K=3] [--loss-cameras N=4]
//                            [--no-loss | --loss-only] [seconds=30] [N ...=1 4 16 36]
// Each family and N runs in a process of its own (so peak memory is its own),
// with the emulated devices (and the test server) in a further process (so
// their cost is not counted). Each N runs K rounds, the families taking turns
// (rq p2p, p2p rq, ...), and the figures are the medians: one run against the
// other family's a minute later would compare two states of a shared machine.
// A thread in the client and one in the devices' process wake every 10 ms and
// note when they woke late, so a stall of a whole process or of the machine
// shows apart from one of the pipeline.
// As root, a last run puts the devices and the client in two private network
// namespaces that drop 1 % of the packets arriving in each (iptables), and
// gives each camera's longest gap between pictures.
// The surfaces take every picture (kept shared, as the tiles keep it) but are
// not drawn: drawing is the GL driver's work, which under Xvfb is software.
#include "../support/bench_process.h"
#include "TQ_Camera.h"
#include "app/TQ_AppManager.h"
#include "emulator/emulator.h"
#include "emulator/frame_source.h"
#include "live/video/TQ_OpenglWidget.h"
#include "netlab.h"
#include "platform/time.h"
#include "session/kvp2p_appsdk.h"
#include "tessline_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kResolution1080p = 6;
constexpr int kFps = 25;
constexpr int kKeyInterval = 50;
constexpr char kP2PKey[] = "bench-p2p-key";
constexpr int kStartLimitMs = 30000;
// The first argument of the program that plays the devices of one run.
constexpr char kDevicesMode[] = "--devices-of-run";

enum class Family { Rq, P2p };

const char *familyName(Family f)
{
    return f == Family::P2p ? "p2p" : "rq ";
}

std::string didOf(int i)
{
    char did[32];
    std::snprintf(did, sizeof did, "VLDN-%06d-BENCH", 100 + i);
    return did;
}

// Where a run's devices, test server and client live: this host's loopback, or
// the namespaces of the loss run.
struct Placement {
    std::string deviceNs, clientNs, serverNs;
    std::string deviceAddress = "127.0.0.1";
    std::vector<std::string> servers; // the test server's addresses, beside the devices
    std::string serverString() const
    {
        std::string names;
        for (const std::string &a : servers)
            names += a + ",";
        return tessline_server::encodeNames(names);
    }
};

// Loopback addresses of this bench run for the test server, so it meets no
// other server on 127.0.0.1 to 127.0.0.3.
std::vector<std::string> loopbackServers()
{
    const unsigned pid = static_cast<unsigned>(getpid());
    const std::string net = "127." + std::to_string(20 + pid % 200) + "." + std::to_string((pid / 200) % 250 + 1) + ".";
    return {net + "1", net + "2", net + "3"};
}

long currentRssKb()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

emulator::DeviceConfig deviceConfig(Family family, int i, const Placement &where)
{
    emulator::DeviceConfig c;
    c.name = "cam" + std::to_string(i);
    c.family = family == Family::P2p ? "p2p" : "rq";
    c.address = where.deviceAddress;
    if (family == Family::P2p) {
        c.did = didOf(i);
        c.p2pKey = std::string("bench:") + kP2PKey;
        c.p2pServers = where.serverString();
    }
    c.users.push_back({"admin", "bench-pw", 1});
    c.series = 'X';
    c.videoCodec = 2;
    c.resolution = kResolution1080p;
    c.fps = kFps;
    c.keyInterval = kKeyInterval;
    c.audioCodec = 0;
    c.maxSessions = 2;
    return c;
}

// The monotonic clock every process of the run shares, in ms.
long long steadyMs()
{
    return static_cast<long long>(platform::monotonicMs());
}

// The machine's stolen time so far (the hypervisor ran something else), in ms
// summed over every core.
long long stealMs()
{
    std::ifstream f("/proc/stat");
    std::string cpu;
    long long v[8] = {};
    if (!(f >> cpu) || cpu != "cpu")
        return 0;
    for (long long &x : v)
        f >> x;
    return v[7] * 1000 / sysconf(_SC_CLK_TCK);
}

// Datagrams this machine dropped so far because a socket's receive buffer
// was full (every process; the bench runs on a quiet machine).
long long udpReceiveBufferDrops()
{
    std::ifstream f("/proc/net/snmp");
    std::string names, values;
    while (std::getline(f, names) && std::getline(f, values)) {
        if (names.rfind("Udp:", 0) != 0)
            continue;
        std::istringstream n(names), v(values);
        std::string name, value;
        while (n >> name && v >> value)
            if (name == "RcvbufErrors")
                return std::atoll(value.c_str());
    }
    return 0;
}

// A thread that asks to wake every 10 ms and notes each wake that came late:
// when its process, or the machine under it, stops, it shows here. Its own CPU
// time is known, so the client's figure can leave it out.
class StallWatch {
public:
    static constexpr long long kLate = 50;
    static constexpr std::size_t kMost = 64; // stalls kept
    struct Stall {
        long long endMs = 0; // steady clock
        long long lengthMs = 0;
    };
    void start()
    {
        thread_ = std::thread([this] { run(); });
    }
    std::vector<Stall> stop()
    {
        quit_ = true;
        thread_.join();
        return stalls_;
    }
    double cpuSeconds() const { return cpuSeconds_; }

private:
    void run()
    {
        long long last = steadyMs();
        while (!quit_) {
            usleep(10000);
            const long long now = steadyMs();
            if (now - last >= kLate && stalls_.size() < kMost)
                stalls_.push_back({now, now - last});
            last = now;
        }
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        cpuSeconds_ = static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) / 1e9;
    }
    double cpuSeconds_ = 0;
    std::atomic<bool> quit_{false};
    std::thread thread_;
    std::vector<Stall> stalls_;
};

// Moves this (single-threaded) process into a namespace for good; the threads
// it starts later stay there too.
bool enterForGood(const std::string &ns)
{
    if (ns.empty())
        return true;
    static std::unique_ptr<netlab::Enter> inside;
    inside = std::make_unique<netlab::Enter>(ns);
    return inside->ok();
}

// The test server for the P2P devices, with every DID known.
std::unique_ptr<tessline_server::Server> startServer(int n, const Placement &where)
{
    tessline_server::Config config;
    for (const std::string &a : where.servers) {
        std::uint32_t address = 0;
        if (!platform::parseIpv4(a.c_str(), &address))
            return nullptr;
        config.addresses.push_back(address);
    }
    for (int i = 0; i < n; ++i) {
        tessline_server::DeviceEntry e;
        e.did = didOf(i);
        e.key = kP2PKey;
        config.devices.push_back(e);
    }
    auto server = std::make_unique<tessline_server::Server>(config);
    // Its thread and sockets stay in the namespace they were made in.
    std::unique_ptr<netlab::Enter> inside;
    if (!where.serverNs.empty())
        inside = std::make_unique<netlab::Enter>(where.serverNs);
    return (!inside || inside->ok()) && server->start() ? std::move(server) : nullptr;
}

// Child process: plays n devices until the parent closes the pipe; reports
// their ports (0 for P2P devices) once every device can be reached, and at the
// end the stalls its watch saw.
[[noreturn]] void runDevices(Family family, int n, const Placement &where, int portsFd, int quitFd)
{
    std::vector<emulator::DeviceConfig> configs;
    for (int i = 0; i < n; ++i)
        configs.push_back(deviceConfig(family, i, where));
    std::unique_ptr<tessline_server::Server> server;
    emulator::Emulator emu;
    std::string error;
    std::vector<int> ports;
    if (family == Family::P2p)
        server = startServer(n, where);
    if (enterForGood(where.deviceNs) && (family == Family::Rq || server) && emu.start(configs, &error)) {
        QElapsedTimer wait;
        wait.start();
        bool online = family == Family::Rq;
        while (!online && wait.elapsed() < kStartLimitMs) {
            online = true;
            for (int i = 0; i < n && online; ++i)
                online = server->deviceOnline(didOf(i));
            if (!online)
                usleep(20000);
        }
        for (int i = 0; i < n && online; ++i)
            ports.push_back(emu.device(static_cast<std::size_t>(i))->port());
    }
    const int count = static_cast<int>(ports.size());
    if (write(portsFd, &count, sizeof(count)) < 0 ||
        (count > 0 && write(portsFd, ports.data(), sizeof(int) * ports.size()) < 0))
        _exit(1);
    StallWatch watch;
    watch.start();
    char c;
    while (read(quitFd, &c, 1) > 0) {
    }
    const std::vector<StallWatch::Stall> stalls = watch.stop();
    const int stallCount = static_cast<int>(stalls.size());
    if (write(portsFd, &stallCount, sizeof(stallCount)) < 0 ||
        (stallCount > 0 && write(portsFd, stalls.data(), sizeof(StallWatch::Stall) * stalls.size()) < 0))
        _exit(1);
    close(portsFd);
    emu.stop();
    if (server)
        server->stop();
    _exit(0);
}

struct RunResult {
    double cpuPerFrameMs = 0;
    long long decoded = 0, expected = 0, overflowed = 0, replaced = 0, waitKey = 0;
    double memPerCameraMb = 0;
    long peakMb = 0;
    std::vector<qint64> longestGapMs; // per camera
};

// Picture arrival times of one camera while the measurement runs, and how
// late each picture came against the device's time stamp: the least delay is
// the path's own, anything above it waited in a queue on the way.
struct GapWatch {
    static constexpr qint64 kLong = 150; // a gap this long is listed with its time
    struct LongGap {
        qint64 end, length, delay;
    };
    bool measuring = false;
    qint64 last = -1;
    qint64 longest = 0;
    qint64 leastDelay = 0, mostDelay = 0;
    bool delaySeen = false;
    std::vector<LongGap> longGaps; // the first few
    void picture(qint64 now, qint64 stamp)
    {
        const qint64 delay = now - stamp;
        if (measuring) {
            leastDelay = delaySeen ? std::min(leastDelay, delay) : delay;
            mostDelay = delaySeen ? std::max(mostDelay, delay) : delay;
            delaySeen = true;
        }
        if (measuring && last >= 0) {
            longest = std::max(longest, now - last);
            if (now - last >= kLong && longGaps.size() < 8)
                longGaps.push_back({now, now - last, delay});
        }
        last = now;
    }
    // At the end: a camera that stopped counts its silence up to then.
    void end(qint64 now)
    {
        if (last >= 0)
            longest = std::max(longest, now - last);
    }
    qint64 queued() const { return mostDelay - leastDelay; }
};

TQ_DeviceInfo cameraRecord(Family family, int i, const Placement &where, int port)
{
    TQ_DeviceInfo rec;
    if (family == Family::P2p) {
        rec.did = QString::fromStdString(didOf(i));
        rec.isp2p = 1;
    } else {
        rec.did = QString::fromStdString(where.deviceAddress);
        rec.port = port;
        rec.isp2p = 0;
    }
    rec.user = QStringLiteral("admin");
    rec.pwd = QStringLiteral("bench-pw");
    return rec;
}

// Runs the event loop for ms, asleep between events: a loop of processEvents
// calls would spin a core, in the profile and beside the other runs.
void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// What a run reports back to the parent, which compares the families.
struct RunSummary {
    double cpuPerFrameMs = 0;
    long long replaced = 0, overflowed = 0;
    long long longestGapMs = 0;
    // The longest late wake of the client's and the devices' watch while the run measured.
    long long clientStallMs = 0, deviceStallMs = 0;
};

// The stalls that ended inside [from, to] (steady clock) as text relative to
// from, and the longest of them.
std::string stallsIn(const std::vector<StallWatch::Stall> &stalls, long long from, long long to, long long *longest)
{
    std::string text;
    *longest = 0;
    for (const StallWatch::Stall &st : stalls)
        if (st.endMs >= from && st.endMs <= to) {
            text += " " + std::to_string(st.lengthMs) + " ms ending at " + std::to_string(st.endMs - from) + " ms;";
            *longest = std::max(*longest, st.lengthMs);
        }
    return text.empty() ? " none" : text;
}

// Child process: the client side for n cameras of one family.
int runClient(Family family, int n, int seconds, bool perCameraGaps, const Placement &where, int summaryFd, int argc,
              char **argv)
{
    int portsPipe[2], quitPipe[2];
    if (pipe(portsPipe) != 0 || pipe(quitPipe) != 0)
        return 1;
    const pid_t devices = fork();
    if (devices == 0) {
        close(portsPipe[0]);
        close(quitPipe[1]);
        // A fresh program, not a copy of this one: the peer-to-peer library's
        // wake-up handles are made at start-up, and a copy would share them
        // with the client's.
        std::vector<std::string> args = {"bench_live_pipeline",
                                         kDevicesMode,
                                         family == Family::P2p ? "p2p" : "rq",
                                         std::to_string(n),
                                         std::to_string(portsPipe[1]),
                                         std::to_string(quitPipe[0]),
                                         where.deviceAddress,
                                         where.deviceNs.empty() ? "-" : where.deviceNs,
                                         where.serverNs.empty() ? "-" : where.serverNs};
        args.insert(args.end(), where.servers.begin(), where.servers.end());
        std::vector<char *> argvDevices;
        for (std::string &a : args)
            argvDevices.push_back(&a[0]);
        argvDevices.push_back(nullptr);
        execv("/proc/self/exe", argvDevices.data());
        _exit(127);
    }
    close(portsPipe[1]);
    close(quitPipe[0]);
    int count = 0;
    std::vector<int> ports;
    if (read(portsPipe[0], &count, sizeof(count)) == sizeof(count) && count == n) {
        ports.resize(static_cast<std::size_t>(n));
        if (read(portsPipe[0], ports.data(), sizeof(int) * ports.size()) != static_cast<ssize_t>(sizeof(int) * n))
            ports.clear();
    }
    if (static_cast<int>(ports.size()) != n) {
        std::fprintf(stderr, "the emulated devices did not start\n");
        return 1;
    }
    if (!enterForGood(where.clientNs)) {
        std::fprintf(stderr, "cannot enter the client's namespace\n");
        return 1;
    }
    if (family == Family::P2p) {
        // Before the cameras: the first initialise names the servers, later ones change nothing.
        TQ_P2PInitEntry entries[2];
        std::memset(entries, 0, sizeof(entries));
        std::strcpy(entries[0].prefix, "VIEW");
        std::strncpy(entries[0].initString, where.serverString().c_str(), sizeof(entries[0].initString) - 1);
        std::strcpy(entries[1].prefix, "CAMERA");
        if (KVP2P_Initialize(entries, 2) != 0) {
            std::fprintf(stderr, "the peer-to-peer library did not start\n");
            return 1;
        }
    }

    QApplication app(argc, argv);
    TQ_AppManager::getInstance()->setAllowRGB(0);
    const long baseRssKb = currentRssKb();
    std::vector<std::unique_ptr<TQ_Camera>> cameras;
    std::vector<std::unique_ptr<TQ_OpenglWidget>> surfaces;
    std::vector<GapWatch> gaps(static_cast<std::size_t>(n));
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < n; ++i) {
        auto cam = std::make_unique<TQ_Camera>(cameraRecord(family, i, where, ports[static_cast<std::size_t>(i)]));
        auto surface = std::make_unique<TQ_OpenglWidget>();
        TQ_OpenglWidget *s = surface.get();
        GapWatch *gap = &gaps[static_cast<std::size_t>(i)];
        QObject::connect(
            cam.get(), &TQ_Camera::sig_receiveOneVideoFrame, s,
            [s, gap, &clock](QString, int kind, QByteArray data, int, int w, int h, int stamp, int, int, int, void *) {
                if (kind != TQ_FrameKind::LiveI420)
                    return;
                gap->picture(clock.elapsed(), static_cast<unsigned>(stamp));
                s->OnReadDataYUV(data, w, h);
            });
        cam->connectToDevice();
        cameras.push_back(std::move(cam));
        surfaces.push_back(std::move(surface));
    }
    QElapsedTimer wait;
    wait.start();
    // A connect that ends without the camera online is tried again, as the
    // user would; how often that happened is part of the result.
    int retries = 0;
    auto allOnline = [&] {
        bool all = true;
        for (std::size_t i = 0; i < cameras.size(); ++i) {
            const auto &c = cameras[i];
            const int status = c->getStatus(TQ_Camera::KindConnection);
            if (status > SESSION_STATUS_INITIALISING && status != SESSION_STATUS_CONNECTED && retries < 3 * n) {
                std::fprintf(stderr, "%s camera %zu: connect ended with status %d after %lld ms, trying again\n",
                             familyName(family), i, status, static_cast<long long>(wait.elapsed()));
                ++retries;
                c->connectToDevice();
            }
            all = all && c->isOnline();
        }
        return all;
    };
    while (!allOnline() && wait.elapsed() < kStartLimitMs)
        runEventsFor(20);
    if (!allOnline()) {
        std::fprintf(stderr, "not every camera came online\n");
        return 1;
    }
    for (auto &c : cameras)
        c->startVideo();
    // Settle: every stream past its first key frame and the decoders warm.
    runEventsFor(3000);

    std::vector<TQ_Camera::StreamStats> before;
    for (auto &c : cameras)
        before.push_back(c->streamStats());
    for (GapWatch &g : gaps)
        g.measuring = true;
    const qint64 measureStart = clock.elapsed();
    const long long measureStartSteady = steadyMs();
    const long long steal0 = stealMs();
    const long long drops0 = udpReceiveBufferDrops();
    StallWatch watch;
    watch.start();
    rusage r0{};
    getrusage(RUSAGE_SELF, &r0);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    rusage r1{};
    getrusage(RUSAGE_SELF, &r1);
    const qint64 end = clock.elapsed();
    const long long endSteady = steadyMs();
    const long long stolen = stealMs() - steal0;
    const long long drops = udpReceiveBufferDrops() - drops0;
    const std::vector<StallWatch::Stall> clientStalls = watch.stop();
    const double watchCpu = watch.cpuSeconds();

    RunResult res;
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        const auto after = cameras[i]->streamStats();
        res.decoded += after.picturesDecoded - before[i].picturesDecoded;
        res.overflowed += after.blocksOverflowed - before[i].blocksOverflowed;
        res.replaced += after.picturesReplaced - before[i].picturesReplaced;
        res.waitKey += after.blocksWaitingKey - before[i].blocksWaitingKey;
        gaps[i].end(end);
        res.longestGapMs.push_back(gaps[i].longest);
    }
    res.expected = static_cast<long long>(n) * kFps * seconds;
    res.cpuPerFrameMs =
        res.decoded > 0 ? (cpuSeconds(r1) - cpuSeconds(r0) - watchCpu) * 1000.0 / static_cast<double>(res.decoded) : 0;
    res.peakMb = peakRssKb() / 1024;
    res.memPerCameraMb = static_cast<double>(peakRssKb() - baseRssKb) / 1024.0 / n;
    for (auto &c : cameras)
        c->stopVideo();
    cameras.clear();
    surfaces.clear();
    close(quitPipe[1]);
    std::vector<StallWatch::Stall> deviceStalls;
    int stallCount = 0;
    if (read(portsPipe[0], &stallCount, sizeof(stallCount)) == sizeof(stallCount) && stallCount > 0 &&
        static_cast<std::size_t>(stallCount) <= StallWatch::kMost) {
        deviceStalls.resize(static_cast<std::size_t>(stallCount));
        const ssize_t want = static_cast<ssize_t>(sizeof(StallWatch::Stall) * deviceStalls.size());
        if (read(portsPipe[0], deviceStalls.data(), static_cast<std::size_t>(want)) != want)
            deviceStalls.clear();
    }
    close(portsPipe[0]);
    waitpid(devices, nullptr, 0);

    const long long dropped = res.overflowed + res.replaced;
    const qint64 longest = *std::max_element(res.longestGapMs.begin(), res.longestGapMs.end());
    std::printf("%s N=%-3d  decoded %7lld of %7lld expected (%5.1f%%)  CPU/frame %6.2f ms  blocks lost %lld  "
                "pictures superseded %lld  frames held for a key %lld  peak RSS %ld MB  per camera %.1f MB  "
                "longest gap %lld ms  connects tried again %d\n",
                familyName(family), n, res.decoded, res.expected,
                100.0 * static_cast<double>(res.decoded) / static_cast<double>(res.expected), res.cpuPerFrameMs,
                res.overflowed, res.replaced, res.waitKey, res.peakMb, res.memPerCameraMb,
                static_cast<long long>(longest), retries);
    RunSummary summary;
    summary.cpuPerFrameMs = res.cpuPerFrameMs;
    summary.replaced = res.replaced;
    summary.overflowed = res.overflowed;
    summary.longestGapMs = static_cast<long long>(longest);
    const std::string clientText = stallsIn(clientStalls, measureStartSteady, endSteady, &summary.clientStallMs);
    const std::string deviceText = stallsIn(deviceStalls, measureStartSteady, endSteady, &summary.deviceStallMs);
    if (write(summaryFd, &summary, sizeof summary) != static_cast<ssize_t>(sizeof summary))
        return 1;
    // When the long gaps fall together, the whole client stalled; one camera
    // alone points at its stream. A picture that ends a gap and came far later
    // than its path's least delay was held on the way; one on time points at
    // the device.
    std::string longGaps;
    qint64 mostQueued = 0;
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        mostQueued = std::max(mostQueued, gaps[i].queued());
        for (const auto &g : gaps[i].longGaps)
            longGaps += " camera " + std::to_string(i) + " " + std::to_string(g.length) + " ms ending at " +
                        std::to_string(g.end - measureStart) + " ms, its picture " +
                        std::to_string(g.delay - gaps[i].leastDelay) + " ms late;";
    }
    if (!longGaps.empty())
        std::printf("       gaps of %lld ms or more:%s\n", static_cast<long long>(GapWatch::kLong), longGaps.c_str());
    std::printf("       late wakes of %lld ms or more of a thread that wakes every 10 ms: client%s devices%s; "
                "machine's stolen time %lld ms (all cores); most a picture waited on the way %lld ms; datagrams "
                "dropped by full receive buffers (machine) %lld\n",
                StallWatch::kLate, clientText.c_str(), deviceText.c_str(), stolen, static_cast<long long>(mostQueued),
                drops);
    if (!perCameraGaps)
        std::printf("       frames dropped %lld (aim 0 at N=16); memory per camera %.1f MB (aim under 40)\n", dropped,
                    res.memPerCameraMb);
    else {
        std::printf("       longest gap between pictures per camera (ms):");
        for (qint64 g : res.longestGapMs)
            std::printf(" %lld", static_cast<long long>(g));
        std::printf("\n");
    }
    std::fflush(stdout);
    return 0;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 == 1 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Runs one family and N in a process of its own; false when it failed.
bool runOne(Family family, int n, int seconds, bool perCameraGaps, const Placement &where, int argc, char **argv,
            RunSummary *summary)
{
    std::fflush(stdout);
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        _exit(runClient(family, n, seconds, perCameraGaps, where, fds[1], argc, argv));
    }
    close(fds[1]);
    RunSummary got;
    const bool read_ = read(fds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !read_) {
        std::printf("%s N=%d failed\n", familyName(family), n);
        return false;
    }
    if (summary)
        *summary = got;
    return true;
}

// Counts every packet arriving in ns, then drops 1 % of them at random.
bool addLoss(const std::string &ns, const std::string &tool)
{
    const std::string ipt = "ip netns exec " + ns + " " + tool + " -A INPUT ";
    return netlab::run(ipt) && netlab::run(ipt + "-m statistic --mode random --probability 0.01 -j DROP");
}

// The iptables program that works in a namespace here, or empty.
std::string workingIptables(const std::string &ns)
{
    for (const char *tool : {"iptables", "iptables-legacy"}) {
        if (addLoss(ns, tool))
            return tool;
        (void)netlab::run("ip netns exec " + ns + " " + tool + " -F INPUT");
    }
    return {};
}

// What arrived in the namespace (the counting rule) and what the drop rule dropped.
std::string dropCounts(const std::string &ns, const std::string &tool)
{
    const std::string command = "ip netns exec " + ns + " " + tool + " -L INPUT -v -n -x 2>/dev/null";
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return "?";
    std::vector<long long> rules;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        long long packets = 0;
        if (std::sscanf(line, "%lld", &packets) == 1)
            rules.push_back(packets);
    }
    pclose(p);
    if (rules.size() != 2)
        return "?";
    char text[96];
    std::snprintf(text, sizeof text, "%lld of %lld (%.2f%%)", rules[1], rules[0],
                  rules[0] > 0 ? 100.0 * static_cast<double>(rules[1]) / static_cast<double>(rules[0]) : 0.0);
    return text;
}

// Both families again between two namespaces, each dropping 1 % of what arrives.
void lossRun(const std::vector<Family> &families, int n, int seconds, int argc, char **argv)
{
    std::printf("\nwith 1 %% loss on arrival in both namespaces (iptables statistic, random), N=%d, %d s:\n", n,
                seconds);
    std::string why;
    if (!netlab::available(&why)) {
        std::printf("(loss run skipped: %s)\n", why.c_str());
        return;
    }
    if (std::system("command -v iptables >/dev/null 2>&1 || command -v iptables-legacy >/dev/null 2>&1") != 0) {
        std::printf("(loss run skipped: iptables is not installed; it is in scripts/packages.txt)\n");
        return;
    }
    netlab::Lab lab;
    const std::string segment = lab.addSegment("seg");
    Placement where;
    where.deviceNs = lab.addNamespace("dev");
    where.clientNs = lab.addNamespace("cli");
    where.serverNs = lab.addNamespace("srv");
    where.deviceAddress = "10.79.0.2";
    where.servers = {"10.79.0.100", "10.79.0.101", "10.79.0.102"};
    // No segments bundled past the MTU, so TCP meets the loss per packet as the UDP channel does.
    const auto oneSegment = [&](const std::string &ns) { return lab.ip(ns, "link set eth0 gso_max_size 1500"); };
    if (segment.empty() || where.deviceNs.empty() || where.clientNs.empty() || where.serverNs.empty() ||
        !lab.attach(where.deviceNs, segment, "eth0", "10.79.0.2/24") ||
        !lab.attach(where.clientNs, segment, "eth0", "10.79.0.10/24") ||
        !lab.attach(where.serverNs, segment, "eth0", "10.79.0.100/24") ||
        !lab.addAddresses(where.serverNs, "eth0", {"10.79.0.101/24", "10.79.0.102/24"}) ||
        !oneSegment(where.deviceNs) || !oneSegment(where.clientNs)) {
        std::printf("(loss run skipped: the namespaces could not be made)\n");
        return;
    }
    const std::string tool = workingIptables(where.deviceNs);
    if (tool.empty() || !addLoss(where.clientNs, tool)) {
        std::printf("(loss run skipped: iptables cannot add the statistic rule in a namespace)\n");
        return;
    }
    for (Family f : families) {
        for (const std::string &ns : {where.deviceNs, where.clientNs})
            (void)netlab::run("ip netns exec " + ns + " " + tool + " -Z INPUT");
        runOne(f, n, seconds, true, where, argc, argv, nullptr);
        std::printf("       packets dropped on arrival (%s): devices' side %s, client's side %s\n", tool.c_str(),
                    dropCounts(where.deviceNs, tool).c_str(), dropCounts(where.clientNs, tool).c_str());
    }
}

// The 1080p loop written out `repeat` times as one raw H.264 file; empty on failure.
std::string writeLoopFile(int repeat, long long *frames)
{
    auto loop = emulator::defaultFrameSource()->video(2, kResolution1080p, kFps, kKeyInterval);
    if (!loop)
        return {};
    char path[] = "/tmp/bench_live_pipeline_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    *frames = 0;
    for (int r = 0; r < repeat; ++r)
        for (const auto &f : loop->frames) {
            if (write(fd, f.data.data(), f.data.size()) < 0) {
                close(fd);
                unlink(path);
                return {};
            }
            ++*frames;
        }
    close(fd);
    return path;
}

// FFmpeg alone: n copies of the ffmpeg program decoding the loop on one thread
// each, side by side; CPU per frame in ms. Paced, each reads at the stream's
// 25 fps as a camera delivers it, so its decoder wakes once a frame as the
// client's do (here that costs about twice a decoder running flat out, whose
// caches stay warm); flat out, one copy decodes as fast as it can.
double ffmpegAlone(int n, bool paced)
{
    long long frames = 0;
    const std::string path = writeLoopFile(paced ? 2 : 4, &frames);
    if (path.empty())
        return -1;
    std::vector<pid_t> children;
    for (int i = 0; i < (paced ? n : 1); ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            if (paced)
                execlp("ffmpeg", "ffmpeg", "-nostdin", "-re", "-threads", "1", "-framerate", "25", "-f", "h264", "-i",
                       path.c_str(), "-f", "null", "-", static_cast<char *>(nullptr));
            else
                execlp("ffmpeg", "ffmpeg", "-nostdin", "-threads", "1", "-f", "h264", "-i", path.c_str(), "-f", "null",
                       "-", static_cast<char *>(nullptr));
            _exit(127);
        }
        if (pid > 0)
            children.push_back(pid);
    }
    double cpu = 0;
    bool ok = !children.empty();
    for (pid_t pid : children) {
        int status = 0;
        rusage ru{};
        wait4(pid, &status, 0, &ru);
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        cpu += cpuSeconds(ru);
    }
    unlink(path.c_str());
    if (!ok)
        return -1;
    return cpu * 1000.0 / static_cast<double>(frames * static_cast<long long>(children.size()));
}

} // namespace

// The devices' program: kDevicesMode FAMILY N PORTS_FD QUIT_FD ADDRESS DEVICE_NS SERVER_NS SERVER...
[[noreturn]] void devicesMain(int argc, char **argv)
{
    if (argc < 9)
        _exit(2);
    Placement where;
    where.deviceAddress = argv[6];
    where.deviceNs = std::strcmp(argv[7], "-") == 0 ? "" : argv[7];
    where.serverNs = std::strcmp(argv[8], "-") == 0 ? "" : argv[8];
    for (int i = 9; i < argc; ++i)
        where.servers.push_back(argv[i]);
    runDevices(std::strcmp(argv[2], "p2p") == 0 ? Family::P2p : Family::Rq, std::atoi(argv[3]), where,
               std::atoi(argv[4]), std::atoi(argv[5]));
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], kDevicesMode) == 0)
        devicesMain(argc, argv);
    int seconds = 30;
    int lossCameras = 4;
    int rounds = 3;
    bool loss = true;
    bool lossOnly = false;
    std::vector<Family> families = {Family::Rq, Family::P2p};
    std::vector<int> counts;
    bool secondsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--family" && i + 1 < argc) {
            const std::string f = argv[++i];
            if (f == "rq")
                families = {Family::Rq};
            else if (f == "p2p")
                families = {Family::P2p};
            else if (f != "both") {
                std::fprintf(stderr, "--family takes rq, p2p or both\n");
                return 2;
            }
        } else if (a == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--loss-cameras" && i + 1 < argc) {
            lossCameras = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--no-loss") {
            loss = false;
        } else if (a == "--loss-only") {
            lossOnly = true;
        } else if (!secondsGiven) {
            seconds = std::max(1, std::atoi(argv[i]));
            secondsGiven = true;
        } else {
            counts.push_back(std::max(1, std::atoi(argv[i])));
        }
    }
    if (counts.empty())
        counts = {1, 4, 16, 36};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false");

    std::printf("live pipeline: %d s per run, %d round(s) per N, 1920x1080 H.264 at %d fps, key frame every %d\n",
                seconds, rounds, kFps, kKeyInterval);
    std::fflush(stdout);
    Placement loopback;
    loopback.servers = loopbackServers();
    // FFmpeg alone runs right before and after each N, so the ratio against it
    // moves with the machine's load as the runs between did.
    for (int n : lossOnly ? std::vector<int>() : counts) {
        const double ffBefore = ffmpegAlone(n, true);
        const double flatOut = ffmpegAlone(1, false);
        std::vector<RunSummary> got[2];
        std::vector<double> ratios; // p2p against rq, in each round both ran
        for (int r = 0; r < rounds; ++r) {
            std::vector<Family> order = families;
            if (r % 2 == 1)
                std::reverse(order.begin(), order.end());
            RunSummary round[2];
            bool ok[2] = {false, false};
            for (Family f : order) {
                const int k = f == Family::P2p ? 1 : 0;
                ok[k] = runOne(f, n, seconds, false, loopback, argc, argv, &round[k]);
                if (ok[k])
                    got[k].push_back(round[k]);
            }
            if (ok[0] && ok[1] && round[0].cpuPerFrameMs > 0)
                ratios.push_back(round[1].cpuPerFrameMs / round[0].cpuPerFrameMs);
        }
        const double ffAfter = ffmpegAlone(n, true);
        const double ff = (ffBefore + ffAfter) / 2;
        std::printf(
            "    N=%-3d FFmpeg alone, %d stream(s) side by side at %d fps (-re -threads 1, same stream): CPU/frame "
            "%.2f ms (%.2f before, %.2f after); one stream flat out: %.2f ms\n",
            n, n, kFps, ff, ffBefore, ffAfter, flatOut);
        double cpu[2] = {0, 0};
        double gap[2] = {0, 0};
        for (Family f : families) {
            const int k = f == Family::P2p ? 1 : 0;
            if (got[k].empty())
                continue;
            std::vector<double> cpus, gaps, stalls;
            long long replaced = 0, overflowed = 0;
            std::string cpuText, gapText;
            for (const RunSummary &one : got[k]) {
                cpus.push_back(one.cpuPerFrameMs);
                gaps.push_back(static_cast<double>(one.longestGapMs));
                stalls.push_back(static_cast<double>(std::max(one.clientStallMs, one.deviceStallMs)));
                replaced += one.replaced;
                overflowed += one.overflowed;
                char text[64];
                std::snprintf(text, sizeof text, " %.2f", one.cpuPerFrameMs);
                cpuText += text;
                gapText += " " + std::to_string(one.longestGapMs);
            }
            cpu[k] = median(cpus);
            gap[k] = median(gaps);
            std::printf("    N=%-3d %s over %zu run(s): CPU per frame%s ms (median %.2f); longest gap%s ms (median "
                        "%.0f); longest late wake of a process (median) %.0f ms; pictures superseded %lld, blocks "
                        "lost %lld in all\n",
                        n, familyName(f), got[k].size(), cpuText.c_str(), cpu[k], gapText.c_str(), gap[k],
                        median(stalls), replaced, overflowed);
            if (ff > 0)
                std::printf("    N=%-3d %s CPU per frame (median) against FFmpeg alone: %.2f (aim at most 1.15); "
                            "against one stream flat out: %.2f\n",
                            n, familyName(f), cpu[k] / ff, flatOut > 0 ? cpu[k] / flatOut : 0.0);
        }
        if (!ratios.empty() && gap[0] > 0) {
            std::string ratioText;
            for (double x : ratios) {
                char text[32];
                std::snprintf(text, sizeof text, " %.2f", x);
                ratioText += text;
            }
            std::printf("    N=%-3d p2p against rq: CPU per frame round by round%s (median %.2f, aim at most 1.15); "
                        "longest gap (medians) %.0f / %.0f ms (%.2f, aim at most 1.5)\n",
                        n, ratioText.c_str(), median(ratios), gap[1], gap[0], gap[1] / gap[0]);
        }
        std::fflush(stdout);
    }
    if (loss || lossOnly)
        lossRun(families, lossCameras, seconds, argc, argv);
    return 0;
}
