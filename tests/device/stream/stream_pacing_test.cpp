// Pacing, the frame-rate window and the one-picture mailbox of the live threads.
#include "media/stream_frame_head.h"
#include "stream/TQ_PcmPlayback.h"
#include "stream/TQ_StreamPacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(FramePacer, BurstOfFramesIsSpreadByTimeStamps)
{
    TQ_FramePacer pacer;
    // Frames stamped 40 ms apart all arrive at t = 1000.
    EXPECT_EQ(pacer.delayFor(5000, 1000), 0);
    std::int64_t now = 1000;
    for (int i = 1; i < 10; ++i) {
        const std::int64_t d = pacer.delayFor(5000 + 40 * i, now);
        EXPECT_EQ(d, 40 * i - (now - 1000));
        now += d; // the thread sleeps that long
    }
    EXPECT_EQ(now, 1000 + 9 * 40);
}

struct DelayCase {
    const char *what;
    std::uint32_t ts;
    std::int64_t now;
    std::int64_t delay;
    int reanchors;
};

// Each case on a pacer of its own whose first frame, stamp 10000, came at t = 0.
template <typename Pacer, std::size_t N> void expectDelays(const DelayCase (&cases)[N])
{
    for (const DelayCase &c : cases) {
        SCOPED_TRACE(c.what);
        Pacer pacer;
        pacer.delayFor(10000, 0);
        EXPECT_EQ(pacer.delayFor(c.ts, c.now), c.delay);
        EXPECT_EQ(pacer.reanchors(), c.reanchors);
    }
}

TEST(FramePacer, TableOfDelays)
{
    const DelayCase cases[] = {
        {"on time", 10040, 40, 0, 0}, {"early by one", 10041, 40, 1, 0}, {"early by 999", 10999, 0, 999, 0},
        {"late", 10040, 500, 0, 0},   {"no time stamp", 0, 0, 0, 0},     {"jump forward", 11000, 0, 0, 1},
        {"jump back", 9000, 0, 0, 1}, {"stall", 10040, 1100, 0, 1},
    };
    expectDelays<TQ_FramePacer>(cases);
}

TEST(FramePacer, PacingResumesAfterAJump)
{
    TQ_FramePacer pacer;
    pacer.delayFor(1000, 0);
    EXPECT_EQ(pacer.delayFor(900000, 40), 0); // the device clock jumped
    EXPECT_EQ(pacer.delayFor(900040, 40), 40) << "paced from the new origin, not played unpaced";
}

TEST(FramePacer, StampsWrappingPastTwoToTheThirtyTwoStayPaced)
{
    // A device up for 49.7 days: its stamps wrap from 2^32 - 1 to 0.
    for (const std::uint32_t start : {0xffffffffu - 1000u, 0x7fffffffu - 1000u}) {
        SCOPED_TRACE(start);
        TQ_FramePacer pacer;
        std::int64_t now = 0;
        pacer.delayFor(start, now);
        for (int i = 1; i <= 50; ++i) {
            const std::uint32_t ts = start + 40u * static_cast<std::uint32_t>(i);
            if (ts == 0)
                continue;
            EXPECT_EQ(pacer.delayFor(ts, now), 40) << i;
            now += 40;
        }
        EXPECT_EQ(pacer.reanchors(), 0);
    }
}

// Sound that comes a picture's worth at a time is handed over at its own
// pace: as each frame is handed over the thread takes the next, so the
// clock moves on by each delay.
TEST(SoundPacer, GroupsOfFramesAreSpreadByTheirStamps)
{
    struct Case {
        const char *what;
        int groupFrames; // 40 ms frames that come together
        int lateMs;      // how much later than its first frame's time a group comes
    } cases[] = {{"a picture's sound at 2 fps", 12, 0},
                 {"a picture's sound at 10 fps", 3, 0},
                 {"groups that come a little late", 5, 30}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TQ_SoundPacer pacer;
        std::int64_t now = 0;
        std::int64_t handed = 0; // when the last frame was handed over
        std::uint32_t ts = 5000;
        for (int group = 0; group < 10; ++group) {
            // The group comes when its first frame is due, or a little after.
            const std::int64_t comes = group == 0 ? 0 : static_cast<std::int64_t>(ts - 5000) + c.lateMs;
            now = std::max(now, comes);
            for (int i = 0; i < c.groupFrames; ++i, ts += 40) {
                const std::int64_t at = now + pacer.delayFor(ts, now);
                if (group > 0 || i > 0) {
                    EXPECT_GE(at - handed, 40 - c.lateMs) << "group " << group << " frame " << i;
                }
                handed = now = at;
            }
        }
        EXPECT_EQ(pacer.reanchors(), 0);
    }
}

