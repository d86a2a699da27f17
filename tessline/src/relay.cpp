/*
 * Runs the relay on one background thread that logs in to the servers, waits for a client and a
 * device, and then passes datagrams between them until both fall silent or it is stopped. The
 * thread and its controllers meet in gRelay: the share flag and the state are atomics read by the
 * loops, while starting and joining are serialised by gRelayMutex. The state goes from idle
 * through logged in, forwarding and stopping back to idle, and a new relay can start only from
 * idle.
 */
#include "relay.h"

#include "control_receiver.h"
#include "library_state.h"
#include "net_detect.h"
#include "tessline/wire/clock.h"
#include "tessline/wire/scrambler.h"
#include "tessline/wire/wire.h"

#include "platform/random.h"
#include "platform/thread.h"
#include "platform/udp.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace tessline {
namespace {

constexpr int kBindTries = 1000;
constexpr int kIdleLimit = 50;
constexpr std::uint64_t kIdleWaitMs = 100;
constexpr int kRelayReceiveBuffer = 1280;

// The state has two writers, the relay thread and stopRelay. Steps that could collide with a stop
// therefore use compare-exchange, so a stop request is not overwritten by a move to forwarding.
struct RelayBlock {
    std::atomic<std::uint8_t> share{0};
    std::atomic<std::uint8_t> state{RelayIdle};
    platform::ThreadHandle *thread = nullptr; // under gRelayMutex
    DidParts ownDid;                          // written before the thread starts
};

// Held while joining, so the relay thread must never take it or call stopRelay: the join would
// then wait for a thread that waits for the lock.
std::mutex gRelayMutex;
RelayBlock gRelay;

// Whether an idle wait's worth of time has passed since the last one. Datagrams
// the relay drops end its waits early; without this, any host sending often
// enough would hold the relay forever.
class IdleWaits {
public:
    // Measures from the last wait that counted. If that was at 1000 ms, a call at 1050 gives
    // false, and one at 1100 gives true and makes 1100 the new start.
    bool waitPassed()
    {
        const std::uint64_t now = nowMs();
        if (now - since_ < kIdleWaitMs)
            return false;
        since_ = now;
        return true;
    }
    void restart() { since_ = nowMs(); }

private:
    std::uint64_t since_ = nowMs();
};

bool sameEndpoint(const platform::Ipv4Endpoint &a, const platform::Ipv4Endpoint &b)
{
    return a.address == b.address && a.port == b.port;
}

std::uint32_t randomWord()
{
    std::uint32_t r = 0;
    (void)platform::randomBytes(&r, sizeof r);
    return r;
}

// Tries random ports from 2000 to 8999, since 2000 + r % 7000 ends at 8999. When no try succeeds
// the socket is closed here, so the caller has nothing to release on -1.
int bindRelaySocket()
{
    int fd = platform::udpCreate();
    if (fd < 0)
        return -1;
    (void)platform::udpSetBroadcast(fd, true);
    for (int i = 0; i < kBindTries; ++i) {
        if (platform::udpBind(fd, 0, static_cast<std::uint16_t>(2000 + randomWord() % 7000)))
            return fd;
    }
    platform::udpClose(&fd);
    return -1;
}

// An address of 0 matches nobody, so a party not yet named cannot be paired.
bool sameHost(const platform::Ipv4Endpoint &a, const platform::Ipv4Endpoint &b)
{
    return a.address != 0 && a.address == b.address;
}

// Lives on the relay thread's stack and is used by that thread alone, so its fields need no lock.
// The payload buffer is overwritten by each receive in the login and pairing phases; what must
// last is copied out of it.
struct Relay {
    int fd = -1;
    platform::Ipv4Endpoint servers[kServerCount];
    platform::Ipv4Endpoint wan;
    std::uint32_t magicWord = 0;
    platform::Ipv4Endpoint client, device;
    bool haveClient = false, haveDevice = false;
    // The two parties the servers named in MSG_HELLO_TO, client first; only they are paired.
    platform::Ipv4Endpoint namedClient, namedDevice;
    DidParts clientDid;
    std::uint8_t payload[kRelayReceiveBuffer];

    bool fromServer(const platform::Ipv4Endpoint &from) const { return tessline::fromServer(servers, from); }

    // The payload holds two address records of 16 bytes, client first, so callers must have
    // checked its length. A later message replaces both names. Each party gets the acknowledgement
    // directly from the relay's socket.
    void ackHelloTo(const std::uint8_t *p)
    {
        namedClient = readSockAddr(p);
        namedDevice = readSockAddr(p + 16);
        sendFourTimes([&] {
            (void)sendHelloToAck(fd, namedClient);
            (void)sendHelloToAck(fd, namedDevice);
        });
    }

    // A party's relay packet counts only from the host the servers named for it.
    // The port may differ: a router that maps each destination to a port of its
    // own shows the relay another port than the servers.
    bool named(const platform::Ipv4Endpoint &from, bool isDevice) const
    {
        return sameHost(isDevice ? namedDevice : namedClient, from);
    }

