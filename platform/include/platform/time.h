// Sleeps and clocks.
#pragma once

#include <cstdint>

namespace platform {

void sleepMs(std::uint32_t ms);

// Milliseconds of a monotonic clock: never jumps with the wall clock.
std::uint64_t monotonicMs();

// Milliseconds since the Unix epoch, wall clock.
std::uint64_t wallClockMs();

// A wake-up that one thread sleeps for and any thread may set or move: a
// later set replaces the earlier, and a ring that came before the sleep is
// kept for it.
class Alarm {
public:
    Alarm();
    ~Alarm();
    Alarm(const Alarm &) = delete;
    Alarm &operator=(const Alarm &) = delete;

    bool valid() const { return fd_ >= 0; }
    // Rings in ms from now; 0 or less: at once.
    void setIn(int ms);
    // Sleeps until it rings; false at once when the alarm is unusable.
    bool sleepUntilRing();

private:
    int fd_;
};

} // namespace platform
