/*
 * Runs an emulated camera that real clients can log in to, over TCP or the peer-to-peer library.
 * An accept thread turns connections into Session objects; each session has a thread that does the
 * login, reads records and hands commands to handleCommand, while one stream thread sends live
 * video and sound to the sessions that asked for them. The session list is guarded by mutex_ and
 * is copied before use, so sending and joining happen without that lock. Tests steer the device
 * through setters whose flags the threads read as they go. start() brings the threads up, and
 * stop() takes them down in a fixed order.
 */
#include "emulator/device.h"

#include "media/stream_frame_head.h"
#include "session/device_records.h"
#include "session/frame_io.h"
#include "session/handshake.h"
#include "session/session_types.h"
#include "session/tessline_transport.h"
#include "session/wire.h"

#include "tessline/tessline_api.h"

#include "platform/time.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>

namespace emulator {

namespace wire = session::wire;
using platform::IoResult;
using session::ReadStatus;

namespace {

// Bounds how long one client that does not read can hold up the thread that writes to it; the
// stream thread serves its clients one after the other.
constexpr int kSendTimeoutMs = 1000;
constexpr std::size_t kMaxLoggedCommands = 1024;
// The log keeps the newest commands within a byte budget; a record is kept
// up to a size no real command reaches, so a peer cannot fill the memory.
constexpr std::size_t kMaxLoggedBytes = 4u * 1024 * 1024;
// Applies to the log copy alone: handleCommand still works on the full record.
constexpr std::size_t kMaxLoggedRecordBytes = 64u * 1024;
// The limit for the raw bytes and, counted as two-byte samples, for the decoded sound.
constexpr std::size_t kMaxTalkBytes = 4u * 1024 * 1024;
// Connections that have not logged in yet; more are closed at once, so idle
// or trickling peers cannot pile up threads.
constexpr int kMaxPendingLogins = 16;
// Connection status records as the session layer sends them, replayed by
// status_spoof.
constexpr int kSpoofedStatuses[] = {8, 4, 7, 3, 6, 11};
// Ten spoofed status records a second, taken in turn from kSpoofedStatuses.
constexpr std::uint64_t kSpoofPeriodMs = 100;
// Used as width and height; it still fits the 16-bit size fields of a JPEG header, which end at
// 65535.
constexpr int kHugePicture = 65500;
// A peer-to-peer device listens this long (library seconds) before it listens again.
constexpr std::uint32_t kListenSeconds = 600;
// The auth byte of a set e-mail record starts a test mail; 373 reports
// EmailTestRunning while it runs.
constexpr std::size_t kEmailTestRequestOffset = TQ_EmailLayout::OffAuthOn;

// Writes the lowest byte first on any host: 0x01020304 becomes 04 03 02 01.
void putLe32(std::uint8_t *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

// One client connection. Its own thread runs login() and then the read loop, while the stream
// thread, replays and test calls send through it from outside. The flags are atomic for that
// reason. close() only asks the thread to end; join() waits for it and must therefore be called
// from another thread.
class EmulatedDevice::Session {
public:
    Session(EmulatedDevice &dev, std::unique_ptr<session::Transport> transport)
        : dev_(dev), transport_(std::move(transport)), io_(transport_)
    {
    }

    void start()
    {
        thread_ = std::thread([this] {
            // Stored before run() so that send() can tell this thread from the others as soon as
            // anything is written.
            ownThread_ = std::this_thread::get_id();
            run();
            loginDone_ = true;
            finished_ = true;
        });
    }
    // May be called repeatedly and from several threads. closed_ is set first, so online() is
    // already false when the transport goes down, and the read loop then leaves by itself.
    void close()
    {
        closed_ = true;
        transport_.shutdown();
    }
    void join()
    {
        if (thread_.joinable())
            thread_.join();
    }
    bool finished() const { return finished_; }
    bool loggingIn() const { return !loginDone_; }
    void freeze()
    {
        // The time is stored before the flag: run() reads it once it sees frozen_, and with a time
        // of 0 it would take the waiting period as over and hang up at once.
        frozenAt_ = platform::monotonicMs();
        frozen_ = true;
    }
    // A closed or frozen session counts as gone even while its thread still runs, so it uses up no
    // session slot and receives no frames.
    bool online() const { return online_ && !closed_ && !frozen_; }

    // Seals prefix and data into one record of the kind inner. False means the record did not go
    // out: the session is not online, it trickles for another thread, or the write failed, and a
    // failed write ends the session.
    bool send(std::uint8_t inner, const std::uint8_t *prefix, std::size_t prefixLen, const std::uint8_t *data,
              std::size_t n)
    {
        if (!online())
            return false;
        // A trickling session's own thread holds the line for minutes.
        if (transport_.trickling() && std::this_thread::get_id() != ownThread_.load())
            return false;
        // login() sets online_ while it holds welcomeMutex_. A sender that got past the check
        // above waits here until the welcome is written; without this a video frame could reach
        // the client ahead of it.
        waitWelcome();
        if (io_.writeSealed(inner, prefix, prefixLen, data, n, kSendTimeoutMs) != IoResult::Ok) {
            close(); // a slow or gone client loses its session
            return false;
        }
        return true;
    }
    // The type goes in front of the data as a 4-byte number, the same shape run() takes apart in a
    // received Command.
    bool sendMessage(int type, const std::uint8_t *data, std::size_t n)
    {
        std::uint8_t p[4];
        wire::putU32(p, static_cast<std::uint32_t>(type));
        return send(wire::Message, p, 4, data, n);
    }
    bool sendEvent(int type, const std::uint8_t *data, std::size_t n)
    {
        std::uint8_t p[4];
        wire::putU32(p, static_cast<std::uint32_t>(type));
        return send(wire::Event, p, 4, data, n);
    }
    void sendMalformed(Malformed kind);
    // Online is set before the welcome goes out, so a client that saw the
    // welcome always finds its session online; senders wait for the welcome.
    void waitWelcome() { std::lock_guard<std::mutex> g(welcomeMutex_); }

    const std::string &user() const { return user_; }
    // What the client has asked for, written by the session's thread and read by the stream
    // thread. needKey starts true and is cleared by the stream thread with the first key frame it
    // sends.
    std::atomic<bool> video{false}, audio{false}, talk{false}, needKey{true};

private:
    void run();
    bool login();

    EmulatedDevice &dev_;
    // Declared before io_, which is built from it: members are constructed in the order of their
    // declaration.
    TrickleTransport transport_;
    session::FrameIo io_;
    std::thread thread_;
    std::atomic<bool> closed_{false}, frozen_{false}, online_{false}, finished_{false}, loginDone_{false};
    std::atomic<std::uint64_t> frozenAt_{0};
    // Starts as the id that stands for no thread, so until the session thread has stored its own,
    // no caller matches it.
    std::atomic<std::thread::id> ownThread_{};
    std::mutex welcomeMutex_;
    std::string user_;
};

// The exchange is hello, challenge, proof, welcome. Bad frames end it without an answer, while a
// busy, full or wrong-password device sends Refused with a reason. True means that keys are set,
// user_ is known and the session is online.
bool EmulatedDevice::Session::login()
{
    // Hello and proof must each begin and end within the link-loss time,
    // however the client paces its bytes; that bounds the whole login.
    const int t = dev_.config_.linkLossMs;
    wire::Header h;
    std::vector<std::uint8_t> body;
    if (io_.readFrame(&h, &body, t, t) != ReadStatus::Ok || h.kind != wire::Hello)
        return false;
    // Set before the first reply, so in this mode even a refusal leaves slowly.
    if (dev_.hostile_ == HostileMode::SlowLoris)
        transport_.setTrickle(dev_.trickleMs_);
    // Gives false in every case, so a caller can refuse and leave in one statement.
    auto refuse = [&](std::uint8_t reason) {
        io_.writeFrame(wire::Refused, &reason, 1, kSendTimeoutMs);
        return false;
    };
    // Read once, so a mode changed during the login cannot mix two outcomes.
    const LoginMode mode = dev_.loginMode_;
    if (mode == LoginMode::Busy)
        return refuse(wire::RefuseBusy);
    // This session is not online yet and does not count itself: with maxSessions 1 the first
    // client passes and a second is refused while the first is online.
    if (mode == LoginMode::TooManyUsers || dev_.sessionCount() >= dev_.config_.maxSessions)
        return refuse(wire::RefuseTooManyUsers);

    session::ServerHandshake hs(
        [this](const std::string &u, std::uint8_t *salt, std::uint8_t *key) { return dev_.passwordKey(u, salt, key); });
    std::vector<std::uint8_t> challenge;
    if (!hs.onHello(body.data(), body.size(), &challenge))
        return false;
    if (io_.writeFrame(wire::Challenge, challenge.data(), challenge.size(), kSendTimeoutMs) != IoResult::Ok)
        return false;
    if (io_.readFrame(&h, &body, t, t) != ReadStatus::Ok || h.kind != wire::Proof)
        return false;
    const bool proved = hs.onProof(body.data(), body.size());
    // A wrong proof gets through in AcceptAnyProof mode alone, and a right one is still refused in
    // BadLogin mode. The proof is evaluated in both cases before the mode is applied.
    if ((!proved && mode != LoginMode::AcceptAnyProof) || mode == LoginMode::BadLogin)
        return refuse(wire::RefuseBadLogin);
    user_ = hs.user();
    // Held until the function returns, which covers the keys, online_ and the welcome;
    // waitWelcome() relies on that.
    std::lock_guard<std::mutex> g(welcomeMutex_);
    io_.setKeys(hs.keys().deviceToClient, hs.keys().clientToDevice);
    const std::vector<std::uint8_t> av = dev_.avRecord();
    online_ = true;
    // The welcome carries the device's own proof followed by the av record, so the client can
    // check the device and learn its codecs in one step.
    if (io_.writeSealed(wire::Welcome, hs.keys().deviceProof, wire::kProofSize, av.data(), av.size(), kSendTimeoutMs) !=
        IoResult::Ok) {
        // Taken back because the client never got a complete welcome; run() then closes the
        // session.
        online_ = false;
        return false;
    }
    return true;
}

// Logs in, then reads records until the client leaves, goes silent for the link-loss time or sends
// something it must not. All ways out of the read loop end at done, which takes the session
// offline and shuts the transport.
void EmulatedDevice::Session::run()
{
    const bool loggedIn = login();
    // Frees the pending-login slot as soon as the login is decided; otherwise a logged-in client
    // would count against kMaxPendingLogins for its whole stay.
    loginDone_ = true;
    if (!loggedIn) {
        close();
        return;
    }
    const int linkLoss = dev_.config_.linkLossMs;
    std::uint64_t lastRx = platform::monotonicMs();
    std::uint8_t inner = 0;
    std::vector<std::uint8_t> payload;
    while (!closed_) {
        // With a link-loss time of 3000 ms the frozen socket is kept for 6000 ms after freeze().
        // Until then the loop only sleeps, so even a ping from the client gets no answer.
        if (frozen_) {
            // A dead link: nothing goes out, nothing is read. The socket is
            // let go well after the client must have noticed the loss.
            if (platform::monotonicMs() - frozenAt_ >= 2 * static_cast<std::uint64_t>(linkLoss))
                break;
            platform::sleepMs(20);
            continue;
        }
        // Waits 100 ms at most for a record to begin, so changes to closed_, frozen_ and the
        // hostile mode are noticed about ten times a second on a quiet line.
        const ReadStatus rs = io_.readSealed(&inner, &payload, 100, linkLoss);
        // The trickling test makes this happen once: after setTrickle the condition is false and
        // timeouts take the normal path below.
        if (rs == ReadStatus::Timeout && dev_.hostile_ == HostileMode::SlowLoris && !transport_.trickling()) {
            // Turned slow after login: one ping, a byte at a time.
            transport_.setTrickle(dev_.trickleMs_);
            const std::uint8_t token[8] = {};
            if (io_.writeSealed(wire::Ping, token, sizeof(token), nullptr, 0, kSendTimeoutMs) != IoResult::Ok)
                break;
            continue;
        }
        if (rs == ReadStatus::Timeout) {
            // Silence is measured from the last good record of whatever kind, so a client without
            // commands stays connected as long as it keeps pinging.
            if (platform::monotonicMs() - lastRx >= static_cast<std::uint64_t>(linkLoss))
                break;
            continue;
        }
        // Frozen while the read waited: what came is dropped and the link
        // stays dead, not closed.
        if (frozen_)
            continue;
        if (rs != ReadStatus::Ok)
            break;
        lastRx = platform::monotonicMs();
        switch (inner) {
        case wire::Command:
            // The first 4 bytes are the type. Exactly 4 bytes is a valid command with an empty
            // record; fewer end the session.
            if (payload.size() < 4)
                goto done;
            dev_.handleCommand(*this, static_cast<int>(wire::getU32(payload.data())),
                               std::vector<std::uint8_t>(payload.begin() + 4, payload.end()));
            break;
        case wire::Talk:
            // Eight bytes of timestamp and at least one byte of sound, hence 9.
            if (payload.size() < 9)
                goto done;
            dev_.handleTalk(static_cast<long long>(wire::getU64(payload.data())), payload.data() + 8,
                            payload.size() - 8);
            break;
        case wire::Ping:
            // The 8-byte token goes back unchanged, so the client can match the answer to its
            // ping.
            if (payload.size() != 8 || !send(wire::Pong, payload.data(), 8, nullptr, 0))
                goto done;
            break;
        // Nothing to do: its arrival has already moved lastRx.
        case wire::Pong:
            break;
        default:
            goto done; // Bye, or a kind only a device sends
        }
    }
done:
    online_ = false;
    close();
}

// Writes one deliberately broken frame directly through io_, without the online check that send()
// makes, so the caller has to make it. Short and Truncated close afterwards, which makes the
// client see the stream end inside a frame. The other kinds leave the connection open, so it is up
// to the client to react.
void EmulatedDevice::Session::sendMalformed(Malformed kind)
{
    waitWelcome();
    std::uint8_t h[wire::kHeaderSize];
    switch (kind) {
    case Malformed::Short:
        // The header announces 40 bytes, but only its first 5 bytes leave.
        wire::encodeHeader({wire::Sealed, 0, 40}, h);
        io_.writeRaw(h, 5, kSendTimeoutMs);
        close();
        break;
    case Malformed::Oversize:
        // Announces 2147483647 bytes and sends none, which shows whether the client trusts a
        // length before it allocates.
        wire::encodeHeader({wire::Sealed, 0, 0x7fffffffu}, h);
        io_.writeRaw(h, sizeof(h), kSendTimeoutMs);
        break;
    case Malformed::WrongType:
        // The length matches the 4 bytes that follow, so the kind is the one thing wrong with this
        // frame.
        wire::encodeHeader({0x7e, 0, 4}, h);
        io_.writeRaw(h, sizeof(h), kSendTimeoutMs);
        io_.writeRaw("abcd", 4, kSendTimeoutMs);
        break;
    case Malformed::Truncated: {
        // 400 of the announced 1000 bytes arrive before the end.
        wire::encodeHeader({wire::Sealed, 0, 1000}, h);
        io_.writeRaw(h, sizeof(h), kSendTimeoutMs);
        const std::vector<std::uint8_t> half(400, 0x5a);
        io_.writeRaw(half.data(), half.size(), kSendTimeoutMs);
        close();
        break;
    }
    case Malformed::Garbage: {
        // A web request where a frame header is due; the size is reduced by one to leave out the
        // string's closing NUL.
        const char junk[] = "GET / HTTP/1.0\r\n\r\n";
        io_.writeRaw(junk, sizeof(junk) - 1, kSendTimeoutMs);
        break;
    }
    case Malformed::BadAuth: {
        // The length is honest, 64 bytes of filler, so the framing holds and the failure comes
        // when the client opens the seal.
        wire::encodeHeader({wire::Sealed, 0, 64}, h);
        std::vector<std::uint8_t> f(h, h + sizeof(h));
        f.resize(sizeof(h) + 64, 0x33);
        io_.writeRaw(f.data(), f.size(), kSendTimeoutMs);
        break;
    }
    case Malformed::BadStream: {
        // A 24-byte frame head and 16 bytes of payload. The block is sealed properly, so the
        // client gets as far as the stream head and meets the false length at offset 8.
        std::uint8_t block[24 + 16] = {};
        putLe32(block, 2);
        putLe32(block + 8, 1000); // claims more than the block holds
        io_.writeSealed(wire::Stream, nullptr, 0, block, sizeof(block), kSendTimeoutMs);
        break;
    }
    case Malformed::BadInner: {
        // Correctly sealed, but Command is a kind that clients send and devices receive.
        const std::uint8_t rec[4] = {0, 0, 1, 0x20};
        io_.writeSealed(wire::Command, nullptr, 0, rec, sizeof(rec), kSendTimeoutMs);
        break;
    }
    }
}

// The salt is drawn once and then kept, because the keys cached by passwordKey() were derived with
// it and would no longer match a new one. The crypto library is initialised first, as its random
// source needs; start() checks that result.
EmulatedDevice::EmulatedDevice(DeviceConfig config, std::shared_ptr<FrameSource> source)
    : config_(std::move(config)), source_(std::move(source)), records_(config_), sdCard_(source_),
      emailTestMs_(config_.mailTestMs), rebootMs_(config_.rebootMs)
{
    session::cryptoInit();
    randombytes_buf(salt_, sizeof(salt_));
    setHostile(config_.hostile, config_.trickleMs);
}

EmulatedDevice::~EmulatedDevice()
{
    stop();
}

bool EmulatedDevice::listen(std::string *error)
{
    // A peer-to-peer device opens no socket here; the listening itself is done by p2pListenLoop().
    if (isP2P()) {
        // One library per process: a client or another device may have started it.
        const int rc = Tessline_Initialize(config_.p2pServers.c_str());
        if (rc == 0 || rc == TESSLINE_ERR_ALREADY_INITIALIZED)
            return true;
        if (error)
            *error = "device " + config_.name + ": the peer-to-peer library did not start";
        return false;
    }
    std::lock_guard<std::mutex> g(listenMutex_);
    // port_ is 0 the first time and later holds the port actually bound. With a configured port 0
    // the system picks one, and after a reboot the device comes back on that same number instead
    // of a new one.
    if (!listener_.listen(config_.address, port_ ? port_ : config_.port)) {
        if (error)
            *error = "device " + config_.name + ": cannot listen on " + config_.address + ":" +
                     std::to_string(port_ ? port_ : config_.port);
        return false;
    }
    port_ = listener_.port();
    return true;
}

// Does nothing when the device already runs. On failure no thread has been started, so there is
// nothing to undo.
bool EmulatedDevice::start(std::string *error)
{
    if (running_)
        return true;
    if (!session::cryptoInit()) {
        if (error)
            *error = "crypto library unavailable";
        return false;
    }
    if (!listen(error))
        return false;
    // The flags are set before the threads start, as both loops test running_ at once and would
    // otherwise leave immediately.
    running_ = true;
    online_ = true;
    acceptLoopDone_ = false;
    acceptThread_ = std::thread([this] {
        if (isP2P())
            p2pListenLoop();
        else
            acceptLoop();
        acceptLoopDone_ = true;
    });
    streamThread_ = std::thread([this] { streamLoop(); });
    return true;
}

// Ends the helpers before what they use: first the reboot thread, then listening and replays, then
// the accept and stream threads, and the sessions last. Must not run on one of these threads, as
// it joins them.
void EmulatedDevice::stop()
{
    // The exchange lets one caller do the work; a second call, such as the destructor's after an
    // explicit stop, returns here.
    if (!running_.exchange(false))
        return;
    {
        // Taking the mutex closes the gap between the reboot thread's look at running_ and its
        // going to sleep; without it the notice could be lost and stop() would wait out the whole
        // reboot time.
        std::lock_guard<std::mutex> g(rebootMutex_);
        rebootCv_.notify_all();
    }
    // Joined before online_ is cleared, because the reboot thread may be in the middle of bringing
    // the device online again.
    if (rebootThread_.joinable())
        rebootThread_.join();
    online_ = false;
    {
        std::lock_guard<std::mutex> g(listenMutex_);
        listener_.shutdown();
    }
    streamCv_.notify_all();
    sdCard_.stopAll();
    // A listen that began just after a break is broken again.
    while (isP2P() && !acceptLoopDone_) {
        (void)Tessline_Listen_Break();
        platform::sleepMs(10);
    }
    if (acceptThread_.joinable())
        acceptThread_.join();
    if (streamThread_.joinable())
        streamThread_.join();
    // The accept thread is gone by now, so no session can be added behind this loop.
    for (auto &s : sessions())
        s->close();
    reap(true);
    std::lock_guard<std::mutex> g(listenMutex_);
    listener_.close();
}

void EmulatedDevice::acceptLoop()
{
    while (running_) {
        // Collects ended sessions on each pass, so their threads are joined while the device runs
        // and not just at stop().
        reap(false);
        platform::TcpSocket sock;
        IoResult r = IoResult::Error;
        {
            // Held across a short accept, so going offline never races a
            // listener that is being closed.
            std::unique_lock<std::mutex> g(listenMutex_);
            if (online_ && listener_.valid())
                r = listener_.accept(&sock, 50);
        }
        if (r != IoResult::Ok) {
            // A timeout has already waited its 50 ms. Being offline or a failing accept returns at
            // once, and the pause keeps the loop from spinning.
            if (r != IoResult::Timeout)
                platform::sleepMs(20);
            continue;
        }
        (void)serve(std::make_unique<session::TcpTransport>(std::move(sock)));
    }
}

void EmulatedDevice::p2pListenLoop()
{
    // Without a configured key a device with the did CAM1 uses "emulator:CAM1", which has the
    // TEXT:KEY form the configuration asks for.
    const std::string key = config_.p2pKey.empty() ? "emulator:" + config_.did : config_.p2pKey;
    while (running_) {
        reap(false);
        if (!online_) {
            platform::sleepMs(20);
            continue;
        }
        const int h = Tessline_Listen(config_.did.c_str(), kListenSeconds, 0, config_.p2pInternet ? 1 : 0, key.c_str());
        // A result of 0 or more is the handle of a connected client; negative values are errors. A
        // broken listen is the way stop() and setOnline(false) wake this loop, so it goes round
        // without a pause.
        if (h >= 0)
            (void)serve(std::make_unique<session::TesslineTransport>(h));
        else if (h != TESSLINE_ERR_LISTEN_BROKEN)
            platform::sleepMs(100); // no servers yet, or a refused login: try again soon
    }
}

// On false the transport is destroyed with the argument or the unused Session, so the connection
// ends with no answer.
bool EmulatedDevice::serve(std::unique_ptr<session::Transport> transport)
{
    if (!online_ || pendingLogins() >= kMaxPendingLogins)
        return false;
    auto s = std::make_shared<Session>(*this, std::move(transport));
    // Checked under the lock stop() reaps under, so no session outlives it.
    std::lock_guard<std::mutex> g(mutex_);
    if (!running_)
        return false;
    sessions_.push_back(s);
    // Started while mutex_ is still held, so reap() cannot find a session in the list whose thread
    // does not exist yet.
    s->start();
    return true;
}

// Takes the sessions out of the list under the lock but joins them after releasing it. Session
// threads lock mutex_ themselves, in handleCommand() and sessions() for example, so joining under
// the lock could wait forever.
void EmulatedDevice::reap(bool all)
{
    std::vector<std::shared_ptr<Session>> done;
    {
        std::lock_guard<std::mutex> g(mutex_);
        for (auto it = sessions_.begin(); it != sessions_.end();) {
            if (all || (*it)->finished()) {
                done.push_back(*it);
                it = sessions_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto &s : done) {
        s->close();
        s->join();
    }
}

// Returns a copy of shared pointers: callers can send without holding mutex_, and a session reaped
// in the meantime stays a valid object until they let go of it.
std::vector<std::shared_ptr<EmulatedDevice::Session>> EmulatedDevice::sessions() const
{
    std::lock_guard<std::mutex> g(mutex_);
    return sessions_;
}

int EmulatedDevice::sessionCount() const
{
    int n = 0;
    for (const auto &s : sessions())
        n += s->online() ? 1 : 0;
    return n;
}

// Counts sessions whose login is undecided, including those whose client has not sent a byte;
// serve() compares the sum with kMaxPendingLogins.
int EmulatedDevice::pendingLogins() const
{
    int n = 0;
    for (const auto &s : sessions())
        n += s->loggingIn() ? 1 : 0;
    return n;
}

void EmulatedDevice::setHostile(HostileMode mode, int trickleMs)
{
    // Stored before the mode, because a session that sees SlowLoris reads the delay next. Zero or
    // a negative number stands for 250 ms.
    trickleMs_ = trickleMs > 0 ? trickleMs : 250;
    hostile_ = mode;
    // Wakes a waiting stream thread so that the new mode shows without delay.
    streamCv_.notify_all();
}

int EmulatedDevice::videoViewers() const
{
    int n = 0;
    for (const auto &s : sessions())
        n += (s->online() && s->video) ? 1 : 0;
    return n;
}

// False when the device is not running or cannot listen again; asking for the present state
// succeeds and changes nothing.
bool EmulatedDevice::setOnline(bool online)
{
    if (!running_)
        return false;
    if (online == online_)
        return true;
    if (!online) {
        // Cleared before the listener and the sessions are closed, so acceptLoop() and serve()
        // take no new client in between.
        online_ = false;
        if (isP2P())
            (void)Tessline_Listen_Break();
        {
            std::lock_guard<std::mutex> g(listenMutex_);
            listener_.shutdown();
            listener_.close();
        }
        for (auto &s : sessions())
            s->close();
        return true;
    }
    // Set online after listening works, so online_ never claims a listener that failed to open.
    if (!listen(nullptr))
        return false;
    online_ = true;
    return true;
}

// Lets the sockets stay open but silent, so the client has to find the loss by its own timeout;
// closeSessions() is the orderly counterpart with a Bye.
void EmulatedDevice::dropLinks()
{
    for (auto &s : sessions())
        s->freeze();
}

void EmulatedDevice::closeSessions()
{
    for (auto &s : sessions()) {
        const std::uint8_t reason = 0;
        s->send(wire::Bye, &reason, 1, nullptr, 0);
        s->close();
    }
}

// Commands of a refused type are still logged, but handleCommand() drops them without acting or
// answering. Types add up over several calls, and 0 clears the set.
void EmulatedDevice::refuseReplies(int request)
{
    std::lock_guard<std::mutex> g(mutex_);
    if (request == 0)
        refused_.clear();
    else
        refused_.insert(request);
}

// Accepts the requests whose reply can say "failed": a change of users and the Set and SetMasked
// rules. A SetNoReply or Get type returns false and leaves the set as it was. 0 clears it.
bool EmulatedDevice::failSets(int request)
{
    const MessageRule *rule = findRule(request);
    const bool isSet = request == TQ_Msg::ChangeUsers ||
                       (rule && (rule->kind == MessageRule::Set || rule->kind == MessageRule::SetMasked));
    if (request != 0 && !isSet)
        return false;
    std::lock_guard<std::mutex> g(mutex_);
    if (request == 0)
        failing_.clear();
    else
        failing_.insert(request);
    return true;
}

// A restart: every session ends, the device stays away for the reboot time,
// then listens on the same port again. Runs apart from the session that asked.
void EmulatedDevice::reboot()
{
    std::lock_guard<std::mutex> g(rebootMutex_);
    if (rebooting_ || !running_)
        return;
    // Safe to join with the mutex held: rebooting_ turns false as the last step of that thread,
    // after its use of the same mutex.
    if (rebootThread_.joinable())
        rebootThread_.join(); // the previous reboot has finished
    // Set before the thread exists, so a second request during the restart is dropped above.
    rebooting_ = true;
    rebootThread_ = std::thread([this] {
        setOnline(false);
        {
            std::unique_lock<std::mutex> l(rebootMutex_);
            // Waits the reboot time, but leaves early when running_ becomes false; in that case
            // the next test keeps the device offline.
            rebootCv_.wait_for(l, std::chrono::milliseconds(rebootMs_.load()), [this] { return !running_; });
        }
        if (running_)
            setOnline(true);
        rebooting_ = false;
    });
}

void EmulatedDevice::sendMalformed(Malformed kind)
{
    for (auto &s : sessions())
        if (s->online())
            s->sendMalformed(kind);
}

void EmulatedDevice::sendEvent(int type, const std::vector<std::uint8_t> &data)
{
    for (auto &s : sessions())
        s->sendEvent(type, data.data(), data.size());
}

void EmulatedDevice::sendMessage(int type, const std::vector<std::uint8_t> &data)
{
    for (auto &s : sessions())
        s->sendMessage(type, data.data(), data.size());
}

TalkLog EmulatedDevice::talk() const
{
    std::lock_guard<std::mutex> g(logMutex_);
    return talk_;
}

std::vector<ReceivedCommand> EmulatedDevice::commands() const
{
    std::lock_guard<std::mutex> g(logMutex_);
    return commands_;
}

// Searches the log before it waits, so a command received earlier counts too, as long as the log
// still holds it. Handled commands wake it through logCv_.
bool EmulatedDevice::waitForCommand(int type, int timeoutMs) const
{
    std::unique_lock<std::mutex> l(logMutex_);
    return logCv_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] {
        return std::any_of(commands_.begin(), commands_.end(),
                           [&](const ReceivedCommand &c) { return c.type == type; });
    });
}

// Builds the record sent with the welcome: two 4-byte codec numbers, then seven resolution bytes
// from offset 8, the sample-rate class at 15, the device type at 16 and the channel count at 17.
std::vector<std::uint8_t> EmulatedDevice::avRecord() const
{
    std::vector<std::uint8_t> r(wire::kAvRecordSize, 0);
    putLe32(r.data(), static_cast<std::uint32_t>(config_.videoCodec));
    putLe32(r.data() + 4, static_cast<std::uint32_t>(config_.audioCodec));
    // Offered resolutions: the configured one first, then the two small ones.
    std::vector<int> offered{config_.resolution};
    // A configured resolution 5 gives 5, 1, 2, while 2 gives 2, 1: the configured one is not
    // listed twice.
    for (int r2 : {1, 2})
        if (r2 != config_.resolution)
            offered.push_back(r2);
    std::size_t i = 0;
    // A configured 0 is skipped because a zero byte is also what an unused slot holds. The limit
    // of 7 entries keeps the list clear of byte 15.
    for (int idx : offered)
        if (idx > 0 && i < 7)
            r[8 + i++] = static_cast<std::uint8_t>(idx);
    // Sample-rate class in bits 2..7: 0 for 8000 Hz, 3 for 16000 Hz.
    r[15] = static_cast<std::uint8_t>(config_.audioRate == 16000 ? (3 << 2) : 0);
    r[16] = static_cast<std::uint8_t>(config_.deviceType);
    r[17] = static_cast<std::uint8_t>(config_.channels);
    return r;
}

// Supplies the handshake with the salt and the key of one user; false for an unknown name or a
// failed derivation. A derived key is kept, so later logins with the same password need no new
// derivation.
bool EmulatedDevice::passwordKey(const std::string &user, std::uint8_t *salt, std::uint8_t *key)
{
    // The users as they stand now: a changed password counts at the next login.
    UserConfig current;
    if (!records_.findUser(user, &current))
        return false;
    const UserConfig *u = &current;
    std::lock_guard<std::mutex> g(mutex_);
    // The password is part of the cache key, so a changed one misses the old entry and gets its
    // own. The line break keeps name ab with password c apart from name a with password bc.
    const std::string cacheKey = user + '\n' + current.password;
    auto it = keyCache_.find(cacheKey);
    if (it == keyCache_.end()) {
        std::vector<std::uint8_t> k(wire::kKeySize);
        if (!session::derivePasswordKey(u->password, salt_, k.data()))
            return false;
        it = keyCache_.emplace(cacheKey, std::move(k)).first;
    }
    std::memcpy(salt, salt_, wire::kSaltSize);
    std::memcpy(key, it->second.data(), wire::kKeySize);
    return true;
}

// Decodes before taking the log lock, so readers of the log do not wait for the codec. Without a
// source or an audio codec the raw bytes are still kept.
void EmulatedDevice::handleTalk(long long ts, const std::uint8_t *data, std::size_t n)
{
    std::vector<std::int16_t> pcm;
    if (source_ && config_.audioCodec)
        pcm = source_->decodeTalk(config_.audioCodec, config_.audioRate, data, n);
    std::lock_guard<std::mutex> g(logMutex_);
    // The counters go on after the stores are full; a block that would pass a limit is left out
    // whole, not cut.
    talk_.blocks++;
    talk_.bytes += n;
    talk_.lastTimestampMs = ts;
    if (talk_.raw.size() + n <= kMaxTalkBytes)
        talk_.raw.insert(talk_.raw.end(), data, data + n);
    // Half the number, since a sample takes two bytes: 2097152 samples fill the same 4 MiB.
    if (talk_.pcm.size() + pcm.size() <= kMaxTalkBytes / 2)
        talk_.pcm.insert(talk_.pcm.end(), pcm.begin(), pcm.end());
}

// Runs on the session's thread, so the next command of that client is read after this one is done.
// The command is logged first, then dropped or failed if a test asked for it, then handled by the
// switch; simple get and set types fall through to the rule table at the end.
void EmulatedDevice::handleCommand(Session &s, int type, const std::vector<std::uint8_t> &record)
{
    {
        std::lock_guard<std::mutex> g(logMutex_);
        const std::size_t kept = std::min(record.size(), kMaxLoggedRecordBytes);
        std::size_t drop = 0;
        // Counts how many of the oldest entries must go before the new one fits both limits, then
        // erases them in one step. With 1024 entries present one is dropped, leaving 1023 and room
        // for the new one.
        while (drop < commands_.size() &&
               (commands_.size() - drop >= kMaxLoggedCommands || loggedBytes_ + kept > kMaxLoggedBytes))
            loggedBytes_ -= commands_[drop++].record.size();
        commands_.erase(commands_.begin(), commands_.begin() + static_cast<std::ptrdiff_t>(drop));
        commands_.push_back(
            {type, std::vector<std::uint8_t>(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(kept))});
        loggedBytes_ += kept;
        // Comes before the refusal check, so waitForCommand() also sees commands that get no
        // answer.
        logCv_.notify_all();
    }
    bool fail = false;
    {
        std::lock_guard<std::mutex> g(mutex_);
        if (refused_.count(type))
            return;
        fail = failing_.count(type) > 0;
    }
    // Slept on the session's thread with no lock held: it delays this client alone.
    if (const int delay = replyDelayMs_; delay > 0)
        platform::sleepMs(static_cast<std::uint32_t>(delay));

    const std::uint8_t ok[TQ_SetResultLayout::kSize] = {TQ_SetResultLayout::Success};
    const std::uint8_t failed[TQ_SetResultLayout::kSize] = {TQ_SetResultLayout::Failure};
    // Both answer arrays have the same size, so sizeof(ok) fits either one.
    auto result = [&](bool success) { s.sendMessage(TQ_Msg::replyOf(type), success ? ok : failed, sizeof(ok)); };
    // A change of users has its own reply layout, so the common result record would not do. A
    // record too short to hold the operation or the id leaves that field 0.
    if (fail && type == TQ_Msg::ChangeUsers) {
        using R = TQ_UserChangeResultLayout;
        constexpr std::size_t kOperation = TQ_UserListLayout::OffOperation;
        std::uint8_t reply[R::kMinSize] = {};
        reply[R::OffResult] = R::Refused;
        reply[R::OffOperation] = record.size() > kOperation ? record[kOperation] : 0;
        // The account the request named, as a refusing device reports it.
        constexpr int kNamedId = TQ_UserListLayout::entryOffset(0) + TQ_DeviceUserLayout::OffId;
        if (record.size() >= kNamedId + 4)
            std::memcpy(reply + R::OffUserId, record.data() + kNamedId, 4);
        s.sendMessage(TQ_Msg::ChangeUsersReply, reply, sizeof(reply));
        return;
    }
    if (fail) {
        result(false);
        return;
    }
    // Stands after the failure check, so a set that is made to fail starts no test mail. The
    // moment it ends is stored, and TestEmail later compares the clock with it; no timer is
    // needed. The record itself goes on to the rule table below.
    if (type == TQ_Msg::SetEmail && record.size() > kEmailTestRequestOffset && record[kEmailTestRequestOffset] != 0)
        emailTestDoneMs_ = platform::monotonicMs() + static_cast<std::uint64_t>(emailTestMs_.load());

    switch (type) {
    case TQ_Msg::OpenVideo:
        // Set before video, because the stream thread may act as soon as it sees video; in the
        // other order it could send a delta frame the client cannot decode.
        s.needKey = true;
        s.video = true;
        streamCv_.notify_all();
        return;
    case TQ_Msg::CloseVideo:
        s.video = false;
        return;
    case TQ_Msg::OpenAudio:
        // Without an audio codec the request is ignored and no sound follows.
        s.audio = config_.audioCodec != 0;
        streamCv_.notify_all();
        return;
    case TQ_Msg::CloseAudio:
        s.audio = false;
        return;
    case TQ_Msg::OpenTalk: {
        // One talker at a time; a device without sound fails.
        using T = TQ_TalkReplyLayout;
        // Looks at the other sessions only, so a client that already talks may ask again, and a
        // talker whose link is dead does not block the next one.
        bool busy = false;
        for (const auto &o : sessions())
            busy = busy || (o.get() != &s && o->online() && o->talk);
        const T::Result state = busy ? T::Busy : (config_.audioCodec == 0 ? T::Failed : T::Accepted);
        s.talk = state == T::Accepted;
        std::uint8_t reply[4] = {};
        reply[T::OffResult] = static_cast<std::uint8_t>(state);
        s.sendMessage(TQ_Msg::TalkReply, reply, sizeof(reply));
        return;
    }
    case TQ_Msg::CloseTalk:
        s.talk = false;
        return;
    case TQ_Msg::PanTilt:
        return; // logged above; there is no motor
    case TQ_Msg::Snapshot: {
        const auto jpeg = source_ ? source_->snapshot(records_.resolution()) : std::vector<std::uint8_t>{};
        // No picture, or one larger than a record may be, means no reply at all.
        if (!jpeg.empty() && jpeg.size() <= SESSION_MAX_RECORD)
            s.sendMessage(TQ_Msg::SnapshotReply, jpeg.data(), jpeg.size());
        return;
    }
    case TQ_Msg::GetUsers: {
        const auto list = records_.userList(s.user());
        s.sendMessage(TQ_Msg::UserList, list.data(), list.size());
        return;
    }
    case TQ_Msg::ScanWiFi: {
        const auto scan = records_.wifiScan();
        s.sendMessage(TQ_Msg::WiFiScanResult, scan.data(), scan.size());
        return;
    }
    case TQ_Msg::ChangeUsers: {
        using R = TQ_UserChangeResultLayout;
        std::uint8_t reply[R::kMinSize] = {};
        // A record too short for the operation byte lends its last byte, an empty one gives 0.
        // changeUsers() receives op and id by address, and the reply reports what they hold
        // afterwards.
        std::uint8_t op =
            record.empty() ? 0 : record[std::min<std::size_t>(TQ_UserListLayout::OffOperation, record.size() - 1)];
        std::int32_t id = 0;
        reply[R::OffResult] =
            records_.changeUsers(s.user(), record.data(), record.size(), &op, &id) ? R::Success : R::Refused;
        reply[R::OffOperation] = op;
        putLe32(reply + R::OffUserId, static_cast<std::uint32_t>(id));
        s.sendMessage(TQ_Msg::ChangeUsersReply, reply, sizeof(reply));
        return;
    }
    case TQ_Msg::TestEmail: {
        // Running until the stored end time, then whatever final state the test has chosen.
        const bool running = platform::monotonicMs() < emailTestDoneMs_.load();
        const std::uint8_t state[4] = {static_cast<std::uint8_t>(running ? EmailTestRunning : emailTestState_.load()),
                                       0, 0, 0};
        s.sendMessage(TQ_Msg::TestEmailReply, state, sizeof(state));
        return;
    }
    case TQ_Msg::Reboot: // neither is answered; a refused one changes nothing
        if (records_.mayAdminister(s.user()))
            reboot();
        return;
    case TQ_Msg::FactoryReset:
        if (records_.mayAdminister(s.user()))
            records_.factoryReset();
        return;
    case TQ_Msg::ListSDFiles: {
        const auto list = sdCard_.list(record.data(), record.size());
        // An empty result means there is nothing to send, so the client gets no reply.
        if (!list.empty())
            s.sendMessage(TQ_Msg::SDFileList, list.data(), list.size());
        return;
    }
    case TQ_Msg::StartSDReplay: {
        using R = TQ_SDPlaybackReplyLayout;
        std::uint8_t reply[R::kSize] = {};
        if (record.size() == TQ_MsgSize::StartSDReplay) {
            const auto *rec = reinterpret_cast<const char *>(record.data());
            using L = TQ_SDPlaybackLayout;
            // The name field may be filled to its last byte without a NUL, so the length is
            // searched within kNameSize.
            const std::string name(rec + L::kNameOffset, strnlen(rec + L::kNameOffset, L::kNameSize));
            std::int32_t second = 0;
            // Copied instead of cast, since the record bytes need not be aligned for a 32-bit
            // read.
            std::memcpy(&second, rec + L::kStartOffset, 4);
            ReplayMedia media;
            media.videoCodec = config_.videoCodec;
            media.resolution = records_.resolution();
            media.fps = config_.fps;
            // One key frame a second: at 15 fps that is an interval of 15, whatever interval the
            // live stream uses.
            media.keyInterval = config_.fps;
            media.audioCodec = config_.audioCodec;
            media.audioRate = config_.audioRate;
            // The sender holds a weak pointer, so a running replay does not keep an ended session
            // alive. The loop is needed because the handler has a reference, not the shared
            // pointer.
            std::weak_ptr<Session> weak;
            for (const auto &o : sessions())
                if (o.get() == &s)
                    weak = o;
            // The reply goes out before the first frame does.
            const bool playable = sdCard_.exists(name) && second >= 0 && second < sdCard_.layout().fileSeconds;
            // The card is built with its default layout, where a file lasts 600 seconds: second
            // 599 plays, 600 is refused.
            reply[R::OffResult] = playable ? R::Started : R::Refused;
            s.sendMessage(TQ_Msg::StartSDReplayReply, reply, sizeof(reply));
            if (playable)
                sdCard_.startReplay(
                    &s, name, second, media, [weak](const std::uint8_t *head, const std::uint8_t *data, std::size_t n) {
                        // False once the session is gone, which is how a sender tells the replay
                        // that its client has left.
                        auto session = weak.lock();
                        return session && session->send(wire::Stream, head, TQ_STREAM_FRAME_HEAD_SIZE, data, n);
                    });
            return;
        }
        reply[R::OffResult] = R::Refused;
        s.sendMessage(TQ_Msg::StartSDReplayReply, reply, sizeof(reply));
        return;
    }
    case TQ_Msg::StopSDReplay: {
        // The session's address names the client here, as it did in startReplay. A reply follows
        // even when nothing was playing.
        sdCard_.stopReplay(&s);
        std::uint8_t reply[TQ_MsgSize::StopSDReplayReply] = {};
        // The reply carries the request's name back.
        using L = TQ_SDPlaybackStopLayout;
        if (record.size() == L::kSize)
            std::memcpy(reply + L::kNameOffset, record.data() + L::kNameOffset, L::kNameSize);
        s.sendMessage(TQ_Msg::StopSDReplayReply, reply, sizeof(reply));
        return;
    }
    case TQ_Msg::FormatSDCard: { // everything free again
        if (!records_.mayAdminister(s.user()))
            return;
        auto card = records_.get(TQ_Msg::SDCard);
        if (card.size() == TQ_MsgSize::SDCard) {
            // Copies the 4 bytes of the total over the free space, provided the stored record has
            // the expected size. No reply is sent, also when the user lacks the right.
            std::memcpy(card.data() + TQ_SDCardLayout::OffFreeMB, card.data() + TQ_SDCardLayout::OffTotalMB, 4);
            records_.put(TQ_Msg::SDCard, card);
        }
        return;
    }
    default:
        break;
    }

    // Everything without a case of its own is described by a rule: which record it concerns and
    // how it is answered.
    const MessageRule *rule = findRule(type);
    if (!rule)
        return; // unknown requests go unanswered, as on a device without the feature
    switch (rule->kind) {
    case MessageRule::Get: {
        const auto rec = records_.get(rule->record);
        s.sendMessage(TQ_Msg::replyOf(type), rec.data(), rec.size());
        break;
    }
    // Goes through applyCameraParams() instead of replacing the stored record whole, and its
    // verdict becomes the reply.
    case MessageRule::SetMasked:
        result(records_.applyCameraParams(record.data(), record.size()));
        break;
    case MessageRule::Set:
        // A Wi-Fi set flagged "test only" checks and stores nothing.
        if (type == TQ_Msg::SetWiFi && record.size() == TQ_MsgSize::WiFi && record[TQ_WiFiLayout::OffTestOnly] == 1)
            result(true);
        else
            result(records_.put(rule->record, record));
        break;
    case MessageRule::SetNoReply:
        records_.put(rule->record, record);
        break;
    }
}

// Sends live media to all viewers from one thread. A pass copies the session list, sends the
// frames that are due and sleeps until the next is due, 50 ms at most. Encoded loops are played
// round and round, so nothing is encoded per client. The hostile modes that concern the stream are
// applied here as well.
void EmulatedDevice::streamLoop()
{
    std::shared_ptr<const VideoLoop> video;
    std::shared_ptr<const AudioLoop> audio;
    int videoRes = -1;
    std::size_t vIdx = 0, aIdx = 0;
    const std::uint64_t epoch = platform::monotonicMs();
    // Whole milliseconds: 15 fps gives 66. The configuration parser limits fps to 1..60, which
    // keeps the divisor above zero.
    const std::uint64_t framePeriod = 1000u / static_cast<std::uint64_t>(config_.fps);
    std::uint64_t nextVideo = epoch, nextAudio = epoch;
    std::vector<std::uint8_t> block;
    HostileMode lastMode = HostileMode::None;
    std::uint32_t tsOffset = 0;
    std::uint64_t nextSpoof = 0;
    std::size_t spoofIdx = 0;
    std::vector<std::uint8_t> hugeJpeg;

    // Writes the head for one frame into block, which the send calls then use as prefix. Time
    // stamps count milliseconds from the start of the loop, beginning at 1, in 32 bits.
    auto frameHead = [&](int codec, bool key, std::size_t len, std::uint64_t now, int viewers, int clients) {
        TQ_StreamFrameHead head;
        std::memset(&head, 0, sizeof(head));
        head.codec = static_cast<std::uint32_t>(codec);
        head.frameType = key ? TQ_FRAME_TYPE_KEY : TQ_FRAME_TYPE_DELTA;
        head.source = TQ_FRAME_SOURCE_LIVE;
        head.channel = 0;
        head.length = static_cast<std::uint32_t>(len);
        head.timeStamp = static_cast<std::uint32_t>(now - epoch + 1) + tsOffset;
        if (head.timeStamp == 0) // 0 would mean "none"
            head.timeStamp = 1;
        // The head has one byte for each count, so 300 clients are shown as 255 instead of
        // wrapping to 44.
        head.connectedClients = static_cast<std::uint8_t>(std::min(clients, 255));
        head.liveViewers = static_cast<std::uint8_t>(std::min(viewers, 255));
        block.resize(TQ_STREAM_FRAME_HEAD_SIZE);
        TQ_StreamFrameHead_Write(&head, block.data());
    };

    while (running_) {
        const HostileMode mode = hostile_;
        // The offset cancels the time already passed: with 5000 ms on the stamp it is minus 5000
        // minus kTsWrapLeadMs, so the next stamp lies kTsWrapLeadMs below 2^32 and wraps that long
        // afterwards. Leaving the mode sets the offset back to 0.
        if (mode != lastMode) {
            // ts_wrap: the stamps go on from just below the wrap.
            tsOffset = mode == HostileMode::TsWrap
                           ? 0u - kTsWrapLeadMs - static_cast<std::uint32_t>(platform::monotonicMs() - epoch + 1)
                           : 0u;
            // Made at the first use of the mode and then kept for the life of the loop.
            if (mode == HostileMode::HugeJpeg && hugeJpeg.empty() && source_)
                hugeJpeg = jpegClaimingSize(source_->snapshot(1), kHugePicture, kHugePicture);
            lastMode = mode;
        }
        const auto all = sessions();
        if (mode == HostileMode::StatusSpoof && platform::monotonicMs() >= nextSpoof) {
            std::uint8_t rec[TQ_StatusEventLayout::kSize] = {};
            putLe32(rec + TQ_StatusEventLayout::OffStatus,
                    static_cast<std::uint32_t>(kSpoofedStatuses[spoofIdx++ % std::size(kSpoofedStatuses)]));
            for (const auto &s : all)
                s->sendMessage(TQ_Msg::Status, rec, sizeof(rec));
            nextSpoof = platform::monotonicMs() + kSpoofPeriodMs;
        }
        bool wantVideo = false, wantAudio = false;
        int clients = 0, viewers = 0;
        for (const auto &s : all) {
            if (!s->online())
                continue;
            ++clients;
            viewers += s->video ? 1 : 0;
            wantVideo = wantVideo || s->video;
            wantAudio = wantAudio || s->audio;
        }
        const std::uint64_t now = platform::monotonicMs();
        if (!wantVideo && !wantAudio) {
            std::unique_lock<std::mutex> l(streamMutex_);
            streamCv_.wait_for(l, std::chrono::milliseconds(50));
            // Moves both clocks along while nobody watches, so the first viewer gets a frame at
            // once and not a backlog. The wait needs no condition, as the 50 ms limit covers a
            // missed wake-up.
            nextVideo = nextAudio = platform::monotonicMs();
            continue;
        }
        const std::uint64_t burst = static_cast<std::uint64_t>(videoBurst_.load());
        // Waits until the last frame of a burst is due. With a burst of 3, a period of 66 and
        // nextVideo 1000, three frames leave at 1132, stamped 1000, 1066 and 1132; nextVideo then
        // becomes 1198.
        if (wantVideo && now >= nextVideo + (burst - 1) * framePeriod) {
            const int res = records_.resolution();
            // A new resolution set by a client takes effect here: the other loop is fetched and
            // played from its first frame.
            if (!video || res != videoRes) {
                video = source_ ? source_->video(config_.videoCodec, res, config_.fps, config_.keyInterval) : nullptr;
                videoRes = res;
                vIdx = 0;
            }
            for (std::uint64_t k = 0; k < burst && video && !video->frames.empty(); ++k) {
                const EncodedFrame *f = &video->frames[vIdx % video->frames.size()];
                ++vIdx;
                int codec = video->codec;
                // Lives outside the branches because f points to it until the frame has been sent
                // to the last viewer.
                EncodedFrame hostileFrame;
                if (mode == HostileMode::HugeJpeg && !hugeJpeg.empty()) {
                    hostileFrame = {hugeJpeg, true};
                    codec = 1;
                    f = &hostileFrame;
                } else if (mode == HostileMode::GarbageVideo) {
                    // Between 1 and 32768 random bytes, so the frame is never empty. It is marked
                    // as key so that viewers still waiting for a key frame get it too.
                    hostileFrame.data.resize(1 + randombytes_uniform(32 * 1024));
                    randombytes_buf(hostileFrame.data.data(), hostileFrame.data.size());
                    hostileFrame.key = true;
                    f = &hostileFrame;
                }
                // In a burst every frame keeps the time it was due.
                frameHead(codec, f->key, f->data.size(), burst == 1 ? now : nextVideo + k * framePeriod, viewers,
                          clients);
                for (const auto &s : all) {
                    if (!s->online() || !s->video)
                        continue;
                    // A new viewer is passed over until a key frame comes, because delta frames
                    // build on earlier ones it has not seen.
                    if (s->needKey && !f->key)
                        continue;
                    s->needKey = false;
                    if (s->send(wire::Stream, block.data(), block.size(), f->data.data(), f->data.size()))
                        ++framesSent_;
                }
            }
            nextVideo += burst * framePeriod;
            // With a burst of 1 and a period of 66, a nextVideo of 1066 at time 1500 is moved to
            // 1566.
            if (nextVideo + (burst - 1) * framePeriod < now)
                nextVideo = now + framePeriod; // fell behind: skip, do not burst
        }
        if (wantAudio && now >= nextAudio) {
            if (!audio && source_ && config_.audioCodec)
                audio = source_->audio(config_.audioCodec, config_.audioRate);
            if (audio && !audio->blocks.empty()) {
                const auto &b = audio->blocks[aIdx++ % audio->blocks.size()];
                frameHead(audio->codec, true, b.size(), now, viewers, clients);
                for (const auto &s : all)
                    if (s->online() && s->audio)
                        s->send(wire::Stream, block.data(), block.size(), b.data(), b.size());
            }
            // The 40 ms step keeps the clock moving when no sound could be loaded; without it the
            // due time would stay in the past and the loop would spin.
            nextAudio += static_cast<std::uint64_t>(audio ? audio->blockMs : 40);
            if (nextAudio < now)
                nextAudio = now;
        }
        // A kind nobody wants counts as infinitely far away, so it does not shorten the sleep.
        const std::uint64_t due = std::min(wantVideo ? nextVideo + (burst - 1) * framePeriod : UINT64_MAX,
                                           wantAudio ? nextAudio : UINT64_MAX);
        const std::uint64_t after = platform::monotonicMs();
        if (due > after) {
            std::unique_lock<std::mutex> l(streamMutex_);
            // The cap of 50 ms bounds how late the loop notices a stop or a new viewer if the
            // notice came while it was sending.
            streamCv_.wait_for(l, std::chrono::milliseconds(std::min<std::uint64_t>(due - after, 50)));
        }
    }
}

} // namespace emulator
