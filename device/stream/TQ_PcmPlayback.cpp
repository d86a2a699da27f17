#include "TQ_PcmPlayback.h"
#include "TQ_CameraLog.h"

#include "media/kv_audio_codec.h"
#include "media/stream_frame_head.h"

#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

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

TQ_PcmOutput::TQ_PcmOutput(int sampleRate)
{
    const QAudioFormat format = TQ_DevicePcmFormat(sampleRate);
    const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
    if (!device.isFormatSupported(format))
        qCWarning(lcCamera) << "raw audio format not supported by backend, cannot play audio.";
    m_output = std::make_unique<QAudioOutput>(device, format);
    m_sink = m_output->start();
}

TQ_PcmOutput::~TQ_PcmOutput()
{
    m_output->stop();
}

int TQ_PcmOutput::write(const char *pcm, int length, int waitMs, const std::function<bool()> &keepGoing)
{
    if (!m_sink)
        return 0;
    // Push mode takes what the sink has room for; the rest waits briefly.
    int written = 0;
    QElapsedTimer waited;
    waited.start();
    while (written < length && keepGoing() && waited.elapsed() < waitMs) {
        const qint64 n = m_sink->write(pcm + written, length - written);
        if (n > 0)
            written += static_cast<int>(n);
        else
            QThread::msleep(5);
    }
    return written;
}
