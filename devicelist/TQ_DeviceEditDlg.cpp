/*
 * Fills a form from one camera's stored record, checks what was typed and writes it back, or
 * deletes the camera after a question. The constructor connects the signals before it loads the
 * record, because filling the group lists and selecting rows runs the slots. The members hold the
 * copy that updateTheUI shows; a save reads the widgets again, validates them and swaps the
 * camera's record while it is disconnected. If the registry refuses, the former record goes back
 * and the dialog stays open. Without a camera the form stays unfilled, and save and delete do
 * nothing.
 */
#include "TQ_DeviceEditDlg.h"

#include "ui_TQ_DeviceEditDlg.h"

#include "TQ_SessionFieldLimits.h"
#include "app/TQ_AppManager.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"
#include "store/TQ_DBSchema.h"
#include "store/TQ_DeviceInfo.h"
#include "store/TQ_GroupInfo.h"
#include "ui/framework/TQ_PasswordButton.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QDir>
#include <QEvent>
#include <QMessageBox>

namespace {

// Both limits are compared with QString::size(), which counts UTF-16 units: an emoji outside the
// basic plane uses up two of them.
constexpr int kUserMaxChars = 31;
constexpr int kPasswordMaxChars = 20;

// Ends the refusal messages with '  & as plain text. hasForbiddenCharacter names the same two
// characters separately, so a change to one needs the same change in the other.
QString forbiddenCharacters()
{
    return QStringLiteral("%1  %2").arg(QStringLiteral("'"), QStringLiteral("&"));
}

bool hasForbiddenCharacter(const QString &text)
{
    return text.contains(QLatin1Char('\'')) || text.contains(QLatin1Char('&'));
}

} // namespace

TQ_DeviceEditDlg::TQ_DeviceEditDlg(TQ_Camera *camera, QWidget *parent)
    : CCustomizedDlg(parent), ui(new Ui::TQ_DeviceEditDlg), m_pCamera(camera)
{
    ui->setupUi(this);
    setWindowTitle(tr("Edit Device"));
    // Row 0 must stay P2P and row 1 No P2P, since the index slot and updateTheUI rely on these
    // positions. The items go in before the signal is connected, so selecting row 0 here does not
    // run the slot on members that are not loaded yet.
    ui->comboBox_deviceType->addItems({tr("P2P"), tr("No P2P")});
    ui->comboBox_deviceType->setEnabled(false);
    ui->lineEdit_ddnsIP->setEnabled(false);
    ui->lineEdit_port->setEnabled(false);
    m_bPasswordHidden = false;

    connect(ui->pushButton_save, &QPushButton::pressed, this, &TQ_DeviceEditDlg::slot_btnSaveClicked);
    connect(ui->pushButton_delete, &QPushButton::pressed, this, &TQ_DeviceEditDlg::slot_btnDeleteClicked);
    connect(ui->comboBox_deviceType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TQ_DeviceEditDlg::slot_comboxDeviceTypeIndexChanged);
    connect(ui->comboBox_group_p2p, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TQ_DeviceEditDlg::slot_comboxGroupIndexChanged_p2p);
    connect(ui->comboBox_group_nop2p, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TQ_DeviceEditDlg::slot_comboxGroupIndexChanged_nop2p);
    connect(ui->pushButton_showpwd, &QPushButton::pressed, this, &TQ_DeviceEditDlg::slot_btnShowPwdClicked);

    loadFromCamera();
    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + QStringLiteral("edit_device_dlg.css"),
                   true);
    // setWindowFlags replaces the whole set and hides a window that is already visible, so it
    // belongs here, before the dialog is shown.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    slot_hidepwd();
}

TQ_DeviceEditDlg::~TQ_DeviceEditDlg()
{
    // Frees only the generated struct of pointers. The widgets are children of the dialog and go
    // with it.
    delete ui;
}

void TQ_DeviceEditDlg::loadFromCamera()
{
    if (!m_pCamera)
        return;
    const TQ_DeviceInfo record = m_pCamera->getDeviceInfo();
    m_sName = record.name;
    m_sDID = record.did;
    m_sUser = record.user;
    m_sPassword = record.pwd;
    m_nPort = record.port;
    m_nDevType = record.dev_type;
    m_nIsP2P = record.isp2p;
    m_nGroupId = record.dev_group_id;
    // Kept apart because the group slots overwrite m_nGroupId; the save has to tell the registry
    // which group the camera is leaving.
    m_nOldGroupId = record.dev_group_id;
    TQ_DeviceManger *registry = TQ_DeviceManger::getInstance();
    if (TQ_GroupInfo *group = registry->getGroupById(m_nGroupId))
        m_sGroupName = group->group_name;

    if (m_nIsP2P) {
        // Only the camera's own family is loaded, and the other list stays empty. Combo row i
        // stands for entry i of the group list, so names must be added in the same order. The
        // entries are the registry's own pointers, which this dialog does not delete.
        m_p2pGroups = registry->getGroupsByFatherId(GROUP_ID_P2P_DEVICE);
        for (TQ_GroupInfo *group : qAsConst(m_p2pGroups))
            m_p2pGroupNames.append(group->group_name);
        ui->comboBox_group_p2p->addItems(m_p2pGroupNames);
    } else {
        m_nop2pGroups = registry->getGroupsByFatherId(GROUP_ID_IP_DEVICE);
        for (TQ_GroupInfo *group : qAsConst(m_nop2pGroups))
            m_nop2pGroupNames.append(group->group_name);
        ui->comboBox_group_nop2p->addItems(m_nop2pGroupNames);
    }
    updateTheUI();
}

