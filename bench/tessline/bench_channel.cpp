// Goodput and one-way latency of the peer-to-peer data channel, next to ENet and
// TCP. Tessline and ENet run through the same lossy UDP forwarder on loopback;
// TCP runs on plain loopback (it would not cross a UDP relay).
//   bench_channel [--quick]
#include "session.h"
#include "udp_forwarder.h"

#include "platform/udp.h"

#include "tessline/tessline_api.h"

#include <enet/enet.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::UdpForwarder;

constexpr int kMessage = 1024;
constexpr int kRatePerSecond = 200; // latency messages per channel
double gLatencySeconds = 3.0;
std::size_t gBytesPerRun = 16u << 20; // spread over the channels
double gRunLimitSeconds = 30.0;

struct Scenario {
    const char *name;
    double loss;
    int delayMs;
};

struct Result {
    double goodputMBps = 0; // megabytes (10^6) per second of delivered data
    bool complete = true;
    double p50Ms = 0;
    double p99Ms = 0;
};

Clock::time_point after(Clock::time_point from, double seconds)
{
    return from + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void stamp(char *msg)
{
    const std::int64_t t = nowNs();
    std::memcpy(msg, &t, sizeof t);
}

double ageMs(const char *msg)
{
    std::int64_t t = 0;
    std::memcpy(&t, msg, sizeof t);
    return static_cast<double>(nowNs() - t) / 1e6;
}

void percentiles(std::vector<double> &v, Result *r)
{
    if (v.empty())
        return;
    std::sort(v.begin(), v.end());
    r->p50Ms = v[v.size() / 2];
    r->p99Ms = v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

platform::Ipv4Endpoint loopbackEndpoint(std::uint16_t port)
{
    platform::Ipv4Endpoint ep;
    platform::parseIpv4("127.0.0.1", &ep.address);
    ep.port = port;
    return ep;
}

UdpForwarder::Impairment impairment(const Scenario &s)
{
    UdpForwarder::Impairment im;
    im.dropProbability = s.loss;
    im.delayMs = s.delayMs;
    return im;
}

// ---- the data channel ----------------------------------------------------

struct TesslinePair {
    int client = -1;
    int device = -1;
    explicit TesslinePair(UdpForwarder &fwd)
    {
        for (int side = 0; side < 2; ++side) {
            const int fd = platform::udpCreate();
            platform::udpBind(fd, loopbackEndpoint(0).address, 0);
            tessline::SessionSetup setup;
            setup.socket = fd;
            setup.remote = fwd.facing(side == 0 ? UdpForwarder::A : UdpForwarder::B);
            setup.clientOrDevice = static_cast<std::uint8_t>(side);
            (side == 0 ? client : device) = tessline::openSession(setup);
        }
    }
    ~TesslinePair()
    {
        Tessline_ForceClose(client);
        Tessline_ForceClose(device);
    }
};

bool readExactly(int h, int ch, char *buf, int size, Clock::time_point end)
{
    int got = 0;
    while (got < size && Clock::now() < end) {
        int n = size - got;
        const int rc = Tessline_Read(h, static_cast<std::uint8_t>(ch), buf + got, &n, 200);
        got += n;
        if (rc != 0 && rc != TESSLINE_ERR_TIME_OUT)
            return false;
    }
    return got == size;
}

Result tesslineGoodput(const Scenario &s, int channels)
{
    UdpForwarder fwd(impairment(s), impairment(s), 7);
    TesslinePair pair(fwd);
    const std::size_t perChannel = gBytesPerRun / static_cast<std::size_t>(channels);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = after(start, gRunLimitSeconds);
    std::atomic<std::size_t> delivered{0};
    std::vector<std::thread> threads;
    for (int ch = 0; ch < channels; ++ch) {
        threads.emplace_back([&, ch] {
            char msg[kMessage] = {};
            for (std::size_t done = 0; done < perChannel && Clock::now() < end; done += kMessage) {
                std::uint32_t backlog = 0;
                while (Tessline_Check_Buffer(pair.client, static_cast<std::uint8_t>(ch), &backlog, nullptr) == 0 &&
                       backlog > (1u << 20) && Clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (Tessline_Write(pair.client, static_cast<std::uint8_t>(ch), msg, kMessage) != kMessage)
                    return;
            }
        });
        threads.emplace_back([&, ch] {
            std::vector<char> buf(64 * 1024);
            std::size_t got = 0;
            while (got < perChannel && Clock::now() < end) {
                int n = static_cast<int>(std::min(buf.size(), perChannel - got));
                const int rc = Tessline_Read(pair.device, static_cast<std::uint8_t>(ch), buf.data(), &n, 200);
                got += static_cast<std::size_t>(n);
                delivered += static_cast<std::size_t>(n);
                if (rc != 0 && rc != TESSLINE_ERR_TIME_OUT)
                    return;
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    Result r;
    r.goodputMBps = static_cast<double>(delivered) / seconds / 1e6;
    r.complete = delivered == perChannel * static_cast<std::size_t>(channels);
    return r;
}

Result tesslineLatency(const Scenario &s, int channels)
{
    UdpForwarder fwd(impairment(s), impairment(s), 11);
    TesslinePair pair(fwd);
    const int count = static_cast<int>(gLatencySeconds * kRatePerSecond);
    const Clock::time_point end = after(Clock::now(), gLatencySeconds + 20);
    std::vector<std::vector<double>> ages(static_cast<std::size_t>(channels));
    std::vector<std::thread> threads;
    for (int ch = 0; ch < channels; ++ch) {
        threads.emplace_back([&, ch] {
            char msg[kMessage] = {};
            Clock::time_point next = Clock::now();
            for (int i = 0; i < count; ++i) {
                std::this_thread::sleep_until(next);
                next += std::chrono::microseconds(1000000 / kRatePerSecond);
                stamp(msg);
                Tessline_Write(pair.client, static_cast<std::uint8_t>(ch), msg, kMessage);
            }
        });
        threads.emplace_back([&, ch] {
            char msg[kMessage];
            for (int i = 0; i < count && readExactly(pair.device, ch, msg, kMessage, end); ++i)
                ages[static_cast<std::size_t>(ch)].push_back(ageMs(msg));
        });
    }
    for (std::thread &t : threads)
        t.join();
    std::vector<double> all;
    for (auto &a : ages)
        all.insert(all.end(), a.begin(), a.end());
    Result r;
    r.complete = all.size() == static_cast<std::size_t>(count * channels);
    percentiles(all, &r);
    return r;
}

// ---- ENet --------------------------------------------------------------

struct EnetRun {
    ENetHost *server = nullptr;
    ENetHost *client = nullptr;
    ENetPeer *peer = nullptr;
    std::unique_ptr<UdpForwarder> fwd;

    EnetRun(const Scenario &s, int channels)
    {
        ENetAddress any{};
        enet_address_set_host_ip(&any, "127.0.0.1");
        any.port = 0;
        server = enet_host_create(&any, 1, static_cast<size_t>(channels), 0, 0);
        ENetAddress bound{};
        enet_socket_get_address(server->socket, &bound);
        fwd = std::make_unique<UdpForwarder>(impairment(s), impairment(s), 13, loopbackEndpoint(bound.port));
        client = enet_host_create(nullptr, 1, static_cast<size_t>(channels), 0, 0);
        ENetAddress to{};
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = fwd->facing(UdpForwarder::A).port;
        peer = enet_host_connect(client, &to, static_cast<size_t>(channels), 0);
    }
    ~EnetRun()
    {
        if (client)
            enet_host_destroy(client);
        if (server)
            enet_host_destroy(server);
    }
};

Result enetRun(const Scenario &s, int channels, bool latency)
{
    EnetRun run(s, channels);
    const std::size_t total = gBytesPerRun;
    const int latencyCount = static_cast<int>(gLatencySeconds * kRatePerSecond) * channels;
    std::atomic<bool> connected{false};
    std::atomic<bool> done{false};
    std::atomic<std::size_t> delivered{0};
    std::vector<double> ages;
    Clock::time_point start = Clock::now();
    Clock::time_point end = after(start, gRunLimitSeconds);

    std::thread server([&] {
        ENetEvent e;
        while (!done && Clock::now() < end) {
            while (enet_host_service(run.server, &e, 1) > 0) {
                if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    if (latency)
                        ages.push_back(ageMs(reinterpret_cast<const char *>(e.packet->data)));
                    delivered += e.packet->dataLength;
                    enet_packet_destroy(e.packet);
                }
            }
            if ((latency && ages.size() >= static_cast<std::size_t>(latencyCount)) || (!latency && delivered >= total))
                done = true;
        }
        done = true;
    });
    ENetEvent e;
    while (!connected && Clock::now() < end) {
        if (enet_host_service(run.client, &e, 10) > 0 && e.type == ENET_EVENT_TYPE_CONNECT)
            connected = true;
    }
    start = Clock::now();
    std::size_t queued = 0;
    int sent = 0;
    Clock::time_point next = start;
    char msg[kMessage] = {};
    while (!done && Clock::now() < end) {
        if (latency) {
            while (sent < latencyCount && Clock::now() >= next) {
                stamp(msg);
                enet_peer_send(run.peer, static_cast<enet_uint8>(sent % channels),
                               enet_packet_create(msg, kMessage, ENET_PACKET_FLAG_RELIABLE));
                ++sent;
                if (sent % channels == 0)
                    next += std::chrono::microseconds(1000000 / kRatePerSecond);
            }
        } else {
            // Keep about a megabyte queued, as the other runs do.
            while (queued < total && queued - std::min(queued, delivered.load()) < (1u << 20)) {
                enet_peer_send(run.peer, static_cast<enet_uint8>((queued / kMessage) % channels),
                               enet_packet_create(msg, kMessage, ENET_PACKET_FLAG_RELIABLE));
                queued += kMessage;
            }
        }
        enet_host_service(run.client, &e, 1);
    }
    server.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    Result r;
    r.goodputMBps = static_cast<double>(delivered) / seconds / 1e6;
    r.complete = latency ? ages.size() >= static_cast<std::size_t>(latencyCount) : delivered >= total;
    percentiles(ages, &r);
    return r;
}

// ---- TCP -------------------------------------------------------------------

int tcpListen(std::uint16_t *port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(fd, 16);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

// connections pairs of (client, server) sockets.
std::vector<std::pair<int, int>> tcpPairs(int connections)
{
    std::uint16_t port = 0;
    const int listener = tcpListen(&port);
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < connections; ++i) {
        const int c = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        ::connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a);
        const int one = 1;
        ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        out.emplace_back(c, ::accept(listener, nullptr, nullptr));
    }
    ::close(listener);
    return out;
}

Result tcpRun(int connections, bool latency)
{
    auto pairs = tcpPairs(connections);
    const std::size_t perConnection = gBytesPerRun / static_cast<std::size_t>(connections);
    const int count = static_cast<int>(gLatencySeconds * kRatePerSecond);
    std::atomic<std::size_t> delivered{0};
    std::vector<std::vector<double>> ages(static_cast<std::size_t>(connections));
    std::vector<std::thread> threads;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < connections; ++i) {
        threads.emplace_back([&, i] {
            char msg[kMessage] = {};
            Clock::time_point next = Clock::now();
            const int messages = latency ? count : static_cast<int>(perConnection / kMessage);
            for (int m = 0; m < messages; ++m) {
                if (latency) {
                    std::this_thread::sleep_until(next);
                    next += std::chrono::microseconds(1000000 / kRatePerSecond);
                    stamp(msg);
                }
                for (int off = 0; off < kMessage;) {
                    const ssize_t n = ::send(pairs[static_cast<std::size_t>(i)].first, msg + off,
                                             static_cast<std::size_t>(kMessage - off), MSG_NOSIGNAL);
                    if (n <= 0)
                        return;
                    off += static_cast<int>(n);
                }
            }
        });
        threads.emplace_back([&, i] {
            char msg[kMessage];
            const int messages = latency ? count : static_cast<int>(perConnection / kMessage);
            for (int m = 0; m < messages; ++m) {
                for (int off = 0; off < kMessage;) {
                    const ssize_t n = ::recv(pairs[static_cast<std::size_t>(i)].second, msg + off,
                                             static_cast<std::size_t>(kMessage - off), 0);
                    if (n <= 0)
                        return;
                    off += static_cast<int>(n);
                }
                delivered += kMessage;
                if (latency)
                    ages[static_cast<std::size_t>(i)].push_back(ageMs(msg));
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto &p : pairs) {
        ::close(p.first);
        ::close(p.second);
    }
    Result r;
    r.goodputMBps = static_cast<double>(delivered) / seconds / 1e6;
    std::vector<double> all;
    for (auto &a : ages)
        all.insert(all.end(), a.begin(), a.end());
    percentiles(all, &r);
    return r;
}

// ---- report ------------------------------------------------------------------

void row(const char *what, const char *scenario, int channels, const Result &goodput, const Result &latency)
{
    std::printf("%-9s %-16s %2d ch  goodput %8.2f MB/s%s  latency p50 %7.2f ms  p99 %7.2f ms%s\n", what, scenario,
                channels, goodput.goodputMBps, goodput.complete ? " " : "*", latency.p50Ms, latency.p99Ms,
                latency.complete ? "" : " (incomplete)");
    std::fflush(stdout);
}

double ratio(double a, double b)
{
    return b > 0 ? a / b : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--quick") == 0) {
        gBytesPerRun = 4u << 20;
        gLatencySeconds = 1.0;
        gRunLimitSeconds = 15.0;
    }
    if (enet_initialize() != 0 || Tessline_Initialize("") != 0) {
        std::fprintf(stderr, "bench_channel: cannot start ENet or the library\n");
        return 1;
    }
    std::printf("1 KiB writes; %zu MiB per goodput run; latency: %d messages/s per channel for %.0f s\n"
                "goodput marked * did not finish within %.0f s (delivered bytes / time)\n\n",
                gBytesPerRun >> 20, kRatePerSecond, gLatencySeconds, gRunLimitSeconds);

    const Result tcp1 = tcpRun(1, false);
    const Result tcp1Lat = tcpRun(1, true);
    row("tcp", "loopback", 1, tcp1, tcp1Lat);
    const Result tcp8 = tcpRun(8, false);
    const Result tcp8Lat = tcpRun(8, true);
    row("tcp", "loopback", 8, tcp8, tcp8Lat);

    const Scenario scenarios[] = {
        {"0% loss", 0.0, 0}, {"1% loss", 0.01, 0}, {"3% loss", 0.03, 0}, {"1% loss +20ms", 0.01, 20}};
    for (const Scenario &s : scenarios) {
        std::printf("\n");
        const Result e8 = enetRun(s, 8, false);
        const Result e8Lat = enetRun(s, 8, true);
        row("enet", s.name, 8, e8, e8Lat);
        for (int channels : {1, 8}) {
            const Result t = tesslineGoodput(s, channels);
            const Result tLat = tesslineLatency(s, channels);
            row("tessline", s.name, channels, t, tLat);
            std::printf("          goodput vs enet(8 ch) %.2f, vs tcp(%d conn, no loss) %.2f\n",
                        ratio(t.goodputMBps, e8.goodputMBps), channels,
                        ratio(t.goodputMBps, channels == 1 ? tcp1.goodputMBps : tcp8.goodputMBps));
        }
    }
    Tessline_DeInitialize();
    enet_deinitialize();
    return 0;
}
