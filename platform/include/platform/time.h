// Sleeps and clocks.
#pragma once

#include <cstdint>

namespace platform {

void sleepMs(std::uint32_t ms);

// Milliseconds of a monotonic clock: never jumps with the wall clock.
std::uint64_t monotonicMs();

// Milliseconds since the Unix epoch, wall clock.
std::uint64_t wallClockMs();

} // namespace platform
