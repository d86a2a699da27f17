// A UDP relay between two loopback endpoints with loss, delay, reordering and
// duplication per direction, for tests and benchmarks of the data channel.
// Each side sends to the port facing it; the relay learns each side's address
// from its first datagram and forwards from the port facing the other side.
#pragma once

#include "platform/udp.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace testsupport {

class UdpForwarder {
public:
    struct Impairment {
        double dropProbability = 0.0;
        int delayMs = 0;
        int jitterMs = 0; // each datagram waits delay + a uniform 0..jitter: later ones may overtake
        double duplicateProbability = 0.0;
    };
    struct Counts {
        std::uint64_t received = 0;
        std::uint64_t dropped = 0;
        std::uint64_t duplicated = 0;
        std::uint64_t sent = 0;
    };
    enum Side { A = 0, B = 1 };

    // seed makes the losses repeat from run to run. A side that never speaks
    // first (a server) is given as sideB; port 0 means: learn it.
    UdpForwarder(const Impairment &fromA, const Impairment &fromB, std::uint32_t seed,
                 const platform::Ipv4Endpoint &sideB = {});
    ~UdpForwarder();
    UdpForwarder(const UdpForwarder &) = delete;
    UdpForwarder &operator=(const UdpForwarder &) = delete;

    bool valid() const;
    // Where the given side sends its datagrams.
    platform::Ipv4Endpoint facing(Side side) const;
    // What arrived from the given side and what became of it.
    Counts counts(Side from) const;

private:
    void run(std::uint32_t seed, platform::Ipv4Endpoint sideB);

    Impairment impair_[2];
    int sockets_[2] = {-1, -1};
    platform::Ipv4Endpoint facing_[2];
    platform::Waker waker_;
    std::atomic<bool> stop_{false};
    mutable std::mutex countsMutex_;
    Counts counts_[2];
    std::thread thread_;
};

} // namespace testsupport
