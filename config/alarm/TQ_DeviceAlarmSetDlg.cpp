/*
 * Runs the alarm settings dialog around a single working copy of the camera's alarm record,
 * m_record. A record that arrives is decoded into that copy, and a queued signal then spreads it
 * over the pages and redraws them. Saving goes the other way: each built page reads its widgets,
 * its values are gathered into the copy, and the whole copy is encoded and sent. Both directions
 * rely on the pages having been built first, which the constructor does before it shows any
 * values.
 */
#include "TQ_DeviceAlarmSetDlg.h"

#include "ui_TQ_DeviceAlarmSetDlg.h"

#include "TQ_AS_IODetectWnd.h"
#include "TQ_AS_MontionDetectWnd.h"
#include "TQ_AS_TemperDectectWnd.h"
#include "TQ_AS_VoiceDectectWnd.h"
#include "TQ_AlarmRecordPages.h"
#include "app/TQ_AppManager.h"
#include "config/device/TQ_SettingsPageLink.h"
#include "device/TQ_Camera.h"
#include "session/device_messages.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QDir>
#include <QEvent>
#include <QHBoxLayout>

TQ_DeviceAlarmSetDlg::TQ_DeviceAlarmSetDlg(TQ_Camera *camera, QWidget *parent)
    : TQ_PlainEventDlg(parent), ui(new Ui::TQ_DeviceAlarmSetDlg), m_pCamera(camera),
      m_link(new TQ_SettingsPageLink(camera, this, TQ_SettingsPageLink::Refresh::Queued))
{
    ui->setupUi(this);
    setWindowTitle(tr("Alarm Settings"));
    if (m_pCamera) {
        // The cached record fills the pages at once; the reply to the request below replaces it
        // when it arrives.
        m_record = TQ_AlarmRecordPages::cached(m_pCamera);
        m_pCamera->doAction(TQ_Action::GetAlarm, nullptr);
    }
    buildPages();

    // Queued, so the pages are redrawn from the event loop and not inside the reply handler.
    connect(this, &TQ_DeviceAlarmSetDlg::sig_update, this, &TQ_DeviceAlarmSetDlg::updateTheUI, Qt::QueuedConnection);
    connect(this, &TQ_DeviceAlarmSetDlg::sig_showTip, this, &TQ_DeviceAlarmSetDlg::slot_showTip, Qt::QueuedConnection);
    connect(m_link, &TQ_SettingsPageLink::reply, this, &TQ_DeviceAlarmSetDlg::slot_recevieMsgCallBack);
    connect(ui->pushButton_refresh, &QPushButton::pressed, this, &TQ_DeviceAlarmSetDlg::slot_btnRefreshClicked);
    connect(ui->pushButton_save, &QPushButton::pressed, this, &TQ_DeviceAlarmSetDlg::slot_btnSaveClicked);

    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + "alarmset_dlg.css", true);
    // Called directly so the cached values are in place before the dialog is first shown. It needs
    // the pages from buildPages.
    updateTheUI();
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    ui->tabWidget->setCurrentIndex(0);
    setFixedSize(1000, 772);
}

TQ_DeviceAlarmSetDlg::~TQ_DeviceAlarmSetDlg()
{
    m_pCamera = nullptr;
    // This frees only the struct of widget pointers. The widgets and pages belong to their Qt
    // parents, and the camera is not owned here.
    delete ui;
}

// Adding the page to the layout makes the tab its parent. The tab must not have a layout yet,
// since Qt does not install a second one.
void TQ_DeviceAlarmSetDlg::putInTab(QWidget *page, QWidget *tab)
{
    auto *layout = new QHBoxLayout(tab);
    layout->addWidget(page);
}

// The null checks make a repeated call harmless: a page is created and put in its tab only once.
void TQ_DeviceAlarmSetDlg::buildPages()
{
    if (!m_pMontionDetectWnd) {
        m_pMontionDetectWnd = new TQ_AS_MontionDetectWnd(m_pCamera, this);
        putInTab(m_pMontionDetectWnd, ui->tab_1);
    }
    if (!m_pIODetectWnd) {
        m_pIODetectWnd = new TQ_AS_IODetectWnd(m_pCamera, this);
        putInTab(m_pIODetectWnd, ui->tab_2);
    }
    if (!m_pTemperDectectWnd) {
        m_pTemperDectectWnd = new TQ_AS_TemperDectectWnd(m_pCamera, this);
        putInTab(m_pTemperDectectWnd, ui->tab_3);
    }
    if (!m_pVoiceDectectWnd) {
        m_pVoiceDectectWnd = new TQ_AS_VoiceDectectWnd(m_pCamera, this);
        putInTab(m_pVoiceDectectWnd, ui->tab_4);
    }
}

