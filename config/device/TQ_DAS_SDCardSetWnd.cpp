/*
 * Shows the camera's memory-card record and sends an edited copy back. The camera's cached reply
 * is decoded into m_record, updateTheUI copies that into the widgets, and a save writes the
 * widgets back into m_record and sends the whole record. When the device reports success, the same
 * m_record goes into the camera's cache, so a later reload finds the saved values. Redraws after a
 * reply take a detour: sig_updateUI asks m_link for a refresh, and its refresh signal runs
 * updateTheUI.
 */
#include "TQ_DAS_SDCardSetWnd.h"

#include "ui_TQ_DAS_SDCardSetWnd.h"

#include "TQ_SettingsPageLink.h"
#include "app/TQ_AppManager.h"
#include "app/core/TQ_CommonFunc.h"
#include "device/TQ_Camera.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QDir>
#include <QEvent>
#include <QMessageBox>

#include <algorithm>

namespace {

// Both limits are inclusive: 2 and 15 pass, 1 and 16 are refused. The tip in slot_btnSaveClicked
// spells the numbers out, so a change here needs the text changed too.
constexpr int kMinMinutes = 2;
constexpr int kMaxMinutes = 15;

} // namespace

TQ_DAS_SDCardSetWnd::TQ_DAS_SDCardSetWnd(TQ_Camera *camera, QWidget *parent)
    : QWidget(parent), ui(new Ui::TQ_DAS_SDCardSetWnd), m_pCamera(camera),
      m_link(new TQ_SettingsPageLink(camera, this, TQ_SettingsPageLink::Refresh::After300ms))
{
    ui->setupUi(this);
    m_record = TQ_SDCardInfo();
    slot_reloadDataFromCamera();

    connect(m_link, &TQ_SettingsPageLink::reply, this, &TQ_DAS_SDCardSetWnd::slot_recevieMsgCallBack);
    connect(m_link, &TQ_SettingsPageLink::refresh, this, &TQ_DAS_SDCardSetWnd::updateTheUI);
    connect(this, &TQ_DAS_SDCardSetWnd::sig_updateUI, this, &TQ_DAS_SDCardSetWnd::slot_relayUpdateUI);
    // Queued, so the tip appears only after the reply handler that emitted the signal has
    // returned.
    connect(this, &TQ_DAS_SDCardSetWnd::sig_setFinished, this, &TQ_DAS_SDCardSetWnd::slot_setFinished,
            Qt::QueuedConnection);
    connect(ui->pushButton_sdcardMangerRefresh_p2p, &QPushButton::pressed, this,
            &TQ_DAS_SDCardSetWnd::slot_btnRefreshClicked);
    connect(ui->pushButton_refreshRecord, &QPushButton::pressed, this, &TQ_DAS_SDCardSetWnd::slot_btnRefreshClicked);
    connect(ui->pushButton_FormatSDCard_p2p, &QPushButton::pressed, this,
            &TQ_DAS_SDCardSetWnd::slot_btnFormatSDcardClicked);
    connect(ui->pushButton_save, &QPushButton::pressed, this, &TQ_DAS_SDCardSetWnd::slot_btnSaveClicked);
    // The user's choice only: filling and clearing the list moves nothing.
    connect(ui->comboBox_recordCodec_p2p, QOverload<int>::of(&QComboBox::activated), this,
            &TQ_DAS_SDCardSetWnd::slot_comboxVideoCodecIndexChanged);
    connect(ui->pushButton_selectAll, &QPushButton::pressed, this, &TQ_DAS_SDCardSetWnd::slot_btnSelectAll);
    connect(ui->pushButton_reSelect, &QPushButton::pressed, this, &TQ_DAS_SDCardSetWnd::slot_btnUnSelectAll);

    ui->lineEdit_sdcardStatus_p2p->setEnabled(false);
    ui->lineEdit_totalCapacity_p2p->setEnabled(false);
    ui->lineEdit_surplusCapacity_p2p->setEnabled(false);
    ui->pushButton_FindSdcardRecord_p2p->hide();
    ui->pushButton_FindSDPicture_p2p->hide();
    ui->tabWidget->setCurrentIndex(0);
    // removeTab takes the third tab out of the bar but does not delete its page, so the ui
    // pointers into it stay valid.
    ui->tabWidget->removeTab(2);
    ui->widget_planRecord->hide();
    ui->pushButton_selectAll->hide();
    ui->pushButton_reSelect->hide();
    // Shows the cached record at once; the request at the end of the constructor brings a fresh
    // one through slot_recevieMsgCallBack.
    updateTheUI();

    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + "advanceset_sdset.css", true);
    slot_btnRefreshClicked();
}

