// The application manager, resource directories and helpers, the device
// library door and the application configuration file.
#include "Screenshot.h"
#include "TestHome.h"
#include "TestWait.h"
#include "app/TQ_AppConfig.h"
#include "app/TQ_AppManager.h"
#include "app/core/TQ_CommonFunc.h"
#include "app/core/TQ_DeviceSdk.h"
#include "session/session_types.h"
#include "store/TQ_DBSchema.h"
#include "store/TQ_GroupInfo.h"
#include "ui/framework/CCustomizedWidget.h"
#include "ui/framework/KTipsDialog.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <utime.h>

namespace {

// Creates missing parent folders first, so a caller can name a file in a camera folder that does
// not exist yet. WriteOnly truncates, so a second call replaces the content. The one-byte default
// serves the tests where name and time matter and content does not. QVERIFY returns from this
// helper alone: after a failed open the test counts as failed but its body runs on.
void writeFile(const QString &path, const QByteArray &bytes = QByteArray("x"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The installed program: no data directory given, so sysconfig.ini lives
// beside the resources. Puts the test's own data directory back on leaving.
class InstalledProgram {
public:
    // The value is saved in the initializer, before the body removes the variable. Create this
    // object before the first question about the configuration path; its destructor also runs when
    // a failed check leaves the test early.
    InstalledProgram() : m_saved(qgetenv("VELDANOR_DATA_DIR")) { qunsetenv("VELDANOR_DATA_DIR"); }
    ~InstalledProgram() { qputenv("VELDANOR_DATA_DIR", m_saved); }

private:
    QByteArray m_saved;
};

// Sets access and modification time in whole seconds, so a test decides which file is older
// whatever moment it was written. Call it after writeFile, since writing moves the modification
// time to now.
void setMtime(const QString &path, qint64 secondsSinceEpoch)
{
    struct utimbuf t;
    t.actime = static_cast<time_t>(secondsSinceEpoch);
    t.modtime = static_cast<time_t>(secondsSinceEpoch);
    QCOMPARE(utime(QFile::encodeName(path).constData(), &t), 0);
}

// A skinned page that shows a connection-state text and retranslates itself.
class StatusPage : public CCustomizedWidget {
public:
    // Fills the text once by hand, because a new page gets no language event for the language that
    // is already loaded.
    StatusPage()
    {
        auto *layout = new QVBoxLayout(this);
        label = new QLabel(this);
        layout->addWidget(label);
        retranslateTheUI();
    }
    void retranslateTheUI() { label->setText(TQ_AppManager::getConnectStatusText(SESSION_STATUS_CONNECTED)); }
    QLabel *label;

protected:
    // Qt sends LanguageChange to the widgets when a translator is installed or removed, and the
    // text is looked up again then. The base class receives the event as well, so its own handling
    // is not cut off.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retranslateTheUI();
        CCustomizedWidget::changeEvent(event);
    }
};

// A login dialog stand-in with the clearUI slot the manager calls.
class FakeLogin : public QDialog {
    Q_OBJECT
public:
    // Counts the calls, so a test can tell a dialog that was cleared again from one that was
    // merely shown again.
    int cleared = 0;
public slots:
    // As a slot it can be called by name through Qt's meta-object, without the caller knowing this
    // class. That needs Q_OBJECT, and the moc output included at the end of the file because the
    // class has no header.
    void clearUI() { ++cleared; }
};

// A backend with answers that can be recognised on the far side: a start result of 42, version
// numbers whose four bytes differ in telling ways, and a count of the shutdown calls.
class FakeSdk : public TQ_DeviceSdkBackend {
public:
    int initialize() override { return 42; }
    void deinitialize() override { ++deinits; }
    bool kvp2pVersion(std::uint32_t *n, QString *t) override
    {
        *n = 0x01020304u;
        *t = QStringLiteral("p2p");
        return true;
    }
    // The second byte is 0xFF to show that the fields are formatted as signed bytes: 0x02FF0A00
    // splits into 2, -1, 10 and 0, and the expected text is "2.-1.10.0".
    bool rqVersion(std::uint32_t *n, QString *t) override
    {
        *n = 0x02FF0A00u;
        *t = QStringLiteral("rq");
        return true;
    }
    bool mp4Version(std::uint32_t *n, QString *t) override
    {
        *n = 0x03000001u;
        *t = QStringLiteral("mp4");
        return true;
    }
    int deinits = 0;
};

// Presses the button with the given role on the next modal box.
void pressOnNextBox(QMessageBox::StandardButton which, QString *title, QStringList *labels)
{
    // A message box blocks its caller, so the press is arranged beforehand and runs 50 ms later
    // inside the box's own event loop. The lambda copies the two pointers, so title and labels
    // must live until then. If no message box is the active modal window at that moment, nothing
    // is pressed and nothing is filled in.
    QTimer::singleShot(50, [=]() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        *title = box->windowTitle();
        // The texts are appended, so a caller that uses the same list for a second box has to
        // clear it in between.
        for (QAbstractButton *b : box->buttons())
            labels->append(b->text());
        // Clicking the real button closes the box with that button as its result. The box must
        // offer the requested button, because button() returns null for one it does not have.
        box->button(which)->click();
    });
}

} // namespace

// Qt Test runs the private slots in the order declared here, with init before and cleanup after
// each test or data row; a slot ending in _data supplies the rows for its namesake. The tests
// share one process, one TQ_AppManager and one settings store, so a stored value or a chosen
// language lasts into the following tests. That is why the record tests each store their own
// record directory.
class TestAppManager : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void resourceRootFallback_data();
    void resourceRootFallback();
    void directoriesUnderTheRoot();
    void pathSeparators_data();
    void pathSeparators();
    void formatSecondsHMS_data();
    void formatSecondsHMS();
    void resolutionNames();
    void clocksAndDisk();
    void loadStyleSheetReplacesToken();
    void loadStyleSheetMissingFileAndAppend();

    void connectionStateTexts_data();
    void connectionStateTexts();
    void languageTable_data();
    void languageTable();
    void languageNamesAndIndex();
    void setLanguageLoadsChineseAndBack();
    void languageSwitchRetranslatesOpenSkinnedWidget();

    void settingsReaders();
    void allowRgbWritesTheUsersChoice();
    void sysConfigReadAtStart();
    void defaultRecordDir();
    void defaultRecordDirCreatesMissingFolders_data();
    void defaultRecordDirCreatesMissingFolders();
    void deleteOldestRecordDay();
    void deleteOldestRecordDayWithoutDirectory();
    void deleteOldestRecordDayNeverFollowsALink();
    void deleteOldestRecordDayBreaksTimeTiesByName_data();
    void deleteOldestRecordDayBreaksTimeTiesByName();
    void recordFileNames_data();
    void recordFileNames();
    void groupShowNames();

    void tipDialogSizePlacementAndLife();
    void messageBoxesReturnPressedButton();
    void storeFallbackIsToldInABox();
    void lockCheckOpensOneLoginDialog();
    void deviceSdkReportsAbsentLibraries();
    void deviceSdkForwardsToBackend();

    void everyWindowHasItsStyleSheet_data();
    void everyWindowHasItsStyleSheet();
    void namedPicturesAndFallbacks();
    void chineseCapableFont();

    void appConfigDefaults();
    void appConfigRoundTrip();
    void appConfigMissingAndPartialFile();

private:
    // One scratch directory for the life of the test object, removed with it. Qt replaces the X
    // letters with a unique ending but does not create parents, so VELDANOR_TEST_TMP must name an
    // existing directory before this object is built.
    QTemporaryDir m_tmp{QString::fromLocal8Bit(qgetenv("VELDANOR_TEST_TMP")) + QStringLiteral("/app-XXXXXX")};
};

void TestAppManager::init()
{
    // Needed for the first test as well, which has no cleanup before it.
    setAppDirPathOverride(QString());
}

