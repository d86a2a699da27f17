// Sessions addressed by DID, over the peer-to-peer library's data channel, with
// the emulated camera in process on loopback.
#include "session/kvp2p_appsdk.h"
#include "session/p2p_servers.h"
#include "session/tessline_transport.h"

#include "peer_opener.h"

#include "emulator/emulator.h"
#include "media/kv_audio_codec.h"
#include "tessline/tessline_api.h"

#include "platform/time.h"

#include "Kvp2pFamily.h"
#include "SessionRecorder.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

using sessiontest::Kvp2pFamily;
using sessiontest::kWaitMs;
using sessiontest::Recorder;
using sessiontest::StatusRecord;

using Kvp2pSession = sessiontest::SessionTest<sessiontest::Kvp2pFamily>;

// Drives the DID interface through whole sessions and checks what comes back in callbacks, return
// codes and the emulated camera's own records. The fixture starts servers, camera and library in
// that order and waits until the camera is online; each test then connects first and attaches its
// recorder afterwards, and still expects the connecting status as the first one. The later tests
// do without the fixture: one needs a process where nothing has been started yet, and two check
// the result mapping and the built-in server strings directly.
constexpr const char *kDid = Kvp2pFamily::kDid;
constexpr const char *kOfflineDid = Kvp2pFamily::kOfflineDid;

int initialise(const char *servers = "")
{
    return Kvp2pFamily::initialise(servers);
}

} // namespace

TEST_F(Kvp2pSession, LogsInAnswersGetsAndSetsStreamsAndTakesTalk)
{
    connectOnline();
    // Compares the whole list, so a repeated or additional status fails the test as well as a
    // missing one.
    EXPECT_EQ(rec->statuses(), sessiontest::kStatusesToOnline);
    TQ_AVCodecInfo av;
    std::memset(&av, 0, sizeof(av));
    ASSERT_EQ(KVP2P_GetAVCodecInfo(kDid, &av), 0);
    EXPECT_EQ(av.videoCodec, 2);
    EXPECT_EQ(av.audioCodec, 258);

    std::vector<std::uint8_t> reply;
    ASSERT_EQ(KVP2P_SendCommand(kDid, 288, nullptr, 0), 0);
    ASSERT_TRUE(rec->waitMessage(289, &reply));
    // The reply must match the device's own record byte for byte, so the expected value follows
    // the camera's configuration instead of being written out here.
    EXPECT_EQ(reply, dev->records().get(289));
    char set[116] = {};
    set[28] = 3;
    set[52] = static_cast<char>(0x80);
    ASSERT_EQ(KVP2P_SendCommand(kDid, 290, set, sizeof(set)), 0);
    ASSERT_TRUE(rec->waitMessage(291, &reply));
    EXPECT_EQ(reply.at(0), 0);
    // Reads the record back from the device: the byte set at offset 28 of the request must now be
    // 3 at the same offset, which a success reply alone would not show.
    EXPECT_EQ(dev->records().get(289).at(28), 3);

    const char open[16] = {};
    ASSERT_EQ(KVP2P_SendCommand(kDid, 272, open, sizeof(open)), 0);
    ASSERT_EQ(KVP2P_SendCommand(kDid, 274, open, sizeof(open)), 0);
    ASSERT_TRUE(rec->waitFrames(40));

    int codec = 0;
    ASSERT_GT(KVAudio_Create(KVAUDIO_G711A, &codec), 0);
    // 320 samples of two bytes each make the 640 bytes passed to the encoder.
    std::vector<std::int16_t> pcm(320, 4000);
    char out[1024];
    // Goes in as the room in the buffer and is then used as the length of the encoded block, which
    // is sent three times.
    int outLen = sizeof(out);
    ASSERT_GT(KVAudio_Encode(codec, reinterpret_cast<const char *>(pcm.data()), 640, out, &outLen), 0);
    KVAudio_Destroy(&codec);
    ASSERT_EQ(KVP2P_SendCommand(kDid, 276, open, sizeof(open)), 0);
    ASSERT_TRUE(rec->waitMessage(277, &reply));
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(KVP2P_SendTalkData(kDid, out, outLen, 1000 + k * 40), 0);
    EXPECT_TRUE(testsupport::waitUntil([&] { return dev->talk().blocks >= 3; }, kWaitMs));
    // The blocks carry 1000, 1040 and 1080 ms, so the last one's stamp shows that the timestamps
    // reached the device unchanged.
    EXPECT_EQ(dev->talk().lastTimestampMs, 1080);
}

