// The control interface, checked through a real client session.
#include "emulator/emulator.h"
#include "session/rq_appsdk.h"

#include "TestWait.h"
#include "platform/time.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

// Each step of a login holds the other side's password hash, which a busy
// machine stretches to seconds: no link here is lost before it hangs.
constexpr int kLinkLossMs = 10000;

// Collects what the client session delivers, so that a test can wait for one message type at a
// time. The callback adds at the end and take() removes the oldest match. Messages of other types
// stay queued, so answers may be taken in a different order from their arrival.
struct Inbox {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::pair<int, std::vector<std::uint8_t>>> messages;

    // Static because the session takes a plain function pointer; the inbox itself travels in the
    // user argument. The record is copied, so the inbox does not depend on the sender's buffer.
    static int onMessage(int, int type, const char *rec, int len, void *user)
    {
        auto *in = static_cast<Inbox *>(user);
        std::lock_guard<std::mutex> g(in->m);
        in->messages.push_back({type, std::vector<std::uint8_t>(rec, rec + len)});
        in->cv.notify_all();
        return 0;
    }
    // The first message of this type not yet taken, or empty after the wait.
    bool take(int type, int timeoutMs, std::vector<std::uint8_t> *out = nullptr)
    {
        std::unique_lock<std::mutex> l(m);
        bool found = false;
        // The condition is tested once before any waiting, so a timeout of 0 simply asks whether a
        // message is already there. It runs with the lock held and may therefore change the list.
        cv.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] {
            for (auto it = messages.begin(); it != messages.end(); ++it)
                if (it->first == type) {
                    if (out)
                        *out = it->second;
                    // Erasing ends the use of the iterator, so the search must return straight
                    // after it.
                    messages.erase(it);
                    found = true;
                    return true;
                }
            return false;
        });
        return found;
    }
};

// Connects a client session as the user and waits until it is online.
void connectAs(int port, const char *user, const char *password, Inbox *inbox, int *handle)
{
    ASSERT_EQ(RQ_CreateHandle(handle), 0);
    // The callback is set before connecting; otherwise the first status messages could be missed
    // and the loop below would wait in vain.
    ASSERT_EQ(RQ_SetMsgCallback(*handle, &Inbox::onMessage, inbox), 0);
    TQ_RQConnectInfo i;
    std::memset(&i, 0, sizeof(i));
    std::strcpy(i.address, "127.0.0.1");
    i.port = port;
    std::strcpy(i.user, user);
    std::strcpy(i.password, password);
    ASSERT_EQ(RQ_Connect(*handle, &i), 0);
    std::vector<std::uint8_t> st;
    // Type 256 is the session status, with the state in its first byte. Earlier states on the way
    // to being online are taken and dropped, and the time limit applies to each of them, not to
    // the whole login.
    do {
        ASSERT_TRUE(inbox->take(256, testsupport::scaledMs(5000), &st));
    } while (st[0] != SESSION_STATUS_CONNECTED);
}

class EmulatorControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The timeouts are set before anything connects. The client's link loss time matches the
        // one given to the device below, so that neither side gives up on the other during a slow
        // login.
        Session_SetTimeouts(150, kLinkLossMs, 2000, 2000);
        emulator::DeviceConfig c;
        c.name = "cam1";
        c.users = {{"admin", "pw", 1}};
        c.linkLossMs = kLinkLossMs;
        ASSERT_TRUE(emu.start({c}));
        // The configuration names no port, so the client has to ask the running device for it. An
        // ASSERT that fails inside connectAs leaves only that helper, not SetUp.
        connectAs(emu.device(0)->port(), "admin", "pw", &inbox, &handle);
    }
    void TearDown() override
    {
        // The client goes first, while the emulator it talks to and the inbox its callback writes
        // to both still exist.
        RQ_ReleaseHandle(&handle);
        emu.stop();
    }
    emulator::Emulator emu;
    Inbox inbox;
    int handle = 0;
};

} // namespace

