#include "data_channel.h"

#include "channel_io.h"

#include "library_state.h"
#include "session.h"
#include "tessline/wire/clock.h"
#include "tessline/wire/wire.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>

namespace tessline {
namespace {

constexpr int kMaxInFlight = 256; // LL_ToSend and LL_Sent together
constexpr std::uint32_t kPassMs = 10;
constexpr int kAlivePasses = 100;
constexpr int kAliveWaits = 25;
constexpr int kTimeoutAlives = 6;
// The receiver's wait: each stretch this long without a sign of the peer is
// one empty wait of the silence rules.
constexpr std::uint64_t kQuietStepMs = 40;
// Later acknowledgements bring a lost packet back at once. When none has come
// for this long (the lost one was the last written, or the peer refused what
// followed), what is still unacknowledged goes again rather than wait for a
// keep-alive.
constexpr std::uint64_t kResendMs = 200;

int handleOf(void *arg)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(arg));
}

void failRemote(Session &s)
{
    s.bRemoteClosed = 1;
    s.bExit_DRW = 1;
}

// Moves between lists never meet a duplicate: a packet is in one list at a time.
void moveNode(PacketNode *node, PacketList *to)
{
    (void)insertSorted(to, node);
}

void resendOnTimer(Session &s, int ch)
{
    PacketList &sent = s.LL_Sent[ch];
    const std::uint64_t now = nowMs();
    if (!sent.head || now - std::max(sent.head->sentMs, s.LastAckMs[ch]) < kResendMs)
        return;
    for (PacketNode *n = sent.head; n;) {
        PacketNode *const next = n->next; // moving n leaves the rest of the list as it was
        if (now - n->sentMs >= kResendMs) {
            unlinkNode(&sent, n);
            moveNode(n, &s.LL_ToSend[ch]);
        }
        n = next;
    }
}

void sendChannel(Session &s, int ch)
{
    const int fd = s.Skt.load();
    s.AliveResent[ch] = false;
    if (s.WriteBufLen[ch] > 0) {
        if (QRVN_Write_Block(static_cast<int>(&s - gSession), ch, s.WriteBuf[ch], s.WriteBufLen[ch]) < 0)
            markBufferFailure(s);
        else
            s.WriteBufLen[ch] = 0;
    }
    PacketList &toSend = s.LL_ToSend[ch];
    PacketList &sent = s.LL_Sent[ch];
    while (toSend.count + sent.count < kMaxInFlight && s.LL_Write[ch].head)
        moveNode(takeHead(&s.LL_Write[ch]), &toSend);

    resendOnTimer(s, ch);

    std::uint16_t &window = s.SlidWindowSize[ch];
    bool sentOne = false;
    std::uint32_t last = 0;
    while (toSend.head) {
        const std::uint32_t i = toSend.head->index;
        if (sentOne && i != last + 1) {
            // A gap in the run: the packets ahead went out before. When they lie
            // far past the oldest unacknowledged one, the window is too wide.
            if (sent.head && indexDistance(i, sent.head->index) > window + 10 && window > 0)
                window = static_cast<std::uint16_t>(window * 80 / 100);
            break;
        }
        PacketNode *node = takeHead(&toSend);
        node->sentMs = nowMs();
        // One datagram per call, sent from the node as it stands: a whole run in
        // one call came out faster than a slower receiver's queue took it.
        (void)sendDrw(fd, s.RemoteAddr, static_cast<std::uint8_t>(ch), static_cast<std::uint16_t>(node->index),
                      node->data, static_cast<int>(node->size));
        moveNode(node, &sent);
        sentOne = true;
        last = i;
        if (sent.count > static_cast<std::uint32_t>(window) + 10)
            break;
    }
    if (s.AckCount[ch] > 0) {
        (void)sendDrwAck(fd, s.RemoteAddr, static_cast<std::uint8_t>(ch), s.AckIndex[ch], s.AckCount[ch]);
        s.AckCount[ch] = 0;
    }
}

