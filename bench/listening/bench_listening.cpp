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
// --settle: the delay listening comes back to after trouble, as how long
// the sink went on playing after the last push: steady frames alone; ten
// seconds after a 2 s pause ended by ten frames at once; ten seconds after
// a 3 s stall of the sink; after 60 s of a device clock 5 % fast.
//
// --player: the MP4 player on a recording of ours (A-law, 25 pictures a
// second) whose sound beeps for 80 ms each second: how long after its
// picture each beep is heard at the monitor (median and range), from the
// start, after each of 5 seeks (the slider held 300 ms), and after the
// audio thread was held up 200 ms once (a late write, as a busy machine
// makes it). The figures hold a constant of the monitor's own delay.
//
// --sd-stamps: replays whose sound is stamped on a base of its own (see
// bench_listening_sd_stamps.cpp).
// --sd-hold: replays whose sound thread is held up once (see
// bench_listening_sd_hold.cpp).
//
// --player-steady: the player's holes in a steady tone, and files with
// pictures stamped far off (see bench_listening_player_steady.cpp); the
// seconds (at most 90) are the steady file's.
//
// --neighbour: listening while another program plays on the same sink and
// after it stopped (see bench_listening_neighbour.cpp).
//
// Usage: bench_listening [--stall S=3] [--sd] [--bursts] [--settle] [--player] [--sd-stamps] [--sd-hold]
//        [--player-steady] [--neighbour] [seconds=60]
// Run it beside busy loops (`yes > /dev/null`) to see a busy machine.
#include "EmulatedCamera.h"
#include "SoundServer.h"
#include "TestWait.h"

#include "stream/TQ_PcmPlayback.h"

#include "app/TQ_AppManager.h"
#include "media/encoder/test_pattern.h"
#include "media/encoder/video_encoder.h"
#include "media/kv_audio_codec.h"
#include "media/kv_mp4.h"
#include "playback/KMP4Player.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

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

// 40 ms of a 1 kHz tone at 8000 samples a second; also the neighbour mode's.
QByteArray toneFrame()
{
    QByteArray frame(640, '\0');
    auto *s = reinterpret_cast<qint16 *>(frame.data());
    for (int i = 0; i < 320; ++i)
        s[i] = static_cast<qint16>(8000 * std::sin(2 * M_PI * 1000 * i / 8000.0));
    return frame;
}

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

// Pushes frames at the times (ms from the start) given, the sink stalled
// from stallFromMs for stallMs; returns how long the sink played on after
// the last push, -1 when it could not run.
double delayAfter(const std::vector<double> &times, double stallFromMs = -1, double stallMs = 0)
{
    PrivateSoundServer server;
    if (!server.start())
        return -1;
    ServerAddress address(server.address());
    SinkRecorder recorder(server);
    if (!recorder.start())
        return -1;
    const QByteArray frame = toneFrame();
    std::atomic<bool> pushed{false}, heard{false};
    std::atomic<qint64> lastPushMs{-1};
    const auto start = std::chrono::steady_clock::now();
    std::thread pusher([&] {
        TQ_PcmOutput output(8000);
        for (const double t : times) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<long long>(t * 1000)));
            output.push(frame.constData(), frame.size());
        }
        lastPushMs = recorder.nowMs();
        pushed = true;
        while (!heard.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    bool suspended = false, resumed = stallFromMs < 0;
    while (!pushed.load()) {
        recorder.pump(20);
        const double at = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!suspended && !resumed && at >= stallFromMs)
            suspended = server.suspendSink(true);
        if (suspended && !resumed && at >= stallFromMs + stallMs)
            resumed = server.suspendSink(false);
    }
    recorder.pump(1500);
    heard = true;
    pusher.join();
    const SinkRecorder::Heard h = recorder.heard();
    printGaps(h);
    return h.endMs >= 0 ? h.endMs - static_cast<double>(lastPushMs.load()) : -1.0;
}

