/*
 * Builds the main window, a bar with logo, buttons and clock above a stack of four pages: live
 * video, playback, local settings and map. A button click runs a slot that first checks the
 * application lock, then moves the highlight and either switches the page or hands the request to
 * the live page. The buttons are described by a table whose order also gives the indexes for
 * highlighting and retranslation. showOrAskLogin() decides whether the window or the login dialog
 * comes up, and showing the window may start the auto-play timers. uninit() takes the pages down
 * before the device SDK, which is why the slots check the page pointers.
 */
#include "MainWidget.h"
#include "TQ_UiLog.h"

#include "TQ_LocalSetWnd.h"
#include "TQ_LoginDlg.h"
#include "TQ_MapWnd.h"
#include "app/TQ_AppManager.h"
#include "live/TQ_WatchVideoWnd.h"
#include "playback/TQ_PlayBackWnd.h"
#include "ui/framework/CTopBigButton.h"
#include "ui/framework/TQ_LogWidget.h"
#include "ui/framework/TQ_TimerWidget.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Milliseconds, so 10, 30 and 60 seconds after the window is shown. The list is shared by the
// whole process.
QList<int> s_autoPlayDelays = {10000, 30000, 60000};

// The texts are untranslated keys that go through trMain() when used, so one table serves all
// languages.
struct TopButton {
    const char *objectName;
    void (MainWidget::*slot)();
    const char *caption;
    const char *toolTip;
    const char *image;
    bool scaleTo40;
};

// The row order is the button order on screen and the index for selectTopButton(): 0 is live
// video, 1 playback, 2 local settings. A row moved or inserted needs the same change in
// kRetranslatedCaptions and in the indexes used by the slots.
const TopButton kTopButtons[] = {
    {"videoButton", &MainWidget::slot_btnLivingVideoClicked, QT_TRANSLATE_NOOP("MainWidget", "Play"),
     QT_TRANSLATE_NOOP("MainWidget", "Live video"), "home_top_play.png", false},
    {"recordButton", &MainWidget::slot_btnPlayBackClicked, QT_TRANSLATE_NOOP("MainWidget", "Playback"),
     QT_TRANSLATE_NOOP("MainWidget", "Playback"), "btn_localrecord_40.png", true},
    {"localSettingButton", &MainWidget::slot_btnLocalSettingClicked, QT_TRANSLATE_NOOP("MainWidget", "Local settings"),
     QT_TRANSLATE_NOOP("MainWidget", "Local settings"), "btn_set_40.png", false},
    {"PlanRecordButton", &MainWidget::slot_btnPlanRecordClicked, QT_TRANSLATE_NOOP("MainWidget", "Plan record"),
     QT_TRANSLATE_NOOP("MainWidget", "Plan record settings"), "btn_planrecord_40.png", false},
    {"LockScreenButton", &MainWidget::slot_btnLockScreenClicked, QT_TRANSLATE_NOOP("MainWidget", "Lock screen"),
     QT_TRANSLATE_NOOP("MainWidget", "Lock screen"), "btn_lock_40.png", false},
};

// After a language change the plan-record caption reads like its tool tip.
const char *const kRetranslatedCaptions[] = {
    QT_TRANSLATE_NOOP("MainWidget", "Play"), QT_TRANSLATE_NOOP("MainWidget", "Playback"),
    QT_TRANSLATE_NOOP("MainWidget", "Local settings"), QT_TRANSLATE_NOOP("MainWidget", "Plan record settings"),
    QT_TRANSLATE_NOOP("MainWidget", "Lock screen")};

// The context has to match the one in the QT_TRANSLATE_NOOP marks; otherwise the lookup finds
// nothing and returns the English text.
QString trMain(const char *text)
{
    return QCoreApplication::translate("MainWidget", text);
}

// The skin's picture, else the compiled-in one of the same name.
QString topBarImagePath(const QString &file)
{
    const QString skinPath = getCurrentSkinImageDir(false) + QDir::separator() + file;
    // Decodes the picture and does not just test for the file, so a damaged skin image falls back
    // too.
    if (!QImage(skinPath, "PNG").isNull())
        return skinPath;
    return QStringLiteral(":/images") + QDir::separator() + file;
}

} // namespace

