// The camera's live stream threads: live video (the live frame kinds, the
// frame-rate report, the picture mailbox) and live audio on the default output,
// as uses of the video and audio frame loops.
#include "TQ_CameraStreams.h"
#include "TQ_Camera.h"
#include "TQ_CameraLog.h"
#include "TQ_PcmPlayback.h"

#include "app/core/TQ_ClientCore.h"

#include <QDebug>

namespace {

constexpr TQ_FrameKinds kLiveKinds{TQ_FrameKind::LiveH264, TQ_FrameKind::LiveI420, TQ_FrameKind::LiveRGB24,
                                   TQ_FrameKind::LiveJpeg};

} // namespace

int TQ_CameraStreams::videoBufferSize(int series)
{
    switch (series) {
    case TQ_DeviceSeries::L:
    case TQ_DeviceSeries::M:
        return 1048576;
    case TQ_DeviceSeries::X:
        return 3145728;
    default:
        return 2097152;
    }
}

TQ_Camera::StreamStats TQ_Camera::streamStats() const
{
    StreamStats s;
    const auto &c = m_streams->sorter.counters();
    s.blocksQueued = c.queued.load();
    // Frames the video loop refused count as malformed blocks too.
    s.blocksMalformed = c.malformed.load() + m_streams->videoCounters.framesRefused.load();
    s.blocksOverflowed = c.overflow.load() + c.tooLarge.load();
    s.blocksWaitingKey = c.waitKey.load();
    s.framesTaken = m_streams->videoCounters.framesTaken.load();
    s.picturesDecoded = m_streams->videoCounters.picturesDecoded.load();
    s.picturesReplaced = m_streams->mailbox.replaced();
    s.audioFramesPlayed = m_streams->audioFramesPlayed.load();
    s.pacingReanchors = m_streams->videoCounters.reanchors.load();
    return s;
}

QImage TQ_Camera::lastJpegImage() const
{
    QMutexLocker l(&m_streams->jpegMutex);
    return m_streams->lastJpeg;
}

// ---- start and stop

bool TQ_Camera::openVideoBuffer()
{
    if (m_streams->videoThread.held())
        return false;
    auto &sorter = m_streams->sorter;
    if (!sorter.createBuffer(TQ_StreamSorter::LiveVideo, TQ_CameraStreams::videoBufferSize(m_series.load())))
        return false;
    sorter.clearKeyFlag(TQ_StreamSorter::LiveVideo);
    sorter.setRunning(TQ_StreamSorter::LiveVideo, true);
    return true;
}

void TQ_Camera::dropVideoBuffer()
{
    m_streams->sorter.setRunning(TQ_StreamSorter::LiveVideo, false);
    m_streams->sorter.deleteBuffer(TQ_StreamSorter::LiveVideo);
}

int TQ_Camera::startVideoThread()
{
    if (m_streams->videoThread.held())
        return 0;
    m_streams->videoStop = false;
    // The state turns 1 before the thread runs, so a caller that asks right
    // after a start sees it; a stop that comes first ends it again.
    m_liveVideo = 1;
    if (!m_streams->videoThread.start([this] { videoProcess(); })) {
        m_liveVideo = 0;
        dropVideoBuffer();
        return 0;
    }
    return 1;
}

bool TQ_Camera::hasStreamThread(int kind) const
{
    if (kind == KindLiveVideo)
        return m_streams->videoThread.held();
    if (kind == KindLiveAudio)
        return m_streams->audioThread.held();
    return false;
}

void TQ_Camera::postStreamStatus(int kind, int status, int generation)
{
    QMetaObject::invokeMethod(
        this,
        [this, kind, status, generation] {
            const auto &current = kind == KindLiveVideo ? m_streams->videoGeneration : m_streams->audioGeneration;
            if (current.load() == generation)
                emit sig_deviceStatusChange(getDid(), kind, status, this);
        },
        Qt::QueuedConnection);
}

