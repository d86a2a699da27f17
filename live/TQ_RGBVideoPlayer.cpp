// The tile's frame: construction, binding to a camera, its own timers, the
// state it reads back from the camera, starting and stopping the video and
// the other actions, tips, and the saving and restoring of actions across a
// link loss. The control bar, pan and tilt, the camera's signals, drag and
// drop, and the window events live in the TQ_RGBVideoPlayer*.cpp beside it.
#include "TQ_RGBVideoPlayer.h"
#include "live/video/TQ_LiveLog.h"

#include "TQ_MonitorTopWgt.h"
#include "TQ_WatchVideoWnd.h"
#include "app/TQ_AppManager.h"
#include "app/core/TQ_CommonFunc.h"
#include "device/TQ_Camera.h"
#include "device/messages/TQ_CameraMessages.h"
#include "live/video/TQVideoWidget.h"
#include "ui/framework/KCustomTipWgt.h"
#include "ui/framework/TQ_MenuButton.h"
#include "ui/framework/TQ_WidgetHelpers.h"
#include "ui/main/MainWidget.h"

#include <QDebug>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One function shared by every tile. Being a local static, it is built on first use, so it can be
// set before any tile exists.
std::function<TQ_WatchVideoWnd *()> &pageLookup()
{
    static std::function<TQ_WatchVideoWnd *()> lookup;
    return lookup;
}

} // namespace

