/*
 * Edits what an alarm sets off: pictures and videos to send or store, the output, a preset and the
 * speaker. Values start from the camera's cached record, go to the controls in updateTheUI() and
 * come back in getUIInput(). A stored value that no control can show is guarded by a keep flag, so
 * reading the page back does not replace it. The flag falls when the user picks something in that
 * control, or when the page is filled again with a value it can show.
 */
#include "TQ_AS_LinkageAlarmWnd.h"

#include "ui_TQ_AS_LinkageAlarmWnd.h"

#include "TQ_AlarmRecordPages.h"
#include "TQ_EmailSetDlg.h"
#include "TQ_FTPSetDlg.h"
#include "app/TQ_AppManager.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QDir>

TQ_AS_LinkageAlarmWnd::TQ_AS_LinkageAlarmWnd(TQ_Camera *camera, QWidget *parent)
    : QWidget(parent), ui(new Ui::TQ_AS_LinkageAlarmWnd), m_camera(camera)
{
    ui->setupUi(this);
    m_timeItems = QStringList{QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")};
    m_presetItems = QStringList{tr("None")};
    // With "None" at index 0, each number sits at the index equal to itself. The lists must be
    // filled before updateTheUI(), which finds values by their text.
    for (int i = 1; i <= 8; ++i)
        m_presetItems << QString::number(i);
    ui->comboBox_p2p_outputTime->addItems(m_timeItems);
    ui->comboBox_p2p_presetBit->addItems(m_presetItems);
    ui->comboBox_p2p_linkSpeakerTime->addItems(m_timeItems);
    loadCachedRecord();

    connect(ui->checkBox_p2p_linkagePresetBit, &QCheckBox::clicked, this,
            &TQ_AS_LinkageAlarmWnd::slot_checkBoxPresetBitClicked);
    connect(ui->pushButton_p2p_EmailSet, &QPushButton::pressed, this, &TQ_AS_LinkageAlarmWnd::slot_btnEmailSetClicked);
    connect(ui->pushButton_p2p_FTPSet, &QPushButton::pressed, this, &TQ_AS_LinkageAlarmWnd::slot_btnFTPSetClicked);
    // Only a choice of the user ends keeping a value no item shows.
    connect(ui->comboBox_p2p_outputTime, QOverload<int>::of(&QComboBox::activated), this,
            [this] { m_keepOutputTime = false; });
    connect(ui->comboBox_p2p_presetBit, QOverload<int>::of(&QComboBox::activated), this,
            [this] { m_keepPresetNumber = false; });
    connect(ui->comboBox_p2p_linkSpeakerTime, QOverload<int>::of(&QComboBox::activated), this,
            [this] { m_keepSpeakerTime = false; });
    // The clicked signal comes from the user only, so updateTheUI() can set these buttons without
    // dropping the flag.
    for (QRadioButton *r : {ui->radioButton_p2p_aloneTrigger, ui->radioButton_p2p_combinationTrigger})
        connect(r, &QRadioButton::clicked, this, [this] { m_keepTrigger = false; });

    updateTheUI();
    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + "alarmset_linkagealarm.css", true);
}

TQ_AS_LinkageAlarmWnd::~TQ_AS_LinkageAlarmWnd()
{
    delete ui;
}

void TQ_AS_LinkageAlarmWnd::loadCachedRecord()
{
    // Without a camera all fields keep their starting values.
    if (!m_camera)
        return;
    const TQ_AlarmInfo a = TQ_AlarmRecordPages::cached(m_camera);
    // Trigger method and speaker stay at their starting values.
    m_picToEmail = a.mailPicture != 0;
    m_picToFTP = a.ftpPicture != 0;
    m_videoToFTP = a.ftpVideo != 0;
    m_picToCard = a.cardPicture != 0;
    m_videoToCard = a.cardVideo != 0;
    m_ioOutput = a.outputOn != 0;
    m_outputTime = a.outputTime;
    m_presetNumber = a.preset;
    // The record has no on/off field read here for the preset; a number other than 0 means on.
    m_presetOn = a.preset != 0;
}

// Selects the item whose whole text is the number. If there is none it returns false and leaves
// the selection as it was, which callers turn into a keep flag.
bool TQ_AS_LinkageAlarmWnd::selectValue(QComboBox *combo, int value)
{
    const int index = combo->findText(QString::number(value));
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}

