// SD-card records and replay against the emulated device's card: the list
// of a day a page at a time, a replay from a given second read off the
// picture's clock, the sound, the end of a file and the stop.
#include "device_fixture.h"

#include "app/core/TQ_ClientCore.h"

#include "session/sd_records.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

using namespace devtest;

namespace {

// Reads the emulator's "SS.T" clock from the top left of a luma plane;
// returns tenths of a second (0 to 999), or -1 when a digit is unreadable.
int readClockTenths(const std::uint8_t *y, int width, int height)
{
    static const std::uint8_t kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    // At height 240 unit is 4, so a digit is 16 by 28 with gaps of 8 and the first one starts at
    // (8, 8). Below height 120 unit stays at 2, or the sample points would run together.
    const int unit = std::max(2, height / 60);
    const int dw = unit * 4, dh = unit * 7, gap = unit * 2, half = dh / 2, top = unit * 2;
    // The plane must be packed with width bytes a row. A point beyond the right or bottom edge
    // counts as dark instead of being read, so a picture too small for the clock gives unreadable
    // digits.
    auto lit = [&](int x, int yy) { return x < width && yy < height && y[yy * width + x] > 128; };
    auto digitAt = [&](int x) {
        // One sample point per segment. Point s sets bit s of the mask, so the order here must
        // stay in step with the masks in kSegments.
        const int centres[7][2] = {{x + dw / 2, top + unit / 2},
                                   {x + dw - unit / 2 - 1, top + half / 2},
                                   {x + dw - unit / 2 - 1, top + half + half / 2},
                                   {x + dw / 2, top + dh - unit / 2 - 1},
                                   {x + unit / 2, top + half + half / 2},
                                   {x + unit / 2, top + half / 2},
                                   {x + dw / 2 + 1, top + half}};
        int bits = 0;
        for (int s = 0; s < 7; ++s)
            bits |= lit(centres[s][0], centres[s][1]) ? (1 << s) : 0;
        // The mask must match exactly. A wrongly sampled segment gives -1, unless the result
        // happens to be the mask of another digit.
        for (int d = 0; d < 10; ++d)
            if (kSegments[d] == bits)
                return d;
        return -1;
    };
    int x = unit * 2;
    const int tens = digitAt(x);
    x += dw + gap;
    const int ones = digitAt(x);
    // The extra unit and gap step over the decimal point. At height 240 the three digits start at
    // x = 8, 32 and 68.
    x += dw + gap + unit + gap;
    const int tenths = digitAt(x);
    if (tens < 0 || ones < 0 || tenths < 0)
        return -1;
    // A clock of 30.4 gives 3 * 100 + 0 * 10 + 4 = 304.
    return tens * 100 + ones * 10 + tenths;
}

// Gives each test its own emulated device and a camera already online. The frame and sound
// handlers record what arrives into the vectors and pcmBytes under mutex, while the test thread
// polls them through waitUntil.
class SDReplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto config = deviceConfig("sd", 'B', 1);
        // Differs from the 15 that the frame handler expects of replayed frames, so a replay that
        // passed on this configured rate would fail there.
        config.fps = 10;
        config.audioCodec = 258;
        device = startDevice(config);
        // A fatal failure in SetUp skips the test body but still runs TearDown, which therefore
        // has to cope with pointers not yet set.
        ASSERT_TRUE(device);
        camera = std::make_unique<TQ_Camera>(addressRecord(*device));
        // Attached before connectToDevice, so that what the camera signals while connecting is not
        // missed.
        log = std::make_unique<SignalLog>(camera.get());
        camera->setSDAudioSinkForTest([this](const QByteArray &pcm) {
            QMutexLocker l(&mutex);
            pcmBytes += pcm.size();
        });
        // The direct connection runs this handler on whichever thread emits the frame, hence the
        // lock. It also lets frames be counted while the test thread sleeps without running its
        // event loop, as waitHere does further down.
        QObject::connect(
            camera.get(), &TQ_Camera::sig_receiveOneVideoFrame, camera.get(),
            [this](QString, int type, QByteArray data, int, int w, int h, int ts, int, int, int fps, void *) {
                QMutexLocker l(&mutex);
                kinds.push_back(type);
                // Kinds from ReplayH264 upwards are taken as replay, which relies on the live
                // kinds having lower numbers.
                if (type >= TQ_FrameKind::ReplayH264) {
                    EXPECT_EQ(fps, 15);
                }
                // The luma plane is the first w * h bytes, and the size check keeps the clock
                // reader inside the data. An unreadable clock is stored too, as -1.
                if (type == TQ_FrameKind::ReplayI420 && data.size() >= w * h)
                    clocks.push_back(readClockTenths(reinterpret_cast<const std::uint8_t *>(data.constData()), w, h));
                if (type == TQ_FrameKind::ReplayI420 || type == TQ_FrameKind::ReplayRGB24)
                    sizes.push_back(QSize(w, h));
                stamps.push_back(ts);
            },
            Qt::DirectConnection);
        ASSERT_EQ(camera->connectToDevice(), 1);
        ASSERT_TRUE(waitUntil([&] { return camera->isOnline() && camera->avCodecInfo().videoCodec != 0; }));
    }
    void TearDown() override
    {
        // The camera goes first, while the log and the device still exist, so anything it does
        // while closing still finds both.
        camera.reset();
        log.reset();
        device.reset();
        // The setting sits in a shared instance and would otherwise carry over into the next test.
        TQ_ClientCore::instance()->setAllowRGB(0);
    }

    // Returns a copy made under the lock, so a test can walk it while frames keep arriving.
    std::vector<int> kindsSeen()
    {
        QMutexLocker l(&mutex);
        return kinds;
    }

    std::unique_ptr<emulator::EmulatedDevice> device;
    std::unique_ptr<TQ_Camera> camera;
    std::unique_ptr<SignalLog> log;
    QMutex mutex;
    // kinds and stamps gain one entry per frame under the same lock, so index i means the same
    // frame in both. clocks grows with I420 replay pictures alone and does not line up with them.
    std::vector<int> kinds, clocks, stamps;
    std::vector<QSize> sizes;
    qint64 pcmBytes = 0;
};

} // namespace

