/*
 * Starts detached pthreads and lets a handle wait for them through a shared, reference-counted
 * state. The new thread and its handle hold one reference each, so either can go first and the
 * last one out frees the state. A mutex guards the start flag, the finish flag, the thread id and
 * the exit code, and a condition variable signals both flags.
 */
#include "platform/thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

struct ThreadState {
    ThreadRoutine routine = nullptr;
    void *arg = nullptr;
    std::mutex m;
    std::condition_variable cv;
    bool started = false;
    bool done = false;
    unsigned long exitCode = 0;
    std::uint64_t tid = 0;
    pthread_t native{};
    std::atomic<int> refs{2}; // the handle and the thread
};

static void release(ThreadState *s)
{
    if (s->refs.fetch_sub(1) == 1)
        delete s;
}

static void *trampoline(void *p)
{
    auto *s = static_cast<ThreadState *>(p);
    {
        std::lock_guard<std::mutex> g(s->m);
        s->tid = currentThreadId();
        s->started = true;
    }
    s->cv.notify_all();
    const unsigned long rc = s->routine(s->arg);
    {
        std::lock_guard<std::mutex> g(s->m);
        s->exitCode = rc;
        s->done = true;
    }
    s->cv.notify_all();
    release(s);
    return nullptr;
}

ThreadHandle::ThreadHandle(ThreadState *state) : state_(state) {}

ThreadHandle::~ThreadHandle()
{
    release(state_);
}

bool ThreadHandle::join(int timeoutMs)
{
    std::unique_lock<std::mutex> l(state_->m);
    if (timeoutMs < 0) {
        state_->cv.wait(l, [this] { return state_->done; });
        return true;
    }
    return state_->cv.wait_for(l, std::chrono::milliseconds(timeoutMs), [this] { return state_->done; });
}

bool ThreadHandle::finished() const
{
    std::lock_guard<std::mutex> g(state_->m);
    return state_->done;
}

// Gives 0 until the routine has returned, so check finished() or join() first to tell that from a
// real 0.
unsigned long ThreadHandle::exitCode() const
{
    std::lock_guard<std::mutex> g(state_->m);
    return state_->exitCode;
}

std::uint64_t ThreadHandle::id() const
{
    std::lock_guard<std::mutex> g(state_->m);
    return state_->tid;
}

ThreadHandle *startThread(ThreadRoutine routine, void *arg, std::uint64_t *threadId)
{
    if (!routine)
        return nullptr;
    auto *s = new ThreadState;
    s->routine = routine;
    s->arg = arg;
    if (pthread_create(&s->native, nullptr, trampoline, s) != 0) {
        // No thread took up its reference, so the state is deleted outright instead of released.
        delete s;
        return nullptr;
    }
    pthread_detach(s->native); // joining goes through the state, so any handle can wait
    auto *h = new ThreadHandle(s);
    // The new thread records its own id, so the caller waits for that; reading at once could give
    // 0.
    if (threadId) {
        std::unique_lock<std::mutex> l(s->m);
        s->cv.wait(l, [s] { return s->started; });
        *threadId = s->tid;
    }
    return h;
}

// Drops the handle only; a running thread carries on.
void closeThread(ThreadHandle *handle)
{
    delete handle;
}

std::uint64_t currentThreadId()
{
    return static_cast<std::uint64_t>(::syscall(SYS_gettid));
}

} // namespace platform
