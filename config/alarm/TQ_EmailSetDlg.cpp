/*
 * Edits a camera's e-mail record and runs the test mail sequence. Values travel from the cached
 * reply into m_record and the form members, then to the widgets, and back again on save or test. A
 * test first stores the form in the camera; a successful set reply then starts the requests for
 * the test result, with m_test deciding between that path and a plain save. Two single-shot timers
 * drive the waiting: m_askTimer repeats the request and m_waitCloseTimer ends the wait dialog.
 */
#include "TQ_EmailSetDlg.h"

#include "ui_TQ_EmailSetDlg.h"

#include "TQ_NotifyInput.h"
#include "app/TQ_AppManager.h"
#include "config/TQ_ConfigLog.h"
#include "config/device/TQ_SettingsPageLink.h"
#include "device/TQ_Camera.h"
#include "session/device_messages.h"
#include "ui/framework/TQ_PasswordButton.h"
#include "ui/framework/TQ_WidgetHelpers.h"
#include "ui/framework/ZELWaitDialog.h"

#include <QDir>
#include <QEvent>

namespace {

// One set for all dialogs of the process. Each timer start reads it afresh, so a change applies
// from the next start on and not to a timer already running.
TQ_EmailSetDlg::Timings g_timings;

} // namespace

void TQ_EmailSetDlg::setTimings(const Timings &timings)
{
    g_timings = timings;
}

TQ_EmailSetDlg::Timings TQ_EmailSetDlg::timings()
{
    return g_timings;
}

TQ_EmailSetDlg::TQ_EmailSetDlg(TQ_Camera *camera, QWidget *parent)
    : QDialog(parent), ui(new Ui::TQ_EmailSetDlg), m_camera(camera),
      // Connected before the first request, so its reply is not missed.
      m_link(new TQ_SettingsPageLink(camera, this, TQ_SettingsPageLink::Refresh::Queued))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Email Setting"));
    // Protocol names, the same in every language.
    m_securityItems = QStringList{QStringLiteral("NONE"), QStringLiteral("SSL/TSL"), QStringLiteral("STARTLS")};
    // Filling an empty combo box selects its first item. The index slot is connected only further
    // down, so this cannot overwrite m_security with 0.
    ui->comboBox_p2p_authorType->addItems(m_securityItems);
    m_waitCloseTimer.setSingleShot(true);
    m_askTimer.setSingleShot(true);
    connect(&m_waitCloseTimer, &QTimer::timeout, this, &TQ_EmailSetDlg::hideWaitingDlg);
    connect(&m_askTimer, &QTimer::timeout, this, &TQ_EmailSetDlg::slot_getTestResult);

    connect(m_link, &TQ_SettingsPageLink::reply, this, &TQ_EmailSetDlg::slot_recevieMsgCallBack);
    if (m_camera) {
        // Shows the last known record until the reply to the request below arrives.
        loadRecord();
        m_test = false;
        m_camera->doAction(TQ_Action::GetEmail, nullptr);
    }
    ui->label_p2p_openEmailAuthor->hide();
    ui->radioButton_p2p_author_open->hide();
    ui->radioButton_p2p_author_close->hide();

    connect(ui->pushButton_showpwd, &QPushButton::pressed, this, &TQ_EmailSetDlg::slot_btnShowPwdClicked);
    // Queued, so the form is refreshed after the reply handler has returned.
    connect(this, &TQ_EmailSetDlg::sig_update, this, &TQ_EmailSetDlg::updateTheUI, Qt::QueuedConnection);
    connect(this, &TQ_EmailSetDlg::sig_showTip, this, &TQ_EmailSetDlg::slot_showTip, Qt::QueuedConnection);
    // Not queued, unlike its neighbours: the first request for the result goes out straight from
    // the handler of the set reply.
    connect(this, &TQ_EmailSetDlg::sig_relayGetTestResult, this, &TQ_EmailSetDlg::slot_relayGetTestResult);
    connect(this, &TQ_EmailSetDlg::sig_changeWaitDlgText, this, &TQ_EmailSetDlg::slot_changeWaitDlgText,
            Qt::QueuedConnection);
    connect(ui->pushButton_p2p_refresh, &QPushButton::pressed, this, &TQ_EmailSetDlg::slot_btnRefreshClicked);
    connect(ui->pushButton_p2p_save, &QPushButton::pressed, this, &TQ_EmailSetDlg::slot_btnSaveClicked);
    connect(ui->pushButton_p2p_testEmail, &QPushButton::pressed, this, &TQ_EmailSetDlg::slot_btnTestEmailClicked);
    connect(ui->comboBox_p2p_authorType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TQ_EmailSetDlg::slot_comboxAuthorTypeIndexChanged);

    updateTheUI();
    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + "emailset_dlg.css", true);
    slot_hidepwd();
}

