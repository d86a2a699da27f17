/*
 * Edits three groups of one camera parameter record: overlay, audio and mains frequency.
 * reloadData copies the cached record into members, refreshAllUI paints them, and the widget slots
 * write the user's changes back into the members. Each save button builds a fresh record with just
 * its own group and a change mask naming it. A successful save asks for the parameters again, and
 * that reply runs the same load and repaint path. Reboot and factory reset bypass the record and
 * send a bare command after a question.
 */
#include "TQ_DAS_OtherSetWnd.h"

#include "ui_TQ_DAS_OtherSetWnd.h"

#include "TQ_SettingsPageLink.h"
#include "app/TQ_AppManager.h"
#include "device/TQ_Camera.h"
#include "device/messages/TQ_CameraMessages.h"
#include "session/device_messages.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QDir>
#include <QEvent>
#include <QMessageBox>

namespace {

// Stands in the name field while the temperature overlay is on, and is sent as the overlay text
// then.
const QString kTempHum = QStringLiteral("TEMP_HUM");

} // namespace

TQ_DAS_OtherSetWnd::TQ_DAS_OtherSetWnd(TQ_Camera *camera, QWidget *parent)
    : QWidget(parent), ui(new Ui::TQ_DAS_OtherSetWnd), m_pCamera(camera),
      m_link(new TQ_SettingsPageLink(camera, this, TQ_SettingsPageLink::Refresh::After300ms))
{
    ui->setupUi(this);
    // The ranges and list items have to exist before refreshAllUI sets values on them, and the
    // members must be loaded before they are painted.
    initData();
    setStyleSheet();
    connectSlots();
    reloadData();
    refreshAllUI();
    ui->tabWidget->setCurrentIndex(0);
}

TQ_DAS_OtherSetWnd::~TQ_DAS_OtherSetWnd()
{
    delete ui;
}

void TQ_DAS_OtherSetWnd::initData()
{
    // Units, not words: these stay untranslated.
    m_frequencyItems = QStringList{QStringLiteral("50HZ"), QStringLiteral("60HZ")};
    // Done before connectSlots, so the selection made by filling the list does not reach the index
    // slot.
    ui->comboBox_AC->addItems(m_frequencyItems);
    ui->horizontalSlider_mic->setRange(0, 100);
    ui->horizontalSlider_speaker->setRange(0, 100);
    // These two fields only display the slider's number; the sliders are the input.
    ui->lineEdit_mic->setEnabled(false);
    ui->lineEdit_speaker->setEnabled(false);
}

void TQ_DAS_OtherSetWnd::setStyleSheet()
{
    // The time page's file, shared by both pages.
    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + "advanceset_timeset.css", true);
}

