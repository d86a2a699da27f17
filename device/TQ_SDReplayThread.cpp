#include "TQ_SDReplayThread.h"

#include "media/kv_audio_codec.h"
#include "media/kv_video_codec.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

#include <cstring>
#include <vector>

namespace {

struct Head {
    std::int32_t codec = 0;
    int frameType = 0;
    int source = 0;
    std::int32_t length = 0;
    std::int32_t timeStamp = 0;
    int numConnect = 0, numLive = 0;
};

Head readHead(const QByteArray &f)
{
    Head h;
    std::memcpy(&h.codec, f.constData(), 4);
    h.frameType = static_cast<std::uint8_t>(f[4]);
    h.source = static_cast<std::uint8_t>(f[5]);
    std::memcpy(&h.length, f.constData() + 8, 4);
    std::memcpy(&h.timeStamp, f.constData() + 12, 4);
    h.numConnect = static_cast<std::uint8_t>(f[16]);
    h.numLive = static_cast<std::uint8_t>(f[17]);
    return h;
}

std::int64_t nowMs()
{
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.elapsed();
}

} // namespace

TQ_SDReplayThreads::TQ_SDReplayThreads(Hooks hooks) : m_hooks(std::move(hooks))
{
    for (int i = 0; i < 4; ++i)
        KVAudio_Create(i + 1, &m_audioCodecs[i]);
}

TQ_SDReplayThreads::~TQ_SDReplayThreads()
{
    stopAudio();
    stopVideo();
    if (m_videoThread.joinable())
        m_videoThread.join();
    if (m_audioThread.joinable())
        m_audioThread.join();
    delete m_videoQueue.exchange(nullptr);
    delete m_audioQueue.exchange(nullptr);
    for (int &h : m_audioCodecs)
        KVAudio_Destroy(&h);
}

bool TQ_SDReplayThreads::push(Queue *q, const char *block, int length, int cap, bool video)
{
    if (!q || !block || length < 24)
        return false;
    std::int32_t payload;
    std::memcpy(&payload, block + 8, 4);
    // The header's length is the device's word: never read past the block.
    if (payload < 0 || payload > length - 24)
        return false;
    const bool key = block[4] == 0;
    QMutexLocker l(&q->mutex);
    if (video && q->needKey && !key && payload > 0)
        return true;
    if (q->bytes + 24 + payload > cap) {
        // Full: start again, video from the next key frame.
        q->frames.clear();
        q->bytes = 0;
        if (video) {
            q->needKey = true;
            if (!key)
                return true;
        }
    }
    q->needKey = false;
    q->frames.emplace_back(block, 24 + payload);
    q->bytes += 24 + payload;
    return true;
}

bool TQ_SDReplayThreads::take(Queue *q, QByteArray *out)
{
    QMutexLocker l(&q->mutex);
    if (q->frames.empty())
        return false;
    *out = std::move(q->frames.front());
    q->frames.pop_front();
    q->bytes -= out->size();
    return true;
}

bool TQ_SDReplayThreads::pushVideo(const char *block, int length)
{
    QMutexLocker l(&m_queueMutex);
    return push(m_videoQueue.load(), block, length, kVideoBufferBytes, true);
}

bool TQ_SDReplayThreads::pushAudio(const char *block, int length)
{
    QMutexLocker l(&m_queueMutex);
    return push(m_audioQueue.load(), block, length, kAudioBufferBytes, false);
}

int TQ_SDReplayThreads::startVideo()
{
    if (m_videoRunning.load() == 1)
        return -2;
    if (m_videoThread.joinable())
        return 0;
    {
        QMutexLocker l(&m_queueMutex);
        if (!m_videoQueue.load())
            m_videoQueue = new Queue;
        m_videoQueue.load()->needKey = true;
    }
    m_videoRunning = 1;
    m_videoThread = std::thread([this] { videoProcess(); });
    return 1;
}

int TQ_SDReplayThreads::startAudio()
{
    if (m_videoRunning.load() != 1)
        return -2;
    if (m_audioRunning.load() == 1 || m_audioThread.joinable())
        return 0;
    {
        QMutexLocker l(&m_queueMutex);
        if (!m_audioQueue.load())
            m_audioQueue = new Queue;
    }
    m_audioRunning = 1;
    m_audioThread = std::thread([this] { audioProcess(); });
    return 1;
}

int TQ_SDReplayThreads::stopVideo()
{
    if (m_videoRunning.exchange(0) == 0 && !m_videoThread.joinable())
        return 0;
    if (m_hooks.status)
        m_hooks.status(17, 0);
    if (m_videoThread.joinable())
        m_videoThread.join();
    QMutexLocker l(&m_queueMutex);
    delete m_videoQueue.exchange(nullptr);
    return 1;
}

int TQ_SDReplayThreads::stopAudio()
{
    if (m_audioRunning.exchange(0) == 0 && !m_audioThread.joinable())
        return 0;
    if (m_hooks.status)
        m_hooks.status(18, 0);
    if (m_audioThread.joinable())
        m_audioThread.join();
    QMutexLocker l(&m_queueMutex);
    delete m_audioQueue.exchange(nullptr);
    return 1;
}

