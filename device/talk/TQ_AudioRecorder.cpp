/*
 * Turns captured microphone sound into mono samples in two parts: a converter that reads raw PCM
 * chunks, and a recorder that opens the sound stream on a helper thread and reads it on its own.
 * The helper leaves the stream in a slot under a mutex and posts a queued call, whose run number
 * tells whether that run still counts. From then on the stream's notices are queued to the
 * recorder, which pulls a chunk, converts it and emits it. The converter keeps state between
 * calls, so chunks must come in capture order.
 */
#include "TQ_AudioRecorder.h"

#include "TQ_CameraLog.h"
#include "stream/TQ_PcmPlayback.h"
#include "stream/TQ_SoundStream.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

TQ_PcmConverter::TQ_PcmConverter(const QAudioFormat &input, int targetRate) : m_in(input), m_target(targetRate)
{
    const int bits = input.sampleSize();
    // Integers of 8, 16 or 32 bits and 32-bit floats pass; 24-bit samples do not, and convert()
    // then returns nothing.
    m_valid = input.codec() == QLatin1String("audio/pcm") && input.sampleRate() > 0 && input.channelCount() > 0 &&
              targetRate > 0 && (bits == 8 || bits == 16 || bits == 32) &&
              !(input.sampleType() == QAudioFormat::Float && bits != 32) && input.sampleType() != QAudioFormat::Unknown;
    m_bytesPerSample = bits / 8;
    m_frameBytes = m_bytesPerSample * qMax(1, input.channelCount());
}

// Brings every format to the 16-bit scale as a double. Nothing is clamped here; convert() does
// that after averaging and interpolating.
double TQ_PcmConverter::sampleAt(const char *frame, int channel) const
{
    const auto *p = reinterpret_cast<const uchar *>(frame + channel * m_bytesPerSample);
    const bool little = m_in.byteOrder() == QAudioFormat::LittleEndian;
    switch (m_in.sampleSize()) {
    case 8:
        // Unsigned 8-bit sound has its zero at 128: 255 becomes 127 * 256 = 32512 and 0 becomes
        // -32768.
        return m_in.sampleType() == QAudioFormat::UnSignedInt ? (p[0] - 128) * 256.0 : static_cast<qint8>(p[0]) * 256.0;
    case 16: {
        const quint16 u = little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
        return m_in.sampleType() == QAudioFormat::UnSignedInt ? static_cast<double>(u) - 32768.0
                                                              : static_cast<double>(static_cast<qint16>(u));
    }
    default: {
        const quint32 u = little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
        if (m_in.sampleType() == QAudioFormat::Float) {
            float f;
            std::memcpy(&f, &u, 4);
            // A NaN or infinity counts as silence; it would otherwise spread through the channel
            // average and the interpolation.
            return std::isfinite(f) ? f * 32767.0 : 0.0;
        }
        if (m_in.sampleType() == QAudioFormat::UnSignedInt)
            return (static_cast<double>(u) - 2147483648.0) / 65536.0;
        return static_cast<double>(static_cast<qint32>(u)) / 65536.0;
    }
    }
}

QByteArray TQ_PcmConverter::convert(const char *data, qint64 size)
{
    if (!m_valid || !data || size <= 0)
        return QByteArray();
    // Only whole frames are converted. With 16-bit stereo a frame is 4 bytes, so 10 bytes give 2
    // frames and the last 2 bytes wait for the next call.
    m_pending.append(data, static_cast<int>(size));
    const int frames = m_pending.size() / m_frameBytes;
    if (frames == 0)
        return QByteArray();
    // Mono input samples of this chunk, with the previous chunk's last one
    // in front so the interpolation joins the chunks.
    std::vector<double> mono(static_cast<std::size_t>(frames) + 1);
    mono[0] = m_haveLast ? m_last : 0.0;
    const int channels = m_in.channelCount();
    for (int i = 0; i < frames; ++i) {
        const char *f = m_pending.constData() + i * m_frameBytes;
        double sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += sampleAt(f, c);
        mono[static_cast<std::size_t>(i) + 1] = sum / channels;
    }
    m_pending.remove(0, frames * m_frameBytes);
    // The first chunk has no sample before it, so output starts at index 1, its own first sample.
    if (!m_haveLast) {
        mono[0] = mono[1];
        m_haveLast = true;
        m_pos = 1.0;
    }
    const double step = static_cast<double>(m_in.sampleRate()) / m_target;
    QByteArray out;
    out.reserve(static_cast<int>(frames / step + 2) * 2);
    // Positions index mono[]: 0 is the previous chunk's last sample.
    while (m_pos <= frames) {
        const int i = static_cast<int>(m_pos);
        const double frac = m_pos - i;
        // When m_pos equals frames, index i + 1 would lie past the end of mono, so the last sample
        // is used as it is.
        const double v = i + 1 <= frames ? mono[i] + (mono[i + 1] - mono[i]) * frac : mono[i];
        const qint16 s = static_cast<qint16>(qBound(-32768.0, std::lround(v) * 1.0, 32767.0));
        char le[2];
        qToLittleEndian<qint16>(s, le);
        out.append(le, 2);
        m_pos += step;
    }
    m_last = mono[static_cast<std::size_t>(frames)];
    // Rebases the position on the next chunk. From 48000 to 16000 the step is 3: 4 frames give
    // outputs at 1 and 4 and leave 7, and 7 - 4 = 3 is the next chunk's third sample.
    m_pos -= frames;
    return out;
}

