// The small "Add User" window of the users page: a name, a password and a
// role, handed to the page on "Ok". The page checks them and sends the request.
#pragma once

#include <QDialog>
#include <QStringList>

namespace Ui {
class TQ_AddUserInfoDlg;
}

class TQ_AddUserInfoDlg : public QDialog {
    Q_OBJECT

public:
    explicit TQ_AddUserInfoDlg(QWidget *parent);
    ~TQ_AddUserInfoDlg() override;

    QString name() const { return m_name; }
    int roleIndex() const { return m_roleIndex; }
    bool passwordHidden() const { return m_passwordHidden; }

signals:
    void sig_btnOkClicked(QString name, QString password, int roleIndex);

public slots:
    void setUserInfo(QString name, QString password, int roleIndex);
    void clearUI();
    void Show();
    int getUserRoleIndex(int role);
    int getRoleIDByIndex(int index);
    void initData();
    void initUI();
    void connectAllSlots();
    void slot_btnOkClicked();
    void slot_btnCancelClicked();
    void slot_comboxUserRoleIndexChanged(int index);
    void slot_updateUI();
    void slot_getUIInput();
    void retranslateTheUI();
    void setPasswordButtonSelected(bool selected);
    void slot_btnShowPwdClicked();
    void slot_hidepwd();

protected:
    // Plain widget handling, not the dialog's: closing only hides the window.
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Ui::TQ_AddUserInfoDlg *ui;
    QString m_name;
    QString m_password;
    int m_roleIndex = 0;
    QStringList m_roleNames;
    bool m_passwordHidden = true;
};
