// The timing of an SD-card replay's sound behind its pictures, on a clock of
// the test's own: a replay fed as a device sends it (each picture, then the
// sound up to it in 40 ms frames), the pictures shown as they come, and a
// sound thread that hands each frame over when the timing says, held up
// once by its output. How far behind its pictures the sound is handed over
// before the hold, and a few seconds after it, at any picture rate.
#include "stream/TQ_StreamPacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// Named, not anonymous: a unity build compiles this file with other stream tests.
namespace replay_sound_timing {

constexpr int kFrameMs = 40;
constexpr std::uint32_t kStart = 60000;

struct Replay {
    double fps = 10;
    int holdMs = 0;      // the output holds the sound thread up this long once
    int holdAtMs = 5000; // at the first hand-over from then on
    int holds = 1;       // and again every holdEveryMs after that
    int holdEveryMs = 1000;
    int runMs = 18000;
    // Stamps by the time on the recording; afterHold: sent in the second
    // half of the hold or later.
    std::function<std::uint32_t(std::uint32_t t, bool afterHold)> pictureStamp = [](std::uint32_t t, bool) {
        return kStart + t;
    };
    std::function<std::uint32_t(std::uint32_t t, bool afterHold)> soundStamp = [](std::uint32_t t, bool) {
        return kStart + t;
    };
};

struct Handed {
    std::int64_t at; // on the test's clock
    std::uint32_t t; // the frame's time on the recording
};

struct Outcome {
    std::vector<Handed> handed;
    int sent = 0;
    int dropped = 0;
    std::int64_t holdEnd = -1; // of the last hold

