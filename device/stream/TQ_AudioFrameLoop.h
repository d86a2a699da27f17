// The one audio frame loop behind live listening, SD-card replay and the
// player: takes a frame, lets the use's gate hold or drop it and its pacing
// wait for its time, decodes it and hands the PCM to the use (usually a
// TQ_PcmOutput).
#pragma once

#include "TQ_FramePath.h"

#include <array>
#include <functional>
#include <vector>

// One decoder for each device audio codec (256 to 259).
class TQ_AudioDecoders {
public:
    // Decoder types 1 to 4, created in the given order.
    explicit TQ_AudioDecoders(const std::array<int, 4> &creationOrder = {1, 2, 3, 4});
    ~TQ_AudioDecoders();
    TQ_AudioDecoders(const TQ_AudioDecoders &) = delete;
    TQ_AudioDecoders &operator=(const TQ_AudioDecoders &) = delete;

    // The PCM bytes written to pcm (grown as needed); 0 for a frame that is
    // not sound or does not decode.
    int decode(int codec, const char *frame, int length, std::vector<char> &pcm);
    // The decoder type of a device audio codec (256 to 259 give 1 to 4); 0 for another.
    static int typeForCodec(int codec);

private:
    std::array<int, 4> m_handles{};
};

class TQ_AudioFrameLoop {
public:
    enum class Gate {
        Play,
        Hold, // asked again shortly, for up to kMaxHoldMs
        Drop,
    };
    static constexpr int kMaxHoldMs = 1000;

    struct Use {
        TQ_FrameSource source;
        std::function<bool()> running;
        // Empty: every frame plays.
        std::function<Gate(const TQ_StreamFrameHead &head)> gate;
        // Once the gate lets a frame through: waits until it is due; false
        // drops it (or the use stopped meanwhile). Empty: handed over at once.
        std::function<bool(const TQ_StreamFrameHead &head)> pace;
        std::function<void(const char *pcm, int length)> play;
    };

    // The decoders outlive the loop.
    TQ_AudioFrameLoop(Use use, TQ_AudioDecoders &decoders) : m_use(std::move(use)), m_decoders(decoders) {}

    // Runs until the source is gone or running() no longer holds.
    void run();

private:
    bool admit(const TQ_StreamFrameHead &head);

    Use m_use;
    TQ_AudioDecoders &m_decoders;
};
