// Talk: PCM conversion from any input format, the talk thread's blocks and
// gate, the microphone through the sound server, and talk against the
// emulated device, which decodes what it heard.
#include "SoundServer.h"
#include "device_fixture.h"

#include "talk/TQ_AudioRecorder.h"
#include "talk/TQ_TalkThread.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

using namespace devtest;

namespace {

// Power of one frequency in 16-bit samples (Goertzel), normalised by length.
double power(const std::vector<std::int16_t> &s, int rate, double freq)
{
    const double w = 2 * M_PI * freq / rate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (std::int16_t v : s) {
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return (s1 * s1 + s2 * s2 - c * s1 * s2) / (static_cast<double>(s.size()) * s.size());
}

std::vector<std::int16_t> samples(const QByteArray &pcm)
{
    std::vector<std::int16_t> out(static_cast<std::size_t>(pcm.size() / 2));
    std::memcpy(out.data(), pcm.constData(), out.size() * 2);
    return out;
}

QByteArray toneS16(int rate, double seconds, double freq = 1000)
{
    QByteArray out;
    const int n = static_cast<int>(rate * seconds);
    for (int i = 0; i < n; ++i) {
        const qint16 v = static_cast<qint16>(12000 * std::sin(2 * M_PI * freq * i / rate));
        char le[2];
        qToLittleEndian(v, le);
        out.append(le, 2);
    }
    return out;
}

} // namespace

TEST(PcmConverter, AnyInputFormatBecomesMono16AtTheTargetRate)
{
    struct Case {
        int rate, channels, bits;
        QAudioFormat::SampleType type;
        QAudioFormat::Endian order;
        int target;
    } cases[] = {
        {48000, 2, 32, QAudioFormat::Float, QAudioFormat::LittleEndian, 8000},
        {44100, 2, 16, QAudioFormat::SignedInt, QAudioFormat::LittleEndian, 8000},
        {8000, 1, 8, QAudioFormat::UnSignedInt, QAudioFormat::LittleEndian, 8000},
        {16000, 1, 32, QAudioFormat::SignedInt, QAudioFormat::BigEndian, 16000},
        {22050, 1, 16, QAudioFormat::SignedInt, QAudioFormat::BigEndian, 16000},
        {8000, 1, 16, QAudioFormat::SignedInt, QAudioFormat::LittleEndian, 16000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rate * 100 + c.bits);
        QAudioFormat f;
        f.setSampleRate(c.rate);
        f.setChannelCount(c.channels);
        f.setSampleSize(c.bits);
        f.setSampleType(c.type);
        f.setByteOrder(c.order);
        f.setCodec(QStringLiteral("audio/pcm"));
        TQ_PcmConverter conv(f, c.target);
        ASSERT_TRUE(conv.isValid());
        // One second of a 1 kHz tone in that format, fed in odd-sized pieces.
        QByteArray raw;
        const int bytes = c.bits / 8;
        for (int i = 0; i < c.rate; ++i) {
            const double v = 0.4 * std::sin(2 * M_PI * 1000 * i / c.rate);
            for (int ch = 0; ch < c.channels; ++ch) {
                char b[4] = {};
                if (c.type == QAudioFormat::Float) {
                    const float fv = static_cast<float>(v);
                    std::memcpy(b, &fv, 4);
                } else if (c.bits == 8) {
                    b[0] = static_cast<char>(static_cast<int>(v * 127) + 128);
                } else if (c.bits == 16) {
                    const qint16 s = static_cast<qint16>(v * 32767);
                    c.order == QAudioFormat::LittleEndian ? qToLittleEndian(s, b) : qToBigEndian(s, b);
                } else {
                    const qint32 s = static_cast<qint32>(v * 2147483647.0);
                    c.order == QAudioFormat::LittleEndian ? qToLittleEndian(s, b) : qToBigEndian(s, b);
                }
                raw.append(b, bytes);
            }
        }
        QByteArray out;
        for (int pos = 0; pos < raw.size(); pos += 333)
            out += conv.convert(raw.constData() + pos, qMin(333, raw.size() - pos));
        EXPECT_NEAR(out.size() / 2, c.target, c.target / 100);
        const auto s = samples(out);
        EXPECT_GT(power(s, c.target, 1000), 100 * power(s, c.target, 1500));
        EXPECT_GT(power(s, c.target, 1000), 1e6);
    }
    QAudioFormat bad;
    bad.setSampleRate(8000);
    bad.setChannelCount(1);
    bad.setSampleSize(24);
    bad.setSampleType(QAudioFormat::SignedInt);
    bad.setCodec(QStringLiteral("audio/pcm"));
    EXPECT_FALSE(TQ_PcmConverter(bad, 8000).isValid());
}

TEST(TalkThread, BlocksByCodecOnlyAfterAcceptance)
{
    std::mutex m;
    std::vector<int> sent;
    std::atomic<int> state{-1};
    std::atomic<int> codec{258};
    TQ_TalkThread::Hooks h;
    h.talkState = [&] { return state.load(); };
    h.audioCodec = [&] { return codec.load(); };
    h.sampleRate = [] { return 8000; };
    h.send = [&](const char *, int length, long long) {
        std::lock_guard<std::mutex> g(m);
        sent.push_back(length);
        return 0;
    };
    EXPECT_EQ(TQ_TalkThread::blockSize(256), 1024);
    EXPECT_EQ(TQ_TalkThread::blockSize(257), 960);
    EXPECT_EQ(TQ_TalkThread::blockSize(259), 1024);
    EXPECT_EQ(TQ_TalkThread::blockSize(300), 0);
    TQ_TalkThread t(h);
    EXPECT_EQ(t.start(), 0); // no buffer
    ASSERT_TRUE(t.createBuffer());
    ASSERT_EQ(t.start(), 1);
    const QByteArray pcm = toneS16(8000, 0.0625); // 1000 bytes
    t.write(pcm.constData(), pcm.size());
    testsupport::runFor(100);
    EXPECT_TRUE(sent.empty()); // not accepted yet
    state = 0;
    ASSERT_TRUE(waitUntil([&] { return t.blocksSent() == 3; }, 2000));
    testsupport::runFor(50);
    EXPECT_EQ(t.blocksSent(), 3u);
    EXPECT_EQ(t.queuedBytes(), 40);
    {
        std::lock_guard<std::mutex> g(m);
        for (int len : sent)
            EXPECT_EQ(len, 160); // 320 PCM bytes make 160 G.711 bytes
    }
    // An overflowing buffer is cleared and keeps the newest.
    state = 1;
    const QByteArray big(TQ_TalkThread::kBufferBytes - 100, '\1');
    t.write(big.constData(), big.size());
    t.write(pcm.constData(), pcm.size());
    EXPECT_EQ(t.queuedBytes(), pcm.size());
    EXPECT_EQ(t.stop(), 1);
    t.deleteBuffer();

    // A codec outside 256 to 259 gets nothing.
    codec = 300;
    state = 0;
    TQ_TalkThread idle(h);
    idle.createBuffer();
    idle.write(big.constData(), 4096);
    ASSERT_EQ(idle.start(), 1);
    testsupport::runFor(100);
    EXPECT_EQ(idle.blocksSent(), 0u);
}

TEST(AudioRecorder, CapturesFromTheDefaultMicrophone)
{
    if (!soundServerAnswers())
        GTEST_SKIP() << "no sound server answers (scripts/test.sh starts one with a null source)";
    TQ_AudioRecorder rec(8000);
    qint64 bytes = 0;
    QObject::connect(&rec, &TQ_AudioRecorder::signal_readyReadAudioData, &rec,
                     [&](const char *, qlonglong n) { bytes += n; });
    rec.startRecording();
    // A second of 16-bit mono at 8000 Hz, whatever the device delivers.
    EXPECT_TRUE(waitUntil([&] { return bytes >= 12000; }, 5000)) << bytes;
    rec.stopRecording();
}

class TalkDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto config = deviceConfig("talk", 'B', 1);
        config.audioCodec = 258;
        device = startDevice(config);
        ASSERT_TRUE(device);
        camera = makeCamera();
    }
    std::unique_ptr<TQ_Camera> makeCamera()
    {
        auto c = std::make_unique<TQ_Camera>(addressRecord(*device));
        EXPECT_EQ(c->connectToDevice(), 1);
        EXPECT_TRUE(waitUntil([&] { return c->isOnline() && c->avCodecInfo().audioCodec != 0; }));
        return c;
    }
    std::unique_ptr<emulator::EmulatedDevice> device;
    std::unique_ptr<TQ_Camera> camera;
};

