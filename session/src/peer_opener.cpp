#include "peer_opener.h"

#include "session/tessline_transport.h"

#include "tessline/tessline_api.h"
#include "tessline/tessline_internal.h"

#include "platform/time.h"

#include <thread>

namespace session {
namespace {

constexpr int kWatchStepMs = 10;

std::atomic<bool> g_lanSearch{false};

// Opens a library session to did as a client and returns its handle, or the
// library's negative result; gives up soon once cancel is set, without
// breaking the connects of other cameras.
int connectPeer(const std::string &did, std::uint8_t flags, const std::atomic<bool> &cancel)
{
    return tessline::QRVN_Connect_Do(did.c_str(), flags, 0, nullptr, &cancel);
}

// Sets its flag once the caller's cancel is set or the time is up.
class CancelWatch {
public:
    CancelWatch(const std::atomic<bool> &outer, int timeoutMs)
        : thread_([this, &outer, timeoutMs] {
              const std::uint64_t end = platform::monotonicMs() + static_cast<std::uint64_t>(std::max(0, timeoutMs));
              while (!done_) {
                  if (outer) {
                      flag_ = true;
                      return;
                  }
                  if (platform::monotonicMs() >= end) {
                      timedOut_ = true;
                      flag_ = true;
                      return;
                  }
                  platform::sleepMs(kWatchStepMs);
              }
          })
    {
    }
    ~CancelWatch()
    {
        done_ = true;
        thread_.join();
    }
    const std::atomic<bool> &flag() const { return flag_; }
    bool timedOut() const { return timedOut_; }

private:
    std::atomic<bool> done_{false}, flag_{false}, timedOut_{false};
    std::thread thread_;
};

} // namespace

bool peerLanSearch()
{
    return g_lanSearch;
}

ConnectOutcome outcomeOfConnect(int rc, bool timedOut)
{
    ConnectOutcome o;
    switch (rc) {
    case TESSLINE_ERR_INVALID_ID:
    case TESSLINE_ERR_INVALID_PREFIX:
        o.status = SESSION_STATUS_INVALID_ID;
        o.reason = SESSION_REASON_NONE;
        break;
    case TESSLINE_ERR_DEVICE_NOT_ONLINE:
        o.status = SESSION_STATUS_OFFLINE;
        o.reason = SESSION_REASON_NONE;
        break;
    case TESSLINE_ERR_TIME_OUT:
        break;
    case TESSLINE_ERR_CONNECT_BROKEN:
        // Broken by our own time-out, the device did not answer; otherwise the
        // session is being stopped and reports nothing.
        o.stopped = !timedOut;
        break;
    default: // no free session, no socket, no memory, not initialised
        o.reason = SESSION_REASON_LOCAL_ERROR;
        break;
    }
    return o;
}

PeerOpener tesslineOpener()
{
    return [](const std::string &did, const std::atomic<bool> &cancel, const Timing &timing) {
        ClientSession::OpenResult r;
        const std::uint8_t flags = peerLanSearch() ? 1 : 0;
        int rc;
        bool timedOut;
        {
            const CancelWatch watch(cancel, timing.connectTimeoutMs);
            rc = connectPeer(did, flags, watch.flag());
            timedOut = watch.timedOut();
        }
        if (rc >= 0) {
            r.transport = std::make_unique<TesslineTransport>(rc);
            return r;
        }
        const ConnectOutcome o = outcomeOfConnect(rc, timedOut);
        r.status = o.status;
        r.reason = o.reason;
        return r;
    };
}

} // namespace session

extern "C" void Session_SetP2PLanSearch(int on)
{
    session::g_lanSearch = on != 0;
}
