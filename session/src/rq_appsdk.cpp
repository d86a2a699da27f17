/*
 * Offers a C interface that reaches devices by TCP address through integer handles. A handle names
 * a slot in g_handles that keeps the callbacks and the current session, and it is created first,
 * given callbacks and then connected. g_rqMutex guards only the map and the handle counter, while
 * a slot's opMutex puts connect, disconnect and release in sequence. Data calls take the current
 * session from the slot without opMutex.
 */
#include "session/rq_appsdk.h"

#include "callbacks.h"
#include "client_session.h"
#include "session/handshake.h"

#include <sodium.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace session {

int packedVersion(char *buffer, int length, const char *name)
{
    constexpr int major = 1, minor = 0, patch = 0, build = 1;
    // snprintf cuts the text to fit and still terminates it. A null or empty buffer is allowed for
    // callers that want just the number.
    if (buffer && length > 0)
        std::snprintf(buffer, static_cast<std::size_t>(length), "%s %d.%d.%d.%d", name, major, minor, patch, build);
    return (major << 24) | (minor << 16) | (patch << 8) | build;
}

namespace {

using RqCallbacks = CallbackSet<int, RQ_StreamCallback, RQ_MsgCallback, RQ_EventCallback>;

using RqHandle = SessionSlot<RqCallbacks>;

std::mutex g_rqMutex;
std::map<int, std::shared_ptr<RqHandle>> g_handles;
// Handles start at 1, so the 0 that RQ_ReleaseHandle writes back finds no slot.
int g_nextHandle = 1;
std::atomic<bool> g_rqExiting{false};
std::once_flag g_rqExitHandler;

void retireRqAtExit()
{
    retireAll(g_rqMutex, g_rqExiting, g_handles);
}

std::shared_ptr<RqHandle> find(int handle)
{
    // The lock ends with this lookup, so the slot may be released before the caller uses it.
    // RQ_Connect therefore tests released again under opMutex.
    std::lock_guard<std::mutex> g(g_rqMutex);
    const auto it = g_handles.find(handle);
    return it == g_handles.end() ? nullptr : it->second;
}

std::string fixedText(const char *field, std::size_t size)
{
    // A field may fill its whole array without a NUL. A 4-byte field holding "abcd" gives four
    // characters, and nothing past it is read.
    return std::string(field, strnlen(field, size));
}

ClientSession::Opener tcpOpener(std::string host, std::uint16_t port)
{
    // Host and port are captured by value because the opener is called by the session, with that
    // session's own cancel flag and timing.
    return [host, port](const std::atomic<bool> &cancel, const Timing &timing) {
        ClientSession::OpenResult r;
        platform::TcpSocket s;
        if (s.connect(host, port, timing.connectTimeoutMs, &cancel) == platform::IoResult::Ok)
            r.transport = std::make_unique<TcpTransport>(std::move(s));
        return r; // otherwise status 3: the address cannot be reached
    };
}

} // namespace
} // namespace session

using namespace session;

