// Sound that waits in front of an output until the output asks for it. A
// burst (frames that come late, then several at once) costs delay rather
// than sound: it waits here and plays out at the output's pace. Sound is
// dropped only where waiting would not help: beyond what a burst brings,
// behind an output that has stalled, and a backlog that has stayed a whole
// while (a device clock running fast, sound let in after a stall), so the
// delay comes back to what the output holds by itself.
// No locking: its owner keeps it under the lock its output is written under.
// Times are milliseconds of one monotonic clock, passed in.
#pragma once

#include <QByteArray>

#include <cstdint>

class TQ_SoundBacklog {
public:
    // What may wait at most: a burst of half a second, behind a frame or two
    // still waiting.
    static constexpr int kMostMs = 600;
    // An output that takes nothing this long while sound waits has stalled.
    static constexpr int kStallMs = 300;
    // Sound that waited all through a window this long is a backlog that stays.
    static constexpr int kWindowMs = 1000;
    // A backlog that stays is cut only when it is more than a frame.
    static constexpr int kShedAboveMs = 40;

    // bytesPerSecond: of the PCM it holds; frameBytes: one sample of every
    // channel, the unit everything is cut in.
    TQ_SoundBacklog(int bytesPerSecond, int frameBytes);

    // Puts sound behind what waits; beyond kMostMs the oldest goes.
    void add(const char *pcm, int length, std::int64_t nowMs);
    // What waits, oldest first.
    const char *data() const { return m_bytes.constData(); }
    int size() const { return m_bytes.size(); }
    int waitingMs() const;
    // The output took n bytes from the front (0: it had no room). stalled:
    // the output says it does not play (its sink is suspended). An output
    // that stalled takes no more waiting sound until it takes again.
    void took(int n, std::int64_t nowMs, bool stalled);
    // Whether sound is dropped rather than kept waiting: the output stalled
    // and has taken nothing since.
    bool stalled() const { return m_stalled; }
    long long droppedBytes() const { return m_dropped; }

private:
    int bytesFor(int ms) const;
    void drop(int n);
    void watchLevel(std::int64_t nowMs);

    const int m_bytesPerSecond;
    const int m_frameBytes;
    QByteArray m_bytes;
    long long m_dropped = 0;
    bool m_stalled = false;
    // Since when sound has waited without the output taking any.
    std::int64_t m_waitingSince = 0;
    // The least that waited in the current window.
    std::int64_t m_windowStart = 0;
    int m_windowLeast = 0;
    bool m_windowOpen = false;
};
