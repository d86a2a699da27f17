// Small pieces of the stream threads, kept apart so they can be tested
// on their own: frame pacing, the frame-rate window and the picture mailbox.
#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <cstdint>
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
class TQ_SoundPacer {
public:
    static constexpr std::int64_t kLateMs = 60;
    static constexpr std::int64_t kMaxDelayMs = 999;

    // Milliseconds to wait before handing over a frame stamped timeStamp,
    // taken at nowMs.
    std::int64_t delayFor(std::uint32_t timeStamp, std::int64_t nowMs)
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
            anchor(nowMs);
            return 0;
        }
        return delay > 0 ? delay : 0;
    }
    int reanchors() const { return m_reanchors; }

private:
    void anchor(std::int64_t nowMs)
    {
        m_reanchors += m_anchored ? 1 : 0;
        m_anchored = true;
        m_time = 0;
        m_wall0 = nowMs;
    }
    bool m_anchored = false;
    std::uint32_t m_last = 0;
    std::int64_t m_time = 0; // the stamps unwrapped, from the run's first
    std::int64_t m_wall0 = 0;
    int m_reanchors = 0;
};

// How much later than usual sound comes behind its pictures. A device's
// sound and picture clocks need not share a base (sound may run a constant
// distance behind, or start again from 0 part-way), so a frame's lag, how
// long after the pictures' clock reached its stamp it is handed over, counts
// only beyond the least lag of the last couple of seconds of sound. A jump
// of the sound's stamps, or a new base of the pictures', starts the measure
// anew. The window moves on only as sound comes, so a backlog a stall left,
// taken all at once, is measured against the lag from before the stall;
// it is dropped down to half the bound, not to its edge, so what follows
// keeps clear of it.
class TQ_SoundLagWatch {
public:
    static constexpr std::int64_t kWindowMs = 2000;
    static constexpr int kWindowSteps = 4;
    static constexpr std::int32_t kMaxStepMs = 999;

    // How much later than usual a frame stamped timeStamp comes with lagMs,
    // at nowMs; pictureBase changes when the pictures' stamps jumped.
    std::int64_t lateBy(std::uint32_t timeStamp, std::uint32_t pictureBase, std::int64_t lagMs, std::int64_t nowMs)
    {
        const std::int32_t step = static_cast<std::int32_t>(timeStamp - m_last);
        const bool jumped = !m_any || step < 0 || step > kMaxStepMs || pictureBase != m_pictureBase;
        m_any = true;
        m_last = timeStamp;
        m_pictureBase = pictureBase;
        if (jumped || nowMs - m_stepStart < 0) {
            m_catchingUp = false;
            m_steps = 0;
            m_nextStep = 0;
            m_stepStart = nowMs;
            m_least = lagMs;
        } else if (nowMs - m_stepStart >= kWindowMs / kWindowSteps) {
            m_stepLeast[static_cast<std::size_t>(m_nextStep)] = m_least;
            m_nextStep = (m_nextStep + 1) % kWindowSteps;
            m_steps = std::min(m_steps + 1, kWindowSteps);
            m_stepStart = nowMs;
            m_least = lagMs;
        }
        m_least = std::min(m_least, lagMs);
        std::int64_t usual = m_least;
        for (int i = 0; i < m_steps; ++i)
            usual = std::min(usual, m_stepLeast[static_cast<std::size_t>(i)]);
        return lagMs - usual;
    }
    // Whether a frame later than usual by lateByMs is late: beyond boundMs,
    // or beyond half of it while the frames before it were late.
    bool late(std::int64_t lateByMs, std::int64_t boundMs)
    {
        m_catchingUp = lateByMs > (m_catchingUp ? boundMs / 2 : boundMs);
        return m_catchingUp;
    }

private:
    bool m_any = false;
    bool m_catchingUp = false;
    std::uint32_t m_last = 0;
    std::uint32_t m_pictureBase = 0;
    std::int64_t m_stepLeast[kWindowSteps] = {};
    int m_steps = 0; // steps seen, up to kWindowSteps
    int m_nextStep = 0;
    std::int64_t m_stepStart = 0;
    std::int64_t m_least = 0; // in the current step
};

// The picture a replay showed last: its stamp, when it was due, and how far
// its stamp lies after the one before (0 until two were shown); base counts
// the jumps of the pictures' stamps: a step back, or one longer than
// kMaxStepMs, is a jump.
struct TQ_ShownPicture {
    static constexpr std::int32_t kMaxStepMs = 999;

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
    // comes is not known, and nothing is late.
    std::int64_t delayFor(std::uint32_t timeStamp, const TQ_ShownPicture &shown, std::int64_t nowMs,
                          std::int64_t behindMs)
    {
        if (timeStamp == 0)
            return 0;
        const std::int64_t pictureAt = shown.atMs + static_cast<std::int32_t>(timeStamp - shown.timeStamp);
        const std::int64_t lateBy = m_lag.lateBy(timeStamp, shown.base, nowMs - pictureAt, nowMs);
        if (shown.stepMs > 0 && m_lag.late(lateBy, behindMs + 2 * static_cast<std::int64_t>(shown.stepMs)))
            return kDrop;
        return m_pacer.delayFor(timeStamp, nowMs);
    }

private:
    TQ_SoundPacer m_pacer;
    TQ_SoundLagWatch m_lag;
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
