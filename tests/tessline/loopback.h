// Loopback UDP sockets for the library's tests.
#pragma once

#include "platform/udp.h"

#include <cstdint>
#include <vector>

namespace tessline_test {

// A UDP socket bound to 127.0.0.1 (or another loopback address, network order)
// on a port the kernel picks; closed on destruction.
class LoopbackSocket {
public:
    LoopbackSocket();
    explicit LoopbackSocket(std::uint32_t address);
    ~LoopbackSocket();
    LoopbackSocket(const LoopbackSocket &) = delete;
    LoopbackSocket &operator=(const LoopbackSocket &) = delete;

    int fd() const { return fd_; }
    // Hands the socket over (to a session, which closes it).
    int release();
    platform::Ipv4Endpoint endpoint() const { return ep_; }
    // One raw datagram, or an empty vector when none came within waitMs.
    std::vector<std::uint8_t> receive(int waitMs, platform::Ipv4Endpoint *from = nullptr);
    int send(const std::vector<std::uint8_t> &bytes, const platform::Ipv4Endpoint &to);

private:
    int fd_;
    platform::Ipv4Endpoint ep_;
};

platform::Ipv4Endpoint loopback(std::uint16_t port);

} // namespace tessline_test
