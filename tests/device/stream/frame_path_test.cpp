// The video and audio frame loops driven by a fake source: the kinds each use
// gives its frames, pacing of a burst and after a stall, the stop flag, and
// the audio gate.
#include "Mp4Frames.h"
#include "TestWait.h"
#include "stream/TQ_AudioFrameLoop.h"
#include "stream/TQ_VideoFrameLoop.h"

#include "emulator/hostile.h"
#include "media/encoder/test_pattern.h"
#include "media/encoder/video_encoder.h"
#include "session/device_messages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 160, kHeight = 120;

std::vector<std::uint8_t> encodedPicture(media::VideoCodec codec, int frameIndex = 0)
{
    media::VideoEncoder enc;
    media::VideoEncoderConfig cfg;
    cfg.codec = codec;
    cfg.width = kWidth;
    cfg.height = kHeight;
    EXPECT_TRUE(enc.open(cfg)) << enc.lastError();
    std::vector<std::uint8_t> pic(kWidth * kHeight * 3 / 2);
    media::fillTestPattern(pic.data(), kWidth, kHeight, frameIndex);
    std::vector<std::uint8_t> out;
    bool key = false;
    EXPECT_TRUE(enc.encode(pic.data(), pic.size(), out, key, true));
    return out;
}

// Frames handed out in order; once they are used up the source is empty,
// or gone after finish().
class FakeSource {
public:
    void add(std::uint32_t codec, std::uint32_t ts, const std::vector<std::uint8_t> &payload)
    {
        std::lock_guard<std::mutex> l(m_mutex);
        Item item;
        item.head.codec = codec;
        item.head.timeStamp = ts;
        item.head.length = static_cast<std::uint32_t>(payload.size());
        item.payload = payload;
        m_items.push_back(std::move(item));
    }
    void finish() { m_finished = true; }

    TQ_FrameSource source()
    {
        return [this](TQ_TakenFrame &frame) {
            std::lock_guard<std::mutex> l(m_mutex);
            if (m_items.empty())
                return m_finished.load() ? TQ_Take::Gone : TQ_Take::Empty;
            Item &item = m_items.front();
            frame.head = item.head;
            frame.length = static_cast<int>(item.payload.size());
            frame.payload.reset(new char[item.payload.size() + 1]);
            if (!item.payload.empty())
                std::memcpy(frame.payload.get(), item.payload.data(), item.payload.size());
            m_items.pop_front();
            return TQ_Take::Frame;
        };
    }

private:
    struct Item {
        TQ_StreamFrameHead head{};
        std::vector<std::uint8_t> payload;
    };
    std::mutex m_mutex;
    std::deque<Item> m_items;
    std::atomic<bool> m_finished{false};
};

struct Shown {
    int kind;
    int timeStamp;
    int width, height, length;
    qint64 atMs;
};

// A video loop over a fake source that records what it emits.
struct VideoRig {
    explicit VideoRig(TQ_FrameKinds kinds, bool rgb = false)
    {
        clock.start();
        use.kinds = kinds;
        use.source = source.source();
        use.running = [this] { return running.load(); };
        use.allowRGB = [rgb] { return rgb; };
        use.due = [this](const TQ_TakenFrame &f) {
            due.push_back(static_cast<int>(f.head.timeStamp));
            return 7;
        };
        use.deliver = [this](TQ_PictureGroup &&group) {
            for (const TQ_VideoFrameOut &f : group.frames) {
                EXPECT_EQ(f.fps, 7);
                shown.push_back({f.dataType, f.timeStamp, f.width, f.height, f.data.size(), clock.elapsed()});
            }
            if (group.hasImage)
                images.push_back(group.image);
            ++groups;
        };
    }
    std::vector<qint64> timesOf(int kind) const
    {
        std::vector<qint64> t;
        for (const Shown &s : shown)
            if (s.kind == kind)
                t.push_back(s.atMs);
        return t;
    }

    QElapsedTimer clock;
    FakeSource source;
    std::atomic<bool> running{true};
    std::atomic<int> groups{0};
    TQ_VideoFrameLoop::Use use;
    TQ_VideoFrameLoop::Counters counters;
    std::vector<int> due;
    std::vector<Shown> shown;
    std::vector<QImage> images;
};

// Frames are never shown early; a sanitizer build on a busy machine shows
// some late.
constexpr int kLateSlackMs = 200 * (testsupport::timeScale() - 1);

