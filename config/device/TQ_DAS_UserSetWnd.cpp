/*
 * Lists the device's user accounts and lets the user add, edit and delete them. The cached user
 * list is decoded into m_record and copied to m_users, from which the tree is built; a click on a
 * row loads that account into the edit values and the selection. Each change goes out as one
 * operation through sendChange, and its outcome arrives later as a reply, after which the device's
 * list is requested again. A change to the login account is also kept aside, because on success
 * the camera object must take over the new name and password.
 */
#include "TQ_DAS_UserSetWnd.h"

#include "ui_TQ_DAS_UserSetWnd.h"

#include "TQ_AccountInput.h"
#include "TQ_AddUserInfoDlg.h"
#include "TQ_SettingsPageLink.h"
#include "app/TQ_AppManager.h"
#include "device/TQ_Camera.h"
#include "ui/framework/TQ_PasswordButton.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QDir>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidgetItem>

namespace {

// Adding and editing request the list again after this delay, whether or not a reply has come.
// Deleting relies on the request made in the reply handler.
constexpr int kRefreshAfterChangeMs = 2000;
// Time between a successful change of the login account and the closing of the page.
constexpr int kHideAfterOwnChangeMs = 3000;

// Each key is both the source text for tr() and the untranslated mark on its group row. The order
// must match tq_account::userRoleIndex, which picks the group, and m_roleNames, which fills the
// role box.
const char *const kRoleKeys[] = {"Admin", "Operator", "Guest"};
// Marks account rows, so that slot_itemClicked can tell them from the three group rows.
const QString kItemKey = QStringLiteral("item");

} // namespace

TQ_DAS_UserSetWnd::TQ_DAS_UserSetWnd(TQ_Camera *camera, QWidget *parent)
    : QWidget(parent), ui(new Ui::TQ_DAS_UserSetWnd), m_pCamera(camera),
      m_link(new TQ_SettingsPageLink(camera, this, TQ_SettingsPageLink::Refresh::Queued))
{
    ui->setupUi(this);
    m_passwordHidden = false;
    m_roleNames = QStringList{tr("Admin"), tr("Operator"), tr("Guest")};
    // Comes first because the selection, the login line and the user list below are all taken from
    // what it loads.
    slot_reloadUserData();
    m_selectedUserId = m_loginUserId;
    m_selectedRole = m_loginRole;
    // Filled before the signal is connected; otherwise the first item would become current and
    // overwrite m_selectedRole with its role.
    ui->comboBox_p2p_role->addItems(m_roleNames);
    setLoginLine();
    slot_updateOperatorFuntion();
    slot_reloadUserList();

    connect(this, &TQ_DAS_UserSetWnd::sig_update, this, &TQ_DAS_UserSetWnd::updateTheUI, Qt::QueuedConnection);
    // Queued, so the tree is cleared and rebuilt only after the slot that emitted the signal has
    // returned.
    connect(this, &TQ_DAS_UserSetWnd::sig_updateTree, this, &TQ_DAS_UserSetWnd::slot_updateTree, Qt::QueuedConnection);
    connect(this, &TQ_DAS_UserSetWnd::sig_showTip, this, &TQ_DAS_UserSetWnd::slot_showTip, Qt::QueuedConnection);
    // First, so the page stores the account before the dialog starts closing.
    connect(this, &TQ_DAS_UserSetWnd::sig_setUseInfoSucced, this, &TQ_DAS_UserSetWnd::slot_setUseInfoSucced);
    connect(this, &TQ_DAS_UserSetWnd::sig_getUserInfo2, this, &TQ_DAS_UserSetWnd::slot_getUserInfo2,
            Qt::QueuedConnection);
    connect(ui->pushButton_refresh_p2p, &QPushButton::pressed, this, &TQ_DAS_UserSetWnd::slot_btnP2PRefreshClicked);
    connect(ui->pushButton_save_p2p, &QPushButton::pressed, this, &TQ_DAS_UserSetWnd::slot_btnP2PSaveClicked);
    connect(ui->pushButton_add, &QPushButton::pressed, this, &TQ_DAS_UserSetWnd::slot_btnAddClicked);
    connect(ui->pushButton_delete, &QPushButton::pressed, this, &TQ_DAS_UserSetWnd::slot_btnDeleteClicked);
    connect(ui->pushButton_showpwd, &QPushButton::pressed, this, &TQ_DAS_UserSetWnd::slot_btnShowPwdClicked);
    connect(ui->comboBox_p2p_role, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TQ_DAS_UserSetWnd::slot_comboxUserRoleIndexChanged);
    connect(ui->treeWidget_user_p2p, &QTreeWidget::itemClicked, this, &TQ_DAS_UserSetWnd::slot_itemClicked);
    connect(ui->treeWidget_user_p2p, &QTreeWidget::itemDoubleClicked, this, &TQ_DAS_UserSetWnd::slot_itemDoubleClicked);
    connect(m_link, &TQ_SettingsPageLink::reply, this, &TQ_DAS_UserSetWnd::slot_recevieMsgCallBack);

    updateTheUI();
    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + "advanceset_userset.css", true);
    slot_updateTree();
    slot_hidepwd();
    slot_getUserInfo2();
}