void TestAppManager::cleanup()
{
    // Runs after a failed test too, so a test that returned early cannot hand its program
    // directory or a locked application to the next one.
    setAppDirPathOverride(QString());
    TQ_AppManager::getInstance()->setLocked(false);
}

// ---- resource directories ----

void TestAppManager::resourceRootFallback_data()
{
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("inParent");
    QTest::addColumn<QString>("expected");
    // Both folders exist in this row, so it settles the order: the one beside the program wins
    // over the one in the parent.
    QTest::newRow("Res beside the program") << true << true << "prog/Res";
    // The ".." has to stay in the answer, because the test compares text and not resolved paths.
    QTest::newRow("Res in the parent") << false << true << "prog/../Res";
    QTest::newRow("neither") << false << false << "prog";
}

void TestAppManager::resourceRootFallback()
{
    QFETCH(bool, beside);
    QFETCH(bool, inParent);
    QFETCH(QString, expected);
    // A new base for each row, so a Res folder made for one row cannot be found by the next.
    QTemporaryDir base(m_tmp.path() + QStringLiteral("/root-XXXXXX"));
    const QString prog = base.path() + QStringLiteral("/prog");
    QDir().mkpath(prog);
    if (beside)
        QDir().mkpath(prog + QStringLiteral("/Res"));
    if (inParent)
        QDir().mkpath(base.path() + QStringLiteral("/Res"));
    QCOMPARE(resourceRootForAppDir(prog), base.path() + QLatin1Char('/') + expected);

    // The same rule is now asked through the override, which is how the other tests point the
    // application at a made-up program directory.
    setAppDirPathOverride(prog);
    QCOMPARE(getResourceRootDir(false), base.path() + QLatin1Char('/') + expected);
    // With neither, every sub-directory hangs under the program directory.
    if (!beside && !inParent)
        QCOMPARE(getFilesDir(false), prog + QStringLiteral("/files"));
}

void TestAppManager::directoriesUnderTheRoot()
{
    const QString root = getResourceRootDir(false);
    // This comes first because the comparisons below are built on root. It also requires that the
    // test program itself has a Res folder beside it or in its parent, since the bare program
    // directory would not end in "/Res".
    QVERIFY2(root.endsWith(QStringLiteral("/Res")), qPrintable(root));
    QCOMPARE(getFilesDir(false), root + QStringLiteral("/files"));
    // The plain image directory stops above the skin's folder "1", while the skin variants include
    // it; mixing them up would lose every skin picture.
    QCOMPARE(getImageDir(), root + QStringLiteral("/image"));
    QCOMPARE(getCurrentSkinImageDir(false), root + QStringLiteral("/image/1"));
    QCOMPARE(getHtmlDir(false), root + QStringLiteral("/html"));
    QCOMPARE(getLanguageDir(false), root + QStringLiteral("/language"));
    QCOMPARE(getStyleDir(false), root + QStringLiteral("/style"));
    QCOMPARE(TQ_AppManager::getSkinStyleDir(), root + QStringLiteral("/style/1"));
    QCOMPARE(TQ_AppManager::getSkinImageDir(), root + QStringLiteral("/image/1"));
    QCOMPARE(TQ_AppManager::getSkinLanguageDir(), root + QStringLiteral("/language/1"));
    // Here the argument is true, which asks for the path with backslashes, so no forward slash may
    // be left in it.
    QVERIFY(!getAppDirPath(true).contains(QLatin1Char('/')));
}

void TestAppManager::pathSeparators_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("slashes");
    QTest::addColumn<QString>("backslashes");
    QTest::newRow("trailing backslash") << "C:\\a\\b\\"
                                        << "C:/a/b/"
                                        << "C:\\a\\b\\";
    // A run shrinks when it is converted and stays as it is otherwise. Towards slashes, the double
    // backslash becomes one slash and "//" is kept; towards backslashes, "//" becomes one
    // backslash and the double backslash is kept.
    QTest::newRow("runs collapse") << "a\\\\b//c"
                                   << "a/b//c"
                                   << "a\\\\b\\c";
    QTest::newRow("mixed") << "/usr/x\\y"
                           << "/usr/x/y"
                           << "\\usr\\x\\y";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestAppManager::pathSeparators()
{
    QFETCH(QString, in);
    QFETCH(QString, slashes);
    QFETCH(QString, backslashes);
    QCOMPARE(convertPathToSlashes(in), slashes);
    QCOMPARE(convertPathToBackslashes(in), backslashes);
}

void TestAppManager::formatSecondsHMS_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    // 3661 is 3600 + 60 + 1, so each of the three fields has to come out as 1 with a leading zero.
    QTest::newRow("one hour one minute one second") << 3661 << "01:01:01";
    // 360000 / 3600 is 100: the hours neither wrap at a day nor get cut to two digits.
    QTest::newRow("hundred hours") << 360000 << "100:00:00";
    QTest::newRow("under a minute") << 59 << "00:00:59";
    QTest::newRow("zero") << 0 << "00:00:00";
}

void TestAppManager::formatSecondsHMS()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    // The leading :: is required. Inside this class the bare name finds the test method, which
    // takes no argument and hides the function under test.
    QCOMPARE(::formatSecondsHMS(seconds), text);
}

void TestAppManager::resolutionNames()
{
    // The position in the list is the index, and it does not follow the picture size: 480P is 2
    // and 360P is 3. Sorting the list would change what a given index means.
    const QStringList names = {"120P", "240P", "480P", "360P", "720P", "960P", "1080P", "1296P"};
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(resolutionIndexToName(i), names.at(i));
        QCOMPARE(resolutionNameToIndex(names.at(i)), i);
    }
    // One past the end and one before the start both give an empty name.
    QCOMPARE(resolutionIndexToName(8), QString());
    QCOMPARE(resolutionIndexToName(-1), QString());
    // Letter case counts, so "720p" is not found. An unknown name gives 0, which is also the index
    // of 120P, so the result alone does not tell the two apart.
    QCOMPARE(resolutionNameToIndex(QStringLiteral("720p")), 0);
}

