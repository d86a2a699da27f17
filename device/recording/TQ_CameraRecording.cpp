// A camera's local recording and snapshots: the recorder's hooks on this
// camera, the frames it is fed, and the device snapshot reply.
#include "TQ_Camera.h"
#include "TQ_CameraLog.h"

#include "TQ_LocalRecorder.h"
#include "TQ_RecordPaths.h"
#include "app/core/TQ_ClientCore.h"
#include "stream/TQ_PictureLimits.h"

#include "media/stream_frame_head.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>

void TQ_Camera::initRecording()
{
    TQ_LocalRecorder::Hooks hooks = TQ_LocalRecorder::applicationHooks();
    // Runs on whichever thread changed the recording; the frame methods below read m_recording
    // without taking the recorder's lock.
    hooks.statusChanged = [this](int recording) {
        m_recording = recording;
        emit sig_deviceStatusChange(getDid(), KindRecording, recording, this);
    };
    hooks.writeFailed = [this](const QString &path) { emit sig_recordWriteFailed(getDid(), path, this); };
    // The disk rules read the settings, which live on the camera's thread.
    hooks.rolledOver = [this] { emit sig_recordTimeout(); };
    // The recorder calls this with its mutex held, when it opens a file or works out the folder,
    // so nothing in here may call back into the recorder: a QMutex is not recursive and would
    // deadlock.
    m_recorder = std::make_unique<TQ_LocalRecorder>(hooks, [this] {
        TQ_LocalRecorder::Source s;
        s.device = getDeviceInfo();
        s.av = avCodecInfo();
        s.pictureWidth = m_decodedWidth.load();
        s.pictureHeight = m_decodedHeight.load();
        return s;
    });
}

int TQ_Camera::startRecord(int recordType)
{
    return m_recorder->startRecord(recordType);
}

int TQ_Camera::getRecordType() const
{
    return m_recorder->recordType();
}

int TQ_Camera::startDealLocalRecord()
{
    return m_recorder->startDealLocalRecord();
}

int TQ_Camera::stopDealLocalRecord()
{
    return m_recorder->stopDealLocalRecord();
}

void TQ_Camera::slot_recordTimeout()
{
    m_recorder->checkAfterRollOver();
}

int TQ_Camera::addOneVideoFrameForRecording(const char *data, int length, int timeStamp, int wallTime, int keyFrame)
{
    Q_UNUSED(wallTime)
    return m_recorder->addOneVideoFrameForRecording(data, length, timeStamp, keyFrame);
}

int TQ_Camera::addOneAudioFrameForRecording(const char *data, int length, int timeStamp)
{
    return m_recorder->addOneAudioFrameForRecording(data, length, timeStamp);
}

void TQ_Camera::setDecodedPictureSize(int width, int height)
{
    // A file takes its picture size when it opens, so a new size reaches the next file and not the
    // open one.
    m_decodedWidth = width;
    m_decodedHeight = height;
}

QString TQ_Camera::getRecordDir()
{
    // Not a plain getter: the recorder reads the settings again and creates missing folders.
    m_recordDir = m_recorder->getRecordDir();
    return m_recordDir;
}

QString TQ_Camera::getSnapPictureFileName()
{
    return m_recorder->getSnapPictureFileName();
}

int TQ_Camera::getRecordFileMaxTimeLength()
{
    return m_recorder->getRecordFileMaxTimeLength();
}

QString TQ_Camera::getRecordFilePath() const
{
    return m_recorder->currentFilePath();
}

QString TQ_Camera::getDeviceSnapshotPath() const
{
    // The name depends on the device alone, so each new snapshot replaces the last one on disk.
    const QString name = TQ_RecordPaths::safeName(getDid());
    return name.isEmpty() ? QString()
                          : TQ_RecordPaths::childPath(TQ_ClientCore::instance()->writableFilesDir(),
                                                      name + QStringLiteral(".jpg"));
}

void TQ_Camera::recordLiveVideoFrame(const char *payload, int length, std::uint32_t timeStamp, bool key,
                                     std::uint32_t *lastTimeStamp)
{
    // Stamps are unsigned 32-bit and wrap: a stamp is behind the last one
    // when their difference modulo 2^32 is, not when its value is smaller.
    std::uint32_t ts = timeStamp;
    // With last = 1000, a stamp of 990 gives -10 and becomes 1010; with last = 0xFFFFFFF0, a stamp
    // of 5 gives 21 and is kept as a normal wrap.
    const std::uint32_t last = *lastTimeStamp;
    if (ts == 0 || (last != 0 && static_cast<std::int32_t>(ts - last) <= 0))
        ts = last + 10;
    // A last stamp of 0xFFFFFFF6 plus 10 wraps to exactly 0, which the recorder would refuse.
    if (ts == 0) // 0 means no stamp
        ts = 1;
    *lastTimeStamp = ts;
    // The last stamp is stored above even while nothing is recorded, so the sequence is unbroken
    // when a recording starts.
    if (m_recording.load() == 1)
        addOneVideoFrameForRecording(payload, length, static_cast<int>(ts), 0, key ? 1 : 0);
}

void TQ_Camera::recordAudioFrame(const char *frame, int length)
{
    // Live sound of the codecs a file can hold, while a file is open.
    TQ_StreamFrameHead head;
    if (!readStreamFrameHead(frame, length, &head) || head.source != TQ_FRAME_SOURCE_LIVE || m_recording.load() != 1)
        return;
    const bool fileCodec =
        head.codec == TQ_CODEC_AUDIO_G726_16K || head.codec == TQ_CODEC_AUDIO_G711A || head.codec == TQ_CODEC_AUDIO_AAC;
    // The length comes from the frame itself, so it must fit in the bytes that follow the head; a
    // value that turns negative in the cast is dropped as well.
    const auto size = static_cast<std::int32_t>(head.length);
    if (!fileCodec || size <= 0 || size > length - TQ_STREAM_FRAME_HEAD_SIZE)
        return;
    // Stamps of 2^31 and above arrive as negative numbers, which the recorder accepts; it refuses
    // only 0.
    m_recorder->addOneAudioFrameForRecording(frame + TQ_STREAM_FRAME_HEAD_SIZE, size,
                                             static_cast<std::int32_t>(head.timeStamp));
}

void TQ_Camera::dealSnapshotReply(const char *record, int length)
{
    if (!record || length <= 0)
        return;
    const QByteArray jpeg(record, length);
    // The raw bytes go out before decoding, so they are emitted even when the picture can't be
    // decoded.
    emit sig_getOneImage(getDid(), jpeg, this);
    const QImage picture = TQ_PictureLimits::decodeJpeg(jpeg.constData(), jpeg.size());
    if (picture.isNull()) {
        qCWarning(lcCamera) << "TQ_Camera::dealSnapshotReply()"
                            << "抓拍图片解码失败" << length;
        return;
    }
    setCurrentImage(picture);
    const QString path = getDeviceSnapshotPath();
    // A failed save is only logged: the decoded picture is still emitted.
    if (path.isEmpty() || !picture.save(path))
        qCWarning(lcCamera) << "TQ_Camera::dealSnapshotReply()"
                            << "抓拍图片保存失败" << path;
    emit sig_getOneImage(getDid(), picture, this);
}
