#include "TQ_SoundPlacement.h"

TQ_SoundPlacement::Move TQ_SoundPlacement::place(std::int64_t offsetUsec)
{
    Move move;
    if (offsetUsec > kToleranceUsec)
        move.gapUsec = offsetUsec;
    else if (offsetUsec < -kToleranceUsec)
        move.dropUsec = -offsetUsec;
    return move;
}
