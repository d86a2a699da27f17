#include "TQ_AppManager.h"

#include "TQ_CommonFunc.h"
#include "TQ_DeviceSdk.h"
#include "TQ_Resources.h"
#include "store/TQ_DBSchema.h"
#include "store/TQ_GroupInfo.h"
#include "ui/framework/CMainWindowSkinManager.h"
#include "ui/framework/KTipsDialog.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include <array>

namespace {

TQ_AppManager *s_instance = nullptr;

const char *const kSysConfigFile = "sysconfig.ini";
const char *const kSysConfigGroup = "APP_COMMON_SETTING";
const char *const kAllowRgbKey = "IS_APP_ALLOW_RGB";

struct LanguageEntry {
    const char *file;
    const char *name;
};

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
constexpr int kEnglish = 1;

// getLanguageIndex compares the names in this order.
const std::array<int, 11> kLanguageLookupOrder = {1, 0, 10, 8, 2, 3, 4, 9, 5, 6, 7};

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
constexpr int kStateUnknownMarker = 0xFFFFFF;

QString tx(const char *text)
{
    return QCoreApplication::translate("TQ_AppManager", text);
}

// Scroll bars and input fields in the client's common look. Nothing applies
// it by default; windows may.
QString commonStyleSheetText()
{
    const QString inputs =
        QStringLiteral("QLineEdit{border:1px solid rgb(120,152,181);border-radius:3px;background:white;"
                       "selection-color:white;selection-background-color:#316AC5;font-family:Arial;}"
                       "QLineEdit[readOnly=\"true\"]{background:#f0f0f0;}"
                       "QTextEdit{border:1px solid rgb(120,152,181);border-radius:3px;background:white;"
                       "selection-color:white;selection-background-color:#316AC5;font-family:Arial;}"
                       "QComboBox{border:1px solid rgb(120,152,181);border-radius:3px;background:white;"
                       "selection-color:white;selection-background-color:#316AC5;font-family:Arial;}");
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

int runBox(QMessageBox::Icon icon, const QString &text, bool withCancel)
{
    QMessageBox box(icon, tx(QT_TRANSLATE_NOOP("TQ_AppManager", "Tips")), text, QMessageBox::NoButton, nullptr,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.addButton(QMessageBox::Ok)->setText(tx(QT_TRANSLATE_NOOP("TQ_AppManager", "Ok")));
    if (withCancel)
        box.addButton(QMessageBox::Cancel)->setText(tx(QT_TRANSLATE_NOOP("TQ_AppManager", "Cancel")));
    return box.exec();
}

bool ensureDir(const QString &path)
{
    QDir dir;
    return dir.exists(path) || dir.mkpath(path);
}

} // namespace

TQ_AppManager *TQ_AppManager::getInstance()
{
    if (s_instance)
        return s_instance;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (!s_instance)
        s_instance = new TQ_AppManager;
    return s_instance;
}

TQ_AppManager::TQ_AppManager() : QObject(nullptr), m_dbManager(nullptr)
{
    initVeldanorResources();
    installFontSubstitutes();
    m_sCommonStyleSheet = commonStyleSheetText();
    loadSysConfig();
}

QWidget *TQ_AppManager::getMainWidget()
{
    return getInstance()->m_pMainWidget;
}

TQ_DBManager *TQ_AppManager::getDBManager()
{
    return &getInstance()->m_dbManager;
}

QString *TQ_AppManager::getCommonStyleSheet()
{
    return &getInstance()->m_sCommonStyleSheet;
}

void TQ_AppManager::initCommonStyleSheet()
{
    m_sCommonStyleSheet = commonStyleSheetText();
}

void TQ_AppManager::reinit()
{
    initCommonStyleSheet();
    m_bLocked = false;
    loadSysConfig();
}

int TQ_AppManager::initDeviceSdk()
{
    return ::initDeviceSdk();
}

bool TQ_AppManager::deinitDeviceSdk()
{
    ::deinitKVP2PSdk();
    return true;
}

// ---- dialogs and boxes ----

void TQ_AppManager::showTips(const QString &text)
{
    if (!m_pTipsDlg) {
        m_pTipsDlg = new KTipsDialog(nullptr);
        m_pTipsDlg->setModal(true);
    }
    m_pTipsDlg->resize(150, 70);
    m_pTipsDlg->showTipText(text, 2);
    QRect anchor;
    if (m_pMainWidget)
        anchor = m_pMainWidget->geometry();
    else if (QWidget *active = QApplication::activeWindow())
        anchor = active->geometry();
    if (anchor.isValid())
        m_pTipsDlg->move((anchor.right() + 1) / 2, (anchor.bottom() + 1) / 2);
}

void TQ_AppManager::hideTips()
{
    if (!m_pTipsDlg)
        return;
    m_pTipsDlg->hide();
    delete m_pTipsDlg;
    m_pTipsDlg = nullptr;
}

void TQ_AppManager::showLoginDlg()
{
    if (!m_pLoginDlg) {
        if (!m_loginFactory) {
            qWarning() << "TQ_AppManager::showLoginDlg()"
                       << "登录对话框尚未注册";
            return;
        }
        m_pLoginDlg = m_loginFactory();
        if (!m_pLoginDlg)
            return;
    }
    QMetaObject::invokeMethod(m_pLoginDlg, "clearUI", Qt::DirectConnection);
    m_pLoginDlg->setModal(true);
    m_pLoginDlg->show();
}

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

int TQ_AppManager::showAlreadyRunningBox()
{
    return showQuestionBox(tx(QT_TRANSLATE_NOOP("TQ_AppManager", "This program is running already.")));
}

// ---- settings ----

bool TQ_AppManager::settingFlag(const QString &key)
{
    return settingNumber(key) != 0;
}

int TQ_AppManager::settingNumber(const QString &key)
{
    return m_dbManager.getSettingValue(key).toInt(nullptr, 10);
}

QString TQ_AppManager::settingText(const QString &key)
{
    return m_dbManager.getSettingValue(key);
}

bool TQ_AppManager::isAutoPlay()
{
    return settingFlag(QStringLiteral("bAutoPlay"));
}

QString TQ_AppManager::getRecordDir()
{
    return settingText(QStringLiteral("PlanRecord_RecordDir"));
}

int TQ_AppManager::getRecordFileTimeLength()
{
    return settingNumber(QStringLiteral("nPlanRecord_RecordFileTimeLength"));
}

int TQ_AppManager::getLanguageType()
{
    return settingNumber(QStringLiteral("nLanguageType"));
}

bool TQ_AppManager::isRewriteWhenLessDisk()
{
    return settingFlag(QStringLiteral("bPlanRecord_RecordRewriteWhenLessDisk"));
}

int TQ_AppManager::getRewriteWhenLessDiskValue()
{
    return settingNumber(QStringLiteral("nPlanRecord_RecordRewriteWhenLessDiskValue"));
}

int TQ_AppManager::getStopWhenLessDiskValue()
{
    return settingNumber(QStringLiteral("nPlanRecord_RecordStopWhenLessDiskValue"));
}

bool TQ_AppManager::isNeedLogin()
{
    return settingFlag(QStringLiteral("bNeedLogin"));
}

bool TQ_AppManager::isLoginRequired()
{
    return isNeedLogin();
}

bool TQ_AppManager::isAutoRunning()
{
    return settingFlag(QStringLiteral("bAutoRunning"));
}

bool TQ_AppManager::isAutoConnect()
{
    return settingFlag(QStringLiteral("nAutoConnectTime"));
}

int TQ_AppManager::getAutoConnectTime()
{
    return settingNumber(QStringLiteral("nAutoConnectTime"));
}

QString TQ_AppManager::getLoginPassword()
{
    return settingText(QStringLiteral("sLoginPassword"));
}

QString TQ_AppManager::getPlanRecordID()
{
    return settingText(QStringLiteral("nPlanRecordID"));
}

bool TQ_AppManager::isStopWhenLessDisk()
{
    return settingFlag(QStringLiteral("bPlanRecord_RecordStopWhenLessDisk"));
}

// ---- language and texts ----

QString TQ_AppManager::getLanguageFileName(int language)
{
    if (language < 0 || language >= static_cast<int>(kLanguages.size()))
        language = kEnglish;
    return QString::fromLatin1(kLanguages[static_cast<std::size_t>(language)].file);
}

bool TQ_AppManager::setLanguage(int language)
{
    const QString path = getSkinLanguageDir() + QDir::separator() + getLanguageFileName(language);
    qDebug() << "TQ_AppManager::setLanguage()"
             << "语言文件" << path;
    QCoreApplication::removeTranslator(&m_translator);
    // A failed load leaves the translator empty: the source texts (English) show.
    m_translator.load(path);
    QCoreApplication::installTranslator(&m_translator);
    if (m_translator.isEmpty()) {
        // An empty translator sends no change event; windows must still go back to English.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    }
    return true;
}

QString TQ_AppManager::getLanguageName(int language)
{
    if (language < 0 || language >= static_cast<int>(kLanguages.size()))
        language = kEnglish;
    return tx(kLanguages[static_cast<std::size_t>(language)].name);
}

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
    if (state < 0 || state >= static_cast<int>(kConnectStates.size()))
        return QString();
    return tx(kConnectStates[static_cast<std::size_t>(state)]);
}

QString TQ_AppManager::getWiFiEncryptText(int type)
{
    static const std::array<const char *, 6> texts = {"WEP-NONE",    "WEP",           "WPA-PSK TKIP",
                                                      "WPA-PSK AES", "WPA2-PSK TKIP", "WPA2-PSK AES"};
    if (type < 0 || type >= static_cast<int>(texts.size()))
        return QString();
    return QString::fromLatin1(texts[static_cast<std::size_t>(type)]);
}

QString TQ_AppManager::getWiFiCipherText(int type)
{
    static const std::array<const char *, 6> texts = {"infra", "WEP", "AES", "TKIP", "AES", "TKIP"};
    if (type < 0 || type >= static_cast<int>(texts.size()))
        return QString();
    return QString::fromLatin1(texts[static_cast<std::size_t>(type)]);
}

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

// ---- allow-RGB flag and sysconfig.ini ----

QString TQ_AppManager::sysConfigPath()
{
    const QString filesDir = getFilesDir(false);
    const QString installed = filesDir + QDir::separator() + QLatin1String(kSysConfigFile);
    const QFileInfo dirInfo(filesDir);
    const QFileInfo fileInfo(installed);
    if (dirInfo.isDir() && dirInfo.isWritable() && (!fileInfo.exists() || fileInfo.isWritable()))
        return installed;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QDir::separator() +
           QLatin1String(kSysConfigFile);
}

void TQ_AppManager::setAllowRGB(int value)
{
    if (value == 0 || value == 1)
        m_bAllowRGB.store(value == 1);
    saveSysConfig();
}

void TQ_AppManager::loadSysConfig()
{
    QString path = sysConfigPath();
    if (!QFileInfo::exists(path))
        path = getFilesDir(false) + QDir::separator() + QLatin1String(kSysConfigFile); // the installed copy
    if (!QFileInfo::exists(path))
        return;
    QSettings ini(path, QSettings::IniFormat);
    const QVariant value = ini.value(QStringLiteral("%1/%2").arg(kSysConfigGroup, kAllowRgbKey));
    m_bAllowRGB.store(value.toInt() != 0);
}

void TQ_AppManager::saveSysConfig()
{
    const QString path = sysConfigPath();
    ensureDir(QFileInfo(path).absolutePath());
    if (!QFileInfo::exists(path)) {
        QFile create(path);
        if (create.open(QIODevice::WriteOnly))
            create.close();
    }
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QLatin1String(kSysConfigGroup));
    // The user's choice is written, also into a new file.
    ini.setValue(QLatin1String(kAllowRgbKey), m_bAllowRGB.load() ? 1 : 0);
    ini.endGroup();
    ini.sync();
}

// ---- directories and record files ----

QString TQ_AppManager::getSkinStyleDir()
{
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
    QString brand = QStringLiteral("Olvenra Vevi");
    brand.remove(QLatin1Char(' '));
    return QStringLiteral("%1_record").arg(brand.toLower());
}

QString TQ_AppManager::getDefaultRecordDir()
{
    const QString name = defaultRecordFolderName();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = documents + QDir::separator() + name;
    QDir dir;
    if (dir.exists(path) || (!documents.isEmpty() && dir.mkdir(path)))
        return path;
    // No documents folder to write to: keep recordings in the user's data directory.
    const QString fallback =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QDir::separator() + name;
    ensureDir(fallback);
    return fallback;
}

bool TQ_AppManager::isAnyCameraRecording()
{
    TQ_AppManager *app = getInstance();
    return app->m_recordingProbe ? app->m_recordingProbe() : false;
}

void TQ_AppManager::addRecordingFile(const QString &path)
{
    QMutexLocker lock(&m_recordingMutex);
    m_recordingFiles.insert(QFileInfo(path).absoluteFilePath());
}

void TQ_AppManager::removeRecordingFile(const QString &path)
{
    QMutexLocker lock(&m_recordingMutex);
    m_recordingFiles.remove(QFileInfo(path).absoluteFilePath());
}

bool TQ_AppManager::isRecordFileName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[PAH]_\\d{4}-\\d{2}-\\d{2}__\\d{2}-\\d{2}-\\d{2}\\.mp4$"));
    return pattern.match(name).hasMatch();
}

