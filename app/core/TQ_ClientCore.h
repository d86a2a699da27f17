// The client's core under the camera code (QtCore only): the store, the typed
// setting readers, sysconfig.ini and its allow-RGB flag, the data and picture
// directories, the record directory and its rules, the files being recorded,
// and the device libraries' version texts.
#pragma once

#include "store/TQ_DBManager.h"

#include <QFileInfoList>
#include <QMutex>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>

class TQ_ClientCore {
public:
    // Where a core keeps its files. An empty field is taken from the process:
    // $VELDANOR_DATA_DIR when set, else the installed program's places.
    struct Locations {
        QString dataDir;       // the store's folder
        QString sysConfigFile; // sysconfig.ini
    };

    // The program's core, over the places the process gives. Made on first
    // use, never deleted.
    static TQ_ClientCore *instance();

    // A core of its own (tests).
    explicit TQ_ClientCore(const Locations &where = Locations());
    TQ_ClientCore(const TQ_ClientCore &) = delete;
    TQ_ClientCore &operator=(const TQ_ClientCore &) = delete;

    TQ_DBManager *db() { return &m_db; }

    // ---- settings readers; absent or empty values read as 0, off or empty text
    bool settingFlag(const QString &key);
    int settingNumber(const QString &key);
    QString settingText(const QString &key);
    bool isAutoPlay();
    QString getRecordDir();
    int getRecordFileTimeLength();
    int getLanguageType();
    bool isRewriteWhenLessDisk();
    int getRewriteWhenLessDiskValue();
    int getStopWhenLessDiskValue();
    bool isNeedLogin();
    bool isAutoRunning();
    bool isAutoConnect();
    int getAutoConnectTime();
    QString getLoginPassword();
    QString getPlanRecordID();
    bool isStopWhenLessDisk();

    // ---- sysconfig.ini
    // Read by the camera video threads for every decoded frame.
    bool isAllowRGB() const { return m_allowRGB.load(std::memory_order_relaxed); }
    // 0 or 1 sets the flag; any value writes the file.
    void setAllowRGB(int value);
    void loadSysConfig();
    void saveSysConfig();
    QString sysConfigPath() const;

    // ---- directories
    QString dataDir() const { return m_dataDir; }
    // Where the client writes its own small files (device snapshots): the
    // data directory when one was given, else the resources' files folder.
    QString writableFilesDir() const;
    // The current skin's pictures.
    QString imagesDir() const;
    void setImagesDir(const QString &dir);

    // The places the process gives, looked up at each call.
    // $VELDANOR_DATA_DIR when set, else "Data" beside the program.
    static QString processDataDir();
    // $VELDANOR_DATA_DIR/sysconfig.ini when set; else beside the resources,
    // or in the user's data directory when those are read-only.
    static QString processSysConfigPath();

    // ---- record directory and record files
    static QString defaultRecordFolderName();
    static QString getDefaultRecordDir();
    // "P_", "A_" or "H_", then "yyyy-MM-dd__hh-mm-ss.mp4".
    static bool isRecordFileName(const QString &name);
    // The second field of the name split at '_' or blank; empty if none.
    static QString recordDayText(const QString &name);
    static QFileInfoList getAllFilesInDir(const QString &dir);
    bool deleteOldestRecordDay();
    bool checkRecordFiles();
    // Cameras announce the files they write, so the clean-up never takes them.
    void addRecordingFile(const QString &path);
    void removeRecordingFile(const QString &path);

    // The live-view page tells whether any tile records.
    using RecordingProbe = std::function<bool()>;
    void setRecordingProbe(RecordingProbe probe) { m_recordingProbe = std::move(probe); }
    bool isAnyCameraRecording() const { return m_recordingProbe ? m_recordingProbe() : false; }

    // ---- version texts of the device libraries
    void setRQSdkVersion(const QString &v) { m_rqSdkVersion = v; }
    QString getRQSdkVersion() const { return m_rqSdkVersion; }
    void setKVP2PSdkVersion(const QString &v) { m_kvp2pSdkVersion = v; }
    QString getKVP2PSdkVersion() const { return m_kvp2pSdkVersion; }

private:
    // The data directory given by the constructor or the process; empty when none.
    QString givenDataDir() const;
    void seedSysConfig();

    const Locations m_where;
    const QString m_dataDir;
    TQ_DBManager m_db;
    std::atomic<bool> m_allowRGB{false};
    QString m_imagesDir;
    QString m_rqSdkVersion;
    QString m_kvp2pSdkVersion;
    RecordingProbe m_recordingProbe;
    QMutex m_recordingMutex;
    QSet<QString> m_recordingFiles;
};