void TQ_DAS_OtherSetWnd::connectSlots()
{
    connect(this, &TQ_DAS_OtherSetWnd::sig_getCameraParam, this, &TQ_DAS_OtherSetWnd::getCameraParam);
    // Queued, so the tip opens after the reply handler has finished.
    connect(this, &TQ_DAS_OtherSetWnd::sig_showTip, this, &TQ_DAS_OtherSetWnd::slot_showTip, Qt::QueuedConnection);
    connect(this, &TQ_DAS_OtherSetWnd::sig_update, this, &TQ_DAS_OtherSetWnd::slot_relayUpdateUI);
    connect(m_link, &TQ_SettingsPageLink::refresh, this, &TQ_DAS_OtherSetWnd::refreshAllUI);
    connect(m_link, &TQ_SettingsPageLink::reply, this, &TQ_DAS_OtherSetWnd::slot_recevieMsgCallBack);
    // The clicked signal fires for the user only, so setChecked in refreshOSDUI does not call
    // these slots again. The combo box and slider signals below also fire on changes made by code.
    connect(ui->checkBox_overlayName, &QCheckBox::clicked, this, &TQ_DAS_OtherSetWnd::slot_checkBoxOverlayNameClicked);
    connect(ui->checkBox_overlayTime, &QCheckBox::clicked, this, &TQ_DAS_OtherSetWnd::slot_checkBoxOverlayTimeClicked);
    connect(ui->checkBox_overlayTemp, &QCheckBox::clicked, this,
            &TQ_DAS_OtherSetWnd::slot_checkBoxOverlayTemperatureClicked);
    connect(ui->comboBox_AC, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TQ_DAS_OtherSetWnd::slot_comboxACIndexChanged);
    connect(ui->horizontalSlider_mic, &QSlider::valueChanged, this, &TQ_DAS_OtherSetWnd::slot_sliderMicValueChanged);
    connect(ui->horizontalSlider_speaker, &QSlider::valueChanged, this,
            &TQ_DAS_OtherSetWnd::slot_sliderSpeakerValueChanged);
    connect(ui->pushButton_refresh_osd, &QPushButton::pressed, this, &TQ_DAS_OtherSetWnd::slot_btnOSDRefreshClicked);
    connect(ui->pushButton_refresh_audio, &QPushButton::pressed, this,
            &TQ_DAS_OtherSetWnd::slot_btnAudioRefreshClicked);
    connect(ui->pushButton_refresh_ac, &QPushButton::pressed, this, &TQ_DAS_OtherSetWnd::slot_btnACRefreshClicked);
    connect(ui->pushButton_save_osd, &QPushButton::pressed, this, &TQ_DAS_OtherSetWnd::slot_btnOSDOKClicked);
    connect(ui->pushButton_save_audio, &QPushButton::pressed, this, &TQ_DAS_OtherSetWnd::slot_btnAudioOKClicked);
    connect(ui->pushButton_save_ac, &QPushButton::pressed, this, &TQ_DAS_OtherSetWnd::slot_btnACOKClicked);
    connect(ui->pushButton_reboot, &QPushButton::pressed, this, &TQ_DAS_OtherSetWnd::slot_btnRebootCameraClicked);
    connect(ui->pushButton_restoreDefault, &QPushButton::pressed, this,
            &TQ_DAS_OtherSetWnd::slot_btnRestoreDefaultClicked);
}

void TQ_DAS_OtherSetWnd::reloadData()
{
    if (!m_pCamera)
        return;
    const QByteArray rec = m_pCamera->cachedReply(TQ_Msg::CameraParams);
    TQ_CameraParamInfo p;
    // A refused record leaves the members as they were, since decoding goes into a local.
    if (!TQ_CameraParamInfo::decode(rec.constData(), rec.size(), &p))
        return;
    m_micVolume = p.micVolume;
    m_speakerVolume = p.speakerVolume;
    m_frequency = p.frequency;
    m_overlayTime = p.timeOverlay != 0;
    m_overlayName = p.nameOverlay != 0;
    m_overlayTemp = p.tempOverlay != 0;
    // Kept only to be handed back by setOSD, which would otherwise send the new record's own
    // default for it.
    m_overlayByte23 = p.reserved23;
    m_osdText = p.overlayText;
    // This one flag shows or hides both the audio and the frequency group.
    m_sensorPresent = p.frequencyChoice != 0;
}

void TQ_DAS_OtherSetWnd::getUIInput()
{
    m_osdText = ui->lineEdit_deviceName->text();
}

void TQ_DAS_OtherSetWnd::refreshAllUI()
{
    refreshACUI();
    refreshAudioUI();
    refreshOSDUI();
}

void TQ_DAS_OtherSetWnd::refreshOSDUI()
{
    ui->checkBox_overlayName->setChecked(m_overlayName);
    ui->checkBox_overlayTemp->setChecked(m_overlayTemp);
    ui->checkBox_overlayTime->setChecked(m_overlayTime);
    // Only the field changes here; m_osdText keeps the earlier name, so unticking the box without
    // a save brings it back.
    if (m_overlayTemp) {
        ui->lineEdit_deviceName->setText(kTempHum);
        ui->lineEdit_deviceName->setEnabled(false);
    } else {
        // The marker can be in m_osdText after a save with the temperature overlay on, or come
        // from the camera; with that overlay off a plain name takes its place.
        if (m_osdText == kTempHum)
            m_osdText = QStringLiteral("IPCamera");
        ui->lineEdit_deviceName->setText(m_osdText);
        ui->lineEdit_deviceName->setEnabled(true);
    }
    // Hiding does not clear anything: the text and the temperature flag stay as they are and
    // setOSD still sends them.
    ui->label_deviceName->setVisible(m_overlayName);
    ui->lineEdit_deviceName->setVisible(m_overlayName);
    ui->checkBox_overlayTemp->setVisible(m_overlayName);
}

