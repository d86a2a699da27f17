// The session table gSession: 128 records, a handle is an index. Slot choice and
// release, the checks every handle-taking call makes, opening a session on a
// bound socket, and closing it.
#pragma once

#include "packet_list.h"
#include "peer_trust.h"
#include "tessline/wire/did.h"

#include "platform/thread.h"
#include "platform/time.h"
#include "platform/udp.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>

namespace tessline {

constexpr int kSessionCount = 128;
constexpr int kChannels = 8;
constexpr int kBlockSize = 1024;
constexpr int kAckMax = 82;
constexpr std::uint32_t kRecvBacklog = 131072; // bytes in LL_Recv before packets ahead are refused
constexpr int QRVN_DRW_MUST_ACK_SIZE = 79;
constexpr int kSlotFree = -1;
constexpr int kSlotReserved = -2;
// How long a close waits for acknowledgements when it must end on its own: the
// receiver's silence time-out, 151 empty waits of 40 ms.
constexpr int kSilenceTimeoutMs = 151 * 40;

struct Session {
    std::atomic<int> Skt{kSlotFree};
    platform::Ipv4Endpoint RemoteAddr;
    platform::Ipv4Endpoint MyLocalAddr;
    platform::Ipv4Endpoint MyWanAddr;
    std::uint32_t ConnectTime = 0;
    char DID[kDidTextSize] = {};
    std::uint8_t ClientOrDevice = 0;
    std::uint8_t ConnectionMode = 0;
    std::atomic<std::uint8_t> bExit_recv_proto{0};
    std::atomic<std::uint8_t> bExit_DRW{0};
    std::atomic<std::uint8_t> bSessionReady{0};
    std::atomic<std::uint8_t> bSessionTimeout{0};
    std::atomic<std::uint8_t> bRemoteClosed{0};
    std::atomic<std::uint8_t> bLocalClosed{0};
    std::atomic<std::uint8_t> bBufferFailure{0};
    std::atomic<std::int8_t> bNeedRelayServer{0};
    platform::ThreadHandle *hthread_recv_proto = nullptr;
    platform::ThreadHandle *hthread_recv_LanSearch = nullptr;
    platform::ThreadHandle *hthread_recv_DRW = nullptr;
    platform::ThreadHandle *hthread_send_DRW = nullptr;
    platform::Ipv4Endpoint P2PAddr1, P2PAddr2, P2PAddr3;
    platform::Ipv4Endpoint RLYAddr;
    std::atomic<std::uint8_t> P2PReqResult{1};
    std::atomic<std::uint8_t> LoginResult{1};
    std::atomic<std::uint8_t> RLYReqResult{0};
    DidParts did;
    std::uint32_t MagicWord = 0;

    PacketList LL_Write[kChannels];
    PacketList LL_ToSend[kChannels];
    PacketList LL_Sent[kChannels];
    PacketList LL_Recv[kChannels];
    std::uint16_t WriteIndex[kChannels] = {};
    std::uint16_t ReadIndex[kChannels] = {};
    std::uint8_t WriteBuf[kChannels][kBlockSize] = {};
    std::uint8_t ReadBuf[kChannels][kBlockSize] = {};
    std::uint16_t WriteBufLen[kChannels] = {};
    std::uint16_t ReadBufPos[kChannels] = {};
    std::uint16_t ReadBufLen[kChannels] = {};
    std::uint16_t AckIndex[kChannels][kAckMax] = {};
    std::uint16_t AckCount[kChannels] = {};
    std::uint16_t SlidWindowSize[kChannels] = {};
    // When an acknowledgement last came per channel (the library's clock); the
    // resend timer counts from it or from the oldest packet's send, the later.
    std::uint64_t LastAckMs[kChannels] = {};
    // A keep-alive already sent packets back since the channel's last send
    // pass: a flood of keep-alives resends no more than one does.
    bool AliveResent[kChannels] = {};

    // Set once the lists are set up and the data threads run; the calls on a
    // handle touch nothing before.
    bool listsReady = false;
    // Counts the sessions this slot has held (kept across clears): a call that
    // waits tells by it that its session was closed and the slot taken again,
    // even when the new session's socket got the old number.
    std::uint32_t generation = 0;
    // One close at a time per handle.
    bool closing = false;
    // Wakes the data receiver out of its wait when the session ends, and the
    // control receiver and LAN answer thread when a connect or listen ends.
    platform::Waker waker;
    // Signalled, with gSessionMutex, when bytes become readable, written bytes
    // are acknowledged or the session ends, so callers wait instead of polling.
    std::condition_variable_any dataEvent;
    // Who waits on dataEvent, so the data receiver signals only a wake-up that
    // can end a wait: the readers of each channel and the fewest bytes any of
    // them needs readable, and the writers. Kept across clears: they count the
    // threads inside waitChannel on this slot, whatever session it holds.
    std::uint32_t readWaiters[kChannels] = {};
    std::uint32_t readNeed[kChannels] = {};
    std::uint32_t writeWaiters = 0;
    // While its passes would find nothing to do (sendIdle), the send thread
    // sleeps on sendAlarm, set for the pass at sendPassAt: at first the
    // keep-alive's, moved by whoever gives the passes work to the next pass on
    // the thread's beat of 10 ms from sendIdleFrom. It wakes once, for that pass.
    platform::Alarm sendAlarm;
    bool sendIdle = false;
    std::uint64_t sendIdleFrom = 0;
    std::uint64_t sendPassAt = 0;
    PeerTrust trust;
};

extern Session gSession[kSessionCount];

// What the opener needs: a bound UDP socket and where the peer is.
struct SessionSetup {
    int socket = -1;
    platform::Ipv4Endpoint remote;
    platform::Ipv4Endpoint wan; // own address as the servers saw it; zero when unknown
    std::uint8_t clientOrDevice = 0;
    std::uint8_t connectionMode = 0;
    DidParts did;
};

// A session's index as a thread argument.
void *handleArg(int handle);

// Under gSessionMutex: the first free slot after the last one handed out, marked
// reserved and cleared; -17 when none is free.
int chooseSlot();
// Clears a chosen slot and frees it (every failure after chooseSlot).
void releaseSlot(int handle);
// The last step of a connect or listen on a chosen slot: fills the record, sets
// up the lists and starts the two data threads. 0, or a negative code (the slot
// stays chosen and the socket stays the caller's).
int startSession(int handle, const SessionSetup &setup);
// chooseSlot and startSession: the handle, or a negative code (the socket stays
// the caller's then).
int openSession(const SessionSetup &setup);

// Open: a socket, ready and its lists set up. Reads atomics only.
bool isOpen(int handle);
// -11, -14, -20, -13, -12 in that order, or 0.
int checkSession(int handle);

// A packet could not be made: the session is unusable (-20) and its data threads stop.
inline void markBufferFailure(Session &s)
{
    s.bBufferFailure = 1;
    s.bExit_DRW = 1;
}
// With gSessionMutex held: written bytes not yet acknowledged by the peer,
// whether still buffered, queued, to send or in flight.
bool bytesOutstanding(const Session &s);
// closeSession: see tessline_internal.h.

} // namespace tessline
