/*
 * Plays decoded device sound through one TQ_SoundStream, which the constructor opens and every
 * later call goes to. Sound reaches it in three ways: push hands it over with a byte allowance,
 * pushInTime with its lateness, and write waits for room in short slices. A failed open is only
 * logged here, so callers ask isOpen() before they play.
 */
#include "TQ_PcmPlayback.h"
#include "TQ_CameraLog.h"
#include "TQ_SoundStream.h"

#include "media/kv_audio_codec.h"
#include "media/stream_frame_head.h"

#include <algorithm>
#include <chrono>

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

// The allowance is whole samples per millisecond, times kPushOverMs, times 2 bytes per sample:
// 8000 Hz gives 8 * 40 * 2 = 640 bytes, 16000 Hz gives 1280. A negative rate counts as 0.
TQ_PcmOutput::TQ_PcmOutput(int sampleRate, std::function<bool()> keepOpening, bool keepsTime)
    : m_stream(std::make_unique<TQ_SoundStream>(TQ_SoundStream::Direction::Playback, sampleRate, kQueueMs,
                                                std::function<void()>(), TQ_SoundStream::kOpenWaitMs,
                                                std::move(keepOpening), keepsTime)),
      m_pushOverBytes(std::max(0, sampleRate) / 1000 * kPushOverMs * 2)
{
    if (!TQ_SoundStream::formatSupported(sampleRate, 1))
        qCWarning(lcCamera) << "raw audio format not supported by backend, cannot play audio.";
    else if (!m_stream->isOpen())
        qCWarning(lcCamera) << "no audio output:" << m_stream->error();
}

// Defined here because the header only declares TQ_SoundStream, and unique_ptr needs the full type
// to delete it.
TQ_PcmOutput::~TQ_PcmOutput() = default;

bool TQ_PcmOutput::isOpen() const
{
    return m_stream->isOpen();
}

int TQ_PcmOutput::push(const char *pcm, int length)
{
    return m_stream->push(pcm, length, m_pushOverBytes);
}

int TQ_PcmOutput::pushInTime(const char *pcm, int length, int lateMs)
{
    return m_stream->writeInTime(pcm, length, lateMs, kInTimeAheadMs);
}

TQ_SoundBacklog::Dropped TQ_PcmOutput::dropped() const
{
    return m_stream->dropped();
}

int TQ_PcmOutput::write(const char *pcm, int length, int waitMs, const std::function<bool()> &keepGoing)
{
    using Clock = std::chrono::steady_clock;
    // A stop is seen within a slice even though nothing wakes the writer for it.
    constexpr int kSliceMs = 10;
    // One deadline for the whole call, not for each slice; it is checked after a write, so even
    // waitMs 0 tries once.
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    int written = 0;
    while (written < length && keepGoing()) {
        // Read before the write, so an event that comes between the write and the wait is not
        // slept through.
        const unsigned long seen = m_stream->events();
        const int n = m_stream->writeSome(pcm + written, length - written);
        // A failure ends the loop but keeps the count of what was taken before it.
        if (n < 0)
            break;
        written += n;
        if (written >= length)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        m_stream->waitForEvent(seen, static_cast<int>(std::min<long long>(left, kSliceMs)));
    }
    return written;
}
