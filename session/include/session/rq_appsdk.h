/* Device sessions addressed by a 32-bit handle, over TCP to an address and port. */
#ifndef VELDANOR_RQ_APPSDK_H
#define VELDANOR_RQ_APPSDK_H

#include "session/session_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*RQ_StreamCallback)(int handle, const char *frame, int length, void *user);
typedef int (*RQ_MsgCallback)(int handle, int msgType, const char *record, int length, void *user);
typedef int (*RQ_EventCallback)(int handle, int eventType, const char *data, int length, void *user);

/* Packs four version numbers, most significant first; fills buffer with a text. */
int RQ_GetSdkVer(char *buffer, int length);
int RQ_CreateHandle(int *handle);
/* Disconnects when needed; no callback of the handle runs after it returns. */
int RQ_ReleaseHandle(int *handle);
int RQ_SetStreamCallback(int handle, RQ_StreamCallback cb, void *user);
int RQ_SetMsgCallback(int handle, RQ_MsgCallback cb, void *user);
int RQ_SetEventCallback(int handle, RQ_EventCallback cb, void *user);
/* Returns at once; progress arrives as status messages (type 256). */
int RQ_Connect(int handle, const TQ_RQConnectInfo *info);
/* Closes the session; no callback of it runs after this returns. */
int RQ_Disconnect(int handle);
int RQ_GetAVCodecInfo(int handle, TQ_AVCodecInfo *info);
int RQ_SendTalkData(int handle, const char *data, int length, long long timestampMs);
int RQ_SendCommand(int handle, int msgType, const char *record, int length);

#ifdef __cplusplus
}
#endif

#endif