int TQ_Camera::stopVideoThread()
{
    m_streams->videoStop = true;
    ++m_streams->videoGeneration;
    // Not running first: a thread that has not started yet sees it and ends.
    m_streams->sorter.setRunning(TQ_StreamSorter::LiveVideo, false);
    m_liveVideo = 0;
    emit sig_deviceStatusChange(getDid(), KindLiveVideo, 0, this);
    m_streams->videoThread.join();
    m_streams->sorter.deleteBuffer(TQ_StreamSorter::LiveVideo);
    return 1;
}

int TQ_Camera::startAudio()
{
    if (!isOnline())
        return kNotOnline;
    // A thread that ended on its own (its output failed or never opened) has
    // shown listening off: a new click listens again rather than being refused.
    if (m_streams->audioThread.ended() && m_liveAudio.load() == 0) {
        m_streams->audioThread.join();
        m_streams->sorter.deleteBuffer(TQ_StreamSorter::LiveAudio);
    }
    if (m_liveAudio.load() == 1 || m_streams->audioThread.held())
        return 0;
    auto &sorter = m_streams->sorter;
    if (!sorter.createBuffer(TQ_StreamSorter::LiveAudio, 1048576))
        return 0;
    sorter.setRunning(TQ_StreamSorter::LiveAudio, true);
    m_streams->audioStop = false;
    if (!m_streams->audioThread.start([this] { audioProcess(); })) {
        sorter.setRunning(TQ_StreamSorter::LiveAudio, false);
        sorter.deleteBuffer(TQ_StreamSorter::LiveAudio);
        return 0;
    }
    return 1;
}

int TQ_Camera::stopAudio()
{
    m_streams->audioStop = true;
    ++m_streams->audioGeneration;
    m_liveAudio = 0;
    emit sig_deviceStatusChange(getDid(), KindLiveAudio, 0, this);
    m_streams->audioThread.join();
    m_streams->sorter.deleteBuffer(TQ_StreamSorter::LiveAudio);
    return 1;
}

void TQ_Camera::stopStreamThreads()
{
    if (m_streams->videoThread.held())
        stopVideoThread();
    if (m_streams->audioThread.held())
        stopAudio();
    m_streams->mailbox.clear();
}

// ---- live video

bool TQ_Camera::rgbAllowed()
{
    return TQ_ClientCore::instance()->isAllowRGB();
}

int TQ_Camera::pcmSampleRate() const
{
    return (avCodecInfo().audioFormat >> 2) == 0 ? 8000 : 16000;
}

void TQ_Camera::deliverPictures()
{
    // What waited when this turn began, at most the mailbox's capacity: a
    // stream that keeps pace with the receivers never holds this thread. A
    // picture posted meanwhile found the mailbox not empty and woke nobody,
    // so it gets a turn of its own.
    const QString did = getDid();
    for (int i = 0; i < TQ_CameraStreams::kPicturesWaiting; ++i) {
        std::optional<TQ_PictureGroup> group = m_streams->mailbox.take();
        if (!group)
            return;
        for (const TQ_VideoFrameOut &f : group->frames)
            emit sig_receiveOneVideoFrame(did, f.dataType, f.data, f.data.size(), f.width, f.height, f.timeStamp,
                                          f.numConnect, f.numLive, f.fps, this);
        if (group->hasImage && !group->frames.isEmpty()) {
            const TQ_VideoFrameOut &f = group->frames.constLast();
            emit sig_getOneImage(did, group->image, f.dataType, f.data, f.data.size(), 0, 0, f.timeStamp, f.numConnect,
                                 f.numLive, f.fps, this);
        }
    }
    if (!m_streams->mailbox.empty())
        QMetaObject::invokeMethod(
            this, [this] { deliverPictures(); }, Qt::QueuedConnection);
}

void TQ_Camera::postPictures(TQ_PictureGroup &&group)
{
    TQ_CameraStreams &st = *m_streams;
    for (const TQ_VideoFrameOut &f : group.frames)
        if (f.dataType == kLiveKinds.i420)
            setDecodedPictureSize(f.width, f.height);
    if (group.hasImage) {
        QMutexLocker l(&st.jpegMutex);
        st.lastJpeg = group.image;
    }
    if (st.mailbox.post(std::move(group)))
        QMetaObject::invokeMethod(
            this, [this] { deliverPictures(); }, Qt::QueuedConnection);
}

