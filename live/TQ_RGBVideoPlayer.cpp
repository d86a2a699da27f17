#include "TQ_RGBVideoPlayer.h"
#include "TQ_LiveLog.h"

#include "TQVideoWidget.h"
#include "TQ_MonitorTopWgt.h"
#include "TQ_MutiVideoWnd.h"
#include "TQ_WatchVideoWnd.h"
#include "app/TQ_AppManager.h"
#include "app/core/TQ_CommonFunc.h"
#include "app/core/TQ_Resolutions.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"
#include "device/messages/TQ_CameraMessages.h"
#include "ui/framework/KCustomTipWgt.h"
#include "ui/framework/TQ_MenuButton.h"
#include "ui/framework/TQ_WidgetHelpers.h"
#include "ui/main/MainWidget.h"

#include <QAction>
#include <QCursor>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

const char *const kDragFormat = "Drag-Icon";
const char *const kFallbackImageDir = ":/resource/Res/image/1/";

struct ButtonSpec {
    const char *objectName;
    int number;
    const char *tooltip;
    const char *picture; // nullptr: the style sheet draws it
};

// Order of the bar, left to right.
const ButtonSpec kButtons[] = {
    {"btnPlayVideo", 0, QT_TRANSLATE_NOOP("TQ_RGBVideoPlayer", "Start or stop video"), "rgbvideoplayer_btnVideo"},
    {"btnSnapPicture", 3, QT_TRANSLATE_NOOP("TQ_RGBVideoPlayer", "Snap one picture"), nullptr},
    {"btnRecordVideo", 4, QT_TRANSLATE_NOOP("TQ_RGBVideoPlayer", "Manually record"), "rgbvideoplayer_btnRecord"},
    {"btnListen", 1, QT_TRANSLATE_NOOP("TQ_RGBVideoPlayer", "Speaker"), "rgbvideoplayer_btnAudio"},
    {"btnTalk", 2, QT_TRANSLATE_NOOP("TQ_RGBVideoPlayer", "Microphone"), "rgbvideoplayer_btnTalk"},
    {"btnInfrate", 5, QT_TRANSLATE_NOOP("TQ_RGBVideoPlayer", "Start or stop infrate"), "rgbvideoplayer_btnIRed"},
    {"btnHFlip", 6, QT_TRANSLATE_NOOP("TQ_RGBVideoPlayer", "Horizontal mirror flip"), "rgbvideoplayer_btnHFlip"},
    {"btnVFlip", 7, QT_TRANSLATE_NOOP("TQ_RGBVideoPlayer", "Vertical mirror flip"), "rgbvideoplayer_btnVFlip"},
};
// The tooltips given at construction where they differ from the ones above.
const char *const kInitialTooltips[] = {
    QT_TRANSLATE_NOOP("TQ_RGBVideoPlayer", "Start or stop record"),
    QT_TRANSLATE_NOOP("TQ_RGBVideoPlayer", "Start or stop listen"),
    QT_TRANSLATE_NOOP("TQ_RGBVideoPlayer", "Start or stop talk"),
};

std::function<TQ_WatchVideoWnd *()> &pageLookup()
{
    static std::function<TQ_WatchVideoWnd *()> lookup;
    return lookup;
}

std::function<QList<TQ_Camera *>()> &cameraSource()
{
    static std::function<QList<TQ_Camera *>()> source;
    return source;
}

} // namespace

