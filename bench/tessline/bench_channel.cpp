// Goodput and one-way latency of the peer-to-peer data channel, next to ENet and
// TCP. Tessline and ENet run through the same lossy UDP forwarder on loopback;
// TCP runs on plain loopback (it would not cross a UDP relay). As root, all three
// run again between two network namespaces that drop packets with iptables, so
// TCP meets the same loss. --keep-alive (also part of the full run): how soon a
// raw peer that falls quiet gets the session's keep-alive, and how soon an
// answer whose last packet was lost is whole at the reader.
//   bench_channel [--quick | --packet-cost | --keep-alive | --goodput CHANNELS RUNS [netns] [LOSS_PERCENT]]
#include "netlab.h"
#include "session.h"
#include "udp_forwarder.h"

#include "platform/udp.h"

#include "tessline/tessline_api.h"
#include "tessline/wire/wire.h"

#include <enet/enet.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::UdpForwarder;

// Size of each write. The latency runs keep their time stamp in its first bytes, so their readers
// have to take whole messages of this size or they would lose the stamp's position in the stream.
constexpr int kMessage = 1024;
// One message every 1000000 / 200 = 5000 microseconds, the step by which the senders move their
// schedule on.
constexpr int kRatePerSecond = 200; // latency messages per channel
// This and the next two are variables because --quick lowers them. main sets them before a run
// starts any thread, which is why the threads can read them without a lock.
double gLatencySeconds = 3.0;
// 16u << 20 is 16777216 bytes. With 8 channels that gives 2097152 bytes each, or 2048 messages of
// 1 KiB.
std::size_t gBytesPerRun = 16u << 20; // spread over the channels
// The Tessline and ENet goodput runs stop here and report what arrived by then. The TCP runs do
// not read it: they go on until their messages are through or a socket call fails.
double gRunLimitSeconds = 30.0;

// One setting of the forwarder. loss is a probability from 0 to 1, not a percentage: 0.03 is the
// "3% loss" row.
struct Scenario {
    const char *name;
    double loss;
    int delayMs;
};

// Starts out as a finished run with zero figures. A run that collects no latency samples leaves
// both percentiles at 0, and one that never sets complete is printed without a mark.
struct Result {
    double goodputMBps = 0; // megabytes (10^6) per second of delivered data
    bool complete = true;
    double p50Ms = 0;
    double p99Ms = 0;
};

