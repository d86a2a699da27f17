/*
 * Writes a camera's video and sound into MP4 files, one open at a time, under low-disk rules. A
 * start reads settings and free space, applies the disk rule and opens a file; frames then go to
 * the writer, and a key frame past the length limit closes the file and opens the next on the same
 * handle. One mutex guards the writer handle and file state, and methods ending in Locked expect
 * it held. Status, failure and roll-over hooks run after it is released. The disk rules for a
 * roll-over are applied separately, in checkAfterRollOver.
 */
#include "TQ_LocalRecorder.h"
#include "TQ_CameraLog.h"

#include "TQ_RecordPaths.h"
#include "app/core/TQ_ClientCore.h"
#include "app/core/TQ_CommonFunc.h"

#include "media/kv_mp4.h"
#include "media/stream_frame_head.h"
#include "platform/disk.h"
#include "session/device_messages.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMutexLocker>

namespace {

// Shared by all recorders in the process, and atomic because recording threads read it whenever a
// file opens.
std::atomic<int> g_testFileLengthMs{0};

// What a call decided under the mutex and tells after leaving it, so no
// receiver ever runs while the recorder is locked.
struct Notes {
    // -1 means there is no status to tell; 0 and 1 go to statusChanged.
    int status = -1;
    QString failedPath;
    bool rolled = false;
};

} // namespace

TQ_LocalRecorder::TQ_LocalRecorder(Hooks hooks, std::function<Source()> source)
    : m_hooks(std::move(hooks)), m_source(std::move(source))
{
}

TQ_LocalRecorder::~TQ_LocalRecorder()
{
    QMutexLocker l(&m_mutex);
    stopLocked();
}

TQ_LocalRecorder::Hooks TQ_LocalRecorder::applicationHooks()
{
    Hooks h;
    h.settings = [] {
        TQ_ClientCore *core = TQ_ClientCore::instance();
        Settings s;
        s.recordDir = core->getRecordDir();
        // Unset: the default folder, rather than the file system's root.
        if (s.recordDir.isEmpty())
            s.recordDir = TQ_ClientCore::getDefaultRecordDir();
        s.fileMinutes = core->getRecordFileTimeLength();
        s.rewrite = core->isRewriteWhenLessDisk();
        s.rewriteGB = core->getRewriteWhenLessDiskValue();
        s.stopGB = core->getStopWhenLessDiskValue();
        return s;
    };
    h.freeMB = [](const QString &dir) -> std::int64_t {
        // A full disk must not read as an unknown one: the rules are for it.
        platform::DiskSpace space;
        if (!platform::diskSpace(QFile::encodeName(dir).toStdString(), &space))
            return -1;
        // Bytes to MB by 2^20, rounded down: less than 1 MB free reads as 0, a full disk.
        return static_cast<std::int64_t>(space.freeBytes >> 20);
    };
    h.deleteOldestDay = [] { return TQ_ClientCore::instance()->deleteOldestRecordDay(); };
    h.now = [] { return QDateTime::currentDateTime(); };
    h.fileInUse = [](const QString &path, bool open) {
        TQ_ClientCore *core = TQ_ClientCore::instance();
        open ? core->addRecordingFile(path) : core->removeRecordingFile(path);
    };
    return h;
}

void TQ_LocalRecorder::setTestFileLengthMs(int ms)
{
    g_testFileLengthMs = ms;
}

TQ_LocalRecorder::FileParams TQ_LocalRecorder::fileParams(const Source &source)
{
    FileParams p;
    if (source.pictureWidth > 0 && source.pictureHeight > 0) {
        p.width = source.pictureWidth;
        p.height = source.pictureHeight;
    } else {
        // The recorder knows the sizes up to 1080p; any other index records as 640 x 480.
        const int index = source.device.video_reso;
        const TQ_Resolution::Size size =
            index >= 0 && index <= 6 ? TQ_Resolution::sizeOf(index) : TQ_Resolution::sizeOf(2);
        p.width = size.width;
        p.height = size.height;
    }
    // 0 stands for no video the file can hold; sound is then written without waiting for a key
    // frame.
    p.videoCodec =
        (source.av.videoCodec == TQ_CODEC_JPEG || source.av.videoCodec == TQ_CODEC_H264) ? source.av.videoCodec : 0;
    const int audio = source.av.audioCodec;
    if (audio == TQ_CODEC_AUDIO_IMA_ADPCM)
        p.audioCodec = 0;
    else if (audio >= TQ_CODEC_AUDIO_G726_16K && audio <= TQ_CODEC_AUDIO_AAC)
        p.audioCodec = audio;
    else
        p.audioCodec = TQ_CODEC_AUDIO_IMA_ADPCM;
    // An audioFormat of 14 gives 14 >> 2 = 3 and so 16000; 2 gives 0 and so 8000.
    p.sampleRate = audio == TQ_CODEC_AUDIO_IMA_ADPCM ? 0 : ((source.av.audioFormat >> 2) == 3 ? 16000 : 8000);
    p.channels = 1;
    return p;
}