TQ_EmailSetDlg::~TQ_EmailSetDlg()
{
    // Stops the close timer and deletes the wait dialog while the members it uses still exist.
    hideWaitingDlg();
    delete ui;
}

// Reads the camera's cached reply, not the bytes passed to the callback. If they do not decode,
// the record and all form members keep their previous values.
void TQ_EmailSetDlg::loadRecord()
{
    const QByteArray rec = m_camera->cachedReply(TQ_Msg::Email);
    TQ_EmailInfo e;
    if (!TQ_EmailInfo::decode(rec.constData(), rec.size(), &e))
        return;
    m_record = e;
    m_account = e.account;
    m_password = e.password;
    m_server = e.server;
    m_sender = e.sender;
    m_subject = e.subject;
    m_content = e.message;
    m_receiver1 = e.receiver1;
    m_receiver2 = e.receiver2;
    m_port = e.port;
    // m_portText holds what the user typed and m_port the last accepted number; loading a record
    // brings both into line.
    m_portText = QString::number(e.port);
    m_security = e.security;
    m_testSupported = e.testSupported != 0;
}

// Writes every member to its widget, so text typed since the last loadDataFromUI is replaced.
void TQ_EmailSetDlg::updateTheUI()
{
    (m_authorOpen ? ui->radioButton_p2p_author_open : ui->radioButton_p2p_author_close)->setChecked(true);
    ui->lineEdit_p2p_account->setText(m_account);
    ui->lineEdit_p2p_password->setText(m_password);
    ui->lineEdit_p2p_server->setText(m_server);
    ui->lineEdit_p2p_serverPort->setText(QString::number(m_port));
    ui->lineEdit_p2p_senderEmail->setText(m_sender);
    ui->lineEdit_p2p_emailTopic->setText(m_subject);
    ui->lineEdit_p2p_content->setText(m_content);
    ui->lineEdit_p2p_receiver1->setText(m_receiver1);
    ui->lineEdit_p2p_receiver2->setText(m_receiver2);
    ui->pushButton_p2p_testEmail->setVisible(m_testSupported);
    // A value no item shows selects none and is kept (the index slot skips -1).
    ui->comboBox_p2p_authorType->setCurrentIndex(m_security >= 0 && m_security < m_securityItems.size() ? m_security
                                                                                                        : -1);
}

// The security choice is not read here because the combo box slot already keeps m_security
// current. The port stays as text until checkInput has parsed it.
void TQ_EmailSetDlg::loadDataFromUI()
{
    m_authorOpen = ui->radioButton_p2p_author_open->isChecked();
    m_account = ui->lineEdit_p2p_account->text();
    m_password = ui->lineEdit_p2p_password->text();
    m_server = ui->lineEdit_p2p_server->text();
    m_portText = ui->lineEdit_p2p_serverPort->text();
    m_sender = ui->lineEdit_p2p_senderEmail->text();
    m_subject = ui->lineEdit_p2p_emailTopic->text();
    m_content = ui->lineEdit_p2p_content->text();
    m_receiver1 = ui->lineEdit_p2p_receiver1->text();
    m_receiver2 = ui->lineEdit_p2p_receiver2->text();
}

