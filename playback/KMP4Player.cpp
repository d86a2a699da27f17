#include "KMP4Player.h"
#include "KMP4Pacer.h"
#include "TQ_PlaybackLog.h"

#include "app/TQ_AppManager.h"
#include "device/stream/TQ_PcmPlayback.h"
#include "device/stream/TQ_SoundStream.h"
#include "device/stream/TQ_StreamBufTool.h"
#include "device/stream/TQ_VideoFrameLoop.h"
#include "media/kv_video_codec.h"

#include <QDebug>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

enum PictureKind { kI420 = 1, kRGB24 = 2, kJPEG = 3 };

class SteadyClock : public KMP4Clock {
public:
    std::int64_t nowMs() override { return TQ_StreamNowMs(); }
    bool waitUntil(std::int64_t dueMs, const std::function<bool()> &running) override
    {
        const std::int64_t wait = dueMs - TQ_StreamNowMs();
        return wait <= 0 ? running() : TQ_StreamWait(wait, running);
    }
};

// An audio frame stamped later than the video is left over from before a
// backward seek.
constexpr int kLateAudioWaitMs = 5;
// A sound frame further behind the frame due last came late to the audio
// thread (a busy machine, an output that held it up): played, it would put
// all sound after it behind the pictures.
constexpr std::int32_t kSoundLateMs = 100;

bool canMakeVideoDecoder()
{
    int decoder = 0;
    const bool made = KVVideo_CreateDecoder(KVVIDEO_DECODER_H264, &decoder) > 0;
    KVVideo_DestroyDecoder(&decoder);
    return made;
}

} // namespace

KMP4Player::KMP4Player(QObject *parent) : QObject(parent)
{
    InitPlayer();
}

KMP4Player::~KMP4Player()
{
    ReleasePlayer();
}

void KMP4Player::InitPlayer()
{
    m_clock = std::make_shared<SteadyClock>();
    if (KVMP4Read_Create(&m_reader) < 0)
        m_reader = 0;
}

void KMP4Player::ReleasePlayer()
{
    StopAudio();
    StopVideo();
    if (m_reader > 0)
        KVMP4Read_Destroy(&m_reader);
}

void KMP4Player::setClock(std::shared_ptr<KMP4Clock> clock)
{
    if (clock)
        m_clock = std::move(clock);
}

void KMP4Player::setSoundWritten(std::function<void(std::uint32_t)> written)
{
    m_soundWritten = std::move(written);
}

void KMP4Player::setVideoDecoderCheck(std::function<bool()> check)
{
    m_videoDecoderCheck = std::move(check);
}

const TQ_MP4FileInfo *KMP4Player::GetTheFileInfo(const char *path)
{
    qCDebug(lcPlayback) << "KMP4Player::GetTheFileInfo() 文件" << (path ? path : "(null)");
    if (!path || m_reader == 0)
        return nullptr;
    std::memset(&m_fileInfo, 0, sizeof m_fileInfo);
    int ret;
    int largest = 0;
    {
        QMutexLocker l(&m_mutex);
        ret = KVMP4Read_OpenMp4File(m_reader, path, &m_fileInfo);
        if (ret >= 0)
            largest = KVMP4Read_GetLargestFrameSize(m_reader);
    }
    // A frame above the bound is one no writer of ours made: it is skipped.
    m_readBufferSize = std::clamp(largest, kReadBufferSize, kMaxReadBufferSize);
    qCDebug(lcPlayback) << QStringLiteral("KVMP4Read_OpenMp4File() nRet=%1").arg(ret);
    if (ret >= 0) {
        m_haveFirstStamp = false;
        const TQ_MP4FileInfo &i = m_fileInfo;
        emit sig_getTotalTime(i.nDurationInSecond);
        emit sig_openFileSucceed(i.nVideoAVCodecID, i.nVideoWidth, i.nVideoHeight, i.nAudioAVCodeID, i.nAudioSamplerate,
                                 i.nAudioDatabit, i.nAudioChannels, i.nDurationInSecond, i.nFileSizeInByte);
        qCDebug(lcPlayback) << "KMP4Player::GetTheFileInfo() 视频" << i.nVideoAVCodecID << i.nVideoWidth
                            << i.nVideoHeight << "音频" << i.nAudioAVCodeID << i.nAudioSamplerate << i.nAudioDatabit
                            << i.nAudioChannels << "时长" << i.nDurationInSecond << "大小" << i.nFileSizeInByte;
        return &m_fileInfo;
    }
    if (ret == KVMP4_ERR_NO_FILE_NAME)
        std::printf("open local mp4 file failed -1: pFilename==NULL\n");
    else if (ret == KVMP4_ERR_OPEN_FAILED)
        std::printf("open local mp4 file failed -2: open file fails\n");
    else if (ret == KVMP4_ERR_NO_TRACK)
        std::printf("open local mp4 file -3: there isn't audio and video track\n");
    std::fflush(stdout);
    return nullptr;
}