void TQ_AS_LinkageAlarmWnd::updateTheUI()
{
    ui->checkBox_p2p_PictureToEmail->setChecked(m_picToEmail);
    ui->checkBox_p2p_pictureToFTP->setChecked(m_picToFTP);
    ui->checkBox_p2p_videoToFTP->setChecked(m_videoToFTP);
    ui->checkBox_p2p_pictureToSDCard->setChecked(m_picToCard);
    ui->checkBox_p2p_videoToSDCard->setChecked(m_videoToCard);
    ui->checkBox_p2p_linkageIO->setChecked(m_ioOutput);
    ui->checkBox_p2p_linkagePresetBit->setChecked(m_presetOn);
    ui->checkBox_p2p_linkageSpearker->setChecked(m_speakerOn);

    const bool combination = m_triggerMethod == 1;
    ui->radioButton_p2p_combinationTrigger->setChecked(combination);
    ui->radioButton_p2p_aloneTrigger->setChecked(!combination);
    // A method of 2, say, shows as the alone trigger but stays 2 until a radio button is clicked.
    m_keepTrigger = m_triggerMethod != 0 && m_triggerMethod != 1;

    // With a stored time of 15 no item matches, the box goes on showing its earlier item, and
    // getUIInput() leaves the 15 alone until the user chooses.
    m_keepOutputTime = !selectValue(ui->comboBox_p2p_outputTime, m_outputTime);
    // 0 is "None", which reads back as 0.
    m_keepPresetNumber = m_presetNumber != 0 && !selectValue(ui->comboBox_p2p_presetBit, m_presetNumber);
    // No item reads "0", so the lookup above is skipped for it and "None" is selected by index.
    if (m_presetNumber == 0)
        ui->comboBox_p2p_presetBit->setCurrentIndex(0);
    m_keepSpeakerTime = !selectValue(ui->comboBox_p2p_linkSpeakerTime, m_speakerTime);
}

void TQ_AS_LinkageAlarmWnd::getUIInput()
{
    m_picToEmail = ui->checkBox_p2p_PictureToEmail->isChecked();
    m_picToFTP = ui->checkBox_p2p_pictureToFTP->isChecked();
    m_videoToFTP = ui->checkBox_p2p_videoToFTP->isChecked();
    m_picToCard = ui->checkBox_p2p_pictureToSDCard->isChecked();
    m_videoToCard = ui->checkBox_p2p_videoToSDCard->isChecked();
    m_ioOutput = ui->checkBox_p2p_linkageIO->isChecked();
    m_presetOn = ui->checkBox_p2p_linkagePresetBit->isChecked();
    m_speakerOn = ui->checkBox_p2p_linkageSpearker->isChecked();

    // Each guarded value is read only if its flag is down; otherwise the field still holds what
    // was stored.
    if (!m_keepTrigger)
        m_triggerMethod = ui->radioButton_p2p_aloneTrigger->isChecked() ? 0 : 1;
    if (!m_keepOutputTime)
        m_outputTime = ui->comboBox_p2p_outputTime->currentText().toInt();
    if (!m_keepPresetNumber)
        m_presetNumber =
            ui->comboBox_p2p_presetBit->currentIndex() <= 0 ? 0 : ui->comboBox_p2p_presetBit->currentText().toInt();
    if (!m_keepSpeakerTime)
        m_speakerTime = ui->comboBox_p2p_linkSpeakerTime->currentText().toInt();
    // Switching the preset off wins over a kept number: a stored 12 that no item shows becomes 0
    // here, and its flag is cleared so that later reads follow the box.
    if (!m_presetOn) {
        m_presetNumber = 0;
        m_keepPresetNumber = false;
        ui->comboBox_p2p_presetBit->setCurrentIndex(0);
    }
}

void TQ_AS_LinkageAlarmWnd::slot_checkBoxPresetBitClicked(bool checked)
{
    // Only unchecking acts, clearing the number at once. Checking again does not bring the old
    // number back; the user has to choose one.
    if (checked)
        return;
    m_presetNumber = 0;
    m_keepPresetNumber = false;
    ui->comboBox_p2p_presetBit->setCurrentIndex(0);
}

void TQ_AS_LinkageAlarmWnd::slot_btnEmailSetClicked()
{
    showEmailDlg();
}

void TQ_AS_LinkageAlarmWnd::slot_btnFTPSetClicked()
{
    showFTPDlg();
}

void TQ_AS_LinkageAlarmWnd::showEmailDlg()
{
    // The dialog runs modally and is gone when exec() returns. Its result is not used, so this
    // page's fields stay as they are.
    TQ_EmailSetDlg dialog(m_camera, this);
    dialog.exec();
}

void TQ_AS_LinkageAlarmWnd::showFTPDlg()
{
    TQ_FTPSetDlg dialog(m_camera, this);
    dialog.exec();
}

void TQ_AS_LinkageAlarmWnd::slot_showTip(QString text)
{
    TQ_AppManager::getInstance()->showTips(text);
}
