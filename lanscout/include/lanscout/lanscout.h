/* Lanscout: finds cameras on the local network and writes network settings back
 * to them. Plain C interface; the records are fixed-layout and little-endian. */
#ifndef LANSCOUT_LANSCOUT_H
#define LANSCOUT_LANSCOUT_H

#include <stdint.h>

#if defined(LANSCOUT_BUILDING)
#define SCH_API __attribute__((visibility("default")))
#else
#define SCH_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes: 0 is success. */
#define SCH_ERR_NOT_INITIALIZED (-1000)
#define SCH_ERR_PARAM (-1001)
#define SCH_ERR_AUTH (-1002)
#define SCH_ERR_NEED_AUTH (-1003)
#define SCH_ERR_NO_ADAPTER (-1004)
#define SCH_ERR_GET_ADAPTER (-1005) /* reserved: never returned */
#define SCH_ERR_SOCKET (-1006)
#define SCH_ERR_DEVICE (-1007)

/* Search types: select a searcher and are stamped into its records. */
#define SCH_TYPE_ALL 0
#define SCH_TYPE_B 2
#define SCH_TYPE_L 3
#define SCH_TYPE_M 4
#define SCH_TYPE_X 5
#define SCH_TYPE_P2P 9
#define SCH_TYPE_MAX 9

#define SCH_RESP_MARK 0x5601
#define SCH_KIND_FOUND 0x0102
#define SCH_KIND_UPDATE_REQUEST 0x0201
#define SCH_KIND_UPDATE_RESULT 0x0202

#define SCH_UPDATE_NETWORK 0x01
#define SCH_UPDATE_HTTP_PORT 0x02

#define SCH_TEXT_SIZE 64
#define SCH_RESP_SIZE 984
#define SCH_RESULT_SIZE 16
#define SCH_VERSION 0x201
#define SCH_VERSION_BUFFER_MIN 220

/* One found device, an update request, or (first 16 bytes only) an update result.
 * Texts are NUL-terminated inside their fields. */
typedef struct SCH_SEARCH_RESP {
    uint16_t mark;  /* SCH_RESP_MARK */
    uint16_t kind;  /* SCH_KIND_* */
    int32_t result; /* update result: 0 or a negative code */
    uint8_t reserved1[8];
    char ip[SCH_TEXT_SIZE];
    char mask[SCH_TEXT_SIZE];
    char gateway[SCH_TEXT_SIZE];
    char dns1[SCH_TEXT_SIZE];
    char dns2[SCH_TEXT_SIZE];
    char mac[SCH_TEXT_SIZE]; /* "00:1A:2B:3C:4D:5E" */
    char id[SCH_TEXT_SIZE];
    char name[SCH_TEXT_SIZE];
    char ddnsDomain[SCH_TEXT_SIZE];
    char reserved2[SCH_TEXT_SIZE];
    char softwareVersion[SCH_TEXT_SIZE];
    char webVersion[SCH_TEXT_SIZE];
    char user[SCH_TEXT_SIZE];
    char password[SCH_TEXT_SIZE];
    uint16_t httpPort; /* host byte order */
    uint8_t dhcp;
    uint8_t noUpdate;   /* 1: SCH_Update refuses the record */
    int8_t type;        /* search type of the searcher that produced it */
    uint8_t updateMask; /* SCH_UPDATE_* in an update request */
    uint8_t p2pFlags[2];
    char deviceId[SCH_TEXT_SIZE];
} SCH_SEARCH_RESP;

/* One usable network adapter. */
typedef struct SCH_NET_ADAPTER_INFO {
    char ip[64];
    char mask[64];
    char gateway[64];
    char reserved1[64];
    char reserved2[64];
    char description[255];
} SCH_NET_ADAPTER_INFO;

/* Called on the searchers' receive threads, one call at a time across all of them.
 * `size` is SCH_RESP_SIZE for a found device and SCH_RESULT_SIZE for an update
 * result. The record is the library's and valid only during the call: copy what you
 * keep. The reporting searcher receives nothing until it returns; its value is ignored. */
typedef int (*SCH_SEARCH_CALLBACK)(const SCH_SEARCH_RESP *record, int size, void *user);

