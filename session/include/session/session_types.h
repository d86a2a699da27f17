/* Records, callbacks and codes shared by the two device-session libraries.
 * C-callable; records are little-endian with fixed layouts. */
#ifndef VELDANOR_SESSION_TYPES_H
#define VELDANOR_SESSION_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Where an address-based session goes (104 bytes, zeroed before filling). */
typedef struct TQ_RQConnectInfo {
    char address[32]; /* IPv4 address or host name */
    uint16_t port;
    uint8_t reserved[6];
    char user[32];
    char password[32];
} TQ_RQConnectInfo;

/* The device's audio/video parameters, received at login (24 bytes). */
typedef struct TQ_AVCodecInfo {
    int32_t videoCodec;    /* 1 JPEG, 2 H.264 */
    int32_t audioCodec;    /* 256..259 */
    int8_t resolutions[7]; /* offered resolution indexes; <= 0 empty */
    uint8_t audioFormat;   /* sample-rate class in bits 2..7 */
    uint8_t deviceType;    /* 0 camera, 1 video recorder */
    uint8_t channelCount;
    uint8_t reserved[6];
} TQ_AVCodecInfo;

/* One server entry handed to the peer-to-peer initialiser (264 bytes). */
typedef struct TQ_P2PInitEntry {
    char prefix[8];
    char initString[256];
} TQ_P2PInitEntry;

/* Message type of the connection status records {int32 status; int32 value}. */
#define SESSION_MSG_STATUS 256

/* Connection status values carried in message 256. */
#define SESSION_STATUS_UNKNOWN 0
#define SESSION_STATUS_CONNECTING 1
#define SESSION_STATUS_INITIALISING 2
#define SESSION_STATUS_CONNECT_FAILED 3
#define SESSION_STATUS_DISCONNECTED 4
#define SESSION_STATUS_INVALID_ID 5
#define SESSION_STATUS_OFFLINE 6
#define SESSION_STATUS_TIMEOUT 7
#define SESSION_STATUS_BAD_LOGIN 8
#define SESSION_STATUS_INVALID_APP 9
#define SESSION_STATUS_TOO_MANY_USERS 10
#define SESSION_STATUS_CONNECTED 11

/* The value field of a status record that ends a session says why. */
#define SESSION_REASON_NONE 0
#define SESSION_REASON_PEER_CLOSED 1 /* the device ended the session */
#define SESSION_REASON_PROTOCOL 2    /* malformed, oversize or unexpected frame */
#define SESSION_REASON_AUTH 3        /* login refused or the device failed to prove the password */
#define SESSION_REASON_NO_ANSWER 4   /* the link stopped answering */
#define SESSION_REASON_UNREACHABLE 5 /* address unresolvable, refused or unreachable */
#define SESSION_REASON_LOCAL_ERROR 6 /* out of memory or a crypto failure here */

/* Results of the library operations (0 is success). */
#define SESSION_OK 0
#define SESSION_ERR_INVALID_HANDLE (-1)
#define SESSION_ERR_INVALID_ARG (-2)
#define SESSION_ERR_NOT_CONNECTED (-3)
#define SESSION_ERR_TOO_LARGE (-4)
#define SESSION_ERR_SEND (-5)
#define SESSION_ERR_NO_TRANSPORT (-6) /* no transport for this device family */
#define SESSION_ERR_NOT_INITIALISED (-7)
#define SESSION_ERR_NO_DATA (-8) /* the record has not arrived yet */
#define SESSION_ERR_INTERNAL (-9)

/* Largest record a device message or event may carry (a snapshot picture is
 * the largest), and the largest talk block. */
#define SESSION_MAX_RECORD (2 * 1024 * 1024)
#define SESSION_MAX_TALK 65536
/* Largest media frame (header and payload) a device may send. */
#define SESSION_MAX_STREAM_FRAME (4 * 1024 * 1024)

/* Timing of new sessions, process-wide. Defaults: keep-alive 2000 ms, a link
 * that stays silent for 10000 ms is lost, a TCP connect waits 10000 ms, and a
 * disconnect waits 1000 ms for a callback still running. Values <= 0 keep the
 * current setting. Tests shorten them; the client keeps the defaults. */
void Session_SetTimeouts(int keepAliveMs, int linkLossMs, int connectTimeoutMs, int callbackWaitMs);

/* Whether peer-to-peer connects search the local network first (non-zero: on).
 * Off by default: the search broadcasts on every adapter. Takes effect with the
 * next connect. */
void Session_SetP2PLanSearch(int on);

#ifdef __cplusplus
}
#endif

#endif
