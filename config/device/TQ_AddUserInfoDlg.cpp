/*
 * Collects a name, a password and a role and passes them on in one signal without checking them.
 * The members are the model: slot_updateUI writes them to the widgets and slot_getUIInput reads
 * the two texts back, while the role follows the combo box as it changes. Show is the entry that
 * resets everything before the window appears, so one instance can be opened again and again.
 */
#include "TQ_AddUserInfoDlg.h"

#include "ui_TQ_AddUserInfoDlg.h"

#include "TQ_AccountInput.h"
#include "ui/framework/TQ_PasswordButton.h"

#include <QEvent>

TQ_AddUserInfoDlg::TQ_AddUserInfoDlg(QWidget *parent) : QDialog(parent), ui(new Ui::TQ_AddUserInfoDlg)
{
    ui->setupUi(this);
    initData();
    initUI();
    connectAllSlots();
    slot_hidepwd();
}

TQ_AddUserInfoDlg::~TQ_AddUserInfoDlg()
{
    delete ui;
}

void TQ_AddUserInfoDlg::initData()
{
    m_roleNames = QStringList{tr("Admin"), tr("Operator"), tr("Guest")};
    // Filling the empty list selects index 0 before the signal is connected; m_roleIndex already
    // starts at 0, so both agree.
    ui->comboBox_p2p_role->addItems(m_roleNames);
}

void TQ_AddUserInfoDlg::initUI()
{
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Add User"));
}

void TQ_AddUserInfoDlg::connectAllSlots()
{
    connect(ui->comboBox_p2p_role, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TQ_AddUserInfoDlg::slot_comboxUserRoleIndexChanged);
    connect(ui->pushButton_cancel, &QPushButton::pressed, this, &TQ_AddUserInfoDlg::slot_btnCancelClicked);
    connect(ui->pushButton_ok, &QPushButton::pressed, this, &TQ_AddUserInfoDlg::slot_btnOkClicked);
    connect(ui->pushButton_showpwd, &QPushButton::pressed, this, &TQ_AddUserInfoDlg::slot_btnShowPwdClicked);
}

void TQ_AddUserInfoDlg::setUserInfo(QString name, QString password, int roleIndex)
{
    m_name = name;
    m_password = password;
    m_roleIndex = roleIndex;
}

void TQ_AddUserInfoDlg::clearUI()
{
    setUserInfo(QString(), QString(), 0);
    slot_updateUI();
}

void TQ_AddUserInfoDlg::Show()
{
    // The window is only hidden on close, so the last name and password would otherwise still be
    // there.
    clearUI();
    // Each opening starts with the password hidden, whatever the last one left.
    slot_hidepwd();
    show();
}

int TQ_AddUserInfoDlg::getUserRoleIndex(int role)
{
    return tq_account::userRoleIndex(role);
}

int TQ_AddUserInfoDlg::getRoleIDByIndex(int index)
{
    return tq_account::roleIdByIndex(index);
}

void TQ_AddUserInfoDlg::slot_btnOkClicked()
{
    // Only the two texts are fetched here; m_roleIndex is already current through the combo box
    // slot.
    slot_getUIInput();
    // Emitted before close, so a directly connected receiver runs while the window is still open.
    emit sig_btnOkClicked(m_name, m_password, m_roleIndex);
    close();
}

void TQ_AddUserInfoDlg::slot_btnCancelClicked()
{
    close();
}

void TQ_AddUserInfoDlg::slot_comboxUserRoleIndexChanged(int index)
{
    m_roleIndex = index;
}

void TQ_AddUserInfoDlg::slot_updateUI()
{
    // If this changes the index, the combo box slot runs and stores the same value again.
    ui->comboBox_p2p_role->setCurrentIndex(m_roleIndex);
    ui->lineEdit_username_p2p->setText(m_name);
    ui->lineEdit_password_p2p->setText(m_password);
}

void TQ_AddUserInfoDlg::slot_getUIInput()
{
    m_name = ui->lineEdit_username_p2p->text();
    m_password = ui->lineEdit_password_p2p->text();
}

void TQ_AddUserInfoDlg::retranslateTheUI()
{
    ui->retranslateUi(this);
    // Set again because the form's own text step can replace the title.
    setWindowTitle(tr("Add User"));
    slot_updateUI();
}

// The leading colons pick the free helper; without them the name would resolve to this member.
void TQ_AddUserInfoDlg::setPasswordButtonSelected(bool selected)
{
    ::setPasswordButtonSelected(ui->pushButton_showpwd, selected);
}

// The flag, the echo mode and the button change together; the button counts as selected while the
// password is hidden.
void TQ_AddUserInfoDlg::slot_btnShowPwdClicked()
{
    m_passwordHidden = !m_passwordHidden;
    ui->lineEdit_password_p2p->setEchoMode(m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    setPasswordButtonSelected(m_passwordHidden);
}

void TQ_AddUserInfoDlg::slot_hidepwd()
{
    ui->lineEdit_password_p2p->setEchoMode(QLineEdit::Password);
    m_passwordHidden = true;
    setPasswordButtonSelected(true);
}

void TQ_AddUserInfoDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

void TQ_AddUserInfoDlg::closeEvent(QCloseEvent *event)
{
    // Skips QDialog's handler, which would treat closing as a rejection of the dialog.
    QWidget::closeEvent(event);
}

void TQ_AddUserInfoDlg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
}

void TQ_AddUserInfoDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTheUI();
    QDialog::changeEvent(event);
}
