/*
 * Runs one device session on three threads joined by two queues. ioLoop() opens the transport,
 * logs in and then reads frames, putting messages, events and statuses into messages_ and media
 * into frames_. messageLoop() and streamLoop() take them out and call the Delivery, so a slow
 * callback does not hold up reading. Sends go to the link on the caller's own thread. Failures in
 * reading or sending meet in fail(), which cuts the link and queues one final status; the two
 * delivery threads run on until stop().
 */
#include "client_session.h"

#include "session/handshake.h"
#include "session/wire.h"

#include "platform/time.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace session {

using platform::IoResult;

namespace {

std::mutex g_timingMutex;
Timing g_timing;

// Frames waiting for a slow stream callback; beyond this they are dropped
// (the client waits for the next key frame anyway).
constexpr std::size_t kMaxQueuedFrameBytes = 32u * 1024 * 1024;
// Messages held for a callback not yet registered; beyond this only status
// messages are kept.
constexpr std::size_t kMaxHeldMessages = 4096;
constexpr std::size_t kMaxHeldBytes = 64u * 1024 * 1024;

// Unknown reasons, and the 0 that login() passes for an empty Refused body, count as a bad login.
int statusForRefusal(std::uint8_t reason)
{
    switch (reason) {
    case wire::RefuseTooManyUsers:
        return SESSION_STATUS_TOO_MANY_USERS;
    case wire::RefuseBusy:
        return SESSION_STATUS_OFFLINE;
    default:
        return SESSION_STATUS_BAD_LOGIN;
    }
}

} // namespace

Timing currentTiming()
{
    std::lock_guard<std::mutex> g(g_timingMutex);
    return g_timing;
}

ClientSession::ClientSession(std::shared_ptr<Delivery> delivery, Opener opener, std::string user, std::string password,
                             Timing timing)
    : delivery_(std::move(delivery)), opener_(std::move(opener)), user_(std::move(user)),
      password_(std::move(password)), timing_(timing)
{
}

// The running threads own the session too, so letting go of the last outside pointer does not end
// it: the delivery threads leave their loops only after stop().
ClientSession::~ClientSession()
{
    stop();
    sodium_memzero(password_.data(), password_.size());
}

// A shared_ptr must already own the session, or shared_from_this() throws, so this cannot run from
// the constructor. A second call could assign over a joinable std::thread, which terminates the
// process.
void ClientSession::start()
{
    auto self = shared_from_this();
    // Threads hold the session, so a callback left running after stop() gave
    // up waiting never touches freed memory.
    ioThread_ = std::thread([self] { self->ioLoop(); });
    streamThread_ = std::thread([self] {
        self->streamLoop();
        std::lock_guard<std::mutex> g(self->exitMutex_);
        self->streamExited_ = true;
        self->exitCv_.notify_all();
    });
    messageThread_ = std::thread([self] {
        self->messageLoop();
        std::lock_guard<std::mutex> g(self->exitMutex_);
        self->messageExited_ = true;
        self->exitCv_.notify_all();
    });
}

// The order matters: set the flag, cut the link, wake the queues, and only then wait for the
// threads. The first caller does all of it; a second returns at once, even while the first is
// still waiting.
void ClientSession::stop()
{
    if (stopping_.exchange(true)) {
        // Already stopped (or stopping on another thread): threads are handled.
        return;
    }
    online_ = false;
    // Wakes a read or write that could otherwise block until its time-out and delay the join
    // below. While the opener still runs there is no link yet, and the opener has to notice
    // stopping_ itself.
    if (auto l = link())
        l->transport->shutdown();
    {
        // A loop between its check of stopping_ and its wait must not miss
        // this wake-up, or it would sleep on with the session.
        std::lock_guard<std::mutex> g(qMutex_);
    }
    qCv_.notify_all();

    const auto self = std::this_thread::get_id();
    if (ioThread_.joinable()) {
        if (ioThread_.get_id() == self)
            ioThread_.detach();
        else
            ioThread_.join();
    }
    // The caller may be a callback of this very session: never wait for it.
    const bool onStream = streamThread_.joinable() && streamThread_.get_id() == self;
    const bool onMessage = messageThread_.joinable() && messageThread_.get_id() == self;
    {
        // std::thread has no timed join, so the exit flags stand in for one. The caller's own
        // thread counts as finished; otherwise stop() called from a callback would wait out the
        // full callbackWaitMs for itself.
        std::unique_lock<std::mutex> l(exitMutex_);
        exitCv_.wait_for(l, std::chrono::milliseconds(std::max(0, timing_.callbackWaitMs)),
                         [&] { return (streamExited_ || onStream) && (messageExited_ || onMessage); });
    }
    for (std::thread *t : {&streamThread_, &messageThread_}) {
        if (!t->joinable())
            continue;
        bool exited;
        {
            std::lock_guard<std::mutex> g(exitMutex_);
            exited = (t == &streamThread_) ? streamExited_ : messageExited_;
        }
        if (exited && t->get_id() != self)
            t->join();
        else
            t->detach(); // still inside a callback; it ends after it returns
    }
    // Senders and the I/O thread work on their own shared_ptr copies, so this does not pull the
    // link from under them.
    std::lock_guard<std::mutex> g(linkMutex_);
    link_.reset();
}