namespace {
// How much sound the server gathers before it hands the capture over.
constexpr int kCaptureChunkMs = 40;
} // namespace

TQ_AudioRecorder::TQ_AudioRecorder(int sampleRate, QObject *parent)
    : QObject(parent), m_format(TQ_DevicePcmFormat(sampleRate)), m_sampleRate(sampleRate),
      m_converter(m_format, sampleRate)
{
}

TQ_AudioRecorder::~TQ_AudioRecorder()
{
    stopRecording();
}

void TQ_AudioRecorder::startRecording()
{
    if (m_capture || m_opener.joinable())
        return;
    m_stopOpening = false;
    const int generation = ++m_generation;
    m_opener = std::thread([this, generation] {
        // The capture comes on the stream's own thread; it is read on this object's.
        auto capture = std::make_unique<TQ_SoundStream>(
            TQ_SoundStream::Direction::Record, m_sampleRate, kCaptureChunkMs,
            [this] { QMetaObject::invokeMethod(this, &TQ_AudioRecorder::captureDataFromDevice, Qt::QueuedConnection); },
            TQ_SoundStream::kOpenWaitMs, [this] { return !m_stopOpening.load(); });
        {
            std::lock_guard<std::mutex> lock(m_openedMutex);
            m_opened = std::move(capture);
        }
        QMetaObject::invokeMethod(
            this, [this, generation] { adoptCapture(generation); }, Qt::QueuedConnection);
    });
}

// Start, stop, start count 1, 2, 3: the first run's queued call carries 1 and returns, leaving the
// third run's thread to its own call.
void TQ_AudioRecorder::adoptCapture(int generation)
{
    // A stop, or a later start, came in between: that run is not this one.
    if (generation != m_generation || !m_opener.joinable())
        return;
    m_opener.join();
    std::unique_ptr<TQ_SoundStream> opened;
    {
        std::lock_guard<std::mutex> lock(m_openedMutex);
        opened = std::move(m_opened);
    }
    // The thread is joined and m_capture stays empty, so startRecording() can be called again
    // after a failure.
    if (!opened || !opened->isOpen()) {
        qCWarning(lcCamera) << "no microphone:" << (opened ? opened->error() : QString());
        emit signal_captureFailed();
        return;
    }
    m_capture = std::move(opened);
    // Notices handled before the adoption found no m_capture and returned, so what was gathered by
    // then is read now.
    captureDataFromDevice();
}

void TQ_AudioRecorder::stopRecording()
{
    ++m_generation;
    // Must be set before the join, or the join could last as long as the open does. m_opened is
    // cleared after the join, when the thread can no longer fill it.
    m_stopOpening = true;
    if (m_opener.joinable())
        m_opener.join();
    {
        std::lock_guard<std::mutex> lock(m_openedMutex);
        m_opened.reset();
    }
    // Its thread ends with it, so nothing more is posted here after this.
    m_capture.reset();
}

void TQ_AudioRecorder::captureDataFromDevice()
{
    if (!m_capture)
        return;
    if (!m_capture->isOpen()) {
        qCWarning(lcCamera) << "microphone lost";
        // Dropped before the signal, so that a receiver calling startRecording() from it is not
        // turned away by the lost stream.
        m_capture.reset();
        emit signal_captureFailed();
        return;
    }
    const QByteArray raw = m_capture->takeCaptured();
    if (raw.isEmpty())
        return;
    const QByteArray pcm = m_converter.convert(raw.constData(), raw.size());
    if (!pcm.isEmpty())
        emit signal_readyReadAudioData(pcm.constData(), pcm.size());
}
