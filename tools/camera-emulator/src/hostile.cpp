/*
 * Translates hostile modes to names and back through one table, and supplies two of the
 * misbehaviours: a JPEG whose header claims another size, and a transport that sends one byte at a
 * time with pauses.
 */
#include "emulator/hostile.h"

#include "platform/time.h"

#include <algorithm>

namespace emulator {

namespace {

const std::pair<HostileMode, const char *> kModes[] = {
    {HostileMode::None, "none"},
    {HostileMode::HugeJpeg, "huge_jpeg"},
    {HostileMode::GarbageVideo, "garbage_video"},
    {HostileMode::TsWrap, "ts_wrap"},
    {HostileMode::StatusSpoof, "status_spoof"},
    {HostileMode::SlowLoris, "slow_loris"},
};

} // namespace

const char *hostileModeName(HostileMode mode)
{
    for (const auto &m : kModes)
        if (m.first == mode)
            return m.second;
    return "none";
}

// *out is written only on a match, so the caller's value survives an unknown name.
bool parseHostileMode(const std::string &name, HostileMode *out)
{
    for (const auto &m : kModes)
        if (name == m.second) {
            *out = m.first;
            return true;
        }
    return false;
}

std::string hostileModeNames()
{
    std::string s;
    for (const auto &m : kModes)
        s += (s.empty() ? "" : " ") + std::string(m.second);
    return s;
}

std::vector<std::uint8_t> jpegClaimingSize(const std::vector<std::uint8_t> &jpeg, int width, int height)
{
    std::vector<std::uint8_t> out = jpeg;
    // Walk the marker segments up to the first start-of-frame.
    std::size_t i = 2;
    while (i + 9 < out.size() && out[i] == 0xff) {
        const std::uint8_t marker = out[i + 1];
        const std::size_t len = (std::size_t(out[i + 2]) << 8) | out[i + 3];
        if (marker >= 0xc0 && marker <= 0xc3) {
            // Height comes before width, high byte first: 1080 is stored as 04 38.
            out[i + 5] = static_cast<std::uint8_t>(height >> 8);
            out[i + 6] = static_cast<std::uint8_t>(height);
            out[i + 7] = static_cast<std::uint8_t>(width >> 8);
            out[i + 8] = static_cast<std::uint8_t>(width);
            return out;
        }
        // The length counts its own two bytes but not the marker's two: a segment at 2 with length
        // 16 puts the next one at 20.
        i += 2 + len;
    }
    return {};
}

platform::IoResult TrickleTransport::sendAll(const void *data, std::size_t n, int timeoutMs)
{
    // Read once, so a new pause takes effect with the next call, not in the middle of this one.
    const int pause = pauseMs_;
    if (pause <= 0)
        return inner_->sendAll(data, n, timeoutMs);
    const auto *p = static_cast<const std::uint8_t *>(data);
    for (std::size_t i = 0; i < n; ++i) {
        const platform::IoResult r = inner_->sendAll(p + i, 1, timeoutMs);
        if (r != platform::IoResult::Ok)
            return r;
        // Sleeps in steps of at most 10 ms so that down_ is noticed soon; a pause of 25 becomes
        // 10, 10 and 5.
        for (int waited = 0; waited < pause && !down_; waited += 10)
            platform::sleepMs(static_cast<std::uint32_t>(std::min(10, pause - waited)));
        if (down_)
            return platform::IoResult::Closed;
    }
    return platform::IoResult::Ok;
}

} // namespace emulator
