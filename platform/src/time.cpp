/*
 * Supplies sleeping, millisecond clocks and a one-shot alarm on a kernel timer. setIn() arms the
 * alarm, replacing an earlier setting, and sleepUntilRing() blocks until it expires.
 */
#include "platform/time.h"

#include <cerrno>
#include <chrono>
#include <sys/timerfd.h>
#include <thread>
#include <unistd.h>

namespace platform {

void sleepMs(std::uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::uint64_t monotonicMs()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uint64_t wallClockMs()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

Alarm::Alarm() : fd_(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC)) {}

Alarm::~Alarm()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void Alarm::setIn(int ms)
{
    if (fd_ < 0)
        return;
    itimerspec when{};
    if (ms > 0) {
        when.it_value.tv_sec = ms / 1000;
        // 1500 ms becomes 1 s and 500,000,000 ns, keeping tv_nsec below the one second the call
        // allows.
        when.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    } else {
        when.it_value.tv_nsec = 1; // a zero time would disarm it
    }
    (void)::timerfd_settime(fd_, 0, &when, nullptr);
}

bool Alarm::sleepUntilRing()
{
    if (fd_ < 0)
        return false;
    std::uint64_t rings = 0;
    for (;;) {
        // Reading resets the expiry count, so the next call blocks until setIn() arms the timer
        // again and it expires.
        if (::read(fd_, &rings, sizeof rings) == static_cast<ssize_t>(sizeof rings))
            return true;
        if (errno != EINTR)
            return false;
    }
}

} // namespace platform
