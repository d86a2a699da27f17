/*
 * Plays an SD-card replay on two threads, one for pictures and one for sound, each taking frames
 * from its own lane of the shared stream sorter. The lane's running flag drives each thread:
 * starting sets it, and a stop, or the thread itself when its buffer is gone, clears it and
 * reports the stop. Pictures are paced by their time stamps, and the stamp of the last one taken
 * limits which sound may play. So video has to be started first.
 */
#include "TQ_SDReplayThread.h"

#include "TQ_PcmPlayback.h"

#include "media/kv_audio_codec.h"
#include "media/kv_video_codec.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Milliseconds since the first call, so only differences between two results mean anything.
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

TQ_SDReplayThreads::TQ_SDReplayThreads(TQ_StreamSorter &sorter, Hooks hooks)
    : m_sorter(sorter), m_hooks(std::move(hooks))
{
    // Slot i holds the codec of type i + 1; audioProcess finds the slot again by subtracting the
    // first sound codec's number.
    for (int i = 0; i < 4; ++i)
        KVAudio_Create(i + 1, &m_audioCodecs[i]);
}

TQ_SDReplayThreads::~TQ_SDReplayThreads()
{
    // Both threads are joined before the codecs go, because audioProcess decodes with these
    // handles. It also reaps a thread that ended by itself: destroying a joinable std::thread ends
    // the program.
    stopAudio();
    stopVideo();
    for (int &h : m_audioCodecs)
        KVAudio_Destroy(&h);
}

// Runs on a worker thread or on the thread of whoever stops the lane, so the hook must not stop a
// lane from inside the call: the worker would be joining itself.
void TQ_SDReplayThreads::emitStatus(int kind, int status)
{
    if (m_hooks.status)
        m_hooks.status(kind, status);
}

// A start is reported only while the lane runs and a stop only by whoever
// cleared the flag, so no late start report follows a stop's.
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
    // A thread that ended by itself has a cleared flag but is still joinable, and assigning over
    // it would end the program. The start is refused until stopVideo has reaped it.
    if (m_videoThread.joinable() || !createSDVideoBuf())
        return 0;
    m_sorter.clearKeyFlag(TQ_StreamSorter::SDVideo);
    // A stamp left from an earlier replay would let sound through before the first new picture.
    m_lastVideoTimeStamp = 0;
    // Running before the thread is: the callback queues from now on, and a
    // stop that comes first ends the thread at once.
    m_sorter.setRunning(TQ_StreamSorter::SDVideo, true);
    m_videoThread = std::thread([this] { videoProcess(); });
    return 1;
}

int TQ_SDReplayThreads::startAudio()
{
    QMutexLocker l(&m_control);
    if (!videoRunning())
        return -2;
    if (audioRunning() || m_audioThread.joinable() || !createSDAudioBuf())
        return 0;
    m_sorter.setRunning(TQ_StreamSorter::SDAudio, true);
    m_audioThread = std::thread([this] { audioProcess(); });
    return 1;
}