    void login()
    {
        std::uint8_t plain[st_QRVN_DeviceID::kSize];
        writeDeviceId(gRelay.ownDid, plain);
        std::uint8_t scrambled[st_QRVN_DeviceID::kSize + 4];
        const int n = QRVN_ScrambleWithListenKey(plain, sizeof plain, scrambled, sizeof scrambled);
        for (const platform::Ipv4Endpoint &s : servers) {
            // Unresolved servers have address 0 and are skipped.
            if (s.address)
                (void)sendSdevLoginCrc(fd, s, scrambled, n);
        }
    }

    void loginPhase()
    {
        // The counter grows on each turn, whether a wait ran out or a message came. On a silent
        // socket 400 turns of a nominal 100 ms repeat the login about every 40 seconds; traffic
        // makes it sooner. Turn 0 logs in at once.
        for (int i = 0; gRelay.state == RelayLoggedIn && gRelay.share; ++i) {
            if (i % 400 == 0)
                login();
            ReceivedMessage m;
            // A record shorter than its message's is dropped; bytes after it are not read.
            if (QRVN_Proto_Recv_ALL(fd, realWaitMs(100), payload, sizeof payload, &m) != 0 ||
                m.payloadSize < minimumPayload(m.type))
                continue;
            if (m.type == MSG_HELLO_TO && fromServer(m.from)) {
                ackHelloTo(payload);
            } else if (m.type == MSG_RLY_HELLO) {
                (void)sendRlyHelloAck(fd, m.from);
            } else if (m.type == MSG_RLY_PORT) {
                // Hands out the magic word that pairingPhase later demands, with the port the
                // servers last reported for this socket.
                sendFourTimes([&] { (void)sendRlyPortAck(fd, m.from, magicWord, wan.port); });
                std::uint8_t expected = RelayLoggedIn;
                // Leaves the login loop, but only if the state is still logged in; a stop that
                // came first stays in force.
                gRelay.state.compare_exchange_strong(expected, RelayForwarding);
            } else if (m.type == MSG_SDEV_LGN_ACK && fromServer(m.from)) {
                wan = readSockAddr(payload);
            } else if (m.type == MSG_SDEV_LGN_CRC && fromServer(m.from)) {
                std::uint8_t plain[kRelayReceiveBuffer + 4];
                // Anything but exactly 16 bytes is not an address record, and the known public
                // address is kept.
                if (QRVN_DescrambleWithListenKey(payload, m.payloadSize, plain, sizeof plain) == 16)
                    wan = readSockAddr(plain);
            }
        }
    }

    // Collects one relay packet from each party. A stop during login makes the loop condition
    // false at once, so run can call this in any case.
    void pairingPhase()
    {
        int idle = 0;
        IdleWaits waits;
        while (gRelay.state == RelayForwarding && gRelay.share && !(haveClient && haveDevice)) {
            ReceivedMessage m;
            const int rc =
                QRVN_Proto_Recv_ALL(fd, realWaitMs(static_cast<int>(kIdleWaitMs)), payload, sizeof payload, &m);
            bool taken = false;
            bool dropped = false;
            if (rc == 0 && m.payloadSize < minimumPayload(m.type)) {
                dropped = true;
            } else if (rc == 0) {
                if (m.type == MSG_HELLO_TO && fromServer(m.from)) {
                    ackHelloTo(payload);
                    idle = 0;
                    waits.restart();
                } else if (m.type == MSG_RLY_PKT) {
                    // The word is read with its high byte first: 01 02 03 04 becomes 0x01020304.
                    // The device ID follows at byte 4, and byte 24 is nonzero for the device.
                    const std::uint32_t word = std::uint32_t{payload[0]} << 24 | std::uint32_t{payload[1]} << 16 |
                                               std::uint32_t{payload[2]} << 8 | payload[3];
                    if (word == magicWord && named(m.from, payload[24] != 0)) {
                        taken = true;
                        idle = 0;
                        waits.restart();
                        if (payload[24]) {
                            // Keeps the endpoint the packet really came from, port included,
                            // because forwardingPhase matches and answers exactly this one. A
                            // repeated packet updates it.
                            device = m.from;
                            haveDevice = true;
                        } else {
                            client = m.from;
                            // Only the client's ID is kept; the ready messages to both sides carry
                            // it.
                            clientDid = readDeviceId(payload + 4);
                            haveClient = true;
                        }
                    } else {
                        dropped = true;
                    }
                } else {
                    dropped = true;
                }
            }
            const bool waited = rc == -1 || rc == -2;
            if (waited)
                waits.restart();
            // Dropped datagrams advance the idle count at most once per 100 ms, the pace of real
            // waits, so a flood neither shortens nor prolongs the phase much.
            if (waited || taken || (dropped && waits.waitPassed())) {
                // Tested before counting: from 0, the 52nd counted wait ends the phase, after a
                // little over five seconds.
                if (idle > kIdleLimit) {
                    std::uint8_t expected = RelayForwarding;
                    gRelay.state.compare_exchange_strong(expected, RelayStopping);
                }
                ++idle;
            }
        }
    }

