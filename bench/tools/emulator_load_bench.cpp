// What many emulated cameras cost: N devices stream to N client sessions over
// loopback for a while; the process's CPU time is printed per camera, beside
// the peer figure: encoding one camera's pattern live for the same time.
//
//   emulator_load_bench [--cameras 36] [--seconds 5] [--resolution 2] [--fps 15]
#include "emulator/emulator.h"
#include "media/encoder/test_pattern.h"
#include "media/encoder/video_encoder.h"
#include "session/device_messages.h"
#include "session/rq_appsdk.h"

#include "platform/time.h"

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Adds user and system time of the whole process, so the work of every thread counts, emulator and
// clients alike. Only the difference of two calls is of use. For example, 2.7 s user and 1.5 s
// system give 4.2.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Totals over all sessions since the start. They are never reset: main reads them before and after
// the timed span and subtracts, so start-up traffic stays out.
std::atomic<long> g_frames{0};
std::atomic<long> g_bytes{0};

// Serves every handle, which is why the counters are atomic. It does not look at the kind of
// frame, so g_frames counts video and audio alike.
int onStream(int, const char *, int len, void *)
{
    g_frames++;
    g_bytes += len;
    return 0;
}

int onMessage(int, int, const char *, int, void *)
{
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    int cameras = 36, seconds = 5, resolution = 2, fps = 15;
    // Options come in pairs, so a last option without a value is ignored, as is an unknown pair.
    // Text that is no number becomes 0, which the check below turns down except for the
    // resolution.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        const int v = std::atoi(argv[i + 1]);
        if (a == "--cameras")
            cameras = v;
        else if (a == "--seconds")
            seconds = v;
        else if (a == "--resolution")
            resolution = v;
        else if (a == "--fps")
            fps = v;
    }
    if (cameras < 1 || cameras > 64 || seconds < 1 || resolution < 0 || resolution > 7 || fps < 1 || fps > 60) {
        std::fprintf(stderr, "usage: emulator_load_bench [--cameras 1..64] [--seconds N] [--resolution 0..7] "
                             "[--fps 1..60]\n");
        return 2;
    }

    std::vector<emulator::DeviceConfig> configs;
    for (int i = 0; i < cameras; ++i) {
        emulator::DeviceConfig c;
        c.name = "cam" + std::to_string(i);
        c.users = {{"admin", "bench-pw", 1}};
        c.resolution = resolution;
        c.fps = fps;
        // A key frame every two seconds: 15 fps gives 30. The warm-up call below passes the same
        // resolution, rate and interval.
        c.keyInterval = fps * 2;
        configs.push_back(c);
    }
    // Encode the shared loops before measuring.
    auto source = emulator::defaultFrameSource();
    // The cost of these first calls is kept apart and printed as the one-time figure, so it does
    // not weigh on the per-camera one.
    const double e0 = cpuSeconds();
    source->video(2, resolution, fps, fps * 2);
    source->audio(258, 8000);
    const double encodeOnce = cpuSeconds() - e0;

    emulator::Emulator emu(source);
    std::string error;
    if (!emu.start(configs, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<int> handles(static_cast<std::size_t>(cameras));
    for (int i = 0; i < cameras; ++i) {
        RQ_CreateHandle(&handles[i]);
        RQ_SetStreamCallback(handles[i], onStream, nullptr);
        RQ_SetMsgCallback(handles[i], onMessage, nullptr);
        TQ_RQConnectInfo info;
        std::memset(&info, 0, sizeof(info));
        std::strcpy(info.address, "127.0.0.1");
        info.port = emu.device(static_cast<std::size_t>(i))->port();
        std::strcpy(info.user, "admin");
        std::strcpy(info.password, "bench-pw");
        RQ_Connect(handles[i], &info);
    }
    // Open the streams once every session is online.
    const std::uint64_t deadline = platform::monotonicMs() + 20000;
    std::vector<bool> open(static_cast<std::size_t>(cameras), false);
    int opened = 0;
    const char rec[TQ_MsgSize::StreamCtrl] = {};
    // A send that fails is tried again 20 ms later, so sessions may come online in any order.
    // After 20 s the run goes on with those that opened.
    while (opened < cameras && platform::monotonicMs() < deadline) {
        for (int i = 0; i < cameras; ++i)
            if (!open[i] && RQ_SendCommand(handles[i], TQ_Msg::OpenVideo, rec, sizeof(rec)) == 0) {
                // Sent once, after the video request was taken; its result does not affect the
                // count.
                RQ_SendCommand(handles[i], TQ_Msg::OpenAudio, rec, sizeof(rec));
                open[i] = true;
                ++opened;
            }
        platform::sleepMs(20);
    }
    platform::sleepMs(500);
    const long f0 = g_frames, b0 = g_bytes;
    const double c0 = cpuSeconds();
    const std::uint64_t t0 = platform::monotonicMs();
    // The main thread sleeps, so the CPU time spent meanwhile is that of the streaming. The wall
    // time is read again afterwards because a sleep may run over.
    platform::sleepMs(static_cast<std::uint32_t>(seconds) * 1000);
    const double cpu = cpuSeconds() - c0;
    const double wall = double(platform::monotonicMs() - t0) / 1000.0;
    const long frames = g_frames - f0, bytes = g_bytes - b0;
    for (auto &h : handles)
        RQ_ReleaseHandle(&h);
    emu.stop();

    // Peer: one camera's pattern encoded live for the same time.
    int w, h;
    emulator::resolutionSize(resolution, &w, &h);
    media::VideoEncoder enc;
    media::VideoEncoderConfig cfg;
    cfg.width = w;
    cfg.height = h;
    cfg.fps = fps;
    cfg.keyInterval = fps * 2;
    enc.open(cfg);
    std::vector<std::uint8_t> pic(static_cast<std::size_t>(w) * h * 3 / 2), out;
    // As many frames as one camera sends in the measured span: 15 fps over 5.0 s gives 75.
    const int liveFrames = static_cast<int>(fps * wall);
    const double l0 = cpuSeconds();
    // Drawing the pattern is timed along with encoding it; opening the encoder is not.
    for (int i = 0; i < liveFrames; ++i) {
        bool key = false;
        media::fillTestPattern(pic.data(), w, h, i);
        enc.encode(pic.data(), pic.size(), out, key);
    }
    const double live = cpuSeconds() - l0;

    std::printf("cameras %d online %d, resolution %dx%d at %d fps, %.1f s\n", cameras, opened, w, h, fps, wall);
    // With 36 cameras at 15 fps the rate to compare with is 540 video plus 900 audio frames, 1440
    // a second.
    std::printf("frames received %ld (%.0f/s, expected %d/s video + %d/s audio), %.1f MB/s\n", frames, frames / wall,
                cameras * fps, cameras * 25, bytes / wall / 1e6);
    std::printf("emulator + client, pre-encoded loops: %.3f CPU s per s in all, %.4f per camera\n", cpu / wall,
                cpu / wall / cameras);
    std::printf("peer, live encoding of one camera:    %.4f CPU s per s per camera\n", live / wall);
    std::printf("one-time loop encoding: %.2f CPU s\n", encodeOnce);
    return 0;
}