// Works on the members, so loadDataFromUI must run first. It stops at the first problem.
bool TQ_EmailSetDlg::checkInput()
{
    if (!TQ_NotifyInput::checkAccount(m_account, m_password))
        return false;
    const int port = TQ_NotifyInput::parsePort(m_portText, m_server);
    // A negative result marks a port that cannot be used; m_port then keeps its earlier number.
    if (port < 0) {
        slot_showTip(tr("Please input valid E-mail Server port!"));
        return false;
    }
    m_port = port;
    // Every text has to fit the record's fixed field size before it may be encoded.
    for (const QString *text :
         {&m_account, &m_password, &m_server, &m_sender, &m_subject, &m_content, &m_receiver1, &m_receiver2})
        if (!m_link->fitsField(*text, TQ_EmailInfo::TextSize))
            return false;
    return true;
}

// Changes only the fields the form knows in m_record and then encodes the whole record. The copy
// is updated even when the checks further down refuse the send.
bool TQ_EmailSetDlg::sendEmailInfo()
{
    m_record.account = m_account;
    m_record.password = m_password;
    m_record.server = m_server;
    m_record.sender = m_sender;
    m_record.subject = m_subject;
    m_record.message = m_content;
    m_record.receiver1 = m_receiver1;
    m_record.receiver2 = m_receiver2;
    // This carries the test flag, 1 for a test and 0 for a save, and not the state of the hidden
    // radio buttons.
    m_record.authOn = m_test ? 1 : 0;
    m_record.port = m_port;
    m_record.security = m_security;
    // Without the camera's own record the bytes the form does not show
    // would go out as zeros.
    if (!m_link->mayChange() || !m_link->hasDeviceRecord(TQ_Msg::Email))
        return false;
    QByteArray bytes = m_record.encode();
    m_camera->doAction(TQ_Action::SetEmail, bytes.data());
    return true;
}

void TQ_EmailSetDlg::slot_btnSaveClicked()
{
    loadDataFromUI();
    if (!checkInput())
        return;
    // Must be cleared before sending: it goes into the record, and the set reply uses it to choose
    // a plain success tip over asking for a test result.
    m_test = false;
    sendEmailInfo();
}

void TQ_EmailSetDlg::slot_btnTestEmailClicked()
{
    loadDataFromUI();
    // Set before sendEmailInfo, which writes it into the record. The set reply later reads it to
    // start asking for the result.
    m_test = true;
    if (!checkInput() || !sendEmailInfo())
        return;
    // Opened only once the record went out, so refused input leaves no dialog waiting for a reply.
    showWaitingDlg(tr("Testing!") + QLatin1Char('\n') + tr("Testing... Please wait a moment."));
}

void TQ_EmailSetDlg::showWaitingDlg(QString text)
{
    // A new test ends the timers of the one before.
    hideWaitingDlg();
    m_askTimer.stop();
    m_waitDlg = new ZELWaitDialog(this);
    m_waitDlg->setTipText(text);
    // Being modal, it blocks the form, so the user cannot start a save or second test while one is
    // running.
    m_waitDlg->setModal(true);
    // With the default timings, 30 ticks of 1000 ms take 30000 ms, the same as giveUpMs, so the
    // count-down ends as the dialog closes. Change these values together.
    m_waitDlg->startCountdown(g_timings.tickMs, g_timings.ticks);
    m_waitDlg->show();
    m_waitCloseTimer.start(g_timings.giveUpMs);
}

// Does no harm when no dialog is open, so it serves as the timeout, the clean-up before a new test
// and part of the destructor. It leaves m_askTimer alone.
void TQ_EmailSetDlg::hideWaitingDlg()
{
    m_waitCloseTimer.stop();
    if (!m_waitDlg)
        return;
    m_waitDlg->stopCountdown();
    m_waitDlg->hide();
    delete m_waitDlg.data();
    m_waitDlg = nullptr;
}

// Shows the final result. One that arrives after the dialog has closed is dropped.
void TQ_EmailSetDlg::slot_changeWaitDlgText(QString text)
{
    if (!m_waitDlg)
        return;
    m_askTimer.stop();
    m_waitDlg->setTipText(text);
    m_waitDlg->stopCountdown();
    // Restarting the timer replaces the give-up time: with the defaults, a result after 5 s closes
    // the dialog at 7 s instead of 30 s.
    m_waitCloseTimer.start(g_timings.closeAfterMs);
}

