// Where sound that keeps its time goes against the end of what the server
// holds, from the server's guess of where it plays. That guess is
// interpolated between the server's reports and, on a busy machine, swings
// by tens of milliseconds between two writes that are really in step:
// moving the sound for such a swing cut one write as late and put silence
// before the next, a hole and lost sound for an offset that was never
// there. So sound is moved only for an offset that stays: beyond the
// tolerance on two writes in a row, on the same side, and then by as much
// as the two agree on. A real offset (a drift, sound written after older
// sound still held) costs one write at the old place.
// No locking: its owner keeps it under the lock its stream is written under.
#pragma once

#include <cstdint>

class TQ_SoundPlacement {
public:
    // Within this the server's guess is good enough: nothing is moved.
    static constexpr std::int64_t kToleranceUsec = 15000;

    struct Move {
        std::int64_t gapUsec = 0;  // silence put in front: it would come early
        std::int64_t dropUsec = 0; // cut from its front: it would come late
    };
    // offsetUsec: where the sound should start, by the guess, from the end
    // of what the server holds: later when positive, earlier (late sound)
    // when negative.
    Move place(std::int64_t offsetUsec);
    // The sound was placed by other means (from where the server reads, a
    // stream that ran dry): no offset seen before counts any more.
    void restart() { m_last = 0; }

private:
    // The last write's offset, less what it was moved by.
    std::int64_t m_last = 0;
};