TEST_F(TalkDeviceTest, ToneReachesTheDeviceOnlyAfterItAccepts)
{
    // Talk needs live video.
    EXPECT_EQ(camera->startTalk(), -2);
    EXPECT_EQ(camera->doAction(TQ_Action::StartTalk, nullptr), -2);
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindTalk), 0);

    // The device has not answered the open-talk request yet.
    device->refuseReplies(276);
    ASSERT_EQ(camera->slot_openTalkStream(), 1);
    ASSERT_TRUE(device->waitForCommand(276, kWaitMs));
    TQ_TalkThread *talk = camera->talkThread();
    ASSERT_TRUE(talk->createBuffer());
    ASSERT_EQ(talk->start(), 1);
    ASSERT_TRUE(waitUntil([&] { return camera->getStatus(TQ_Camera::KindTalk) == 1; }));
    const QByteArray tone = toneS16(8000, 3.0);
    camera->slot_AudioRecordReadyReadAudioData(tone.constData(), 16000);
    spin(300);
    EXPECT_EQ(talk->queuedBytes(), 0); // captured sound is dropped until then
    EXPECT_EQ(device->talk().blocks, 0u);

    // The device accepts: three seconds of tone go out.
    device->sendMessage(277, {0, 0, 0, 0});
    ASSERT_TRUE(waitUntil([&] { return camera->getTalkState() == 0; }));
    for (int pos = 0; pos < tone.size(); pos += 640) // 40 ms pieces, as a microphone delivers
        camera->slot_AudioRecordReadyReadAudioData(tone.constData() + pos, qMin(640, tone.size() - pos));
    ASSERT_TRUE(waitUntil([&] { return device->talk().pcm.size() >= 23000; }));
    const emulator::TalkLog heard = device->talk();
    EXPECT_NEAR(static_cast<double>(heard.pcm.size()), 24000.0, 1200.0);
    EXPECT_GT(power(heard.pcm, 8000, 1000), 100 * power(heard.pcm, 8000, 1500));
    EXPECT_GT(heard.lastTimestampMs, 0);

    camera->stopTalk();
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindTalk), 0);
    EXPECT_FALSE(talk->hasBuffer());
}