// Rewrites the fields from the members, so text typed but not yet saved is lost when it runs.
void TQ_DeviceEditDlg::updateTheUI()
{
    slot_showCombox(m_nIsP2P != 0);
    ui->lineEdit_ddnsIP->setText(m_sDID);
    ui->lineEdit_deviceName->setText(m_sName);
    ui->lineEdit_password->setText(m_sPassword);
    ui->lineEdit_port->setText(QString::number(m_nPort));
    ui->lineEdit_username->setText(m_sUser);

    // The name is looked up again because addItems on an empty combo box selects row 0, whose slot
    // has already replaced m_sGroupName with the first group's name. Without this the first group
    // would be shown for a camera of another group.
    if (m_pCamera) {
        if (TQ_GroupInfo *group = TQ_DeviceManger::getInstance()->getGroupById(m_pCamera->getDeviceInfo().dev_group_id))
            m_sGroupName = group->group_name;
    }
    if (m_nIsP2P) {
        ui->label_ddnsIP->setText(QStringLiteral("%1:").arg(tr("DID")));
        ui->comboBox_deviceType->setCurrentIndex(0);
        // A name missing from the list gives -1, which clears the selection. The group slot
        // ignores -1, and chosenGroupId then falls back to the default group.
        ui->comboBox_group_p2p->setCurrentIndex(m_p2pGroupNames.indexOf(m_sGroupName));
        ui->label_port->hide();
        ui->lineEdit_port->hide();
    } else {
        ui->label_ddnsIP->setText(QStringLiteral("%1:").arg(tr("IP")));
        // On the first pass this moves the type box from row 0 to row 1, which runs
        // slot_comboxDeviceTypeIndexChanged and, through it, this method again. The nested pass
        // finds row 1 already set, so no further signal comes and the recursion ends.
        ui->comboBox_deviceType->setCurrentIndex(1);
        ui->comboBox_group_nop2p->setCurrentIndex(m_nop2pGroupNames.indexOf(m_sGroupName));
        ui->label_port->show();
        ui->lineEdit_port->show();
    }
}

void TQ_DeviceEditDlg::slot_showCombox(bool p2p)
{
    ui->comboBox_group_p2p->setVisible(p2p);
    ui->comboBox_group_nop2p->setVisible(!p2p);
}

void TQ_DeviceEditDlg::slot_comboxDeviceTypeIndexChanged(int index)
{
    m_nDeviceTypeIndex = index;
    m_nIsP2P = index == 0 ? 1 : 0;
    slot_showCombox(m_nIsP2P != 0);
    updateTheUI();
}

void TQ_DeviceEditDlg::slot_comboxGroupIndexChanged_p2p(int index)
{
    // Clearing the selection sends -1, which must not be used as a list position.
    if (index < 0 || index >= m_p2pGroups.size())
        return;
    m_nGroupId = m_p2pGroups.at(index)->group_id;
    m_sGroupName = m_p2pGroups.at(index)->group_name;
}

void TQ_DeviceEditDlg::slot_comboxGroupIndexChanged_nop2p(int index)
{
    if (index < 0 || index >= m_nop2pGroups.size())
        return;
    m_nGroupId = m_nop2pGroups.at(index)->group_id;
    m_sGroupName = m_nop2pGroups.at(index)->group_name;
}

// The leading :: reaches the free helper function; inside the class this method's own name would
// hide it.
void TQ_DeviceEditDlg::setPasswordButtonSelected(bool hidden)
{
    ::setPasswordButtonSelected(ui->pushButton_showpwd, hidden);
}

void TQ_DeviceEditDlg::slot_btnShowPwdClicked()
{
    // The flag still describes the state before the press: when hidden, the text becomes readable,
    // and only then is the flag flipped and the picture updated.
    ui->lineEdit_password->setEchoMode(m_bPasswordHidden ? QLineEdit::Normal : QLineEdit::Password);
    m_bPasswordHidden = !m_bPasswordHidden;
    setPasswordButtonSelected(m_bPasswordHidden);
}

void TQ_DeviceEditDlg::slot_hidepwd()
{
    ui->lineEdit_password->setEchoMode(QLineEdit::Password);
    m_bPasswordHidden = true;
    setPasswordButtonSelected(true);
}

