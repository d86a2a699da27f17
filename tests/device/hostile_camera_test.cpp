// A camera of the client against a hostile device: each of the emulator's
// hostile modes runs for a few seconds with live video (and recording) on,
// while the client's memory stays under a bound and the camera keeps to
// what the real session says.
#include "device_fixture.h"

#include "app/core/TQ_ClientCore.h"
#include "store/TQ_DBManager.h"

#include "media/kv_mp4.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

using namespace devtest;

namespace {

// Resident memory of this process in MiB, from /proc.
long residentMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

// Growth of resident memory a mode may cause: a few buffers and pictures.
constexpr long kMaxGrowthMiB = 160;
constexpr int kModeRunMs = 3000;

struct ModeCase {
    emulator::HostileMode mode;
    bool record;
};

void PrintTo(const ModeCase &c, std::ostream *out)
{
    *out << emulator::hostileModeName(c.mode) << (c.record ? " recording" : "");
}

class HostileCamera : public ::testing::TestWithParam<ModeCase> {
protected:
    void SetUp() override
    {
        auto config = deviceConfig("hostile", 'B', 1);
        config.fps = 20;
        config.keyInterval = 10;
        config.videoCodec = 2;
        config.audioCodec = 258;
        // Stamps near the wrap from the first frame on: a real clock never jumps to it.
        if (GetParam().mode == emulator::HostileMode::TsWrap)
            config.hostile = emulator::HostileMode::TsWrap;
        device = startDevice(config);
        ASSERT_TRUE(device);
        camera = std::make_unique<TQ_Camera>(addressRecord(*device));
        log = std::make_unique<SignalLog>(camera.get());
        ASSERT_EQ(camera->connectToDevice(), 1);
        ASSERT_TRUE(waitUntil([&] { return camera->isOnline() && camera->avCodecInfo().videoCodec == 2; }));
        ASSERT_EQ(camera->startVideo(), 1);
        ASSERT_TRUE(waitUntil([&] { return camera->streamStats().picturesDecoded > 5; }));
    }
    void TearDown() override
    {
        if (camera)
            camera->stopRecord();
        camera.reset(); // signals into the log until it is gone
        log.reset();
        device.reset();
    }

    std::unique_ptr<emulator::EmulatedDevice> device;
    std::unique_ptr<TQ_Camera> camera;
    std::unique_ptr<SignalLog> log;
};

QString recordRoot()
{
    const QString dir = QDir::homePath() + QStringLiteral("/rec-hostile");
    QDir(dir).removeRecursively();
    TQ_ClientCore::instance()->db()->UpdateSysSettingValue(QStringLiteral("PlanRecord_RecordDir"), dir);
    return dir;
}

// Frames of a recording and the span of their stamps, modulo 2^32.
bool readSpan(const QString &path, int *frames, std::uint32_t *spanMs)
{
    int h = 0;
    if (KVMP4Read_Create(&h) <= 0)
        return false;
    TQ_MP4FileInfo info{};
    const bool ok = KVMP4Read_OpenMp4File(h, path.toUtf8().constData(), &info) >= 0;
    std::vector<char> buf(1 << 21);
    std::uint32_t first = 0, last = 0;
    *frames = 0;
    while (ok) {
        const int n = KVMP4Read_ReadOneFrame(h, buf.data(), static_cast<int>(buf.size()));
        if (n < 24)
            break;
        std::uint32_t codec, ts;
        std::memcpy(&codec, buf.data(), 4);
        std::memcpy(&ts, buf.data() + 12, 4);
        if (codec != 2)
            continue;
        if (*frames == 0)
            first = ts;
        last = ts;
        ++*frames;
    }
    KVMP4Read_CloseMp4File(h);
    KVMP4Read_Destroy(&h);
    *spanMs = last - first;
    return ok;
}

} // namespace

