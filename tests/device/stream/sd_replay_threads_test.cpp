// The SD-card replay threads over the sorter's SD-card lanes: start and stop
// with their reports, frames from the lanes, sound never ahead of the
// pictures, stops while blocks keep coming, a buffer that goes away, and a
// sound output that is lost.
#include "SoundServer.h"
#include "TestWait.h"
#include "stream/TQ_SDReplayThread.h"
#include "stream_blocks.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using testsupport::waitUntil;

// Frames are never shown early; a sanitizer build on a busy machine shows
// some late.
constexpr int kLateSlackMs = 200 * (testsupport::timeScale() - 1);

using Status = std::pair<int, int>;
constexpr int kVideo = TQ_StatusKinds::KindSDVideo;
constexpr int kAudio = TQ_StatusKinds::KindSDAudio;

class ReplayThreads : public ::testing::Test {
protected:
    ReplayThreads()
    {
        TQ_SDReplayThreads::Hooks hooks;
        hooks.status = [this](int kind, int status) {
            // A receiver that takes its time over a stop report.
            if (status == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(slowStopReportMs.load()));
            // A receiver that holds the picture thread up over the end report.
            if (kind == TQ_StatusKinds::KindSDReplayEnd) {
                holdingPictures = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(slowEndReportMs.load()));
            }
            std::lock_guard<std::mutex> l(mutex);
            statuses.emplace_back(kind, status);
        };
        hooks.frame = [this](int type, const QByteArray &, int, int, int ts, int, int) {
            std::lock_guard<std::mutex> l(mutex);
            frames.emplace_back(type, ts);
            frameAt.push_back(clock.elapsed());
        };
        hooks.pcmSink = [this](const QByteArray &pcm) {
            // An output that holds the thread up once, as a stalled one does.
            if (const int ms = stallSinkMs.exchange(0))
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            pcmBytes += pcm.size();
            std::lock_guard<std::mutex> l(mutex);
            soundFirstSample.push_back(firstSample(pcm.constData(), pcm.size()));
            framesAtSound.push_back(static_cast<int>(frames.size()));
            soundAt.push_back(clock.elapsed());
        };
        clock.start();
        threads = std::make_unique<TQ_SDReplayThreads>(sorter, hooks);
    }

    TQ_StreamSorter::Verdict send(std::uint32_t codec, int frameType, int source, int payload, std::uint32_t ts)
    {
        const auto b = block(codec, frameType, source, payload, ts);
        return sorter.sort(b.data(), static_cast<int>(b.size()));
    }
    int count(Status s)
    {
        std::lock_guard<std::mutex> l(mutex);
        return static_cast<int>(std::count(statuses.begin(), statuses.end(), s));
    }
    bool sawFrame(int type, int ts)
    {
        std::lock_guard<std::mutex> l(mutex);
        return std::find(frames.begin(), frames.end(), std::make_pair(type, ts)) != frames.end();
    }

    TQ_StreamSorter sorter{[] { return true; }};
    std::mutex mutex;
    std::vector<Status> statuses;
    std::vector<std::pair<int, int>> frames;
    QElapsedTimer clock;
    std::vector<qint64> frameAt;
    std::vector<int> framesAtSound;       // pictures shown when each piece of sound played
    std::vector<qint64> soundAt;          // when each piece of sound was handed over
    std::vector<qint16> soundFirstSample; // which one it was
    std::atomic<long long> pcmBytes{0};
    std::atomic<int> stallSinkMs{0};
    std::atomic<int> slowStopReportMs{0};
    std::atomic<int> slowEndReportMs{0};
    std::atomic<bool> holdingPictures{false};
    std::unique_ptr<TQ_SDReplayThreads> threads;

    // Replays ms of a recording as a device sends it, in real time: each
    // picture, then the sound up to it in 40 ms frames (320 bytes, 640 of
    // PCM), each stamped soundStamp(its time on the pictures' clock) and
    // filled with soundFill(its number), by which it is known when played.
    // Returns the sound frames sent. The pictures are stamped
    // pictureStamp(their time), by default their time.
    int replay(int fps, int ms, const std::function<std::uint32_t(std::uint32_t)> &soundStamp,
               bool untilFirstShown = true, const std::function<std::uint32_t(std::uint32_t)> &pictureStamp = {})
    {
        const int interval = 1000 / fps;
        const std::uint32_t start = 60000;
        std::uint32_t soundTime = start;
        int sent = 0;
        auto began = std::chrono::steady_clock::now();
        for (int shown = 0; shown * interval <= ms; ++shown) {
            const std::uint32_t ts = start + static_cast<std::uint32_t>(shown * interval);
            std::this_thread::sleep_until(began + std::chrono::milliseconds(shown * interval));
            const std::uint32_t pictureTs = pictureStamp ? pictureStamp(ts) : ts;
            EXPECT_EQ(send(TQ_CODEC_JPEG, 0, 1, 8, pictureTs), TQ_StreamSorter::Verdict::Queued);
            // Sound before the first picture is shown is dropped.
            if (shown == 0 && untilFirstShown) {
                EXPECT_TRUE(waitUntil([&] { return sawFrame(TQ_FrameKind::ReplayJpeg, static_cast<int>(pictureTs)); }));
                began = std::chrono::steady_clock::now();
            }
            if (shown == 0)
                replayBegan = clock.elapsed();
            for (; soundTime <= ts; soundTime += 40, ++sent) {
                const auto b = block(258, 0, 1, 320, soundStamp(soundTime), soundFill(sent));
                EXPECT_EQ(sorter.sort(b.data(), static_cast<int>(b.size())), TQ_StreamSorter::Verdict::Queued);
            }
        }
        return sent;
    }
    static char soundFill(int frame) { return static_cast<char>(1 + frame % 200); }
    void expectTheLagBackAfterAHold(int holdMs, const std::function<std::uint32_t(std::uint32_t)> &soundStamp,
                                    const std::function<std::uint32_t(std::uint32_t)> &pictureStamp = {});
    // When the replay's first picture was sent, on the fixture's clock.
    std::atomic<qint64> replayBegan{0};
    // The median of how far behind its pictures the sound handed over from
    // fromMs to toMs after the replay began came: sound frame k is due with
    // the picture sent 40 k ms after the first (at most 200 frames).
    qint64 soundLagBetween(qint64 fromMs, qint64 toMs)
    {
        const std::vector<qint16> firsts = soundFirsts(200);
        std::lock_guard<std::mutex> l(mutex);
        std::vector<qint64> lags;
        for (std::size_t i = 0; i < soundAt.size(); ++i) {
            const qint64 at = soundAt[i] - replayBegan;
            const auto k = std::find(firsts.begin(), firsts.end(), soundFirstSample[i]) - firsts.begin();
            if (at >= fromMs && at < toMs)
                lags.push_back(at - 40 * k);
        }
        if (lags.empty())
            return -1;
        std::nth_element(lags.begin(), lags.begin() + static_cast<std::ptrdiff_t>(lags.size() / 2), lags.end());
        return lags[lags.size() / 2];
    }
    static qint16 firstSample(const char *pcm, int length)
    {
        qint16 s = 0;
        if (length >= 2)
            std::memcpy(&s, pcm, 2);
        return s;
    }
    // The first sample each of the first count sound frames decodes to.
    static std::vector<qint16> soundFirsts(int count)
    {
        TQ_AudioDecoders decoders;
        std::vector<qint16> firsts;
        std::vector<char> pcm;
        for (int k = 0; k < count; ++k) {
            const std::vector<char> payload(320, soundFill(k));
            const int length = decoders.decode(258, payload.data(), 320, pcm);
            firsts.push_back(firstSample(pcm.data(), length));
        }
        return firsts;
    }
    // Which of the first count sound frames were handed over, by the
    // sample each one's fill decodes to.
    std::vector<bool> soundPlayed(int count)
    {
        const std::vector<qint16> firsts = soundFirsts(count);
        std::lock_guard<std::mutex> l(mutex);
        std::vector<bool> played;
        for (const qint16 first : firsts)
            played.push_back(std::find(soundFirstSample.begin(), soundFirstSample.end(), first) !=
                             soundFirstSample.end());
        return played;
    }
};

} // namespace

