// Talk of a camera: microphone capture into the talk buffer, and the talk
// thread that sends it once the device has accepted.
#include "TQ_Camera.h"

#include "TQ_AudioRecorder.h"
#include "TQ_TalkThread.h"

#include "session/kvp2p_appsdk.h"
#include "session/rq_appsdk.h"

#include <QPointer>

namespace {

int talkRate(const TQ_AVCodecInfo &av)
{
    return (av.audioFormat >> 2) == 0 ? 8000 : 16000;
}

} // namespace

void TQ_Camera::initTalk()
{
    TQ_TalkThread::Hooks hooks;
    // Delivered on the camera's thread, and only while that run is still
    // meant to go: a stop in between has reported "off" already.
    hooks.status = [this](int on, int generation) {
        QMetaObject::invokeMethod(
            this,
            [this, on, generation] {
                if (!m_talkThread->current(generation))
                    return;
                m_talk = on;
                emit sig_deviceStatusChange(getDid(), KindTalk, on, this);
            },
            Qt::QueuedConnection);
    };
    hooks.talkState = [this] { return m_talkState.load(); };
    hooks.audioCodec = [this] { return avCodecInfo().audioCodec; };
    hooks.sampleRate = [this] { return talkRate(avCodecInfo()); };
    hooks.send = [this](const char *data, int length, long long ts) {
        if (isP2P())
            return KVP2P_SendTalkData(getDid().toUtf8().constData(), data, length, ts);
        return RQ_SendTalkData(m_rqHandle.load(), data, length, ts);
    };
    m_talkThread = std::make_unique<TQ_TalkThread>(hooks);
}

int TQ_Camera::slot_startAudioRecord()
{
    if (m_audioRecorder)
        return 0;
    m_audioRecorder = new TQ_AudioRecorder(talkRate(avCodecInfo()), this);
    connect(m_audioRecorder, &TQ_AudioRecorder::signal_readyReadAudioData, this,
            &TQ_Camera::slot_AudioRecordReadyReadAudioData);
    // Without a microphone nothing would be sent: talk ends and shows off.
    // Queued, so the recorder is not deleted inside its own signal; the
    // pointer tells a report of a recorder that has gone meanwhile.
    connect(
        m_audioRecorder, &TQ_AudioRecorder::signal_captureFailed, this,
        [this, recorder = QPointer<TQ_AudioRecorder>(m_audioRecorder)] {
            if (recorder && recorder == m_audioRecorder && talkRunning())
                closeTalk();
        },
        Qt::QueuedConnection);
    m_audioRecorder->startRecording();
    return 1;
}

int TQ_Camera::slot_stopAudioRecord()
{
    if (!m_audioRecorder)
        return 0;
    m_audioRecorder->stopRecording();
    m_audioRecorder->disconnect();
    delete m_audioRecorder;
    m_audioRecorder = nullptr;
    return 1;
}

void TQ_Camera::slot_AudioRecordReadyReadAudioData(const char *pData, qlonglong nDataSize)
{
    // Until the device accepts talk, captured sound is dropped.
    if (m_talkState.load() == TQ_TalkReplyLayout::Accepted)
        m_talkThread->write(pData, nDataSize);
}

int TQ_Camera::startTalk()
{
    if (!isOnline())
        return kNotOnline;
    if (m_liveVideo.load() != 1)
        return kPrecondition;
    if (m_talk.load() == 1 || !m_talkThread->createBuffer())
        return 0;
    slot_startAudioRecord();
    return m_talkThread->start();
}

bool TQ_Camera::talkRunning() const
{
    // A thread that has not reported "on" yet is running too.
    return m_talk.load() == 1 || m_talkThread->running();
}

int TQ_Camera::stopTalk()
{
    // The run ends first: stopping the capture can run the event loop, which
    // must not deliver this run's "on" after the "off".
    m_talkThread->stop();
    m_talk = 0;
    emit sig_deviceStatusChange(getDid(), KindTalk, 0, this);
    slot_stopAudioRecord();
    m_talkThread->deleteBuffer();
    return 1;
}
