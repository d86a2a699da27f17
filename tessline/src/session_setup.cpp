/*
 * Takes a connect or listen from its start to a running session or a freed slot. ActiveCall
 * registers the call with the library, bindSessionSocket puts a socket and the own addresses into
 * a slot, and stopSetupThreads ends the setup threads. The setup then leaves by failSetup, or by
 * finishSetup, which hands the record to startSession.
 */
#include "session_setup.h"

#include "net_detect.h"
#include "tessline/wire/clock.h"

#include "tessline/tessline_api.h"

#include <cstring>

namespace tessline {

ActiveCall::ActiveCall(const std::atomic<std::uint32_t> &breaks)
{
    LibraryState &lib = library();
    platform::Locker lock(sessionMutex());
    if (!lib.initialised || lib.ending)
        return;
    ++lib.activeCalls;
    breaks_ = breaks.load();
    running_ = true;
}

ActiveCall::~ActiveCall()
{
    // A refused call was never counted, so it must not lower the count.
    if (running_)
        --library().activeCalls;
}

int bindSessionSocket(Session &s, std::uint16_t port, std::uint8_t clientOrDevice)
{
    const int fd = bindLocalSocket(port);
    if (fd < 0)
        return fd;
    LibraryState &lib = library();
    platform::Locker lock(sessionMutex());
    s.Skt = fd;
    const std::uint16_t bound = platform::udpLocalPort(fd);
    // The port is read back from the socket; the texts below supply only the address.
    s.MyLocalAddr = platform::Ipv4Endpoint{0, bound};
    s.MyWanAddr = platform::Ipv4Endpoint{0, bound};
    (void)platform::parseIpv4(lib.netInfo.MyLanIP, &s.MyLocalAddr.address);
    (void)platform::parseIpv4(lib.netInfo.MyWanIP, &s.MyWanAddr.address);
    s.ClientOrDevice = clientOrDevice;
    s.bExit_recv_proto = 0;
    s.bSessionReady = 0;
    (void)QRVN_FormatDid(s.did, s.DID);
    s.waker.reset();
    return fd;
}

void stopSetupThreads(Session &s)
{
    // The flag goes up before the wake, so a woken thread sees it instead of waiting again.
    s.bExit_recv_proto = 1;
    s.waker.wake();
    for (platform::ThreadHandle **t : {&s.hthread_recv_proto, &s.hthread_recv_LanSearch}) {
        if (*t) {
            (*t)->join();
            platform::closeThread(*t);
            *t = nullptr;
        }
    }
}

int failSetup(int handle, int result)
{
    // Read before releaseSlot clears the record; a slot without a socket holds a negative marker
    // and nothing is closed.
    int fd = gSession[handle].Skt.load();
    if (fd >= 0)
        platform::udpClose(&fd);
    releaseSlot(handle);
    return result;
}

int finishSetup(int handle)
{
    Session &s = gSession[handle];
    SessionSetup setup;
    setup.socket = s.Skt.load();
    setup.remote = s.RemoteAddr;
    setup.wan = s.MyWanAddr;
    setup.clientOrDevice = s.ClientOrDevice;
    setup.connectionMode = s.ConnectionMode;
    setup.did = s.did;
    const int rc = startSession(handle, setup);
    if (rc < 0) {
        int fd = setup.socket;
        platform::udpClose(&fd);
        releaseSlot(handle);
        return rc;
    }
    return handle;
}

} // namespace tessline
