// The client's application-wide services: the store, typed setting readers,
// the lock and allow-RGB flags, tips, message boxes, the login dialog, the
// connection-state texts, the language switch and the record directory.
#pragma once

#include "store/TQ_DBManager.h"

#include <QFileInfoList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTranslator>
#include <atomic>
#include <functional>

class KTipsDialog;
class QDialog;
class QWidget;
class TQ_GroupInfo;

class TQ_AppManager : public QObject {
    Q_OBJECT
public:
    static TQ_AppManager *getInstance();

    // Wiring.
    void setMainWidget(QWidget *w) { m_pMainWidget = w; }
    void clearMainWidget() { m_pMainWidget = nullptr; }
    static QWidget *getMainWidget();
    static TQ_DBManager *getDBManager();
    static QString *getCommonStyleSheet();
    void initCommonStyleSheet();
    void reinit();
    static int initDeviceSdk();
    static bool deinitDeviceSdk();

    // The login dialog lives with the main window, which tells the manager
    // how to make it. The dialog offers a clearUI() slot.
    using LoginDialogFactory = std::function<QDialog *()>;
    void setLoginDialogFactory(LoginDialogFactory factory) { m_loginFactory = std::move(factory); }
    // The live-view page tells whether any tile records.
    using RecordingProbe = std::function<bool()>;
    void setRecordingProbe(RecordingProbe probe) { m_recordingProbe = std::move(probe); }

    // Dialogs and boxes.
    void showTips(const QString &text);
    void hideTips();
    KTipsDialog *tipsDialog() const { return m_pTipsDlg; }
    void showLoginDlg();
    void hideLoginDlg();
    QDialog *loginDialog() const { return m_pLoginDlg; }
    static int showInformationBox(const QString &text);
    static int showCriticalBox(const QString &text);
    static int showQuestionBox(const QString &text);
    static int showAlreadyRunningBox();

    // Settings readers; absent or empty values read as 0, off or empty text.
    bool isAutoPlay();
    QString getRecordDir();
    int getRecordFileTimeLength();
    int getLanguageType();
    bool isRewriteWhenLessDisk();
    int getRewriteWhenLessDiskValue();
    int getStopWhenLessDiskValue();
    bool isNeedLogin();
    bool isLoginRequired();
    bool isAutoRunning();
    bool isAutoConnect();
    int getAutoConnectTime();
    QString getLoginPassword();
    QString getPlanRecordID();
    bool isStopWhenLessDisk();

    // Language and texts.
    bool setLanguage(int language);
    static QString getLanguageFileName(int language);
    static QString getLanguageName(int language);
    static int getLanguageIndex(const QString &name);
    static QString getConnectStatusText(int state);
    static QString getWiFiEncryptText(int type);
    static QString getWiFiCipherText(int type);
    static QString getGroupShowName(const TQ_GroupInfo *group);
    QTranslator *translator() { return &m_translator; }

    // State flags.
    bool isLocked() const { return m_bLocked; }
    void setLocked(bool locked) { m_bLocked = locked; }
    // Read by the camera video threads for every decoded frame.
    bool isAllowRGB() const { return m_bAllowRGB.load(std::memory_order_relaxed); }
    void setAllowRGB(int value);
    void loadSysConfig();
    void saveSysConfig();
    // Beside the resources, or in the user's data directory when that is read-only.
    static QString sysConfigPath();

    // Version texts.
    void setRQSdkVersion(const QString &v) { m_sRQSdkVersion = v; }
    QString getRQSdkVersion() const { return m_sRQSdkVersion; }
    void setKVP2PSdkVersion(const QString &v) { m_sKVP2PSdkVersion = v; }
    QString getKVP2PSdkVersion() const { return m_sKVP2PSdkVersion; }

    // Directories and record files.
    static QString getSkinStyleDir();
    static QString getSkinImageDir();
    static QString getSkinLanguageDir();
    static QString getSysFilesDir();
    static QString getDefaultRecordDir();
    static QString defaultRecordFolderName();
    static bool isAnyCameraRecording();
    // Cameras announce the files they write, so the clean-up never takes them.
    void addRecordingFile(const QString &path);
    void removeRecordingFile(const QString &path);
    bool deleteOldestRecordDay();
    static QFileInfoList getAllFilesInDir(const QString &dir);
    bool checkRecordFiles();
    // "P_", "A_" or "H_", then "yyyy-MM-dd__hh-mm-ss.mp4".
    static bool isRecordFileName(const QString &name);
    // The second field of the name split at '_' or blank; empty if none.
    static QString recordDayText(const QString &name);

    // Written and read by the add-device dialog.
    bool m_bRememberPassword = false;
    QString m_sRememberedPassword;

private:
    TQ_AppManager();
    bool settingFlag(const QString &key);
    int settingNumber(const QString &key);
    QString settingText(const QString &key);

    TQ_DBManager m_dbManager;
    QString m_sCommonStyleSheet;
    QWidget *m_pMainWidget = nullptr;
    KTipsDialog *m_pTipsDlg = nullptr;
    QDialog *m_pLoginDlg = nullptr;
    QTranslator m_translator;
    QString m_sRQSdkVersion;
    QString m_sKVP2PSdkVersion;
    bool m_bLocked = false;
    std::atomic<bool> m_bAllowRGB{false};

    LoginDialogFactory m_loginFactory;
    RecordingProbe m_recordingProbe;
    QMutex m_recordingMutex;
    QSet<QString> m_recordingFiles;
};
