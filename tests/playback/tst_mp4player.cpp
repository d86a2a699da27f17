// The MP4 player engine on recordings from our own writer: pacing through an
// injected clock, the end of the file, pause and seek, the picture signals,
// JPEG files and a file whose writer never closed it.
#include "DebugLinesOn.h"
#include "Mp4Frames.h"
#include "PlaybackFiles.h"
#include "PlaybackTestSupport.h"
#include "QtMessageWatch.h"
#include "SoundServer.h"
#include "TestHome.h"

#include "app/TQ_AppManager.h"
#include "device/stream/TQ_AudioFrameLoop.h"
#include "device/stream/TQ_SoundStream.h"
#include "playback/KMP4Pacer.h"
#include "playback/KMP4Player.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace {

// Virtual time: a wait moves the clock to the due time at once.
class FakeClock : public KMP4Clock {
public:
    std::int64_t nowMs() override
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_now;
    }
    bool waitUntil(std::int64_t dueMs, const std::function<bool()> &running) override
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_dues.push_back(dueMs);
            if (dueMs > m_now)
                m_now = dueMs;
        }
        return running();
    }
    void advance(std::int64_t ms)
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_now += ms;
    }
    std::vector<std::int64_t> dues()
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_dues;
    }

private:
    std::mutex m_mutex;
    std::int64_t m_now = 100000;
    std::vector<std::int64_t> m_dues;
};

// Lets the first frame through, then holds the video thread until it stops.
class HoldingClock : public KMP4Clock {
public:
    std::int64_t nowMs() override { return 0; }
    bool waitUntil(std::int64_t, const std::function<bool()> &running) override
    {
        if (m_passed++ == 0)
            return running();
        while (running())
            QThread::msleep(5);
        return false;
    }
    // The video thread is held: it read the frame after the first.
    bool holding() const { return m_passed.load() >= 2; }

private:
    std::atomic<int> m_passed{0};
};

// Virtual time that moves on only once this thread has taken every picture
// posted before, and the audio thread every sound frame handed to it: nothing
// is replaced or comes late, and each picture lands at the time it was due.
class LockstepClock : public KMP4Clock {
public:
    LockstepClock(QObject *receiver, const KMP4Player &player) : m_receiver(receiver), m_player(player) {}
    std::int64_t nowMs() override { return m_now.load(); }
    bool waitUntil(std::int64_t dueMs, const std::function<bool()> &running) override
    {
        auto taken = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(
            m_receiver, [taken] { *taken = true; }, Qt::QueuedConnection);
        while (running() && !(*taken && soundTaken()))
            QThread::msleep(1);
        if (dueMs > m_now.load())
            m_now = dueMs;
        return running();
    }

private:
    bool soundTaken() const
    {
        return m_player.IsAudioPlaying() == 0 ||
               m_player.audioFramesPlayed() + m_player.audioFramesDropped() + m_player.audioFramesLate() >=
                   m_player.audioFramesHanded();
    }
    QObject *m_receiver;
    const KMP4Player &m_player;
    std::atomic<std::int64_t> m_now{100000};
};

// The sound output opens within the sound server's own limits: an answer,
// then the stream.
constexpr int kSoundOpensMs = 2 * TQ_SoundStream::kOpenWaitMs + 2000;

// A file read to its end: a few seconds at most, but a busy machine can
// make it many times that.
constexpr int kFileEndsMs = 20000;

QString tempFile(const QString &name)
{
    return QDir::homePath() + QLatin1Char('/') + name;
}

// Holds the audio thread in the player's sound-written call until released;
// releases it when it goes, so a failed test never leaves the thread held.
class SoundGate {
public:
    ~SoundGate() { release(); }
    void hold()
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_held = true;
    }
    void release()
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_held = false;
        }
        m_changed.notify_all();
    }
    // On the audio thread.
    void pass()
    {
        std::unique_lock<std::mutex> l(m_mutex);
        m_waiting = m_held;
        m_changed.wait(l, [this] { return !m_held; });
        m_waiting = false;
    }
    bool waiting()
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_waiting;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_waiting = false;
};

std::int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The stamps of a file's frames as the reader hands them, pictures (true) or sound.
std::vector<std::uint32_t> stampsOf(const QString &path, bool pictures)
{
    std::vector<std::uint32_t> stamps;
    for (const Mp4Frame &f : readMp4Frames(path.toStdString()))
        if ((f.head.codec <= TQ_CODEC_H264) == pictures)
            stamps.push_back(f.head.timeStamp);
    return stamps;
}

// Our recording with A-law sound, or an ordinary MP4 (see writeOrdinaryMp4),
// of the seconds given, at 25 pictures a second.
bool writeTestFile(const QString &path, bool ours, int seconds)
{
    if (!ours)
        return writeOrdinaryMp4(path.toStdString(), seconds);
    RecordingSpec spec;
    spec.frames = 25 * seconds;
    spec.audioCodec = TQ_CODEC_AUDIO_G711A;
    return writeRecording(path, spec) == spec.frames;
}

int picturesOf(const KMP4Player &p)
{
    return static_cast<int>(p.picturesShown() + p.picturesReplaced());
}

} // namespace

class TestMP4Player : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pacerDueTimes();
    void pacerReanchorsAfterPauseOrSeek();
    void soundIsJudgedLateOnlyByAJumpItFollows_data();
    void soundIsJudgedLateOnlyByAJumpItFollows();
    void audioCodecsPickTheirDecoders_data();
    void audioCodecsPickTheirDecoders();
    void playsAWholeFileAndReportsTheEndOnce();
    void pauseAndSeekTakeANewAnchor();
    void stopClosesTheFileWithoutAThread();
    void itsDiagnosticLinesHaveTheirOwnCategory();
    void queuedLaterAudioIsDroppedAfterAJumpBack();
    void soundKeepsTimeWithThePictures_data();
    void soundStoppedWhileItOpensEnds();
    void soundOfALostServerEnds();
    void aStopDoesNotWaitForASilentServer();
    void soundKeepsTimeWithThePictures();
    void everyPictureIsShownAtItsOwnTime_data();
    void everyPictureIsShownAtItsOwnTime();
    void damagedFilesShowWhatTheyHold_data();
    void damagedFilesShowWhatTheyHold();
    void picturesStampedFarOffKeepTheirSound_data();
    void picturesStampedFarOffKeepTheirSound();
    void soundPlaysFromTheFilesStart_data();
    void soundPlaysFromTheFilesStart();
    void soundComesBackAfterItsOutputFailed_data();
    void soundComesBackAfterItsOutputFailed();
    void rgbSettingSwitchesThePictureSignal();
    void jpegRecordingPlays();
    void fileOfAKilledWriterPlaysToItsLastFragment();
    void missingFileIsRefused();
    void ourRecordingsComeInTimeOrder();
    void withoutAVideoDecoderTheThreadEndsUnheard();
    void largeFramesPlayOrAreSkipped_data();
    void largeFramesPlayOrAreSkipped();