void TestAppManager::clocksAndDisk()
{
    const std::int64_t a = getCurrentTimeMs();
    testsupport::runFor(20); // the clock moves on
    const std::int64_t b = getCurrentTimeMs();
    // The wait is 20 ms; asking for 15 leaves room for rounding between the timer and the clock.
    QVERIFY(b - a >= 15);
    // The wide upper limit allows for a busy machine but still notices a wrong unit: 20 ms counted
    // in microseconds would be 20000.
    QVERIFY(b - a < 5000);
    // The 32-bit value is the same clock cut to 32 bits.
    QVERIFY(static_cast<std::uint32_t>(getCurrentTimeMs32() - static_cast<std::uint32_t>(b)) < 5000u);
    // The name has to be one of the English ones, whatever the language of the system.
    QVERIFY((QStringList{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"})
                .contains(getCurrentWeekdayName()));
    QVERIFY(getCurrentHour() >= 0 && getCurrentHour() < 24);
    QVERIFY(getDiskTotalGB(m_tmp.path()) > 0 || getDiskFreeMB(m_tmp.path()) > 0);
    // A path that does not exist reads as no space at all. The rate must then be a plain 0, since
    // dividing zero by zero would give a value that fails this comparison.
    QCOMPARE(getDiskFreeMB(QStringLiteral("/no/such/place")), std::uint64_t(0));
    QCOMPARE(getDiskFreeRate(QStringLiteral("/no/such/place")), 0.0f);
    QVERIFY(getDiskFreeRate(m_tmp.path()) > 0.0f);
}

void TestAppManager::loadStyleSheetReplacesToken()
{
    const QString path = m_tmp.path() + QStringLiteral("/token.css");
    // The token appears twice, so replacing the first one alone would not pass. It stands directly
    // before the file name with no slash between, so the text put in its place has to end in one.
    writeFile(path, "QLabel{background:url(APP_EXCUTE_DIR___a.png);}QPushButton{image:url(APP_EXCUTE_DIR___b.png);}");
    QWidget w;
    loadStyleSheet(&w, path, true);
    const QString dir = getCurrentSkinImageDir(false) + QLatin1Char('/');
    QCOMPARE(w.styleSheet(),
             QStringLiteral("QLabel{background:url(%1a.png);}QPushButton{image:url(%1b.png);}").arg(dir));
    QVERIFY(!w.styleSheet().contains(QStringLiteral("APP_EXCUTE_DIR___")));
    // In a style sheet a backslash starts an escape, so a picture path written with backslashes
    // would not name the file.
    QVERIFY(!w.styleSheet().contains(QLatin1Char('\\')));
}

void TestAppManager::loadStyleSheetMissingFileAndAppend()
{
    const QString first = m_tmp.path() + QStringLiteral("/first.css");
    const QString second = m_tmp.path() + QStringLiteral("/second.css");
    writeFile(first, "QLabel{color:red;}");
    writeFile(second, "QLabel{font-size:9px;}");
    QWidget w;
    w.setStyleSheet(QStringLiteral("QWidget{}"));
    // A file that cannot be found leaves the widget's sheet as it was.
    loadStyleSheet(&w, m_tmp.path() + QStringLiteral("/missing.css"), true);
    QCOMPARE(w.styleSheet(), QStringLiteral("QWidget{}"));
    // With true the text is added behind what the widget already has. The order of loading
    // matters, because of two equal rules for one property the later one wins.
    loadStyleSheet(&w, first, true);
    loadStyleSheet(&w, second, true);
    QCOMPARE(w.styleSheet(), QStringLiteral("QWidget{}QLabel{color:red;}QLabel{font-size:9px;}"));
    // With false the whole sheet is replaced, including the part set by hand at the start.
    loadStyleSheet(&w, second, false);
    QCOMPARE(w.styleSheet(), QStringLiteral("QLabel{font-size:9px;}"));
}

// ---- texts and languages ----

void TestAppManager::connectionStateTexts_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    // The position in this list is the state number. These are the English source texts, so the
    // rows hold while no translation with its own texts is loaded.
    const QStringList texts = {"Status unknown", "Connecting",      "Initializing",
                               "Connect Failed", "Disconnected",    "Invalid ID",
                               "Offline",        "Connect timeout", "Username or password error",
                               "Invalid App",    "Exceed max user", "Connected"};
    for (int i = 0; i < texts.size(); ++i)
        QTest::newRow(qPrintable(QString::number(i))) << i << texts.at(i);
    // The list ends at 11, so 12 and -1 lie just outside it and give an empty text. The large
    // value below is also out of range but has a text of its own, the same as state 0.
    QTest::newRow("12") << 12 << QString();
    QTest::newRow("-1") << -1 << QString();
    QTest::newRow("FFFFFF") << 0xFFFFFF << "Status unknown";
}

void TestAppManager::connectionStateTexts()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QCOMPARE(TQ_AppManager::getConnectStatusText(state), text);
}

void TestAppManager::languageTable_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("file");
    // The position is the stored language number, so an entry may not move. The names are compared
    // letter by letter, unusual spellings included, because the test also looks for each file in
    // the skin's language folder.
    const QStringList files = {"language_cn.qm",        "language_english.qm",        "language_french.qm",
                               "language_german.qm",    "language_korean.qm",         "language_portuguese.qm",
                               "language_russian.qm",   "language_spanish.qm",        "language_Hungary.qm",
                               "language_janpanese.qm", "language_tradtionChinese.qm"};
    for (int i = 0; i < files.size(); ++i)
        QTest::newRow(qPrintable(files.at(i))) << i << files.at(i);
    // Numbers just past either end take the file of language 1 and are not treated as an error.
    QTest::newRow("11 falls back") << 11 << "language_english.qm";
    QTest::newRow("-1 falls back") << -1 << "language_english.qm";
}

void TestAppManager::languageTable()
{
    QFETCH(int, language);
    QFETCH(QString, file);
    QCOMPARE(TQ_AppManager::getLanguageFileName(language), file);
    // Every file of the table is built into the skin's language folder.
    QVERIFY2(QFileInfo::exists(TQ_AppManager::getSkinLanguageDir() + QLatin1Char('/') + file), qPrintable(file));
}

void TestAppManager::languageNamesAndIndex()
{
    // The names are themselves translated, as the next test shows when number 2 reads differently
    // under Chinese, so these comparisons need the English texts.
    QCOMPARE(TQ_AppManager::getLanguageName(2), QStringLiteral("French"));
    QCOMPARE(TQ_AppManager::getLanguageName(9), QStringLiteral("Janpanese"));
    QCOMPARE(TQ_AppManager::getLanguageName(42), QStringLiteral("English"));
    QCOMPARE(TQ_AppManager::getLanguageIndex(QStringLiteral("Tradition Chinese")), 10);
    QCOMPARE(TQ_AppManager::getLanguageIndex(QStringLiteral("German")), 3);
    // The lookup respects letter case: "German" is 3, while "german" is unknown and gives 1, the
    // same fallback as a name that does not exist.
    QCOMPARE(TQ_AppManager::getLanguageIndex(QStringLiteral("german")), 1);
    QCOMPARE(TQ_AppManager::getLanguageIndex(QStringLiteral("Klingon")), 1);
}

void TestAppManager::setLanguageLoadsChineseAndBack()
{
    TQ_AppManager *app = TQ_AppManager::getInstance();
    QVERIFY(app->setLanguage(0));
    // Separates two failures: a language file that loaded without texts stops the test here, and a
    // single missing translation stops it below.
    QVERIFY(!app->translator()->isEmpty());
    QCOMPARE(TQ_AppManager::getConnectStatusText(SESSION_STATUS_CONNECTED), QStringLiteral("已连接"));
    QCOMPARE(TQ_AppManager::getLanguageName(2), QStringLiteral("法语"));
    // Goes from one translated language straight to another, so the Chinese texts have to give way
    // without a return to English first.
    QVERIFY(app->setLanguage(3));
    QCOMPARE(TQ_AppManager::getConnectStatusText(SESSION_STATUS_CONNECT_FAILED),
             QStringLiteral("Verbindung fehlgeschlagen"));
    // A language without its own texts shows the English source texts.
    QVERIFY(app->setLanguage(4));
    QCOMPARE(TQ_AppManager::getConnectStatusText(SESSION_STATUS_CONNECTED), QStringLiteral("Connected"));
    // An unknown number still succeeds, because it falls back to the English file. It also leaves
    // English loaded for the tests that follow.
    QVERIFY(app->setLanguage(-1));
    QCOMPARE(TQ_AppManager::getConnectStatusText(SESSION_STATUS_CONNECTED), QStringLiteral("Connected"));
}

void TestAppManager::languageSwitchRetranslatesOpenSkinnedWidget()
{
    TQ_AppManager *app = TQ_AppManager::getInstance();
    // Starts from a known language, so that the first comparison and the later changes do not
    // depend on which tests ran before.
    app->setLanguage(1);
    StatusPage page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(page.label->text(), QStringLiteral("Connected"));

    app->setLanguage(0);
    // The page changes its text when the event reaches it, so the check keeps the event loop
    // running for up to two seconds and does not compare once.
    QTRY_COMPARE_WITH_TIMEOUT(page.label->text(), QStringLiteral("已连接"), 2000);
    app->setLanguage(2);
    QTRY_COMPARE_WITH_TIMEOUT(page.label->text(), QStringLiteral("Connecté"), 2000);
    // Back to a language whose file holds no texts: the page returns to English.
    app->setLanguage(7);
    QTRY_COMPARE_WITH_TIMEOUT(page.label->text(), QStringLiteral("Connected"), 2000);
    // Later tests compare English texts such as "Tips" and "P2P Device", so the language goes back
    // to English here.
    app->setLanguage(1);
}

