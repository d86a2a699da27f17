/* Device sessions addressed by device identifier (DID), over the peer-to-peer
 * library. Until that library is wired in, connect refuses with
 * SESSION_ERR_NO_TRANSPORT and changes nothing. */
#ifndef VELDANOR_KVP2P_APPSDK_H
#define VELDANOR_KVP2P_APPSDK_H

#include "session/session_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*KVP2P_StreamCallback)(const char *did, const char *frame, int length, void *user);
typedef int (*KVP2P_MsgCallback)(const char *did, int msgType, const char *record, int length, void *user);
typedef int (*KVP2P_EventCallback)(const char *did, int eventType, const char *data, int length, void *user);

int KVP2P_GetSdkVer(char *buffer, int length);
int KVP2P_Initialize(const TQ_P2PInitEntry *entries, int count);
int KVP2P_Connect(const char *did, const char *user, const char *password);
int KVP2P_Disconnect(const char *did);
int KVP2P_GetAVCodecInfo(const char *did, TQ_AVCodecInfo *info);
int KVP2P_SendTalkData(const char *did, const char *data, int length, long long timestampMs);
int KVP2P_SendCommand(const char *did, int msgType, const char *record, int length);
int KVP2P_SetStreamCallback(const char *did, KVP2P_StreamCallback cb, void *user);
int KVP2P_SetMsgCallback(const char *did, KVP2P_MsgCallback cb, void *user);
int KVP2P_SetEventCallback(const char *did, KVP2P_EventCallback cb, void *user);

#ifdef __cplusplus
}
#endif

#endif
