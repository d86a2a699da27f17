// Where an emulated device's pictures and sound come from. Loops are encoded
// once and shared by every device with the same settings, so many devices
// cost little CPU.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace emulator {

struct EncodedFrame {
    std::vector<std::uint8_t> data;
    bool key = false;
};

struct VideoLoop {
    int codec = 2; // 1 JPEG, 2 H.264
    int width = 0, height = 0;
    std::vector<EncodedFrame> frames; // played in order, then from the start
};

struct AudioLoop {
    int codec = 0; // 256..259
    int blockMs = 40;
    std::vector<std::vector<std::uint8_t>> blocks;
};

class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Null when the codec or size cannot be produced.
    virtual std::shared_ptr<const VideoLoop> video(int codec, int resolution, int fps, int keyInterval) = 0;
    virtual std::shared_ptr<const AudioLoop> audio(int codec, int rate) = 0;
    // Frames of a recording on the SD card: count frames from startMs of the
    // file, the clock showing the file position; the first is a key frame.
    // Null when the source cannot make them, or once stop is set (checked
    // between frames, so a replay's stop never waits for a whole chunk).
    virtual std::shared_ptr<const VideoLoop> replayVideo(int codec, int resolution, int fps, int keyInterval,
                                                         int startMs, int count, const std::atomic<bool> *stop)
    {
        (void)codec, (void)resolution, (void)fps, (void)keyInterval, (void)startMs, (void)count, (void)stop;
        return nullptr;
    }
    // One JPEG picture of the pattern; empty when none can be made.
    virtual std::vector<std::uint8_t> snapshot(int resolution) = 0;
    // Decodes talk audio the device received; empty when it cannot.
    virtual std::vector<std::int16_t> decodeTalk(int codec, int rate, const std::uint8_t *data, std::size_t n) = 0;
};

// The source the emulator uses unless a test gives its own.
std::shared_ptr<FrameSource> defaultFrameSource();

} // namespace emulator