void settle(int repeats)
{
    const auto frames = [](double from, double to, double rate = 1.0) {
        std::vector<double> t;
        for (double at = from; at < to; at += 40.0 / rate)
            t.push_back(at);
        return t;
    };
    std::vector<double> pause = frames(0, 10000);
    pause.insert(pause.end(), 10, 12000);
    for (const double t : frames(12040, 22000))
        pause.push_back(t);
    for (int r = 0; r < repeats; ++r) {
        std::printf("steady frames, 10 s:                      delay %4.0f ms\n", delayAfter(frames(0, 10000)));
        std::printf("10 s after a 2 s pause and 10 at once:    delay %4.0f ms\n", delayAfter(pause));
        std::printf("10 s after a 3 s stall of the sink:       delay %4.0f ms\n",
                    delayAfter(frames(0, 15000), 2000, 3000));
        std::printf("60 s of a device clock 5 %% fast:          delay %4.0f ms\n", delayAfter(frames(0, 60000, 1.05)));
    }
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

std::int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// A recording of ours: 320x240 H.264 and A-law at 25 frames a second, its
// sound silent but for a 1 kHz tone in the first toneFrames of each second's
// 25 (2: a beep of 80 ms; 25: a steady tone).
bool writeToneRecording(const std::string &path, int seconds, int toneFrames)
{
    media::VideoEncoder encoder;
    media::VideoEncoderConfig config;
    config.codec = media::VideoCodec::H264;
    config.width = 320;
    config.height = 240;
    config.fps = 25;
    config.keyInterval = 25;
    if (!encoder.open(config))
        return false;
    int writer = 0;
    KVMP4Write_Create(&writer);
    if (KVMP4Write_OpenMp4File(writer, path.c_str(), 320, 240, TQ_CODEC_H264, 8000, 1, TQ_CODEC_AUDIO_G711A) < 0) {
        KVMP4Write_Release(&writer);
        return false;
    }
    int audio = 0;
    KVAudio_Create(TQ_CODEC_AUDIO_G711A - 255, &audio);
    std::vector<std::uint8_t> picture(320 * 240 * 3 / 2), frame;
    std::vector<std::int16_t> pcm(320);
    std::vector<char> encoded(8192);
    double phase = 0;
    for (int i = 0; i < seconds * 25; ++i) {
        const int stamp = 1000000 + i * 40;
        media::fillTestPattern(picture.data(), 320, 240, i);
        bool key = false;
        if (!encoder.encode(picture.data(), picture.size(), frame, key, i % 25 == 0))
            break;
        KVMP4Write_WriteVideoFrame(writer, reinterpret_cast<const char *>(frame.data()), static_cast<int>(frame.size()),
                                   stamp, key ? 1 : 0);
        if (i % 25 < toneFrames)
            media::fillTone(pcm.data(), pcm.size(), 8000, 1000.0, 12000.0, &phase);
        else
            std::fill(pcm.begin(), pcm.end(), 0);
        int out = static_cast<int>(encoded.size());
        const int n = KVAudio_Encode(audio, reinterpret_cast<const char *>(pcm.data()),
                                     static_cast<int>(pcm.size() * 2), encoded.data(), &out);
        if (n > 0)
            KVMP4Write_WriteAudioFrame(writer, encoded.data(), n, stamp);
    }
    KVAudio_Destroy(&audio);
    KVMP4Write_CloseMp4File(writer);
    KVMP4Write_Release(&writer);
    return true;
}

namespace {

// How long after its picture each beep of the player's sound is heard.
void playerOffsets()
{
    const std::string path = QDir::tempPath().toStdString() + "/bench-listening-beeps.mp4";
    if (!writeToneRecording(path, 40, 2)) {
        std::printf("player: the recording could not be written\n");
        return;
    }
    PrivateSoundServer server;
    if (!server.start()) {
        std::printf("player: the sound server did not start\n");
        return;
    }
    ServerAddress address(server.address());
    SinkRecorder recorder(server);
    if (!recorder.start()) {
        std::printf("player: the recording did not start\n");
        return;
    }
    const std::int64_t heardFrom = steadyMs(); // the recording's first sample

    KMP4Player player;
    std::vector<std::pair<std::uint32_t, std::int64_t>> beeps; // a beep's picture: stamp, when shown
    QObject::connect(&player, &KMP4Player::sig_oneFrameYUV, [&](const QByteArray &, int, int, int, int stamp) {
        if ((static_cast<std::uint32_t>(stamp) - 1000000) % 1000 == 0)
            beeps.emplace_back(static_cast<std::uint32_t>(stamp), steadyMs());
    });
    std::atomic<int> holdMs{0};
    player.setSoundWritten([&](std::uint32_t) {
        if (const int ms = holdMs.exchange(0))
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    });
    if (!player.GetTheFileInfo(path.c_str()) || !player.StartAudio() ||
        !testsupport::waitUntil([&] { return player.IsAudioPlaying() == 1; }, 12000) ||
        !player.StartVideo(path.c_str())) {
        std::printf("player: the file or its sound did not start\n");
        return;
    }
    // Each stretch: what was done, and when it began.
    std::vector<std::pair<std::string, std::int64_t>> stretches{{"from the start", steadyMs()}};
    recorder.pump(4500);
    const int seekTo[] = {20, 5, 30, 12, 25};
    for (int i = 0; i < 5; ++i) {
        player.SetPause(true);
        recorder.pump(300);
        stretches.emplace_back("after seek " + std::to_string(i + 1), steadyMs());
        player.Seek(seekTo[i]);
        player.SetPause(false);
        recorder.pump(4500);
    }
    stretches.emplace_back("after a late write", steadyMs());
    holdMs = 200;
    recorder.pump(4500);
    player.StopVideo();
    player.StopAudio();

    // Onsets: the first loud sample after 200 ms of quiet.
    const QByteArray &raw = recorder.raw();
    const auto *samples = reinterpret_cast<const qint16 *>(raw.constData());
    std::vector<double> onsets; // ms, steady clock
    int quiet = 0;
    for (int i = 0; i < raw.size() / 2; ++i) {
        if (std::abs(static_cast<int>(samples[i])) > 1000) {
            if (quiet >= 1600)
                onsets.push_back(static_cast<double>(heardFrom) + i / 8.0);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    for (std::size_t s = 0; s < stretches.size(); ++s) {
        const double from = static_cast<double>(stretches[s].second);
        const double to = s + 1 < stretches.size() ? static_cast<double>(stretches[s + 1].second) : 1e300;
        std::vector<int> offsets;
        for (const double t : onsets) {
            // The beep's picture: the latest beep picture shown before it, within half a second.
            const std::pair<std::uint32_t, std::int64_t> *picture = nullptr;
            for (const auto &b : beeps)
                if (static_cast<double>(b.second) <= t + 100 && static_cast<double>(b.second) >= from &&
                    static_cast<double>(b.second) < to)
                    picture = &b;
            if (picture && t - static_cast<double>(picture->second) < 500)
                offsets.push_back(static_cast<int>(std::lround(t - static_cast<double>(picture->second))));
        }
        if (std::getenv("BENCH_LISTENING_BEEPS"))
            for (const int o : offsets)
                std::printf("  beep %d ms\n", o);
        std::sort(offsets.begin(), offsets.end());
        if (offsets.empty())
            std::printf("player %-20s no beep heard\n", stretches[s].first.c_str());
        else
            std::printf("player %-20s sound after its picture: median %4d ms (%d to %d, %zu beeps)\n",
                        stretches[s].first.c_str(), offsets[offsets.size() / 2], offsets.front(), offsets.back(),
                        offsets.size());
    }
    std::printf("player: %lld sound frames played, %lld dropped as late\n", player.audioFramesPlayed(),
                player.audioFramesLate());
}

} // namespace

void replayStamps(int seconds);
void playerSteady(int seconds);
void replayHolds();
void neighbour(int runs);

int main(int argc, char **argv)
{
    bool player = false, steady = false;
    for (int i = 1; i < argc; ++i) {
        player = player || std::strcmp(argv[i], "--player") == 0;
        steady = steady || std::strcmp(argv[i], "--player-steady") == 0;
    }
    player = player || steady;
    if (player)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The player's engine asks the client's settings, which need a GUI application.
    std::unique_ptr<QCoreApplication> app =
        player ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    int seconds = 60, stall = 3;
    bool sd = false, burst = false, settling = false, stamps = false, holds = false, neighbouring = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stall") == 0 && i + 1 < argc)
            stall = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--sd") == 0)
            sd = true;
        else if (std::strcmp(argv[i], "--bursts") == 0)
            burst = true;
        else if (std::strcmp(argv[i], "--settle") == 0)
            settling = true;
        else if (std::strcmp(argv[i], "--player") == 0 || std::strcmp(argv[i], "--player-steady") == 0)
            continue;
        else if (std::strcmp(argv[i], "--sd-stamps") == 0)
            stamps = true;
        else if (std::strcmp(argv[i], "--sd-hold") == 0)
            holds = true;
        else if (std::strcmp(argv[i], "--neighbour") == 0)
            neighbouring = true;
        else
            seconds = std::atoi(argv[i]);
    }
    if (holds) {
        replayHolds();
        return 0;
    }
    if (!PrivateSoundServer::available()) {
        std::fprintf(stderr, "pulseaudio and pactl are needed\n");
        return 1;
    }
    if (neighbouring) {
        neighbour(std::getenv("BENCH_LISTENING_REPEATS") ? std::atoi(std::getenv("BENCH_LISTENING_REPEATS")) : 1);
        return 0;
    }
    if (settling) {
        settle(std::getenv("BENCH_LISTENING_REPEATS") ? std::atoi(std::getenv("BENCH_LISTENING_REPEATS")) : 1);
        return 0;
    }
    if (player) {
        TQ_AppManager::getInstance()->setAllowRGB(0);
        if (steady)
            playerSteady(std::min(seconds, 90));
        else
            playerOffsets();
        return 0;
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
