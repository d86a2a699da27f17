// The devices' decoded sound and where it is played, shared by the live and
// the SD-card audio threads (and the talk capture's wanted format).
#pragma once

#include "TQ_SoundBacklog.h"

#include <QAudioFormat>

#include <functional>
#include <memory>

class TQ_SoundStream;

// 16-bit signed little-endian mono PCM: what the devices' codecs decode to.
QAudioFormat TQ_DevicePcmFormat(int sampleRate);

// The most PCM bytes one encoded frame of an audio codec (256 to 259) decodes
// to; 0 for another codec or a frame with nothing to decode.
int TQ_DecodedPcmCapacity(int codec, const char *frame, int frameLength);

// Plays PCM on the default output device, through a stream of its own on the
// sound server (no Qt object, so the audio threads need no event loop).
// Made, written and destroyed on one thread.
class TQ_PcmOutput {
public:
    // How long a waiting write waits for room before the rest of a frame is dropped.
    static constexpr int kWriteWaitMs = 500;
    // How much sound the server holds ahead of the speaker, the sink's own
    // delay included (the server sets that to fit): little enough that sound
    // keeps with its pictures; what comes in bursts waits in front of it.
    static constexpr int kQueueMs = 150;
    // How much a push may go beyond what the server has asked for so far.
    static constexpr int kPushOverMs = 40;

    // Sound that keeps its time (see pushInTime) is heard this long after
    // its time, besides the sink's own delay: what rides out an audio
    // thread woken a little late.
    static constexpr int kInTimeAheadMs = 60;

    // Opening waits for the server while keepOpening holds (always, when
    // empty). keepsTime: sound goes out by pushInTime only.
    explicit TQ_PcmOutput(int sampleRate, std::function<bool()> keepOpening = {}, bool keepsTime = false);
    ~TQ_PcmOutput();
    TQ_PcmOutput(const TQ_PcmOutput &) = delete;
    TQ_PcmOutput &operator=(const TQ_PcmOutput &) = delete;

    // False when no output could be opened, or once it has failed (the sound
    // server went away).
    bool isOpen() const;
    // Push mode, for live, SD-card and file sound: plays what the output
    // has room for now; the rest waits in front of it and plays as it asks
    // for more, so a burst costs delay rather than sound. Dropped: what
    // waits beyond half a second or so, what waits behind an output that
    // stalled (so the delay is back to normal as soon as it plays again),
    // and a backlog that stays (see TQ_SoundBacklog). Returns the bytes
    // kept, less what was dropped meanwhile; -1 once the output has failed.
    int push(const char *pcm, int length);
    // keepsTime, for sound handed over when due (the player's): plays it as
    // long after its time as all sound before it, though it comes lateMs
    // after that time and though the output ran dry or holds older sound
    // (see TQ_SoundStream::writeInTime). Returns the bytes kept; -1 once the
    // output has failed.
    int pushInTime(const char *pcm, int length, int lateMs);
    // Pushed sound dropped so far, and why.
    TQ_SoundBacklog::Dropped dropped() const;
    // Plays all of it, waiting up to waitMs for room while keepGoing holds;
    // returns the bytes taken. Once the output has failed, 0 at once.
    int write(const char *pcm, int length, int waitMs, const std::function<bool()> &keepGoing);

private:
    std::unique_ptr<TQ_SoundStream> m_stream;
    int m_pushOverBytes = 0;
};
