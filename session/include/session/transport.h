// A reliable byte stream under a session: TCP, or a channel of the
// peer-to-peer library.
#pragma once

#include "platform/socket.h"

#include <cstddef>
#include <memory>

namespace session {

class Transport {
public:
    virtual ~Transport() = default;
    virtual platform::IoResult sendAll(const void *data, std::size_t n, int timeoutMs) = 0;
    virtual platform::IoResult recvAll(void *data, std::size_t n, int timeoutMs) = 0;
    virtual platform::IoResult waitReadable(int timeoutMs) = 0;
    // Wakes blocked readers and writers; later calls fail.
    virtual void shutdown() = 0;
    // After a failed call: true when the link stopped answering, false when
    // the peer closed it (or the transport cannot tell the two apart).
    virtual bool linkLost() const { return false; }
};

class TcpTransport : public Transport {
public:
    explicit TcpTransport(platform::TcpSocket socket) : socket_(std::move(socket)) {}
    platform::IoResult sendAll(const void *data, std::size_t n, int timeoutMs) override
    {
        return socket_.sendAll(data, n, timeoutMs);
    }
    platform::IoResult recvAll(void *data, std::size_t n, int timeoutMs) override
    {
        return socket_.recvAll(data, n, timeoutMs);
    }
    platform::IoResult waitReadable(int timeoutMs) override { return socket_.waitReadable(timeoutMs); }
    void shutdown() override { socket_.shutdown(); }
    platform::TcpSocket &socket() { return socket_; }

private:
    platform::TcpSocket socket_;
};

} // namespace session