private:
    bool m_farPlainWritten = false;
    // Each picture shown: its stamp and the clock's time then.
    using Shown = std::vector<std::pair<std::uint32_t, std::int64_t>>;
    // Plays the file to its end on a clock that moves only as the player
    // waits, and records every picture shown.
    void playToItsEnd(KMP4Player &player, const QString &path, Shown *shown);

    QString m_h264;
};

void TestMP4Player::playToItsEnd(KMP4Player &player, const QString &path, Shown *shown)
{
    auto clock = std::make_shared<LockstepClock>(this, player);
    player.setClock(clock);
    connect(&player, &KMP4Player::sig_oneFrameYUV, this, [shown, clock](const QByteArray &, int, int, int, int stamp) {
        shown->emplace_back(stamp, clock->nowMs());
    });
    QSignalSpy finished(&player, &KMP4Player::sig_videoStreamFinished);
    QVERIFY(player.StartVideo(path.toUtf8().constData()));
    QVERIFY(waitUntil([&] { return finished.size() == 1; }, kFileEndsMs));
    QVERIFY(testsupport::waitForQueued(&player)); // the last picture
    player.StopVideo();
}

void TestMP4Player::initTestCase()
{
    m_h264 = tempFile(QStringLiteral("pattern.mp4"));
    RecordingSpec spec;
    spec.frames = 75;
    spec.audioCodec = TQ_CODEC_AUDIO_G711A;
    QCOMPARE(writeRecording(m_h264, spec), 75);
}

void TestMP4Player::pacerDueTimes()
{
    struct Step {
        std::uint32_t stamp;
        std::int64_t due; // after the first frame's clock time
    };
    // Unstamped frames and the first stamped one do not wait; a gap within
    // 20 s is honoured, a longer one or a step back costs 10 ms.
    const Step steps[] = {{0, 0}, {0, 0}, {40, 0}, {80, 40}, {5080, 5040}, {30080, 5050}, {30000, 5060}};
    KMP4Pacer pacer;
    const std::int64_t t0 = 1000;
    std::int64_t now = t0;
    for (const Step &s : steps) {
        const std::int64_t due = pacer.dueAt(s.stamp, now);
        QCOMPARE(due - t0, s.due);
        now = std::max(now, due);
    }
    QCOMPARE(pacer.reanchors(), 2);

    // Decode time does not add up: a frame late by 30 ms leaves the next on time.
    KMP4Pacer steady;
    QCOMPARE(steady.dueAt(1000, 0), 0);
    QCOMPARE(steady.dueAt(1040, 70), 40);
    QCOMPARE(steady.dueAt(1080, 70), 80);
    // Within a fragment the other track's frames lag behind: due already, no new anchor.
    QCOMPARE(steady.dueAt(1010, 80), 10);
    QCOMPARE(steady.dueAt(1120, 80), 120);
    QCOMPARE(steady.reanchors(), 0);
}

void TestMP4Player::pacerReanchorsAfterPauseOrSeek()
{
    KMP4Pacer pacer;
    pacer.dueAt(5000, 0);
    QCOMPARE(pacer.dueAt(5040, 10), 40);
    // Resumed ten seconds later, or seeked 15 s ahead: plays on at once.
    pacer.reanchor();
    QCOMPARE(pacer.dueAt(5080, 10040), 10040);
    QCOMPARE(pacer.dueAt(5120, 10040), 10080);
    pacer.reanchor();
    QCOMPARE(pacer.dueAt(20120, 10080), 10080);
    QCOMPARE(pacer.reanchors(), 0);
}

namespace {

// One step of the frames handed on when due: a frame (sound or picture), a
// jump the pacer took at it, or a new start (a pause, a seek).
struct DueStep {
    enum Kind { Picture, Sound, JumpToPicture, JumpToSound, RestartAtPicture } kind;
    std::uint32_t stamp;
    std::uint32_t judgedBy; // the stamp sound is judged late against after it
};

} // namespace

Q_DECLARE_METATYPE(std::vector<DueStep>)

void TestMP4Player::soundIsJudgedLateOnlyByAJumpItFollows_data()
{
    using S = DueStep;
    QTest::addColumn<std::vector<DueStep>>("steps");
    const std::uint32_t hour = 3600000;
    // Four pictures an hour on among their sound: every sound frame due
    // before them, still on its way, counted an hour late (a hole of a frame).
    QTest::newRow("pictures alone an hour on and back") << std::vector<DueStep>{
        {S::Sound, 1000, 1000},          {S::Picture, 1040, 1040},     {S::JumpToPicture, 1080 + hour, 1040},
        {S::Picture, 1120 + hour, 1040}, {S::JumpToSound, 1128, 1128}, {S::JumpToPicture, 1160 + hour, 1128},
        {S::JumpToPicture, 1200, 1200},  {S::Picture, 1240, 1240}};
    // The recording went on an hour later, both tracks: the sound follows.
    QTest::newRow("both tracks an hour on") << std::vector<DueStep>{{S::Sound, 1000, 1000},
                                                                    {S::Picture, 1040, 1040},
                                                                    {S::JumpToPicture, 1080 + hour, 1040},
                                                                    {S::JumpToSound, 1000 + hour, 1000 + hour},
                                                                    {S::Picture, 1120 + hour, 1120 + hour}};
    QTest::newRow("sound an hour on") << std::vector<DueStep>{
        {S::Picture, 1040, 1040}, {S::JumpToSound, 1000 + hour, 1000 + hour}, {S::Picture, 1080 + hour, 1080 + hour}};
    QTest::newRow("a jump back") << std::vector<DueStep>{
        {S::Picture, 5040, 5040}, {S::JumpToPicture, 1040, 1040}, {S::Sound, 1000, 1040}, {S::Picture, 1080, 1080}};
    QTest::newRow("a seek an hour on") << std::vector<DueStep>{{S::Picture, 1040, 1040},
                                                               {S::RestartAtPicture, 1040 + hour, 1040 + hour},
                                                               {S::Sound, 1000 + hour, 1040 + hour}};
    QTest::newRow("a step within the pacer's gap")
        << std::vector<DueStep>{{S::Picture, 1040, 1040}, {S::JumpToPicture, 15040, 15040}};
}

void TestMP4Player::soundIsJudgedLateOnlyByAJumpItFollows()
{
    QFETCH(std::vector<DueStep>, steps);
    KMP4DueStamp due;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const DueStep &s = steps[i];
        if (s.kind == DueStep::JumpToPicture || s.kind == DueStep::JumpToSound)
            due.jumped();
        if (s.kind == DueStep::RestartAtPicture)
            due.restart();
        due.due(s.stamp, s.kind == DueStep::Sound || s.kind == DueStep::JumpToSound);
        QVERIFY(due.have());
        QVERIFY2(due.stamp() == s.judgedBy,
                 qPrintable(QStringLiteral("step %1: %2, not %3").arg(i).arg(due.stamp()).arg(s.judgedBy)));
    }
}

