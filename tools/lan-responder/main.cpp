// lan-responder: answers LAN search requests as the devices of a case table and logs
// every datagram it receives, with its destination and source.
//
//   lan-responder --cases FILE --log FILE [--max-seconds N]
//
// Log lines: "rx port=8600 dst=255.255.255.255 src=10.77.0.2:8600 len=4 t=<arrival ns> data=44480101"
// and "tx port=8600 dst=10.77.0.2:8600 len=324 t=<send ns>"; "ready" once all sockets are bound.
// Times are wall-clock nanoseconds, comparable across namespaces.
#include "cases.h"

#include "platform/time.h"
#include "platform/udp.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

using responder::Device;
using responder::Proto;

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

std::uint64_t nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(ts.tv_nsec);
}

constexpr std::uint16_t kLPort = 8600, kP2PPortB = 8601, kXPort = 8602, kMulticastPort = 8611;
constexpr char kGroup[] = "239.255.255.239";

FILE *g_log = nullptr;

std::string hex(const std::uint8_t *d, int n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += digits[d[i] >> 4];
        s += digits[d[i] & 15];
    }
    return s;
}

void logLine(const std::string &line)
{
    std::fprintf(g_log, "%s\n", line.c_str());
    std::fflush(g_log);
}

void putText(std::vector<std::uint8_t> &p, int offset, int size, const std::string &text)
{
    for (int i = 0; i < size && i < static_cast<int>(text.size()); ++i)
        p[static_cast<std::size_t>(offset + i)] = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
}

