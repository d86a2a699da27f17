/*
 * Turns the control messages that reach a session's socket during setup into changes of the
 * Session's state, often with an answer sent at once. The thread function receives and drops
 * records that are too short, and handle checks the sender or the DID before it acts. Connect and
 * listen poll the fields written here, so a field that announces a step is set after the data
 * belonging to it. A ready session also ends the thread.
 */
#include "control_receiver.h"

#include "library_state.h"
#include "net_detect.h"
#include "relay.h"
#include "session.h"
#include "tessline/wire/clock.h"
#include "tessline/wire/scrambler.h"
#include "tessline/wire/wire.h"

#include <cstdint>
#include <cstring>

namespace tessline {
namespace {

constexpr int kReceiveBuffer = 1280;

platform::Ipv4Endpoint serversOf(const Session &s, int i)
{
    return i == 0 ? s.P2PAddr1 : (i == 1 ? s.P2PAddr2 : s.P2PAddr3);
}

bool fromSessionServer(const Session &s, const platform::Ipv4Endpoint &from)
{
    const platform::Ipv4Endpoint servers[kServerCount] = {s.P2PAddr1, s.P2PAddr2, s.P2PAddr3};
    return fromServer(servers, from);
}

// mode is 0 for a direct peer and 1 for a relay. bSessionReady follows the other fields because
// the polling connect or listen acts on it, and bExit_recv_proto then ends the receive loops.
void makeReady(Session &s, const platform::Ipv4Endpoint &from, std::uint8_t mode)
{
    s.RemoteAddr = from;
    s.ConnectionMode = mode;
    s.ConnectTime = nowSeconds();
    s.bSessionReady = 1;
    s.bExit_recv_proto = 1;
}

void takeLoginResult(Session &s, std::uint8_t result)
{
    s.LoginResult = result;
    // At least 1, as loginStatus reads 0 as no login.
    if (result == 0)
        library().lastLoginTime = std::max<std::uint32_t>(1, nowSeconds());
}

void onListReqAck(Session &s, int fd, const std::uint8_t *p, int n)
{
    const std::uint8_t state = s.RLYReqResult;
    // Written by the connect's relay phase meanwhile: one value for this answer.
    const std::int8_t need = s.bNeedRelayServer;
    // Normally the first list wins, since it moves the state to 252. Once need is above 0, the
    // lists of the other servers are taken too.
    if (!(state == 251 || (state == 252 && need > 0)))
        return;
    s.RLYReqResult = 252;
    const int count = listReqAckCount(p, n);
    for (int j = 0; j < count; ++j) {
        // Entries of 16 bytes follow a 4-byte start, so entry 2 begins at byte 36.
        const platform::Ipv4Endpoint relay = readSockAddr(p + 4 + 16 * j);
        s.trust.allowRelay(relay);
        // With need at 0 every relay is greeted, the last one 100 ms after the others; otherwise
        // the last alone. The first to answer is used.
        if (j == count - 1) {
            if (need == 0)
                sleepFor(100);
            (void)sendRlyHello(fd, relay);
        } else if (need == 0) {
            (void)sendRlyHello(fd, relay);
        }
    }
}

void handle(Session &s, int fd, const ReceivedMessage &m, const std::uint8_t *p)
{
    const bool server = fromSessionServer(s, m.from);
    switch (m.type) {
    case MSG_HELLO_ACK:
        if (server) {
            s.MyWanAddr = readSockAddr(p);
            s.MyLocalAddr.port = platform::udpLocalPort(fd);
            char lan[16];
            {
                platform::Locker lock(sessionMutex());
                std::memcpy(lan, library().netInfo.MyLanIP, sizeof lan);
            }
            (void)platform::parseIpv4(lan, &s.MyLocalAddr.address);
        }
        break;
    case MSG_DEV_LGN_ACK:
        if (server)
            takeLoginResult(s, p[0]);
        break;
    case MSG_DEV_LGN_ACK_CRC:
        if (server) {
            std::uint8_t plain[kReceiveBuffer + 4];
            // A result below 1 leaves no plain[0] to read, so the answer is ignored.
            if (QRVN_DescrambleWithListenKey(p, m.payloadSize, plain, sizeof plain) >= 1)
                takeLoginResult(s, plain[0]);
        }
        break;
    case MSG_P2P_REQ_ACK:
        // 254 may be replaced by another server's answer; other results stay.
        if (server && (s.P2PReqResult == 1 || s.P2PReqResult == 254))
            s.P2PReqResult = p[0];
        break;
    case MSG_PUNCH_TO:
        if (server) {
            const platform::Ipv4Endpoint peer = readSockAddr(p);
            // Noted before the punches go out, because MSG_P2P_RDY is accepted only from an
            // address noted as punched.
            s.trust.allowPunchFrom(peer);
            s.trust.notePunched(peer);
            sendFourTimes([&] { (void)sendPunchPkt(fd, peer, s.did); });
        }
        break;
    case MSG_PUNCH_PKT:
        if (sameDid(readDeviceId(p), s.did) && s.trust.punchAllowed(m.from)) {
            // The side with 0 returns the punch and waits for MSG_P2P_RDY. The other side becomes
            // ready at once, which ends this thread, so it sends its message four times
            // beforehand.
            if (s.ClientOrDevice == 0) {
                s.trust.notePunched(m.from);
                (void)sendPunchPkt(fd, m.from, s.did);
            } else {
                sendFourTimes([&] { (void)sendP2PRdy(fd, m.from, s.did); });
                makeReady(s, m.from, 0);
            }
        }
        break;
    case MSG_P2P_RDY:
        if (sameDid(readDeviceId(p), s.did) && s.trust.punched(m.from))
            makeReady(s, m.from, 0);
        break;
    case MSG_LIST_REQ_ACK:
        if (server)
            onListReqAck(s, fd, p, m.payloadSize);
        break;
    case MSG_RLY_HELLO_ACK:
        // After the first relay's answer the state is 253, so later ones are ignored.
        if (s.trust.relayAllowed(m.from) && (s.RLYReqResult == 251 || s.RLYReqResult == 252)) {
            s.RLYAddr = m.from;
            s.RLYReqResult = 253;
            (void)sendRlyPort(fd, m.from);
        }
        break;
    case MSG_RLY_PORT_ACK:
        if (s.trust.relayAllowed(m.from) && s.RLYReqResult >= 251 && s.RLYReqResult <= 253) {
            // The fields first: the connect reads them once it sees the new state.
            const std::uint32_t word =
                std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
            platform::Ipv4Endpoint relay = s.RLYAddr;
            // High byte first: 0x1F and 0x90 give port 8080. The address stays that of the relay
            // that answered the hello.
            relay.port = static_cast<std::uint16_t>(p[4] << 8 | p[5]);
            s.MagicWord = word;
            s.RLYAddr = relay;
            // The new port makes this a different endpoint, and MSG_RLY_RDY is checked against the
            // allowed ones.
            s.trust.allowRelay(relay);
            s.RLYReqResult = 254;
            for (int i = 0; i < kServerCount; ++i)
                (void)sendRlyReq(fd, serversOf(s, i), s.did, relay, word);
        }
        break;
    case MSG_RLY_REQ_ACK:
        if (server) {
            // A refusal ends the relay phase with the servers' error; anything else accepts.
            if (p[0] >= 128)
                s.P2PReqResult = p[0];
            else
                s.RLYReqResult = 255;
        }
        break;
    case MSG_RLY_TO:
        if (server) {
            // The relay's address fills the first 16 bytes and the word the next 4.
            const platform::Ipv4Endpoint relay = readSockAddr(p);
            const std::uint32_t word =
                std::uint32_t{p[16]} << 24 | std::uint32_t{p[17]} << 16 | std::uint32_t{p[18]} << 8 | p[19];
            s.trust.allowRelay(relay);
            sendFourTimes([&] { (void)sendRlyPkt(fd, relay, word, s.did, s.ClientOrDevice); });
        }
        break;
    case MSG_RLY_RDY:
        if (sameDid(readDeviceId(p), s.did) && s.trust.relayAllowed(m.from)) {
            // Takes the state out of 251 to 255, so relayPhase merely waits for its next check.
            s.RLYReqResult = 1;
            makeReady(s, m.from, 1);
        }
        break;
    case MSG_SDEV_RUN:
        if (server)
            startRelay(s.did);
        break;
    default:
        break;
    }
}

} // namespace

unsigned long QRVN_thread_recv_Proto(void *arg)
{
    const int h = static_cast<int>(reinterpret_cast<std::intptr_t>(arg));
    Session &s = gSession[h];
    // Read once, so the socket must stay open until this thread has been stopped.
    const int fd = s.Skt.load();
    std::uint8_t payload[kReceiveBuffer];
    while (!s.bExit_recv_proto) {
        ReceivedMessage m;
        // The wait is limited to 200 ms so that bExit_recv_proto is looked at again even when
        // nothing arrives.
        if (QRVN_Proto_Recv_ALL(fd, realWaitMs(200), payload, sizeof payload, &m, &s.waker) != 0)
            continue;
        // A record too short for its handler is dropped; bytes after a record are ignored.
        if (m.payloadSize < minimumPayload(m.type))
            continue;
        handle(s, fd, m, payload);
    }
    return 0;
}

} // namespace tessline
