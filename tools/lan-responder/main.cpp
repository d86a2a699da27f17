// lan-responder: answers LAN search requests (L, X, P2P, B and M devices) as the
// devices of a case table and logs every datagram it receives, with its destination
// and source.
//
//   lan-responder --cases FILE --log FILE [--max-seconds N]
//
// Log lines: "rx port=8600 dst=255.255.255.255 src=10.77.0.2:8600 len=4 t=<arrival ns> data=44480101"
// and "tx port=8600 dst=10.77.0.2:8600 len=324 t=<send ns>"; "ready" once all sockets are bound.
// Times are wall-clock nanoseconds, comparable across namespaces.
#include "cases.h"

#include "lanscout/wire/b_packets.h"
#include "lanscout/wire/m_messages.h"
#include "lanscout/wire/search_blocks.h"
#include "platform/time.h"
#include "platform/udp.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using responder::Device;
using responder::Proto;
using responder::ReplyPath;
namespace wire = lanscout::wire;
namespace b = lanscout::wire::b;
namespace m = lanscout::wire::m;

namespace {

// Plays the devices of a case table over UDP and logs the traffic. main opens one Listener per
// port the table needs, then loops: it sends the answers that fell due, waits for readable
// sockets, logs each datagram and passes it to handle. handle offers it to the devices that answer
// on that port, and their replies leave through send, which logs each copy. One thread does all
// this, so the shared lists need no lock. g_log must be open before the first logLine, and the
// device vector must not change once loaded, because waiting answers and g_lastDueMs keep pointers
// into it.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    // A handler may interrupt the program anywhere, so it does no more than set the flag, which
    // the main loop tests on its next round.
    g_stop = 1;
}

std::uint64_t nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // The cast comes before the multiplication so that the product is formed in 64 bits: 2 s and 5
    // ns give 2000000005.
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(ts.tv_nsec);
}

FILE *g_log = nullptr;

// Writes the high nibble of each byte first, two lowercase digits a byte, so 0x4A becomes "4a". A
// length of zero gives an empty text.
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
    // Flushed line by line, so that a program following the log sees "ready" and each datagram at
    // once and an abrupt end loses no finished line.
    std::fflush(g_log);
}

// Fills the block for both a search reply and a settings answer; only the code differs. The layout
// chosen by layoutOf decides later how it is encoded.
wire::DeviceBlock blockOf(const Device &d, wire::Code code)
{
    wire::DeviceBlock b;
    b.code = code;
    b.ip = d.ip;
    b.mask = d.mask;
    b.gateway = d.gateway;
    b.dns1 = d.dns1;
    b.dns2 = d.dns2;
    std::copy(std::begin(d.mac), std::end(d.mac), b.mac.begin());
    b.httpPort = d.httpPort;
    b.id = d.id;
    b.name = d.name;
    b.softwareVersion = d.softwareVersion;
    b.webVersion = d.webVersion;
    b.user = d.user;
    b.password = d.password;
    // P2P devices send both flag bytes of the table; the others send their dhcp value first and a
    // zero after it.
    if (d.proto == Proto::P2P)
        b.flags = {d.flags[0], d.flags[1]};
    else
        b.flags = {d.dhcp, 0};
    return b;
}

// P2P devices answer in the 'D','H' layout on 8600 and in the alternate one elsewhere.
const wire::Layout &layoutOf(const Device &d, std::uint16_t port)
{
    if (d.proto == Proto::X)
        return wire::kXBlock;
    // A P2P device on kLPort falls through to the same block as an L device.
    if (d.proto == Proto::P2P && port != wire::kLPort)
        return wire::kP2PAltBlock;
    return wire::kLBlock;
}

// Applies the case's overrides to a finished packet, raw bytes first and the length after, so the
// length also cuts or pads raw bytes. With length=10 a 324-byte packet keeps its first 10 bytes;
// with length=400 it gains 76 fill bytes; 0 leaves an empty datagram and -1 changes nothing.
std::vector<std::uint8_t> shaped(std::vector<std::uint8_t> p, const Device &d, int length)
{
    if (d.hasRaw)
        p = d.raw;
    if (length >= 0)
        p.resize(static_cast<std::size_t>(length), d.fill);
    return p;
}

