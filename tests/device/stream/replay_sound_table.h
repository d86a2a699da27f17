// A table of SD-card replays played through a replay's sound timing on a
// clock of the test's own, no threads: rates from a picture every three
// seconds to 25 a second, against holds of the sound thread, stamps that
// jitter, drift or jump, sound that pauses and a link that delays groups.
// Each cell plays 120 s of a replay as a device sends it (each picture, then
// the sound up to it in 40 ms frames) and reports the sound dropped and how
// far behind its pictures the sound is handed over before the cell's event,
// 2 s and 10 s after it (after each, for events that repeat: the most) and
// at the end.
//
// The timing is reached through a taker: an object with
//   std::int64_t take(std::uint32_t stamp, const Shown &shown, std::int64_t nowMs, const std::uint32_t *newest,
//                     const std::uint32_t *pictureCame)
// returning the delay before handing the frame over, or a negative value to
// drop it; newest is the stamp of the newest frame waiting behind it, if any,
// and pictureCame that of the newest picture that came, if not shown yet.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace replay_sound_table {

constexpr int kFrameMs = 40;
constexpr std::uint32_t kStart = 60000;
constexpr std::int64_t kRunMs = 120000;
constexpr std::int64_t kEventMs = 30000;

struct Cell {
    std::string name;
    // Stamps: the sound's run at (1 + soundDrift) of the recording's time;
    // each picture's and sound frame's off by up to the jitter at random.
    double soundDrift = 0;
    int pictureJitterMs = 0;
    int soundJitterMs = 0;
    // Holds of the sound thread: from holdAtMs, every holdEveryMs (0: once),
    // holdMinMs..holdMaxMs each.
    int holdMinMs = 0, holdMaxMs = 0;
    std::int64_t holdAtMs = kEventMs;
    int holdEveryMs = 0;
    // Both stamps jump by jumpMs from the recording's jumpAtMs on.
    std::int64_t jumpMs = 0;
    std::int64_t jumpAtMs = kEventMs;
    bool jumpSoundOnly = false;
    // No sound is sent for the recording's missingMs from kEventMs.
    int missingMs = 0;
    // Each group (a picture and its sound) comes 0..linkMs late, in order.
    int linkMs = 0;
    // Each picture is shown this long after it and its sound came (the
    // picture thread is slower to it than the sound thread).
    int shownLateMs = 0;
    unsigned seed = 1;
};

struct Result {
    int sentFrames = 0;
    int droppedFrames = 0;
    std::int64_t before = -1;  // median lag over the 5 s before the event
    std::int64_t after2 = -1;  // around 2 s after the (each) event's end
    std::int64_t after10 = -1; // around 10 s after the (last) event's end
    std::int64_t end = -1;     // over the last 5 s
    std::int64_t lostMs() const { return static_cast<std::int64_t>(droppedFrames) * kFrameMs; }
};

