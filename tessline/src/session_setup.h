// Steps connect and listen share while a session is being set up.
#pragma once

#include "library_state.h"
#include "session.h"

#include "platform/thread.h"

namespace tessline {

// Counts a running connect or listen for DeInitialize.
class ActiveCall {
public:
    ActiveCall() { ++library().activeCalls; }
    ~ActiveCall() { --library().activeCalls; }
    ActiveCall(const ActiveCall &) = delete;
    ActiveCall &operator=(const ActiveCall &) = delete;
};

// Binds the session's socket and fills the own addresses from the library's
// texts. The socket, or -18.
int bindSessionSocket(Session &s, std::uint16_t port, std::uint8_t clientOrDevice);
// Sets bExit_recv_proto, wakes and joins the setup threads.
void stopSetupThreads(Session &s);
// A failed setup: socket closed, slot free.
int failSetup(int handle, int result);
// A ready setup: the data threads start. The handle, or a negative code.
int finishSetup(int handle);

} // namespace tessline
