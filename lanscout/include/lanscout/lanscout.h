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

/* Called on the library's receive threads, one call at a time. `size` is
 * SCH_RESP_SIZE for a found device and SCH_RESULT_SIZE for an update result. The
 * record is valid only during the call. The return value is ignored. */
typedef int (*SCH_SEARCH_CALLBACK)(const SCH_SEARCH_RESP *record, int size, void *user);

SCH_API int SCH_GetSdkVer(char *buffer, int size);
SCH_API int SCH_EnumNetAdapter(SCH_NET_ADAPTER_INFO **rows, int maxCount);
SCH_API int SCH_Initialize(void);
SCH_API void SCH_DeInitialize(void);
SCH_API int SCH_SetCallback(SCH_SEARCH_CALLBACK fn, void *user);
SCH_API int SCH_StartSearch(signed char type);
SCH_API int SCH_StopSearch(void);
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
