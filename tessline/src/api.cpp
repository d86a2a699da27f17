// The exported functions and the library's start and end.
#include "tessline/tessline_api.h"

#include "channel_io.h"
#include "library_state.h"
#include "session.h"

#include <cstring>

using namespace tessline;

namespace {

bool initialised()
{
    return library().initialised.load();
}

} // namespace

extern "C" {

TESSLINE_API int32_t Tessline_GetAPIVersion(void)
{
    return TESSLINE_API_VERSION;
}

TESSLINE_API int32_t Tessline_Initialize(const char *serverString)
{
    if (!serverString)
        return TESSLINE_ERR_INVALID_PARAMETER;
    LibraryState &lib = library();
    platform::Locker lock(sessionMutex());
    if (lib.initialised)
        return TESSLINE_ERR_ALREADY_INITIALIZED;
    lib.lastDetectionTime = 0;
    lib.lastLoginTime = 0;
    std::memset(lib.serverString, 0, sizeof lib.serverString);
    std::memcpy(lib.serverString, serverString, strnlen(serverString, kServerStringCopy));
    splitServerNames(lib.serverString, lib.hostNames);
    for (platform::Ipv4Endpoint &ep : lib.serverAddrs)
        ep = platform::Ipv4Endpoint{0, kServerPort};
    // Every session was closed and its threads joined by DeInitialize.
    for (int i = 0; i < kSessionCount; ++i)
        releaseSlot(i);
    std::memset(&lib.netInfo, 0, sizeof lib.netInfo);
    std::strcpy(lib.netInfo.MyLanIP, "0.0.0.0");
    std::strcpy(lib.netInfo.MyWanIP, "0.0.0.0");
    lib.initialised = true;
    return 0;
}

TESSLINE_API int32_t Tessline_DeInitialize(void)
{
    if (!initialised())
        return TESSLINE_ERR_NOT_INITIALIZED;
    // A peer that never acknowledges holds a close no longer than its silence time-out.
    for (int h = 0; h < kSessionCount; ++h) {
        // A close already running elsewhere is ended and waited for.
        if (isOpen(h) && closeSession(h, false, kSilenceTimeoutMs) < 0 && isOpen(h))
            (void)closeSession(h, true, -1);
    }
    library().initialised = false;
    setLoginKey(nullptr);
    return 0;
}

TESSLINE_API int32_t Tessline_Check(int32_t handle, st_Tessline_SessionInfo *info)
{
    if (!initialised())
        return TESSLINE_ERR_NOT_INITIALIZED;
    return describeSession(handle, info);
}

TESSLINE_API int32_t Tessline_Check_Buffer(int32_t handle, uint8_t channel, uint32_t *writeSize, uint32_t *readSize)
{
    if (!initialised())
        return TESSLINE_ERR_NOT_INITIALIZED;
    return checkBuffer(handle, channel, writeSize, readSize);
}

TESSLINE_API int32_t Tessline_Read(int32_t handle, uint8_t channel, char *buf, int32_t *size, uint32_t timeoutMs)
{
    if (!initialised())
        return TESSLINE_ERR_NOT_INITIALIZED;
    return readChannel(handle, channel, buf, size, timeoutMs);
}

TESSLINE_API int32_t Tessline_Write(int32_t handle, uint8_t channel, const char *buf, int32_t size)
{
    if (!initialised())
        return TESSLINE_ERR_NOT_INITIALIZED;
    return writeChannel(handle, channel, buf, size);
}

TESSLINE_API int32_t Tessline_Close(int32_t handle)
{
    if (!initialised())
        return TESSLINE_ERR_NOT_INITIALIZED;
    return closeSession(handle, false, -1);
}

TESSLINE_API int32_t Tessline_ForceClose(int32_t handle)
{
    if (!initialised())
        return TESSLINE_ERR_NOT_INITIALIZED;
    return closeSession(handle, true, -1);
}

} // extern "C"
