// A camera records the emulated device's stream: roll-over with a shortened
// file length, the files' names, first frames and audio, the folder of a
// device reached by address, the device snapshot, and a hostile DID taken
// from a device reply.
#include "device_fixture.h"

#include "app/core/TQ_ClientCore.h"
#include "recording/TQ_LocalRecorder.h"
#include "recording/TQ_RecordPaths.h"
#include "store/TQ_DBManager.h"

#include "media/kv_mp4.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace devtest;

namespace {

QString recordRoot(const char *name)
{
    const QString dir = QDir::homePath() + QStringLiteral("/rec-") + QString::fromLatin1(name);
    QDir(dir).removeRecursively();
    TQ_ClientCore::instance()->db()->UpdateSysSettingValue(QStringLiteral("PlanRecord_RecordDir"), dir);
    return dir;
}

struct Probe {
    bool ok = false;
    QString streams;     // "video,audio"
    double duration = 0; // of the video stream
};

Probe ffprobe(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                        QStringLiteral("stream=codec_type,duration"), QStringLiteral("-of"),
                                        QStringLiteral("default=nw=1:nk=1"), path});
    Probe r;
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return r;
    QStringList types;
    for (const QString &line :
         QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        bool number = false;
        const double d = line.toDouble(&number);
        if (number && types.size() == 1)
            r.duration = d;
        else if (!number && line.trimmed() != QLatin1String("N/A"))
            types << line.trimmed();
    }
    r.streams = types.join(QLatin1Char(','));
    r.ok = true;
    return r;
}

int firstVideoFrameType(const QString &path)
{
    int h = 0;
    KVMP4Read_Create(&h);
    TQ_MP4FileInfo info{};
    int type = -1;
    if (KVMP4Read_OpenMp4File(h, path.toUtf8().constData(), &info) >= 0) {
        std::vector<char> buf(1 << 21);
        for (int i = 0; i < 200; ++i) {
            const int n = KVMP4Read_ReadOneFrame(h, buf.data(), static_cast<int>(buf.size()));
            if (n < 24)
                break;
            int codec;
            std::memcpy(&codec, buf.data(), 4);
            if (codec == 1 || codec == 2) {
                type = static_cast<std::uint8_t>(buf[4]);
                break;
            }
        }
        KVMP4Read_CloseMp4File(h);
    }
    KVMP4Read_Destroy(&h);
    return type;
}

class RecordingCameraTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        TQ_LocalRecorder::setTestFileLengthMs(0);
        camera.reset();
        device.reset();
    }

    void online(int audioCodec)
    {
        auto config = deviceConfig("rec", 'B', 1);
        config.fps = 10;
        config.keyInterval = 5; // a key frame every half second
        config.audioCodec = audioCodec;
        device = startDevice(config);
        ASSERT_TRUE(device);
        camera = std::make_unique<TQ_Camera>(addressRecord(*device));
        ASSERT_EQ(camera->connectToDevice(), 1);
        ASSERT_TRUE(waitUntil([&] { return camera->isOnline() && camera->avCodecInfo().videoCodec != 0; }));
    }

    std::unique_ptr<emulator::EmulatedDevice> device;
    std::unique_ptr<TQ_Camera> camera;
};

} // namespace

