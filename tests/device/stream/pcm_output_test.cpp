// The sound output fed from threads without a Qt event loop, as the live,
// SD-card and file audio threads are: it plays without a word from Qt about
// timers, takes what it is given, and outputs made and ended on several
// threads at once keep apart.
#include "QtMessageWatch.h"
#include "SoundServer.h"
#include "TestWait.h"

#include "stream/TQ_PcmPlayback.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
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
    std::atomic<int> written{-1};
    std::thread writer([&] {
        written = output.write(seconds.data(), static_cast<int>(seconds.size()), 60000, [&] { return going.load(); });
    });
    testsupport::runFor(300);
    EXPECT_EQ(written.load(), -1); // still waiting
    going = false;
    EXPECT_TRUE(testsupport::waitUntil([&] { return written.load() >= 0; }, 1000));
    writer.join();
    EXPECT_GT(written.load(), 0);
    EXPECT_LT(written.load(), static_cast<int>(seconds.size()));
}
