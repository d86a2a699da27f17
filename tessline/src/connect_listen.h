// Client connect and device listen: the two ways a session is set up.
#pragma once

#include "did.h"

#include <cstdint>

namespace tessline {

int QRVN_Connect_Do(const DidParts &did, std::uint8_t flags, std::uint16_t udpPort, const char *serverString);
int connectBreak();

int QRVN_Listen_Do(const DidParts &did, std::uint32_t timeoutSec, std::uint16_t udpPort, std::uint8_t bEnableInternet);
int listenBreak();
// 1 when the servers accepted a login less than 61 s ago.
int loginStatus();

// Breaks every running connect and listen and waits until they have returned.
void breakAllAndWait();

// Sends one empty message to each adapter's directed broadcast address
// (loopback, 169.254 and adapters without a broadcast address skipped).
void lanBroadcast(int fd, std::uint8_t type, std::uint16_t port);

} // namespace tessline
