#include "TQ_SoundBacklog.h"

#include <algorithm>

TQ_SoundBacklog::TQ_SoundBacklog(int bytesPerSecond, int frameBytes)
    : m_bytesPerSecond(std::max(1, bytesPerSecond)), m_frameBytes(std::max(1, frameBytes))
{
}

int TQ_SoundBacklog::bytesFor(int ms) const
{
    const long long bytes = static_cast<long long>(ms) * m_bytesPerSecond / 1000;
    return static_cast<int>(bytes - bytes % m_frameBytes);
}

int TQ_SoundBacklog::waitingMs() const
{
    return static_cast<int>(static_cast<long long>(m_bytes.size()) * 1000 / m_bytesPerSecond);
}

void TQ_SoundBacklog::drop(int n, long long &why)
{
    n = std::min(n - n % m_frameBytes, m_bytes.size());
    if (n <= 0)
        return;
    m_bytes.remove(0, n);
    why += n;
}

void TQ_SoundBacklog::add(const char *pcm, int length, std::int64_t nowMs)
{
    length -= length % m_frameBytes;
    if (length <= 0)
        return;
    // The level just before sound comes is the least of its rise and fall.
    watchLevel(nowMs);
    m_added = true;
    m_addedAt = nowMs;
    m_addedMs = static_cast<int>(static_cast<long long>(length) * 1000 / m_bytesPerSecond);
    // A surplus the output holds goes from what comes next.
    const int owed = std::min(m_owed, length);
    m_owed -= owed;
    m_dropped.stayed += owed;
    pcm += owed;
    length -= owed;
    if (length <= 0)
        return;
    if (m_bytes.isEmpty())
        m_waitingSince = nowMs;
    m_bytes.append(pcm, length);
    const int most = bytesFor(kMostMs);
    if (m_bytes.size() > most)
        drop(m_bytes.size() - most, m_dropped.beyondMost);
}

void TQ_SoundBacklog::took(int n, std::int64_t nowMs, bool stalled, int heldBytes)
{
    if (heldBytes >= 0)
        m_held = heldBytes;
    if (n > 0) {
        m_bytes.remove(0, std::min(n, m_bytes.size()));
        m_waitingSince = nowMs;
        if (m_stalled) {
            m_stalled = false;
            playsAgain(nowMs);
        }
    } else if (!m_stalled && !m_bytes.isEmpty() && (stalled || nowMs - m_waitingSince >= kStallMs)) {
        m_stalled = true;
        stopped(nowMs);
    }
    // Behind an output that does not play, sound would only wait to be late.
    if (m_stalled) {
        drop(m_bytes.size(), m_dropped.stalled);
        m_owed = 0;
    }
    watchLevel(nowMs);
}

void TQ_SoundBacklog::playing(bool on, std::int64_t nowMs)
{
    if (on == m_playing)
        return;
    m_playing = on;
    if (on) {
        playsAgain(nowMs);
        return;
    }
    // Dry soon after a cut while sound came in time: the level cut to was
    // below what the output needs. It goes back up towards where the output
    // played before the cut, by no more than a cut of a stay would take:
    // sound that came late runs the output dry too, and must not keep a
    // surplus for good.
    const bool cameInTime = nowMs - m_addedAt <= m_addedMs;
    if (m_cutAt >= 0 && nowMs - m_cutAt <= kCutRanDryMs && cameInTime)
        m_steady = std::max(m_steady, std::min(m_beforeCut, m_steady + bytesFor(kShedAboveMs)));
    m_cutAt = -1;
    m_owed = 0;
    m_step.steady = false;
    stopped(nowMs);
}

void TQ_SoundBacklog::stopped(std::int64_t nowMs)
{
    m_step.steady = false;
    if (m_stoppedSince < 0)
        m_stoppedSince = nowMs;
}

