/*
 * Builds the shared LibraryState and the session mutex on first use, and keeps the login key
 * behind a lock of its own. copyLoginKey hands out a copy taken under that lock. Server strings
 * are decoded and cut at commas into fixed-size host name slots.
 */
#include "library_state.h"

#include "tessline/wire/server_string.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace tessline {
namespace {

std::mutex gKeyMutex;

} // namespace

LibraryState &library()
{
    static LibraryState state;
    return state;
}

platform::CriticalSection &sessionMutex()
{
    static platform::CriticalSection mutex;
    return mutex;
}

void setLoginKey(const char *key)
{
    std::lock_guard<std::mutex> lock(gKeyMutex);
    std::snprintf(library().loginKey, kLoginKeySize, "%s", key ? key : "");
}

void copyLoginKey(char *out, std::size_t size)
{
    // A size of 0 would wrap round in the subtraction below and leave no room for the terminator.
    if (size == 0)
        return;
    std::lock_guard<std::mutex> lock(gKeyMutex);
    const char *key = library().loginKey;
    const std::size_t length = strnlen(key, std::min(size, kLoginKeySize) - 1);
    std::memcpy(out, key, length);
    out[length] = '\0';
}

void splitServerNames(const char *serverString, char names[kServerCount][kHostNameLength + 1])
{
    std::memset(names, 0, kServerCount * (kHostNameLength + 1));
    // One byte short of the buffer, so the decoded text always stays terminated.
    char decoded[kDecodedServerSize] = {};
    (void)QRVN_DecodeServerString(serverString, decoded, static_cast<int>(kDecodedServerSize - 1));
    // A name counts only when a comma follows it: "a,b" yields just "a", and "a,b," yields both.
    // The memset above terminates names cut at 255 characters.
    int slot = 0;
    const char *start = decoded;
    for (const char *comma = std::strchr(start, ','); comma && slot < kServerCount;
         start = comma + 1, comma = std::strchr(start, ',')) {
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(comma - start), kHostNameLength);
        std::memcpy(names[slot++], start, n);
    }
}

} // namespace tessline
