// Plays one local MP4 recording: reads its frames on a video thread, decodes
// H.264 to I420 (or RGB24 when the RGB display setting is on), passes JPEG
// frames on, paces them by their time stamps and, with audio on, hands each
// sound frame, when its time has come, through a ring to an audio thread.
// Everything it shows goes out by signals on the thread that owns the engine.
#pragma once

#include "device/stream/TQ_AudioFrameLoop.h"
#include "device/stream/TQ_FramePath.h"
#include "device/stream/TQ_StreamPacing.h"
#include "device/stream/TQ_VideoFrameLoop.h"
#include "media/kv_mp4.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class TQ_StreamBufTool;

// The clock the video thread paces by; tests give one that does not sleep.
class KMP4Clock {
public:
    virtual ~KMP4Clock() = default;
    virtual std::int64_t nowMs() = 0;
    // Waits until dueMs while running() holds; false when it stopped holding.
    virtual bool waitUntil(std::int64_t dueMs, const std::function<bool()> &running) = 0;
};

class KMP4Player : public QObject {
    Q_OBJECT
public:
    // The read buffer holds at least this, and as much as the file's largest
    // frame needs up to the most any frame we write may hold.
    static constexpr int kReadBufferSize = 3145728;
    static constexpr int kMaxReadBufferSize = KVMP4_MAX_FRAME_SIZE + 65536;
    static constexpr int kAudioRingSize = 1048576;

    explicit KMP4Player(QObject *parent = nullptr);
    ~KMP4Player() override;

    bool StartVideo(const char *path);
    const TQ_MP4FileInfo *GetTheFileInfo(const char *path);
    void StopVideo();
    bool StartAudio();
    bool StopAudio();
    bool Seek(int seconds);
    void SetPause(bool pause);
    int IsVideoPlaying() const { return m_videoRunning.load(); }
    int IsAudioPlaying() const { return m_audioRunning.load(); }
    // The number of the sound run StartAudio started last (0 before any):
    // each run's reports carry it, so one that comes after the next run
    // started is known as old.
    int audioRun() const { return m_audioRun; }

    bool isPaused() const { return m_pause.load(); }
    // The video thread has found the pause: every frame it read before has
    // been handed on.
    bool isPauseHeld() const { return m_pauseHeld.load(); }
    bool isEndOfFile() const { return m_endOfFile.load(); }
    const TQ_MP4FileInfo &fileInfo() const { return m_fileInfo; }
    // The stamp of the frame read last, and of the first frame read since the
    // file was opened (what positions count from).
    std::int64_t currentTimeStamp() const { return m_currentTimeStamp.load(); }
    std::uint32_t firstTimeStamp() const { return m_firstTimeStamp.load(); }
    // Seconds of a frame's stamp since the first one, as unsigned 32-bit.
    int positionOf(int timeStamp) const;

    // Pictures emitted, and pictures replaced in the mailbox before the
    // receiver took them.
    long long picturesShown() const { return m_picturesShown.load(); }
    long long picturesReplaced() const { return m_mailbox.replaced(); }
    int pacingReanchors() const { return m_reanchors.load(); }
    // Sound frames handed to the audio thread, when their time had come.
    long long audioFramesHanded() const { return m_audioHanded.load(); }
    // Sound frames played, and dropped as left over from before a jump back.
    long long audioFramesPlayed() const { return m_audioPlayed.load(); }
    long long audioFramesDropped() const { return m_audioDropped.load(); }
    // Sound frames dropped as too far behind the pictures to play in time.
    long long audioFramesLate() const { return m_audioLate.load(); }

    // The read buffer the next run of the video thread takes, and the frames
    // skipped as too large for it.
    int readBufferSize() const { return m_readBufferSize.load(); }
    long long framesSkipped() const { return m_framesSkipped.load(); }

