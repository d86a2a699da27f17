// The sound output fed from threads without a Qt event loop, as the live,
// SD-card and file audio threads are: it plays without a word from Qt about
// timers, takes what it is given, and outputs made and ended on several
// threads at once keep apart. Below it the stream on the sound server: the
// formats it takes, a server that is missing or never answers, the microphone.
#include "QtMessageWatch.h"
#include "SoundServer.h"
#include "TestWait.h"

#include "stream/TQ_PcmPlayback.h"
#include "stream/TQ_SoundStream.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Twenty milliseconds of a 1 kHz tone at 8000 samples a second.
std::vector<qint16> tonePiece()
{
    std::vector<qint16> tone(160);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<qint16>(8000 * std::sin(2 * M_PI * 1000 * static_cast<double>(i) / 8000));
    return tone;
}

// Writes pieces of the tone until seconds of sound went in or a write falls
// short. A test sink may take its first sound only after more than the
// client's wait, so each write here waits longer.
long long playTone(TQ_PcmOutput &output, double seconds)
{
    constexpr int kWaitMs = 3000;
    const std::vector<qint16> tone = tonePiece();
    const auto *bytes = reinterpret_cast<const char *>(tone.data());
    const int length = static_cast<int>(tone.size() * sizeof(qint16));
    long long written = 0;
    while (written < seconds * 16000) {
        const int n = output.write(bytes, length, kWaitMs, [] { return true; });
        written += n;
        if (n < length)
            break;
    }
    return written;
}

class PcmOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!soundServerAnswers())
            GTEST_SKIP() << "no sound server answers (the test scripts start one)";
    }
};

} // namespace

TEST_F(PcmOutputTest, SoundFromAThreadWithoutAnEventLoopIsTakenWholeAndQtHasNothingToSay)
{
    QtMessageWatch timers(QStringLiteral("Timers can"));
    long long written = -1;
    bool open = false;
    std::thread audio([&] {
        TQ_PcmOutput output(8000);
        open = output.isOpen();
        if (open)
            written = playTone(output, 1.5);
    });
    audio.join();
    ASSERT_TRUE(open);
    // The queue holds half a second: the rest went in as the output played.
    EXPECT_EQ(written, 24000);
    EXPECT_TRUE(timers.seen().isEmpty()) << timers.seen().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PcmOutputTest, OutputsOfSeveralThreadsAreMadeAndEndedOverAndOver)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 5;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&failures, t] {
            for (int round = 0; round < kRounds; ++round) {
                TQ_PcmOutput output(t % 2 ? 16000 : 8000);
                if (!output.isOpen() || playTone(output, 0.1) < 1600)
                    ++failures;
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(PcmOutputTest, AStopEndsAWaitingWriteAtOnce)
{
    TQ_PcmOutput output(8000);
    ASSERT_TRUE(output.isOpen());
    // More than the queue and the output's own buffer hold: the write waits for room.
    std::vector<char> seconds(8 * 16000, 0);
    std::atomic<bool> going{true};
    std::atomic<int> asked{0};
    std::atomic<int> written{-1};
    std::thread writer([&] {
        written = output.write(seconds.data(), static_cast<int>(seconds.size()), 60000, [&] {
            ++asked;
            return going.load();
        });
    });
    // Asked again after a wait: it has written what fitted and waits for more.
    ASSERT_TRUE(testsupport::waitUntil([&] { return asked.load() >= 3; }));
    EXPECT_EQ(written.load(), -1);
    going = false;
    EXPECT_TRUE(testsupport::waitUntil([&] { return written.load() >= 0; }));
    writer.join();
    EXPECT_GT(written.load(), 0);
    EXPECT_LT(written.load(), static_cast<int>(seconds.size()));
}

namespace {

// Twenty milliseconds of the tone, as bytes.
QByteArray tonePieceBytes()
{
    const std::vector<qint16> tone = tonePiece();
    return QByteArray(reinterpret_cast<const char *>(tone.data()), static_cast<int>(tone.size() * sizeof(qint16)));
}

class PrivateServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateSoundServer::available())
            GTEST_SKIP() << "no sound server program (the test scripts install one)";
        ASSERT_TRUE(server.start());
        address = std::make_unique<ServerAddress>(server.address());
    }
    PrivateSoundServer server;
    std::unique_ptr<ServerAddress> address;
};

} // namespace