// The cast is needed because the sum of a clock time and a double duration is not a
// Clock::time_point; it cuts the seconds to the clock's own tick.
Clock::time_point after(Clock::time_point from, double seconds)
{
    return from + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Steady clock, so a change of the system time during a run cannot bend an age. The value has
// meaning only within this machine, which is enough because both ends live in this process.
std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Writes the send time into the first 8 bytes of msg; ageMs reads it back at the other end. Call
// it right before the write, since time spent between the two counts as latency.
void stamp(char *msg)
{
    const std::int64_t t = nowNs();
    std::memcpy(msg, &t, sizeof t);
}

// One-way latency without any clock exchange, as writer and reader share one clock. memcpy is used
// because a packet's data need not be aligned for a 64-bit read.
double ageMs(const char *msg)
{
    std::int64_t t = 0;
    std::memcpy(&t, msg, sizeof t);
    return static_cast<double>(nowNs() - t) / 1e6;
}

// Sorts v in place, so the samples lose their order of arrival. With 600 samples p50 is element
// 300 and p99 is element 600 * 99 / 100 = 594.
void percentiles(std::vector<double> &v, Result *r)
{
    // Without samples the indexes below would be out of range; the result keeps its zeros.
    if (v.empty())
        return;
    std::sort(v.begin(), v.end());
    r->p50Ms = v[v.size() / 2];
    r->p99Ms = v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

// Fields not set here keep the forwarder's defaults.
UdpForwarder::Impairment impairment(const Scenario &s)
{
    UdpForwarder::Impairment im;
    im.dropProbability = s.loss;
    im.delayMs = s.delayMs;
    return im;
}

// How side A (the writer) reaches side B (the reader): through the forwarder on
// loopback, or directly between two namespaces.
class Link {
public:
    // Loopback through a forwarder with this scenario's loss and delay.
    explicit Link(const Scenario &s, std::uint32_t seed) : impair_(impairment(s)), seed_(seed)
    {
        // Both sides share the loopback address and differ only by port. The value is in network
        // byte order: the TCP code puts it into s_addr unchanged.
        platform::parseIpv4("127.0.0.1", &address_[0]);
        address_[1] = address_[0];
    }
    // Plain loopback, no forwarder: what the library alone costs.
    static Link direct()
    {
        // The scenario and seed are placeholders, since with direct_ set connectUdp makes no
        // forwarder.
        Link l(Scenario{"direct", 0.0, 0}, 0);
        l.direct_ = true;
        return l;
    }
    // Two namespaces; the loss is set by iptables in them.
    Link(const std::string &nsA, const std::string &nsB, std::uint32_t addressA, std::uint32_t addressB)
        : ns_{nsA, nsB}, address_{addressA, addressB}
    {
    }

    // Only the namespace constructor fills ns_, so an empty first name means loopback.
    bool namespaces() const { return !ns_[0].empty(); }
    std::uint32_t address(int side) const { return address_[side]; }
    // Runs f with the calling thread in the side's namespace, so the sockets it
    // makes live there.
    void in(int side, const std::function<void()> &f) const
    {
        // On loopback f simply runs where the caller is, so callers need no case of their own.
        if (!namespaces()) {
            f();
            return;
        }
        // A socket stays in the namespace it was created in, whichever thread uses it later. That
        // is why callers wrap just the creation in in() and do the bind, connect and traffic
        // outside it.
        netlab::Enter enter(ns_[side]);
        f();
    }
    // Once B's UDP endpoint is known: where each side sends.
    void connectUdp(const platform::Ipv4Endpoint &a, const platform::Ipv4Endpoint &b)
    {
        // With no relay in between, each side sends straight to the other's endpoint.
        if (namespaces() || direct_) {
            target_[0] = b;
            target_[1] = a;
            return;
        }
        // A later run on the same Link replaces the forwarder with a new one built from the same
        // seed. The endpoints of the earlier run are stale from then on, so a run must be over
        // before the next one calls connectUdp.
        fwd_ = std::make_unique<UdpForwarder>(impair_, impair_, seed_, b);
        // Each side is told to send to the forwarder's endpoint that faces it, so neither learns
        // the other's real port.
        target_[0] = fwd_->facing(UdpForwarder::A);
        target_[1] = fwd_->facing(UdpForwarder::B);
    }
    // Has a meaningful value only after connectUdp.
    platform::Ipv4Endpoint target(int side) const { return target_[side]; }

private:
    UdpForwarder::Impairment impair_;
    std::uint32_t seed_ = 0;
    std::string ns_[2];
    std::uint32_t address_[2] = {};
    platform::Ipv4Endpoint target_[2];
    // Owned here so that the relay outlives the sessions or hosts, which the run functions create
    // and destroy while they hold the Link by reference.
    std::unique_ptr<UdpForwarder> fwd_;
    bool direct_ = false;
};

// ---- the data channel ----------------------------------------------------

struct TesslinePair {
    // Handles of the two sessions, side 0 and side 1 of the Link. The goodput and latency runs
    // write on client and read on device.
    int client = -1;
    int device = -1;
    explicit TesslinePair(Link &link)
    {
        int fds[2];
        platform::Ipv4Endpoint bound[2];
        // Two loops, because both ports must be known before connectUdp can say where either side
        // sends, and a session needs that target when it is opened. Port 0 lets the system choose
        // a free port, which is then read back.
        for (int side = 0; side < 2; ++side) {
            link.in(side, [&] { fds[side] = platform::udpCreate(); });
            platform::udpBind(fds[side], link.address(side), 0);
            bound[side] = platform::Ipv4Endpoint{link.address(side), platform::udpLocalPort(fds[side])};
        }
        link.connectUdp(bound[0], bound[1]);
        for (int side = 0; side < 2; ++side) {
            tessline::SessionSetup setup;
            setup.socket = fds[side];
            setup.remote = link.target(side);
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

// Collects one message that may come in pieces. The 200 ms wait per read lets the loop look at the
// deadline again; a read that times out may still have delivered bytes, so n is added before rc is
// judged. Returns false at the deadline or on any other error.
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

// One writer and one reader thread per channel over a single session. The clock starts once the
// session pair exists and stops when the last thread has ended, so the figure covers delivery and
// not just the handing over of data.
Result tesslineGoodput(Link &link, int channels)
{
    TesslinePair pair(link);
    // Rounded down, so 3 channels get 5592405 bytes each. The writer then sends 5462 whole
    // messages (5593088 bytes), while the reader stops at exactly 5592405.
    const std::size_t perChannel = gBytesPerRun / static_cast<std::size_t>(channels);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = after(start, gRunLimitSeconds);
    // Shared by the reader threads of all channels, hence atomic.
    std::atomic<std::size_t> delivered{0};
    std::vector<std::thread> threads;
    for (int ch = 0; ch < channels; ++ch) {
        threads.emplace_back([&, ch] {
            char msg[kMessage] = {};
            for (std::size_t done = 0; done < perChannel && Clock::now() < end; done += kMessage) {
                std::uint32_t backlog = 0;
                // Holds the writer back while more than 1 MiB waits on its channel; otherwise it
                // would push its whole share into memory at once. If the call fails the wait ends,
                // and the write below decides whether the thread goes on.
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
                // Never asks for more than is left of the share, so delivered can be compared for
                // equality at the end.
                int n = static_cast<int>(std::min(buf.size(), perChannel - got));
                const int rc = Tessline_Read(pair.device, static_cast<std::uint8_t>(ch), buf.data(), &n, 200);
                // n goes in as the room in buf and comes back as the bytes read, which count even
                // when rc reports a time-out.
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
    // Compares with the rounded share times the channels, not with gBytesPerRun, which a channel
    // count such as 3 does not divide evenly.
    r.complete = delivered == perChannel * static_cast<std::size_t>(channels);
    return r;
}

// Each channel gets its own writer at a fixed rate and a reader that turns every whole message
// into one age. The rate stays low so that the ages show the path and the recovery of losses
// rather than a queue of the writer's own making.
Result tesslineLatency(Link &link, int channels)
{
    TesslinePair pair(link);
    // 3.0 s * 200 = 600 messages per channel, or 200 with --quick.
    const int count = static_cast<int>(gLatencySeconds * kRatePerSecond);
    // Leaves 20 s beyond the sending time for late messages to arrive. Whatever is still missing
    // then makes the run incomplete.
    const Clock::time_point end = after(Clock::now(), gLatencySeconds + 20);
    // One list per channel, sized before the threads start. Each reader appends only to its own
    // list, so no lock is needed; the lists are joined after the threads have ended.
    std::vector<std::vector<double>> ages(static_cast<std::size_t>(channels));
    std::vector<std::thread> threads;
    for (int ch = 0; ch < channels; ++ch) {
        threads.emplace_back([&, ch] {
            char msg[kMessage] = {};
            Clock::time_point next = Clock::now();
            for (int i = 0; i < count; ++i) {
                // Waits for a point on a fixed schedule instead of sleeping 5 ms each time, so a
                // slow write does not lower the rate. The stamp is taken after the wait and leaves
                // out the sender's own lateness.
                std::this_thread::sleep_until(next);
                next += std::chrono::microseconds(1000000 / kRatePerSecond);
                stamp(msg);
                Tessline_Write(pair.client, static_cast<std::uint8_t>(ch), msg, kMessage);
            }
        });
        threads.emplace_back([&, ch] {
            char msg[kMessage];
            // Ends at the first message that cannot be read whole, because the stamps after it
            // could no longer be found.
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

// CPU of this whole process (both ends, writers and readers) per 1 KiB data
// packet delivered, over a goodput run on plain loopback.
void tesslineCpuPerPacket()
{
    for (int channels : {1, 8}) {
        Link link = Link::direct();
        // The usage counters cover the whole process, including threads that have already ended,
        // so the difference also holds the writers and readers joined inside the run.
        rusage r0{};
        getrusage(RUSAGE_SELF, &r0);
        const Result t = tesslineGoodput(link, channels);
        rusage r1{};
        getrusage(RUSAGE_SELF, &r1);
        const auto cpuUs = [](const rusage &r) {
            return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e6 +
                   static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec);
        };
        // 16 MiB / 1024 = 16384 packets. A run that used 100000 us of CPU would thus print 100000
        // / 16384 = 6.10 us.
        const double packets = static_cast<double>(gBytesPerRun) / kMessage;
        // System time is shown as a share of the CPU time used. The lower bound of 1 us in the
        // divisor avoids a division by zero.
        std::printf("tessline  direct loopback  %2d ch  goodput %8.2f MB/s%s  CPU per 1 KiB packet %6.2f us "
                    "(both ends, system %4.1f%%)\n",
                    channels, t.goodputMBps, t.complete ? " " : "*", (cpuUs(r1) - cpuUs(r0)) / packets,
                    100.0 *
                        (static_cast<double>(r1.ru_stime.tv_sec - r0.ru_stime.tv_sec) * 1e6 +
                         static_cast<double>(r1.ru_stime.tv_usec - r0.ru_stime.tv_usec)) /
                        std::max(1.0, cpuUs(r1) - cpuUs(r0)));
        std::fflush(stdout);
    }
}

// ---- the keep-alive, as a device sees it ------------------------------------

// A raw peer on loopback that keeps what it sent until it is acknowledged and
// sends it again only when a keep-alive comes, as a device does.
class QuietPeer {
public:
    // The peer is bound first, so that its endpoint can go into the session's setup; talkTo then
    // supplies the session's endpoint. Call it before send or receive.
    QuietPeer()
    {
        fd_ = platform::udpCreate();
        platform::parseIpv4("127.0.0.1", &self_.address);
        platform::udpBind(fd_, self_.address, 0);
        self_.port = platform::udpLocalPort(fd_);
    }
    ~QuietPeer() { platform::udpClose(&fd_); }
    // The descriptor is closed in the destructor, so a copy would close it a second time.
    QuietPeer(const QuietPeer &) = delete;
    QuietPeer &operator=(const QuietPeer &) = delete;

    platform::Ipv4Endpoint endpoint() const { return self_; }
    void talkTo(const platform::Ipv4Endpoint &session) { session_ = session; }
    // Sends a packet, or only records it as sent when lost is set.
    void send(std::uint16_t index, const std::string &data, bool lost = false)
    {
        unacknowledged_.emplace_back(index, data);
        if (!lost)
            tessline::sendDrw(fd_, session_, 0, index, data.data(), static_cast<int>(data.size()));
    }
    // Handles what comes within waitMs; true when it was a keep-alive, which
    // is answered and makes the unacknowledged packets go again.
    bool receive(int waitMs)
    {
        if (platform::waitReadable(&fd_, 1, waitMs, nullptr, nullptr) != platform::WaitResult::Ready)
            return false;
        std::uint8_t d[2048];
        const platform::ReceivedDatagram got = platform::udpReceive(fd_, d, sizeof d);
        // The second byte holds the message type. The acknowledged indexes start at byte 8, two
        // bytes each with the high byte first: bytes 1 and 44 mean index 1 * 256 + 44 = 300. A
        // single byte left over at the end is ignored.
        if (got.length >= 8 && d[1] == tessline::MSG_DRW_ACK) {
            for (int k = 8; k + 1 < got.length; k += 2) {
                const int acked = d[k] << 8 | d[k + 1];
                unacknowledged_.erase(std::remove_if(unacknowledged_.begin(), unacknowledged_.end(),
                                                     [&](const auto &p) { return p.first == acked; }),
                                      unacknowledged_.end());
            }
        }
        if (got.length < 2 || d[1] != tessline::MSG_ALIVE)
            return false;
        tessline::sendAliveAck(fd_, session_);
        // Packets go again under their old index and stay in the list until an acknowledgement
        // names them, so a further keep-alive repeats them.
        for (const auto &p : unacknowledged_)
            tessline::sendDrw(fd_, session_, 0, p.first, p.second.data(), static_cast<int>(p.second.size()));
        return true;
    }
    void drain()
    {
        while (receive(0)) {
        }
    }

private:
    int fd_ = -1;
    platform::Ipv4Endpoint self_;
    platform::Ipv4Endpoint session_;
    // Index and data of the packets sent or marked as lost, in sending order, which is also the
    // order in which they are repeated.
    std::vector<std::pair<int, std::string>> unacknowledged_;
};

// Needs at least one value, as it reads the middle and the last element. With 20 rounds the p50 is
// element 10 of the sorted list, the upper of the two middle ones.
void printTimes(const char *what, std::vector<double> &ms)
{
    std::sort(ms.begin(), ms.end());
    const auto within = std::count_if(ms.begin(), ms.end(), [](double v) { return v <= 100.0; });
    std::printf("%-58s p50 %7.1f ms  max %7.1f ms  within 100 ms: %2ld of %zu\n", what, ms[ms.size() / 2], ms.back(),
                static_cast<long>(within), ms.size());
    std::fflush(stdout);
}

// How long after a device falls quiet the session's first keep-alive comes, and
// how long an answer of two packets whose last was lost once takes to be whole
// at the reader: the keep-alive brings that last packet back.
void keepAliveTimes(int rounds)
{
    QuietPeer peer;
    const int fd = platform::udpCreate();
    // Only the address is taken from the peer here; the port is replaced once this socket has its
    // own.
    platform::Ipv4Endpoint mine = peer.endpoint();
    platform::udpBind(fd, mine.address, 0);
    mine.port = platform::udpLocalPort(fd);
    tessline::SessionSetup setup;
    setup.socket = fd;
    setup.remote = peer.endpoint();
    const int h = tessline::openSession(setup);
    if (h < 0) {
        // Without a session there is nothing for ForceClose to end, so the socket is closed
        // directly.
        platform::udpClose(&setup.socket);
        std::printf("(keep-alive runs skipped: no session)\n");
        return;
    }
    peer.talkTo(mine);
    std::uint32_t seed = 1;
    // Quiet starts at odd times against the session's own once-a-second beat.
    const auto pause = [&] {
        // A fixed starting seed gives the same pauses in every run, from 100 to 399 ms. The first
        // step yields 1103527590, whose upper bits are 16838; 16838 % 300 = 38, so the first pause
        // is 138 ms.
        seed = seed * 1103515245u + 12345u;
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + (seed >> 16) % 300));
    };
    const auto msSince = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    // Runs on through both loops, because all packets belong to channel 0 of the same session.
    std::uint16_t index = 0;
    std::vector<double> firstAlive;
    for (int r = 0; r < rounds; ++r) {
        pause();
        peer.drain();
        peer.send(index++, "quiet now");
        const Clock::time_point sent = Clock::now();
        // The short wait keeps the time resolution near 5 ms while other datagrams are passed
        // over. A round without a keep-alive ends after about 3 s and is recorded with that time.
        while (!peer.receive(5) && msSince(sent) < 3000) {
        }
        firstAlive.push_back(msSince(sent));
    }
    std::vector<double> tail;
    // 1024 + 300 = 1324 bytes in two packets; the reader asks for the sum, so it cannot finish on
    // the first packet alone.
    const std::string head(kMessage, 'h');
    const std::string last(300, 't');
    for (int r = 0; r < rounds; ++r) {
        pause();
        peer.drain();
        std::atomic<bool> done{false};
        double tookMs = 0;
        const Clock::time_point sent = Clock::now();
        // The read blocks, so it needs its own thread: this thread must go on serving the peer, or
        // no keep-alive would be answered and the lost packet would never be sent.
        std::thread reader([&] {
            std::vector<char> buf(head.size() + last.size());
            int n = static_cast<int>(buf.size());
            const bool whole = Tessline_Read(h, 0, buf.data(), &n, 3000) == 0 && n == static_cast<int>(buf.size());
            // A failed read counts as 1e9 ms, so it stands out as the maximum and stays out of the
            // "within 100 ms" count.
            tookMs = whole ? msSince(sent) : 1e9;
            done = true;
        });
        peer.send(index++, head);
        peer.send(index++, last, true);
        // The limit is longer than the reader's 3000 ms, so the peer keeps answering for as long
        // as the read may still succeed. tookMs is used only after the join.
        while (!done && msSince(sent) < 4000)
            peer.receive(5);
        reader.join();
        tail.push_back(tookMs);
    }
    Tessline_ForceClose(h);
    printTimes("first keep-alive after the peer falls quiet", firstAlive);
    printTimes("two-packet answer, last lost once: whole at the reader", tail);
}

// ---- ENet --------------------------------------------------------------

struct EnetRun {
    // Two ENet hosts in one process. The connection is only requested in the constructor; it comes
    // about once both hosts are being serviced, which enetRun does from two threads.
    ENetHost *server = nullptr;
    ENetHost *client = nullptr;
    ENetPeer *peer = nullptr;

    EnetRun(Link &link, int channels)
    {
        ENetAddress at{};
        at.host = link.address(1);
        at.port = 0;
        // The host is made with port 0, and the port it got is read back from its socket, since
        // the forwarder has to know it before the client connects.
        link.in(1, [&] { server = enet_host_create(&at, 1, static_cast<size_t>(channels), 0, 0); });
        ENetAddress bound{};
        enet_socket_get_address(server->socket, &bound);
        link.in(0, [&] { client = enet_host_create(nullptr, 1, static_cast<size_t>(channels), 0, 0); });
        ENetAddress mine{};
        enet_socket_get_address(client->socket, &mine);
        link.connectUdp(platform::Ipv4Endpoint{link.address(0), mine.port},
                        platform::Ipv4Endpoint{link.address(1), bound.port});
        ENetAddress to{};
        // The server needs no target of its own, as ENet answers the address a connection came
        // from. Only side 0's target is used.
        to.host = link.target(0).address;
        to.port = link.target(0).port;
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

// The server host is serviced only by the thread started here and the client host only by the
// calling thread, because an ENet host must not be used from two threads at once. done tells the
// sender to stop.
Result enetRun(Link &link, int channels, bool latency)
{
    EnetRun run(link, channels);
    const std::size_t total = gBytesPerRun;
    // For all channels together: 600 messages * 8 channels = 4800.
    const int latencyCount = static_cast<int>(gLatencySeconds * kRatePerSecond) * channels;
    std::atomic<bool> connected{false};
    std::atomic<bool> done{false};
    std::atomic<std::size_t> delivered{0};
    // Written by the server thread alone and not read here until that thread has been joined.
    std::vector<double> ages;
    Clock::time_point start = Clock::now();
    Clock::time_point end = after(start, gRunLimitSeconds);

    std::thread server([&] {
        ENetEvent e;
        while (!done && Clock::now() < end) {
            // Takes the events that are ready before the totals are checked, waiting up to 1 ms
            // for one. Servicing also sends the acknowledgements.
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
        // Also set when time runs out.
        done = true;
    });
    ENetEvent e;
    // The server thread must already be running here, as the handshake needs both hosts serviced.
    while (!connected && Clock::now() < end) {
        if (enet_host_service(run.client, &e, 10) > 0 && e.type == ENET_EVENT_TYPE_CONNECT)
            connected = true;
    }
    // Restarted so that the connection's set-up does not lower the goodput. end stays as it was
    // and still counts from before the connection.
    start = Clock::now();
    std::size_t queued = 0;
    int sent = 0;
    Clock::time_point next = start;
    char msg[kMessage] = {};
    while (!done && Clock::now() < end) {
        if (latency) {
            // Sends one message on each channel, then moves the schedule on by 5 ms. If servicing
            // took longer than that, the loop catches up, and each message gets its stamp as it is
            // queued.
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
                // Goes round the channels by message number: with 8 channels message 9 goes to
                // channel 1.
                enet_peer_send(run.peer, static_cast<enet_uint8>((queued / kMessage) % channels),
                               enet_packet_create(msg, kMessage, ENET_PACKET_FLAG_RELIABLE));
                queued += kMessage;
            }
        }
        // Sends what was queued and handles acknowledgements and repeats, so it must run on every
        // pass, also when nothing new was queued.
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

int tcpListen(const Link &link, std::uint16_t *port)
{
    int fd = -1;
    link.in(1, [&] { fd = ::socket(AF_INET, SOCK_STREAM, 0); });
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = link.address(1);
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(fd, 16);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

// connections pairs of (client, server) sockets.
std::vector<std::pair<int, int>> tcpPairs(const Link &link, int connections)
{
    std::uint16_t port = 0;
    const int listener = tcpListen(link, &port);
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < connections; ++i) {
        int c = -1;
        // Connecting and accepting in turn works in one thread because the kernel completes the
        // handshake into the listen queue. Doing it pair by pair also makes sure that both sockets
        // of a pair belong to the same connection.
        link.in(0, [&] { c = ::socket(AF_INET, SOCK_STREAM, 0); });
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = link.address(1);
        a.sin_port = htons(port);
        ::connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a);
        const int one = 1;
        ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        out.emplace_back(c, ::accept(listener, nullptr, nullptr));
    }
    ::close(listener);
    return out;
}

// The counterpart of the Tessline runs, with one connection in place of each channel. The
// connections exist before the clock starts. No backlog check is needed, as a blocking send waits
// when the socket buffers are full.
Result tcpRun(const Link &link, int connections, bool latency)
{
    auto pairs = tcpPairs(link, connections);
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
            // The reader below works out the same number, so it knows when to stop without an end
            // mark: 16777216 / 8 / 1024 = 2048 messages per connection.
            const int messages = latency ? count : static_cast<int>(perConnection / kMessage);
            for (int m = 0; m < messages; ++m) {
                if (latency) {
                    std::this_thread::sleep_until(next);
                    next += std::chrono::microseconds(1000000 / kRatePerSecond);
                    stamp(msg);
                }
                for (int off = 0; off < kMessage;) {
                    // May take only part of the message, hence the loop over off. MSG_NOSIGNAL
                    // makes a closed connection an error return; otherwise SIGPIPE would end the
                    // whole benchmark.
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
                    // TCP keeps no message borders, so the bytes are gathered until the message is
                    // whole. Only then does msg begin with a stamp.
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
    // The threads use these descriptors, so they are closed only after the joins.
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

// Gives 0 when the base is 0, as after a run that delivered nothing.
double ratio(double a, double b)
{
    return b > 0 ? a / b : 0;
}

// Goodput runs with one and eight connections, kept so that compare can set each Tessline channel
// count against the same number of connections. The latency results are printed and not kept.
struct TcpBaseline {
    Result one;
    Result eight;
};

TcpBaseline tcpBaseline(const Link &link, const char *label)
{
    TcpBaseline t;
    // The goodput run is finished before the latency run starts, so the two do not compete for the
    // link.
    t.one = tcpRun(link, 1, false);
    row("tcp", label, 1, t.one, tcpRun(link, 1, true));
    t.eight = tcpRun(link, 8, false);
    row("tcp", label, 8, t.eight, tcpRun(link, 8, true));
    return t;
}

// ENet runs once with 8 channels and serves as the base for both Tessline rows, while the TCP base
// changes with the channel count. Each run opens its own sessions or hosts on the shared link.
void compare(Link &link, const char *label, const TcpBaseline &tcp)
{
    const Result e8 = enetRun(link, 8, false);
    row("enet", label, 8, e8, enetRun(link, 8, true));
    for (int channels : {1, 8}) {
        const Result t = tesslineGoodput(link, channels);
        row("tessline", label, channels, t, tesslineLatency(link, channels));
        std::printf("          goodput vs enet(8 ch) %.2f, vs tcp(%d conn) %.2f\n",
                    ratio(t.goodputMBps, e8.goodputMBps), channels,
                    ratio(t.goodputMBps, (channels == 1 ? tcp.one : tcp.eight).goodputMBps));
    }
}

// Goodput of one channel count, run after run: the figure with several
// channels settles at one of two levels, so one run says little.
void repeatGoodput(Link &link, const char *label, int channels, int runs)
{
    // Each round opens a new session pair on the same link.
    for (int r = 0; r < runs; ++r) {
        const Result t = tesslineGoodput(link, channels);
        std::printf("tessline  %-16s  %d ch  goodput %8.2f MB/s%s\n", label, channels, t.goodputMBps,
                    t.complete ? "" : " *");
        std::fflush(stdout);
    }
}

// The same three between two namespaces; iptables drops on arrival in both.
// runs > 0: only repeatGoodput, with the given loss.
void inNamespaces(int channels = 0, int runs = 0, double onlyLoss = 0)
{
    std::string why;
    if (!netlab::available(&why)) {
        std::printf("\n(namespace runs skipped: %s)\n", why.c_str());
        return;
    }
    netlab::removeStaleNamespaces();
    // Declared before the link and therefore destroyed after it.
    netlab::Lab lab;
    const std::string segment = lab.addSegment("seg");
    const std::string a = lab.addNamespace("wr");
    const std::string b = lab.addNamespace("rd");
    if (segment.empty() || a.empty() || b.empty() || !lab.attach(a, segment, "veth0", "10.77.0.1/24") ||
        !lab.attach(b, segment, "veth0", "10.77.0.2/24")) {
        std::printf("\n(namespace runs skipped: the namespaces could not be made)\n");
        return;
    }
    std::uint32_t addressA = 0;
    std::uint32_t addressB = 0;
    platform::parseIpv4("10.77.0.1", &addressA);
    platform::parseIpv4("10.77.0.2", &addressB);
    Link link(a, b, addressA, addressB);
    // A single pass with the loss asked for, or the three fixed steps of the full comparison.
    for (double loss : runs > 0 ? std::vector<double>{onlyLoss} : std::vector<double>{0.0, 0.01, 0.03}) {
        bool ok = true;
        for (const std::string &ns : {a, b}) {
            const std::string ipt = "ip netns exec " + ns + " iptables-legacy ";
            // Clears the rule of the previous step first; otherwise the 3% rule would be added to
            // the 1% rule and the losses would combine.
            ok = ok && netlab::run(ipt + "-F INPUT");
            // Set in both namespaces, so data and acknowledgements are dropped alike. At 0% no
            // rule is added.
            if (loss > 0)
                ok = ok && netlab::run(ipt + "-A INPUT -m statistic --mode random --probability " +
                                       std::to_string(loss) + " -j DROP");
        }
        if (!ok) {
            std::printf("\n(namespace runs skipped: iptables-legacy failed)\n");
            return;
        }
        char label[32];
        std::snprintf(label, sizeof label, "netns %.0f%% loss", loss * 100);
        if (runs > 0) {
            repeatGoodput(link, label, channels, runs);
            return;
        }
        std::printf("\n");
        // TCP is measured again for each loss, because here it suffers the same drops as the other
        // two.
        const TcpBaseline tcp = tcpBaseline(link, label);
        compare(link, label, tcp);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const bool packetCostOnly = argc > 1 && std::strcmp(argv[1], "--packet-cost") == 0;
    // Has to come before any run, as the sizes and limits are read when a run starts.
    if (argc > 1 && std::strcmp(argv[1], "--quick") == 0) {
        gBytesPerRun = 4u << 20;
        gLatencySeconds = 1.0;
        gRunLimitSeconds = 15.0;
    }
    if (enet_initialize() != 0 || Tessline_Initialize("") != 0) {
        std::fprintf(stderr, "bench_channel: cannot start ENet or the library\n");
        return 1;
    }
    // Handled before the heading is printed, since that describes goodput and latency runs which
    // this mode does not make.
    if (argc > 1 && std::strcmp(argv[1], "--keep-alive") == 0) {
        keepAliveTimes(20);
        Tessline_DeInitialize();
        enet_deinitialize();
        return 0;
    }
    std::printf("1 KiB writes; %zu MiB per goodput run; latency: %d messages/s per channel for %.0f s\n"
                "goodput marked * did not finish within %.0f s (delivered bytes / time)\n\n",
                gBytesPerRun >> 20, kRatePerSecond, gLatencySeconds, gRunLimitSeconds);

    if (packetCostOnly) {
        tesslineCpuPerPacket();
        Tessline_DeInitialize();
        enet_deinitialize();
        return 0;
    }
    const Scenario scenarios[] = {
        {"0% loss", 0.0, 0}, {"1% loss", 0.01, 0}, {"3% loss", 0.03, 0}, {"1% loss +20ms", 0.01, 20}};
    if (argc > 1 && std::strcmp(argv[1], "--goodput") == 0) {
        // A missing or non-numeric argument becomes 0, which the check below rejects for channels
        // and runs but accepts as no loss.
        const int channels = argc > 2 ? std::atoi(argv[2]) : 0;
        const int runs = argc > 3 ? std::atoi(argv[3]) : 0;
        const bool namespaces = argc > 4 && std::strcmp(argv[4], "netns") == 0;
        // namespaces counts as 0 or 1 and moves the position of the loss. With "8 5 netns 3" the
        // loss is argv[5], with "8 5 3" it is argv[4]; both give 3, passed on as 0.03.
        const int lossPercent = argc > 4 + namespaces ? std::atoi(argv[4 + namespaces]) : 0;
        if (channels < 1 || channels > tessline::kChannels || runs < 1 || lossPercent < 0 || lossPercent > 100) {
            std::fprintf(stderr,
                         "bench_channel --goodput CHANNELS (1-%d) RUNS (1 or more) [netns] [LOSS_PERCENT (0-100)]\n",
                         tessline::kChannels);
            Tessline_DeInitialize();
            enet_deinitialize();
            return 2;
        }
        if (namespaces) {
            inNamespaces(channels, runs, lossPercent / 100.0);
        } else {
            const Scenario s{"", lossPercent / 100.0, 0};
            Link link(s, 7);
            char label[32];
            std::snprintf(label, sizeof label, "%d%% loss", lossPercent);
            repeatGoodput(link, label, channels, runs);
        }
        Tessline_DeInitialize();
        enet_deinitialize();
        return 0;
    }
    // TCP uses only the link's address, so no forwarder is ever made for this one.
    Link plain(scenarios[0], 1);
    const TcpBaseline tcp = tcpBaseline(plain, "loopback");
    tesslineCpuPerPacket();
    std::printf("\n");
    keepAliveTimes(20);
    // Each scenario gets its own seed, 7 to 10, and gets the same one again the next time the
    // program runs.
    std::uint32_t seed = 7;
    for (const Scenario &s : scenarios) {
        std::printf("\n");
        Link link(s, seed++);
        // The TCP figures are those from plain loopback, so in the rows with loss only ENet and
        // Tessline carry the impairment.
        compare(link, s.name, tcp);
    }
    inNamespaces();
    Tessline_DeInitialize();
    enet_deinitialize();
    return 0;
}
