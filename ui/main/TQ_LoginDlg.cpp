/*
 * Checks a typed password against the stored setting and, when it matches, shows the main window
 * and lifts the application lock. The constructor builds the form, sets its texts and connects
 * both buttons; after that the OK slot does the real work. A wrong password leaves the dialog open
 * for another try, and Cancel closes it without touching the lock. A language change renews the
 * texts before the event is passed on.
 */
#include "TQ_LoginDlg.h"
#include "TQ_UiLog.h"

#include "MainWidget.h"
#include "app/TQ_AppManager.h"
#include "app/TQ_LoginPassword.h"
#include "ui_TQ_LoginDlg.h"

#include <QDebug>

namespace {
const QString kPasswordKey = QStringLiteral("sLoginPassword");
}

TQ_LoginDlg::TQ_LoginDlg(QWidget *parent) : CCustomizedDlg(parent), ui(new Ui::TQ_LoginDlg)
{
    ui->setupUi(this);
    initUI();
    initConnections();
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
}

TQ_LoginDlg::~TQ_LoginDlg()
{
    delete ui;
}

void TQ_LoginDlg::initUI()
{
    clearUI();
    // The user name field and its label stay hidden, so the password alone decides the login.
    ui->lineEdit_username->hide();
    ui->label_username->hide();
    ui->pushButton_ok->setText(tr("OK"));
    ui->pushButton_cancel->setText(tr("Cancel"));
    setWindowTitle(tr("Login"));
}

void TQ_LoginDlg::initConnections()
{
    // Connected to pressed, so the slot runs as the button goes down, not when it is released.
    connect(ui->pushButton_ok, &QPushButton::pressed, this, &TQ_LoginDlg::slot_btnOkClicked);
    connect(ui->pushButton_cancel, &QPushButton::pressed, this, &TQ_LoginDlg::slot_btnCancelClicked);
}

void TQ_LoginDlg::clearUI()
{
    ui->lineEdit_username->setText(QString());
    ui->lineEdit_password->setText(QString());
}

void TQ_LoginDlg::slot_btnCancelClicked()
{
    close();
}

void TQ_LoginDlg::slot_btnOkClicked()
{
    const QString typed = ui->lineEdit_password->text();
    TQ_DBManager *db = TQ_AppManager::getDBManager();
    const QString stored = db->getSettingValue(kPasswordKey);
    const login_password::Check result = login_password::check(typed, stored);
    if (result == login_password::Check::Wrong) {
        TQ_AppManager::getInstance()->showTips(tr("Login failed, the username or password is error!"));
        return;
    }
    // A match with an old plain value counts as a full login; the stored value is replaced first,
    // then the normal path goes on.
    if (result == login_password::Check::RightButPlain) {
        // An older database kept the password as typed; keep only its hash from now on.
        const QString hashed = login_password::hash(typed);
        // An empty hash is never written, since it would wipe the stored password. Either failure
        // is only logged: the login succeeds, the plain value stays, and the next good login tries
        // again.
        if (hashed.isEmpty() || !db->UpdateSysSettingValue(kPasswordKey, hashed))
            qCWarning(lcUi) << "TQ_LoginDlg::slot_btnOkClicked()"
                            << "旧密码未能替换为散列";
    }
    // The cast gives null when there is no main widget or it is of another type; the lock is
    // lifted all the same.
    if (auto *main = qobject_cast<MainWidget *>(TQ_AppManager::getMainWidget()))
        main->slot_showWnd();
    TQ_AppManager::getInstance()->setLocked(false);
    close();
}

void TQ_LoginDlg::retranslateTheUI()
{
    ui->retranslateUi(this);
    setWindowTitle(tr("Login"));
}

void TQ_LoginDlg::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
}

void TQ_LoginDlg::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
}

void TQ_LoginDlg::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
}

void TQ_LoginDlg::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
}

void TQ_LoginDlg::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
}

void TQ_LoginDlg::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
}

void TQ_LoginDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

void TQ_LoginDlg::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
}

void TQ_LoginDlg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
}

void TQ_LoginDlg::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
}

void TQ_LoginDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTheUI();
    QWidget::changeEvent(event);
}