TEST_F(TalkDeviceTest, SecondTalkerGetsTheBusyState)
{
    ASSERT_EQ(camera->slot_openTalkStream(), 1);
    ASSERT_TRUE(waitUntil([&] { return camera->getTalkState() == 0; }));
    auto second = makeCamera();
    ASSERT_EQ(second->slot_openTalkStream(), 1);
    // 1: "Open the intercom failed because someone is using it!"
    ASSERT_TRUE(waitUntil([&] { return second->getTalkState() == 1; }));
    ASSERT_EQ(camera->slot_closeTalkStream(), 1);
    // The device handles a session's requests in turn: once a later one has
    // come, the close has been handled.
    const auto snapshots = [&] {
        const auto all = commandsOf(*device);
        return std::count_if(all.begin(), all.end(), [](const auto &c) { return c.first == 296; });
    };
    const auto before = snapshots();
    ASSERT_EQ(camera->sendCommand(296, QByteArray()), 0);
    ASSERT_TRUE(waitUntil([&] { return snapshots() > before; }));
    ASSERT_EQ(second->slot_openTalkStream(), 1);
    EXPECT_TRUE(waitUntil([&] { return second->getTalkState() == 0; }));
}

TEST_F(TalkDeviceTest, StopRightAfterStartLeavesTalkOff)
{
    // The log outlives the camera, which still reports while it goes.
    SignalLog log(camera.get());
    const std::unique_ptr<TQ_Camera> cam = std::move(camera);
    ASSERT_EQ(cam->startVideo(), 1);
    ASSERT_TRUE(waitUntil([&] { return cam->getStatus(TQ_Camera::KindLiveVideo) == 1; }));
    // Stops within a millisecond or so of the start, as a quick second click
    // gives; bounded by rounds and by time.
    QElapsedTimer clock;
    clock.start();
    int rounds = 0;
    for (; rounds < 200 && clock.elapsed() < 3000; ++rounds) {
        ASSERT_EQ(cam->startTalk(), 1) << "round " << rounds;
        QThread::usleep(static_cast<unsigned long>(rounds % 3) * 500); // the user's second click
        cam->stopTalk();
        if (rounds % 20 == 0)
            spin(5); // lets reports that were on their way arrive
        ASSERT_EQ(cam->getStatus(TQ_Camera::KindTalk), 0) << "round " << rounds;
        ASSERT_FALSE(cam->talkThread()->running()) << "round " << rounds;
        // No "on" after the round's "off".
        ASSERT_EQ(log.lines().filter(QStringLiteral("status 14 ")).last(), QStringLiteral("status 14 0"))
            << "round " << rounds;
    }
    spin(100);
    EXPECT_EQ(cam->getStatus(TQ_Camera::KindTalk), 0) << "after " << rounds << " rounds";
    EXPECT_EQ(log.lines().filter(QStringLiteral("status 14 ")).last(), QStringLiteral("status 14 0"));
}

