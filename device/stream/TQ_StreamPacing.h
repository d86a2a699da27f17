// Small pieces of the stream threads, kept apart so they can be tested
// on their own: frame pacing, the frame-rate window and the picture mailbox.
#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <utility>

// Paces frames by their time stamps against a monotonic clock. The first
// frame fixes the origin; a frame more than a second early or late (a jump
// of the device clock, or a stall here) fixes a new one instead of leaving
// the stream unpaced for good. Stamps are unsigned 32-bit and wrap (after
// about 49.7 days of device uptime), so only their differences modulo 2^32
// count.
class TQ_FramePacer {
public:
    static constexpr std::int64_t kMaxDelayMs = 999;

    // Milliseconds to wait before showing a frame stamped timeStamp at nowMs.
    std::int64_t delayFor(std::uint32_t timeStamp, std::int64_t nowMs)
    {
        if (timeStamp == 0) // no time stamp: nothing to pace by
            return 0;
        if (!m_anchored) {
            m_time = 0;
            m_last = timeStamp;
            anchor(nowMs);
            return 0;
        }
        m_time += static_cast<std::int32_t>(timeStamp - m_last);
        m_last = timeStamp;
        const std::int64_t delay = (m_time - m_ts0) - (nowMs - m_wall0);
        if (delay > kMaxDelayMs || delay < -kMaxDelayMs) {
            anchor(nowMs);
            ++m_reanchors;
            return 0;
        }
        return delay > 0 ? delay : 0;
    }
    int reanchors() const { return m_reanchors; }

private:
    void anchor(std::int64_t nowMs)
    {
        m_anchored = true;
        m_ts0 = m_time;
        m_wall0 = nowMs;
    }
    bool m_anchored = false;
    std::uint32_t m_last = 0;
    std::int64_t m_time = 0; // the stamps unwrapped, from the first one
    std::int64_t m_ts0 = 0;
    std::int64_t m_wall0 = 0;
    int m_reanchors = 0;
};

// Paces sound by its own time stamps: each frame is due its stamps' distance
// after the frame that started the run, so sound that comes in groups (a
// replay sends a picture's worth of sound with each picture) plays out at
// its own pace instead of all at once, more than an output takes. A frame
// more than kLateMs behind that starts the run anew: the sound came late,
// and catching up would hand a burst over. So does a stamp that jumps
// (a gap, a jump of the device clock).
// A frame that had waited for the taker (it came before the one ahead of it
// was taken) is late by the taker's fault, held up by its output: the
// new run owes what it moved later, and frames that wait after it pay it
// back, each by no more than its own wait, so none of those behind is made
// late and the run ends where it was. Sound that came late itself shows
// where the run can go, and is owed nothing.
class TQ_SoundPacer {
public:
    static constexpr std::int64_t kLateMs = 60;
    static constexpr std::int64_t kMaxDelayMs = 999;
    // At most what an output holds ahead of its speaker is owed, so paying
    // it back hands over no more than the output takes at once; a longer
    // hold is left to whoever sheds late sound.
    static constexpr std::int64_t kMaxOwedMs = 150;

