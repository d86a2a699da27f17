/* Device sessions addressed by device identifier (DID, 1 to 63 bytes), over the
 * peer-to-peer library, which is linked in. Results are SESSION_OK or a negative
 * SESSION_ERR_* (session_types.h). Sessions, threads and callbacks work as in
 * rq_appsdk.h, with the DID in place of the handle: the did, frame and record
 * pointers handed to a callback are valid only during the call. */
#ifndef VELDANOR_KVP2P_APPSDK_H
#define VELDANOR_KVP2P_APPSDK_H

#include "session/session_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One media frame (24-byte frame header and payload), on the session's stream
 * thread; dropped while no stream callback is set. */
typedef int (*KVP2P_StreamCallback)(const char *did, const char *frame, int length, void *user);
/* A device message or a SESSION_MSG_STATUS record, on the session's message thread;
 * held until a message callback is set. */
typedef int (*KVP2P_MsgCallback)(const char *did, int msgType, const char *record, int length, void *user);
/* A device event, delivered and held like messages. */
typedef int (*KVP2P_EventCallback)(const char *did, int eventType, const char *data, int length, void *user);

/* Returns the version, four numbers packed most significant first; with a buffer of
 * length > 0 also writes "veldanor P2P session a.b.c.d", cut to fit. */
int KVP2P_GetSdkVer(char *buffer, int length);
/* Keeps a copy of the 1 to 16 server entries (the caller's array stays its own) and
 * starts the peer-to-peer library with the init string of the "VIEW" entry (the
 * client's role); a library already started in this process is used as it is. A
 * later call changes nothing and returns SESSION_OK. Returns SESSION_OK,
 * SESSION_ERR_INVALID_ARG (no "VIEW" entry among them), or SESSION_ERR_INTERNAL when
 * the crypto or the peer-to-peer library cannot start. */
int KVP2P_Initialize(const TQ_P2PInitEntry *entries, int count);
/* Starts a session to the DID, replacing its current one; the texts are read during
 * the call only. Returns at once: SESSION_OK, then the status records follow as for
 * RQ_Connect (session/PROTOCOL.md, "Peer-to-peer sessions", for the library's
 * results). SESSION_ERR_INVALID_ARG for a bad DID, a null text or a user longer than
 * 31 bytes; SESSION_ERR_NOT_INITIALISED before KVP2P_Initialize. */
int KVP2P_Connect(const char *did, const char *user, const char *password);
/* Ends the DID's session as RQ_Disconnect does. Returns SESSION_OK, or
 * SESSION_ERR_NOT_CONNECTED when the DID has no session (a bad DID included). */
int KVP2P_Disconnect(const char *did);
/* Copies the audio/video record of the DID's login into *info. Returns SESSION_OK,
 * SESSION_ERR_NO_DATA before login delivered it, SESSION_ERR_NOT_CONNECTED without a
 * session, or SESSION_ERR_INVALID_ARG for a null info. */
int KVP2P_GetAVCodecInfo(const char *did, TQ_AVCodecInfo *info);
/* Send one talk block or one command message as RQ_SendTalkData and RQ_SendCommand
 * do; an unknown DID gives SESSION_ERR_NOT_CONNECTED. */
int KVP2P_SendTalkData(const char *did, const char *data, int length, long long timestampMs);
int KVP2P_SendCommand(const char *did, int msgType, const char *record, int length);
/* Set (or with a null cb, clear) one callback of the DID and its user pointer; a DID
 * not seen before is remembered, so callbacks can be set before connecting. Return
 * SESSION_OK, or SESSION_ERR_INVALID_ARG for a bad DID. */
int KVP2P_SetStreamCallback(const char *did, KVP2P_StreamCallback cb, void *user);
int KVP2P_SetMsgCallback(const char *did, KVP2P_MsgCallback cb, void *user);
int KVP2P_SetEventCallback(const char *did, KVP2P_EventCallback cb, void *user);

#ifdef __cplusplus
}
#endif

#endif
