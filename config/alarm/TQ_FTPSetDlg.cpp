/*
 * Moves one FTP record between the camera's cached reply, a set of text members and the form.
 * Incoming data is decoded by slot_reloadData into the members and painted by updateTheUI.
 * Outgoing data is read back by slot_loadDataFromUI, checked in slot_btnSaveClicked and encoded
 * from m_record. Replies change the members at once, while the widget update and the tips go
 * through queued signals and run after the reply handler has returned.
 */
#include "TQ_FTPSetDlg.h"

#include "ui_TQ_FTPSetDlg.h"

#include "TQ_NotifyInput.h"
#include "app/TQ_AppManager.h"
#include "config/device/TQ_SettingsPageLink.h"
#include "device/TQ_Camera.h"
#include "session/device_messages.h"
#include "ui/framework/TQ_PasswordButton.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QDir>
#include <QEvent>

namespace {

// Server, user and password share one width.
constexpr int kTextSize = TQ_FTPInfo::OffUser - TQ_FTPInfo::OffServer;

} // namespace

TQ_FTPSetDlg::TQ_FTPSetDlg(TQ_Camera *camera, QWidget *parent)
    : QDialog(parent), ui(new Ui::TQ_FTPSetDlg), m_camera(camera),
      m_link(new TQ_SettingsPageLink(camera, this, TQ_SettingsPageLink::Refresh::Queued))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    // The members must be filled before updateTheUI below copies them into the form.
    slot_reloadData();
    setWindowTitle(tr("FTP Setting"));
    connect(this, &TQ_FTPSetDlg::sig_update, this, &TQ_FTPSetDlg::updateTheUI, Qt::QueuedConnection);
    connect(this, &TQ_FTPSetDlg::sig_showTip, this, &TQ_FTPSetDlg::slot_showTip, Qt::QueuedConnection);
    connect(ui->pushButton_p2p_refresh, &QPushButton::pressed, this, &TQ_FTPSetDlg::slot_btnRefreshClicked);
    connect(ui->pushButton_p2p_save, &QPushButton::pressed, this, &TQ_FTPSetDlg::slot_btnSaveClicked);
    connect(ui->pushButton_showpwd, &QPushButton::pressed, this, &TQ_FTPSetDlg::slot_btnShowPwdClicked);
    updateTheUI();
    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + "ftpset_dlg.css", true);
    slot_hidepwd();
    ui->pushButton_p2p_testFtp->hide();
    connect(m_link, &TQ_SettingsPageLink::reply, this, &TQ_FTPSetDlg::slot_recevieMsgCallBack);
}

TQ_FTPSetDlg::~TQ_FTPSetDlg()
{
    delete ui;
}

// Decodes into a local first, so a refused record leaves the members and m_record as they were.
void TQ_FTPSetDlg::slot_reloadData()
{
    if (!m_camera)
        return;
    const QByteArray rec = m_camera->cachedReply(TQ_Msg::Ftp);
    TQ_FTPInfo f;
    if (!TQ_FTPInfo::decode(rec.constData(), rec.size(), &f))
        return;
    m_record = f;
    m_server = f.server;
    m_user = f.user;
    m_password = f.password;
    m_path = f.path;
    m_port = f.port;
    m_portText = QString::number(f.port);
}

void TQ_FTPSetDlg::updateTheUI()
{
    ui->lineEdit_p2p_ftpServer->setText(m_server);
    // Shows the number last accepted, not m_portText, so digits that were typed but refused are
    // replaced here.
    ui->lineEdit_ftpServerPort->setText(QString::number(m_port));
    ui->lineEdit_p2p_username->setText(m_user);
    ui->lineEdit_p2p_password->setText(m_password);
    ui->lineEdit_p2p_path->setText(m_path);
}

// The port is taken as text only; m_port changes once parsePort has accepted it.
void TQ_FTPSetDlg::slot_loadDataFromUI()
{
    m_server = ui->lineEdit_p2p_ftpServer->text();
    m_portText = ui->lineEdit_ftpServerPort->text();
    m_user = ui->lineEdit_p2p_username->text();
    m_password = ui->lineEdit_p2p_password->text();
    m_path = ui->lineEdit_p2p_path->text();
}

void TQ_FTPSetDlg::slot_btnRefreshClicked()
{
    if (m_camera && m_link->mayChange())
        m_camera->doAction(TQ_Action::GetFtp, nullptr);
}

void TQ_FTPSetDlg::slot_btnSaveClicked()
{
    slot_loadDataFromUI();
    if (!TQ_NotifyInput::checkAccount(m_user, m_password))
        return;
    // With a server set, "21" gives 21 and an empty text gives -1; with no server the empty text
    // gives 0 and the save goes on.
    const int port = TQ_NotifyInput::parsePort(m_portText, m_server);
    if (port < 0) {
        slot_showTip(tr("Please input valid FTP port!"));
        return;
    }
    m_port = port;
    // The first text that does not fit ends the save before m_record is touched.
    for (const QString *text : {&m_server, &m_user, &m_password})
        if (!m_link->fitsField(*text, kTextSize))
            return;
    if (!m_link->fitsField(m_path, TQ_FTPInfo::PathSize))
        return;
    // Without the camera's own record the bytes the form does not show
    // would go out as zeros.
    if (!m_link->mayChange() || !m_link->hasDeviceRecord(TQ_Msg::Ftp))
        return;
    // m_record is written only after the last check, so refused input cannot leak into a later
    // save.
    m_record.server = m_server;
    m_record.user = m_user;
    m_record.password = m_password;
    m_record.path = m_path;
    m_record.port = m_port;
    // A named local keeps the buffer alive for the whole call that receives its raw pointer.
    QByteArray bytes = m_record.encode();
    m_camera->doAction(TQ_Action::SetFtp, bytes.data());
}

// The result of a save only raises a tip; the form is repainted by a record reply alone.
void TQ_FTPSetDlg::slot_recevieMsgCallBack(QString, int type, QByteArray reply, void *)
{
    if (type == TQ_Msg::Ftp) {
        slot_reloadData();
        emit sig_update();
    } else if (type == TQ_Msg::SetFtpReply) {
        emit sig_showTip(TQ_SettingsPageLink::setResult(reply) == 0 ? tr("FTP information is set successfully!")
                                                                    : tr("FTP information setting failed!"));
    }
}

void TQ_FTPSetDlg::slot_showTip(QString text)
{
    TQ_AppManager::getInstance()->showTips(text);
}

void TQ_FTPSetDlg::slot_btnShowPwdClicked()
{
    togglePasswordShown(ui->lineEdit_p2p_password, ui->pushButton_showpwd);
}

void TQ_FTPSetDlg::slot_hidepwd()
{
    hidePassword(ui->lineEdit_p2p_password, ui->pushButton_showpwd);
}

void TQ_FTPSetDlg::retranslateTheUI()
{
    ui->retranslateUi(this);
}

void TQ_FTPSetDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTheUI();
    // The base class still gets the event after the texts have been renewed.
    QDialog::changeEvent(event);
}