    // Milliseconds to wait before handing over a frame stamped timeStamp,
    // taken at nowMs; waited: it had come when the frame ahead of it was
    // taken.
    std::int64_t delayFor(std::uint32_t timeStamp, std::int64_t nowMs, bool waited = false)
    {
        const std::int32_t step = static_cast<std::int32_t>(timeStamp - m_last);
        m_last = timeStamp;
        if (!m_anchored || step < 0 || step > kMaxDelayMs) {
            anchor(nowMs);
            return 0;
        }
        m_time += step;
        const std::int64_t delay = m_time - (nowMs - m_wall0);
        if (delay < -kLateMs || delay > kMaxDelayMs) {
            const bool owes = waited && delay < 0 && delay >= -kMaxOwedMs;
            const std::int64_t owed = owes ? std::min(m_owed - delay, kMaxOwedMs) : 0;
            anchor(nowMs);
            m_owed = owed;
            return 0;
        }
        if (delay <= 0) {
            if (!waited)
                m_owed = 0;
            return 0;
        }
        if (!waited)
            return delay;
        const std::int64_t back = std::min(delay, m_owed);
        m_wall0 -= back;
        m_owed -= back;
        return delay - back;
    }
    int reanchors() const { return m_reanchors; }
    // How much later than where it was the run goes for frames held up by
    // the taker, not paid back yet.
    std::int64_t owed() const { return m_owed; }

private:
    void anchor(std::int64_t nowMs)
    {
        m_reanchors += m_anchored ? 1 : 0;
        m_anchored = true;
        m_time = 0;
        m_wall0 = nowMs;
        m_owed = 0;
    }
    bool m_anchored = false;
    std::uint32_t m_last = 0;
    std::int64_t m_time = 0; // the stamps unwrapped, from the run's first
    std::int64_t m_wall0 = 0;
    std::int64_t m_owed = 0;
    int m_reanchors = 0;
};

// How much later than usual sound comes behind its pictures. A device's
// sound and picture clocks need not share a base (sound may run a constant
// distance behind, or start again from 0 part-way), so a frame's lag, how
// long after the pictures' clock reached its stamp it is handed over, counts
// only beyond the least lag of the last couple of seconds of sound. The
// window moves on only as sound comes, so a backlog a stall left, taken all
// at once, is measured against the lag from before the stall.
// A jump of the sound's stamps, or a new base of the pictures', shifts the
// lag by the jump. Where the sound goes on as before it, the measure starts
// anew from the frame after it; a jump inside a backlog carries the lag on
// from the frame before (what time passed since, less a frame's step), so
// the backlog is not learnt as the usual lag. A frame whose lag fits the
// usual one despite a jump (sound that paused) is taken as it is.
class TQ_SoundLagWatch {
public:
    static constexpr std::int64_t kWindowMs = 2000;
    static constexpr int kWindowSteps = 4;
    static constexpr std::int32_t kMaxStepMs = 999;
    // A lag beyond the usual one by more than this that stays for kStayMs is
    // no burst but a backlog that stays: it is shed.
    static constexpr std::int64_t kStayAboveMs = 150;
    static constexpr std::int64_t kStayMs = 1000;
    // Late sound is dropped until what follows comes back within this of
    // the usual lag: a frame's jitter.
    static constexpr std::int64_t kCatchUpToMs = 40;

