// The control receiver of a session being set up (one thread per connect or listen).
#pragma once

namespace tessline {

// arg: the session's index.
unsigned long QRVN_thread_recv_Proto(void *arg);

// Payload size a control message must have; -1 when it varies.
int controlPayloadSize(unsigned char type);

} // namespace tessline
