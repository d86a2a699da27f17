#include "media/kv_audio_codec.h"
#include "media/kv_mp4.h"
#include "media/stream_frame_head.h"
#include "media_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace mediatest;

namespace {

struct Written {
    uint32_t codec = 0;
    bool key = false;
    uint32_t timeMs = 0;
    std::vector<uint8_t> data;
};

struct Writer {
    Writer() { KVMP4Write_Create(&handle); }
    ~Writer() { KVMP4Write_Release(&handle); }
    int handle = 0;
};

struct Reader {
    Reader() { KVMP4Read_Create(&handle); }
    ~Reader() { KVMP4Read_Destroy(&handle); }
    int handle = 0;
};

constexpr uint32_t kBaseMs = 3000000000u; // device clocks run far from zero

// Encoded audio frames of `codec` (256..259) covering `seconds`.
std::vector<std::vector<uint8_t>> audioFrames(int codec, int rate, double seconds)
{
    int h = 0;
    KVAudio_Create(codec - 255, &h);
    KVAudio_SetEncodeSampleRate(h, rate);
    const auto pcm = tone(rate, 1000.0, seconds);
    const int block = codec == 257 ? 960 : codec == 258 ? 320 : 1024;
    std::vector<std::vector<uint8_t>> frames;
    for (size_t pos = 0; pos + size_t(block) <= pcm.size() * 2; pos += size_t(block)) {
        std::vector<uint8_t> out(1024);
        int len = 1024;
        if (KVAudio_Encode(h, reinterpret_cast<const char *>(pcm.data()) + pos, block,
                           reinterpret_cast<char *>(out.data()), &len) > 0) {
            out.resize(size_t(len));
            frames.push_back(out);
        }
    }
    KVAudio_Destroy(&h);
    return frames;
}

// A recording as the camera feeds it: video and audio by time, from one clock.
std::vector<Written> makeRecording(int videoCodec, int audioCodec, int rate, int videoFrames)
{
    std::vector<Written> out;
    const double seconds = videoFrames / 25.0;
    std::vector<Written> video, audio;
    if (videoCodec != 0) {
        const auto clip = makeClip(videoCodec == 2, 320, 240, videoFrames, 25);
        uint32_t t = kBaseMs + 20;
        for (size_t i = 0; i < clip.size(); ++i) {
            video.push_back({uint32_t(videoCodec), clip[i].key, t, clip[i].data});
            t += 40 + uint32_t(i % 3) - 1; // a little jitter: 39, 40, 41 ms
        }
    }
    if (audioCodec != 0) {
        const auto frames = audioFrames(audioCodec, rate, seconds);
        // Stamped by the PCM block each frame completes, as the device does.
        const int block = audioCodec == 257 ? 960 : audioCodec == 258 ? 320 : 1024;
        uint32_t t = kBaseMs;
        const uint32_t step = uint32_t(block / 2 * 1000 / rate);
        for (const auto &f : frames) {
            audio.push_back({uint32_t(audioCodec), true, t, f});
            t += audioCodec == 259 ? uint32_t(1024 * 1000 / rate) : step;
        }
    }
    size_t v = 0, a = 0;
    while (v < video.size() || a < audio.size()) {
        if (a >= audio.size() || (v < video.size() && video[v].timeMs <= audio[a].timeMs))
            out.push_back(video[v++]);
        else
            out.push_back(audio[a++]);
    }
    return out;
}

bool writeRecording(const std::string &path, const std::vector<Written> &frames, int videoCodec, int audioCodec,
                    int rate)
{
    Writer w;
    if (KVMP4Write_OpenMp4File(w.handle, path.c_str(), 320, 240, videoCodec, audioCodec ? rate : 0, 1, audioCodec) < 0)
        return false;
    for (const auto &f : frames) {
        const int ret = f.codec <= 2
                            ? KVMP4Write_WriteVideoFrame(w.handle, reinterpret_cast<const char *>(f.data.data()),
                                                         int(f.data.size()), int(f.timeMs), f.key ? 1 : 0)
                            : KVMP4Write_WriteAudioFrame(w.handle, reinterpret_cast<const char *>(f.data.data()),
                                                         int(f.data.size()), int(f.timeMs));
        if (ret != 0)
            return false;
    }
    KVMP4Write_CloseMp4File(w.handle);
    return true;
}

std::vector<Written> readAll(int handle, int capacity = 3145728)
{
    std::vector<Written> frames;
    std::vector<char> buffer(static_cast<size_t>(capacity));
    for (int ret; (ret = KVMP4Read_ReadOneFrame(handle, buffer.data(), capacity)) >= 0;) {
        TQ_StreamFrameHead head;
        EXPECT_EQ(TQ_StreamFrameHead_Read(reinterpret_cast<unsigned char *>(buffer.data()), size_t(ret), &head), 0);
        EXPECT_EQ(ret, int(TQ_STREAM_FRAME_HEAD_SIZE + head.length));
        const auto *p = reinterpret_cast<const uint8_t *>(buffer.data()) + TQ_STREAM_FRAME_HEAD_SIZE;
        frames.push_back({head.codec, head.frameType == TQ_FRAME_TYPE_KEY, head.timeStamp,
                          std::vector<uint8_t>(p, p + head.length)});
    }
    return frames;
}

// H.264 frames are the same when they carry the same NAL units (the start
// codes may be written 3 or 4 bytes long).
std::vector<std::vector<uint8_t>> nalUnits(const std::vector<uint8_t> &au)
{
    std::vector<std::vector<uint8_t>> units;
    size_t i = 0, start = std::string::npos;
    auto flush = [&](size_t end) {
        while (end > start && au[end - 1] == 0)
            --end;
        if (start != std::string::npos && end > start)
            units.emplace_back(au.begin() + long(start), au.begin() + long(end));
    };
    while (i + 3 <= au.size()) {
        if (au[i] == 0 && au[i + 1] == 0 && au[i + 2] == 1) {
            flush(i);
            i += 3;
            start = i;
        } else {
            ++i;
        }
    }
    flush(au.size());
    return units;
}

void expectSameFrame(const Written &got, const Written &want, size_t index)
{
    EXPECT_EQ(got.codec, want.codec) << "frame " << index;
    EXPECT_EQ(got.key, want.key) << "frame " << index;
    EXPECT_EQ(got.timeMs, want.timeMs) << "frame " << index;
    if (want.codec == 2)
        EXPECT_EQ(nalUnits(got.data), nalUnits(want.data)) << "frame " << index;
    else
        EXPECT_EQ(got.data, want.data) << "frame " << index;
}

// Frames per track, in order.
std::vector<Written> track(const std::vector<Written> &frames, bool video)
{
    std::vector<Written> out;
    for (const auto &f : frames)
        if ((f.codec <= 2) == video)
            out.push_back(f);
    return out;
}

struct RoundTripCase {
    int videoCodec;
    int audioCodec;
    int rate;
    bool standard; // a codec pair ordinary players know
    const char *videoName;
    const char *audioName;
};

std::string caseName(const ::testing::TestParamInfo<RoundTripCase> &info)
{
    return "v" + std::to_string(info.param.videoCodec) + "_a" + std::to_string(info.param.audioCodec) + "_" +
           std::to_string(info.param.rate);
}

} // namespace

