// Locks with the semantics of a recursive critical section, and a manual/auto
// reset event for waking waiting threads.
#pragma once

#include <condition_variable>
#include <mutex>

namespace platform {

class CriticalSection {
public:
    void enter() { m_.lock(); }
    bool tryEnter() { return m_.try_lock(); }
    void leave() { m_.unlock(); }

    // Lets std::lock_guard and std::unique_lock take it directly.
    void lock() { enter(); }
    void unlock() { leave(); }

private:
    std::recursive_mutex m_;
};

class Locker {
public:
    explicit Locker(CriticalSection &cs) : cs_(cs) { cs_.enter(); }
    ~Locker() { cs_.leave(); }
    Locker(const Locker &) = delete;
    Locker &operator=(const Locker &) = delete;

private:
    CriticalSection &cs_;
};

class Event {
public:
    explicit Event(bool manualReset = false, bool initiallySet = false) : manual_(manualReset), set_(initiallySet) {}

    void set();
    void reset();
    // timeoutMs < 0 waits without limit; true when the event was set.
    bool wait(int timeoutMs = -1);

private:
    std::mutex m_;
    std::condition_variable cv_;
    const bool manual_;
    bool set_;
};

} // namespace platform
