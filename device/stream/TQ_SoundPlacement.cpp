#include "TQ_SoundPlacement.h"

#include <algorithm>

TQ_SoundPlacement::Move TQ_SoundPlacement::place(std::int64_t offsetUsec)
{
    Move move;
    const bool early = offsetUsec > kToleranceUsec && m_last > kToleranceUsec;
    const bool late = offsetUsec < -kToleranceUsec && m_last < -kToleranceUsec;
    // What both writes agree on: the offset of the two nearer to none.
    std::int64_t by = 0;
    if (early)
        by = std::min(offsetUsec, m_last);
    else if (late)
        by = std::max(offsetUsec, m_last);
    if (by > 0)
        move.gapUsec = by;
    else
        move.dropUsec = -by;
    m_last = offsetUsec - by;
    return move;
}