TQ_LocalRecorder::DiskRule TQ_LocalRecorder::diskRule(const Settings &settings, std::int64_t freeMB)
{
    // Unknown space triggers no rule. Otherwise rewrite picks which limit counts, and the limit
    // itself is included: with rewriteGB = 2, 2048 MB free deletes the oldest day and 2049 does
    // nothing.
    if (freeMB < 0)
        return DiskRule::None;
    if (settings.rewrite && freeMB <= static_cast<std::int64_t>(settings.rewriteGB) * 1024)
        return DiskRule::DeleteOldestDay;
    if (!settings.rewrite && freeMB <= static_cast<std::int64_t>(settings.stopGB) * 1024)
        return DiskRule::Stop;
    return DiskRule::None;
}

int TQ_LocalRecorder::maxFileLengthMs(const Settings &settings)
{
    if (const int test = g_testFileLengthMs.load(); test > 0)
        return test;
    // 35791 minutes is the longest that fits: 35791 * 60000 = 2147460000, while one minute more
    // passes the int limit of 2147483647. Values outside the range fall back to 30 minutes.
    return settings.fileMinutes > 0 && settings.fileMinutes <= 35791 ? settings.fileMinutes * 60000 : 1800000;
}

int TQ_LocalRecorder::getRecordFileMaxTimeLength()
{
    QMutexLocker l(&m_mutex);
    // Works from the settings last stored, not fresh ones, and the result also applies to the open
    // file from its next key frame.
    m_maxLengthMs = maxFileLengthMs(m_settings);
    return m_maxLengthMs;
}

QString TQ_LocalRecorder::currentFilePath() const
{
    QMutexLocker l(&m_mutex);
    return m_filePath;
}

QString TQ_LocalRecorder::getRecordDir()
{
    const Settings s = m_hooks.settings ? m_hooks.settings() : Settings();
    QMutexLocker l(&m_mutex);
    m_settings.recordDir = s.recordDir;
    return recordDirLocked();
}

QString TQ_LocalRecorder::recordDirLocked()
{
    const QString root = m_settings.recordDir;
    const QString name = TQ_RecordPaths::deviceDirName(m_source().device);
    const QString dir = TQ_RecordPaths::childPath(root, name);
    if (dir.isEmpty()) {
        qCWarning(lcCamera) << "TQ_LocalRecorder::getRecordDir()"
                            << "录像目录或设备名不可用" << root << name;
        return QString();
    }
    QDir d;
    // The root may need several levels, the camera's folder just one. A failure is only logged and
    // the path still returned, so callers can't take a path as proof that the folder exists.
    if (!d.exists(root) && !d.mkpath(root))
        qCWarning(lcCamera) << "TQ_LocalRecorder::getRecordDir()"
                            << "创建目录失败" << root;
    if (!d.exists(dir) && !d.mkdir(dir))
        qCWarning(lcCamera) << "TQ_LocalRecorder::getRecordDir()"
                            << "创建目录失败" << dir;
    return dir;
}

QString TQ_LocalRecorder::getSnapPictureFileName()
{
    const QString dir = getRecordDir();
    if (dir.isEmpty())
        return QString();
    const QDateTime now = m_hooks.now ? m_hooks.now() : QDateTime::currentDateTime();
    return TQ_RecordPaths::childPath(dir, TQ_RecordPaths::snapshotFileName(now));
}

int TQ_LocalRecorder::startRecord(int recordType)
{
    // Set even when a file is already open; that file keeps its name and the next one gets the new
    // prefix.
    m_recordType = recordType;
    const Settings s = m_hooks.settings ? m_hooks.settings() : Settings();
    {
        QMutexLocker l(&m_mutex);
        m_settings = s;
    }
    const std::int64_t free = m_hooks.freeMB ? m_hooks.freeMB(s.recordDir) : 0;
    switch (diskRule(s, free)) {
    case DiskRule::DeleteOldestDay:
        if (m_hooks.deleteOldestDay)
            m_hooks.deleteOldestDay();
        break;
    case DiskRule::Stop:
        // Also ends a recording that is already running, and reports status 0 either way.
        stopDealLocalRecord();
        return kStoppedLowDisk;
    case DiskRule::None:
        break;
    }
    return startDealLocalRecord();
}

