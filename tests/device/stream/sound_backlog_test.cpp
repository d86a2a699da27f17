// The sound that waits in front of an output, against a model of the output:
// a server that holds 95 ms (or 150, as the live output), is given up to
// 40 ms beyond its asking, plays once 90 ms are in, stops when it runs dry
// and says what it holds; the sink behind it may play some way ahead of the
// speaker, as far as the programs on it ask for. Frames of 40 ms come as a
// device's sound comes over a link: late, in groups, after a pause, faster
// than the output plays; or the output stalls.
#include "stream/TQ_SoundBacklog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kBytesPerMs = 16; // 8000 two-byte samples a second
constexpr int kFrameMs = 40;
constexpr int kFrameBytes = kFrameMs * kBytesPerMs;

// The output's model, stepped a millisecond at a time. A push gives it up
// to 40 ms beyond its asking; when it asks it is given what it asks for.
class ModelOutput {
public:
    static constexpr int kHoldMs = 95, kOverMs = 40, kStartMs = 90;
    explicit ModelOutput(int holdMs = kHoldMs) : m_holdMs(holdMs) {}

    // Sound came at nowMs: as the stream writes it, behind what waits.
    void push(TQ_SoundBacklog &backlog, std::int64_t nowMs)
    {
        const std::vector<char> frame(kFrameBytes, 1);
        backlog.add(frame.data(), kFrameBytes, nowMs);
        feed(backlog, nowMs, kOverMs);
    }
    // One millisecond of the output: it plays (or stalls), asks and is fed.
    // The sink takes from the server what keeps it sinkMs ahead of the
    // speaker: once the server has nothing left to give, it ran dry.
    void step(TQ_SoundBacklog &backlog, std::int64_t nowMs)
    {
        if (!stalled) {
            if (m_playing) {
                const int want = std::max(0, (sinkMs + 1) * kBytesPerMs - m_sink);
                const int n = std::min(want, m_held);
                m_held -= n;
                m_sink += n;
                if (want > 0 && m_held == 0) {
                    m_playing = false;
                    ++runsDry;
                    backlog.playing(false, nowMs);
                }
            }
            if (m_sink > 0) {
                m_sink -= std::min(m_sink, kBytesPerMs);
                ++playedMs;
            }
            if (!m_playing && m_held >= kStartMs * kBytesPerMs) {
                m_playing = true;
                backlog.playing(true, nowMs);
            }
        }
        // The server asks every ten milliseconds it plays.
        if ((!stalled || fillsWhileStalled) && nowMs % 10 == 0)
            feed(backlog, nowMs, 0);
    }
    // What is queued ahead of the speaker: the server's, the sink's and the
    // backlog's.
    int delayMs(const TQ_SoundBacklog &backlog) const { return (m_held + m_sink) / kBytesPerMs + backlog.waitingMs(); }

    bool stalled = false;
    // A stalled output still asks to be filled, as a suspended sink's
    // stream does, and says it is stalled.
    bool fillsWhileStalled = false;
    long long playedMs = 0;
    int runsDry = 0;
    // How far ahead of the speaker the sink plays: less while another
    // program on it asks for a small latency.
    int sinkMs = 0;

private:
    void feed(TQ_SoundBacklog &backlog, std::int64_t nowMs, int overMs)
    {
        int room = stalled && !fillsWhileStalled ? 0 : std::max(0, m_holdMs * kBytesPerMs - m_held);
        if (room > 0)
            room += overMs * kBytesPerMs;
        const int n = std::min(room, backlog.size());
        m_held += n;
        backlog.took(n, nowMs, stalled && fillsWhileStalled, m_held + m_sink);
    }
    const int m_holdMs;
    int m_held = 0;
    int m_sink = 0;
    bool m_playing = false;
};

struct Outcome {
    long long droppedMs = 0; // by the last of the frames given (the settling sheds what they left)
    int runsDry = 0;
    int delayAtEndMs = 0;
    int mostDelayMs = 0; // over the last five seconds
};

