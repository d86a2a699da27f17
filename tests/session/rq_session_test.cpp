// The RQ session layer against the camera emulator, in process, on loopback.
#include "session/rq_appsdk.h"

#include "emulator/emulator.h"
#include "media/kv_audio_codec.h"
#include "media/kv_video_codec.h"
#include "media/stream_frame_head.h"

#include "platform/socket.h"
#include "platform/time.h"

#include "RqFamily.h"
#include "SessionRecorder.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace {

using sessiontest::kWaitMs;
using sessiontest::Recorder;
using sessiontest::RqFamily;
using sessiontest::StatusRecord;

using RqSession = sessiontest::SessionTest<sessiontest::RqFamily>;

} // namespace

// The offsets fix the room for the texts: user runs from byte 40 to 72 and password from 72 to
// 104, so neither can take more than 32 bytes. A moved or resized field stops the build here.
static_assert(sizeof(TQ_RQConnectInfo) == 104, "connect record is 104 bytes");
static_assert(offsetof(TQ_RQConnectInfo, port) == 32 && offsetof(TQ_RQConnectInfo, user) == 40 &&
                  offsetof(TQ_RQConnectInfo, password) == 72,
              "connect record layout");
static_assert(sizeof(TQ_AVCodecInfo) == 24 && offsetof(TQ_AVCodecInfo, audioFormat) == 15 &&
                  offsetof(TQ_AVCodecInfo, channelCount) == 17,
              "AV record layout");
static_assert(sizeof(TQ_P2PInitEntry) == 264, "init entry is 264 bytes");

// Connects with no callback registered, so the statuses of the whole login must be held back and
// handed over, in order, once the recorder attaches. Attaching before the connect would test
// nothing of that.
TEST_F(RqSession, StatusGoesOneTwoElevenAndNothingIsLostBeforeRegistration)
{
    const TQ_RQConnectInfo i = info();
    ASSERT_EQ(RQ_Connect(handle, &i), 0);
    // The whole login ends before anyone listens: the codec record is stored
    // just before the connected status is queued.
    TQ_AVCodecInfo stored;
    // Polling the codec record is the one way to see the login finish without a callback. Only the
    // return code is used here; the contents are checked further down.
    ASSERT_TRUE(testsupport::waitUntil([&] { return RQ_GetAVCodecInfo(handle, &stored) == SESSION_OK; }));
    rec->attach();
    ASSERT_TRUE(rec->waitStatus(SESSION_STATUS_CONNECTED));
    EXPECT_EQ(rec->statuses(), sessiontest::kStatusesToOnline);

    TQ_AVCodecInfo av;
    std::memset(&av, 0, sizeof(av));
    ASSERT_EQ(RQ_GetAVCodecInfo(handle, &av), 0);
    EXPECT_EQ(av.videoCodec, 2);
    EXPECT_EQ(av.audioCodec, 258);
    EXPECT_EQ(av.resolutions[0], 1);
    // The shift drops the two lowest bits, so this compares the rate part alone: a byte of 0 to 3
    // passes, 4 would not.
    EXPECT_EQ(av.audioFormat >> 2, 0); // 8000 Hz
    EXPECT_EQ(av.channelCount, 1);
    EXPECT_EQ(dev->sessionCount(), 1);
}

// A command is answered by the message one number higher: 288 by 289, 290 by 291, 338 by 339. The
// device's own record is the reference for both the read and the write.
TEST_F(RqSession, GetCameraParamsReturns116BytesAndSetChangesTheDevice)
{
    connectOnline();
    std::vector<std::uint8_t> reply;
    ASSERT_EQ(RQ_SendCommand(handle, 288, nullptr, 0), 0);
    ASSERT_TRUE(rec->waitMessage(289, &reply));
    ASSERT_EQ(reply.size(), 116u);
    // Serves twice: the reply must match it byte for byte, and it is the baseline the record is
    // held against after the set.
    const std::vector<std::uint8_t> before = dev->records().get(289);
    EXPECT_EQ(reply, before);

    // Flip only: mask 0x80, every other byte zero; the rest of the record stays.
    char set[116] = {};
    // Byte 28 carries the new value and byte 52 says which fields to take: bit 0x80 picks byte 28
    // here, as bit 0x1 picks byte 0 in the resolution test.
    set[28] = 3;
    set[52] = static_cast<char>(0x80);
    ASSERT_EQ(RQ_SendCommand(handle, 290, set, sizeof(set)), 0);
    ASSERT_TRUE(rec->waitMessage(291, &reply));
    // The first byte of a set's answer is its result: 0 for done, 1 for the refused set below.
    EXPECT_EQ(reply.at(0), 0);
    std::vector<std::uint8_t> after = dev->records().get(289);
    EXPECT_EQ(after[28], 3);
    // Putting the old value back lets one comparison cover the rest of the record: any other byte
    // the set touched would still differ.
    after[28] = before[28];
    EXPECT_EQ(after, before);

    // A set of the wrong size changes nothing and answers failure.
    ASSERT_EQ(RQ_SendCommand(handle, 338, set, 10), 0);
    ASSERT_TRUE(rec->waitMessage(339, &reply));
    EXPECT_EQ(reply.at(0), 1);
}

