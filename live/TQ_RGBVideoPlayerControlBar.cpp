// The tile's control bar: its nine buttons, their pictures and tooltips, the
// resolution menu, and what a click on each does.
#include "TQ_RGBVideoPlayer.h"

#include "TQ_MonitorTopWgt.h"
#include "TQ_WatchVideoWnd.h"
#include "app/TQ_AppManager.h"
#include "app/core/TQ_CommonFunc.h"
#include "app/core/TQ_Resolutions.h"
#include "device/TQ_Camera.h"
#include "live/video/TQVideoWidget.h"
#include "ui/framework/TQ_MenuButton.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

// The ":/" prefix means Qt's built-in resources. Pictures come from here when the current image
// directory has no readable copy.
const char *const kFallbackImageDir = ":/resource/Res/image/1/";

// One row per plain button. The resolution button is not in the table because it is a
// TQ_MenuButton and is built by hand.
struct ButtonSpec {
    const char *objectName;
    // The key in m_buttons, not the place on the bar: btnSnapPicture stands second but has number
    // 3.
    int number;
    // Kept in the source language and passed through tr() at each use. The context in
    // QT_TRANSLATE_NOOP must match the class name, or tr() finds no translation.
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

// The flip field for the two mirror buttons.
int flipOf(bool vertical, bool horizontal)
{
    // Both mirrors travel in one value, so the flags are or-ed together. With both on the result
    // is FlipVertical | FlipHorizontal.
    return (vertical ? TQ_CameraParamInfo::FlipVertical : TQ_CameraParamInfo::FlipNone) |
           (horizontal ? TQ_CameraParamInfo::FlipHorizontal : TQ_CameraParamInfo::FlipNone);
}

} // namespace

// ---- building