void TQ_EmailSetDlg::slot_relayGetTestResult()
{
    if (m_camera)
        m_camera->doAction(TQ_Action::TestEmail, nullptr);
    // A "still running" reply restarts this same timer with a shorter delay. With the defaults,
    // such a reply after 1 s moves the next request from 8 s to 3 s.
    m_askTimer.start(g_timings.secondAskMs);
}

// Asks once and does not rearm the timer; only another "still running" reply does that.
void TQ_EmailSetDlg::slot_getTestResult()
{
    if (m_camera)
        m_camera->doAction(TQ_Action::TestEmail, nullptr);
}

// Only sends the request; the form changes when the reply comes in, which also discards unsaved
// edits.
void TQ_EmailSetDlg::slot_btnRefreshClicked()
{
    if (m_camera)
        m_camera->doAction(TQ_Action::GetEmail, nullptr);
}

void TQ_EmailSetDlg::slot_comboxAuthorTypeIndexChanged(int index)
{
    // Index -1 means no item is selected, as for a security value outside the list, so the value
    // from the record is kept.
    if (index >= 0)
        m_security = index;
}

QString TQ_EmailSetDlg::testResultText(int result)
{
    switch (result) {
    case EmailTestOk:
        return tr("Test E-mail succeed!");
    case EmailTestError:
        return tr("Test E-mail failed for error!");
    case EmailTestConnect:
        return tr("Test E-mail failed for connect error!");
    case EmailTestAuth:
        return tr("Test E-mail failed for authroize error!");
    case EmailTestRunning:
        return tr("Test E-mail failed for testing!");
    // Result values without a case of their own get the general failure text.
    default:
        return tr("Test E-mail failed!");
    }
}

// Handles three replies: the record, the answer to a set, and the test result. The set reply does
// not say whether it belongs to a save or a test, so m_test tells them apart.
void TQ_EmailSetDlg::slot_recevieMsgCallBack(QString, int type, QByteArray reply, void *)
{
    if (type == TQ_Msg::Email) {
        loadRecord();
        // A get reply that crosses a running test must not turn it into a save.
        if (!m_waitDlg)
            m_test = m_record.authOn != 0;
        emit sig_update();
    } else if (type == TQ_Msg::SetEmailReply) {
        if (TQ_SettingsPageLink::setResult(reply) != 0)
            emit sig_showTip(tr("Set E-mail information failed!"));
        else if (m_test)
            emit sig_relayGetTestResult();
        else
            emit sig_showTip(tr("Set E-mail information succeed!"));
    } else if (type == TQ_Msg::TestEmailReply) {
        const int result = static_cast<std::uint8_t>(reply.at(0));
        const QString text = testResultText(result);
        qCDebug(lcConfig).noquote() << "TQ_EmailSetDlg::slot_recevieMsgCallBack() 测试邮件回调，result=" << result
                                    << ", type=" << text;
        // Still running: the wait dialog stays, and asks again shortly.
        if (result == EmailTestRunning) {
            // Once the dialog has timed out, a "still running" reply no longer leads to another
            // request.
            if (m_waitDlg)
                m_askTimer.start(g_timings.askRunningMs);
            return;
        }
        emit sig_changeWaitDlgText(text);
    }
}

void TQ_EmailSetDlg::slot_showTip(QString text)
{
    TQ_AppManager::getInstance()->showTips(text);
}

void TQ_EmailSetDlg::slot_btnShowPwdClicked()
{
    togglePasswordShown(ui->lineEdit_p2p_password, ui->pushButton_showpwd);
}

void TQ_EmailSetDlg::slot_hidepwd()
{
    hidePassword(ui->lineEdit_p2p_password, ui->pushButton_showpwd);
}

// Resets the texts that come from the form. The security items were added in code and read the
// same in every language.
void TQ_EmailSetDlg::retranslateTheUI()
{
    ui->retranslateUi(this);
}

void TQ_EmailSetDlg::changeEvent(QEvent *event)
{
    // Only a language change is acted on; every event still goes on to QDialog.
    if (event->type() == QEvent::LanguageChange)
        retranslateTheUI();
    QDialog::changeEvent(event);
}
