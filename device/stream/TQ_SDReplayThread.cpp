#include "TQ_SDReplayThread.h"

#include "TQ_PcmPlayback.h"
#include "TQ_StreamPacing.h"
#include "TQ_VideoFrameLoop.h"

#include <QMutexLocker>

#include <memory>

namespace {

constexpr TQ_FrameKinds kReplayKinds{TQ_FrameKind::ReplayH264, TQ_FrameKind::ReplayI420, TQ_FrameKind::ReplayRGB24,
                                     TQ_FrameKind::ReplayJpeg};

} // namespace

TQ_SDReplayThreads::TQ_SDReplayThreads(TQ_StreamSorter &sorter, Hooks hooks)
    : m_sorter(sorter), m_hooks(std::move(hooks))
{
}

TQ_SDReplayThreads::~TQ_SDReplayThreads()
{
    stopAudio();
    stopVideo();
}

void TQ_SDReplayThreads::emitStatus(int kind, int status)
{
    if (m_hooks.status)
        m_hooks.status(kind, status);
}

// A start is reported only while the lane runs and a stop only by whoever
// clears the flag, so no late start report follows a stop's. Both happen
// under the report lock, which readers of the flag take too.
void TQ_SDReplayThreads::reportStarted(TQ_StreamSorter::Lane lane, int kind)
{
    QMutexLocker l(&m_report);
    if (m_sorter.isRunning(lane))
        emitStatus(kind, 1);
}

bool TQ_SDReplayThreads::reportStopped(TQ_StreamSorter::Lane lane, int kind)
{
    QMutexLocker l(&m_report);
    if (!m_sorter.stopRunning(lane))
        return false;
    emitStatus(kind, 0);
    return true;
}

int TQ_SDReplayThreads::startVideo()
{
    QMutexLocker l(&m_control);
    if (videoRunning())
        return -2;
    if (m_videoThread.held() || !createSDVideoBuf())
        return 0;
    m_sorter.clearKeyFlag(TQ_StreamSorter::SDVideo);
    {
        std::lock_guard<std::mutex> shown(m_shownMutex);
        m_shown = Shown();
    }
    return startLane(TQ_StreamSorter::SDVideo, &m_videoThread, [this] { videoProcess(); });
}

int TQ_SDReplayThreads::startAudio()
{
    QMutexLocker l(&m_control);
    if (!videoRunning())
        return -2;
    // One that ended on its own (its output failed or never opened) was
    // reported off: a new start plays again rather than being refused.
    if (m_audioThread.ended() && !audioRunning()) {
        m_audioThread.join();
        m_sorter.deleteBuffer(TQ_StreamSorter::SDAudio);
    }
    if (audioRunning() || m_audioThread.held() || !createSDAudioBuf())
        return 0;
    return startLane(TQ_StreamSorter::SDAudio, &m_audioThread, [this] { audioProcess(); });
}

int TQ_SDReplayThreads::startLane(TQ_StreamSorter::Lane lane, TQ_StreamThread *thread, std::function<void()> body)
{
    // Running before the thread is: the callback queues from now on, and a
    // stop that comes first ends the thread at once.
    m_sorter.setRunning(lane, true);
    if (thread->start(std::move(body)))
        return 1;
    m_sorter.setRunning(lane, false);
    m_sorter.deleteBuffer(lane);
    return 0;
}

int TQ_SDReplayThreads::stopLane(TQ_StreamSorter::Lane lane, int kind, TQ_StreamThread *thread)
{
    QMutexLocker l(&m_control);
    if (!reportStopped(lane, kind)) {
        // A thread that ended on its own (its buffer gone, no sound output)
        // is still held: reap it, or no replay could start again.
        if (thread->held()) {
            thread->join();
            m_sorter.deleteBuffer(lane);
        }
        return 0;
    }
    if (!thread->held())
        return 0;
    thread->join();
    m_sorter.deleteBuffer(lane);
    return 1;
}

int TQ_SDReplayThreads::stopVideo()
{
    return stopLane(TQ_StreamSorter::SDVideo, TQ_StatusKinds::KindSDVideo, &m_videoThread);
}

int TQ_SDReplayThreads::stopAudio()
{
    return stopLane(TQ_StreamSorter::SDAudio, TQ_StatusKinds::KindSDAudio, &m_audioThread);
}

void TQ_SDReplayThreads::videoProcess()
{
    constexpr auto lane = TQ_StreamSorter::SDVideo;
    if (!m_sorter.hasBuffer(lane))
        return;
    TQ_VideoFrameLoop::Use use;
    use.kinds = kReplayKinds;
    use.source = TQ_LaneSource(m_sorter, lane);
    use.running = [this] { return m_sorter.isRunning(TQ_StreamSorter::SDVideo); };
    use.allowRGB = m_hooks.allowRGB;
    use.due = [this](const TQ_TakenFrame &frame) {
        pictureShown(frame.head.timeStamp);
        if (frame.length == 0) // the end of the file
            emitStatus(TQ_StatusKinds::KindSDReplayEnd, 0);
        return 0;
    };
    use.deliver = [this](TQ_PictureGroup &&group) {
        if (!m_hooks.frame)
            return;
        for (const TQ_VideoFrameOut &f : group.frames)
            m_hooks.frame(f.dataType, f.data, f.width, f.height, f.timeStamp, f.numConnect, f.numLive);
    };
    TQ_VideoFrameLoop loop(std::move(use));
    reportStarted(lane, TQ_StatusKinds::KindSDVideo);
    loop.run();
    // Reported here only when the buffer went away: a stop reports itself.
    reportStopped(lane, TQ_StatusKinds::KindSDVideo);
}