void TestMP4Player::audioCodecsPickTheirDecoders_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("type");
    QTest::newRow("IMA ADPCM") << 256 << 1;
    QTest::newRow("G.726") << 257 << 2;
    QTest::newRow("A-law") << 258 << 3;
    QTest::newRow("AAC") << 259 << 4;
    QTest::newRow("H.264 is no sound") << 2 << 0;
    QTest::newRow("beyond the table") << 260 << 0;
}

void TestMP4Player::audioCodecsPickTheirDecoders()
{
    QFETCH(int, codec);
    QFETCH(int, type);
    QCOMPARE(TQ_AudioDecoders::typeForCodec(codec), type);
    // Each decoder takes its own codec's frames.
    if (type == 0)
        return;
    int encoder = 0;
    QVERIFY(KVAudio_Create(type, &encoder) > 0);
    std::vector<std::int16_t> pcm(1024 * 4);
    double phase = 0;
    media::fillTone(pcm.data(), pcm.size(), 8000, 1000.0, 12000.0, &phase);
    std::vector<char> out(16384);
    int length = 0;
    for (int i = 0; i < 4 && length <= 0; ++i) {
        int cap = static_cast<int>(out.size());
        length = KVAudio_Encode(encoder, reinterpret_cast<const char *>(pcm.data()) + i * 2048, 2048, out.data(), &cap);
    }
    KVAudio_Destroy(&encoder);
    QVERIFY(length > 0);
    TQ_AudioDecoders decoders({2, 1, 3, 4});
    std::vector<char> decoded;
    QVERIFY(decoders.decode(codec, out.data(), length, decoded) > 0);
}

void TestMP4Player::playsAWholeFileAndReportsTheEndOnce()
{
    KMP4Player player;
    auto clock = std::make_shared<FakeClock>();
    player.setClock(clock);
    QSignalSpy total(&player, &KMP4Player::sig_getTotalTime);
    QSignalSpy opened(&player, &KMP4Player::sig_openFileSucceed);
    QSignalSpy status(&player, &KMP4Player::sig_videoStatusChanged);
    QSignalSpy finished(&player, &KMP4Player::sig_videoStreamFinished);
    QSignalSpy yuv(&player, &KMP4Player::sig_oneFrameYUV);

    QVERIFY(player.StartVideo(m_h264.toUtf8().constData()));
    QCOMPARE(total.size(), 1);
    QCOMPARE(total.first().at(0).toInt(), 3);
    QCOMPARE(opened.size(), 1);
    const QList<QVariant> info = opened.first();
    QCOMPARE(info.at(0).toInt(), 2);
    QCOMPARE(info.at(1).toInt(), 320);
    QCOMPARE(info.at(2).toInt(), 240);
    QCOMPARE(info.at(3).toInt(), 258);
    QCOMPARE(info.at(4).toInt(), 8000);
    QVERIFY(!player.StartVideo(m_h264.toUtf8().constData())); // already running

    QVERIFY(waitUntil([&] { return finished.size() == 1; }, kFileEndsMs));
    testsupport::runFor(100); // room for a second end, were one reported
    QCOMPARE(finished.size(), 1);
    QVERIFY(player.isEndOfFile());
    QVERIFY(!player.isPaused());
    QCOMPARE(status.size(), 2); // started, then the end
    QCOMPARE(status.at(1).at(0).toInt(), 0);
    // The last picture may still be on its way to this thread.
    QVERIFY(waitUntil([&] { return picturesOf(player) >= 75; }));
    QCOMPARE(picturesOf(player), 75);
    QVERIFY(yuv.size() >= 1);
    const QList<QVariant> last = yuv.last();
    QCOMPARE(last.at(1).toInt(), 320 * 240 * 3 / 2);
    QCOMPARE(last.at(0).toByteArray().size(), 320 * 240 * 3 / 2);
    QCOMPARE(player.positionOf(last.at(4).toInt()), 2);
    QCOMPARE(player.positionOf(static_cast<int>(player.firstTimeStamp())), 0);
    // The 3 s of stamps took 3 s of the clock, paced by absolute deadlines.
    const std::vector<std::int64_t> dues = clock->dues();
    QVERIFY(dues.back() - dues.front() >= 2900 && dues.back() - dues.front() <= 3000);

    // The thread waits for StopVideo before the file can start again.
    QVERIFY(!player.StartVideo(m_h264.toUtf8().constData()));
    player.StopVideo();
    QCOMPARE(status.size(), 3);
    QVERIFY(player.StartVideo(m_h264.toUtf8().constData()));
    QVERIFY(waitUntil([&] { return finished.size() == 2; }, kFileEndsMs));
    player.StopVideo();
}

void TestMP4Player::pauseAndSeekTakeANewAnchor()
{
    RecordingSpec spec;
    spec.frames = 250; // 10 s
    const QString path = tempFile(QStringLiteral("ten-seconds.mp4"));
    QCOMPARE(writeRecording(path, spec), 250);

    KMP4Player player;
    QSignalSpy yuv(&player, &KMP4Player::sig_oneFrameYUV);
    QVERIFY(player.StartVideo(path.toUtf8().constData()));
    QVERIFY(waitUntil([&] { return yuv.size() >= 3; }));
    player.SetPause(true);
    QVERIFY(player.isPaused());
    // A picture decoded before the pause lands once the video thread found it.
    QVERIFY(waitUntil([&] { return player.isPauseHeld(); }));
    QVERIFY(testsupport::waitForQueued(&player));
    const long long paused = player.picturesShown() + player.picturesReplaced();
    testsupport::runFor(200); // no picture while paused
    QCOMPARE(player.picturesShown() + player.picturesReplaced(), paused);

    // A forward seek plays on at once instead of waiting out the jump.
    QVERIFY(player.Seek(8));
    QElapsedTimer sinceSeek;
    sinceSeek.start();
    player.SetPause(false);
    QVERIFY(waitUntil([&] { return !yuv.isEmpty() && player.positionOf(yuv.last().at(4).toInt()) >= 8; }, 2000));
    QVERIFY2(sinceSeek.elapsed() < scaledMs(1500), qPrintable(QString::number(sinceSeek.elapsed())));

    // A backward seek as well.
    QVERIFY(player.Seek(1));
    QVERIFY(waitUntil([&] { return player.positionOf(static_cast<int>(player.currentTimeStamp())) < 3; }));
    QVERIFY(waitUntil([&] { return player.positionOf(static_cast<int>(player.currentTimeStamp())) >= 1; }));
    QCOMPARE(player.pacingReanchors(), 0);
    player.StopVideo();
}

