// Hook through which the peer-to-peer library gives the DID-addressed
// sessions their transport. Until it is set, connecting by DID is refused.
#pragma once

#include "client_session.h"

#include <atomic>
#include <functional>
#include <string>

namespace session {

using PeerOpener =
    std::function<ClientSession::OpenResult(const std::string &did, const std::atomic<bool> &cancel, const Timing &)>;

void setPeerOpener(PeerOpener opener);

// Whether connects search the LAN first (Session_SetP2PLanSearch).
bool peerLanSearch();

// The opener over the peer-to-peer library, which must be initialised.
PeerOpener tesslineOpener();

// What a failed library connect means to the caller: the status and value it
// reports, or stopped when the session's own stop cancelled the connect.
struct ConnectOutcome {
    int status = SESSION_STATUS_CONNECT_FAILED;
    int reason = SESSION_REASON_UNREACHABLE;
    bool stopped = false;
};
// rc: the library's negative result; timedOut: the opener cancelled the
// connect because its connect time-out passed.
ConnectOutcome outcomeOfConnect(int rc, bool timedOut);

} // namespace session
