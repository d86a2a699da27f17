// The exported functions and the library's start and end.
#include "tessline/tessline_api.h"
#include "tessline/tessline_internal.h"

#include "channel_io.h"
#include "connect_listen.h"
#include "library_state.h"
#include "net_detect.h"
#include "relay.h"
#include "session.h"

#include <cstring>

using namespace tessline;

namespace {

// Reads the flag without sessionMutex, so the answer holds for that moment only; the channel
// functions look at the session again under the lock.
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
    // Held from the test of the flag until it is set, so of two threads starting the library at
    // once, one gets TESSLINE_ERR_ALREADY_INITIALIZED.
    platform::Locker lock(sessionMutex());
    if (lib.initialised)
        return TESSLINE_ERR_ALREADY_INITIALIZED;
    lib.lastDetectionTime = 0;
    lib.lastLoginTime = 0;
    clearServerCache();
    resetRelay();
    // The copy below takes no terminator along, so without this fill a shorter string would keep
    // the tail of an earlier one.
    std::memset(lib.serverString, 0, sizeof lib.serverString);
    std::memcpy(lib.serverString, serverString, strnlen(serverString, kServerStringCopy));
    splitServerNames(lib.serverString, lib.hostNames);
    // Only the port is known yet; the addresses stay 0 until a detection resolves the names.
    for (platform::Ipv4Endpoint &ep : lib.serverAddrs)
        ep = platform::Ipv4Endpoint{0, kServerPort};
    // Every session was closed and its threads joined by DeInitialize.
    for (int i = 0; i < kSessionCount; ++i)
        releaseSlot(i);
    std::memset(&lib.netInfo, 0, sizeof lib.netInfo);
    std::strcpy(lib.netInfo.MyLanIP, "0.0.0.0");
    std::strcpy(lib.netInfo.MyWanIP, "0.0.0.0");
    // Set last, so that a thread seeing the flag without the lock finds the state above already
    // filled.
    lib.initialised = true;
    return 0;
}

// Sessions are closed one after another, so their waits add up: three silent peers can hold this
// call for about 18 s.
TESSLINE_API int32_t Tessline_DeInitialize(void)
{
    // Nothing is closed under a connect, a listen or the relay still running,
    // and none starts from here on.
    if (!breakAllAndWait())
        return TESSLINE_ERR_NOT_INITIALIZED;
    stopRelay();
    // A peer that never acknowledges holds a close no longer than its silence time-out.
    for (int h = 0; h < kSessionCount; ++h) {
        // A close already running elsewhere is ended and waited for.
        if (isOpen(h) && closeSession(h, false, kSilenceTimeoutMs) < 0 && isOpen(h))
            (void)closeSession(h, true, -1);
    }
    {
        // Tessline_Initialize tests the flag under this same lock, so it cannot reset the slots
        // before the closes above are done.
        platform::Locker lock(sessionMutex());
        library().initialised = false;
        library().ending = false;
    }
    // Null stands for no key text and drops the copy kept from the last listen.
    setLoginKey(nullptr);
    return 0;
}

// The range needs a difference of at least 128: 20000 to 20128 is accepted, 20000 to 20127 is
// refused.
TESSLINE_API int32_t Tessline_SetP2PPortRange(uint16_t portFrom, uint16_t portTo)
{
    return setPortRange(portFrom, portTo);
}

TESSLINE_API int32_t Tessline_NetworkDetect(st_Tessline_NetInfo *out, uint16_t udpPort)
{
    if (!initialised())
        return TESSLINE_ERR_NOT_INITIALIZED;
    if (!out)
        return TESSLINE_ERR_INVALID_PARAMETER;
    // Receives the resolved addresses for this call and is then dropped; the library's own copy is
    // recorded during the detection.
    platform::Ipv4Endpoint servers[kServerCount];
    return QRVN__DoNetWorkDetect(out, udpPort, library().serverString, servers);
}