TEST_F(EmulatorControl, AnswersAndRejectsCommands)
{
    const std::string list = emu.control("devices");
    EXPECT_NE(list.find("0 cam1 127.0.0.1:" + std::to_string(emu.device(0)->port()) + " sessions=1"), std::string::npos)
        << list;
    EXPECT_NE(emu.control("help").find("malformed"), std::string::npos);
    const std::string dump = emu.control("dump cam1 289");
    // The record has 116 bytes, printed as two hex digits each, then a newline and "ok\n": 232 + 1
    // + 3 = 236 characters.
    EXPECT_EQ(dump.size(), 116u * 2 + 1 + 3);
    EXPECT_EQ(dump.substr(dump.size() - 3), "ok\n");
    // A device can be given by its index as well as by its name.
    EXPECT_EQ(emu.control("dump 0 325").find("error"), std::string::npos);
    for (const char *bad : {"dump cam9 289", "dump cam1 77", "delay cam1 -5", "login cam1 maybe", "refuse cam1 x",
                            "malformed cam1 nice", "event cam1 5 zz", "frobnicate cam1", "drop", "hostile cam1 evil",
                            "hostile cam1 slow_loris 0", "hostile cam1"})
        EXPECT_EQ(emu.control(bad).rfind("error", 0), 0u) << bad;
    EXPECT_EQ(emu.control(""), "");
}

TEST_F(EmulatorControl, TheManageFlagReachesTheUserList)
{
    std::vector<std::uint8_t> list;
    for (const char *flag : {"0", "1"}) {
        // The flag is in force once the command has returned "ok", so the very next user list must
        // carry it. It is the third byte of the 584-byte record.
        ASSERT_EQ(emu.control(std::string("manage cam1 ") + flag), "ok\n");
        ASSERT_EQ(RQ_SendCommand(handle, 324, nullptr, 0), 0);
        ASSERT_TRUE(inbox.take(325, 3000, &list));
        ASSERT_EQ(list.size(), 584u);
        EXPECT_EQ(list[2], flag[0] - '0');
    }
    EXPECT_EQ(emu.control("manage cam1 2").rfind("error", 0), 0u);
}

TEST_F(EmulatorControl, RefuseDelayStatusAndEventReachTheClient)
{
    // A refused request gets no answer at all, not an error, so the check is that 300 ms pass in
    // silence. "none" lifts the refusal for the steps that follow.
    ASSERT_EQ(emu.control("refuse cam1 288"), "ok\n");
    ASSERT_EQ(RQ_SendCommand(handle, 288, nullptr, 0), 0);
    EXPECT_FALSE(inbox.take(289, 300));
    ASSERT_EQ(emu.control("refuse cam1 none"), "ok\n");

    ASSERT_EQ(emu.control("delay cam1 250"), "ok\n");
    const std::uint64_t t0 = platform::monotonicMs();
    ASSERT_EQ(RQ_SendCommand(handle, 288, nullptr, 0), 0);
    EXPECT_TRUE(inbox.take(289, 5000));
    // The limit is 10 ms below the delay that was set, to allow for the rounding of timers.
    EXPECT_GE(platform::monotonicMs() - t0, 240u);
    ASSERT_EQ(emu.control("delay cam1 0"), "ok\n");

    ASSERT_EQ(emu.control("message cam1 500 0a0b"), "ok\n");
    std::vector<std::uint8_t> m;
    ASSERT_TRUE(inbox.take(500, 5000, &m));
    EXPECT_EQ(m, (std::vector<std::uint8_t>{0x0a, 0x0b}));

    // A status record forged by the device never reaches the client as one.
    ASSERT_EQ(emu.control("status cam1 " + std::to_string(SESSION_STATUS_OFFLINE) + " 0"), "ok\n");
    // The message of type 501 serves as a marker. It is sent after the forged status, so once it
    // has arrived the status would be in the inbox too, and a look without waiting is enough.
    ASSERT_EQ(emu.control("message cam1 501 01"), "ok\n");
    ASSERT_TRUE(inbox.take(501, 5000));
    EXPECT_FALSE(inbox.take(256, 0));

    // Offline: the session ends and nothing listens; online again: it does.
    ASSERT_EQ(emu.control("offline cam1"), "ok\n");
    ASSERT_TRUE(inbox.take(256, 5000, &m));
    EXPECT_EQ(m[0], SESSION_STATUS_DISCONNECTED);
    EXPECT_NE(emu.control("devices").find("offline"), std::string::npos);
    ASSERT_EQ(emu.control("online cam1"), "ok\n");
    TQ_RQConnectInfo i;
    std::memset(&i, 0, sizeof(i));
    std::strcpy(i.address, "127.0.0.1");
    // The port is asked for again because the device has started listening anew since the first
    // login.
    i.port = emu.device(0)->port();
    std::strcpy(i.user, "admin");
    std::strcpy(i.password, "pw");
    ASSERT_EQ(RQ_Connect(handle, &i), 0);
    bool online = false;
    // Ends either at the connected state or when no status comes for 5 seconds; the check below
    // tells the two apart.
    while (!online && inbox.take(256, 5000, &m))
        online = m[0] == SESSION_STATUS_CONNECTED;
    EXPECT_TRUE(online);
}