// A plain pair that is copied freely, also into waiting answers. Copies do not own the descriptor;
// main closes it once, after the loop.
struct Listener {
    std::uint16_t port;
    int fd;
};

void send(const Listener &l, const Device &d, const std::vector<std::uint8_t> &packet, const platform::Ipv4Endpoint &to,
          int copies)
{
    platform::Ipv4Endpoint dst = to;
    // Only the address is replaced; the reply still goes to the port given in `to`. All bits set
    // reads the same in either byte order.
    if (d.broadcastReply)
        dst.address = 0xffffffffu;
    std::uint32_t source = 0;
    // An empty source, or one that does not parse, falls back to the plain send without a chosen
    // source address.
    const bool fromChosen = !d.source.empty() && platform::parseIpv4(d.source.c_str(), &source);
    for (int i = 0; i < copies; ++i) {
        const int n = fromChosen ? platform::udpSendFrom(l.fd, packet.data(), packet.size(), dst, source)
                                 : platform::udpSendTo(l.fd, packet.data(), packet.size(), dst);
        // One line per copy, written after the send call, so the time is that of the finished
        // call. A failed send is logged too, and the remaining copies are still tried.
        logLine("tx port=" + std::to_string(l.port) + " dst=" + platform::ipv4ToText(dst.address) + ":" +
                std::to_string(dst.port) + " len=" + std::to_string(packet.size()) + " t=" + std::to_string(nowNs()) +
                (n < 0 ? " failed" : ""));
    }
}

// Filters devices by port only; whether the datagram suits the device's protocol is checked by the
// handlers.
bool answersOn(const Device &d, std::uint16_t port)
{
    switch (d.proto) {
    case Proto::B:
        return port == b::kPort;
    case Proto::M:
        return port == m::kSearchPort || port == m::kMulticastPort;
    case Proto::L:
        return port == wire::kLPort;
    case Proto::X:
        return port == wire::kXRequestPort;
    case Proto::P2P:
        // A P2P device with an empty port list answers nowhere.
        for (std::uint16_t p : d.ports)
            if (p == port)
                return true;
        return false;
    }
    // Reached only if proto holds none of the listed values.
    return false;
}

b::Quad quadOf(const std::string &dotted)
{
    std::uint32_t v = 0; // network order: the first component comes first in memory
    platform::parseIpv4(dotted.c_str(), &v);
    b::Quad q{};
    std::memcpy(q.data(), &v, q.size());
    return q;
}

// A search is answered whatever the case says about settings, while a settings change needs
// `answers`. Other commands get no reply.
void handleB(const Listener &l, const Device &d, const wire::Datagram &datagram, const platform::Ipv4Endpoint &from)
{
    // This check must come before decodeHead, which reads fields from the datagram.
    if (!b::isWellFormed(datagram))
        return;
    const std::uint16_t command = b::decodeHead(datagram).command;
    if (command == b::kSearch) {
        b::DeviceInfo info;
        info.id = d.id;
        info.name = d.name;
        info.ip = quadOf(d.ip);
        info.mask = quadOf(d.mask);
        info.gateway = quadOf(d.gateway);
        info.dns = quadOf(d.dns1);
        info.softwareVersion = quadOf(d.softwareVersion);
        info.webVersion = quadOf(d.webVersion);
        info.httpPort = d.httpPort;
        info.dhcp = d.dhcp;
        send(l, d, shaped(b::encodeDeviceInfo(info), d, d.length), from, d.repeat);
    } else if (command == b::kSettingsChange && d.answers) {
        // Only the low byte fits this answer: a code of 0x1ff is sent as 0xff.
        std::vector<std::uint8_t> p = b::encodeSettingsAnswer(static_cast<std::uint8_t>(d.answerCode & 0xff));
        // Settings answers have a length of their own and are padded with zeros; `raw`, `length`
        // and `fill` apply to search replies here.
        if (d.answerLength >= 0)
            p.resize(static_cast<std::size_t>(d.answerLength), 0);
        send(l, d, p, from, d.answerCount);
    }
}

