// The control receiver of a session being set up (one thread per connect or listen).
#pragma once

#include "tessline/wire/clock.h"

namespace tessline {

// Once at once, then three more 10 ms apart: control messages that may be lost
// are repeated instead of acknowledged.
template <typename Send> void sendFourTimes(Send send)
{
    for (int i = 0; i < 4; ++i) {
        if (i)
            sleepFor(10);
        send();
    }
}

// arg: the session's index.
unsigned long QRVN_thread_recv_Proto(void *arg);

} // namespace tessline
