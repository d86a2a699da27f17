// --sd-stamps: SD-card replays fed to the replay threads as a device sends
// them (each picture, then the sound up to it in 40 ms G.711 frames of a
// 1 kHz tone), at 10 and 2 pictures a second, with the sound stamped on the
// pictures' clock, 800 ms behind it, not at all (0), and from 0 again
// half-way: how much of the sound sent was heard at the sink's monitor, and
// its gaps.
#include "SoundServer.h"
#include "TestWait.h"

#include "media/kv_audio_codec.h"
#include "media/stream_frame_head.h"
#include "stream/TQ_SDReplayThread.h"

#include <QBuffer>
#include <QImage>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

// An SD-card frame as the session hands it over: its header, then its payload.
std::vector<char> frameBlock(std::uint32_t codec, const std::vector<char> &payload, std::uint32_t ts)
{
    TQ_StreamFrameHead h{};
    h.codec = codec;
    h.source = 1; // the SD card
    h.length = static_cast<std::uint32_t>(payload.size());
    h.timeStamp = ts;
    std::vector<char> b(TQ_STREAM_FRAME_HEAD_SIZE);
    TQ_StreamFrameHead_Write(&h, reinterpret_cast<unsigned char *>(b.data()));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

namespace {

// 40 ms of the tone, G.711 A-law.
std::vector<char> toneFrameG711()
{
    std::vector<qint16> pcm(320);
    for (int i = 0; i < 320; ++i)
        pcm[static_cast<std::size_t>(i)] = static_cast<qint16>(8000 * std::sin(2 * M_PI * 1000 * i / 8000.0));
    int handle = 0;
    std::vector<char> out(1024);
    int length = static_cast<int>(out.size());
    if (KVAudio_Create(KVAUDIO_G711A, &handle) <= 0 ||
        KVAudio_Encode(handle, reinterpret_cast<const char *>(pcm.data()), 640, out.data(), &length) <= 0)
        length = 0;
    if (handle > 0)
        KVAudio_Destroy(&handle);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// A small picture the replay's video thread decodes without a word.
std::vector<char> pictureJpeg()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return std::vector<char>(bytes.begin(), bytes.end());
}

void replayWithStamps(int fps, const char *what, const std::function<std::uint32_t(std::uint32_t)> &soundStamp,
                      int seconds)
{
    std::printf("%2d fps, sound %-30s ", fps, what);
    PrivateSoundServer server;
    if (!server.start()) {
        std::printf("the sound server did not start\n");
        return;
    }
    ServerAddress address(server.address());
    SinkRecorder recorder(server);
    if (!recorder.start()) {
        std::printf("the recording did not start\n");
        return;
    }
    TQ_StreamSorter sorter{[] { return true; }};
    std::atomic<bool> audioOn{false};
    TQ_SDReplayThreads::Hooks hooks;
    hooks.status = [&](int kind, int status) {
        if (kind == TQ_StatusKinds::KindSDAudio)
            audioOn = status == 1;
    };
    hooks.frame = [](int, const QByteArray &, int, int, int, int, int) {};
    hooks.sampleRate = [] { return 8000; };
    TQ_SDReplayThreads threads(sorter, hooks);
    if (threads.startVideo() != 1 || threads.startAudio() != 1 ||
        !testsupport::waitUntil([&] { return audioOn.load(); })) {
        std::printf("the replay's sound did not start\n");
        return;
    }
    const std::vector<char> tone = toneFrameG711();
    const std::vector<char> picture = pictureJpeg();
    std::atomic<bool> fed{false};
    int sent = 0;
    std::thread feeder([&] {
        const int interval = 1000 / fps;
        const std::uint32_t start = 60000;
        std::uint32_t soundAt = start;
        const auto began = std::chrono::steady_clock::now();
        for (int shown = 0; shown * interval <= seconds * 1000; ++shown) {
            const std::uint32_t ts = start + static_cast<std::uint32_t>(shown * interval);
            std::this_thread::sleep_until(began + std::chrono::milliseconds(shown * interval));
            const auto p = frameBlock(TQ_CODEC_JPEG, picture, ts);
            sorter.sort(p.data(), static_cast<int>(p.size()));
            for (; soundAt <= ts; soundAt += 40, ++sent) {
                const auto s = frameBlock(TQ_CODEC_AUDIO_G711A, tone, soundStamp(soundAt));
                sorter.sort(s.data(), static_cast<int>(s.size()));
            }
        }
        fed = true;
    });
    while (!fed.load())
        recorder.pump(20);
    feeder.join();
    recorder.pump(2000);
    threads.stopAudio();
    threads.stopVideo();
    const SinkRecorder::Heard heard = recorder.heard();
    const double sentMs = 40.0 * sent;
    // Handed over: what the replay's sound thread gave its output.
    std::printf("handed over %5.1f %%, heard %5.1f %% of %5.0f ms; gaps %3d (%4d ms)\n",
                sent > 0 ? 100.0 * static_cast<double>(threads.pcmBytesPlayed()) / (640.0 * sent) : 0.0,
                sentMs > 0 ? 100.0 * heard.soundMs / sentMs : 0.0, sentMs, heard.gaps, heard.gapMs);
    if (std::getenv("BENCH_LISTENING_GAPS"))
        for (const auto &g : heard.gapList)
            std::printf("  gap of %d ms at %.0f ms\n", g.second, g.first);
}

} // namespace

void replayStamps(int seconds)
{
    for (const int fps : {10, 2}) {
        replayWithStamps(
            fps, "on the pictures' clock", [](std::uint32_t t) { return t; }, seconds);
        replayWithStamps(
            fps, "stamped 800 ms behind", [](std::uint32_t t) { return t - 800; }, seconds);
        replayWithStamps(
            fps, "stamped 0", [](std::uint32_t) { return 0u; }, seconds);
        const std::uint32_t half = 60000 + static_cast<std::uint32_t>(seconds) * 500;
        replayWithStamps(
            fps, "stamped from 0 again half-way", [half](std::uint32_t t) { return t < half ? t : t - half; }, seconds);
    }
}