// Builds the status line and headers up to the blank line that ends them. Statuses 200 and 401
// have fixed texts; another one, such as 500, becomes "500 Error". contentLength counts the body
// alone, which the caller appends.
std::string mHead(const Device &d, int status, const std::string &cseq, std::size_t contentLength)
{
    std::string s = "HDS/1.0 ";
    s += status == 200 ? m::kOk : status == 401 ? m::kUnauthorized : std::to_string(status) + " Error";
    s += "\r\n";
    const std::string c = d.cseq.empty() ? cseq : d.cseq;
    if (c != "none")
        s += m::kCSeq + c + "\r\n";
    s += std::string(m::kContentLength) + std::to_string(contentLength) + "\r\n\r\n";
    return s;
}

// Builds the body first, because the head has to state its size. The device id and MAC lines can
// be left out by the case; the other lines are written even when their value is empty.
std::string mDeviceReply(const Device &d)
{
    std::string body;
    const auto line = [&body](const char *key, const std::string &value) {
        body += key;
        body += value;
        body += "\r\n";
    };
    if (d.withDeviceId)
        line(m::key::kDeviceId, d.deviceId);
    if (d.withMac) {
        // Six pairs of digits and five colons make 17 characters, plus the terminator.
        char mac[18];
        std::snprintf(mac, sizeof mac, "%02X:%02X:%02X:%02X:%02X:%02X", d.mac[0], d.mac[1], d.mac[2], d.mac[3],
                      d.mac[4], d.mac[5]);
        line(m::key::kMac, mac);
    }
    line(m::key::kName, d.name);
    line(m::key::kHttpPort, std::to_string(d.httpPort));
    line(m::key::kSoftwareVersion, d.softwareVersion);
    line(m::key::kWebVersion, d.webVersion);
    line(m::key::kIp, d.ip);
    line(m::key::kMask, d.mask);
    line(m::key::kGateway, d.gateway);
    line(m::key::kDns1, d.dns1);
    line(m::key::kDns2, d.dns2);
    line(m::key::kDdnsDomain, d.ddnsDomain);
    line(m::key::kDhcp, std::to_string(d.dhcp));
    return mHead(d, 200, std::to_string(m::kSearchCSeq), body.size()) + body;
}

// Unicast to the asker, to the group, or both, as the case says.
void sendM(const Listener &l, const Device &d, const std::string &text, const platform::Ipv4Endpoint &asker, int copies)
{
    // Head and body are shaped as one run of bytes after Content-Length was written, so a cut or
    // padded message keeps the length of the unshaped body in its header. Command answers pass
    // through here too.
    const std::vector<std::uint8_t> p = shaped(std::vector<std::uint8_t>(text.begin(), text.end()), d, d.length);
    // Both tests succeed for ReplyPath::Both, and the asker is then served first.
    if (d.replyPath != ReplyPath::Group)
        send(l, d, p, asker, copies);
    if (d.replyPath != ReplyPath::Unicast) {
        // The group copy goes to the multicast port even when the request came in on the search
        // port.
        platform::Ipv4Endpoint group{0, m::kMulticastPort};
        platform::parseIpv4(m::kGroup, &group.address);
        send(l, d, p, group, copies);
    }
}

// Command answers an M device still works on, due in the order it took the commands.
struct DueAnswer {
    // On the clock of platform::monotonicMs, not the wall clock used in the log.
    std::uint64_t dueMs;
    Listener listener;
    // Points into main's device vector, which outlives the waiting answers.
    const Device *device;
    // The message before shaping; sendM cuts or pads it when it is sent.
    std::string text;
    platform::Ipv4Endpoint asker;
};
// Sorted by dueMs, with equal times in the order they were added, so the front is the next to
// send.
std::vector<DueAnswer> g_dueAnswers;
// Per device and socket: a device answers in order.
std::map<std::pair<std::uint16_t, const Device *>, std::uint64_t> g_lastDueMs;