bool KMP4Player::StartVideo(const char *path)
{
    qCDebug(lcPlayback) << "KMP4Player::StartVideo() 文件" << (path ? path : "(null)");
    if (!path || m_videoRunning || m_reader == 0)
        return false;
    if (!GetTheFileInfo(path)) {
        qCDebug(lcPlayback) << "GetTheFileInfo() == NULL";
        return false;
    }
    if (m_videoThread.held())
        return false;
    m_pause = false;
    m_reanchorWanted = false;
    m_haveDueTimeStamp = false;
    // Set before the thread runs, so a StopVideo right after this never
    // waits for a thread that has not seen it yet.
    m_videoRunning = 1;
    if (m_videoThread.start([this] { VideoProcess(); }))
        return true;
    m_videoRunning = 0;
    return false;
}

void KMP4Player::StopVideo()
{
    m_videoRunning = 0;
    m_pause = false;
    if (m_videoThread.held())
        m_videoThread.join();
    m_mailbox.take();
    if (m_reader > 0) {
        QMutexLocker l(&m_mutex);
        KVMP4Read_CloseMp4File(m_reader);
    }
}

bool KMP4Player::Seek(int seconds)
{
    if (m_reader == 0)
        return false;
    // The frame read next is the first from the new place, whichever thread
    // gets on first: it takes a new anchor with it.
    QMutexLocker l(&m_mutex);
    ++m_seeks;
    return KVMP4Read_Seek(m_reader, seconds) != 0;
}

void KMP4Player::SetPause(bool pause)
{
    m_pauseHeld = false;
    if (m_pause.exchange(pause) != pause)
        m_reanchorWanted = true;
}

int KMP4Player::positionOf(int timeStamp) const
{
    const std::uint32_t since = static_cast<std::uint32_t>(timeStamp) - m_firstTimeStamp.load();
    return static_cast<int>(since / 1000);
}

TQ_Take KMP4Player::readFrame(std::vector<char> &buffer, TQ_TakenFrame &frame, bool &afterSeek)
{
    afterSeek = false;
    if (m_pause) {
        m_pauseHeld = m_pause.load();
        return TQ_Take::Empty;
    }
    QMutexLocker l(&m_mutex);
    afterSeek = m_seeksRead != m_seeks;
    m_seeksRead = m_seeks;
    const int capacity = static_cast<int>(buffer.size());
    int n = KVMP4Read_ReadOneFrame(m_reader, buffer.data(), capacity);
    // The reader has passed over a frame too large for the buffer; the file goes on.
    while (n == KVMP4_ERR_FRAME_TOO_LARGE) {
        ++m_framesSkipped;
        n = KVMP4Read_ReadOneFrame(m_reader, buffer.data(), capacity);
    }
    if (n < 0) {
        l.unlock();
        qCDebug(lcPlayback) << "KMP4Player::VideoProcess() 文件结束" << n;
        return TQ_Take::Gone;
    }
    TQ_StreamFrameHead_Read(reinterpret_cast<const unsigned char *>(buffer.data()), static_cast<std::size_t>(n),
                            &frame.head);
    const int length = std::min<int>(static_cast<int>(frame.head.length), n - TQ_STREAM_FRAME_HEAD_SIZE);
    m_currentTimeStamp = frame.head.timeStamp;
    if (!m_haveFirstStamp.exchange(true))
        m_firstTimeStamp = frame.head.timeStamp;

    // Each frame keeps its own bytes: sound waits, a picture's frame is
    // decoded at once and its picture waits. A sound frame keeps its head,
    // as the ring takes it.
    frame.length = 0;
    frame.payload.reset();
    const int codec = static_cast<int>(frame.head.codec);
    const bool picture = codec == TQ_CODEC_H264 || codec == TQ_CODEC_JPEG;
    if (picture || TQ_AudioDecoders::typeForCodec(codec) > 0) {
        const int from = picture ? TQ_STREAM_FRAME_HEAD_SIZE : 0;
        frame.length = picture ? length : length + TQ_STREAM_FRAME_HEAD_SIZE;
        frame.payload.reset(new char[static_cast<std::size_t>(frame.length)]);
        std::memcpy(frame.payload.get(), buffer.data() + from, static_cast<std::size_t>(frame.length));
    }
    return TQ_Take::Frame;
}