void TQ_SDReplayThreads::pictureShown(std::uint32_t timeStamp)
{
    std::lock_guard<std::mutex> l(m_shownMutex);
    m_shown.shown(timeStamp, TQ_StreamNowMs());
}

TQ_SDReplayThreads::Shown TQ_SDReplayThreads::lastShown() const
{
    std::lock_guard<std::mutex> l(m_shownMutex);
    return m_shown;
}

// Sound is never played ahead of the pictures. A frame ahead of the picture
// on screen waits for it when it is little ahead of a picture that came,
// shown or still waiting for its time (a replay sent ahead of time, or a
// picture thread that started or stalled late and shows the replay that
// much later); one far ahead, or before any picture came, is dropped.
TQ_AudioFrameLoop::Gate TQ_SDReplayThreads::audioGate(const TQ_StreamFrameHead &head) const
{
    const Shown shown = lastShown();
    std::uint32_t came = 0;
    const bool anyCame = m_sorter.lastQueuedStamp(TQ_StreamSorter::SDVideo, &came) && came != 0;
    const bool anyShown = shown.any && shown.timeStamp != 0;
    if (!anyShown && (!anyCame || head.timeStamp == 0))
        return TQ_AudioFrameLoop::Gate::Drop;
    if (head.timeStamp == 0) // unstamped: no time to be ahead of
        return TQ_AudioFrameLoop::Gate::Play;
    // Modulo 2^32, so the order holds across a wrap of the stamps.
    const auto ahead = [&head](std::uint32_t picture) { return static_cast<std::int32_t>(head.timeStamp - picture); };
    if (anyShown && ahead(shown.timeStamp) <= 0)
        return TQ_AudioFrameLoop::Gate::Play;
    if ((anyShown && ahead(shown.timeStamp) <= TQ_FramePacer::kMaxDelayMs) ||
        (anyCame && ahead(came) <= TQ_FramePacer::kMaxDelayMs))
        return TQ_AudioFrameLoop::Gate::Hold;
    return TQ_AudioFrameLoop::Gate::Drop;
}

// A replay's sound comes in groups, each picture releasing what lies before
// it: handed over as it is let through, a group at a few pictures a second
// is more than the output takes. Each frame is handed over at its own time
// instead, by its stamps, and kept at the lag behind its pictures the replay
// settled at by a correction of a few percent (see TQ_ReplaySoundTiming);
// only sound far later than usual (a stall, a backlog after a jump) is
// dropped back to the usual lag. The newest stamp in the sound's lane tells
// how much sound waits behind a frame, and that the next one waited here,
// so a moment this thread was held up is taken back rather than kept for
// the rest of the replay; the newest in the pictures' lane, that the newest
// sound came with a picture not shown yet. Unstamped sound has no time to
// keep and plays as it comes.
bool TQ_SDReplayThreads::paceSound(const TQ_StreamFrameHead &head, TQ_ReplaySoundTiming &timing)
{
    std::uint32_t newest = 0;
    const bool moreCame = m_sorter.lastQueuedStamp(TQ_StreamSorter::SDAudio, &newest) && newest != head.timeStamp;
    const Shown shown = lastShown();
    std::uint32_t came = 0;
    const bool pictureCame = m_sorter.lastQueuedStamp(TQ_StreamSorter::SDVideo, &came) && came != shown.timeStamp;
    const std::int64_t delay = timing.delayFor(head.timeStamp, shown, TQ_StreamNowMs(), kSoundBehindMs,
                                               moreCame ? &newest : nullptr, pictureCame ? &came : nullptr);
    if (delay == TQ_ReplaySoundTiming::kDrop)
        return false;
    return delay <= 0 || TQ_StreamWait(delay, [this] { return m_sorter.isRunning(TQ_StreamSorter::SDAudio); });
}

void TQ_SDReplayThreads::audioProcess()
{
    constexpr auto lane = TQ_StreamSorter::SDAudio;
    if (!m_sorter.hasBuffer(lane))
        return;
    std::unique_ptr<TQ_PcmOutput> output;
    if (!m_hooks.pcmSink) {
        output = std::make_unique<TQ_PcmOutput>(m_hooks.sampleRate ? m_hooks.sampleRate() : 8000,
                                                [this] { return m_sorter.isRunning(TQ_StreamSorter::SDAudio); });
        if (!output->isOpen()) {
            reportStopped(lane, TQ_StatusKinds::KindSDAudio);
            return;
        }
    }
    // A lost output ends the replay's sound as a missing one does.
    bool lost = false;
    TQ_ReplaySoundTiming timing;
    TQ_AudioFrameLoop::Use use;
    use.source = TQ_LaneSource(m_sorter, lane);
    use.running = [this, &lost] { return m_sorter.isRunning(TQ_StreamSorter::SDAudio) && !lost; };
    use.gate = [this](const TQ_StreamFrameHead &head) { return audioGate(head); };
    use.pace = [this, &timing](const TQ_StreamFrameHead &head) { return paceSound(head, timing); };
    use.play = [this, &output, &lost](const char *pcm, int length) {
        m_pcmBytes += length;
        if (m_hooks.pcmSink)
            m_hooks.pcmSink(QByteArray(pcm, length));
        else
            lost = output->push(pcm, length) < 0;
    };
    reportStarted(lane, TQ_StatusKinds::KindSDAudio);
    TQ_AudioFrameLoop(std::move(use), m_audioDecoders).run();
    reportStopped(lane, TQ_StatusKinds::KindSDAudio);
}