// Frames whose arrival times (ms) arrivals gives, then steady ones for
// settleMs; stall(t) tells whether the output plays at t.
Outcome play(
    const std::vector<std::int64_t> &arrivals, int settleMs,
    const std::function<bool(std::int64_t)> &stall = [](std::int64_t) { return false; })
{
    TQ_SoundBacklog backlog(kBytesPerMs * 1000, 2);
    ModelOutput output;
    std::vector<std::int64_t> times = arrivals;
    const std::int64_t last = times.empty() ? 0 : times.back();
    for (std::int64_t t = last + kFrameMs; t <= last + settleMs; t += kFrameMs)
        times.push_back(t);
    Outcome run;
    std::size_t next = 0;
    const std::int64_t end = times.back();
    for (std::int64_t t = 0; t <= end; ++t) {
        output.stalled = stall(t);
        output.step(backlog, t);
        for (; next < times.size() && times[next] <= t; ++next) {
            output.push(backlog, t);
            if (next + 1 == arrivals.size())
                run.droppedMs = backlog.droppedBytes() / kBytesPerMs;
        }
        if (t >= end - 5000)
            run.mostDelayMs = std::max(run.mostDelayMs, output.delayMs(backlog));
    }
    if (arrivals.empty() || settleMs <= 0)
        run.droppedMs = backlog.droppedBytes() / kBytesPerMs;
    run.runsDry = output.runsDry;
    run.delayAtEndMs = output.delayMs(backlog);
    return run;
}

// Frames at the real-time rate, in groups of `together` that come at once.
std::vector<std::int64_t> groups(int together, int seconds)
{
    std::vector<std::int64_t> t;
    for (int i = 0; i < seconds * 1000 / kFrameMs; ++i)
        t.push_back(static_cast<std::int64_t>(i / together + 1) * together * kFrameMs);
    return t;
}

// Each frame late by a random 0 to maxLateMs, in order.
std::vector<std::int64_t> jitter(int maxLateMs, int seconds)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> late(0, maxLateMs);
    std::vector<std::int64_t> t;
    for (int i = 0; i < seconds * 1000 / kFrameMs; ++i) {
        const std::int64_t at = static_cast<std::int64_t>(i) * kFrameMs + late(random);
        t.push_back(t.empty() ? at : std::max(at, t.back()));
    }
    return t;
}

} // namespace

// What the output holds by itself (95 ms, and 40 beyond its asking), a
// frame just come, and a backlog too small to be worth a cut.
constexpr int kNormalMs = 135 + kFrameMs + TQ_SoundBacklog::kShedAboveMs;