// A span of frames within 10 % of what their stamps say.
void expectSpan(qint64 span, qint64 stamps)
{
    EXPECT_GE(span, stamps * 0.9);
    EXPECT_LE(span, stamps * 1.1 + kLateSlackMs);
}

constexpr TQ_FrameKinds kLive{TQ_FrameKind::LiveH264, TQ_FrameKind::LiveI420, TQ_FrameKind::LiveRGB24,
                              TQ_FrameKind::LiveJpeg};
constexpr TQ_FrameKinds kReplay{TQ_FrameKind::ReplayH264, TQ_FrameKind::ReplayI420, TQ_FrameKind::ReplayRGB24,
                                TQ_FrameKind::ReplayJpeg};

} // namespace

TEST(VideoFrameLoop, EachUseGivesItsOwnKinds)
{
    const auto h264 = encodedPicture(media::VideoCodec::H264);
    const auto jpeg = encodedPicture(media::VideoCodec::Jpeg);
    struct Case {
        const char *what;
        TQ_FrameKinds kinds;
        bool rgb;
        bool jpegPictures;
    } cases[] = {
        {"live", kLive, false, true},
        {"live in RGB mode", kLive, true, true},
        {"replay", kReplay, false, false},
        {"replay in RGB mode", kReplay, true, false},
    };
    const int i420 = kWidth * kHeight * 3 / 2, rgb = kWidth * kHeight * 3, len = static_cast<int>(h264.size()),
              jlen = static_cast<int>(jpeg.size());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VideoRig rig(c.kinds, c.rgb);
        rig.use.jpegPictures = c.jpegPictures;
        rig.source.add(TQ_CODEC_H264, 1, h264);
        rig.source.add(TQ_CODEC_JPEG, 2, jpeg);
        rig.source.add(TQ_CODEC_H264, 3, {}); // an end mark: due, but no signals
        rig.source.add(260, 4, {1, 2, 3});    // not video
        rig.source.finish();
        TQ_VideoFrameLoop(rig.use, &rig.counters).run();

        std::vector<Shown> want = {{c.kinds.encoded, 1, 0, 0, len, 0}, {c.kinds.i420, 1, kWidth, kHeight, i420, 0}};
        if (c.rgb)
            want.push_back({c.kinds.rgb, 1, kWidth, kHeight, rgb, 0});
        want.push_back({c.kinds.jpeg, 2, 0, 0, jlen, 0});
        ASSERT_EQ(rig.shown.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rig.shown[i].kind, want[i].kind);
            EXPECT_EQ(rig.shown[i].timeStamp, want[i].timeStamp);
            EXPECT_EQ(rig.shown[i].width, want[i].width);
            EXPECT_EQ(rig.shown[i].height, want[i].height);
            EXPECT_EQ(rig.shown[i].length, want[i].length);
        }
        EXPECT_EQ(rig.due, (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(rig.counters.framesTaken.load(), 4);
        EXPECT_EQ(rig.counters.picturesDecoded.load(), 1);
        ASSERT_EQ(rig.images.size(), c.jpegPictures ? 1u : 0u);
        if (c.jpegPictures) {
            EXPECT_EQ(rig.images.front().size(), QSize(kWidth, kHeight));
        }
    }
}

// Each picture is written into the buffer of an earlier one once no receiver
// holds that any more, and never into a picture a receiver still holds.
TEST(VideoFrameLoop, PicturesAreReusedOnlyOnceNoReceiverHoldsThem)
{
    VideoRig rig(kLive, true);
    std::vector<QByteArray> held; // the first frame's pictures, kept by a receiver
    std::vector<QByteArray> heldCopies;
    std::vector<const char *> i420At, rgbAt; // where each frame's pictures lay
    rig.use.deliver = [&](TQ_PictureGroup &&group) {
        for (const TQ_VideoFrameOut &f : group.frames) {
            if (f.dataType != TQ_FrameKind::LiveI420 && f.dataType != TQ_FrameKind::LiveRGB24)
                continue;
            (f.dataType == TQ_FrameKind::LiveI420 ? i420At : rgbAt).push_back(f.data.constData());
            if (f.timeStamp == 1) {
                held.push_back(f.data);
                heldCopies.push_back(QByteArray(f.data.constData(), f.data.size()));
            }
        }
    };
    for (int i = 0; i < 4; ++i)
        rig.source.add(TQ_CODEC_H264, static_cast<std::uint32_t>(1 + i),
                       encodedPicture(media::VideoCodec::H264, 9 * i));
    rig.source.finish();
    TQ_VideoFrameLoop(rig.use, &rig.counters).run();

    ASSERT_EQ(i420At.size(), 4u);
    ASSERT_EQ(rgbAt.size(), 4u);
    ASSERT_EQ(held.size(), 2u);
    for (std::size_t k = 0; k < held.size(); ++k)
        EXPECT_TRUE(held[k] == heldCopies[k]) << "a held picture was written over";
    // The first frame's buffers stay with their receiver; the later frames,
    // let go at once, share one buffer each.
    EXPECT_NE(i420At[1], i420At[0]);
    EXPECT_NE(rgbAt[1], rgbAt[0]);
    for (std::size_t k = 2; k < 4; ++k) {
        EXPECT_EQ(i420At[k], i420At[1]) << "frame " << k;
        EXPECT_EQ(rgbAt[k], rgbAt[1]) << "frame " << k;
    }
}