void TQ_RGBVideoPlayer::buildControlBar()
{
    // Must run before slot_updateButtonStatus and slot_resizeTheUI. The first uses the button
    // pointers unchecked and the second divides by the number of buttons.
    m_controlBar = new QWidget(this);
    m_controlBar->setObjectName(QStringLiteral("VideoPlayerMenuControlBarBgWidget"));
    auto *bar = new QHBoxLayout(m_controlBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    // The table's order gives the place on the bar, while the spec's number gives the key, so a
    // row can be moved without changing the lookups below.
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
    // The text is a placeholder until slot_updateReso or a choice from the menu sets the real
    // resolution.
    m_btnVideoQuality = new TQ_MenuButton(QStringLiteral("480P"), m_controlBar);
    m_btnVideoQuality->setObjectName(QStringLiteral("btnVideoQuality"));
    bar->addWidget(m_btnVideoQuality);
    // Entered like the others, so that m_buttons counts nine and slot_resizeTheUI leaves room for
    // it.
    m_buttons.insert(QStringLiteral("button_8"), m_btnVideoQuality);

    for (const ButtonSpec &spec : kButtons)
        m_buttons.value(QStringLiteral("button_%1").arg(spec.number))->setToolTip(tr(spec.tooltip));
    // The indexes follow kInitialTooltips: record, listen, talk. These replace the table's texts
    // just set, and must therefore come after the loop. Once slot_translateLanguage has run, the
    // table's texts apply.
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
    // This button reports the chosen menu action instead of a plain click, and the slot reads the
    // resolution from that action.
    connect(m_btnVideoQuality, &TQ_MenuButton::triggered, this, &TQ_RGBVideoPlayer::slot_onTriggeredQuality);
}

QPushButton *TQ_RGBVideoPlayer::button(int number) const
{
    // A number outside 0 to 8 has no entry, and value() then returns a null pointer.
    return m_buttons.value(QStringLiteral("button_%1").arg(number));
}

QString TQ_RGBVideoPlayer::resolutionLabel(int index)
{
    return TQ_Resolutions::label(index);
}

int TQ_RGBVideoPlayer::resolutionIndex(const QString &label)
{
    // The reverse of resolutionLabel. Menu items carry just their label, so the two must agree for
    // a choice to reach the camera as the right index.
    return TQ_Resolutions::indexOf(label);
}

// ---- pictures

void TQ_RGBVideoPlayer::slot_updateButtonStatus()
{
    // The pictures are drawn from the tile's own fields and the camera is not asked, so callers
    // change the field first and call this afterwards.
    setButtonImage(m_btnPlayVideo, QStringLiteral("rgbvideoplayer_btnVideo"), m_video == 1);
    setButtonImage(m_btnListen, QStringLiteral("rgbvideoplayer_btnAudio"), m_audio == 1);
    setButtonImage(m_btnTalk, QStringLiteral("rgbvideoplayer_btnTalk"), m_talk == 1);
    setButtonImage(m_btnRecordVideo, QStringLiteral("rgbvideoplayer_btnRecord"), m_recording == 1);
    setRecordIcon(m_recordType, m_recording == 1);
    // The resolution cannot be switched while a recording runs.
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
    // A pressed "rgbvideoplayer_btnAudio" becomes "rgbvideoplayer_btnAudio_pressed.png", an
    // unpressed one "rgbvideoplayer_btnAudio.png".
    const QString file = base + (pressed ? QStringLiteral("_pressed.png") : QStringLiteral(".png"));
    QString path = getImageDir() + QDir::separator() + file;
    // The picture is loaded just to learn whether it exists and can be read. The style sheet
    // itself would fail without a word.
    if (QImage(path).isNull())
        path = QString::fromLatin1(kFallbackImageDir) + file;
    // QDir::separator() is a backslash on Windows, while a style sheet's url() wants forward
    // slashes.
    path = convertPathToSlashes(path);
    button->setStyleSheet(QStringLiteral("border-image: url(%1); ").arg(path));
}

void TQ_RGBVideoPlayer::setRecordIcon(int type, bool visible)
{
    QString file;
    // Type 3 is what slot_btnRecordClicked starts, so a manual recording gets the start icon. A
    // type outside 1 to 3 yields a null pixmap.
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

void TQ_RGBVideoPlayer::updateResolutionMenu()
{
    if (!m_camera)
        return;
    m_resolutions = m_camera->getSupportedResolutions();
    // With no list from the camera the old menu items stay in place instead of leaving an empty
    // menu.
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
    // Called before the branch, because m_video decides whether this click starts or stops.
    slot_getCameraActionStatus();
    if (m_video == 1)
        stopVideo();
    else
        startVideo();
    slot_updateUI();
    // The second update picks up what the camera has changed in the three seconds after the click.
    singleShot(3000, [this] { slot_updateUI(); });
}

void TQ_RGBVideoPlayer::slot_btnSnapClicked()
{
    if (CCustomizedWidget::checkAppLocked())
        return;
    // Stays false without a camera, without a video widget, with an empty file name or when saving
    // fails, so one message covers all four cases.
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
            // Set before slot_updateButtonStatus runs below, because setRecordIcon chooses its
            // picture by this type.
            m_recordType = 3;
            m_camera->startRecord(3);
            m_recording = 1;
        }
        slot_updateButtonStatus();
        slot_updateUI();
        singleShot(2000, [this] { slot_updateUI(); });
    } else {
        // Without running video a click can start nothing. It just makes sure that recording is
        // off and shows it so.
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
        // The other tiles are silenced first, so that one tile at a time is heard. m_index exempts
        // this one, and a tile outside the live page has nobody to silence.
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
    // Closing takes effect on the button at once. Opening leaves m_talk alone, because the camera
    // has yet to answer; slot_talkResp deals with the reply.
    if (m_talk == 1) {
        m_camera->closeTalk();
        m_talk = 0;
        slot_updateButtonStatus();
    } else {
        // As with sound, the other tiles give up talking before this one asks for it.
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
    // The other mirror's state is sent along, or it would be lost: with m_vFlip already on,
    // switching m_hFlip on sends both flags. A result above 0 means the request went through, and
    // the parameters are then read back.
    if (m_camera->setFlip(flipOf(m_vFlip, m_hFlip)) > 0)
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
    // Works as slot_btnHorFlipClicked does, with m_hFlip sent along unchanged.
    m_vFlip = !m_vFlip;
    if (m_camera->setFlip(flipOf(m_vFlip, m_hFlip)) > 0)
        m_camera->doAction(TQ_Action::GetCameraParams, nullptr);
    slot_updateUI();
    singleShot(2000, [this] { slot_updateUI(); });
}

void TQ_RGBVideoPlayer::slot_onTriggeredQuality(QAction *action)
{
    if (CCustomizedWidget::checkAppLocked())
        return;
    // Unlike the other buttons this one also needs the online status, since a resolution can be
    // set just on a connected camera.
    if (!m_camera || !action || m_connectStatus != TQ_Camera::kStatusOnline)
        return;
    const int index = resolutionIndex(action->text());
    // The button takes the new label only after the request was accepted; otherwise it keeps
    // showing the old resolution.
    if (m_camera->setResolution(index) > 0) {
        m_camera->doAction(TQ_Action::GetCameraParams, nullptr);
        m_btnVideoQuality->setText(action->text());
    }
}

void TQ_RGBVideoPlayer::slot_translateLanguage()
{
    // tr() looks the text up again in the language now installed. The pictures need no change.
    for (const ButtonSpec &spec : kButtons)
        button(spec.number)->setToolTip(tr(spec.tooltip));
    m_btnVideoQuality->setToolTip(tr("Switch the resolution"));
}
