// The main window with its top bar and pages, the login dialog and the lock,
// and the local settings page. Runs on a 1920x1080 screen.
#include "DebugLinesOn.h"
#include "ModalAnswer.h"
#include "Screenshot.h"
#include "TestHome.h"
#include "TestWait.h"
#include "app/TQ_AppManager.h"
#include "app/TQ_Entry.h"
#include "app/TQ_LoginPassword.h"
#include "live/TQ_WatchVideoWnd.h"
#include "playback/TQ_PlayBackWnd.h"
#include "store/TQ_DBManager.h"
#include "ui/framework/CTopBigButton.h"
#include "ui/framework/KTipsDialog.h"
#include "ui/framework/TQ_LogWidget.h"
#include "ui/framework/TQ_TimerWidget.h"
#include "ui/main/MainWidget.h"
#include "ui/main/TQ_LocalSetWnd.h"
#include "ui/main/TQ_LoginDlg.h"
#include "ui/main/TQ_MapWnd.h"
#include "ui_TQ_LocalSetWnd.h"
#include "ui_TQ_LoginDlg.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Keys that one save of the settings page is expected to write. recordFolderChooser deletes them
// all and looks for each one again after a folder is chosen, so a key the page gains or loses has
// to be changed here too. settingsSaveAllKeysAndReopen makes an exception for sLoginName.
const QStringList kThirteenKeys = {QStringLiteral("bAutoRunning"),
                                   QStringLiteral("nAutoConnectTime"),
                                   QStringLiteral("bAutoPlay"),
                                   QStringLiteral("bNeedLogin"),
                                   QStringLiteral("sLoginName"),
                                   QStringLiteral("sLoginPassword"),
                                   QStringLiteral("nLanguageType"),
                                   QStringLiteral("PlanRecord_RecordDir"),
                                   QStringLiteral("nPlanRecord_RecordFileTimeLength"),
                                   QStringLiteral("bPlanRecord_RecordRewriteWhenLessDisk"),
                                   QStringLiteral("nPlanRecord_RecordRewriteWhenLessDiskValue"),
                                   QStringLiteral("bPlanRecord_RecordStopWhenLessDisk"),
                                   QStringLiteral("nPlanRecord_RecordStopWhenLessDiskValue")};

// QVERIFY2 returns from this helper alone. A failed shot marks the test as failed, but the calling
// test function runs on.
void saveShot(QWidget *w, const QString &name)
{
    QVERIFY2(!saveScreenshot(w, name).isEmpty(), qPrintable(name));
}

// Selection is read from the style sheet: a button counts as selected when its style contains this
// colour. If the highlight colour changes in the button styles, this text must follow.
bool isSelectedStyle(const CTopBigButton *button)
{
    return button->styleSheet().contains(QLatin1String("#4FA3F7"));
}

// Collects the diagnostic lines that name a text.
struct DebugLines {
    // A message handler is a plain function pointer and can carry no object, so the lines live in
    // a function static. They outlast a single test, so clear the list before collecting.
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    // Stores the message and passes nothing on, so output is not printed while this handler is
    // installed. Keep the installed time short and put the old handler back.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &msg) { lines().append(msg); }
};

} // namespace

// Drives one shared main window through its public slots, its forms and simulated clicks. Qt Test
// runs the slots in the order they are declared, and the order matters: the first lock and
// password tests need a store without a password, settingsPasswordIsStoredAsHash then stores
// "Secret-1", and the login tests type it. settingsSaveAllKeysAndReopen later replaces it with
// "Secret-2". Tests that change the page, the language or a setting put it back for those that
// follow.
class TestMainWindow : public QObject {
    Q_OBJECT

    MainWidget *m_main = nullptr;
    // The manager and the store are borrowed from TQ_AppManager and are not deleted here; m_main
    // is the object this class owns.
    TQ_AppManager *m_app = nullptr;
    TQ_DBManager *m_db = nullptr;

    TQ_LocalSetWnd *settings() const { return m_main->getLocalSetWnd(); }
    // The cast gives null while no login dialog exists, which is why loginVisible() tests the
    // pointer before asking for visibility.
    TQ_LoginDlg *loginDialog() const { return qobject_cast<TQ_LoginDlg *>(m_app->loginDialog()); }
    bool loginVisible() const { return loginDialog() && loginDialog()->isVisible(); }
    QString tipText() const { return m_app->tipsDialog() ? m_app->tipsDialog()->text() : QString(); }
    // Blanks the last tip, so that a later tipText() comparison cannot be met by a message left
    // from an earlier step. Call it just before the action under test.
    void clearTip()
    {
        if (m_app->tipsDialog())
            m_app->tipsDialog()->showTipText(QString(), 1);
    }
    CTopBigButton *button(const char *name) const { return m_main->findChild<CTopBigButton *>(QLatin1String(name)); }