TEST_F(EmulatorControl, FailedSetsChangeNothingAndTheClockRuns)
{
    // Only set requests can be made to fail.
    for (const char *bad : {"fail cam1 288", "fail cam1 x", "clock cam1 soon", "reboot-time cam1 -1"})
        EXPECT_EQ(emu.control(bad).rfind("error", 0), 0u) << bad;

    // 338 stores the time and 339 answers it, with 1 in the first byte for a failure and 0 for
    // success.
    ASSERT_EQ(emu.control("fail cam1 338"), "ok\n");
    std::vector<std::uint8_t> time(80, 0);
    time[0] = 0x10; // 1970, far from the running clock
    ASSERT_EQ(RQ_SendCommand(handle, 338, reinterpret_cast<const char *>(time.data()), 80), 0);
    std::vector<std::uint8_t> m;
    ASSERT_TRUE(inbox.take(339, 5000, &m));
    EXPECT_EQ(m[0], 1);
    const long long now = static_cast<long long>(std::time(nullptr));
    // One second of difference is allowed, since the second may change between the two readings.
    EXPECT_LE(std::llabs(emu.device(0)->records().clock() - now), 1);
    ASSERT_EQ(emu.control("fail cam1 none"), "ok\n");

    // The time record carries the running clock; a stored one moves it.
    ASSERT_EQ(emu.control("clock cam1 3600"), "ok\n");
    // Asks for the time record, whose first four bytes are the time in seconds. The clock was
    // moved an hour ahead, so that hour must show in the answer.
    ASSERT_EQ(RQ_SendCommand(handle, 336, nullptr, 0), 0);
    ASSERT_TRUE(inbox.take(337, 5000, &m));
    std::int32_t utc = 0;
    std::memcpy(&utc, m.data(), 4);
    EXPECT_LE(std::llabs(utc - (static_cast<long long>(std::time(nullptr)) + 3600)), 1);
    // A stored time replaces the earlier shift instead of adding to it: the clock must then read
    // 60 seconds behind, not 3540 ahead.
    const std::int32_t set = static_cast<std::int32_t>(std::time(nullptr)) - 60;
    std::memcpy(time.data(), &set, 4);
    ASSERT_EQ(RQ_SendCommand(handle, 338, reinterpret_cast<const char *>(time.data()), 80), 0);
    ASSERT_TRUE(inbox.take(339, 5000, &m));
    EXPECT_EQ(m[0], 0);
    EXPECT_LE(std::llabs(emu.device(0)->records().clock() - (static_cast<long long>(std::time(nullptr)) - 60)), 1);
}