TEST_P(HostileCamera, MemoryStaysBoundedAndTheCameraKeepsToTheRealSession)
{
    const ModeCase c = GetParam();
    const char *name = emulator::hostileModeName(c.mode);
    QString root;
    if (c.record) {
        root = recordRoot();
        ASSERT_EQ(camera->startRecord(3), 1);
    }
    const auto before = camera->streamStats();
    const int startUps = static_cast<int>(commandsOf(*device).size());
    log->clear();
    const long baseMiB = residentMiB();
    ASSERT_GT(baseMiB, 0);
    // A slow loris sends a byte per pause: a frame then takes longer than the
    // link-loss time, which stretches in the sanitizer builds, so the pause does.
    device->setHostile(c.mode, testsupport::scaledMs(100));

    long peakMiB = baseMiB;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kModeRunMs) {
        spin(50);
        peakMiB = std::max(peakMiB, residentMiB());
    }
    device->setHostile(emulator::HostileMode::None);
    EXPECT_LT(peakMiB - baseMiB, kMaxGrowthMiB) << name << ": " << baseMiB << " -> " << peakMiB << " MiB";
    const auto after = camera->streamStats();

    switch (c.mode) {
    case emulator::HostileMode::HugeJpeg:
        // Refused unread: a JPEG on an H.264 camera, and a picture of gigabytes.
        EXPECT_GT(after.blocksMalformed, before.blocksMalformed + 10);
        EXPECT_TRUE(camera->lastJpegImage().isNull());
        EXPECT_TRUE(camera->isOnline());
        break;
    case emulator::HostileMode::GarbageVideo:
    case emulator::HostileMode::StatusSpoof:
        EXPECT_TRUE(camera->isOnline()) << name;
        // Nothing but the real session changes the connection state, and the
        // start-up commands are not sent again.
        EXPECT_TRUE(log->lines().filter(QStringLiteral("connectStatus")).isEmpty())
            << name << ": " << log->lines().filter(QStringLiteral("connectStatus")).join(", ").toStdString();
        EXPECT_FALSE(log->has(QStringLiteral("connectedOK"))) << name;
        if (c.mode == emulator::HostileMode::StatusSpoof) {
            EXPECT_EQ(static_cast<int>(commandsOf(*device).size()), startUps);
        }
        break;
    case emulator::HostileMode::TsWrap: {
        EXPECT_TRUE(camera->isOnline());
        // Paced straight through the wrap: no new origin for the pictures.
        EXPECT_EQ(after.pacingReanchors, before.pacingReanchors);
        const QString path = camera->getRecordFilePath();
        ASSERT_EQ(camera->stopRecord(), 1);
        int frames = 0;
        std::uint32_t span = 0;
        ASSERT_TRUE(readSpan(path, &frames, &span)) << path.toStdString();
        EXPECT_GT(frames, 20);
        // 20 frames a second: the stamps keep their 50 ms steps past the wrap.
        const double expected = (frames - 1) * 50.0;
        EXPECT_GT(span, 0.7 * expected) << frames << " frames";
        EXPECT_LT(span, 1.3 * expected + 500) << frames << " frames";
        break;
    }
    case emulator::HostileMode::SlowLoris:
        // A trickle keeps nothing alive: the link is lost in the link-loss time.
        EXPECT_TRUE(waitUntil([&] { return !camera->isOnline(); }));
        // The log line follows the state through the camera's own thread.
        EXPECT_TRUE(waitUntil([&] { return log->has(QStringLiteral("connectStatus 7")); }))
            << log->lines().filter(QStringLiteral("connectStatus")).join(", ").toStdString();
        break;
    case emulator::HostileMode::None:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, HostileCamera,
                         ::testing::Values(ModeCase{emulator::HostileMode::HugeJpeg, false},
                                           ModeCase{emulator::HostileMode::GarbageVideo, false},
                                           ModeCase{emulator::HostileMode::TsWrap, true},
                                           ModeCase{emulator::HostileMode::StatusSpoof, false},
                                           ModeCase{emulator::HostileMode::SlowLoris, false}),
                         [](const ::testing::TestParamInfo<ModeCase> &i) {
                             return std::string(emulator::hostileModeName(i.param.mode));
                         });