// Opens video (272) and audio (274) on one session, then walks the blocks received. Both kinds
// arrive mixed in one list and are told apart by the codec in their header.
TEST_F(RqSession, StreamBlocksCarryTheFrameHeaderAndDecode)
{
    connectOnline();
    const char open[16] = {};
    ASSERT_EQ(RQ_SendCommand(handle, 272, open, sizeof(open)), 0);
    ASSERT_EQ(RQ_SendCommand(handle, 274, open, sizeof(open)), 0);
    ASSERT_TRUE(rec->waitFrames(40));
    const auto blocks = rec->blocks();
    std::uint32_t lastVideo = 0, lastAudio = 0;
    bool firstVideo = true;
    int video = 0, audio = 0, dec = 0;
    ASSERT_GT(KVVideo_CreateDecoder(1, &dec), 0);
    // Far more than a 320 by 240 picture needs; even at four bytes a pixel that is 307200 bytes.
    std::vector<char> pic(4478976);
    int pictures = 0;
    for (const auto &b : blocks) {
        TQ_StreamFrameHead h;
        ASSERT_EQ(TQ_StreamFrameHead_Read(b.data(), b.size(), &h), 0);
        // The header is 24 bytes and its length field counts the payload alone: a block with
        // length 100 is 124 bytes long. The payload handed to the decoder therefore starts at
        // offset 24.
        EXPECT_EQ(h.length + 24u, b.size());
        EXPECT_EQ(h.source, 0);
        EXPECT_EQ(h.channel, 0);
        EXPECT_EQ(h.connectedClients, 1);
        EXPECT_EQ(h.liveViewers, 1);
        EXPECT_NE(h.timeStamp, 0u);
        if (h.codec == TQ_CODEC_H264) {
            ++video;
            if (firstVideo) {
                EXPECT_EQ(h.frameType, TQ_FRAME_TYPE_KEY); // a viewer starts on a key frame
            }
            firstVideo = false;
            // Video and audio keep separate last times, since nothing here promises an order
            // between the two. Equal stamps are allowed, a step back is not.
            EXPECT_GE(h.timeStamp, lastVideo);
            lastVideo = h.timeStamp;
            // The length goes in as the room in the buffer and is passed by address, so it is set
            // afresh for each frame rather than carried over from the last call.
            int len = static_cast<int>(pic.size()), w = 0, hh = 0;
            if (KVVideo_DecodeFrame(dec, reinterpret_cast<const char *>(b.data() + 24), static_cast<int>(h.length),
                                    pic.data(), &len, &w, &hh) > 0) {
                ++pictures;
                EXPECT_EQ(w, 320);
                EXPECT_EQ(hh, 240);
            }
        } else {
            EXPECT_EQ(h.codec, static_cast<std::uint32_t>(TQ_CODEC_AUDIO_G711A));
            ++audio;
            EXPECT_GE(h.timeStamp, lastAudio);
            lastAudio = h.timeStamp;
        }
    }
    KVVideo_DestroyDecoder(&dec);
    // Forty frames of one kind would satisfy the wait above, so both counts are checked: a stream
    // that never opened leaves its count at 0.
    EXPECT_GT(video, 5);
    EXPECT_GT(audio, 5);
    // One video block may go without a picture: with 20 video blocks, 19 pictures are enough.
    EXPECT_GE(pictures, video - 1);
}