// ---- settings, sysconfig.ini and the record directory ----

void TestAppManager::settingsReaders()
{
    TQ_AppManager *app = TQ_AppManager::getInstance();
    TQ_DBManager *db = TQ_AppManager::getDBManager();
    QVERIFY(db);
    struct Case {
        const char *key;
        const char *value;
    };
    // The store keeps text and each reader converts its own value. The 7 shows that a flag is on
    // for a value other than 1, and "abc" shows what a number reader makes of text.
    const Case values[] = {{"bAutoPlay", "1"},
                           {"nPlanRecord_RecordFileTimeLength", "30"},
                           {"nLanguageType", "2"},
                           {"bPlanRecord_RecordRewriteWhenLessDisk", "0"},
                           {"nPlanRecord_RecordRewriteWhenLessDiskValue", "abc"},
                           {"nPlanRecord_RecordStopWhenLessDiskValue", "512"},
                           {"bNeedLogin", "7"},
                           {"nAutoConnectTime", "15"},
                           {"sLoginPassword", "Secret1"},
                           {"PlanRecord_RecordDir", "/tmp/rec"}};
    // The readers are asked right after these writes, with no reinit in between, so a newly stored
    // value has to be visible at once.
    for (const Case &c : values)
        db->UpdateSysSettingValue(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
    QVERIFY(app->isAutoPlay());
    QCOMPARE(app->getRecordFileTimeLength(), 30);
    QCOMPARE(app->getLanguageType(), 2);
    QVERIFY(!app->isRewriteWhenLessDisk());
    QCOMPARE(app->getRewriteWhenLessDiskValue(), 0); // not a number reads as 0
    QCOMPARE(app->getStopWhenLessDiskValue(), 512);
    QVERIFY(app->isNeedLogin());
    QVERIFY(app->isLoginRequired());
    QVERIFY(app->isAutoConnect());
    QCOMPARE(app->getAutoConnectTime(), 15);
    QCOMPARE(app->getLoginPassword(), QStringLiteral("Secret1"));
    QCOMPARE(app->getRecordDir(), QStringLiteral("/tmp/rec"));
    // Absent keys read as off, 0 and empty.
    QVERIFY(!app->isAutoRunning());
    QVERIFY(!app->isStopWhenLessDisk());
    QCOMPARE(app->getPlanRecordID(), QString());
}

void TestAppManager::allowRgbWritesTheUsersChoice()
{
    // Has to stand before any question about the path, because a data directory given in the
    // environment would move the file away from the resources.
    InstalledProgram installed;
    QTemporaryDir prog(m_tmp.path() + QStringLiteral("/rgb-XXXXXX"));
    // Creates the folder but not the file: the program needs Res beside it to be taken as the
    // resource root, and the test needs the file to be missing.
    QDir().mkpath(prog.path() + QStringLiteral("/Res/files"));
    setAppDirPathOverride(prog.path());
    TQ_AppManager *app = TQ_AppManager::getInstance();
    const QString ini = prog.path() + QStringLiteral("/Res/files/sysconfig.ini");
    QCOMPARE(TQ_AppManager::sysConfigPath(), ini);
    QVERIFY(!QFileInfo::exists(ini));

    // A missing file is created holding the flag the user chose.
    app->setAllowRGB(1);
    QVERIFY(app->isAllowRGB());
    QVERIFY(QFileInfo::exists(ini));
    QCOMPARE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("APP_COMMON_SETTING/IS_APP_ALLOW_RGB")).toInt(),
             1);
    // Values other than 0 and 1 keep the flag and still write the file.
    QFile::remove(ini);
    app->setAllowRGB(2);
    QVERIFY(app->isAllowRGB());
    QCOMPARE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("APP_COMMON_SETTING/IS_APP_ALLOW_RGB")).toInt(),
             1);
    app->setAllowRGB(0);
    QVERIFY(!app->isAllowRGB());
    QCOMPARE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("APP_COMMON_SETTING/IS_APP_ALLOW_RGB")).toInt(),
             0);
}

