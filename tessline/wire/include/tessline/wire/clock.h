// The library's clock. Every duration is written in the protocol's own
// milliseconds; tests speed all of them up at once with a time scale.
#pragma once

#include <cstdint>

namespace tessline {

// How many times faster than real time the library runs (1 to 40). Set it
// before sessions open; the exported library always runs at 1.
void setTimeScale(int factor);
int timeScale();

// Monotonic milliseconds and seconds on the scaled clock.
std::uint64_t nowMs();
std::uint32_t nowSeconds();
void sleepFor(std::uint32_t ms);
// A wait of ms on the scaled clock, in real milliseconds (at least 1).
int realWaitMs(int ms);

} // namespace tessline