// The audio thread is held after its first frame while the video reads the
// whole file, so ten seconds of sound wait in the ring; after a jump back to
// the start they are later than the video and are dropped, not played.
void TestMP4Player::queuedLaterAudioIsDroppedAfterAJumpBack()
{
    if (!soundServerAnswers())
        QSKIP("no sound server answers (the test scripts start one)");
    QtMessageWatch timers(QStringLiteral("Timers can"));
    RecordingSpec spec;
    spec.frames = 250;
    spec.audioCodec = TQ_CODEC_AUDIO_G711A;
    const QString path = tempFile(QStringLiteral("ten-seconds-sound.mp4"));
    QCOMPARE(writeRecording(path, spec), 250);

    KMP4Player player;
    SoundGate gate; // after the player: it lets the audio thread go first
    player.setSoundWritten([&gate](std::uint32_t) { gate.pass(); });
    player.setClock(std::make_shared<FakeClock>());
    QVERIFY(player.GetTheFileInfo(path.toUtf8().constData())); // the sound's format
    gate.hold();
    QVERIFY(player.StartAudio());
    QVERIFY(waitUntil([&] { return player.IsAudioPlaying() == 1; }, kSoundOpensMs));
    QSignalSpy finished(&player, &KMP4Player::sig_videoStreamFinished);
    QVERIFY(player.StartVideo(path.toUtf8().constData()));
    QVERIFY(waitUntil([&] { return finished.size() == 1; }, kFileEndsMs));
    QVERIFY(waitUntil([&] { return gate.waiting(); }));
    QCOMPARE(player.audioFramesPlayed(), 1);
    QCOMPARE(player.audioFramesDropped(), 0);
    player.StopVideo();

    // Back to the start, where the video stays: what is still queued is later.
    auto holding = std::make_shared<HoldingClock>();
    player.setClock(holding);
    QVERIFY(player.StartVideo(path.toUtf8().constData()));
    QVERIFY(waitUntil([&] { return holding->holding(); }));
    gate.release();
    // Each of the 250 frames is played or dropped (those the video thread,
    // free of the clock, left behind at once as late); the held video lets at
    // most the two of its own time play, and drops the later rest.
    QVERIFY(waitUntil(
        [&] { return player.audioFramesPlayed() + player.audioFramesDropped() + player.audioFramesLate() >= 250; },
        5000));
    QVERIFY(player.audioFramesDropped() > 0);
    QVERIFY2(player.audioFramesPlayed() <= 3, qPrintable(QString::number(player.audioFramesPlayed())));
    QVERIFY(player.StopAudio());
    QCOMPARE(player.IsAudioPlaying(), 0);
    player.StopVideo();
    QVERIFY2(timers.seen().isEmpty(), qPrintable(timers.seen().join(QLatin1Char('\n'))));
}

// A stop that comes while the output still opens ends the audio thread once
// the output is open; it used to play on, and the stop waited for it forever.
void TestMP4Player::soundStoppedWhileItOpensEnds()
{
    KMP4Player player;
    QVERIFY(player.GetTheFileInfo(m_h264.toUtf8().constData()));
    for (int i = 0; i < 3; ++i) {
        QVERIFY(player.StartAudio());
        QVERIFY(player.StopAudio());
        QCOMPARE(player.IsAudioPlaying(), 0);
    }
    player.StopVideo();
}

// A sound server that goes away ends the file's sound, which then shows off.
void TestMP4Player::soundOfALostServerEnds()
{
    if (!PrivateSoundServer::available())
        QSKIP("no sound server program (the test scripts install one)");
    PrivateSoundServer server;
    QVERIFY(server.start());
    ServerAddress address(server.address());
    KMP4Player player;
    QSignalSpy audio(&player, &KMP4Player::sig_audioStatusChanged);
    QVERIFY(player.StartVideo(m_h264.toUtf8().constData()));
    QVERIFY(player.StartAudio());
    QVERIFY(waitUntil([&] { return player.audioFramesPlayed() > 0; }));
    server.kill();
    QVERIFY(waitUntil([&] { return !audio.isEmpty() && audio.last().at(0).toInt() == 0; }));
    QCOMPARE(player.IsAudioPlaying(), 0);
    QVERIFY(player.StopAudio());
    player.StopVideo();
}

// Stopping the sound does not wait for a server that never answers.
void TestMP4Player::aStopDoesNotWaitForASilentServer()
{
    StandInServer silent(StandInServer::Kind::Silent);
    QVERIFY(silent.ready());
    KMP4Player player;
    QVERIFY(player.GetTheFileInfo(m_h264.toUtf8().constData()));
    QVERIFY(player.StartAudio());
    testsupport::runFor(200); // the output waits for the server's answer
    QElapsedTimer stop;
    stop.start();
    QVERIFY(player.StopAudio());
    QVERIFY2(stop.elapsed() < testsupport::scaledMs(1000), qPrintable(QString::number(stop.elapsed())));
    QCOMPARE(player.IsAudioPlaying(), 0);
}

void TestMP4Player::soundKeepsTimeWithThePictures_data()
{
    QTest::addColumn<bool>("ours");
    QTest::newRow("our recording") << true;
    QTest::newRow("an MP4 ffmpeg wrote") << false;
}