TEST_F(Kvp2pSession, ARefusedLoginIsEight)
{
    // The connect call itself succeeds even with a wrong password; the refusal arrives later as a
    // status, after initialising.
    ASSERT_EQ(KVP2P_Connect(kDid, "admin", "wrong"), 0);
    rec->attach();
    const StatusRecord s = rec->waitTerminal();
    EXPECT_EQ(s.status, SESSION_STATUS_BAD_LOGIN);
    EXPECT_EQ(rec->statuses(),
              (std::vector<int>{SESSION_STATUS_CONNECTING, SESSION_STATUS_INITIALISING, SESSION_STATUS_BAD_LOGIN}));
}

TEST_F(Kvp2pSession, RoundsOfConnectStreamAndDisconnectLeaveNothingBehind)
{
    for (int round = 0; round < 12; ++round) {
        // A fresh recorder starts with no statuses and no frames, so the waits below cannot be met
        // by what an earlier round left. It claims the DID before the old one is destroyed, which
        // therefore leaves the new callbacks in place.
        renew();
        connectOnline();
        const char open[16] = {};
        ASSERT_EQ(KVP2P_SendCommand(kDid, 272, open, sizeof(open)), 0);
        ASSERT_TRUE(rec->waitFrames(5));
        rec->closed = true;
        ASSERT_EQ(KVP2P_Disconnect(kDid), 0);
        EXPECT_EQ(rec->lateCallbacks, 0);
        // The device may notice the end of the session a little after the client, hence a wait and
        // not a single check.
        EXPECT_TRUE(testsupport::waitUntil([&] { return dev->sessionCount() == 0; }, kWaitMs));
    }
}

TEST_F(Kvp2pSession, TheServersAnswersAndRefusedIdsShowAsStatuses)
{
    const struct {
        const char *did;
        int status;
    } cases[] = {
        {kOfflineDid, SESSION_STATUS_OFFLINE},            // the servers' 254
        {"VLDN-999999-NOONE", SESSION_STATUS_INVALID_ID}, // 255: a known prefix, an unknown DID
        {"ZZZZ-000001-ABCDE", SESSION_STATUS_INVALID_ID}, // 253: an unknown prefix
        {"1-BAD", SESSION_STATUS_INVALID_ID},             // the library refuses the text
    };
    for (const auto &c : cases) {
        // Each DID gets a recorder of its own, whose destructor takes its callbacks away at the
        // end of the round.
        Recorder r{std::string(c.did)};
        ASSERT_EQ(KVP2P_Connect(c.did, "admin", "right-pw"), 0) << c.did;
        r.attach();
        const StatusRecord s = r.waitTerminal();
        EXPECT_EQ(s.status, c.status) << c.did;
        // Initialising must not appear: these attempts end before any login with a device begins.
        EXPECT_EQ(r.statuses(), (std::vector<int>{SESSION_STATUS_CONNECTING, c.status})) << c.did;
        EXPECT_EQ(KVP2P_Disconnect(c.did), 0);
    }
}

