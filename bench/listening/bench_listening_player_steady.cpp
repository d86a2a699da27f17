// --player-steady: the MP4 player on files of a steady 1 kHz tone, played
// on a sound server of the bench's own whose sink's monitor is recorded:
//  - a recording of ours (A-law, 25 pictures a second) of 90 s: the holes
//    in what the sink played (10 ms stretches of silence inside the tone)
//    and the sound frames dropped as late;
//  - ffmpeg files of 10 s (H.264 with B-frames, AAC, a steady tone) as
//    written, with their first picture an hour on, and with two or four
//    adjacent pictures an hour on: how many pictures were shown (of 250)
//    and how many of them with their sound, that is with the latest sound
//    written then within 300 ms of the picture's stamp, the range of that
//    distance, and the holes in what the sink played.
// BENCH_LISTENING_GAPS=1 lists each hole.
#include "Mp4Frames.h"
#include "SoundServer.h"
#include "TestWait.h"

#include "media/encoder/test_pattern.h"
#include "media/encoder/video_encoder.h"
#include "media/kv_audio_codec.h"
#include "media/kv_mp4.h"
#include "playback/KMP4Player.h"

#include <QDir>
#include <QSignalSpy>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

// In bench_listening.cpp.
bool writeToneRecording(const std::string &path, int seconds, int toneFrames);

namespace {

// A file of this run's own: runs side by side do not share files.
std::string tempName(const char *what)
{
    return QDir::tempPath().toStdString() + "/bench-listening-" + what + "-" + std::to_string(getpid()) + ".mp4";
}

void steadyHoles(int seconds)
{
    const std::string path = tempName("steady");
    if (!writeToneRecording(path, seconds, 25)) {
        std::printf("player steady: the recording could not be written\n");
        return;
    }
    PrivateSoundServer server;
    if (!server.start()) {
        std::printf("player steady: the sound server did not start\n");
        return;
    }
    ServerAddress address(server.address());
    SinkRecorder recorder(server);
    if (!recorder.start()) {
        std::printf("player steady: the recording did not start\n");
        return;
    }
    KMP4Player player;
    QSignalSpy finished(&player, &KMP4Player::sig_videoStreamFinished);
    if (!player.GetTheFileInfo(path.c_str()) || !player.StartAudio() ||
        !testsupport::waitUntil([&] { return player.IsAudioPlaying() == 1; }, 12000) ||
        !player.StartVideo(path.c_str())) {
        std::printf("player steady: the file or its sound did not start\n");
        return;
    }
    while (finished.isEmpty() && recorder.nowMs() < (seconds + 30) * 1000)
        recorder.pump(200);
    recorder.pump(1000);
    player.StopVideo();
    player.StopAudio();
    const SinkRecorder::Heard heard = recorder.heard();
    if (std::getenv("BENCH_LISTENING_GAPS"))
        for (const auto &g : heard.gapList)
            std::printf("  hole of %d ms at %.0f ms\n", g.second, g.first);
    std::printf("player steady %d s: %d ms heard, %d holes, %d ms in holes; %lld sound frames played, %lld dropped "
                "as late\n",
                seconds, heard.soundMs, heard.gaps, heard.gapMs, player.audioFramesPlayed(), player.audioFramesLate());
}

void farPictures(const char *what, const std::string &options)
{
    const std::string plain = tempName("far-plain"), path = tempName("far");
    if (!writeOrdinaryMp4(plain, 10) || !remuxMp4(plain, path, options)) {
        std::printf("player %s: the file could not be written\n", what);
        return;
    }
    PrivateSoundServer server;
    if (!server.start()) {
        std::printf("player %s: the sound server did not start\n", what);
        return;
    }
    ServerAddress address(server.address());
    SinkRecorder recorder(server);
    if (!recorder.start()) {
        std::printf("player %s: the recording did not start\n", what);
        return;
    }
    KMP4Player player;
    std::mutex mutex;
    bool haveSound = false;
    std::uint32_t soundStamp = 0;
    std::vector<std::int32_t> ahead; // per picture shown: the latest sound written less its stamp
    player.setSoundWritten([&](std::uint32_t stamp) {
        std::lock_guard<std::mutex> l(mutex);
        if (!haveSound || static_cast<std::int32_t>(stamp - soundStamp) > 0)
            soundStamp = stamp;
        haveSound = true;
    });
    QObject::connect(&player, &KMP4Player::sig_oneFrameYUV, [&](const QByteArray &, int, int, int, int stamp) {
        std::lock_guard<std::mutex> l(mutex);
        ahead.push_back(haveSound ? static_cast<std::int32_t>(soundStamp - static_cast<std::uint32_t>(stamp)) : 0);
    });
    QSignalSpy finished(&player, &KMP4Player::sig_videoStreamFinished);
    if (!player.GetTheFileInfo(path.c_str()) || !player.StartAudio() ||
        !testsupport::waitUntil([&] { return player.IsAudioPlaying() == 1; }, 12000) ||
        !player.StartVideo(path.c_str())) {
        std::printf("player %s: the file or its sound did not start\n", what);
        return;
    }
    while (finished.isEmpty() && recorder.nowMs() < 60000)
        recorder.pump(200);
    recorder.pump(200);
    player.StopVideo();
    player.StopAudio();
    const SinkRecorder::Heard heard = recorder.heard();
    if (std::getenv("BENCH_LISTENING_GAPS"))
        for (const auto &g : heard.gapList)
            std::printf("  hole of %d ms at %.0f ms\n", g.second, g.first);
    std::lock_guard<std::mutex> l(mutex);
    const auto inTime = std::count_if(ahead.begin(), ahead.end(), [](std::int32_t a) { return a <= 300 && a >= -300; });
    const std::int32_t most = ahead.empty() ? 0 : *std::max_element(ahead.begin(), ahead.end());
    const std::int32_t least = ahead.empty() ? 0 : *std::min_element(ahead.begin(), ahead.end());
    std::printf("player %-34s %4lld of %4zu pictures shown within 300 ms of their sound; sound ahead of a picture "
                "%d to %d ms; %lld sound frames played, %lld dropped as late; %d holes, %d ms in holes\n",
                what, static_cast<long long>(inTime), ahead.size(), least, most, player.audioFramesPlayed(),
                player.audioFramesLate(), heard.gaps, heard.gapMs);
}

} // namespace

// With 0 seconds, the files stamped far off alone.
void playerSteady(int seconds)
{
    if (seconds > 0)
        steadyHoles(seconds);
    farPictures("file as written", "");
    farPictures("first picture an hour on", picturesMoved(0, 1, 3600));
    farPictures("two adjacent pictures an hour on", picturesMoved(40, 2, 3600));
    farPictures("four adjacent pictures an hour on", picturesMoved(40, 4, 3600));
}
