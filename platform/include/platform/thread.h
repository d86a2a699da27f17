// Native threads with a joinable handle, the stand-in for the kernel thread calls
// the client and the libraries were written against.
#pragma once

#include <cstdint>

namespace platform {

using ThreadRoutine = unsigned long (*)(void *arg);

struct ThreadState;

// A handle owns a reference to the thread's state; the thread keeps its own, so
// closing the handle early never frees state the thread still uses.
class ThreadHandle {
public:
    ~ThreadHandle();
    ThreadHandle(const ThreadHandle &) = delete;
    ThreadHandle &operator=(const ThreadHandle &) = delete;

    // Waits for the routine to return. timeoutMs < 0 waits without limit.
    // True when the thread has ended.
    bool join(int timeoutMs = -1);
    bool finished() const;
    unsigned long exitCode() const;
    std::uint64_t id() const;

private:
    friend ThreadHandle *startThread(ThreadRoutine, void *, std::uint64_t *);
    explicit ThreadHandle(ThreadState *state);
    ThreadState *state_;
};

// Starts routine(arg) on a new thread. Returns null when the thread cannot be made.
ThreadHandle *startThread(ThreadRoutine routine, void *arg, std::uint64_t *threadId = nullptr);

// Releases the handle; the thread runs on detached if it has not ended.
void closeThread(ThreadHandle *handle);

std::uint64_t currentThreadId();

} // namespace platform
