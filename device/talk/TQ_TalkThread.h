// Talk: the talk buffer that queues microphone sound (16-bit mono PCM at the
// codec's rate) and the talk thread that cuts it into the blocks the
// device's audio codec wants, encodes and sends them while the device has
// accepted talk.
#pragma once

#include <QByteArray>
#include <QMutex>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class TQ_TalkThread {
public:
    struct Hooks {
        // Kind 14 on (1) and off (0), on the talk thread, with the run's
        // generation: a report whose generation is no longer current() comes
        // from a run that was stopped meanwhile.
        std::function<void(int status, int generation)> status;
        std::function<int()> talkState;  // Accepted once the device took talk
        std::function<int()> audioCodec; // 256 to 259
        std::function<int()> sampleRate; // of the queued PCM: 8000 or 16000
        // Sends one encoded block; the result is not looked at.
        std::function<int(const char *data, int length, long long timeStampMs)> send;
    };

    static constexpr int kBufferBytes = 1024 * 1024;

    explicit TQ_TalkThread(Hooks hooks);
    ~TQ_TalkThread();
    TQ_TalkThread(const TQ_TalkThread &) = delete;
    TQ_TalkThread &operator=(const TQ_TalkThread &) = delete;

    // PCM bytes per encoded block for a device audio codec; 0 for none.
    static int blockSize(int audioCodec);

    bool createBuffer();
    void deleteBuffer();
    bool hasBuffer() const;
    // Queues PCM; a buffer that overflows is cleared and keeps the newest.
    void write(const char *data, qint64 size);
    qint64 queuedBytes() const;

    // 0 when a thread is still held or there is no buffer; 1 started.
    int start();
    // Stops and joins (the caller reports talk off); 1.
    int stop();
    bool running() const { return m_running.load() == 1; }
    bool current(int generation) const { return m_generation.load() == generation; }
    std::uint64_t blocksSent() const { return m_blocksSent.load(); }

private:
    bool takeBlock(char *out, int size);
    void talkProcess(int generation);

    Hooks m_hooks;
    mutable QMutex m_mutex; // the buffer
    bool m_hasBuffer = false;
    QByteArray m_buffer;
    std::thread m_thread;
    std::atomic<int> m_running{0};
    std::atomic<int> m_generation{0}; // counts the stops
    std::atomic<std::uint64_t> m_blocksSent{0};
};
