/*
 * Opens UDP sockets on loopback addresses and passes single datagrams through them. The
 * constructor binds port 0 and then asks which port the kernel chose, so the stored endpoint is a
 * destination other sockets can send to.
 */
#include "loopback.h"

namespace tessline_test {

platform::Ipv4Endpoint loopback(std::uint16_t port)
{
    platform::Ipv4Endpoint ep;
    platform::parseIpv4("127.0.0.1", &ep.address);
    ep.port = port;
    return ep;
}

LoopbackSocket::LoopbackSocket() : LoopbackSocket(loopback(0).address) {}

LoopbackSocket::LoopbackSocket(std::uint32_t address) : fd_(platform::udpCreate())
{
    ep_ = platform::Ipv4Endpoint{address, 0};
    if (fd_ >= 0 && platform::udpBind(fd_, ep_.address, 0))
        ep_.port = platform::udpLocalPort(fd_);
}

LoopbackSocket::~LoopbackSocket()
{
    platform::udpClose(&fd_);
}

int LoopbackSocket::release()
{
    const int fd = fd_;
    // The destructor closes whatever fd_ holds, so the descriptor must leave it here or the new
    // owner would lose its socket.
    fd_ = platform::kInvalidSocket;
    return fd;
}

std::vector<std::uint8_t> LoopbackSocket::receive(int waitMs, platform::Ipv4Endpoint *from)
{
    if (platform::waitReadable(&fd_, 1, waitMs, nullptr, nullptr) != platform::WaitResult::Ready)
        return {};
    std::vector<std::uint8_t> bytes(2048);
    const platform::ReceivedDatagram got = platform::udpReceive(fd_, bytes.data(), bytes.size());
    // A failed or zero-length receive also becomes an empty vector, which callers cannot tell from
    // a timeout.
    bytes.resize(got.length > 0 ? static_cast<std::size_t>(got.length) : 0);
    if (from)
        *from = got.from;
    return bytes;
}

int LoopbackSocket::send(const std::vector<std::uint8_t> &bytes, const platform::Ipv4Endpoint &to)
{
    return platform::udpSendTo(fd_, bytes.data(), bytes.size(), to);
}

} // namespace tessline_test