TEST_F(Kvp2pSession, WithNoServerAConnectFailsWithinTheConnectTimeOut)
{
    // The fixture has already seen the camera online, so it is the stopped server that makes this
    // connect fail.
    server->stop();
    const int timeoutMs = testsupport::scaledMs(800);
    Session_SetTimeouts(0, 0, timeoutMs, 0);
    const std::uint64_t t0 = platform::monotonicMs();
    ASSERT_EQ(KVP2P_Connect(kDid, "admin", "right-pw"), 0);
    rec->attach();
    const StatusRecord s = rec->waitTerminal();
    EXPECT_EQ(s.status, SESSION_STATUS_CONNECT_FAILED);
    EXPECT_EQ(s.value, SESSION_REASON_UNREACHABLE);
    // Unscaled, the limit is 800 + 500 = 1300 ms, measured from before the connect call.
    EXPECT_LT(platform::monotonicMs() - t0, static_cast<std::uint64_t>(timeoutMs + testsupport::scaledMs(500)));
}

TEST_F(Kvp2pSession, DisconnectEndsAConnectInProgressAtOnceAndNothingCallsBackAfter)
{
    server->setSilent(true);
    // Far longer than the 200 ms allowed below, so a quick return can only come from the
    // disconnect and not from the connect running out of time.
    Session_SetTimeouts(0, 0, testsupport::scaledMs(30000), 0);
    ASSERT_EQ(KVP2P_Connect(kOfflineDid, "admin", "right-pw"), 0);
    Recorder r{std::string(kOfflineDid)};
    r.attach();
    ASSERT_TRUE(r.waitStatus(SESSION_STATUS_CONNECTING));
    const std::uint64_t t0 = platform::monotonicMs();
    r.closed = true;
    EXPECT_EQ(KVP2P_Disconnect(kOfflineDid), 0);
    EXPECT_LT(platform::monotonicMs() - t0, static_cast<std::uint64_t>(testsupport::scaledMs(200)));
    // Gives a stray callback time to show up before the counter is read.
    testsupport::runFor(300);
    EXPECT_EQ(r.lateCallbacks, 0);
    // The disconnect adds no status of its own; the list ends with connecting.
    EXPECT_EQ(r.statuses(), (std::vector<int>{SESSION_STATUS_CONNECTING}));
}

namespace {

// The first calls of a process: before and after the layer's start, with the
// library started by someone else first.
void firstConnectsOfAProcess()
{
    Session_SetTimeouts(0, 0, testsupport::scaledMs(300), 0);
    // Must come before any initialise call, since the layer cannot be put back into this state.
    EXPECT_EQ(KVP2P_Connect(kDid, "admin", "pw"), SESSION_ERR_NOT_INITIALISED);
    TQ_P2PInitEntry cameraOnly;
    std::memset(&cameraOnly, 0, sizeof(cameraOnly));
    std::strcpy(cameraOnly.prefix, "CAMERA");
    EXPECT_EQ(KVP2P_Initialize(&cameraOnly, 1), SESSION_ERR_INVALID_ARG);
    EXPECT_EQ(KVP2P_Initialize(nullptr, 2), SESSION_ERR_INVALID_ARG);
    // A device in the same process started the library first: accepted.
    ASSERT_EQ(Tessline_Initialize(""), 0);
    ASSERT_EQ(initialise(), 0);
    // Initialising again with the same entries succeeds too.
    EXPECT_EQ(initialise(), 0);

    Recorder rec{std::string(kDid)};
    ASSERT_EQ(KVP2P_Connect(kDid, "admin", "pw"), 0);
    rec.attach();
    // No server answers on loopback: connect failed, unreachable, once.
    const StatusRecord s = rec.waitTerminal(testsupport::scaledMs(3000));
    EXPECT_EQ(s.status, SESSION_STATUS_CONNECT_FAILED);
    EXPECT_EQ(s.value, SESSION_REASON_UNREACHABLE);
    EXPECT_EQ(rec.statuses(), (std::vector<int>{SESSION_STATUS_CONNECTING, SESSION_STATUS_CONNECT_FAILED}));
    EXPECT_EQ(KVP2P_Disconnect(kDid), 0);
}

} // namespace

