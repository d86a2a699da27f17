// Steps connect and listen share while a session is being set up.
#pragma once

#include "library_state.h"
#include "session.h"

#include "platform/thread.h"

namespace tessline {

// Counts a running connect or listen for DeInitialize. The library's state is
// checked and the call counted under gSessionMutex, under which DeInitialize
// also starts the end: either it sees the call and breaks it, or the call sees
// the end and does not run.
class ActiveCall {
public:
    explicit ActiveCall(const std::atomic<std::uint32_t> &breaks);
    ~ActiveCall();
    ActiveCall(const ActiveCall &) = delete;
    ActiveCall &operator=(const ActiveCall &) = delete;

    // False when the library is not initialised or ending: the call returns -1.
    bool running() const { return running_; }
    // The break count when the call started; a different one breaks it.
    std::uint32_t breaks() const { return breaks_; }

private:
    bool running_ = false;
    std::uint32_t breaks_ = 0;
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