    // How much later than usual a frame stamped timeStamp comes with lagMs,
    // at nowMs; pictureBase changes when the pictures' stamps jumped.
    std::int64_t lateBy(std::uint32_t timeStamp, std::uint32_t pictureBase, std::int64_t lagMs, std::int64_t nowMs)
    {
        const std::int32_t step = static_cast<std::int32_t>(timeStamp - m_last);
        const bool jumped = m_any && (step < 0 || step > kMaxStepMs || pictureBase != m_pictureBase);
        if (m_any && !jumped && step > 0)
            m_frameStep = step;
        bool restart = !m_any || nowMs - m_stepStart < 0;
        std::int64_t lag = lagMs - m_offset;
        if (jumped && !restart && std::abs(lag - usual()) > kStayAboveMs) {
            const std::int64_t carried = m_lastLag + (nowMs - m_lastNow) - m_frameStep;
            if (carried - usual() > kCatchUpToMs) {
                m_offset = lagMs - carried;
                lag = carried;
            } else {
                restart = true;
            }
        }
        m_any = true;
        m_last = timeStamp;
        m_pictureBase = pictureBase;
        m_lastNow = nowMs;
        if (restart) {
            m_catchingUp = false;
            m_lateSince = -1;
            m_offset = 0;
            lag = lagMs;
            m_steps = 0;
            m_nextStep = 0;
            m_stepStart = nowMs;
            m_least = lag;
        } else if (nowMs - m_stepStart >= kWindowMs / kWindowSteps) {
            m_stepLeast[static_cast<std::size_t>(m_nextStep)] = m_least;
            m_nextStep = (m_nextStep + 1) % kWindowSteps;
            m_steps = std::min(m_steps + 1, kWindowSteps);
            m_stepStart = nowMs;
            m_least = lag;
        }
        m_lastLag = lag;
        m_least = std::min(m_least, lag);
        return lag - usual();
    }
    // Whether a frame later than usual by lateByMs is late: beyond boundMs
    // (more than a burst brings), or beyond kStayAboveMs all through the
    // last kStayMs; once late, frames are until one comes back within
    // kCatchUpToMs of the usual lag.
    bool late(std::int64_t lateByMs, std::int64_t boundMs)
    {
        if (lateByMs <= kStayAboveMs)
            m_lateSince = -1;
        else if (m_lateSince < 0)
            m_lateSince = m_lastNow;
        // Until a second of sound tells the usual lag (after a start or a
        // new base), nothing has stayed.
        const bool stayed = m_steps >= 2 && m_lateSince >= 0 && m_lastNow - m_lateSince >= kStayMs;
        m_catchingUp = lateByMs > (m_catchingUp || stayed ? kCatchUpToMs : boundMs);
        return m_catchingUp;
    }

private:
    // The least lag the sound kept for a step of the window and the step
    // after it: a frame that came early once (a picture's sound of a single
    // frame, ahead of the groups that follow) is no lag the sound can keep.
    std::int64_t usual() const
    {
        if (m_steps == 0)
            return m_least;
        std::int64_t least = INT64_MAX;
        int i = (m_nextStep + kWindowSteps - m_steps) % kWindowSteps;
        for (int n = 0; n < m_steps; ++n, i = (i + 1) % kWindowSteps) {
            const std::int64_t next =
                n + 1 < m_steps ? m_stepLeast[static_cast<std::size_t>((i + 1) % kWindowSteps)] : m_least;
            least = std::min(least, std::max(m_stepLeast[static_cast<std::size_t>(i)], next));
        }
        return least;
    }

    bool m_any = false;
    bool m_catchingUp = false;
    std::uint32_t m_last = 0;
    std::uint32_t m_pictureBase = 0;
    std::int32_t m_frameStep = 0; // between the sound's stamps, as they go
    std::int64_t m_offset = 0;    // the jumps carried across, taken from each lag
    std::int64_t m_lastLag = 0;
    std::int64_t m_lastNow = 0;
    std::int64_t m_lateSince = -1; // since when frames come later than usual
    std::int64_t m_stepLeast[kWindowSteps] = {};
    int m_steps = 0; // steps seen, up to kWindowSteps
    int m_nextStep = 0;
    std::int64_t m_stepStart = 0;
    std::int64_t m_least = 0; // in the current step
};

// The picture a replay showed last: its stamp, when it was due, and how far
// its stamp lies after the one before (0 until two were shown); base counts
// the jumps of the pictures' stamps. Pictures may come a second or two
// apart (cameras that record a picture a second or fewer): a step back, or
// one longer than kMaxStepMs, is a jump.
struct TQ_ShownPicture {
    static constexpr std::int32_t kMaxStepMs = 3000;

    bool any = false;
    std::uint32_t timeStamp = 0;
    std::int64_t atMs = 0;
    std::int32_t stepMs = 0;
    std::uint32_t base = 0;

    void shown(std::uint32_t stamp, std::int64_t nowMs)
    {
        if (any) {
            const std::int32_t step = static_cast<std::int32_t>(stamp - timeStamp);
            if (step > 0 && step <= kMaxStepMs)
                stepMs = step;
            else if (step != 0)
                ++base;
        }
        any = true;
        timeStamp = stamp;
        atMs = nowMs;
    }
};