void putU16(std::vector<std::uint8_t> &p, int offset, std::uint32_t v)
{
    p[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(v & 0xff);
    p[static_cast<std::size_t>(offset + 1)] = static_cast<std::uint8_t>((v >> 8) & 0xff);
}

void putU32(std::vector<std::uint8_t> &p, int offset, std::uint32_t v)
{
    putU16(p, offset, v & 0xffff);
    putU16(p, offset + 2, v >> 16);
}

// The address part both block layouts share (offsets 4..123).
void putCommon(std::vector<std::uint8_t> &p, const Device &d)
{
    putText(p, 4, 16, d.ip);
    putText(p, 20, 16, d.mask);
    putText(p, 36, 16, d.gateway);
    putText(p, 52, 16, d.dns1);
    putText(p, 68, 16, d.dns2);
    std::memcpy(&p[84], d.mac, 6);
    putU16(p, 90, d.httpPort);
    putText(p, 92, 32, d.id);
}

// The 'D','H' information block: L devices, and P2P devices answering on 8600.
std::vector<std::uint8_t> lBlock(const Device &d, std::uint16_t code)
{
    std::vector<std::uint8_t> p(324, 0);
    p[0] = 0x44;
    p[1] = 0x48;
    putU16(p, 2, code);
    putCommon(p, d);
    putText(p, 124, 64, d.name);
    putText(p, 204, 16, d.softwareVersion);
    putText(p, 220, 16, d.webVersion);
    putText(p, 236, 32, d.user);
    putText(p, 268, 32, d.password);
    if (d.proto == Proto::P2P) {
        p[301] = d.flags[0];
        p[302] = d.flags[1];
    } else {
        p[301] = d.dhcp;
    }
    return p;
}

// The 'Y','H' block of X devices.
std::vector<std::uint8_t> xBlock(const Device &d, std::uint16_t code)
{
    std::vector<std::uint8_t> p(276, 0);
    p[0] = 0x59;
    p[1] = 0x48;
    putU16(p, 2, code);
    putCommon(p, d);
    putText(p, 124, 32, d.name);
    putText(p, 156, 16, d.softwareVersion);
    putText(p, 172, 16, d.webVersion);
    putText(p, 188, 32, d.user);
    putText(p, 220, 32, d.password);
    p[252] = d.dhcp;
    return p;
}

// The layout P2P devices use on ports 8601 and 8611.
std::vector<std::uint8_t> p2pAltBlock(const Device &d)
{
    std::vector<std::uint8_t> p(276, 0);
    p[0] = 0x44;
    p[1] = 0x48;
    putU16(p, 2, 0x0801);
    putCommon(p, d);
    putText(p, 156, 16, d.softwareVersion);
    putText(p, 172, 16, d.webVersion);
    putText(p, 188, 32, d.user);
    putText(p, 220, 32, d.password);
    p[253] = d.flags[0];
    p[254] = d.flags[1];
    putText(p, 256, 20, d.name);
    return p;
}

std::vector<std::uint8_t> shaped(std::vector<std::uint8_t> p, const Device &d, int length)
{
    if (d.hasRaw)
        p = d.raw;
    if (length >= 0)
        p.resize(static_cast<std::size_t>(length), d.fill);
    return p;
}

struct Listener {
    std::uint16_t port;
    int fd;
};

void send(const Listener &l, const Device &d, const std::vector<std::uint8_t> &packet, const platform::Ipv4Endpoint &to,
          int copies)
{
    platform::Ipv4Endpoint dst = to;
    if (d.broadcastReply)
        dst.address = 0xffffffffu;
    std::uint32_t source = 0;
    const bool fromChosen = !d.source.empty() && platform::parseIpv4(d.source.c_str(), &source);
    for (int i = 0; i < copies; ++i) {
        const int n = fromChosen ? platform::udpSendFrom(l.fd, packet.data(), packet.size(), dst, source)
                                 : platform::udpSendTo(l.fd, packet.data(), packet.size(), dst);
        logLine("tx port=" + std::to_string(l.port) + " dst=" + platform::ipv4ToText(dst.address) + ":" +
                std::to_string(dst.port) + " len=" + std::to_string(packet.size()) + " t=" + std::to_string(nowNs()) +
                (n < 0 ? " failed" : ""));
    }
}

bool answersOn(const Device &d, std::uint16_t port)
{
    switch (d.proto) {
    case Proto::L:
        return port == kLPort;
    case Proto::X:
        return port == kXPort;
    case Proto::P2P:
        for (std::uint16_t p : d.ports)
            if (p == port)
                return true;
        return false;
    }
    return false;
}

void handle(const Listener &l, const std::vector<Device> &devices, const std::uint8_t *data, int length,
            const platform::Ipv4Endpoint &from)
{
    if (length < 4)
        return;
    const bool dh = data[0] == 0x44 && data[1] == 0x48;
    const bool yh = data[0] == 0x59 && data[1] == 0x48;
    const std::uint16_t code = static_cast<std::uint16_t>(data[2] | data[3] << 8);
    const bool search = length == 4 && code == 0x0101;
    const bool change = code == 0x0102;
    for (const Device &d : devices) {
        if (!answersOn(d, l.port))
            continue;
        if (search && ((d.proto == Proto::X && yh) || (d.proto != Proto::X && dh))) {
            std::vector<std::uint8_t> p;
            if (d.proto == Proto::X)
                p = xBlock(d, 0x0801);
            else if (d.proto == Proto::P2P && l.port != kLPort)
                p = p2pAltBlock(d);
            else
                p = lBlock(d, 0x0801);
            send(l, d, shaped(p, d, d.length), from, d.repeat);
        } else if (change && d.answers && d.proto != Proto::P2P && ((d.proto == Proto::X) == yh)) {
            std::vector<std::uint8_t> p = d.proto == Proto::X ? xBlock(d, 0x0802) : lBlock(d, 0x0802);
            const int at = static_cast<int>(p.size());
            p.resize(p.size() + 4, 0);
            putU32(p, at, d.answerCode);
            if (d.answerLength >= 0)
                p.resize(static_cast<std::size_t>(d.answerLength), 0);
            send(l, d, p, from, d.answerCount);
        }
    }
}

Listener open(std::uint16_t port, bool multicast)
{
    int fd = platform::udpCreate();
    if (fd < 0 || !platform::udpSetReuseAddress(fd, true) || !platform::udpSetBroadcast(fd, true) ||
        !platform::udpEnableDestinationInfo(fd) || !platform::udpEnableTimestamps(fd) ||
        !platform::udpBind(fd, 0, port)) {
        std::fprintf(stderr, "lan-responder: cannot bind port %u\n", port);
        std::exit(2);
    }
    if (multicast) {
        std::uint32_t group = 0;
        platform::parseIpv4(kGroup, &group);
        if (!platform::udpJoinMulticast(fd, group, 0)) {
            std::fprintf(stderr, "lan-responder: cannot join %s\n", kGroup);
            std::exit(2);
        }
    }
    return Listener{port, fd};
}

} // namespace