MainWidget::MainWidget(QWidget *parent) : CCustomizedWidget(parent)
{
    setObjectName(QStringLiteral("MainWidget"));
    TQ_AppManager::initDeviceSdk();
    installAppHooks();
    initLayout();
    loadStyleSheet();
    initWindowTitle();
}

MainWidget::~MainWidget()
{
    // Forgets the pointers without deleting; the buttons belong to their parent widget.
    m_topButtons.clear();
    TQ_AppManager *app = TQ_AppManager::getInstance();
    // Withdraws the registration only if it is this widget's own, so destroying a second instance
    // leaves the registered one in place.
    if (TQ_AppManager::getMainWidget() == this)
        app->clearMainWidget();
}

void MainWidget::installAppHooks()
{
    // The manager makes the login dialog on first need and asks the live-view
    // page about recordings; both live here, above the manager.
    TQ_AppManager *app = TQ_AppManager::getInstance();
    // Made without a parent, so no widget here deletes the dialog.
    app->setLoginDialogFactory([]() -> QDialog * { return new TQ_LoginDlg(nullptr); });
    app->setRecordingProbe([]() {
        // Looks the main widget up on each call and captures nothing, so the probe can outlive
        // this object. With no main widget or no live page it answers false.
        auto *main = qobject_cast<MainWidget *>(TQ_AppManager::getMainWidget());
        TQ_WatchVideoWnd *live = main ? main->getWatchVideoWnd() : nullptr;
        return live && live->isAnyVideoRecording();
    });
}

// Takes effect at the next slot_showWnd(); timers already started keep their delays.
void MainWidget::setAutoPlayDelaysMs(const QList<int> &delays)
{
    s_autoPlayDelays = delays;
}

QList<int> MainWidget::autoPlayDelaysMs()
{
    return s_autoPlayDelays;
}

// The leading :: picks the free helper, since the plain name would find this method, which takes
// no arguments.
void MainWidget::loadStyleSheet()
{
    ::loadStyleSheet(this, getStyleDir() + QDir::separator() + QStringLiteral("mainwidget.css"), true);
}

void MainWidget::initWindowTitle()
{
    setWindowTitle(QStringLiteral("Olvenra Vevi") + QStringLiteral("   V%1").arg(QStringLiteral("1.0.2")));
}

QWidget *MainWidget::initTopWidget()
{
    auto *top = new QWidget(this);
    top->setMaximumHeight(60);
    top->setObjectName(QStringLiteral("topWidget"));
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *logo = new TQ_LogWidget(top);
    QString logoPath =
        getCurrentSkinImageDir(false) + QDir::separator() + QStringLiteral("home_top_company_log_vuri.png");
    // The built-in logo has a different file name from the skin's, so topBarImagePath() cannot
    // serve here.
    if (QImage(logoPath, "PNG").isNull())
        logoPath = QStringLiteral(":/images") + QDir::separator() + QStringLiteral("home_top_company_log.png");
    logo->setFixedWidth(230);
    logo->setPixmap(QPixmap(logoPath));
    logo->setObjectName(QStringLiteral("logWidget"));
    layout->addWidget(logo);

    for (const TopButton &spec : kTopButtons) {
        auto *button = new CTopBigButton(top);
        // Appended in table order, which keeps index i here the same button as row i of
        // kTopButtons.
        m_topButtons.append(button);
        connect(button, &CTopBigButton::sig_Clicked, this, spec.slot);
        button->setObjectName(QString::fromLatin1(spec.objectName));
        button->setMinimumWidth(60);
        button->setText(trMain(spec.caption));
        button->setTextVisible(false);
        QPixmap icon(topBarImagePath(QString::fromLatin1(spec.image)));
        // The aspect ratio is kept, so an 80 by 60 picture becomes 40 by 30. A picture that failed
        // to load is left null.
        if (spec.scaleTo40 && !icon.isNull())
            icon = icon.scaled(40, 40, Qt::KeepAspectRatio, Qt::FastTransformation);
        button->setPixmap(icon);
        button->setToolTip(trMain(spec.toolTip));
        layout->addWidget(button);
    }

    auto *clock = new TQ_TimerWidget(top);
    clock->setObjectName(QStringLiteral("timerWidget"));
    // The stretching spacer takes the free width and pushes the clock to the right end.
    layout->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed));
    layout->addWidget(clock);

    top->setMouseTracking(true);
    top->setLayout(layout);
    return top;
}

