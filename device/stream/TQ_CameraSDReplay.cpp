// Replay of a file from the device's SD card: the start and stop requests
// and the two replay threads, which read the SD-card lanes of the sorter.
#include "TQ_Camera.h"

#include "TQ_CameraStreams.h"
#include "TQ_SDReplayThread.h"

#include <QThread>

void TQ_Camera::initSDReplay()
{
    TQ_SDReplayThreads::Hooks hooks;
    hooks.status = [this](int kind, int status) { reportSDStatus(kind, status); };
    hooks.frame = [this](int type, const QByteArray &data, int w, int h, int ts, int numConnect, int numLive) {
        emit sig_receiveOneVideoFrame(getDid(), type, data, data.size(), w, h, ts, numConnect, numLive, 15, this);
    };
    hooks.allowRGB = &TQ_Camera::rgbAllowed;
    hooks.sampleRate = [this] { return pcmSampleRate(); };
    m_sdReplay = std::make_unique<TQ_SDReplayThreads>(m_streams->sorter, hooks);
}

// The replay threads report in order (a start only while running, a stop by
// whoever ended it), but from several threads: a start reported on its
// thread would reach the camera's thread after a stop made there, and show
// on for a replay that is off. So whatever is shown last is the last report.
void TQ_Camera::reportSDStatus(int kind, int status)
{
    const unsigned long long number = ++m_sdReports;
    if (QThread::currentThread() == thread()) {
        m_sdReportShown[kind] = number;
        emit sig_deviceStatusChange(getDid(), kind, status, this);
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, kind, status, number] {
            if (m_sdReportShown.value(kind) > number)
                return;
            m_sdReportShown[kind] = number;
            emit sig_deviceStatusChange(getDid(), kind, status, this);
        },
        Qt::QueuedConnection);
}

void TQ_Camera::setSDAudioSinkForTest(std::function<void(const QByteArray &)> sink)
{
    m_sdReplay->setPcmSink(std::move(sink));
}

int TQ_Camera::startSDRecordPlay(const QString &fileName, int startSecond)
{
    if (!isOnline())
        return kNotOnline;
    // Another file while a replay runs: the old replay ends on both sides
    // first, so the new one starts on an empty lane from its own key frame,
    // and a refused request leaves no half of the old one running.
    if (sdVideoRunning() || sdAudioRunning())
        stopSDPlay();
    m_sdFileName = fileName;
    // The picture lane runs before the request goes out: the device streams
    // right after its reply, and a first key frame that finds no lane is lost
    // (the replay would then start a second or more late).
    startSDVideo();
    if (sendCommand(TQ_Msg::StartSDReplay, TQ_SDPlaybackInfo::encode(startSecond, fileName.toUtf8())) == 0)
        return 1;
    stopSDVideo();
    return 0;
}

int TQ_Camera::stopSDRecordPlay(const QString &fileName)
{
    return sendCommand(TQ_Msg::StopSDReplay, TQ_SDPlaybackStopInfo::encode(fileName.toUtf8())) == 0 ? 1 : 0;
}

int TQ_Camera::stopSDPlay()
{
    stopSDRecordPlay(m_sdFileName);
    stopSDVideo();
    stopSDAudio();
    return 1;
}

int TQ_Camera::startSDVideo()
{
    if (!isOnline())
        return kNotOnline;
    return m_sdReplay->startVideo();
}

int TQ_Camera::startSDAudio()
{
    if (!isOnline())
        return kNotOnline;
    return m_sdReplay->startAudio();
}

int TQ_Camera::stopSDVideo()
{
    return m_sdReplay->stopVideo();
}

int TQ_Camera::stopSDAudio()
{
    return m_sdReplay->stopAudio();
}

bool TQ_Camera::sdVideoRunning() const
{
    return m_sdReplay->videoRunning();
}

bool TQ_Camera::sdAudioRunning() const
{
    return m_sdReplay->audioRunning();
}
