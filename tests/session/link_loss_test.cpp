// How a session ends when its link fails, for each session family: the same
// scenarios by handle over an address and by DID over the peer-to-peer
// library, against the emulated camera in this process.
#include "Kvp2pFamily.h"
#include "RqFamily.h"
#include "SessionRecorder.h"
#include "TestWait.h"

#include "platform/socket.h"
#include "platform/time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using sessiontest::kShortLinkLossMs;
using sessiontest::kWaitMs;
using sessiontest::StatusRecord;

template <typename Family> class LinkLoss : public sessiontest::SessionTest<Family> {
protected:
    // Gives the sessions after it the short link-loss time. The device
    // derives a user's password key at the user's first login, which a loaded
    // machine stretches past the short time: that login comes first, under
    // the loose time.
    void shortenLinkLoss()
    {
        this->connectOnline();
        ASSERT_EQ(this->disconnect(), 0);
        this->renew();
        Session_SetTimeouts(0, kShortLinkLossMs, 0, 0);
    }
};

struct FamilyName {
    template <typename Family> static std::string GetName(int)
    {
        return std::is_same<Family, sessiontest::RqFamily>::value ? "Rq" : "Kvp2p";
    }
};

using Families = ::testing::Types<sessiontest::RqFamily, sessiontest::Kvp2pFamily>;
TYPED_TEST_SUITE(LinkLoss, Families, FamilyName);

} // namespace

// A link that stops answering is a time-out, well within the link-loss time
// twice over, and its session can still be closed.
TYPED_TEST(LinkLoss, ALinkThatStopsAnsweringTimesOut)
{
    ASSERT_NO_FATAL_FAILURE(this->shortenLinkLoss());
    this->connectOnline();
    const std::uint64_t t0 = platform::monotonicMs();
    this->dev->dropLinks();
    const StatusRecord s = this->rec->waitTerminal(4 * kShortLinkLossMs);
    EXPECT_EQ(s.status, SESSION_STATUS_TIMEOUT);
    EXPECT_EQ(s.value, SESSION_REASON_NO_ANSWER);
    EXPECT_LT(platform::monotonicMs() - t0, 3u * kShortLinkLossMs);
    EXPECT_EQ(this->disconnect(), 0);

    // The next session on the same handle or DID comes online again.
    this->renew();
    this->connectOnline();
}

// The device ending the session is a disconnect, said to come from the peer.
TYPED_TEST(LinkLoss, TheDeviceEndingTheSessionIsADisconnect)
{
    this->connectOnline();
    this->dev->closeSessions();
    const StatusRecord s = this->rec->waitTerminal(kWaitMs);
    EXPECT_EQ(s.status, SESSION_STATUS_DISCONNECTED);
    EXPECT_EQ(s.value, SESSION_REASON_PEER_CLOSED);
    EXPECT_EQ(this->disconnect(), 0);

    this->renew();
    this->connectOnline();
}

// The device's side going away entirely is a disconnect too.
TYPED_TEST(LinkLoss, TheDeviceGoingAwayIsADisconnect)
{
    this->connectOnline();
    this->emu.stop();
    EXPECT_EQ(this->rec->waitTerminal(kWaitMs).status, SESSION_STATUS_DISCONNECTED);
    EXPECT_EQ(this->disconnect(), 0);
}

namespace {

using RqLinkLoss = LinkLoss<sessiontest::RqFamily>;

} // namespace

// Where nothing listens any more, a connect fails as unreachable, and the
// layer does not retry it.
TEST_F(RqLinkLoss, NothingListeningIsAConnectFailureThatIsNotRetried)
{
    const std::uint16_t port = dev->port();
    emu.stop();
    rec->attach();
    const TQ_RQConnectInfo i = info("admin", "right-pw", port);
    ASSERT_EQ(RQ_Connect(handle, &i), 0);
    const StatusRecord s = rec->waitTerminal();
    EXPECT_EQ(s.status, SESSION_STATUS_CONNECT_FAILED);
    EXPECT_EQ(s.value, SESSION_REASON_UNREACHABLE);
    testsupport::runFor(200);
    EXPECT_EQ(rec->statuses(), (std::vector<int>{SESSION_STATUS_CONNECTING, SESSION_STATUS_CONNECT_FAILED}));
}

// A peer that accepts the connection and never speaks loses the link during
// login: a time-out.
TEST_F(RqLinkLoss, APeerSilentDuringLoginTimesOut)
{
    Session_SetTimeouts(0, kShortLinkLossMs, 0, 0);
    platform::TcpListener silent;
    ASSERT_TRUE(silent.listen("127.0.0.1", 0));
    rec->attach();
    const TQ_RQConnectInfo i = info("admin", "right-pw", silent.port());
    ASSERT_EQ(RQ_Connect(handle, &i), 0);
    platform::TcpSocket peer;
    ASSERT_EQ(silent.accept(&peer, kWaitMs), platform::IoResult::Ok);
    EXPECT_EQ(rec->waitTerminal(4 * kShortLinkLossMs).status, SESSION_STATUS_TIMEOUT);
}

// One byte every 250 ms never lets a per-byte timer fire; login and each
// frame have deadlines of their own instead.
TEST_F(RqLinkLoss, ADeviceTricklingBytesLosesTheLinkInTime)
{
    struct Case {
        const char *name;
        bool afterLogin;
    };
    ASSERT_NO_FATAL_FAILURE(shortenLinkLoss());
    for (const Case c : {Case{"during login", false}, Case{"after login", true}}) {
        renew();
        if (c.afterLogin) {
            connectOnline();
            dev->setHostile(emulator::HostileMode::SlowLoris, 250);
        } else {
            dev->setHostile(emulator::HostileMode::SlowLoris, 250);
            const TQ_RQConnectInfo i = info();
            ASSERT_EQ(RQ_Connect(handle, &i), 0);
            rec->attach();
        }
        const std::uint64_t t0 = platform::monotonicMs();
        const StatusRecord s = rec->waitTerminal(8 * kShortLinkLossMs);
        EXPECT_EQ(s.status, SESSION_STATUS_TIMEOUT) << c.name;
        EXPECT_EQ(s.value, SESSION_REASON_NO_ANSWER) << c.name;
        EXPECT_LT(platform::monotonicMs() - t0, 8u * kShortLinkLossMs) << c.name;
        if (!c.afterLogin) {
            EXPECT_EQ(rec->statuses(), (std::vector<int>{SESSION_STATUS_CONNECTING, SESSION_STATUS_INITIALISING,
                                                         SESSION_STATUS_TIMEOUT}));
        }
        RQ_Disconnect(handle);
        dev->setHostile(emulator::HostileMode::None);
    }
}
