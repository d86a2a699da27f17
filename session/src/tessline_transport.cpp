/*
 * Carries a byte stream with time limits over one channel of a peer-to-peer library session.
 * Sends, receives and waits register through enter() and leave(), and loop over short library
 * waits so that they notice down_ and their deadline. shutdown() refuses new calls, wakes the
 * running ones and waits until they have left before it closes the library session, so the handle
 * is not used after its close.
 */
#include "session/tessline_transport.h"

#include "tessline/tessline_api.h"
#include "tessline/tessline_internal.h" // waits on the library's signals; its close, bounded in time

#include "platform/time.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace session {

using platform::IoResult;

namespace {

constexpr std::uint8_t kChannel = 0;
// Writes go in pieces so the backlog is checked often during a large frame.
constexpr std::size_t kWritePiece = 64u * 1024;
// A wait on the library lasts at most this long before the caller looks
// again (shutdown and the library's own signals end it sooner).
constexpr int kStepMs = 100;
constexpr int kCloseAckWaitMs = 200;

class Deadline {
public:
    // A negative time-out counts as zero, which means already expired.
    explicit Deadline(int timeoutMs)
        : end_(platform::monotonicMs() + static_cast<std::uint64_t>(std::max(0, timeoutMs)))
    {
    }
    int left() const
    {
        const std::uint64_t now = platform::monotonicMs();
        // Compared before subtracting, because the values are unsigned: with end_ at 1000 and now
        // at 1001 the difference would wrap to a huge number.
        return now >= end_ ? 0 : static_cast<int>(std::min<std::uint64_t>(end_ - now, INT_MAX));
    }

private:
    std::uint64_t end_;
};

} // namespace

TesslineTransport::TesslineTransport(int handle) : handle_(handle) {}

TesslineTransport::~TesslineTransport()
{
    shutdown();
}

bool TesslineTransport::enter()
{
    // The test and the count share one lock, so shutdown() either sees this call counted or the
    // call is refused. Each true result needs one leave().
    std::lock_guard<std::mutex> g(mutex_);
    if (down_)
        return false;
    ++calls_;
    return true;
}

void TesslineTransport::leave()
{
    std::lock_guard<std::mutex> g(mutex_);
    if (--calls_ == 0)
        idle_.notify_all();
}

IoResult TesslineTransport::failure(int rc)
{
    if (rc == TESSLINE_ERR_REMOTE_CLOSED)
        return IoResult::Closed;
    // Only a session time-out marks the connection as lost; other errors leave lost_ as it was.
    if (rc == TESSLINE_ERR_SESSION_TIMEOUT)
        lost_ = true;
    return IoResult::Error;
}

IoResult TesslineTransport::sendAll(const void *data, std::size_t n, int timeoutMs)
{
    if (!enter())
        return IoResult::Error;
    const Deadline deadline(timeoutMs);
    const char *p = static_cast<const char *>(data);
    // The loop leaves by break, not return, so that leave() runs; a missed one would keep
    // shutdown() waiting forever.
    IoResult result = IoResult::Ok;
    while (n > 0) {
        if (down_) {
            result = IoResult::Error;
            break;
        }
        std::uint32_t pending = 0;
        const int rc = Tessline_Check_Buffer(handle_, kChannel, &pending, nullptr);
        if (rc < 0) {
            result = failure(rc);
            break;
        }
        // The deadline matters only while the backlog is too large, so a zero time-out still sends
        // as long as there is room. After a time-out part of the data may already have gone out.
        if (pending > kSendBacklog) {
            if (deadline.left() == 0) {
                result = IoResult::Timeout;
                break;
            }
            (void)tessline::waitChannel(handle_, kChannel, false, kSendBacklog, std::min(kStepMs, deadline.left()),
                                        &down_);
            continue;
        }
        // A frame of 150000 bytes goes out as 65536, 65536 and 18928.
        const std::size_t piece = std::min(n, kWritePiece);
        const int written = Tessline_Write(handle_, kChannel, p, static_cast<std::int32_t>(piece));
        if (written < 0) {
            result = failure(written);
            break;
        }
        p += piece;
        n -= piece;
    }
    leave();
    return result;
}

IoResult TesslineTransport::recvAll(void *data, std::size_t n, int timeoutMs)
{
    if (!enter())
        return IoResult::Error;
    const Deadline deadline(timeoutMs);
    char *p = static_cast<char *>(data);
    IoResult result = IoResult::Ok;
    while (n > 0) {
        if (down_) {
            result = IoResult::Error;
            break;
        }
        const int got = tessline::readNow(handle_, kChannel, p, static_cast<int>(std::min<std::size_t>(n, INT_MAX)));
        if (got < 0) {
            result = failure(got);
            break;
        }
        p += got;
        n -= static_cast<std::size_t>(got);
        // Tested before the deadline, so a read that completes at the last moment is Ok and not a
        // time-out.
        if (n == 0)
            break;
        // Reads again at once after a partial read; the deadline is looked at only when nothing
        // was there. With 10 bytes wanted and 4 read, the next round asks for 6.
        if (got > 0)
            continue;
        const int left = deadline.left();
        if (left == 0) {
            result = IoResult::Timeout;
            break;
        }
        // Woken once the rest is there, not by each datagram of it.
        (void)tessline::waitChannel(handle_, kChannel, true,
                                    static_cast<std::uint32_t>(std::min<std::size_t>(n, UINT32_MAX)),
                                    std::min(kStepMs, left), &down_);
    }
    leave();
    return result;
}

IoResult TesslineTransport::waitReadable(int timeoutMs)
{
    if (!enter())
        return IoResult::Error;
    const Deadline deadline(timeoutMs);
    IoResult result = IoResult::Timeout;
    for (;;) {
        if (down_) {
            result = IoResult::Error;
            break;
        }
        std::uint32_t readable = 0;
        const int rc = Tessline_Check_Buffer(handle_, kChannel, nullptr, &readable);
        // At the end of the stream a read returns at once: the rest, then the end.
        if (rc == TESSLINE_ERR_REMOTE_CLOSED || rc == TESSLINE_ERR_SESSION_TIMEOUT || (rc == 0 && readable > 0)) {
            // A closed or timed-out session counts as readable, so the caller goes on to
            // recvAll(), which gets any remaining bytes and then reports the end.
            result = IoResult::Ok;
            break;
        }
        if (rc < 0) {
            result = failure(rc);
            break;
        }
        const int left = deadline.left();
        if (left == 0)
            break;
        (void)tessline::waitChannel(handle_, kChannel, true, 0, std::min(kStepMs, left), &down_);
    }
    leave();
    return result;
}

void TesslineTransport::shutdown()
{
    std::unique_lock<std::mutex> l(mutex_);
    // Set before the wake-up below, so that woken loops find it and leave.
    down_ = true;
    // A second call returns here at once, even if the first is still waiting or closing.
    if (closed_)
        return;
    closed_ = true;
    tessline::wakeWaiters(handle_);
    // The wait gives up mutex_ while it sleeps, which lets the running calls get through leave().
    idle_.wait(l, [this] { return calls_ == 0; });
    // Unlocked before the close, which can take a while, so that late callers of enter() are
    // refused without waiting for it.
    l.unlock();
    // Lets a last frame (a Bye) reach the peer before the close.
    (void)tessline::closeSession(handle_, false, kCloseAckWaitMs);
}

} // namespace session
