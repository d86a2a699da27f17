/* Tessline_API: UDP sessions with devices, carrying 8 reliable ordered channels.
 * Plain C interface. Every function returns a negative TESSLINE_ERR_* code on
 * failure. On success Tessline_Connect, Tessline_ConnectByServer and Tessline_Listen
 * return a handle (0 to 127), Tessline_Write the number of bytes written,
 * Tessline_GetAPIVersion the version, and every other function 0 (Tessline_Read
 * reports its bytes through *size). The caller owns every buffer and record it
 * passes; the library reads or fills them during the call only. Every function but
 * Tessline_Initialize, Tessline_GetAPIVersion, Tessline_SetP2PPortRange and
 * Tessline_QueryDID returns TESSLINE_ERR_NOT_INITIALIZED outside Tessline_Initialize ...
 * Tessline_DeInitialize. */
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

/* Tessline_Check, Tessline_Check_Buffer and Tessline_Write check, after their own
 * arguments, in this order (below: "a session result"; Tessline_Read differs, see
 * there): TESSLINE_ERR_INVALID_HANDLE (outside 0 to 127, or no open session:
 * free, closed, or still being set up), TESSLINE_ERR_CLOSED_LOCALLY (a close runs),
 * TESSLINE_ERR_OUT_OF_MEMORY (a packet could not be made: the session is unusable),
 * TESSLINE_ERR_SESSION_TIMEOUT (the peer was silent for about 6 s),
 * TESSLINE_ERR_REMOTE_CLOSED (the peer closed, or sent a malformed packet). A handle
 * stays taken after any of these until Tessline_Close, Tessline_ForceClose or
 * Tessline_DeInitialize; then its number may name a later session. */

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

/* TESSLINE_API_VERSION (1.7.0.0, one byte per part, major first), also before
 * Tessline_Initialize. */
TESSLINE_API int32_t Tessline_GetAPIVersion(void);

/* Starts the library with a server string (the encoded list of up to three server
 * names; its first 256 bytes are copied). No server is asked yet: the names are
 * resolved by the first network detection, which a connect or listen runs when none
 * ran in the last day. Clears the session table, the detection and login times, the
 * cache of other strings' servers and the share flag of Tessline_Share_Bandwidth.
 * Returns 0, TESSLINE_ERR_ALREADY_INITIALIZED (nothing changes), or
 * TESSLINE_ERR_INVALID_PARAMETER for a null string. */
TESSLINE_API int32_t Tessline_Initialize(const char *serverString);

/* Breaks the running connects and listens and waits for them, stops the relay, then
 * closes every open session: each waits at most about 6 s for its written bytes to be
 * acknowledged, then closes as Tessline_ForceClose does. When it returns no thread of
 * the library runs, every handle is invalid and the login key is dropped; Tessline_Initialize
 * may follow. Returns 0, or TESSLINE_ERR_NOT_INITIALIZED (also while another
 * Tessline_DeInitialize runs). */
TESSLINE_API int32_t Tessline_DeInitialize(void);

/* Sets the local ports that sessions and detections without a fixed port take, in turn
 * from portFrom to portTo and round again (without a range: random ports 10000 to
 * 29999). Works with or without Tessline_Initialize, and the range outlives
 * Tessline_DeInitialize. Returns 0, or TESSLINE_ERR_INVALID_PARAMETER when portTo - portFrom
 * is below 128 (nothing changes). */
TESSLINE_API int32_t Tessline_SetP2PPortRange(uint16_t portFrom, uint16_t portTo);

/* bOn non-zero lets this device relay one client-device pair when the servers ask a
 * listening session for it; 0 forbids it. Either way a running relay is stopped and its
 * thread waited for. Off again after each Tessline_Initialize. Returns 0, or
 * TESSLINE_ERR_NOT_INITIALIZED. */
TESSLINE_API int32_t Tessline_Share_Bandwidth(uint8_t bOn);

/* Greets the servers of Tessline_Initialize's string from a socket bound to udpPort (0:
 * the range's next port, else a random one) and fills *out with what they report: how
 * this host looks from outside and the NAT type. Blocks up to 5 s for the first answer
 * and up to 1 s for each further one. Also records the servers' addresses, the NAT type
 * and the detection time that connects, listens and Tessline_QueryDID use, and the LAN
 * address only when a server answered. Returns 0 (also when no server answers or a name does not
 * resolve: *out tells), TESSLINE_ERR_NOT_INITIALIZED, TESSLINE_ERR_INVALID_PARAMETER for
 * a null out, or TESSLINE_ERR_SOCKET_FAILED when the socket cannot be bound. */
TESSLINE_API int32_t Tessline_NetworkDetect(st_Tessline_NetInfo *out, uint16_t udpPort);