TQ_RGBVideoPlayer::TQ_RGBVideoPlayer(int index, QWidget *parent) : CCustomizedWidget(parent), m_index(index)
{
    setObjectName(QStringLiteral("TQ_RGBVideoPlayer"));
    setMouseTracking(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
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

    connect(this, &TQ_RGBVideoPlayer::sig_updateFPS, this, &TQ_RGBVideoPlayer::slot_updateFPS, Qt::QueuedConnection);
    connect(this, &TQ_RGBVideoPlayer::sig_updateUIText, this, &TQ_RGBVideoPlayer::slot_updateUIText,
            Qt::QueuedConnection);
    connect(this, &TQ_RGBVideoPlayer::sig_updateUI, this, &TQ_RGBVideoPlayer::slot_updateUI, Qt::QueuedConnection);
    connect(this, &TQ_RGBVideoPlayer::sig_stopAllActionForDisconnect, this,
            &TQ_RGBVideoPlayer::slot_stopAllActionForDisconnect, Qt::QueuedConnection);
    connect(this, &TQ_RGBVideoPlayer::sig_recoverAllActionFroReconnect, this,
            &TQ_RGBVideoPlayer::slot_recoverAllActionFroReconnect, Qt::QueuedConnection);
    connect(this, qOverload<int>(&TQ_RGBVideoPlayer::sig_cameraConnectStatusChanged), this,
            qOverload<int>(&TQ_RGBVideoPlayer::slot_cameraConnectStatusChanged), Qt::QueuedConnection);
    connect(this, &TQ_RGBVideoPlayer::sig_talkResp, this, &TQ_RGBVideoPlayer::slot_talkResp, Qt::QueuedConnection);
    connect(this, &TQ_RGBVideoPlayer::sig_showOpenGLWidget, this, &TQ_RGBVideoPlayer::showOpenGLWidget,
            Qt::QueuedConnection);

    slot_updateUI();
    setAcceptDrops(true);
    applySurfaceMode();
}

TQ_RGBVideoPlayer::~TQ_RGBVideoPlayer()
{
    cancelPendingTimers();
}

void TQ_RGBVideoPlayer::buildControlBar()
{
    m_controlBar = new QWidget(this);
    m_controlBar->setObjectName(QStringLiteral("VideoPlayerMenuControlBarBgWidget"));
    auto *bar = new QHBoxLayout(m_controlBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    for (const ButtonSpec &spec : kButtons) {
        auto *b = new QPushButton(m_controlBar);
        b->setObjectName(QString::fromLatin1(spec.objectName));
        bar->addWidget(b);
        m_buttons.insert(QStringLiteral("button_%1").arg(spec.number), b);
    }
    m_btnPlayVideo = m_buttons.value(QStringLiteral("button_0"));
    m_btnListen = m_buttons.value(QStringLiteral("button_1"));
    m_btnTalk = m_buttons.value(QStringLiteral("button_2"));
    m_btnSnapPicture = m_buttons.value(QStringLiteral("button_3"));
    m_btnRecordVideo = m_buttons.value(QStringLiteral("button_4"));
    m_btnInfrate = m_buttons.value(QStringLiteral("button_5"));
    m_btnHFlip = m_buttons.value(QStringLiteral("button_6"));
    m_btnVFlip = m_buttons.value(QStringLiteral("button_7"));
    m_btnVideoQuality = new TQ_MenuButton(QStringLiteral("480P"), m_controlBar);
    m_btnVideoQuality->setObjectName(QStringLiteral("btnVideoQuality"));
    bar->addWidget(m_btnVideoQuality);
    m_buttons.insert(QStringLiteral("button_8"), m_btnVideoQuality);

    for (const ButtonSpec &spec : kButtons)
        m_buttons.value(QStringLiteral("button_%1").arg(spec.number))->setToolTip(tr(spec.tooltip));
    m_btnRecordVideo->setToolTip(tr(kInitialTooltips[0]));
    m_btnListen->setToolTip(tr(kInitialTooltips[1]));
    m_btnTalk->setToolTip(tr(kInitialTooltips[2]));
    m_btnVideoQuality->setToolTip(tr("Switch the resolution"));

    connect(m_btnPlayVideo, &QPushButton::clicked, this, &TQ_RGBVideoPlayer::slot_btnPlayVideoClicked);
    connect(m_btnSnapPicture, &QPushButton::clicked, this, &TQ_RGBVideoPlayer::slot_btnSnapClicked);
    connect(m_btnRecordVideo, &QPushButton::clicked, this, &TQ_RGBVideoPlayer::slot_btnRecordClicked);
    connect(m_btnListen, &QPushButton::clicked, this, &TQ_RGBVideoPlayer::slot_btnAudioClicked);
    connect(m_btnTalk, &QPushButton::clicked, this, &TQ_RGBVideoPlayer::slot_btnTalkClicked);
    connect(m_btnHFlip, &QPushButton::clicked, this, &TQ_RGBVideoPlayer::slot_btnHorFlipClicked);
    connect(m_btnVFlip, &QPushButton::clicked, this, &TQ_RGBVideoPlayer::slot_btnVFlipClicked);
    connect(m_btnVideoQuality, &TQ_MenuButton::triggered, this, &TQ_RGBVideoPlayer::slot_onTriggeredQuality);
}

QPushButton *TQ_RGBVideoPlayer::button(int number) const
{
    return m_buttons.value(QStringLiteral("button_%1").arg(number));
}

QString TQ_RGBVideoPlayer::resolutionLabel(int index)
{
    return TQ_Resolutions::label(index);
}

int TQ_RGBVideoPlayer::resolutionIndex(const QString &label)
{
    return TQ_Resolutions::indexOf(label);
}

void TQ_RGBVideoPlayer::setLivePageLookup(std::function<TQ_WatchVideoWnd *()> lookup)
{
    pageLookup() = std::move(lookup);
}

void TQ_RGBVideoPlayer::setKnownCameras(std::function<QList<TQ_Camera *>()> cameras)
{
    cameraSource() = std::move(cameras);
}

TQ_WatchVideoWnd *TQ_RGBVideoPlayer::livePage() const
{
    if (pageLookup())
        return pageLookup()();
    auto *main = qobject_cast<MainWidget *>(TQ_AppManager::getMainWidget());
    return main ? main->getWatchVideoWnd() : nullptr;
}

TQ_Camera *TQ_RGBVideoPlayer::knownCamera(qint64 address)
{
    if (address == 0)
        return nullptr;
    QList<TQ_Camera *> cameras;
    if (cameraSource())
        cameras = cameraSource()();
    else if (TQ_DeviceManger::hasInstance())
        cameras = TQ_DeviceManger::getInstance()->getDeviceList();
    // Compared as numbers only: an address the registry does not hold is never used.
    for (TQ_Camera *c : cameras)
        if (static_cast<qint64>(reinterpret_cast<qintptr>(c)) == address)
            return c;
    return nullptr;
}

// ---- timers

void TQ_RGBVideoPlayer::singleShot(int ms, std::function<void()> action)
{
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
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
    if (m_camera != camera)
        cancelPendingTimers();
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
    connect(c, &TQ_Camera::sig_recordWriteFailed, this, &TQ_RGBVideoPlayer::slot_recordWriteFailed,
            Qt::QueuedConnection);
}

void TQ_RGBVideoPlayer::disconnectCamera()
{
    if (m_camera)
        disconnect(m_camera, nullptr, this, nullptr);
}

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
    if (TQ_CameraParamInfo::decode(raw.constData(), raw.size(), &params)) {
        m_iredValue = static_cast<std::int8_t>(params.infrared);
        switch (params.flip) {
        case 0:
            m_hFlip = m_vFlip = false;
            break;
        case 1:
            m_vFlip = true;
            m_hFlip = false;
            break;
        case 2:
            m_hFlip = true;
            m_vFlip = false;
            break;
        case 3:
            m_hFlip = m_vFlip = true;
            break;
        default:
            break;
        }
    }
}

bool TQ_RGBVideoPlayer::isVideoPlaying()
{
    if (!m_camera)
        return false;
    m_video = m_camera->getStatus(TQ_Camera::KindLiveVideo);
    return m_video == 1;
}

bool TQ_RGBVideoPlayer::canShowPTZ() const
{
    if (!m_camera)
        return false;
    const int role = m_camera->getUserRole();
    return role == 1 || role == 2;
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

void TQ_RGBVideoPlayer::slot_updateButtonStatus()
{
    setButtonImage(m_btnPlayVideo, QStringLiteral("rgbvideoplayer_btnVideo"), m_video == 1);
    setButtonImage(m_btnListen, QStringLiteral("rgbvideoplayer_btnAudio"), m_audio == 1);
    setButtonImage(m_btnTalk, QStringLiteral("rgbvideoplayer_btnTalk"), m_talk == 1);
    setButtonImage(m_btnRecordVideo, QStringLiteral("rgbvideoplayer_btnRecord"), m_recording == 1);
    setRecordIcon(m_recordType, m_recording == 1);
    m_btnVideoQuality->setEnabled(m_recording != 1);
    setButtonImage(m_btnInfrate, QStringLiteral("rgbvideoplayer_btnIRed"), m_iredValue != 0);
    setButtonImage(m_btnHFlip, QStringLiteral("rgbvideoplayer_btnHFlip"), m_hFlip);
    setButtonImage(m_btnVFlip, QStringLiteral("rgbvideoplayer_btnVFlip"), m_vFlip);
}

void TQ_RGBVideoPlayer::slot_updateReso()
{
    m_btnVideoQuality->setText(resolutionLabel(m_resolutionIndex));
}

void TQ_RGBVideoPlayer::setButtonImage(QPushButton *button, const QString &base, bool pressed)
{
    const QString file = base + (pressed ? QStringLiteral("_pressed.png") : QStringLiteral(".png"));
    QString path = getImageDir() + QDir::separator() + file;
    if (QImage(path).isNull())
        path = QString::fromLatin1(kFallbackImageDir) + file;
    path = convertPathToSlashes(path);
    button->setStyleSheet(QStringLiteral("border-image: url(%1); ").arg(path));
}

void TQ_RGBVideoPlayer::setRecordIcon(int type, bool visible)
{
    QString file;
    if (type == 1)
        file = QStringLiteral("icon_record_stop.png");
    else if (type == 2 || type == 3)
        file = QStringLiteral("icon_record_start.png");
    QPixmap pixmap;
    if (!file.isEmpty()) {
        QImage image(getImageDir() + QDir::separator() + file);
        if (image.isNull())
            image = QImage(QString::fromLatin1(kFallbackImageDir) + file);
        pixmap = QPixmap::fromImage(image);
    }
    m_topWidget->setRecordIcon(pixmap);
    m_topWidget->setRecordIconVisible(visible);
}

void TQ_RGBVideoPlayer::slot_updateUIStatus()
{
    slot_getCameraActionStatus();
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
        if (isVideoPlaying() && canShowPTZ())
            m_topWidget->setPTZButtonsVisible(true);
        m_video = 1;
        m_stateSaved = false;
    }
    slot_updateUI();
    return started;
}

bool TQ_RGBVideoPlayer::startVideo()
{
    if (!m_camera || m_camera->startVideo() <= 0)
        return false;
    emit sig_videoStatusChanged(m_index, this);
    m_camera->doAction(TQ_Action::GetCameraParams, nullptr);
    slot_getCameraActionStatus();
    if (m_lastOnlineValue == 1)
        singleShot(180000, [this] { slot_stopAllAction(); });
    m_name = m_camera->getDeviceInfo().name;
    m_topWidget->setTitleText(m_name);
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

void TQ_RGBVideoPlayer::updateResolutionMenu()
{
    if (!m_camera)
        return;
    m_resolutions = m_camera->getSupportedResolutions();
    if (m_resolutions.isEmpty())
        return;
    m_btnVideoQuality->removeAllMenuItems();
    for (int index : m_resolutions)
        m_btnVideoQuality->addMenuItem(resolutionLabel(index));
}

// ---- buttons

void TQ_RGBVideoPlayer::slot_btnPlayVideoClicked()
{
    if (CCustomizedWidget::checkAppLocked())
        return;
    slot_getCameraActionStatus();
    if (m_video == 1)
        stopVideo();
    else
        startVideo();
    slot_updateUI();
    singleShot(3000, [this] { slot_updateUI(); });
}

void TQ_RGBVideoPlayer::slot_btnSnapClicked()
{
    if (CCustomizedWidget::checkAppLocked())
        return;
    bool saved = false;
    if (m_camera && m_videoWidget) {
        const QString path = m_camera->getSnapPictureFileName();
        saved = !path.isEmpty() && m_videoWidget->SaveOneImage(path);
    }
    slot_showTips(saved ? tr("Save snap photos successfully!") : tr("Save snap photos failed!"));
    slot_updateUI();
    singleShot(3000, [this] { slot_updateUI(); });
}

void TQ_RGBVideoPlayer::slot_btnRecordClicked()
{
    if (CCustomizedWidget::checkAppLocked())
        return;
    slot_getCameraActionStatus();
    if (!m_camera)
        return;
    if (m_video == 1) {
        if (m_recording == 1) {
            m_camera->stopRecord();
            m_recording = 0;
        } else {
            m_recordType = 3;
            m_camera->startRecord(3);
            m_recording = 1;
        }
        slot_updateButtonStatus();
        slot_updateUI();
        singleShot(2000, [this] { slot_updateUI(); });
    } else {
        m_camera->stopRecord();
        m_recording = 0;
        slot_updateButtonStatus();
    }
}

void TQ_RGBVideoPlayer::slot_btnAudioClicked()
{
    if (CCustomizedWidget::checkAppLocked())
        return;
    slot_getCameraActionStatus();
    if (!m_camera)
        return;
    if (m_audio == 1) {
        m_camera->closeAudio();
        m_audio = 0;
    } else {
        if (TQ_WatchVideoWnd *page = livePage())
            page->slot_stopAllWndAudioExceptIndex(m_index);
        m_camera->startAudio();
        m_audio = 1;
    }
    slot_updateButtonStatus();
    slot_updateUI();
    singleShot(3000, [this] { slot_updateUI(); });
}

void TQ_RGBVideoPlayer::slot_btnTalkClicked()
{
    if (CCustomizedWidget::checkAppLocked())
        return;
    slot_getCameraActionStatus();
    if (!m_camera)
        return;
    if (m_talk == 1) {
        m_camera->closeTalk();
        m_talk = 0;
        slot_updateButtonStatus();
    } else {
        if (TQ_WatchVideoWnd *page = livePage())
            page->slot_stopAllWndTalkExceptIndex(m_index);
        m_camera->openTalk();
    }
    slot_updateUI();
    singleShot(3000, [this] { slot_updateUI(); });
}

void TQ_RGBVideoPlayer::slot_btnHorFlipClicked()
{
    if (CCustomizedWidget::checkAppLocked())
        return;
    if (!m_camera)
        return;
    m_hFlip = !m_hFlip;
    if (m_camera->setFlip((m_vFlip ? 1 : 0) + (m_hFlip ? 2 : 0)) > 0)
        m_camera->doAction(TQ_Action::GetCameraParams, nullptr);
    slot_updateUI();
    singleShot(2000, [this] { slot_updateUI(); });
}

void TQ_RGBVideoPlayer::slot_btnVFlipClicked()
{
    if (CCustomizedWidget::checkAppLocked())
        return;
    slot_getCameraActionStatus();
    if (!m_camera)
        return;
    m_vFlip = !m_vFlip;
    if (m_camera->setFlip((m_vFlip ? 1 : 0) + (m_hFlip ? 2 : 0)) > 0)
        m_camera->doAction(TQ_Action::GetCameraParams, nullptr);
    slot_updateUI();
    singleShot(2000, [this] { slot_updateUI(); });
}

void TQ_RGBVideoPlayer::slot_onTriggeredQuality(QAction *action)
{
    if (CCustomizedWidget::checkAppLocked())
        return;
    if (!m_camera || !action || m_connectStatus != TQ_Camera::kStatusOnline)
        return;
    const int index = resolutionIndex(action->text());
    if (m_camera->setResolution(index) > 0) {
        m_camera->doAction(TQ_Action::GetCameraParams, nullptr);
        m_btnVideoQuality->setText(action->text());
    }
}

void TQ_RGBVideoPlayer::slot_topWidgetButtonPressed(int code)
{
    if (CCustomizedWidget::checkAppLocked())
        return;
    if (!m_camera || code < 0 || code > 3)
        return;
    static const int kDirection[] = {1, 2, 3, 4};
    m_ptzCamera = m_camera;
    m_camera->sendPTZCommand(kDirection[code], true);
}

void TQ_RGBVideoPlayer::slot_topWidgetButtonReleased(int code)
{
    if (code < 0 || code > 3)
        return;
    // The camera that was pressed stops, even when the tile has lost it since.
    TQ_Camera *pressed = m_ptzCamera ? m_ptzCamera.data() : m_camera;
    m_ptzCamera.clear();
    if (pressed)
        pressed->stopPTZ();
}

void TQ_RGBVideoPlayer::slot_translateLanguage()
{
    for (const ButtonSpec &spec : kButtons)
        button(spec.number)->setToolTip(tr(spec.tooltip));
    m_btnVideoQuality->setToolTip(tr("Switch the resolution"));
}

// ---- tips

void TQ_RGBVideoPlayer::slot_recordWriteFailed(QString, QString, void *pUser)
{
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

// ---- camera signals

void TQ_RGBVideoPlayer::slot_cameraConnectStatusChanged(QString, int, void *) {}

void TQ_RGBVideoPlayer::slot_deviceStatusChange(QString, int nActionType, int, void *pUser)
{
    if (!m_camera || pUser != m_camera)
        return;
    if (nActionType == TQ_Camera::KindConnection) {
        m_connectStatus = m_camera->getStatus(TQ_Camera::KindConnection);
        singleShot(2000, [this] { slot_updateUIStatus(); });
    } else if (nActionType == TQ_Camera::KindRecording) {
        m_recordType = m_camera->getRecordType();
        emit sig_updateUI();
    }
}

void TQ_RGBVideoPlayer::slot_receiveFPSValue(QString, int, int nFPS, void *)
{
    if (m_camera)
        m_fps = nFPS;
}

void TQ_RGBVideoPlayer::slot_receiveOneVideoFrame(QString, int dataType, QByteArray frame, int nDataLength, int nWidth,
                                                  int nHeight, int, int nNumConnect, int nNumLive, int nFPS,
                                                  void *pUser)
{
    // Replay frames share the signal; they are not the tile's.
    if (!m_camera || pUser != m_camera || m_hidden || dataType < TQ_FrameKind::LiveH264 ||
        dataType > TQ_FrameKind::LiveJpeg)
        return;
    if (!isVideoPlaying()) {
        clearSurface();
        return;
    }
    const bool rgb = TQ_AppManager::getInstance()->isAllowRGB();
    if (dataType == TQ_FrameKind::LiveI420) {
        if (rgb || frame.size() < nWidth * nHeight * 3 / 2)
            return;
        m_videoWidget->OnReadDataYUV(reinterpret_cast<const unsigned char *>(frame.constData()), nWidth, nHeight);
        if (!m_surfaceShown) {
            emit sig_showOpenGLWidget(true);
            m_surfaceShown = true;
        }
    } else if (dataType == TQ_FrameKind::LiveRGB24) {
        // The length must cover the picture it claims to be.
        if (!rgb || nWidth <= 0 || nHeight <= 0 || frame.size() < nWidth * nHeight * 3 || nDataLength > frame.size())
            return;
        QMutexLocker l(&m_imageMutex);
        if (!m_surfaceShown) {
            emit sig_showOpenGLWidget(true);
            m_surfaceShown = true;
        }
        QImage image(reinterpret_cast<const uchar *>(frame.constData()), nWidth, nHeight, nWidth * 3,
                     QImage::Format_RGB888);
        m_videoWidget->ShowImage(image);
    } else {
        return;
    }
    if (m_camera->getDeviceInfo().isp2p != 0)
        emit sig_updateUIText(nNumConnect, nNumLive, nFPS);
    else
        emit sig_updateFPS(nFPS);
}

void TQ_RGBVideoPlayer::slot_getOneImage(QString, QImage snapImage, int, QByteArray, int, int, int, int, int, int,
                                         int nFPS, void *pUser)
{
    if (!m_camera || pUser != m_camera || m_hidden)
        return;
    // A late picture of a stopped stream: nothing to ask the camera.
    if (!isVideoPlaying()) {
        clearSurface();
        return;
    }
    {
        QMutexLocker l(&m_imageMutex);
        if (!m_surfaceShown) {
            emit sig_showOpenGLWidget(true);
            m_surfaceShown = true;
        }
        QImage copy = snapImage;
        m_videoWidget->ShowImage(copy);
    }
    emit sig_updateFPS(nFPS);
}

void TQ_RGBVideoPlayer::slot_updateFPS(int)
{
    const QString text = m_fps > 0 ? QStringLiteral(" FPS:%1").arg(m_fps) : QString();
    m_topWidget->setInfoText(text);
}

void TQ_RGBVideoPlayer::slot_updateUIText(int nNumConnect, int nNumLive, int)
{
    if (!m_camera)
        return;
    QString text = QStringLiteral("N=%1/%2").arg(nNumLive).arg(nNumConnect);
    slot_getCameraActionStatus();
    text += m_lastOnlineValue == 1 ? QStringLiteral(",R") : QStringLiteral(",P");
    if (m_fps > 0)
        text += QStringLiteral(",FPS:%1").arg(m_fps);
    m_topWidget->setInfoText(text);
}

void TQ_RGBVideoPlayer::slot_recevieEventCallBack(QString, int, QByteArray, void *) {}

void TQ_RGBVideoPlayer::slot_recevieStreamCallBack(QString, QByteArray, void *) {}

void TQ_RGBVideoPlayer::slot_didUpdateCameraInfo(void *)
{
    emit sig_updateUI();
}

void TQ_RGBVideoPlayer::slot_recevieMsgCallBack(QString, int nMsgType, QByteArray msg, void *pUser)
{
    if (!m_camera || pUser != m_camera)
        return;
    if (nMsgType == TQ_Msg::Status) {
        if (msg.size() < 4)
            return;
        std::int32_t status = 0;
        std::memcpy(&status, msg.constData(), 4);
        m_connectStatus = status;
        emit sig_cameraConnectStatusChanged(status);
        if (status == TQ_Camera::kStatusOnline)
            slot_dealConnected();
        else if (status == SESSION_STATUS_CONNECT_FAILED || status == SESSION_STATUS_DISCONNECTED ||
                 status == SESSION_STATUS_OFFLINE || status == SESSION_STATUS_TIMEOUT)
            slot_dealDisconnect();
    } else if (nMsgType == TQ_Msg::TalkReply) {
        if (msg.isEmpty())
            return;
        emit sig_talkResp(static_cast<signed char>(msg.at(0)));
    }
}

void TQ_RGBVideoPlayer::slot_cameraConnectStatusChanged(int status)
{
    slot_showTips(TQ_AppManager::getConnectStatusText(status));
}

void TQ_RGBVideoPlayer::slot_talkResp(int result)
{
    QString text;
    if (result == 0)
        text = tr("Turn on intercom successfully!");
    else if (result == 1)
        text = tr("Open the intercom failed because someone is using it!");
    else if (result == 2)
        text = tr("Open the intercom failed because of an unknown error!");
    slot_showTips(text);
    m_talk = 1;
    slot_updateButtonStatus();
}

// ---- link loss and return

void TQ_RGBVideoPlayer::slot_dealDisconnect()
{
    if (!m_camera)
        return;
    m_recordType = m_camera->getRecordType();
    if (!m_stateSaved) {
        m_savedVideo = m_camera->getStatus(TQ_Camera::KindLiveVideo);
        m_savedAudio = m_camera->getStatus(TQ_Camera::KindLiveAudio);
        m_savedTalk = m_camera->getStatus(TQ_Camera::KindTalk);
        m_savedRecord = m_camera->getStatus(TQ_Camera::KindRecording);
        m_stateSaved = true;
    }
    qCDebug(lcLive) << "TQ_RGBVideoPlayer::slot_dealDisconnect" << m_camera->getDid() << m_savedVideo << m_savedAudio
                    << m_savedRecord;
    emit sig_stopAllActionForDisconnect();
}

void TQ_RGBVideoPlayer::slot_stopAllActionForDisconnect()
{
    slot_getCameraActionStatus();
    // The camera may have ended its stream with the link already; the
    // picture goes either way.
    if (m_video != 1 || !stopVideo())
        clearSurface();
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
    if (m_savedRecord == 1 && m_recordType == 3) {
        m_camera->startRecord(3);
        m_recording = 1;
        slot_updateButtonStatus();
    }
    slot_getCameraActionStatus();
    singleShot(2500, [this] { slot_updateUI(); });
}

// ---- drag and drop

void TQ_RGBVideoPlayer::dragEnterEvent(QDragEnterEvent *event)
{
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TQ_RGBVideoPlayer::dragMoveEvent(QDragMoveEvent *event)
{
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TQ_RGBVideoPlayer::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    // Only a drag started inside this program carries a camera of ours.
    if (!mime || !mime->hasFormat(QLatin1String(kDragFormat)) || !event->source()) {
        event->ignore();
        return;
    }
    QByteArray bytes = mime->data(QLatin1String(kDragFormat));
    QDataStream in(&bytes, QIODevice::ReadOnly);
    QPixmap pixmap;
    QPoint point;
    qint64 address = 0;
    in >> pixmap >> point >> address;
    if (in.status() != QDataStream::Ok) {
        event->ignore();
        return;
    }
    TQ_Camera *camera = knownCamera(address);
    if (address != 0 && !camera) {
        event->ignore();
        return;
    }
    if (camera) {
        qCDebug(lcLive) << "drop did=" << camera->getDid();
        slot_doPlayVideoWhenDragDeviceIn(camera);
    }
    if (event->source() && children().contains(event->source())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

void TQ_RGBVideoPlayer::slot_doPlayVideoWhenDragDeviceIn(TQ_Camera *camera)
{
    if (!camera)
        return;
    if (m_camera && isVideoPlaying())
        return;
    if (!camera->isOnline() || camera->getStatus(TQ_Camera::KindLiveVideo) == 1)
        return;
    if (camera != m_camera) {
        if (TQ_WatchVideoWnd *page = livePage())
            page->slot_clearWndCamera(camera);
        setCamera(camera);
    }
    playVideo();
}

// ---- events

void TQ_RGBVideoPlayer::enterEvent(QEvent *event)
{
    if (m_camera && isVideoPlaying() && canShowPTZ()) {
        m_controlBar->show();
        m_topWidget->setPTZButtonsVisible(true);
        slot_updateUI();
    }
    setCursor(Qt::ArrowCursor);
    QWidget::enterEvent(event);
}

void TQ_RGBVideoPlayer::leaveEvent(QEvent *event)
{
    const QPoint p = mapFromGlobal(QCursor::pos());
    if (!rect().contains(p)) {
        m_controlBar->hide();
        m_topWidget->setPTZButtonsVisible(false);
    }
    QWidget::leaveEvent(event);
}

void TQ_RGBVideoPlayer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sig_mousePressed(this);
    else if (event->button() == Qt::RightButton)
        emit sig_rightMousePressed(this);
    QWidget::mousePressEvent(event);
}

void TQ_RGBVideoPlayer::mouseReleaseEvent(QMouseEvent *event)
{
    emit sig_mouseReleased(this);
    QWidget::mouseReleaseEvent(event);
}

void TQ_RGBVideoPlayer::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sig_doubleClicked(this);
    QWidget::mouseDoubleClickEvent(event);
}

void TQ_RGBVideoPlayer::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
}

void TQ_RGBVideoPlayer::closeEvent(QCloseEvent *event)
{
    stopVideo();
    CCustomizedWidget::closeEvent(event);
}

void TQ_RGBVideoPlayer::hideEvent(QHideEvent *event)
{
    m_hidden = true;
    CCustomizedWidget::hideEvent(event);
}

void TQ_RGBVideoPlayer::showEvent(QShowEvent *event)
{
    m_hidden = false;
    CCustomizedWidget::showEvent(event);
}

void TQ_RGBVideoPlayer::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        slot_updateUI();
        slot_translateLanguage();
    }
    CCustomizedWidget::changeEvent(event);
}

void TQ_RGBVideoPlayer::resizeEvent(QResizeEvent *event)
{
    slot_resizeTheUI();
    CCustomizedWidget::resizeEvent(event);
}

void TQ_RGBVideoPlayer::slot_resizeTheUI()
{
    const int W = width();
    const int H = height();
    const int s = static_cast<int>(0.9 * W);
    const int count = m_buttons.size();
    const int b = std::min(s / count, 30);
    const int barWidth = std::min(s, 10 * b);
    if (W - 1 > 10 * b)
        m_controlBar->setFixedSize(barWidth, b);
    else
        m_controlBar->setFixedSize(barWidth + b, b);
    for (QPushButton *button : m_buttons)
        if (button != m_btnVideoQuality)
            button->setFixedSize(b, b);
    m_btnVideoQuality->setFixedSize(static_cast<int>(1.5 * b), b);

    int w = W - 4;
    int h = 9 * w / 16;
    if (h > H) {
        h = H - 4;
        w = 16 * h / 9;
    }
    m_videoWidget->resize(std::max(w, 0), std::max(h, 0));
    m_videoWidget->move((W - w) / 2, (H - h) / 2);
    m_videoWidget->setContentsMargins(3, 3, 3, 3);
    m_tipWgt->resize(barWidth, b);
    m_tipWgt->move(20, H - 2 * b);
}

void TQ_RGBVideoPlayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int W = width();
    const int H = height();
    if (m_video == 1)
        painter.fillRect(QRect(QPoint(1, 1), QPoint(W - 2, H - 2)), Qt::black);
    else
        painter.fillRect(QRect(QPoint(0, 0), QPoint(W - 2, H - 2)), Qt::black);
    painter.setPen(m_selected ? Qt::yellow : Qt::darkGray);
    painter.drawRect(QRect(QPoint(0, 0), QPoint(W - 2, H - 2)).adjusted(0, 0, -1, -1));
}