void TQ_DAS_OtherSetWnd::refreshAudioUI()
{
    // The slider clamps to its range. A stored 120 moves a slider at 0 to 100, its slot then sets
    // m_micVolume to 100, and the number written below is 100 too.
    ui->horizontalSlider_mic->setValue(m_micVolume);
    ui->horizontalSlider_speaker->setValue(m_speakerVolume);
    ui->lineEdit_mic->setText(QString::number(m_micVolume));
    ui->lineEdit_speaker->setText(QString::number(m_speakerVolume));
    for (QWidget *w : QList<QWidget *>{ui->groupBox_audio, ui->label_mic, ui->label_speaker, ui->horizontalSlider_mic,
                                       ui->horizontalSlider_speaker, ui->lineEdit_mic, ui->lineEdit_speaker,
                                       ui->pushButton_refresh_audio, ui->pushButton_save_audio})
        w->setVisible(m_sensorPresent);
}

void TQ_DAS_OtherSetWnd::refreshACUI()
{
    // Any value other than 0 selects 60HZ.
    ui->comboBox_AC->setCurrentIndex(m_frequency != 0 ? 1 : 0);
    for (QWidget *w : QList<QWidget *>{ui->groupBox_ac, ui->label_AC, ui->comboBox_AC, ui->pushButton_refresh_ac,
                                       ui->pushButton_save_ac})
        w->setVisible(m_sensorPresent);
}

// The answer carries the whole record, so a refresh from one group also replaces unsaved changes
// in the other two.
void TQ_DAS_OtherSetWnd::getCameraParam()
{
    if (m_pCamera)
        m_pCamera->doAction(TQ_Action::GetCameraParams, nullptr);
}

void TQ_DAS_OtherSetWnd::slot_btnOSDRefreshClicked()
{
    getCameraParam();
}

void TQ_DAS_OtherSetWnd::slot_btnAudioRefreshClicked()
{
    getCameraParam();
}

void TQ_DAS_OtherSetWnd::slot_btnACRefreshClicked()
{
    getCameraParam();
}

// Shared by the three saves. It needs a record from the device as well as permission, because
// until then the members hold no camera values.
bool TQ_DAS_OtherSetWnd::maySave() const
{
    return m_link->mayChange() && m_link->hasDeviceRecord(TQ_Msg::CameraParams);
}

void TQ_DAS_OtherSetWnd::setOSD()
{
    if (!maySave())
        return;
    // Has to come before the length check, which works on m_osdText and not on the field.
    getUIInput();
    if (!m_link->fitsField(m_osdText, TQ_CameraParamInfo::OverlayTextSize))
        return;
    // Fields outside the overlay group keep the new record's defaults; the mask below names the
    // overlay as the part to change.
    TQ_CameraParamInfo p;
    p.timeOverlay = m_overlayTime ? 1 : 0;
    p.nameOverlay = m_overlayName ? 1 : 0;
    p.tempOverlay = m_overlayTemp ? 1 : 0;
    p.reserved23 = m_overlayByte23;
    p.overlayText = m_osdText;
    p.changeMask = TQ_CameraParamInfo::MaskOverlay;
    m_pCamera->sendCommand(TQ_Msg::SetCameraParams, p.encode());
}

void TQ_DAS_OtherSetWnd::setAudioVolume()
{
    if (!maySave())
        return;
    TQ_CameraParamInfo p;
    // The slider range of 0 to 100 fits in a byte, so the cast loses nothing.
    p.micVolume = static_cast<std::uint8_t>(m_micVolume);
    p.speakerVolume = static_cast<std::uint8_t>(m_speakerVolume);
    // Both bits are set together, so a save sends both volumes even if one slider was moved.
    p.changeMask = TQ_CameraParamInfo::MaskMicVolume | TQ_CameraParamInfo::MaskSpeakerVolume;
    m_pCamera->sendCommand(TQ_Msg::SetCameraParams, p.encode());
}