TQ_DAS_UserSetWnd::~TQ_DAS_UserSetWnd()
{
    // Null if the dialog was never opened, and then delete does nothing. Otherwise the dialog
    // takes itself off its parent's child list, so QWidget does not delete it a second time.
    delete m_addDialog;
    delete ui;
}

void TQ_DAS_UserSetWnd::setLoginLine()
{
    ui->label_tips->setText(tr("Current Login User") + QStringLiteral(": (%1)").arg(m_recordUser));
}

// Gives the row in the role box for a device role; getRoleIDByIndex goes the other way when the
// user picks a row.
int TQ_DAS_UserSetWnd::getUserRoleIndex(int role)
{
    return tq_account::userRoleIndex(role);
}

int TQ_DAS_UserSetWnd::getRoleIDByIndex(int index)
{
    return tq_account::roleIdByIndex(index);
}

void TQ_DAS_UserSetWnd::slot_reloadUserData()
{
    if (!m_pCamera)
        return;
    const QByteArray cached = m_pCamera->cachedReply(TQ_Msg::UserList);
    TQ_UserListInfo list;
    // Decoded into a local first, so a reply that cannot be decoded leaves the previous m_record
    // in place.
    if (TQ_UserListInfo::decode(cached.constData(), cached.size(), &list))
        m_record = list;
    const TQ_DeviceInfo device = m_pCamera->getDeviceInfo();
    // The login name and password come from the camera's device info, while the role, the id and
    // the right to manage users come from the list.
    m_recordUser = device.user;
    m_recordPassword = device.pwd;
    // The edit values return to the login account, so callers must move the selection there as
    // well, as the constructor and the reply handler do.
    m_editName = m_recordUser;
    m_editPassword = m_recordPassword;
    m_loginRole = m_record.roleOrOperation;
    m_loginUserId = m_record.ownUserId;
    m_series = m_pCamera->getDeviceSeries();
    m_canManage = m_record.canAddDelete != 0;
}

void TQ_DAS_UserSetWnd::slot_reloadUserList()
{
    // The list is rebuilt from the record alone, so an entry added locally and still waiting for
    // the device's answer disappears unless the device now reports it.
    m_users.clear();
    for (const TQ_DeviceUserItem &item : m_record.users) {
        TQ_UserInfo u;
        u.name = item.name;
        u.password = item.password;
        u.userType = item.userType;
        u.userId = item.userId;
        m_users.append(u);
    }
}

void TQ_DAS_UserSetWnd::slot_updateOperatorFuntion()
{
    if (m_series == TQ_DeviceSeries::X && m_canManage) {
        ui->pushButton_delete->show();
        ui->comboBox_p2p_role->show();
        ui->comboBox_p2p_role->setEnabled(true);
        // The button goes away once the list holds kMaxUsers entries and returns when there is
        // room again.
        ui->pushButton_add->setVisible(m_users.size() < TQ_UserListInfo::kMaxUsers);
    } else if (m_series == TQ_DeviceSeries::X) {
        ui->pushButton_delete->hide();
        ui->comboBox_p2p_role->setEnabled(false);
        ui->pushButton_add->hide();
    } else {
        ui->pushButton_delete->hide();
        ui->comboBox_p2p_role->hide();
        ui->pushButton_add->hide();
    }
}