// Live sound is pushed: what the output has no room for waits in front of
// it, up to what may wait, so a push takes at most that and what the server
// holds. Once the output is seen to stall (its sink suspended), what waited
// is dropped and a push keeps nothing, so however long the output stalls no
// more than its own queue is late when it plays again.
TEST_F(PrivateServerTest, APushTakesWhatFitsNowAndDropsTheRest)
{
    TQ_PcmOutput output(8000);
    ASSERT_TRUE(output.isOpen());
    ASSERT_TRUE(server.suspendSink(true));
    const QByteArray piece = tonePieceBytes();
    long long taken = 0;
    // Until the client hears of the suspension, pushed sound waits.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const int n = output.push(piece.constData(), piece.size());
        EXPECT_GE(n, 0);
        taken += std::max(0, n);
        return output.dropped().stalled > 0;
    }));
    EXPECT_GT(taken, 0);
    constexpr int kBytesPerMs = 16;
    EXPECT_LE(taken,
              (TQ_SoundBacklog::kMostMs + TQ_PcmOutput::kQueueMs + TQ_PcmOutput::kPushOverMs + 20) * kBytesPerMs);
    // Then five seconds of sound: none of it is kept.
    long long takenStalled = 0;
    for (int i = 0; i < 250; ++i) {
        const int n = output.push(piece.constData(), piece.size());
        ASSERT_GE(n, 0);
        takenStalled += n;
    }
    EXPECT_EQ(takenStalled, 0);
    // Played again, it takes new sound as room comes.
    ASSERT_TRUE(server.suspendSink(false));
    EXPECT_TRUE(testsupport::waitUntil([&] { return output.push(piece.constData(), piece.size()) > 0; }));
}

