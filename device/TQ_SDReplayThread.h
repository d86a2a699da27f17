// The two threads that play a replay of a file from the device's SD card:
// the SD-card video thread (frame kinds 9 to 12, the end-of-replay report)
// and the SD-card audio thread, which never plays sound ahead of the video.
// Each has its own frame queue, filled by the stream callback.
#pragma once

#include <QByteArray>
#include <QMutex>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

class TQ_SDReplayThreads {
public:
    struct Hooks {
        // Kinds 17 and 18 started (1) or stopped (0); 19 the end of the replay.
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

    explicit TQ_SDReplayThreads(Hooks hooks);
    ~TQ_SDReplayThreads();
    TQ_SDReplayThreads(const TQ_SDReplayThreads &) = delete;
    TQ_SDReplayThreads &operator=(const TQ_SDReplayThreads &) = delete;

    // A whole block from the stream callback (24-byte head and payload);
    // false when the thread's queue does not exist.
    bool pushVideo(const char *block, int length);
    bool pushAudio(const char *block, int length);

    // -2 running already; 0 a thread is still held; 1 started.
    int startVideo();
    // -2 without the video thread; 0 running already or held; 1 started.
    int startAudio();
    // 0 when not running; 1 stopped and joined.
    int stopVideo();
    int stopAudio();
    // Replaces the sound's destination before the audio thread starts.
    void setPcmSink(std::function<void(const QByteArray &pcm)> sink) { m_hooks.pcmSink = std::move(sink); }
    bool videoRunning() const { return m_videoRunning.load() == 1; }
    bool audioRunning() const { return m_audioRunning.load() == 1; }
    std::int64_t pcmBytesPlayed() const { return m_pcmBytes.load(); }

private:
    struct Queue {
        QMutex mutex;
        std::deque<QByteArray> frames;
        int bytes = 0;
        bool needKey = true;
    };
    bool push(Queue *q, const char *block, int length, int cap, bool video);
    bool take(Queue *q, QByteArray *out);
    void videoProcess();
    void audioProcess();

    Hooks m_hooks;
    std::atomic<Queue *> m_videoQueue{nullptr};
    std::atomic<Queue *> m_audioQueue{nullptr};
    QMutex m_queueMutex; // creation and deletion of the queues
    std::thread m_videoThread, m_audioThread;
    std::atomic<int> m_videoRunning{0}, m_audioRunning{0};
    std::atomic<int> m_lastVideoTimeStamp{0};
    std::atomic<std::int64_t> m_pcmBytes{0};
    int m_audioCodecs[4] = {0, 0, 0, 0}; // the second set, types 1 to 4
};