// buildControlBar() has to run before the layout takes m_controlBar and before m_btnInfrate is
// hidden, because both pointers are null until then. The top bar and the control bar share the
// height at a stretch of 20 to 1.
TQ_RGBVideoPlayer::TQ_RGBVideoPlayer(int index, QWidget *parent) : CCustomizedWidget(parent), m_index(index)
{
    setObjectName(QStringLiteral("TQ_RGBVideoPlayer"));
    setMouseTracking(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The surface is a child but is not added to the layout, so the layout neither sizes it nor
    // reserves room for it; it can lie behind the top bar.
    m_videoWidget = new TQVideoWidget(this);
    m_videoWidget->hide();
    buildControlBar();
    m_topWidget = new TQ_MonitorTopWgt(this);
    connect(m_topWidget, &TQ_MonitorTopWgt::sig_buttonPressed, this, &TQ_RGBVideoPlayer::slot_topWidgetButtonPressed);
    connect(m_topWidget, &TQ_MonitorTopWgt::sig_buttonReleased, this, &TQ_RGBVideoPlayer::slot_topWidgetButtonReleased);
    layout->addWidget(m_topWidget, 20);
    layout->addWidget(m_controlBar, 1);
    m_tipWgt = new KCustomTipWgt(QString(), QString(), QString(), this);
    m_tipWgt->setTitleVisible(false);
    m_tipWgt->setDetailVisible(false);

    m_controlBar->hide();
    m_btnInfrate->hide();
    m_tipWgt->hide();
    m_topWidget->setRecordIconVisible(false);
    ::loadStyleSheet(this, getStyleDir() + QDir::separator() + QStringLiteral("rgb_video_player.css"), true);
    m_topWidget->setPTZButtonsVisible(false);

    // These signals go from the tile to itself, but queued: the slot runs in the tile's own thread
    // on a later turn of the event loop, even when the signal is emitted from another thread. An
    // emit therefore returns before any of the work is done.
    connect(this, &TQ_RGBVideoPlayer::sig_updateFPS, this, &TQ_RGBVideoPlayer::slot_updateFPS, Qt::QueuedConnection);
    connect(this, &TQ_RGBVideoPlayer::sig_updateUIText, this, &TQ_RGBVideoPlayer::slot_updateUIText,
            Qt::QueuedConnection);
    connect(this, &TQ_RGBVideoPlayer::sig_updateUI, this, &TQ_RGBVideoPlayer::slot_updateUI, Qt::QueuedConnection);
    connect(this, &TQ_RGBVideoPlayer::sig_stopAllActionForDisconnect, this,
            &TQ_RGBVideoPlayer::slot_stopAllActionForDisconnect, Qt::QueuedConnection);
    connect(this, &TQ_RGBVideoPlayer::sig_recoverAllActionFroReconnect, this,
            &TQ_RGBVideoPlayer::slot_recoverAllActionFroReconnect, Qt::QueuedConnection);
    // Signal and slot exist in several forms under one name, and qOverload picks the int form. The
    // form with the camera's id and pointer is connected in connectCamera().
    connect(this, qOverload<int>(&TQ_RGBVideoPlayer::sig_cameraConnectStatusChanged), this,
            qOverload<int>(&TQ_RGBVideoPlayer::slot_cameraConnectStatusChanged), Qt::QueuedConnection);
    connect(this, &TQ_RGBVideoPlayer::sig_talkResp, this, &TQ_RGBVideoPlayer::slot_talkResp, Qt::QueuedConnection);
    connect(this, &TQ_RGBVideoPlayer::sig_showOpenGLWidget, this, &TQ_RGBVideoPlayer::showOpenGLWidget,
            Qt::QueuedConnection);

    // No camera is bound yet, so this takes the early branch that clears the texts and hides the
    // control bar.
    slot_updateUI();
    setAcceptDrops(true);
    applySurfaceMode();
}

TQ_RGBVideoPlayer::~TQ_RGBVideoPlayer()
{
    cancelPendingTimers();
}

// Replaces the lookup for all tiles at once. Passing an empty function brings back the way through
// the main window.
void TQ_RGBVideoPlayer::setLivePageLookup(std::function<TQ_WatchVideoWnd *()> lookup)
{
    pageLookup() = std::move(lookup);
}

// A lookup that was set wins, even if it returns null. Otherwise the result is null when the main
// widget is missing or is not a MainWidget, so callers must test it.
TQ_WatchVideoWnd *TQ_RGBVideoPlayer::livePage() const
{
    if (pageLookup())
        return pageLookup()();
    auto *main = qobject_cast<MainWidget *>(TQ_AppManager::getMainWidget());
    return main ? main->getWatchVideoWnd() : nullptr;
}

// ---- timers

void TQ_RGBVideoPlayer::singleShot(int ms, std::function<void()> action)
{
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    // The timer leaves the list before the action runs, because the action may itself call
    // cancelPendingTimers(), as slot_stopAllAction() does through slot_removeCamera().
    // deleteLater() is needed since the timer is still emitting its timeout here.
    connect(timer, &QTimer::timeout, this, [this, timer, action]() {
        m_pendingTimers.removeAll(timer);
        timer->deleteLater();
        action();
    });
    m_pendingTimers.append(timer);
    timer->start(ms);
}

void TQ_RGBVideoPlayer::cancelPendingTimers()
{
    // Working on a copy lets the member list be emptied first. The QPointer entries turn null if a
    // timer was deleted elsewhere, hence the test in the loop.
    const auto timers = m_pendingTimers;
    m_pendingTimers.clear();
    for (const QPointer<QTimer> &t : timers)
        if (t) {
            t->stop();
            t->deleteLater();
        }
}

// ---- binding

void TQ_RGBVideoPlayer::setCamera(TQ_Camera *camera)
{
    // Binding the same camera again keeps the delayed calls, which still concern it; a different
    // camera or null drops them.
    if (m_camera != camera)
        cancelPendingTimers();
    // Without this, binding the same camera twice would double its connections, and each signal
    // would run its slot twice.
    if (m_camera)
        disconnectCamera();
    m_camera = camera;
    if (!camera)
        return;
    m_name = camera->getDeviceInfo().name;
    connectCamera();
    slot_getCameraActionStatus();
}

void TQ_RGBVideoPlayer::connectCamera()
{
    // Connections without an explicit type are automatic: a signal emitted in another thread is
    // queued to the tile's thread, while one from the same thread calls the slot at once.
    TQ_Camera *c = m_camera;
    connect(c, &TQ_Camera::sig_cameraConnectStatusChanged, this,
            qOverload<QString, int, void *>(&TQ_RGBVideoPlayer::slot_cameraConnectStatusChanged));
    connect(c, &TQ_Camera::sig_deviceStatusChange, this, &TQ_RGBVideoPlayer::slot_deviceStatusChange);
    connect(c, &TQ_Camera::sig_receiveFPSValue, this, &TQ_RGBVideoPlayer::slot_receiveFPSValue);
    connect(c, &TQ_Camera::sig_receiveOneVideoFrame, this, &TQ_RGBVideoPlayer::slot_receiveOneVideoFrame);
    connect(c,
            qOverload<QString, QImage, int, QByteArray, int, int, int, int, int, int, int, void *>(
                &TQ_Camera::sig_getOneImage),
            this, &TQ_RGBVideoPlayer::slot_getOneImage);
    connect(c, &TQ_Camera::sig_recevieEventCallBack, this, &TQ_RGBVideoPlayer::slot_recevieEventCallBack);
    // The message is an owned copy, so a queued call is enough; a blocking one
    // could dead-lock with a GUI thread that waits for the library thread.
    connect(c, &TQ_Camera::sig_recevieMsgCallBack, this, &TQ_RGBVideoPlayer::slot_recevieMsgCallBack);
    connect(c, &TQ_Camera::sig_recevieStreamCallBack, this, &TQ_RGBVideoPlayer::slot_recevieStreamCallBack);
    connect(c, &TQ_Camera::sig_updateCameraInfo, this, &TQ_RGBVideoPlayer::slot_didUpdateCameraInfo);
    // Queued even within one thread, so the slot runs only after the code that emitted the signal
    // has returned to the event loop.
    connect(c, &TQ_Camera::sig_recordWriteFailed, this, &TQ_RGBVideoPlayer::slot_recordWriteFailed,
            Qt::QueuedConnection);
}

void TQ_RGBVideoPlayer::disconnectCamera()
{
    // The null signal and null slot act as wildcards: every connection from this camera to this
    // tile goes, while other receivers of the camera keep theirs.
    if (m_camera)
        disconnect(m_camera, nullptr, this, nullptr);
}

// Only undoes the binding and stops nothing on the camera. Whoever wants the video ended must do
// that first, as slot_stopAllAction() does, because the pointer is gone afterwards.
void TQ_RGBVideoPlayer::slot_removeCamera()
{
    cancelPendingTimers();
    disconnectCamera();
    m_camera = nullptr;
    m_name.clear();
}

// ---- state

void TQ_RGBVideoPlayer::slot_getCameraActionStatus()
{
    if (!m_camera)
        return;
    // The camera holds the real state and these members are copies, valid as of this call. Code
    // that decides on them should refresh them first.
    m_connectStatus = m_camera->getStatus(TQ_Camera::KindConnection);
    m_video = m_camera->getStatus(TQ_Camera::KindLiveVideo);
    m_audio = m_camera->getStatus(TQ_Camera::KindLiveAudio);
    m_talk = m_camera->getStatus(TQ_Camera::KindTalk);
    m_recording = m_camera->getStatus(TQ_Camera::KindRecording);
    m_lastOnlineValue = m_camera->getStatus(TQ_Camera::KindLastOnlineValue);
    m_resolutionIndex = m_camera->getDeviceInfo().video_reso;
    m_recordType = m_camera->getRecordType();
    const QByteArray raw = m_camera->cachedReply(TQ_Msg::CameraParams);
    TQ_CameraParamInfo params;
    // If the cached reply cannot be decoded, the infrared and flip values keep what they had.
    if (TQ_CameraParamInfo::decode(raw.constData(), raw.size(), &params)) {
        // The cast reads the low byte as signed, so 255 becomes -1.
        m_iredValue = static_cast<std::int8_t>(params.infrared);
        switch (params.flip) {
        case TQ_CameraParamInfo::FlipNone:
            m_hFlip = m_vFlip = false;
            break;
        case TQ_CameraParamInfo::FlipVertical:
            m_vFlip = true;
            m_hFlip = false;
            break;
        case TQ_CameraParamInfo::FlipHorizontal:
            m_hFlip = true;
            m_vFlip = false;
            break;
        case TQ_CameraParamInfo::FlipBoth:
            m_hFlip = m_vFlip = true;
            break;
        // An unknown flip value leaves both flags as they were.
        default:
            break;
        }
    }
}

bool TQ_RGBVideoPlayer::isVideoPlaying()
{
    if (!m_camera)
        return false;
    // Asking also refreshes m_video, which is why the method is not const. Only the value 1 counts
    // as playing.
    m_video = m_camera->getStatus(TQ_Camera::KindLiveVideo);
    return m_video == 1;
}

void TQ_RGBVideoPlayer::slot_updateUI()
{
    if (!m_camera) {
        slot_clearAllUIText();
        return;
    }
    m_name = m_camera->getDeviceInfo().name;
    m_topWidget->setTitleText(m_name);
    slot_getCameraActionStatus();
    slot_updateButtonStatus();
    slot_updateReso();
    m_surfaceShown = false;
    update();
}

void TQ_RGBVideoPlayer::slot_updateUIStatus()
{
    slot_getCameraActionStatus();
    // This only ever hides the icon. If the camera is online, playing and recording, the icon is
    // left as it is.
    if (m_connectStatus != TQ_Camera::kStatusOnline || m_video != 1 || m_recording != 1)
        m_topWidget->setRecordIconVisible(false);
}

void TQ_RGBVideoPlayer::slot_clearAllUIText()
{
    m_topWidget->clearAllText();
    m_controlBar->hide();
}

void TQ_RGBVideoPlayer::slot_showBordLine(bool show)
{
    m_selected = show;
    update();
}

// ---- video

bool TQ_RGBVideoPlayer::playVideo()
{
    if (!m_camera)
        return false;
    const bool started = startVideo();
    if (started) {
        // The arrows need both a video that the camera itself reports as playing and a camera for
        // which canShowPTZ() agrees.
        if (isVideoPlaying() && canShowPTZ())
            m_topWidget->setPTZButtonsVisible(true);
        m_video = 1;
        // A fresh start makes the saved set out of date; clearing the flag lets the next link loss
        // save a new one.
        m_stateSaved = false;
    }
    // Runs after a failed start too, so title and buttons show the camera's actual state.
    slot_updateUI();
    return started;
}

bool TQ_RGBVideoPlayer::startVideo()
{
    // A result of 0 or less counts as failure, and then no signal is sent and no timer is started.
    if (!m_camera || m_camera->startVideo() <= 0)
        return false;
    emit sig_videoStatusChanged(m_index, this);
    m_camera->doAction(TQ_Action::GetCameraParams, nullptr);
    slot_getCameraActionStatus();
    // 180000 ms are 3 minutes. When they are over, the video stops and the camera is also unbound
    // from the tile, unless cancelPendingTimers() has dropped the timer before.
    if (m_lastOnlineValue == 1)
        singleShot(180000, [this] { slot_stopAllAction(); });
    m_name = m_camera->getDeviceInfo().name;
    m_topWidget->setTitleText(m_name);
    // Set by hand, whatever the status read a few lines above returned.
    m_video = 1;
    updateResolutionMenu();
    m_topWidget->setRecordIconVisible(false);
    m_surfaceShown = false;
    singleShot(500, [this] { slot_updateUI(); });
    applySurfaceMode();
    return true;
}

bool TQ_RGBVideoPlayer::stopVideo()
{
    // If the camera reports no stop, the method leaves here and sound, talk and recording stay
    // untouched. stopAllAction() closes them itself for that case.
    if (!m_camera || m_camera->stopVideo() <= 0)
        return false;
    emit sig_videoStatusChanged(m_index, this);
    m_camera->closeAudio();
    m_camera->closeTalk();
    m_camera->stopRecord();
    m_video = 0;
    clearSurface();
    singleShot(500, [this] { slot_updateUI(); });
    return true;
}

void TQ_RGBVideoPlayer::clearSurface()
{
    slot_clearAllUIText();
    m_topWidget->setRecordIconVisible(false);
    m_videoWidget->hide();
    m_videoWidget->OnReadDataYUV(nullptr, 0, 0);
    m_surfaceShown = false;
    update();
}

bool TQ_RGBVideoPlayer::stopAllAction()
{
    // The result is ignored on purpose of the steps below: they must run even if no video was
    // playing.
    stopVideo();
    if (m_camera) {
        m_camera->closeAudio();
        m_camera->closeTalk();
        m_camera->stopRecord();
    }
    m_recording = 0;
    return true;
}

bool TQ_RGBVideoPlayer::slot_stopAllAction()
{
    stopAllAction();
    // Must come second, since stopAllAction() needs the camera. It also cancels the 500 ms refresh
    // that stopVideo() has just started.
    slot_removeCamera();
    return true;
}

bool TQ_RGBVideoPlayer::startRecord(int type)
{
    if (!m_camera)
        return false;
    m_recordType = type;
    const int result = m_camera->startRecord(type);
    slot_updateButtonStatus();
    return result != 0;
}

bool TQ_RGBVideoPlayer::stopRecord()
{
    if (!m_camera)
        return false;
    slot_getCameraActionStatus();
    m_camera->stopRecord();
    m_recording = 0;
    return true;
}

bool TQ_RGBVideoPlayer::stopAudio()
{
    bool result = false;
    if (m_camera)
        result = m_camera->closeAudio() > 0;
    slot_updateUI();
    // The second refresh, 3 seconds later, picks up a status that the camera changes only after
    // the call has returned.
    singleShot(3000, [this] { slot_updateUI(); });
    return result;
}

bool TQ_RGBVideoPlayer::stopTalk()
{
    bool result = false;
    if (m_camera)
        result = m_camera->closeTalk() > 0;
    slot_updateUI();
    singleShot(3000, [this] { slot_updateUI(); });
    return result;
}

void TQ_RGBVideoPlayer::applySurfaceMode()
{
    // Page 0 is used when RGB is allowed, otherwise page 1. As startVideo() calls this too, a
    // changed setting takes effect at the next start.
    m_videoWidget->ShowPageType(TQ_AppManager::getInstance()->isAllowRGB() ? 0 : 1);
}

void TQ_RGBVideoPlayer::showOpenGLWidget(bool show)
{
    // Queued: by now the video may have stopped, and its picture must not come back.
    if (show && !isVideoPlaying())
        return;
    m_videoWidget->setVisible(show);
    if (show)
        m_videoWidget->lower();
}

// ---- tips

void TQ_RGBVideoPlayer::slot_recordWriteFailed(QString, QString, void *pUser)
{
    // The call is queued and may arrive after the tile was given another camera. Comparing the
    // pointer drops such a late report without dereferencing it.
    if (!m_camera || pUser != m_camera)
        return;
    slot_updateUI();
    slot_showTips(tr("Recording stopped: the file could not be written."));
}

void TQ_RGBVideoPlayer::slot_showTips(const QString &text)
{
    if (!m_tipWgt)
        return;
    m_tipWgt->popupTip(QString(), text, 2000);
    m_tipWgt->show();
    m_tipWgt->raise();
    singleShot(5000, [this] { slot_hideTipWnd(); });
}

void TQ_RGBVideoPlayer::slot_hideTipWnd()
{
    if (m_tipWgt)
        m_tipWgt->hide();
}

// ---- link loss and return

void TQ_RGBVideoPlayer::slot_dealDisconnect()
{
    if (!m_camera)
        return;
    m_recordType = m_camera->getRecordType();
    // Saves once per loss. Were a second notice to save again after the stop, it would read 0 for
    // the video instead of the earlier 1, and recovery would not restart it.
    if (!m_stateSaved) {
        m_savedVideo = m_camera->getStatus(TQ_Camera::KindLiveVideo);
        m_savedAudio = m_camera->getStatus(TQ_Camera::KindLiveAudio);
        m_savedTalk = m_camera->getStatus(TQ_Camera::KindTalk);
        m_savedRecord = m_camera->getStatus(TQ_Camera::KindRecording);
        m_stateSaved = true;
    }
    qCDebug(lcLive) << "TQ_RGBVideoPlayer::slot_dealDisconnect" << m_camera->getDid() << m_savedVideo << m_savedAudio
                    << m_savedRecord;
    // Queued, so the stop begins only after the values above have been saved.
    emit sig_stopAllActionForDisconnect();
}

void TQ_RGBVideoPlayer::slot_stopAllActionForDisconnect()
{
    slot_getCameraActionStatus();
    // The camera may have ended its stream with the link already; the
    // picture goes either way.
    if (m_video != 1 || !stopVideo())
        clearSurface();
    // The tile may have lost its camera between the emit and this queued call, so the pointer is
    // tested again.
    if (m_camera) {
        if (m_audio == 1)
            m_camera->closeAudio();
        if (m_talk == 1)
            m_camera->closeTalk();
        m_camera->stopRecord();
        m_recording = 0;
    }
    slot_updateUI();
    singleShot(1500, [this] { slot_updateUI(); });
}

void TQ_RGBVideoPlayer::slot_dealConnected()
{
    if (!m_camera)
        return;
    // This signal and sig_updateUI below are both queued to the same tile and delivered in the
    // order sent, so recovery runs before the refresh. The log line between them still shows the
    // state before recovery.
    emit sig_recoverAllActionFroReconnect();
    qCDebug(lcLive) << "TQ_RGBVideoPlayer::slot_dealConnected" << m_camera->getDid() << m_savedVideo << m_savedAudio
                    << m_savedRecord;
    emit sig_updateUI();
}

void TQ_RGBVideoPlayer::slot_recoverAllActionFroReconnect()
{
    if (!m_camera)
        return;
    if (m_savedVideo == 1)
        startVideo();
    // Only a recording of type 3 is resumed: with m_savedRecord 1 and m_recordType 2, for example,
    // nothing is started.
    if (m_savedRecord == 1 && m_recordType == 3) {
        m_camera->startRecord(3);
        m_recording = 1;
        slot_updateButtonStatus();
    }
    slot_getCameraActionStatus();
    singleShot(2500, [this] { slot_updateUI(); });
}