void sendDueAnswers()
{
    // Read once: an answer that falls due while others are being sent waits for the next round of
    // the loop.
    const std::uint64_t now = platform::monotonicMs();
    while (!g_dueAnswers.empty() && g_dueAnswers.front().dueMs <= now) {
        // Copied before the erase, which would leave a reference to the front element invalid.
        const DueAnswer a = g_dueAnswers.front();
        g_dueAnswers.erase(g_dueAnswers.begin());
        sendM(a.listener, *a.device, a.text, a.asker, a.device->answerCount);
    }
}

// How long the main loop may wait before the next answer falls due.
int msToNextAnswer(int longest)
{
    if (g_dueAnswers.empty())
        return longest;
    const std::uint64_t now = platform::monotonicMs();
    const std::uint64_t due = g_dueAnswers.front().dueMs;
    // The comparison comes first because the unsigned difference would wrap for an overdue answer.
    // With longest = 100, an answer due in 30 ms gives 30, one due in 500 ms gives 100 and an
    // overdue one gives 0.
    return due <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(due - now, static_cast<std::uint64_t>(longest)));
}

// Sends a command answer now or queues it, never earlier than the previous one of the same device
// and port. A command at 1000 with a delay of 300 is due at 1300; one at 1050 without delay is
// then due at max(1050, 1300) = 1300 and goes out second.
void answerM(const Listener &l, const Device &d, const std::string &text, const platform::Ipv4Endpoint &asker,
             int delayMs)
{
    const std::uint64_t now = platform::monotonicMs();
    // The first use of a key creates a zero, which the maximum below ignores. It is a reference,
    // so storing `due` updates the map.
    std::uint64_t &last = g_lastDueMs[{l.port, &d}];
    const std::uint64_t due = std::max(now + static_cast<std::uint64_t>(std::max(delayMs, 0)), last);
    last = due;
    // Sending at once is allowed only while nothing waits; otherwise this answer could overtake
    // one queued earlier.
    if (due <= now && g_dueAnswers.empty()) {
        sendM(l, d, text, asker, d.answerCount);
        return;
    }
    // Due times only grow per device and socket; keep the list in due order across them.
    auto at = std::upper_bound(g_dueAnswers.begin(), g_dueAnswers.end(), due,
                               [](std::uint64_t t, const DueAnswer &a) { return t < a.dueMs; });
    // upper_bound finds the place behind entries with the same due time, which keeps answers with
    // equal times in order.
    g_dueAnswers.insert(at, DueAnswer{due, l, &d, text, asker});
}

// Answers a search directly and passes command answers to answerM, which may delay them. A wrong
// token or device id leads to silence, not to an error status.
void handleM(const Listener &l, const Device &d, const wire::Datagram &datagram, const platform::Ipv4Endpoint &from)
{
    // The view is bounded by the datagram's length, as received bytes have no terminator.
    const std::string_view text(reinterpret_cast<const char *>(datagram.data),
                                static_cast<std::size_t>(datagram.length));
    const auto startsWith = [&text](const char *s) { return text.compare(0, std::strlen(s), s) == 0; };
    std::string_view client;
    const bool hasClient = m::headerValue(text, m::kClientId, &client);
    if (startsWith(m::kSearchLine)) {
        if (hasClient && client == (d.token.empty() ? m::kSearchToken : d.token))
            sendM(l, d, mDeviceReply(d), from, d.repeat);
        // A search ends here even when its token did not match, so it is not tried as a command.
        return;
    }
    if (!startsWith(m::kCommandLine) || !hasClient || client != (d.token.empty() ? m::kCommandToken : d.token))
        return;
    std::string_view target;
    if (!m::headerValue(text, m::kDeviceIdHeader, &target) || target != d.deviceId)
        return;
    const std::string_view body = m::body(text);
    // Stays so when the body is neither of the two commands, and the device is then silent.
    int status = responder::kNoAnswer;
    int delayMs = 0;
    // Compares only the beginning of the body, so the parameters behind the command do not matter.
    if (body.compare(0, std::strlen(m::kNetconfSet), m::kNetconfSet) == 0) {
        status = d.netconfStatus;
        delayMs = d.netconfDelayMs;
    } else if (body.compare(0, std::strlen(m::kHttpPortSet), m::kHttpPortSet) == 0) {
        status = d.httpportStatus;
        delayMs = d.httpportDelayMs;
    }
    // An error status such as 401 is still an answer; only kNoAnswer suppresses it. The answer has
    // no body, hence the length 0.
    if (status != responder::kNoAnswer)
        answerM(l, d, mHead(d, status, std::to_string(m::kCommandCSeq), 0), from, delayMs);
}

