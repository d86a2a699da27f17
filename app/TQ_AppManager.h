// The client's application-wide services: tips, message boxes, the login
// dialog, the lock flag, the connection-state texts and the language switch.
// The store, the setting readers, sysconfig.ini, the directories and the
// record files belong to the client core; the manager forwards to it.
// The methods that repeat a TQ_ClientCore name (the setting readers, the
// allow-RGB flag and sysconfig.ini, the version texts, the record directory
// and files) only forward to the core; they stay because the pages call them
// by these names. New code calls TQ_ClientCore directly.
#pragma once

#include "app/core/TQ_ClientCore.h"
#include "store/TQ_DBManager.h"

#include <QFileInfoList>
#include <QObject>
#include <QString>
#include <QTranslator>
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
    using RecordingProbe = TQ_ClientCore::RecordingProbe;
    void setRecordingProbe(RecordingProbe probe) { m_core->setRecordingProbe(std::move(probe)); }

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
    // Tells that the single-copy lock could not be taken and why, and that
    // this copy runs without it.
    static int showNoSingleCopyLockBox(const QString &why);
    // Tells, when the store runs in memory only, which file could not be used
    // and that nothing will be saved; false when there was nothing to tell.
    static bool showStoreFallbackBox(const TQ_DBManager *db);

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
    // The core's flag, which the camera video threads read for every frame.
    bool isAllowRGB() const { return m_core->isAllowRGB(); }
    void setAllowRGB(int value);
    void loadSysConfig();
    void saveSysConfig();
    // Beside the resources, or in the user's data directory when that is read-only.
    static QString sysConfigPath();

    // Version texts.
    void setRQSdkVersion(const QString &v) { m_core->setRQSdkVersion(v); }
    QString getRQSdkVersion() const { return m_core->getRQSdkVersion(); }
    void setKVP2PSdkVersion(const QString &v) { m_core->setKVP2PSdkVersion(v); }
    QString getKVP2PSdkVersion() const { return m_core->getKVP2PSdkVersion(); }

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

    TQ_ClientCore *const m_core;
    QString m_sCommonStyleSheet;
    QWidget *m_pMainWidget = nullptr;
    KTipsDialog *m_pTipsDlg = nullptr;
    QDialog *m_pLoginDlg = nullptr;
    QTranslator m_translator;
    bool m_bLocked = false;

    LoginDialogFactory m_loginFactory;
};