void TQ_Camera::videoProcess()
{
    TQ_CameraStreams &st = *m_streams;
    if (!st.sorter.hasBuffer(TQ_StreamSorter::LiveVideo)) {
        m_liveVideo = 0;
        return;
    }
    const QString did = getDid();
    const int generation = st.videoGeneration.load();
    TQ_FpsMeter meter;
    std::uint32_t recordTimeStamp = 0;

    TQ_VideoFrameLoop::Use use;
    use.kinds = kLiveKinds;
    use.source = TQ_LaneSource(st.sorter, TQ_StreamSorter::LiveVideo);
    use.running = [this, &st] { return m_liveVideo.load() == 1 && !st.videoStop.load(); };
    use.allowRGB = &TQ_Camera::rgbAllowed;
    use.jpegPictures = true;
    use.announcedCodec = [this] { return avCodecInfo().videoCodec; };
    use.due = [&](const TQ_TakenFrame &f) {
        recordLiveVideoFrame(f.payload.get(), f.length, f.head.timeStamp, f.head.frameType == 0, &recordTimeStamp);
        const int fps = meter.onFrame(f.head.timeStamp);
        if (fps >= 0)
            emit sig_receiveFPSValue(did, static_cast<int>(f.head.codec), fps, this);
        return fps > 0 ? fps : 0;
    };
    use.deliver = [this](TQ_PictureGroup &&group) { postPictures(std::move(group)); };
    TQ_VideoFrameLoop loop(std::move(use), &st.videoCounters);

    if (st.videoStop.load() || !st.sorter.isRunning(TQ_StreamSorter::LiveVideo)) {
        // Stopped before this thread got going.
        m_liveVideo = 0;
        return;
    }
    m_liveVideo = 1;
    postStreamStatus(KindLiveVideo, 1, generation);
    loop.run();
    // Not running any more; reported unless a stop did so already.
    if (m_liveVideo.exchange(0) == 1)
        postStreamStatus(KindLiveVideo, 0, generation);
}

// ---- live audio

void TQ_Camera::audioProcess()
{
    TQ_CameraStreams &st = *m_streams;
    if (!st.sorter.hasBuffer(TQ_StreamSorter::LiveAudio))
        return;
    const int generation = st.audioGeneration.load();

    // A stop ends an open that still waits for the sound server.
    TQ_PcmOutput output(pcmSampleRate(), [&st] { return !st.audioStop.load(); });
    if (!output.isOpen()) {
        qCWarning(lcCamera) << "TQ_Camera::audioProcess()"
                            << "无法打开音频输出" << getDid();
        m_liveAudio = 0;
        postStreamStatus(KindLiveAudio, 0, generation);
        return;
    }

    if (!st.audioStop.load()) {
        m_liveAudio = 1;
        postStreamStatus(KindLiveAudio, 1, generation);
    }

    // An output that fails (the sound server went away) ends listening as
    // one that never opened does, so the speaker does not show on.
    bool lost = false;
    TQ_AudioFrameLoop::Use use;
    use.source = TQ_LaneSource(st.sorter, TQ_StreamSorter::LiveAudio);
    use.running = [this, &st, &lost] { return m_liveAudio.load() == 1 && !st.audioStop.load() && !lost; };
    use.play = [&st, &output, &lost](const char *pcm, int length) {
        lost = output.push(pcm, length) < 0;
        ++st.audioFramesPlayed;
    };
    TQ_AudioFrameLoop(std::move(use), st.audioDecoders).run();
    if (lost)
        qCWarning(lcCamera) << "TQ_Camera::audioProcess()"
                            << "audio output lost" << getDid();
    if (m_liveAudio.exchange(0) == 1)
        postStreamStatus(KindLiveAudio, 0, generation);
}