// Each sound frame goes to the output when the picture of its time is shown,
// from the first second: a fragment of our recordings holds its pictures,
// then its sound, and played in that order each second's sound came a second
// late. Per second of the file, the middle offset stays within 100 ms.
void TestMP4Player::soundKeepsTimeWithThePictures()
{
    QFETCH(bool, ours);
    if (!soundServerAnswers())
        QSKIP("no sound server answers (the test scripts start one)");
    const QString path = tempFile(ours ? QStringLiteral("sync-ours.mp4") : QStringLiteral("sync-ffmpeg.mp4"));
    QVERIFY(writeTestFile(path, ours, 4));

    KMP4Player player; // paced by the real clock
    std::mutex mutex;
    std::vector<std::pair<std::uint32_t, std::int64_t>> sound, pictures;
    player.setSoundWritten([&](std::uint32_t stamp) {
        std::lock_guard<std::mutex> l(mutex);
        sound.emplace_back(stamp, steadyMs());
    });
    connect(&player, &KMP4Player::sig_oneFrameYUV, this,
            [&](const QByteArray &, int, int, int, int stamp) { pictures.emplace_back(stamp, steadyMs()); });
    QSignalSpy finished(&player, &KMP4Player::sig_videoStreamFinished);
    QVERIFY(player.GetTheFileInfo(path.toUtf8().constData()));
    QVERIFY(player.StartAudio());
    QVERIFY(waitUntil([&] { return player.IsAudioPlaying() == 1; }, kSoundOpensMs));
    QVERIFY(player.StartVideo(path.toUtf8().constData()));
    QVERIFY(waitUntil([&] { return finished.size() == 1; }, kFileEndsMs));
    QVERIFY(testsupport::waitForQueued(&player)); // the last picture
    QVERIFY(player.StopAudio());                  // the last sound
    player.StopVideo();

    // The clock time of each stamp by the pictures: the latest picture shown
    // at or before it (reordered pictures shown after a later one tell
    // nothing), plus the distance.
    QVERIFY(!pictures.empty());
    const std::uint32_t first = pictures.front().first;
    const auto since = [first](std::uint32_t stamp) { return static_cast<std::int64_t>(std::int32_t(stamp - first)); };
    std::vector<std::pair<std::int64_t, std::int64_t>> paced;
    for (const auto &p : pictures)
        if (paced.empty() || since(p.first) > paced.back().first)
            paced.emplace_back(since(p.first), p.second);
    std::map<std::int64_t, std::vector<std::int64_t>> offsets; // by second of the file
    for (const auto &s : sound) {
        const std::int64_t at = since(s.first);
        auto p = std::upper_bound(paced.begin(), paced.end(), std::make_pair(at, INT64_MAX));
        if (p == paced.begin() || at - std::prev(p)->first > 200)
            continue;
        --p;
        offsets[at / 1000].push_back(s.second - (p->second + at - p->first));
    }
    QString figures;
    for (auto &[second, list] : offsets) {
        std::sort(list.begin(), list.end());
        figures += QStringLiteral(" %1 s: %2 ms (%3 to %4, %5 frames);")
                       .arg(second)
                       .arg(list[list.size() / 2])
                       .arg(list.front())
                       .arg(list.back())
                       .arg(list.size());
    }
    qInfo("sound after its picture, the middle per second:%s %lld of %lld frames dropped as late", qPrintable(figures),
          player.audioFramesLate(), player.audioFramesLate() + player.audioFramesPlayed());
    for (std::int64_t second = 0; second < 3; ++second) {
        QVERIFY2(offsets[second].size() >= 3, qPrintable(figures));
        const std::int64_t middle = offsets[second][offsets[second].size() / 2];
        QVERIFY2(std::abs(middle) <= 100, qPrintable(figures));
    }
}

void TestMP4Player::everyPictureIsShownAtItsOwnTime_data()
{
    QTest::addColumn<bool>("ours");
    QTest::newRow("our recording") << true;
    QTest::newRow("an MP4 ffmpeg wrote, with B-frames") << false;
}

// An ordinary MP4 holds its pictures in decode order (B-frames after the
// picture they lean on): each picture is shown, once, at its own
// presentation time, and the pictures held for reordering at the end too.
void TestMP4Player::everyPictureIsShownAtItsOwnTime()
{
    QFETCH(bool, ours);
    const QString path = tempFile(ours ? QStringLiteral("order-ours.mp4") : QStringLiteral("order-ffmpeg.mp4"));
    QVERIFY(writeTestFile(path, ours, 4));
    const int frames = 100;

    KMP4Player player;
    Shown shown;
    playToItsEnd(player, path, &shown);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(static_cast<int>(shown.size()), frames);
    QCOMPARE(player.picturesReplaced(), 0);
    QCOMPARE(player.pacingReanchors(), 0);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const std::int64_t step = static_cast<std::int32_t>(shown[i].first - shown[i - 1].first);
        QVERIFY2(step == 40, qPrintable(QStringLiteral("picture %1 is %2 ms after the one before").arg(i).arg(step)));
        QCOMPARE(shown[i].second - shown[0].second, step * static_cast<std::int64_t>(i));
    }
}

void TestMP4Player::damagedFilesShowWhatTheyHold_data()
{
    QTest::addColumn<QString>("damage"); // how ffmpeg copies the file
    QTest::addColumn<int>("cutPercent"); // of the copy kept; 100: all
    QTest::addColumn<int>("pictures");   // at least
    QTest::addColumn<int>("strays");     // shown out of their own time, at most
    QTest::newRow("one picture an hour on") << QString::fromStdString(anHourOnPicture(40)) << 100 << 100 << 1;
    QTest::newRow("index in front, cut at 60 %") << QStringLiteral("-movflags +faststart") << 60 << 40 << 0;
}

// An MP4 ffmpeg wrote, damaged: one stamp an hour off costs at most its own
// picture, and a file cut off shows the pictures its data holds, each at
// its own time, then ends.
void TestMP4Player::damagedFilesShowWhatTheyHold()
{
    QFETCH(QString, damage);
    QFETCH(int, cutPercent);
    QFETCH(int, pictures);
    QFETCH(int, strays);
    const QString plain = tempFile(QStringLiteral("damaged-plain.mp4"));
    const QString path = tempFile(QStringLiteral("damaged.mp4"));
    QVERIFY(writeOrdinaryMp4(plain.toStdString(), 4));
    QVERIFY(remuxMp4(plain.toStdString(), path.toStdString(), damage.toStdString()));
    {
        QFile file(path);
        QVERIFY(file.resize(file.size() * cutPercent / 100));
    }
    const std::size_t handed = stampsOf(path, true).size();

    KMP4Player player;
    Shown shown;
    playToItsEnd(player, path, &shown);
    if (QTest::currentTestFailed())
        return;

    QVERIFY2(static_cast<int>(shown.size()) >= pictures, qPrintable(QString::number(shown.size())));
    QCOMPARE(shown.size(), handed);
    QCOMPARE(player.pacingReanchors(), 0);
    // A picture is shown at its own time when the clock has moved on from
    // the first picture's as far as its stamp, and that is later than the
    // one before.
    int off = 0;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const std::int64_t step = static_cast<std::int32_t>(shown[i].first - shown[i - 1].first);
        const std::int64_t since = static_cast<std::int32_t>(shown[i].first - shown[0].first);
        if (step <= 0 || shown[i].second - shown[0].second != since)
            ++off;
    }
    QVERIFY2(off <= strays, qPrintable(QStringLiteral("%1 pictures out of their own time").arg(off)));
}

void TestMP4Player::picturesStampedFarOffKeepTheirSound_data()
{
    QTest::addColumn<int>("from"); // the first picture moved, in decode order
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("seconds"); // how far
    QTest::addColumn<int>("late");    // sound frames dropped as late, at most
    QTest::newRow("its first picture an hour on") << 0 << 1 << 3600 << 0;
    QTest::newRow("its first two pictures an hour on") << 0 << 2 << 3600 << 0;
    QTest::newRow("two adjacent pictures an hour on") << 20 << 2 << 3600 << 0;
    QTest::newRow("three adjacent pictures an hour on") << 20 << 3 << 3600 << 0;
    // A cut there and back: what sound comes between costs as much.
    QTest::newRow("four adjacent pictures an hour on") << 20 << 4 << 3600 << 2;
}

