// Hook through which the peer-to-peer library gives the DID-addressed
// sessions their transport. Until it is set, connecting by DID is refused.
#pragma once

#include "client_session.h"

#include <functional>
#include <string>

namespace session {

using PeerOpener =
    std::function<ClientSession::OpenResult(const std::string &did, const std::atomic<bool> &cancel, const Timing &)>;

void setPeerOpener(PeerOpener opener);

} // namespace session
