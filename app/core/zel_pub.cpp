#include "zel_pub.h"
#include "TQ_CoreLog.h"

#include "platform/lock.h"
#include "platform/time.h"

#include <QDebug>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Lives for the whole process, so a late trace call never meets a dead lock.
platform::CriticalSection &traceLock()
{
    static platform::CriticalSection lock;
    return lock;
}

const unsigned int kTraceMask = 1;
const size_t kMaxPattern = 511;
const size_t kMaxQuotedValue = 128;

// Whether a reply field holds a password, whose value is never traced.
bool looksSecret(const char *key)
{
    std::string lower(key);
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("pwd") != std::string::npos || lower.find("pass") != std::string::npos;
}

} // namespace

int zel_pub_createThread(ZEL_THREAD_ROUTINE routine, void *arg, int creationFlags, bool closeAtOnce, ZEL_HANDLE *handle,
                         std::uint64_t *threadId)
{
    (void)creationFlags;
    std::uint64_t tid = 0;
    ZEL_HANDLE h = platform::startThread(routine, arg, &tid);
    const bool started = h != nullptr;
    if (threadId)
        *threadId = started ? tid : 0;
    // A closed handle is handed out as null, never as a dangling pointer; a
    // handle nobody receives is closed at once rather than leaked.
    if (started && (closeAtOnce || !handle)) {
        platform::closeThread(h);
        h = nullptr;
    }
    if (handle)
        *handle = h;
    return started ? 0 : -1;
}

bool zel_pub_waitThread(ZEL_HANDLE handle, int timeoutMs)
{
    return !handle || handle->join(timeoutMs);
}

void zel_pub_sleep(unsigned int ms)
{
    platform::sleepMs(ms);
}

void zel_pub_closeHandle(ZEL_HANDLE *handle)
{
    if (handle && *handle) {
        platform::closeThread(*handle);
        *handle = nullptr;
    }
}

void zel_pub_initTraceLock()
{
    traceLock();
}

void zel_pub_deleteTraceLock() {}

void zel_pub_trace(unsigned int level, const char *format, ...)
{
    bool enabled;
    {
        platform::Locker lock(traceLock());
        enabled = (level & kTraceMask) != 0;
    }
    if (!enabled) {
        qCDebug(lcCore, "zel_pub_trace() the trace switch is off for level %u", level);
        return;
    }
    char line[1024];
    va_list va;
    va_start(va, format);
    std::vsnprintf(line, sizeof line, format, va);
    va_end(va);
    qCDebug(lcCore, "zel_pub_trace() %s", line);
}

int zel_pub_getQuotedValue(const char *text, const char *key, char *dest, int destSize)
{
    if (!dest || destSize <= 0)
        return 0;
    std::memset(dest, 0, static_cast<size_t>(destSize));
    if (!text || !key)
        return 0;
    std::string pattern(key, std::min(std::strlen(key), kMaxPattern - 1));
    pattern += '"';
    const char *start = std::strstr(text, pattern.c_str());
    if (!start)
        return 0;
    start += pattern.size();
    const char *end = std::strchr(start, '"');
    if (!end)
        return 0;
    const size_t len = static_cast<size_t>(end - start);
    // The value and its terminator must fit, whatever the caller's buffer.
    if (len > kMaxQuotedValue || len + 1 > static_cast<size_t>(destSize))
        return 0;
    std::memcpy(dest, start, len);
    zel_pub_trace(1, "szResult: %s", looksSecret(key) ? "***" : dest);
    return 1;
}

int zel_pub_scanInt(const char *text, const char *pattern, int *dest)
{
    if (!text || !pattern || !dest)
        return 0;
    const char *found = std::strstr(text, pattern);
    if (!found)
        return 0;
    // The pattern is matched as plain text; it never becomes a format.
    const char *p = found + std::strlen(pattern);
    char *after = nullptr;
    errno = 0;
    const long value = std::strtol(p, &after, 10);
    if (after != p && errno == 0 && value >= INT_MIN && value <= INT_MAX)
        *dest = static_cast<int>(value);
    // Only the field itself is traced: the rest of a reply may hold secrets.
    zel_pub_trace(1, "SscanfInt]:%.*s%d", static_cast<int>(std::min(std::strlen(pattern), kMaxPattern)), pattern,
                  looksSecret(pattern) ? 0 : *dest);
    return 1;
}