void KMP4Player::queueSound(const char *frame, int bytes)
{
    QMutexLocker l(&m_mutex);
    // A full ring drops the frame: the video never waits for the sound.
    if (m_ring && m_ring->writeData(frame, bytes) > 0)
        ++m_audioHanded;
}

void KMP4Player::VideoProcess()
{
    qCDebug(lcPlayback) << "KMP4Player::VideoProcess() 开始";
    // Without a decoder there is nothing to show: the thread ends unheard.
    if (!(m_videoDecoderCheck ? m_videoDecoderCheck() : canMakeVideoDecoder())) {
        qCWarning(lcPlayback) << "KMP4Player::VideoProcess() no video decoder";
        m_videoRunning = 0;
        return;
    }
    std::vector<char> buffer(static_cast<std::size_t>(m_readBufferSize.load()));
    KMP4Pacer pacer;
    std::shared_ptr<KMP4Clock> clock = m_clock;
    bool ended = false;
    bool afterSeek = false; // the frame read last is the first since a seek
    bool reanchor = false;  // the frame due next takes a new anchor
    KMP4DueStamp dueStamp;  // what sound is judged late against
    const auto running = [this] { return m_videoRunning.load() != 0; };

    TQ_VideoFrameLoop::Use use;
    use.kinds = TQ_FrameKinds{0, kI420, kRGB24, kJPEG};
    use.running = running;
    use.allowRGB = [] { return TQ_AppManager::getInstance()->isAllowRGB(); };
    // Files from elsewhere hold reordered pictures (B-frames) in decode
    // order: each picture is shown at its own time.
    use.reordered = true;
    use.source = [this, &buffer, &ended, &afterSeek](TQ_TakenFrame &frame) {
        const TQ_Take take = readFrame(buffer, frame, afterSeek);
        ended = take == TQ_Take::Gone;
        return take;
    };
    use.startsAnew = [&afterSeek, &reanchor](const TQ_TakenFrame &) {
        reanchor = reanchor || afterSeek;
        return afterSeek;
    };
    std::int64_t dueMs = 0; // when the frame paced last is due
    use.pace = [this, &pacer, &clock, &running, &reanchor, &dueStamp, &dueMs](const TQ_TakenFrame &frame) {
        if (m_reanchorWanted.exchange(false) || reanchor) {
            reanchor = false;
            pacer.reanchor();
            dueStamp.restart();
        }
        const int reanchors = pacer.reanchors();
        const std::int64_t due = pacer.dueAt(frame.head.timeStamp, clock->nowMs());
        // A jump of the stamps, later or earlier, gives the position anew:
        // kept at the later side of a jump back, all sound after it would
        // count as late.
        if (pacer.reanchors() != reanchors)
            dueStamp.jumped();
        dueMs = due;
        m_reanchors = pacer.reanchors();
        return clock->waitUntil(due, running);
    };
    // Sound goes to the audio thread when its time has come, as a picture is
    // shown then: handed on when read, it would run ahead of the pictures by
    // as much as the next picture's stamp is ahead of it.
    use.due = [this, &dueStamp, &dueMs](const TQ_TakenFrame &frame) {
        const std::uint32_t stamp = frame.head.timeStamp;
        const bool sound = TQ_AudioDecoders::typeForCodec(static_cast<int>(frame.head.codec)) > 0;
        dueStamp.due(stamp, sound);
        m_dueTimeStamp = dueStamp.stamp();
        m_haveDueTimeStamp = true;
        if (sound && frame.length > 0) {
            m_soundDueLessStamp = dueMs - static_cast<std::int64_t>(stamp);
            queueSound(frame.payload.get(), frame.length);
        }
        return 0;
    };
    use.deliver = [this](TQ_PictureGroup &&group) { post(std::move(group)); };

    TQ_VideoFrameLoop loop(std::move(use));
    emit sig_videoStatusChanged(1);
    loop.run();
    // The end is told once the file's last picture is out.
    if (ended && running()) {
        m_endOfFile = true;
        m_pause = false;
        emit sig_videoStatusChanged(0);
        emit sig_videoStreamFinished();
        // After the end the thread stays, idle, until it is stopped.
        while (running())
            TQ_StreamIdle();
    }
    emit sig_videoStatusChanged(0);
    qCDebug(lcPlayback) << "KMP4Player::VideoProcess() 结束";
}

