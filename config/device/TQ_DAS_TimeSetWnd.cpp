/*
 * Keeps the camera's time, zone and NTP settings as working values next to the decoded record and
 * merges them into it only on a save. A reload decodes the cached reply, derives the working
 * values and the clock text, and asks m_link for a refresh, which ends in updateTheUI. The clock
 * is held as the seconds received, their age at that moment and a running timer; these three must
 * be set together, because deviceClockNow adds them up. A save that the device confirms is written
 * to the camera's cache.
 */
#include "TQ_DAS_TimeSetWnd.h"

#include "ui_TQ_DAS_TimeSetWnd.h"

#include "TQ_SettingsPageLink.h"
#include "TQ_TimeZoneNames.h"
#include "app/TQ_AppManager.h"
#include "app/core/TQ_CommonFunc.h"
#include "app/core/TQ_Constants.h"
#include "config/TQ_ConfigLog.h"
#include "device/TQ_Camera.h"
#include "session/device_messages.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QTimer>

namespace {

// Four time servers, then a mail server, as the device's own list has it.
QStringList ntpEntries()
{
    QStringList list;
    for (const auto &row : ntpServerTable)
        list << row.data;
    list << QString::fromLatin1(smtpServerTable[0].text);
    return list;
}

// Returns the table and, through rows, its length. The combo box index is used directly as a row
// number, so the names from timeZoneNames must be in the same order as the table picked here.
const TQ_OptionItemInfo *zoneTable(bool named, int *rows)
{
    *rows = named ? NAMED_TIME_ZONE_COUNT : TIME_ZONE_COUNT;
    return named ? namedTimeZoneTable : timeZoneTable;
}

// Formats in UTC so that the PC's own zone is not added; the caller has already added the device's
// offset. For example, 28800 gives "1970-01-01 08:00:00".
QString calendarText(std::int32_t seconds)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    const QDate d = t.date();
    const QTime h = t.time();
    return QString::asprintf("%4d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), h.hour(), h.minute(),
                             h.second());
}

} // namespace

TQ_DAS_TimeSetWnd::TQ_DAS_TimeSetWnd(TQ_Camera *camera, QWidget *parent)
    : QWidget(parent), ui(new Ui::TQ_DAS_TimeSetWnd), m_pCamera(camera),
      m_link(new TQ_SettingsPageLink(camera, this, TQ_SettingsPageLink::Refresh::After300ms))
{
    ui->setupUi(this);
    m_ntpIndex = 0;
    m_zoneIndex = 0;
    // 28800 seconds are 8 hours ahead of UTC. slot_reloadDataFromCamera below replaces the value
    // with the record's offset, or with 0 when there is no camera.
    m_offset = 28800;
    m_series = m_pCamera ? m_pCamera->getDeviceSeries() : TQ_DeviceSeries::X;
    ui->comboBox_NTPServer->clear();
    // Filled before the signals are connected, so adding the items does not write m_ntpServer or
    // m_ntpIndex.
    ui->comboBox_NTPServer->addItems(ntpEntries());
    m_zoneNames = timeZoneNames(false);
    m_namedZoneNames = timeZoneNames(true);

    connect(this, &TQ_DAS_TimeSetWnd::sig_setDateTimeFinished, this, &TQ_DAS_TimeSetWnd::slot_setDateTimeFinished);
    connect(this, &TQ_DAS_TimeSetWnd::sig_showTip, this, &TQ_DAS_TimeSetWnd::slot_showTip, Qt::QueuedConnection);
    connect(this, &TQ_DAS_TimeSetWnd::sig_update, this, &TQ_DAS_TimeSetWnd::slot_relayUpdateUI);
    connect(m_link, &TQ_SettingsPageLink::refresh, this, &TQ_DAS_TimeSetWnd::updateTheUI);
    connect(m_link, &TQ_SettingsPageLink::reply, this, &TQ_DAS_TimeSetWnd::slot_recevieMsgCallBack);
    connect(ui->checkBox_opneNTPServer, &QCheckBox::clicked, this, &TQ_DAS_TimeSetWnd::slot_checkboxOpenNTPServer);
    connect(ui->comboBox_NTPServer, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TQ_DAS_TimeSetWnd::slot_comboxNTPServer);
    // Only the user's choice sets the offset: the page's own moves of the
    // list would replace an offset that no row holds.
    connect(ui->comboBox_timezoneSetting, QOverload<int>::of(&QComboBox::activated), this,
            &TQ_DAS_TimeSetWnd::slot_comboxTimeZone);
    connect(ui->comboBox_NTPServer, &QComboBox::currentTextChanged, this,
            &TQ_DAS_TimeSetWnd::slot_comboxNTPServerTextChange);
    connect(ui->pushButton_Refresh, &QPushButton::pressed, this, &TQ_DAS_TimeSetWnd::slot_btnRefreshClicked);
    connect(ui->pushButton_Save, &QPushButton::pressed, this, &TQ_DAS_TimeSetWnd::slot_btnSaveClicked);
    connect(ui->pushButton_sync, &QPushButton::pressed, this, &TQ_DAS_TimeSetWnd::slot_btnSyncClicked);

    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + "advanceset_timeset.css", true);
    // The order matters: the reload sets m_zoneIndex, fillZoneCombo creates the rows, and only
    // then can updateTheUI select one of them.
    slot_reloadDataFromCamera();
    fillZoneCombo();
    updateTheUI();
    slot_btnRefreshClicked();
}

