/*
 * Relays datagrams between two loopback sockets on one background thread. The constructor binds
 * both sockets and starts run(), which gives each arrival its fate, stamps the survivors with a
 * due time and holds them in a priority queue until they leave from the other side's socket. The
 * queue, the learned peers and the random generator live on that thread alone. Callers share just
 * the counters, under countsMutex_, and the stop flag, which the waker backs up so that the
 * destructor need not sit out a wait.
 */
#include "udp_forwarder.h"

#include <chrono>
#include <queue>
#include <random>
#include <vector>

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// With both sides busy, a round takes in at most 2 * 64 = 128 datagrams before due ones are sent
// again.
constexpr int kBatch = 64;

struct Pending {
    Clock::time_point due;
    std::uint64_t order; // keeps equal due times in arrival order
    int toSide;
    std::vector<std::uint8_t> bytes;
    // std::greater uses this to turn the priority queue into a min-heap, so top() is the earliest
    // due.
    bool operator>(const Pending &o) const { return due != o.due ? due > o.due : order > o.order; }
};

} // namespace

UdpForwarder::UdpForwarder(const Impairment &fromA, const Impairment &fromB, std::uint32_t seed,
                           const platform::Ipv4Endpoint &sideB)
    : impair_{fromA, fromB}
{
    platform::Ipv4Endpoint any;
    platform::parseIpv4("127.0.0.1", &any.address);
    for (int side = 0; side < 2; ++side) {
        sockets_[side] = platform::udpCreate();
        // Port 0 lets the system choose. A failure returns before the thread starts, which is how
        // valid() tells.
        if (sockets_[side] < 0 || !platform::udpBind(sockets_[side], any.address, 0))
            return;
        (void)platform::udpSetReceiveBufferSize(sockets_[side], 4 * 1024 * 1024);
        facing_[side] = platform::Ipv4Endpoint{any.address, platform::udpLocalPort(sockets_[side])};
    }
    // Started last, because run() reads the sockets without a lock.
    thread_ = std::thread([this, seed, sideB] { run(seed, sideB); });
}

UdpForwarder::~UdpForwarder()
{
    // Set before the wake, or the thread could wake, still see false and wait again.
    stop_ = true;
    waker_.wake();
    if (thread_.joinable())
        thread_.join();
    // Closed after the join, so the thread cannot use a closed descriptor.
    for (int &fd : sockets_)
        platform::udpClose(&fd);
}

bool UdpForwarder::valid() const
{
    return thread_.joinable();
}

platform::Ipv4Endpoint UdpForwarder::facing(Side side) const
{
    return facing_[side];
}

UdpForwarder::Counts UdpForwarder::counts(Side from) const
{
    std::lock_guard<std::mutex> lock(countsMutex_);
    return counts_[from];
}

void UdpForwarder::run(std::uint32_t seed, platform::Ipv4Endpoint sideB)
{
    // One generator serves both directions, so a seed repeats the same fates only for the same
    // order of arrivals.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::priority_queue<Pending, std::vector<Pending>, std::greater<Pending>> queue;
    platform::Ipv4Endpoint peer[2] = {{}, sideB};
    bool known[2] = {false, sideB.port != 0};
    std::uint64_t order = 0;
    std::vector<std::uint8_t> buffer(65536);

    while (!stop_) {
        int waitMs = 50;
        const Clock::time_point now = Clock::now();
        while (!queue.empty() && queue.top().due <= now) {
            const Pending &p = queue.top();
            // A datagram due before its receiver is known is discarded and not counted as sent.
            if (known[p.toSide]) {
                (void)platform::udpSendTo(sockets_[p.toSide], p.bytes.data(), p.bytes.size(), peer[p.toSide]);
                std::lock_guard<std::mutex> lock(countsMutex_);
                // Counted for the side it came from: one going to B (1) adds to counts_[0].
                counts_[1 - p.toSide].sent += 1;
            }
            queue.pop();
        }
        if (!queue.empty()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(queue.top().due - now).count();
            // Sleeps until the next due time, at most 50 ms: 7 ms left gives 7, 120 gives 50.
            waitMs = static_cast<int>(std::max<long long>(0, std::min<long long>(left, waitMs)));
        }
        unsigned ready = 0;
        const platform::WaitResult w = platform::waitReadable(sockets_, 2, waitMs, &waker_, &ready);
        if (w != platform::WaitResult::Ready)
            continue;
        for (int side = 0; side < 2; ++side) {
            if (!(ready & (1u << side)))
                continue;
            // A batch a round, so a burst does not wait a round a datagram; yet
            // not all that waits: a side that sends faster than this thread
            // takes it in would hold up the other side and all forwarding.
            for (int taken = 0; taken < kBatch; ++taken) {
                const platform::ReceivedDatagram got =
                    platform::udpReceive(sockets_[side], buffer.data(), buffer.size());
                if (got.length < 0)
                    break;
                // The first sender is kept; a later one from another address does not replace it.
                if (!known[side]) {
                    peer[side] = got.from;
                    known[side] = true;
                }
                const Impairment &im = impair_[side];
                std::lock_guard<std::mutex> lock(countsMutex_);
                counts_[side].received += 1;
                // A probability of 0 uses up no random number.
                if (im.dropProbability > 0 && unit(random) < im.dropProbability) {
                    counts_[side].dropped += 1;
                    continue;
                }
                const int copies = im.duplicateProbability > 0 && unit(random) < im.duplicateProbability ? 2 : 1;
                counts_[side].duplicated += static_cast<std::uint64_t>(copies - 1);
                for (int c = 0; c < copies; ++c) {
                    // Drawn for each copy, so a duplicate may overtake its twin. The cast
                    // truncates: jitterMs 10 adds 0 to 9 ms.
                    const int jitter = im.jitterMs > 0 ? static_cast<int>(unit(random) * im.jitterMs) : 0;
                    std::vector<std::uint8_t> bytes(buffer.begin(), buffer.begin() + got.length);
                    queue.push(Pending{Clock::now() + std::chrono::milliseconds(im.delayMs + jitter), order++, 1 - side,
                                       std::move(bytes)});
                }
            }
        }
    }
}

} // namespace testsupport
