// The session's own threads: stopping one that no callback holds up.
#include "client_session.h"

#include "platform/time.h"

#include "TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct QuietDelivery : session::Delivery {
    bool message(int, const std::uint8_t *, int) override { return true; }
    bool event(int, const std::uint8_t *, int) override { return true; }
    void stream(const std::uint8_t *, int) override {}
};

} // namespace

// The callback threads wait for work; a stop that reached one of them just
// after its check and before its wait was lost, so every such stop waited out
// the whole callback time and left the thread asleep for good.
TEST(ClientSessionStop, ReturnsAtOnceWhenNoCallbackRuns)
{
    session::Timing timing;
    timing.callbackWaitMs = 20000;
    timing.connectTimeoutMs = 60000;
    const auto openerWaitingForCancel = [](const std::atomic<bool> &cancel, const session::Timing &) {
        while (!cancel)
            platform::sleepMs(1);
        return session::ClientSession::OpenResult{};
    };
    std::uint64_t longest = 0;
    for (int round = 0; round < 1000; ++round) {
        auto s = std::make_shared<session::ClientSession>(std::make_shared<QuietDelivery>(), openerWaitingForCancel,
                                                          "admin", "pw", timing);
        s->start();
        const std::uint64_t t0 = platform::monotonicMs();
        s->stop();
        longest = std::max(longest, platform::monotonicMs() - t0);
    }
    // Far below the callback time, which a lost wake-up waits out whole.
    EXPECT_LT(longest, static_cast<std::uint64_t>(testsupport::scaledMs(5000)));
}