void handle(const Listener &l, const std::vector<Device> &devices, const std::uint8_t *data, int length,
            const platform::Ipv4Endpoint &from)
{
    const wire::Datagram datagram{data, length};
    // B and M devices come before the length check because their datagrams are judged by their own
    // handlers, not by the head decoded below.
    for (const Device &d : devices) {
        if (d.proto == Proto::B && answersOn(d, l.port))
            handleB(l, d, datagram, from);
        else if (d.proto == Proto::M && answersOn(d, l.port))
            handleM(l, d, datagram, from);
    }
    // decodeHead below needs a complete head.
    if (length < wire::kHeadSize)
        return;
    const wire::Head head = wire::decodeHead(datagram);
    const bool dh = head.hasMarker(wire::kMarkerD);
    const bool yh = head.hasMarker(wire::kMarkerY);
    // A search is a bare head with nothing after it; a settings change may have any length from
    // the head upwards.
    const bool search = length == wire::kHeadSize && head.code == wire::kSearchRequest;
    const bool change = head.code == wire::kSettingsChange;
    for (const Device &d : devices) {
        if (d.proto == Proto::B || d.proto == Proto::M || !answersOn(d, l.port))
            continue;
        // X devices react to the Y marker, L and P2P devices to the D marker.
        if (search && ((d.proto == Proto::X && yh) || (d.proto != Proto::X && dh))) {
            const std::vector<std::uint8_t> p = wire::encodeBlock(layoutOf(d, l.port), blockOf(d, wire::kDeviceInfo));
            // The last comparison pairs the marker with the protocol: X needs the Y marker, L
            // needs its absence. P2P devices do not answer settings changes.
            send(l, d, shaped(p, d, d.length), from, d.repeat);
        } else if (change && d.answers && d.proto != Proto::P2P && ((d.proto == Proto::X) == yh)) {
            std::vector<std::uint8_t> p =
                wire::encodeSettingsAnswer(layoutOf(d, l.port), blockOf(d, wire::kSettingsAnswer), d.answerCode);
            if (d.answerLength >= 0)
                p.resize(static_cast<std::size_t>(d.answerLength), 0);
            send(l, d, p, from, d.answerCount);
        }
    }
}

