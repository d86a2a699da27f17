/*
 * Keeps one sound sensitivity in step with two radio buttons, a slider and a number label. The
 * value starts from the camera's cached record and then changes in two ways: the user moves the
 * slider, or clicks a radio button, which goes through showOpen(). Moves of the slider by the page
 * itself are marked with m_settingSlider so that they do not come back as user input.
 */
#include "TQ_AS_VoiceDectectWnd.h"

#include "ui_TQ_AS_VoiceDectectWnd.h"

#include "TQ_AlarmRecordPages.h"
#include "app/TQ_AppManager.h"
#include "device/messages/TQ_ConfigMessages.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QDir>

TQ_AS_VoiceDectectWnd::TQ_AS_VoiceDectectWnd(TQ_Camera *camera, QWidget *parent)
    : TQ_AlarmValuePage(parent), ui(new Ui::TQ_AS_VoiceDectectWnd), m_pCamera(camera)
{
    ui->setupUi(this);
    // Read before updateTheUI() below, which shows it. Without a camera the value stays 0, and the
    // page starts as closed.
    if (m_pCamera)
        m_sensitivity = TQ_AlarmRecordPages::cached(m_pCamera).soundSensitivity;
    m_open = m_sensitivity != 0;
    connect(ui->horizontalSlider_p2p_voice_sensitivity, &QSlider::valueChanged, this,
            &TQ_AS_VoiceDectectWnd::slot_sliderValueChange);
    connect(ui->radioButton_p2p_voice_close, &QRadioButton::clicked, this,
            &TQ_AS_VoiceDectectWnd::slot_radioCloseClicked);
    connect(ui->radioButton_p2p_voice_open, &QRadioButton::clicked, this,
            &TQ_AS_VoiceDectectWnd::slot_radioOpenClicked);
    updateTheUI();
    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + "alarmset_voicedetect.css", true);
}

TQ_AS_VoiceDectectWnd::~TQ_AS_VoiceDectectWnd()
{
    delete ui;
}

void TQ_AS_VoiceDectectWnd::updateTheUI()
{
    ui->radioButton_p2p_voice_open->setChecked(m_open);
    ui->radioButton_p2p_voice_close->setChecked(!m_open);
    setSlider(m_sensitivity);
    // The label takes the member, not the slider's position: a received 120 shows as 120 while the
    // slider stands at 99.
    ui->label_voiceValue->setText(QString::number(m_sensitivity));
}

void TQ_AS_VoiceDectectWnd::getUIInput()
{
    // The sensitivity needs no reading here, since the slots keep m_sensitivity current.
    m_open = ui->radioButton_p2p_voice_open->isChecked();
}

// The page's own moves of the slider leave the sensitivity alone: the slider
// stops at 99, the camera's value may be higher.
void TQ_AS_VoiceDectectWnd::setSlider(int value)
{
    // setValue() sends valueChanged before it returns, so the flag covers the slot's run. With a
    // queued connection the slot would run after the flag is cleared and store the slider's capped
    // value.
    m_settingSlider = true;
    ui->horizontalSlider_p2p_voice_sensitivity->setValue(value);
    m_settingSlider = false;
}

void TQ_AS_VoiceDectectWnd::slot_sliderValueChange(int value)
{
    if (m_settingSlider)
        return;
    m_sensitivity = value;
    ui->label_voiceValue->setText(QString::number(value));
}

void TQ_AS_VoiceDectectWnd::showOpen(bool open)
{
    m_open = open;
    // Closing sets 0, which is the off value. Opening depends on m_savedSensitivity having been
    // filled beforehand: with 40 in it, Open brings back 40.
    m_sensitivity = open ? m_savedSensitivity : 0;
    setSlider(m_sensitivity);
    ui->label_voiceValue->setText(QString::number(m_sensitivity));
}

void TQ_AS_VoiceDectectWnd::slot_radioOpenClicked(bool checked)
{
    showOpen(checked);
}

void TQ_AS_VoiceDectectWnd::slot_radioCloseClicked(bool checked)
{
    // Inverted because a checked Close button means not open.
    showOpen(!checked);
}