    void setClock(std::shared_ptr<KMP4Clock> clock);
    // Told on the audio thread, with its stamp, after each sound frame went to
    // the output; set before StartAudio.
    void setSoundWritten(std::function<void(std::uint32_t timeStamp)> written);
    // Whether an H.264 decoder can be made; tests give one that cannot.
    void setVideoDecoderCheck(std::function<bool()> check);

signals:
    void sig_getTotalTime(int nTotalTime);
    void sig_openFileSucceed(int nVideoAVCodecID, int nVideoWidth, int nVideoHeight, int nAudioAVCodeID,
                             int nAudioSamplerate, int nAudioDatabit, int nAudioChannels, int nDurationInSecond,
                             int nFileSizeInByte);
    void sig_videoStatusChanged(int nStatus);
    void sig_videoStreamFinished();
    void sig_oneFrameYUV(QByteArray yuvData, int nLength, int nWidth, int nHeight, int nTimeStamp);
    void sig_oneFrameRGB24(QByteArray rgb24Data, int nLength, int nWidth, int nHeight, int nTimeStamp);
    void sig_oneFrameJPEG(QByteArray jpegData, int nLength, int nTimeStamp);
    void sig_audioStatusChanged(int nStatus);
    // The same report, with the run it tells of (see audioRun).
    void sig_audioRunStatusChanged(int run, int nStatus);

private:
    struct Picture {
        int kind = 0; // 1 I420, 2 RGB24, 3 JPEG
        QByteArray data;
        int width = 0;
        int height = 0;
        int timeStamp = 0;
    };

    void InitPlayer();
    void ReleasePlayer();
    void VideoProcess();
    void AudioProcess(int run);
    // afterSeek: the first frame read since a seek.
    TQ_Take readFrame(std::vector<char> &buffer, TQ_TakenFrame &frame, bool &afterSeek);
    void queueSound(const char *frame, int bytes);
    void post(TQ_PictureGroup &&group);
    void deliverPicture();

    int m_reader = 0;
    std::atomic<bool> m_pause{false};
    std::atomic<bool> m_pauseHeld{false};
    QMutex m_mutex; // the reader handle and the ring pointer
    TQ_MP4FileInfo m_fileInfo{};
    TQ_AudioDecoders m_audioDecoders{{2, 1, 3, 4}};
    std::atomic<int> m_videoRunning{0};
    std::atomic<int> m_audioRunning{0}; // the output is open and playing
    std::atomic<bool> m_audioWanted{false};
    int m_audioRun = 0; // on the caller's thread
    // The audio thread has played its last and reported off; joining it
    // waits for no more than its return.
    std::atomic<bool> m_audioOver{false};
    TQ_StreamBufTool *m_ring = nullptr;
    std::atomic<bool> m_endOfFile{false};
    std::atomic<std::int64_t> m_currentTimeStamp{0};
    std::atomic<std::uint32_t> m_firstTimeStamp{0};
    std::atomic<bool> m_haveFirstStamp{false};
    std::atomic<bool> m_reanchorWanted{false};
    // Seeks made, and seen by the video thread; under m_mutex, with the reader.
    int m_seeks = 0;
    int m_seeksRead = 0;
    std::atomic<int> m_reanchors{0};
    std::shared_ptr<KMP4Clock> m_clock;
    std::function<bool()> m_videoDecoderCheck;
    std::function<void(std::uint32_t)> m_soundWritten;
    std::atomic<int> m_readBufferSize{kReadBufferSize};
    std::atomic<long long> m_framesSkipped{0};

    TQ_Mailbox<Picture> m_mailbox;
    std::atomic<long long> m_picturesShown{0};
    std::atomic<long long> m_audioHanded{0};
    std::atomic<long long> m_audioPlayed{0};
    std::atomic<long long> m_audioDropped{0};
    std::atomic<long long> m_audioLate{0};
    // The stamp of the latest frame whose time has come, since the last anchor.
    std::atomic<std::uint32_t> m_dueTimeStamp{0};
    // The clock time a sound frame is due at, less its stamp: set as the
    // frame goes to the audio thread, which learns from it how late it is.
    std::atomic<std::int64_t> m_soundDueLessStamp{0};
    std::atomic<bool> m_haveDueTimeStamp{false};

    // Last, so they are joined before what their bodies use goes away.
    TQ_StreamThread m_videoThread;
    TQ_StreamThread m_audioThread;
};