    // The median of how far behind its pictures the sound handed over from
    // fromMs to toMs came (a picture stamped t is shown at t).
    std::int64_t lagBetween(std::int64_t fromMs, std::int64_t toMs) const
    {
        std::vector<std::int64_t> lags;
        for (const Handed &h : handed)
            if (h.at >= fromMs && h.at < toMs)
                lags.push_back(h.at - h.t);
        if (lags.empty())
            return -1;
        std::nth_element(lags.begin(), lags.begin() + lags.size() / 2, lags.end());
        return lags[lags.size() / 2];
    }
    std::int64_t lagBefore(const Replay &r) const { return lagBetween(r.holdAtMs - 2000, r.holdAtMs); }
    std::int64_t lagAfter(std::int64_t afterMs) const
    {
        return lagBetween(holdEnd + afterMs - 500, holdEnd + afterMs + 500);
    }
};

Outcome play(const Replay &r)
{
    struct Sound {
        std::int64_t comes;
        std::uint32_t t;
        std::uint32_t stamp;
    };
    Outcome out;
    const double interval = 1000.0 / r.fps;
    const std::int64_t halfHold = r.holdAtMs + r.holdMs / 2;
    std::deque<Sound> lane;
    TQ_ShownPicture shown;
    TQ_ReplaySoundTiming timing;
    int picture = 0;
    std::uint32_t soundTime = 0;
    std::int64_t now = 0;
    int held = 0;
    while (now < r.runMs) {
        // Pictures come, and are shown, at their time; the sound up to each
        // comes right after it.
        for (;; ++picture) {
            const auto t = static_cast<std::int64_t>(picture * interval);
            if (t > now)
                break;
            shown.shown(r.pictureStamp(static_cast<std::uint32_t>(t), t >= halfHold), t);
            for (; soundTime <= t; soundTime += kFrameMs, ++out.sent)
                lane.push_back({t, soundTime, r.soundStamp(soundTime, t >= halfHold)});
        }
        if (lane.empty()) {
            now = static_cast<std::int64_t>(picture * interval);
            continue;
        }
        const Sound s = lane.front();
        lane.pop_front();
        const std::int64_t delay =
            timing.delayFor(s.stamp, shown, now, 500, lane.empty() ? nullptr : &lane.back().stamp);
        if (delay == TQ_ReplaySoundTiming::kDrop) {
            ++out.dropped;
            continue;
        }
        now += delay;
        out.handed.push_back({now, s.t});
        if (r.holdMs > 0 && held < r.holds && now >= r.holdAtMs + held * r.holdEveryMs) {
            ++held;
            now += r.holdMs;
            out.holdEnd = now;
        }
    }
    return out;
}

std::string named(double fps, int holdMs)
{
    char text[48];
    std::snprintf(text, sizeof text, "%g fps, a hold of %d ms", fps, holdMs);
    return text;
}

const double kRates[] = {10, 2, 1, 0.5};
const int kHolds[] = {800, 1500, 3000};

// Sound comes back within a few seconds of a hold to its lag before it,
// and of the sound the hold held back only what was late is dropped.
void expectBackAfterTheHold(const Replay &r, const Outcome &o)
{
    const std::int64_t before = o.lagBefore(r);
    ASSERT_GE(before, 0);
    ASSERT_GE(o.holdEnd, 0);
    EXPECT_LE(o.lagAfter(3000), before + 100) << "lag before the hold " << before;
    EXPECT_LE(o.lagAfter(10000), before + 100) << "lag before the hold " << before;
    EXPECT_LE(o.dropped * kFrameMs, r.holdMs + 200) << "of " << o.sent << " frames";
}

TEST(ReplaySoundTiming, HandsOverAllOfASteadyReplayAtAnyRate)
{
    for (const double fps : kRates) {
        SCOPED_TRACE(fps);
        Replay r;
        r.fps = fps;
        const Outcome o = play(r);
        EXPECT_EQ(o.dropped, 0);
        EXPECT_GE(o.handed.size(), static_cast<std::size_t>(o.sent) - 2 * 1000 / fps / kFrameMs - 1);
    }
}

// Sound on a base of its own plays whole: stamps that step back 5 s every
// other second, stamps 5 % slow, 800 ms behind, from 0 again.
TEST(ReplaySoundTiming, SoundOnABaseOfItsOwnIsNeverDropped)
{
    const struct Stamping {
        const char *what;
        std::function<std::uint32_t(std::uint32_t, bool)> stamp;
    } stampings[] = {
        {"stepping back 5 s every other second",
         [](std::uint32_t t, bool) { return kStart + 20000 + t - 5000 * (t / 2000); }},
        {"5 % slow", [](std::uint32_t t, bool) { return kStart + t * 95 / 100; }},
        {"800 ms behind", [](std::uint32_t t, bool) { return kStart + t - 800; }},
        {"from 0 again part-way", [](std::uint32_t t, bool) { return t < 7000 ? kStart + t : t - 7000; }},
    };
    for (const double fps : kRates)
        for (const Stamping &s : stampings) {
            SCOPED_TRACE(std::to_string(fps) + " fps, " + s.what);
            Replay r;
            r.fps = fps;
            r.soundStamp = s.stamp;
            EXPECT_EQ(play(r).dropped, 0);
        }
}

// Stamps that jump inside the backlog a hold leaves: the sound's alone 5 s
// back, or the pictures' and the sound's together 60 s on (a replay that
// crosses into the next recording).
TEST(ReplaySoundTiming, AJumpOfTheStampsInsideABacklogDoesNotKeepIt)
{
    const struct Jump {
        const char *what;
        bool pictures;
        std::int64_t by;
    } jumps[] = {{"the sound's stamps 5 s back", false, -5000}, {"both 60 s on", true, 60000}};
    for (const double fps : kRates)
        for (const Jump &j : jumps) {
            SCOPED_TRACE(named(fps, 1500) + ", " + j.what);
            Replay r;
            r.fps = fps;
            r.holdMs = 1500;
            const std::uint32_t by = static_cast<std::uint32_t>(j.by);
            r.soundStamp = [by](std::uint32_t t, bool after) { return kStart + t + (after ? by : 0); };
            if (j.pictures)
                r.pictureStamp = r.soundStamp;
            expectBackAfterTheHold(r, play(r));
        }
}

// Each hold of kHolds at each of these rates: the sound comes back to its lag.
void expectEveryHoldLeftBehind(std::initializer_list<double> rates)
{
    for (const double fps : rates)
        for (const int hold : kHolds) {
            SCOPED_TRACE(named(fps, hold));
            Replay r;
            r.fps = fps;
            r.holdMs = hold;
            expectBackAfterTheHold(r, play(r));
        }
}

// At a picture a second or fewer a picture's step is no jump: late sound is
// judged late there too.
TEST(ReplaySoundTiming, AHoldAddsNoLagForGoodAtAPictureASecondOrFewer)
{
    expectEveryHoldLeftBehind({1.0, 0.5});
}

// What a hold leaves behind is dropped down to the usual lag, not to half
// the bound, and a lag below the bound that stays is shed.
TEST(ReplaySoundTiming, TheLagComesBackAfterAHoldAtAnyRate)
{
    expectEveryHoldLeftBehind({10.0, 2.0});
}

// A busy machine holds the sound thread up for a moment now and then, less
// than the bound for late sound: each such moment may cost a frame's jitter,
// but what they add together never stays.
TEST(ReplaySoundTiming, BusyMomentsAddNoLagForGood)
{
    for (const double fps : kRates)
        for (const int hold : {70, 100, 140}) {
            SCOPED_TRACE(named(fps, hold) + ", eight times a second apart");
            Replay r;
            r.fps = fps;
            r.holdMs = hold;
            r.holds = 8;
            r.runMs = 30000;
            expectBackAfterTheHold(r, play(r));
        }
}

} // namespace replay_sound_timing