TEST(SoundPacer, TableOfDelays)
{
    const DelayCase cases[] = {
        {"on time", 10040, 40, 0, 0},
        {"early by one", 10041, 40, 1, 0},
        {"the last of a burst of a second", 10960, 0, 960, 0},
        {"late, within the slack", 10040, 40 + TQ_SoundPacer::kLateMs, 0, 0},
        {"late beyond it: a new run", 10040, 41 + TQ_SoundPacer::kLateMs, 0, 1},
        {"jump forward", 11040, 0, 0, 1},
        {"jump back", 9000, 0, 0, 1},
        {"a step back within a stamp's jitter", 9960, 0, 0, 0},
    };
    expectDelays<TQ_SoundPacer>(cases);
}

TEST(SoundPacer, ARunStartedAnewKeepsItsPaceAndStampsWrap)
{
    TQ_SoundPacer pacer;
    const std::uint32_t start = 0xffffffffu - 100u;
    pacer.delayFor(start, 0);
    EXPECT_EQ(pacer.delayFor(start + 40u, 0), 40);
    EXPECT_EQ(pacer.delayFor(start + 80u, 0), 80) << "across the wrap";
    // The next comes half a second late: it plays now, and the one after
    // it 40 ms later rather than at once.
    EXPECT_EQ(pacer.delayFor(start + 120u, 620), 0);
    EXPECT_EQ(pacer.delayFor(start + 160u, 620), 40);
    EXPECT_EQ(pacer.reanchors(), 1);
}

// A taker held up by its output while frames wait for it, or frames that
// come that late themselves: either starts a new run, but only what the
// taker's hold moved is taken back, by the frames that waited after it,
// none of them made late and none handed over before the one ahead of it.
// A hold longer than an output takes at once is not.
TEST(SoundPacer, OnlyAHoldOfTheTakerIsTakenBack)
{
    const struct Case {
        const char *what;
        int holdMs;
        bool waited;
        std::int64_t laterBy; // than its first run, the last frame
    } cases[] = {{"frames waiting for a taker held up", 140, true, 0},
                 {"frames that came late", 140, false, 100},
                 {"frames waiting for a taker held up longer", 300, true, 260}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TQ_SoundPacer pacer;
        // Each frame is taken as the one ahead of it is handed over.
        std::int64_t now = 0;
        std::uint32_t ts = 5000;
        for (; ts < 5400; ts += 40)
            now += pacer.delayFor(ts, now, c.waited);
        now += c.holdMs; // the frame stamped 5400 was due at 400
        for (; ts < 6000; ts += 40) {
            const std::int64_t delay = pacer.delayFor(ts, now, c.waited);
            EXPECT_GE(delay, 0) << ts;
            now += delay;
        }
        EXPECT_EQ(now, 960 + c.laterBy);
        EXPECT_EQ(pacer.owed(), 0);
        EXPECT_EQ(pacer.reanchors(), 1);
    }
}