void TestAppManager::sysConfigReadAtStart()
{
    InstalledProgram installed;
    QTemporaryDir prog(m_tmp.path() + QStringLiteral("/ini-XXXXXX"));
    const QString ini = prog.path() + QStringLiteral("/Res/files/sysconfig.ini");
    writeFile(ini, "[APP_COMMON_SETTING]\nIS_APP_ALLOW_RGB=1\nIS_APP_FIRST_RUN=0\n");
    setAppDirPathOverride(prog.path());
    TQ_AppManager *app = TQ_AppManager::getInstance();
    // Puts the flag in memory at 0, so a 1 after reinit can come from nowhere but the file. This
    // call saves its 0 to the file too, which is why the file is written again before reinit.
    app->setAllowRGB(0);
    // Another length than the file just written, so the settings cache sees the change.
    writeFile(ini, "[APP_COMMON_SETTING]\nIS_APP_ALLOW_RGB=1\nIS_APP_FIRST_RUN=0\n\n");
    app->reinit();
    QVERIFY(app->isAllowRGB());
    // The other key of the file is left as it was.
    app->setAllowRGB(0);
    QCOMPARE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("APP_COMMON_SETTING/IS_APP_FIRST_RUN")).toInt(),
             0);

    // A read-only resource folder sends the file to the user's data directory.
    QFile::setPermissions(prog.path() + QStringLiteral("/Res/files"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Some users, root among them, may write in spite of the permissions. The folder then still
    // counts as writable and there is no fallback to check.
    if (!QFileInfo(prog.path() + QStringLiteral("/Res/files")).isWritable()) {
        // Asked after the permissions changed, because the answer depends on whether the folder
        // can be written at that moment.
        const QString userIni = TQ_AppManager::sysConfigPath();
        QVERIFY(userIni.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
        app->setAllowRGB(1);
        QVERIFY(QFileInfo::exists(userIni));
        QCOMPARE(
            QSettings(ini, QSettings::IniFormat).value(QStringLiteral("APP_COMMON_SETTING/IS_APP_ALLOW_RGB")).toInt(),
            1); // untouched installed copy (it said 1 already)
        // Removes the copy in the user's directory, so the values of this run do not stay behind
        // there.
        QFile::remove(userIni);
    }
    // Without write permission on the folder its entries could not be deleted, and the temporary
    // directory would fail to remove itself.
    QFile::setPermissions(prog.path() + QStringLiteral("/Res/files"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    app->setAllowRGB(0);
}

void TestAppManager::defaultRecordDir()
{
    QCOMPARE(TQ_AppManager::defaultRecordFolderName(), QStringLiteral("olvenravevi_record"));
    const QString dir = TQ_AppManager::getDefaultRecordDir();
    QCOMPARE(dir, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                      QStringLiteral("/olvenravevi_record"));
    // The question creates the folder on disk, so it has to lie inside the home directory the
    // environment names for this run.
    QVERIFY(dir.startsWith(QString::fromLocal8Bit(qgetenv("HOME"))));
    QVERIFY(QFileInfo(dir).isDir());
    // The second call finds the folder already there and has to give the same path.
    QCOMPARE(TQ_AppManager::getDefaultRecordDir(), dir);
}

void TestAppManager::defaultRecordDirCreatesMissingFolders_data()
{
    QTest::addColumn<QString>("documents"); // what is at ~/Documents beforehand
    QTest::addColumn<bool>("inDocuments");
    QTest::newRow("folder") << "folder" << true;
    QTest::newRow("nothing") << "nothing" << true;
    // A folder cannot be created beneath a plain file, so this is the row in which the
    // application's data directory takes over.
    QTest::newRow("a file") << "file" << false;
}

void TestAppManager::defaultRecordDirCreatesMissingFolders()
{
    QFETCH(QString, documents);
    QFETCH(bool, inDocuments);
    QTemporaryDir scratch(m_tmp.path() + QStringLiteral("/home-XXXXXX"));
    QVERIFY(scratch.isValid());
    const QString home = scratch.path();
    if (documents == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(home + QStringLiteral("/Documents")));
    else if (documents == QLatin1String("file"))
        writeFile(home + QStringLiteral("/Documents"));

    // Qt works out the documents and data locations from these variables when asked, so changing
    // them redirects both. The configuration directory is included because a user-dirs file in it
    // can name a different documents folder.
    const char *const vars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
    QList<QByteArray> saved;
    for (const char *v : vars)
        saved.append(qgetenv(v));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    const QString dir = TQ_AppManager::getDefaultRecordDir();
    // Worked out while the variables still point to the scratch home; after they are restored it
    // would name another place.
    const QString fallback =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/olvenravevi_record");
    // The variables go back before the first comparison. A failed check returns at once, and the
    // later tests would otherwise run with a home directory that has been deleted.
    for (int i = 0; i < 3; ++i)
        qputenv(vars[i], saved.at(i));

    const QString wanted = inDocuments ? home + QStringLiteral("/Documents/olvenravevi_record") : fallback;
    // Makes sure the redirection took effect, since the row with a file in the way would prove
    // little with a fallback outside the scratch home.
    QVERIFY(fallback.startsWith(home + QStringLiteral("/.local/share/")));
    QCOMPARE(dir, wanted);
    QVERIFY(QFileInfo(dir).isDir());
}

void TestAppManager::deleteOldestRecordDay()
{
    QTemporaryDir rec(m_tmp.path() + QStringLiteral("/rec-XXXXXX"));
    const QString cam = rec.path() + QStringLiteral("/cam1");
    const QString single = rec.path() + QStringLiteral("/cam2");
    const QString other = rec.path() + QStringLiteral("/cam3");
    struct File {
        QString path;
        qint64 mtime;
        bool survives;
    };
    const qint64 t0 = 1525168800; // 2018-05-01 10:00 UTC
    // Each camera folder is judged by itself. cam1 loses 10:00 and 11:00 of its first day but
    // keeps 12:00, which is being written. cam2 keeps its single recording, although that is older
    // than those of the other two. cam3 loses its first day, and its older x.mp4 neither goes nor
    // shields that day.
    const QList<File> files = {
        {cam + "/H_2018-05-01__10-00-00.mp4", t0, false},
        {cam + "/H_2018-05-01__11-00-00.mp4", t0 + 3600, false},
        {cam + "/H_2018-05-02__09-00-00.mp4", t0 + 86400, true},
        {cam + "/H_2018-05-01__12-00-00.mp4", t0 + 7200, true}, // being written
        {cam + "/notes 2018-05-01.mp4", t0 - 100, true},        // not a recording
        {cam + "/2018-05-01__10-00-00.png", t0 - 50, true},     // a snapshot
        {single + "/P_2018-04-01__10-00-00.mp4", t0 - 86400, true},
        {other + "/x.mp4", t0 - 999, true}, // oldest, but not ours
        {other + "/A_2018-06-01__10-00-00.mp4", t0, false},
        {other + "/A_2018-06-02__10-00-00.mp4", t0 + 10, true},
    };
    for (const File &f : files) {
        writeFile(f.path);
        setMtime(f.path, f.mtime);
    }
    TQ_AppManager *app = TQ_AppManager::getInstance();
    TQ_AppManager::getDBManager()->UpdateSysSettingValue(QStringLiteral("PlanRecord_RecordDir"), rec.path());
    // Registers the path as being written, which is what keeps the 12:00 file while the rest of
    // its day goes. It is taken off the list before the checks, so a failed check does not leave
    // it there for other tests.
    app->addRecordingFile(cam + "/H_2018-05-01__12-00-00.mp4");
    QVERIFY(app->deleteOldestRecordDay());
    app->removeRecordingFile(cam + "/H_2018-05-01__12-00-00.mp4");
    for (const File &f : files)
        QVERIFY2(QFileInfo::exists(f.path) == f.survives, qPrintable(f.path));
    QVERIFY(app->checkRecordFiles());
    // Ten files were written and three deleted, which leaves seven; a deletion outside the list
    // above or a stray new file would change the number.
    QCOMPARE(TQ_AppManager::getAllFilesInDir(rec.path()).size(), 7);
}

void TestAppManager::deleteOldestRecordDayWithoutDirectory()
{
    TQ_AppManager *app = TQ_AppManager::getInstance();
    // A record directory that does not exist is reported as false, the answer for nothing deleted.
    TQ_AppManager::getDBManager()->UpdateSysSettingValue(QStringLiteral("PlanRecord_RecordDir"),
                                                         m_tmp.path() + QStringLiteral("/does-not-exist"));
    QVERIFY(!app->deleteOldestRecordDay());
}

// A link inside the record folder leads to recordings elsewhere: the clean-up
// leaves them, and the folder's own recordings still go.
void TestAppManager::deleteOldestRecordDayNeverFollowsALink()
{
    QTemporaryDir scratch(m_tmp.path() + QStringLiteral("/links-XXXXXX"));
    const QString rec = scratch.path() + QStringLiteral("/rec");
    const QString outside = scratch.path() + QStringLiteral("/outside");
    const qint64 t0 = 1525168800; // 2018-05-01 10:00 UTC
    // These files span two days on purpose. A clean-up that went through the link would find an
    // older day to delete, so their survival means that the link was not followed.
    const QStringList outsideFiles = {outside + "/H_2018-05-01__10-00-00.mp4", outside + "/H_2018-05-01__11-00-00.mp4",
                                      outside + "/H_2018-05-02__10-00-00.mp4"};
    for (int i = 0; i < outsideFiles.size(); ++i) {
        writeFile(outsideFiles[i]);
        setMtime(outsideFiles[i], t0 + i * 3600);
    }
    const QString cam = rec + QStringLiteral("/cam1");
    const QString oldest = cam + "/H_2018-04-01__10-00-00.mp4";
    const QString newer = cam + "/H_2018-04-02__10-00-00.mp4";
    writeFile(oldest);
    // Thirty days before 2018-05-01 10:00 is 2018-04-01 10:00, and the next file is set 29 days
    // before, so time and name agree on which recording is older.
    setMtime(oldest, t0 - 86400 * 30);
    writeFile(newer);
    setMtime(newer, t0 - 86400 * 29);
    // A linked folder, and a link to a file dressed as the folder's oldest recording.
    QVERIFY(QFile::link(outside, rec + QStringLiteral("/linked")));
    const QString fileLink = cam + "/H_2018-04-01__09-00-00.mp4";
    // By its name this link is an hour older than the oldest real recording, and it sits directly
    // in the camera folder, so it tests links to files apart from the linked folder.
    QVERIFY(QFile::link(outsideFiles[0], fileLink));

    TQ_AppManager::getDBManager()->UpdateSysSettingValue(QStringLiteral("PlanRecord_RecordDir"), rec);
    QVERIFY(TQ_AppManager::getInstance()->deleteOldestRecordDay());
    for (const QString &f : outsideFiles)
        QVERIFY2(QFileInfo::exists(f), qPrintable(f));
    // Asks about the link itself. QFileInfo::exists would follow it and answer for the target, and
    // so could not tell whether the link was deleted.
    QVERIFY(QFileInfo(fileLink).isSymLink());
    QVERIFY(!QFileInfo::exists(oldest));
    QVERIFY(QFileInfo::exists(newer));
}

void TestAppManager::deleteOldestRecordDayBreaksTimeTiesByName_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("gone");
    // The names are out of order and the files will share one time, so neither the order of
    // writing nor the time can pick the right one. The second name has the oldest day and is the
    // one to go.
    QTest::newRow("one kind") << QStringList{"H_2024-01-02__08-00-00.mp4", "H_2023-12-31__22-00-00.mp4",
                                             "H_2024-01-01__09-00-00.mp4", "H_2024-01-02__07-00-00.mp4"}
                              << QStringList{"H_2023-12-31__22-00-00.mp4"};
    // The kind's letter comes first in the name; the day and time decide.
    QTest::newRow("kinds mixed") << QStringList{"A_2024-01-02__08-00-00.mp4", "P_2023-12-31__22-00-00.mp4",
                                                "H_2024-01-01__09-00-00.mp4", "A_2024-01-02__07-00-00.mp4"}
                                 << QStringList{"P_2023-12-31__22-00-00.mp4"};
    // The day is what gets deleted, not a single file: both recordings of 2023-12-31 go, although
    // their kinds and hours differ.
    QTest::newRow("oldest day twice") << QStringList{"A_2024-01-02__08-00-00.mp4", "P_2023-12-31__22-00-00.mp4",
                                                     "H_2023-12-31__23-00-00.mp4", "A_2024-01-01__07-00-00.mp4"}
                                      << QStringList{"P_2023-12-31__22-00-00.mp4", "H_2023-12-31__23-00-00.mp4"};
}

// Recordings copied or written within one time-stamp tick share their time:
// the oldest day by name goes, never a newer one.
void TestAppManager::deleteOldestRecordDayBreaksTimeTiesByName()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, gone);
    QTemporaryDir rec(m_tmp.path() + QStringLiteral("/ties-XXXXXX"));
    const QString cam = rec.path() + QStringLiteral("/cam1");
    const qint64 t0 = 1704153600; // 2024-01-02 00:00 UTC
    for (const QString &name : names) {
        writeFile(cam + QLatin1Char('/') + name);
        // Gives each file the same time, which leaves the name as the sole way to tell the days
        // apart.
        setMtime(cam + QLatin1Char('/') + name, t0);
    }
    TQ_AppManager::getDBManager()->UpdateSysSettingValue(QStringLiteral("PlanRecord_RecordDir"), rec.path());
    QVERIFY(TQ_AppManager::getInstance()->deleteOldestRecordDay());
    // The two sides must differ: a file listed in gone has to be missing and any other has to
    // exist. This also catches a clean-up that deletes too much.
    for (const QString &name : names)
        QVERIFY2(QFileInfo::exists(cam + QLatin1Char('/') + name) != gone.contains(name), qPrintable(name));
}

void TestAppManager::recordFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isRecord");
    QTest::addColumn<QString>("day");
    // P, A and H are the accepted first letters. The day follows the first underscore, and two
    // more underscores separate it from the time.
    QTest::newRow("plan") << "P_2024-03-05__07-30-00.mp4" << true << "2024-03-05";
    QTest::newRow("alarm") << "A_2024-03-05__07-30-00.mp4" << true << "2024-03-05";
    QTest::newRow("by hand") << "H_2018-05-01__12-00-00.mp4" << true << "2018-05-01";
    QTest::newRow("no second field") << "recording.mp4" << false << "";
    // A snapshot has its day in first place with no letter before it, so nothing is found where
    // the day of a recording would stand.
    QTest::newRow("snapshot") << "2024-03-05__07-30-00.png" << false << "";
    // The day is read without looking at the letter, so a day text does not prove that the file is
    // a recording. Code that deletes files has to ask isRecordFileName too.
    QTest::newRow("wrong prefix") << "X_2024-03-05__07-30-00.mp4" << false << "2024-03-05";
    // A blank separates the fields for the day text but does not make a recording name.
    QTest::newRow("blank split") << "H 2018-05-01" << false << "2018-05-01";
}

