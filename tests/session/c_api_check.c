/* The session interfaces must stay callable from C. */
#include "session/kvp2p_appsdk.h"
#include "session/rq_appsdk.h"

/* Compiles as C against both session headers, then creates and releases one handle and returns 0
   when both version calls give the same result. */
int veldanor_session_c_api_check(void);

int veldanor_session_c_api_check(void)
{
    char version[256] = {0};
    TQ_RQConnectInfo info = {{0}, 0, {0}, {0}, {0}};
    int handle = 0;
    (void)info;
    if (RQ_CreateHandle(&handle) != SESSION_OK)
        return -1;
    RQ_ReleaseHandle(&handle);
    return RQ_GetSdkVer(version, (int)sizeof(version)) == KVP2P_GetSdkVer(version, (int)sizeof(version)) ? 0 : -1;
}
