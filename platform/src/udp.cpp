/*
 * Offers thin IPv4 UDP calls over plain descriptors, plus a wait that covers several sockets and a
 * wake-up event. Addresses stay in network byte order throughout, while ports are in host order
 * and converted around the system calls. Receiving does not block, so a caller can sleep in
 * waitReadable() and then read; a Waker, signalled from another thread, ends that sleep and stays
 * signalled until reset. Destination address and arrival time reach udpReceive() only after the
 * matching options have been enabled on the socket.
 */
#include "platform/udp.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

// Accepts dotted decimal only, no host names. networkOrder may be null to just check the text, and
// is left alone on failure.
bool parseIpv4(const char *text, std::uint32_t *networkOrder)
{
    if (!text)
        return false;
    in_addr a{};
    if (inet_pton(AF_INET, text, &a) != 1)
        return false;
    if (networkOrder)
        *networkOrder = a.s_addr;
    return true;
}

std::string ipv4ToText(std::uint32_t networkOrder)
{
    in_addr a{};
    a.s_addr = networkOrder;
    char buf[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, buf, sizeof buf);
    return buf;
}

std::uint32_t directedBroadcast(std::uint32_t address, std::uint32_t mask)
{
    // Keeps the network bits and sets the host bits: x.y.z.20 with a 24-bit mask gives x.y.z.255.
    // Being bitwise, it works in network order as long as both values share it.
    return ~mask | (address & mask);
}

static sockaddr_in toSockaddr(std::uint32_t address, std::uint16_t port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    sa.sin_port = htons(port);
    return sa;
}

int udpCreate()
{
    return ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
}

static bool setIntOption(int fd, int level, int name, int value)
{
    return ::setsockopt(fd, level, name, &value, sizeof value) == 0;
}

bool udpSetBroadcast(int fd, bool on)
{
    return setIntOption(fd, SOL_SOCKET, SO_BROADCAST, on ? 1 : 0);
}

bool udpSetReuseAddress(int fd, bool on)
{
    return setIntOption(fd, SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0);
}

int udpReceiveBufferSize(int fd)
{
    int value = 0;
    socklen_t len = sizeof value;
    if (::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &value, &len) != 0)
        return -1;
    return value;
}

bool udpSetReceiveBufferSize(int fd, int bytes)
{
    return setIntOption(fd, SOL_SOCKET, SO_RCVBUF, bytes);
}

bool udpBind(int fd, std::uint32_t address, std::uint16_t port)
{
    const sockaddr_in sa = toSockaddr(address, port);
    return ::bind(fd, reinterpret_cast<const sockaddr *>(&sa), sizeof sa) == 0;
}

std::uint16_t udpLocalPort(int fd)
{
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &len) != 0)
        return 0;
    return ntohs(sa.sin_port);
}

// Connecting a UDP socket sends nothing but makes the kernel pick a route and a source address,
// which is then read back. The socket stays connected, so from then on it receives from that peer
// alone. 0 means failure.
std::uint32_t udpLocalAddressTowards(int fd, const Ipv4Endpoint &to)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = to.address;
    sa.sin_port = htons(to.port);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0)
        return 0;
    sockaddr_in local{};
    socklen_t len = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &len) != 0)
        return 0;
    return local.sin_addr.s_addr;
}

bool udpJoinMulticast(int fd, std::uint32_t group, std::uint32_t interfaceAddress)
{
    ip_mreq m{};
    m.imr_multiaddr.s_addr = group;
    m.imr_interface.s_addr = interfaceAddress;
    return ::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &m, sizeof m) == 0;
}

bool udpEnableDestinationInfo(int fd)
{
    return setIntOption(fd, IPPROTO_IP, IP_PKTINFO, 1);
}

bool udpEnableTimestamps(int fd)
{
    return setIntOption(fd, SOL_SOCKET, SO_TIMESTAMPNS, 1);
}

int udpSendTo(int fd, const void *data, std::size_t size, const Ipv4Endpoint &to)
{
    const sockaddr_in sa = toSockaddr(to.address, to.port);
    const ssize_t n = ::sendto(fd, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&sa), sizeof sa);
    return n < 0 ? -1 : static_cast<int>(n);
}

int udpSendFrom(int fd, const void *data, std::size_t size, const Ipv4Endpoint &to, std::uint32_t source)
{
    sockaddr_in sa = toSockaddr(to.address, to.port);
    iovec iov{const_cast<void *>(data), size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr msg{};
    msg.msg_name = &sa;
    msg.msg_namelen = sizeof sa;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr *c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = IP_PKTINFO;
    c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    // On sending, ipi_spec_dst sets the packet's source address, despite its name; the interface
    // index stays 0, leaving that choice to routing.
    info.ipi_spec_dst.s_addr = source;
    std::memcpy(CMSG_DATA(c), &info, sizeof info);
    const ssize_t n = ::sendmsg(fd, &msg, MSG_NOSIGNAL);
    return n < 0 ? -1 : static_cast<int>(n);
}

// Reads one datagram without blocking. A length of -1 covers both an empty queue and a real error,
// while 0 is a valid empty datagram.
ReceivedDatagram udpReceive(int fd, void *buffer, std::size_t size)
{
    ReceivedDatagram out;
    sockaddr_in sa{};
    iovec iov{buffer, size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo)) + CMSG_SPACE(sizeof(timespec))] = {};
    msghdr msg{};
    msg.msg_name = &sa;
    msg.msg_namelen = sizeof sa;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t n;
    do {
        n = ::recvmsg(fd, &msg, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        out.length = -1;
        return out;
    }
    out.length = static_cast<int>(n);
    // The rest of a datagram larger than the buffer is discarded, so this flag is the only sign of
    // the loss.
    out.truncated = (msg.msg_flags & MSG_TRUNC) != 0;
    out.from.address = sa.sin_addr.s_addr;
    out.from.port = ntohs(sa.sin_port);
    for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
            in_pktinfo info{};
            std::memcpy(&info, CMSG_DATA(c), sizeof info);
            // ipi_addr is the destination in the packet's header, so for a broadcast it is the
            // broadcast address rather than the interface's own.
            out.destination = info.ipi_addr.s_addr;
        } else if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
            timespec ts{};
            std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
            // Wall-clock time in nanoseconds: 2 s and 5 ns give 2,000,000,005.
            out.arrivalNs =
                static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(ts.tv_nsec);
        }
    }
    return out;
}