// The stack has to exist before the create methods run, as they add to it without a check. The
// first page added becomes the current one, so the window opens on live video.
void MainWidget::initLayout()
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(initTopWidget());
    if (!m_pStackedWidget)
        m_pStackedWidget = new QStackedWidget(this);
    layout->addWidget(m_pStackedWidget);
    setLayout(layout);
    createWatchVideoWnd();
    createPlayBackWnd();
    createLocalSetWnd();
    createMapWnd();
}

// Reuses an existing page, so a call after removeWatchVideoWnd() puts the same page back with its
// state. The other create methods work alike.
void MainWidget::createWatchVideoWnd()
{
    if (!m_pWatchVideoWnd)
        m_pWatchVideoWnd = new TQ_WatchVideoWnd(this);
    m_pStackedWidget->addWidget(m_pWatchVideoWnd);
}

void MainWidget::createPlayBackWnd()
{
    if (!m_pPlayBackWnd)
        m_pPlayBackWnd = new TQ_PlayBackWnd(this);
    m_pStackedWidget->addWidget(m_pPlayBackWnd);
}

void MainWidget::createLocalSetWnd()
{
    if (!m_pLocalSetWnd)
        m_pLocalSetWnd = new TQ_LocalSetWnd(this);
    m_pStackedWidget->addWidget(m_pLocalSetWnd);
}

void MainWidget::createMapWnd()
{
    if (!m_pMapWnd)
        m_pMapWnd = new TQ_MapWnd(this);
    m_pStackedWidget->addWidget(m_pMapWnd);
}

void MainWidget::unselectTopButtons()
{
    for (CTopBigButton *button : qAsConst(m_topButtons))
        button->setSelected(false);
}

// An index outside the bar is ignored. The old highlight stays, so callers run
// unselectTopButtons() first.
void MainWidget::selectTopButton(int index)
{
    if (index >= 0 && index < m_topButtons.size())
        m_topButtons.at(index)->setSelected(true);
}

// A null page or stack, as after uninit(), leaves the view unchanged.
void MainWidget::setCurrentPage(QWidget *page)
{
    if (m_pStackedWidget && page)
        m_pStackedWidget->setCurrentWidget(page);
}

// The device list is refreshed at each showing, so playback does not keep the list from its last
// visit.
void MainWidget::showPlayBackWnd()
{
    setCurrentPage(m_pPlayBackWnd);
    if (m_pPlayBackWnd)
        m_pPlayBackWnd->slot_updateDeviceList();
}

void MainWidget::showWatchVideoWnd()
{
    setCurrentPage(m_pWatchVideoWnd);
}

void MainWidget::showLocalSetWnd()
{
    setCurrentPage(m_pLocalSetWnd);
}

void MainWidget::showMapWnd()
{
    setCurrentPage(m_pMapWnd);
}

// Takes the page out of the stack without deleting it; the pointer stays valid for showing it
// again or for uninit().
void MainWidget::removeWatchVideoWnd()
{
    if (m_pStackedWidget && m_pWatchVideoWnd)
        m_pStackedWidget->removeWidget(m_pWatchVideoWnd);
}

void MainWidget::removePlayBackWnd()
{
    if (m_pStackedWidget && m_pPlayBackWnd)
        m_pStackedWidget->removeWidget(m_pPlayBackWnd);
}

void MainWidget::removeLocalSetWnd()
{
    if (m_pStackedWidget && m_pLocalSetWnd)
        m_pStackedWidget->removeWidget(m_pLocalSetWnd);
}

void MainWidget::removeMapWnd()
{
    if (m_pStackedWidget && m_pMapWnd)
        m_pStackedWidget->removeWidget(m_pMapWnd);
}

