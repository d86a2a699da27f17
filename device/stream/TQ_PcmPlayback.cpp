#include "TQ_PcmPlayback.h"
#include "TQ_CameraLog.h"
#include "TQ_StreamBufTool.h"

#include "media/kv_audio_codec.h"
#include "media/stream_frame_head.h"

#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QIODevice>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

QAudioFormat TQ_DevicePcmFormat(int sampleRate)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleSize(16);
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    return format;
}

int TQ_DecodedPcmCapacity(int codec, const char *frame, int frameLength)
{
    if (codec < TQ_CODEC_AUDIO_IMA_ADPCM || codec > TQ_CODEC_AUDIO_AAC)
        return 0;
    return KVAudio_DecodeCapacity(codec - TQ_CODEC_AUDIO_IMA_ADPCM + KVAUDIO_IMA_ADPCM, frame, frameLength);
}

namespace {

// How often the sound thread moves queued PCM into the output.
constexpr int kFeedMs = 10;

// PCM on its way to the output: the audio thread puts, the sound thread
// moves it into the output. A writer waits for room; once shut, nothing goes in.
class PcmQueue {
public:
    explicit PcmQueue(int capacity) { m_ring.create(capacity); }

    int put(const char *pcm, int length, int waitMs, const std::function<bool()> &keepGoing)
    {
        using Clock = std::chrono::steady_clock;
        // A stop is seen within a slice even though nothing wakes the writer for it.
        constexpr auto kSlice = std::chrono::milliseconds(10);
        const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
        std::unique_lock<std::mutex> lock(m_mutex);
        int written = 0;
        while (written < length && !m_shut && keepGoing()) {
            const int room = m_ring.capacity() - m_ring.dataLength();
            if (room > 0) {
                written += m_ring.write(pcm + written, std::min(room, length - written));
                continue;
            }
            const auto now = Clock::now();
            if (now >= deadline)
                break;
            m_room.wait_until(lock, std::min(deadline, now + kSlice));
        }
        return written;
    }

    // Hands up to room queued bytes to take, which returns how many it used;
    // those leave the queue.
    void pass(int room, const std::function<int(const char *, int)> &take)
    {
        int used = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const int n = std::min(room, m_ring.dataLength());
            if (n <= 0)
                return;
            m_scratch.resize(static_cast<std::size_t>(n));
            m_ring.peek(m_scratch.data(), n);
            used = std::max(0, std::min(n, take(m_scratch.data(), n)));
            if (used > 0)
                m_ring.read(m_scratch.data(), used);
        }
        if (used > 0)
            m_room.notify_all();
    }

    void shut()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_shut = true;
        }
        m_room.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_room;
    TQ_CCircleBuf m_ring;
    std::vector<char> m_scratch;
    bool m_shut = false;
};

// The one thread of the process with an event loop for the outputs, started
// by the first output and ended, with every output still there, before the
// application object goes.
struct SoundThread {
    std::mutex mutex;
    QThread *thread = nullptr;
    QObject *host = nullptr; // lives on the thread; calls go through it
    std::set<TQ_PcmOutput::Playing *> playing;
    bool postRoutineAdded = false;
};

// Never destroyed: an audio thread may still ask for it as the statics go.
SoundThread &soundThread()
{
    static auto *s = new SoundThread;
    return *s;
}

} // namespace

struct TQ_PcmOutput::Playing {
    explicit Playing(int capacity) : queue(capacity) {}
    PcmQueue queue;
    // Made, fed, stopped and deleted on the sound thread, and only read there.
    QAudioOutput *output = nullptr;
    QIODevice *sink = nullptr;
    // Under the sound thread's lock.
    bool opened = false;
    bool ended = false;
};