TQ_DAS_TimeSetWnd::~TQ_DAS_TimeSetWnd()
{
    delete ui;
}

void TQ_DAS_TimeSetWnd::fillZoneCombo()
{
    ui->comboBox_timezoneSetting->clear();
    ui->comboBox_timezoneSetting->addItems(namedZones() ? m_namedZoneNames : m_zoneNames);
}

void TQ_DAS_TimeSetWnd::slot_reloadDataFromCamera()
{
    m_ageAtStartMs = 0;
    if (m_pCamera) {
        const QByteArray rec = m_pCamera->cachedReply(TQ_Msg::Time);
        TQ_DateTimeInfo::decode(rec.constData(), rec.size(), &m_record);
        // A negative age counts as 0, so the clock is never moved back by it.
        m_ageAtStartMs = qMax<std::int64_t>(0, m_pCamera->cachedReplyAgeMs(TQ_Msg::Time));
    } else {
        m_record = TQ_DateTimeInfo();
        m_record.zoneOffset = 0;
    }
    m_utcSeconds = m_record.deviceTime;
    // Restarted together with m_utcSeconds and m_ageAtStartMs; a timer left running would count
    // time that the new reading already includes.
    m_sinceClock.start();
    m_offset = m_record.zoneOffset;
    m_ntpOn = m_record.ntpOn;
    m_zoneIndex = m_record.zoneIndex;
    m_ntpServer = m_record.ntpServer;
    // Outside the named zones the row is found by the offset, not taken from the record's index.
    // If no row has that offset, row 0 is shown while m_offset keeps the received value, and a
    // save sends it back unchanged.
    if (!namedZones()) {
        const int row = findOptionRowByValue(timeZoneTable, TIME_ZONE_COUNT, m_offset);
        m_zoneIndex = row < 0 ? 0 : row;
    }
    // 32-bit seconds, as the device counts them.
    m_currentTime = calendarText(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(m_utcSeconds) + static_cast<std::uint32_t>(m_offset)));
    qCDebug(lcConfig, "szDateTime=%s", qPrintable(m_currentTime));
    emit sig_update();
}

void TQ_DAS_TimeSetWnd::updateTheUI()
{
    ui->label_cameraCurrentTime_value->setText(m_currentTime);
    // A server that is not in the list leaves the combo box as it is. m_ntpServer then still holds
    // the received name, and a save returns it.
    const int ntp = ui->comboBox_NTPServer->findText(m_ntpServer);
    if (ntp >= 0)
        ui->comboBox_NTPServer->setCurrentIndex(ntp);
    ui->comboBox_timezoneSetting->setCurrentIndex(m_zoneIndex);
    ui->checkBox_opneNTPServer->setChecked(m_ntpOn != 0);
}

void TQ_DAS_TimeSetWnd::slot_checkboxOpenNTPServer(bool checked)
{
    m_ntpOn = checked ? 1 : 0;
}

void TQ_DAS_TimeSetWnd::slot_comboxNTPServer(int index)
{
    m_ntpIndex = index;
}

void TQ_DAS_TimeSetWnd::slot_comboxNTPServerTextChange(const QString &text)
{
    // The text, not the index, is what a save sends.
    m_ntpServer = text;
}

void TQ_DAS_TimeSetWnd::slot_comboxTimeZone(int index)
{
    int rows = 0;
    const TQ_OptionItemInfo *table = zoneTable(namedZones(), &rows);
    m_zoneIndex = index;
    // An index outside the table, such as -1, gives offset 0 instead of reading past the rows.
    m_offset = index >= 0 && index < rows ? table[index].value : 0;
}

