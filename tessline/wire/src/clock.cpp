/*
 * Scales a steady clock by one shared factor and divides waits by the same factor, so readings and
 * waits stay in step.
 */
#include "tessline/wire/clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace tessline {
namespace {

std::atomic<int> gScale{1};

std::uint64_t realMicros()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

void setTimeScale(int factor)
{
    gScale.store(std::clamp(factor, 1, 40));
}

int timeScale()
{
    return gScale.load();
}

std::uint64_t nowMs()
{
    // Multiplying first keeps fractions: 1500 microseconds at scale 40 give 60 ms, not 40.
    return realMicros() * static_cast<std::uint64_t>(timeScale()) / 1000;
}

std::uint32_t nowSeconds()
{
    return static_cast<std::uint32_t>(nowMs() / 1000);
}

void sleepFor(std::uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::microseconds(std::uint64_t{ms} * 1000 / timeScale()));
}

int realWaitMs(int ms)
{
    // 30 ms at scale 40 would divide to 0.
    return std::max(1, ms / timeScale());
}

} // namespace tessline