// The pages go before the stack, because the stack is their Qt parent and would delete them
// itself, leaving the later deletes with dangling pointers. The SDK is shut down last, when no
// page is left to use it.
void MainWidget::uninit()
{
    delete m_pWatchVideoWnd;
    m_pWatchVideoWnd = nullptr;
    delete m_pPlayBackWnd;
    m_pPlayBackWnd = nullptr;
    delete m_pLocalSetWnd;
    m_pLocalSetWnd = nullptr;
    delete m_pMapWnd;
    m_pMapWnd = nullptr;
    delete m_pStackedWidget;
    m_pStackedWidget = nullptr;
    TQ_AppManager::deinitDeviceSdk();
}

// Clears the pointers without deleting what they point to, so it belongs after uninit(), and
// starts the SDK again.
void MainWidget::initData()
{
    m_pStackedWidget = nullptr;
    m_pWatchVideoWnd = nullptr;
    m_pPlayBackWnd = nullptr;
    m_pLocalSetWnd = nullptr;
    m_pMapWnd = nullptr;
    TQ_AppManager::initDeviceSdk();
}

void MainWidget::showOrAskLogin()
{
    TQ_AppManager *app = TQ_AppManager::getInstance();
    // A missing or non-numeric setting converts to 0, which means no login.
    const bool needLogin =
        TQ_AppManager::getDBManager()->getSettingValue(QStringLiteral("bNeedLogin")).toInt(nullptr, 10) != 0;
    // Both the setting and a stored password are required; asking for a password that was never
    // set would lock the user out.
    if (needLogin && !app->getLoginPassword().isEmpty()) {
        // Returns without slot_showWnd(), so no auto-play timer is started while the login is
        // pending.
        hide();
        app->showLoginDlg();
        return;
    }
    slot_showWnd();
    if (needLogin) {
        qCWarning(lcUi) << "MainWidget::showOrAskLogin()"
                        << "需要登录但未设置密码";
        app->showTips(trMain(
            QT_TRANSLATE_NOOP("MainWidget", "Login is on but no password is set. Please set one in Local settings.")));
    }
}

// ---- slots ----

void MainWidget::slot_btnLivingVideoClicked()
{
    // The slots in kTopButtons share this guard: when it reports a lock, the highlight is cleared
    // and the page stays as it is.
    if (checkAppLocked()) {
        unselectTopButtons();
        return;
    }
    unselectTopButtons();
    selectTopButton(0);
    setCurrentPage(m_pWatchVideoWnd);
}

void MainWidget::slot_btnPlayBackClicked()
{
    if (checkAppLocked()) {
        unselectTopButtons();
        return;
    }
    unselectTopButtons();
    selectTopButton(1);
    // Goes through showPlayBackWnd() and not setCurrentPage(), so the device list is refreshed
    // too.
    showPlayBackWnd();
}

void MainWidget::slot_btnLocalSettingClicked()
{
    if (checkAppLocked()) {
        unselectTopButtons();
        return;
    }
    unselectTopButtons();
    selectTopButton(2);
    setCurrentPage(m_pLocalSetWnd);
}

// Acts on the live page without switching to it, so the highlight stays where it is.
void MainWidget::slot_btnStartAllClicked()
{
    if (checkAppLocked())
        return;
    if (m_pWatchVideoWnd)
        m_pWatchVideoWnd->slot_btnPlayAllClicked();
}

void MainWidget::slot_btnStopAllClicked()
{
    if (checkAppLocked())
        return;
    if (m_pWatchVideoWnd)
        m_pWatchVideoWnd->slot_btnStopAllClicked();
}

void MainWidget::slot_btnPlanRecordClicked()
{
    if (checkAppLocked()) {
        unselectTopButtons();
        return;
    }
    // No button is highlighted afterwards, since the live page handles the request and the stack
    // does not change.
    unselectTopButtons();
    if (m_pWatchVideoWnd)
        m_pWatchVideoWnd->slot_btnLocalPlanRecordClicked();
}