// An MP4 ffmpeg wrote, its first picture or a few together stamped far off:
// every other picture is shown with its sound, none after sound far ahead of
// it, and the sound plays on. Such files held every picture behind the whole
// file's sound, and after a cut back all sound counted as late.
void TestMP4Player::picturesStampedFarOffKeepTheirSound()
{
    QFETCH(int, from);
    QFETCH(int, count);
    QFETCH(int, seconds);
    QFETCH(int, late);
    if (!soundServerAnswers())
        QSKIP("no sound server answers (the test scripts start one)");
    const QString plain = tempFile(QStringLiteral("far-plain.mp4"));
    const QString path = tempFile(QStringLiteral("far.mp4"));
    if (!m_farPlainWritten) // once for all rows
        QVERIFY(writeOrdinaryMp4(plain.toStdString(), 2));
    m_farPlainWritten = true;
    QVERIFY(remuxMp4(plain.toStdString(), path.toStdString(), picturesMoved(from, count, seconds)));
    const std::size_t handed = stampsOf(path, true).size();

    KMP4Player player;
    player.setClock(std::make_shared<LockstepClock>(this, player));
    // In the order they happened: the latest sound stamp written when each
    // picture was shown, and that picture's stamp.
    std::mutex mutex;
    bool haveSound = false;
    std::uint32_t soundStamp = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> shown; // picture, latest sound
    player.setSoundWritten([&](std::uint32_t stamp) {
        std::lock_guard<std::mutex> l(mutex);
        if (!haveSound || static_cast<std::int32_t>(stamp - soundStamp) > 0)
            soundStamp = stamp;
        haveSound = true;
    });
    connect(&player, &KMP4Player::sig_oneFrameYUV, this, [&](const QByteArray &, int, int, int, int stamp) {
        std::lock_guard<std::mutex> l(mutex);
        shown.emplace_back(static_cast<std::uint32_t>(stamp), haveSound ? soundStamp : stamp);
    });
    QVERIFY(player.GetTheFileInfo(path.toUtf8().constData()));
    QVERIFY(player.StartAudio());
    QVERIFY(waitUntil([&] { return player.IsAudioPlaying() == 1; }, kSoundOpensMs));
    QSignalSpy finished(&player, &KMP4Player::sig_videoStreamFinished);
    QVERIFY(player.StartVideo(path.toUtf8().constData()));
    QVERIFY(waitUntil([&] { return finished.size() == 1; }, kFileEndsMs));
    QVERIFY(testsupport::waitForQueued(&player)); // the last picture
    QVERIFY(player.StopAudio());
    player.StopVideo();

    std::lock_guard<std::mutex> l(mutex);
    QCOMPARE(shown.size(), handed);
    // Sound comes in frames of 128 ms, and reordered pictures are shown after
    // sound as far as the latest picture read.
    constexpr std::int32_t kAheadMs = 300;
    int ahead = 0;
    std::int32_t most = 0;
    for (const auto &[picture, sound] : shown) {
        const std::int32_t by = static_cast<std::int32_t>(sound - picture);
        most = std::max(most, by);
        if (by > kAheadMs)
            ++ahead;
    }
    const QString figures = QStringLiteral("%1 of %2 pictures shown after sound over %3 ms ahead, at most %4 ms; "
                                           "%5 sound frames played, %6 dropped as late, %7 as ahead")
                                .arg(ahead)
                                .arg(shown.size())
                                .arg(kAheadMs)
                                .arg(most)
                                .arg(player.audioFramesPlayed())
                                .arg(player.audioFramesLate())
                                .arg(player.audioFramesDropped());
    qInfo("%s", qPrintable(figures));
    QVERIFY2(ahead <= count, qPrintable(figures));
    QVERIFY2(player.audioFramesLate() <= late, qPrintable(figures));
}

void TestMP4Player::soundPlaysFromTheFilesStart_data()
{
    QTest::addColumn<bool>("ours");
    QTest::addColumn<bool>("seekToStart");
    QTest::newRow("our recording") << true << false;
    QTest::newRow("our recording, sought to its start") << true << true;
    QTest::newRow("an MP4 ffmpeg wrote") << false << false;
    QTest::newRow("an MP4 ffmpeg wrote, sought to its start") << false << true;
}

// Every sound frame of the file plays, from its first: an ordinary MP4's AAC
// starts with a lead-in frame before the first picture, and its first
// quarter second was dropped, one frame as ahead and one as late.
void TestMP4Player::soundPlaysFromTheFilesStart()
{
    QFETCH(bool, ours);
    QFETCH(bool, seekToStart);
    if (!soundServerAnswers())
        QSKIP("no sound server answers (the test scripts start one)");
    const QString path = tempFile(ours ? QStringLiteral("start-ours.mp4") : QStringLiteral("start-ffmpeg.mp4"));
    QVERIFY(writeTestFile(path, ours, 2));
    const std::vector<std::uint32_t> sound = stampsOf(path, false);
    QVERIFY(!sound.empty());

    KMP4Player player;
    player.setClock(std::make_shared<LockstepClock>(this, player));
    std::mutex mutex;
    std::vector<std::uint32_t> written;
    player.setSoundWritten([&](std::uint32_t stamp) {
        std::lock_guard<std::mutex> l(mutex);
        written.push_back(stamp);
    });
    QVERIFY(player.GetTheFileInfo(path.toUtf8().constData()));
    QVERIFY(player.StartAudio());
    QVERIFY(waitUntil([&] { return player.IsAudioPlaying() == 1; }, kSoundOpensMs));
    QSignalSpy finished(&player, &KMP4Player::sig_videoStreamFinished);
    QVERIFY(player.StartVideo(path.toUtf8().constData()));
    if (seekToStart)
        QVERIFY(player.Seek(0));
    QVERIFY(waitUntil([&] { return finished.size() == 1; }, kFileEndsMs));
    const auto handled = [&] {
        return player.audioFramesPlayed() + player.audioFramesDropped() + player.audioFramesLate();
    };
    QVERIFY(waitUntil([&] { return handled() >= player.audioFramesHanded(); }));
    QVERIFY(player.StopAudio());
    player.StopVideo();

    const QString counts = QStringLiteral("%1 of %2 played, %3 dropped as ahead, %4 as late")
                               .arg(player.audioFramesPlayed())
                               .arg(sound.size())
                               .arg(player.audioFramesDropped())
                               .arg(player.audioFramesLate());
    QVERIFY2(player.audioFramesDropped() == 0 && player.audioFramesLate() == 0, qPrintable(counts));
    std::lock_guard<std::mutex> l(mutex);
    QVERIFY2(!written.empty() && written.front() == sound.front(), qPrintable(counts));
    // A seek that lands after the first frames were read plays them again.
    QVERIFY2(written.size() >= sound.size(), qPrintable(counts));
    QVERIFY2(std::is_sorted(written.end() - static_cast<std::ptrdiff_t>(sound.size()), written.end(),
                            [](std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) < 0; }),
             qPrintable(counts));
}