void TestAppManager::recordFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, isRecord);
    QFETCH(QString, day);
    QCOMPARE(TQ_AppManager::isRecordFileName(name), isRecord);
    QCOMPARE(TQ_AppManager::recordDayText(name), day);
}

void TestAppManager::groupShowNames()
{
    // No group at all gives an empty name, so a caller need not test the pointer first.
    QCOMPARE(TQ_AppManager::getGroupShowName(nullptr), QString());
    // The first two groups have built-in ids and show fixed texts in place of their stored "x",
    // while a group with another id shows the name it was given.
    const TQ_GroupInfo p2p(GROUP_ID_P2P_DEVICE, 0, QStringLiteral("x"));
    const TQ_GroupInfo defIp(GROUP_ID_DEFAULT_IP, 0, QStringLiteral("x"));
    const TQ_GroupInfo mine(7, 0, QStringLiteral("Garden"));
    QCOMPARE(TQ_AppManager::getGroupShowName(&p2p), QStringLiteral("P2P Device"));
    QCOMPARE(TQ_AppManager::getGroupShowName(&defIp), QStringLiteral("Default IP Device"));
    QCOMPARE(TQ_AppManager::getGroupShowName(&mine), QStringLiteral("Garden"));
    QCOMPARE(TQ_AppManager::getWiFiEncryptText(5), QStringLiteral("WPA2-PSK AES"));
    // 5 still has a text and 6 does not, which gives an empty string.
    QCOMPARE(TQ_AppManager::getWiFiEncryptText(6), QString());
    QCOMPARE(TQ_AppManager::getWiFiCipherText(0), QStringLiteral("infra"));
}

// ---- tips, boxes and the login hook ----

void TestAppManager::tipDialogSizePlacementAndLife()
{
    TQ_AppManager *app = TQ_AppManager::getInstance();
    QWidget mainWindow;
    // The window is placed but not shown, so no window manager can move it and spoil the position
    // expected below. Qt's right edge is 100 + 801 - 1 and its bottom edge is 80 + 601 - 1.
    mainWindow.setGeometry(100, 80, 801, 601); // right 900, bottom 680
    app->setMainWidget(&mainWindow);

    // Started before the first tip appears, so the lower limit on the time below covers its whole
    // life.
    QElapsedTimer clock;
    clock.start();
    app->showTips(QStringLiteral("first"));
    KTipsDialog *tip = app->tipsDialog();
    QVERIFY(tip);
    QVERIFY(tip->isVisible());
    QVERIFY(tip->isModal());
    QCOMPARE(tip->size(), QSize(150, 70));
    // Half of the main window's right and bottom coordinates: 900 / 2 is 450 and 680 / 2 is 340.
    // This is where the tip's top left corner goes, so the tip is not centred on the window.
    QCOMPARE(tip->pos(), QPoint(450, 340));
    QCOMPARE(tip->text(), QStringLiteral("first"));

    // A second tip reuses the dialog with the new text.
    app->showTips(QStringLiteral("second"));
    QCOMPARE(app->tipsDialog(), tip);
    QCOMPARE(tip->text(), QStringLiteral("second"));
    // Nobody closes the tip: it has to go by itself within four seconds, and the next line checks
    // that it did not go too soon.
    QTRY_VERIFY_WITH_TIMEOUT(!tip->isVisible(), 4000);
    QVERIFY2(clock.elapsed() >= 1800, qPrintable(QString::number(clock.elapsed())));
    // The count has to be back at zero, so that the next tip does not start part of the way
    // through its time.
    QCOMPARE(tip->tickCount(), 0);
    // The main window lives on this function's stack, so the manager has to give up its pointer
    // before the function ends.
    app->setMainWidget(nullptr);
}

void TestAppManager::messageBoxesReturnPressedButton()
{
    QString title;
    QStringList labels;
    pressOnNextBox(QMessageBox::Ok, &title, &labels);
    QCOMPARE(TQ_AppManager::showQuestionBox(QStringLiteral("Sure?")), int(QMessageBox::Ok));
    QCOMPARE(title, QStringLiteral("Tips"));
    QCOMPARE(labels.size(), 2);
    // Checks that the texts are present and not where they stand, since the order of the buttons
    // depends on the platform's style.
    QVERIFY(labels.contains(QStringLiteral("Ok")));
    QVERIFY(labels.contains(QStringLiteral("Cancel")));

    labels.clear();
    pressOnNextBox(QMessageBox::Cancel, &title, &labels);
    QCOMPARE(TQ_AppManager::showAlreadyRunningBox(), int(QMessageBox::Cancel));

    labels.clear();
    pressOnNextBox(QMessageBox::Ok, &title, &labels);
    QCOMPARE(TQ_AppManager::showInformationBox(QStringLiteral("Info")), int(QMessageBox::Ok));
    // An information box offers a single button; a second one would make this list comparison
    // fail.
    QCOMPARE(labels, QStringList{QStringLiteral("Ok")});
}