    // Types a password on the settings page and saves the base settings.
    void savePasswordThroughPage(const QString &password)
    {
        // Brings the settings page to the front first, so the simulated click goes to a button
        // that is on show. While the application is locked this slot opens the login instead.
        m_main->slot_btnLocalSettingClicked();
        settings()->form()->lineEdit_password->setText(password);
        QTest::mouseClick(settings()->form()->pushButton_saveBaseSetting, Qt::LeftButton);
    }
    // Locks the way a user does, including the confirmation box. A password must be stored
    // already; otherwise the slot refuses, as lockNeedsPasswordFirst shows, and the check on
    // isLocked() fails.
    void lockThroughLiveView()
    {
        // Must exist before the slot is called: a modal box holds up the call until somebody
        // answers it.
        ModalAnswer answer(QMessageBox::Ok);
        m_main->slot_btnLockScreenClicked();
        QVERIFY(m_app->isLocked());
        QCOMPARE(answer.texts().size(), 1);
        QVERIFY(answer.texts().first().contains(QLatin1String("You lock screen succeed!")));
    }
    // Expects the login dialog to be open already, so a test first calls some slot while locked.
    // The checks on the outcome are left to the caller, since both right and wrong passwords go
    // through here.
    void typeLogin(const QString &password)
    {
        QVERIFY(loginVisible());
        loginDialog()->form()->lineEdit_password->setText(password);
        QTest::mouseClick(loginDialog()->form()->pushButton_ok, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        // Tests close and hide the main window and then go on using it. With Qt's default, closing
        // the last window would ask the application to quit in the middle of the run.
        qApp->setQuitOnLastWindowClosed(false);
        // A new store means Chinese; the checks below read the English texts.
        QVERIFY(
            TQ_AppManager::getDBManager()->UpdateSysSettingValue(QStringLiteral("nLanguageType"), QStringLiteral("1")));
        // Built after the language setting is written, because the tool tips and messages compared
        // below are the English ones.
        m_main = new MainWidget(nullptr);
        sizeMainWindow(m_main);
        m_app = TQ_AppManager::getInstance();
        m_app->setMainWidget(m_main);
        m_db = TQ_AppManager::getDBManager();
        QVERIFY(m_db->isOpen());
        placeMainWindow(m_main);
        // Takes the start-up path instead of a plain show(). No login is asked for at this point,
        // so the window appears and the next line can wait for it.
        m_main->showOrAskLogin();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
    }

    void cleanupTestCase()
    {
        // The window was created without a parent, so nothing else would delete it.
        delete m_main;
        m_main = nullptr;
    }

    void init()
    {
        // Runs before each test function and before each data row. Unlocking, hiding the login and
        // showing the window means a row may leave the dialog open or the lock on, and a failed
        // check that returns early does not carry over to the next row.
        m_app->setLocked(false);
        if (loginDialog())
            loginDialog()->hide();
        if (!m_main->isVisible())
            m_main->show();
    }

    void titleSizeAndPlace()
    {
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Olvenra Vevi   V1.0.2"));
        QCOMPARE(m_main->minimumSize(), QSize(1024, 600));
        QCOMPARE(m_main->size(), QSize(1124, 700));
        const QRect desktop = QApplication::desktop()->geometry();
        // The window sits at an eighth of the free space, in integer arithmetic. On 1920x1080 that
        // is (1920 - 1124) / 8 = 99 and (1080 - 700) / 8 = 47, the fractions being dropped.
        QCOMPARE(m_main->pos(), QPoint((desktop.width() - 1124) / 8, (desktop.height() - 700) / 8));
        if (desktop.size() == QSize(1920, 1080))
            QCOMPARE(m_main->pos(), QPoint(99, 47));
        else
            QWARN("screen is not 1920x1080; checked the placement rule only");
        QVERIFY(m_main->windowFlags().testFlag(Qt::Window));
        // Without the frameless flag the window keeps the frame and title bar of the window
        // system.
        QVERIFY(!m_main->windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    void topBarWidgetsByName()
    {
        auto *top = m_main->findChild<QWidget *>(QStringLiteral("topWidget"));
        QVERIFY(top);
        QCOMPARE(top->maximumHeight(), 60);
        auto *logo = top->findChild<TQ_LogWidget *>(QStringLiteral("logWidget"));
        QVERIFY(logo);
        QCOMPARE(logo->width(), 230);
        // A label without a picture returns a null pixmap by value, so this tells a loaded logo
        // from an empty label.
        QVERIFY(!logo->logoLabel()->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(top->findChild<TQ_TimerWidget *>(QStringLiteral("timerWidget")));
        const QStringList names = {QStringLiteral("videoButton"), QStringLiteral("recordButton"),
                                   QStringLiteral("localSettingButton"), QStringLiteral("PlanRecordButton"),
                                   QStringLiteral("LockScreenButton")};
        const QStringList tips = {QStringLiteral("Live video"), QStringLiteral("Playback"),
                                  QStringLiteral("Local settings"), QStringLiteral("Plan record settings"),
                                  QStringLiteral("Lock screen")};
        // Both lists above follow the order of topButtons(), and other tests address the buttons
        // by that index. With the sizes equal, the loop leaves no button unchecked.
        QCOMPARE(m_main->topButtons().size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            auto *b = top->findChild<CTopBigButton *>(names.at(i));
            QVERIFY2(b, qPrintable(names.at(i)));
            QCOMPARE(m_main->topButtons().at(i), b);
            QCOMPARE(b->toolTip(), tips.at(i));
            QVERIFY(b->minimumWidth() >= 60);
            // The caption label has to exist but stay hidden; the bar shows icons, and the name
            // appears as a tool tip. The caption text is still kept up to date, which the language
            // test relies on.
            QVERIFY(!b->findChild<QLabel *>(QStringLiteral("label_title"))->isVisible());
            QVERIFY(!b->findChild<QLabel *>(QStringLiteral("label_icon"))->pixmap(Qt::ReturnByValue).isNull());
        }
    }

    void fourPagesInOrder()
    {
        QStackedWidget *stack = m_main->pageStack();
        QVERIFY(stack);
        QCOMPARE(stack->count(), 4);
        // The indexes are a contract for the rest of the tests: 0 is live video, 1 playback, 2
        // local settings and 3 the map. Inserting a page would shift the numbers compared
        // elsewhere.
        QCOMPARE(stack->widget(0), static_cast<QWidget *>(m_main->getWatchVideoWnd()));
        QCOMPARE(stack->widget(1), static_cast<QWidget *>(m_main->getPlayBackWnd()));
        QCOMPARE(stack->widget(2), static_cast<QWidget *>(m_main->getLocalSetWnd()));
        QCOMPARE(stack->widget(3), static_cast<QWidget *>(m_main->getMapWnd()));
        QVERIFY(qobject_cast<TQ_WatchVideoWnd *>(stack->widget(0)));
        QVERIFY(qobject_cast<TQ_PlayBackWnd *>(stack->widget(1)));
        QVERIFY(qobject_cast<TQ_LocalSetWnd *>(stack->widget(2)));
        QVERIFY(qobject_cast<TQ_MapWnd *>(stack->widget(3)));
        // Holds because no earlier test has left the live page since the window was built.
        QCOMPARE(stack->currentIndex(), 0);
    }

    void topBarSwitchesPages_data()
    {
        // Here the page index and the button index happen to agree, but they are separate columns
        // because they count different lists. The live row comes last, so the window is back on
        // page 0 for the next test.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("selected");
        QTest::newRow("playback") << "recordButton" << 1 << 1;
        QTest::newRow("settings") << "localSettingButton" << 2 << 2;
        QTest::newRow("live") << "videoButton" << 0 << 0;
    }

    void topBarSwitchesPages()
    {
        QFETCH(QString, name);
        QFETCH(int, page);
        QFETCH(int, selected);
        // The counter grows over the whole run, so the difference is compared and not the count
        // itself.
        const int updatesBefore = m_main->getPlayBackWnd()->updateCount();
        CTopBigButton *b = m_main->findChild<CTopBigButton *>(name);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(m_main->pageStack()->currentIndex(), page);
        // Checks the other buttons as well as the clicked one. For the settings row button 2 must
        // be highlighted and 0, 1, 3 and 4 must not, so a highlight left from the previous row is
        // caught.
        for (int i = 0; i < m_main->topButtons().size(); ++i)
            QCOMPARE(isSelectedStyle(m_main->topButtons().at(i)), i == selected);
        // The button reports press and release: the playback page rebuilds its lists twice.
        QCOMPARE(m_main->getPlayBackWnd()->updateCount() - updatesBefore, page == 1 ? 2 : 0);
    }

    void mapSlotsShowMapPage()
    {
        // The map has no button among the five of the top bar, so its slot is called directly.
        m_main->slot_btnMapClicked();
        QCOMPARE(m_main->pageStack()->currentIndex(), 3);
        m_main->slot_btnLivingVideoClicked();
        QCOMPARE(m_main->pageStack()->currentIndex(), 0);
    }

    void planRecordOpensDialog()
    {
        ModalAnswer answer;
        // Names the dialog to be rejected before the slot opens it. Otherwise the modal dialog
        // would keep slot_btnPlanRecordClicked() from returning.
        answer.m_rejectNames = QStringList{QStringLiteral("TQ_LocalPlanRecordDlg")};
        m_main->slot_btnPlanRecordClicked();
        QCOMPARE(answer.dialogs(), QStringList{QStringLiteral("TQ_LocalPlanRecordDlg")});
    }

    void quitQuestionOnClose()
    {
        // With Cancel the close event is refused: close() returns false and the window stays.
        // After the switch to Ok the same question lets it close. The texts add up over both
        // tries, hence the size of 2 further down.
        ModalAnswer answer(QMessageBox::Cancel);
        QVERIFY(!m_main->close());
        QVERIFY(m_main->isVisible());
        QCOMPARE(answer.texts(), QStringList{QStringLiteral("Are you sure to quit app?")});
        answer.setButton(QMessageBox::Ok);
        QVERIFY(m_main->close());
        QVERIFY(!m_main->isVisible());
        QCOMPARE(answer.texts().size(), 2);
        // Shown again and waited for, because the tests that follow click into this window.
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
    }

    void autoPlayTipAndTimers()
    {
        QVERIFY(m_db->UpdateSysSettingValue(QStringLiteral("bAutoPlay"), QStringLiteral("1")));
        const QList<int> saved = MainWidget::autoPlayDelaysMs();
        // Shortens the three delays to 50, 100 and 150 ms, so the timers have run after a fraction
        // of a second. The values belong to the class and not to one window, so the old ones must
        // be put back.
        MainWidget::setAutoPlayDelaysMs({50, 100, 150});
        DebugLines::lines().clear();
        DebugLinesOn debugLines("veldanor.ui");
        // Installed before slot_showWnd() starts the timers, so that the first line cannot be
        // missed. The slot leaves no other trace that this test reads: each call is counted by the
        // diagnostic line that names it.
        QtMessageHandler old = qInstallMessageHandler(DebugLines::handler);
        m_main->slot_showWnd();
        // The result is kept and checked later. A QVERIFY here would return at once on failure and
        // leave the handler, the short delays and the auto-play setting in place for the other
        // tests.
        const bool allThree = testsupport::waitUntil(
            [] { return DebugLines::lines().filter(QStringLiteral("slot_autoPlayAllVideo")).size() >= 3; });
        testsupport::runFor(100); // room for a fourth, were one due
        qInstallMessageHandler(old);
        MainWidget::setAutoPlayDelaysMs(saved);
        QVERIFY(m_db->UpdateSysSettingValue(QStringLiteral("bAutoPlay"), QStringLiteral("0")));
        QVERIFY(allThree);
        QCOMPARE(tipText(), QStringLiteral("All connnected devices will be played automatically."));
        QCOMPARE(DebugLines::lines().filter(QStringLiteral("slot_autoPlayAllVideo")).size(), 3);
        clearTip();
    }

    void lockNeedsPasswordFirst()
    {
        // Guards the order of the tests: the refusal can be seen only while no password is stored,
        // so this must run before settingsPasswordIsStoredAsHash.
        QVERIFY(m_db->getSettingValue(QStringLiteral("sLoginPassword")).isEmpty());
        ModalAnswer answer(QMessageBox::Ok);
        m_main->slot_btnLockScreenClicked();
        QVERIFY(!m_app->isLocked());
        QCOMPARE(answer.texts().size(), 1);
        QVERIFY(answer.texts().first().contains(QLatin1String("password")));
    }

    void settingsPasswordEmptyWithNoneStored()
    {
        clearTip();
        // An empty field is an error only while nothing is stored. Once a password exists, the
        // same input means "keep it", which the next test checks.
        savePasswordThroughPage(QString());
        QCOMPARE(tipText(), QStringLiteral("Input password cannot be empty!"));
        QVERIFY(m_db->getSettingValue(QStringLiteral("sLoginPassword")).isEmpty());
    }

    void settingsPasswordIsStoredAsHash()
    {
        clearTip();
        savePasswordThroughPage(QStringLiteral("Secret-1"));
        QCOMPARE(tipText(), QStringLiteral("Save the information successfully!"));
        const QString stored = m_db->getSettingValue(QStringLiteral("sLoginPassword"));
        // Three separate checks: the value has the form of a hash, it does not contain the typed
        // text, and it still accepts the right password. The login tests below depend on this
        // stored "Secret-1".
        QVERIFY(login_password::isHashed(stored));
        QVERIFY(!stored.contains(QLatin1String("Secret-1")));
        QCOMPARE(login_password::check(QStringLiteral("Secret-1"), stored), login_password::Check::Right);
        // The field never shows the stored value.
        QCOMPARE(settings()->form()->lineEdit_password->text(), QString());
        // Left empty, the stored password stays as it is.
        clearTip();
        savePasswordThroughPage(QString());
        QCOMPARE(tipText(), QStringLiteral("Save the information successfully!"));
        QCOMPARE(m_db->getSettingValue(QStringLiteral("sLoginPassword")), stored);
    }

    void settingsShowPasswordRevealsTypedOnly()
    {
        QLineEdit *field = settings()->form()->lineEdit_password;
        // Puts the page back to its stored state first, so the click on the show button starts
        // from hidden text.
        settings()->slot_updateUI();
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QTest::mouseClick(settings()->form()->pushButton_showPassword, Qt::LeftButton);
        QCOMPARE(field->echoMode(), QLineEdit::Normal);
        // A password is stored by now, so an empty display in Normal mode shows that revealing
        // uncovers what was typed and not what is kept in the store.
        QCOMPARE(field->displayText(), QString());
        field->setText(QStringLiteral("typed"));
        QCOMPARE(field->displayText(), QStringLiteral("typed"));
        QTest::mouseClick(settings()->form()->pushButton_showPassword, Qt::LeftButton);
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        settings()->slot_updateUI();
    }

    void lockedRoutesEverySlotToLogin_data()
    {
        // Each row gives the receiver, the signature of one of its slots and whether the call
        // clears the button highlight although locked. A new slot that must be held back by the
        // lock gets a row here; a signature unknown to the receiver fails the row at the index
        // check.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<bool>("resetsStyles");
        // The main window's page, plan-record and lock slots also put every top button back to normal.
        for (const char *s :
             {"slot_btnLivingVideoClicked()", "slot_btnPlayBackClicked()", "slot_btnLocalSettingClicked()",
              "slot_btnPlanRecordClicked()", "slot_btnLockScreenClicked()"})
            QTest::newRow(s) << "main" << s << true;
        // These slots of the main window also lead to the login, but leave the highlight as it
        // was.
        for (const char *s : {"slot_btnStartAllClicked()", "slot_btnStopAllClicked()", "slot_btnMapClicked()",
                              "slot_btnCloudLoginClicked()"})
            QTest::newRow(s) << "main" << s << false;
        // Covers slots with bool, int and QString arguments as well as those without any; the test
        // picks a fitting argument from the signature.
        for (const char *s : {"slot_checkboxAutoRunningChecked(bool)",
                              "slot_checkboxAutoPlayChecked(bool)",
                              "slot_checkboxNeedLoginChecked(bool)",
                              "slot_btnBaseSettingSaveClicked()",
                              "slot_showPwd()",
                              "slot_btnRecordSettingSaveClicked()",
                              "slot_btnBaseSettingClicked()",
                              "slot_btnRecordSettingClicked()",
                              "slot_btnAboutClicked()",
                              "slot_btnRecordPathChooseClicked()",
                              "slot_btnRecordTimeClicked()",
                              "slot_btnLanguageSettingClicked()",
                              "slot_comboxLanguageIndexChanged(int)",
                              "slot_comboxVideoDisplayModeIndexChanged(int)",
                              "slot_comboxRecordTimeValueChange(QString)",
                              "slot_comboxRewriteRecordValueChange(QString)",
                              "slot_comboxStopRecordValueChange(QString)",
                              "slot_checkboxRewriteRecordClicked(bool)",
                              "slot_checkboxStopRecordClicked(bool)",
                              "slot_btnShowPasswordClicked()"})
            QTest::newRow(s) << "settings" << s << false;
        for (const char *s : {"slot_btnLocalPlanRecordClicked()", "slot_btnLockAppClicked()"})
            QTest::newRow(s) << "live" << s << false;
    }

    void lockedRoutesEverySlotToLogin()
    {
        QFETCH(QString, target);
        QFETCH(QString, slot);
        QFETCH(bool, resetsStyles);
        // The login has something to check against only when a password is stored, so the test
        // insists on the one from settingsPasswordIsStoredAsHash.
        QVERIFY(!m_db->getSettingValue(QStringLiteral("sLoginPassword")).isEmpty());
        // Sets the starting point for the checks below: page 0 is current and button 0 is
        // highlighted. It has to come before the lock, after which the slot would open the login
        // instead.
        m_main->slot_btnLivingVideoClicked();
        m_app->setLocked(true);
        QObject *receiver = target == QLatin1String("main")       ? static_cast<QObject *>(m_main)
                            : target == QLatin1String("settings") ? static_cast<QObject *>(settings())
                                                                  : static_cast<QObject *>(m_main->getWatchVideoWnd());
        const QMetaObject *meta = receiver->metaObject();
        // Looks the slot up by its text, so one test body serves three classes. Normalizing brings
        // the signature into the form in which moc stores it.
        const int index = meta->indexOfMethod(QMetaObject::normalizedSignature(qPrintable(slot)));
        QVERIFY2(index >= 0, qPrintable(slot));
        const QMetaMethod method = meta->method(index);
        // Stays empty for a slot without parameters, which then falls through to the plain invoke.
        const QByteArray firstType =
            method.parameterCount() ? QByteArray(method.parameterTypes().first()) : QByteArray();
        // The language and the display mode are taken as witnesses. If a locked slot did its work
        // after all, the argument 1 given to the two combo box slots could show up in these
        // values.
        const QString before = m_db->getSettingValue(QStringLiteral("nLanguageType"));
        const bool rgbBefore = m_app->isAllowRGB();

        // Nothing should need an answer here. If a slot did open a box or the plan-record dialog,
        // this answers it, so the row fails on the checks for texts and dialogs instead of
        // hanging.
        ModalAnswer answer(QMessageBox::Ok);
        answer.m_rejectNames = QStringList{QStringLiteral("TQ_LocalPlanRecordDlg")};
        bool ok;
        // The argument type must match the signature exactly or invoke() returns false. The direct
        // connection runs the slot inside the call, so its effects are there when the checks
        // begin.
        if (firstType == "bool")
            ok = method.invoke(receiver, Qt::DirectConnection, Q_ARG(bool, true));
        else if (firstType == "int")
            ok = method.invoke(receiver, Qt::DirectConnection, Q_ARG(int, 1));
        else if (firstType == "QString")
            ok = method.invoke(receiver, Qt::DirectConnection, Q_ARG(QString, QStringLiteral("5")));
        else
            ok = method.invoke(receiver, Qt::DirectConnection);
        QVERIFY(ok);

        QVERIFY2(loginVisible(), qPrintable(slot));
        QVERIFY(loginDialog()->isModal());
        QVERIFY(m_app->isLocked());
        QCOMPARE(m_main->pageStack()->currentIndex(), 0);
        QVERIFY(answer.texts().isEmpty());
        QVERIFY(answer.dialogs().isEmpty());
        QCOMPARE(m_db->getSettingValue(QStringLiteral("nLanguageType")), before);
        QCOMPARE(m_app->isAllowRGB(), rgbBefore);
        // With resetsStyles no button may be highlighted; without it button 0 alone keeps its
        // highlight. So slot_btnPlayBackClicked() leaves none, while slot_btnMapClicked() leaves
        // the live button as it was.
        for (int i = 0; i < m_main->topButtons().size(); ++i)
            QCOMPARE(isSelectedStyle(m_main->topButtons().at(i)), i == 0 && !resetsStyles);
        m_app->setLocked(false);
    }

    void lockedCloseOpensLoginWithoutQuestion()
    {
        m_app->setLocked(true);
        // Ok would let the window close if the question were asked. That it stays open, with no
        // text recorded, shows that the lock is looked at before the question.
        ModalAnswer answer(QMessageBox::Ok);
        QVERIFY(!m_main->close());
        QVERIFY(m_main->isVisible());
        QVERIFY(loginVisible());
        QVERIFY(answer.texts().isEmpty());
    }

    void loginRefuses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("wrong") << "nope";
        // Differs from the stored "Secret-1" in the first letter only, so the comparison has to
        // respect case.
        QTest::newRow("letter case") << "secret-1";
        QTest::newRow("empty") << "";
        // Read when the rows are built, just before loginRefuses runs, so it is the real hash.
        // Typing the stored text must not count as the password, even though old plain values are
        // compared as text.
        QTest::newRow("stored hash typed") << m_db->getSettingValue(QStringLiteral("sLoginPassword"));
    }

    void loginRefuses()
    {
        QFETCH(QString, typed);
        lockThroughLiveView();
        // While locked this opens the login and does not switch the page, so the index checked at
        // the end is still 0.
        m_main->slot_btnPlayBackClicked();
        clearTip();
        typeLogin(typed);
        QVERIFY(loginVisible());
        QVERIFY(m_app->isLocked());
        QCOMPARE(tipText(), QStringLiteral("Login failed, the username or password is error!"));
        // A refused attempt leaves the typed text in the field and the dialog open, so the user
        // can correct it. init() hides the dialog before the next row.
        QCOMPARE(loginDialog()->form()->lineEdit_password->text(), typed);
        QCOMPARE(m_main->pageStack()->currentIndex(), 0);
    }

    void loginRightPasswordUnlocks()
    {
        lockThroughLiveView();
        m_main->slot_btnLocalSettingClicked();
        QVERIFY(loginVisible());
        // The dialog opens with empty fields each time.
        QCOMPARE(loginDialog()->form()->lineEdit_password->text(), QString());
        // Asks whether the field is hidden within its dialog, whatever the state of the dialog
        // itself. Only the password is asked for, though the failure text also speaks of a
        // username.
        QVERIFY(!loginDialog()->form()->lineEdit_username->isVisibleTo(loginDialog()));
        QCOMPARE(loginDialog()->windowTitle(), QStringLiteral("Login"));
        saveShot(loginDialog(), QStringLiteral("login_dialog"));
        // Hidden on purpose, so that the later visibility check proves that a successful login
        // brings the main window up.
        m_main->hide();
        typeLogin(QStringLiteral("Secret-1"));
        QVERIFY(!QGuiApplication::overrideCursor()); // the wait cursor of the check is gone
        QVERIFY(!loginVisible());
        QVERIFY(!m_app->isLocked());
        QVERIFY(m_main->isVisible());
        // The same slot that led to the login at the start of the test now switches the page,
        // which shows that the lock is really gone.
        m_main->slot_btnLocalSettingClicked();
        QCOMPARE(m_main->pageStack()->currentIndex(), 2);
        m_main->slot_btnLivingVideoClicked();
    }

    void loginCancelKeepsLock()
    {
        lockThroughLiveView();
        m_main->slot_btnPlayBackClicked();
        QVERIFY(loginVisible());
        // Cancel closes the dialog but gives no way in: the application stays locked, and the next
        // slot call opens the login again.
        QTest::mouseClick(loginDialog()->form()->pushButton_cancel, Qt::LeftButton);
        QVERIFY(!loginVisible());
        QVERIFY(m_app->isLocked());
        // Escape does not close the dialog either.
        m_main->slot_btnPlayBackClicked();
        QTest::keyClick(loginDialog(), Qt::Key_Escape);
        QVERIFY(loginVisible());
    }

    void loginUpgradesOldPlainPassword()
    {
        // Kept so the test can hand the store back with the password it found.
        const QString hashed = m_db->getSettingValue(QStringLiteral("sLoginPassword"));
        // Writes a value in the old form, straight into the store and past the page, which would
        // have hashed it. The login has to accept it once as plain text and replace it by a hash.
        QVERIFY(m_db->UpdateSysSettingValue(QStringLiteral("sLoginPassword"), QStringLiteral("old-plain")));
        m_app->setLocked(true);
        m_main->slot_btnPlayBackClicked();
        typeLogin(QStringLiteral("old-plain"));
        QVERIFY(!m_app->isLocked());
        const QString stored = m_db->getSettingValue(QStringLiteral("sLoginPassword"));
        QVERIFY(login_password::isHashed(stored));
        QCOMPARE(login_password::check(QStringLiteral("old-plain"), stored), login_password::Check::Right);
        // A later save of the page keeps the new hash instead of writing the plain text back.
        QVERIFY(settings()->saveDataToDB());
        QCOMPARE(m_db->getSettingValue(QStringLiteral("sLoginPassword")), stored);
        // The hash works on the next lock as well.
        lockThroughLiveView();
        m_main->slot_btnPlayBackClicked();
        typeLogin(QStringLiteral("old-plain"));
        QVERIFY(!m_app->isLocked());
        // Puts the earlier hash back behind the page's back, then saves the page. The comparison
        // at the end shows that a save with no typed password keeps what is in the store and not a
        // value the page read earlier.
        QVERIFY(m_db->UpdateSysSettingValue(QStringLiteral("sLoginPassword"), hashed));
        QVERIFY(settings()->saveDataToDB());
        QCOMPARE(m_db->getSettingValue(QStringLiteral("sLoginPassword")), hashed);
    }

    void settingsSaveAllKeysAndReopen()
    {
        m_main->slot_btnLocalSettingClicked();
        Ui::TQ_LocalSetWnd *f = settings()->form();
        const QString recordDir = QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/recordings");
        // Unchecking first gives a known state, so the click ends at checked whatever was stored
        // before. The click then takes the same way as a user's.
        f->checkBox_autoPlay->setChecked(false);
        QTest::mouseClick(f->checkBox_autoPlay, Qt::LeftButton);
        f->checkBox_needLogin->setChecked(false);
        QTest::mouseClick(f->checkBox_needLogin, Qt::LeftButton);
        // The two radio buttons exclude each other, so rewrite is stored as 1 and stop as 0. The
        // limits of both are still saved, 3 and 7, so the one not in use is not lost.
        QTest::mouseClick(f->radioButton_rewriteRecord, Qt::LeftButton);
        f->comboBox_rewriteRecord->setCurrentText(QStringLiteral("3"));
        f->comboBox_stopRecord->setCurrentText(QStringLiteral("7"));
        f->comboBox_recordFileTimeLength->setCurrentText(QStringLiteral("45"));
        f->lineEdit_recordPath->setText(recordDir);
        clearTip();
        // The page has two save buttons, each clicked once here; the tip is checked for the first.
        QTest::mouseClick(f->pushButton_saveRecordPath, Qt::LeftButton);
        QCOMPARE(tipText(), QStringLiteral("Save the information successfully!"));
        f->lineEdit_password->setText(QStringLiteral("Secret-2"));
        QTest::mouseClick(f->pushButton_saveBaseSetting, Qt::LeftButton);

        // A second store on the same file reads what the page wrote.
        TQ_DBManager reopened(QFileInfo(m_db->databasePath()).absolutePath());
        QVERIFY(reopened.isOpen());
        const QMap<QString, QString> all = reopened.GetAllSettingValues();
        // The password is left out, because its hash is tested with check() and not compared as
        // text. sLoginName is left out too, as the page has no value for it here.
        const QMap<QString, QString> expected = {
            {QStringLiteral("bAutoRunning"), QStringLiteral("0")},
            {QStringLiteral("nAutoConnectTime"), QStringLiteral("0")},
            {QStringLiteral("bAutoPlay"), QStringLiteral("1")},
            {QStringLiteral("bNeedLogin"), QStringLiteral("1")},
            {QStringLiteral("nLanguageType"), m_db->getSettingValue(QStringLiteral("nLanguageType"))},
            {QStringLiteral("PlanRecord_RecordDir"), recordDir},
            {QStringLiteral("nPlanRecord_RecordFileTimeLength"), QStringLiteral("45")},
            {QStringLiteral("bPlanRecord_RecordRewriteWhenLessDisk"), QStringLiteral("1")},
            {QStringLiteral("nPlanRecord_RecordRewriteWhenLessDiskValue"), QStringLiteral("3")},
            {QStringLiteral("bPlanRecord_RecordStopWhenLessDisk"), QStringLiteral("0")},
            {QStringLiteral("nPlanRecord_RecordStopWhenLessDiskValue"), QStringLiteral("7")},
        };
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(all.value(it.key()), it.value());
        QCOMPARE(login_password::check(QStringLiteral("Secret-2"), all.value(QStringLiteral("sLoginPassword"))),
                 login_password::Check::Right);
        for (const QString &key : kThirteenKeys) {
            if (key != QLatin1String("sLoginName"))
                QVERIFY2(all.contains(key), qPrintable(key));
        }

        // A new page shows the stored values.
        TQ_LocalSetWnd page(nullptr);
        Ui::TQ_LocalSetWnd *g = page.form();
        QVERIFY(g->checkBox_autoPlay->isChecked());
        QVERIFY(g->checkBox_needLogin->isChecked());
        QVERIFY(g->radioButton_rewriteRecord->isChecked());
        QVERIFY(!g->radioButton_stopRecord->isChecked());
        QCOMPARE(g->comboBox_rewriteRecord->currentText(), QStringLiteral("3"));
        QCOMPARE(g->comboBox_stopRecord->currentText(), QStringLiteral("7"));
        QCOMPARE(g->comboBox_recordFileTimeLength->currentText(), QStringLiteral("45"));
        QCOMPARE(g->lineEdit_recordPath->text(), recordDir);
        QCOMPARE(g->lineEdit_password->text(), QString());
        QVERIFY(g->lineEdit_password->echoMode() == QLineEdit::Password);

        // Back to no login at start-up for the tests below.
        QTest::mouseClick(f->checkBox_needLogin, Qt::LeftButton);
        QVERIFY(settings()->saveDataToDB());
        QCOMPARE(m_db->getSettingValue(QStringLiteral("bNeedLogin")), QStringLiteral("0"));
        m_main->slot_btnLivingVideoClicked();
    }

    void settingsSaveReportsFailedWrite()
    {
        const QString path = m_db->databasePath();
        const QByteArray native = QFile::encodeName(path);
        // Makes the file read-only for its owner. The mode is looked at when a file is opened, so
        // the store has to be closed and opened again before writes begin to fail. The test needs
        // an ordinary user, since root may write in spite of the mode.
        QCOMPARE(::chmod(native.constData(), 0400), 0);
        m_db->closeDB();
        QVERIFY(m_db->reopen());
        m_main->slot_btnLocalSettingClicked();
        clearTip();
        QTest::mouseClick(settings()->form()->pushButton_saveBaseSetting, Qt::LeftButton);
        // Saved before the file is made writable again, and compared after that. If the comparison
        // came first, a failure would leave the following tests with a store they cannot write.
        const QString tip = tipText();
        QCOMPARE(::chmod(native.constData(), 0600), 0);
        m_db->closeDB();
        QVERIFY(m_db->reopen());
        QCOMPARE(tip, QStringLiteral("Failed to save the information!"));
        // A save that succeeds shows that the store works normally again.
        QVERIFY(settings()->saveDataToDB());
        m_main->slot_btnLivingVideoClicked();
    }

    void settingsRecordSaveRefusesEmptyPath()
    {
        m_main->slot_btnLocalSettingClicked();
        const QString before = m_db->getSettingValue(QStringLiteral("PlanRecord_RecordDir"));
        settings()->form()->lineEdit_recordPath->setText(QString());
        clearTip();
        QTest::mouseClick(settings()->form()->pushButton_saveRecordPath, Qt::LeftButton);
        QCOMPARE(tipText(), QStringLiteral("Record path can't be empty!"));
        QCOMPARE(m_db->getSettingValue(QStringLiteral("PlanRecord_RecordDir")), before);
        // The refused save left the field empty. Updating the page brings the stored path back,
        // and the next line confirms it.
        settings()->slot_updateUI();
        QCOMPARE(settings()->form()->lineEdit_recordPath->text(), before);
        m_main->slot_btnLivingVideoClicked();
    }

    void settingsDisplayModeSetsAllowRgb()
    {
        QComboBox *mode = settings()->form()->comboBox_videoShowMode;
        QCOMPARE(mode->count(), 2);
        QCOMPARE(mode->itemText(0), QStringLiteral("GPU Display"));
        // The change of index is enough, with no save button: index 1 allows RGB and is written to
        // the ini file at once, index 0 takes it back. The test ends on 0, the GPU display.
        mode->setCurrentIndex(1);
        QVERIFY(m_app->isAllowRGB());
        QSettings ini(TQ_AppManager::sysConfigPath(), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("APP_COMMON_SETTING/IS_APP_ALLOW_RGB")).toInt(), 1);
        mode->setCurrentIndex(0);
        QVERIFY(!m_app->isAllowRGB());
    }

    void languageSwitchRetranslatesMainWindow()
    {
        QComboBox *language = settings()->form()->comboBox_language;
        // The combo box index is not the language number. languageTypes() holds the number for
        // each entry, so the position of 0 for Chinese and 1 for English is looked up and not
        // assumed.
        const int chinese = settings()->languageTypes().indexOf(0);
        const int english = settings()->languageTypes().indexOf(1);
        QVERIFY(chinese >= 0 && english >= 0);
        language->setCurrentIndex(english);
        QApplication::processEvents();
        CTopBigButton *live = button("videoButton");
        QCOMPARE(live->toolTip(), QStringLiteral("Live video"));

        language->setCurrentIndex(chinese);
        // Polls while events are processed, because the widgets take their new texts when the
        // language change event reaches them. The checks after it rely on that having happened.
        QTRY_COMPARE(live->toolTip(), QString::fromUtf8("实时视频"));
        QCOMPARE(m_db->getSettingValue(QStringLiteral("nLanguageType")), QStringLiteral("0"));
        QCOMPARE(settings()->form()->groupBox_baseSetting->title(), QString::fromUtf8("基本设置"));
        // Captions are hidden but translated as well; the plan-record one now reads like its tip.
        QCOMPARE(button("PlanRecordButton")->text(), QString::fromUtf8("录像计划设置"));
        // The window title is the same in both languages.
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Olvenra Vevi   V1.0.2"));
        m_main->slot_btnLocalSettingClicked();
        saveShot(m_main, QStringLiteral("main_window_settings_chinese"));

        // English must be back before the test ends, since later tests compare English tips and
        // captions.
        language->setCurrentIndex(english);
        QTRY_COMPARE(live->toolTip(), QStringLiteral("Live video"));
        QCOMPARE(m_db->getSettingValue(QStringLiteral("nLanguageType")), QStringLiteral("1"));
        m_main->slot_btnLivingVideoClicked();
    }

    void startUpChoosesLoginOrWindow_data()
    {
        QTest::addColumn<bool>("needLogin");
        QTest::addColumn<bool>("passwordStored");
        QTest::addColumn<bool>("windowShown");
        QTest::addColumn<bool>("loginShown");
        // A login is asked for only when the setting is on and a password exists. With the setting
        // on but no password, the window opens, as nobody could log in otherwise, and a tip speaks
        // of the password.
        QTest::newRow("no login") << false << true << true << false;
        QTest::newRow("login") << true << true << false << true;
        QTest::newRow("login without password") << true << false << true << false;
    }

    void startUpChoosesLoginOrWindow()
    {
        QFETCH(bool, needLogin);
        QFETCH(bool, passwordStored);
        QFETCH(bool, windowShown);
        QFETCH(bool, loginShown);
        // Needed to put the password back in the row that deletes it; an empty value could not be
        // restored, so the test stops early in that case.
        const QString hashed = m_db->getSettingValue(QStringLiteral("sLoginPassword"));
        QVERIFY(!hashed.isEmpty());
        QVERIFY(m_db->UpdateSysSettingValue(QStringLiteral("bNeedLogin"), needLogin ? "1" : "0"));
        if (!passwordStored)
            QVERIFY(m_db->deleteSysSetting(QStringLiteral("sLoginPassword")));
        // Hidden first, so that a visible window afterwards was shown by showOrAskLogin().
        m_main->hide();
        clearTip();
        m_main->showOrAskLogin();
        // The outcome is stored, the settings are restored, and only then are the checks made. A
        // failing row thus leaves neither the login switched on nor the password missing.
        const bool shown = m_main->isVisible();
        const bool login = loginVisible();
        const QString tip = tipText();
        QVERIFY(m_db->UpdateSysSettingValue(QStringLiteral("bNeedLogin"), QStringLiteral("0")));
        if (!passwordStored)
            QVERIFY(m_db->UpdateSysSettingValue(QStringLiteral("sLoginPassword"), hashed));
        QCOMPARE(shown, windowShown);
        QCOMPARE(login, loginShown);
        if (needLogin && !passwordStored)
            QVERIFY(tip.contains(QLatin1String("password")));
    }

    void recordFolderChooser_data()
    {
        QTest::addColumn<bool>("recording");
        QTest::addColumn<QString>("answer"); // empty: Cancel
        QTest::newRow("recording") << true << "chosen";
        QTest::newRow("cancel") << false << "";
        QTest::newRow("folder chosen") << false << "chosen";
    }

    // Refused while a camera records; otherwise every setting of the page is
    // written, the chosen folder or, after Cancel, the one shown before.
    void recordFolderChooser()
    {
        QFETCH(bool, recording);
        QFETCH(QString, answer);
        const QString chosen = QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/chosen-records");
        // The word in the data row is just a mark. The real path depends on HOME, so it is put in
        // here, while an empty answer stays empty and stands for Cancel.
        if (!answer.isEmpty())
            answer = chosen;
        QVERIFY(m_db->UpdateSysSettingValue(QStringLiteral("sLoginName"), QStringLiteral("admin")));
        // Every text setting has a value, so every one of the thirteen can be seen written.
        if (m_db->getSettingValue(QStringLiteral("sLoginPassword")).isEmpty())
            QVERIFY(m_db->UpdateSysSettingValue(QStringLiteral("sLoginPassword"),
                                                login_password::hash(QStringLiteral("Before-1"))));
        if (m_db->getSettingValue(QStringLiteral("PlanRecord_RecordDir")).isEmpty())
            QVERIFY(m_db->UpdateSysSettingValue(QStringLiteral("PlanRecord_RecordDir"),
                                                QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/records")));
        // Loads the values prepared above into the page and saves them once, so each of the
        // thirteen keys has a value. The loop below stops the test if one is empty, since a
        // missing key could not be told from a blank one.
        settings()->loadDataFromDB();
        QVERIFY(settings()->saveDataToDB());
        m_main->slot_btnLocalSettingClicked();
        Ui::TQ_LocalSetWnd *f = settings()->form();
        QMap<QString, QString> before;
        for (const QString &key : kThirteenKeys) {
            before.insert(key, m_db->getSettingValue(key));
            QVERIFY2(!before.value(key).isEmpty(), qPrintable(key));
        }
        const QString shownDir = f->lineEdit_recordPath->text();
        QCOMPARE(shownDir, before.value(QStringLiteral("PlanRecord_RecordDir")));
        f->lineEdit_password->setText(QStringLiteral("Chooser-1"));
        // Takes the typed password into the page without writing it to the store. A later save by
        // the folder button must then store its hash.
        QVERIFY(settings()->getUIInput()); // a new password waits to be stored
        // With the keys gone from the store, a key found after the click was written by that
        // click.
        for (const QString &key : kThirteenKeys)
            QVERIFY(m_db->deleteSysSetting(key));

        // Stands in for a camera that records or does not, so no video is needed.
        m_app->setRecordingProbe([recording] { return recording; });
        QStringList asked;
        QWidget *askedParent = nullptr;
        // Replaces the modal folder dialog and notes how it was asked. The function refers to
        // local variables of this test, so it must be taken out again before the test returns.
        settings()->setDirectoryChooser([&](QWidget *parent, const QString &caption, const QString &start) {
            askedParent = parent;
            asked << caption << start;
            return answer;
        });
        clearTip();
        ModalAnswer box(QMessageBox::Ok);
        QTest::mouseClick(f->pushButton_choosePath, Qt::LeftButton);
        // The results are copied first because the clean-up below overwrites the store and the
        // page. The checks come last, so a failure among them cannot leave the chooser or the
        // fixed probe installed.
        const QMap<QString, QString> after = m_db->GetAllSettingValues();
        const QString shownAfter = f->lineEdit_recordPath->text();
        const QString tip = tipText();

        // Back to the state the other checks expect.
        settings()->setDirectoryChooser(nullptr);
        // The probe asks the live page again whether any video is recording. It looks the window
        // up on each call and answers false when there is none.
        m_app->setRecordingProbe([] {
            auto *main = qobject_cast<MainWidget *>(TQ_AppManager::getMainWidget());
            return main && main->getWatchVideoWnd() && main->getWatchVideoWnd()->isAnyVideoRecording();
        });
        for (auto it = before.begin(); it != before.end(); ++it)
            QVERIFY(m_db->UpdateSysSettingValue(it.key(), it.value()));
        // The name was added for this test alone. Reading the store into the page afterwards also
        // replaces the values left over from the chooser.
        QVERIFY(m_db->deleteSysSetting(QStringLiteral("sLoginName")));
        settings()->loadDataFromDB();
        settings()->slot_updateUI();
        m_main->slot_btnLivingVideoClicked();

        // While recording, the refusal comes before anything else: the message is shown, the
        // chooser is never asked, no key is written and the path on the page stays.
        if (recording) {
            QCOMPARE(box.texts(), QStringList{QStringLiteral("Turn off the recording before changing the path!")});
            QVERIFY(asked.isEmpty());
            for (const QString &key : kThirteenKeys)
                QVERIFY2(!after.contains(key), qPrintable(key));
            QCOMPARE(shownAfter, shownDir);
            return;
        }
        QVERIFY(box.texts().isEmpty());
        // The caption and start folder were noted as two entries. The extra parentheses keep the
        // comma inside the braces from splitting the macro's arguments.
        QCOMPARE(asked, (QStringList{QStringLiteral("Open Directory"), QStringLiteral("/Data")}));
        QCOMPARE(askedParent, static_cast<QWidget *>(settings()));
        QCOMPARE(tip, QString());
        // After Cancel the path shown before is written and not the empty answer. In the row with
        // a choice it is HOME followed by /chosen-records.
        const QString wantedDir = answer.isEmpty() ? shownDir : chosen;
        QCOMPARE(shownAfter, wantedDir);
        for (const QString &key : kThirteenKeys) {
            QVERIFY2(after.contains(key), qPrintable(key));
            if (key == QLatin1String("PlanRecord_RecordDir"))
                QCOMPARE(after.value(key), wantedDir);
            else if (key == QLatin1String("sLoginPassword"))
                QCOMPARE(login_password::check(QStringLiteral("Chooser-1"), after.value(key)),
                         login_password::Check::Right);
            else
                QCOMPARE(after.value(key), before.value(key));
        }
    }

    void screenshots()
    {
        // Runs last, when the language is English and the settings are restored, so the pictures
        // show the usual state. The map is reached through its slot for want of a button.
        m_main->slot_btnLivingVideoClicked();
        saveShot(m_main, QStringLiteral("main_window_live"));
        m_main->slot_btnPlayBackClicked();
        saveShot(m_main, QStringLiteral("main_window_playback"));
        m_main->slot_btnLocalSettingClicked();
        saveShot(m_main, QStringLiteral("main_window_settings"));
        m_main->slot_btnMapClicked();
        saveShot(m_main, QStringLiteral("main_window_map"));
        m_main->slot_btnLivingVideoClicked();
    }
};

// The moc output has to be included below, because the class with Q_OBJECT is declared in this
// source file and not in a header.
VELDANOR_QTEST_MAIN(TestMainWindow, "mainwindow")
#include "tst_mainwindow.moc"