// Returns only with a bound socket, joined to the group if one is given; a failure ends the
// program with status 2, so callers need no check.
Listener open(std::uint16_t port, const char *group)
{
    int fd = platform::udpCreate();
    // Address reuse has to be set before the bind to have an effect on it. Destination info and
    // timestamps supply the dst= and t= of the "rx" lines.
    if (fd < 0 || !platform::udpSetReuseAddress(fd, true) || !platform::udpSetBroadcast(fd, true) ||
        !platform::udpEnableDestinationInfo(fd) || !platform::udpEnableTimestamps(fd) ||
        !platform::udpBind(fd, 0, port)) {
        std::fprintf(stderr, "lan-responder: cannot bind port %u\n", port);
        std::exit(2);
    }
    if (group) {
        std::uint32_t address = 0;
        platform::parseIpv4(group, &address);
        if (!platform::udpJoinMulticast(fd, address, 0)) {
            std::fprintf(stderr, "lan-responder: cannot join %s\n", group);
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
    // Options are taken as pairs of name and value; the bound keeps argv[i + 1] within the array.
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

    // Keyed by port, so devices that share a port also share one socket and each datagram is
    // received once.
    std::map<std::uint16_t, const char *> ports; // port -> the group it joins, or null
    for (const Device &d : devices) {
        if (d.proto == Proto::L)
            ports[wire::kLPort] = nullptr;
        if (d.proto == Proto::X)
            ports[wire::kXRequestPort] = nullptr;
        if (d.proto == Proto::P2P)
            for (std::uint16_t p : d.ports)
                ports[p] = p == wire::kP2PMulticastPort ? wire::kP2PMulticastGroup : nullptr;
        if (d.proto == Proto::B)
            ports[b::kPort] = nullptr;
        if (d.proto == Proto::M) {
            ports[m::kSearchPort] = nullptr;
            ports[m::kMulticastPort] = m::kGroup;
        }
    }
    if (ports.empty()) // log traffic even with an empty table
        ports = {{wire::kLPort, nullptr},
                 {wire::kP2PAltPort, nullptr},
                 {wire::kXRequestPort, nullptr},
                 {wire::kP2PMulticastPort, wire::kP2PMulticastGroup},
                 {b::kPort, nullptr},
                 {m::kSearchPort, nullptr},
                 {m::kMulticastPort, m::kGroup}};
    std::vector<Listener> listeners;
    for (const auto &p : ports)
        listeners.push_back(open(p.first, p.second));
    // Written after open has returned for each port, so whoever waits for this line can start
    // sending.
    logLine("ready");

    // Taken from the monotonic clock, so a change of the wall clock does not alter the running
    // time.
    const std::uint64_t deadline = platform::monotonicMs() + static_cast<std::uint64_t>(maxSeconds) * 1000;
    // Large enough for any UDP datagram, so none is cut short.
    std::vector<std::uint8_t> buffer(65536);
    std::vector<int> fds;
    // Same order as the listeners: bit i of `ready` belongs to listeners[i].
    for (const Listener &l : listeners)
        fds.push_back(l.fd);
    while (!g_stop && platform::monotonicMs() < deadline) {
        sendDueAnswers();
        unsigned ready = 0;
        // Waits at most 100 ms, so a signal or the deadline is noticed soon even without traffic,
        // and less when an answer falls due earlier.
        if (platform::waitReadable(fds.data(), static_cast<int>(fds.size()), msToNextAnswer(100), nullptr, &ready) !=
            platform::WaitResult::Ready)
            continue;
        for (std::size_t i = 0; i < listeners.size(); ++i) {
            if (!(ready & (1u << i)))
                continue;
            const platform::ReceivedDatagram got = platform::udpReceive(listeners[i].fd, buffer.data(), buffer.size());
            // Only negative lengths are failures; an empty datagram is logged and handled like
            // others.
            if (got.length < 0)
                continue;
            // Logged before it is handled, so the "rx" line stands ahead of the immediate replies
            // to it.
            logLine("rx port=" + std::to_string(listeners[i].port) + " dst=" + platform::ipv4ToText(got.destination) +
                    " src=" + platform::ipv4ToText(got.from.address) + ":" + std::to_string(got.from.port) +
                    " len=" + std::to_string(got.length) + " t=" + std::to_string(got.arrivalNs) +
                    " data=" + hex(buffer.data(), got.length));
            handle(listeners[i], devices, buffer.data(), got.length, got.from);
        }
    }
    // Answers still waiting at this point are not sent.
    for (Listener &l : listeners)
        platform::udpClose(&l.fd);
    std::fclose(g_log);
    return 0;
}
