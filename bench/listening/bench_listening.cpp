// Sound on a sound server of the bench's own, whose null sink's monitor is
// recorded.
//
// Listening to an emulated camera (G.711, a 1 kHz tone, 25 frames a second):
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
// --sd: ten-second replays of the emulated camera's SD card recorded at 2,
// 5, 10 and 15 pictures a second: the gaps and how much of the sound was
// heard.
//
// --bursts: 40 ms frames of the tone pushed to an output as a jittery link
// delivers them (each late by a random 0-100 or 0-150 ms; 1, 2, 4 or 10 at
// once; a 2 s pause, then ten at once; a device clock 5 % fast): what was
// dropped, the gaps, and how long the sink went on playing after the last
// push (the delay then).
//
// --sd-stamps: replays whose sound is stamped on a base of its own (see
// bench_listening_sd_stamps.cpp).
//
// Usage: bench_listening [--stall S=3] [--sd] [--bursts] [--sd-stamps] [seconds=60]
// Run it beside busy loops (`yes > /dev/null`) to see a busy machine.
#include "EmulatedCamera.h"
#include "SoundServer.h"
#include "TestWait.h"

#include "stream/TQ_PcmPlayback.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Run {
    const char *failed = nullptr; // why it could not run
    std::vector<int> latencies;   // ms, once a second
    int gaps = 0;
    int gapMs = 0;
    double afterStopMs = -1; // how long the sink played on after the device stopped
};