TESSLINE_API int32_t Tessline_NetworkDetectByServer(st_Tessline_NetInfo *out, uint16_t udpPort,
                                                    const char *serverString)
{
    if (!initialised())
        return TESSLINE_ERR_NOT_INITIALIZED;
    if (!out || !serverString)
        return TESSLINE_ERR_INVALID_PARAMETER;
    platform::Ipv4Endpoint servers[kServerCount];
    return QRVN__DoNetWorkDetect(out, udpPort, serverString, servers);
}

TESSLINE_API int32_t Tessline_QueryDID(const char *name, char *didOut, int32_t size)
{
    return QRVN_QueryDID(name, didOut, size);
}

TESSLINE_API int32_t Tessline_Connect(const char *did, uint8_t flags, uint16_t udpPort)
{
    // The null string selects Tessline_Initialize's servers, so both connects share one path.
    return Tessline_ConnectByServer(did, flags, udpPort, nullptr);
}

TESSLINE_API int32_t Tessline_ConnectByServer(const char *did, uint8_t flags, uint16_t udpPort,
                                              const char *serverString)
{
    // The cancel flag keeps its null default, so a connect started here cannot be ended alone,
    // only together with all others.
    return QRVN_Connect_Do(did, flags, udpPort, serverString);
}

TESSLINE_API int32_t Tessline_Connect_Break(void)
{
    // The not-initialised result comes from connectBreak itself, hence no test here.
    return connectBreak();
}

TESSLINE_API int32_t Tessline_Listen(const char *did, uint32_t timeoutSec, uint16_t udpPort, uint8_t bEnableInternet,
                                     const char *loginKeyText)
{
    // The did is checked before the library's state, so a malformed one gives
    // TESSLINE_ERR_INVALID_ID even before Tessline_Initialize; a test here would reverse that
    // order.
    return QRVN_Listen_Do(did, timeoutSec, udpPort, bEnableInternet, loginKeyText);
}

TESSLINE_API int32_t Tessline_Listen_Break(void)
{
    return listenBreak();
}

TESSLINE_API int32_t Tessline_LoginStatus_Check(char *bLoginStatus)
{
    if (!initialised())
        return TESSLINE_ERR_NOT_INITIALIZED;
    if (!bLoginStatus)
        return TESSLINE_ERR_INVALID_PARAMETER;
    *bLoginStatus = static_cast<char>(loginStatus());
    return 0;
}

TESSLINE_API int32_t Tessline_Share_Bandwidth(uint8_t bOn)
{
    if (!initialised())
        return TESSLINE_ERR_NOT_INITIALIZED;
    return shareBandwidth(bOn);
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
    // On this return *size still holds the count wanted, not a count of bytes read.
    if (!initialised())
        return TESSLINE_ERR_NOT_INITIALIZED;
    return readChannel(handle, channel, buf, size, timeoutMs);
}

TESSLINE_API int32_t Tessline_Write(int32_t handle, uint8_t channel, const char *buf, int32_t size)
{
    if (!initialised())
        return TESSLINE_ERR_NOT_INITIALIZED;
    // With 1000 bytes waiting in the channel's part-filled packet, a write of 100 completes 1024
    // with its first 24 and leaves 76 waiting.
    return writeChannel(handle, channel, buf, size);
}

TESSLINE_API int32_t Tessline_Close(int32_t handle)
{
    if (!initialised())
        return TESSLINE_ERR_NOT_INITIALIZED;
    // A negative bound puts no time limit on the wait for acknowledgements, unlike the closes in
    // Tessline_DeInitialize.
    return closeSession(handle, false, -1);
}

TESSLINE_API int32_t Tessline_ForceClose(int32_t handle)
{
    if (!initialised())
        return TESSLINE_ERR_NOT_INITIALIZED;
    // A forced close never waits for acknowledgements, so the bound plays no part.
    return closeSession(handle, true, -1);
}

} // extern "C"
