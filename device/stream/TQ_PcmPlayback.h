// The devices' decoded sound and where it is played, shared by the live and
// the SD-card audio threads (and the talk capture's wanted format).
#pragma once

#include <QAudioFormat>

#include <functional>
#include <memory>

class QAudioOutput;
class QIODevice;

// 16-bit signed little-endian mono PCM: what the devices' codecs decode to.
QAudioFormat TQ_DevicePcmFormat(int sampleRate);

// The most PCM bytes one encoded frame of an audio codec (256 to 259) decodes
// to; 0 for another codec or a frame with nothing to decode.
int TQ_DecodedPcmCapacity(int codec, const char *frame, int frameLength);

// Plays PCM on the default output device in push mode.
class TQ_PcmOutput {
public:
    // How long a write waits for room before the rest of a frame is dropped.
    static constexpr int kWriteWaitMs = 500;

    explicit TQ_PcmOutput(int sampleRate);
    ~TQ_PcmOutput();
    TQ_PcmOutput(const TQ_PcmOutput &) = delete;
    TQ_PcmOutput &operator=(const TQ_PcmOutput &) = delete;

    bool isOpen() const { return m_sink != nullptr; }
    // Writes all of it, waiting up to waitMs for room while keepGoing holds;
    // returns the bytes written.
    int write(const char *pcm, int length, int waitMs, const std::function<bool()> &keepGoing);

private:
    std::unique_ptr<QAudioOutput> m_output;
    QIODevice *m_sink = nullptr;
};
