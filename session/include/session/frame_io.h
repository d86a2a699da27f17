// Reads and writes protocol frames over a transport; after login it seals
// every frame with the session's keys. One reader thread; writers from any
// thread.
#pragma once

#include "session/transport.h"
#include "session/wire.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace session {

// Timeout: no frame began in time. Stalled: one began but did not end in
// time; the stream is then out of step and must be closed.
enum class ReadStatus { Ok, Timeout, Stalled, Closed, Malformed, Error };

class FrameIo {
public:
    explicit FrameIo(Transport &transport) : t_(transport) {}
    ~FrameIo();

    // Waits at most waitMs for a frame to begin; the rest of it must follow
    // within bodyMs of its first byte. Malformed: bad magic, unknown kind,
    // over the cap, a sealed frame before setKeys, or the stream ended inside
    // the frame.
    ReadStatus readFrame(wire::Header *h, std::vector<std::uint8_t> *body, int waitMs, int bodyMs);
    platform::IoResult writeFrame(std::uint8_t kind, const std::uint8_t *body, std::size_t n, int timeoutMs);

    // From now on sealed frames use these keys.
    void setKeys(const std::uint8_t sendKey[wire::kKeySize], const std::uint8_t recvKey[wire::kKeySize]);
    bool sealed() const { return keyed_; }
    // Frames with a longer body are malformed; 0 lifts the limit.
    void limitBody(std::size_t maxBody) { bodyCap_ = maxBody; }

    // Reads one frame that must be sealed, and opens it. Malformed also for a
    // frame that fails authentication or whose inner kind or size is wrong.
    ReadStatus readSealed(std::uint8_t *inner, std::vector<std::uint8_t> *payload, int waitMs, int bodyMs);
    // Opens a sealed frame read with readFrame.
    ReadStatus openSealed(const wire::Header &h, const std::vector<std::uint8_t> &body, std::uint8_t *inner,
                          std::vector<std::uint8_t> *payload);
    // Seals [inner][prefix][data] into one frame.
    platform::IoResult writeSealed(std::uint8_t inner, const std::uint8_t *prefix, std::size_t prefixLen,
                                   const std::uint8_t *data, std::size_t n, int timeoutMs);
    // Bytes as they stand, under the write lock (tests and the hostile emulator).
    platform::IoResult writeRaw(const void *data, std::size_t n, int timeoutMs);

private:
    Transport &t_;
    std::mutex writeMutex_;
    bool keyed_ = false;
    std::size_t bodyCap_ = 0;
    std::uint8_t sendKey_[wire::kKeySize] = {};
    std::uint8_t recvKey_[wire::kKeySize] = {};
    std::uint64_t sendCounter_ = 0;
    std::uint64_t recvCounter_ = 0;
    std::vector<std::uint8_t> sealBuf_;
};

} // namespace session
