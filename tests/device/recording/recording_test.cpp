// Local recording without a device: names and folders (with hostile DIDs),
// file parameters, the low-disk rules, roll-over at the file length, and a
// folder that goes away during a recording.
#include "recording/TQ_LocalRecorder.h"
#include "recording/TQ_RecordPaths.h"

#include "media/encoder/test_pattern.h"
#include "media/encoder/video_encoder.h"
#include "media/kv_mp4.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Checks the naming rules as plain functions and drives a recorder with encoded test frames in
// place of a camera. Fixture stands in for the application: it answers the recorder's questions
// about settings, free space and time from plain fields, and notes what the recorder reports back.
// Frames from clip go in with stamps chosen by the test, and readBack opens the finished files
// after the recorder has been stopped. The shortened file length is shared by the whole process,
// so a test that sets it puts it back to 0.
QString scratch(const QString &name)
{
    const char *tmp = std::getenv("VELDANOR_TEST_TMP");
    const QString dir = QString::fromLocal8Bit(tmp ? tmp : "/tmp") + QStringLiteral("/recording/") + name;
    // Files left by an earlier run would be counted by the tests that list a folder, so it is
    // emptied before it is made again.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

// With isp2p set, the folder name comes from the DID alone; otherwise did holds an address and the
// port is appended, as in 192_168_1_10_80.
TQ_DeviceInfo device(const QString &did, int isp2p, int port = 80)
{
    TQ_DeviceInfo d;
    d.did = did;
    d.isp2p = isp2p;
    d.port = port;
    d.video_reso = 1;
    return d;
}

struct Frame {
    std::vector<std::uint8_t> data;
    bool key = false;
};

// Encodes a moving pattern and asks for a key frame at each multiple of keyInterval, so tests can
// rely on the positions: with an interval of 5, frames 0, 5 and 10 are key frames and frame 1 is
// not.
std::vector<Frame> clip(int frames, int fps, int keyInterval)
{
    media::VideoEncoder enc;
    media::VideoEncoderConfig cfg;
    cfg.width = 160;
    cfg.height = 120;
    cfg.fps = fps;
    cfg.keyInterval = keyInterval;
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(enc.open(cfg));
    // One and a half bytes a pixel, a 4:2:0 picture: 19200 bytes of brightness and twice 4800 of
    // colour, 28800 in all.
    std::vector<std::uint8_t> pic(160 * 120 * 3 / 2);
    std::vector<Frame> out;
    for (int i = 0; i < frames; ++i) {
        media::fillTestPattern(pic.data(), 160, 120, i);
        Frame f;
        enc.encode(pic.data(), pic.size(), f.data, f.key, i % keyInterval == 0);
        out.push_back(std::move(f));
    }
    return out;
}

// First frame type and number of frames of a recording, read back.
bool readBack(const QString &path, int *firstType, int *frames, int *firstTs, int *lastTs)
{
    int h = 0;
    if (KVMP4Read_Create(&h) <= 0)
        return false;
    TQ_MP4FileInfo info{};
    // The result only tells whether the file could be opened. A file without video still gives
    // true with *frames at 0, and the type and stamps keep the caller's values, which is why
    // callers start type at -1.
    bool ok = KVMP4Read_OpenMp4File(h, path.toUtf8().constData(), &info) >= 0;
    *frames = 0;
    std::vector<char> buf(1 << 20);
    while (ok) {
        const int n = KVMP4Read_ReadOneFrame(h, buf.data(), static_cast<int>(buf.size()));
        // Ends the loop at the end of the file, on an error, or on a block too short to hold the
        // fields read below: codec at byte 0, frame type at 4, stamp at 12.
        if (n < 24)
            break;
        const int codec = *reinterpret_cast<const int *>(buf.data());
        // Sound blocks come out of the same call; skipping them keeps the count and the stamps to
        // video.
        if (codec != 1 && codec != 2)
            continue;
        const int ts = *reinterpret_cast<const int *>(buf.data() + 12);
        if (*frames == 0) {
            *firstType = static_cast<std::uint8_t>(buf[4]);
            *firstTs = ts;
        }
        *lastTs = ts;
        ++*frames;
    }
    KVMP4Read_CloseMp4File(h);
    KVMP4Read_Destroy(&h);
    return ok;
}

// The hooks read the fields through this at the time of the call, so a test can change settings or
// freeMB after construction, even in the middle of a recording, and the recorder's next check sees
// the new value.
class Fixture {
public:
    explicit Fixture(const QString &root, TQ_DeviceInfo dev = device(QStringLiteral("ABCD-000001-XYZAB"), 1))
        : dev_(dev)
    {
        settings.recordDir = root;
        TQ_LocalRecorder::Hooks h;
        h.settings = [this] { return settings; };
        h.freeMB = [this](const QString &) { return freeMB; };
        // Claims success but leaves freeMB as it is, so the tests see how often the recorder asks
        // for a clean-up, not what it gains by it.
        h.deleteOldestDay = [this] {
            ++deletions;
            return true;
        };
        // File names resolve to one second, so the clock moves on a second at each call and files
        // opened within milliseconds get different names. The first call gives 07:30:00, the time
        // in the first file's name.
        h.now = [this] { return now = now.addSecs(1); };
        h.statusChanged = [this](int s) { statuses.push_back(s); };
        h.writeFailed = [this](const QString &p) { failures.push_back(p); };
        // Holds the paths reported open and not yet closed; an empty set after a stop shows that
        // the recorder released what it had announced.
        h.fileInUse = [this](const QString &p, bool open) {
            if (open)
                inUse.insert(p);
            else
                inUse.remove(p);
        };
        h.rolledOver = [this] { ++rollOvers; };
        recorder = std::make_unique<TQ_LocalRecorder>(h, [this] {
            TQ_LocalRecorder::Source s;
            s.device = dev_;
            s.av.videoCodec = 2;
            s.av.audioCodec = 258;
            return s;
        });
    }

    TQ_LocalRecorder::Settings settings;
    // While this is negative neither low-disk rule applies, so tests that do not set it are
    // independent of the disk.
    std::int64_t freeMB = -1; // unknown
    int deletions = 0;
    int rollOvers = 0;
    QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(7, 29, 59));
    std::vector<int> statuses;
    QStringList failures;
    QSet<QString> inUse;
    std::unique_ptr<TQ_LocalRecorder> recorder;

private:
    TQ_DeviceInfo dev_;
};

} // namespace

