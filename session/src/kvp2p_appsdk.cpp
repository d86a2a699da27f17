/*
 * Offers a C interface that addresses camera sessions by DID. Each DID has a slot in g_peers that
 * holds its callbacks and at most one current session, so callbacks can be set before connecting
 * and outlast a reconnect. g_kvMutex guards the map, the opener and the initialised state, while a
 * slot's opMutex puts its connects and disconnects in sequence. KVP2P_Initialize must succeed
 * before KVP2P_Connect is accepted.
 */
#include "session/kvp2p_appsdk.h"

#include "callbacks.h"
#include "client_session.h"
#include "peer_opener.h"
#include "session/handshake.h"

#include "tessline/tessline_api.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace session {
namespace {

using P2PCallbacks = CallbackSet<std::string, KVP2P_StreamCallback, KVP2P_MsgCallback, KVP2P_EventCallback>;

constexpr std::size_t kMaxDid = 63;
// The entry of the client's role; the other ("CAMERA") is a device's.
constexpr char kViewPrefix[] = "VIEW";

using Peer = SessionSlot<P2PCallbacks>;

std::mutex g_kvMutex;
bool g_initialised = false;
std::vector<TQ_P2PInitEntry> g_servers;
PeerOpener g_opener;
std::map<std::string, std::shared_ptr<Peer>> g_peers;
std::atomic<bool> g_kvExiting{false};
std::once_flag g_kvExitHandler;

void retireKvAtExit()
{
    retireAll(g_kvMutex, g_kvExiting, g_peers);
}

bool validDid(const char *did)
{
    // Looks at no more than 64 bytes, so an unterminated string is not read further. A DID of 63
    // characters passes; one of 64 is refused.
    return did && did[0] != '\0' && strnlen(did, kMaxDid + 1) <= kMaxDid;
}

// The peer for a DID; created on first use when create is set.
std::shared_ptr<Peer> peerFor(const char *did, bool create)
{
    if (!validDid(did))
        return nullptr;
    // Held only for the map access. The shared_ptr keeps the slot alive for the caller after the
    // lock is gone.
    std::lock_guard<std::mutex> g(g_kvMutex);
    auto it = g_peers.find(did);
    if (it != g_peers.end())
        return it->second;
    if (!create)
        return nullptr;
    auto p = std::make_shared<Peer>(did);
    g_peers[did] = p;
    return p;
}

} // namespace

void setPeerOpener(PeerOpener opener)
{
    // An opener set before KVP2P_Initialize is kept by it, and one set later serves only the
    // connects that follow.
    std::lock_guard<std::mutex> g(g_kvMutex);
    g_opener = std::move(opener);
}

} // namespace session

using namespace session;

