/*
 * Keeps two values, input on or off and sensor type, in step with a check box and two radio
 * buttons. The owner sets the values and calls updateTheUI(), then calls getUIInput() before
 * reading them back.
 */
#include "TQ_AS_IODetectWnd.h"

#include "ui_TQ_AS_IODetectWnd.h"

#include "TQ_AlarmRecordPages.h"
#include "app/TQ_AppManager.h"
#include "device/TQ_Camera.h"
#include "device/messages/TQ_ConfigMessages.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QDir>

TQ_AS_IODetectWnd::TQ_AS_IODetectWnd(TQ_Camera *camera, QWidget *parent)
    : TQ_AlarmValuePage(parent), ui(new Ui::TQ_AS_IODetectWnd), m_pCamera(camera)
{
    ui->setupUi(this);
    // Without a camera the input keeps its starting value. The sensor type is not taken from the
    // record here.
    if (m_pCamera)
        m_inputEnabled = TQ_AlarmRecordPages::cached(m_pCamera).inputOn;
    connect(ui->checkBox_p2p_iocheck, &QCheckBox::clicked, this, &TQ_AS_IODetectWnd::slot_checkBoxIOCheckClicked);
    connect(ui->radioButton_p2p_sensorOpen, &QRadioButton::clicked, this, &TQ_AS_IODetectWnd::slot_radioOpenClicked);
    connect(ui->radioButton_p2p_sensorClose, &QRadioButton::clicked, this, &TQ_AS_IODetectWnd::slot_radioCloseClicked);
    updateTheUI();
    // The input page shares the alarm time page's sheet.
    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + "alarmset_alarmtime.css", true);
}

TQ_AS_IODetectWnd::~TQ_AS_IODetectWnd()
{
    delete ui;
}

void TQ_AS_IODetectWnd::updateTheUI()
{
    // Any value but 0 shows as on or open and reads back as 1, so a 2 does not survive
    // getUIInput(). Setting the buttons from code does not emit clicked, so the slots stay quiet.
    ui->checkBox_p2p_iocheck->setChecked(m_inputEnabled != 0);
    ui->radioButton_p2p_sensorOpen->setChecked(m_sensorType != 0);
    ui->radioButton_p2p_sensorClose->setChecked(m_sensorType == 0);
}

void TQ_AS_IODetectWnd::getUIInput()
{
    m_inputEnabled = ui->checkBox_p2p_iocheck->isChecked() ? 1 : 0;
    m_sensorType = ui->radioButton_p2p_sensorOpen->isChecked() ? 1 : 0;
}

// Nothing to do at once: getUIInput() reads the box.
void TQ_AS_IODetectWnd::slot_checkBoxIOCheckClicked(bool) {}

void TQ_AS_IODetectWnd::slot_radioOpenClicked(bool checked)
{
    m_sensorType = checked ? 1 : 0;
}

void TQ_AS_IODetectWnd::slot_radioCloseClicked(bool checked)
{
    m_sensorType = checked ? 0 : 1;
}