TEST_F(SDReplayTest, ListOfADayComesTwentyAtATimeWithTheTotal)
{
    std::vector<REC_FILE_INFO> all;
    int total = -1;
    for (int page = 0; page < 3; ++page) {
        // Counted before the request, so that the wait ends on this page's reply and not on an
        // earlier one.
        const int before = log->messages(425).size();
        // Both bounds are inclusive: 0 to 19, 20 to 39, then 40 to 59, of which a total of 45
        // leaves just 40 to 44, five entries.
        ASSERT_EQ(camera->requestSDFileList(20261213, 1, page * 20, page * 20 + 19), 1);
        ASSERT_TRUE(waitUntil([&] { return log->messages(425).size() > before; }));
        const QByteArray reply = log->messages(425).last();
        TQ_SDFileListHead head;
        std::vector<REC_FILE_INFO> entries;
        ASSERT_TRUE(sdrec::decodeList(reinterpret_cast<const std::uint8_t *>(reply.constData()),
                                      static_cast<std::size_t>(reply.size()), &head, &entries));
        total = head.nTotal;
        EXPECT_EQ(head.nBegin, page * 20);
        EXPECT_EQ(static_cast<int>(entries.size()), page < 2 ? 20 : 5);
        all.insert(all.end(), entries.begin(), entries.end());
    }
    EXPECT_EQ(total, 45);
    ASSERT_EQ(all.size(), 45u);
    EXPECT_EQ(sdrec::fieldText(all[44].szFileName, 120), "/sd/20261213/rec_1_44.mp4");
    EXPECT_EQ(sdrec::fieldText(all[1].szBeginTime, 32), "2026-12-13 00:30:00");
    EXPECT_EQ(all[1].nTimeLength, 600);
    // A day that is no date holds nothing.
    const int before = log->messages(425).size();
    // The request is accepted like one for a real day and is answered as well; that the day is
    // empty shows in the reply alone.
    ASSERT_EQ(camera->requestSDFileList(20261399, 1, 0, 19), 1);
    ASSERT_TRUE(waitUntil([&] { return log->messages(425).size() > before; }));
    EXPECT_EQ(log->messages(425).last().size(), 24);
}