// Returns 1 when a file was opened, 0 when already recording, -2 when no writer could be created
// and -5 when the file couldn't be opened. It uses the settings last stored and doesn't check the
// disk.
int TQ_LocalRecorder::startDealLocalRecord()
{
    Notes notes;
    int result;
    {
        QMutexLocker l(&m_mutex);
        if (m_recording.load() == 1)
            return 0;
        if (m_writer == 0) {
            int handle = 0;
            if (KVMP4Write_Create(&handle) < 0) {
                m_recording = 0;
                KVMP4Write_Release(&handle);
                m_writer = 0;
                m_fileStart = FileStart::None;
                notes.status = 0;
                result = -2;
                // The jump leaves the locked scope, so the mutex is free before the hook below
                // runs.
                goto done;
            }
            m_writer = handle;
            if (m_writer == 0)
                return 0;
        }
        result = openFileLocked();
        notes.status = result == 1 ? 1 : 0;
    }
done:
    if (notes.status >= 0 && m_hooks.statusChanged)
        m_hooks.statusChanged(notes.status);
    return result;
}

// Needs the mutex held and a writer handle created. A roll-over comes here with the old file
// closed and reuses its handle.
int TQ_LocalRecorder::openFileLocked()
{
    const FileParams p = fileParams(m_source());
    m_maxLengthMs = maxFileLengthMs(m_settings);
    const QString dir = recordDirLocked();
    const QDateTime now = m_hooks.now ? m_hooks.now() : QDateTime::currentDateTime();
    const QString path =
        dir.isEmpty() ? QString() : TQ_RecordPaths::childPath(dir, TQ_RecordPaths::recordFileName(m_recordType, now));
    qCDebug(lcCamera) << "TQ_LocalRecorder::startDealLocalRecord()"
                      << "录像文件" << path;
    const int r = path.isEmpty() ? -1
                                 : KVMP4Write_OpenMp4File(m_writer, path.toUtf8().constData(), p.width, p.height,
                                                          p.videoCodec, p.sampleRate, p.channels, p.audioCodec);
    if (r < 0) {
        // The handle is given up as well, so the next start creates a new one and a frame arriving
        // meanwhile finds no writer.
        m_timer.invalidate();
        m_fileStart = FileStart::None;
        m_recording = 0;
        KVMP4Write_CloseMp4File(m_writer);
        KVMP4Write_Release(&m_writer);
        m_writer = 0;
        m_filePath.clear();
        return -5;
    }
    m_filePath = path;
    m_fileHasVideo = p.videoCodec != 0;
    // Called under the mutex, unlike the status hooks, so it must not call the recorder.
    if (m_hooks.fileInUse)
        m_hooks.fileInUse(path, true);
    // Time since opening, kept beside the frame stamps as a second measure of the file's length.
    m_timer.start();
    m_fileStart = FileStart::WaitingKey;
    m_recording = 1;
    return 1;
}

void TQ_LocalRecorder::closeFileLocked()
{
    // The file is closed before its in-use mark is withdrawn, so the clean-up isn't offered a file
    // still being written. The handle survives for a roll-over; stopLocked releases it.
    if (m_writer != 0)
        KVMP4Write_CloseMp4File(m_writer);
    if (!m_filePath.isEmpty() && m_hooks.fileInUse)
        m_hooks.fileInUse(m_filePath, false);
    m_filePath.clear();
}

int TQ_LocalRecorder::stopLocked()
{
    m_fileStart = FileStart::None;
    m_recording = 0;
    m_timer.invalidate();
    // A repeated stop ends here with 0; 1 means a writer was released.
    if (m_writer == 0) {
        m_filePath.clear();
        return 0;
    }
    closeFileLocked();
    KVMP4Write_Release(&m_writer);
    m_writer = 0;
    return 1;
}

int TQ_LocalRecorder::stopDealLocalRecord()
{
    int r;
    {
        QMutexLocker l(&m_mutex);
        r = stopLocked();
    }
    if (m_hooks.statusChanged)
        m_hooks.statusChanged(0);
    return r;
}

void TQ_LocalRecorder::checkAfterRollOver()
{
    const Settings s = m_hooks.settings ? m_hooks.settings() : Settings();
    {
        QMutexLocker l(&m_mutex);
        // The roll-over was signalled from the video thread, so a stop may have come first.
        if (m_recording.load() != 1)
            return;
        // The folder stays the one this recording began in.
        const QString dir = m_settings.recordDir;
        // m_maxLengthMs isn't touched, so the open file keeps its length limit until something
        // works it out again.
        m_settings = s;
        m_settings.recordDir = dir;
    }
    const std::int64_t free = m_hooks.freeMB ? m_hooks.freeMB(s.recordDir) : 0;
    switch (diskRule(s, free)) {
    case DiskRule::DeleteOldestDay:
        // The open file is announced as in use and so never deleted.
        if (m_hooks.deleteOldestDay)
            m_hooks.deleteOldestDay();
        break;
    case DiskRule::Stop:
        qCWarning(lcCamera) << "TQ_LocalRecorder::checkAfterRollOver()"
                            << "磁盘空间不足, 停止录像" << free;
        stopDealLocalRecord();
        break;
    case DiskRule::None:
        break;
    }
}

