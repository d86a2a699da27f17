// Client connect and device listen: the two ways a session is set up.
#pragma once

#include <cstdint>
#include <functional>

namespace tessline {

// Connect (QRVN_Connect_Do, in tessline_internal.h) and listen both check the
// DID text first (-4), then the library's state (-1), their arguments (-5,
// listen) and the DID's parts (-4).
int connectBreak();

// loginKeyText: the login key is the text after its first ':'.
int QRVN_Listen_Do(const char *didText, std::uint32_t timeoutSec, std::uint16_t udpPort, std::uint8_t bEnableInternet,
                   const char *loginKeyText);
int listenBreak();
// 1 when the servers accepted a login less than 61 s ago.
int loginStatus();

// DeInitialize's start: from now on no connect or listen starts; breaks every
// running one and waits until they have returned. False when the library is
// not initialised or already ending.
bool breakAllAndWait();

// Tests only: runs at the start of every connect and listen, before it counts
// as running for DeInitialize.
void setCallStartHook(std::function<void()> hook);

// Sends one empty message to each adapter's directed broadcast address
// (loopback, 169.254 and adapters without a broadcast address skipped).
void lanBroadcast(int fd, std::uint8_t type, std::uint16_t port);

} // namespace tessline
