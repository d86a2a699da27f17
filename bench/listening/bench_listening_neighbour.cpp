// --neighbour: listening while another program plays on the same sink at a
// 5 ms latency (silence, so the sink's monitor still tells listening's gaps):
// 40 ms frames of a 1 kHz tone pushed steadily to a live output, 5 s alone,
// 10 s with the other program playing, then 30 s after it stopped. For each
// stretch: the gaps heard and the sound dropped (and why), and the delay
// the server reports for listening (minimum, median and maximum).
#include "SoundServer.h"
#include "TestWait.h"

#include "stream/TQ_PcmPlayback.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

// In bench_listening.cpp.
QByteArray toneFrame();

namespace {

struct Stretch {
    const char *what;
    double fromMs, toMs; // on the recorder's clock
    // Milliseconds lost within this stretch alone, taken as the difference between two readings of
    // the output's running totals.
    long long droppedStayed = 0, droppedOther = 0;
    std::vector<int> latencies;
};

// A second thread pushes 1125 frames (45000 ms / 40) while this one pumps the recorder, reads the
// delay and starts and kills the other program. Gaps are assigned to stretches only afterwards,
// from their times.
void neighbourRun(int run)
{
    constexpr int kAloneMs = 5000, kWithMs = 10000, kAfterMs = 30000;
    PrivateSoundServer server;
    if (!server.start()) {
        std::printf("run %d: the sound server did not start\n", run);
        return;
    }
    ServerAddress address(server.address());
    SinkRecorder recorder(server);
    if (!recorder.start()) {
        std::printf("run %d: the recording did not start\n", run);
        return;
    }
    const QByteArray frame = toneFrame();
    std::atomic<bool> pushed{false}, heard{false};
    // Guards dropped, which the pusher rewrites after each push while this thread reads it at the
    // stretch borders.
    std::mutex droppedMutex;
    TQ_SoundBacklog::Dropped dropped;
    const auto start = std::chrono::steady_clock::now();
    // Read right beside start, so the push schedule and the stretch borders share one origin on
    // two clocks.
    const double startMs = static_cast<double>(recorder.nowMs());
    std::thread pusher([&] {
        TQ_PcmOutput output(8000);
        for (int i = 0; i < (kAloneMs + kWithMs + kAfterMs) / 40; ++i) {
            // Due times count from start, so one slow push does not shift the later ones: frame
            // 250 is due at 10000 ms whatever came before.
            std::this_thread::sleep_until(start + std::chrono::milliseconds(40 * i));
            output.push(frame.constData(), frame.size());
            std::lock_guard<std::mutex> lock(droppedMutex);
            dropped = output.dropped();
        }
        pushed = true;
        // Leaving the lambda destroys the output, so it is held until the tail of the sound has
        // been recorded.
        while (!heard.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    const auto droppedNow = [&] {
        std::lock_guard<std::mutex> lock(droppedMutex);
        return dropped;
    };
    std::vector<Stretch> stretches{
        {"alone", startMs, startMs + kAloneMs, 0, 0, {}},
        {"beside the other", startMs + kAloneMs, startMs + kAloneMs + kWithMs, 0, 0, {}},
        {"after it stopped", startMs + kAloneMs + kWithMs, startMs + kAloneMs + kWithMs + kAfterMs, 0, 0, {}}};
    QProcess neighbour;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child finds its server through this variable; without it pacat would not be directed to
    // the bench's own sink.
    env.insert(QStringLiteral("PULSE_SERVER"), server.address());
    neighbour.setProcessEnvironment(env);
    for (Stretch &s : stretches) {
        const TQ_SoundBacklog::Dropped before = droppedNow();
        if (&s == &stretches[1])
            neighbour.start(QStringLiteral("pacat"),
                            {QStringLiteral("--playback"), QStringLiteral("--latency-msec=5"), QStringLiteral("--raw"),
                             QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                             QStringLiteral("--channels=2"), QStringLiteral("/dev/zero")});
        if (&s == &stretches[2]) {
            neighbour.kill();
            neighbour.waitForFinished(3000);
        }
        // The borders are absolute, so an overrun of up to one pump shortens the next stretch
        // instead of moving it.
        while (static_cast<double>(recorder.nowMs()) < s.toMs) {
            recorder.pump(500);
            s.latencies.push_back(server.playbackLatencyMs());
        }
        const TQ_SoundBacklog::Dropped after = droppedNow();
        // 16 bytes are one millisecond of 16-bit mono at 8000 samples a second: a 640-byte frame
        // counts as 40.
        s.droppedStayed = (after.stayed - before.stayed) / 16;
        s.droppedOther = (after.total() - before.total()) / 16 - s.droppedStayed;
    }
    while (!pushed.load())
        recorder.pump(20);
    recorder.pump(1000);
    // Must be set before the join, since the pusher loops until it sees it.
    heard = true;
    pusher.join();
    const SinkRecorder::Heard h = recorder.heard();
    if (std::getenv("BENCH_LISTENING_GAPS"))
        for (const auto &g : h.gapList)
            std::printf("gap of %d ms at %.0f ms\n", g.second, g.first - startMs);
    for (const Stretch &s : stretches) {
        int gaps = 0, gapMs = 0;
        // A gap counts whole in the stretch where it begins; the half-open range keeps one on a
        // border from counting twice.
        for (const auto &g : h.gapList)
            if (g.first >= s.fromMs && g.first < s.toMs)
                ++gaps, gapMs += g.second;
        std::vector<int> l = s.latencies;
        l.erase(std::remove(l.begin(), l.end(), -1), l.end());
        std::sort(l.begin(), l.end());
        // Keeps front, back and the median index valid when each reading was -1; the line then
        // shows -1.
        if (l.empty())
            l.push_back(-1);
        std::printf("run %d %-17s %2.0f s: gaps %3d (%4d ms); dropped %4lld ms as staying, %4lld ms otherwise; "
                    "delay min %d, median %d, max %d ms\n",
                    run, s.what, (s.toMs - s.fromMs) / 1000, gaps, gapMs, s.droppedStayed, s.droppedOther, l.front(),
                    l[l.size() / 2], l.back());
    }
}

} // namespace

void neighbour(int runs)
{
    for (int r = 1; r <= runs; ++r)
        neighbourRun(r);
}
