// Small pieces of the stream threads, kept apart so they can be tested
// on their own: frame pacing, the frame-rate window and the picture mailbox.
#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <cmath>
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
    // A stamp that steps back by less than this is a stamp's jitter: the
    // run goes on from it rather than anew.
    static constexpr std::int32_t kStepBackMs = 100;

    // Milliseconds to wait before handing over a frame stamped timeStamp,
    // taken at nowMs; waited: it had come when the frame ahead of it was
    // taken.
    std::int64_t delayFor(std::uint32_t timeStamp, std::int64_t nowMs, bool waited = false)
    {
        const std::int32_t step = static_cast<std::int32_t>(timeStamp - m_last);
        m_last = timeStamp;
        if (!m_anchored || step < -kStepBackMs || step > kMaxDelayMs) {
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
    // Moves the run later by ms (earlier where negative), for the frames
    // after the one just paced.
    void shift(std::int64_t ms) { m_wall0 += ms; }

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

// How much later than usual sound comes behind its pictures, for what is
// far beyond it: the usual lag is the least of the last couple of seconds of
// sound, and the window moves on only as sound comes, so a backlog a stall
// left, taken all at once, is measured against the lag from before the
// stall, which is where dropping it ends. A device's sound and picture
// clocks need not share a base, so a jump of the sound's stamps, or a new
// base of the pictures', may shift the lag by the jump: a frame whose lag
// fits the usual one despite a jump is taken as it is; one that does not
// goes on from the frame before when it is late by what time passed since
// (a backlog), else starts the measure anew.
class TQ_SoundLagWatch {
public:
    static constexpr std::int64_t kWindowMs = 2000;
    static constexpr int kWindowSteps = 4;
    static constexpr std::int32_t kMaxStepMs = 999;
    // A lag within this of the usual one fits it, across a jump too.
    static constexpr std::int64_t kStayAboveMs = 150;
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
    // Whether a frame later than usual by lateByMs is late: beyond boundMs;
    // once late, frames are until one comes back within kCatchUpToMs of the
    // usual lag.
    bool late(std::int64_t lateByMs, std::int64_t boundMs)
    {
        m_catchingUp = lateByMs > (m_catchingUp ? kCatchUpToMs : boundMs);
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

// The lag of a replay's sound behind its pictures, filtered, against the lag
// the replay settled at: the one measure its timing keeps, as a player keeps
// its sound with its pictures. Each frame's lag averages over a few seconds,
// so arrival and stamp jitter cancel out; a difference from the settled lag
// beyond kThresholdMs is taken back a few percent of each frame at a time, in
// either direction, so a drift of the sound's clock is followed and jitter
// never cut.
class TQ_SoundLagLoop {
public:
    static constexpr std::int64_t kFilterMs = 2000;
    // The lag the replay settled at is the mean, over this long after a
    // start, from its second picture on (the sound before it is a single
    // frame, ahead of the groups that follow) and over two pictures' sound
    // at least, of the lag of the frames handed over (a backlog far beyond
    // it is dropped from the third picture on, before it is counted).
    static constexpr std::int64_t kSettleMs = 2000;
    static constexpr int kSettlePictures = 3;
    static constexpr std::int64_t kThresholdMs = 20;
    // A difference is taken back over about this much sound, by at most
    // kMaxPercent of each frame.
    static constexpr std::int64_t kTakeBackMs = 500;
    static constexpr std::int64_t kMaxPercent = 10;

    void restart() { *this = TQ_SoundLagLoop(); }
    // How much earlier (later, where negative) to hand over a frame of
    // stepMs that would come lagMs behind its picture: only towards the
    // settled lag from where the frame is.
    std::int64_t correction(std::int64_t lagMs, std::int64_t stepMs) const
    {
        if (!m_settled)
            return 0;
        const std::int64_t diff = std::llround(m_filtered) - m_settledLag;
        if (std::abs(diff) <= kThresholdMs || (diff > 0) != (lagMs > m_settledLag))
            return 0;
        const std::int64_t most = stepMs * kMaxPercent / 100;
        return std::clamp(diff * stepMs / kTakeBackMs, -most, most);
    }
    // A frame of stepMs handed over lagMs behind its picture at nowMs, the
    // pictures-th since the start.
    void handed(std::int64_t lagMs, std::int64_t stepMs, std::int64_t nowMs, int pictures)
    {
        if (m_settled) {
            const double weight = static_cast<double>(std::clamp<std::int64_t>(stepMs, 1, kFilterMs)) / kFilterMs;
            m_filtered += (static_cast<double>(lagMs) - m_filtered) * weight;
            return;
        }
        if (pictures < 2)
            return;
        if (m_count == 0)
            m_settleFrom = nowMs;
        m_sum += lagMs;
        ++m_count;
        if (nowMs - m_settleFrom >= kSettleMs && pictures >= kSettlePictures) {
            m_settled = true;
            m_settledLag = m_sum / m_count;
            m_filtered = static_cast<double>(m_settledLag);
        }
    }
    // Sound dropped down to where it was: what the filter held is gone.
    void dropped(std::int64_t lagMs) { m_filtered = static_cast<double>(lagMs); }
    bool settled() const { return m_settled; }

private:
    bool m_settled = false;
    double m_filtered = 0;
    std::int64_t m_sum = 0;
    std::int64_t m_count = 0;
    std::int64_t m_settleFrom = 0;
    std::int64_t m_settledLag = 0;
};

// A replay's sound comes in groups, each picture releasing what lies before
// it; each frame is handed over at its own time by its stamps (see
// TQ_SoundPacer), and how far behind its pictures it comes is kept by one
// measure (see TQ_SoundLagLoop). A frame's lag is how long after the picture
// it came with was shown it is handed over: the newest sound came with the
// newest picture, so it is the time since that picture was shown and the
// stamps of the sound waiting behind the frame. It needs neither clock to
// share the other's base, and a link that delays a picture with its sound
// adds none. Only a lag far beyond what a link does (a thread held for
// seconds, a backlog after a jump) is dropped, down to where it was (see
// TQ_SoundLagWatch). A pause of the sound or a jump of its stamps that
// nothing waited across starts the measure anew; sound that waited carries
// its lag across.
class TQ_ReplaySoundTiming {
public:
    static constexpr std::int64_t kDrop = -1;
    // Sound behind a frame by more stamps than this holds a jump, not a
    // backlog: the frame's lag goes on from the frame before.
    static constexpr std::int32_t kMaxWaitingMs = 5000;
    static constexpr std::int32_t kMaxFrameStepMs = 200;

    // Milliseconds to wait before handing over a frame stamped timeStamp,
    // taken at nowMs with shown on screen; kDrop when it is late: later than
    // usual by more than behindMs. newer: the stamp of the newest sound that
    // had come behind this frame when it was taken, if any; then the next
    // frame waited for the taker (see TQ_SoundPacer). pictureCame: the stamp
    // of the newest picture that had come, if not shown yet; the newest
    // sound came with it, so its lag counts from when the pictures' clock
    // reaches it, not from the picture before.
    std::int64_t delayFor(std::uint32_t timeStamp, const TQ_ShownPicture &shown, std::int64_t nowMs,
                          std::int64_t behindMs, const std::uint32_t *newer, const std::uint32_t *pictureCame = nullptr)
    {
        const bool waited = m_moreCame;
        m_moreCame = newer != nullptr;
        if (timeStamp == 0)
            return 0;
        const std::int32_t step = static_cast<std::int32_t>(timeStamp - m_last);
        const bool jumped = m_any && (step < -TQ_SoundPacer::kStepBackMs || step > TQ_SoundPacer::kMaxDelayMs);
        if (m_any && !jumped && step > 0)
            m_step = std::min(step, kMaxFrameStepMs);
        const std::int32_t behind = newer ? static_cast<std::int32_t>(*newer - timeStamp) : 0;
        std::int64_t lag = 0;
        std::int32_t notShown = 0;
        if (shown.any && pictureCame) {
            notShown = static_cast<std::int32_t>(*pictureCame - shown.timeStamp);
            if (notShown < 0 || notShown > kMaxWaitingMs)
                notShown = 0;
        }
        if (behind >= 0 && behind <= kMaxWaitingMs)
            lag = (shown.any ? nowMs - shown.atMs - notShown : 0) + behind;
        else
            lag = m_lastLag + (nowMs - m_lastNow) - m_step;
        if (jumped && !waited) {
            m_loop.restart();
            m_watch = TQ_SoundLagWatch();
            m_pictures = 0;
        }
        if (shown.any && (m_pictures == 0 || shown.atMs != m_pictureAt || shown.timeStamp != m_pictureStamp)) {
            m_pictures = std::min(m_pictures + 1, TQ_SoundLagLoop::kSettlePictures);
            m_pictureAt = shown.atMs;
            m_pictureStamp = shown.timeStamp;
        }
        m_any = true;
        m_last = timeStamp;
        m_lastLag = lag;
        m_lastNow = nowMs;
        const std::int64_t lateBy = m_watch.lateBy(timeStamp, shown.base, lag, nowMs);
        // Until a few pictures came, how far behind the sound comes is not
        // known (a picture's step may show in it), and nothing is late.
        if (m_pictures >= TQ_SoundLagLoop::kSettlePictures && m_watch.late(lateBy, behindMs)) {
            m_dropped = true;
            return kDrop;
        }
        if (m_dropped) {
            // A run of its own, or it would wait for the time of the run
            // that was late.
            m_pacer = TQ_SoundPacer();
            m_loop.dropped(lag);
        }
        m_dropped = false;
        std::int64_t delay = std::max<std::int64_t>(m_pacer.delayFor(timeStamp, nowMs, waited), 0);
        const std::int64_t back = m_loop.correction(lag + delay, m_step);
        const std::int64_t taken = back > 0 ? std::min(back, delay) : back;
        delay -= taken;
        m_pacer.shift(-taken);
        m_loop.handed(lag + delay, m_step, nowMs + delay, m_pictures);
        return delay;
    }

private:
    TQ_SoundPacer m_pacer;
    TQ_SoundLagWatch m_watch;
    TQ_SoundLagLoop m_loop;
    bool m_any = false;
    bool m_dropped = false;
    bool m_moreCame = false; // behind the frame before
    std::uint32_t m_last = 0;
    std::int32_t m_step = 40; // between the sound's stamps, as they go
    std::int64_t m_lastLag = 0;
    std::int64_t m_lastNow = 0;
    int m_pictures = 0; // shown since the measure started, up to what settling needs
    std::int64_t m_pictureAt = 0;
    std::uint32_t m_pictureStamp = 0;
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
