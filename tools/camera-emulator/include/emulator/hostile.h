// Hostile behaviours a device can take on, so the client's tests can attack
// it the way a broken or malicious camera would.
#pragma once

#include "session/transport.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace emulator {

enum class HostileMode {
    None,
    HugeJpeg,     // video frames become tiny JPEGs whose header claims 65500 x 65500
    GarbageVideo, // video frames become random bytes, marked as key frames
    TsWrap,       // frame time stamps start just below 2^32 and wrap a few seconds in
    StatusSpoof,  // connection status records sent as device messages, over and over
    SlowLoris,    // every byte goes out alone, a long pause after each
};

// The mode's name in control commands and configuration ("huge_jpeg", ...).
const char *hostileModeName(HostileMode mode);
bool parseHostileMode(const std::string &name, HostileMode *out);
// "none huge_jpeg ..." for help texts and errors.
std::string hostileModeNames();

// First time stamp under ts_wrap: the stamps wrap this long after it.
constexpr std::uint32_t kTsWrapLeadMs = 2000;

// A copy of a JPEG picture whose frame header claims width x height; empty
// when the picture has no frame header.
std::vector<std::uint8_t> jpegClaimingSize(const std::vector<std::uint8_t> &jpeg, int width, int height);

// A TCP transport that, while trickling, sends one byte per pause.
class TrickleTransport : public session::Transport {
public:
    explicit TrickleTransport(std::unique_ptr<session::Transport> inner) : inner_(std::move(inner)) {}
    void setTrickle(int pauseMs) { pauseMs_ = pauseMs; }
    bool trickling() const { return pauseMs_ > 0; }

    platform::IoResult sendAll(const void *data, std::size_t n, int timeoutMs) override;
    platform::IoResult recvAll(void *data, std::size_t n, int timeoutMs) override
    {
        return inner_->recvAll(data, n, timeoutMs);
    }
    platform::IoResult waitReadable(int timeoutMs) override { return inner_->waitReadable(timeoutMs); }
    void shutdown() override
    {
        down_ = true;
        inner_->shutdown();
    }
    bool linkLost() const override { return inner_->linkLost(); }

private:
    std::unique_ptr<session::Transport> inner_;
    std::atomic<int> pauseMs_{0};
    std::atomic<bool> down_{false};
};

} // namespace emulator