class Mp4RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(Mp4RoundTrip, ReadsBackWhatWasWritten)
{
    const RoundTripCase c = GetParam();
    const auto frames = makeRecording(c.videoCodec, c.audioCodec, c.rate, 100);
    ASSERT_FALSE(frames.empty());
    const std::string path = tempPath("roundtrip_" + caseName({c, 0}) + ".mp4");
    ASSERT_TRUE(writeRecording(path, frames, c.videoCodec, c.audioCodec, c.rate));

    Reader r;
    TQ_MP4FileInfo info;
    std::memset(&info, 0, sizeof info);
    ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, path.c_str(), &info), 0);
    EXPECT_EQ(info.nVideoAVCodecID, c.videoCodec);
    EXPECT_EQ(info.nAudioAVCodeID, c.audioCodec);
    if (c.videoCodec) {
        EXPECT_EQ(info.nVideoWidth, 320);
        EXPECT_EQ(info.nVideoHeight, 240);
    }
    if (c.audioCodec) {
        EXPECT_EQ(info.nAudioSamplerate, c.rate);
        EXPECT_EQ(info.nAudioDatabit, 16);
        EXPECT_EQ(info.nAudioChannels, 1);
    }
    EXPECT_EQ(info.nDurationInSecond, 4);
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    EXPECT_EQ(info.nFileSizeInByte, int(file.tellg()));

    const auto got = readAll(r.handle);
    for (const bool video : {true, false}) {
        SCOPED_TRACE(video ? "video" : "audio");
        const auto want = track(frames, video), have = track(got, video);
        ASSERT_EQ(have.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
            expectSameFrame(have[i], want[i], i);
    }
    // Back to the start, and to a key frame at or before a given second.
    ASSERT_EQ(KVMP4Read_Seek(r.handle, 0), 1);
    const auto again = readAll(r.handle);
    EXPECT_EQ(again.size(), got.size());
    ASSERT_EQ(KVMP4Read_Seek(r.handle, 2), 1);
    const auto fromTwo = readAll(r.handle);
    ASSERT_FALSE(fromTwo.empty());
    const auto firstVideo = track(fromTwo, true);
    if (c.videoCodec) {
        ASSERT_FALSE(firstVideo.empty());
        uint32_t start = frames.front().timeMs;
        for (const auto &f : frames)
            start = std::min(start, f.timeMs);
        EXPECT_TRUE(firstVideo.front().key);
        EXPECT_LE(firstVideo.front().timeMs, start + 2000);
        EXPECT_GE(firstVideo.front().timeMs, start + 900);
    }
    EXPECT_LT(fromTwo.size(), got.size());

    if (c.standard) {
        // What ordinary tools see: the expected streams and the duration.
        int status = 0;
        const std::string probe = runCommand("ffprobe -v error -show_entries stream=codec_name:format=duration "
                                             "-of default=noprint_wrappers=1 '" +
                                                 path + "'",
                                             &status);
        EXPECT_EQ(status, 0) << probe;
        if (c.videoName) {
            EXPECT_NE(probe.find(std::string("codec_name=") + c.videoName), std::string::npos) << probe;
        }
        if (c.audioName) {
            EXPECT_NE(probe.find(std::string("codec_name=") + c.audioName), std::string::npos) << probe;
        }
        const auto at = probe.find("duration=");
        ASSERT_NE(at, std::string::npos) << probe;
        uint32_t first = frames.front().timeMs, last = first;
        for (const auto &f : frames) {
            first = std::min(first, f.timeMs);
            last = std::max(last, f.timeMs);
        }
        EXPECT_NEAR(std::stod(probe.substr(at + 9)), (last - first) / 1000.0, 0.15) << probe;
        // And every frame decodes without complaint.
        const std::string decoded =
            runCommand("ffprobe -v error -show_entries frame=media_type -of csv=p=0 '" + path + "' 2>&1", &status);
        EXPECT_EQ(status, 0);
        size_t videoFrames = 0, audioFrames = 0, otherLines = 0;
        std::istringstream lines(decoded);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("video", 0) == 0)
                ++videoFrames;
            else if (line.rfind("audio", 0) == 0)
                ++audioFrames;
            else if (!line.empty())
                ++otherLines;
        }
        EXPECT_EQ(otherLines, 0u) << decoded;
        EXPECT_EQ(videoFrames, track(frames, true).size());
        EXPECT_EQ(audioFrames > 0, c.audioCodec != 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, Mp4RoundTrip,
    ::testing::Values(
        RoundTripCase{2, 0, 0, true, "h264", nullptr}, RoundTripCase{2, 259, 8000, true, "h264", "aac"},
        RoundTripCase{2, 259, 16000, true, "h264", "aac"}, RoundTripCase{2, 258, 8000, true, "h264", "pcm_alaw"},
        RoundTripCase{2, 258, 16000, true, "h264", "pcm_alaw"}, RoundTripCase{1, 259, 16000, true, "mjpeg", "aac"},
        RoundTripCase{1, 258, 8000, true, "mjpeg", "pcm_alaw"}, RoundTripCase{0, 259, 8000, true, nullptr, "aac"},
        RoundTripCase{2, 257, 8000, false, nullptr, nullptr}, RoundTripCase{2, 257, 16000, false, nullptr, nullptr},
        RoundTripCase{2, 256, 8000, false, nullptr, nullptr}, RoundTripCase{1, 256, 16000, false, nullptr, nullptr},
        RoundTripCase{0, 258, 8000, false, nullptr, nullptr}, RoundTripCase{0, 257, 16000, false, nullptr, nullptr}),
    caseName);

// Sound that starts seconds into a recording keeps its own time stamps.
TEST(Mp4Writer, LateSoundKeepsItsTimeStamps)
{
    for (const uint32_t delay : {2000u, 5000u}) {
        SCOPED_TRACE(delay);
        auto frames = makeRecording(2, 258, 8000, 200);
        std::vector<Written> late;
        for (const auto &f : frames)
            if (f.codec == 2 || f.timeMs >= kBaseMs + delay)
                late.push_back(f);
        const std::string path = tempPath("late_sound.mp4");
        ASSERT_TRUE(writeRecording(path, late, 2, 258, 8000));
        Reader r;
        TQ_MP4FileInfo info{};
        ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, path.c_str(), &info), 0);
        const auto got = readAll(r.handle);
        for (const bool video : {true, false}) {
            const auto want = track(late, video), have = track(got, video);
            ASSERT_EQ(have.size(), want.size());
            for (size_t i = 0; i < want.size(); ++i)
                expectSameFrame(have[i], want[i], i);
        }
    }
}