// A surface keeps the last picture and the mailbox may hold the next: the
// loop writes into a third buffer rather than make one per frame.
TEST(VideoFrameLoop, ReceiversHoldingTheLastTwoPicturesCostNoBufferPerFrame)
{
    constexpr int kFrames = 12;
    VideoRig rig(kLive, true);
    std::deque<QByteArray> held; // the last two frames' pictures
    std::deque<QByteArray> heldCopies;
    rig.use.deliver = [&](TQ_PictureGroup &&group) {
        for (std::size_t k = 0; k < held.size(); ++k)
            EXPECT_TRUE(held[k] == heldCopies[k]) << "a held picture was written over";
        for (const TQ_VideoFrameOut &f : group.frames) {
            if (f.dataType != TQ_FrameKind::LiveI420 && f.dataType != TQ_FrameKind::LiveRGB24)
                continue;
            held.push_back(f.data);
            heldCopies.push_back(QByteArray(f.data.constData(), f.data.size()));
        }
        while (held.size() > 4) {
            held.pop_front();
            heldCopies.pop_front();
        }
    };
    for (int i = 0; i < kFrames; ++i)
        rig.source.add(TQ_CODEC_H264, static_cast<std::uint32_t>(1 + i),
                       encodedPicture(media::VideoCodec::H264, 9 * i));
    rig.source.finish();
    TQ_VideoFrameLoop(rig.use, &rig.counters).run();

    EXPECT_EQ(rig.counters.picturesDecoded.load(), kFrames);
    EXPECT_LE(rig.counters.buffersMade.load(), 6) << "three decoded and three RGB at most";
}