namespace {

// The last talk report the camera gave, or an empty text before any.
QString lastTalkReport(const SignalLog &log)
{
    const QStringList reports = log.lines().filter(QStringLiteral("status 14 "));
    return reports.isEmpty() ? QString() : reports.last();
}

} // namespace

// Without a microphone nothing would be sent: talk ends and shows off,
// rather than showing on while the device hears nothing.
TEST_F(TalkDeviceTest, TalkWithoutAMicrophoneEndsAndShowsOff)
{
    StandInServer none(StandInServer::Kind::Missing);
    ASSERT_TRUE(none.ready());
    // The log outlives the camera, which still reports while it goes.
    SignalLog log(camera.get());
    const std::unique_ptr<TQ_Camera> cam = std::move(camera);
    ASSERT_EQ(cam->startVideo(), 1);
    ASSERT_TRUE(waitUntil([&] { return cam->getStatus(TQ_Camera::KindLiveVideo) == 1; }));
    ASSERT_EQ(cam->openTalk(), 1);
    EXPECT_TRUE(waitUntil([&] { return !cam->talkThread()->running() && lastTalkReport(log) == "status 14 0"; }))
        << lastTalkReport(log).toStdString();
    EXPECT_EQ(cam->getStatus(TQ_Camera::KindTalk), 0);
    // The device was told talk is over, as when the user ends it.
    EXPECT_TRUE(device->waitForCommand(279, kWaitMs));
}

// A sound server that takes the connection and never answers holds neither
// the Talk click nor the stop: the microphone opens where a wait hurts
// nobody, and a stop ends that open at once.
TEST_F(TalkDeviceTest, ASilentSoundServerHoldsNeitherStartNorStop)
{
    StandInServer silent(StandInServer::Kind::Silent);
    ASSERT_TRUE(silent.ready());
    ASSERT_EQ(camera->startVideo(), 1);
    ASSERT_TRUE(waitUntil([&] { return camera->getStatus(TQ_Camera::KindLiveVideo) == 1; }));
    QElapsedTimer held;
    held.start();
    ASSERT_EQ(camera->startTalk(), 1);
    EXPECT_LT(held.elapsed(), testsupport::scaledMs(1000));
    spin(200); // the microphone's open waits for the server meanwhile
    held.restart();
    camera->stopTalk();
    EXPECT_LT(held.elapsed(), testsupport::scaledMs(1000));
    EXPECT_EQ(camera->getStatus(TQ_Camera::KindTalk), 0);
}

// A sound server that goes away while the user talks ends talk, so the
// button does not show a dead microphone as on.
TEST_F(TalkDeviceTest, ALostSoundServerEndsTalk)
{
    if (!PrivateSoundServer::available())
        GTEST_SKIP() << "no sound server program (the test scripts install one)";
    PrivateSoundServer server;
    ASSERT_TRUE(server.start());
    ServerAddress address(server.address());
    // The log outlives the camera, which still reports while it goes.
    SignalLog log(camera.get());
    const std::unique_ptr<TQ_Camera> cam = std::move(camera);
    ASSERT_EQ(cam->startVideo(), 1);
    ASSERT_TRUE(waitUntil([&] { return cam->getStatus(TQ_Camera::KindLiveVideo) == 1; }));
    ASSERT_EQ(cam->openTalk(), 1);
    // The silent microphone's sound reaches the device.
    ASSERT_TRUE(waitUntil([&] { return device->talk().blocks > 2; })) << device->talk().blocks;
    ASSERT_EQ(cam->getStatus(TQ_Camera::KindTalk), 1);
    server.kill();
    EXPECT_TRUE(waitUntil([&] { return !cam->talkThread()->running() && lastTalkReport(log) == "status 14 0"; }))
        << lastTalkReport(log).toStdString();
    EXPECT_EQ(cam->getStatus(TQ_Camera::KindTalk), 0);
}