void TQ_SDReplayThreads::videoProcess()
{
    Queue *q = m_videoQueue.load();
    if (!q)
        return;
    int decoder = 0;
    KVVideo_CreateDecoder(KVVIDEO_DECODER_H264, &decoder);
    std::vector<char> picture(KVVIDEO_MAX_I420_SIZE);
    std::vector<char> rgb(KVVIDEO_MAX_RGB24_SIZE);
    if (m_hooks.status)
        m_hooks.status(17, 1);
    bool haveOrigin = false;
    std::int64_t ts0 = 0, wall0 = 0;
    QByteArray f;
    while (m_videoRunning.load() == 1) {
        if (!take(q, &f)) {
            QThread::msleep(1);
            continue;
        }
        const Head h = readHead(f);
        m_lastVideoTimeStamp = h.timeStamp;
        // Paced by the time stamps; a frame due within a second is waited
        // for in 1 ms steps, so a stop ends the wait at once.
        if (!haveOrigin) {
            haveOrigin = true;
            ts0 = h.timeStamp;
            wall0 = nowMs();
        }
        const std::int64_t delay = (static_cast<std::int64_t>(h.timeStamp) - ts0) - (nowMs() - wall0);
        if (delay >= 1 && delay <= 1000) {
            for (std::int64_t i = 0; i < delay && m_videoRunning.load() == 1; ++i)
                QThread::msleep(1);
        }
        if (h.length == 0 && m_hooks.status)
            m_hooks.status(19, 0);
        const char *payload = f.constData() + 24;
        if (h.codec == 2 && h.length > 0) {
            if (m_hooks.frame)
                m_hooks.frame(9, QByteArray(payload, h.length), 0, 0, h.timeStamp, h.numConnect, h.numLive);
            int outLen = static_cast<int>(picture.size()), w = 0, hgt = 0;
            if (decoder > 0 &&
                KVVideo_DecodeFrame(decoder, payload, h.length, picture.data(), &outLen, &w, &hgt) == 1) {
                if (m_hooks.frame)
                    m_hooks.frame(10, QByteArray(picture.data(), outLen), w, hgt, h.timeStamp, h.numConnect, h.numLive);
                int rgbLen = static_cast<int>(rgb.size());
                if (m_hooks.allowRGB && m_hooks.allowRGB() &&
                    KVVideo_I420ToRGB24(picture.data(), outLen, rgb.data(), &rgbLen, w, hgt) == 1 && m_hooks.frame)
                    m_hooks.frame(11, QByteArray(rgb.data(), rgbLen), w, hgt, h.timeStamp, h.numConnect, h.numLive);
            }
        } else if (h.codec == 1 && h.length > 0 && m_hooks.frame) {
            m_hooks.frame(12, QByteArray(payload, h.length), 0, 0, h.timeStamp, h.numConnect, h.numLive);
        }
    }
    KVVideo_DestroyDecoder(&decoder);
}

void TQ_SDReplayThreads::audioProcess()
{
    Queue *q = m_audioQueue.load();
    if (!q)
        return;
    std::unique_ptr<QAudioOutput> output;
    QIODevice *device = nullptr;
    if (!m_hooks.pcmSink) {
        QAudioFormat format;
        format.setSampleRate(m_hooks.sampleRate ? m_hooks.sampleRate() : 8000);
        format.setChannelCount(1);
        format.setSampleSize(16);
        format.setCodec(QStringLiteral("audio/pcm"));
        format.setByteOrder(QAudioFormat::LittleEndian);
        format.setSampleType(QAudioFormat::SignedInt);
        const QAudioDeviceInfo info = QAudioDeviceInfo::defaultOutputDevice();
        if (!info.isFormatSupported(format))
            qWarning() << "raw audio format not supported by backend, cannot play audio.";
        output = std::make_unique<QAudioOutput>(info, format);
        device = output->start();
        if (!device) {
            m_audioRunning = 0;
            if (m_hooks.status)
                m_hooks.status(18, 0);
            output->stop();
            return;
        }
    }
    if (m_hooks.status)
        m_hooks.status(18, 1);
    QByteArray f;
    std::vector<char> pcm;
    while (m_audioRunning.load() == 1) {
        if (!take(q, &f)) {
            QThread::msleep(10);
            continue;
        }
        const Head h = readHead(f);
        // Sound is never played ahead of the pictures.
        if (h.timeStamp > m_lastVideoTimeStamp.load()) {
            QThread::msleep(2);
            continue;
        }
        if (h.codec < 256 || h.codec > 259 || h.length <= 0)
            continue;
        const int type = h.codec - 255;
        const int cap = type == 1   ? 4 * h.length
                        : type == 2 ? 8 * h.length
                        : type == 3 ? 2 * h.length
                                    : std::max(4096, 100 * h.length);
        pcm.resize(static_cast<std::size_t>(cap));
        int outLen = cap;
        const int handle = m_audioCodecs[type - 1];
        if (handle <= 0 || KVAudio_Decode(handle, f.constData() + 24, h.length, pcm.data(), &outLen) <= 0 ||
            outLen <= 0)
            continue;
        m_pcmBytes += outLen;
        if (m_hooks.pcmSink)
            m_hooks.pcmSink(QByteArray(pcm.data(), outLen));
        else
            device->write(pcm.data(), outLen);
    }
    if (output)
        output->stop();
}