TEST(VideoFrameLoop, FramesOfAnotherCodecOrOverTheSizeLimitAreRefusedUnread)
{
    const auto h264 = encodedPicture(media::VideoCodec::H264);
    const auto jpeg = encodedPicture(media::VideoCodec::Jpeg);
    const auto huge = emulator::jpegClaimingSize(jpeg, 65500, 65500);
    const auto justOver = emulator::jpegClaimingSize(jpeg, 2305, 1296);
    ASSERT_FALSE(huge.empty());
    struct Case {
        const char *what;
        int announced;
        std::uint32_t codec;
        std::vector<std::uint8_t> payload;
        bool shown;
    } cases[] = {
        {"a JPEG from an H.264 camera", 2, TQ_CODEC_JPEG, jpeg, false},
        {"H.264 from a JPEG camera", 1, TQ_CODEC_H264, h264, false},
        {"a JPEG claiming 65500 x 65500", 1, TQ_CODEC_JPEG, huge, false},
        {"a JPEG one column too wide", 1, TQ_CODEC_JPEG, justOver, false},
        {"a JPEG before the codec is known", 0, TQ_CODEC_JPEG, huge, false},
        {"a JPEG from a JPEG camera", 1, TQ_CODEC_JPEG, jpeg, true},
        {"H.264 from an H.264 camera", 2, TQ_CODEC_H264, h264, true},
        {"a JPEG from a camera that names no known codec", 7, TQ_CODEC_JPEG, jpeg, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VideoRig rig(kLive);
        rig.use.jpegPictures = true;
        rig.use.announcedCodec = [&c] { return c.announced; };
        rig.source.add(c.codec, 1, c.payload);
        rig.source.finish();
        TQ_VideoFrameLoop(rig.use, &rig.counters).run();
        // A refused frame is neither due (so never recorded) nor shown.
        EXPECT_EQ(rig.due.size(), c.shown ? 1u : 0u);
        EXPECT_EQ(rig.groups.load(), c.shown ? 1 : 0);
        EXPECT_EQ(rig.counters.framesRefused.load(), c.shown ? 0 : 1);
        if (c.shown && c.codec == TQ_CODEC_JPEG) {
            ASSERT_EQ(rig.images.size(), 1u);
            EXPECT_EQ(rig.images[0].size(), QSize(kWidth, kHeight));
        }
    }
}

TEST(VideoFrameLoop, AFrameThatDoesNotDecodeKeepsItsEncodedSignal)
{
    VideoRig rig(kReplay, true);
    rig.source.add(TQ_CODEC_H264, 5, {0, 0, 0, 1, 0x65, 0x11, 0x22});
    rig.source.finish();
    TQ_VideoFrameLoop(rig.use, &rig.counters).run();
    ASSERT_EQ(rig.shown.size(), 1u);
    EXPECT_EQ(rig.shown[0].kind, kReplay.encoded);
    EXPECT_EQ(rig.counters.decodeFailures.load(), 1);
}

TEST(VideoFrameLoop, ABurstIsShownAtItsStamps)
{
    // 50 frames stamped 40 ms apart, all there at once.
    VideoRig rig(kReplay);
    for (int i = 0; i < 50; ++i)
        rig.source.add(TQ_CODEC_JPEG, 10000 + 40 * i, {0xff, 0xd8});
    rig.source.finish();
    TQ_VideoFrameLoop(rig.use, &rig.counters).run();
    const auto t = rig.timesOf(kReplay.jpeg);
    ASSERT_EQ(t.size(), 50u);
    expectSpan(t.back() - t.front(), 1960);
    EXPECT_EQ(rig.counters.reanchors.load(), 0);
}

TEST(VideoFrameLoop, AStallReanchorsAndTheRestIsPacedAgain)
{
    VideoRig rig(kLive);
    for (int i = 0; i < 5; ++i)
        rig.source.add(TQ_CODEC_JPEG, 1000 + 40 * i, {0xff, 0xd8});
    std::thread loop([&] { TQ_VideoFrameLoop(rig.use, &rig.counters).run(); });
    // Once those are shown the next frames come 1.2 s late, in one burst.
    ASSERT_TRUE(testsupport::waitUntil([&] { return rig.groups.load() >= 5; }, 3000));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200)); // the source stalls
    for (int i = 5; i < 30; ++i)
        rig.source.add(TQ_CODEC_JPEG, 1000 + 40 * i, {0xff, 0xd8});
    rig.source.finish();
    loop.join();
    const auto t = rig.timesOf(kLive.jpeg);
    ASSERT_EQ(t.size(), 30u);
    EXPECT_EQ(rig.counters.reanchors.load(), 1);
    // Shown at once when late, then 40 ms apart from the new origin.
    EXPECT_GE(t[5] - t[4], 1000);
    expectSpan(t[29] - t[5], 960);
}

TEST(VideoFrameLoop, AStopEndsAPacingWaitAndTheFrameIsNotShown)
{
    VideoRig rig(kLive);
    rig.source.add(TQ_CODEC_JPEG, 1000, {0xff, 0xd8});
    rig.source.add(TQ_CODEC_JPEG, 1900, {0xff, 0xd8}); // due 900 ms later
    // The loop asks for the stop flag before each frame and during a pacing
    // wait: asked twice after the first frame, it waits for the second.
    std::atomic<int> asked{0}, askedAtFirst{-1};
    rig.use.running = [&] {
        ++asked;
        return rig.running.load();
    };
    rig.use.deliver = [&, deliver = rig.use.deliver](TQ_PictureGroup &&group) {
        deliver(std::move(group));
        askedAtFirst = asked.load();
    };
    std::thread loop([&] { TQ_VideoFrameLoop(rig.use, &rig.counters).run(); });
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return askedAtFirst.load() >= 0 && asked.load() >= askedAtFirst.load() + 2; }, 3000));
    QElapsedTimer t;
    t.start();
    rig.running = false;
    loop.join();
    EXPECT_LT(t.elapsed(), 500);
    EXPECT_EQ(rig.shown.size(), 1u);
}