void TQ_DAS_UserSetWnd::updateTheUI()
{
    slot_updateOperatorFuntion();
    ui->lineEdit_username_p2p->setText(m_editName);
    ui->lineEdit_password_p2p->setText(m_editPassword);
    // If this moves the box to another row, slot_comboxUserRoleIndexChanged runs at once and sets
    // m_selectedRole from the new row.
    ui->comboBox_p2p_role->setCurrentIndex(getUserRoleIndex(m_selectedRole));
    // The login user's own account: neither its role nor the account itself may go.
    const bool own = m_selectedUserId == m_loginUserId;
    ui->comboBox_p2p_role->setEnabled(!own);
    ui->pushButton_delete->setVisible(!own);
}

void TQ_DAS_UserSetWnd::slot_updateTree()
{
    QTreeWidget *tree = ui->treeWidget_user_p2p;
    tree->clear();
    if (m_users.isEmpty())
        return;
    tree->setColumnCount(3);
    tree->setHeaderLabels({tr("User Type"), tr("Name"), QStringLiteral(" ")});
    QTreeWidgetItem *groups[3];
    // All three groups are created even when a role has no accounts, since the rows below pick
    // their parent by index. The tree owns them, and its clear() deletes them.
    for (int i = 0; i < 3; ++i) {
        groups[i] = new QTreeWidgetItem(tree, QStringList{tr(kRoleKeys[i])});
        groups[i]->setData(0, Qt::UserRole, QString::fromLatin1(kRoleKeys[i]));
    }
    for (int i = 0; i < m_users.size(); ++i) {
        const TQ_UserInfo &u = m_users[i];
        // A role outside the known range has no group, so such an account is left out of the tree
        // though it stays in m_users.
        if (u.userType < TQ_DeviceUserLayout::RoleAdmin || u.userType > TQ_DeviceUserLayout::RoleGuest)
            continue;
        auto *row = new QTreeWidgetItem(
            groups[tq_account::userRoleIndex(u.userType)],
            QStringList{QString(), u.name, u.userId == m_loginUserId ? tr("login user") : QStringLiteral(" ")});
        row->setData(0, Qt::UserRole, kItemKey);
        // Five strings in fixed order: position in m_users, name, password, user id, role.
        // slot_itemClicked reads them by these positions, so both places must change together.
        row->setData(1, Qt::UserRole,
                     QStringList{QString::number(i), u.name, u.password, QString::number(u.userId),
                                 QString::number(u.userType)});
    }
    tree->expandAll();
}

void TQ_DAS_UserSetWnd::slot_itemClicked(QTreeWidgetItem *item, int)
{
    if (!item || item->data(0, Qt::UserRole).toString() != kItemKey)
        return;
    const QStringList fields = item->data(1, Qt::UserRole).toStringList();
    if (fields.size() < 5)
        return;
    // Text typed for the account selected before and not yet saved is replaced here.
    m_editName = fields[1];
    m_editPassword = fields[2];
    m_selectedUserId = fields[3].toInt();
    m_selectedRole = fields[4].toInt();
    updateTheUI();
}

void TQ_DAS_UserSetWnd::slot_itemPressed(QTreeWidgetItem *, int) {}

void TQ_DAS_UserSetWnd::slot_itemDoubleClicked(QTreeWidgetItem *, int) {}

void TQ_DAS_UserSetWnd::slot_getUserInfo2()
{
    if (!m_pCamera)
        return;
    // This request is the one that tells the user when the camera is offline; the reply handler
    // makes the same request silently.
    if (m_pCamera->isOnline())
        m_pCamera->doAction(TQ_Action::GetUsers, nullptr);
    else
        TQ_AppManager::getInstance()->showTips(TQ_SettingsPageLink::offlineText());
}

void TQ_DAS_UserSetWnd::slot_btnP2PRefreshClicked()
{
    slot_getUserInfo2();
}

