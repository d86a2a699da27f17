/*
 * Provides one application-wide object that the windows use for dialogs, the lock flag and
 * translated texts, and as a front for the client core and the skin manager. getInstance() builds
 * it on first use; the constructor takes the core pointer and registers the lock check that leads
 * skinned windows to the login dialog. Numbers for languages, connection states and Wi-Fi types
 * are positions in fixed tables, so table order is part of the interface. Texts are stored
 * untranslated and looked up at the moment of use, which lets them follow setLanguage(). The tip
 * and login dialogs are made on demand, the latter through a factory that must be registered
 * first.
 */
#include "TQ_AppManager.h"
#include "TQ_AppLog.h"

#include "TQ_Resources.h"
#include "app/core/TQ_CommonFunc.h"
#include "app/core/TQ_DeviceSdk.h"
#include "store/TQ_DBSchema.h"
#include "store/TQ_GroupInfo.h"
#include "ui/framework/CCustomizedWidget.h"
#include "ui/framework/CMainWindowSkinManager.h"
#include "ui/framework/KTipsDialog.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <array>

namespace {

// Stays null until the constructor has returned; getInstance() assigns it once, under its mutex.
TQ_AppManager *s_instance = nullptr;

// One row of kLanguages: the translation file, and the untranslated display name that serves as
// the key for tx().
struct LanguageEntry {
    const char *file;
    const char *name;
};

// The row position is the language number, and kEnglish and kLanguageLookupOrder refer to it, so a
// row moved or inserted means changing both. QT_TRANSLATE_NOOP only marks a text for extraction;
// the translation happens later in tx(). The spelling of each name is its lookup key, so a changed
// name no longer finds its entry in the translation files.
const std::array<LanguageEntry, 11> kLanguages = {{
    {"language_cn.qm", QT_TRANSLATE_NOOP("TQ_AppManager", "Chinese")},
    {"language_english.qm", QT_TRANSLATE_NOOP("TQ_AppManager", "English")},
    {"language_french.qm", QT_TRANSLATE_NOOP("TQ_AppManager", "French")},
    {"language_german.qm", QT_TRANSLATE_NOOP("TQ_AppManager", "German")},
    {"language_korean.qm", QT_TRANSLATE_NOOP("TQ_AppManager", "Korean")},
    {"language_portuguese.qm", QT_TRANSLATE_NOOP("TQ_AppManager", "Portuguese")},
    {"language_russian.qm", QT_TRANSLATE_NOOP("TQ_AppManager", "Russian")},
    {"language_spanish.qm", QT_TRANSLATE_NOOP("TQ_AppManager", "Spanish")},
    {"language_Hungary.qm", QT_TRANSLATE_NOOP("TQ_AppManager", "Hungarian")},
    {"language_janpanese.qm", QT_TRANSLATE_NOOP("TQ_AppManager", "Janpanese")},
    {"language_tradtionChinese.qm", QT_TRANSLATE_NOOP("TQ_AppManager", "Tradition Chinese")},
}};
// Row of kLanguages used for numbers outside the table and for names that match nothing.
constexpr int kEnglish = 1;

// getLanguageIndex compares the names in this order.
const std::array<int, 11> kLanguageLookupOrder = {1, 0, 10, 8, 2, 3, 4, 9, 5, 6, 7};

// Indexed directly by the state number, 0 to 11: state 3 gives "Connect Failed" and state 11 gives
// "Connected".
const std::array<const char *, 12> kConnectStates = {
    QT_TRANSLATE_NOOP("TQ_AppManager", "Status unknown"),
    QT_TRANSLATE_NOOP("TQ_AppManager", "Connecting"),
    QT_TRANSLATE_NOOP("TQ_AppManager", "Initializing"),
    QT_TRANSLATE_NOOP("TQ_AppManager", "Connect Failed"),
    QT_TRANSLATE_NOOP("TQ_AppManager", "Disconnected"),
    QT_TRANSLATE_NOOP("TQ_AppManager", "Invalid ID"),
    QT_TRANSLATE_NOOP("TQ_AppManager", "Offline"),
    QT_TRANSLATE_NOOP("TQ_AppManager", "Connect timeout"),
    QT_TRANSLATE_NOOP("TQ_AppManager", "Username or password error"),
    QT_TRANSLATE_NOOP("TQ_AppManager", "Invalid App"),
    QT_TRANSLATE_NOOP("TQ_AppManager", "Exceed max user"),
    QT_TRANSLATE_NOOP("TQ_AppManager", "Connected"),
};
// Lies far outside the table, so getConnectStatusText() tests for it before its range check.
constexpr int kStateUnknownMarker = 0xFFFFFF;

// The context must equal the one in the QT_TRANSLATE_NOOP marks, or the lookup fails and the
// source text comes back.
QString tx(const char *text)
{
    return QCoreApplication::translate("TQ_AppManager", text);
}

// Scroll bars and input fields in the client's common look. Nothing applies
// it by default; windows may.
QString commonStyleSheetText()
{
    // Read-only line edits get their grey background from the property selector, which is more
    // specific than the plain QLineEdit rule.
    const QString inputs =
        QStringLiteral("QLineEdit{border:1px solid rgb(120,152,181);border-radius:3px;background:white;"
                       "selection-color:white;selection-background-color:#316AC5;font-family:Arial;}"
                       "QLineEdit[readOnly=\"true\"]{background:#f0f0f0;}"
                       "QTextEdit{border:1px solid rgb(120,152,181);border-radius:3px;background:white;"
                       "selection-color:white;selection-background-color:#316AC5;font-family:Arial;}"
                       "QComboBox{border:1px solid rgb(120,152,181);border-radius:3px;background:white;"
                       "selection-color:white;selection-background-color:#316AC5;font-family:Arial;}");
    // These image paths have no ":/" prefix, so they name files on disk and not compiled-in
    // resources.
    return QStringLiteral(
               "QScrollBar:vertical{width:16px;background:#F6F7F7;border:1px solid #EEEEEE;margin:16px 0 16px 0;}"
               "QScrollBar::handle:vertical{min-height:20px;border-image:url(image/handle_normal.png);}"
               "QScrollBar::handle:vertical:hover{border-image:url(image/handle_hover.png);}"
               "QScrollBar::handle:vertical:pressed{border-image:url(image/handle_pressed.png);}"
               "QScrollBar::add-line:vertical{height:16px;subcontrol-position:bottom;"
               "border-image:url(image/down_normal.png);}"
               "QScrollBar::add-line:vertical:pressed{border-image:url(image/down_pressed.png);}"
               "QScrollBar::sub-line:vertical{height:16px;subcontrol-position:top;"
               "border-image:url(image/up_normal.png);}"
               "QScrollBar::sub-line:vertical:pressed{border-image:url(image/up_pressed.png);}"
               "QScrollBar::up-arrow:vertical{image:url(image/scrollbar-arrow-up.png);}"
               "QScrollBar::down-arrow:vertical{image:url(image/scrollbar-arrow-down.png);}"
               "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}"
               "QScrollBar:horizontal{height:16px;background:#F6F7F7;border:1px solid #EEEEEE;margin:0 16px 0 16px;}"
               "QScrollBar::handle:horizontal{min-width:20px;background:#A6A6A6;border-radius:3px;}"
               "QScrollBar::handle:horizontal:hover{background:#CACACA;}"
               "QScrollBar::add-line:horizontal{width:16px;subcontrol-position:right;background:#A6A6A6;}"
               "QScrollBar::add-line:horizontal:hover{background:#CACACA;}"
               "QScrollBar::sub-line:horizontal{width:16px;subcontrol-position:left;background:#A6A6A6;}"
               "QScrollBar::sub-line:horizontal:hover{background:#CACACA;}"
               "QScrollBar::left-arrow:horizontal{image:url(image/scrollbar-arrow-left.png);}"
               "QScrollBar::right-arrow:horizontal{image:url(image/scrollbar-arrow-right.png);}"
               "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{background:none;}") +
           inputs + inputs;
}

// Returns the QMessageBox::StandardButton value of the pressed button, Ok or Cancel. Closing the
// box without pressing a button counts as Cancel when that button exists, and as Ok when Ok stands
// alone. The call blocks in its own event loop until the box is closed.
int runBox(QMessageBox::Icon icon, const QString &text, bool withCancel)
{
    // The box starts with NoButton because the buttons are added below with texts from this
    // application's own translations. Having no parent, it also works before a main window exists.
    QMessageBox box(icon, tx(QT_TRANSLATE_NOOP("TQ_AppManager", "Tips")), text, QMessageBox::NoButton, nullptr,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.addButton(QMessageBox::Ok)->setText(tx(QT_TRANSLATE_NOOP("TQ_AppManager", "Ok")));
    if (withCancel)
        box.addButton(QMessageBox::Cancel)->setText(tx(QT_TRANSLATE_NOOP("TQ_AppManager", "Cancel")));
    return box.exec();
}

} // namespace

// The first caller creates the object, and as a QObject it belongs to that caller's thread. It
// also creates widgets, so the first call should come from the GUI thread.
TQ_AppManager *TQ_AppManager::getInstance()
{
    if (s_instance)
        return s_instance;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    // Tested again under the lock, since another thread may have created the object while this one
    // waited.
    if (!s_instance)
        s_instance = new TQ_AppManager;
    return s_instance;
}

// Runs while getInstance() holds its mutex and s_instance is still null. Nothing called from here
// may call getInstance(): the mutex is not recursive, and the same thread would wait for itself.
// The lambda below may do so because it is only stored here and runs later.
TQ_AppManager::TQ_AppManager() : QObject(nullptr), m_core(TQ_ClientCore::instance())
{
    initVeldanorResources();
    installFontSubstitutes();
    m_sCommonStyleSheet = commonStyleSheetText();
    // Skinned windows ask here before they act while the client is locked.
    CCustomizedWidget::setLockCheck([] {
        // showLoginDlg() returns without waiting for the user, so the caller gets the state found
        // at the time of asking. True is returned even when no login dialog could be made.
        TQ_AppManager *app = getInstance();
        const bool locked = app->isLocked();
        if (locked)
            app->showLoginDlg();
        return locked;
    });
}

QWidget *TQ_AppManager::getMainWidget()
{
    return getInstance()->m_pMainWidget;
}

TQ_DBManager *TQ_AppManager::getDBManager()
{
    return getInstance()->m_core->db();
}

// Gives out the address of the member itself. The pointer stays good when the sheet is rebuilt,
// and a change made through it is seen by everyone until initCommonStyleSheet() or reinit()
// overwrites it.
QString *TQ_AppManager::getCommonStyleSheet()
{
    return &getInstance()->m_sCommonStyleSheet;
}

void TQ_AppManager::initCommonStyleSheet()
{
    m_sCommonStyleSheet = commonStyleSheetText();
}

// Restores the style sheet, clears the lock and has the core load sysconfig.ini again. The main
// window pointer, the dialogs and the installed language stay as they are.
void TQ_AppManager::reinit()
{
    initCommonStyleSheet();
    m_bLocked = false;
    m_core->loadSysConfig();
}

int TQ_AppManager::initDeviceSdk()
{
    // The leading "::" selects the free function; without it the name would find this method and
    // recurse without end.
    return ::initDeviceSdk();
}

bool TQ_AppManager::deinitDeviceSdk()
{
    ::deinitKVP2PSdk();
    // A constant, not the outcome of the call above.
    return true;
}

// ---- dialogs and boxes ----

void TQ_AppManager::showTips(const QString &text)
{
    // The dialog is kept between calls and reused until hideTips() deletes it.
    if (!m_pTipsDlg) {
        m_pTipsDlg = new KTipsDialog(nullptr);
        m_pTipsDlg->setModal(true);
    }
    m_pTipsDlg->resize(150, 70);
    m_pTipsDlg->showTipText(text, 2);
    // A default QRect is invalid. With neither a main window nor an active window it stays so, and
    // the tip is not moved.
    QRect anchor;
    if (m_pMainWidget)
        anchor = m_pMainWidget->geometry();
    else if (QWidget *active = QApplication::activeWindow())
        anchor = active->geometry();
    // QRect::right() is x + width - 1, hence the + 1. A 1124 by 700 window at (0, 0) has right
    // 1123 and bottom 699, which puts the tip's top left corner at (562, 350).
    if (anchor.isValid())
        m_pTipsDlg->move((anchor.right() + 1) / 2, (anchor.bottom() + 1) / 2);
}

// Deletes the dialog instead of keeping it hidden, so a pointer obtained earlier from tipsDialog()
// must not be used afterwards. The next showTips() builds a new one. Calling this with no tip open
// does nothing.
void TQ_AppManager::hideTips()
{
    if (!m_pTipsDlg)
        return;
    m_pTipsDlg->hide();
    delete m_pTipsDlg;
    m_pTipsDlg = nullptr;
}

// Creates the dialog on the first call and reuses it afterwards. Without a factory it logs a
// warning and shows nothing; a factory that returns null is asked again on the next call.
void TQ_AppManager::showLoginDlg()
{
    if (!m_pLoginDlg) {
        if (!m_loginFactory) {
            qCWarning(lcApp) << "TQ_AppManager::showLoginDlg()"
                             << "登录对话框尚未注册";
            return;
        }
        m_pLoginDlg = m_loginFactory();
        if (!m_pLoginDlg)
            return;
    }
    // The slot is called by name because only QDialog is known here; renaming clearUI() in the
    // dialog would still compile, but the call would fail at run time. The direct connection makes
    // it finish before the dialog appears.
    QMetaObject::invokeMethod(m_pLoginDlg, "clearUI", Qt::DirectConnection);
    m_pLoginDlg->setModal(true);
    // show() returns at once, unlike exec(); modality alone keeps the user from the other windows.
    m_pLoginDlg->show();
}

// Only hides: the dialog object stays for the next showLoginDlg(), which clears its fields first.
void TQ_AppManager::hideLoginDlg()
{
    if (m_pLoginDlg)
        m_pLoginDlg->hide();
}

int TQ_AppManager::showInformationBox(const QString &text)
{
    return runBox(QMessageBox::Information, text, false);
}

int TQ_AppManager::showCriticalBox(const QString &text)
{
    return runBox(QMessageBox::Critical, text, false);
}

int TQ_AppManager::showQuestionBox(const QString &text)
{
    return runBox(QMessageBox::Question, text, true);
}

// Offers Ok and Cancel, but runClient() ends the new copy whichever is chosen.
int TQ_AppManager::showAlreadyRunningBox()
{
    return showQuestionBox(tx(QT_TRANSLATE_NOOP("TQ_AppManager", "This program is running already.")));
}

int TQ_AppManager::showNoSingleCopyLockBox(const QString &why)
{
    // The reason is filled in after translation, because the lookup needs the text with its %1
    // still in place.
    return showCriticalBox(tx(QT_TRANSLATE_NOOP("TQ_AppManager", "The lock that keeps a second copy of this program "
                                                                 "out cannot be taken (%1). This copy runs, but a "
                                                                 "second one started now would not be kept out."))
                               .arg(why));
}

// Returns true only after the user has closed the box. A null store counts as nothing to tell.
bool TQ_AppManager::showStoreFallbackBox(const TQ_DBManager *db)
{
    if (!db || db->fallback() == TQ_DBManager::Fallback::None)
        return false;
    const QString path = QDir::toNativeSeparators(db->databasePath());
    // UnusableFile has its own wording, which says the existing file was left alone; the other
    // fallback kinds get the "cannot be created" text.
    const QString text =
        db->fallback() == TQ_DBManager::Fallback::UnusableFile
            ? tx(QT_TRANSLATE_NOOP("TQ_AppManager", "The database %1 cannot be used. It was left untouched. Devices "
                                                    "and settings changed now will not be saved."))
                  .arg(path)
            : tx(QT_TRANSLATE_NOOP("TQ_AppManager", "The database %1 cannot be created. Devices and settings changed "
                                                    "now will not be saved."))
                  .arg(path);
    showCriticalBox(text);
    return true;
}

// ---- settings, read by the core ----

bool TQ_AppManager::isAutoPlay()
{
    return m_core->isAutoPlay();
}

QString TQ_AppManager::getRecordDir()
{
    return m_core->getRecordDir();
}

int TQ_AppManager::getRecordFileTimeLength()
{
    return m_core->getRecordFileTimeLength();
}

int TQ_AppManager::getLanguageType()
{
    return m_core->getLanguageType();
}

bool TQ_AppManager::isRewriteWhenLessDisk()
{
    return m_core->isRewriteWhenLessDisk();
}

int TQ_AppManager::getRewriteWhenLessDiskValue()
{
    return m_core->getRewriteWhenLessDiskValue();
}

int TQ_AppManager::getStopWhenLessDiskValue()
{
    return m_core->getStopWhenLessDiskValue();
}

bool TQ_AppManager::isNeedLogin()
{
    return m_core->isNeedLogin();
}

// Gives the same answer as isNeedLogin(); both names read one core setting.
bool TQ_AppManager::isLoginRequired()
{
    return m_core->isNeedLogin();
}

bool TQ_AppManager::isAutoRunning()
{
    return m_core->isAutoRunning();
}

bool TQ_AppManager::isAutoConnect()
{
    return m_core->isAutoConnect();
}

int TQ_AppManager::getAutoConnectTime()
{
    return m_core->getAutoConnectTime();
}

QString TQ_AppManager::getLoginPassword()
{
    return m_core->getLoginPassword();
}

QString TQ_AppManager::getPlanRecordID()
{
    return m_core->getPlanRecordID();
}

bool TQ_AppManager::isStopWhenLessDisk()
{
    return m_core->isStopWhenLessDisk();
}

// ---- language and texts ----

QString TQ_AppManager::getLanguageFileName(int language)
{
    // Numbers such as -1 or 11 select English instead of reading outside the table.
    if (language < 0 || language >= static_cast<int>(kLanguages.size()))
        language = kEnglish;
    return QString::fromLatin1(kLanguages[static_cast<std::size_t>(language)].file);
}

// Swaps the contents of the single translator object and lets the windows know through
// LanguageChange events. The texts built by tx() change with it, including the language names that
// getLanguageIndex() compares.
bool TQ_AppManager::setLanguage(int language)
{
    const QString path = getSkinLanguageDir() + QDir::separator() + getLanguageFileName(language);
    qCDebug(lcApp) << "TQ_AppManager::setLanguage()"
                   << "语言文件" << path;
    // The same translator object is used for every language, so it is taken out of the application
    // before its contents are replaced.
    QCoreApplication::removeTranslator(&m_translator);
    // A failed load leaves the translator empty: the source texts (English) show.
    m_translator.load(path);
    QCoreApplication::installTranslator(&m_translator);
    if (m_translator.isEmpty()) {
        // An empty translator sends no change event; windows must still go back to English.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    }
    // Also true after a failed load; translator()->isEmpty() tells the two cases apart.
    return true;
}

QString TQ_AppManager::getLanguageName(int language)
{
    if (language < 0 || language >= static_cast<int>(kLanguages.size()))
        language = kEnglish;
    return tx(kLanguages[static_cast<std::size_t>(language)].name);
}

// Compares with the names as translated now, exactly and with case. A name obtained before a
// language switch may therefore no longer match and then gives English. If a translation gives two
// languages the same name, the one earlier in kLanguageLookupOrder wins: 0 comes before 10, for
// example.
int TQ_AppManager::getLanguageIndex(const QString &name)
{
    for (int language : kLanguageLookupOrder) {
        if (name == getLanguageName(language))
            return language;
    }
    return kEnglish;
}

QString TQ_AppManager::getConnectStatusText(int state)
{
    if (state == kStateUnknownMarker)
        return tx(kConnectStates[0]);
    // The last valid state is 11; 12 or a negative number gives empty text, not "Status unknown".
    if (state < 0 || state >= static_cast<int>(kConnectStates.size()))
        return QString();
    return tx(kConnectStates[static_cast<std::size_t>(state)]);
}

QString TQ_AppManager::getWiFiEncryptText(int type)
{
    // TKIP before AES is this list's own order; camera values map through the Wi-Fi page's table, not this one.
    static const std::array<const char *, 6> texts = {"WEP-NONE",    "WEP",           "WPA-PSK TKIP",
                                                      "WPA-PSK AES", "WPA2-PSK TKIP", "WPA2-PSK AES"};
    // Type 3 gives "WPA-PSK AES"; 6 and negative types give empty text.
    if (type < 0 || type >= static_cast<int>(texts.size()))
        return QString();
    return QString::fromLatin1(texts[static_cast<std::size_t>(type)]);
}

QString TQ_AppManager::getWiFiCipherText(int type)
{
    // AES stands before TKIP here, the reverse of getWiFiEncryptText(). Type 3 is "TKIP" in this
    // table and "WPA-PSK AES" in the other, so one number must not be passed to both.
    static const std::array<const char *, 6> texts = {"infra", "WEP", "AES", "TKIP", "AES", "TKIP"};
    if (type < 0 || type >= static_cast<int>(texts.size()))
        return QString();
    return QString::fromLatin1(texts[static_cast<std::size_t>(type)]);
}

// The four built-in groups are recognised by id and named in the current language, whatever
// group_name holds. Other groups show their stored name, and a null group gives empty text.
QString TQ_AppManager::getGroupShowName(const TQ_GroupInfo *group)
{
    if (!group)
        return QString();
    switch (group->group_id) {
    case GROUP_ID_P2P_DEVICE:
        return tx(QT_TRANSLATE_NOOP("TQ_AppManager", "P2P Device"));
    case GROUP_ID_IP_DEVICE:
        return tx(QT_TRANSLATE_NOOP("TQ_AppManager", "IP Device"));
    case GROUP_ID_DEFAULT_P2P:
        return tx(QT_TRANSLATE_NOOP("TQ_AppManager", "Default P2P Device"));
    case GROUP_ID_DEFAULT_IP:
        return tx(QT_TRANSLATE_NOOP("TQ_AppManager", "Default IP Device"));
    default:
        return group->group_name;
    }
}

// ---- allow-RGB flag and sysconfig.ini, kept by the core ----

QString TQ_AppManager::sysConfigPath()
{
    // Static, so it asks the core directly and does not cause the manager to be created.
    return TQ_ClientCore::instance()->sysConfigPath();
}

void TQ_AppManager::setAllowRGB(int value)
{
    m_core->setAllowRGB(value);
}

void TQ_AppManager::loadSysConfig()
{
    m_core->loadSysConfig();
}

void TQ_AppManager::saveSysConfig()
{
    m_core->saveSysConfig();
}

// ---- directories and record files ----

QString TQ_AppManager::getSkinStyleDir()
{
    // The three skin directories come from the skin manager, not from the core.
    return CMainWindowSkinManager::getInstance()->getStyleDir();
}

QString TQ_AppManager::getSkinImageDir()
{
    return CMainWindowSkinManager::getInstance()->getImageDir();
}

QString TQ_AppManager::getSkinLanguageDir()
{
    return CMainWindowSkinManager::getInstance()->getLanguageDir();
}

QString TQ_AppManager::getSysFilesDir()
{
    return getFilesDir(false);
}

QString TQ_AppManager::defaultRecordFolderName()
{
    return TQ_ClientCore::defaultRecordFolderName();
}

QString TQ_AppManager::getDefaultRecordDir()
{
    return TQ_ClientCore::getDefaultRecordDir();
}

bool TQ_AppManager::isAnyCameraRecording()
{
    // Goes to the core without getInstance(), so asking does not build the manager.
    return TQ_ClientCore::instance()->isAnyCameraRecording();
}

void TQ_AppManager::addRecordingFile(const QString &path)
{
    m_core->addRecordingFile(path);
}

void TQ_AppManager::removeRecordingFile(const QString &path)
{
    m_core->removeRecordingFile(path);
}

bool TQ_AppManager::isRecordFileName(const QString &name)
{
    return TQ_ClientCore::isRecordFileName(name);
}

QString TQ_AppManager::recordDayText(const QString &name)
{
    return TQ_ClientCore::recordDayText(name);
}

bool TQ_AppManager::deleteOldestRecordDay()
{
    return m_core->deleteOldestRecordDay();
}

QFileInfoList TQ_AppManager::getAllFilesInDir(const QString &dir)
{
    return TQ_ClientCore::getAllFilesInDir(dir);
}

bool TQ_AppManager::checkRecordFiles()
{
    return m_core->checkRecordFiles();
}
