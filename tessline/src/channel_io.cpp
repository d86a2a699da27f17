#include "channel_io.h"

#include "data_channel.h"
#include "library_state.h"
#include "session.h"
#include "tessline/tessline_internal.h"
#include "tessline/wire/clock.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <mutex>

namespace tessline {
namespace {

bool validChannel(int channel)
{
    return channel >= 0 && channel < kChannels;
}

// Bytes a read could still hand out: ReadBuf's rest and the packets that follow
// it without a gap.
bool deliverable(const Session &s, int ch)
{
    if (s.ReadBufPos[ch] < s.ReadBufLen[ch])
        return true;
    const PacketNode *head = s.LL_Recv[ch].head;
    return head && head->index == s.ReadIndex[ch];
}

// A read wait needs at most this many bytes readable before it is woken: more
// could never come, as LL_Recv refuses packets ahead past kRecvBacklog.
constexpr std::uint32_t kMostReadNeed = kRecvBacklog / 2;

// The data receiver counts readable bytes after every batch: a peer sending
// tiny packets must not make that walk long. Past this many packets (full ones
// make 64 KiB) the count stops and a wait ends anyway; its reader takes what
// is there and waits again.
constexpr int kMostPacketsCounted = 128;

// Bytes a read would take at once, counted until need is reached (or need,
// once kMostPacketsCounted packets are counted).
std::uint32_t readableUpTo(const Session &s, int ch, std::uint32_t need)
{
    std::uint32_t n = static_cast<std::uint32_t>(s.ReadBufLen[ch] - s.ReadBufPos[ch]);
    std::uint16_t next = s.ReadIndex[ch];
    int counted = 0;
    for (const PacketNode *p = s.LL_Recv[ch].head; p && n < need && p->index == next; p = p->next) {
        if (++counted > kMostPacketsCounted)
            return need;
        n += p->size;
        next = static_cast<std::uint16_t>(next + 1);
    }
    return n;
}

// Copies from ReadBuf, refilling it from LL_Recv while the next packet is there.
// With gSessionMutex held.
int takeBytes(Session &s, int ch, char *out, int wanted)
{
    int got = 0;
    for (;;) {
        const int rest = s.ReadBufLen[ch] - s.ReadBufPos[ch];
        const int n = std::min(rest, wanted - got);
        if (n > 0) {
            std::memcpy(out + got, s.ReadBuf[ch] + s.ReadBufPos[ch], static_cast<std::size_t>(n));
            s.ReadBufPos[ch] = static_cast<std::uint16_t>(s.ReadBufPos[ch] + n);
            got += n;
        }
        PacketList &recv = s.LL_Recv[ch];
        if (got == wanted || !recv.head || recv.head->index != s.ReadIndex[ch])
            return got;
        PacketNode *node = takeHead(&recv);
        // Straight to the caller; only what is not wanted now waits in ReadBuf.
        const int direct = std::min(static_cast<int>(node->size), wanted - got);
        std::memcpy(out + got, node->data, static_cast<std::size_t>(direct));
        got += direct;
        const int kept = static_cast<int>(node->size) - direct;
        if (kept > 0)
            std::memcpy(s.ReadBuf[ch], node->data + direct, static_cast<std::size_t>(kept));
        s.ReadBufLen[ch] = static_cast<std::uint16_t>(kept);
        s.ReadBufPos[ch] = 0;
        freePacket(node);
        s.ReadIndex[ch] = static_cast<std::uint16_t>(s.ReadIndex[ch] + 1);
    }
}

// What a read checks before it looks at the lists: -11, -14, -20 or 0.
int readableSession(int handle)
{
    // A session that timed out or was closed by the peer still hands out what came.
    const int rc = checkSession(handle);
    return rc == TESSLINE_ERR_SESSION_TIMEOUT || rc == TESSLINE_ERR_REMOTE_CLOSED ? 0 : rc;
}

// Written bytes the peer has not acknowledged yet (WriteBuf's not counted).
std::uint32_t unacknowledged(const Session &s, int ch)
{
    return s.LL_Write[ch].bytes + s.LL_ToSend[ch].bytes + s.LL_Sent[ch].bytes;
}

// The result of a session check, then gSessionMutex: 0 with the lock held.
int lockChecked(int handle, int check, std::unique_lock<platform::CriticalSection> *lock)
{
    if (check < 0)
        return check;
    *lock = std::unique_lock<platform::CriticalSection>(sessionMutex());
    return gSession[handle].listsReady ? 0 : TESSLINE_ERR_INVALID_HANDLE;
}

// The session checks, then gSessionMutex: 0 with the lock held.
int lockOpenSession(int handle, std::unique_lock<platform::CriticalSection> *lock)
{
    return lockChecked(handle, checkSession(handle), lock);
}

// A valid channel, then lockOpenSession.
int lockChannel(int handle, int channel, std::unique_lock<platform::CriticalSection> *lock)
{
    return validChannel(channel) ? lockOpenSession(handle, lock) : TESSLINE_ERR_INVALID_PARAMETER;
}

void toSockaddr(const platform::Ipv4Endpoint &ep, sockaddr_in *out)
{
    out->sin_family = AF_INET;
    out->sin_port = htons(ep.port);
    out->sin_addr.s_addr = ep.address;
}

} // namespace

int writeChannel(int handle, int channel, const char *buf, int size)
{
    if (!validChannel(channel) || !buf || size <= 0)
        return TESSLINE_ERR_INVALID_PARAMETER;
    std::unique_lock<platform::CriticalSection> lock;
    if (const int rc = lockOpenSession(handle, &lock))
        return rc;
    Session &s = gSession[handle];
    const int free = kBlockSize - s.WriteBufLen[channel];
    if (size <= free) {
        std::memcpy(s.WriteBuf[channel] + s.WriteBufLen[channel], buf, static_cast<std::size_t>(size));
        s.WriteBufLen[channel] = static_cast<std::uint16_t>(s.WriteBufLen[channel] + size);
        wakeIdleSender(s);
        return size;
    }
    // Refuse the whole write rather than queue part of it: past this many
    // packets the queue's sorted insert would drop them.
    const auto packets =
        static_cast<std::uint32_t>(1 + (size - free) / kBlockSize + ((size - free) % kBlockSize ? 1 : 0));
    if (s.LL_Write[channel].count + packets > kWriteQueueLimit) {
        markBufferFailure(s);
        return TESSLINE_ERR_OUT_OF_MEMORY;
    }
    std::memcpy(s.WriteBuf[channel] + s.WriteBufLen[channel], buf, static_cast<std::size_t>(free));
    int done = free;
    int rc = QRVN_Write_Block(handle, channel, s.WriteBuf[channel], kBlockSize);
    while (rc >= 0 && size - done >= kBlockSize) {
        rc = QRVN_Write_Block(handle, channel, buf + done, kBlockSize);
        done += kBlockSize;
    }
    if (rc < 0) {
        markBufferFailure(s);
        return TESSLINE_ERR_OUT_OF_MEMORY;
    }
    s.WriteBufLen[channel] = static_cast<std::uint16_t>(size - done);
    std::memcpy(s.WriteBuf[channel], buf + done, static_cast<std::size_t>(size - done));
    wakeIdleSender(s);
    return size;
}

int readChannel(int handle, int channel, char *buf, int *size, std::uint32_t timeoutMs)
{
    if (!validChannel(channel) || !buf || !size || *size <= 0)
        return TESSLINE_ERR_INVALID_PARAMETER;
    const int wanted = *size;
    *size = 0;
    if (const int rc = readableSession(handle))
        return rc;
    Session &s = gSession[handle];
    // A close on another thread may clear the lists and free the slot while
    // this read waits, and a new session may take the slot: the generation
    // tells whether the slot still holds this session.
    std::uint32_t generation = 0;
    {
        platform::Locker lock(sessionMutex());
        generation = s.generation;
    }

    const std::uint32_t startSeconds = nowSeconds();
    const std::uint32_t secondsAllowed = timeoutMs / 1000 + 1;
    std::int64_t budget = timeoutMs;
    int got = 0;
    bool ended = false; // timed out or remotely closed, and nothing left to hand out
    bool closed = false;
    bool failed = false;
    bool first = true;
    for (;;) {
        bool ready = false;
        {
            platform::Locker lock(sessionMutex());
            closed = s.bLocalClosed || !s.listsReady || s.generation != generation;
            if (!closed) {
                got += takeBytes(s, channel, buf + got, wanted - got);
                ready = deliverable(s, channel);
                ended = !ready && (s.bSessionTimeout || s.bRemoteClosed);
                failed = s.bBufferFailure;
            }
        }
        if (got == wanted || closed || failed || ended)
            break;
        if (first && budget < 10)
            budget = 10;
        first = false;
        if (budget < 10)
            break;
        if (!ready) {
            sleepFor(10);
            budget -= 10;
        }
        if (nowSeconds() - startSeconds > secondsAllowed)
            budget = 0;
    }
    // What was copied is always reported, also when the read ends with an error.
    *size = got;
    if (got == wanted)
        return 0;
    if (closed)
        return TESSLINE_ERR_CLOSED_LOCALLY;
    if (failed)
        return TESSLINE_ERR_OUT_OF_MEMORY;
    if (ended && got == 0)
        return s.bSessionTimeout ? TESSLINE_ERR_SESSION_TIMEOUT : TESSLINE_ERR_REMOTE_CLOSED;
    if (ended)
        return 0;
    return TESSLINE_ERR_TIME_OUT;
}

int readNow(int handle, int channel, char *buf, int size)
{
    if (!validChannel(channel) || !buf || size <= 0)
        return TESSLINE_ERR_INVALID_PARAMETER;
    std::unique_lock<platform::CriticalSection> lock;
    if (const int rc = lockChecked(handle, readableSession(handle), &lock))
        return rc;
    Session &s = gSession[handle];
    // A close on another thread since the check.
    if (s.bLocalClosed)
        return TESSLINE_ERR_CLOSED_LOCALLY;
    const int got = takeBytes(s, channel, buf, size);
    if (got > 0 || deliverable(s, channel))
        return got;
    if (s.bSessionTimeout)
        return TESSLINE_ERR_SESSION_TIMEOUT;
    if (s.bRemoteClosed)
        return TESSLINE_ERR_REMOTE_CLOSED;
    return 0;
}

int waitChannel(int handle, int channel, bool forRead, std::uint32_t limit, int timeoutMs,
                const std::atomic<bool> *stop)
{
    std::unique_lock<platform::CriticalSection> lock;
    if (const int rc = lockChannel(handle, channel, &lock))
        return rc;
    Session &s = gSession[handle];
    const std::uint32_t need = std::min(std::max(limit, 1u), kMostReadNeed);
    const auto settled = [&] {
        // Read under the lock wakeWaiters takes: a stop set before the wake-up
        // is never missed by a wait that starts after the caller looked.
        if (stop && stop->load())
            return true;
        if (!s.listsReady || s.bLocalClosed || s.bBufferFailure || s.bSessionTimeout || s.bRemoteClosed)
            return true;
        if (forRead)
            return readableUpTo(s, channel, need) >= need;
        return unacknowledged(s, channel) <= limit;
    };
    if (settled())
        return 0;
    // Told to the data receiver, which wakes a reader only once what it needs
    // is there: a frame's datagrams arriving one by one wake it once.
    if (forRead)
        s.readNeed[channel] = s.readWaiters[channel]++ == 0 ? need : std::min(s.readNeed[channel], need);
    else
        ++s.writeWaiters;
    // One wait: a wake-up for any reason returns, and the caller looks again.
    s.dataEvent.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)));
    if (forRead) {
        if (--s.readWaiters[channel] == 0)
            s.readNeed[channel] = 0;
    } else {
        --s.writeWaiters;
    }
    return 0;
}

