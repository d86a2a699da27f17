// Microphone capture for talk: the default input device through the sound
// server, delivered as 16-bit mono PCM at the requested rate.
#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class TQ_SoundStream;

// Turns PCM of any linear format into 16-bit signed mono at a target rate
// (channels averaged, linear interpolation), carrying its position across
// calls.
class TQ_PcmConverter {
public:
    TQ_PcmConverter() = default;
    TQ_PcmConverter(const QAudioFormat &input, int targetRate);
    // False for a format it cannot read (compressed, odd sample size).
    bool isValid() const { return m_valid; }
    QByteArray convert(const char *data, qint64 size);

private:
    double sampleAt(const char *frame, int channel) const;

    QAudioFormat m_in;
    int m_target = 8000;
    bool m_valid = false;
    int m_bytesPerSample = 0, m_frameBytes = 0;
    QByteArray m_pending; // part of a frame left from the last call
    double m_pos = 0;     // next output position, in input frames from the current chunk's start
    double m_last = 0;    // the last input sample of the previous chunk
    bool m_haveLast = false;
};

class TQ_AudioRecorder : public QObject {
    Q_OBJECT
public:
    TQ_AudioRecorder(int sampleRate, QObject *parent = nullptr);
    ~TQ_AudioRecorder() override;

    // Opens the microphone on a thread of its own and returns at once: a
    // sound server that is slow or never answers does not hold this thread.
    void startRecording();
    // Ends the capture, and an open that still waits, at once.
    void stopRecording();
    // The format the capture delivers: the server converts the device's own.
    QAudioFormat deviceFormat() const { return m_format; }
    int sampleRate() const { return m_sampleRate; }

signals:
    // 16-bit mono PCM at the requested rate; valid during the call.
    void signal_readyReadAudioData(const char *pData, qlonglong nDataSize);
    // The microphone did not open, or its stream failed (the sound server
    // went away): nothing more is captured.
    void signal_captureFailed();

private slots:
    void captureDataFromDevice();

private:
    // Takes over what the opening thread of run generation opened.
    void adoptCapture(int generation);

    QAudioFormat m_format;
    int m_sampleRate;
    std::unique_ptr<TQ_SoundStream> m_capture;
    TQ_PcmConverter m_converter;

    std::thread m_opener;
    std::atomic<bool> m_stopOpening{false};
    int m_generation = 0; // counts the starts and stops
    std::mutex m_openedMutex;
    std::unique_ptr<TQ_SoundStream> m_opened; // handed from the opening thread
};