void TestAppManager::storeFallbackIsToldInABox()
{
    const QString dataDir = m_tmp.path() + QStringLiteral("/bad-store");
    QVERIFY(QDir().mkpath(dataDir));
    const QString file = dataDir + QStringLiteral("/db_veldanor.db");
    const QByteArray notes = QByteArray("Holiday notes, not a database.\n").repeated(50);
    {
        // The inner scope closes the file, so all the bytes are on disk before the store opens it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(notes);
    }
    TQ_DBManager bad(dataDir);
    QCOMPARE(bad.fallback(), TQ_DBManager::Fallback::UnusableFile);

    QString text;
    // Uses its own timer and not the helper above, because the text and a screenshot have to be
    // taken before the press closes the box. The local variables may be captured by reference,
    // since the call that shows the box does not return until it is closed.
    QTimer::singleShot(50, [&]() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        text = box->text();
        saveScreenshot(box, QStringLiteral("store_fallback_box"));
        box->button(QMessageBox::Ok)->click();
    });
    QVERIFY(TQ_AppManager::showStoreFallbackBox(&bad));
    QVERIFY2(text.contains(QDir::toNativeSeparators(file)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("left untouched")), qPrintable(text));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The whole content has to be the same, so the store may neither repair nor overwrite a file
    // it cannot use.
    QCOMPARE(f.readAll(), notes);

    // A store on its file has nothing to tell.
    TQ_DBManager good(m_tmp.path() + QStringLiteral("/good-store"));
    QCOMPARE(good.fallback(), TQ_DBManager::Fallback::None);
    // No button press is arranged here, so a box shown by mistake would keep the test waiting.
    QVERIFY(!TQ_AppManager::showStoreFallbackBox(&good));
    QVERIFY(!TQ_AppManager::showStoreFallbackBox(nullptr));
}

void TestAppManager::lockCheckOpensOneLoginDialog()
{
    TQ_AppManager *app = TQ_AppManager::getInstance();
    int made = 0;
    FakeLogin *login = nullptr;
    // The manager is given a way to make the dialog and not the dialog itself, so the count shows
    // when it is created: not while unlocked, and once for two checks while locked.
    app->setLoginDialogFactory([&]() {
        ++made;
        login = new FakeLogin;
        return login;
    });
    app->setLocked(false);
    QVERIFY(!CCustomizedWidget::checkAppLocked());
    QCOMPARE(made, 0);

    app->setLocked(true);
    // The first check creates and shows the dialog. The second has to reuse it and clear it again,
    // hence one dialog made and two calls of clearUI.
    QVERIFY(CCustomizedWidget::checkAppLocked());
    QVERIFY(CCustomizedWidget::checkAppLocked());
    QCOMPARE(made, 1);
    QVERIFY(login);
    QCOMPARE(app->loginDialog(), login);
    QCOMPARE(login->cleared, 2);
    QVERIFY(login->isVisible());
    QVERIFY(login->isModal());
    app->hideLoginDlg();
    // Hiding the dialog is separate from unlocking, so the lock is lifted by its own call
    // afterwards.
    QVERIFY(!login->isVisible());
    app->setLocked(false);
}

// ---- device libraries ----

void TestAppManager::deviceSdkReportsAbsentLibraries()
{
    // Null stands for a program without device libraries. Starting then returns its own code, the
    // versions read "Not installed", and shutting down still succeeds.
    setDeviceSdkBackend(nullptr);
    QCOMPARE(TQ_AppManager::initDeviceSdk(), kDeviceSdkAbsent);
    TQ_AppManager *app = TQ_AppManager::getInstance();
    QCOMPARE(app->getKVP2PSdkVersion(), QStringLiteral("Not installed"));
    QCOMPARE(app->getRQSdkVersion(), QStringLiteral("Not installed"));
    QCOMPARE(getKVMP4SdkVersion(), QStringLiteral("Not installed"));
    QVERIFY(TQ_AppManager::deinitDeviceSdk());
}

void TestAppManager::deviceSdkForwardsToBackend()
{
    FakeSdk sdk;
    setDeviceSdkBackend(&sdk);
    TQ_AppManager *app = TQ_AppManager::getInstance();
    // The backend's result has to come through unchanged, which 42 shows better than a common
    // value such as 0 or 1 would.
    QCOMPARE(TQ_AppManager::initDeviceSdk(), 42);
    QCOMPARE(app->getKVP2PSdkVersion(), QStringLiteral("1.2.3.4"));
    QCOMPARE(app->getRQSdkVersion(), QStringLiteral("2.-1.10.0"));
    // The MP4 reader shares the peer-to-peer library's text.
    QCOMPARE(getKVMP4SdkVersion(), QStringLiteral("3.0.0.1"));
    QCOMPARE(app->getKVP2PSdkVersion(), QStringLiteral("3.0.0.1"));
    QVERIFY(TQ_AppManager::deinitDeviceSdk());
    QCOMPARE(sdk.deinits, 1);
    // The backend is a local object held by pointer, so it has to be taken out before the function
    // ends.
    setDeviceSdkBackend(nullptr);
}

// ---- installed resources ----

void TestAppManager::everyWindowHasItsStyleSheet_data()
{
    QTest::addColumn<QString>("file");
    // Each file becomes a row of its own, so one missing sheet is reported by name and the others
    // are still checked.
    const QStringList files = {"mainwidget.css",
                               "local_configuration.css",
                               "top_big_button_normal.css",
                               "top_big_button_pressed.css",
                               "customtip_dlg.css",
                               "wait_dlg.css",
                               "custom_tip.css",
                               "watch_video.css",
                               "rgb_video_player.css",
                               "videomonitor_topbar.css",
                               "video_widget.css",
                               "add_device_dlg.css",
                               "edit_device_dlg.css",
                               "group_row_item.css",
                               "device_row_item.css",
                               "playback.css",
                               "localplanrecord_dlg.css",
                               "sdrecord_player.css",
                               "mp4player.css",
                               "mp4player_dlg.css",
                               "advance_set_dlg.css",
                               "advanceset_deviceinfo.css",
                               "advanceset_timeset.css",
                               "advanceset_userset.css",
                               "advanceset_wifiset.css",
                               "advanceset_sdset.css",
                               "advanceset_audioset.css",
                               "advanceset_networkset.css",
                               "advanceset_ddnsset.css",
                               "alarmset_dlg.css",
                               "alarmset_motiondetect.css",
                               "alarmset_alarmtime.css",
                               "alarmset_temperaturedetect.css",
                               "alarmset_voicedetect.css",
                               "alarmset_linkagealarm.css",
                               "emailset_dlg.css",
                               "ftpset_dlg.css"};
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << f;
}

void TestAppManager::everyWindowHasItsStyleSheet()
{
    QFETCH(QString, file);
    const QString path = TQ_AppManager::getSkinStyleDir() + QLatin1Char('/') + file;
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY(text.contains(QLatin1Char('{')));
    // Every picture a sheet names through the token is installed.
    QWidget w;
    // The sheet is loaded through a real widget, so the token has already become the skin's image
    // directory and each address can be looked up as a file.
    loadStyleSheet(&w, path, false);
    // Takes everything between the brackets as the file name. Quotes or blanks there would become
    // part of the name, and the picture would not be found.
    const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
    for (auto it = url.globalMatch(w.styleSheet()); it.hasNext();) {
        const QString picture = it.next().captured(1);
        QVERIFY2(QFileInfo::exists(picture), qPrintable(picture));
    }
}

