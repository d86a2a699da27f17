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

// A stop reaches a callback thread at any point of its wait for work, also
// between its check and its wait, so stopping never waits out the callback
// time.
TEST(ClientSessionStop, ReturnsAtOnceWhenNoCallbackRuns)
{
    session::Timing timing;
    timing.callbackWaitMs = 20000;
    timing.connectTimeoutMs = 60000;
    // An opener that gives up only when cancelled, checking now and then as a
    // real one does between its attempts.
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