// Changes the resolution while video is running and judges the result by the size the decoder
// reports, not by the device's answer.
TEST_F(RqSession, AResolutionSetSwitchesTheStream)
{
    connectOnline();
    const char open[16] = {};
    ASSERT_EQ(RQ_SendCommand(handle, 272, open, sizeof(open)), 0);
    ASSERT_TRUE(rec->waitFrames(2));
    char set[116] = {};
    set[0] = 0; // 160 x 120
    // The new value is 0, the same as an untouched byte, so only this mask bit tells the device
    // that the field is meant.
    set[52] = 0x1;
    ASSERT_EQ(RQ_SendCommand(handle, 290, set, sizeof(set)), 0);
    ASSERT_TRUE(rec->waitMessage(291, nullptr));
    // Counted after the answer to the set has come. The wait takes a running total, so 12 more
    // frames must arrive from this point on.
    const long after = rec->frames();
    ASSERT_TRUE(rec->waitFrames(after + 12));
    // The newest blocks come from the new loop, which starts on a key frame.
    const auto blocks = rec->blocks();
    int dec = 0;
    ASSERT_GT(KVVideo_CreateDecoder(1, &dec), 0);
    std::vector<char> pic(4478976);
    int w = 0, h = 0;
    // The blocks go through one decoder in order, old size first. A decode that gives no picture
    // is passed over; what counts is the width and height left when the loop ends, those of the
    // new stream.
    for (const auto &b : blocks) {
        int len = static_cast<int>(pic.size());
        KVVideo_DecodeFrame(dec, reinterpret_cast<const char *>(b.data() + 24), static_cast<int>(b.size() - 24),
                            pic.data(), &len, &w, &h);
    }
    KVVideo_DestroyDecoder(&dec);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 120);
}

TEST_F(RqSession, PanTiltReachesTheDeviceAndSnapshotsComeBackAsJpeg)
{
    connectOnline();
    char ptz[16] = {};
    ptz[0] = 3; // left
    ptz[1] = 1; // held
    ASSERT_EQ(RQ_SendCommand(handle, 294, ptz, sizeof(ptz)), 0);
    // A send that returns 0 does not show that the device has the command yet, so the test waits
    // for it before reading the device's log.
    ASSERT_TRUE(dev->waitForCommand(294, kWaitMs));
    const auto cmds = dev->commands();
    // Looked up by type, because the log may hold other commands than the one sent here.
    const auto it = std::find_if(cmds.begin(), cmds.end(), [](const auto &c) { return c.type == 294; });
    ASSERT_NE(it, cmds.end());
    ASSERT_EQ(it->record.size(), 16u);
    EXPECT_EQ(it->record[0], 3);
    EXPECT_EQ(it->record[1], 1);

    ASSERT_EQ(RQ_SendCommand(handle, 296, nullptr, 0), 0);
    std::vector<std::uint8_t> jpeg;
    ASSERT_TRUE(rec->waitMessage(297, &jpeg));
    // Keeps the four index reads below inside the buffer. A JPEG starts with ff d8 and ends with
    // ff d9, so checking both ends also shows that the picture was not cut off.
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xff);
    EXPECT_EQ(jpeg[1], 0xd8);
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xff);
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xd9);
}

TEST_F(RqSession, RefusedLoginsGiveTheirStatusAndNeverOnline)
{
    struct Case {
        const char *name;
        const char *user;
        const char *password;
        emulator::LoginMode mode;
        int status;
    };
    // The first two cases leave the device accepting logins and send credentials that must fail.
    // The other three send the right ones, so that the refusal comes from the device's mode alone.
    const Case cases[] = {
        {"wrong password", "admin", "wrong-pw", emulator::LoginMode::Accept, SESSION_STATUS_BAD_LOGIN},
        {"unknown user", "mallory", "right-pw", emulator::LoginMode::Accept, SESSION_STATUS_BAD_LOGIN},
        {"device refuses", "admin", "right-pw", emulator::LoginMode::BadLogin, SESSION_STATUS_BAD_LOGIN},
        {"device full", "admin", "right-pw", emulator::LoginMode::TooManyUsers, SESSION_STATUS_TOO_MANY_USERS},
        {"device busy", "admin", "right-pw", emulator::LoginMode::Busy, SESSION_STATUS_OFFLINE},
    };
    for (const auto &c : cases) {
        dev->setLoginMode(c.mode);
        // Each case has its own handle and recorder, so statuses of one refusal cannot be taken
        // for those of the next.
        int h = 0;
        ASSERT_EQ(RQ_CreateHandle(&h), 0);
        Recorder r(h);
        r.attach();
        const TQ_RQConnectInfo i = info(c.user, c.password);
        ASSERT_EQ(RQ_Connect(h, &i), 0);
        const StatusRecord s = r.waitTerminal();
        EXPECT_EQ(s.status, c.status) << c.name;
        // The reason is the same for all five cases, even for the busy device, whose status is
        // offline. A caller has to look at the status to tell them apart.
        EXPECT_EQ(s.value, SESSION_REASON_AUTH) << c.name;
        const auto seen = r.statuses();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), SESSION_STATUS_CONNECTED), 0) << c.name;
        char rec288[4] = {};
        // The handle is still valid after a refused login but has no session, hence not connected
        // rather than invalid handle.
        EXPECT_EQ(RQ_SendCommand(h, 288, rec288, 0), SESSION_ERR_NOT_CONNECTED) << c.name;
        EXPECT_EQ(RQ_ReleaseHandle(&h), 0);
        // Release takes the address of the handle and clears it, which the race test further down
        // has to allow for.
        EXPECT_EQ(h, 0);
    }
}

