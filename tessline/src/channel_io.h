// What a program does with an open session's channels: write, read, ask what is
// buffered, and read the session's description.
#pragma once

#include "tessline/tessline_api.h"

#include <atomic>
#include <cstdint>

namespace tessline {

int writeChannel(int handle, int channel, const char *buf, int size);
int readChannel(int handle, int channel, char *buf, int *size, std::uint32_t timeoutMs);
int checkBuffer(int handle, int channel, std::uint32_t *writeSize, std::uint32_t *readSize);
int describeSession(int handle, st_Tessline_SessionInfo *info);

// For a program inside this process that waits on the library instead of
// polling it. readNow takes what is readable at once: the bytes taken (0 when
// none), or once nothing is left the session's result (-11, -12, -13, -14, -20).
int readNow(int handle, int channel, char *buf, int size);
// Waits at most timeoutMs real milliseconds for a read that would return at
// once (forRead), or for at most limit written bytes unacknowledged, or the
// session's end, or *stop (when given); any wake-up may end it early, so
// callers look again. 0, or -5, -11 and the session results without waiting.
int waitChannel(int handle, int channel, bool forRead, std::uint32_t limit, int timeoutMs,
                const std::atomic<bool> *stop);
// Ends the waits of waitChannel on this handle (they look again and return).
// A stop flag set before this call is seen by every wait, also one just
// starting.
void wakeWaiters(int handle);

} // namespace tessline