bool waitEnds(const Session &s)
{
    if (s.writeWaiters > 0)
        return true;
    for (int ch = 0; ch < kChannels; ++ch)
        if (s.readWaiters[ch] > 0 && readableUpTo(s, ch, s.readNeed[ch]) >= s.readNeed[ch])
            return true;
    return false;
}

void wakeWaiters(int handle)
{
    if (handle < 0 || handle >= kSessionCount)
        return;
    platform::Locker lock(sessionMutex());
    gSession[handle].dataEvent.notify_all();
}

int checkBuffer(int handle, int channel, std::uint32_t *writeSize, std::uint32_t *readSize)
{
    std::unique_lock<platform::CriticalSection> lock;
    if (const int rc = lockChannel(handle, channel, &lock))
        return rc;
    Session &s = gSession[handle];
    if (writeSize)
        *writeSize = unacknowledged(s, channel);
    if (readSize)
        *readSize =
            static_cast<std::uint32_t>(s.ReadBufLen[channel] - s.ReadBufPos[channel]) + s.LL_Recv[channel].bytes;
    return 0;
}

int describeSession(int handle, st_Tessline_SessionInfo *info)
{
    if (!info)
        return TESSLINE_ERR_INVALID_PARAMETER;
    std::unique_lock<platform::CriticalSection> lock;
    if (const int rc = lockOpenSession(handle, &lock))
        return rc;
    const Session &s = gSession[handle];
    std::memset(info, 0, sizeof *info);
    info->Skt = s.Skt.load();
    toSockaddr(s.RemoteAddr, &info->RemoteAddr);
    toSockaddr(s.MyLocalAddr, &info->MyLocalAddr);
    toSockaddr(s.MyWanAddr, &info->MyWanAddr);
    info->ConnectTime = nowSeconds() - s.ConnectTime;
    std::memcpy(info->DID, s.DID, sizeof info->DID);
    info->ClientOrDevice = s.ClientOrDevice;
    info->ConnectionMode = s.ConnectionMode;
    return 0;
}

} // namespace tessline
