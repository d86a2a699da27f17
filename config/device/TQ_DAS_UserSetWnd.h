// The users page: the camera's accounts grouped by role, and the edit, add
// and delete requests. A change of the account the client logs in with is
// written into the camera's device record once the device confirms it.
#pragma once

#include "device/messages/TQ_ConfigMessages.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QWidget>

class QTreeWidgetItem;
class TQ_AddUserInfoDlg;
class TQ_Camera;
class TQ_SettingsPageLink;

namespace Ui {
class TQ_DAS_UserSetWnd;
}

// One account as the page holds it.
struct TQ_UserInfo {
    QString name;
    QString password;
    QString note; // unused
    int userType = 0;
    int userId = 0; // 0: added here and not yet confirmed by a list
    bool flag1 = false;
    bool flag2 = false;
    bool operator==(const TQ_UserInfo &o) const { return userId == o.userId; }
};

class TQ_DAS_UserSetWnd : public QWidget {
    Q_OBJECT

public:
    TQ_DAS_UserSetWnd(TQ_Camera *camera, QWidget *parent);
    ~TQ_DAS_UserSetWnd() override;

    const QList<TQ_UserInfo> &users() const { return m_users; }
    int loginUserId() const { return m_loginUserId; }
    int selectedUserId() const { return m_selectedUserId; }
    int selectedRole() const { return m_selectedRole; }
    TQ_AddUserInfoDlg *addUserDialog() const { return m_addDialog; }

signals:
    void sig_update();
    void sig_updateTree();
    void sig_showTip(QString text);
    void sig_setUseInfoSucced();
    void sig_getUserInfo2();

public slots:
    void retranslateTheUI();
    void slot_recevieMsgCallBack(QString did, int type, QByteArray message, void *camera);
    void updateTheUI();
    void slot_showTip(QString text);
    void slot_updateTree();
    bool updateOneUser(QString name, QString password, int userType, int userId);
    bool updateOneUser(const TQ_UserInfo &user);
    bool addOneUser(const TQ_UserInfo &user);
    bool deleteOneUser(const TQ_UserInfo &user);
    const TQ_UserInfo *getUserInfo(int userId) const;
    void slot_getUserInfo2();
    void slot_btnP2PRefreshClicked();
    void slot_removeTheNewAddUser();
    int getUserRoleIndex(int role);
    int getRoleIDByIndex(int index);
    void slot_itemPressed(QTreeWidgetItem *item, int column);
    void slot_itemDoubleClicked(QTreeWidgetItem *item, int column);
    void slot_itemClicked(QTreeWidgetItem *item, int column);
    void slot_btnP2PSaveClicked();
    void slot_btnAddClicked();
    void slot_btnAddUserDlgOKClicked(QString name, QString password, int roleIndex);
    void slot_btnDeleteClicked();
    void slot_comboxUserRoleIndexChanged(int index);
    void slot_setUseInfoSucced();
    void slot_closeDialog();
    void slot_reloadUserData();
    void slot_reloadUserList();
    void slot_updateOperatorFuntion();
    void setPasswordButtonSelected(bool selected);
    void slot_btnShowPwdClicked();
    void slot_hidepwd();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The text of the first check the name and password fail; empty when they pass.
    QString inputError(const QString &name, const QString &password) const;
    bool sendChange(TQ_UserListInfo::Operation op, const TQ_UserInfo &user);
    void setLoginLine();

    Ui::TQ_DAS_UserSetWnd *ui;
    TQ_Camera *m_pCamera;
    TQ_SettingsPageLink *m_link;
    TQ_UserListInfo m_record;
    QList<TQ_UserInfo> m_users;
    QStringList m_roleNames;
    int m_loginUserId = 0;
    int m_loginRole = 0;
    bool m_canManage = false;
    int m_series = 0;
    QString m_editName;
    QString m_editPassword;
    int m_selectedUserId = 0;
    int m_selectedRole = 0;
    QString m_recordUser;
    QString m_recordPassword;
    // The login user's own name and password as last sent; stored once the
    // device confirms them, whatever the fields hold by then.
    QString m_sentOwnName;
    QString m_sentOwnPassword;
    bool m_ownChangeSent = false;
    bool m_passwordHidden = false;
    TQ_AddUserInfoDlg *m_addDialog = nullptr;
};
