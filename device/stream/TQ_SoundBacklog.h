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

#include <array>
#include <cstdint>

class TQ_SoundBacklog {
public:
    // What may wait at most: a burst of half a second, behind a frame or two
    // still waiting.
    static constexpr int kMostMs = 600;
    // An output that takes nothing this long while sound waits has stalled.
    // Long, so a busy machine's late event thread is not taken for one; a
    // sink that is suspended says so at once.
    static constexpr int kStallMs = 1000;
    // Sound that waited all through the last second is a backlog that stays;
    // that is looked at four times a second.
    static constexpr int kWindowMs = 1000;
    static constexpr int kWindowSteps = 4;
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
    // What was dropped so far, in bytes, by why.
    struct Dropped {
        long long beyondMost = 0; // a burst longer than may wait
        long long stalled = 0;    // behind an output that stalled
        long long stayed = 0;     // a backlog that stayed
        long long total() const { return beyondMost + stalled + stayed; }
    };
    const Dropped &dropped() const { return m_dropped; }
    long long droppedBytes() const { return m_dropped.total(); }

private:
    int bytesFor(int ms) const;
    void drop(int n, long long &why);
    void watchLevel(std::int64_t nowMs);

    const int m_bytesPerSecond;
    const int m_frameBytes;
    QByteArray m_bytes;
    Dropped m_dropped;
    bool m_stalled = false;
    // Since when sound has waited without the output taking any.
    std::int64_t m_waitingSince = 0;
    // The least that waited in each of the window's last steps, and in the current one.
    std::array<int, kWindowSteps> m_stepLeast{};
    int m_steps = 0; // steps seen, up to kWindowSteps
    int m_nextStep = 0;
    std::int64_t m_stepStart = 0;
    int m_least = 0;
    bool m_watching = false;
};