// The login proves the password in both directions. The user gives the right one here, so a
// refusal can only come from the client's own check of the device.
TEST_F(RqSession, ImpostorDeviceThatCannotProveThePasswordIsRefused)
{
    // Same user name, another password: it cannot build a welcome we accept.
    auto cfg = RqFamily::cameraConfig();
    // The name matches the one the client sends; only the password differs from the client's
    // "right-pw".
    cfg.users = {{"admin", "impostor-pw", 1}};
    emulator::EmulatedDevice impostor(cfg);
    ASSERT_TRUE(impostor.start());
    // It skips the check of our proof, as a device that only pretends would.
    impostor.setLoginMode(emulator::LoginMode::AcceptAnyProof);
    rec->attach();
    const TQ_RQConnectInfo i = info("admin", "right-pw", impostor.port());
    ASSERT_EQ(RQ_Connect(handle, &i), 0);
    const StatusRecord s = rec->waitTerminal();
    EXPECT_EQ(s.status, SESSION_STATUS_BAD_LOGIN);
    EXPECT_EQ(s.value, SESSION_REASON_AUTH);
    // The initialising status shows that the connection was made and the login had begun before
    // the client turned the device down.
    EXPECT_EQ(rec->statuses(),
              (std::vector<int>{SESSION_STATUS_CONNECTING, SESSION_STATUS_INITIALISING, SESSION_STATUS_BAD_LOGIN}));
}

TEST_F(RqSession, HostileFramesCloseTheSessionCleanly)
{
    const std::pair<const char *, emulator::Malformed> cases[] = {
        {"short", emulator::Malformed::Short},          {"oversize", emulator::Malformed::Oversize},
        {"wrong type", emulator::Malformed::WrongType}, {"truncated", emulator::Malformed::Truncated},
        {"garbage", emulator::Malformed::Garbage},      {"bad auth", emulator::Malformed::BadAuth},
        {"bad stream", emulator::Malformed::BadStream}, {"bad inner", emulator::Malformed::BadInner},
    };
    for (const auto &c : cases) {
        // The bad frame of the previous case ended its session, so each case begins with a new one
        // and is brought fully online first.
        renew();
        connectOnline();
        dev->sendMalformed(c.second);
        const StatusRecord s = rec->waitTerminal();
        EXPECT_EQ(s.status, SESSION_STATUS_DISCONNECTED) << c.first;
        // All eight kinds end alike, with the protocol reason. A device that closes its session in
        // the normal way gives the same status with the peer-closed reason.
        EXPECT_EQ(s.value, SESSION_REASON_PROTOCOL) << c.first;
        // A session that ended by itself must still be closed by the caller, and that close
        // succeeds.
        EXPECT_EQ(RQ_Disconnect(handle), 0);
    }
}