// payload: the sub-header, then the data, unless given already holds the data
// (received straight into it); given is kept or freed.
void onData(Session &s, const std::uint8_t *payload, int size, PacketNode *given)
{
    std::unique_ptr<PacketNode, void (*)(PacketNode *)> held(given, freePacket);
    st_QRVN_DrwHeader h;
    if (!readDrwHeader(payload, &h))
        return;
    const int dataSize = size - st_QRVN_DrwHeader::kSize;
    // More than ReadBuf holds is as malformed as a channel out of range.
    if (h.channel >= kChannels || dataSize > kMaxDataBytes) {
        failRemote(s);
        return;
    }
    if (dataSize <= 0)
        return;
    const int ch = h.channel;
    const std::uint16_t i = h.indexOrCount;
    PacketList &recv = s.LL_Recv[ch];
    if (recv.bytes > kRecvBacklog && indexDistance(i, s.ReadIndex[ch]) > 0)
        return;
    if (s.AckCount[ch] >= kAckMax)
        return;
    // Acknowledge only what is kept: a packet lost here is sent again.
    if (indexDistance(s.ReadIndex[ch], i) <= 0) {
        PacketNode *node = held.release();
        if (node) {
            node->index = i;
            node->size = static_cast<std::uint32_t>(dataSize);
        } else {
            node = makePacket(i, payload + st_QRVN_DrwHeader::kSize, static_cast<std::uint32_t>(dataSize));
        }
        if (!node) {
            markBufferFailure(s);
            return;
        }
        if (insertSorted(&recv, node) == kInsertRefused)
            return;
    }
    s.AckIndex[ch][s.AckCount[ch]++] = i;
    if (s.AckCount[ch] >= QRVN_DRW_MUST_ACK_SIZE) {
        (void)sendDrwAck(s.Skt.load(), s.RemoteAddr, static_cast<std::uint8_t>(ch), s.AckIndex[ch], s.AckCount[ch]);
        s.AckCount[ch] = 0;
    }
}

void onAck(Session &s, const st_QRVN_DrwHeader &h, const std::uint8_t *indexes)
{
    const int ch = h.channel;
    const int n = h.indexOrCount;
    std::uint16_t &window = s.SlidWindowSize[ch];
    if (n * 10 > 7 * (window + 10)) {
        const int grown = window * 120 / 100 + 1;
        window = static_cast<std::uint16_t>(grown > 100 ? 100 : grown);
    }
    PacketList &sent = s.LL_Sent[ch];
    PacketList &toSend = s.LL_ToSend[ch];
    s.LastAckMs[ch] = nowMs();
    for (int k = 0; k < n; ++k) {
        const std::uint32_t acked = static_cast<std::uint32_t>(indexes[2 * k] << 8 | indexes[2 * k + 1]);
        freePacket(findAndUnlink(&sent, acked));
        freePacket(findAndUnlink(&toSend, acked));
        // Older packets still unacknowledged were passed over: send them again.
        while (sent.head && indexDistance(sent.head->index, acked) <= 0)
            moveNode(takeHead(&sent), &toSend);
    }
}

void onAlive(Session &s)
{
    (void)sendAliveAck(s.Skt.load(), s.RemoteAddr);
    for (int ch = 0; ch < kChannels; ++ch) {
        if (s.AliveResent[ch])
            continue;
        s.AliveResent[ch] = true;
        PacketList &sent = s.LL_Sent[ch];
        int budget = 3;
        while (budget >= 1) {
            PacketNode *node = takeHead(&sent);
            if (!node)
                break;
            const std::uint32_t moved = node->index;
            moveNode(node, &s.LL_ToSend[ch]);
            if (!sent.head)
                break;
            if (moved == ((sent.head->index + 1) & 0xFFFF))
                budget -= 1;
            else
                budget /= 2;
        }
    }
}

} // namespace

int QRVN_Write_Block(int handle, int channel, const void *data, int size)
{
    Session &s = gSession[handle];
    if (s.LL_Write[channel].count >= kWriteQueueLimit)
        return -1;
    PacketNode *node = makePacket(s.WriteIndex[channel], data, static_cast<std::uint32_t>(size));
    if (!node)
        return -1;
    if (insertSorted(&s.LL_Write[channel], node) != kInserted)
        return -1;
    s.WriteIndex[channel] = static_cast<std::uint16_t>(s.WriteIndex[channel] + 1);
    return size;
}

void sendPass(Session &s, std::uint16_t *passCounter)
{
    if (*passCounter % kAlivePasses == 0)
        (void)sendAlive(s.Skt.load(), s.RemoteAddr);
    *passCounter = static_cast<std::uint16_t>(*passCounter + 1);
    for (int ch = 0; ch < kChannels && !s.bBufferFailure; ++ch)
        sendChannel(s, ch);
}