void printGaps(const SinkRecorder::Heard &heard)
{
    if (std::getenv("BENCH_LISTENING_GAPS"))
        for (const auto &g : heard.gapList)
            std::printf("gap of %d ms at %.0f ms\n", g.second, g.first);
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
    SinkRecorder recorder(server);
    if (!recorder.start()) {
        run.failed = "the recording did not start";
        return run;
    }
    cam->startAudio();
    cam->startVideo();
    recorder.pump(2000);
    if (stallSeconds > 0) {
        server.suspendSink(true);
        recorder.pump(stallSeconds * 1000);
        server.suspendSink(false);
        recorder.pump(5000);
    }
    for (int s = 0; s < seconds; ++s) {
        run.latencies.push_back(server.playbackLatencyMs());
        recorder.pump(1000);
    }
    const double stopAtMs = static_cast<double>(recorder.nowMs());
    cam->stopVideo(); // the device stops sending
    recorder.pump(3000);
    cam->closeAudio();

    const SinkRecorder::Heard heard = recorder.heard();
    printGaps(heard);
    run.gaps = heard.gaps;
    run.gapMs = heard.gapMs;
    if (heard.endMs >= 0)
        run.afterStopMs = heard.endMs - stopAtMs;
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

// Ten seconds of an SD-card replay of a recording at fps pictures a second.
void replayAt(int fps)
{
    PrivateSoundServer server;
    if (!server.start()) {
        std::printf("%2d fps: the sound server did not start\n", fps);
        return;
    }
    ServerAddress address(server.address());
    EmulatedCamera ec;
    if (!ec.start(EmulatedCamera::config(2, 1, fps))) {
        std::printf("%2d fps: the emulated camera did not start\n", fps);
        return;
    }
    TQ_Camera *cam = ec.camera.get();
    SinkRecorder recorder(server);
    if (!recorder.start()) {
        std::printf("%2d fps: the recording did not start\n", fps);
        return;
    }
    constexpr int kSeconds = 10;
    cam->startSDRecordPlay(QStringLiteral("/sd/20261213/rec_1_03.mp4"), 30);
    recorder.pump(kSeconds * 1000);
    cam->stopSDPlay();
    recorder.pump(500);
    const SinkRecorder::Heard heard = recorder.heard();
    printGaps(heard);
    // Sound from the first to the last that played; a replay's sound of
    // ten seconds starts a picture or two late.
    const int spanMs = heard.soundMs + heard.gapMs;
    std::printf(
        "%2d fps: %d gaps (%d ms), longest %d ms; sound heard %d of %d ms (%.0f %%)\n", fps, heard.gaps, heard.gapMs,
        heard.gapList.empty() ? 0
                              : std::max_element(heard.gapList.begin(), heard.gapList.end(),
                                                 [](const auto &a, const auto &b) { return a.second < b.second; })
                                    ->second,
        heard.soundMs, spanMs, spanMs > 0 ? 100.0 * heard.soundMs / spanMs : 0.0);
}

// 40 ms of a 1 kHz tone at 8000 samples a second.
QByteArray toneFrame()
{
    QByteArray frame(640, '\0');
    auto *s = reinterpret_cast<qint16 *>(frame.data());
    for (int i = 0; i < 320; ++i)
        s[i] = static_cast<qint16>(8000 * std::sin(2 * M_PI * 1000 * i / 8000.0));
    return frame;
}

// Pushes frames at the times (ms from the start) given, then records until
// the sound has ended.
void pushPattern(const char *what, const std::vector<double> &times)
{
    PrivateSoundServer server;
    if (!server.start()) {
        std::printf("%-34s the sound server did not start\n", what);
        return;
    }
    ServerAddress address(server.address());
    SinkRecorder recorder(server);
    if (!recorder.start()) {
        std::printf("%-34s the recording did not start\n", what);
        return;
    }
    const QByteArray frame = toneFrame();
    std::atomic<bool> pushed{false}, heard{false};
    TQ_SoundBacklog::Dropped dropped;
    std::atomic<qint64> lastPushMs{-1};
    std::thread pusher([&] {
        TQ_PcmOutput output(8000);
        const auto start = std::chrono::steady_clock::now();
        for (const double t : times) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<long long>(t * 1000)));
            output.push(frame.constData(), frame.size());
        }
        lastPushMs = recorder.nowMs();
        dropped = output.dropped(); // what waited too, not only what a push could not place
        pushed = true;
        while (!heard.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    while (!pushed.load())
        recorder.pump(20);
    recorder.pump(1500);
    heard = true;
    pusher.join();
    const SinkRecorder::Heard h = recorder.heard();
    printGaps(h);
    const double pushedMs = 40.0 * static_cast<double>(times.size());
    std::printf("%-30s dropped %5.1f %% (%lld ms: %lld too much at once, %lld stalled, %lld stayed); heard %5.1f %%; "
                "gaps %3d (%4d ms); delay after %4.0f ms\n",
                what, 100.0 * static_cast<double>(dropped.total()) / 16 / pushedMs, dropped.total() / 16,
                dropped.beyondMost / 16, dropped.stalled / 16, dropped.stayed / 16, 100.0 * h.soundMs / pushedMs,
                h.gaps, h.gapMs, h.endMs >= 0 ? h.endMs - static_cast<double>(lastPushMs.load()) : -1.0);
}

void bursts(int seconds)
{
    const int frames = seconds * 25;
    // Each pattern ends with two seconds of frames one at a time, after
    // which the delay is read.
    const auto steadyEnd = [](std::vector<double> t) {
        const double last = t.empty() ? 0 : t.back();
        for (int i = 1; i <= 50; ++i)
            t.push_back(last + 40.0 * i);
        return t;
    };
    const auto late = [&](int maxMs) {
        std::mt19937 random(11);
        std::uniform_real_distribution<double> by(0, maxMs);
        std::vector<double> t;
        for (int i = 0; i < frames; ++i)
            t.push_back(std::max(t.empty() ? 0.0 : t.back(), 40.0 * i + by(random)));
        return steadyEnd(t);
    };
    const auto together = [&](int n) {
        std::vector<double> t;
        for (int i = 0; i < frames; ++i)
            t.push_back(40.0 * (i / n * n + n - 1));
        return steadyEnd(t);
    };
    std::vector<double> pause;
    for (int i = 0; i < frames / 2; ++i)
        pause.push_back(40.0 * i);
    const double resume = pause.back() + 2000 + 400;
    for (int i = 0; i < 10; ++i)
        pause.push_back(resume);
    for (int i = 1; i < frames / 2; ++i)
        pause.push_back(resume + 40.0 * i);
    std::vector<double> fast;
    for (int i = 0; i < frames; ++i)
        fast.push_back(40.0 * i / 1.05);

    pushPattern("each late by 0-100 ms", late(100));
    pushPattern("each late by 0-150 ms", late(150));
    for (const int n : {1, 2, 4, 10}) {
        const std::string what = std::to_string(n) + (n == 1 ? " frame" : " frames") + " at once";
        pushPattern(what.c_str(), together(n));
    }
    pushPattern("a 2 s pause, then 10 at once", steadyEnd(pause));
    pushPattern("device clock 5 % fast", fast);
}

} // namespace

void replayStamps(int seconds);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 60, stall = 3;
    bool sd = false, burst = false, stamps = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stall") == 0 && i + 1 < argc)
            stall = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--sd") == 0)
            sd = true;
        else if (std::strcmp(argv[i], "--bursts") == 0)
            burst = true;
        else if (std::strcmp(argv[i], "--sd-stamps") == 0)
            stamps = true;
        else
            seconds = std::atoi(argv[i]);
    }
    if (!PrivateSoundServer::available()) {
        std::fprintf(stderr, "pulseaudio and pactl are needed\n");
        return 1;
    }
    if (stamps) {
        replayStamps(std::min(seconds, 10));
        return 0;
    }
    if (sd || burst) {
        if (sd)
            for (const int fps : {2, 5, 10, 15})
                replayAt(fps);
        if (burst)
            bursts(std::min(seconds, 20));
        return 0;
    }
    report("no stall", listenFor(seconds, 0));
    if (stall > 0)
        report("after a stall", listenFor(0, stall));
    return 0;
}