TEST_F(EmulatorControl, ARebootEndsEverySessionAndListensAgain)
{
    ASSERT_EQ(emu.control("reboot-time cam1 300"), "ok\n");
    ASSERT_EQ(RQ_SendCommand(handle, 406, nullptr, 0), 0);
    std::vector<std::uint8_t> m;
    ASSERT_TRUE(inbox.take(256, 5000, &m));
    EXPECT_EQ(m[0], SESSION_STATUS_DISCONNECTED);
    // Timing starts only when the client has noticed the disconnection, by which time some of the
    // 300 ms may be gone. Hence the lower limit of 200.
    const std::uint64_t t0 = platform::monotonicMs();
    ASSERT_TRUE(testsupport::waitUntil([&] { return emu.device(0)->online() && !emu.device(0)->rebooting(); }, 5000));
    EXPECT_GE(platform::monotonicMs() - t0, 200u);
    EXPECT_EQ(emu.device(0)->sessionCount() <= 1, true);
}

// Reboot (406), factory reset (446) and formatting the card (404) are an
// administrator's, as user changes are: a guest's or an operator's request
// changes nothing.
TEST(EmulatorControlRoles, OnlyAnAdministratorRebootsOrResets)
{
    // The roles are 1 for admin, 2 for op and 3 for guest. Each account gets an emulator of its
    // own, so a change made in one round cannot affect the next.
    const struct {
        const char *user, *password;
        bool obeyed;
    } cases[] = {{"guest", "guestpw", false}, {"op", "oppw", false}, {"admin", "adminpw", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        Session_SetTimeouts(150, kLinkLossMs, 2000, 2000);
        emulator::DeviceConfig config;
        config.name = "porch";
        config.users = {{"admin", "adminpw", 1}, {"op", "oppw", 2}, {"guest", "guestpw", 3}};
        config.linkLossMs = kLinkLossMs;
        config.rebootMs = 300;
        emulator::Emulator emu;
        ASSERT_TRUE(emu.start({config}));
        emulator::EmulatedDevice *device = emu.device(0);
        auto params = device->records().get(289);
        // Keeps the settings as they were before the change below, because a factory reset must
        // bring back exactly these.
        const auto factory = params;
        params[42] = 7; // microphone volume
        ASSERT_TRUE(device->records().put(289, params));
        auto card = device->records().get(401);
        // The four bytes from 108 hold the number lowest byte first, so they read 0x1234.
        // Formatting the card would alter them, which is how an obeyed request from a guest or
        // operator would be noticed.
        card[108] = 0x34; // free space, below the total
        card[109] = 0x12;
        card[110] = card[111] = 0;
        ASSERT_TRUE(device->records().put(401, card));

        Inbox inbox;
        int handle = 0;
        connectAs(device->port(), c.user, c.password, &inbox, &handle);
        std::vector<std::uint8_t> st;

        // The reboot comes last because it ends the session, and requests sent after it might not
        // be handled.
        ASSERT_EQ(RQ_SendCommand(handle, 404, nullptr, 0), 0);
        ASSERT_EQ(RQ_SendCommand(handle, 446, nullptr, 0), 0);
        ASSERT_EQ(RQ_SendCommand(handle, 406, nullptr, 0), 0);
        if (c.obeyed) {
            ASSERT_TRUE(inbox.take(256, 5000, &st));
            EXPECT_EQ(st[0], SESSION_STATUS_DISCONNECTED); // the reboot ended the session
            EXPECT_EQ(device->records().get(289), factory);
        } else {
            // A device answers in order: once the next request is answered,
            // both were handled.
            ASSERT_EQ(RQ_SendCommand(handle, 288, nullptr, 0), 0);
            std::vector<std::uint8_t> got;
            ASSERT_TRUE(inbox.take(289, 5000, &got));
            // The changed settings must come back, not the factory ones, which proves that the
            // reset was ignored.
            EXPECT_EQ(got, params);
            EXPECT_EQ(device->records().get(401), card);
            EXPECT_FALSE(device->rebooting());
            EXPECT_TRUE(device->online());
            EXPECT_FALSE(inbox.take(256, 300));
        }
        // As in TearDown, the client is released before the emulator stops and before the local
        // inbox disappears.
        RQ_ReleaseHandle(&handle);
        emu.stop();
    }
}

// A peer that sends big commands without end: the device's log of received
// commands stays within its byte budget and still holds the newest one.
TEST_F(EmulatorControl, CommandLogStaysBoundedUnderBigCommands)
{
    // 80 records of 128 KiB make 10 MiB, well over the 4 MiB the log may hold, so at most 32 of
    // them can remain.
    constexpr int kCommands = 80;
    const std::vector<char> record(128 * 1024, 0x5A);
    // One at a time: a slow build must not turn this into a test of send time-outs.
    for (int i = 0; i < kCommands; ++i) {
        ASSERT_EQ(RQ_SendCommand(handle, 9000 + i, record.data(), int(record.size())), 0) << i;
        // Each command has its own type number, so this waits for exactly the one just sent and
        // not for an earlier one.
        ASSERT_TRUE(emu.device(0)->waitForCommand(9000 + i, 10000)) << i;
    }
    const int last = 9000 + kCommands - 1;
    const auto log = emu.device(0)->commands();
    std::size_t bytes = 0;
    for (const auto &cmd : log)
        bytes += cmd.record.size();
    EXPECT_LE(bytes, 4u * 1024 * 1024);
    ASSERT_FALSE(log.empty());
    // Old entries must make room for new ones: the last command, 9079, is still at the end, while
    // the check below shows that others have gone.
    EXPECT_EQ(log.back().type, last);
    EXPECT_LT(log.size(), std::size_t(kCommands));
}

TEST_F(EmulatorControl, ATestMailRunsForItsTimeThenReportsTheState)
{
    for (const char *bad : {"mailtest cam1 256", "mailtest cam1 3 -1", "mailtest cam1 3 soon"})
        EXPECT_EQ(emu.control(bad).rfind("error", 0), 0u) << bad;
    // Sets the state to report, 3, and how long a test mail runs, 400 ms.
    ASSERT_EQ(emu.control("mailtest cam1 3 400"), "ok\n");
    // Asks for the state with 372 and returns the first byte of the answer, or -1 if none came.
    // EXPECT is used because a lambda that returns a value cannot contain a gtest ASSERT.
    auto testResult = [&] {
        std::vector<std::uint8_t> m;
        EXPECT_EQ(RQ_SendCommand(handle, 372, nullptr, 0), 0);
        EXPECT_TRUE(inbox.take(373, 5000, &m));
        return m.empty() ? -1 : static_cast<int>(m[0]);
    };
    // No test started yet: the state at once.
    EXPECT_EQ(testResult(), 3);

    std::vector<std::uint8_t> mail(656, 0);
    std::vector<std::uint8_t> m;
    // A plain save starts nothing.
    ASSERT_EQ(RQ_SendCommand(handle, 370, reinterpret_cast<const char *>(mail.data()), 656), 0);
    ASSERT_TRUE(inbox.take(371, 5000, &m));
    EXPECT_EQ(testResult(), 3);

    // Byte 648 of the mail record is what starts a test. The save above left it at 0 and so only
    // stored the settings.
    mail[648] = 1;
    // Taken before the request is sent, so the time measured at the end cannot be shorter than the
    // test's real running time.
    const std::uint64_t t0 = platform::monotonicMs();
    ASSERT_EQ(RQ_SendCommand(handle, 370, reinterpret_cast<const char *>(mail.data()), 656), 0);
    ASSERT_TRUE(inbox.take(371, 5000, &m));
    EXPECT_EQ(m[0], 0);
    int result = testResult();
    // While the test runs the state is 4. This is checked only if the answer came within 350 ms,
    // because on a slow machine the 400 ms may already be over.
    if (platform::monotonicMs() - t0 < 350) {
        EXPECT_EQ(result, 4);
    }
    testsupport::waitUntil(
        [&] {
            // Asks again only while the state is 4, so the first other value is kept for the check
            // below.
            result = result == 4 ? testResult() : result;
            return result != 4;
        },
        5000);
    EXPECT_EQ(result, 3);
    EXPECT_GE(platform::monotonicMs() - t0, 400u);
}