namespace {

// Whether a pass now would do more than count itself: something to send, to
// acknowledge, or sent and waiting for its acknowledgement.
bool passHasWork(const Session &s)
{
    return bytesOutstanding(s) ||
           std::any_of(std::begin(s.AckCount), std::end(s.AckCount), [](std::uint16_t n) { return n > 0; });
}

} // namespace

void wakeIdleSender(Session &s)
{
    if (!s.sendIdle || !passHasWork(s))
        return;
    const std::uint64_t now = nowMs();
    const std::uint64_t next = s.sendIdleFrom + ((now - s.sendIdleFrom) / kPassMs + 1) * kPassMs;
    // Set once, and never past the keep-alive's pass.
    if (next >= s.sendPassAt)
        return;
    s.sendPassAt = next;
    s.sendAlarm.setIn(realWaitMs(static_cast<int>(next - now)));
}

void sendUnsent(Session &s)
{
    for (int ch = 0; ch < kChannels && !s.bBufferFailure; ++ch)
        sendChannel(s, ch);
}

bool handleDataMessage(Session &s, std::uint8_t type, const std::uint8_t *payload, int size,
                       std::uint16_t *aliveCounter, int *timeoutCounter)
{
    const int minimum = minimumPayload(type);
    if (minimum > 0 && size < minimum)
        return false;
    switch (type) {
    case MSG_DRW:
        *aliveCounter = 0;
        *timeoutCounter = 0;
        onData(s, payload, size, nullptr);
        return true;
    case MSG_DRW_ACK: {
        st_QRVN_DrwHeader h;
        const bool marked = readDrwHeader(payload, &h);
        const bool malformed = marked && (h.channel >= kChannels || h.indexOrCount >= kAckMax);
        // A list that is not exactly its count long is dropped unread.
        if (marked && !malformed && size != st_QRVN_DrwHeader::kSize + 2 * h.indexOrCount)
            return false;
        *aliveCounter = 0;
        *timeoutCounter = 0;
        if (malformed)
            failRemote(s);
        else if (marked)
            onAck(s, h, payload + st_QRVN_DrwHeader::kSize);
        return true;
    }
    case MSG_ALIVE:
        *timeoutCounter = 0;
        onAlive(s);
        return true;
    case MSG_ALIVE_ACK:
        *timeoutCounter = 0;
        return true;
    case MSG_CLOSE:
        failRemote(s);
        return false;
    default:
        return false;
    }
}

namespace {

// The passes from this count on that send no keep-alive, before the one that does.
int passesBeforeKeepAlive(std::uint16_t counter)
{
    int n = 0;
    for (; counter % kAlivePasses != 0; counter = static_cast<std::uint16_t>(counter + 1))
        ++n;
    return n;
}

// A pass with nothing to send, acknowledge or watch changes nothing but the
// pass count, and waking for each costs more than the rest of a quiet
// session. So the thread sleeps through such passes, at most up to the one
// that sends the keep-alive, and wakes once for the pass at which there is
// work; the passes it slept through are counted. Returns how long to sleep
// before that pass.
std::uint32_t sleepThroughIdlePasses(Session &s, std::unique_lock<platform::CriticalSection> &lock,
                                     std::uint16_t *passes)
{
    const int idle = passesBeforeKeepAlive(*passes);
    if (idle == 0 || s.bExit_DRW || passHasWork(s) || !s.sendAlarm.valid())
        return kPassMs;
    const std::uint64_t from = nowMs();
    s.sendIdle = true;
    s.sendIdleFrom = from;
    s.sendPassAt = from + static_cast<std::uint64_t>(idle + 1) * kPassMs;
    s.sendAlarm.setIn(realWaitMs(static_cast<int>(s.sendPassAt - from)));
    lock.unlock();
    const bool rang = s.sendAlarm.sleepUntilRing();
    lock.lock();
    s.sendIdle = false;
    const std::uint64_t passAt = s.sendPassAt;
    *passes = static_cast<std::uint16_t>(*passes + (passAt - from) / kPassMs - 1);
    const std::uint64_t now = nowMs();
    if (!rang)
        return kPassMs;
    return passAt > now ? static_cast<std::uint32_t>(passAt - now) : 0;
}

} // namespace

unsigned long QRVN_thread_send_DRW(void *arg)
{
    Session &s = gSession[handleOf(arg)];
    std::uint16_t passes = 0;
    std::uint32_t sleepMs = kPassMs;
    while (!s.bExit_DRW) {
        if (sleepMs > 0)
            sleepFor(sleepMs);
        std::unique_lock<platform::CriticalSection> lock(sessionMutex());
        if (s.bExit_DRW)
            break;
        sendPass(s, &passes);
        sleepMs = sleepThroughIdlePasses(s, lock, &passes);
    }
    return 0;
}