TEST_F(ReplayThreads, StartsAndStopsWithTheirResultsAndReports)
{
    EXPECT_EQ(threads->startAudio(), -2) << "no sound without the pictures";
    EXPECT_FALSE(sorter.hasBuffer(TQ_StreamSorter::SDAudio));
    EXPECT_EQ(send(TQ_CODEC_JPEG, 0, 1, 8, 1), TQ_StreamSorter::Verdict::NotRunning);

    ASSERT_EQ(threads->startVideo(), 1);
    EXPECT_TRUE(sorter.hasBuffer(TQ_StreamSorter::SDVideo));
    EXPECT_TRUE(threads->videoRunning());
    EXPECT_EQ(threads->startVideo(), -2);
    ASSERT_EQ(threads->startAudio(), 1);
    EXPECT_EQ(threads->startAudio(), 0);
    ASSERT_TRUE(waitUntil([&] { return count({kVideo, 1}) == 1 && count({kAudio, 1}) == 1; }));

    EXPECT_EQ(threads->stopAudio(), 1);
    EXPECT_FALSE(sorter.hasBuffer(TQ_StreamSorter::SDAudio));
    EXPECT_EQ(threads->stopAudio(), 0);
    EXPECT_EQ(threads->stopVideo(), 1);
    EXPECT_FALSE(sorter.hasBuffer(TQ_StreamSorter::SDVideo));
    EXPECT_FALSE(threads->videoRunning());
    EXPECT_EQ(threads->stopVideo(), 0);
    EXPECT_EQ(count({kVideo, 0}), 1);
    EXPECT_EQ(count({kAudio, 0}), 1);
    EXPECT_EQ(send(TQ_CODEC_JPEG, 0, 1, 8, 2), TQ_StreamSorter::Verdict::NotRunning);

    // A new start closes the key-frame gate and takes blocks again.
    ASSERT_EQ(send(TQ_CODEC_H264, 1, 1, 8, 3), TQ_StreamSorter::Verdict::NotRunning);
    ASSERT_EQ(threads->startVideo(), 1);
    EXPECT_EQ(send(TQ_CODEC_H264, 1, 1, 8, 4), TQ_StreamSorter::Verdict::WaitKey);
    EXPECT_EQ(threads->stopVideo(), 1);
}