// A frame opens with 8 bytes: V, S, a type, a zero and a length with its high byte first. So 0, 0,
// 0, 10 announces the 10 bytes that follow it, and four ff bytes announce 4294967295. The first
// reply fails already on its first two letters.
TEST_F(RqSession, HostilePeerBeforeLogin)
{
    // Answers the hello with bytes that are no frame, or with an oversize header.
    const std::vector<std::vector<std::uint8_t>> replies = {
        {'H', 'T', 'T', 'P', '/', '1', '.', '0', ' ', '2', '0', '0'},
        {'V', 'S', 0x02, 0, 0xff, 0xff, 0xff, 0xff},
        {'V', 'S', 0x02, 0, 0, 0, 0, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, // a short challenge
        {'V', 'S', 0x10, 0, 0, 0, 0, 20},                                // sealed before login, cut short
    };
    for (const auto &bytes : replies) {
        platform::TcpListener l;
        // Port 0 lets the system pick a free one, which is read back for the connect record.
        ASSERT_TRUE(l.listen("127.0.0.1", 0));
        int h = 0;
        ASSERT_EQ(RQ_CreateHandle(&h), 0);
        Recorder r(h);
        r.attach();
        const TQ_RQConnectInfo i = info("admin", "right-pw", l.port());
        ASSERT_EQ(RQ_Connect(h, &i), 0);
        platform::TcpSocket peer;
        ASSERT_EQ(l.accept(&peer, kWaitMs), platform::IoResult::Ok);
        std::vector<std::uint8_t> hello(8);
        // Takes the first 8 bytes of the hello, so that the bad reply reaches a client that has
        // already spoken and is waiting for an answer.
        ASSERT_EQ(peer.recvAll(hello.data(), 8, kWaitMs), platform::IoResult::Ok);
        peer.sendAll(bytes.data(), bytes.size(), 1000);
        // Ends the stream. The last reply announces 20 bytes and sends none, so without this the
        // client would be left waiting for them.
        peer.shutdown();
        const StatusRecord s = r.waitTerminal();
        EXPECT_EQ(s.status, SESSION_STATUS_DISCONNECTED);
        EXPECT_EQ(s.value, SESSION_REASON_PROTOCOL);
        RQ_ReleaseHandle(&h);
    }
}

TEST_F(RqSession, CallbacksRunOnLayerThreadsAndABlockedMessageCallbackNeverStallsVideo)
{
    std::mutex gate;
    // Locked before the hook is installed, so the callback for message 289 is sure to block on it
    // until this thread lets go.
    std::unique_lock<std::mutex> held(gate);
    std::atomic<bool> blocking{false};
    // Set before the connect, while no session is there to call it. It refers to variables of this
    // test, so the session must be closed before they go out of scope.
    rec->onMessageHook = [&](int type) {
        if (type == 289) {
            // Like a blocking queued connection waiting for a busy GUI.
            blocking = true;
            std::lock_guard<std::mutex> wait(gate);
        }
    };
    connectOnline();
    const char open[16] = {};
    ASSERT_EQ(RQ_SendCommand(handle, 272, open, sizeof(open)), 0);
    ASSERT_EQ(RQ_SendCommand(handle, 288, nullptr, 0), 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return blocking.load(); }));
    // Counted only once the callback is known to be stuck, so the ten further frames must arrive
    // while it blocks.
    const long before = rec->frames();
    EXPECT_TRUE(rec->waitFrames(before + 10)) << "video stalled behind the message callback";
    // Must come before the disconnect, which waits for the callback: with the gate still held,
    // each would wait for the other.
    held.unlock();
    // Waits for the callback, which still uses the gate on this stack.
    EXPECT_EQ(RQ_Disconnect(handle), 0);

    // The recorder keeps its thread ids as hashes, so this thread's id is hashed in the same way.
    // A stored 0 means that no callback of that kind has run.
    const std::uint64_t me = std::hash<std::thread::id>()(std::this_thread::get_id());
    EXPECT_NE(rec->streamThread.load(), 0u);
    EXPECT_NE(rec->streamThread.load(), me);
    EXPECT_NE(rec->messageThread.load(), me);
    EXPECT_NE(rec->streamThread.load(), rec->messageThread.load());
}

TEST_F(RqSession, DisconnectDoesNotDeadlockOnACallbackWaitingForTheCaller)
{
    // The fourth value bounds how long a disconnect waits for a running callback, here 300 ms.
    Session_SetTimeouts(0, 0, 0, 300);
    std::mutex gate;
    std::unique_lock<std::mutex> held(gate);
    std::atomic<bool> inside{false}, left{false};
    rec->onMessageHook = [&](int type) {
        if (type == 289) {
            // Waits for the very thread that will call disconnect.
            inside = true;
            std::lock_guard<std::mutex> wait(gate);
            left = true;
        }
    };
    connectOnline();
    ASSERT_EQ(RQ_SendCommand(handle, 288, nullptr, 0), 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return inside.load(); }));
    const std::uint64_t t0 = platform::monotonicMs();
    EXPECT_EQ(RQ_Disconnect(handle), 0);
    // From here on a new callback counts as late. The one still blocked was entered before the
    // disconnect returned.
    rec->closed = true;
    const std::uint64_t took = platform::monotonicMs() - t0;
    // The lower bound shows that disconnect did wait for the callback, with 50 ms of slack below
    // the limit of 300. The upper bound shows that it gave up; it is scaled for slow machines.
    EXPECT_GE(took, 250u);
    EXPECT_LT(took, static_cast<std::uint64_t>(testsupport::scaledMs(2000)));
    held.unlock();
    // The callback still uses the gate and the flags on this stack, so the test must not return
    // before it is through.
    ASSERT_TRUE(testsupport::waitUntil([&] { return left.load(); }));
    testsupport::runFor(100);
    EXPECT_EQ(rec->lateCallbacks, 0);
}

