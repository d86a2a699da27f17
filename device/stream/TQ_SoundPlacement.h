// Where sound that keeps its time goes against the end of what the server
// holds, from the server's guess of where it plays.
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
};
