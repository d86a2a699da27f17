/*
 * Wraps non-blocking IPv4 TCP sockets in calls that seem blocking but take a time limit, where a
 * negative value means no limit. Transfers and accept try the system call first and poll only when
 * it would block. Connecting starts the handshake, then polls in short slices so that a cancel
 * flag can end it. An object owns at most one descriptor, with -1 for none, which close() and the
 * destructors release.
 */
#include "platform/socket.h"

#include "platform/time.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// Waits for events on fd; returns >0 ready, 0 timeout, <0 error.
// The wait left before deadline, -1 (no limit) for a negative timeoutMs;
// false once the deadline has passed.
bool timeLeft(int timeoutMs, std::uint64_t deadline, int *left)
{
    if (timeoutMs < 0) {
        *left = -1;
        return true;
    }
    const std::uint64_t now = monotonicMs();
    // Reaching the deadline exactly counts as passed, so *left is at least 1: deadline 10000 at
    // 9700 gives 300.
    if (now >= deadline)
        return false;
    *left = static_cast<int>(deadline - now);
    return true;
}

// POLLERR and POLLHUP also count as ready, so the caller's next send, recv or SO_ERROR query is
// what reports the failure.
int pollFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    for (;;) {
        const int rc = ::poll(&p, 1, timeoutMs < 0 ? -1 : timeoutMs);
        if (rc < 0 && errno == EINTR)
            continue;
        // poll flags a descriptor that isn't open through revents and still returns a positive
        // count, so it is turned into an error here.
        if (rc > 0 && (p.revents & POLLNVAL))
            return -1;
        return rc;
    }
}

bool resolve(const std::string &host, std::uint16_t port, sockaddr_in *out)
{
    std::memset(out, 0, sizeof(*out));
    out->sin_family = AF_INET;
    out->sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &out->sin_addr) == 1)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *res = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res)
        return false;
    // Only the address is copied, since the lookup got no service and the port is already set; the
    // copy must come before the list is freed.
    out->sin_addr = reinterpret_cast<sockaddr_in *>(res->ai_addr)->sin_addr;
    ::freeaddrinfo(res);
    return true;
}

} // namespace

TcpSocket::~TcpSocket()
{
    close();
}

TcpSocket::TcpSocket(TcpSocket &&other) noexcept : fd_(other.fd_)
{
    other.fd_ = -1;
}

TcpSocket &TcpSocket::operator=(TcpSocket &&other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

// Drops any earlier connection, and leaves no descriptor open when it fails. A cancel is reported
// as Timeout, and with a negative timeoutMs only a cancel or the handshake's outcome ends the
// wait.
IoResult TcpSocket::connect(const std::string &host, std::uint16_t port, int timeoutMs, const std::atomic<bool> *cancel)
{
    close();
    sockaddr_in addr;
    if (host.empty() || !resolve(host, port, &addr))
        return IoResult::Error;
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0)
        return IoResult::Error;
    int rc = ::connect(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
    if (rc < 0 && errno != EINPROGRESS) {
        close();
        return IoResult::Error;
    }
    if (rc < 0) {
        // Waits in slices so a cancel is seen soon.
        const std::uint64_t deadline = monotonicMs() + static_cast<std::uint64_t>(timeoutMs < 0 ? 0 : timeoutMs);
        int ready = 0;
        for (;;) {
            const std::uint64_t now = monotonicMs();
            if ((cancel && cancel->load()) || (timeoutMs >= 0 && now >= deadline)) {
                close();
                return IoResult::Timeout;
            }
            // With timeoutMs 120 the slices are about 50, 50 and 20 ms, as the last is cut to what
            // is left before the deadline.
            int slice = 50;
            if (timeoutMs >= 0 && deadline - now < 50)
                slice = static_cast<int>(deadline - now);
            ready = pollFor(fd_, POLLOUT, slice);
            if (ready != 0)
                break;
        }
        int err = 0;
        socklen_t len = sizeof(err);
        // Writable only means the handshake is over; SO_ERROR tells whether it worked, 0 meaning
        // connected.
        if (ready < 0 || ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) < 0 || err != 0) {
            close();
            return IoResult::Error;
        }
    }
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return IoResult::Ok;
}