void TQ_DAS_OtherSetWnd::setACFrequency()
{
    if (!maySave())
        return;
    TQ_CameraParamInfo p;
    // The combo box index is the value sent: 0 for 50HZ and 1 for 60HZ.
    p.frequency = m_frequency;
    p.changeMask = TQ_CameraParamInfo::MaskFrequency;
    m_pCamera->sendCommand(TQ_Msg::SetCameraParams, p.encode());
}

void TQ_DAS_OtherSetWnd::slot_btnOSDOKClicked()
{
    setOSD();
}

void TQ_DAS_OtherSetWnd::slot_btnAudioOKClicked()
{
    setAudioVolume();
}

void TQ_DAS_OtherSetWnd::slot_btnACOKClicked()
{
    setACFrequency();
}

// The command has no payload. Declining the question leaves the page open; after Ok the quit
// signal follows whether or not the link allowed the command.
void TQ_DAS_OtherSetWnd::confirmAndSend(const QString &question, int type)
{
    if (TQ_AppManager::showQuestionBox(question) != QMessageBox::Ok)
        return;
    if (m_link->mayChange())
        m_pCamera->sendCommand(type, nullptr, 0);
    emit sig_quitSetDialog();
}

void TQ_DAS_OtherSetWnd::slot_btnRebootCameraClicked()
{
    confirmAndSend(tr("Are you sure to reboot camera?"), TQ_Msg::Reboot);
}

void TQ_DAS_OtherSetWnd::slot_btnRestoreDefaultClicked()
{
    confirmAndSend(tr("Are you sure to reset camera to default param?"), TQ_Msg::FactoryReset);
}

void TQ_DAS_OtherSetWnd::slot_checkBoxOverlayNameClicked(bool checked)
{
    m_overlayName = checked;
    refreshOSDUI();
}

// No repaint is needed, as no other widget depends on the time box.
void TQ_DAS_OtherSetWnd::slot_checkBoxOverlayTimeClicked(bool checked)
{
    m_overlayTime = checked;
}

void TQ_DAS_OtherSetWnd::slot_checkBoxOverlayTemperatureClicked(bool checked)
{
    m_overlayTemp = checked;
    refreshOSDUI();
}

void TQ_DAS_OtherSetWnd::slot_comboxACIndexChanged(int index)
{
    m_frequency = index;
}

// Runs for code changes as well as for the user's, which keeps the number beside the slider in
// step.
void TQ_DAS_OtherSetWnd::slot_sliderMicValueChanged(int value)
{
    m_micVolume = value;
    ui->lineEdit_mic->setText(QString::number(value));
}

void TQ_DAS_OtherSetWnd::slot_sliderSpeakerValueChanged(int value)
{
    m_speakerVolume = value;
    ui->lineEdit_speaker->setText(QString::number(value));
}

void TQ_DAS_OtherSetWnd::slot_relayUpdateUI()
{
    m_link->requestRefresh();
}

void TQ_DAS_OtherSetWnd::slot_recevieMsgCallBack(QString, int type, QByteArray message, void *)
{
    if (type == TQ_Msg::CameraParams) {
        reloadData();
        emit sig_update();
    } else if (type == TQ_Msg::SetCameraParamsReply) {
        QString text;
        if (TQ_SettingsPageLink::setResult(message) == 0) {
            text = tr("Set up successfully!");
            // Directly connected, so the request goes out before the queued tip. Its reply comes
            // back through the first branch and shows what the camera now holds.
            emit sig_getCameraParam();
        } else {
            text = tr("Setting camera information failed!");
        }
        emit sig_showTip(text);
    }
}

void TQ_DAS_OtherSetWnd::slot_showTip(QString text)
{
    TQ_AppManager::getInstance()->showTips(text);
}

// Does nothing, since changeEvent renews the form's texts itself.
void TQ_DAS_OtherSetWnd::retranslateTheUI() {}

void TQ_DAS_OtherSetWnd::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