namespace {

// The datagrams one wake-up of the data receiver finds queued. Each lands in
// three parts: the header and sub-header, a packet node's data, and the rest
// of an oversized datagram. A data packet's node is handed on to LL_Recv as
// it stands; other messages are put together in one piece first.
class ReceiveBatch {
public:
    static constexpr int kSlots = 32;
    static constexpr int kHead = kHeaderSize + st_QRVN_DrwHeader::kSize;
    static constexpr int kData = static_cast<int>(kNodeBytes);

    ReceiveBatch() = default;
    ~ReceiveBatch()
    {
        for (PacketNode *n : node_)
            freePacket(n);
    }
    ReceiveBatch(const ReceiveBatch &) = delete;
    ReceiveBatch &operator=(const ReceiveBatch &) = delete;

    // Every slot given a node; false when memory ran out.
    bool refill()
    {
        for (int k = 0; k < kSlots; ++k) {
            if (!node_[k] && !(node_[k] = makePacket(0, nullptr, 0)))
                return false;
            platform::DatagramSlot &slot = slots_[k];
            slot.part[0] = head_[k];
            slot.partSize[0] = kHead;
            slot.part[1] = node_[k]->storage;
            slot.partSize[1] = kNodeBytes;
            slot.part[2] = tail_[k];
            slot.partSize[2] = sizeof tail_[k];
        }
        return true;
    }
    int receive(int fd, int waitMs, const platform::Waker *waker)
    {
        return QRVN_Proto_Recv_Many(fd, waitMs, slots_, kSlots, waker);
    }
    // What is queued now, without a wait: 0 when nothing is.
    int receiveQueued(int fd) { return platform::udpReceiveMany(fd, slots_, kSlots); }
    const platform::DatagramSlot &slot(int k) const { return slots_[k]; }
    int check(int k, ReceivedMessage *msg) const
    {
        msg->from = slots_[k].from;
        return checkDatagram(head_[k], slots_[k].length, slots_[k].truncated, msg);
    }
    // A data packet whose data lies whole in its node.
    bool dataInNode(int k, const ReceivedMessage &msg) const
    {
        return msg.type == MSG_DRW && slots_[k].length > kHead && slots_[k].length <= kHead + kData;
    }
    const std::uint8_t *subHeader(int k) const { return head_[k] + kHeaderSize; }
    PacketNode *takeNode(int k)
    {
        PacketNode *n = node_[k];
        node_[k] = nullptr;
        return n;
    }
    // The payload of slot k in one piece.
    const std::uint8_t *payload(int k)
    {
        const int length = slots_[k].length;
        std::memcpy(whole_, head_[k], static_cast<std::size_t>(std::min(length, kHead)));
        if (length > kHead)
            std::memcpy(whole_ + kHead, node_[k]->storage, static_cast<std::size_t>(std::min(length - kHead, kData)));
        if (length > kHead + kData)
            std::memcpy(whole_ + kHead + kData, tail_[k], static_cast<std::size_t>(length - kHead - kData));
        return whole_ + kHeaderSize;
    }

private:
    std::uint8_t head_[kSlots][kHead] = {};
    PacketNode *node_[kSlots] = {};
    std::uint8_t tail_[kSlots][kMaxDatagram - kHead - kNodeBytes] = {};
    std::uint8_t whole_[kMaxDatagram] = {};
    platform::DatagramSlot slots_[kSlots];
};

} // namespace

bool handleDataPacket(Session &s, const std::uint8_t *subHeader, int size, PacketNode *node,
                      std::uint16_t *aliveCounter, int *timeoutCounter)
{
    *aliveCounter = 0;
    *timeoutCounter = 0;
    onData(s, subHeader, size, node);
    return true;
}

namespace {

// The receiver's silence rules. Each 40 ms without a sign of the peer's life
// is an empty wait. One that finds the count of empty waits a multiple of 25
// sends a keep-alive: the peer's data and acknowledgements set the count to 0,
// so the first empty wait after them sends one, and the peer answers it by
// sending its oldest unacknowledged packets again; a lost last packet of a
// burst comes back that way. The seventh keep-alive without a sign of life
// between times the session out.
class SilenceWatch {
public:
    explicit SilenceWatch(std::uint64_t now) : quietSince_(now) {}