// Sound that comes a few frames at a time, as over a jittery link, plays
// whole: what the output has no room for now waits for it rather than
// being cut. A second of frames one at a time, then three seconds of four
// 40 ms frames together every 160 ms.
TEST_F(PrivateServerTest, FramesThatComeAFewAtATimePlayWhole)
{
    SinkRecorder recorder(server);
    ASSERT_TRUE(recorder.start());
    constexpr int kFrames = 100;
    const QByteArray frame = tonePieceBytes() + tonePieceBytes(); // 40 ms
    std::atomic<bool> open{false}, pushed{false}, heard{false};
    std::atomic<long long> kept{0};
    std::thread pusher([&] {
        TQ_PcmOutput output(8000);
        open = output.isOpen();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; open && i < kFrames; ++i) {
            // Frame i is due at i * 40 ms; in the groups, when the group's last one is.
            const int due = i < 25 ? i * 40 : (25 + (i - 25) / 4 * 4 + 3) * 40;
            std::this_thread::sleep_until(start + std::chrono::milliseconds(due));
            kept += output.push(frame.constData(), frame.size());
        }
        pushed = true;
        // The output lives until its sound has been heard out.
        while (!heard.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    const bool allPushed = testsupport::waitUntil([&] {
        recorder.pump(20);
        return pushed.load();
    });
    recorder.pump(800);
    heard = true;
    pusher.join();
    ASSERT_TRUE(open.load());
    ASSERT_TRUE(allPushed);
    const SinkRecorder::Heard h = recorder.heard();
    // A frame that comes late can leave the delay higher, which is then
    // shed; a busy machine's late wake-ups cost a little that way, and a
    // sanitizer build's more.
    constexpr int kSlackMs = 200 * testsupport::timeScale();
    EXPECT_GE(kept.load(), (kFrames * 40 - kSlackMs) * 16);
    EXPECT_GE(h.soundMs, kFrames * 40 - kSlackMs) << h.gaps << " gaps of " << h.gapMs << " ms";
}

// Sound handed over when due keeps its delay to the speaker: after five
// frames written together 200 ms late (a busy machine) and after a 300 ms
// pause (the stream runs dry, as at a seek) whose first sound the server
// takes 45 ms late (a busy machine again), each beep is heard as long after
// its time as before. A stream that waited to fill up again after running
// dry played on later by however long filling took; one placed by when the
// server took the sound, by however late it took it.
TEST_F(PrivateServerTest, SoundThatKeepsTimeKeepsItsDelayAfterALateWriteOrAPause)
{
    HeldLink link(server);
    ASSERT_TRUE(link.ready());
    SinkRecorder recorder(server);
    ASSERT_TRUE(recorder.start());
    const auto heardFrom = std::chrono::steady_clock::now();
    const QByteArray tone = tonePieceBytes() + tonePieceBytes(); // 40 ms
    const QByteArray quiet(tone.size(), '\0');
    constexpr int kFrames = 80;
    // Frame i's time; frames 22 to 26 are written together 200 ms after
    // frame 26's, and from frame 50 on everything comes 300 ms later.
    const auto timeMs = [](int i) { return i < 50 ? i * 40 : i * 40 + 300; };
    const auto writtenMs = [&](int i) { return i >= 22 && i <= 26 ? timeMs(26) + 200 : timeMs(i); };
    std::atomic<bool> open{false}, pushed{false}, heard{false};
    std::vector<double> beepMs; // each beep's time, since heardFrom
    // How late each frame was when it was handed over, and when that ended.
    std::vector<long long> lateMs(kFrames, 0), doneLateMs(kFrames, 0);
    std::thread pusher([&] {
        TQ_PcmOutput output(8000, {}, true);
        open = output.isOpen();
        const auto start = std::chrono::steady_clock::now();
        const double startMs = std::chrono::duration<double, std::milli>(start - heardFrom).count();
        // How late frame i is now.
        const auto lateNow = [&](int i) {
            return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start -
                                                                         std::chrono::milliseconds(timeMs(i)))
                .count();
        };
        for (int i = 0; open && i < kFrames; ++i) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(writtenMs(i)));
            const auto late = lateNow(i);
            lateMs[i] = late;
            const bool beep = i % 10 < 2; // 80 ms every 400 ms
            if (i % 10 == 0)
                beepMs.push_back(startMs + timeMs(i));
            if (i == 50)
                link.hold(45);
            output.pushInTime(beep ? tone.constData() : quiet.constData(), tone.size(), static_cast<int>(late));
            doneLateMs[i] = lateNow(i);
        }
        pushed = true;
        while (!heard.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    const bool allPushed = testsupport::waitUntil([&] {
        recorder.pump(20);
        return pushed.load();
    });
    recorder.pump(500);
    heard = true;
    pusher.join();
    ASSERT_TRUE(open.load());
    ASSERT_TRUE(allPushed);

    // Each beep's onset: the first loud sample after 200 ms of quiet.
    const QByteArray &raw = recorder.raw();
    const auto *samples = reinterpret_cast<const qint16 *>(raw.constData());
    std::vector<double> onsets;
    for (int i = 0, quietRun = 1600; i < raw.size() / 2; ++i) {
        const bool loud = std::abs(static_cast<int>(samples[i])) > 1000;
        if (loud && quietRun >= 1600)
            onsets.push_back(i / 8.0);
        quietRun = loud ? 0 : quietRun + 1;
    }
    // Sound written more than kInTimeAheadMs after its time is cut from its
    // front so that the rest keeps its time: a beep whose writer this busy
    // machine held up that long starts with its first part that came in
    // time. The write is known to have been between the two times noted.
    const auto cutMs = [&](std::size_t b, const std::vector<long long> &late) {
        long long cut = 0;
        for (std::size_t i = b * 10; i < b * 10 + 2; ++i) {
            const long long dropped = std::clamp<long long>(late[i] - TQ_PcmOutput::kInTimeAheadMs, 0, 40);
            cut += dropped;
            if (dropped < 40)
                break;
        }
        return static_cast<double>(cut);
    };
    const auto leastCut = [&](std::size_t b) { return cutMs(b, lateMs); };
    const auto mostCut = [&](std::size_t b) { return cutMs(b, doneLateMs); };
    // Each beep's delay: to the onset heard next after its least cut.
    const auto delayOf = [&](std::size_t b) {
        const auto at = std::lower_bound(onsets.begin(), onsets.end(), beepMs[b] + leastCut(b));
        return at == onsets.end() ? -1.0 : *at - beepMs[b];
    };
    ASSERT_EQ(beepMs.size(), 8u);
    // The usual delay, of a beep that nothing was cut from.
    std::size_t reference = 1;
    while (reference < beepMs.size() && mostCut(reference) > 0)
        ++reference;
    ASSERT_LT(reference, beepMs.size()) << "no beep came in time";
    const double usual = delayOf(reference);
    ASSERT_GE(usual, 0.0);
    ASSERT_LT(usual, 300.0);
    constexpr double kSlackMs = 25;
    const auto expectUsualDelay = [&](std::size_t b, const char *when) {
        if (mostCut(b) >= 80)
            return; // nothing of it may have come in time
        EXPECT_GE(delayOf(b), usual + leastCut(b) - kSlackMs) << "beep " << b << ", " << when;
        EXPECT_LE(delayOf(b), usual + mostCut(b) + kSlackMs) << "beep " << b << ", " << when;
    };
    expectUsualDelay(0, "the first");
    expectUsualDelay(2, "before the late write");
    for (std::size_t b = 3; b < 5; ++b)
        expectUsualDelay(b, "after the late write");
    for (std::size_t b = 5; b < 8; ++b)
        expectUsualDelay(b, "after the pause");
}

// Streams whose server goes away say so: neither is open any more, and an
// output takes nothing more.
TEST_F(PrivateServerTest, StreamsWhoseServerGoesAwaySaySo)
{
    TQ_PcmOutput output(8000);
    TQ_SoundStream microphone(TQ_SoundStream::Direction::Record, 8000, 40);
    ASSERT_TRUE(output.isOpen());
    ASSERT_TRUE(microphone.isOpen());
    const QByteArray piece = tonePieceBytes();
    EXPECT_GT(output.push(piece.constData(), piece.size()), 0);
    server.kill();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !output.isOpen() && !microphone.isOpen(); }));
    EXPECT_EQ(output.push(piece.constData(), piece.size()), -1);
    EXPECT_EQ(output.write(piece.constData(), piece.size(), 60000, [] { return true; }), 0);
}