TEST_F(RqSession, SendFromInsideACallbackAndDisconnectFromInsideOne)
{
    // Starts at 1 so that a final 0 can only come from the disconnect in the hook.
    std::atomic<int> rc{1};
    std::atomic<bool> done{false};
    // Disconnecting from the stream callback returns; nothing else follows.
    rec->onStreamHook = [&] {
        // The exchange lets just the first stream callback disconnect; a second one would find the
        // flag already set.
        if (!done.exchange(true)) {
            rc = RQ_Disconnect(handle);
            rec->closed = true;
        }
    };
    rec->onMessageHook = [&](int type) {
        // Type 256 is the status message. The check relies on the recorder having stored the new
        // status before it calls the hook, and sends only once the session is online.
        if (type == 256 && rec->statuses().back() == SESSION_STATUS_CONNECTED) {
            EXPECT_EQ(RQ_SendCommand(handle, 416, nullptr, 0), 0);
        }
    };
    connectOnline();
    std::vector<std::uint8_t> status;
    // The answer to the 416 sent from inside the callback, since the test itself never sends that
    // command.
    ASSERT_TRUE(rec->waitMessage(417, &status));
    ASSERT_EQ(status.size(), 352u);
    EXPECT_EQ(status[224], 'B');

    const char open[16] = {};
    ASSERT_EQ(RQ_SendCommand(handle, 272, open, sizeof(open)), 0);
    // The hook sets this flag after it stores the result, so once it is seen the result below is
    // final.
    ASSERT_TRUE(testsupport::waitUntil([&] { return rec->closed.load(); }, 5000));
    EXPECT_EQ(rc, 0);
    testsupport::runFor(200);
    EXPECT_EQ(rec->lateCallbacks, 0);
}

TEST_F(RqSession, NoCallbackAfterDisconnectOrReleaseWhileStreamingAtFullRate)
{
    auto cfg = RqFamily::cameraConfig();
    cfg.name = "fast";
    // Key interval 1 makes each frame a key frame, and at 60 a second a new one is due about every
    // 17 ms. That makes it likely that a frame is under way when the session closes.
    cfg.fps = 60;
    cfg.keyInterval = 1;
    cfg.resolution = 0;
    emulator::EmulatedDevice fast(cfg);
    ASSERT_TRUE(fast.start());
    for (int round = 0; round < 12; ++round) {
        int h = 0;
        ASSERT_EQ(RQ_CreateHandle(&h), 0);
        Recorder r(h);
        r.attach();
        const TQ_RQConnectInfo i = info("admin", "right-pw", fast.port());
        ASSERT_EQ(RQ_Connect(h, &i), 0);
        ASSERT_TRUE(r.waitStatus(SESSION_STATUS_CONNECTED));
        const char open[16] = {};
        ASSERT_EQ(RQ_SendCommand(h, 272, open, sizeof(open)), 0);
        ASSERT_EQ(RQ_SendCommand(h, 274, open, sizeof(open)), 0);
        ASSERT_TRUE(r.waitFrames(5));
        // Messages in flight too.
        RQ_SendCommand(h, 288, nullptr, 0);
        fast.sendEvent(7, {1, 2, 3});
        // Even rounds disconnect and then release, odd rounds release a live session directly.
        // Either way the first of these calls to return must already have stopped the callbacks.
        if (round % 2 == 0) {
            ASSERT_EQ(RQ_Disconnect(h), 0);
            r.closed = true;
            // Long enough for at least one more frame at 60 a second, so a callback that slipped
            // through would be counted.
            testsupport::runFor(30);
            EXPECT_EQ(RQ_ReleaseHandle(&h), 0);
        } else {
            ASSERT_EQ(RQ_ReleaseHandle(&h), 0);
            r.closed = true;
            testsupport::runFor(30);
        }
        EXPECT_EQ(r.lateCallbacks, 0) << "round " << round;
    }
}