/* Tessline_NetworkDetect with the servers of serverString (read during the call only).
 * The library's server addresses change only when the string is Tessline_Initialize's;
 * its NAT type and detection time change either way, its LAN address when a server
 * answered. The same results, and
 * TESSLINE_ERR_INVALID_PARAMETER for a null serverString. */
TESSLINE_API int32_t Tessline_NetworkDetectByServer(st_Tessline_NetInfo *out, uint16_t udpPort,
                                                    const char *serverString);

/* Asks the library's servers for the DID registered under name (null: an empty name)
 * and waits up to 5 s for the answer; any other datagram starts another wait. The servers'
 * addresses come from a detection with Tessline_Initialize's servers; before one, no
 * server is asked. didOut (when not null and size > 0) receives at most size - 1
 * characters and a terminator. Returns 0, or TESSLINE_ERR_NOT_INITIALIZED when no answer
 * came or no socket could be made; it does not check initialisation. */
TESSLINE_API int32_t Tessline_QueryDID(const char *name, char *didOut, int32_t size);

/* Opens a session as a client to the device `did` (e.g. "ABCD-000305-EFGH"; case and
 * dashes are normalised; read during the call only) and blocks until it has one: a LAN
 * search first when flags bit 0 is set (it broadcasts on every adapter), then hole
 * punching through the servers of Tessline_Initialize, then a relay. flags bits 1-4 (v)
 * give the punching phase in 100 ms cycles: 45 for 0, none for 15, else v * 10. With
 * flags 0 it gives up after about 12.5 s, plus a detection when none ran in the last
 * day. udpPort 0: the range's next port, else a random one.
 * Returns the handle, which the caller closes. Before anything else
 * TESSLINE_ERR_INVALID_PARAMETER for a null did or TESSLINE_ERR_INVALID_ID for a
 * malformed one; then TESSLINE_ERR_NOT_INITIALIZED; TESSLINE_ERR_INVALID_ID for DID parts
 * out of range; TESSLINE_ERR_NO_FREE_SESSION; TESSLINE_ERR_SOCKET_FAILED (udpPort in use,
 * or the detection's socket); TESSLINE_ERR_INVALID_PREFIX, TESSLINE_ERR_DEVICE_NOT_ONLINE
 * or TESSLINE_ERR_INVALID_ID when the servers refuse; TESSLINE_ERR_CONNECT_BROKEN after
 * Tessline_Connect_Break or Tessline_DeInitialize; TESSLINE_ERR_TIME_OUT when no way worked (also for the servers'
 * other refusals); TESSLINE_ERR_OUT_OF_MEMORY when a thread cannot start. */
TESSLINE_API int32_t Tessline_Connect(const char *did, uint8_t flags, uint16_t udpPort);

/* Tessline_Connect through the servers of serverString (null: Tessline_Initialize's; read
 * during the call only). Another string's addresses are resolved once and reused for an
 * hour (up to five strings). A detection, when due, still asks Tessline_Initialize's
 * servers. The same results. */
TESSLINE_API int32_t Tessline_ConnectByServer(const char *did, uint8_t flags, uint16_t udpPort,
                                              const char *serverString);

/* Makes every connect running now give up within about 100 ms with
 * TESSLINE_ERR_CONNECT_BROKEN; connects that start later are not affected. Returns 0, or
 * TESSLINE_ERR_NOT_INITIALIZED. */
TESSLINE_API int32_t Tessline_Connect_Break(void);

/* Waits as the device `did` (read during the call only) for one client and returns the
 * handle of its session, which the caller closes; call it again for the next client.
 * While it waits it answers LAN searches on UDP port 32108 and, when bEnableInternet is
 * set, logs in to the servers of Tessline_Initialize (after a detection when none ran in
 * the last day); with 0 nothing at all goes to the servers. timeoutSec (60 to 86400) is
 * one value for the library: a later listen's also applies to listens already waiting.
 * udpPort serves the detection only; the session takes the range's next port or a random
 * one. The login key is the text after the first ':' of loginKeyText (none without a ':'
 * or for null); the library keeps a copy, which replaces an earlier listen's.
 * Returns the handle. Before anything else TESSLINE_ERR_INVALID_PARAMETER for a null did
 * or TESSLINE_ERR_INVALID_ID for a malformed one; then TESSLINE_ERR_NOT_INITIALIZED;
 * TESSLINE_ERR_INVALID_PARAMETER for timeoutSec out of range; TESSLINE_ERR_INVALID_ID for
 * DID parts out of range; TESSLINE_ERR_NO_FREE_SESSION; TESSLINE_ERR_SOCKET_FAILED;
 * TESSLINE_ERR_INVALID_PREFIX, TESSLINE_ERR_ID_OUT_OF_DATE or TESSLINE_ERR_INVALID_ID
 * when the servers refuse the login; TESSLINE_ERR_LISTEN_BROKEN after Tessline_Listen_Break
 * or Tessline_DeInitialize; TESSLINE_ERR_TIME_OUT when the time ran out (also for the servers' other refusals);
 * TESSLINE_ERR_OUT_OF_MEMORY when a thread cannot start. */