QString TQ_AppManager::recordDayText(const QString &name)
{
    const QStringList fields = name.split(QRegularExpression(QStringLiteral("[_ ]")));
    return fields.size() > 1 ? fields.at(1) : QString();
}

bool TQ_AppManager::deleteOldestRecordDay()
{
    const QString recordDir = getRecordDir();
    if (recordDir.isEmpty() || !QFileInfo(recordDir).isDir())
        return false;
    QSet<QString> busy;
    {
        QMutexLocker lock(&m_recordingMutex);
        busy = m_recordingFiles;
    }
    const QFileInfoList subDirs = QDir(recordDir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &sub : subDirs) {
        QFileInfoList files;
        const QFileInfoList listed =
            QDir(sub.absoluteFilePath())
                .entryInfoList({QStringLiteral("*.mp4")}, QDir::Files | QDir::NoSymLinks, QDir::Time | QDir::Reversed);
        // Only our own recordings take part; any other file is left alone.
        for (const QFileInfo &f : listed) {
            if (isRecordFileName(f.fileName()))
                files.append(f);
        }
        if (files.size() <= 1)
            continue;
        const QString day = recordDayText(files.first().fileName());
        if (day.isEmpty())
            continue;
        for (const QFileInfo &f : files) {
            if (!f.fileName().contains(day) || busy.contains(f.absoluteFilePath()))
                continue;
            QFile::remove(f.absoluteFilePath());
        }
    }
    return true;
}

QFileInfoList TQ_AppManager::getAllFilesInDir(const QString &dir)
{
    QDir d(dir);
    QFileInfoList result = d.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    const QFileInfoList subDirs = d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &sub : subDirs)
        result += getAllFilesInDir(sub.absoluteFilePath());
    return result;
}

bool TQ_AppManager::checkRecordFiles()
{
    const QFileInfoList files = getAllFilesInDir(getRecordDir());
    if (files.size() > 10) {
        const QString day = recordDayText(files.first().fileName());
        int matching = 0;
        for (const QFileInfo &f : files) {
            if (!day.isEmpty() && f.fileName().contains(day))
                ++matching;
        }
        qDebug() << "TQ_AppManager::checkRecordFiles()"
                 << "最早日期" << day << "文件数" << matching;
    }
    return true;
}