void KMP4Player::post(TQ_PictureGroup &&group)
{
    // One picture per frame: RGB24 when it was made, else I420, else JPEG.
    const TQ_VideoFrameOut *chosen = nullptr;
    for (const TQ_VideoFrameOut &f : group.frames)
        if (f.dataType != 0 && (!chosen || f.dataType == kRGB24))
            chosen = &f;
    if (!chosen)
        return;
    Picture p;
    p.kind = chosen->dataType;
    p.data = chosen->data;
    p.width = chosen->width;
    p.height = chosen->height;
    p.timeStamp = chosen->timeStamp;
    if (m_mailbox.post(std::move(p)))
        QMetaObject::invokeMethod(
            this, [this] { deliverPicture(); }, Qt::QueuedConnection);
}

void KMP4Player::deliverPicture()
{
    std::optional<Picture> p = m_mailbox.take();
    if (!p)
        return;
    ++m_picturesShown;
    const int length = p->data.size();
    switch (p->kind) {
    case kI420:
        emit sig_oneFrameYUV(p->data, length, p->width, p->height, p->timeStamp);
        break;
    case kRGB24:
        emit sig_oneFrameRGB24(p->data, length, p->width, p->height, p->timeStamp);
        break;
    case kJPEG:
        emit sig_oneFrameJPEG(p->data, length, p->timeStamp);
        break;
    default:
        break;
    }
}

bool KMP4Player::StartAudio()
{
    if (m_audioRunning)
        return false;
    // One that ended on its own (its output was lost or never opened) has
    // shown off: it is reaped, and a new start plays again rather than
    // being refused.
    if (m_audioThread.ended() || (m_audioThread.held() && m_audioOver))
        StopAudio();
    {
        QMutexLocker l(&m_mutex);
        if (!m_ring)
            m_ring = new TQ_StreamBufTool(kAudioRingSize);
    }
    if (m_audioThread.held())
        return false;
    m_audioOver = false;
    // Set before the thread runs: a StopAudio while the output still opens
    // ends the thread once it is open, instead of leaving it to play on.
    m_audioWanted = true;
    const int run = ++m_audioRun;
    if (m_audioThread.start([this, run] { AudioProcess(run); }))
        return true;
    m_audioWanted = false;
    return false;
}

bool KMP4Player::StopAudio()
{
    m_audioWanted = false;
    m_audioRunning = 0;
    if (m_audioThread.held()) {
        m_audioThread.join();
        TQ_StreamBufTool *ring;
        {
            QMutexLocker l(&m_mutex);
            ring = m_ring;
            m_ring = nullptr;
        }
        delete ring;
    }
    return true;
}