// In a child process of its own: the layer and the library have no way back
// to their first state, and earlier tests of this program leave both started.
TEST(Kvp2pLibrary, ConnectsAreNeverRefusedForWantOfATransportOnceInitialised)
{
    // In this style the child runs the test program anew up to this statement, so it does not
    // inherit libraries started by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A failed check in the child does not reach the parent by itself, so it is turned into exit
    // code 1. A failing ASSERT only returns from the function, and the code after it still runs.
    EXPECT_EXIT(
        {
            firstConnectsOfAProcess();
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Kvp2pLibrary, LibraryResultsMapToTheStatusTheClientShows)
{
    struct Case {
        int rc;
        bool timedOut;
        int status;
        int reason;
        bool stopped;
    };
    // The broken connection appears twice: with the time-out flag set it is an unreachable device,
    // without it the attempt counts as stopped.
    const Case cases[] = {
        {TESSLINE_ERR_INVALID_ID, false, SESSION_STATUS_INVALID_ID, SESSION_REASON_NONE, false},
        {TESSLINE_ERR_INVALID_PREFIX, false, SESSION_STATUS_INVALID_ID, SESSION_REASON_NONE, false},
        {TESSLINE_ERR_DEVICE_NOT_ONLINE, false, SESSION_STATUS_OFFLINE, SESSION_REASON_NONE, false},
        {TESSLINE_ERR_TIME_OUT, false, SESSION_STATUS_CONNECT_FAILED, SESSION_REASON_UNREACHABLE, false},
        {TESSLINE_ERR_CONNECT_BROKEN, true, SESSION_STATUS_CONNECT_FAILED, SESSION_REASON_UNREACHABLE, false},
        {TESSLINE_ERR_CONNECT_BROKEN, false, SESSION_STATUS_CONNECT_FAILED, SESSION_REASON_UNREACHABLE, true},
        {TESSLINE_ERR_NO_FREE_SESSION, false, SESSION_STATUS_CONNECT_FAILED, SESSION_REASON_LOCAL_ERROR, false},
        {TESSLINE_ERR_SOCKET_FAILED, false, SESSION_STATUS_CONNECT_FAILED, SESSION_REASON_LOCAL_ERROR, false},
        {TESSLINE_ERR_OUT_OF_MEMORY, false, SESSION_STATUS_CONNECT_FAILED, SESSION_REASON_LOCAL_ERROR, false},
    };
    for (const Case &c : cases) {
        const session::ConnectOutcome o = session::outcomeOfConnect(c.rc, c.timedOut);
        EXPECT_EQ(o.stopped, c.stopped) << c.rc;
        // A stopped attempt has no outcome to show, so the status and reason in its row are not
        // compared.
        if (c.stopped)
            continue;
        EXPECT_EQ(o.status, c.status) << c.rc;
        EXPECT_EQ(o.reason, c.reason) << c.rc;
    }
}

TEST(Kvp2pLibrary, TheInitStringsNameTheTestServersOnLoopbackInTheLibrarysEncoding)
{
    const struct {
        const char *text;
        std::size_t length;
    } entries[] = {{session::kViewInit, 84}, {session::kCameraInit, 88}};
    for (const auto &e : entries) {
        // An ASSERT, because the letter check below reads exactly this many characters and would
        // run past the end of a shorter text.
        ASSERT_EQ(std::strlen(e.text), e.length);
        EXPECT_TRUE(std::all_of(e.text, e.text + e.length, [](char c) { return c >= 'A' && c <= 'P'; }));
        char names[tessline::kServerCount][tessline::kHostNameLength + 1];
        tessline::splitServerNames(e.text, names);
        EXPECT_STREQ(names[0], "127.0.0.1");
        EXPECT_STREQ(names[1], "127.0.0.2");
        EXPECT_STREQ(names[2], "127.0.0.3");
    }
}