std::int32_t TQ_DAS_TimeSetWnd::deviceClockNow() const
{
    // A record 2000 ms old at the start and 3500 ms on the timer make 5500 ms, so 5 whole seconds
    // are added. The sum is unsigned because it may wrap, whereas signed overflow is undefined in
    // C++.
    const std::int64_t passedMs = m_ageAtStartMs + m_sinceClock.elapsed();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(m_utcSeconds) +
                                     static_cast<std::uint32_t>(passedMs / 1000));
}

void TQ_DAS_TimeSetWnd::slot_btnSaveClicked()
{
    // The tests run from left to right and stop at the first refusal, before m_record is changed.
    if (!m_link->mayChange() || !m_link->hasDeviceRecord(TQ_Msg::Time) ||
        !m_link->fitsField(m_ntpServer, TQ_DateTimeInfo::NtpServerSize))
        return;
    m_record.ntpOn = m_ntpOn;
    m_record.ntpServer = m_ntpServer;
    m_record.zoneIndex = m_zoneIndex;
    m_record.zoneOffset = m_offset;
    // Worked out at the moment of saving: sending the time last received would set the camera's
    // clock back by the time spent on the page.
    m_record.deviceTime = deviceClockNow();
    m_pCamera->sendCommand(TQ_Msg::SetTime, m_record.encode());
}

void TQ_DAS_TimeSetWnd::slot_btnRefreshClicked()
{
    if (m_link->mayChange())
        m_pCamera->doAction(TQ_Action::GetTime, nullptr);
}

void TQ_DAS_TimeSetWnd::slot_btnSyncClicked()
{
    m_offset = getLocalUtcOffsetSec();
    // From here the PC's time is the reading, so its age is 0 and the timer starts anew.
    m_utcSeconds = static_cast<std::int32_t>(getCurrentTimeSec());
    m_ageAtStartMs = 0;
    m_sinceClock.start();
    const int row = findOptionRowByValue(namedTimeZoneTable, NAMED_TIME_ZONE_COUNT, m_offset);
    m_zoneIndex = row < 0 ? 0 : row;
    slot_btnSaveClicked();
    // The widgets are not updated here. The request a second later fetches the device's own
    // record, and that reply redraws the page.
    QTimer::singleShot(1000, this, &TQ_DAS_TimeSetWnd::slot_btnRefreshClicked);
}

void TQ_DAS_TimeSetWnd::slot_recevieMsgCallBack(QString, int type, QByteArray message, void *)
{
    if (type == TQ_Msg::Time) {
        slot_reloadDataFromCamera();
    } else if (type == TQ_Msg::SetTimeReply) {
        const int result = TQ_SettingsPageLink::setResult(message);
        if (result == 0)
            slot_copyDataToCamera();
        emit sig_setDateTimeFinished(result);
    }
}

void TQ_DAS_TimeSetWnd::slot_copyDataToCamera()
{
    if (m_pCamera)
        m_pCamera->setCachedReply(TQ_Msg::Time, m_record.encode());
}

void TQ_DAS_TimeSetWnd::slot_setDateTimeFinished(int result)
{
    // The page is the timer's context object, so a page destroyed within the half second gets no
    // call.
    if (result == 0)
        QTimer::singleShot(500, this, &TQ_DAS_TimeSetWnd::slot_showSucceedInfo);
    else
        QTimer::singleShot(500, this, &TQ_DAS_TimeSetWnd::slot_showFailedInfo);
}

void TQ_DAS_TimeSetWnd::slot_showSucceedInfo()
{
    slot_showTip(tr("Set datetime information succeed!"));
}

void TQ_DAS_TimeSetWnd::slot_showFailedInfo()
{
    slot_showTip(tr("Set datetime information failed!"));
}

void TQ_DAS_TimeSetWnd::slot_showTip(QString text)
{
    TQ_AppManager::getInstance()->showTips(text);
}

void TQ_DAS_TimeSetWnd::slot_relayUpdateUI()
{
    m_link->requestRefresh();
}

void TQ_DAS_TimeSetWnd::retranslateTheUI()
{
    m_zoneNames = timeZoneNames(false);
    m_namedZoneNames = timeZoneNames(true);
    const QStringList &names = namedZones() ? m_namedZoneNames : m_zoneNames;
    // Texts are replaced in place, since clearing and refilling the list would lose the current
    // selection. The loop stops at the shorter of the two lists.
    for (int i = 0; i < names.size() && i < ui->comboBox_timezoneSetting->count(); ++i)
        ui->comboBox_timezoneSetting->setItemText(i, names.at(i));
}

void TQ_DAS_TimeSetWnd::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        retranslateTheUI();
        ui->label_cameraCurrentTime_value->setText(m_currentTime); // shown again at once
    }
    QWidget::changeEvent(event);
}