TEST(SoundFormat, TheServerTakesPcmOfTheRatesAndChannelsItKnows)
{
    const struct {
        int rate, channels;
        bool supported;
    } cases[] = {
        {8000, 1, true},   {16000, 1, true}, {44100, 2, true},  {48000, 32, true}, {0, 1, false},
        {-8000, 1, false}, {8000, 0, false}, {8000, 33, false}, {8000, -1, false}, {400000, 1, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TQ_SoundStream::formatSupported(c.rate, c.channels), c.supported) << c.rate << " Hz, " << c.channels;
}

TEST(SoundStream, WithoutAServerNothingOpensAndAWriteReturnsAtOnce)
{
    StandInServer none(StandInServer::Kind::Missing);
    ASSERT_TRUE(none.ready());
    for (const auto direction : {TQ_SoundStream::Direction::Playback, TQ_SoundStream::Direction::Record}) {
        TQ_SoundStream stream(direction, 8000, 100);
        EXPECT_FALSE(stream.isOpen());
        EXPECT_FALSE(stream.error().isEmpty());
        EXPECT_EQ(stream.writeSome("\0\0", 2), -1);
        EXPECT_TRUE(stream.takeCaptured().isEmpty());
    }
    TQ_PcmOutput output(8000);
    EXPECT_FALSE(output.isOpen());
    EXPECT_EQ(output.write("\0\0", 2, 60000, [] { return true; }), 0);
}

TEST(SoundStream, AServerThatNeverAnswersIsGivenUpAfterTheOpeningWait)
{
    StandInServer silent(StandInServer::Kind::Silent);
    ASSERT_TRUE(silent.ready());
    TQ_SoundStream stream(TQ_SoundStream::Direction::Playback, 8000, 100, {}, testsupport::scaledMs(300));
    EXPECT_FALSE(stream.isOpen());
    EXPECT_EQ(stream.error(), QStringLiteral("the sound server did not answer"));
}

TEST_F(PcmOutputTest, TheMicrophoneStreamHandsOverWhatItCaptured)
{
    std::atomic<int> calls{0};
    TQ_SoundStream capture(TQ_SoundStream::Direction::Record, 8000, 40, [&] { ++calls; });
    ASSERT_TRUE(capture.isOpen()) << capture.error().toStdString();
    long long taken = 0;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            taken += capture.takeCaptured().size();
            return taken >= 8000;
        },
        5000))
        << taken;
    EXPECT_GT(calls.load(), 0);
    EXPECT_EQ(capture.writeSome("\0\0", 2), -1); // a capture plays nothing
}