// Overwrites the page values from m_record, so edits not yet gathered are lost when a new record
// arrives. Within each block the members must be set before the page's own updateTheUI, which
// shows them.
void TQ_DeviceAlarmSetDlg::updateTheUI()
{
    if (m_pMontionDetectWnd) {
        TQ_AlarmRecordPages::spread(m_record, m_pMontionDetectWnd);
        if (m_pCamera) {
            const QList<int> resolutions = m_pCamera->getSupportedResolutions();
            // The first supported resolution is used, so a list of 3, 1 gives 3; an empty list
            // gives 1.
            m_pMontionDetectWnd->m_resolutionIndex = resolutions.isEmpty() ? 1 : resolutions.first();
            m_pMontionDetectWnd->m_deviceSeries = m_pCamera->getDeviceSeries();
        }
        m_pMontionDetectWnd->updateTheUI();
    }
    if (m_pIODetectWnd) {
        TQ_AlarmRecordPages::spread(m_record, m_pIODetectWnd);
        m_pIODetectWnd->updateTheUI();
    }
    if (m_pTemperDectectWnd) {
        TQ_AlarmRecordPages::spread(m_record, m_pTemperDectectWnd);
        m_pTemperDectectWnd->updateTheUI();
    }
    if (m_pVoiceDectectWnd) {
        TQ_AlarmRecordPages::spread(m_record, m_pVoiceDectectWnd);
        m_pVoiceDectectWnd->updateTheUI();
    }
}

// Pulls the widgets' values into m_record, page by page; getUIInput has to run before gather,
// which only copies members.
bool TQ_DeviceAlarmSetDlg::gatherPages()
{
    // The temperature page is read first because it alone can refuse. Returning here leaves
    // m_record unchanged, with no half-gathered mix of old and new values.
    if (m_pTemperDectectWnd) {
        m_pTemperDectectWnd->getUIInput();
        if (!m_pTemperDectectWnd->m_limitsValid) {
            TQ_AppManager::getInstance()->showTips(TQ_AS_TemperDectectWnd::invalidLimitText());
            return false;
        }
    }
    if (m_pMontionDetectWnd) {
        m_pMontionDetectWnd->getUIInput();
        TQ_AlarmRecordPages::gather(m_pMontionDetectWnd, &m_record);
    }
    if (m_pIODetectWnd) {
        m_pIODetectWnd->getUIInput();
        TQ_AlarmRecordPages::gather(m_pIODetectWnd, &m_record);
    }
    // The input was already read by the check above, so only the copy remains.
    if (m_pTemperDectectWnd)
        TQ_AlarmRecordPages::gather(m_pTemperDectectWnd, &m_record);
    if (m_pVoiceDectectWnd) {
        m_pVoiceDectectWnd->getUIInput();
        TQ_AlarmRecordPages::gather(m_pVoiceDectectWnd, &m_record);
    }
    return true;
}

void TQ_DeviceAlarmSetDlg::slot_btnRefreshClicked()
{
    if (m_pCamera)
        m_pCamera->doAction(TQ_Action::GetAlarm, nullptr);
}

void TQ_DeviceAlarmSetDlg::slot_btnSaveClicked()
{
    // The pages are gathered before the checks below, so m_record holds the edits even when
    // nothing is sent.
    if (!gatherPages() || !m_pCamera)
        return;
    // A record never read from the camera would set every alarm to zero.
    if (!m_link->mayChange() || !m_link->hasDeviceRecord(TQ_Msg::Alarm))
        return;
    // The named local keeps the encoded buffer alive across the doAction call.
    const QByteArray bytes = m_record.encode();
    m_pCamera->doAction(TQ_Action::SetAlarm, const_cast<char *>(bytes.constData()));
}

// Handles the record itself and the answer to a save; other message types are ignored. A
// successful save does not reload the record.
void TQ_DeviceAlarmSetDlg::slot_recevieMsgCallBack(QString, int type, QByteArray message, void *)
{
    if (type == TQ_Msg::Alarm) {
        TQ_AlarmInfo::decode(message.constData(), message.size(), &m_record);
        emit sig_update();
    } else if (type == TQ_Msg::SetAlarmReply) {
        emit sig_showTip(TQ_SettingsPageLink::setResult(message) == 0 ? tr("The alarm setting is successful!")
                                                                   : tr("Alarm setting failed!"));
    }
}

void TQ_DeviceAlarmSetDlg::slot_showTip(QString text)
{
    TQ_AppManager::getInstance()->showTips(text);
}

// Titles are set by tab position, so these numbers must follow the order of the tabs in the form.
void TQ_DeviceAlarmSetDlg::retranslateTheUI()
{
    setWindowTitle(tr("Alarm Settings"));
    ui->tabWidget->setTabText(0, tr("Motion Detect"));
    ui->tabWidget->setTabText(1, tr("I/O Detect"));
    ui->tabWidget->setTabText(2, tr("Temperature Detect"));
    ui->tabWidget->setTabText(3, tr("Voice Detect"));
    ui->tabWidget->setTabText(4, tr("Linkage Alarm"));
    ui->tabWidget->setTabText(5, tr("Alarm Time"));
    ui->pushButton_refresh->setText(tr("Refresh"));
    ui->pushButton_save->setText(tr("Save"));
}

void TQ_DeviceAlarmSetDlg::changeEvent(QEvent *event)
{
    // Qt sends this event when the installed translator changes, so the texts switch while the
    // dialog is open.
    if (event->type() == QEvent::LanguageChange)
        retranslateTheUI();
    CCustomizedDlg::changeEvent(event);
}