TEST_F(ReplayThreads, TakeReplayBlocksButNoLiveOnes)
{
    ASSERT_EQ(threads->startVideo(), 1);
    ASSERT_EQ(threads->startAudio(), 1);
    // Live blocks find no running live lane and never reach these threads.
    EXPECT_EQ(send(TQ_CODEC_JPEG, 0, 0, 8, 7), TQ_StreamSorter::Verdict::NotRunning);
    EXPECT_EQ(send(258, 0, 0, 160, 7), TQ_StreamSorter::Verdict::NotRunning);

    EXPECT_EQ(send(TQ_CODEC_JPEG, 0, 1, 8, 10), TQ_StreamSorter::Verdict::Queued);
    ASSERT_TRUE(waitUntil([&] { return sawFrame(TQ_FrameKind::ReplayJpeg, 10); }));
    EXPECT_EQ(send(TQ_CODEC_H264, 0, 1, 16, 20), TQ_StreamSorter::Verdict::Queued);
    ASSERT_TRUE(waitUntil([&] { return sawFrame(TQ_FrameKind::ReplayH264, 20); }))
        << "the encoded frame, whether it decodes or not";
    // Sound behind the last picture is played.
    EXPECT_EQ(send(258, 0, 1, 160, 15), TQ_StreamSorter::Verdict::Queued);
    ASSERT_TRUE(waitUntil([&] { return pcmBytes.load() > 0; }));
    // The end block raises the end report and stops nothing.
    EXPECT_EQ(send(TQ_CODEC_H264, 1, 1, 0, 30), TQ_StreamSorter::Verdict::Queued);
    ASSERT_TRUE(waitUntil([&] { return count({TQ_StatusKinds::KindSDReplayEnd, 0}) == 1; }));
    EXPECT_TRUE(threads->videoRunning());
    EXPECT_TRUE(threads->audioRunning());
    {
        std::lock_guard<std::mutex> l(mutex);
        for (const auto &f : frames)
            EXPECT_NE(f.second, 7) << "a live block reached the replay";
    }
    EXPECT_EQ(threads->stopAudio(), 1);
    EXPECT_EQ(threads->stopVideo(), 1);
}

TEST_F(ReplayThreads, AudioAheadOfVideoIsDroppedAndLyingHeadersRefused)
{
    ASSERT_EQ(threads->startVideo(), 1);
    ASSERT_EQ(threads->startAudio(), 1);
    // A header that claims more than the block holds is refused.
    auto lying = block(258, 0, 1, 4, 10);
    const std::int32_t big = 1000;
    std::memcpy(lying.data() + 8, &big, 4);
    EXPECT_EQ(sorter.sort(lying.data(), static_cast<int>(lying.size())), TQ_StreamSorter::Verdict::Malformed);
    // Sound ahead of the last picture (none yet: time 0) is dropped, not held.
    EXPECT_EQ(send(258, 0, 1, 160, 5000), TQ_StreamSorter::Verdict::Queued);
    ASSERT_TRUE(waitUntil([&] { return sorter.bufferedBytes(TQ_StreamSorter::SDAudio) == 0; }));
    testsupport::runFor(50);
    EXPECT_EQ(pcmBytes.load(), 0);
    // A later picture does not bring the dropped sound back.
    EXPECT_EQ(send(TQ_CODEC_JPEG, 0, 1, 8, 6000), TQ_StreamSorter::Verdict::Queued);
    ASSERT_TRUE(waitUntil([&] { return sawFrame(TQ_FrameKind::ReplayJpeg, 6000); }));
    testsupport::runFor(50);
    EXPECT_EQ(pcmBytes.load(), 0);
    EXPECT_EQ(threads->stopAudio(), 1);
    EXPECT_EQ(threads->stopVideo(), 1);

    // A new replay starts without the old one's last picture time.
    ASSERT_EQ(threads->startVideo(), 1);
    ASSERT_EQ(threads->startAudio(), 1);
    EXPECT_EQ(send(258, 0, 1, 160, 3000), TQ_StreamSorter::Verdict::Queued);
    ASSERT_TRUE(waitUntil([&] { return sorter.bufferedBytes(TQ_StreamSorter::SDAudio) == 0; }));
    testsupport::runFor(50);
    EXPECT_EQ(pcmBytes.load(), 0);
}