// Ok means the kernel took all n bytes, not that the peer read them. On another result part of the
// data may already be sent and the count isn't returned, so a caller can't simply resend the
// buffer.
IoResult TcpSocket::sendAll(const void *data, std::size_t n, int timeoutMs)
{
    if (fd_ < 0)
        return IoResult::Error;
    const auto *p = static_cast<const std::uint8_t *>(data);
    const std::uint64_t deadline = monotonicMs() + static_cast<std::uint64_t>(timeoutMs < 0 ? 0 : timeoutMs);
    while (n > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of a SIGPIPE that
        // would by default end the process.
        const ssize_t sent = ::send(fd_, p, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            p += sent;
            n -= static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int left = -1;
            if (!timeLeft(timeoutMs, deadline, &left))
                return IoResult::Timeout;
            const int ready = pollFor(fd_, POLLOUT, left);
            if (ready == 0)
                return IoResult::Timeout;
            if (ready < 0)
                return IoResult::Error;
            continue;
        }
        return (errno == EPIPE || errno == ECONNRESET) ? IoResult::Closed : IoResult::Error;
    }
    return IoResult::Ok;
}

// Ok can also mean end of stream, in which case the next non-empty recvAll gives Closed.
IoResult TcpSocket::waitReadable(int timeoutMs)
{
    if (fd_ < 0)
        return IoResult::Error;
    const int ready = pollFor(fd_, POLLIN, timeoutMs);
    if (ready == 0)
        return IoResult::Timeout;
    return ready < 0 ? IoResult::Error : IoResult::Ok;
}

IoResult TcpSocket::recvAll(void *data, std::size_t n, int timeoutMs)
{
    if (fd_ < 0)
        return IoResult::Error;
    auto *p = static_cast<std::uint8_t *>(data);
    // One deadline for the whole read: a peer that trickles bytes must not
    // restart the wait with each one.
    const std::uint64_t deadline = monotonicMs() + static_cast<std::uint64_t>(timeoutMs < 0 ? 0 : timeoutMs);
    while (n > 0) {
        const ssize_t got = ::recv(fd_, p, n, MSG_DONTWAIT);
        if (got > 0) {
            p += got;
            n -= static_cast<std::size_t>(got);
            continue;
        }
        if (got == 0)
            return IoResult::Closed;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            int left = -1;
            if (!timeLeft(timeoutMs, deadline, &left))
                return IoResult::Timeout;
            const int ready = pollFor(fd_, POLLIN, left);
            if (ready == 0)
                return IoResult::Timeout;
            if (ready < 0)
                return IoResult::Error;
            continue;
        }
        return errno == ECONNRESET ? IoResult::Closed : IoResult::Error;
    }
    return IoResult::Ok;
}

// Ends both directions but keeps the descriptor, so a thread waiting in poll wakes up while the
// number can't yet be reused for something else.
void TcpSocket::shutdown()
{
    if (fd_ >= 0)
        ::shutdown(fd_, SHUT_RDWR);
}

void TcpSocket::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::uint16_t TcpSocket::localPort() const
{
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr *>(&addr), &len) < 0)
        return 0;
    return ntohs(addr.sin_port);
}

TcpListener::~TcpListener()
{
    close();
}

bool TcpListener::listen(const std::string &address, std::uint16_t port, int backlog)
{
    close();
    sockaddr_in addr;
    if (!resolve(address, port, &addr))
        return false;
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0)
        return false;
    const int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    if (::bind(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) < 0 || ::listen(fd_, backlog) < 0) {
        close();
        return false;
    }
    // Port 0 lets the system choose, so the bound address is read back to learn the real port.
    socklen_t len = sizeof(addr);
    ::getsockname(fd_, reinterpret_cast<sockaddr *>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    return true;
}

// Tries accept before waiting, so a queued peer is taken even with timeoutMs 0. On Ok the
// assignment to *out closes whatever connection it held.
IoResult TcpListener::accept(TcpSocket *out, int timeoutMs)
{
    if (fd_ < 0)
        return IoResult::Error;
    for (;;) {
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            *out = TcpSocket(fd);
            return IoResult::Ok;
        }
        // ECONNABORTED means the peer left while still queued, which is no fault of the listener,
        // so the next one is tried.
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return IoResult::Error;
        const int ready = pollFor(fd_, POLLIN, timeoutMs);
        if (ready == 0)
            return IoResult::Timeout;
        if (ready < 0)
            return IoResult::Error;
    }
}

void TcpListener::shutdown()
{
    if (fd_ >= 0)
        ::shutdown(fd_, SHUT_RDWR);
}

void TcpListener::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    port_ = 0;
}

} // namespace platform