TEST_F(SDReplayTest, ReplayFromSecondThirtyShowsTheClockAndPlaysTheSound)
{
    TQ_ClientCore::instance()->setAllowRGB(0);
    // Audio cannot start before video.
    EXPECT_EQ(camera->startSDAudio(), -2);
    ASSERT_EQ(camera->startSDRecordPlay(QStringLiteral("/sd/20261213/rec_1_03.mp4"), 30), 1);
    // The single startSDRecordPlay call has to bring up both pictures and sound, as no separate
    // start follows it.
    ASSERT_TRUE(
        waitUntil([&] { return log->has(QStringLiteral("status 17 1")) && log->has(QStringLiteral("status 18 1")); }));
    // Ten pictures at 15 a second span about 600 ms, or 6 tenths on the clock, which leaves room
    // for the strict comparison of last and first below.
    ASSERT_TRUE(waitUntil([&] {
        QMutexLocker l(&mutex);
        return clocks.size() >= 10 && pcmBytes > 4000;
    })) << clocks.size()
        << " pictures, " << pcmBytes << " bytes of sound";
    {
        QMutexLocker l(&mutex);
        // The first pictures show second 30 of the file.
        EXPECT_GE(clocks.front(), 300);
        // Allows half a second after the requested position: 300 to 305 is 30.0 to 30.5 s. An
        // unreadable first clock, -1, fails the lower bound.
        EXPECT_LE(clocks.front(), 305);
        EXPECT_GT(clocks.back(), clocks.front());
        EXPECT_EQ(sizes.front(), QSize(320, 240));
        // The encoded frame before each picture; no RGB without the RGB setting.
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), TQ_FrameKind::ReplayRGB24), 0);
        EXPECT_EQ(kinds.front(), TQ_FrameKind::ReplayH264);
    }
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindSDVideo), 1);

    // Taken before the stop, so that the wait below needs a fresh acknowledgement.
    const int acks = log->messages(429).size();
    EXPECT_EQ(camera->stopSDPlay(), 1);
    ASSERT_TRUE(waitUntil([&] { return log->messages(429).size() > acks; }));
    EXPECT_TRUE(log->has(QStringLiteral("status 17 0")));
    EXPECT_TRUE(log->has(QStringLiteral("status 18 0")));
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindSDVideo), 0);
    // The device winds its replay down in its own time, so this is polled and not read once.
    EXPECT_TRUE(waitUntil([&] { return device->sdCard().activeReplays() == 0; }));
    // The stop carried the file name.
    EXPECT_EQ(log->messages(429).last().mid(16, 25), QByteArray("/sd/20261213/rec_1_03.mp4"));
}

TEST_F(SDReplayTest, RgbModeAddsKindElevenAndTheEndFrameRaisesTheEndStatus)
{
    // Set before the replay starts, because the check below looks at the very first encoded frame
    // and the two entries after it.
    TQ_ClientCore::instance()->setAllowRGB(1);
    // Starts close to the end of the file, so that the end frame arrives within the wait below.
    ASSERT_EQ(camera->startSDRecordPlay(QStringLiteral("/sd/20261213/rec_2_00.mp4"), 598), 1);
    ASSERT_TRUE(waitUntil([&] { return log->has(QStringLiteral("status 19 0")); }, 8000));
    const auto k = kindsSeen();
    // Each decoded H.264 frame gives the encoded frame, I420 and RGB in that order.
    auto it = std::find(k.begin(), k.end(), TQ_FrameKind::ReplayH264);
    ASSERT_NE(it, k.end());
    // Guards the reads of it + 1 and it + 2.
    ASSERT_GE(k.end() - it, 3);
    EXPECT_EQ(*(it + 1), TQ_FrameKind::ReplayI420);
    EXPECT_EQ(*(it + 2), TQ_FrameKind::ReplayRGB24);
    // The end status alone stops nothing.
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindSDVideo), 1);
    EXPECT_EQ(camera->stopSDPlay(), 1);
}

