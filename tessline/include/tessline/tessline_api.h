/* Tessline_API: UDP sessions with devices, carrying 8 reliable ordered channels.
 * Plain C interface: every function returns 0 or a handle on success and a
 * negative code on failure; the caller owns every buffer and record it passes. */
#ifndef TESSLINE_TESSLINE_API_H
#define TESSLINE_TESSLINE_API_H

#include <netinet/in.h>
#include <stdint.h>

#if defined(TESSLINE_BUILDING)
#define TESSLINE_API __attribute__((visibility("default")))
#else
#define TESSLINE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define TESSLINE_API_VERSION 0x01070000

#define TESSLINE_ERR_NOT_INITIALIZED (-1)
#define TESSLINE_ERR_ALREADY_INITIALIZED (-2)
#define TESSLINE_ERR_TIME_OUT (-3)
#define TESSLINE_ERR_INVALID_ID (-4)
#define TESSLINE_ERR_INVALID_PARAMETER (-5)
#define TESSLINE_ERR_DEVICE_NOT_ONLINE (-6)
#define TESSLINE_ERR_INVALID_PREFIX (-8)
#define TESSLINE_ERR_ID_OUT_OF_DATE (-9)
#define TESSLINE_ERR_INVALID_HANDLE (-11)
#define TESSLINE_ERR_REMOTE_CLOSED (-12)
#define TESSLINE_ERR_SESSION_TIMEOUT (-13)
#define TESSLINE_ERR_CLOSED_LOCALLY (-14)
#define TESSLINE_ERR_LISTEN_BROKEN (-16)
#define TESSLINE_ERR_NO_FREE_SESSION (-17)
#define TESSLINE_ERR_SOCKET_FAILED (-18)
#define TESSLINE_ERR_CONNECT_BROKEN (-19)
#define TESSLINE_ERR_OUT_OF_MEMORY (-20)

/* Description of an open session, filled by Tessline_Check. Socket addresses are
 * in the 16-byte sockaddr_in layout. */
typedef struct {
    int32_t Skt;
    struct sockaddr_in RemoteAddr;
    struct sockaddr_in MyLocalAddr;
    struct sockaddr_in MyWanAddr;
    uint32_t ConnectTime; /* seconds since the session became ready */
    char DID[24];
    uint8_t ClientOrDevice; /* 0 client, 1 device */
    uint8_t ConnectionMode; /* 0 direct, 1 relay */
    uint8_t Reserved[2];
} st_Tessline_SessionInfo;

/* What network detection found. */
typedef struct {
    uint8_t InternetReachable;
    uint8_t ServerNamesResolved;
    uint8_t ServerAnswered;
    uint8_t NATType; /* 0 unknown, 1 to 3 */
    char MyLanIP[16];
    char MyWanIP[16];
} st_Tessline_NetInfo;

#ifdef __cplusplus
static_assert(sizeof(struct sockaddr_in) == 16, "socket address layout");
static_assert(sizeof(st_Tessline_SessionInfo) == 84, "session info layout");
static_assert(sizeof(st_Tessline_NetInfo) == 36, "net info layout");
#else
_Static_assert(sizeof(st_Tessline_SessionInfo) == 84, "session info layout");
_Static_assert(sizeof(st_Tessline_NetInfo) == 36, "net info layout");
#endif

TESSLINE_API int32_t Tessline_GetAPIVersion(void);
TESSLINE_API int32_t Tessline_Initialize(const char *serverString);
TESSLINE_API int32_t Tessline_DeInitialize(void);

/* Works with or without Tessline_Initialize; the span must be 128 ports or more. */
TESSLINE_API int32_t Tessline_SetP2PPortRange(uint16_t portFrom, uint16_t portTo);
TESSLINE_API int32_t Tessline_Share_Bandwidth(uint8_t bOn);
TESSLINE_API int32_t Tessline_NetworkDetect(st_Tessline_NetInfo *out, uint16_t udpPort);
TESSLINE_API int32_t Tessline_NetworkDetectByServer(st_Tessline_NetInfo *out, uint16_t udpPort,
                                                    const char *serverString);
/* didOut receives at most size - 1 characters and a terminator. */
TESSLINE_API int32_t Tessline_QueryDID(const char *name, char *didOut, int32_t size);
/* flags bit 0: search the LAN first; bits 1-4: length of the server phase. */
TESSLINE_API int32_t Tessline_Connect(const char *did, uint8_t flags, uint16_t udpPort);
TESSLINE_API int32_t Tessline_ConnectByServer(const char *did, uint8_t flags, uint16_t udpPort,
                                              const char *serverString);
TESSLINE_API int32_t Tessline_Connect_Break(void);
/* loginKeyText: the login key is the text after its first ':'. */
TESSLINE_API int32_t Tessline_Listen(const char *did, uint32_t timeoutSec, uint16_t udpPort, uint8_t bEnableInternet,
                                     const char *loginKeyText);
TESSLINE_API int32_t Tessline_Listen_Break(void);
TESSLINE_API int32_t Tessline_LoginStatus_Check(char *bLoginStatus);

TESSLINE_API int32_t Tessline_Check(int32_t handle, st_Tessline_SessionInfo *info);
TESSLINE_API int32_t Tessline_Check_Buffer(int32_t handle, uint8_t channel, uint32_t *writeSize, uint32_t *readSize);
/* *size holds the bytes wanted and receives the bytes delivered, also when the
   read fails (-14 when a close on another thread ends it). */
TESSLINE_API int32_t Tessline_Read(int32_t handle, uint8_t channel, char *buf, int32_t *size, uint32_t timeoutMs);
TESSLINE_API int32_t Tessline_Write(int32_t handle, uint8_t channel, const char *buf, int32_t size);
/* Closes once everything written was acknowledged. */
TESSLINE_API int32_t Tessline_Close(int32_t handle);
/* Closes at once; queued data is dropped. */
TESSLINE_API int32_t Tessline_ForceClose(int32_t handle);

#ifdef __cplusplus
}
#endif

#endif