// Jitter costs delay, not sound: what comes in groups or late plays whole,
// and once frames come steadily the delay is back to normal within two
// seconds.
TEST(SoundBacklog, BurstsPlayWholeAndTheDelayComesBack)
{
    struct Case {
        const char *what;
        std::vector<std::int64_t> arrivals;
    } cases[] = {
        {"one at a time", groups(1, 20)},
        {"two at once", groups(2, 20)},
        {"four at once", groups(4, 20)},
        {"ten at once", groups(10, 20)},
        {"twelve at once (half a second)", groups(12, 20)},
        {"late by 0-100 ms", jitter(100, 20)},
        {"late by 0-150 ms", jitter(150, 20)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = play(c.arrivals, 2000);
        EXPECT_EQ(run.droppedMs, 0);
        EXPECT_LE(run.delayAtEndMs, kNormalMs);
    }
}

// Ten frames at once after a pause, the output having run dry: they play
// whole, and what they left waiting behind the output then stays while
// frames come steadily, so it goes and the delay is back to normal within
// two seconds.
TEST(SoundBacklog, ABurstAfterAPausePlaysWholeAndItsSurplusGoesLater)
{
    std::vector<std::int64_t> arrivals = groups(1, 2);
    for (int i = 0; i < 10; ++i)
        arrivals.push_back(4000 + 400);
    TQ_SoundBacklog backlog(kBytesPerMs * 1000, 2);
    ModelOutput output;
    long long droppedWhileTheBurstPlayed = -1;
    for (std::int64_t t = 0; t <= 4400 + 2000; ++t) {
        output.step(backlog, t);
        if (t == 4400)
            for (int i = 0; i < 10; ++i)
                output.push(backlog, t);
        else if (t % kFrameMs == 0 && (t < 2000 || t > 4400))
            output.push(backlog, t);
        if (t == 4400 + 10 * kFrameMs)
            droppedWhileTheBurstPlayed = backlog.droppedBytes();
    }
    EXPECT_EQ(droppedWhileTheBurstPlayed, 0);
    EXPECT_GT(backlog.droppedBytes(), 0);
    EXPECT_LE(backlog.droppedBytes() / kBytesPerMs, 10 * kFrameMs - ModelOutput::kHoldMs);
    EXPECT_LE(output.delayMs(backlog), kNormalMs);
}

// What stays waiting is a backlog and goes, but only that: a device clock
// 5 % fast never grows the delay.
TEST(SoundBacklog, AFastDeviceClockNeverGrowsTheDelay)
{
    std::vector<std::int64_t> fast;
    for (int i = 0; i < 60 * 1000 / kFrameMs; ++i)
        fast.push_back(static_cast<std::int64_t>(i * kFrameMs / 1.05));
    const Outcome run = play(fast, 0);
    EXPECT_GT(run.droppedMs, 0);
    EXPECT_LE(run.droppedMs, 60 * 1000 * 5 / 105 + kFrameMs) << "no more than the surplus";
    // What a window lets grow (5 % of two), at most, above normal.
    EXPECT_LE(run.mostDelayMs, kNormalMs + 2 * TQ_SoundBacklog::kWindowMs / 20);
    EXPECT_EQ(run.runsDry, 0);
}

// Behind an output that stalls nothing waits for long: once it plays again
// the delay is what it holds by itself, not the stall's sound.
TEST(SoundBacklog, AStalledOutputHasNoSoundWaitingWhenItPlaysAgain)
{
    const auto stall = [](std::int64_t t) { return t >= 2000 && t < 5000; };
    const Outcome run = play(groups(1, 5), 3000, stall);
    EXPECT_GE(run.droppedMs, 2500);
    EXPECT_LE(run.mostDelayMs, 135 + kFrameMs);

    // Told it stalls, the backlog keeps nothing at once.
    TQ_SoundBacklog backlog(kBytesPerMs * 1000, 2);
    const std::vector<char> frame(kFrameBytes, 1);
    backlog.add(frame.data(), kFrameBytes, 0);
    backlog.took(0, 1, true);
    EXPECT_TRUE(backlog.stalled());
    EXPECT_EQ(backlog.size(), 0);
    backlog.add(frame.data(), kFrameBytes, 2);
    backlog.took(0, 3, false);
    EXPECT_EQ(backlog.size(), 0) << "until the output takes again";
    backlog.add(frame.data(), kFrameBytes, 4);
    backlog.took(2, 5, false);
    EXPECT_FALSE(backlog.stalled());
    EXPECT_EQ(backlog.size(), kFrameBytes - 2);
}

// A burst longer than half a second keeps its newest part.
TEST(SoundBacklog, ABurstBeyondWhatMayWaitKeepsItsNewestPart)
{
    TQ_SoundBacklog backlog(kBytesPerMs * 1000, 2);
    std::vector<char> second(1000 * kBytesPerMs);
    for (std::size_t i = 0; i < second.size(); ++i)
        second[i] = static_cast<char>(i / kBytesPerMs);
    backlog.add(second.data(), static_cast<int>(second.size()), 0);
    EXPECT_EQ(backlog.waitingMs(), TQ_SoundBacklog::kMostMs);
    EXPECT_EQ(backlog.droppedBytes(), (1000 - TQ_SoundBacklog::kMostMs) * kBytesPerMs);
    EXPECT_EQ(backlog.data()[0], static_cast<char>(1000 - TQ_SoundBacklog::kMostMs));
    EXPECT_EQ(backlog.data()[backlog.size() - 1], second.back());
}

namespace {

// The live output: it holds up to 150 ms, so a burst can leave it fuller
// than frames coming steadily keep it.
constexpr int kLiveHoldMs = 150;

struct Delays {
    int beforeMs = 0; // the most over the second before the trouble
    int afterMs = 0;  // the most from settleMs after it to the end
    int meanAfterMs = 0;
    long long droppedMs = 0;
    int runsDry = 0;
};

// Frames at the arrival times given, to the live output; stall(t) tells
// whether it plays at t. The trouble starts at troubleMs and is over at
// overMs.
Delays around(
    const std::vector<std::int64_t> &arrivals, std::int64_t troubleMs, std::int64_t overMs,
    const std::function<bool(std::int64_t)> &stall = [](std::int64_t) { return false; })
{
    constexpr int kSettleMs = 2000;
    TQ_SoundBacklog backlog(kBytesPerMs * 1000, 2);
    ModelOutput output(kLiveHoldMs);
    output.fillsWhileStalled = true;
    Delays d;
    long long sumAfter = 0, countAfter = 0;
    std::size_t next = 0;
    for (std::int64_t t = 0; t <= arrivals.back(); ++t) {
        output.stalled = stall(t);
        output.step(backlog, t);
        for (; next < arrivals.size() && arrivals[next] <= t; ++next)
            output.push(backlog, t);
        const int delay = output.delayMs(backlog);
        if (t >= troubleMs - 1000 && t < troubleMs)
            d.beforeMs = std::max(d.beforeMs, delay);
        if (t >= overMs + kSettleMs) {
            d.afterMs = std::max(d.afterMs, delay);
            sumAfter += delay;
            ++countAfter;
        }
    }
    d.meanAfterMs = countAfter > 0 ? static_cast<int>(sumAfter / countAfter) : 0;
    d.droppedMs = backlog.droppedBytes() / kBytesPerMs;
    d.runsDry = output.runsDry;
    return d;
}

std::vector<std::int64_t> steady(std::int64_t from, std::int64_t to)
{
    std::vector<std::int64_t> t;
    for (std::int64_t at = from; at < to; at += kFrameMs)
        t.push_back(at);
    return t;
}

} // namespace

// What a burst or a stall leaves in the output itself, beyond what frames
// coming steadily kept there, is a backlog too: within two seconds of
// steady frames the delay is back to where it was, and it stays there.
TEST(SoundBacklog, TheDelayComesBackToItsLevelBeforeABurstOrAStall)
{
    // A 2 s pause, then ten frames at once.
    std::vector<std::int64_t> burst = steady(0, 4000);
    burst.insert(burst.end(), 10, 6000);
    for (const std::int64_t t : steady(6000 + kFrameMs, 16000))
        burst.push_back(t);
    const Delays afterBurst = around(burst, 4000, 6000 + 10 * kFrameMs);
    EXPECT_LE(afterBurst.afterMs, afterBurst.beforeMs) << "before " << afterBurst.beforeMs;

    // A 3 s stall of the output.
    const auto stall = [](std::int64_t t) { return t >= 4000 && t < 7000; };
    const Delays afterStall = around(steady(0, 17000), 4000, 7000, stall);
    EXPECT_LE(afterStall.afterMs, afterStall.beforeMs) << "before " << afterStall.beforeMs;
}

// A device clock 5 % fast costs no more than a frame or two of delay, and
// jitter none of the sound.
TEST(SoundBacklog, TheLiveOutputRidesOutJitterAndAFastClockNearItsLevel)
{
    const Delays normal = around(steady(0, 60000), 2000, 2000);
    std::vector<std::int64_t> fast;
    for (int i = 0; i < 60 * 1000 / kFrameMs; ++i)
        fast.push_back(static_cast<std::int64_t>(i * kFrameMs / 1.05));
    const Delays clock = around(fast, 2000, 2000);
    EXPECT_LE(clock.meanAfterMs, normal.meanAfterMs + 2 * kFrameMs) << "normal " << normal.meanAfterMs;
    EXPECT_EQ(clock.runsDry, 0);

    struct Case {
        const char *what;
        std::vector<std::int64_t> arrivals;
    } cases[] = {
        {"two at once", groups(2, 20)},        {"four at once", groups(4, 20)},       {"ten at once", groups(10, 20)},
        {"late by 0-100 ms", jitter(100, 20)}, {"late by 0-150 ms", jitter(150, 20)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(around(c.arrivals, 2000, 2000).droppedMs, 0);
    }
}

// Another program playing beside listening at a small latency makes the sink
// play that little ahead while it plays, and as far ahead as before once it
// has stopped; sound lost on the way leaves the output holding less until
// it runs dry. Frames come late by up to a frame, and once, after all that,
// a few come late enough for the output to run dry. The level follows the
// output down, and up again: once the output plays again, no sound is cut
// and it does not run dry while frames come.
TEST(SoundBacklog, TheSteadyLevelFollowsTheOutputUpAsWellAsDown)
{
    constexpr std::int64_t kLostAtMs = 5000, kBesideToMs = 15000, kLateFromMs = 20000, kEndMs = 45000;
    constexpr std::int64_t kSettledMs = kLateFromMs + 3000;
    constexpr int kOwnSinkMs = 60, kBesideSinkMs = 5, kLateFrames = 5;
    struct Case {
        const char *what;
        std::int64_t besideFromMs; // up to 15 s; from 15 s: never
        int lostFrames;
        int oneLateEvery; // frames; 0: none
    } cases[] = {
        {"started while another program played", 0, 0, 0},
        {"sound lost while another program played", 5000, 2, 0},
        {"sound lost on the way", kBesideToMs, 2, 0},
        {"a frame now and then 90 ms late", kBesideToMs, 0, 53},
        {"another program played, and a frame now and then 90 ms late", 5000, 0, 53},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::int64_t> arrivals = jitter(kFrameMs, static_cast<int>(kEndMs / 1000));
        const auto at = [&](std::int64_t ms) { return arrivals.begin() + ms / kFrameMs; };
        std::fill(at(kLateFromMs), at(kLateFromMs) + kLateFrames, kLateFromMs + (kLateFrames + 1) * kFrameMs);
        for (std::size_t i = 1; c.oneLateEvery > 0 && i < arrivals.size(); i += c.oneLateEvery)
            for (std::size_t j = i; j < arrivals.size() && arrivals[j] < arrivals[i] + 90; ++j)
                arrivals[j] = std::max(arrivals[j], arrivals[i] + 90);
        arrivals.erase(at(kLostAtMs), at(kLostAtMs) + c.lostFrames);
        TQ_SoundBacklog backlog(kBytesPerMs * 1000, 2);
        ModelOutput output(kLiveHoldMs);
        long long cutWhenSettled = -1;
        int dryWhenSettled = -1, mostBeforeMs = 0, mostAfterMs = 0;
        std::size_t next = 0;
        for (std::int64_t t = 0; t <= arrivals.back(); ++t) {
            output.sinkMs = t >= c.besideFromMs && t < kBesideToMs ? kBesideSinkMs : kOwnSinkMs;
            output.step(backlog, t);
            for (; next < arrivals.size() && arrivals[next] <= t; ++next)
                output.push(backlog, t);
            if (t >= 2000 && t < kLostAtMs)
                mostBeforeMs = std::max(mostBeforeMs, output.delayMs(backlog));
            if (t >= kSettledMs)
                mostAfterMs = std::max(mostAfterMs, output.delayMs(backlog));
            if (t == kSettledMs) {
                cutWhenSettled = backlog.dropped().stayed;
                dryWhenSettled = output.runsDry;
            }
        }
        EXPECT_EQ((backlog.dropped().stayed - cutWhenSettled) / kBytesPerMs, 0)
            << "ms cut once settled, of " << backlog.dropped().stayed / kBytesPerMs;
        EXPECT_EQ(output.runsDry - dryWhenSettled, 0) << "times dry once settled, of " << output.runsDry;
        EXPECT_EQ(backlog.dropped().beyondMost + backlog.dropped().stalled, 0);
        // Back up to the level before, not beyond it.
        EXPECT_LE(mostAfterMs, mostBeforeMs + kFrameMs) << "before " << mostBeforeMs;
    }
}

// The output says it holds more from some moment on, and holds it for good:
// the sink plays further ahead once another program on it has stopped. The
// first window of it looks like a surplus and is cut, but the output, short
// of what was cut, runs dry: from then on the level is what the output held
// before the cut, and nothing more is cut.
TEST(SoundBacklog, AnOutputThatRunsDryAfterACutKeepsWhatItHeldBefore)
{
    constexpr int kLowMs = 100, kHighMs = 160, kRaisedAtMs = 5000, kEndMs = 20000;
    TQ_SoundBacklog backlog(kBytesPerMs * 1000, 2);
    const std::vector<char> frame(kFrameBytes, 1);
    backlog.playing(true, 0);
    long long cuts = 0, cutMs = 0;
    std::int64_t dryAt = -1, lastCutAt = -kEndMs;
    for (std::int64_t t = 0; t <= kEndMs; t += 10) {
        const long long stayed = backlog.dropped().stayed;
        if (t % kFrameMs == 0)
            backlog.add(frame.data(), kFrameBytes, t);
        const int heldMs = t < kRaisedAtMs ? kLowMs : kHighMs;
        backlog.took(backlog.size(), t, false, heldMs * kBytesPerMs);
        // A cut of what the output holds goes from the next frames or two.
        if (backlog.dropped().stayed > stayed) {
            cuts += t - lastCutAt > 2 * kFrameMs ? 1 : 0;
            lastCutAt = t;
            cutMs += (backlog.dropped().stayed - stayed) / kBytesPerMs;
            // Short of what was cut, the output runs dry a moment later.
            dryAt = t + 200;
        }
        if (t == dryAt)
            backlog.playing(false, t);
        if (t == dryAt + 10)
            backlog.playing(true, t);
    }
    EXPECT_LE(cuts, 1) << cutMs << " ms cut";
}

// A device clock 5 % fast whose frames now and then come 300 ms late, all
// at once: the output runs dry soon after a cut of the clock's surplus, but
// for want of sound, not of what was cut, so the level stays where it was
// and the delay before each late group does not grow.
TEST(SoundBacklog, SoundComingLateAfterACutLeavesTheLevelAsItWas)
{
    constexpr std::int64_t kEveryMs = 3000, kLateMs = 300, kEndMs = 60000;
    std::vector<std::int64_t> arrivals;
    for (int i = 0; i < kEndMs / kFrameMs; ++i) {
        const auto at = static_cast<std::int64_t>(i * kFrameMs / 1.05);
        arrivals.push_back(at > kEveryMs && at % kEveryMs < kLateMs ? at - at % kEveryMs + kLateMs : at);
    }
    TQ_SoundBacklog backlog(kBytesPerMs * 1000, 2);
    ModelOutput output(kLiveHoldMs);
    // The delay just before each late group, when the last has settled.
    std::vector<int> before;
    std::size_t next = 0;
    for (std::int64_t t = 0; t <= arrivals.back(); ++t) {
        output.step(backlog, t);
        for (; next < arrivals.size() && arrivals[next] <= t; ++next)
            output.push(backlog, t);
        if (t % kEveryMs == kEveryMs - 1 && t > kEveryMs)
            before.push_back(output.delayMs(backlog));
    }
    ASSERT_GE(before.size(), 10u);
    EXPECT_GE(output.runsDry, 10);
    const int first = *std::min_element(before.begin(), before.begin() + 3);
    for (std::size_t i = 3; i < before.size(); ++i)
        EXPECT_LE(before[i], first + kFrameMs) << "before the late group " << i << ", against " << first;
}
