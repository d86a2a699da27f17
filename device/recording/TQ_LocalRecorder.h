// A camera's local recording: MP4 files under the camera's folder, named by
// record type and opening time, rolled over at the file length, and the
// low-disk rules. Settings, free space, the clean-up and the clock come in
// through hooks, so tests can set each of them.
#pragma once

#include "session/session_types.h"
#include "store/TQ_DeviceInfo.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMutex>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

class TQ_LocalRecorder {
public:
    struct Settings {
        QString recordDir;
        int fileMinutes = 0;
        bool rewrite = false;
        int rewriteGB = 0; // R
        int stopGB = 0;    // S
    };
    struct Hooks {
        // Read on the camera's thread only (start and the roll-over check).
        std::function<Settings()> settings;
        std::function<std::int64_t(const QString &dir)> freeMB; // -1 when unknown; 0 is a full disk
        std::function<bool()> deleteOldestDay;
        std::function<QDateTime()> now;
        // Called on whichever thread changed it.
        std::function<void(int recording)> statusChanged;
        std::function<void(const QString &path)> writeFailed;
        std::function<void(const QString &path, bool open)> fileInUse;
        // A file was rolled over on the video thread: the disk rules are due.
        std::function<void()> rolledOver;
    };
    // What a file's parameters are made from.
    struct Source {
        TQ_DeviceInfo device;
        TQ_AVCodecInfo av{};
        int pictureWidth = 0; // the decoder's last picture; 0 before any
        int pictureHeight = 0;
    };
    struct FileParams {
        int width = 0, height = 0, videoCodec = 0, sampleRate = 0, channels = 1, audioCodec = 0;
    };
    enum class DiskRule { None, DeleteOldestDay, Stop };

    // Return values of startRecord.
    static constexpr int kStoppedLowDisk = -11;

    TQ_LocalRecorder(Hooks hooks, std::function<Source()> source);
    ~TQ_LocalRecorder();
    TQ_LocalRecorder(const TQ_LocalRecorder &) = delete;
    TQ_LocalRecorder &operator=(const TQ_LocalRecorder &) = delete;

    // Hooks on the client core (settings, record files) and the disk.
    static Hooks applicationHooks();
    // A file length in milliseconds that replaces the setting (tests only); 0 off.
    static void setTestFileLengthMs(int ms);

    static FileParams fileParams(const Source &source);
    static DiskRule diskRule(const Settings &settings, std::int64_t freeMB);
    static int maxFileLengthMs(const Settings &settings);

    int startRecord(int recordType);
    int startDealLocalRecord();
    int stopDealLocalRecord();
    // The camera thread's part of a roll-over: the low-disk rules and fresh
    // settings; the stop rule ends the recording.
    void checkAfterRollOver();

    int addOneVideoFrameForRecording(const char *data, int length, int timeStamp, int keyFrame);
    int addOneAudioFrameForRecording(const char *data, int length, int timeStamp);

    // The camera's folder, created when missing; empty when the record
    // directory is unset or the device's name is refused.
    QString getRecordDir();
    QString getSnapPictureFileName();
    int getRecordFileMaxTimeLength();

    bool isRecording() const { return m_recording.load() == 1; }
    int recordType() const { return m_recordType.load(); }
    QString currentFilePath() const;

private:
    int openFileLocked();
    void closeFileLocked();
    int stopLocked();
    QString recordDirLocked();

    Hooks m_hooks;
    std::function<Source()> m_source;

    mutable QMutex m_mutex; // every writer call and the file state
    int m_writer = 0;
    std::atomic<int> m_recording{0};
    std::atomic<int> m_recordType{3};
    Settings m_settings;
    QString m_filePath;
    int m_maxLengthMs = 1800000;
    QElapsedTimer m_timer;
    // Whether the open file has its first key frame yet. Stamps are unsigned
    // 32-bit and wrap, so the file's length is their difference modulo 2^32.
    enum class FileStart { None, WaitingKey, Started };
    FileStart m_fileStart = FileStart::None;
    std::uint32_t m_firstTimeStamp = 0;
    bool m_fileHasVideo = false;
};