TEST_F(SDReplayTest, UnknownFilesAndOfflineCamerasStartNothing)
{
    // The start returns 1 because the request went out. The refusal comes later, as a 427 message
    // whose first byte is 1.
    ASSERT_EQ(camera->startSDRecordPlay(QStringLiteral("/sd/20261213/../../etc/passwd"), 0), 1);
    ASSERT_TRUE(waitUntil([&] { return !log->messages(427).isEmpty(); }));
    EXPECT_EQ(log->messages(427).last().at(0), 1);
    // Gives a replay started by mistake time to show up before the status is read.
    spin(200);
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindSDVideo), 0);
    device->setOnline(false);
    ASSERT_TRUE(waitUntil([&] { return !camera->isOnline(); }));
    // Offline, the call itself fails with -1, with no reply to wait for.
    EXPECT_EQ(camera->startSDRecordPlay(QStringLiteral("/sd/20261213/rec_1_00.mp4"), 0), -1);
    EXPECT_EQ(camera->startSDVideo(), -1);
}

TEST_F(SDReplayTest, LiveAndReplayFramesKeepToTheirOwnThreads)
{
    // Live stamps count from the session's start; the replay's from second 30 of its file.
    // In RGB mode both give their RGB kind.
    TQ_ClientCore::instance()->setAllowRGB(1);
    ASSERT_EQ(camera->startVideo(), 1);
    ASSERT_EQ(camera->startSDRecordPlay(QStringLiteral("/sd/20261213/rec_1_03.mp4"), 30), 1);
    ASSERT_TRUE(waitUntil([&] {
        QMutexLocker l(&mutex);
        return std::count(kinds.begin(), kinds.end(), TQ_FrameKind::LiveI420) >= 5 &&
               std::count(kinds.begin(), kinds.end(), TQ_FrameKind::ReplayI420) >= 5 &&
               std::count(kinds.begin(), kinds.end(), TQ_FrameKind::LiveRGB24) >= 1 &&
               std::count(kinds.begin(), kinds.end(), TQ_FrameKind::ReplayRGB24) >= 1;
    })) << "live and replayed pictures side by side";
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindLiveVideo), 1);
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindSDVideo), 1);
    EXPECT_EQ(camera->stopSDPlay(), 1);
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindLiveVideo), 1) << "the replay's stop leaves live video running";
    EXPECT_EQ(camera->stopVideo(), 1);
    // Locked after both stops: the frame handler takes this mutex too, so holding it across a stop
    // could block a thread which that stop waits for.
    QMutexLocker l(&mutex);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_TRUE((kinds[i] >= TQ_FrameKind::LiveH264 && kinds[i] <= TQ_FrameKind::LiveRGB24) ||
                    (kinds[i] >= TQ_FrameKind::ReplayH264 && kinds[i] <= TQ_FrameKind::ReplayRGB24))
            << "kind " << kinds[i];
        // 30000 ms separates the two streams: a replay from second 30 lies above it, and live
        // stamps stay below it as long as the session is younger than 30 s. A frame handed to the
        // wrong stream would land on the wrong side.
        if (kinds[i] >= TQ_FrameKind::ReplayH264)
            EXPECT_GT(stamps[i], 30000) << "kind " << kinds[i];
        else
            EXPECT_LT(stamps[i], 30000) << "kind " << kinds[i];
    }
}

