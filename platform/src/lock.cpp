/*
 * Lets threads wait for a flag guarded by a mutex; a manual event stays set until reset, any other
 * clears as one waiter passes.
 */
#include "platform/lock.h"

#include <chrono>

namespace platform {

void Event::set()
{
    {
        std::lock_guard<std::mutex> g(m_);
        set_ = true;
    }
    if (manual_)
        cv_.notify_all();
    else
        cv_.notify_one();
}

void Event::reset()
{
    std::lock_guard<std::mutex> g(m_);
    set_ = false;
}

bool Event::wait(int timeoutMs)
{
    std::unique_lock<std::mutex> l(m_);
    bool ok = true;
    if (timeoutMs < 0)
        cv_.wait(l, [this] { return set_; });
    else
        ok = cv_.wait_for(l, std::chrono::milliseconds(timeoutMs), [this] { return set_; });
    // Cleared under the lock that saw it set, so no second waiter passes.
    if (ok && !manual_)
        set_ = false;
    return ok;
}

} // namespace platform
