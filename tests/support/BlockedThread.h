// Tells when a thread of this process has gone to sleep in the kernel: in a
// blocking call or a wait. A test that must show a call woken from its wait
// waits for this before it wakes it, instead of pausing and hoping.
#pragma once

#include "TestWait.h"

#include <fstream>
#include <iterator>
#include <string>

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace testsupport {

// The calling thread's id, as the kernel counts threads.
inline pid_t threadId()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

// Whether thread tid of this process sleeps now.
inline bool threadSleeps(pid_t tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The state follows the name, which is in brackets and may hold anything.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size())
        return false;
    const char state = stat[close + 2];
    return state == 'S' || state == 'D';
}

// Waits until thread tid (0 while it has not said its id) sleeps; true when
// it did within the limit.
template <typename Tid> bool waitUntilAsleep(const Tid &tid, int ms = kDefaultWaitMs)
{
    return waitUntil([&] { return tid != 0 && threadSleeps(tid); }, ms);
}

} // namespace testsupport