// Returns the text for the first rule broken, or an empty string when the input passes. A name of
// 31 characters is accepted and one of 32 refused; a password may have up to 20 and may be empty.
// size() counts UTF-16 units, so whether the text fits the device's field is checked separately in
// sendChange.
QString TQ_DAS_UserSetWnd::inputError(const QString &name, const QString &password) const
{
    if (name.isEmpty())
        return tr("user name cannot be empty!");
    if (name.size() > 31)
        return tr("The username exceeds the maximum number of characters!");
    if (password.size() > 20)
        return tr("The password exceeds the maximum number of characters!");
    if (tq_account::hasQuoteOrAmpersand(name))
        return tr("The username cannot contain charracter:") + tq_account::quoteAmpersandSuffix();
    if (tq_account::hasQuoteOrAmpersand(password))
        return tr("The password cannot contain charracter:") + tq_account::quoteAmpersandSuffix();
    return QString();
}

void TQ_DAS_UserSetWnd::slot_btnP2PSaveClicked()
{
    // Stored before the check, so refused input is still there when updateTheUI next fills the
    // fields.
    m_editName = ui->lineEdit_username_p2p->text();
    m_editPassword = ui->lineEdit_password_p2p->text();
    const QString error = inputError(m_editName, m_editPassword);
    if (!error.isEmpty()) {
        TQ_AppManager::getInstance()->showTips(error);
        return;
    }
    updateOneUser(m_editName, m_editPassword, m_selectedRole, m_selectedUserId);
}

// Sends one add, edit or delete. True means only that the command was handed to the camera; the
// device's verdict comes later as ChangeUsersReply. Callers change their own state only after
// true.
bool TQ_DAS_UserSetWnd::sendChange(TQ_UserListInfo::Operation op, const TQ_UserInfo &user)
{
    if (!m_link->mayChange())
        return false;
    // The device would keep a cut text while the store keeps the whole one.
    if (!m_link->fitsField(user.name, TQ_DeviceUserItem::NameSize) ||
        !m_link->fitsField(user.password, TQ_DeviceUserItem::PasswordSize))
        return false;
    TQ_DeviceUserItem item;
    item.name = user.name;
    item.password = user.password;
    item.userType = user.userType;
    item.userId = user.userId;
    m_pCamera->sendCommand(TQ_Msg::ChangeUsers, TQ_UserListInfo::change(op, item).encode());
    return true;
}

bool TQ_DAS_UserSetWnd::updateOneUser(QString name, QString password, int userType, int userId)
{
    TQ_UserInfo u;
    u.name = name;
    u.password = password;
    u.userType = userType;
    u.userId = userId;
    return updateOneUser(u);
}

bool TQ_DAS_UserSetWnd::updateOneUser(const TQ_UserInfo &user)
{
    if (!sendChange(TQ_UserListInfo::OpEdit, user))
        return false;
    // Remembers exactly what was sent. Before the reply arrives, a click on another row or a new
    // list can change m_editName and m_editPassword, and the camera would then be given the wrong
    // login.
    if (user.userId == m_loginUserId) {
        m_sentOwnName = user.name;
        m_sentOwnPassword = user.password;
        m_ownChangeSent = true;
    }
    emit sig_updateTree();
    QTimer::singleShot(kRefreshAfterChangeMs, this, &TQ_DAS_UserSetWnd::slot_getUserInfo2);
    return true;
}

void TQ_DAS_UserSetWnd::slot_btnAddClicked()
{
    if (m_users.size() >= TQ_UserListInfo::kMaxUsers) {
        TQ_AppManager::getInstance()->showTips(tr("More than the maximum number of users."));
        return;
    }
    // Created on first use and then reused. The connection belongs inside this branch: made on
    // every press, it would deliver one OK several times and add the user as often.
    if (!m_addDialog) {
        m_addDialog = new TQ_AddUserInfoDlg(this);
        connect(m_addDialog, &TQ_AddUserInfoDlg::sig_btnOkClicked, this,
                &TQ_DAS_UserSetWnd::slot_btnAddUserDlgOKClicked);
    }
    m_addDialog->Show();
}

