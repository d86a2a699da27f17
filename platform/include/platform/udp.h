// IPv4 UDP sockets over plain descriptors, and a waker that lets another thread
// end a blocking wait without closing the socket under it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

constexpr int kInvalidSocket = -1;

// Addresses are kept in network byte order, ports in host order.
struct Ipv4Endpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

// Parses dotted decimal ("10.1.2.3"). False on anything else.
bool parseIpv4(const char *text, std::uint32_t *networkOrder);
std::string ipv4ToText(std::uint32_t networkOrder);
// Directed broadcast address of a subnet: (NOT mask) OR (address AND mask).
std::uint32_t directedBroadcast(std::uint32_t address, std::uint32_t mask);

int udpCreate();
bool udpSetBroadcast(int fd, bool on);
bool udpSetReuseAddress(int fd, bool on);
// Size the kernel reports for the receive buffer, or -1.
int udpReceiveBufferSize(int fd);
bool udpSetReceiveBufferSize(int fd, int bytes);
bool udpBind(int fd, std::uint32_t address, std::uint16_t port);
// The port the socket is bound to (0 when unbound or on failure).
std::uint16_t udpLocalPort(int fd);
// Connects the socket to `to` and returns the local address the system chose for
// it (network order), 0 on failure. The socket then only talks to `to`.
std::uint32_t udpLocalAddressTowards(int fd, const Ipv4Endpoint &to);
// Joins a multicast group on the interface with the given address (0: any).
bool udpJoinMulticast(int fd, std::uint32_t group, std::uint32_t interfaceAddress);
// Makes udpReceive report each datagram's destination address.
bool udpEnableDestinationInfo(int fd);
// Makes udpReceive report the kernel's arrival time of each datagram.
bool udpEnableTimestamps(int fd);

// Bytes sent, or -1.
int udpSendTo(int fd, const void *data, std::size_t size, const Ipv4Endpoint &to);
// Sends with a chosen local source address (one of this host's own).
int udpSendFrom(int fd, const void *data, std::size_t size, const Ipv4Endpoint &to, std::uint32_t source);

struct ReceivedDatagram {
    int length = 0;         // bytes stored; -1 on failure
    bool truncated = false; // the datagram was longer than the buffer
    Ipv4Endpoint from;
    std::uint32_t destination = 0; // only after udpEnableDestinationInfo
    std::uint64_t arrivalNs = 0;   // only after udpEnableTimestamps (wall clock)
};
ReceivedDatagram udpReceive(int fd, void *buffer, std::size_t size);

// One place of a batch receive: where a datagram's bytes go, in order (each
// part is filled before the next), and what landed.
struct DatagramSlot {
    static constexpr int kMostParts = 3;
    void *part[kMostParts] = {};
    std::size_t partSize[kMostParts] = {};
    int length = 0;         // bytes stored
    bool truncated = false; // the datagram was longer than the parts
    Ipv4Endpoint from;
};
// Takes the datagrams already queued, up to count (at most 64), in one system
// call and without waiting: how many, 0 when none is queued, -1 on failure.
int udpReceiveMany(int fd, DatagramSlot *slots, int count);

// Sends one datagram made of head, then body, without joining them first:
// bytes sent, or -1.
int udpSendParts(int fd, const Ipv4Endpoint &to, const void *head, std::size_t headSize, const void *body,
                 std::size_t bodySize);

// Shuts both directions down and closes; sets *fd to kInvalidSocket.
void udpClose(int *fd);

// A descriptor that becomes readable once wake() was called, until reset().
class Waker {
public:
    Waker();
    ~Waker();
    Waker(const Waker &) = delete;
    Waker &operator=(const Waker &) = delete;

    bool valid() const { return fd_ >= 0; }
    void wake();
    void reset();
    int fd() const { return fd_; }

private:
    int fd_;
};

enum class WaitResult { Ready, Timeout, Woken, Failed };

// Waits until one of the sockets is readable, the waker fires or the time runs out.
// readyMask gets bit i set for each readable sockets[i]. The waker wins over data.
WaitResult waitReadable(const int *sockets, int count, int timeoutMs, const Waker *waker, unsigned *readyMask);

} // namespace platform