    void heard(std::uint64_t now)
    {
        quietSince_ = now;
        quietSteps_ = 0;
    }

    // When the next empty wait ends that sends a keep-alive. The waits between
    // change only the count, which catchUp brings up to date, so the receiver
    // sleeps through them.
    std::uint64_t nextKeepAliveWait(std::uint16_t aliveCounter) const
    {
        std::uint64_t step = quietSteps_ + 1;
        for (; aliveCounter % kAliveWaits != 0; ++step)
            aliveCounter = static_cast<std::uint16_t>(aliveCounter + 1);
        return quietSince_ + step * kQuietStepMs;
    }

    // Counts the empty waits that have ended by now, in order.
    void catchUp(Session &s, std::uint64_t now, std::uint16_t *aliveCounter, int *timeoutCounter)
    {
        while (!s.bExit_DRW && quietSince_ + (quietSteps_ + 1) * kQuietStepMs <= now) {
            ++quietSteps_;
            if (*aliveCounter % kAliveWaits == 0) {
                (void)sendAlive(s.Skt.load(), s.RemoteAddr);
                if (++*timeoutCounter > kTimeoutAlives) {
                    s.bSessionTimeout = 1;
                    s.bExit_DRW = 1;
                }
            }
            *aliveCounter = static_cast<std::uint16_t>(*aliveCounter + 1);
        }
    }

private:
    std::uint64_t quietSince_;
    std::uint64_t quietSteps_ = 0;
};

} // namespace

unsigned long QRVN_thread_recv_DRW(void *arg)
{
    Session &s = gSession[handleOf(arg)];
    std::uint16_t aliveCounter = 0;
    int timeoutCounter = 0;
    // Silence is counted by time since the peer's last sign of life, so
    // datagrams from anyone else, which end a wait too, change nothing.
    SilenceWatch silence(nowMs());
    std::unique_ptr<ReceiveBatch> batch(new (std::nothrow) ReceiveBatch);
    // The peer sends a run of packets one datagram at a time, and the next ones
    // have often come while a batch was handled: after a batch, what is queued
    // is taken without a wait, which would cost a wake-up per datagram.
    bool lookAgain = false;
    while (!s.bExit_DRW) {
        if (!batch || !batch->refill()) {
            platform::Locker lock(sessionMutex());
            markBufferFailure(s);
            break;
        }
        int got = 0;
        if (lookAgain) {
            got = batch->receiveQueued(s.Skt.load());
            lookAgain = got > 0;
            if (!lookAgain)
                continue;
        } else {
            const std::uint64_t nextStep = silence.nextKeepAliveWait(aliveCounter);
            const std::uint64_t before = nowMs();
            const int wait = static_cast<int>(nextStep > before ? nextStep - before : 0);
            got = batch->receive(s.Skt.load(), realWaitMs(wait), &s.waker);
            // A failing socket must not spin, nor hold a close up past one wait.
            if (got < 0)
                sleepFor(static_cast<std::uint32_t>(std::min<int>(wait, kQuietStepMs)));
            lookAgain = got > 0;
        }
        bool wakeReaders = false;
        {
            platform::Locker lock(sessionMutex());
            if (s.bExit_DRW)
                break;
            // Every datagram queued is handled in this one turn of the lock.
            for (int k = 0; k < got; ++k) {
                ReceivedMessage msg;
                // Only the peer (or its relay) speaks on this socket.
                if (batch->check(k, &msg) != 0 || msg.from.address != s.RemoteAddr.address ||
                    msg.from.port != s.RemoteAddr.port)
                    continue;
                const bool life = batch->dataInNode(k, msg)
                                      ? handleDataPacket(s, batch->subHeader(k), msg.payloadSize, batch->takeNode(k),
                                                         &aliveCounter, &timeoutCounter)
                                      : handleDataMessage(s, msg.type, batch->payload(k), msg.payloadSize,
                                                          &aliveCounter, &timeoutCounter);
                if (life)
                    silence.heard(nowMs());
            }
            silence.catchUp(s, nowMs(), &aliveCounter, &timeoutCounter);
            wakeReaders = s.bExit_DRW || (got > 0 && waitEnds(s));
            wakeIdleSender(s);
        }
        // Signalled once the lock is let go, so the reader it wakes need not
        // wait for it at once.
        if (wakeReaders)
            s.dataEvent.notify_all();
    }
    s.dataEvent.notify_all();
    s.sendAlarm.setIn(0);
    return 0;
}

} // namespace tessline