// Clears the flag, joins, then deletes the buffer, in that order, so the thread never loses the
// buffer because of a stop while it still takes frames. m_control is held throughout, so no start
// can slip in before the join is done. The result is 1 only when this call itself ended a running
// lane.
int TQ_SDReplayThreads::stopLane(TQ_StreamSorter::Lane lane, int kind, std::thread *thread)
{
    QMutexLocker l(&m_control);
    if (!reportStopped(lane, kind)) {
        // A thread that ended on its own (its buffer gone, no sound output)
        // is still held: reap it, or no replay could start again.
        if (thread->joinable()) {
            thread->join();
            m_sorter.deleteBuffer(lane);
        }
        return 0;
    }
    if (!thread->joinable())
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
    // Made anew for each run, so no decoding state carries over from an earlier replay. If it
    // stays 0, H.264 frames still go out undecoded.
    int decoder = 0;
    KVVideo_CreateDecoder(KVVIDEO_DECODER_H264, &decoder);
    std::vector<char> picture(KVVIDEO_MAX_I420_SIZE);
    std::vector<char> rgb(KVVIDEO_MAX_RGB24_SIZE);
    reportStarted(lane, TQ_StatusKinds::KindSDVideo);
    bool haveOrigin = false;
    std::int64_t ts0 = 0, wall0 = 0;
    while (videoRunning()) {
        bool gone = false;
        int length = 0;
        TQ_StreamFrameHead h;
        std::unique_ptr<char[]> payload(m_sorter.takeFrame(lane, &length, &h, &gone));
        if (gone) {
            // Reports nothing if a stop has already cleared the flag. The ended thread stays held
            // until stopLane joins it.
            reportStopped(lane, TQ_StatusKinds::KindSDVideo);
            break;
        }
        if (!payload) {
            QThread::msleep(1);
            continue;
        }
        // Set before the wait below, so sound is measured against the picture taken, not the one
        // already shown.
        m_lastVideoTimeStamp = h.timeStamp;
        // Paced by the time stamps; a frame due within a second is waited
        // for in 1 ms steps, so a stop ends the wait at once.
        if (!haveOrigin) {
            haveOrigin = true;
            ts0 = h.timeStamp;
            wall0 = nowMs();
        }
        // Stream time passed less wall time passed since the origin. With the origin at stamp 1000
        // and wall 200, a frame stamped 1040 and taken at wall 215 waits 40 - 15 = 25 ms. A
        // negative result is a late frame and one above 1000 a jump in the stamps; both are shown
        // at once.
        std::int64_t delay = (static_cast<std::int64_t>(h.timeStamp) - ts0) - (nowMs() - wall0);
        if (m_sorter.bufferedBytes(lane) > 0) {
            // Frames are waiting: this one is late. Show it at once and pace
            // from here, so a slow start does not keep the replay (and the
            // sound, which never leads it) behind for good.
            ts0 = h.timeStamp;
            wall0 = nowMs();
            delay = 0;
        }
        if (delay >= 1 && delay <= 1000) {
            for (std::int64_t i = 0; i < delay && videoRunning(); ++i)
                QThread::msleep(1);
        }
        // A frame without payload marks the end of the replay. It is reported after the pacing,
        // thus behind the pictures taken before it, and the thread runs on until it is stopped.
        if (length == 0)
            emitStatus(TQ_StatusKinds::KindSDReplayEnd, 0);
        const int ts = static_cast<int>(h.timeStamp);
        if (h.codec == TQ_CODEC_H264 && length > 0) {
            // One H.264 frame can go out three times: as received, then as I420, then as RGB24.
            // The size is 0 by 0 here because it is known only after decoding.
            if (m_hooks.frame)
                m_hooks.frame(TQ_FrameKind::ReplayH264, QByteArray(payload.get(), length), 0, 0, ts, h.connectedClients,
                              h.liveViewers);
            int outLen = static_cast<int>(picture.size()), w = 0, hgt = 0;
            if (decoder > 0 &&
                KVVideo_DecodeFrame(decoder, payload.get(), length, picture.data(), &outLen, &w, &hgt) == 1) {
                if (m_hooks.frame)
                    m_hooks.frame(TQ_FrameKind::ReplayI420, QByteArray(picture.data(), outLen), w, hgt, ts,
                                  h.connectedClients, h.liveViewers);
                int rgbLen = static_cast<int>(rgb.size());
                // Asked for each picture, so a change takes effect with the next one and the
                // conversion is skipped while RGB is not wanted.
                if (m_hooks.allowRGB && m_hooks.allowRGB() &&
                    KVVideo_I420ToRGB24(picture.data(), outLen, rgb.data(), &rgbLen, w, hgt) == 1 && m_hooks.frame)
                    m_hooks.frame(TQ_FrameKind::ReplayRGB24, QByteArray(rgb.data(), rgbLen), w, hgt, ts,
                                  h.connectedClients, h.liveViewers);
            }
        } else if (h.codec == TQ_CODEC_JPEG && length > 0 && m_hooks.frame) {
            m_hooks.frame(TQ_FrameKind::ReplayJpeg, QByteArray(payload.get(), length), 0, 0, ts, h.connectedClients,
                          h.liveViewers);
        }
    }
    KVVideo_DestroyDecoder(&decoder);
}

void TQ_SDReplayThreads::audioProcess()
{
    constexpr auto lane = TQ_StreamSorter::SDAudio;
    if (!m_sorter.hasBuffer(lane))
        return;
    std::unique_ptr<TQ_PcmOutput> output;
    if (!m_hooks.pcmSink) {
        // The sample rate is read once, here; a later change counts only from the next start.
        output = std::make_unique<TQ_PcmOutput>(m_hooks.sampleRate ? m_hooks.sampleRate() : 8000);
        if (!output->isOpen()) {
            // Clears the flag too, so a later stopAudio takes the reaping path and returns 0.
            reportStopped(lane, TQ_StatusKinds::KindSDAudio);
            return;
        }
    }
    reportStarted(lane, TQ_StatusKinds::KindSDAudio);
    std::vector<char> pcm;
    while (audioRunning()) {
        bool gone = false;
        int length = 0;
        TQ_StreamFrameHead h;
        std::unique_ptr<char[]> frame(m_sorter.takeFrame(lane, &length, &h, &gone));
        if (gone) {
            reportStopped(lane, TQ_StatusKinds::KindSDAudio);
            break;
        }
        if (!frame) {
            QThread::msleep(10);
            continue;
        }
        // Sound is never played ahead of the pictures.
        if (h.timeStamp > m_lastVideoTimeStamp.load()) {
            QThread::msleep(2);
            continue;
        }
        const int codec = static_cast<int>(h.codec);
        const int cap = TQ_DecodedPcmCapacity(codec, length);
        if (cap <= 0) // not sound
            continue;
        pcm.resize(static_cast<std::size_t>(cap));
        int outLen = cap;
        const int handle = m_audioCodecs[codec - TQ_CODEC_AUDIO_IMA_ADPCM];
        if (handle <= 0 || KVAudio_Decode(handle, frame.get(), length, pcm.data(), &outLen) <= 0 || outLen <= 0)
            continue;
        // Counted once decoded, before delivery, so it includes sound whose write is cut short.
        m_pcmBytes += outLen;
        // The output is given the running test so that a stop can be noticed during the write,
        // which stopLane's join would otherwise have to sit out.
        if (m_hooks.pcmSink)
            m_hooks.pcmSink(QByteArray(pcm.data(), outLen));
        else
            output->write(pcm.data(), outLen, TQ_PcmOutput::kWriteWaitMs, [this] { return audioRunning(); });
    }
}