// Returns 1 when the frame was written, 0 when it was skipped or the write failed, and a negative
// value when it was refused or the roll-over couldn't open a file.
int TQ_LocalRecorder::addOneVideoFrameForRecording(const char *data, int length, int timeStamp, int keyFrame)
{
    // Quick test without the lock; it is made again below, since a stop can come between the two.
    if (m_recording.load() != 1)
        return -1;
    if (!data || length < 2)
        return -2;
    if (timeStamp == 0) {
        qCWarning(lcCamera) << "TQ_LocalRecorder::addOneVideoFrameForRecording()"
                            << "时间戳为0";
        return -3;
    }
    Notes notes;
    int result = 0;
    {
        QMutexLocker l(&m_mutex);
        if (m_writer == 0)
            return -1;
        if (m_recording.load() != 1 || m_fileStart == FileStart::None)
            return -4;
        // Unsigned, so the length survives a wrap: from 0xFFFFFF00 to 0x100 is 512 ms. At 30
        // minutes the file rolls at the first key frame with a difference of 1800000 or more, or
        // after 3600000 ms on the timer, which catches stamps that hardly advance. A stamp behind
        // the first gives a huge difference and rolls the file too.
        const std::uint32_t stamp = static_cast<std::uint32_t>(timeStamp);
        if (m_fileStart == FileStart::WaitingKey) {
            // A file begins with a key frame; what comes before it is useless.
            if (!keyFrame)
                return 0;
            m_firstTimeStamp = stamp;
            m_fileStart = FileStart::Started;
        } else if (keyFrame &&
                   (static_cast<std::uint32_t>(stamp - m_firstTimeStamp) >= static_cast<std::uint32_t>(m_maxLengthMs) ||
                    m_timer.elapsed() >= 2LL * m_maxLengthMs)) {
            // Roll over at this key frame, so the next file begins with it
            // and nothing between the two files is lost.
            const QString old = m_filePath;
            closeFileLocked();
            if (openFileLocked() != 1) {
                notes.status = 0;
                notes.failedPath = old;
                result = -5;
                goto done;
            }
            // Opening left the state at WaitingKey, but this frame is already the key frame the
            // new file waits for.
            m_firstTimeStamp = stamp;
            m_fileStart = FileStart::Started;
            notes.rolled = true;
        }
        // Results other than 0 and KVMP4_ERR_WRITE cost this frame only and leave the recording
        // running.
        const int r = KVMP4Write_WriteVideoFrame(m_writer, data, length, timeStamp, keyFrame);
        if (r == 0) {
            result = 1;
        } else if (r == KVMP4_ERR_WRITE) {
            qCWarning(lcCamera) << "TQ_LocalRecorder::addOneVideoFrameForRecording()"
                                << "写入失败" << m_filePath;
            // Copied before stopLocked clears it.
            notes.failedPath = m_filePath;
            notes.status = 0;
            stopLocked();
        }
    }
done:
    if (notes.status >= 0 && m_hooks.statusChanged)
        m_hooks.statusChanged(notes.status);
    if (!notes.failedPath.isEmpty() && m_hooks.writeFailed)
        m_hooks.writeFailed(notes.failedPath);
    // A roll-over followed by a failed write sends all three notices; checkAfterRollOver then
    // finds the recording stopped and returns.
    if (notes.rolled && m_hooks.rolledOver)
        m_hooks.rolledOver();
    return result;
}

// Returns 1 when written, a negative value for bad input and 0 otherwise, a failed write included.
// Sound never rolls a file over: only a video key frame does.
int TQ_LocalRecorder::addOneAudioFrameForRecording(const char *data, int length, int timeStamp)
{
    if (!data || length < 2)
        return -1;
    if (timeStamp == 0) // stamps at or above 2^31 are as good as any
        return -2;
    if (m_recording.load() != 1)
        return 0;
    QString failed;
    {
        QMutexLocker l(&m_mutex);
        if (m_writer == 0 || m_recording.load() != 1)
            return 0;
        // A file begins with its first key frame, sound included.
        if (m_fileStart == FileStart::WaitingKey && m_fileHasVideo)
            return 0;
        const int r = KVMP4Write_WriteAudioFrame(m_writer, data, length, timeStamp);
        if (r == 0)
            return 1;
        if (r != KVMP4_ERR_WRITE)
            return 0;
        failed = m_filePath;
        stopLocked();
    }
    if (m_hooks.statusChanged)
        m_hooks.statusChanged(0);
    if (m_hooks.writeFailed)
        m_hooks.writeFailed(failed);
    return 0;
}
