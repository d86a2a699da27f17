// Native thread helpers and two extractors for reply texts.
#pragma once

#include "platform/thread.h"

#include <cstdint>

using ZEL_THREAD_ROUTINE = platform::ThreadRoutine; // unsigned long (*)(void *)
using ZEL_HANDLE = platform::ThreadHandle *;

// Starts routine(arg) on a new thread. The handle goes to *handle (null when
// no thread was made, or when closeAtOnce released it at once; with no place
// for the handle it is released at once too) and the thread
// identifier to *threadId. Returns 0 when the thread runs, -1 otherwise.
// creationFlags is accepted for the callers' sake; 0 is the only value in use.
int zel_pub_createThread(ZEL_THREAD_ROUTINE routine, void *arg, int creationFlags, bool closeAtOnce, ZEL_HANDLE *handle,
                         std::uint64_t *threadId);

// Waits for the thread of the handle to end; timeoutMs < 0 waits without limit.
// True when it has ended (also for a null handle).
bool zel_pub_waitThread(ZEL_HANDLE handle, int timeoutMs = -1);

void zel_pub_sleep(unsigned int ms);

// Closes the handle the variable holds and sets the variable to null.
void zel_pub_closeHandle(ZEL_HANDLE *handle);

// The trace lock: the program entry makes it before the main window and drops it
// before the event loop. Tracing stays safe outside that span.
void zel_pub_initTraceLock();
void zel_pub_deleteTraceLock();

// Diagnostic trace, written when level shares a bit with the trace mask (1).
void zel_pub_trace(unsigned int level, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Copies the text between the double quotes that follow key (key + '"') into
// dest, which is zero-filled first. Returns 1 when copied, 0 when the key or the
// closing quote is missing, or the value is longer than 128 characters or does
// not fit dest with its terminator.
int zel_pub_getQuotedValue(const char *text, const char *key, char *dest, int destSize);

// Finds pattern in text and reads the decimal number right after it into *dest,
// which keeps its value when no number follows. Returns 1 when the pattern was
// found, 0 otherwise.
int zel_pub_scanInt(const char *text, const char *pattern, int *dest);