QString TQ_DeviceEditDlg::validationError(const QString &user, const QString &password, const QString &name,
                                          const QString &address) const
{
    // The first failing check decides the message, so empty fields are reported before lengths and
    // characters. An empty password passes.
    if (user.isEmpty())
        return tr("Username is invalid!");
    if (name.isEmpty())
        return tr("Device name is invalid!");
    if (address.isEmpty())
        return m_nIsP2P ? tr("DID is invalid!") : tr("IP is invalid!");
    if (user.size() > kUserMaxChars)
        return tr("The username exceeds the maximum number of characters!");
    if (password.size() > kPasswordMaxChars)
        return tr("The password exceeds the maximum number of characters!");
    if (hasForbiddenCharacter(user))
        return tr("The username cannot contain charracter:") + forbiddenCharacters();
    if (hasForbiddenCharacter(password))
        return tr("The password cannot contain charracter:") + forbiddenCharacters();
    // Multibyte text can pass the character limits and still not fit the session's record.
    if (!fitsSessionTextField(user))
        return tr("The username is too long for the device!");
    if (!fitsSessionTextField(password))
        return tr("The password is too long for the device!");
    return QString();
}

int TQ_DeviceEditDlg::chosenGroupId() const
{
    // Reads the visible box instead of m_nGroupId, which can be out of date: with the selection
    // cleared, m_nGroupId still holds the last valid row's group, while this returns the family's
    // default.
    if (m_nIsP2P) {
        const int index = ui->comboBox_group_p2p->currentIndex();
        return index >= 0 && index < m_p2pGroups.size() ? m_p2pGroups.at(index)->group_id : GROUP_ID_DEFAULT_P2P;
    }
    const int index = ui->comboBox_group_nop2p->currentIndex();
    return index >= 0 && index < m_nop2pGroups.size() ? m_nop2pGroups.at(index)->group_id : GROUP_ID_DEFAULT_IP;
}

void TQ_DeviceEditDlg::showTip(const QString &text)
{
    TQ_AppManager::getInstance()->showTips(text);
}

void TQ_DeviceEditDlg::slot_btnSaveClicked()
{
    if (!m_pCamera)
        return;
    const QString user = ui->lineEdit_username->text();
    const QString password = ui->lineEdit_password->text();
    const QString name = ui->lineEdit_deviceName->text();
    const QString port = ui->lineEdit_port->text();
    const QString address = ui->lineEdit_ddnsIP->text();
    const QString error = validationError(user, password, name, address);
    if (!error.isEmpty()) {
        showTip(error);
        return;
    }

    m_sName = name;
    m_sDID = address;
    m_sUser = user;
    m_sPassword = password;
    bool ok = false;
    // Empty or non-numeric text makes toInt fail, and the port is then stored as 0.
    m_nPort = port.toInt(&ok, 10);
    if (!ok)
        m_nPort = 0;

    // The connection is closed before the record changes, so the later connectToDevice starts
    // afresh with the new login. The copy in before is what a failed save restores.
    m_pCamera->disconnectFromDevice();
    const TQ_DeviceInfo before = m_pCamera->getDeviceInfo();
    TQ_DeviceInfo record = before;
    record.name = m_sName;
    record.did = m_sDID;
    record.user = m_sUser;
    record.pwd = m_sPassword;
    // The port row is hidden for a P2P camera, so its record keeps the port it had.
    if (!m_nIsP2P)
        record.port = m_nPort;
    m_nGroupId = chosenGroupId();
    record.dev_group_id = m_nGroupId;
    m_pCamera->setDeviceInfo(record);

    // The registry gets only the camera and its old group id, so the new record must already be
    // set on the camera. Zero or a negative result means failure; m_nOldGroupId is left alone, so
    // a second attempt still names the right group.
    if (TQ_DeviceManger::getInstance()->updateDeviceGroup(m_pCamera, m_nOldGroupId) <= 0) {
        // The store kept the old row: the camera goes back to it and stays usable.
        m_pCamera->setDeviceInfo(before);
        m_pCamera->connectToDevice();
        showTip(tr("Save failed!"));
        return;
    }
    showTip(tr("Save device succeed!"));
    m_pCamera->connectToDevice();
    close();
}

void TQ_DeviceEditDlg::slot_btnDeleteClicked()
{
    if (!m_pCamera)
        return;
    if (TQ_AppManager::showQuestionBox(tr("Do you sure to delete the device?")) != QMessageBox::Ok)
        return;
    if (TQ_DeviceManger::getInstance()->deleteDevice(m_pCamera) <= 0) {
        // The registry disconnected the camera before the store refused.
        showTip(tr("Failed to delete!"));
        m_pCamera->connectToDevice();
    }
    close();
}

void TQ_DeviceEditDlg::changeEvent(QEvent *event)
{
    // Qt sends this event when the application's translator changes. The base class still has to
    // see every event, this one included.
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    CCustomizedDlg::changeEvent(event);
}

void TQ_DeviceEditDlg::mousePressEvent(QMouseEvent *event)
{
    // Goes straight to QDialog, past any press handling in CCustomizedDlg.
    QDialog::mousePressEvent(event);
}