void TestMP4Player::soundComesBackAfterItsOutputFailed_data()
{
    QTest::addColumn<bool>("lost");
    QTest::newRow("its sound server went away") << true;
    QTest::newRow("no sound server at first") << false;
}

// A sound that ended on its own, its output lost or never opened, starts
// again with the next StartAudio once a sound server answers.
void TestMP4Player::soundComesBackAfterItsOutputFailed()
{
    QFETCH(bool, lost);
    if (!PrivateSoundServer::available())
        QSKIP("no sound server program (the test scripts install one)");
    RecordingSpec spec;
    spec.frames = 250; // 10 s
    spec.audioCodec = TQ_CODEC_AUDIO_G711A;
    const QString path = tempFile(QStringLiteral("sound-comes-back.mp4"));
    QCOMPARE(writeRecording(path, spec), 250);
    KMP4Player player;
    QSignalSpy audio(&player, &KMP4Player::sig_audioStatusChanged);
    QVERIFY(player.StartVideo(path.toUtf8().constData()));
    {
        auto first = std::make_unique<PrivateSoundServer>();
        std::unique_ptr<StandInServer> missing;
        std::unique_ptr<ServerAddress> address;
        if (lost) {
            QVERIFY(first->start());
            address = std::make_unique<ServerAddress>(first->address());
        } else {
            missing = std::make_unique<StandInServer>(StandInServer::Kind::Missing);
            QVERIFY(missing->ready());
        }
        QVERIFY(player.StartAudio());
        if (lost) {
            QVERIFY(waitUntil([&] { return player.audioFramesPlayed() > 0; }));
            first->kill();
        }
        QVERIFY(waitUntil([&] { return !audio.isEmpty() && audio.last().at(0).toInt() == 0; }, kSoundOpensMs));
        QCOMPARE(player.IsAudioPlaying(), 0);
    }

    // Held while a server comes, then played from the start again.
    player.SetPause(true);
    PrivateSoundServer server;
    QVERIFY(server.start());
    ServerAddress address(server.address());
    audio.clear();
    const long long played = player.audioFramesPlayed();
    QVERIFY(player.StartAudio());
    QVERIFY(waitUntil([&] { return !audio.isEmpty() && audio.last().at(0).toInt() == 1; }, kSoundOpensMs));
    QCOMPARE(player.IsAudioPlaying(), 1);
    QVERIFY(player.Seek(0));
    player.SetPause(false);
    QVERIFY(waitUntil([&] { return player.audioFramesPlayed() > played; }, kFileEndsMs));
    QVERIFY(player.StopAudio());
    player.StopVideo();
}

void TestMP4Player::stopClosesTheFileWithoutAThread()
{
    KMP4Player player;
    QVERIFY(player.GetTheFileInfo(m_h264.toUtf8().constData()));
    QVERIFY(player.Seek(1)); // the file is open
    player.StopVideo();
    QVERIFY(!player.Seek(1));
}

// The playback page's lines can be turned on alone, apart from the main window's.
void TestMP4Player::itsDiagnosticLinesHaveTheirOwnCategory()
{
    static QStringList categories;
    categories.clear();
    {
        DebugLinesOn debug("veldanor.playback");
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &context, const QString &) { categories << context.category; });
        KMP4Player player;
        const bool opened = player.GetTheFileInfo(m_h264.toUtf8().constData());
        player.StopVideo();
        qInstallMessageHandler(previous);
        QVERIFY(opened);
    }
    QVERIFY(!categories.isEmpty());
    QCOMPARE(categories.filter(QStringLiteral("veldanor.playback")).size(), categories.size());
}

void TestMP4Player::rgbSettingSwitchesThePictureSignal()
{
    TQ_AppManager *app = TQ_AppManager::getInstance();
    app->setAllowRGB(0);
    KMP4Player player;
    QSignalSpy yuv(&player, &KMP4Player::sig_oneFrameYUV);
    QSignalSpy rgb(&player, &KMP4Player::sig_oneFrameRGB24);
    QVERIFY(player.StartVideo(m_h264.toUtf8().constData()));
    QVERIFY(waitUntil([&] { return yuv.size() >= 2; }));
    QCOMPARE(rgb.size(), 0);
    app->setAllowRGB(1);
    QVERIFY(waitUntil([&] { return rgb.size() >= 2; }));
    const int yuvAtSwitch = yuv.size();
    testsupport::runFor(200); // pictures come as RGB only now
    app->setAllowRGB(0);
    QVERIFY(yuv.size() <= yuvAtSwitch + 1);
    const QList<QVariant> frame = rgb.last();
    QCOMPARE(frame.at(1).toInt(), 320 * 240 * 3);
    QCOMPARE(frame.at(2).toInt(), 320);
    QCOMPARE(frame.at(3).toInt(), 240);
    player.StopVideo();
}

void TestMP4Player::jpegRecordingPlays()
{
    RecordingSpec spec;
    spec.videoCodec = TQ_CODEC_JPEG;
    spec.frames = 20;
    const QString path = tempFile(QStringLiteral("jpeg.mp4"));
    QCOMPARE(writeRecording(path, spec), 20);
    KMP4Player player;
    player.setClock(std::make_shared<FakeClock>());
    QSignalSpy jpeg(&player, &KMP4Player::sig_oneFrameJPEG);
    QSignalSpy finished(&player, &KMP4Player::sig_videoStreamFinished);
    QVERIFY(player.StartVideo(path.toUtf8().constData()));
    QCOMPARE(player.fileInfo().nVideoAVCodecID, 1);
    QVERIFY(waitUntil([&] { return finished.size() == 1; }, kFileEndsMs));
    QVERIFY(waitUntil([&] { return picturesOf(player) >= 20; }));
    QCOMPARE(picturesOf(player), 20);
    QVERIFY(!jpeg.isEmpty());
    const QByteArray bytes = jpeg.last().at(0).toByteArray();
    QCOMPARE(QImage::fromData(bytes, "JPEG").size(), QSize(320, 240));
    player.StopVideo();
}

void TestMP4Player::fileOfAKilledWriterPlaysToItsLastFragment()
{
    const QString path = tempFile(QStringLiteral("growing.mp4"));
    const QString copy = tempFile(QStringLiteral("killed.mp4"));
    QFile::remove(copy);
    RecordingSpec spec;
    spec.frames = 100;
    // The copy is what a writer killed after frame 80 leaves behind.
    spec.afterFrame = [&](int i) {
        if (i == 80)
            QFile::copy(path, copy);
    };
    QCOMPARE(writeRecording(path, spec), 100);
    QVERIFY(QFileInfo::exists(copy));

    KMP4Player player;
    player.setClock(std::make_shared<FakeClock>());
    QSignalSpy finished(&player, &KMP4Player::sig_videoStreamFinished);
    QVERIFY(player.StartVideo(copy.toUtf8().constData()));
    QVERIFY(waitUntil([&] { return finished.size() == 1; }, kFileEndsMs));
    // Whole fragments only: at least the first second, never past frame 80.
    QVERIFY2(picturesOf(player) >= 25 && picturesOf(player) <= 81, qPrintable(QString::number(picturesOf(player))));
    player.StopVideo();
}