void TestAppManager::namedPicturesAndFallbacks()
{
    TQ_AppManager::getInstance();
    const QStringList skinPictures = {"home_top_company_log_vuri.png",
                                      "home_top_play.png",
                                      "btn_localrecord_40.png",
                                      "btn_set_40.png",
                                      "btn_planrecord_40.png",
                                      "btn_lock_40.png",
                                      "icon_hidepwd_46.png",
                                      "icon_showpwd_46.png",
                                      "handle_normal.png",
                                      "handle_hover.png",
                                      "handle_pressed.png",
                                      "down_normal.png",
                                      "down_pressed.png",
                                      "up_normal.png",
                                      "up_pressed.png",
                                      "scrollbar-arrow-up.png",
                                      "scrollbar-arrow-down.png",
                                      "scrollbar-arrow-left.png",
                                      "scrollbar-arrow-right.png"};
    for (const QString &file : skinPictures) {
        // The format is named, so a file with a .png name but another kind of content fails to
        // load here.
        const QImage image(TQ_AppManager::getSkinImageDir() + QLatin1Char('/') + file, "PNG");
        QVERIFY2(!image.isNull(), qPrintable(file));
    }
    const QSize forty(40, 40);
    // The windows' 40 by 40 pictures are also checked for size, since a picture that loads could
    // still have other dimensions.
    for (const char *file : {"home_top_play.png", "btn_set_40.png", "btn_planrecord_40.png", "btn_lock_40.png"})
        QCOMPARE(QImage(TQ_AppManager::getSkinImageDir() + QLatin1Char('/') + QLatin1String(file)).size(), forty);
    // The compiled-in fallbacks the windows look up by resource path.
    const QStringList fallbacks = {":/images/home_top_company_log.png",
                                   ":/images/home_top_play.png",
                                   ":/images/btn_localrecord_40.png",
                                   ":/images/btn_set_40.png",
                                   ":/images/btn_planrecord_40.png",
                                   ":/images/btn_lock_40.png",
                                   ":/resource/Res/image/1/icon_hidepwd_46.png",
                                   ":/resource/Res/image/1/icon_showpwd_46.png"};
    for (const QString &path : fallbacks)
        QVERIFY2(!QImage(path, "PNG").isNull(), qPrintable(path));
    QVERIFY(QFileInfo(getHtmlDir(false)).isDir());
    QVERIFY(QFileInfo::exists(getFilesDir(false) + QStringLiteral("/sysconfig.ini")));
}

void TestAppManager::chineseCapableFont()
{
    // The result is not used: the call makes sure that the manager exists before the font is
    // looked up.
    TQ_AppManager::getInstance();
    const QFont font(QStringLiteral("Microsoft YaHei"));
    const QFontMetrics metrics(font);
    // Asks whether the font that Qt really chose has this character. The failure message names
    // that family, because a missing font is silently replaced by another.
    QVERIFY2(metrics.inFont(QChar(0x8FDE)), qPrintable(QFontInfo(font).family())); // 连
}

// ---- config.txt ----

void TestAppManager::appConfigDefaults()
{
    TQ_AppConfig cfg;
    QCOMPARE(cfg.AppTitle, QStringLiteral("视频监管平台"));
    QCOMPARE(cfg.VideoDelayTime, 300);
    QCOMPARE(cfg.DeskWidth, 1024);
    QCOMPARE(cfg.DeskHeight, 768);
    QCOMPARE(cfg.RtspAddr16, QStringLiteral("|||||||||||||||"));
    // Fifteen bars separate sixteen empty addresses, so code that splits the text finds a field
    // for each of them.
    QCOMPARE(cfg.RtspAddr16.split(QLatin1Char('|')).size(), 16);
    QVERIFY(cfg.UseVideoOffLineCheck);
    QVERIFY(!cfg.AutoRun);
    // AppPath is still empty, so the file name stands alone and would be looked for in the current
    // directory.
    QCOMPARE(cfg.configFilePath(), QStringLiteral("config.txt"));
}

void TestAppManager::appConfigRoundTrip()
{
    QTemporaryDir dir(m_tmp.path() + QStringLiteral("/cfg-XXXXXX"));
    TQ_AppConfig a;
    // The path and the file name are joined as plain text, so AppPath has to end in a slash.
    a.AppPath = dir.path() + QLatin1Char('/');
    a.PollInterval = 77;
    a.AutoPoll = true;
    // Hard on an INI file in two ways: a semicolon can start a comment, and the Chinese letters
    // depend on the encoding used for writing and reading.
    a.NVRType = QStringLiteral("甲;乙");
    a.writeConfig();
    TQ_AppConfig b;
    b.AppPath = a.AppPath;
    // Removes the default title, so an equal title below has to come from the file.
    b.AppTitle.clear();
    b.readConfig();
    QCOMPARE(b.AppTitle, a.AppTitle);
    QCOMPARE(b.NVRType, a.NVRType);
    QCOMPARE(b.IPCType, a.IPCType);
    QCOMPARE(b.AppStyle, a.AppStyle);
    QCOMPARE(b.VideoDelayTime, a.VideoDelayTime);
    QCOMPARE(b.UseVideoOffLineCheck, a.UseVideoOffLineCheck);
    QCOMPARE(b.VideoOffLineCheckInterval, a.VideoOffLineCheckInterval);
    QCOMPARE(b.RtspType, a.RtspType);
    QCOMPARE(b.AutoRun, a.AutoRun);
    QCOMPARE(b.AutoPoll, true);
    QCOMPARE(b.PollType, a.PollType);
    QCOMPARE(b.PollInterval, 77);
    QCOMPARE(b.PollSleep, a.PollSleep);
    QCOMPARE(b.RtspAddr16, a.RtspAddr16);
    QCOMPARE(b.VideoType, a.VideoType);
    QCOMPARE(b.LastConfig, a.LastConfig);
}

void TestAppManager::appConfigMissingAndPartialFile()
{
    QTemporaryDir dir(m_tmp.path() + QStringLiteral("/cfg-XXXXXX"));
    TQ_AppConfig cfg;
    cfg.AppPath = dir.path() + QLatin1Char('/');
    // A value other than the default 1024, so the check below can tell a width that was left alone
    // from one that was reset.
    cfg.DeskWidth = 1920;
    // A missing file does not keep the defaults. Settings read from the file turn into empty, 0 or
    // false, so the delay goes from 300 to 0. The desk size and AppPath are not taken from it and
    // stay as they were.
    cfg.readConfig();
    QCOMPARE(cfg.AppTitle, QString());
    QCOMPARE(cfg.RtspAddr16, QString());
    QCOMPARE(cfg.VideoDelayTime, 0);
    QVERIFY(!cfg.UseVideoOffLineCheck);
    QCOMPARE(cfg.DeskWidth, 1920);
    QCOMPARE(cfg.DeskHeight, 768);
    QCOMPARE(cfg.AppPath, dir.path() + QLatin1Char('/'));

    writeFile(dir.path() + QStringLiteral("/config.txt"), "[AppConfig]\nAppTitle=Hall\n");
    // A new object, so its fields hold the defaults again before reading. The keys the file leaves
    // out must then lose them, just as with no file at all.
    TQ_AppConfig partial;
    partial.AppPath = dir.path() + QLatin1Char('/');
    partial.readConfig();
    QCOMPARE(partial.AppTitle, QStringLiteral("Hall"));
    QCOMPARE(partial.NVRType, QString());
    QCOMPARE(partial.PollInterval, 0);
    QCOMPARE(partial.LastConfig, QString());
}

VELDANOR_QTEST_MAIN(TestAppManager, "app")
#include "tst_appmanager.moc"