TEST_F(RqSession, TalkAudioReachesTheDeviceAndEventsReachTheClient)
{
    connectOnline();
    int codec = 0;
    ASSERT_GT(KVAudio_Create(KVAUDIO_G711A, &codec), 0);
    // 320 samples are 40 ms at 8000 Hz, which matches the step between the talk timestamps below.
    // They form a square wave of 16 samples, eight high and then eight low.
    std::vector<std::int16_t> pcm(320);
    for (std::size_t k = 0; k < pcm.size(); ++k)
        pcm[k] = static_cast<std::int16_t>((k % 16 < 8) ? 6000 : -6000);
    char out[1024];
    // Holds the room in the buffer before the call and the encoded size after it, which is what
    // the talk blocks are sent with.
    int outLen = sizeof(out);
    ASSERT_GT(KVAudio_Encode(codec, reinterpret_cast<const char *>(pcm.data()), 640, out, &outLen), 0);
    KVAudio_Destroy(&codec);
    const char open[16] = {};
    ASSERT_EQ(RQ_SendCommand(handle, 276, open, sizeof(open)), 0);
    std::vector<std::uint8_t> reply;
    ASSERT_TRUE(rec->waitMessage(277, &reply));
    EXPECT_EQ(reply.at(0), 0);
    // The three blocks are stamped 1000, 1040 and 1080, so the device's last time must be 1080.
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(RQ_SendTalkData(handle, out, outLen, 1000 + k * 40), 0);
    // The result is left unread, since the block count checked below fails in its place and shows
    // how many came.
    testsupport::waitUntil([&] { return dev->talk().blocks >= 3; }, 5000);
    const emulator::TalkLog t = dev->talk();
    EXPECT_EQ(t.blocks, 3u);
    EXPECT_EQ(t.lastTimestampMs, 1080);
    // Three blocks of 320 samples each. Sample 2 lies in a high half of the wave and sample 10 in
    // a low one; the margin of 300 is there because G.711 is lossy.
    ASSERT_EQ(t.pcm.size(), 960u);
    EXPECT_NEAR(t.pcm[2], 6000, 300);
    EXPECT_NEAR(t.pcm[10], -6000, 300);

    dev->sendEvent(42, {9, 8, 7});
    const auto events = rec->waitEvents(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, 42);
    EXPECT_EQ(events[0].second, (std::vector<std::uint8_t>{9, 8, 7}));
}

TEST_F(RqSession, BadArgumentsAndHandles)
{
    TQ_RQConnectInfo i = info();
    i.address[0] = '\0';
    EXPECT_EQ(RQ_Connect(handle, &i), SESSION_ERR_INVALID_ARG);
    i = info();
    i.port = 0;
    EXPECT_EQ(RQ_Connect(handle, &i), SESSION_ERR_INVALID_ARG);
    // An address that fills its array without a terminator is not read past it.
    i = info();
    std::memset(i.address, '1', sizeof(i.address));
    // Accepted although the address leads nowhere, because a connect only starts here and its
    // failure would come later as a status. It also puts the handle in use, which is why the first
    // disconnect below succeeds and the second does not.
    EXPECT_EQ(RQ_Connect(handle, &i), 0);
    EXPECT_EQ(RQ_Connect(handle, nullptr), SESSION_ERR_INVALID_ARG);
    EXPECT_EQ(RQ_Connect(9999, &i), SESSION_ERR_INVALID_HANDLE);
    EXPECT_EQ(RQ_SendCommand(9999, 288, nullptr, 0), SESSION_ERR_INVALID_HANDLE);
    EXPECT_EQ(RQ_Disconnect(9999), SESSION_ERR_INVALID_HANDLE);
    EXPECT_EQ(RQ_CreateHandle(nullptr), SESSION_ERR_INVALID_ARG);
    EXPECT_EQ(RQ_Disconnect(handle), 0);
    EXPECT_EQ(RQ_Disconnect(handle), SESSION_ERR_NOT_CONNECTED);

    connectOnline();
    // A null record is refused only together with a length; with length 0 it is the normal way to
    // send a command without data.
    EXPECT_EQ(RQ_SendCommand(handle, 290, nullptr, 4), SESSION_ERR_INVALID_ARG);
    // One byte over the limit, the smallest size that must be refused.
    std::vector<char> huge(SESSION_MAX_RECORD + 1);
    EXPECT_EQ(RQ_SendCommand(handle, 290, huge.data(), static_cast<int>(huge.size())), SESSION_ERR_TOO_LARGE);
    EXPECT_EQ(RQ_SendTalkData(handle, huge.data(), SESSION_MAX_TALK + 1, 0), SESSION_ERR_TOO_LARGE);
    TQ_AVCodecInfo av;
    EXPECT_EQ(RQ_GetAVCodecInfo(handle, nullptr), SESSION_ERR_INVALID_ARG);
    EXPECT_EQ(RQ_GetAVCodecInfo(handle, &av), 0);

    char version[256] = {};
    const int v = RQ_GetSdkVer(version, sizeof(version));
    // The top byte of the version number must be 1.
    EXPECT_EQ((v >> 24) & 0xff, 1);
    EXPECT_NE(std::strlen(version), 0u);
}