namespace {

constexpr int kMostDatagrams = 64;

} // namespace

// Returns how many slots were filled, from the front; 0 when nothing waits, -1 on error. At most
// 64 are read per call, however large count is, so a full batch may mean more are queued.
int udpReceiveMany(int fd, DatagramSlot *slots, int count)
{
    count = std::min(count, kMostDatagrams);
    if (count <= 0)
        return 0;
    // Each message header points at its slot's parts and its own sender address.
    mmsghdr msgs[kMostDatagrams];
    iovec iov[kMostDatagrams][DatagramSlot::kMostParts];
    sockaddr_in from[kMostDatagrams];
    std::memset(msgs, 0, sizeof(mmsghdr) * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::size_t parts = 0;
        // Unused parts are skipped and the rest packed together, so a datagram flows through the
        // used buffers in order, filling one before the next.
        for (int k = 0; k < DatagramSlot::kMostParts; ++k)
            if (slots[i].part[k] && slots[i].partSize[k] > 0)
                iov[i][parts++] = iovec{slots[i].part[k], slots[i].partSize[k]};
        msgs[i].msg_hdr.msg_iov = iov[i];
        msgs[i].msg_hdr.msg_iovlen = parts;
        msgs[i].msg_hdr.msg_name = &from[i];
        msgs[i].msg_hdr.msg_namelen = sizeof from[i];
    }
    int n;
    do {
        n = ::recvmmsg(fd, msgs, static_cast<unsigned>(count), MSG_DONTWAIT, nullptr);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    for (int i = 0; i < n; ++i) {
        slots[i].length = static_cast<int>(msgs[i].msg_len);
        slots[i].truncated = (msgs[i].msg_hdr.msg_flags & MSG_TRUNC) != 0;
        slots[i].from.address = from[i].sin_addr.s_addr;
        slots[i].from.port = ntohs(from[i].sin_port);
    }
    return n;
}

// Joins head and body into one datagram without first copying them into a common buffer; the
// receiver sees no boundary between them.
int udpSendParts(int fd, const Ipv4Endpoint &to, const void *head, std::size_t headSize, const void *body,
                 std::size_t bodySize)
{
    sockaddr_in sa = toSockaddr(to.address, to.port);
    iovec iov[2] = {{const_cast<void *>(head), headSize}, {const_cast<void *>(body), bodySize}};
    msghdr msg{};
    msg.msg_name = &sa;
    msg.msg_namelen = sizeof sa;
    msg.msg_iov = iov;
    msg.msg_iovlen = 2;
    const ssize_t n = ::sendmsg(fd, &msg, MSG_NOSIGNAL);
    return n < 0 ? -1 : static_cast<int>(n);
}

void udpClose(int *fd)
{
    if (!fd || *fd < 0)
        return;
    ::shutdown(*fd, SHUT_RDWR);
    ::close(*fd);
    *fd = kInvalidSocket;
}

Waker::Waker() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Waker::~Waker()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Wakes add to one counter, so several before a reset() merge into one and reset() clears them
// with a single read.
void Waker::wake()
{
    const std::uint64_t one = 1;
    if (fd_ >= 0)
        (void)!::write(fd_, &one, sizeof one);
}

void Waker::reset()
{
    std::uint64_t value = 0;
    if (fd_ >= 0)
        (void)!::read(fd_, &value, sizeof value);
}

WaitResult waitReadable(const int *sockets, int count, int timeoutMs, const Waker *waker, unsigned *readyMask)
{
    constexpr int kMax = 8;
    if (count < 0 || count > kMax)
        return WaitResult::Failed;
    pollfd fds[kMax + 1] = {};
    int n = 0;
    for (int i = 0; i < count; ++i)
        fds[n++] = pollfd{sockets[i], POLLIN, 0};
    const bool withWaker = waker && waker->valid();
    if (withWaker)
        fds[n++] = pollfd{waker->fd(), POLLIN, 0};
    if (readyMask)
        *readyMask = 0;
    int rc;
    do {
        rc = ::poll(fds, static_cast<nfds_t>(n), timeoutMs);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0)
        return WaitResult::Failed;
    if (rc == 0)
        return WaitResult::Timeout;
    // A wake comes first: sockets may be ready as well, but readyMask stays 0 and they are found
    // on the next call. The waker sits at index count, right after the sockets.
    if (withWaker && (fds[count].revents & POLLIN))
        return WaitResult::Woken;
    unsigned mask = 0;
    for (int i = 0; i < count; ++i) {
        // Error states count as ready too, so the caller's next read finds out. Sockets 0 and 2
        // ready give 1 | 4 = 5.
        if (fds[i].revents & (POLLIN | POLLERR | POLLHUP | POLLNVAL))
            mask |= 1u << i;
    }
    if (readyMask)
        *readyMask = mask;
    return mask ? WaitResult::Ready : WaitResult::Failed;
}

} // namespace platform