void MainWidget::slot_btnLockScreenClicked()
{
    if (checkAppLocked()) {
        unselectTopButtons();
        return;
    }
    unselectTopButtons();
    // The lock itself is the live page's work; this slot clears the highlight and passes the click
    // on.
    if (m_pWatchVideoWnd)
        m_pWatchVideoWnd->slot_btnLockAppClicked();
}

void MainWidget::slot_btnMapClicked()
{
    // The map and the cloud login lead to the same page, and the lock check is made there.
    slot_btnCloudLoginClicked();
}

void MainWidget::slot_btnCloudLoginClicked()
{
    if (checkAppLocked())
        return;
    unselectTopButtons();
    selectTopButton(3);
    setCurrentPage(m_pMapWnd);
}

void MainWidget::retranslateTheUI()
{
    // Bounded by the buttons that exist and by the table. kRetranslatedCaptions is read with the
    // same index, so it needs at least as many entries as kTopButtons.
    const int count = qMin(m_topButtons.size(), int(sizeof(kTopButtons) / sizeof(kTopButtons[0])));
    for (int i = 0; i < count; ++i) {
        m_topButtons.at(i)->setText(trMain(kRetranslatedCaptions[i]));
        m_topButtons.at(i)->setToolTip(trMain(kTopButtons[i].toolTip));
    }
}

// Each call with auto-play on starts a fresh set of timers, one for each delay, all counted from
// now. They are bound to this object, so none fires after it is destroyed.
void MainWidget::slot_showWnd()
{
    show();
    TQ_AppManager *app = TQ_AppManager::getInstance();
    if (!app->isAutoPlay())
        return;
    app->showTips(tr("All connnected devices will be played automatically."));
    for (int delay : qAsConst(s_autoPlayDelays))
        QTimer::singleShot(delay, this, &MainWidget::slot_autoPlayAllVideo);
}

void MainWidget::slot_appQuit()
{
    qCDebug(lcUi) << "MainWidget::slot_appQuit()"
                  << "程序退出";
}

void MainWidget::slot_autoPlayAllVideo()
{
    qCDebug(lcUi) << "MainWidget::slot_autoPlayAllVideo()"
                  << "启动时自动播放所有视频";
    // The page may have been deleted by uninit() while the timer was running.
    if (m_pWatchVideoWnd)
        m_pWatchVideoWnd->playAllOnlineDevices();
}

// ---- events ----

void MainWidget::mousePressEvent(QMouseEvent *event)
{
    // Calls QWidget directly, so whatever CCustomizedWidget does with a press is skipped; the
    // other mouse handlers do the same.
    QWidget::mousePressEvent(event);
}

void MainWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // While locked, the release stops here and does not reach QWidget.
    if (checkAppLocked())
        return;
    QWidget::mouseReleaseEvent(event);
}

void MainWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
}

void MainWidget::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
}

void MainWidget::keyPressEvent(QKeyEvent *event)
{
    qCDebug(lcUi) << "MainWidget::keyPressEvent()";
    QWidget::keyPressEvent(event);
}

void MainWidget::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
}

void MainWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
}

void MainWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

// The checks run from lock to question, so a locked application refuses to close without asking.
// Video is stopped only once the user has agreed, and a refused close leaves playback untouched.
void MainWidget::closeEvent(QCloseEvent *event)
{
    if (checkAppLocked()) {
        event->ignore();
        return;
    }
    // An answer other than Ok, such as dismissing the box, keeps the window open.
    if (TQ_AppManager::showQuestionBox(tr("Are you sure to quit app?")) != QMessageBox::Ok) {
        event->ignore();
        return;
    }
    // Prefers the registered main widget and falls back to this one when none is registered.
    auto *main = qobject_cast<MainWidget *>(TQ_AppManager::getMainWidget());
    if (!main)
        main = this;
    if (main->getWatchVideoWnd())
        main->getWatchVideoWnd()->stopAllVideoAction();
    event->accept();
    QWidget::closeEvent(event);
}

void MainWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
}

void MainWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
}

void MainWidget::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed, so the texts set in code have
    // to be looked up again.
    if (event->type() == QEvent::LanguageChange)
        retranslateTheUI();
    QWidget::changeEvent(event);
}