TQ_DAS_SDCardSetWnd::~TQ_DAS_SDCardSetWnd()
{
    delete ui;
}

void TQ_DAS_SDCardSetWnd::slot_reloadDataFromCamera()
{
    // Starting from a default record means that without a camera the page shows defaults, not the
    // values of an earlier load.
    m_record = TQ_SDCardInfo();
    if (m_pCamera) {
        const QByteArray cached = m_pCamera->cachedReply(TQ_Msg::SDCard);
        TQ_SDCardInfo::decode(cached.constData(), cached.size(), &m_record);
    }
    m_streamIndex = m_record.recordChannel;
}

// Builds the text for one stream. With three resolutions, index 0 reads resolutions[2] and its
// text starts with "1,", while index 2 reads resolutions[0] and starts with "3,". An index outside
// the list gives an empty string.
QString TQ_DAS_SDCardSetWnd::getRecordChannelDescribe(int index)
{
    const QList<int> resolutions = m_pCamera ? m_pCamera->getSupportedResolutions() : QList<int>();
    if (index < 0 || index >= resolutions.size())
        return QString();
    // The device lists its streams from the largest; item 0 is the smallest.
    return QStringLiteral("%1,%2").arg(index + 1).arg(
        resolutionIndexToName(resolutions[resolutions.size() - 1 - index]));
}

void TQ_DAS_SDCardSetWnd::updateTheUI()
{
    ui->lineEdit_sdcardStatus_p2p->setText(m_record.inserted != 0 ? tr("Insert") : tr("No Insert"));
    ui->lineEdit_totalCapacity_p2p->setText(QStringLiteral("%1MB").arg(m_record.totalMB));
    ui->lineEdit_surplusCapacity_p2p->setText(QStringLiteral("%1MB").arg(m_record.freeMB));
    ui->lineEdit_recordTimeLength_p2p->setText(QStringLiteral("%1").arg(m_record.fileMinutes));
    m_planFlag = m_record.planChoice;
    m_streamItems.clear();
    // The record's channel count decides how many items there are. A channel without a known
    // resolution still gets an item, with empty text, so that the item index stays equal to the
    // channel number.
    for (int i = 0; i < m_record.channels; ++i)
        m_streamItems.append(getRecordChannelDescribe(i));
    ui->comboBox_recordCodec_p2p->clear();
    ui->comboBox_recordCodec_p2p->addItems(m_streamItems);
    if (m_record.recordChannel < m_streamItems.size())
        ui->comboBox_recordCodec_p2p->setCurrentIndex(m_record.recordChannel);
    ui->radioButton_planRecordOpen_p2p->setChecked(m_planFlag != 0);
    ui->radioButton_planRecordClose_p2p->setChecked(m_planFlag == 0);
    m_schedule = m_record.schedule;
    setRecordData();
}

void TQ_DAS_SDCardSetWnd::getRecordData()
{
    // The grid must first turn its cells into week masks; copying before that would take the masks
    // of the last conversion.
    ui->widget_planRecord->updatePlanFromCells();
    std::copy(std::begin(ui->widget_planRecord->weekMask), std::end(ui->widget_planRecord->weekMask),
              m_schedule.begin());
}

void TQ_DAS_SDCardSetWnd::setRecordData()
{
    // The reverse order of getRecordData: the masks go in first, then the cells are redrawn from
    // them.
    std::copy(m_schedule.begin(), m_schedule.end(), std::begin(ui->widget_planRecord->weekMask));
    ui->widget_planRecord->updateCellsFromPlan();
}