TEST(RecordPaths, HostileNamesStayUnderTheRecordDirectory)
{
    const QString root = scratch(QStringLiteral("paths"));
    struct Case {
        const char *did;
        int isp2p;
        const char *folder; // "" when refused
    } cases[] = {
        {"ABCD-123456-XYZAB", 1, "ABCD-123456-XYZAB"},
        {"192.168.1.10", 0, "192_168_1_10_80"},
        {"../../x", 1, ".._.._x"},
        {"..", 1, ""},
        {".", 1, ""},
        {"", 1, ""},
        {"/etc", 1, "_etc"},
        {"a\\..\\..\\b", 1, "a_.._.._b"},
        {"cam/../../../tmp", 0, "cam__________tmp_80"},
        {"x\ny z;rm -rf", 1, "x_y_z_rm_-rf"},
        {"相机", 1, "__"},
        {"::1", 0, "__1_80"},
    };
    // For a DID, dots survive and separators become underscores: "../../x" turns into ".._.._x", a
    // single harmless component. For an address dots are replaced too, so the ten characters
    // between "cam" and "tmp" become ten underscores. Replacement goes by character, not by UTF-8
    // byte: the two Chinese characters give two underscores. A DID that is empty, "." or ".." has
    // no usable form and yields an empty name.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.did);
        const QString name = TQ_RecordPaths::deviceDirName(device(QString::fromUtf8(c.did), c.isp2p));
        EXPECT_EQ(name, QString::fromUtf8(c.folder));
        const QString path = TQ_RecordPaths::childPath(root, name);
        if (name.isEmpty()) {
            EXPECT_TRUE(path.isEmpty());
            continue;
        }
        // The parent must be the root itself, which rules out both climbing out of it and nesting
        // deeper.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(root).absoluteFilePath());
    }
    // A name that is not one safe component is refused outright.
    for (const char *bad : {"..", "a/b", "../x", "", "."})
        EXPECT_TRUE(TQ_RecordPaths::childPath(root, QString::fromUtf8(bad)).isEmpty()) << bad;
}