inline std::vector<Cell> cells()
{
    std::vector<Cell> out;
    const auto add = [&out](const char *name, auto &&set) {
        Cell c;
        c.name = name;
        set(c);
        out.push_back(c);
    };
    add("steady", [](Cell &) {});
    add("picture stamps +-30 ms", [](Cell &c) { c.pictureJitterMs = 30; });
    add("sound stamps +-30 ms", [](Cell &c) { c.soundJitterMs = 30; });
    add("sound stamps 1 % fast", [](Cell &c) { c.soundDrift = 0.01; });
    add("sound stamps 1 % slow", [](Cell &c) { c.soundDrift = -0.01; });
    add("sound stamps 5 % fast", [](Cell &c) { c.soundDrift = 0.05; });
    add("sound stamps 5 % slow", [](Cell &c) { c.soundDrift = -0.05; });
    add("a hold of 150 ms", [](Cell &c) { c.holdMinMs = c.holdMaxMs = 150; });
    add("a hold of 300 ms", [](Cell &c) { c.holdMinMs = c.holdMaxMs = 300; });
    add("a hold of 1500 ms", [](Cell &c) { c.holdMinMs = c.holdMaxMs = 1500; });
    add("holds of 50-300 ms every 3 s", [](Cell &c) {
        c.holdMinMs = 50;
        c.holdMaxMs = 300;
        c.holdEveryMs = 3000;
    });
    add("holds of 100-150 ms every second", [](Cell &c) {
        c.holdMinMs = 100;
        c.holdMaxMs = 150;
        c.holdEveryMs = 1000;
    });
    // A busy machine beside a sound clock of its own.
    for (const int slow : {2, 5}) {
        Cell c;
        c.name = "sound " + std::to_string(slow) + " % slow, holds of 100-150 ms every second";
        c.soundDrift = -slow / 100.0;
        c.holdMinMs = 100;
        c.holdMaxMs = 150;
        c.holdEveryMs = 1000;
        out.push_back(c);
    }
    // Inside a backlog: the jump is sent while a hold of 1.5 s keeps the
    // sound before it waiting.
    add("both stamps 5 s on, inside a backlog", [](Cell &c) {
        c.holdMinMs = c.holdMaxMs = 1500;
        c.jumpMs = 5000;
        c.jumpAtMs = kEventMs + 750;
    });
    add("both stamps 5 s back, inside a backlog", [](Cell &c) {
        c.holdMinMs = c.holdMaxMs = 1500;
        c.jumpMs = -5000;
        c.jumpAtMs = kEventMs + 750;
    });
    add("sound stamps 5 s back, inside a backlog", [](Cell &c) {
        c.holdMinMs = c.holdMaxMs = 1500;
        c.jumpMs = -5000;
        c.jumpAtMs = kEventMs + 750;
        c.jumpSoundOnly = true;
    });
    add("both stamps 5 s on", [](Cell &c) { c.jumpMs = 5000; });
    add("both stamps 5 s back", [](Cell &c) { c.jumpMs = -5000; });
    add("pictures shown 30 ms after their sound came", [](Cell &c) { c.shownLateMs = 30; });
    add("pictures shown 30 ms after their sound came, a hold of 800 ms", [](Cell &c) {
        c.shownLateMs = 30;
        c.holdMinMs = c.holdMaxMs = 800;
    });
    add("sound missing 1.5 s", [](Cell &c) { c.missingMs = 1500; });
    add("sound missing 4 s", [](Cell &c) { c.missingMs = 4000; });
    for (const int link : {200, 400})
        for (const unsigned seed : {1u, 2u, 3u}) {
            Cell c;
            c.name = "groups 0-" + std::to_string(link) + " ms late, seed " + std::to_string(seed);
            c.linkMs = link;
            c.seed = seed;
            out.push_back(c);
        }
    return out;
}

inline const std::vector<double> &rates()
{
    static const std::vector<double> all = {0.33, 0.5, 1, 2, 10, 25};
    return all;
}

struct Handed {
    std::int64_t at;
    std::int64_t t; // the frame's time on the recording
};

inline std::int64_t medianLag(const std::vector<Handed> &handed, std::int64_t from, std::int64_t to)
{
    std::vector<std::int64_t> lags;
    for (const Handed &h : handed)
        if (h.at >= from && h.at < to)
            lags.push_back(h.at - h.t);
    if (lags.empty())
        return -1;
    std::nth_element(lags.begin(), lags.begin() + static_cast<std::ptrdiff_t>(lags.size() / 2), lags.end());
    return lags[lags.size() / 2];
}

