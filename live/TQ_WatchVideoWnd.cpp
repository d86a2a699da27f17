#include "TQ_WatchVideoWnd.h"

#include "app/TQ_AppManager.h"
#include "app/TQ_CommonFunc.h"
#include "device/TQ_DeviceManger.h"
#include "playback/TQ_LocalPlanRecordDlg.h"
#include "ui_TQ_WatchVideoWnd.h"

#include <QDebug>
#include <QDir>

TQ_WatchVideoWnd::TQ_WatchVideoWnd(QWidget *parent) : CCustomizedWidget(parent), ui(new Ui::TQ_WatchVideoWnd)
{
    ui->setupUi(this);
    // The settings cache is filled before anything reads a setting; then the
    // first use of the registry makes every stored camera and connects it.
    TQ_AppManager::getDBManager()->GetAllSettingValues();
    TQ_DeviceManger::getInstance();
    ui->video_stackwidget->setCurrentIndex(0);
    applyStyleSheet();
    slot_updateLanguage();
}

TQ_WatchVideoWnd::~TQ_WatchVideoWnd()
{
    delete ui;
}

void TQ_WatchVideoWnd::applyStyleSheet()
{
    ::loadStyleSheet(this, getStyleDir() + QDir::separator() + QStringLiteral("watch_video.css"), true);
}

void TQ_WatchVideoWnd::playAllOnlineDevices()
{
    if (!m_pMutiVideoWnd)
        return;
}

void TQ_WatchVideoWnd::stopAllVideoAction()
{
    slot_btnStopAllClicked();
}

bool TQ_WatchVideoWnd::isAnyVideoRecording() const
{
    return false;
}

void TQ_WatchVideoWnd::slot_btnPlayAllClicked()
{
    playAllOnlineDevices();
}

void TQ_WatchVideoWnd::slot_btnStopAllClicked()
{
    if (!m_pMutiVideoWnd)
        return;
}

void TQ_WatchVideoWnd::slot_btnLocalPlanRecordClicked()
{
    if (checkAppLocked())
        return;
    showLocalPlanRecordDlg();
}

void TQ_WatchVideoWnd::slot_btnLockAppClicked()
{
    if (checkAppLocked())
        return;
    TQ_AppManager *app = TQ_AppManager::getInstance();
    // Without a password nobody could unlock again.
    if (app->getLoginPassword().isEmpty()) {
        TQ_AppManager::showInformationBox(tr("Please set the lock screen password in Local settings first."));
        return;
    }
    const QString text =
        QStringLiteral("<h1> %1 </h1>").arg(tr("You lock screen succeed!")) +
        QStringLiteral("<p><h4> %1 </h4>").arg(tr("You need input password when you operate the app next time"));
    TQ_AppManager::showInformationBox(text);
    app->setLocked(true);
}

void TQ_WatchVideoWnd::slot_updateLanguage()
{
    ui->retranslateUi(this);
}

void TQ_WatchVideoWnd::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        slot_updateLanguage();
    CCustomizedWidget::changeEvent(event);
}

void showLocalPlanRecordDlg()
{
    TQ_LocalPlanRecordDlg dialog(nullptr);
    dialog.exec();
}
