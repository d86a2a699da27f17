// The library-wide state that Tessline_Initialize resets, and the one mutex.
#pragma once

#include "tessline/tessline_api.h"

#include "platform/lock.h"
#include "platform/udp.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tessline {

constexpr int kServerCount = 3;
constexpr std::uint16_t kServerPort = 32100;
constexpr std::size_t kServerStringCopy = 256;
constexpr std::size_t kHostNameLength = 255;
constexpr std::size_t kDecodedServerSize = 1024;
constexpr std::size_t kLoginKeySize = 256;

struct LibraryState {
    std::atomic<bool> initialised{false};
    char serverString[kServerStringCopy + 1] = {};
    char hostNames[kServerCount][kHostNameLength + 1] = {};
    platform::Ipv4Endpoint serverAddrs[kServerCount];
    st_Tessline_NetInfo netInfo = {};
    std::uint32_t lastDetectionTime = 0;
    int lastSlot = 0;
    std::uint16_t portFrom = 0;
    std::uint16_t portTo = 0;
    std::uint16_t portNext = 0;
    // Each break call counts up; a connect or listen is broken once the count
    // differs from the one it saw when it started.
    std::atomic<std::uint32_t> connectBreaks{0};
    std::atomic<std::uint32_t> listenBreaks{0};
    std::atomic<std::uint32_t> listenTimeoutSec{0};
    std::atomic<std::uint32_t> lastLoginTime{0};
    // Connects and listens running; DeInitialize breaks them and waits.
    std::atomic<int> activeCalls{0};
    // Set by DeInitialize while it ends the library (under gSessionMutex): no
    // connect or listen starts any more.
    bool ending = false;
    char loginKey[kLoginKeySize] = {};
};

LibraryState &library();
// gSessionMutex: guards the slot table and every session's lists and buffers.
// Never held across a sleep or a wait.
platform::CriticalSection &sessionMutex();

// The library's own copy of the login key (empty when none was given).
void setLoginKey(const char *key);
void copyLoginKey(char *out, std::size_t size);
// Descrambles with the library's copy of the login key.
int QRVN_DescrambleWithListenKey(const unsigned char *in, int n, unsigned char *out, int outSize);
// Scrambles with the library's copy of the login key.
int QRVN_ScrambleWithListenKey(const unsigned char *in, int n, unsigned char *out, int outSize);

// Decodes a server string and cuts it into at most three host names.
void splitServerNames(const char *serverString, char names[kServerCount][kHostNameLength + 1]);

} // namespace tessline