TEST_F(RqSession, ReleaseRacingAConnectLeavesNoSessionAndNoLateCallback)
{
    // Each round, connect and release the same handle from two threads that
    // start together; whoever wins, once both returned nothing of the handle
    // may live on: no session on the device, no callback.
    static std::vector<std::unique_ptr<Recorder>> recorders; // outlive any stray session
    constexpr int kRounds = 300;
    int connectsRefused = 0;
    for (int round = 0; round < kRounds; ++round) {
        int h = 0;
        ASSERT_EQ(RQ_CreateHandle(&h), 0);
        recorders.push_back(std::make_unique<Recorder>(h));
        Recorder &r = *recorders.back();
        r.attach();
        const TQ_RQConnectInfo i = info();
        // Starting gate for the two threads: each adds one and then spins until both have, so that
        // neither call gets a head start from the creation of the thread.
        std::atomic<int> ready{0};
        int connectRc = 0;
        std::thread connector([&] {
            ++ready;
            while (ready < 2) {
            }
            connectRc = RQ_Connect(h, &i);
        });
        // Release clears the variable it is given, while the other thread reads h. Releasing
        // through a copy keeps that clearing away from the handle being connected.
        int copy = h;
        ++ready;
        while (ready < 2) {
        }
        // One round in three, 100 of the 300, gives up the processor here and so tends to let the
        // connect go first.
        if (round % 3 == 1)
            std::this_thread::yield();
        ASSERT_EQ(RQ_ReleaseHandle(&copy), 0);
        // The result of the connect is a plain variable written by the other thread, so it may be
        // read only after this join.
        connector.join();
        r.closed = true;
        // An invalid handle means that the release came first; a success means that the connect
        // did and the release had to take the session down.
        connectsRefused += connectRc == SESSION_ERR_INVALID_HANDLE ? 1 : 0;
        ASSERT_TRUE(connectRc == SESSION_OK || connectRc == SESSION_ERR_INVALID_HANDLE) << connectRc;
    }
    // Logins still pending are counted too, as a connect overtaken by the release may have got
    // only that far on the device.
    EXPECT_TRUE(testsupport::waitUntil([&] { return dev->sessionCount() == 0 && dev->pendingLogins() == 0; }))
        << dev->sessionCount() << " sessions outlived their handle";
    testsupport::runFor(100);
    int late = 0;
    for (const auto &r : recorders)
        late += r->lateCallbacks;
    EXPECT_EQ(late, 0);
    // Who wins depends on timing, so the number is recorded for the reader and not checked.
    RecordProperty("connects_refused", connectsRefused);
}

TEST_F(RqSession, ADeviceMessageOfTheStatusTypeIsNeverAStatus)
{
    connectOnline();
    // Includes the connected status as well as the endings: a forged success must be ignored just
    // like a forged failure.
    for (int s : {SESSION_STATUS_BAD_LOGIN, SESSION_STATUS_DISCONNECTED, SESSION_STATUS_TIMEOUT,
                  SESSION_STATUS_CONNECT_FAILED, SESSION_STATUS_OFFLINE, SESSION_STATUS_CONNECTED})
        ASSERT_EQ(emu.control("status cam " + std::to_string(s) + " 0"), "ok\n");
    // The device forges status records for a while, at its own pace.
    dev->setHostile(emulator::HostileMode::StatusSpoof);
    platform::sleepMs(300);
    dev->setHostile(emulator::HostileMode::None);
    // Messages keep their order, so the fence comes after every forged one.
    ASSERT_EQ(emu.control("message cam 500 01"), "ok\n");
    ASSERT_TRUE(rec->waitMessage(500, nullptr));
    EXPECT_EQ(rec->statuses(), sessiontest::kStatusesToOnline);
    std::vector<std::uint8_t> forged;
    // No waiting time is needed, as the fence has already arrived behind the forged messages. They
    // must not turn up as ordinary messages either.
    EXPECT_FALSE(rec->waitMessage(256, &forged, 0));
    // The real session is untouched.
    EXPECT_EQ(RQ_SendCommand(handle, 288, nullptr, 0), 0);
    EXPECT_TRUE(rec->waitMessage(289, nullptr));
}
