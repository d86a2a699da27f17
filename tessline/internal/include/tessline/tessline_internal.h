// The library's door for programs that carry it inside them (the session layer):
// what they need beyond tessline_api.h to connect with a cancel flag of their
// own, wait on a session instead of polling it, and close without hanging on a
// silent peer. Handles and result codes are those of tessline_api.h; every call
// needs Tessline_Initialize first. The wire records, identifiers and clock are in
// tessline/wire/.
#pragma once

#include <atomic>
#include <cstdint>

namespace tessline {

// Tessline_ConnectByServer with a flag of the caller's: setting cancel ends this
// connect alone (also during a detection) with TESSLINE_ERR_CONNECT_BROKEN, as
// Tessline_Connect_Break ends every connect; the caller keeps the flag alive for
// the call. The handle, which the caller closes, or Tessline_Connect's results.
int QRVN_Connect_Do(const char *didText, std::uint8_t flags, std::uint16_t udpPort, const char *serverString,
                    const std::atomic<bool> *cancel = nullptr);

// Takes what is readable at once from a channel into the caller's buf, never
// waiting: the bytes taken (0 when none yet), or, once nothing is left,
// TESSLINE_ERR_SESSION_TIMEOUT or TESSLINE_ERR_REMOTE_CLOSED. Else
// TESSLINE_ERR_INVALID_PARAMETER (channel, null buf, size not above 0),
// TESSLINE_ERR_INVALID_HANDLE, TESSLINE_ERR_CLOSED_LOCALLY or TESSLINE_ERR_OUT_OF_MEMORY.
int readNow(int handle, int channel, char *buf, int size);

// Waits at most timeoutMs real milliseconds until a read would return limit
// bytes at once (forRead; at least 1, at most 64 KiB are waited for), or until
// at most limit written bytes are unacknowledged, or the session ends, or *stop
// is set (when stop is given; it is read under the lock wakeWaiters takes). Any
// wake-up may end it early, so callers look again. 0, or without waiting
// TESSLINE_ERR_INVALID_PARAMETER (channel) or a session result.
int waitChannel(int handle, int channel, bool forRead, std::uint32_t limit, int timeoutMs,
                const std::atomic<bool> *stop);

// Ends the running waits of waitChannel on this handle at once (they return 0
// and their callers look again). A stop flag set before this call is seen by
// every wait, also one just starting. A handle out of range is ignored.
void wakeWaiters(int handle);

// Closes an open session: waits for every written byte to be acknowledged
// (never when force is set; at most waitBoundMs of the library's clock when that
// is not negative, then as force), tells the peer, stops the session's threads
// and frees the handle. 0, or TESSLINE_ERR_INVALID_HANDLE when the handle is not
// open or already closing. A forced close during a waiting one ends that wait
// and returns after it.
int closeSession(int handle, bool force, int waitBoundMs);

} // namespace tessline