TEST(RecordPaths, RecordingAndSnapshotNames)
{
    const QDateTime t(QDate(2024, 3, 5), QTime(7, 30, 0));
    EXPECT_EQ(TQ_RecordPaths::recordFileName(1, t), QStringLiteral("P_2024-03-05__07-30-00.mp4"));
    EXPECT_EQ(TQ_RecordPaths::recordFileName(2, t), QStringLiteral("A_2024-03-05__07-30-00.mp4"));
    EXPECT_EQ(TQ_RecordPaths::recordFileName(3, t), QStringLiteral("H_2024-03-05__07-30-00.mp4"));
    // A record type other than 1, 2 or 3 is named like type 3.
    EXPECT_EQ(TQ_RecordPaths::recordFileName(9, t), QStringLiteral("H_2024-03-05__07-30-00.mp4"));
    EXPECT_EQ(TQ_RecordPaths::snapshotFileName(QDateTime(QDate(2024, 3, 5), QTime(19, 5, 9))),
              QStringLiteral("2024-03-05__19-05-09.png"));
}

TEST(LocalRecorder, FileParameters)
{
    // The first six values are the source, the last five the expected file. A format of 3 << 2
    // selects 16000 Hz and 0 selects 8000. Audio codec 256 clears both rate and codec, while the
    // unlisted 300 is stored as 256 with its rate kept; video codec 5 is stored as 0.
    struct Case {
        int reso, picW, picH, video, audio, format;
        int width, height, fileVideo, rate, fileAudio;
    } cases[] = {
        {0, 0, 0, 2, 258, 0, 160, 120, 2, 8000, 258},
        {4, 0, 0, 1, 257, 3 << 2, 1280, 720, 1, 16000, 257},
        {6, 0, 0, 2, 259, 0, 1920, 1080, 2, 8000, 259},
        {7, 0, 0, 2, 258, 0, 640, 480, 2, 8000, 258},     // any other index
        {4, 320, 240, 2, 258, 0, 320, 240, 2, 8000, 258}, // the decoded size wins
        {1, 0, 0, 5, 256, 3 << 2, 320, 240, 0, 0, 0},     // codec 256: no audio
        {1, 0, 0, 2, 300, 0, 320, 240, 2, 8000, 256},
    };
    for (const Case &c : cases) {
        TQ_LocalRecorder::Source s;
        s.device.video_reso = c.reso;
        s.pictureWidth = c.picW;
        s.pictureHeight = c.picH;
        s.av.videoCodec = c.video;
        s.av.audioCodec = c.audio;
        s.av.audioFormat = static_cast<std::uint8_t>(c.format);
        const auto p = TQ_LocalRecorder::fileParams(s);
        EXPECT_EQ(p.width, c.width) << c.reso;
        EXPECT_EQ(p.height, c.height) << c.reso;
        EXPECT_EQ(p.videoCodec, c.fileVideo);
        EXPECT_EQ(p.sampleRate, c.rate);
        EXPECT_EQ(p.audioCodec, c.fileAudio);
        EXPECT_EQ(p.channels, 1);
    }
}

