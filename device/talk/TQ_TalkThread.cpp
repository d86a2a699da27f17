/*
 * Queues microphone PCM under a mutex and runs a thread that takes it out in codec-sized blocks,
 * encodes them and passes them to the send hook. The buffer must exist before start(), and
 * removing it ends the run from inside the loop. Each run carries the stop count it started with,
 * so its status reports can be told from those of a later run.
 */
#include "TQ_TalkThread.h"

#include "app/core/TQ_CommonFunc.h"
#include "media/kv_audio_codec.h"
#include "media/stream_frame_head.h"
#include "session/device_records.h"

#include <QMutexLocker>
#include <QThread>

#include <cstring>
#include <vector>

TQ_TalkThread::TQ_TalkThread(Hooks hooks) : m_hooks(std::move(hooks)) {}

TQ_TalkThread::~TQ_TalkThread()
{
    stop();
}

// Sizes are 16-bit PCM before encoding: 320 bytes are 160 samples, 20 ms at 8000 Hz.
int TQ_TalkThread::blockSize(int audioCodec)
{
    switch (audioCodec) {
    case TQ_CODEC_AUDIO_IMA_ADPCM:
        return 1024;
    case TQ_CODEC_AUDIO_G726_16K:
        return 960;
    case TQ_CODEC_AUDIO_G711A:
        return 320;
    case TQ_CODEC_AUDIO_AAC:
        return 1024;
    default:
        return 0;
    }
}

bool TQ_TalkThread::createBuffer()
{
    QMutexLocker l(&m_mutex);
    if (!m_hasBuffer) {
        m_buffer.clear();
        m_buffer.reserve(kBufferBytes);
        m_hasBuffer = true;
    }
    return true;
}

void TQ_TalkThread::deleteBuffer()
{
    QMutexLocker l(&m_mutex);
    m_hasBuffer = false;
    m_buffer = QByteArray();
}

bool TQ_TalkThread::hasBuffer() const
{
    QMutexLocker l(&m_mutex);
    return m_hasBuffer;
}

void TQ_TalkThread::write(const char *data, qint64 size)
{
    if (!data || size <= 0)
        return;
    QMutexLocker l(&m_mutex);
    if (!m_hasBuffer)
        return;
    // The whole backlog goes, not just its oldest part. The limit of 1048576 bytes holds about 33
    // seconds at 16000 Hz.
    if (m_buffer.size() + size > kBufferBytes)
        m_buffer.clear();
    const qint64 keep = qMin<qint64>(size, kBufferBytes);
    m_buffer.append(data + (size - keep), static_cast<int>(keep));
}

qint64 TQ_TalkThread::queuedBytes() const
{
    QMutexLocker l(&m_mutex);
    return m_buffer.size();
}

bool TQ_TalkThread::takeBlock(char *out, int size)
{
    QMutexLocker l(&m_mutex);
    // A block is taken whole or not at all; a shorter rest stays queued until more sound arrives.
    if (!m_hasBuffer || m_buffer.size() < size)
        return false;
    std::memcpy(out, m_buffer.constData(), static_cast<std::size_t>(size));
    m_buffer.remove(0, size);
    return true;
}

int TQ_TalkThread::start()
{
    // A run that ended by itself still holds its thread, so stop() must join it before a new start
    // works.
    if (m_thread.joinable() || !hasBuffer())
        return 0;
    m_running = 1;
    const int generation = m_generation.load();
    m_thread = std::thread([this, generation] { talkProcess(generation); });
    return 1;
}

int TQ_TalkThread::stop()
{
    // Counted before the join, so a status the old run reports while ending is already out of
    // date. The join means this must not be called on the talk thread.
    ++m_generation;
    m_running = 0;
    if (m_thread.joinable())
        m_thread.join();
    return 1;
}

void TQ_TalkThread::talkProcess(int generation)
{
    const int codec = m_hooks.audioCodec ? m_hooks.audioCodec() : 0;
    const int block = blockSize(codec);
    int encoder = 0;
    // The codec library's numbers start at 1 where the device's start at 256, hence 256 - 255 = 1.
    if (block > 0 && KVAudio_Create(codec - 255, &encoder) > 0)
        KVAudio_SetEncodeSampleRate(encoder, m_hooks.sampleRate ? m_hooks.sampleRate() : 8000);
    char in[1025] = {};
    char out[1025] = {};
    // Creating the encoder takes a while; a stop may have come meanwhile.
    if (m_hooks.status && m_running.load() == 1)
        m_hooks.status(1, generation);
    while (m_running.load() == 1) {
        if (!hasBuffer()) {
            m_running = 0;
            if (m_hooks.status)
                m_hooks.status(0, generation);
            break;
        }
        const int state = m_hooks.talkState ? m_hooks.talkState() : TQ_TalkReplyLayout::NoReply;
        // While talk is not accepted, the codec is unknown or a block is incomplete, the loop
        // polls every 10 ms, so stop() is noticed soon.
        if (state != TQ_TalkReplyLayout::Accepted || block == 0 || !takeBlock(in, block)) {
            QThread::msleep(10);
            continue;
        }
        // The block is already out of the queue, so without an encoder the sound is dropped and
        // does not pile up.
        if (encoder <= 0)
            continue;
        // Reset for each block, because the encoder takes the room in out and overwrites it with
        // the length it produced.
        int outLen = 1024;
        if (KVAudio_Encode(encoder, in, block, out, &outLen) <= 0 || outLen <= 0)
            continue;
        if (m_hooks.send)
            m_hooks.send(out, outLen, static_cast<long long>(getCurrentTimeMs()));
        ++m_blocksSent;
    }
    KVAudio_Destroy(&encoder);
}