extern "C" {

int RQ_GetSdkVer(char *buffer, int length)
{
    return packedVersion(buffer, length, "veldanor RQ session");
}

int RQ_CreateHandle(int *handle)
{
    if (!handle)
        return SESSION_ERR_INVALID_ARG;
    if (!cryptoInit())
        return SESSION_ERR_INTERNAL;
    // Exit handlers run in reverse order of registration, so this one runs before g_handles, which
    // was constructed earlier, is destroyed.
    std::call_once(g_rqExitHandler, [] { std::atexit(retireRqAtExit); });
    std::lock_guard<std::mutex> g(g_rqMutex);
    const int id = g_nextHandle++;
    if (g_nextHandle <= 0)
        g_nextHandle = 1;
    g_handles[id] = std::make_shared<RqHandle>(id);
    *handle = id;
    return SESSION_OK;
}

int RQ_ReleaseHandle(int *handle)
{
    if (!handle)
        return SESSION_ERR_INVALID_ARG;
    // Holds the slot once it has left the map, so the session can be stopped without g_rqMutex and
    // other handles stay usable meanwhile.
    std::shared_ptr<RqHandle> h;
    {
        std::lock_guard<std::mutex> g(g_rqMutex);
        const auto it = g_handles.find(*handle);
        if (it == g_handles.end())
            return SESSION_ERR_INVALID_HANDLE;
        h = it->second;
        g_handles.erase(it);
    }
    std::lock_guard<std::mutex> g(h->opMutex);
    // Set under opMutex so that a connect which found the slot before the erase either finishes
    // first, and is stopped below, or sees the flag and gives up.
    h->released = true;
    h->stopCurrent();
    *handle = 0;
    return SESSION_OK;
}

int RQ_SetStreamCallback(int handle, RQ_StreamCallback cb, void *user)
{
    auto h = find(handle);
    if (!h)
        return SESSION_ERR_INVALID_HANDLE;
    h->callbacks->setStream(cb, user);
    return SESSION_OK;
}

int RQ_SetMsgCallback(int handle, RQ_MsgCallback cb, void *user)
{
    auto h = find(handle);
    if (!h)
        return SESSION_ERR_INVALID_HANDLE;
    h->callbacks->setMessage(cb, user);
    return SESSION_OK;
}

int RQ_SetEventCallback(int handle, RQ_EventCallback cb, void *user)
{
    auto h = find(handle);
    if (!h)
        return SESSION_ERR_INVALID_HANDLE;
    h->callbacks->setEvent(cb, user);
    return SESSION_OK;
}

int RQ_Connect(int handle, const TQ_RQConnectInfo *info)
{
    auto h = find(handle);
    if (!h)
        return SESSION_ERR_INVALID_HANDLE;
    if (!info)
        return SESSION_ERR_INVALID_ARG;
    // The fields are copied out, so the caller's struct is not needed after the call returns.
    const std::string address = fixedText(info->address, sizeof(info->address));
    const std::string user = fixedText(info->user, sizeof(info->user));
    std::string password = fixedText(info->password, sizeof(info->password));
    if (address.empty() || info->port == 0 || user.size() > wire::kMaxUser)
        return SESSION_ERR_INVALID_ARG;
    std::lock_guard<std::mutex> g(h->opMutex);
    // The handle was valid at find(), but a release or the exit handler may have come in before
    // opMutex was taken.
    if (h->released || g_rqExiting) {
        sodium_memzero(password.data(), password.size());
        return SESSION_ERR_INVALID_HANDLE;
    }
    // A connect replaces the handle's session; the old one calls back no more.
    h->stopCurrent();
    auto s =
        std::make_shared<ClientSession>(h->callbacks, tcpOpener(address, info->port), user, password, currentTiming());
    // Must stay after the construction above, which reads the password.
    sodium_memzero(password.data(), password.size());
    s->start();
    // Data calls see the new session only from here on; between stopCurrent() and this line they
    // report SESSION_ERR_NOT_CONNECTED.
    h->exchange(s);
    return SESSION_OK;
}

int RQ_Disconnect(int handle)
{
    auto h = find(handle);
    if (!h)
        return SESSION_ERR_INVALID_HANDLE;
    std::lock_guard<std::mutex> g(h->opMutex);
    // The slot and its callbacks remain, so the same handle can connect again.
    return h->stopCurrent() ? SESSION_OK : SESSION_ERR_NOT_CONNECTED;
}

int RQ_GetAVCodecInfo(int handle, TQ_AVCodecInfo *info)
{
    // Tested before the handle, so a null info with an unknown handle reports
    // SESSION_ERR_INVALID_ARG. RQ_Connect tests them the other way round.
    if (!info)
        return SESSION_ERR_INVALID_ARG;
    auto h = find(handle);
    if (!h)
        return SESSION_ERR_INVALID_HANDLE;
    auto s = h->current();
    return s ? s->avRecord(info) : SESSION_ERR_NOT_CONNECTED;
}

int RQ_SendTalkData(int handle, const char *data, int length, long long timestampMs)
{
    auto h = find(handle);
    if (!h)
        return SESSION_ERR_INVALID_HANDLE;
    // The shared_ptr keeps the session alive through the send even if another thread disconnects
    // or releases the handle.
    auto s = h->current();
    return s ? s->sendTalk(data, length, timestampMs) : SESSION_ERR_NOT_CONNECTED;
}

int RQ_SendCommand(int handle, int msgType, const char *record, int length)
{
    auto h = find(handle);
    if (!h)
        return SESSION_ERR_INVALID_HANDLE;
    auto s = h->current();
    return s ? s->sendCommand(msgType, record, length) : SESSION_ERR_NOT_CONNECTED;
}

} // extern "C"