void TQ_DAS_UserSetWnd::slot_btnAddUserDlgOKClicked(QString name, QString password, int roleIndex)
{
    const QString error = inputError(name, password);
    if (!error.isEmpty()) {
        TQ_AppManager::getInstance()->showTips(error);
        return;
    }
    TQ_UserInfo u;
    u.name = name;
    u.password = password;
    u.userType = getRoleIDByIndex(roleIndex);
    // Id 0 stands for an account the device has not numbered yet; slot_removeTheNewAddUser looks
    // for it.
    u.userId = 0;
    addOneUser(u);
}

bool TQ_DAS_UserSetWnd::addOneUser(const TQ_UserInfo &user)
{
    if (!sendChange(TQ_UserListInfo::OpAdd, user))
        return false;
    // Shown in the tree without waiting for the reply. A refusal takes it out again, and the next
    // list from the device replaces it with the real entry and its id.
    m_users.append(user);
    emit sig_updateTree();
    QTimer::singleShot(kRefreshAfterChangeMs, this, &TQ_DAS_UserSetWnd::slot_getUserInfo2);
    return true;
}

void TQ_DAS_UserSetWnd::slot_btnDeleteClicked()
{
    if (TQ_AppManager::showQuestionBox(tr("Are you sure to delete the user?")) != QMessageBox::Ok)
        return;
    // The login account is protected here too, whatever the state of the button.
    if (m_selectedUserId == m_loginUserId) {
        TQ_AppManager::getInstance()->showTips(tr("Current user can't be deleted!"));
        return;
    }
    // Null when the selected id is no longer in m_users; then nothing is sent.
    if (const TQ_UserInfo *u = getUserInfo(m_selectedUserId))
        deleteOneUser(*u);
}

bool TQ_DAS_UserSetWnd::deleteOneUser(const TQ_UserInfo &user)
{
    const TQ_UserInfo copy = user; // the entry itself goes below
    if (!sendChange(TQ_UserListInfo::OpDelete, copy))
        return false;
    // Removed before the device has answered. If it refuses, the list requested after the reply
    // brings the account back.
    m_users.removeOne(copy);
    emit sig_updateTree();
    return true;
}

// The pointer leads into m_users and holds only until that list is next changed; a caller that
// changes it must copy the entry first, as deleteOneUser does.
const TQ_UserInfo *TQ_DAS_UserSetWnd::getUserInfo(int userId) const
{
    for (const TQ_UserInfo &u : m_users)
        if (u.userId == userId)
            return &u;
    return nullptr;
}

void TQ_DAS_UserSetWnd::slot_removeTheNewAddUser()
{
    for (int i = 0; i < m_users.size(); ++i)
        if (m_users[i].userId == 0) {
            m_users.removeAt(i);
            // One refused add takes out one entry. Leaving the loop here also keeps it from
            // skipping the entry that moves into the freed place.
            break;
        }
    emit sig_updateTree();
}

void TQ_DAS_UserSetWnd::slot_comboxUserRoleIndexChanged(int index)
{
    m_selectedRole = getRoleIDByIndex(index);
}