// Sound 40 ms a frame, handed over lagMs after the pictures' clock reached
// its stamps; a second of it on a base 800 ms behind, then the case's frames.
TEST(SoundLagWatch, LateOnlyBeyondTheUsualLagWhateverTheBase)
{
    struct Case {
        const char *what;
        std::uint32_t ts;    // of the case's first frame; each next one 40 later
        std::uint32_t base;  // the pictures'
        std::int64_t lag;    // of each
        int frames;          // how many, 40 ms apart on the clock unless backlog
        bool backlog;        // all at once, as after a stall
        std::int64_t lateBy; // of the last
    } cases[] = {
        {"on its usual lag", 61000, 0, 800, 1, false, 0},
        {"a stall's backlog", 61000, 0, 2000, 10, true, 1200},
        {"stamped from 0 again", 40, 0, 60760, 1, false, 0},
        {"a new base of the pictures", 61000, 1, 3600800, 1, false, 0},
        {"a lag that stays is the usual one after a while", 61000, 0, 1800,
         static_cast<int>(2 * TQ_SoundLagWatch::kWindowMs / 40), false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TQ_SoundLagWatch watch;
        std::int64_t now = 0;
        std::uint32_t ts = 60000;
        for (; ts < 61000; ts += 40, now += 40)
            EXPECT_LE(watch.lateBy(ts, 0, 800 + (ts % 80 == 0 ? 30 : 0), now), 30);
        std::int64_t lateBy = -1;
        ts = c.ts;
        for (int i = 0; i < c.frames; ++i, ts += 40, now += c.backlog ? 0 : 40)
            lateBy = watch.lateBy(ts, c.base, c.backlog ? c.lag - 40 * i : c.lag, now);
        EXPECT_EQ(lateBy, c.backlog ? c.lateBy - 40 * (c.frames - 1) : c.lateBy);
    }
}

TEST(FpsMeter, AWindowGoesOnAcrossTheWrap)
{
    TQ_FpsMeter meter;
    const std::uint32_t start = 0xffffffffu - 1500u;
    int reported = -1;
    int i = 0;
    for (; reported < 0 && i < 200; ++i)
        reported = meter.onFrame(start + 40u * static_cast<std::uint32_t>(i));
    EXPECT_EQ(reported, 25);
    EXPECT_EQ(i, 76) << "the window closed at the wrap";
}

TEST(FpsMeter, SeventyFiveFramesInThreeSecondsReadTwentyFive)
{
    TQ_FpsMeter meter;
    for (int i = 0; i < 75; ++i)
        EXPECT_EQ(meter.onFrame(static_cast<std::uint32_t>(1000 + 40 * i)), -1);
    EXPECT_EQ(meter.onFrame(4000), 25) << "the frame after 2999 ms closes the window";
    EXPECT_EQ(meter.onFrame(4040), -1) << "and the next one opens a new window";
}

TEST(FpsMeter, AFrameBeforeTheWindowClosesIt)
{
    TQ_FpsMeter meter;
    meter.onFrame(5000);
    meter.onFrame(5040);
    EXPECT_EQ(meter.onFrame(100), 0);
}

TEST(Mailbox, ANewerItemReplacesThePendingOne)
{
    TQ_Mailbox<std::string> box;
    EXPECT_TRUE(box.post("a")) << "the first item wakes the receiver";
    EXPECT_FALSE(box.post("b"));
    EXPECT_FALSE(box.post("c"));
    EXPECT_EQ(box.replaced(), 2);
    EXPECT_EQ(box.take().value(), "c");
    EXPECT_FALSE(box.take().has_value());
    EXPECT_TRUE(box.post("d"));
}

// Up to its capacity every item is kept, in order; past it the oldest gives way.
TEST(Mailbox, ItemsUpToTheCapacityWaitInOrder)
{
    struct Case {
        int capacity;
        int posted;
        std::string taken;
        long long replaced;
    } cases[] = {{3, 2, "ab", 0}, {3, 3, "abc", 0}, {3, 5, "cde", 2}, {2, 3, "bc", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.capacity * 10 + c.posted);
        TQ_Mailbox<std::string> box(c.capacity);
        for (int i = 0; i < c.posted; ++i)
            EXPECT_EQ(box.post(std::string(1, char('a' + i))), i == 0) << "only the first item wakes";
        std::string taken;
        while (std::optional<std::string> item = box.take())
            taken += *item;
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(box.replaced(), c.replaced);
        EXPECT_TRUE(box.post("z"));
        box.clear();
        EXPECT_FALSE(box.take().has_value());
    }
}

} // namespace

TEST(DecodedPcmCapacity, FollowsEachCodecsRatioAndRefusesWhatIsNotSound)
{
    const std::vector<char> bytes(320, 0x11);
    // Three ADTS frames of 13 bytes (AAC-LC, 8000 Hz, mono): 3 x 1024 samples.
    std::vector<char> aac;
    for (int i = 0; i < 3; ++i) {
        const char frame[13] = {char(0xFF), char(0xF1), char(0x6C), char(0x40), char(0x01), char(0xBF), char(0xFC)};
        aac.insert(aac.end(), frame, frame + 13);
    }
    struct Case {
        int codec;
        const char *frame;
        int length, capacity;
    } cases[] = {
        {TQ_CODEC_AUDIO_IMA_ADPCM, bytes.data(), 160, 640},
        {TQ_CODEC_AUDIO_G726_16K, bytes.data(), 80, 640},
        {TQ_CODEC_AUDIO_G711A, bytes.data(), 320, 640},
        {TQ_CODEC_AUDIO_AAC, aac.data(), int(aac.size()), 6144},
        {TQ_CODEC_AUDIO_AAC, bytes.data(), 300, 0}, // no ADTS frame in it
        {TQ_CODEC_H264, bytes.data(), 100, 0},
        {TQ_CODEC_AUDIO_G711A, bytes.data(), 0, 0},
        {TQ_CODEC_AUDIO_G711A, bytes.data(), -5, 0},
        {260, bytes.data(), 100, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TQ_DecodedPcmCapacity(c.codec, c.frame, c.length), c.capacity) << c.codec << " " << c.length;
}
