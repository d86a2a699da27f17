// One session with a device, as the client libraries run it: an I/O thread
// that logs in, reads and keeps the link alive, a stream thread and a message
// thread that call back. Not exported.
#pragma once

#include "session/frame_io.h"
#include "session/session_types.h"
#include "session/transport.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace session {

struct Timing {
    int keepAliveMs = 2000;
    int linkLossMs = 10000;
    int connectTimeoutMs = 10000;
    int callbackWaitMs = 1000;
};

Timing currentTiming();

// Where a session's callbacks go: the callbacks registered for a handle or a
// DID. Thread-safe; registration may change at any time.
class Delivery {
public:
    virtual ~Delivery() = default;
    // False when no message callback is registered yet: the message is held.
    virtual bool message(int type, const std::uint8_t *data, int n) = 0;
    // False when no event callback is registered yet: the event is held.
    virtual bool event(int type, const std::uint8_t *data, int n) = 0;
    // Frames without a stream callback are dropped, never held.
    virtual void stream(const std::uint8_t *data, int n) = 0;
};

class ClientSession : public std::enable_shared_from_this<ClientSession> {
public:
    struct OpenResult {
        std::unique_ptr<Transport> transport;
        int status = SESSION_STATUS_CONNECT_FAILED; // when transport is null
        int reason = SESSION_REASON_UNREACHABLE;
    };
    // Opens the byte stream to the device; may block up to the connect time-out
    // and should give up soon once cancel is set.
    using Opener = std::function<OpenResult(const std::atomic<bool> &cancel, const Timing &)>;

    ClientSession(std::shared_ptr<Delivery> delivery, Opener opener, std::string user, std::string password,
                  Timing timing);
    ~ClientSession();

    void start();
    // Ends the session. No callback starts after it returns; a callback still
    // running is waited for up to callbackWaitMs (never the caller's own).
    void stop();

    int sendCommand(int type, const char *record, int length);
    int sendTalk(const char *data, int length, long long timestampMs);
    // SESSION_ERR_NO_DATA until login delivered the record.
    int avRecord(TQ_AVCodecInfo *out) const;

private:
    struct Link {
        std::unique_ptr<Transport> transport;
        std::unique_ptr<FrameIo> io;
    };
    struct Item {
        bool isEvent = false;
        int type = 0;
        std::vector<std::uint8_t> data;
    };

    void ioLoop();
    void streamLoop();
    void messageLoop();
    bool login(Link &link);
    void runOnline(Link &link);
    void postMessage(bool isEvent, int type, const std::uint8_t *data, std::size_t n);
    void postStatus(int status, int value);
    // Ends the session with a terminal status, once, unless stopping.
    void fail(int status, int reason);
    // The stream ended: the peer closed it, or the link stopped answering.
    void failClosed(const Link &l);
    std::shared_ptr<Link> link() const;
    int sendSealed(std::uint8_t inner, const std::uint8_t *prefix, std::size_t prefixLen, const char *data, int n);

    std::shared_ptr<Delivery> delivery_;
    Opener opener_;
    std::string user_;
    std::string password_;
    const Timing timing_;

    std::atomic<bool> stopping_{false};
    std::atomic<bool> ended_{false};
    std::atomic<bool> online_{false};

    mutable std::mutex linkMutex_;
    std::shared_ptr<Link> link_;

    mutable std::mutex avMutex_;
    bool haveAv_ = false;
    TQ_AVCodecInfo av_{};

    std::mutex qMutex_;
    std::condition_variable qCv_;
    std::deque<Item> messages_;
    std::size_t messageBytes_ = 0;
    std::deque<std::vector<std::uint8_t>> frames_;
    std::size_t frameBytes_ = 0;

    std::mutex exitMutex_;
    std::condition_variable exitCv_;
    bool streamExited_ = false;
    bool messageExited_ = false;

    std::thread ioThread_, streamThread_, messageThread_;
};

} // namespace session
