// The two threads that play a replay of a file from the device's SD card:
// the SD-card video thread (the replay frame kinds, the end-of-replay report)
// and the SD-card audio thread, which never plays sound ahead of the video.
// They take their frames from the camera's SD-card lanes of the stream
// sorter, which the stream callback fills, through the video and audio
// frame loops.
#pragma once

#include "TQ_AudioFrameLoop.h"
#include "TQ_FramePath.h"
#include "TQ_StreamPacing.h"
#include "TQ_StreamSorter.h"

#include "session/device_messages.h"

#include <QByteArray>
#include <QRecursiveMutex>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

class TQ_SDReplayThreads {
public:
    struct Hooks {
        // KindSDVideo and KindSDAudio started (1) or stopped (0); KindSDReplayEnd.
        std::function<void(int kind, int status)> status;
        std::function<void(int dataType, const QByteArray &data, int width, int height, int timeStamp, int numConnect,
                           int numLive)>
            frame;
        std::function<bool()> allowRGB;
        // The audio format's sample rate (8000 or 16000) at the start of the audio thread.
        std::function<int()> sampleRate;
        // Where decoded sound goes; empty: the default audio output.
        std::function<void(const QByteArray &pcm)> pcmSink;
    };

    static constexpr int kVideoBufferBytes = 3 * 1024 * 1024;
    static constexpr int kAudioBufferBytes = 1024 * 1024;
    // Sound later than usual behind its pictures by this, far beyond what a
    // link delays, is late.
    static constexpr int kSoundBehindMs = 500;

    // The sorter outlives this object.
    TQ_SDReplayThreads(TQ_StreamSorter &sorter, Hooks hooks);
    ~TQ_SDReplayThreads();
    TQ_SDReplayThreads(const TQ_SDReplayThreads &) = delete;
    TQ_SDReplayThreads &operator=(const TQ_SDReplayThreads &) = delete;

    // -2 running already; 0 no buffer or a thread is still held; 1 started.
    int startVideo();
    // -2 without the video thread; 0 running already, no buffer or held; 1 started.
    int startAudio();
    // 0 when not running; 1 stopped, joined and the buffer deleted.
    int stopVideo();
    int stopAudio();
    // Replaces the sound's destination before the audio thread starts.
    void setPcmSink(std::function<void(const QByteArray &pcm)> sink) { m_hooks.pcmSink = std::move(sink); }
    // Read between reports, never during one: a lane reads off exactly when
    // its stop was reported.
    bool videoRunning() const { return reported(TQ_StreamSorter::SDVideo); }
    bool audioRunning() const { return reported(TQ_StreamSorter::SDAudio); }
    std::int64_t pcmBytesPlayed() const { return m_pcmBytes.load(); }

private:
    int createSDVideoBuf() { return m_sorter.createBuffer(TQ_StreamSorter::SDVideo, kVideoBufferBytes); }
    int createSDAudioBuf() { return m_sorter.createBuffer(TQ_StreamSorter::SDAudio, kAudioBufferBytes); }
    int startLane(TQ_StreamSorter::Lane lane, TQ_StreamThread *thread, std::function<void()> body);
    int stopLane(TQ_StreamSorter::Lane lane, int kind, TQ_StreamThread *thread);
    bool reported(TQ_StreamSorter::Lane lane) const
    {
        QMutexLocker l(&m_report);
        return m_sorter.isRunning(lane);
    }
    void emitStatus(int kind, int status);
    void reportStarted(TQ_StreamSorter::Lane lane, int kind);
    bool reportStopped(TQ_StreamSorter::Lane lane, int kind);
    void videoProcess();
    void audioProcess();
    TQ_AudioFrameLoop::Gate audioGate(const TQ_StreamFrameHead &head) const;
    bool paceSound(const TQ_StreamFrameHead &head, TQ_ReplaySoundTiming &timing);

    using Shown = TQ_ShownPicture;
    void pictureShown(std::uint32_t timeStamp);
    Shown lastShown() const;

    TQ_StreamSorter &m_sorter;
    Hooks m_hooks;
    // Starts and stops come from the GUI and the message thread alike.
    QRecursiveMutex m_control;
    mutable QRecursiveMutex m_report; // start and stop reports, in order
    mutable std::mutex m_shownMutex;
    Shown m_shown;
    std::atomic<std::int64_t> m_pcmBytes{0};
    TQ_AudioDecoders m_audioDecoders; // a set of its own, apart from live sound
    // Last, so they are joined before what their bodies use goes away.
    TQ_StreamThread m_videoThread, m_audioThread;
};