// An ordinary MP4 read as the player reads it: pictures in decode order
// (B-frames), sound among them by its time. Each picture comes due, and out,
// at its own time, the pictures held for reordering at the end too, and the
// sound among them in time order.
TEST(VideoFrameLoop, ReorderedPicturesComeDueAtTheirOwnTimesAmongTheSound)
{
    const QString path =
        QDir::temp().filePath(QStringLiteral("reordered-%1.mp4").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(writeOrdinaryMp4(path.toStdString(), 1, "160x120"));

    VideoRig rig(kLive);
    rig.use.reordered = true;
    std::vector<std::pair<std::uint32_t, bool>> dueOrder; // stamp, a picture
    rig.use.pace = [](const TQ_TakenFrame &) { return true; };
    rig.use.due = [&](const TQ_TakenFrame &f) {
        dueOrder.emplace_back(f.head.timeStamp, f.head.codec == TQ_CODEC_H264);
        return 7;
    };
    std::vector<std::uint32_t> read;
    for (const Mp4Frame &f : readMp4Frames(path.toStdString())) {
        if (f.head.codec == TQ_CODEC_H264)
            read.push_back(f.head.timeStamp);
        rig.source.add(f.head.codec, f.head.timeStamp, std::vector<std::uint8_t>(f.payload.begin(), f.payload.end()));
    }
    QFile::remove(path);
    ASSERT_EQ(read.size(), 25u);
    ASSERT_FALSE(std::is_sorted(read.begin(), read.end())) << "no reordered pictures";
    rig.source.finish();
    TQ_VideoFrameLoop(rig.use, &rig.counters).run();

    std::vector<int> pictures;
    for (const Shown &s : rig.shown) {
        EXPECT_NE(s.kind, kLive.encoded);
        pictures.push_back(s.timeStamp);
    }
    ASSERT_EQ(pictures.size(), 25u);
    for (std::size_t i = 1; i < pictures.size(); ++i)
        EXPECT_EQ(pictures[i] - pictures[i - 1], 40) << "picture " << i;
    for (std::size_t i = 1; i < dueOrder.size(); ++i)
        EXPECT_LE(static_cast<std::int32_t>(dueOrder[i - 1].first - dueOrder[i].first), 0)
            << "due " << i << " comes before the one before it";
    EXPECT_EQ(std::count_if(dueOrder.begin(), dueOrder.end(), [](const auto &d) { return d.second; }), 25);
}

TEST(AudioFrameLoop, TheGatePlaysHoldsAndDrops)
{
    FakeSource source;
    std::atomic<std::uint32_t> shown{100};
    std::vector<std::uint32_t> played; // the stamps, through the PCM's first byte
    TQ_AudioDecoders decoders;
    TQ_AudioFrameLoop::Use use;
    use.source = source.source();
    use.running = [] { return true; };
    std::uint32_t current = 0;
    use.gate = [&](const TQ_StreamFrameHead &h) {
        current = h.timeStamp;
        if (h.timeStamp <= shown.load())
            return TQ_AudioFrameLoop::Gate::Play;
        return h.timeStamp < 1000 ? TQ_AudioFrameLoop::Gate::Hold : TQ_AudioFrameLoop::Gate::Drop;
    };
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> at;
    use.play = [&](const char *, int length) {
        EXPECT_EQ(length, 320);
        played.push_back(current);
        at.push_back(clock.elapsed());
    };
    const std::vector<std::uint8_t> g711(160, 0x55);
    source.add(TQ_CODEC_AUDIO_G711A, 50, g711);   // behind the picture: plays
    source.add(TQ_CODEC_AUDIO_G711A, 300, g711);  // ahead: waits for the picture
    source.add(TQ_CODEC_AUDIO_G711A, 5000, g711); // far ahead: dropped
    source.add(TQ_CODEC_H264, 60, {1, 2, 3});     // not sound
    source.add(TQ_CODEC_AUDIO_G711A, 900, g711);  // held past the limit: dropped
    source.add(TQ_CODEC_AUDIO_G711A, 80, g711);
    source.finish();
    std::thread picture([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the next picture is shown later
        shown = 400;
    });
    TQ_AudioFrameLoop(use, decoders).run();
    picture.join();
    EXPECT_EQ(played, (std::vector<std::uint32_t>{50, 300, 80}));
    ASSERT_EQ(at.size(), 3u);
    EXPECT_GE(at[1], 150) << "held until its picture was shown";
    EXPECT_GE(at[2] - at[1], TQ_AudioFrameLoop::kMaxHoldMs - 50) << "the frame after waited the hold out";
    EXPECT_LE(at[2] - at[1], TQ_AudioFrameLoop::kMaxHoldMs + 300);
}
