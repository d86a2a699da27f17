// Sound that waits in front of an output until the output asks for it. A
// burst (frames that come late, then several at once) costs delay rather
// than sound: it waits here and plays out at the output's pace. Sound is
// dropped only where waiting would not help: beyond what a burst brings,
// behind an output that has stalled, and a backlog that has stayed a whole
// while (a device clock running fast, sound let in after a stall), so the
// delay comes back to what the output holds by itself. An output that says
// what it holds has that counted too: a burst or a stall can leave the
// output itself fuller than frames coming steadily kept it, and then the
// whole delay is cut back to that steady level, the part the output holds
// from the sound that comes next. The level follows the output down where
// the delay was lower all through a window. A cut after which the output
// runs dry shows the output needs more than that level (the sink plays
// further ahead once another program on it has stopped), and the level
// goes back up towards where the output played before the cut.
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
    // A backlog that stays is cut only when it is more than a frame: what
    // frames late by up to a frame or so leave behind plays out by itself.
    static constexpr int kShedAboveMs = 40;
    // An output that stopped longer than any frame comes late (a stall, a
    // pause in the sound) plays again at its steady level: what stays above
    // it by more than this then is all surplus.
    static constexpr int kStoppedMs = 500;
    static constexpr int kShedAfterStopMs = 10;
    // An output that runs dry this soon after a surplus was cut went dry for
    // want of what was cut: the output plays it out over a window or so.
    static constexpr int kCutRanDryMs = 2000;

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
    // heldBytes: what the output holds ahead of the speaker now; -1 when it
    // cannot say, and then only what waits here is looked at.
    void took(int n, std::int64_t nowMs, bool stalled, int heldBytes = -1);
    // The output started playing (on), or ran dry. While it does not play,
    // what it holds is no steady level, and nothing is owed.
    void playing(bool on, std::int64_t nowMs);
    // Whether sound is dropped rather than kept waiting: the output stalled
    // and has taken nothing since.
    bool stalled() const { return m_stalled; }
    // What was dropped so far, in bytes, by why.
    struct Dropped {
        long long beyondMost = 0; // a burst longer than may wait
        long long stalled = 0;    // behind an output that stalled
        long long stayed = 0;     // a backlog that stayed, here or in the output
        long long total() const { return beyondMost + stalled + stayed; }
    };
    const Dropped &dropped() const { return m_dropped; }
    long long droppedBytes() const { return m_dropped.total(); }

private:
    int bytesFor(int ms) const;
    void drop(int n, long long &why);
    void watchLevel(std::int64_t nowMs);
    void startStep();
    // Sound held up to now, less what is owed.
    int wholeBytes() const;
    void shed(int bytes);
    void stopped(std::int64_t nowMs);
    void playsAgain(std::int64_t nowMs);

    const int m_bytesPerSecond;
    const int m_frameBytes;
    QByteArray m_bytes;
    Dropped m_dropped;
    bool m_stalled = false;
    // Since when sound has waited without the output taking any.
    std::int64_t m_waitingSince = 0;

    // What the output last said it holds; -1: it does not say.
    int m_held = -1;
    bool m_playing = false;
    // Since when the output has not played (ran dry or stalled); -1: it plays.
    std::int64_t m_stoppedSince = -1;
    // The output plays again after a long stop, and no steady window was
    // looked at since.
    bool m_afterStop = false;
    // Surplus that is in the output already, where it cannot be cut: it
    // goes from the sound that comes next.
    int m_owed = 0;
    // The whole delay the output keeps by itself while frames come and it
    // plays throughout; -1: none yet.
    int m_steady = -1;
    // When a surplus over that level was last cut, not after a stop (-1:
    // not since the output last ran dry), and the least whole delay of the
    // window before it.
    std::int64_t m_cutAt = -1;
    int m_beforeCut = 0;
    // When sound last came, and how long it plays.
    std::int64_t m_addedAt = 0;
    int m_addedMs = 0;

    // Per step of the window: the least that waited here, the least whole
    // delay, and whether the step tells the output's steady level.
    struct Step {
        int leastWaiting = 0;
        int leastWhole = 0;
        bool steady = false;
    };
    std::array<Step, kWindowSteps> m_stepLeast{};
    int m_steps = 0; // steps seen, up to kWindowSteps
    int m_nextStep = 0;
    std::int64_t m_stepStart = 0;
    Step m_step;
    bool m_added = false; // sound came in the current step
    bool m_watching = false;
};