TEST_F(ReplayThreads, StopWhileBlocksKeepArriving)
{
    std::atomic<bool> feeding{true};
    std::atomic<long long> queued{0}, refused{0};
    std::thread feeder([&] {
        std::uint32_t ts = 1;
        while (feeding.load()) {
            for (std::uint32_t codec : {std::uint32_t(TQ_CODEC_JPEG), std::uint32_t(258)}) {
                const auto v = send(codec, 0, 1, 64, ts);
                (v == TQ_StreamSorter::Verdict::Queued ? queued : refused)++;
            }
            ts += 5;
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(threads->startVideo(), 1);
        ASSERT_EQ(threads->startAudio(), 1);
        const long long before = queued.load();
        ASSERT_TRUE(waitUntil([&] { return queued.load() > before + 20; }));
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(threads->stopAudio(), 1);
        EXPECT_EQ(threads->stopVideo(), 1);
        EXPECT_LT(t.elapsed(), 2000);
        EXPECT_FALSE(sorter.hasBuffer(TQ_StreamSorter::SDVideo));
        EXPECT_FALSE(sorter.hasBuffer(TQ_StreamSorter::SDAudio));
        const long long refusedBefore = refused.load();
        ASSERT_TRUE(waitUntil([&] { return refused.load() > refusedBefore + 10; }));
    }
    feeding = false;
    feeder.join();
    EXPECT_EQ(count({kVideo, 0}), 5);
    EXPECT_EQ(count({kAudio, 0}), 5);
}

TEST_F(ReplayThreads, ABufferThatGoesAwayEndsItsThread)
{
    ASSERT_EQ(threads->startVideo(), 1);
    ASSERT_EQ(threads->startAudio(), 1);
    ASSERT_TRUE(waitUntil([&] { return count({kVideo, 1}) == 1 && count({kAudio, 1}) == 1; }));

    sorter.deleteBuffer(TQ_StreamSorter::SDAudio);
    ASSERT_TRUE(waitUntil([&] { return !threads->audioRunning(); }));
    EXPECT_EQ(count({kAudio, 0}), 1);
    EXPECT_EQ(threads->stopAudio(), 0) << "already stopped";
    EXPECT_EQ(count({kAudio, 0}), 1);
    EXPECT_TRUE(threads->videoRunning());

    sorter.deleteBuffer(TQ_StreamSorter::SDVideo);
    ASSERT_TRUE(waitUntil([&] { return !threads->videoRunning(); }));
    EXPECT_EQ(count({kVideo, 0}), 1);
    EXPECT_EQ(send(TQ_CODEC_JPEG, 0, 1, 8, 1), TQ_StreamSorter::Verdict::NotRunning);
    EXPECT_EQ(threads->stopVideo(), 0);
    EXPECT_EQ(count({kVideo, 0}), 1);

    // The ended threads are not held: a new replay starts.
    ASSERT_EQ(threads->startVideo(), 1);
    ASSERT_EQ(threads->startAudio(), 1);
    ASSERT_TRUE(waitUntil([&] { return count({kVideo, 1}) == 2 && count({kAudio, 1}) == 2; }));
    EXPECT_EQ(send(TQ_CODEC_JPEG, 0, 1, 8, 2), TQ_StreamSorter::Verdict::Queued);
    ASSERT_TRUE(waitUntil([&] { return sawFrame(TQ_FrameKind::ReplayJpeg, 2); }));
    EXPECT_EQ(threads->stopAudio(), 1);
    EXPECT_EQ(threads->stopVideo(), 1);
}

// The player window polls whether the replay runs: whoever reads a lane off
// finds its stop report made, however the lane ended.
TEST_F(ReplayThreads, ALaneReadsOffOnlyOnceItsStopIsReported)
{
    const struct End {
        const char *how;
        int kind;
        std::function<void()> end;
    } ends[] = {
        {"sound buffer gone", kAudio, [&] { sorter.deleteBuffer(TQ_StreamSorter::SDAudio); }},
        {"sound stopped", kAudio, [&] { EXPECT_EQ(threads->stopAudio(), 1); }},
        {"picture buffer gone", kVideo, [&] { sorter.deleteBuffer(TQ_StreamSorter::SDVideo); }},
        {"pictures stopped", kVideo,
         [&] {
             EXPECT_EQ(threads->stopAudio(), 1);
             EXPECT_EQ(threads->stopVideo(), 1);
         }},
    };
    slowStopReportMs = 50;
    int round = 0;
    for (const End &e : ends) {
        SCOPED_TRACE(e.how);
        ++round;
        ASSERT_EQ(threads->startVideo(), 1);
        ASSERT_EQ(threads->startAudio(), 1);
        ASSERT_TRUE(waitUntil([&] { return count({kVideo, 1}) == round && count({kAudio, 1}) == round; }));
        const int before = count({e.kind, 0});
        e.end();
        ASSERT_TRUE(waitUntil([&] { return !(e.kind == kVideo ? threads->videoRunning() : threads->audioRunning()); }));
        EXPECT_EQ(count({e.kind, 0}), before + 1) << "read off before its stop was reported";
        threads->stopAudio();
        threads->stopVideo();
    }
}

TEST_F(ReplayThreads, AStopEndsAPacingWaitAtOnce)
{
    ASSERT_EQ(threads->startVideo(), 1);
    EXPECT_EQ(send(TQ_CODEC_JPEG, 0, 1, 8, 1), TQ_StreamSorter::Verdict::Queued);
    ASSERT_TRUE(waitUntil([&] { return sawFrame(TQ_FrameKind::ReplayJpeg, 1); }));
    // Due a second after the first: waited for in 1 ms steps.
    EXPECT_EQ(send(TQ_CODEC_JPEG, 0, 1, 8, 1000), TQ_StreamSorter::Verdict::Queued);
    ASSERT_TRUE(waitUntil([&] { return sorter.bufferedBytes(TQ_StreamSorter::SDVideo) == 0; }));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(threads->stopVideo(), 1);
    EXPECT_LT(t.elapsed(), 500);
}

TEST_F(ReplayThreads, ABurstIsShownAtItsStampsWithTheSoundAlongside)
{
    ASSERT_EQ(threads->startVideo(), 1);
    ASSERT_EQ(threads->startAudio(), 1);
    ASSERT_TRUE(waitUntil([&] { return count({17, 1}) == 1 && count({18, 1}) == 1; }));
    // A device that sends its replay ahead of time: after the first picture
    // (sound before any picture is dropped), 49 more stamped 40 ms apart and
    // the sound of all 50, delivered in one burst.
    ASSERT_EQ(send(TQ_CODEC_JPEG, 0, 1, 8, 30000), TQ_StreamSorter::Verdict::Queued);
    ASSERT_TRUE(waitUntil([&] { return sawFrame(12, 30000); }));
    for (std::uint32_t i = 0; i < 50; ++i) {
        if (i > 0) {
            ASSERT_EQ(send(TQ_CODEC_JPEG, 0, 1, 8, 30000 + 40 * i), TQ_StreamSorter::Verdict::Queued);
        }
        ASSERT_EQ(send(258, 0, 1, 160, 30000 + 40 * i), TQ_StreamSorter::Verdict::Queued);
    }
    ASSERT_TRUE(waitUntil([&] { return sawFrame(12, 30000 + 40 * 49); }, 4000));
    ASSERT_TRUE(waitUntil([&] { return pcmBytes.load() == 50 * 320; })) << pcmBytes.load() << " bytes of sound";
    EXPECT_EQ(threads->stopAudio(), 1);
    EXPECT_EQ(threads->stopVideo(), 1);

    std::lock_guard<std::mutex> l(mutex);
    ASSERT_EQ(frameAt.size(), 50u);
    const qint64 span = frameAt.back() - frameAt.front();
    EXPECT_GE(span, 1960 * 0.9);
    EXPECT_LE(span, 1960 * 1.1 + kLateSlackMs);
    // No sound ahead of the picture before it.
    ASSERT_EQ(framesAtSound.size(), 50u);
    for (std::size_t i = 0; i < framesAtSound.size(); ++i)
        EXPECT_GE(framesAtSound[i], static_cast<int>(i)) << "sound " << i;
}

// A recording of a few pictures a second is replayed as a device sends it:
// each picture comes with the sound up to the picture before. Each sound
// frame is handed over at its own time, not a picture's worth at once (the
// output takes about 135 ms ahead), and all of it is.
TEST_F(ReplayThreads, SoundOfAFewPicturesASecondIsHandedOverAtItsOwnPace)
{
    for (const int fps : {2, 5}) {
        SCOPED_TRACE(fps);
        {
            std::lock_guard<std::mutex> l(mutex);
            soundAt.clear();
            frames.clear();
        }
        pcmBytes = 0;
        ASSERT_EQ(threads->startVideo(), 1);
        ASSERT_EQ(threads->startAudio(), 1);
        const int interval = 1000 / fps;
        const std::uint32_t start = 60000;
        std::uint32_t soundTs = start;
        int soundFrames = 0;
        auto began = std::chrono::steady_clock::now();
        for (int shown = 0; shown * interval <= 2500; ++shown) {
            const std::uint32_t ts = start + static_cast<std::uint32_t>(shown * interval);
            std::this_thread::sleep_until(began + std::chrono::milliseconds(shown * interval));
            ASSERT_EQ(send(TQ_CODEC_JPEG, 0, 1, 8, ts), TQ_StreamSorter::Verdict::Queued);
            // Sound before the first picture is shown is dropped.
            if (shown == 0) {
                ASSERT_TRUE(waitUntil([&] { return sawFrame(TQ_FrameKind::ReplayJpeg, static_cast<int>(ts)); }));
                began = std::chrono::steady_clock::now();
            }
            for (; soundTs + static_cast<std::uint32_t>(interval) <= ts; soundTs += 40, ++soundFrames)
                ASSERT_EQ(send(258, 0, 1, 320, soundTs), TQ_StreamSorter::Verdict::Queued); // 40 ms
        }
        EXPECT_TRUE(waitUntil([&] { return pcmBytes.load() == soundFrames * 640LL; }))
            << pcmBytes.load() / 640 << " of " << soundFrames << " frames";
        EXPECT_EQ(threads->stopAudio(), 1);
        EXPECT_EQ(threads->stopVideo(), 1);

        // How far the sound handed over between any two frames ran ahead of
        // the time between them.
        std::lock_guard<std::mutex> l(mutex);
        qint64 ahead = 0;
        for (std::size_t k = 0; k < soundAt.size(); ++k)
            for (std::size_t j = 0; j < k; ++j)
                ahead = std::max(ahead, static_cast<qint64>(k - j) * 40 - (soundAt[k] - soundAt[j]));
        EXPECT_LE(ahead, 150) << "handed over ahead of its time";
    }
}

// How far behind its pictures a replay's sound may come is known once two
// pictures were shown; sound that comes late before then still plays.
TEST_F(ReplayThreads, SoundThatComesLateBeforeTheSecondPicturePlays)
{
    ASSERT_EQ(threads->startVideo(), 1);
    ASSERT_EQ(threads->startAudio(), 1);
    ASSERT_EQ(send(TQ_CODEC_JPEG, 0, 1, 8, 60000), TQ_StreamSorter::Verdict::Queued);
    ASSERT_TRUE(waitUntil([&] { return sawFrame(TQ_FrameKind::ReplayJpeg, 60000); }));
    // As at two pictures a second on a busy machine: the first picture's
    // sound comes well after it, the second picture later still.
    std::this_thread::sleep_for(std::chrono::milliseconds(TQ_SDReplayThreads::kSoundBehindMs + 100));
    ASSERT_EQ(send(258, 0, 1, 320, 60000), TQ_StreamSorter::Verdict::Queued);
    EXPECT_TRUE(waitUntil([&] { return pcmBytes.load() == 640; }));
    EXPECT_EQ(threads->stopAudio(), 1);
    EXPECT_EQ(threads->stopVideo(), 1);
}

// A device's sound and picture clocks need not share a base: sound may be
// stamped a constant distance behind its pictures, not at all, or from 0
// again part-way. What the gate lets through plays whole whatever its base.
TEST_F(ReplayThreads, SoundOnAClockOfItsOwnPlaysWhole)
{
    const struct Stamping {
        const char *what;
        std::function<std::uint32_t(std::uint32_t)> stamp;
    } stampings[] = {
        {"stamped 800 ms behind its pictures", [](std::uint32_t t) { return t - 800; }},
        {"stamped 0", [](std::uint32_t) { return 0u; }},
        {"stamped from 0 again part-way", [](std::uint32_t t) { return t < 61000 ? t : t - 61000; }},
    };
    for (const int fps : {2, 10}) {
        for (const Stamping &s : stampings) {
            SCOPED_TRACE(std::to_string(fps) + " fps, sound " + s.what);
            {
                std::lock_guard<std::mutex> l(mutex);
                frames.clear();
            }
            pcmBytes = 0;
            ASSERT_EQ(threads->startVideo(), 1);
            ASSERT_EQ(threads->startAudio(), 1);
            const int sent = replay(fps, 2000, s.stamp);
            waitUntil([&] { return pcmBytes.load() == sent * 640LL; });
            EXPECT_GE(pcmBytes.load(), sent * 640LL * 95 / 100) << pcmBytes.load() / 640 << " of " << sent << " frames";
            EXPECT_EQ(threads->stopAudio(), 1);
            EXPECT_EQ(threads->stopVideo(), 1);
        }
    }
}

// What a stall left behind is still dropped as late when the sound runs on
// a base of its own: measured against how far behind it came before. The
// sound then goes on.
TEST_F(ReplayThreads, SoundLeftBehindByAStallIsDroppedWhateverItsBase)
{
    ASSERT_EQ(threads->startVideo(), 1);
    ASSERT_EQ(threads->startAudio(), 1);
    std::thread stall([&] {
        waitUntil([&] { return pcmBytes.load() >= 25 * 640; }); // a second of sound
        stallSinkMs = 1500;
    });
    const int sent = replay(10, 4000, [](std::uint32_t t) { return t - 800; });
    stall.join();
    std::vector<bool> played;
    EXPECT_TRUE(waitUntil([&] {
        played = soundPlayed(sent);
        return std::find(played.end() - 25, played.end(), true) != played.end();
    })) << "nothing of the replay's last second was played";
    EXPECT_EQ(threads->stopAudio(), 1);
    EXPECT_EQ(threads->stopVideo(), 1);
    // Of the 1.5 s the stall left, what was more than 700 ms late, before
    // sound that played.
    const auto lastPlayed = std::find(played.rbegin(), played.rend(), true).base();
    EXPECT_GE(std::count(played.begin(), lastPlayed, false), 10) << "of " << sent << " frames";
}

// A sound thread held up holdMs about a second into a replay at ten
// pictures a second: what the hold left behind is not kept for the rest of
// the replay. A few seconds after it the sound comes as far behind its
// pictures as before it.
void ReplayThreads::expectTheLagBackAfterAHold(int holdMs,
                                               const std::function<std::uint32_t(std::uint32_t)> &soundStamp,
                                               const std::function<std::uint32_t(std::uint32_t)> &pictureStamp)
{
    {
        std::lock_guard<std::mutex> l(mutex);
        soundAt.clear();
        soundFirstSample.clear();
        framesAtSound.clear();
    }
    pcmBytes = 0;
    ASSERT_EQ(threads->startVideo(), 1);
    ASSERT_EQ(threads->startAudio(), 1);
    std::thread stall([&] {
        waitUntil([&] { return pcmBytes.load() >= 25 * 640; }); // a second of sound
        stallSinkMs = holdMs;
    });
    const int ms = holdMs + 4500;
    const int sent = replay(10, ms, soundStamp, true, pictureStamp);
    stall.join();
    waitUntil([&] { return pcmBytes.load() >= (sent - 1) * 640LL; }, 500);
    EXPECT_EQ(threads->stopAudio(), 1);
    EXPECT_EQ(threads->stopVideo(), 1);
    const qint64 before = soundLagBetween(200, 1000);
    const qint64 after = soundLagBetween(ms - 1000, ms + 200);
    ASSERT_GE(before, 0);
    ASSERT_GE(after, 0) << "no sound in the replay's last second";
    // A lag a busy moment adds below what is shed as staying may remain.
    EXPECT_LE(after, before + TQ_SoundLagWatch::kStayAboveMs + 50 + kLateSlackMs)
        << "behind its pictures by " << before << " ms before the hold";
}

TEST_F(ReplayThreads, TheSoundComesBackToItsLagAfterAHold)
{
    for (const int holdMs : {800, 1500}) {
        SCOPED_TRACE(holdMs);
        expectTheLagBackAfterAHold(holdMs, [](std::uint32_t t) { return t; });
    }
}

// The stamps jump while the sound thread is held 1.5 s: the sound's alone
// 5 s back, or the pictures' and the sound's together 60 s on (a replay that
// crosses into the next recording).
TEST_F(ReplayThreads, AJumpOfTheStampsDuringAHoldKeepsNoBacklog)
{
    const std::uint32_t jumpAt = 61700; // in the hold, from about 1 s to 2.5 s
    const auto back = [jumpAt](std::uint32_t t) { return t >= jumpAt ? t - 5000 : t; };
    const auto on = [jumpAt](std::uint32_t t) { return t >= jumpAt ? t + 60000 : t; };
    {
        SCOPED_TRACE("the sound's stamps 5 s back");
        expectTheLagBackAfterAHold(1500, back);
    }
    {
        SCOPED_TRACE("both 60 s on");
        expectTheLagBackAfterAHold(1500, on, on);
    }
}

// A picture thread held up before its first picture shows the replay that
// late from its first picture on. The sound that comes meanwhile, and all
// that comes with later pictures, waits for its picture instead of being
// dropped as far ahead of the one on screen. Only the first frame, due with
// the first picture, may wait longer than any frame may and be dropped.
TEST_F(ReplayThreads, SoundWaitsForThePicturesOfAPictureThreadHeldUpBeforeItsFirst)
{
    ASSERT_EQ(threads->startVideo(), 1);
    ASSERT_EQ(threads->startAudio(), 1);
    ASSERT_TRUE(waitUntil([&] { return count({kVideo, 1}) == 1 && count({kAudio, 1}) == 1; }));
    // An unstamped end mark, whose report is taken slowly, holds the
    // picture thread up before any picture, the sound thread running.
    slowEndReportMs = 1300;
    ASSERT_EQ(send(TQ_CODEC_JPEG, 0, 1, 0, 0), TQ_StreamSorter::Verdict::Queued);
    ASSERT_TRUE(waitUntil([&] { return holdingPictures.load(); }));
    const int sent = replay(
        5, 2000, [](std::uint32_t t) { return t; }, false);
    std::vector<bool> played;
    waitUntil([&] {
        played = soundPlayed(sent);
        return std::find(played.begin() + 1, played.end(), false) == played.end();
    });
    // A starved sound thread may still shed a frame it took too late, as
    // it is built to; the gate's fault left the whole replay silent.
    const auto after = std::count(played.begin() + 1, played.end(), true);
    EXPECT_GE(after, (sent - 1) * 95 / 100) << after << " of the " << sent - 1 << " frames after the first";
    EXPECT_EQ(threads->stopAudio(), 1);
    EXPECT_EQ(threads->stopVideo(), 1);
    // Never ahead of the pictures: sound frame k, 40 k ms after the first
    // picture, is handed over once the picture at or before it was shown.
    const std::vector<qint16> firsts = soundFirsts(sent);
    std::lock_guard<std::mutex> l(mutex);
    ASSERT_EQ(soundFirstSample.size(), framesAtSound.size());
    for (std::size_t i = 0; i < soundFirstSample.size(); ++i) {
        const auto k = std::find(firsts.begin(), firsts.end(), soundFirstSample[i]) - firsts.begin();
        EXPECT_GE(framesAtSound[i], static_cast<int>(k * 40 / 200 + 1)) << "sound frame " << k;
    }
}

// A sound server that goes away while a replay plays ends the replay's
// sound as a missing output does: reported off, so its button shows off.
TEST(ReplaySound, ALostSoundServerEndsTheReplaysSound)
{
    if (!PrivateSoundServer::available())
        GTEST_SKIP() << "no sound server program (the test scripts install one)";
    PrivateSoundServer server;
    ASSERT_TRUE(server.start());
    ServerAddress address(server.address());
    TQ_StreamSorter sorter{[] { return true; }};
    std::mutex mutex;
    std::vector<Status> statuses;
    TQ_SDReplayThreads::Hooks hooks;
    hooks.status = [&](int kind, int status) {
        std::lock_guard<std::mutex> l(mutex);
        statuses.emplace_back(kind, status);
    };
    hooks.frame = [](int, const QByteArray &, int, int, int, int, int) {};
    TQ_SDReplayThreads threads(sorter, hooks);
    const auto seen = [&](Status s) {
        std::lock_guard<std::mutex> l(mutex);
        return std::find(statuses.begin(), statuses.end(), s) != statuses.end();
    };
    // A picture and its sound every 40 ms, as a replay comes: sent faster,
    // the sound runs too far ahead of the pictures shown and is dropped.
    QElapsedTimer replay;
    replay.start();
    std::uint32_t ts = 30000;
    const auto sendPair = [&] {
        while (replay.elapsed() >= ts - 30000) {
            for (const auto &b : {block(TQ_CODEC_JPEG, 0, 1, 8, ts), block(258, 0, 1, 160, ts)})
                sorter.sort(b.data(), static_cast<int>(b.size()));
            ts += 40;
        }
    };
    ASSERT_EQ(threads.startVideo(), 1);
    ASSERT_EQ(threads.startAudio(), 1);
    ASSERT_TRUE(waitUntil([&] { return seen({kAudio, 1}); }));
    replay.restart();
    ASSERT_TRUE(waitUntil([&] {
        sendPair();
        return threads.pcmBytesPlayed() > 0;
    }));
    server.kill();
    EXPECT_TRUE(waitUntil([&] {
        sendPair();
        return seen({kAudio, 0});
    }));
    EXPECT_FALSE(threads.audioRunning());
    // Started again once the server is back, without a stop first.
    ASSERT_TRUE(server.start());
    EXPECT_EQ(threads.startAudio(), 1);
    EXPECT_TRUE(waitUntil([&] {
        sendPair();
        std::lock_guard<std::mutex> l(mutex);
        return statuses.back() == Status(kAudio, 1);
    }));
    EXPECT_EQ(threads.stopAudio(), 1);
    EXPECT_EQ(threads.stopVideo(), 1);
}