void TQ_DAS_SDCardSetWnd::slot_btnSaveClicked()
{
    bool number = false;
    // toInt clears the flag for empty text and for text such as "5a", so these get the same tip as
    // a number out of range.
    const int minutes = ui->lineEdit_recordTimeLength_p2p->text().toInt(&number);
    if (!number || minutes < kMinMinutes || minutes > kMaxMinutes) {
        TQ_AppManager::getInstance()->showTips(tr("The record length can be set from 2 to 15 minutes!"));
        return;
    }
    // These checks come before the first write to m_record, so a refused save leaves the record as
    // it was.
    if (!m_link->mayChange() || !m_link->hasDeviceRecord(TQ_Msg::SDCard))
        return;
    const int open = ui->radioButton_planRecordOpen_p2p->isChecked() ? 1 : 0;
    m_planFlag = open;
    m_record.planChoice = m_planFlag;
    m_record.fileMinutes = minutes;
    // planOn and planChoice get the same 0 or 1; updateTheUI sets the radio buttons from
    // planChoice.
    m_record.planOn = open;
    m_record.recordChannel = static_cast<std::uint8_t>(m_streamIndex & 0xFF);
    getRecordData();
    m_record.schedule = m_schedule;
    // The record goes out whole, including fields this page only displays, such as the capacities.
    // It stays in m_record until the reply tells whether it may enter the cache.
    m_pCamera->sendCommand(TQ_Msg::SetSDCard, m_record.encode());
}

void TQ_DAS_SDCardSetWnd::slot_btnFormatSDcardClicked()
{
    if (TQ_AppManager::showQuestionBox(tr("Do you sure to format memory card?")) != QMessageBox::Ok)
        return;
    // Checked after the question is answered, so the camera's state at that moment counts, not the
    // one when the button was pressed.
    if (m_link->mayChange())
        m_pCamera->doAction(TQ_Action::FormatSDCard, nullptr);
}

void TQ_DAS_SDCardSetWnd::slot_btnRefreshClicked()
{
    if (m_link->mayChange())
        m_pCamera->doAction(TQ_Action::GetSDCard, nullptr);
}

void TQ_DAS_SDCardSetWnd::slot_recevieMsgCallBack(QString, int type, QByteArray message, void *)
{
    if (type == TQ_Msg::SDCard) {
        // The values come from the camera's cached reply, not from the message passed in.
        slot_reloadDataFromCamera();
        emit sig_updateUI();
    } else if (type == TQ_Msg::SetSDCardReply) {
        const int result = TQ_SettingsPageLink::setResult(message);
        if (result == 0)
            slot_copyDataToCamera();
        emit sig_setFinished(result);
    }
}

void TQ_DAS_SDCardSetWnd::slot_copyDataToCamera()
{
    if (m_pCamera)
        m_pCamera->setCachedReply(TQ_Msg::SDCard, m_record.encode());
}

void TQ_DAS_SDCardSetWnd::slot_setFinished(int result)
{
    slot_showTip(result == 0 ? tr("Set memory card information succced!") : tr("Set memory card information failed!"));
}

void TQ_DAS_SDCardSetWnd::slot_checkBoxClicked(bool checked)
{
    // Changes only the grid; the cells reach the record at the next save, through getRecordData.
    ui->widget_planRecord->setAllCells(checked ? 1 : 0);
}

void TQ_DAS_SDCardSetWnd::slot_btnSelectAll()
{
    slot_checkBoxClicked(true);
}

void TQ_DAS_SDCardSetWnd::slot_btnUnSelectAll()
{
    slot_checkBoxClicked(false);
}

void TQ_DAS_SDCardSetWnd::slot_comboxVideoCodecIndexChanged(int index)
{
    m_streamIndex = index;
}

void TQ_DAS_SDCardSetWnd::slot_relayUpdateUI()
{
    m_link->requestRefresh();
}

void TQ_DAS_SDCardSetWnd::slot_showTip(QString text)
{
    TQ_AppManager::getInstance()->showTips(text);
}

void TQ_DAS_SDCardSetWnd::retranslateTheUI()
{
    ui->retranslateUi(this);
}

void TQ_DAS_SDCardSetWnd::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTheUI();
    QWidget::changeEvent(event);
}