void TQ_DAS_UserSetWnd::slot_recevieMsgCallBack(QString, int type, QByteArray message, void *)
{
    if (type == TQ_Msg::UserList) {
        slot_reloadUserData();
        // Puts the selection back on the login account, to match the edit values just reset. With
        // another user's id left selected, the next save would write the login name and password
        // to that user.
        m_selectedUserId = m_loginUserId;
        m_selectedRole = m_loginRole;
        slot_reloadUserList();
        emit sig_update();
        emit sig_updateTree();
        return;
    }
    if (type != TQ_Msg::ChangeUsersReply)
        return;
    TQ_UserChangeResult r;
    // A reply that cannot be decoded changes nothing, and no new list is requested.
    if (!TQ_UserChangeResult::decode(message.constData(), message.size(), &r))
        return;
    const bool ok = r.result == TQ_UserChangeResult::Success;
    switch (r.operation) {
    case TQ_UserListInfo::OpAdd:
        emit sig_showTip(ok ? tr("Add user information succeed!") : tr("Add user information failed!"));
        if (!ok)
            slot_removeTheNewAddUser();
        break;
    case TQ_UserListInfo::OpDelete:
        emit sig_showTip(ok ? tr("Delete user information succeed!") : tr("Delete user information failed!"));
        break;
    case TQ_UserListInfo::OpEdit:
        if (r.userId == m_loginUserId) {
            if (ok) {
                // Delivered directly, so the camera has the new name and password before the list
                // is requested below.
                emit sig_setUseInfoSucced();
            } else {
                // Drops the values kept aside, as the device has refused them and the old login
                // still applies.
                m_ownChangeSent = false;
                emit sig_showTip(tr("Set user information failed!"));
            }
        } else {
            emit sig_showTip(ok ? tr("Edit user information succeed!") : tr("Edit user information failed!"));
        }
        break;
    default:
        // An unknown operation ends here, without the list request that follows the other cases.
        return;
    }
    // The device's list is what counts, also after a refused change. Quietly:
    // a device that reboots after the change is away now.
    if (m_pCamera->isOnline())
        m_pCamera->doAction(TQ_Action::GetUsers, nullptr);
}

void TQ_DAS_UserSetWnd::slot_setUseInfoSucced()
{
    if (m_pCamera) {
        // Uses the values kept at sending time; the edit values serve only when no change to the
        // login account was noted.
        const QString name = m_ownChangeSent ? m_sentOwnName : m_editName;
        const QString password = m_ownChangeSent ? m_sentOwnPassword : m_editPassword;
        m_ownChangeSent = false;
        m_pCamera->setUserAndPassword(name, password);
        // For this series the camera object is also told to reconnect, and the tip says that the
        // device is rebooting.
        if (m_pCamera->getDeviceInfo().reserve2 == TQ_DeviceSeries::L) {
            m_pCamera->slot_reConnectDeviceForLSeriesReboot();
            emit sig_showTip(tr("Set user information succeed!") + QStringLiteral("\n") +
                             tr("Device is rebooting, please wait a moment!"));
        } else {
            emit sig_showTip(tr("Set user information succeed!"));
        }
    }
    QTimer::singleShot(kHideAfterOwnChangeMs, this, &TQ_DAS_UserSetWnd::slot_closeDialog);
}

void TQ_DAS_UserSetWnd::slot_closeDialog()
{
    close();
}

void TQ_DAS_UserSetWnd::slot_showTip(QString text)
{
    TQ_AppManager::getInstance()->showTips(text);
}

// The leading :: in the body selects the free function. Without it the name would resolve to this
// member, which takes one argument, and the call would not compile.
void TQ_DAS_UserSetWnd::setPasswordButtonSelected(bool selected)
{
    ::setPasswordButtonSelected(ui->pushButton_showpwd, selected);
}

void TQ_DAS_UserSetWnd::slot_btnShowPwdClicked()
{
    m_passwordHidden = !m_passwordHidden;
    ui->lineEdit_password_p2p->setEchoMode(m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    setPasswordButtonSelected(m_passwordHidden);
}

// Sets the echo mode, the flag and the button together, whatever they were before. The flag must
// follow the field, because slot_btnShowPwdClicked only flips it and would otherwise need two
// presses to show the password.
void TQ_DAS_UserSetWnd::slot_hidepwd()
{
    ui->lineEdit_password_p2p->setEchoMode(QLineEdit::Password);
    m_passwordHidden = true;
    setPasswordButtonSelected(true);
}

void TQ_DAS_UserSetWnd::retranslateTheUI()
{
    ui->retranslateUi(this);
    slot_updateOperatorFuntion();
    // The login line contains the user name, which the form's own texts do not have, so it is
    // built again after retranslateUi.
    setLoginLine();
}

void TQ_DAS_UserSetWnd::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTheUI();
    QWidget::changeEvent(event);
}

void TQ_DAS_UserSetWnd::showEvent(QShowEvent *event)
{
    // A password never waits in the clear for the next look at the page.
    slot_hidepwd();
    QWidget::showEvent(event);
}
