// What a program does with an open session's channels: write, read, ask what is
// buffered, and read the session's description.
#pragma once

#include "tessline/tessline_api.h"

#include <cstdint>

namespace tessline {

int writeChannel(int handle, int channel, const char *buf, int size);
int readChannel(int handle, int channel, char *buf, int *size, std::uint32_t timeoutMs);
int checkBuffer(int handle, int channel, std::uint32_t *writeSize, std::uint32_t *readSize);
int describeSession(int handle, st_Tessline_SessionInfo *info);
// readNow, waitChannel and wakeWaiters: see tessline_internal.h.

struct Session;
// Under gSessionMutex: whether a wait of waitChannel on s may end now, so a
// signal is worth its wake-up (a session's end is signalled by itself).
bool waitEnds(const Session &s);

} // namespace tessline
