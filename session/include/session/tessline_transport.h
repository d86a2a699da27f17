// A session's byte stream on channel 0 of one peer-to-peer library session.
#pragma once

#include "session/transport.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace session {

class TesslineTransport : public Transport {
public:
    // Written bytes not yet acknowledged beyond which a send waits, so a slow
    // link times a send out as a full TCP socket does, and the library's own
    // write limit is never reached.
    static constexpr std::uint32_t kSendBacklog = 256u * 1024;

    // Takes over an open library handle; shutdown or destruction closes it.
    explicit TesslineTransport(int handle);
    ~TesslineTransport() override;
    TesslineTransport(const TesslineTransport &) = delete;
    TesslineTransport &operator=(const TesslineTransport &) = delete;

    // Timeout when the backlog does not drain in time; Closed once the peer
    // closed; Error on a lost link (linkLost) or a local failure.
    platform::IoResult sendAll(const void *data, std::size_t n, int timeoutMs) override;
    // Timeout when fewer than n bytes came in time; Closed once the peer
    // closed and everything it sent was read; Error as for sendAll.
    platform::IoResult recvAll(void *data, std::size_t n, int timeoutMs) override;
    // Ok when a read would return at once (bytes, or the end of the stream).
    platform::IoResult waitReadable(int timeoutMs) override;
    // Wakes blocked callers, waits at most 200 ms for written bytes to be
    // acknowledged, then closes the handle. Later calls fail.
    void shutdown() override;
    bool linkLost() const override { return lost_; }

    int handle() const { return handle_; }

private:
    // Every use of the handle runs between enter and leave, so shutdown never
    // closes it (and lets the slot be reused) under a running call.
    bool enter();
    void leave();
    platform::IoResult failure(int rc);

    const int handle_;
    std::mutex mutex_;
    std::condition_variable idle_;
    int calls_ = 0;
    std::atomic<bool> down_{false};
    bool closed_ = false;
    std::atomic<bool> lost_{false};
};

} // namespace session