TESSLINE_API int32_t Tessline_Listen(const char *did, uint32_t timeoutSec, uint16_t udpPort, uint8_t bEnableInternet,
                                     const char *loginKeyText);

/* Makes every listen waiting now end within about 100 ms with TESSLINE_ERR_LISTEN_BROKEN
 * (one still in its detection ends when that does). Returns 0, or
 * TESSLINE_ERR_NOT_INITIALIZED. */
TESSLINE_API int32_t Tessline_Listen_Break(void);

/* Writes 1 into *bLoginStatus when the servers accepted a listen's login less than 61 s
 * ago, else 0. Returns 0, TESSLINE_ERR_NOT_INITIALIZED, or TESSLINE_ERR_INVALID_PARAMETER
 * for a null pointer. */
TESSLINE_API int32_t Tessline_LoginStatus_Check(char *bLoginStatus);

/* Fills the caller's *info with the open session's description. Returns 0,
 * TESSLINE_ERR_NOT_INITIALIZED, TESSLINE_ERR_INVALID_PARAMETER for a null info, or a
 * session result (*info is then left as it was). */
TESSLINE_API int32_t Tessline_Check(int32_t handle, st_Tessline_SessionInfo *info);

/* For one channel: *writeSize receives the written bytes not yet acknowledged (not
 * counting those of the part-filled packet, which is made within about 10 ms), *readSize
 * the received bytes not yet read (also those behind a gap); a null pointer is skipped.
 * Returns 0, TESSLINE_ERR_NOT_INITIALIZED, TESSLINE_ERR_INVALID_PARAMETER for a channel
 * above 7, or a session result. */
TESSLINE_API int32_t Tessline_Check_Buffer(int32_t handle, uint8_t channel, uint32_t *writeSize, uint32_t *readSize);

/* Reads the *size bytes wanted (above 0) from a channel into the caller's buf, waiting
 * about timeoutMs at most (10 at least), and writes into *size the bytes delivered,
 * whatever it returns but TESSLINE_ERR_NOT_INITIALIZED and TESSLINE_ERR_INVALID_PARAMETER
 * (channel above 7, null buf or size, *size not above 0), which leave it as it was.
 * Returns 0 once every byte wanted came; TESSLINE_ERR_TIME_OUT when the time ran out
 * first. After a session time-out or remote close it still hands out what came before:
 * 0 while such bytes remain (fewer than wanted may come), then
 * TESSLINE_ERR_SESSION_TIMEOUT or TESSLINE_ERR_REMOTE_CLOSED with a count of 0. Else
 * TESSLINE_ERR_INVALID_HANDLE, TESSLINE_ERR_CLOSED_LOCALLY (also when a close on another
 * thread ends the read) or TESSLINE_ERR_OUT_OF_MEMORY. */
TESSLINE_API int32_t Tessline_Read(int32_t handle, uint8_t channel, char *buf, int32_t *size, uint32_t timeoutMs);

/* Queues size bytes (above 0) on a channel and returns size. The bytes are copied, so
 * buf is free again on return, and the call never waits for the peer: whole packets of
 * 1024 bytes are made at once, the rest becomes one within about 10 ms. Returns
 * TESSLINE_ERR_NOT_INITIALIZED, TESSLINE_ERR_INVALID_PARAMETER (channel above 7, null buf,
 * size not above 0), a session result, or TESSLINE_ERR_OUT_OF_MEMORY when a packet cannot
 * be made or the channel already holds about 21 MiB not yet sent (that write is refused
 * whole): the session is then unusable. Streaming writers watch Tessline_Check_Buffer. */
TESSLINE_API int32_t Tessline_Write(int32_t handle, uint8_t channel, const char *buf, int32_t size);

/* Waits until every byte written was acknowledged or the session ended (time-out, remote
 * close, failure, or Tessline_ForceClose of the handle), so a peer that keeps the session
 * alive without acknowledging holds it. Then tells the peer, stops the session's threads
 * and frees the handle; a read blocked on it ends with TESSLINE_ERR_CLOSED_LOCALLY.
 * Returns 0, TESSLINE_ERR_NOT_INITIALIZED, or TESSLINE_ERR_INVALID_HANDLE for a handle
 * that is not open or is being closed already. */
TESSLINE_API int32_t Tessline_Close(int32_t handle);

/* Tessline_Close without the wait: queued data is dropped, the peer is still told. During
 * a Tessline_Close of the handle it ends that close's wait and returns once that close
 * has finished. Returns 0, TESSLINE_ERR_NOT_INITIALIZED, or TESSLINE_ERR_INVALID_HANDLE. */
TESSLINE_API int32_t Tessline_ForceClose(int32_t handle);

#ifdef __cplusplus
}
#endif

#endif