TEST(LocalRecorder, FileLengthFromSetting)
{
    TQ_LocalRecorder::Settings s;
    // Zero and negative settings fall back to 30 minutes, 1800000 ms; others are minutes times
    // 60000.
    for (auto [minutes, ms] : {std::pair{0, 1800000}, {-5, 1800000}, {1, 60000}, {45, 2700000}}) {
        s.fileMinutes = minutes;
        EXPECT_EQ(TQ_LocalRecorder::maxFileLengthMs(s), ms) << minutes;
    }
    // The setting still says 45 minutes here, so 1500 shows that the test length takes precedence;
    // 0 switches it off again.
    TQ_LocalRecorder::setTestFileLengthMs(1500);
    EXPECT_EQ(TQ_LocalRecorder::maxFileLengthMs(s), 1500);
    TQ_LocalRecorder::setTestFileLengthMs(0);
}

TEST(LocalRecorder, LowDiskRules)
{
    struct Case {
        bool rewrite;
        int r, s;
        std::int64_t free;
        int result;    // of startRecord
        int deletions; // oldest day removed
    } cases[] = {
        {true, 2, 5, 2048, 1, 1},                             // at R x 1024: delete the oldest day, then record
        {true, 2, 5, 2049, 1, 0},                             // above it: nothing
        {false, 2, 5, 5120, -11, 0},                          // at S x 1024 with rewriting off: stop
        {false, 2, 5, 5121, 1, 0},   {true, 2, 5, -1, 1, 0},  // free space unknown: neither rule
        {false, 2, 5, -1, 1, 0},     {true, 0, 5, 100, 1, 0}, // R 0 never deletes
        {false, 0, 0, 0, -11, 0},                             // a full disk stops, whatever S is
        {true, 0, 5, 0, 1, 1},                                // ... or makes room with rewriting on
    };
    // The limits are in GB and free space in MB, and the limit itself counts as low: 2 x 1024 =
    // 2048 deletes, 2049 does not. With rewriting on, recording starts after one deletion although
    // the free space reported has not changed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.free);
        Fixture f(scratch(QStringLiteral("disk")));
        f.settings.rewrite = c.rewrite;
        f.settings.rewriteGB = c.r;
        f.settings.stopGB = c.s;
        f.freeMB = c.free;
        EXPECT_EQ(f.recorder->startRecord(1), c.result);
        EXPECT_EQ(f.deletions, c.deletions);
        EXPECT_EQ(f.recorder->isRecording(), c.result == 1);
        // A refused start still reports status 0, so a listener is not left believing that
        // recording is on.
        if (c.result == -11) {
            EXPECT_EQ(f.statuses, std::vector<int>{0});
        }
        f.recorder->stopDealLocalRecord();
    }
}

TEST(LocalRecorder, LowDiskRulesAtEveryRollOver)
{
    Fixture f(scratch(QStringLiteral("disk-roll")));
    f.settings.stopGB = 1;
    f.freeMB = 4096;
    ASSERT_EQ(f.recorder->startRecord(3), 1);
    const QString open = f.recorder->currentFilePath();
    // 1000 MB is under both limits of 1 x 1024, so the rewrite flag alone decides between the two
    // calls: on, a day is deleted and recording goes on; off, it stops and releases the file.
    f.freeMB = 1000;
    f.settings.rewrite = true;
    f.settings.rewriteGB = 1;
    f.recorder->checkAfterRollOver();
    EXPECT_EQ(f.deletions, 1);
    EXPECT_TRUE(f.inUse.contains(open)); // the clean-up is told which file is open
    EXPECT_TRUE(f.recorder->isRecording());
    f.settings.rewrite = false;
    f.recorder->checkAfterRollOver();
    EXPECT_FALSE(f.recorder->isRecording());
    EXPECT_EQ(f.statuses.back(), 0);
    EXPECT_TRUE(f.inUse.isEmpty());
}