TEST_F(RecordingCameraTest, RollsOverIntoThreeFilesThatStartWithKeyFrames)
{
    const QString root = recordRoot("roll");
    ASSERT_NO_FATAL_FAILURE(online(258));
    TQ_LocalRecorder::setTestFileLengthMs(1500);
    // The live video thread feeds the recorder; sound reaches it without listening.
    ASSERT_EQ(camera->startVideo(), 1);
    ASSERT_TRUE(waitUntil([&] { return camera->getStatus(TQ_Camera::KindLiveVideo) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return camera->streamStats().framesTaken > 0; })); // video flows
    ASSERT_EQ(camera->startRecord(3), 1);
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindRecording), 1);
    // Two and a half lengths of video: until the third file is open, then half a length.
    QStringList opened;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QString path = camera->getRecordFilePath();
            if (!path.isEmpty() && !opened.contains(path))
                opened << path;
            return opened.size() == 3;
        },
        12000));
    spin(750); // records half a length into the third file
    ASSERT_EQ(camera->stopRecord(), 1);
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindRecording), 0);
    camera->stopVideo();

    const QString folder = root + QStringLiteral("/127_0_0_1_%1").arg(device->port());
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.mp4")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 3) << files.join(QLatin1Char(' ')).toStdString();
    const QRegularExpression name(QStringLiteral("^H_\\d{4}-\\d\\d-\\d\\d__\\d\\d-\\d\\d-\\d\\d\\.mp4$"));
    for (int i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        EXPECT_TRUE(name.match(files[i]).hasMatch());
        const QString path = folder + QLatin1Char('/') + files[i];
        EXPECT_EQ(firstVideoFrameType(path), 0);
        const Probe p = ffprobe(path);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.streams, QStringLiteral("video,audio"));
        // A full length, cut at the first key frame after it. The device
        // stamps a frame when it sends it, so a busy machine can stretch one
        // key interval (0.5 s) by a little; a cut a key frame later (2.5 s or
        // more) is still refused.
        if (i < 2) {
            EXPECT_GE(p.duration, 1.35);
            EXPECT_LE(p.duration, 2.4);
        }
    }
}

TEST_F(RecordingCameraTest, DeviceWithCodec256RecordsWithoutAudio)
{
    const QString root = recordRoot("noaudio");
    ASSERT_NO_FATAL_FAILURE(online(256));
    ASSERT_EQ(camera->startVideo(), 1);
    ASSERT_TRUE(waitUntil([&] { return camera->getStatus(TQ_Camera::KindLiveVideo) == 1; }));
    // Frames handed out after the start went through the recorder first; a
    // dozen of them hold at least two key frames (one every five), however
    // slow the machine.
    const FrameCounter frames(camera.get());
    ASSERT_EQ(camera->startRecord(1), 1);
    ASSERT_TRUE(waitUntil([&] { return frames.count(TQ_FrameKind::LiveH264) >= 12; }, 15000));
    const QString path = camera->getRecordFilePath();
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("P_")));
    ASSERT_EQ(camera->stopRecord(), 1);
    const Probe p = ffprobe(path);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.streams, QStringLiteral("video"));
}

TEST_F(RecordingCameraTest, SnapshotsAreNamedAndStoredUnderCheckedPaths)
{
    const QString root = recordRoot("snap");
    ASSERT_NO_FATAL_FAILURE(online(258));
    const QString snap = camera->getSnapPictureFileName();
    EXPECT_EQ(QFileInfo(snap).absolutePath(), root + QStringLiteral("/127_0_0_1_%1").arg(device->port()));
    EXPECT_TRUE(QFileInfo(snap).fileName().endsWith(QStringLiteral(".png")));

    // The device snapshot reply: the JPEG, then the picture, saved beside the files.
    QByteArray jpeg;
    QImage picture;
    QObject::connect(camera.get(), qOverload<QString, QByteArray, void *>(&TQ_Camera::sig_getOneImage), camera.get(),
                     [&](QString, QByteArray data, void *) { jpeg = data; });
    QObject::connect(camera.get(), qOverload<QString, QImage, void *>(&TQ_Camera::sig_getOneImage), camera.get(),
                     [&](QString, QImage image, void *) { picture = image; });
    ASSERT_EQ(camera->doAction(TQ_Action::Snapshot, nullptr), 1);
    ASSERT_TRUE(waitUntil([&] { return !picture.isNull(); }));
    EXPECT_FALSE(jpeg.isEmpty());
    EXPECT_EQ(picture.size(), QSize(320, 240));
    EXPECT_TRUE(QFileInfo::exists(camera->getDeviceSnapshotPath()));
}

