/*
 * Opens local UDP sockets, turns server strings into addresses, and asks the servers how this host
 * looks from outside. Detection resolves the names, greets each address and derives the NAT type
 * from the ports the answers report, then stores the result in the library state under the session
 * mutex. serverAddressesFor reuses those stored addresses for the library's own server string and
 * a small timed cache for others. The port range and the cache have separate locks, and name
 * lookups and socket waits run with none of these locks held.
 */
#include "net_detect.h"

#include "tessline/wire/clock.h"
#include "tessline/wire/wire.h"

#include "platform/random.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <sys/socket.h>

namespace tessline {
namespace {

constexpr int kBindTries = 1000;
constexpr std::uint32_t kDetectionAgeSec = 86400;
constexpr std::uint32_t kCacheAgeSec = 3601;
constexpr int kCacheEntries = 5;
constexpr std::size_t kCacheNameSize = 64;

std::mutex gPortMutex;
std::atomic<int> gResolveCount{0};

// One cached server string, looked up by its first host name alone. An empty first name marks the
// entry as free.
struct CacheEntry {
    std::uint32_t time = 0;
    std::uint32_t address[kServerCount] = {};
    char names[kServerCount][kCacheNameSize] = {};
};
std::mutex gCacheMutex;
CacheEntry gCache[kCacheEntries];

// Never 0, which stands for "never".
std::uint32_t stamp()
{
    return std::max<std::uint32_t>(1, nowSeconds());
}

// Each slot gets the server port even when its lookup fails. Empty names are skipped and do not
// count as failures, so allResolved turns false only for a name that was given; the caller must
// set it to true beforehand.
void resolveNames(const char names[kServerCount][kHostNameLength + 1], platform::Ipv4Endpoint out[kServerCount],
                  bool *allResolved)
{
    for (int i = 0; i < kServerCount; ++i) {
        out[i] = platform::Ipv4Endpoint{0, kServerPort};
        if (names[i][0] && !QRVN___ResolveHostName(names[i], &out[i].address) && allResolved)
            *allResolved = false;
    }
}

} // namespace

// Walks the range in a circle, both ends included: with 5000 to 5128 the first call gives 5000,
// the one after 5128 gives 5000 again. Returns 0 when no range is set.
std::uint16_t QRVN_NextLocalPort()
{
    std::lock_guard<std::mutex> lock(gPortMutex);
    LibraryState &lib = library();
    if (lib.portFrom == 0 && lib.portTo == 0)
        return 0;
    if (lib.portNext == 0 || lib.portNext >= lib.portTo)
        lib.portNext = lib.portFrom;
    else
        ++lib.portNext;
    return lib.portNext ? lib.portNext : 1;
}

int setPortRange(std::uint16_t portFrom, std::uint16_t portTo)
{
    // The cast to int keeps a reversed range negative, so it is refused too. 5000 to 5128 passes,
    // 5000 to 5127 does not.
    if (static_cast<int>(portTo) - static_cast<int>(portFrom) < 128)
        return TESSLINE_ERR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(gPortMutex);
    library().portFrom = portFrom;
    library().portTo = portTo;
    return 0;
}

// Returns a bound socket that the caller must close, or an error code. A fixed port gets a single
// try; otherwise a new port is taken for each of up to 1000 tries, since other programs may hold
// some.
int bindLocalSocket(std::uint16_t fixedPort)
{
    int fd = platform::udpCreate();
    if (fd < 0)
        return TESSLINE_ERR_SOCKET_FAILED;
    (void)platform::udpSetBroadcast(fd, true);
    bool bound = false;
    if (fixedPort) {
        bound = platform::udpBind(fd, 0, fixedPort);
    } else {
        bool ranged;
        {
            // The lock ends with this block because QRVN_NextLocalPort takes the same
            // non-recursive mutex; calling it with the lock held would deadlock.
            std::lock_guard<std::mutex> lock(gPortMutex);
            ranged = library().portFrom != 0 || library().portTo != 0;
        }
        for (int i = 0; i < kBindTries && !bound; ++i) {
            std::uint16_t port;
            if (ranged) {
                port = QRVN_NextLocalPort();
            } else {
                std::uint32_t r = 0;
                (void)platform::randomBytes(&r, sizeof r);
                // Gives 10000 to 29999; r = 45000 leaves 5000 and so port 15000.
                port = static_cast<std::uint16_t>(10000 + r % 20000);
            }
            bound = platform::udpBind(fd, 0, port);
        }
    }
    if (!bound) {
        platform::udpClose(&fd);
        return TESSLINE_ERR_SOCKET_FAILED;
    }
    return fd;
}

bool QRVN___ResolveHostName(const char *name, std::uint32_t *address)
{
    // Counts literal addresses and failed lookups as well, as it runs before either is known.
    ++gResolveCount;
    if (platform::parseIpv4(name, address))
        return true;
    // Only the first IPv4 result is used, and s_addr is stored as it comes, in network byte order.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *list = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &list) != 0 || !list)
        return false;
    *address = reinterpret_cast<const sockaddr_in *>(list->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(list);
    return true;
}

int resolveCount()
{
    return gResolveCount.load();
}

// Compares addresses but not ports, so an answer sent from another port of a server still passes;
// detection relies on that. Address 0 marks an unresolved slot and must not match.
bool fromServer(const platform::Ipv4Endpoint servers[kServerCount], const platform::Ipv4Endpoint &from)
{
    for (int i = 0; i < kServerCount; ++i) {
        if (servers[i].address != 0 && servers[i].address == from.address)
            return true;
    }
    return false;
}

// Fills info and servers, and blocks until all servers have answered, a wait runs out or stop
// returns true. A stop gives TESSLINE_ERR_CONNECT_BROKEN and leaves the library's netInfo and
// detection time untouched. Silence from every server still returns 0, with ServerAnswered at 0.
int QRVN__DoNetWorkDetect(st_Tessline_NetInfo *info, std::uint16_t udpPort, const char *serverString,
                          platform::Ipv4Endpoint servers[kServerCount], const std::function<bool()> &stop)
{
    LibraryState &lib = library();
    info->InternetReachable = 0;
    info->ServerNamesResolved = 1;
    info->ServerAnswered = 0;
    info->NATType = 0;
    std::strcpy(info->MyLanIP, "0.0.0.0");
    std::strcpy(info->MyWanIP, "0.0.0.0");

    char names[kServerCount][kHostNameLength + 1];
    splitServerNames(serverString, names);
    bool resolved = true;
    resolveNames(names, servers, &resolved);
    info->ServerNamesResolved = resolved ? 1 : 0;
    if (std::strncmp(serverString, lib.serverString, kServerStringCopy) == 0) {
        platform::Locker lock(sessionMutex());
        std::copy(servers, servers + kServerCount, lib.serverAddrs);
    }

    int fd = bindLocalSocket(udpPort);
    if (fd < 0)
        return TESSLINE_ERR_SOCKET_FAILED;
    for (int i = 0; i < kServerCount; ++i) {
        // An unresolved name has no address to greet.
        if (servers[i].address)
            (void)sendHello(fd, servers[i]);
    }

    int remaining = kServerCount;
    std::uint16_t wanPorts[kServerCount] = {};
    bool otherPort = false;
    platform::Ipv4Endpoint lastAnswer;
    std::uint8_t payload[1280];
    bool stopped = false;
    while (remaining > 0) {
        // The first answer may take the long wait; once one server has answered, the others get
        // the short one. Every message received, even one that is ignored, starts a new wait.
        ReceivedMessage msg;
        // In slices, so a caller's stop is seen within one.
        const int waitMs = realWaitMs(remaining == kServerCount ? 5000 : 1000);
        int rc = -1;
        for (int waited = 0; waited < waitMs && !(stopped = stop && stop());) {
            const int slice = std::min(waitMs - waited, realWaitMs(100));
            rc = QRVN_Proto_Recv_ALL(fd, slice, payload, sizeof payload, &msg);
            // Results -1 and -2 keep the slices going until the wait is used up; any other result
            // leaves the loop to be examined.
            if (rc != -1 && rc != -2)
                break;
            waited += slice;
        }
        if (stopped || rc == -1 || rc == -2)
            break;
        if (rc != 0 || msg.type != MSG_HELLO_ACK || msg.payloadSize < minimumPayload(MSG_HELLO_ACK) ||
            !fromServer(servers, msg.from))
            continue;
        const platform::Ipv4Endpoint wan = readSockAddr(payload);
        std::snprintf(info->MyWanIP, sizeof info->MyWanIP, "%s", platform::ipv4ToText(wan.address).c_str());
        // The slot moves on only when remaining drops, so an answer from another port is
        // overwritten by the next answer from the server port.
        wanPorts[kServerCount - remaining] = wan.port;
        lastAnswer = msg.from;
        if (msg.from.port == kServerPort) {
            info->InternetReachable = 1;
            info->ServerAnswered = 1;
            --remaining;
        } else {
            otherPort = true;
        }
    }
    if (stopped) {
        platform::udpClose(&fd);
        return TESSLINE_ERR_CONNECT_BROKEN;
    }
    if (info->ServerAnswered) {
        const std::uint32_t lan = platform::udpLocalAddressTowards(fd, lastAnswer);
        std::snprintf(info->MyLanIP, sizeof info->MyLanIP, "%s", platform::ipv4ToText(lan).c_str());
    }
    // Two reported ports are needed, otherwise the type stays 0. Ports 40000 and 40001 give 3;
    // 40000 twice gives 2, or 1 if an answer also came from another port.
    if (wanPorts[0] && wanPorts[1])
        info->NATType = wanPorts[0] != wanPorts[1] ? 3 : (otherPort ? 1 : 2);
    {
        platform::Locker lock(sessionMutex());
        if (info->ServerAnswered)
            std::memcpy(lib.netInfo.MyLanIP, info->MyLanIP, sizeof lib.netInfo.MyLanIP);
        lib.netInfo.NATType = info->NATType;
        lib.lastDetectionTime = stamp();
    }
    platform::udpClose(&fd);
    return 0;
}

// Returns 0 at once while the last detection is at most a day old. intoGlobal replaces the whole
// of netInfo; without it only the fields written by the detection itself change.
int detectWhenDue(std::uint16_t udpPort, bool intoGlobal, const std::function<bool()> &stop)
{
    LibraryState &lib = library();
    {
        platform::Locker lock(sessionMutex());
        if (lib.lastDetectionTime != 0 && nowSeconds() - lib.lastDetectionTime <= kDetectionAgeSec)
            return 0;
    }
    st_Tessline_NetInfo info = {};
    platform::Ipv4Endpoint servers[kServerCount];
    const int rc = QRVN__DoNetWorkDetect(&info, udpPort, lib.serverString, servers, stop);
    if (rc == 0 && intoGlobal) {
        platform::Locker lock(sessionMutex());
        lib.netInfo = info;
    }
    return rc;
}

void serverAddressesFor(const char *serverString, platform::Ipv4Endpoint out[kServerCount])
{
    LibraryState &lib = library();
    // The library's own string takes the addresses stored by detection, with no lookup here; they
    // are 0 if none was stored.
    if (std::strncmp(serverString, lib.serverString, kServerStringCopy) == 0) {
        platform::Locker lock(sessionMutex());
        std::copy(lib.serverAddrs, lib.serverAddrs + kServerCount, out);
        return;
    }
    char names[kServerCount][kHostNameLength + 1];
    splitServerNames(serverString, names);
    // Stays -1 when no free entry was passed, and the addresses are then resolved without being
    // stored.
    int freeEntry = -1;
    {
        std::lock_guard<std::mutex> lock(gCacheMutex);
        for (int e = 0; e < kCacheEntries; ++e) {
            CacheEntry &entry = gCache[e];
            if (!entry.names[0][0]) {
                if (freeEntry < 0)
                    freeEntry = e;
                continue;
            }
            if (std::strcmp(entry.names[0], names[0]) != 0)
                continue;
            if (entry.time != 0 && nowSeconds() - entry.time < kCacheAgeSec) {
                for (int i = 0; i < kServerCount; ++i)
                    out[i] = platform::Ipv4Endpoint{entry.address[i], kServerPort};
                return;
            }
            break;
        }
    }
    for (int i = 0; i < kServerCount; ++i) {
        out[i] = platform::Ipv4Endpoint{0, kServerPort};
        if (!names[i][0] || !QRVN___ResolveHostName(names[i], &out[i].address))
            continue;
        // Longer names do not fit an entry; they are resolved every time.
        const std::size_t length = std::strlen(names[i]);
        if (freeEntry < 0 || length >= kCacheNameSize)
            continue;
        // Locked per name, after the lookup, so a slow resolver does not hold up other users of
        // the cache.
        std::lock_guard<std::mutex> lock(gCacheMutex);
        CacheEntry &entry = gCache[freeEntry];
        entry.time = stamp();
        std::memcpy(entry.names[i], names[i], length + 1);
        entry.address[i] = out[i].address;
    }
}

void clearServerCache()
{
    std::lock_guard<std::mutex> lock(gCacheMutex);
    for (CacheEntry &e : gCache)
        e = CacheEntry{};
}

// Asks every known server and takes the first matching answer; returns 0 even if didOut is null.
// Other packets are skipped, and each one restarts the wait.
int QRVN_QueryDID(const char *name, char *didOut, int size)
{
    platform::Ipv4Endpoint servers[kServerCount];
    {
        platform::Locker lock(sessionMutex());
        std::copy(library().serverAddrs, library().serverAddrs + kServerCount, servers);
    }
    int fd = platform::udpCreate();
    if (fd < 0)
        return TESSLINE_ERR_NOT_INITIALIZED;
    for (const platform::Ipv4Endpoint &s : servers) {
        if (s.address)
            (void)sendQueryDid(fd, s, name ? name : "");
    }
    std::uint8_t payload[1280];
    for (;;) {
        ReceivedMessage msg;
        const int rc = QRVN_Proto_Recv_ALL(fd, realWaitMs(5000), payload, sizeof payload, &msg);
        if (rc == -1 || rc == -2)
            break;
        if (rc != 0 || msg.type != MSG_QUERY_DID_ACK || !fromServer(servers, msg.from))
            continue;
        if (didOut && size > 0) {
            // Keeps one byte for the terminator: a 20-byte answer into size 16 is cut to 15
            // characters.
            const int n = std::min(msg.payloadSize, size - 1);
            std::memcpy(didOut, payload, static_cast<std::size_t>(n));
            didOut[n] = '\0';
        }
        platform::udpClose(&fd);
        return 0;
    }
    platform::udpClose(&fd);
    return TESSLINE_ERR_NOT_INITIALIZED;
}

} // namespace tessline
