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
    if (m_bytes.isEmpty())
        m_waitingSince = nowMs;
    m_bytes.append(pcm, length);
    const int most = bytesFor(kMostMs);
    if (m_bytes.size() > most)
        drop(m_bytes.size() - most, m_dropped.beyondMost);
}

void TQ_SoundBacklog::took(int n, std::int64_t nowMs, bool stalled)
{
    if (n > 0) {
        m_bytes.remove(0, std::min(n, m_bytes.size()));
        m_waitingSince = nowMs;
        m_stalled = false;
    } else if (!m_bytes.isEmpty() && (stalled || nowMs - m_waitingSince >= kStallMs)) {
        m_stalled = true;
    }
    // Behind an output that does not play, sound would only wait to be late.
    if (m_stalled)
        drop(m_bytes.size(), m_dropped.stalled);
    watchLevel(nowMs);
}

void TQ_SoundBacklog::watchLevel(std::int64_t nowMs)
{
    if (!m_watching || nowMs - m_stepStart < 0) {
        m_watching = true;
        m_steps = 0;
        m_stepStart = nowMs;
        m_least = m_bytes.size();
        return;
    }
    m_least = std::min(m_least, m_bytes.size());
    if (nowMs - m_stepStart < kWindowMs / kWindowSteps)
        return;
    m_stepLeast[static_cast<std::size_t>(m_nextStep)] = m_least;
    m_nextStep = (m_nextStep + 1) % kWindowSteps;
    m_steps = std::min(m_steps + 1, kWindowSteps);
    m_stepStart = nowMs;
    m_least = m_bytes.size();
    if (m_steps < kWindowSteps)
        return;
    // What waited all through the window was never needed to ride out a
    // late frame: it only holds the sound back.
    const int stayed = *std::min_element(m_stepLeast.begin(), m_stepLeast.end());
    if (stayed <= bytesFor(kShedAboveMs))
        return;
    drop(stayed, m_dropped.stayed);
    for (int &least : m_stepLeast)
        least = std::max(0, least - stayed);
    m_least = m_bytes.size();
}