TEST(LocalRecorder, RollsOverAtKeyFramesAfterTheFileLength)
{
    const QString root = scratch(QStringLiteral("roll"));
    Fixture f(root);
    TQ_LocalRecorder::setTestFileLengthMs(1000);
    const auto frames = clip(60, 20, 5); // 3 s at 20 fps, a key frame every 250 ms
    // Return values traced below: 0 for a frame skipped while waiting for a key frame, -2 for data
    // of one byte, -3 for a stamp of 0, 1 for a frame written and -1 once recording has stopped.
    ASSERT_EQ(f.recorder->startRecord(3), 1);
    // Frames before the first key frame are not the start of a file.
    EXPECT_EQ(f.recorder->addOneVideoFrameForRecording(reinterpret_cast<const char *>(frames[1].data.data()),
                                                       static_cast<int>(frames[1].data.size()), 20, 0),
              0);
    EXPECT_EQ(f.recorder->addOneVideoFrameForRecording("x", 1, 20, 1), -2);
    EXPECT_EQ(f.recorder->addOneVideoFrameForRecording("xx", 2, 0, 1), -3);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(f.recorder->addOneVideoFrameForRecording(reinterpret_cast<const char *>(frames[i].data.data()),
                                                           static_cast<int>(frames[i].data.size()), 1000 + i * 50,
                                                           frames[i].key),
                  1)
            << i;
    const QString last = f.recorder->currentFilePath();
    EXPECT_EQ(f.recorder->stopDealLocalRecord(), 1);
    EXPECT_EQ(f.recorder->addOneVideoFrameForRecording("xx", 2, 9000, 1), -1);
    // Put back before the ASSERTs that follow, since a failing one leaves the test at once and
    // later tests would inherit the short length.
    TQ_LocalRecorder::setTestFileLengthMs(0);
    EXPECT_EQ(f.rollOvers, 2);

    const QStringList files =
        QDir(root + QStringLiteral("/ABCD-000001-XYZAB")).entryList({QStringLiteral("*.mp4")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 3) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(files[0], QStringLiteral("H_2024-03-05__07-30-00.mp4"));
    EXPECT_TRUE(last.endsWith(files[2]));
    // Frames are 50 ms apart from stamp 1000. Frame 20, a key frame at 2000, is the first a full
    // 1000 ms after the start and opens the second file; frame 40 opens the third, which gets the
    // last 10 of the 50 frames. Stamps are stored as given, not restarted at 0 in each file.
    const int expectFrames[] = {20, 20, 10};
    for (int i = 0; i < 3; ++i) {
        int type = -1, n = 0, firstTs = 0, lastTs = 0;
        ASSERT_TRUE(readBack(root + QStringLiteral("/ABCD-000001-XYZAB/") + files[i], &type, &n, &firstTs, &lastTs));
        EXPECT_EQ(type, 0) << files[i].toStdString(); // starts with a key frame
        EXPECT_EQ(n, expectFrames[i]) << files[i].toStdString();
        EXPECT_EQ(firstTs, 1000 + i * 1000);
    }
    EXPECT_TRUE(f.inUse.isEmpty());
    EXPECT_TRUE(f.failures.isEmpty());
}

TEST(LocalRecorder, RefusedDeviceNameNeverRecords)
{
    const QString base = scratch(QStringLiteral("refused"));
    // The root is deliberately not created: if the recorder made even that folder before refusing
    // the name, it would show up in base.
    const QString root = base + QStringLiteral("/rec");
    Fixture f(root, device(QStringLiteral(".."), 1));
    EXPECT_EQ(f.recorder->startRecord(3), -5);
    EXPECT_FALSE(f.recorder->isRecording());
    EXPECT_TRUE(f.recorder->getRecordDir().isEmpty());
    EXPECT_TRUE(f.recorder->getSnapPictureFileName().isEmpty());
    // Nothing was made at all.
    EXPECT_TRUE(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(LocalRecorder, FolderGoneAtRollOverStopsAndTells)
{
    const QString root = scratch(QStringLiteral("gone"));
    Fixture f(root);
    TQ_LocalRecorder::setTestFileLengthMs(200);
    const auto frames = clip(10, 20, 5);
    ASSERT_EQ(f.recorder->startRecord(3), 1);
    // Stamps run from 100 to 300. Frame 4 reaches the 200 ms length but is no key frame, so the
    // first file is still open when its folder is removed.
    for (int i = 0; i < 5; ++i)
        f.recorder->addOneVideoFrameForRecording(reinterpret_cast<const char *>(frames[i].data.data()),
                                                 static_cast<int>(frames[i].data.size()), 100 + i * 50, frames[i].key);
    // The camera folder becomes a plain file: the next file cannot be opened.
    const QString dir = root + QStringLiteral("/ABCD-000001-XYZAB");
    QDir(dir).removeRecursively();
    QFile block(dir);
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    // Frame 5 is a key frame 300 ms after the start, so it forces the roll-over. The failed open
    // comes back as -5 from the frame call itself, and recording ends with one failure reported.
    EXPECT_EQ(f.recorder->addOneVideoFrameForRecording(reinterpret_cast<const char *>(frames[5].data.data()),
                                                       static_cast<int>(frames[5].data.size()), 400, 1),
              -5);
    TQ_LocalRecorder::setTestFileLengthMs(0);
    EXPECT_FALSE(f.recorder->isRecording());
    EXPECT_EQ(f.statuses.back(), 0);
    EXPECT_EQ(f.failures.size(), 1);
    EXPECT_TRUE(f.inUse.isEmpty());
}

TEST(LocalRecorder, StampsWrappingPastTwoToTheThirtyTwoKeepTheirSpacing)
{
    // Video and sound of a device whose clock wraps in the middle of a file.
    const QString root = scratch(QStringLiteral("wrap"));
    Fixture f(root);
    const auto frames = clip(60, 20, 10);
    const std::vector<char> sound(160, 0x55); // one block of 8 kHz ADPCM
    ASSERT_EQ(f.recorder->startRecord(3), 1);
    // This is 1520 below 2^32. Frame 30 is stamped 20 short of the wrap and frame 31 lands on 30;
    // the sound, 10 ms later, passes from 10 short to 40. Neither hits 0, which the recorder
    // refuses for video.
    const std::uint32_t start = 0xffffffffu - 1519u; // no frame lands on 0, "no stamp"
    for (int i = 0; i < 60; ++i) {
        const std::uint32_t ts = start + 50u * static_cast<std::uint32_t>(i);
        EXPECT_EQ(f.recorder->addOneVideoFrameForRecording(reinterpret_cast<const char *>(frames[i].data.data()),
                                                           static_cast<int>(frames[i].data.size()),
                                                           static_cast<int>(ts), frames[i].key),
                  1)
            << i;
        EXPECT_EQ(f.recorder->addOneAudioFrameForRecording(sound.data(), static_cast<int>(sound.size()),
                                                           static_cast<int>(ts + 10)),
                  1)
            << i;
    }
    const QString path = f.recorder->currentFilePath();
    EXPECT_EQ(f.recorder->stopDealLocalRecord(), 1);
    int type = -1, n = 0, firstTs = 0, lastTs = 0;
    ASSERT_TRUE(readBack(path, &type, &n, &firstTs, &lastTs));
    EXPECT_EQ(n, 60);
    EXPECT_EQ(static_cast<std::uint32_t>(firstTs), start);
    // 59 steps of 50 ms, modulo 2^32 as they were stamped.
    EXPECT_EQ(static_cast<std::uint32_t>(lastTs), start + 59u * 50u);
    // The clip spans 2950 ms. A wrap mistaken for a huge gap could end the file at a later key
    // frame, such as frame 40.
    EXPECT_EQ(f.rollOvers, 0);
    EXPECT_TRUE(f.failures.isEmpty());
}