void TQ_SoundBacklog::playsAgain(std::int64_t nowMs)
{
    if (m_stalled || !m_playing || m_stoppedSince < 0)
        return;
    if (nowMs - m_stoppedSince >= kStoppedMs)
        m_afterStop = true;
    m_stoppedSince = -1;
}

int TQ_SoundBacklog::wholeBytes() const
{
    return std::max(0, std::max(0, m_held) + m_bytes.size() - m_owed);
}

void TQ_SoundBacklog::startStep()
{
    m_step.leastWaiting = m_bytes.size();
    m_step.leastWhole = wholeBytes();
    m_step.steady = m_held >= 0 && m_playing && !m_stalled;
    m_added = false;
}

void TQ_SoundBacklog::watchLevel(std::int64_t nowMs)
{
    if (!m_watching || nowMs - m_stepStart < 0) {
        m_watching = true;
        m_steps = 0;
        m_stepStart = nowMs;
        startStep();
        return;
    }
    m_step.leastWaiting = std::min(m_step.leastWaiting, m_bytes.size());
    m_step.leastWhole = std::min(m_step.leastWhole, wholeBytes());
    if (m_stalled)
        m_step.steady = false;
    if (nowMs - m_stepStart < kWindowMs / kWindowSteps)
        return;
    // Only while frames come and the output plays does the level tell what
    // it holds by itself.
    m_step.steady = m_step.steady && m_added;
    m_stepLeast[static_cast<std::size_t>(m_nextStep)] = m_step;
    m_nextStep = (m_nextStep + 1) % kWindowSteps;
    m_steps = std::min(m_steps + 1, kWindowSteps);
    m_stepStart = nowMs;
    startStep();
    if (m_steps < kWindowSteps || m_stalled)
        return;
    // What stayed all through the window was never needed to ride out a
    // late frame: it only holds the sound back.
    int waited = m_bytes.size(), whole = wholeBytes();
    // The level falls only as far as every step of the window went below it:
    // a frame late for a moment is what the level is there to ride out, not
    // a lower level.
    int lowAllThrough = 0;
    bool steady = true;
    for (const Step &step : m_stepLeast) {
        waited = std::min(waited, step.leastWaiting);
        whole = std::min(whole, step.leastWhole);
        lowAllThrough = std::max(lowAllThrough, step.leastWhole);
        steady = steady && step.steady;
    }
    if (!steady || m_steady < 0) {
        // Until a steady level is known, only what waits here is surplus.
        if (steady && m_held >= 0)
            m_steady = whole;
        if (waited > bytesFor(kShedAboveMs))
            shed(waited);
        return;
    }
    m_steady = std::min(m_steady, lowAllThrough);
    const bool afterStop = m_afterStop;
    const int allowed = bytesFor(afterStop ? kShedAfterStopMs : kShedAboveMs);
    m_afterStop = false;
    if (whole - m_steady <= allowed)
        return;
    // A surplus that stayed all through the window is cut as far as it
    // stayed through the last step: a clock running fast has added to it
    // since the window began.
    const Step &last = m_stepLeast[static_cast<std::size_t>((m_nextStep + kWindowSteps - 1) % kWindowSteps)];
    shed(last.leastWhole - m_steady);
    // What comes in after a stop is sound beyond its time, whatever follows.
    m_cutAt = afterStop ? -1 : nowMs;
    m_beforeCut = whole;
}

void TQ_SoundBacklog::shed(int bytes)
{
    bytes -= bytes % m_frameBytes;
    const int here = std::min(bytes, m_bytes.size());
    drop(here, m_dropped.stayed);
    m_owed = std::min(m_owed + bytes - here, std::max(0, m_held));
    m_owed -= m_owed % m_frameBytes;
    // Steps before the cut tell nothing more of the steady level.
    for (Step &step : m_stepLeast) {
        step.leastWaiting = std::max(0, step.leastWaiting - here);
        step.leastWhole = std::max(0, step.leastWhole - bytes);
        step.steady = false;
    }
    m_step.leastWaiting = m_bytes.size();
    m_step.leastWhole = wholeBytes();
}
