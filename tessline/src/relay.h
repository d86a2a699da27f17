// The relaying device: one per library, started by the servers through a
// listening session, forwarding between one client and one device.
#pragma once

#include "tessline/wire/did.h"

#include <cstdint>

namespace tessline {

enum RelayState : std::uint8_t { RelayIdle = 0, RelayLoggedIn = 1, RelayForwarding = 2, RelayStopping = 3 };

// Stores the share flag and stops a running relay (waiting for it). 0.
int shareBandwidth(std::uint8_t on);
// MSG_SDEV_RUN: starts the relay when sharing is on and none runs.
void startRelay(const DidParts &ownDid);
// State 3 and wait for the thread.
void stopRelay();
// Tessline_Initialize: share flag off, block cleared.
void resetRelay();
std::uint8_t relayState();

} // namespace tessline