// A replay thread reports its start on its own thread, a stop is reported
// on the camera's: a stop that comes before the start's report has reached
// a window must still be what the window shows last.
TEST_F(SDReplayTest, WhatAListenerSeesLastIsTheReplaysRealState)
{
    ASSERT_EQ(camera->startSDRecordPlay(QStringLiteral("/sd/20261213/rec_1_03.mp4"), 30), 1);
    ASSERT_TRUE(
        waitUntil([&] { return log->has(QStringLiteral("status 17 1")) && log->has(QStringLiteral("status 18 1")); }));
    // A window's slot, on the camera's thread.
    QObject window;
    std::map<int, int> shown;
    // With the default connection type, a signal emitted on a replay thread is queued for this
    // thread, while one emitted on this thread runs the slot at once. A queued start could
    // therefore arrive after a later stop, which is the order this test provokes.
    QObject::connect(camera.get(), &TQ_Camera::sig_deviceStatusChange, &window,
                     [&](QString, int kind, int status, void *) { shown[kind] = status; });
    // The thread has got past its start report once it hands on what it plays.
    const auto played = [&](int kind) {
        QMutexLocker l(&mutex);
        return kind == TQ_Camera::KindSDAudio
                   ? pcmBytes
                   : static_cast<qint64>(std::count(kinds.begin(), kinds.end(), TQ_FrameKind::ReplayH264));
    };
    // Waits without letting the camera's thread deliver anything.
    const auto waitHere = [](const std::function<bool()> &pred) {
        // Sleeps instead of running the event loop, so a start report queued for the window is
        // still undelivered when the stop is called.
        QElapsedTimer t;
        t.start();
        while (!pred() && t.elapsed() < testsupport::scaledMs(8000))
            QThread::msleep(2);
        return pred();
    };
    // Sound comes first, while the pictures still run, since startSDAudio gives -2 without them.
    const struct {
        int kind;
        std::function<int()> start, stop;
    } cases[] = {
        {TQ_Camera::KindSDAudio, [&] { return camera->startSDAudio(); }, [&] { return camera->stopSDAudio(); }},
        {TQ_Camera::KindSDVideo, [&] { return camera->startSDVideo(); }, [&] { return camera->stopSDVideo(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // Each lane is already running from startSDRecordPlay, so it is stopped before the start
        // under test.
        ASSERT_EQ(c.stop(), 1);
        ASSERT_EQ(c.start(), 1);
        // The counters run on over the whole test, so only growth from here shows that the
        // restarted lane is playing.
        const qint64 before = played(c.kind);
        ASSERT_TRUE(waitHere([&] { return played(c.kind) > before; }));
        ASSERT_EQ(c.stop(), 1);
        // Now the held-back reports are delivered, and the last one to arrive decides what shown
        // holds.
        ASSERT_TRUE(testsupport::waitForQueued(camera.get()));
        // Needed because shown[c.kind] would insert a 0 for a kind never reported, and the next
        // check would pass on nothing.
        ASSERT_TRUE(shown.count(c.kind));
        EXPECT_EQ(shown[c.kind], 0);
        EXPECT_EQ(camera->getStatus(c.kind), 0);
    }
}

TEST_F(SDReplayTest, ASecondFileReplacesTheReplayAndARefusedOneLeavesNothingRunning)
{
    ASSERT_EQ(camera->startSDRecordPlay(QStringLiteral("/sd/20261213/rec_1_03.mp4"), 30), 1);
    ASSERT_TRUE(waitUntil([&] { return camera->getStatus(TQ_Camera::KindSDAudio) == 1; }));

    // Another file: the device ends the first replay and plays the second from second 70.
    ASSERT_EQ(camera->startSDRecordPlay(QStringLiteral("/sd/20261213/rec_1_05.mp4"), 70), 1);
    // 700 to 720 is second 70.0 to 72.0. The first replay, begun at second 30, would need some 40
    // s to get there, so such a picture comes from the second file.
    ASSERT_TRUE(waitUntil([&] {
        QMutexLocker l(&mutex);
        return std::any_of(clocks.begin(), clocks.end(), [](int c) { return c >= 700 && c <= 720; });
    })) << "no picture of the second file";
    EXPECT_TRUE(waitUntil([&] { return camera->getStatus(TQ_Camera::KindSDAudio) == 1; }));
    // Exactly one: the first replay was ended on the device, not left running beside the second.
    EXPECT_EQ(device->sdCard().activeReplays(), 1);

    // A refused file while that replay runs: neither the device nor the camera keeps any part of it.
    const int replies = log->messages(427).size();
    // The day's list ends at number 44, so this file does not exist. The start still returns 1,
    // and the refusal follows in the reply.
    ASSERT_EQ(camera->startSDRecordPlay(QStringLiteral("/sd/20261213/rec_1_99.mp4"), 0), 1);
    ASSERT_TRUE(waitUntil([&] { return log->messages(427).size() > replies; }));
    EXPECT_EQ(log->messages(427).last().at(0), 1);
    // The replay that was running is not kept as a fallback: after the refusal both pictures and
    // sound read off.
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindSDVideo), 0);
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindSDAudio), 0);
    EXPECT_TRUE(waitUntil([&] { return device->sdCard().activeReplays() == 0; }));
}