void KMP4Player::AudioProcess(int run)
{
    qCDebug(lcPlayback) << "KMP4Player::AudioProcess() 开始";
    TQ_StreamBufTool *ring;
    {
        QMutexLocker l(&m_mutex);
        ring = m_ring;
    }
    if (!ring) {
        m_audioOver = true;
        emit sig_audioStatusChanged(0);
        emit sig_audioRunStatusChanged(run, 0);
        return;
    }
    const QAudioFormat format = TQ_DevicePcmFormat(m_fileInfo.nAudioSamplerate);
    qCDebug(lcPlayback) << "KMP4Player::AudioProcess() 声道" << format.channelCount() << "位数" << format.sampleSize()
                        << "采样率" << format.sampleRate();
    if (!TQ_SoundStream::formatSupported(format.sampleRate(), format.channelCount()))
        qCWarning(lcPlayback) << "raw audio format not supported by backend, cannot play audio.";
    // A stop ends an open that still waits for the sound server.
    // Sound goes out when due and keeps its time there: a late write or a
    // dry spell (a busy machine, a pause, a seek) costs what came late,
    // never the time of the sound after it.
    TQ_PcmOutput output(
        m_fileInfo.nAudioSamplerate, [this] { return m_audioWanted.load(); }, true);
    const std::shared_ptr<KMP4Clock> clock = m_clock;
    // An output lost on the way (the sound server went away) ends the sound,
    // which then shows off, rather than playing on into nothing.
    const auto running = [this, &output] { return m_audioWanted.load() && output.isOpen(); };
    m_audioRunning = running() ? 1 : 0;
    // Only an output that opened shows on.
    if (m_audioRunning) {
        emit sig_audioStatusChanged(1);
        emit sig_audioRunStatusChanged(run, 1);
    }

    std::uint32_t admitted = 0; // the stamp of the frame the gate let through last
    TQ_AudioFrameLoop::Use use;
    // Only StopAudio deletes the ring, after this thread has ended.
    use.source = [ring](TQ_TakenFrame &frame) {
        int length = 0;
        char *payload = ring->readOneFrame(&length, &frame.head);
        if (!payload)
            return TQ_Take::Empty;
        frame.payload.reset(payload);
        frame.length = length;
        return TQ_Take::Frame;
    };
    use.running = running;
    use.gate = [this, &admitted](const TQ_StreamFrameHead &head) {
        // Stamps wrap: a frame before the file's start, or before the wrap, is not later.
        const auto read = static_cast<std::uint32_t>(m_currentTimeStamp.load());
        if (static_cast<std::int32_t>(head.timeStamp - read) > 0) {
            ++m_audioDropped;
            TQ_StreamWait(kLateAudioWaitMs, [] { return true; });
            return TQ_AudioFrameLoop::Gate::Drop;
        }
        if (m_haveDueTimeStamp && static_cast<std::int32_t>(m_dueTimeStamp.load() - head.timeStamp) > kSoundLateMs) {
            ++m_audioLate;
            return TQ_AudioFrameLoop::Gate::Drop;
        }
        admitted = head.timeStamp;
        return TQ_AudioFrameLoop::Gate::Play;
    };
    use.play = [this, &output, &admitted, &clock](const char *pcm, int length) {
        ++m_audioPlayed;
        // Handed over when due, and told how late it came after that, it is
        // heard as long after its picture as all sound before it.
        const std::int64_t due = static_cast<std::int64_t>(admitted) + m_soundDueLessStamp.load();
        output.pushInTime(pcm, length, static_cast<int>(std::clamp<std::int64_t>(clock->nowMs() - due, 0, 10000)));
        if (m_soundWritten)
            m_soundWritten(admitted);
    };
    TQ_AudioFrameLoop(std::move(use), m_audioDecoders).run();

    m_audioRunning = 0;
    m_audioOver = true;
    emit sig_audioStatusChanged(0);
    emit sig_audioRunStatusChanged(run, 0);
    qCDebug(lcPlayback) << "KMP4Player::AudioProcess() 结束";
}