    // Passes each datagram on unchanged, without parsing it. Traffic from either party resets the
    // idle count, and the 51st idle wait in a row ends the relay.
    void forwardingPhase()
    {
        int idle = 0;
        bool clientHeard = false, deviceHeard = false;
        std::uint8_t datagram[kRelayReceiveBuffer];
        IdleWaits waits;
        while (gRelay.state == RelayForwarding && gRelay.share) {
            const platform::WaitResult w =
                platform::waitReadable(&fd, 1, realWaitMs(static_cast<int>(kIdleWaitMs)), nullptr, nullptr);
            if (w == platform::WaitResult::Failed)
                break;
            if (w == platform::WaitResult::Ready) {
                const platform::ReceivedDatagram got = platform::udpReceive(fd, datagram, sizeof datagram);
                if (got.length < 0)
                    break;
                // Only the paired two: anything else is dropped, not passed to the client.
                const bool fromClient = sameEndpoint(got.from, client);
                if (fromClient || sameEndpoint(got.from, device)) {
                    (void)platform::udpSendTo(fd, datagram, static_cast<std::size_t>(got.length),
                                              fromClient ? device : client);
                    (fromClient ? clientHeard : deviceHeard) = true;
                    idle = 0;
                    waits.restart();
                    continue;
                }
                if (!waits.waitPassed())
                    continue;
            } else {
                waits.restart();
            }
            ++idle;
            // After every fifth idle wait, about half a second, the ready message is repeated to a
            // side that has sent nothing yet, as the first one may have been lost. A side once
            // heard gets no more.
            if (idle % 5 == 0) {
                if (!clientHeard)
                    (void)sendRlyRdy(fd, client, clientDid);
                if (!deviceHeard)
                    (void)sendRlyRdy(fd, device, clientDid);
            }
            if (idle > kIdleLimit)
                break;
        }
    }

    void run()
    {
        fd = bindRelaySocket();
        if (fd < 0) {
            gRelay.state = RelayIdle;
            return;
        }
        magicWord = randomWord();
        {
            // The copy is taken under the session mutex, so later sender checks read a stable list
            // without locking.
            platform::Locker lock(sessionMutex());
            std::copy(library().serverAddrs, library().serverAddrs + kServerCount, servers);
        }
        loginPhase();
        pairingPhase();
        const bool paired = haveClient && haveDevice;
        // A pairing that ran out reports nothing as ready.
        if (paired && gRelay.state == RelayForwarding && gRelay.share) {
            (void)sendRlyRdy(fd, client, clientDid);
            (void)sendRlyRdy(fd, device, clientDid);
            forwardingPhase();
        }
        // While the closing messages go out the state is not idle, so startRelay refuses. Idle is
        // set only after the socket is closed.
        gRelay.state = RelayStopping;
        if (haveDevice)
            (void)sendClose(fd, device);
        if (haveClient)
            (void)sendClose(fd, client);
        platform::udpClose(&fd);
        gRelay.state = RelayIdle;
    }
};

unsigned long QRVN_thread_SuperDevice(void *)
{
    Relay relay;
    relay.run();
    return 0;
}

// Under gRelayMutex.
void joinThread()
{
    // A relay that ended by itself leaves its handle behind; joining it here is what releases it.
    if (gRelay.thread) {
        gRelay.thread->join();
        platform::closeThread(gRelay.thread);
        gRelay.thread = nullptr;
    }
}

} // namespace

int shareBandwidth(std::uint8_t on)
{
    // Stored before the stop, so a start that gets in between already sees the new setting.
    // Switching sharing on also ends a running relay.
    gRelay.share = on;
    stopRelay();
    return 0;
}

void startRelay(const DidParts &ownDid)
{
    std::lock_guard<std::mutex> lock(gRelayMutex);
    if (!gRelay.share || gRelay.state != RelayIdle)
        return;
    joinThread();
    // State and ID must be in place before the thread runs: loginPhase leaves at once unless the
    // state is logged in, and login reads the ID without a lock.
    gRelay.state = RelayLoggedIn;
    gRelay.ownDid = ownDid;
    gRelay.thread = platform::startThread(QRVN_thread_SuperDevice, nullptr);
    // Without this reset a failed thread start would block later starts.
    if (!gRelay.thread)
        gRelay.state = RelayIdle;
}

void stopRelay()
{
    std::lock_guard<std::mutex> lock(gRelayMutex);
    // Never over the idle state the thread sets as it ends.
    std::uint8_t st = gRelay.state;
    // A failed exchange reloads st, so the loop ends once the state is idle or stopping, whoever
    // set it. The join then lasts until the thread notices, normally within one receive wait.
    while ((st == RelayLoggedIn || st == RelayForwarding) && !gRelay.state.compare_exchange_weak(st, RelayStopping)) {
    }
    joinThread();
}

void resetRelay()
{
    stopRelay();
    gRelay.share = 0;
}

std::uint8_t relayState()
{
    return gRelay.state;
}

} // namespace tessline