namespace {

// With the lock held: stops the output on the sound thread and lets writers go.
void endPlaying(SoundThread &s, TQ_PcmOutput::Playing &p)
{
    if (p.ended)
        return;
    p.ended = true;
    if (p.opened) {
        QMetaObject::invokeMethod(
            s.host,
            [&p] {
                p.output->stop();
                delete p.output;
                p.output = nullptr;
                p.sink = nullptr;
            },
            Qt::BlockingQueuedConnection);
    }
    // After the output's last feed, so the queue's lock orders the two.
    p.queue.shut();
    s.playing.erase(&p);
}

// Runs as the application object goes.
void endSoundThread()
{
    SoundThread &s = soundThread();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.postRoutineAdded = false;
    while (!s.playing.empty())
        endPlaying(s, **s.playing.begin());
    if (!s.thread)
        return;
    // The thread quits itself, and only after this thread's wake-up of its
    // event loop is written: a quit from here would wake a loop that may
    // already be closing the descriptor the wake-up goes to.
    std::mutex posted;
    {
        std::lock_guard<std::mutex> posting(posted);
        QMetaObject::invokeMethod(
            s.host,
            [&posted] {
                std::lock_guard<std::mutex> after(posted);
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
    }
    s.thread->wait();
    delete s.thread; // the host went with the thread's end
    s.thread = nullptr;
    s.host = nullptr;
}

// With the lock held: the running sound thread, started if need be; false
// without an application object.
bool ensureSoundThread(SoundThread &s)
{
    if (!QCoreApplication::instance())
        return false;
    if (!s.postRoutineAdded) {
        qAddPostRoutine(endSoundThread);
        s.postRoutineAdded = true;
    }
    if (s.thread)
        return true;
    s.thread = new QThread;
    s.thread->setObjectName(QStringLiteral("sound"));
    s.host = new QObject;
    s.host->moveToThread(s.thread);
    QObject::connect(s.thread, &QThread::finished, s.host, &QObject::deleteLater);
    // Nothing is posted to the thread before its event loop's wake-up
    // exists: Qt orders the two itself, but out of the race checker's sight,
    // which then takes the first post for a race with the wake-up's making.
    std::mutex startMutex;
    std::condition_variable startedCondition;
    bool started = false;
    const QMetaObject::Connection onStart = QObject::connect(s.thread, &QThread::started, [&] {
        std::lock_guard<std::mutex> startLock(startMutex);
        started = true;
        startedCondition.notify_one();
    });
    s.thread->start();
    if (s.thread->isRunning()) {
        std::unique_lock<std::mutex> startLock(startMutex);
        startedCondition.wait(startLock, [&] { return started; });
    }
    QObject::disconnect(onStart);
    return true;
}

} // namespace

TQ_PcmOutput::TQ_PcmOutput(int sampleRate)
{
    const QAudioFormat format = TQ_DevicePcmFormat(sampleRate);
    // 16-bit mono: two bytes a sample.
    const int capacity = std::max(2, sampleRate * 2 * kQueueMs / 1000);
    m_playing = std::make_unique<Playing>(capacity);
    Playing &p = *m_playing;

    SoundThread &s = soundThread();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!ensureSoundThread(s)) {
        endPlaying(s, p);
        return;
    }
    std::atomic<bool> opened{false};
    QMetaObject::invokeMethod(
        s.host,
        [&p, &format, &opened] {
            const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
            if (!device.isFormatSupported(format))
                qCWarning(lcCamera) << "raw audio format not supported by backend, cannot play audio.";
            p.output = new QAudioOutput(device, format);
            p.sink = p.output->start();
            if (!p.sink) {
                delete p.output;
                p.output = nullptr;
                return;
            }
            // Pushed rather than pulled: the output's buffer need not be a
            // whole number of its periods, so a pull could stop short of it.
            auto *feed = new QTimer(p.output);
            QObject::connect(feed, &QTimer::timeout, feed, [&p] {
                p.queue.pass(static_cast<int>(p.output->bytesFree()), [&p](const char *pcm, int length) {
                    return static_cast<int>(p.sink->write(pcm, length));
                });
            });
            feed->start(kFeedMs);
            opened = true;
        },
        Qt::BlockingQueuedConnection);
    p.opened = opened.load();
    if (!p.opened) {
        endPlaying(s, p);
        return;
    }
    s.playing.insert(&p);
    m_open = true;
}

TQ_PcmOutput::~TQ_PcmOutput()
{
    SoundThread &s = soundThread();
    std::lock_guard<std::mutex> lock(s.mutex);
    endPlaying(s, *m_playing);
}

int TQ_PcmOutput::write(const char *pcm, int length, int waitMs, const std::function<bool()> &keepGoing)
{
    return m_playing->queue.put(pcm, length, waitMs, keepGoing);
}