/* The version, SCH_VERSION, is always returned. With a buffer of at least
 * SCH_VERSION_BUFFER_MIN bytes it also writes the banner "Lanscout, 32Bit, ..."
 * and its NUL; a null or smaller buffer is left untouched. */
SCH_API int SCH_GetSdkVer(char *buffer, int size);

/* `rows` is the address of the caller's pointer to its own array of maxCount rows.
 * Writes one row per usable IPv4 adapter (not loopback, not 169.254.x.x, with a
 * gateway) and returns how many: 0 to maxCount, 0 for a null pointer or maxCount <= 0.
 * Only the texts and the first byte of each reserved field are written, so zero the
 * array first. Needs no SCH_Initialize. */
SCH_API int SCH_EnumNetAdapter(SCH_NET_ADAPTER_INFO **rows, int maxCount);

/* Reads the adapters (up to 10) and sets up the B, L, M, X and P2P searchers; a second
 * call stops and replaces those of the first. Returns 0, or SCH_ERR_NO_ADAPTER:
 * the library then counts as initialised but has no searcher, so searches find
 * nothing. New searchers report only after SCH_SetCallback. */
SCH_API int SCH_Initialize(void);

/* Stops every search, waits for the searchers' threads and drops them: no callback
 * runs after it returns. Does nothing when not initialised. Must not be called from
 * inside the callback (it would wait for its own thread). */
SCH_API void SCH_DeInitialize(void);

/* Registers the callback and the user pointer handed back with every report (null
 * fn: no reports). Waits for a callback in progress, so the old one is not running
 * when it returns. Returns 0, or SCH_ERR_NOT_INITIALIZED. Call it after each
 * SCH_Initialize, before starting a search. */
SCH_API int SCH_SetCallback(SCH_SEARCH_CALLBACK fn, void *user);

/* Starts the searcher of `type` (SCH_TYPE_ALL: every one) broadcasting its request
 * a few times; each device found is reported once per search until SCH_StopSearch
 * (a reply without a MAC or identifier counts as its sender's device).
 * A running searcher is left running; types without a searcher (1, 6 to 8) do
 * nothing. Returns 0 (also when a searcher cannot open its socket: it then
 * finds nothing), SCH_ERR_PARAM for a type outside 0..SCH_TYPE_MAX, or
 * SCH_ERR_NOT_INITIALIZED. */
SCH_API int SCH_StartSearch(signed char type);

/* Stops every searcher and waits for its threads: no report arrives after it
 * returns, and the next start reports every device afresh. Returns 0, or
 * SCH_ERR_NOT_INITIALIZED. Must not be called from inside the callback. */
SCH_API int SCH_StopSearch(void);

/* Broadcasts the settings change `record` describes (a found record holding the new
 * settings, the authorising user and password, and an updateMask; read only during
 * the call) through the searcher of record->type, which must be searching: it sends
 * from that socket. Returns 0 whether or not it was sent; SCH_ERR_PARAM for a null
 * record, updateMask 0, noUpdate set (P2P records), a type outside 1..8, or values
 * the protocol cannot carry as they are (then nothing is sent): B needs empty or
 * dotted addresses and id, user and password of at most 13 bytes; M needs dotted
 * addresses (DNS may be empty), a MAC "AA:BB:CC:DD:EE:FF" and a non-zero port for the
 * parts its updateMask asks for, a user without CR, LF or ':', a password and deviceId
 * without CR or LF. SCH_ERR_NOT_INITIALIZED before SCH_Initialize. M sends the network
 * command first and the port command 400 ms later; each answer counts for the
 * oldest command its sender has not answered yet, and the result is 0 only once every
 * command asked for succeeded, else the first failure. The outcome comes as one
 * SCH_KIND_UPDATE_RESULT report: result 0, SCH_ERR_AUTH, SCH_ERR_NEED_AUTH or
 * SCH_ERR_DEVICE. */
SCH_API int SCH_Update(SCH_SEARCH_RESP *record);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(SCH_SEARCH_RESP) == SCH_RESP_SIZE, "search record layout");
static_assert(sizeof(SCH_NET_ADAPTER_INFO) == 575, "adapter row layout");
#else
_Static_assert(sizeof(SCH_SEARCH_RESP) == SCH_RESP_SIZE, "search record layout");
_Static_assert(sizeof(SCH_NET_ADAPTER_INFO) == 575, "adapter row layout");
#endif

#endif