std::shared_ptr<ClientSession::Link> ClientSession::link() const
{
    std::lock_guard<std::mutex> g(linkMutex_);
    return link_;
}

// Packs both numbers least significant byte first, unlike the big-endian wire fields: a status of
// 0x0102 starts the record with 02 01 00 00.
void ClientSession::postStatus(int status, int value)
{
    std::uint8_t rec[8];
    const std::uint32_t s = static_cast<std::uint32_t>(status), v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        rec[i] = static_cast<std::uint8_t>(s >> (8 * i));
        rec[4 + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    postMessage(false, SESSION_MSG_STATUS, rec, sizeof(rec));
}

// Copies the data, so the caller may reuse its buffer. A full queue drops the new item and keeps
// the older ones; a status gets in regardless, since it tells the caller what became of the
// session.
void ClientSession::postMessage(bool isEvent, int type, const std::uint8_t *data, std::size_t n)
{
    std::lock_guard<std::mutex> g(qMutex_);
    const bool status = type == SESSION_MSG_STATUS && !isEvent;
    if ((messages_.size() >= kMaxHeldMessages || messageBytes_ + n > kMaxHeldBytes) && !status)
        return;
    messageBytes_ += n;
    messages_.push_back(Item{isEvent, type, std::vector<std::uint8_t>(data, data + n)});
    qCv_.notify_all();
}

// Called from the I/O thread and from senders. ended_ lets the first cause win: shutting the
// transport down makes a blocked read fail as well, and the fail() that follows must not report a
// second reason.
void ClientSession::fail(int status, int reason)
{
    online_ = false;
    if (ended_.exchange(true))
        return;
    if (auto l = link())
        l->transport->shutdown();
    if (!stopping_)
        postStatus(status, reason);
}

void ClientSession::failClosed(const Link &l)
{
    if (l.transport->linkLost())
        fail(SESSION_STATUS_TIMEOUT, SESSION_REASON_NO_ANSWER);
    else
        fail(SESSION_STATUS_DISCONNECTED, SESSION_REASON_PEER_CLOSED);
}

void ClientSession::ioLoop()
{
    postStatus(SESSION_STATUS_CONNECTING, 0);
    OpenResult opened = opener_(stopping_, timing_);
    if (!opened.transport) {
        fail(opened.status, opened.reason);
        return;
    }
    auto l = std::make_shared<Link>();
    l->transport = std::move(opened.transport);
    l->io = std::make_unique<FrameIo>(*l->transport);
    {
        std::lock_guard<std::mutex> g(linkMutex_);
        link_ = l;
    }
    // Link first, then the flag; stop() goes the other way round, flag then link. However the two
    // threads interleave, at least one sees the other's write and shuts the transport down.
    // Swapping the steps here could leave it open.
    if (stopping_) {
        l->transport->shutdown();
        return;
    }
    postStatus(SESSION_STATUS_INITIALISING, 0);
    if (!login(*l))
        return;
    runOnline(*l);
}

// The order is hello out, challenge in, proof out, sealed welcome in. The device's own proof must
// check out before online_ is set. On false, any status that was due is already queued.
bool ClientSession::login(Link &l)
{
    // Each of the login's two frames must begin and end within the link-loss
    // time, however the device paces its bytes; that bounds the whole login.
    const int t = timing_.linkLossMs;
    ClientHandshake hs(user_, password_);
    std::vector<std::uint8_t> body;
    if (!hs.hello(&body)) {
        fail(SESSION_STATUS_BAD_LOGIN, SESSION_REASON_AUTH);
        return false;
    }
    if (l.io->writeFrame(wire::Hello, body.data(), body.size(), t) != IoResult::Ok) {
        failClosed(l);
        return false;
    }

    // Reads one frame and turns a failure into a status. The link-loss time is used twice, as the
    // wait for the first byte and as the budget for the frame after it. The caller still has to
    // check the kind.
    auto readStep = [&](wire::Header *h, std::vector<std::uint8_t> *b) {
        const ReadStatus rs = l.io->readFrame(h, b, t, t);
        switch (rs) {
        case ReadStatus::Ok:
            if (h->kind == wire::Refused) {
                fail(statusForRefusal(b->empty() ? 0 : (*b)[0]), SESSION_REASON_AUTH);
                return false;
            }
            return true;
        case ReadStatus::Timeout:
        case ReadStatus::Stalled:
            fail(SESSION_STATUS_TIMEOUT, SESSION_REASON_NO_ANSWER);
            return false;
        case ReadStatus::Malformed:
            fail(SESSION_STATUS_DISCONNECTED, SESSION_REASON_PROTOCOL);
            return false;
        default:
            failClosed(l);
            return false;
        }
    };

    wire::Header h;
    if (!readStep(&h, &body))
        return false;
    std::vector<std::uint8_t> proof;
    if (h.kind != wire::Challenge || !hs.onChallenge(body.data(), body.size(), &proof)) {
        fail(SESSION_STATUS_DISCONNECTED, SESSION_REASON_PROTOCOL);
        return false;
    }
    if (l.io->writeFrame(wire::Proof, proof.data(), proof.size(), t) != IoResult::Ok) {
        failClosed(l);
        return false;
    }
    // The keys must be in place before the next read, as readFrame() rejects a sealed frame
    // without them.
    l.io->setKeys(hs.keys().clientToDevice, hs.keys().deviceToClient);
    // 1 kind byte, 32 of proof, 24 of record and 16 of tag make 73 bytes; a longer length is
    // refused before memory is reserved for it.
    l.io->limitBody(1 + wire::kProofSize + wire::kAvRecordSize + wire::kTagSize); // the welcome

    if (!readStep(&h, &body))
        return false;
    if (h.kind != wire::Sealed) {
        fail(SESSION_STATUS_DISCONNECTED, SESSION_REASON_PROTOCOL);
        return false;
    }
    std::uint8_t inner = 0;
    std::vector<std::uint8_t> payload;
    // A welcome we cannot open came from a device that does not know the
    // password: that is a failed login, not a broken link.
    if (l.io->openSealed(h, body, &inner, &payload) != ReadStatus::Ok || inner != wire::Welcome ||
        payload.size() != wire::kProofSize + wire::kAvRecordSize || !hs.checkDeviceProof(payload.data())) {
        fail(SESSION_STATUS_BAD_LOGIN, SESSION_REASON_AUTH);
        return false;
    }
    l.io->limitBody(0);
    {
        // Stored before online_ is set and the connected status posted, so a caller reacting to
        // that status can fetch the record at once.
        std::lock_guard<std::mutex> g(avMutex_);
        std::memcpy(&av_, payload.data() + wire::kProofSize, sizeof(av_));
        haveAv_ = true;
    }
    online_ = true;
    if (stopping_)
        return false;
    postStatus(SESSION_STATUS_CONNECTED, 0);
    return true;
}

// One thread both reads and keeps the link alive, by not waiting past the next thing due. With the
// default timing and a silent device, pings go out at about 2, 4, 6 and 8 seconds and the session
// ends at 10.
void ClientSession::runOnline(Link &l)
{
    std::uint64_t lastRx = platform::monotonicMs();
    std::uint64_t nextPing = lastRx + static_cast<std::uint64_t>(timing_.keepAliveMs);
    std::uint64_t pingToken = 0;
    std::uint8_t inner = 0;
    std::vector<std::uint8_t> payload;
    while (!stopping_ && !ended_) {
        const std::uint64_t now = platform::monotonicMs();
        if (now - lastRx >= static_cast<std::uint64_t>(timing_.linkLossMs)) {
            fail(SESSION_STATUS_TIMEOUT, SESSION_REASON_NO_ANSWER);
            return;
        }
        if (now >= nextPing) {
            std::uint8_t tok[8];
            wire::putU64(tok, ++pingToken);
            if (l.io->writeSealed(wire::Ping, tok, sizeof(tok), nullptr, 0, timing_.keepAliveMs) != IoResult::Ok) {
                fail(SESSION_STATUS_TIMEOUT, SESSION_REASON_NO_ANSWER);
                return;
            }
            nextPing = now + static_cast<std::uint64_t>(timing_.keepAliveMs);
        }
        const std::uint64_t lossAt = lastRx + static_cast<std::uint64_t>(timing_.linkLossMs);
        // Not negative: a passed loss limit has returned above, and a due ping has moved nextPing
        // on. At 2500 ms, with the next ping at 4000 and loss at 10000, the wait is 1500 ms.
        const int waitMs = static_cast<int>(std::min(nextPing, lossAt) - now);
        const ReadStatus rs = l.io->readSealed(&inner, &payload, waitMs, timing_.linkLossMs);
        if (rs == ReadStatus::Timeout)
            continue;
        if (rs == ReadStatus::Stalled) {
            // A frame that trickles in keeps nothing alive.
            fail(SESSION_STATUS_TIMEOUT, SESSION_REASON_NO_ANSWER);
            return;
        }
        if (rs == ReadStatus::Malformed) {
            fail(SESSION_STATUS_DISCONNECTED, SESSION_REASON_PROTOCOL);
            return;
        }
        if (rs != ReadStatus::Ok) {
            failClosed(l);
            return;
        }
        // Any frame that opened under the session key is a sign of life, whatever its kind;
        // sending a ping is not.
        lastRx = platform::monotonicMs();
        switch (inner) {
        case wire::Message:
        case wire::Event:
            if (payload.size() < 4) {
                fail(SESSION_STATUS_DISCONNECTED, SESSION_REASON_PROTOCOL);
                return;
            }
            {
                const int type = static_cast<int>(wire::getU32(payload.data()));
                // Status records come from this layer only; a device cannot fake them.
                if (inner == wire::Message && type == SESSION_MSG_STATUS)
                    break;
                postMessage(inner == wire::Event, type, payload.data() + 4, payload.size() - 4);
                break;
            }
        case wire::Stream:
            if (!wire::validStreamBlock(payload.data(), payload.size())) {
                fail(SESSION_STATUS_DISCONNECTED, SESSION_REASON_PROTOCOL);
                return;
            }
            {
                std::lock_guard<std::mutex> g(qMutex_);
                // A full queue drops the newest frame whole: at 4 MiB each, eight frames fill it
                // and a ninth is lost. The frame being delivered no longer counts.
                if (frameBytes_ + payload.size() <= kMaxQueuedFrameBytes) {
                    frameBytes_ += payload.size();
                    frames_.push_back(std::move(payload));
                    payload = {};
                    qCv_.notify_all();
                }
            }
            break;
        case wire::Ping:
            if (payload.size() != 8 ||
                l.io->writeSealed(wire::Pong, payload.data(), 8, nullptr, 0, timing_.keepAliveMs) != IoResult::Ok) {
                fail(SESSION_STATUS_DISCONNECTED, SESSION_REASON_PROTOCOL);
                return;
            }
            break;
        case wire::Pong:
            break;
        case wire::Bye:
            fail(SESSION_STATUS_DISCONNECTED, SESSION_REASON_PEER_CLOSED);
            return;
        default:
            // Welcome again, or a kind only a client sends.
            fail(SESSION_STATUS_DISCONNECTED, SESSION_REASON_PROTOCOL);
            return;
        }
    }
}

// The frame leaves the queue and its byte count before the callback, which runs with no lock held,
// so reading goes on meanwhile. Frames still queued at stop are discarded.
void ClientSession::streamLoop()
{
    for (;;) {
        std::vector<std::uint8_t> frame;
        {
            std::unique_lock<std::mutex> l(qMutex_);
            qCv_.wait(l, [&] { return stopping_ || !frames_.empty(); });
            if (stopping_)
                return;
            frame = std::move(frames_.front());
            frames_.pop_front();
            frameBytes_ -= frame.size();
        }
        delivery_->stream(frame.data(), static_cast<int>(frame.size()));
    }
}

// An item stays at the front until it is delivered. That keeps the order, but an event behind a
// message that has no callback yet waits too, and the other way round.
void ClientSession::messageLoop()
{
    for (;;) {
        Item item;
        {
            std::unique_lock<std::mutex> l(qMutex_);
            qCv_.wait(l, [&] { return stopping_ || !messages_.empty(); });
            if (stopping_)
                return;
            // Copied, not moved, because a refused item must still be whole for the next attempt.
            item = messages_.front();
        }
        const bool delivered =
            item.isEvent ? delivery_->event(item.type, item.data.data(), static_cast<int>(item.data.size()))
                         : delivery_->message(item.type, item.data.data(), static_cast<int>(item.data.size()));
        // The front is still the same item, as other threads only append. A refused one is tried
        // again after 10 ms; new arrivals do not cut that short, since the wait checks stopping_
        // alone.
        std::unique_lock<std::mutex> l(qMutex_);
        if (delivered) {
            messageBytes_ -= messages_.front().data.size();
            messages_.pop_front();
        } else {
            // Held until the caller registers its callback.
            qCv_.wait_for(l, std::chrono::milliseconds(10), [&] { return stopping_.load(); });
        }
    }
}

// Callers on several threads may send at once; FrameIo's write lock keeps their frames apart. A
// failed write ends the session and is not retried.
int ClientSession::sendSealed(std::uint8_t inner, const std::uint8_t *prefix, std::size_t prefixLen, const char *data,
                              int n)
{
    if (!online_)
        return SESSION_ERR_NOT_CONNECTED;
    auto l = link();
    if (!l)
        return SESSION_ERR_NOT_CONNECTED;
    const IoResult r = l->io->writeSealed(inner, prefix, prefixLen, reinterpret_cast<const std::uint8_t *>(data),
                                          static_cast<std::size_t>(n), timing_.keepAliveMs);
    if (r == IoResult::Ok)
        return SESSION_OK;
    // A frame half written leaves the stream unusable.
    if (r == IoResult::Timeout)
        fail(SESSION_STATUS_TIMEOUT, SESSION_REASON_NO_ANSWER);
    else
        failClosed(*l);
    return SESSION_ERR_SEND;
}

// Length 0 with a null record is a valid empty command. The type travels big-endian ahead of the
// record.
int ClientSession::sendCommand(int type, const char *record, int length)
{
    if (length < 0 || length > SESSION_MAX_RECORD || (length > 0 && !record))
        return length > SESSION_MAX_RECORD ? SESSION_ERR_TOO_LARGE : SESSION_ERR_INVALID_ARG;
    std::uint8_t prefix[4];
    wire::putU32(prefix, static_cast<std::uint32_t>(type));
    return sendSealed(wire::Command, prefix, sizeof(prefix), record, length);
}

// Unlike a command, talk data may not be empty. The timestamp goes ahead of it as 8 big-endian
// bytes.
int ClientSession::sendTalk(const char *data, int length, long long timestampMs)
{
    if (length <= 0 || !data)
        return SESSION_ERR_INVALID_ARG;
    if (length > SESSION_MAX_TALK)
        return SESSION_ERR_TOO_LARGE;
    std::uint8_t prefix[8];
    wire::putU64(prefix, static_cast<std::uint64_t>(timestampMs));
    return sendSealed(wire::Talk, prefix, sizeof(prefix), data, length);
}

// haveAv_ is not cleared when the session ends, so the record stays readable after the link is
// lost.
int ClientSession::avRecord(TQ_AVCodecInfo *out) const
{
    std::lock_guard<std::mutex> g(avMutex_);
    if (!haveAv_)
        return SESSION_ERR_NO_DATA;
    *out = av_;
    return SESSION_OK;
}

} // namespace session

// A value of 0 or less keeps the current setting: (0, 5000, 0, 0) changes the link-loss time
// alone. Each session holds its own const copy, so those already created are not affected.
extern "C" void Session_SetTimeouts(int keepAliveMs, int linkLossMs, int connectTimeoutMs, int callbackWaitMs)
{
    std::lock_guard<std::mutex> g(session::g_timingMutex);
    if (keepAliveMs > 0)
        session::g_timing.keepAliveMs = keepAliveMs;
    if (linkLossMs > 0)
        session::g_timing.linkLossMs = linkLossMs;
    if (connectTimeoutMs > 0)
        session::g_timing.connectTimeoutMs = connectTimeoutMs;
    if (callbackWaitMs > 0)
        session::g_timing.callbackWaitMs = callbackWaitMs;
}