int main(int argc, char **argv)
{
    std::string casesPath, logPath;
    int maxSeconds = 120;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--cases")
            casesPath = argv[i + 1];
        else if (opt == "--log")
            logPath = argv[i + 1];
        else if (opt == "--max-seconds")
            maxSeconds = std::atoi(argv[i + 1]);
    }
    if (casesPath.empty() || logPath.empty()) {
        std::fprintf(stderr, "usage: lan-responder --cases FILE --log FILE [--max-seconds N]\n");
        return 2;
    }
    std::vector<Device> devices;
    std::string error;
    if (!responder::loadCases(casesPath, &devices, &error)) {
        std::fprintf(stderr, "lan-responder: %s\n", error.c_str());
        return 2;
    }
    g_log = std::fopen(logPath.c_str(), "a");
    if (!g_log) {
        std::fprintf(stderr, "lan-responder: cannot write %s\n", logPath.c_str());
        return 2;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    std::map<std::uint16_t, bool> ports; // port -> multicast
    for (const Device &d : devices) {
        if (d.proto == Proto::L)
            ports[kLPort] = false;
        if (d.proto == Proto::X)
            ports[kXPort] = false;
        if (d.proto == Proto::P2P)
            for (std::uint16_t p : d.ports)
                ports[p] = p == kMulticastPort;
    }
    if (ports.empty()) // log traffic even with an empty table
        ports = {{kLPort, false}, {kP2PPortB, false}, {kXPort, false}, {kMulticastPort, true}};
    std::vector<Listener> listeners;
    for (const auto &p : ports)
        listeners.push_back(open(p.first, p.second));
    logLine("ready");

    const std::uint64_t deadline = platform::monotonicMs() + static_cast<std::uint64_t>(maxSeconds) * 1000;
    std::vector<std::uint8_t> buffer(65536);
    std::vector<int> fds;
    for (const Listener &l : listeners)
        fds.push_back(l.fd);
    while (!g_stop && platform::monotonicMs() < deadline) {
        unsigned ready = 0;
        if (platform::waitReadable(fds.data(), static_cast<int>(fds.size()), 100, nullptr, &ready) !=
            platform::WaitResult::Ready)
            continue;
        for (std::size_t i = 0; i < listeners.size(); ++i) {
            if (!(ready & (1u << i)))
                continue;
            const platform::ReceivedDatagram got = platform::udpReceive(listeners[i].fd, buffer.data(), buffer.size());
            if (got.length < 0)
                continue;
            logLine("rx port=" + std::to_string(listeners[i].port) + " dst=" + platform::ipv4ToText(got.destination) +
                    " src=" + platform::ipv4ToText(got.from.address) + ":" + std::to_string(got.from.port) +
                    " len=" + std::to_string(got.length) + " t=" + std::to_string(got.arrivalNs) +
                    " data=" + hex(buffer.data(), got.length));
            handle(listeners[i], devices, buffer.data(), got.length, got.from);
        }
    }
    for (Listener &l : listeners)
        platform::udpClose(&l.fd);
    std::fclose(g_log);
    return 0;
}
