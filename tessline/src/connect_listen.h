// Client connect and device listen: the two ways a session is set up.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace tessline {

// Both check the DID text first (-4), then the library's state (-1), their
// arguments (-5, listen) and the DID's parts (-4).
// cancel, when given, ends this connect alone (-19), also while it waits for
// the servers' detection; Tessline_Connect_Break ends every connect.
int QRVN_Connect_Do(const char *didText, std::uint8_t flags, std::uint16_t udpPort, const char *serverString,
                    const std::atomic<bool> *cancel = nullptr);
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