// Plays a cell at fps through a taker; Shown is the replay's record of the
// picture shown last (shown(stamp, nowMs)).
template <typename Shown, typename Taker> Result play(const Cell &c, double fps, Taker &taker)
{
    struct Sound {
        std::int64_t comes;
        std::int64_t t;
        std::uint32_t stamp;
    };
    struct Picture {
        std::int64_t comes;
        std::uint32_t stamp;
    };
    std::mt19937 random(c.seed);
    const auto jitter = [&random](int ms) { return ms > 0 ? std::uniform_int_distribution<int>(-ms, ms)(random) : 0; };
    const auto stampOf = [&c](std::int64_t t, std::int64_t sentAt, double drift, bool sound) {
        const std::int64_t own = static_cast<std::int64_t>(std::llround(static_cast<double>(t) * (1 + drift)));
        const bool jumps = c.jumpMs != 0 && sentAt >= c.jumpAtMs && (sound || !c.jumpSoundOnly);
        const std::int64_t jump = jumps ? c.jumpMs : 0;
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(kStart) + 20000 + own + jump);
    };
    // What the device sends, as it comes here.
    std::deque<Picture> pictures;
    std::deque<Sound> sounds;
    Result r;
    {
        const double interval = 1000.0 / fps;
        std::int64_t soundTime = 0;
        std::int64_t lastComes = 0;
        for (int i = 0;; ++i) {
            const auto t = static_cast<std::int64_t>(i * interval);
            if (t > kRunMs)
                break;
            const int late = c.linkMs > 0 ? std::uniform_int_distribution<int>(0, c.linkMs)(random) : 0;
            const std::int64_t comes = std::max(lastComes, t + late);
            lastComes = comes;
            pictures.push_back({comes, static_cast<std::uint32_t>(static_cast<std::int64_t>(stampOf(t, t, 0, false)) +
                                                                  jitter(c.pictureJitterMs))});
            for (; soundTime <= t; soundTime += kFrameMs) {
                if (c.missingMs > 0 && soundTime >= kEventMs && soundTime < kEventMs + c.missingMs)
                    continue;
                ++r.sentFrames;
                sounds.push_back(
                    {comes, soundTime,
                     static_cast<std::uint32_t>(static_cast<std::int64_t>(stampOf(soundTime, t, c.soundDrift, true)) +
                                                jitter(c.soundJitterMs))});
            }
        }
    }
    std::vector<std::int64_t> holdEnds;
    std::int64_t nextHold = c.holdMaxMs > 0 ? c.holdAtMs : -1;
    const std::int64_t lastHoldAt = c.holdEveryMs > 0 ? kRunMs - 20000 : c.holdAtMs;
    std::vector<Handed> handed;
    std::deque<Sound> lane;
    Shown shown;
    std::deque<Picture> came; // not shown yet
    std::uint32_t cameLast = 0;
    const auto showUpTo = [&](std::int64_t at) {
        for (; !pictures.empty() && pictures.front().comes <= at; pictures.pop_front()) {
            came.push_back(pictures.front());
            cameLast = pictures.front().stamp;
        }
        for (; !came.empty() && came.front().comes + c.shownLateMs <= at; came.pop_front())
            shown.shown(came.front().stamp, came.front().comes + c.shownLateMs);
    };
    std::int64_t now = 0;
    while (now < kRunMs) {
        // Pictures are shown as they come; their sound comes right behind them.
        showUpTo(now);
        while (!sounds.empty() && sounds.front().comes <= now) {
            lane.push_back(sounds.front());
            sounds.pop_front();
        }
        if (lane.empty()) {
            std::int64_t next = kRunMs;
            if (!pictures.empty())
                next = std::min(next, pictures.front().comes);
            if (!came.empty())
                next = std::min(next, came.front().comes + c.shownLateMs);
            if (!sounds.empty())
                next = std::min(next, sounds.front().comes);
            now = std::max(now + 1, next);
            continue;
        }
        const Sound s = lane.front();
        lane.pop_front();
        const std::int64_t delay = taker.take(s.stamp, shown, now, lane.empty() ? nullptr : &lane.back().stamp,
                                              came.empty() ? nullptr : &cameLast);
        if (delay < 0) {
            ++r.droppedFrames;
            continue;
        }
        // A wait ends early for what comes meanwhile only in that it is
        // queued: the frame is handed over at its time.
        const std::int64_t at = now + delay;
        showUpTo(at);
        now = at;
        handed.push_back({now, s.t});
        if (nextHold >= 0 && now >= nextHold) {
            const int hold = c.holdMinMs == c.holdMaxMs
                                 ? c.holdMinMs
                                 : std::uniform_int_distribution<int>(c.holdMinMs, c.holdMaxMs)(random);
            now += hold;
            holdEnds.push_back(now);
            nextHold = c.holdEveryMs > 0 && nextHold + c.holdEveryMs <= lastHoldAt ? nextHold + c.holdEveryMs : -1;
        }
    }
    std::int64_t eventEnd = kEventMs;
    if (!holdEnds.empty())
        eventEnd = holdEnds.back();
    else if (c.missingMs > 0)
        eventEnd = kEventMs + c.missingMs;
    r.before = medianLag(handed, kEventMs - 5000, kEventMs);
    if (holdEnds.size() > 1) {
        for (const std::int64_t end : holdEnds)
            r.after2 = std::max(r.after2, medianLag(handed, end + 1500, end + 2500));
    } else {
        r.after2 = medianLag(handed, eventEnd + 1500, eventEnd + 2500);
    }
    r.after10 = medianLag(handed, eventEnd + 9500, eventEnd + 10500);
    r.end = medianLag(handed, kRunMs - 5000, kRunMs);
    return r;
}

// One line per cell: rate, cell, sound lost (ms), lags before, +2 s, +10 s, end.
inline void printLine(std::FILE *to, double fps, const Cell &c, const Result &r)
{
    std::fprintf(to, "%g|%s|%lld|%lld|%lld|%lld|%lld\n", fps, c.name.c_str(), static_cast<long long>(r.lostMs()),
                 static_cast<long long>(r.before), static_cast<long long>(r.after2), static_cast<long long>(r.after10),
                 static_cast<long long>(r.end));
}

} // namespace replay_sound_table