void TestMP4Player::missingFileIsRefused()
{
    KMP4Player player;
    QSignalSpy opened(&player, &KMP4Player::sig_openFileSucceed);
    QVERIFY(!player.StartVideo(nullptr));
    QVERIFY(!player.StartVideo(tempFile(QStringLiteral("absent.mp4")).toUtf8().constData()));
    QCOMPARE(opened.size(), 0);
    QCOMPARE(player.IsVideoPlaying(), 0);
}

// Each fragment holds its video, then its sound; the reader hands them on by
// their time stamps, so the pacer never sees our recordings step back.
void TestMP4Player::ourRecordingsComeInTimeOrder()
{
    int reader = 0;
    QVERIFY(KVMP4Read_Create(&reader) > 0);
    TQ_MP4FileInfo info{};
    QVERIFY(KVMP4Read_OpenMp4File(reader, m_h264.toUtf8().constData(), &info) >= 0);
    std::vector<char> buffer(KMP4Player::kReadBufferSize);
    std::int64_t previous = -1;
    int frames = 0, stepsBack = 0;
    for (int n; (n = KVMP4Read_ReadOneFrame(reader, buffer.data(), static_cast<int>(buffer.size()))) > 0;) {
        TQ_StreamFrameHead head{};
        TQ_StreamFrameHead_Read(reinterpret_cast<const unsigned char *>(buffer.data()), static_cast<std::size_t>(n),
                                &head);
        stepsBack += previous >= 0 && static_cast<std::int64_t>(head.timeStamp) < previous;
        previous = head.timeStamp;
        ++frames;
    }
    KVMP4Read_Destroy(&reader);
    QCOMPARE(frames, 150);
    QCOMPARE(stepsBack, 0);
}

void TestMP4Player::withoutAVideoDecoderTheThreadEndsUnheard()
{
    KMP4Player player;
    player.setClock(std::make_shared<FakeClock>());
    player.setVideoDecoderCheck([] { return false; });
    QSignalSpy status(&player, &KMP4Player::sig_videoStatusChanged);
    QSignalSpy finished(&player, &KMP4Player::sig_videoStreamFinished);
    QVERIFY(player.StartVideo(m_h264.toUtf8().constData()));
    QVERIFY(waitUntil([&] { return player.IsVideoPlaying() == 0; }));
    player.StopVideo();
    QCoreApplication::processEvents();
    QCOMPARE(status.size(), 0);
    QCOMPARE(finished.size(), 0);
    QCOMPARE(picturesOf(player), 0);
    QVERIFY(!player.isEndOfFile());

    // With a decoder the same engine plays the file.
    player.setVideoDecoderCheck({});
    QVERIFY(player.StartVideo(m_h264.toUtf8().constData()));
    QVERIFY(waitUntil([&] { return finished.size() == 1; }, kFileEndsMs));
    player.StopVideo();
}

void TestMP4Player::largeFramesPlayOrAreSkipped_data()
{
    QTest::addColumn<int>("largeBytes");
    QTest::addColumn<bool>("ourWriter");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("skipped");
    QTest::newRow("4 MiB from our writer") << 4 * 1024 * 1024 << true << 30 << 0;
    QTest::newRow("at the bound from our writer") << static_cast<int>(KVMP4_MAX_FRAME_SIZE) << true << 30 << 0;
    QTest::newRow("above the bound from elsewhere") << KVMP4_MAX_FRAME_SIZE + 1024 * 1024 << false << 29 << 1;
}

// Frame 10 of 30 JPEG frames is padded after its picture to largeBytes.
void TestMP4Player::largeFramesPlayOrAreSkipped()
{
    QFETCH(int, largeBytes);
    QFETCH(bool, ourWriter);
    QFETCH(int, pictures);
    QFETCH(int, skipped);
    const QString path = tempFile(QStringLiteral("large-frame.mp4"));
    QFile::remove(path);
    RecordingSpec spec;
    spec.videoCodec = TQ_CODEC_JPEG;
    spec.frames = 30;
    if (ourWriter) {
        spec.editFrame = [&](int i, std::vector<std::uint8_t> &frame) {
            if (i == 10)
                frame.resize(static_cast<std::size_t>(largeBytes), 0);
        };
        QCOMPARE(writeRecording(path, spec), 30);
    } else {
        // Our writer refuses such a frame: the file comes from another muxer.
        const QString dir = tempFile(QStringLiteral("large-frame-jpegs"));
        QDir(dir).removeRecursively();
        QVERIFY(QDir().mkpath(dir));
        spec.editFrame = [&](int i, std::vector<std::uint8_t> &frame) {
            if (i == 10)
                frame.resize(static_cast<std::size_t>(largeBytes), 0);
            QFile f(dir + QStringLiteral("/f%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
            if (f.open(QIODevice::WriteOnly))
                f.write(reinterpret_cast<const char *>(frame.data()), static_cast<qint64>(frame.size()));
        };
        const QString scratch = tempFile(QStringLiteral("large-frame-scratch.mp4"));
        writeRecording(scratch, spec);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-framerate"),
                      QStringLiteral("25"), QStringLiteral("-i"), dir + QStringLiteral("/f%03d.jpg"),
                      QStringLiteral("-c:v"), QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("mov"),
                      path});
        QVERIFY(ffmpeg.waitForFinished(scaledMs(120000)));
        QCOMPARE(ffmpeg.exitCode(), 0);
    }

    KMP4Player player;
    player.setClock(std::make_shared<FakeClock>());
    QSignalSpy finished(&player, &KMP4Player::sig_videoStreamFinished);
    QVERIFY(player.StartVideo(path.toUtf8().constData()));
    QVERIFY(waitUntil([&] { return finished.size() == 1; }, kFileEndsMs));
    QVERIFY(waitUntil([&] { return picturesOf(player) >= pictures; }));
    QCOMPARE(picturesOf(player), pictures);
    QCOMPARE(player.framesSkipped(), static_cast<long long>(skipped));
    QVERIFY(player.readBufferSize() >= std::min(largeBytes, static_cast<int>(KVMP4_MAX_FRAME_SIZE)));
    QVERIFY(player.readBufferSize() <= KMP4Player::kMaxReadBufferSize);
    player.StopVideo();
}

VELDANOR_QTEST_MAIN(TestMP4Player, "mp4player")
#include "tst_mp4player.moc"
