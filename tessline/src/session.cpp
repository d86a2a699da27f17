/*
 * Manages the fixed table of sessions, from reserving a slot to closing it. A slot is reserved by
 * chooseSlot, filled and given its two data threads by startSession, and emptied by closeSession,
 * or by releaseSlot when the start failed. Skt tells the slot's stage: free, reserved, or the
 * number of a live socket. Record changes are made under sessionMutex, but threads are joined
 * without it, so that a data thread needing the lock can still finish.
 */
#include "session.h"

#include "data_channel.h"
#include "library_state.h"
#include "tessline/wire/clock.h"
#include "tessline/wire/wire.h"

#include "tessline/tessline_api.h"
#include "tessline/tessline_internal.h"

#include <cstdint>
#include <cstring>

namespace tessline {

Session gSession[kSessionCount];

namespace {

// Every list empty, every field zero, nothing freed twice.
void clearRecord(Session &s)
{
    // The callers hold sessionMutex. Skt and generation are left alone: the caller sets the slot's
    // stage, and the generation keeps counting across reuse of the slot.
    for (int ch = 0; ch < kChannels; ++ch) {
        clearList(&s.LL_Write[ch]);
        clearList(&s.LL_ToSend[ch]);
        clearList(&s.LL_Sent[ch]);
        clearList(&s.LL_Recv[ch]);
    }
    s.RemoteAddr = s.MyLocalAddr = s.MyWanAddr = {};
    s.ConnectTime = 0;
    std::memset(s.DID, 0, sizeof s.DID);
    s.ClientOrDevice = s.ConnectionMode = 0;
    s.bExit_recv_proto = 0;
    s.bExit_DRW = 0;
    s.bSessionReady = 0;
    s.bSessionTimeout = 0;
    s.bRemoteClosed = 0;
    s.bLocalClosed = 0;
    s.bBufferFailure = 0;
    s.bNeedRelayServer = 0;
    s.hthread_recv_proto = s.hthread_recv_LanSearch = nullptr;
    s.hthread_recv_DRW = s.hthread_send_DRW = nullptr;
    s.P2PAddr1 = s.P2PAddr2 = s.P2PAddr3 = s.RLYAddr = {};
    s.P2PReqResult = 1;
    s.LoginResult = 1;
    s.RLYReqResult = 0;
    s.did = DidParts{};
    s.MagicWord = 0;
    std::memset(s.WriteIndex, 0, sizeof s.WriteIndex);
    std::memset(s.ReadIndex, 0, sizeof s.ReadIndex);
    std::memset(s.WriteBufLen, 0, sizeof s.WriteBufLen);
    std::memset(s.ReadBufPos, 0, sizeof s.ReadBufPos);
    std::memset(s.ReadBufLen, 0, sizeof s.ReadBufLen);
    std::memset(s.AckCount, 0, sizeof s.AckCount);
    std::memset(s.SlidWindowSize, 0, sizeof s.SlidWindowSize);
    std::memset(s.AliveResent, 0, sizeof s.AliveResent);
    s.listsReady = false;
    s.closing = false;
    s.sendIdle = false;
    s.trust.reset();
}

void stopDataThreads(Session &s)
{
    {
        platform::Locker lock(sessionMutex());
        // The flag comes first and the wake-ups after it, so a thread roused by the event, the
        // alarm or the waker finds the flag set.
        s.bExit_DRW = 1;
        s.dataEvent.notify_all();
    }
    s.sendAlarm.setIn(0);
    s.waker.wake();
    for (platform::ThreadHandle **t : {&s.hthread_recv_DRW, &s.hthread_send_DRW}) {
        // A null handle is skipped, which lets startSession call this when only one thread, or
        // none, was started.
        if (*t) {
            (*t)->join();
            platform::closeThread(*t);
            *t = nullptr;
        }
    }
}

// For callers without the lock; bytesOutstanding itself expects sessionMutex to be held.
bool lockedBytesOutstanding(const Session &s)
{
    platform::Locker lock(sessionMutex());
    return bytesOutstanding(s);
}

} // namespace

// Counts data not yet sent and data sent but still listed, on all channels. Received data that
// nobody has read does not hold up a close.
bool bytesOutstanding(const Session &s)
{
    for (int ch = 0; ch < kChannels; ++ch) {
        if (s.WriteBufLen[ch] > 0 || s.LL_Write[ch].count || s.LL_Sent[ch].count || s.LL_ToSend[ch].count)
            return true;
    }
    return false;
}

// Carries the number itself in the pointer, so there is nothing to allocate or free for the
// thread.
void *handleArg(int handle)
{
    return reinterpret_cast<void *>(static_cast<std::intptr_t>(handle));
}

int chooseSlot()
{
    LibraryState &lib = library();
    platform::Locker lock(sessionMutex());
    for (int i = 0; i < kSessionCount; ++i) {
        // The search begins after the slot given out last: with lastSlot 3 it tries 4 first and 3
        // last. A handle just closed is thus not reused while another slot is free.
        const int slot = (lib.lastSlot + 1 + i) % kSessionCount;
        Session &s = gSession[slot];
        if (s.Skt.load() == kSlotFree) {
            s.Skt = kSlotReserved;
            lib.lastSlot = slot;
            clearRecord(s);
            return slot;
        }
    }
    return TESSLINE_ERR_NO_FREE_SESSION;
}

// Neither stops threads nor closes a socket, so it suits a slot whose session did not start.
void releaseSlot(int handle)
{
    if (handle < 0 || handle >= kSessionCount)
        return;
    platform::Locker lock(sessionMutex());
    clearRecord(gSession[handle]);
    gSession[handle].Skt = kSlotFree;
}

// Expects a slot reserved by chooseSlot. On failure the socket is not closed and stays with the
// caller; on success closeSession closes it.
int startSession(int handle, const SessionSetup &setup)
{
    if (handle < 0 || handle >= kSessionCount || setup.socket < 0)
        return TESSLINE_ERR_INVALID_PARAMETER;
    Session &s = gSession[handle];
    // Eight channels may send whole windows at once; the kernel caps this at rmem_max.
    (void)platform::udpSetReceiveBufferSize(setup.socket, 2 * 1024 * 1024);
    {
        platform::Locker lock(sessionMutex());
        LibraryState &lib = library();
        s.Skt = setup.socket;
        s.RemoteAddr = setup.remote;
        (void)platform::parseIpv4(lib.netInfo.MyLanIP, &s.MyLocalAddr.address);
        s.MyLocalAddr.port = platform::udpLocalPort(setup.socket);
        s.MyWanAddr = setup.wan;
        s.did = setup.did;
        if (setup.did.prefix[0])
            (void)QRVN_FormatDid(setup.did, s.DID);
        s.ClientOrDevice = setup.clientOrDevice;
        s.ConnectionMode = setup.connectionMode;
        for (int ch = 0; ch < kChannels; ++ch) {
            for (PacketList *l : {&s.LL_Write[ch], &s.LL_ToSend[ch], &s.LL_Sent[ch], &s.LL_Recv[ch]}) {
                clearList(l);
                l->modulus = kIndexModulus;
            }
        }
        s.bExit_DRW = 0;
        // clearRecord does not touch the waker, so a wake from the slot's previous use is dropped
        // here, before the new threads start.
        s.waker.reset();
        ++s.generation;
        s.listsReady = true;
    }
    s.hthread_recv_DRW = platform::startThread(QRVN_thread_recv_DRW, handleArg(handle));
    // The send thread is tried only if the receive thread started, so one test of its handle
    // covers both failures.
    s.hthread_send_DRW = s.hthread_recv_DRW ? platform::startThread(QRVN_thread_send_DRW, handleArg(handle)) : nullptr;
    if (!s.hthread_send_DRW) {
        stopDataThreads(s);
        platform::Locker lock(sessionMutex());
        clearRecord(s);
        // Back to reserved and not free, so nobody else can take the slot before the caller
        // releases it.
        s.Skt = kSlotReserved;
        return TESSLINE_ERR_OUT_OF_MEMORY;
    }
    {
        platform::Locker lock(sessionMutex());
        s.ConnectTime = nowSeconds();
        // Set last, because isOpen requires it: API calls refuse the handle until both threads
        // exist.
        s.bSessionReady = 1;
    }
    return 0;
}

int openSession(const SessionSetup &setup)
{
    if (!library().initialised)
        return TESSLINE_ERR_NOT_INITIALIZED;
    const int handle = chooseSlot();
    if (handle < 0)
        return handle;
    const int rc = startSession(handle, setup);
    if (rc < 0) {
        releaseSlot(handle);
        return rc;
    }
    return handle;
}

bool isOpen(int handle)
{
    if (handle < 0 || handle >= kSessionCount)
        return false;
    const Session &s = gSession[handle];
    return s.Skt.load() >= 0 && s.bSessionReady.load();
}

int checkSession(int handle)
{
    if (!isOpen(handle))
        return TESSLINE_ERR_INVALID_HANDLE;
    const Session &s = gSession[handle];
    // The order decides which error is reported when several flags are set; a local close hides a
    // timeout, for example.
    if (s.bLocalClosed)
        return TESSLINE_ERR_CLOSED_LOCALLY;
    if (s.bBufferFailure)
        return TESSLINE_ERR_OUT_OF_MEMORY;
    if (s.bSessionTimeout)
        return TESSLINE_ERR_SESSION_TIMEOUT;
    if (s.bRemoteClosed)
        return TESSLINE_ERR_REMOTE_CLOSED;
    return 0;
}

// Waits for outstanding data, sends the close message, stops the threads and only then frees the
// lists and the socket. A negative bound waits without limit, and 0 does not wait at all. Force
// sets bExit_DRW, which ends the wait, even that of another close already under way, and skips the
// final send.
int closeSession(int handle, bool force, int waitBoundMs)
{
    if (!isOpen(handle))
        return TESSLINE_ERR_INVALID_HANDLE;
    Session &s = gSession[handle];
    bool otherClose = false;
    int socket = kSlotFree;
    {
        platform::Locker lock(sessionMutex());
        // Checked again under the lock, since another close may have finished after the first
        // test.
        if (!isOpen(handle) || (s.closing && !force))
            return TESSLINE_ERR_INVALID_HANDLE;
        s.bLocalClosed = 1;
        if (force)
            s.bExit_DRW = 1;
        s.dataEvent.notify_all();
        otherClose = s.closing;
        s.closing = true;
        socket = s.Skt.load();
    }
    if (otherClose) {
        // The waiting close sees bExit_DRW and finishes; return once it has.
        for (;;) {
            {
                platform::Locker lock(sessionMutex());
                // Comparing with the remembered socket also ends the wait when the slot already
                // belongs to a new session.
                if (!s.closing || s.Skt.load() != socket)
                    return 0;
            }
            sleepFor(10);
        }
    }
    const std::uint64_t start = nowMs();
    while (!s.bExit_DRW && lockedBytesOutstanding(s)) {
        if (waitBoundMs >= 0 && nowMs() - start >= static_cast<std::uint64_t>(waitBoundMs))
            break;
        sleepFor(10);
    }
    {
        // The wait may end before the send thread ran at all (a busy machine):
        // what was written still goes out ahead of the close.
        platform::Locker lock(sessionMutex());
        if (!s.bExit_DRW)
            sendUnsent(s);
    }
    (void)sendClose(s.Skt.load(), s.RemoteAddr);
    // The threads must be gone before the lists are freed and the socket closed, as they work on
    // both.
    stopDataThreads(s);
    {
        platform::Locker lock(sessionMutex());
        for (int ch = 0; ch < kChannels; ++ch) {
            clearList(&s.LL_Write[ch]);
            clearList(&s.LL_ToSend[ch]);
            clearList(&s.LL_Sent[ch]);
            clearList(&s.LL_Recv[ch]);
        }
        s.listsReady = false;
    }
    platform::udpClose(&socket);
    {
        platform::Locker lock(sessionMutex());
        s.bSessionReady = 0;
        s.closing = false;
        // Cleared in one locked step with closing, so a second close waiting above sees the end,
        // and chooseSlot can take the slot only from here on.
        s.Skt = kSlotFree;
    }
    return 0;
}

} // namespace tessline
