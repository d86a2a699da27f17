/* Device sessions addressed by a 32-bit handle, over TCP to an address and port.
 * Results are SESSION_OK or a negative SESSION_ERR_* (session_types.h). Each
 * session runs its own threads: an I/O thread, a stream thread that calls the
 * stream callback and a message thread that calls the message and event callbacks.
 * Every pointer handed to a callback is the library's and valid only during the
 * call; callbacks' return values are ignored. */
#ifndef VELDANOR_RQ_APPSDK_H
#define VELDANOR_RQ_APPSDK_H

#include "session/session_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One media frame: the 24-byte frame header (media/stream_frame_head.h) and its
 * payload. Frames that arrive while no stream callback is set, or while 32 MiB wait
 * for a slow one, are dropped. */
typedef int (*RQ_StreamCallback)(int handle, const char *frame, int length, void *user);
/* A device message, or a status record {int32 status; int32 value} of type
 * SESSION_MSG_STATUS (only ever from this layer: a device message of that type
 * is dropped). Messages and events come in arrival order on one thread;
 * those that arrive before a callback is set are held for it (status records always,
 * others up to 4096 or 64 MiB). */
typedef int (*RQ_MsgCallback)(int handle, int msgType, const char *record, int length, void *user);
/* A device event; delivered and held like messages. */
typedef int (*RQ_EventCallback)(int handle, int eventType, const char *data, int length, void *user);

/* Returns the version, four numbers packed most significant first; with a buffer of
 * length > 0 also writes "veldanor RQ session a.b.c.d", cut to fit. */
int RQ_GetSdkVer(char *buffer, int length);
/* Creates a handle without a session and stores it (> 0) in *handle. Returns
 * SESSION_OK, SESSION_ERR_INVALID_ARG for a null pointer, or SESSION_ERR_INTERNAL
 * when the crypto library cannot start. Release it with RQ_ReleaseHandle. */
int RQ_CreateHandle(int *handle);
/* Ends the handle's session as RQ_Disconnect does, forgets the handle and sets
 * *handle to 0. Returns SESSION_OK, SESSION_ERR_INVALID_ARG for a null pointer or
 * SESSION_ERR_INVALID_HANDLE. */
int RQ_ReleaseHandle(int *handle);
/* Set (or with a null cb, clear) one callback and its user pointer, at any time; the
 * next delivery uses it. Return SESSION_OK or SESSION_ERR_INVALID_HANDLE. */
int RQ_SetStreamCallback(int handle, RQ_StreamCallback cb, void *user);
int RQ_SetMsgCallback(int handle, RQ_MsgCallback cb, void *user);
int RQ_SetEventCallback(int handle, RQ_EventCallback cb, void *user);
/* Starts a session to info's address and port, replacing the handle's current one;
 * info is read during the call only. Returns at once: SESSION_OK, then the status
 * records follow (CONNECTING, INITIALISING, then CONNECTED or a failure status
 * whose value is a SESSION_REASON_*). SESSION_ERR_INVALID_HANDLE; SESSION_ERR_INVALID_ARG
 * for a null info, an empty address, port 0 or a user longer than 31 bytes. */
int RQ_Connect(int handle, const TQ_RQConnectInfo *info);
/* Ends the session: no callback starts after it returns, and one still running is
 * waited for up to the callback wait (Session_SetTimeouts), never when called from
 * that callback. Held messages are dropped and no status record follows. Returns
 * SESSION_OK, SESSION_ERR_NOT_CONNECTED when there is no session, or
 * SESSION_ERR_INVALID_HANDLE. */
int RQ_Disconnect(int handle);
/* Copies the audio/video record the device sent at login into *info. Returns
 * SESSION_OK, SESSION_ERR_NO_DATA before login delivered it, SESSION_ERR_NOT_CONNECTED
 * without a session, SESSION_ERR_INVALID_HANDLE or SESSION_ERR_INVALID_ARG (null info). */
int RQ_GetAVCodecInfo(int handle, TQ_AVCodecInfo *info);
/* Sends one talk block (1 to SESSION_MAX_TALK bytes) with its time stamp; the data is
 * sent before it returns and stays the caller's. Returns SESSION_OK,
 * SESSION_ERR_INVALID_ARG, SESSION_ERR_TOO_LARGE, SESSION_ERR_NOT_CONNECTED (no session,
 * or not logged in), SESSION_ERR_INVALID_HANDLE, or SESSION_ERR_SEND: the write failed
 * and the session ends with a status record. */
int RQ_SendTalkData(int handle, const char *data, int length, long long timestampMs);
/* Sends one command message with its record (0 to SESSION_MAX_RECORD bytes; record may
 * be null when length is 0); the record stays the caller's. Results as RQ_SendTalkData. */
int RQ_SendCommand(int handle, int msgType, const char *record, int length);

#ifdef __cplusplus
}
#endif

#endif
