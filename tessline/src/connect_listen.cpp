/*
 * Sets up a session either as the client that looks for a device or as the device that waits to be
 * found, and lets other threads break such calls off. Both calls take a slot, bind its socket,
 * start a receiver thread, then send requests and poll. The answers arrive on the receiver thread,
 * which reports through Session fields such as P2PReqResult, RLYReqResult, LoginResult and
 * bSessionReady. A connect tries the direct way first and a relay after it. The setup threads are
 * stopped before the slot is failed or finished.
 */
#include "connect_listen.h"

#include "control_receiver.h"
#include "library_state.h"
#include "net_detect.h"
#include "session.h"
#include "session_setup.h"
#include "tessline/wire/clock.h"
#include "tessline/wire/did.h"
#include "tessline/wire/scrambler.h"
#include "tessline/wire/wire.h"

#include "tessline/tessline_api.h"
#include "tessline/tessline_internal.h"

#include "platform/adapter.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>

namespace tessline {
namespace {

// Stands in RelayCycle::prev for "no pass yet". It lies outside the states 251 to 255 that
// relayPhase switches on, so it cannot be taken for one of them.
constexpr std::uint8_t kRestartMark = 250;

// Guards gCallStartHook, which tests set while connects and listens may be starting on other
// threads.
std::mutex gHookMutex;
std::function<void()> gCallStartHook;

void runCallStartHook()
{
    std::function<void()> hook;
    {
        // Only the copy is made under the lock. The hook runs outside it, so it may block or call
        // setCallStartHook without a deadlock.
        std::lock_guard<std::mutex> lock(gHookMutex);
        hook = gCallStartHook;
    }
    if (hook)
        hook();
}
constexpr std::uint32_t kLoginFreshSec = 61;

bool searchable(const platform::NetAdapter &a)
{
    // Reads the bytes as they lie in memory, which relies on the address being kept in network
    // order: octets[0] is then the first number of the dotted form on any host.
    const std::uint8_t *octets = reinterpret_cast<const std::uint8_t *>(&a.address);
    if (!a.address || octets[0] == 127 || (octets[0] == 169 && octets[1] == 254))
        return false;
    // A point-to-point or host mask has no broadcast address.
    return a.mask != 0xFFFFFFFFu && a.mask != 0;
}

// The two sides read the servers' codes differently: 254 is a device that is not online here, but
// an ID out of date in serverErrorForDevice. Callers pass only codes from 128 up, and those
// without a case count as a time-out.
int serverErrorForClient(std::uint8_t result)
{
    switch (result) {
    case 253:
        return TESSLINE_ERR_INVALID_PREFIX;
    case 254:
        return TESSLINE_ERR_DEVICE_NOT_ONLINE;
    case 255:
        return TESSLINE_ERR_INVALID_ID;
    default:
        return TESSLINE_ERR_TIME_OUT;
    }
}

int serverErrorForDevice(std::uint8_t result)
{
    switch (result) {
    case 253:
        return TESSLINE_ERR_INVALID_PREFIX;
    case 254:
        return TESSLINE_ERR_ID_OUT_OF_DATE;
    case 255:
        return TESSLINE_ERR_INVALID_ID;
    default:
        return TESSLINE_ERR_TIME_OUT;
    }
}

void sendToServers(const platform::Ipv4Endpoint servers[kServerCount],
                   const std::function<void(const platform::Ipv4Endpoint &)> &send)
{
    for (int i = 0; i < kServerCount; ++i) {
        // Unresolved names have no address.
        if (servers[i].address)
            send(servers[i]);
    }
}

// The relay phase's local counters.
struct RelayCycle {
    // The state the previous pass worked on, or kRestartMark.
    std::uint8_t prev = 0;
    // How many passes in a row the state has stayed unchanged.
    int same = 0;
    // How often state 254 was entered again from 255; the second stall at 255 then starts the
    // whole cycle over.
    int again = 0;
    void restart(Session &s)
    {
        s.RLYReqResult = 251;
        prev = kRestartMark;
        same = 0;
        again = 0;
    }
};

// Paces the relay negotiation while the receiver thread moves RLYReqResult on: 251 wants a relay
// list, 252 has one, 253 has a relay that answered, 254 knows its port, 255 has a server's
// consent. It runs for at most 80 counted passes of 100 ms, about 8 seconds.
void relayPhase(Session &s, int fd, const platform::Ipv4Endpoint servers[kServerCount],
                const std::function<bool()> &broken)
{
    RelayCycle cycle;
    int counter = 80;
    s.bNeedRelayServer = 0;
    cycle.restart(s);
    while (counter > 0) {
        // A P2PReqResult of 128 or more may stem from the direct phase, in which case no relay is
        // tried at all, or from a server refusing the relay request.
        if (broken() || s.bSessionReady || s.P2PReqResult >= 128)
            break;
        if (s.bNeedRelayServer > 0) {
            if (++s.bNeedRelayServer % 20 == 0)
                cycle.restart(s);
        }
        // Half-way through, the field starts to count passes. While it is above 0 the receiver
        // also takes list answers in state 252 and greets just the last relay of each list, and
        // every twentieth count restarts the cycle.
        if (counter <= 40 && s.bNeedRelayServer == 0)
            s.bNeedRelayServer = 1;
        // Read once, since the receiver may change the field during the pass; the switch and
        // cycle.prev must see the same value.
        const std::uint8_t state = s.RLYReqResult;
        switch (state) {
        case 251:
            // Six passes without an answer bring same to 5, so the seventh restarts and asks the
            // servers again, about 600 ms after the last request.
            if (cycle.same >= 5)
                cycle.restart(s);
            if (cycle.prev == kRestartMark)
                sendToServers(servers, [&](const platform::Ipv4Endpoint &to) { (void)sendListReq1(fd, to, s.did); });
            break;
        case 252:
        case 253:
            if (cycle.same >= 5)
                cycle.restart(s);
            break;
        case 254:
            if (cycle.prev != 254) {
                sendToServers(servers, [&](const platform::Ipv4Endpoint &to) {
                    (void)sendRlyReq(fd, to, s.did, s.RLYAddr, s.MagicWord);
                });
            }
            if (cycle.prev == 255)
                ++cycle.again;
            break;
        case 255:
            // True from the third pass in a row at 255: the servers agreed but no relay made the
            // session ready. The first time, going back to 254 repeats the request.
            if (cycle.prev == 255 && cycle.same >= 1) {
                if (cycle.again == 0)
                    s.RLYReqResult = 254;
                else
                    cycle.restart(s);
            }
            break;
        default:
            // Only the ready state lands here; the next check ends the phase.
            sleepFor(1);
            continue;
        }
        --counter;
        sleepFor(100);
        cycle.same = s.RLYReqResult == cycle.prev ? cycle.same + 1 : 0;
        cycle.prev = state;
    }
}

} // namespace

void lanBroadcast(int fd, std::uint8_t type, std::uint16_t port)
{
    for (const platform::NetAdapter &a : platform::listNetAdapters()) {
        if (searchable(a))
            (void)sendMessage(fd, platform::Ipv4Endpoint{platform::directedBroadcast(a.address, a.mask), port}, type,
                              nullptr, 0);
    }
}

// Blocks until the session is ready, refused, broken off or out of time. Bit 0 of flags asks for a
// LAN search, and bits 1 to 4 set the length of the direct phase. cancel may be null.
int QRVN_Connect_Do(const char *didText, std::uint8_t flags, std::uint16_t udpPort, const char *serverString,
                    const std::atomic<bool> *cancel)
{
    if (const int rc = QRVN_CheckDidText(didText))
        return rc;
    runCallStartHook();
    LibraryState &lib = library();
    ActiveCall active(lib.connectBreaks);
    if (!active.running())
        return TESSLINE_ERR_NOT_INITIALIZED;
    DidParts did;
    if (const int rc = QRVN_ParseDid(didText, &did))
        return rc;
    const std::uint32_t breaks = active.breaks();
    // A break shows as a difference from the count this call started with, so one increment ends
    // every running connect and nothing has to be reset for later ones.
    const auto broken = [&] { return lib.connectBreaks.load() != breaks || (cancel && cancel->load()); };

    const int h = chooseSlot();
    if (h < 0)
        return h;
    // A slot is held from here on, so errors leave through failSetup instead of a plain return.
    Session &s = gSession[h];
    s.did = did;
    const int detected = detectWhenDue(udpPort, false, broken);
    if (detected != 0)
        return failSetup(h, detected);
    platform::Ipv4Endpoint servers[kServerCount];
    serverAddressesFor(serverString ? serverString : lib.serverString, servers);
    s.P2PAddr1 = servers[0];
    s.P2PAddr2 = servers[1];
    s.P2PAddr3 = servers[2];
    const int fd = bindSessionSocket(s, udpPort, 0);
    if (fd < 0)
        return failSetup(h, TESSLINE_ERR_SOCKET_FAILED);
    // Copied before the receiver starts, because that thread rewrites MyLocalAddr when a server
    // answers the hello.
    const platform::Ipv4Endpoint myLocal = s.MyLocalAddr;

    const bool lan = flags & 1;
    // Entered before the receiver thread starts, as it asks s.trust whether a punch may be
    // accepted.
    if (lan) {
        for (const platform::NetAdapter &a : platform::listNetAdapters()) {
            if (searchable(a))
                s.trust.addLanSubnet(a.address, a.mask);
        }
        s.trust.setLanPhase(true);
    }
    s.hthread_recv_proto = platform::startThread(QRVN_thread_recv_Proto, handleArg(h));
    if (!s.hthread_recv_proto)
        return failSetup(h, TESSLINE_ERR_OUT_OF_MEMORY);
    sendToServers(servers, [&](const platform::Ipv4Endpoint &to) { (void)sendHello(fd, to); });
    // 1 means no answer yet. The receiver stores a server's answer only over 1 or 254, so this
    // must precede the first request.
    s.P2PReqResult = 1;

    // Direct phase: LAN search first when asked, then the servers' punching.
    const int v = (flags >> 1) & 15;
    // Counted in passes of 100 ms. For example, flags 7 gives lan and v = 3: 14 LAN passes with a
    // search on every second one, then 30 passes with a request at 0, 5 and so on up to 25.
    const int limit = v == 0 ? 45 : (v == 15 ? 0 : v * 10);
    for (int c = lan ? -14 : 0; c < limit && !broken();) {
        if (lan && c < 0 && c % 2 == 0) {
            platform::Locker lock(sessionMutex());
            lanBroadcast(fd, MSG_LAN_SEARCH, kLanSearchPort);
        }
        if (c >= 0 && c % 5 == 0)
            sendToServers(servers, [&](const platform::Ipv4Endpoint &to) { (void)sendP2PReq(fd, to, did, myLocal); });
        const std::uint8_t result = s.P2PReqResult;
        if (s.bSessionReady || result == 255 || result == 253)
            break;
        // 254 is not final, as a later answer may replace it, so the loop goes on but uses up its
        // passes twice as fast.
        c += (result == 254 || result == 0) ? 2 : 1;
        sleepFor(100);
    }
    s.trust.setLanPhase(false);

    relayPhase(s, fd, servers, broken);

    // Unless a server refused, readiness is tested before broken(), so a break that comes after
    // the session is up does not undo it.
    int result;
    const std::uint8_t p2p = s.P2PReqResult;
    if (p2p >= 128)
        result = serverErrorForClient(p2p);
    else if (s.bSessionReady)
        result = h;
    else if (broken())
        result = TESSLINE_ERR_CONNECT_BROKEN;
    else
        result = TESSLINE_ERR_TIME_OUT;
    stopSetupThreads(s);
    if (result < 0)
        return failSetup(h, result);
    sleepFor(110);
    return finishSetup(h);
}

int connectBreak()
{
    if (!library().initialised)
        return TESSLINE_ERR_NOT_INITIALIZED;
    ++library().connectBreaks;
    return 0;
}

namespace {

unsigned long QRVN_thread_recv_LanSearch(void *arg)
{
    Session &s = gSession[reinterpret_cast<std::intptr_t>(arg)];
    int lfd = setup_listen_port(kLanSearchPort);
    // Without the port this thread just ends; the listen itself carries on with the control
    // receiver.
    if (lfd < 0)
        return 0;
    std::uint8_t payload[1280];
    // The same flag ends the control receiver, so both threads stop once the session is ready.
    while (!s.bExit_recv_proto) {
        ReceivedMessage m;
        if (QRVN_Proto_Recv_ALL(lfd, realWaitMs(200), payload, sizeof payload, &m, &s.waker) != 0 ||
            m.type != MSG_LAN_SEARCH)
            continue;
        // Allowed before the punch goes out, since the client's reply may reach the control
        // receiver at once.
        s.trust.allowPunchFrom(m.from);
        // From the session socket, so the client's punch comes back to it.
        (void)sendPunchPkt(s.Skt.load(), m.from, s.did);
    }
    platform::udpClose(&lfd);
    return 0;
}

void sendLogin(int fd, const platform::Ipv4Endpoint servers[kServerCount], const DidParts &did,
               const platform::Ipv4Endpoint &myLocal)
{
    std::uint8_t natType;
    {
        // Held only for the copy, so the lock is free while the record is sent.
        platform::Locker lock(sessionMutex());
        natType = library().netInfo.NATType;
    }
    std::uint8_t record[kLoginRecordSize];
    writeLoginRecord(did, natType, myLocal, record);
    std::uint8_t scrambled[kLoginRecordSize + 4];
    const int n = QRVN_ScrambleWithListenKey(record, kLoginRecordSize, scrambled, sizeof scrambled);
    sendToServers(servers, [&](const platform::Ipv4Endpoint &to) { (void)sendDevLoginCrc(fd, to, scrambled, n); });
}

} // namespace

int QRVN_Listen_Do(const char *didText, std::uint32_t timeoutSec, std::uint16_t udpPort, std::uint8_t bEnableInternet,
                   const char *loginKeyText)
{
    if (const int rc = QRVN_CheckDidText(didText))
        return rc;
    runCallStartHook();
    LibraryState &lib = library();
    ActiveCall active(lib.listenBreaks);
    if (!active.running())
        return TESSLINE_ERR_NOT_INITIALIZED;
    if (timeoutSec < 60 || timeoutSec > 86400)
        return TESSLINE_ERR_INVALID_PARAMETER;
    DidParts did;
    if (const int rc = QRVN_ParseDid(didText, &did))
        return rc;
    // The key is the text after the first ':'; without one there is none.
    const char *colon = loginKeyText ? std::strchr(loginKeyText, ':') : nullptr;
    setLoginKey(colon ? colon + 1 : nullptr);
    const std::uint32_t breaks = active.breaks();
    const auto broken = [&] { return lib.listenBreaks.load() != breaks; };

    const int h = chooseSlot();
    if (h < 0)
        return h;
    Session &s = gSession[h];
    s.did = did;
    // Kept in the library because the loop below reads it on each pass: listenBreak sets it to 0.
    // A break that came before this store is still caught by broken().
    lib.listenTimeoutSec = timeoutSec;
    // Off the servers means nothing at all goes to them, detection included.
    if (bEnableInternet) {
        const int detected = detectWhenDue(udpPort, true);
        if (detected != 0)
            return failSetup(h, detected);
    }
    platform::Ipv4Endpoint servers[kServerCount];
    {
        platform::Locker lock(sessionMutex());
        std::copy(lib.serverAddrs, lib.serverAddrs + kServerCount, servers);
    }
    s.P2PAddr1 = servers[0];
    s.P2PAddr2 = servers[1];
    s.P2PAddr3 = servers[2];
    const int fd = bindSessionSocket(s, 0, 1);
    if (fd < 0)
        return failSetup(h, TESSLINE_ERR_SOCKET_FAILED);
    const platform::Ipv4Endpoint myLocal = s.MyLocalAddr;
    s.hthread_recv_proto = platform::startThread(QRVN_thread_recv_Proto, handleArg(h));
    s.hthread_recv_LanSearch = platform::startThread(QRVN_thread_recv_LanSearch, handleArg(h));
    // One of the two threads may be running already, so it is stopped before the slot is given up.
    if (!s.hthread_recv_proto || !s.hthread_recv_LanSearch) {
        stopSetupThreads(s);
        return failSetup(h, TESSLINE_ERR_OUT_OF_MEMORY);
    }

    s.LoginResult = 1;
    for (std::uint32_t k = 0; k < 10 * lib.listenTimeoutSec.load() && !broken(); ++k) {
        if (bEnableInternet) {
            if (k == 0)
                sendToServers(servers, [&](const platform::Ipv4Endpoint &to) { (void)sendHello(fd, to); });
            // Logins go out at 0, 3 and 40 seconds, then every 40, which is shorter than the 61
            // seconds loginStatus allows.
            if (k == 30 || k % 400 == 0)
                sendLogin(fd, servers, did, myLocal);
        }
        // An accepted login, 0, does not end the wait; the device stays here until a client makes
        // the session ready.
        if (s.bSessionReady || s.LoginResult >= 128)
            break;
        sleepFor(100);
    }

    int result;
    const std::uint8_t login = s.LoginResult;
    if (login >= 128)
        result = serverErrorForDevice(login);
    else if (s.bSessionReady)
        result = h;
    else if (broken())
        result = TESSLINE_ERR_LISTEN_BROKEN;
    else
        result = TESSLINE_ERR_TIME_OUT;
    stopSetupThreads(s);
    if (result < 0)
        return failSetup(h, result);
    return finishSetup(h);
}

int listenBreak()
{
    if (!library().initialised)
        return TESSLINE_ERR_NOT_INITIALIZED;
    ++library().listenBreaks;
    library().listenTimeoutSec = 0;
    return 0;
}

int loginStatus()
{
    const std::uint32_t last = library().lastLoginTime;
    // 0 stands for no login so far. With a last login at 100, second 160 still gives 1 and second
    // 161 gives 0.
    return last != 0 && nowSeconds() - last < kLoginFreshSec ? 1 : 0;
}

void setCallStartHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(gHookMutex);
    gCallStartHook = std::move(hook);
}

bool breakAllAndWait()
{
    LibraryState &lib = library();
    {
        platform::Locker lock(sessionMutex());
        if (!lib.initialised || lib.ending)
            return false;
        // Set under the lock together with the new counts, so a second caller is turned away while
        // this one is waiting.
        lib.ending = true;
        ++lib.connectBreaks;
        ++lib.listenBreaks;
        lib.listenTimeoutSec = 0;
    }
    // Waits without the lock, because the calls being waited for take it themselves on their way
    // out.
    while (lib.activeCalls.load() > 0)
        sleepFor(10);
    return true;
}

} // namespace tessline