// A replay's sound comes in groups, each picture releasing what lies before
// it; each frame is handed over at its own time by its stamps, and sound
// later than usual behind its pictures is dropped (see TQ_SoundLagWatch).
class TQ_ReplaySoundTiming {
public:
    static constexpr std::int64_t kDrop = -1;

    // Milliseconds to wait before handing over a frame stamped timeStamp,
    // taken at nowMs with shown on screen; kDrop when it is late: later than
    // usual by more than behindMs and two pictures' time, or by a lag that
    // stayed. Until two pictures were shown, how far behind a replay's sound
    // comes is not known, and nothing is late. Sound after sound dropped as
    // late starts a run of its own, or it would wait for the time of the
    // run that was late. moreCame: sound had come behind this frame when it
    // was taken, so the next one waited for the taker (see TQ_SoundPacer).
    std::int64_t delayFor(std::uint32_t timeStamp, const TQ_ShownPicture &shown, std::int64_t nowMs,
                          std::int64_t behindMs, bool moreCame = false)
    {
        const bool waited = m_moreCame;
        m_moreCame = moreCame;
        if (timeStamp == 0)
            return 0;
        if (shown.stepMs > 0) {
            const std::int64_t pictureAt = shown.atMs + static_cast<std::int32_t>(timeStamp - shown.timeStamp);
            const std::int64_t lateBy = m_lag.lateBy(timeStamp, shown.base, nowMs - pictureAt, nowMs);
            if (m_lag.late(lateBy, behindMs + 2 * static_cast<std::int64_t>(shown.stepMs))) {
                m_dropped = true;
                return kDrop;
            }
        }
        if (m_dropped)
            m_pacer = TQ_SoundPacer();
        m_dropped = false;
        return m_pacer.delayFor(timeStamp, nowMs, waited);
    }

private:
    TQ_SoundPacer m_pacer;
    TQ_SoundLagWatch m_lag;
    bool m_dropped = false;
    bool m_moreCame = false; // behind the frame before
};

// Frame rate over windows of three seconds of time stamps.
class TQ_FpsMeter {
public:
    // The rate when this frame closes a window (the frame then belongs to
    // none), else -1.
    int onFrame(std::uint32_t timeStamp)
    {
        if (!m_open) {
            m_open = true;
            m_start = timeStamp;
            m_count = 1;
            return -1;
        }
        // Modulo 2^32: a window goes on across the wrap; a stamp that goes
        // back looks huge and closes it.
        if (static_cast<std::uint32_t>(timeStamp - m_start) <= 2999) {
            ++m_count;
            return -1;
        }
        m_open = false;
        return m_count / 3;
    }

private:
    bool m_open = false;
    std::uint32_t m_start = 0;
    int m_count = 0;
};

// Holds up to its capacity of undelivered items, oldest first; when full, a
// newer one makes the oldest give way. post says whether the receiver must be
// woken (nothing was pending).
template <typename T> class TQ_Mailbox {
public:
    explicit TQ_Mailbox(int capacity = 1) : m_capacity(std::max(1, capacity)) {}

    bool post(T item)
    {
        QMutexLocker l(&m_mutex);
        const bool wake = m_items.empty();
        if (static_cast<int>(m_items.size()) >= m_capacity) {
            m_items.pop_front();
            ++m_replaced;
        }
        m_items.push_back(std::move(item));
        return wake;
    }
    // The oldest pending item.
    std::optional<T> take()
    {
        QMutexLocker l(&m_mutex);
        if (m_items.empty())
            return std::nullopt;
        std::optional<T> out = std::move(m_items.front());
        m_items.pop_front();
        return out;
    }
    void clear()
    {
        QMutexLocker l(&m_mutex);
        m_items.clear();
    }
    bool empty() const
    {
        QMutexLocker l(&m_mutex);
        return m_items.empty();
    }
    long long replaced() const { return m_replaced.load(); }

private:
    const int m_capacity;
    mutable QMutex m_mutex;
    std::deque<T> m_items;
    std::atomic<long long> m_replaced{0};
};