extern "C" {

int KVP2P_GetSdkVer(char *buffer, int length)
{
    return packedVersion(buffer, length, "veldanor P2P session");
}

int KVP2P_Initialize(const TQ_P2PInitEntry *entries, int count)
{
    if (!entries || count <= 0 || count > 16)
        return SESSION_ERR_INVALID_ARG;
    if (!cryptoInit())
        return SESSION_ERR_INTERNAL;
    // Held to the end, so a concurrent second call waits and then finds the work done. Its own
    // entries are then ignored.
    std::lock_guard<std::mutex> g(g_kvMutex);
    if (g_initialised)
        return SESSION_OK;
    // Copied so that the terminators can be written without touching the caller's array. view
    // points into this copy, which must not be resized while view is in use.
    std::vector<TQ_P2PInitEntry> copy(entries, entries + count);
    const TQ_P2PInitEntry *view = nullptr;
    for (auto &e : copy) {
        // Kept NUL-terminated whatever the caller passed.
        e.prefix[sizeof(e.prefix) - 1] = '\0';
        e.initString[sizeof(e.initString) - 1] = '\0';
        if (!view && std::strcmp(e.prefix, kViewPrefix) == 0)
            view = &e;
    }
    if (!view)
        return SESSION_ERR_INVALID_ARG;
    // Already initialised is fine: a device in the same process may have done it.
    const int rc = Tessline_Initialize(view->initString);
    // On this path g_initialised is still false, so the caller may try again.
    if (rc < 0 && rc != TESSLINE_ERR_ALREADY_INITIALIZED)
        return SESSION_ERR_INTERNAL;
    g_servers = std::move(copy);
    if (!g_opener)
        g_opener = tesslineOpener();
    g_initialised = true;
    // Registered once the library runs, so it goes before the statics made so far.
    std::call_once(g_kvExitHandler, [] { std::atexit(retireKvAtExit); });
    return SESSION_OK;
}

int KVP2P_Connect(const char *did, const char *user, const char *password)
{
    if (!validDid(did) || !user || !password || std::strlen(user) > wire::kMaxUser)
        return SESSION_ERR_INVALID_ARG;
    // The opener is copied out so that g_kvMutex is free while an old session is being stopped,
    // which would otherwise hold up every other DID.
    PeerOpener opener;
    {
        std::lock_guard<std::mutex> g(g_kvMutex);
        if (!g_initialised)
            return SESSION_ERR_NOT_INITIALISED;
        opener = g_opener;
    }
    if (!opener)
        return SESSION_ERR_NO_TRANSPORT;
    auto p = peerFor(did, true);
    std::lock_guard<std::mutex> g(p->opMutex);
    if (p->released || g_kvExiting)
        return SESSION_ERR_NOT_INITIALISED; // the process is ending
    // The old session leaves the slot before it is stopped, so senders get
    // SESSION_ERR_NOT_CONNECTED instead of a session that is going down.
    if (auto old = p->exchange(nullptr))
        old->stop();
    // The opener runs with this copy, because the caller's did pointer need not outlive the call.
    const std::string d(did);
    auto s = std::make_shared<ClientSession>(
        p->callbacks, [opener, d](const std::atomic<bool> &cancel, const Timing &t) { return opener(d, cancel, t); },
        user, password, currentTiming());
    // Started before it is put in the slot, so senders cannot pick up a session that has not been
    // started. SESSION_OK tells only that much, not that the device answered.
    s->start();
    p->exchange(s);
    return SESSION_OK;
}

int KVP2P_Disconnect(const char *did)
{
    // An invalid DID ends up here as not connected too, since peerFor() returns null for both.
    auto p = peerFor(did, false);
    if (!p)
        return SESSION_ERR_NOT_CONNECTED;
    std::lock_guard<std::mutex> g(p->opMutex);
    auto old = p->exchange(nullptr);
    if (!old)
        return SESSION_ERR_NOT_CONNECTED;
    old->stop();
    return SESSION_OK;
}

int KVP2P_GetAVCodecInfo(const char *did, TQ_AVCodecInfo *info)
{
    if (!info)
        return SESSION_ERR_INVALID_ARG;
    auto p = peerFor(did, false);
    // The local shared_ptr keeps the session alive through the call even if a disconnect empties
    // the slot meanwhile. opMutex is not taken, so this does not wait for a connect or disconnect;
    // the two send functions work the same way.
    auto s = p ? p->current() : nullptr;
    return s ? s->avRecord(info) : SESSION_ERR_NOT_CONNECTED;
}

int KVP2P_SendTalkData(const char *did, const char *data, int length, long long timestampMs)
{
    auto p = peerFor(did, false);
    auto s = p ? p->current() : nullptr;
    return s ? s->sendTalk(data, length, timestampMs) : SESSION_ERR_NOT_CONNECTED;
}

int KVP2P_SendCommand(const char *did, int msgType, const char *record, int length)
{
    auto p = peerFor(did, false);
    auto s = p ? p->current() : nullptr;
    return s ? s->sendCommand(msgType, record, length) : SESSION_ERR_NOT_CONNECTED;
}

int KVP2P_SetStreamCallback(const char *did, KVP2P_StreamCallback cb, void *user)
{
    // With create set, null can only mean an invalid DID.
    auto p = peerFor(did, true);
    if (!p)
        return SESSION_ERR_INVALID_ARG;
    p->callbacks->setStream(cb, user);
    return SESSION_OK;
}

int KVP2P_SetMsgCallback(const char *did, KVP2P_MsgCallback cb, void *user)
{
    auto p = peerFor(did, true);
    if (!p)
        return SESSION_ERR_INVALID_ARG;
    p->callbacks->setMessage(cb, user);
    return SESSION_OK;
}

int KVP2P_SetEventCallback(const char *did, KVP2P_EventCallback cb, void *user)
{
    auto p = peerFor(did, true);
    if (!p)
        return SESSION_ERR_INVALID_ARG;
    p->callbacks->setEvent(cb, user);
    return SESSION_OK;
}

} // extern "C"