TEST(CameraPicture, SnapshotRepliesAndReadsOnTwoThreads)
{
    // The library thread takes snapshot replies while the GUI thread copies
    // the picture for the device row; every copy is one whole picture.
    auto jpegOf = [](QSize size, QColor colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return bytes;
    };
    const QByteArray red = jpegOf(QSize(48, 32), Qt::red), blue = jpegOf(QSize(32, 48), Qt::blue);
    TQ_DeviceInfo record;
    record.isp2p = 1;
    record.did = QStringLiteral("VLDN-PICTURE-RACE");
    TQ_Camera camera(record);
    const QSize initial = camera.getCurrentImage().size();

    std::atomic<bool> done{false};
    std::thread library([&] {
        for (int i = 0; i < 200; ++i) {
            const QByteArray &jpeg = i % 2 ? blue : red;
            camera.routeMessage(TQ_Camera::Route::RQ, TQ_Msg::SnapshotReply, jpeg.constData(), jpeg.size());
        }
        done = true;
    });
    int copies = 0, torn = 0;
    while (!done.load()) {
        const QImage copy = camera.getCurrentImage();
        ++copies;
        if (copy.size() == initial)
            continue;
        const bool isRed = copy.size() == QSize(48, 32) && qRed(copy.pixel(10, 10)) > 200;
        const bool isBlue = copy.size() == QSize(32, 48) && qBlue(copy.pixel(10, 10)) > 200;
        if (!isRed && !isBlue)
            ++torn;
    }
    library.join();
    EXPECT_GT(copies, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(camera.getCurrentImage().size(), QSize(32, 48));
}

TEST_F(RecordingCameraTest, HostileDidFromADeviceReplyStaysInside)
{
    const QString root = recordRoot("hostile");
    ASSERT_NO_FATAL_FAILURE(online(258));
    // A device reply carries the text a DID is taken from.
    const QByteArray evil("../../../escaped");
    std::vector<std::uint8_t> status = device->records().get(417);
    ASSERT_EQ(status.size(), 352u);
    std::fill(status.begin() + 32, status.begin() + 64, 0);
    std::memcpy(status.data() + 32, evil.constData(), static_cast<std::size_t>(evil.size()));
    ASSERT_TRUE(device->records().put(417, status));
    ASSERT_EQ(camera->requestParam(TQ_Request::DeviceStatus), 1);
    ASSERT_TRUE(waitUntil([&] { return camera->cachedReply(417).mid(32, evil.size()) == evil; }));
    const QByteArray fromDevice = camera->cachedReply(417).mid(32, 32);
    TQ_DeviceInfo record = camera->getDeviceInfo();
    record.did = QString::fromUtf8(fromDevice.constData());
    record.isp2p = 1;
    ASSERT_EQ(camera->setDeviceInfo(record), 1);

    const QString dir = camera->getRecordDir();
    EXPECT_EQ(dir, root + QStringLiteral("/.._.._.._escaped"));
    EXPECT_TRUE(QFileInfo(camera->getSnapPictureFileName()).absolutePath().startsWith(root + QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(camera->getDeviceSnapshotPath()).fileName().startsWith(QStringLiteral(".._")));
    ASSERT_EQ(camera->startRecord(3), 1);
    EXPECT_TRUE(camera->getRecordFilePath().startsWith(dir + QLatin1Char('/')));
    camera->stopRecord();
    EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + QStringLiteral("/../escaped")));

    // ".." itself is refused: nothing is recorded and nothing made.
    record.did = QStringLiteral("..");
    camera->setDeviceInfo(record);
    EXPECT_TRUE(camera->getRecordDir().isEmpty());
    EXPECT_EQ(camera->startRecord(3), -5);
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindRecording), 0);
    EXPECT_TRUE(camera->getDeviceSnapshotPath().isEmpty());
}
