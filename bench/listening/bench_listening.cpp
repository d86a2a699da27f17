// Listening to an emulated camera (G.711, a 1 kHz tone, 25 frames a second)
// through a sound server of the bench's own, whose null sink's monitor is
// recorded:
//  - the delay from a decoded frame to the sink (what the stream holds ahead
//    of the output and the sink's own delay, as the server reports them),
//    once a second, as minimum, median and maximum;
//  - the gaps in what the sink played (10 ms stretches of silence inside the
//    tone) over the whole listen;
//  - with --stall S: the sink is stopped for S seconds after two seconds,
//    and five seconds after it plays again the device stops sending: how
//    long the sink went on playing after that (the delay listening then
//    runs at), beside the same figure of a run without a stall.
//
// Usage: bench_listening [--stall S=3] [seconds=60]
// Run it beside busy loops (`yes > /dev/null`) to see a busy machine.
#include "EmulatedCamera.h"
#include "SoundServer.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kRate = 8000;
constexpr int kWindow = kRate / 100; // 10 ms of samples

struct Run {
    const char *failed = nullptr; // why it could not run
    std::vector<int> latencies;   // ms, once a second
    int gaps = 0;
    int gapMs = 0;
    double afterStopMs = -1; // how long the sink played on after the device stopped
};

// The 10 ms windows of a recording: true where the tone sounds.
std::vector<bool> sounding(const QByteArray &raw)
{
    std::vector<bool> out;
    const auto *s = reinterpret_cast<const qint16 *>(raw.constData());
    const int n = raw.size() / 2;
    for (int at = 0; at + kWindow <= n; at += kWindow) {
        int peak = 0;
        for (int i = at; i < at + kWindow; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        out.push_back(peak > 1000);
    }
    return out;
}

// Listens for seconds; with stallSeconds > 0 the sink stalls, and at the end
// the device stops and the sound's end is found.
Run listenFor(int seconds, int stallSeconds)
{
    Run run;
    PrivateSoundServer server;
    if (!server.start()) {
        run.failed = "the sound server did not start";
        return run;
    }
    ServerAddress address(server.address());
    EmulatedCamera ec;
    if (!ec.start(EmulatedCamera::config(2, 1, 25))) {
        run.failed = "the emulated camera did not start";
        return run;
    }
    TQ_Camera *cam = ec.camera.get();

    QProcess rec;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), server.address());
    rec.setProcessEnvironment(env);
    rec.start(QStringLiteral("parecord"), {QStringLiteral("--device=private_sink.monitor"), QStringLiteral("--raw"),
                                           QStringLiteral("--format=s16le"), QStringLiteral("--rate=8000"),
                                           QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=10")});
    rec.waitForStarted(3000);
    QByteArray raw;
    QElapsedTimer clock;
    // When each part of the recording came: a suspended sink's monitor
    // records nothing, so the recording's own length is no clock.
    std::vector<std::pair<qint64, int>> arrived; // ms, bytes so far
    const auto pump = [&](int ms) {
        QElapsedTimer span;
        span.start();
        while (span.elapsed() < ms) {
            testsupport::runFor(5);
            const QByteArray more = rec.readAllStandardOutput();
            if (!more.isEmpty()) {
                raw += more;
                arrived.emplace_back(clock.elapsed(), raw.size());
            }
        }
    };
    // When the window that ends at byte end came.
    const auto arrivalMs = [&](int end) {
        const auto it = std::lower_bound(arrived.begin(), arrived.end(), end,
                                         [](const std::pair<qint64, int> &a, int b) { return a.second < b; });
        return it == arrived.end() ? -1.0 : static_cast<double>(it->first);
    };
    testsupport::waitUntil([&] {
        raw += rec.readAllStandardOutput();
        return !raw.isEmpty();
    });
    clock.start();
    raw.clear(); // position 0 of the recording is now

    cam->startAudio();
    cam->startVideo();
    pump(2000);
    if (stallSeconds > 0) {
        server.suspendSink(true);
        pump(stallSeconds * 1000);
        server.suspendSink(false);
        pump(5000);
    }
    for (int s = 0; s < seconds; ++s) {
        run.latencies.push_back(server.playbackLatencyMs());
        pump(1000);
    }
    const double stopAtMs = static_cast<double>(clock.elapsed());
    cam->stopVideo(); // the device stops sending
    pump(3000);
    cam->closeAudio();
    rec.terminate();
    rec.waitForFinished(3000);

    const std::vector<bool> on = sounding(raw);
    const auto first = std::find(on.begin(), on.end(), true);
    const auto last = std::find(on.rbegin(), on.rend(), true);
    if (first != on.end() && last != on.rend()) {
        const std::size_t begin = static_cast<std::size_t>(first - on.begin());
        const std::size_t end = on.size() - static_cast<std::size_t>(last - on.rbegin()); // one past
        // Gaps: silent stretches inside the tone (the stall records nothing).
        int run10 = 0;
        for (std::size_t i = begin; i < end; ++i) {
            if (!on[i]) {
                ++run10;
                continue;
            }
            if (run10 > 0) {
                ++run.gaps;
                run.gapMs += run10 * 10;
                if (std::getenv("BENCH_LISTENING_GAPS"))
                    std::printf("gap of %d ms at %.0f ms\n", run10 * 10, arrivalMs(static_cast<int>(i) * kWindow * 2));
            }
            run10 = 0;
        }
        run.afterStopMs = arrivalMs(static_cast<int>(end) * kWindow * 2) - stopAtMs;
    }
    return run;
}

void report(const char *what, Run run)
{
    if (run.failed) {
        std::printf("%-14s %s\n", what, run.failed);
        return;
    }
    std::vector<int> l = run.latencies;
    l.erase(std::remove(l.begin(), l.end(), -1), l.end());
    std::sort(l.begin(), l.end());
    if (l.empty())
        l.push_back(-1);
    std::printf("%-14s decoded frame to sink: min %d ms, median %d ms, max %d ms (%zu readings); "
                "gaps: %d (%d ms); sound after the device stopped: %.0f ms\n",
                what, l.front(), l[l.size() / 2], l.back(), run.latencies.size(), run.gaps, run.gapMs, run.afterStopMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 60, stall = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stall") == 0 && i + 1 < argc)
            stall = std::atoi(argv[++i]);
        else
            seconds = std::atoi(argv[i]);
    }
    if (!PrivateSoundServer::available()) {
        std::fprintf(stderr, "pulseaudio and pactl are needed\n");
        return 1;
    }
    report("no stall", listenFor(seconds, 0));
    if (stall > 0)
        report("after a stall", listenFor(0, stall));
    return 0;
}
