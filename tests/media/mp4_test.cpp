#include "Mp4Frames.h"
#include "media/kv_audio_codec.h"
#include "media/kv_mp4.h"
#include "media/stream_frame_head.h"
#include "media_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/select.h>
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

void PrintTo(const RoundTripCase &c, std::ostream *os)
{
    *os << "video " << c.videoCodec << ", audio " << c.audioCodec << " at " << c.rate;
}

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

// A file is as long as its time line, from its first sample to the end of
// its last, whichever track each belongs to: a camera's picture can reach the
// file a second behind its sound, so the tracks need not start or end
// together.
TEST(Mp4Reader, TheLengthSpansEveryTrack)
{
    const struct {
        const char *name;
        uint32_t videoFrom, videoTo, audioFrom, audioTo; // ms after the recording's start
        int seconds;
    } cases[] = {
        {"sound starts late and outlasts the picture", 0, 3000, 2000, 9000, 8},
        {"the picture starts late and outlasts the sound", 3000, 9000, 0, 4000, 8},
        {"sound starts late, the picture lasts throughout", 0, 9000, 5000, 9000, 8},
    };
    const auto frames = makeRecording(2, 258, 8000, 200); // 8 s of each
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Written> cut;
        for (const auto &f : frames) {
            const uint32_t at = f.timeMs - kBaseMs;
            const bool video = f.codec <= 2;
            // The picture starts at a key frame.
            if (video && (at < c.videoFrom || at >= c.videoTo || (track(cut, true).empty() && !f.key)))
                continue;
            if (!video && (at < c.audioFrom || at >= c.audioTo))
                continue;
            cut.push_back(f);
        }
        const std::string path = tempPath("span.mp4");
        ASSERT_TRUE(writeRecording(path, cut, 2, 258, 8000));
        Reader r;
        TQ_MP4FileInfo info{};
        ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, path.c_str(), &info), 0);
        EXPECT_EQ(info.nDurationInSecond, c.seconds);
    }
}

// Frames come out by the time they are due, each track in its own order: a
// fragment of our recordings holds its pictures, then its sound, and an
// ordinary MP4 holds reordered pictures (B-frames) in decode order. A frame
// is due at the latest stamp its track has reached.
TEST(Mp4Reader, FramesComeInTimeOrderAcrossTracks)
{
    const auto frames = makeRecording(2, 258, 8000, 100);
    const std::string ours = tempPath("order_ours.mp4");
    ASSERT_TRUE(writeRecording(ours, frames, 2, 258, 8000));
    const std::string theirs = tempPath("order_ffmpeg.mp4");
    ASSERT_TRUE(writeOrdinaryMp4(theirs, 4));
    const struct {
        const char *name;
        std::string path;
        size_t video, audio;
    } cases[] = {
        {"our recording", ours, 100, track(frames, false).size()},
        {"an MP4 ffmpeg wrote", theirs, 100, 32}, // AAC: 1024 samples a frame
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Reader r;
        TQ_MP4FileInfo info{};
        ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, c.path.c_str(), &info), 0);
        for (const int second : {-1, 2, 0}) { // as opened, then sought
            SCOPED_TRACE(second);
            if (second >= 0) {
                ASSERT_EQ(KVMP4Read_Seek(r.handle, second), 1);
            }
            const auto got = readAll(r.handle);
            ASSERT_FALSE(got.empty());
            if (second <= 0) {
                EXPECT_EQ(track(got, true).size(), c.video);
                EXPECT_GE(track(got, false).size(), c.audio);
            }
            // Stamps after the first frame's, which the priming of AAC may put
            // before zero.
            int64_t due[2] = {INT64_MIN, INT64_MIN}, latest = INT64_MIN, worst = 0;
            for (const auto &f : got) {
                const int64_t at = int32_t(f.timeMs - got.front().timeMs);
                int64_t &own = due[f.codec <= 2 ? 0 : 1];
                own = std::max(own, at);
                worst = std::max(worst, latest - own);
                latest = std::max(latest, own);
            }
            EXPECT_EQ(worst, 0) << "a frame came this many ms behind the other track";
        }
    }
}

namespace {

// How far (ms) a frame came behind the time the other track had reached, by
// the frames' own stamps, after the first frame's (the priming of AAC may
// put sound before zero).
int64_t worstBehind(const std::vector<Written> &frames)
{
    int64_t due[2] = {INT64_MIN, INT64_MIN}, latest = INT64_MIN, worst = 0;
    for (const auto &f : frames) {
        const int64_t at = int32_t(f.timeMs - frames.front().timeMs);
        int64_t &own = due[f.codec <= 2 ? 0 : 1];
        own = std::max(own, at);
        worst = std::max(worst, latest - own);
        latest = std::max(latest, own);
    }
    return worst;
}

} // namespace

// One picture stamped an hour on (a composition offset an hour too large)
// costs at most that picture: every other frame comes with its own stamp, in
// time order across the tracks, where the track's latest stamp made every
// later picture due an hour on, after all the sound. A recording that goes on
// an hour later, both tracks, is in order there too.
TEST(Mp4Reader, OneStampAnHourOffCostsAtMostItsOwnPicture)
{
    const std::string plain = tempPath("stray_plain.mp4"), theirs = tempPath("stray_ffmpeg.mp4");
    ASSERT_TRUE(writeOrdinaryMp4(plain, 4));
    ASSERT_TRUE(remuxMp4(plain, theirs, anHourOnPicture(40)));
    std::vector<Written> plainFrames;
    {
        Reader r;
        TQ_MP4FileInfo info{};
        ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, plain.c_str(), &info), 0);
        plainFrames = readAll(r.handle);
    }
    auto resumed = makeRecording(2, 258, 8000, 100);
    for (auto &f : resumed)
        if (f.timeMs >= kBaseMs + 2000)
            f.timeMs += 3600000;
    const std::string ours = tempPath("resumed_ours.mp4");
    ASSERT_TRUE(writeRecording(ours, resumed, 2, 258, 8000));
    const struct {
        const char *name;
        std::string path;
        std::vector<Written> want;
        size_t stray; // the picture (in decode order) whose stamp is off
    } cases[] = {
        {"an MP4 ffmpeg wrote, its 41st picture an hour on", theirs, plainFrames, 40},
        {"our recording, resumed an hour later", ours, resumed, SIZE_MAX},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Reader r;
        TQ_MP4FileInfo info{};
        ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, c.path.c_str(), &info), 0);
        const auto got = readAll(r.handle);
        const auto pictures = track(got, true), wantPictures = track(c.want, true);
        const auto sound = track(got, false), wantSound = track(c.want, false);
        ASSERT_EQ(pictures.size(), wantPictures.size());
        ASSERT_EQ(sound.size(), wantSound.size());
        for (size_t i = 0; i < pictures.size(); ++i)
            if (i != c.stray)
                expectSameFrame(pictures[i], wantPictures[i], i);
        for (size_t i = 0; i < sound.size(); ++i)
            expectSameFrame(sound[i], wantSound[i], i);
        std::vector<Written> kept; // all but the stray picture
        size_t picture = 0;
        for (const auto &f : got)
            if (f.codec > 2 || picture++ != c.stray)
                kept.push_back(f);
        EXPECT_EQ(worstBehind(kept), 0) << "a frame came this many ms behind the other track";
    }
}

// Pictures stamped far off at a file's start, or a few together, cost at
// most their own pictures: every other frame comes with its own stamp, in
// time order across the tracks, as opened and sought to the start. The
// track's first picture took its stamp as the track's time, and two far
// pictures together moved it there for good, so every later picture came
// after all the sound. Four together are a cut the track follows, there and
// back.
TEST(Mp4Reader, AFewStampsFarOffCostAtMostTheirOwnPictures)
{
    const std::string plain = tempPath("far_plain.mp4");
    ASSERT_TRUE(writeOrdinaryMp4(plain, 4));
    std::vector<Written> plainFrames;
    {
        Reader r;
        TQ_MP4FileInfo info{};
        ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, plain.c_str(), &info), 0);
        plainFrames = readAll(r.handle);
    }
    const auto wantPictures = track(plainFrames, true), wantSound = track(plainFrames, false);
    const struct {
        const char *name;
        int from, count, seconds; // the pictures moved (in decode order), and how far
        bool inTime;              // the moved pictures come stamped within the file's time
        int64_t behindMs;         // the most any other frame may come behind the other track
    } cases[] = {
        {"its first picture an hour on", 0, 1, 3600, true, 0},
        {"its first picture 20 s on", 0, 1, 20, true, 0},
        {"its first two pictures an hour on", 0, 2, 3600, true, 0},
        {"its first three pictures an hour on", 0, 3, 3600, true, 0},
        {"two adjacent pictures an hour on", 40, 2, 3600, true, 0},
        {"three adjacent pictures an hour on", 40, 3, 3600, true, 0},
        {"two adjacent pictures 20 s back", 40, 2, -20, true, 0},
        // The track's time comes back with the pictures after the cut, not
        // from where their reordered neighbours had taken it: a picture's
        // step.
        {"four adjacent pictures an hour on, a cut there and back", 40, 4, 3600, false, 40},
    };
    // Each case on its own: one that fails stops only itself.
    for (const auto &c : cases)
        [&] {
            SCOPED_TRACE(c.name);
            const std::string path = tempPath("far_moved.mp4");
            ASSERT_TRUE(remuxMp4(plain, path, picturesMoved(c.from, c.count, c.seconds)));
            Reader r;
            TQ_MP4FileInfo info{};
            ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, path.c_str(), &info), 0);
            for (const bool sought : {false, true}) {
                SCOPED_TRACE(sought ? "sought to the start" : "as opened");
                if (sought) {
                    ASSERT_EQ(KVMP4Read_Seek(r.handle, 0), 1);
                }
                const auto got = readAll(r.handle);
                const auto pictures = track(got, true), sound = track(got, false);
                ASSERT_EQ(pictures.size(), wantPictures.size());
                ASSERT_EQ(sound.size(), wantSound.size());
                const auto moved = [&c](size_t i) { return i >= size_t(c.from) && i < size_t(c.from + c.count); };
                for (size_t i = 0; i < pictures.size(); ++i) {
                    if (!moved(i)) {
                        expectSameFrame(pictures[i], wantPictures[i], i);
                    } else if (c.inTime) {
                        EXPECT_TRUE(pictures[i].timeMs >= wantSound.front().timeMs &&
                                    pictures[i].timeMs <= wantPictures.back().timeMs + 1000)
                            << "picture " << i << " at " << pictures[i].timeMs;
                    }
                }
                for (size_t i = 0; i < sound.size(); ++i)
                    expectSameFrame(sound[i], wantSound[i], i);
                std::vector<Written> kept; // all but the moved pictures
                size_t picture = 0;
                for (const auto &f : got)
                    if (f.codec > 2 || !moved(picture++))
                        kept.push_back(f);
                EXPECT_LE(worstBehind(kept), c.behindMs) << "a frame came this many ms behind the other track";
            }
        }();
}

// A file from elsewhere keeps no device time: its frames are stamped from a
// second in, so its first picture does not read as unstamped (0) and the
// lead-in of its AAC, before the file's start, stays before that picture
// rather than wrapping to the far end of the clock.
TEST(Mp4Reader, AFileFromElsewhereIsStampedFromASecondIn)
{
    const std::string path = tempPath("stamped_ffmpeg.mp4");
    ASSERT_TRUE(writeOrdinaryMp4(path, 1));
    Reader r;
    TQ_MP4FileInfo info{};
    ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, path.c_str(), &info), 0);
    for (const int second : {-1, 0}) { // as opened, then sought to the start
        SCOPED_TRACE(second);
        if (second >= 0) {
            ASSERT_EQ(KVMP4Read_Seek(r.handle, second), 1);
        }
        const auto got = readAll(r.handle);
        const auto pictures = track(got, true), sound = track(got, false);
        ASSERT_EQ(pictures.size(), 25u);
        ASSERT_FALSE(sound.empty());
        uint32_t firstPicture = UINT32_MAX;
        for (const auto &p : pictures)
            firstPicture = std::min(firstPicture, p.timeMs);
        EXPECT_EQ(firstPicture, 1000u);
        // The lead-in: 1024 samples at 8 kHz before the start.
        EXPECT_EQ(sound.front().timeMs, 1000u - 128u);
        for (const auto &f : got)
            EXPECT_TRUE(f.timeMs >= 1000u - 128u && f.timeMs < 3000u) << f.timeMs;
    }
}

namespace {

std::vector<uint8_t> readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string &path, const uint8_t *data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
}

// Every frame read must be the written one, in order: a prefix per track.
void expectPrefix(const std::vector<Written> &got, const std::vector<Written> &written, size_t minVideo)
{
    const auto wantVideo = track(written, true), haveVideo = track(got, true);
    const auto wantAudio = track(written, false), haveAudio = track(got, false);
    ASSERT_LE(haveVideo.size(), wantVideo.size());
    ASSERT_LE(haveAudio.size(), wantAudio.size());
    EXPECT_GE(haveVideo.size(), minVideo);
    for (size_t i = 0; i < haveVideo.size(); ++i)
        expectSameFrame(haveVideo[i], wantVideo[i], i);
    for (size_t i = 0; i < haveAudio.size(); ++i)
        expectSameFrame(haveAudio[i], wantAudio[i], i);
}

} // namespace

// A writer killed mid-file (a crash, a power cut) leaves a file that reads
// back up to its last whole fragment.
TEST(Mp4Writer, FileOfAKilledWriterStaysReadable)
{
    const auto frames = makeRecording(2, 259, 16000, 150);
    const std::string path = tempPath("killed_writer.mp4");
    std::remove(path.c_str());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        int h = 0;
        KVMP4Write_Create(&h);
        if (KVMP4Write_OpenMp4File(h, path.c_str(), 320, 240, 2, 16000, 1, 259) < 0)
            _exit(1);
        for (const auto &f : frames) {
            if (f.timeMs >= kBaseMs + 4500)
                break;
            if (f.codec == 2)
                KVMP4Write_WriteVideoFrame(h, reinterpret_cast<const char *>(f.data.data()), int(f.data.size()),
                                           int(f.timeMs), f.key);
            else
                KVMP4Write_WriteAudioFrame(h, reinterpret_cast<const char *>(f.data.data()), int(f.data.size()),
                                           int(f.timeMs));
        }
        const char go = 'k';
        if (write(ready[1], &go, 1) != 1)
            _exit(2);
        for (;;)
            pause(); // never closes the file: the parent kills us here
    }
    close(ready[1]);
    fd_set set;
    FD_ZERO(&set);
    FD_SET(ready[0], &set);
    timeval timeout{20, 0};
    const bool signalled = select(ready[0] + 1, &set, nullptr, nullptr, &timeout) == 1;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    ASSERT_TRUE(signalled) << "the writer did not get going";
    ASSERT_TRUE(WIFSIGNALED(status));

    Reader r;
    TQ_MP4FileInfo info{};
    ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, path.c_str(), &info), 0);
    EXPECT_EQ(info.nVideoAVCodecID, 2);
    EXPECT_EQ(info.nAudioAVCodeID, 259);
    EXPECT_GE(info.nDurationInSecond, 3);
    // Key frames every second cut fragments: at least three whole seconds.
    expectPrefix(readAll(r.handle), frames, 75);
    ASSERT_EQ(KVMP4Read_Seek(r.handle, 2), 1);
    EXPECT_FALSE(readAll(r.handle).empty());
}

// A file cut anywhere opens as far as it is whole, or is refused; it never
// gives a wrong frame.
TEST(Mp4Reader, TruncatedFilesReadAsFarAsTheyAreWhole)
{
    const auto frames = makeRecording(2, 258, 8000, 100);
    const std::string path = tempPath("truncate_source.mp4");
    ASSERT_TRUE(writeRecording(path, frames, 2, 258, 8000));
    const auto bytes = readBytes(path);
    ASSERT_GT(bytes.size(), 1000u);
    for (const double fraction : {0.0, 0.001, 0.01, 0.05, 0.3, 0.5, 0.77, 0.95, 0.999}) {
        SCOPED_TRACE(fraction);
        const size_t size = size_t(double(bytes.size()) * fraction);
        const std::string cut = tempPath("truncated.mp4");
        writeBytes(cut, bytes.data(), size);
        Reader r;
        TQ_MP4FileInfo info{};
        const int ret = KVMP4Read_OpenMp4File(r.handle, cut.c_str(), &info);
        if (fraction < 0.01) {
            EXPECT_EQ(ret, KVMP4_ERR_OPEN_FAILED);
            continue;
        }
        if (ret < 0) {
            EXPECT_EQ(ret, KVMP4_ERR_OPEN_FAILED);
            EXPECT_LT(fraction, 0.3);
            continue;
        }
        expectPrefix(readAll(r.handle), frames, fraction >= 0.5 ? 25 : 0);
    }
}

// A file with its index in front (as ffmpeg's faststart writes it) cut off
// (a download broken off, a copy interrupted) plays what its data holds:
// every sample that lies whole before the cut, each track from its start,
// then the end, also after a seek back to the start.
TEST(Mp4Reader, ACutFileWithItsIndexInFrontPlaysWhatItHolds)
{
    const std::string plain = tempPath("cut_plain.mp4"), whole = tempPath("cut_whole.mp4");
    ASSERT_TRUE(writeOrdinaryMp4(plain, 4));
    ASSERT_TRUE(remuxMp4(plain, whole, "-movflags +faststart"));
    const auto bytes = readBytes(whole);
    std::vector<Written> wholeFrames;
    {
        Reader r;
        TQ_MP4FileInfo info{};
        ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, whole.c_str(), &info), 0);
        wholeFrames = readAll(r.handle);
    }
    const auto videoSamples = mp4Samples(whole, true), audioSamples = mp4Samples(whole, false);
    ASSERT_EQ(videoSamples.size(), 100u);
    ASSERT_EQ(track(wholeFrames, true).size(), 100u);
    const auto midSample = videoSamples[50].first + videoSamples[50].second / 2;
    const struct {
        const char *name;
        size_t size;
        size_t minPictures; // the first key frame is large: fewer than the share
    } cases[] = {
        {"cut at 30 %", bytes.size() * 30 / 100, 5},
        {"cut at 60 %", bytes.size() * 60 / 100, 40},
        {"cut at 95 %", bytes.size() * 95 / 100, 90},
        {"cut in the middle of picture 51", size_t(midSample), 50},
    };
    const auto within = [](const std::vector<std::pair<int64_t, int64_t>> &samples, size_t size) {
        size_t n = 0;
        while (n < samples.size() && samples[n].first + samples[n].second <= int64_t(size))
            ++n;
        return n;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cut = tempPath("cut.mp4");
        writeBytes(cut, bytes.data(), c.size);
        Reader r;
        TQ_MP4FileInfo info{};
        ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, cut.c_str(), &info), 0);
        for (const int second : {-1, 0}) { // as opened, then sought to the start
            SCOPED_TRACE(second);
            if (second >= 0) {
                ASSERT_EQ(KVMP4Read_Seek(r.handle, second), 1);
            }
            const auto got = readAll(r.handle);
            std::vector<char> buffer(1 << 20);
            EXPECT_EQ(KVMP4Read_ReadOneFrame(r.handle, buffer.data(), int(buffer.size())), KVMP4_ERR_END_OF_FILE);
            EXPECT_EQ(track(got, true).size(), within(videoSamples, c.size));
            EXPECT_EQ(track(got, false).size(), within(audioSamples, c.size));
            expectPrefix(got, wholeFrames, c.minPictures);
        }
    }
}

TEST(Mp4Reader, BadFilesAndCallsAreRefused)
{
    Reader r;
    TQ_MP4FileInfo info{};
    EXPECT_EQ(KVMP4Read_OpenMp4File(r.handle, nullptr, &info), KVMP4_ERR_NO_FILE_NAME);
    EXPECT_EQ(KVMP4Read_OpenMp4File(r.handle, "", &info), KVMP4_ERR_NO_FILE_NAME);
    EXPECT_EQ(KVMP4Read_OpenMp4File(r.handle, tempPath("no_such_file.mp4").c_str(), &info), KVMP4_ERR_OPEN_FAILED);
    EXPECT_EQ(KVMP4Read_OpenMp4File(r.handle, tempDir().c_str(), &info), KVMP4_ERR_OPEN_FAILED);

    const std::string empty = tempPath("empty.mp4");
    writeBytes(empty, nullptr, 0);
    EXPECT_EQ(KVMP4Read_OpenMp4File(r.handle, empty.c_str(), &info), KVMP4_ERR_OPEN_FAILED);

    std::vector<uint8_t> noise(20000);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t((i * 2654435761u) >> 13);
    const std::string junk = tempPath("junk.mp4");
    writeBytes(junk, noise.data(), noise.size());
    EXPECT_EQ(KVMP4Read_OpenMp4File(r.handle, junk.c_str(), &info), KVMP4_ERR_OPEN_FAILED);

    // A file with a track of a codec we do not carry.
    const std::string mp3 = tempPath("mp3_only.mp4");
    int status = 0;
    runCommand("ffmpeg -nostdin -v error -y -f lavfi -i sine=d=1 -c:a libmp3lame '" + mp3 + "'", &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(KVMP4Read_OpenMp4File(r.handle, mp3.c_str(), &info), KVMP4_ERR_NO_TRACK);

    // No file open.
    char buffer[64];
    EXPECT_LT(KVMP4Read_ReadOneFrame(r.handle, buffer, sizeof buffer), 0);
    EXPECT_EQ(KVMP4Read_Seek(r.handle, 0), 0);
    EXPECT_LT(KVMP4Read_ReadOneFrame(0, buffer, sizeof buffer), 0);
    EXPECT_EQ(KVMP4Read_Seek(0, 0), 0);
    KVMP4Read_CloseMp4File(r.handle);
}

// Garbage inside the media data: frames still come out whole, no crash,
// and a frame larger than the capacity is refused and skipped.
TEST(Mp4Reader, CorruptMediaAndSmallBuffers)
{
    const auto frames = makeRecording(2, 259, 8000, 50);
    const std::string path = tempPath("corrupt_source.mp4");
    ASSERT_TRUE(writeRecording(path, frames, 2, 259, 8000));
    auto bytes = readBytes(path);
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 3000 && i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 131);
    const std::string corrupt = tempPath("corrupt.mp4");
    writeBytes(corrupt, bytes.data(), bytes.size());
    {
        Reader r;
        TQ_MP4FileInfo info{};
        if (KVMP4Read_OpenMp4File(r.handle, corrupt.c_str(), &info) >= 0) {
            const auto got = readAll(r.handle);
            EXPECT_LE(got.size(), frames.size());
        }
    }

    Reader r;
    TQ_MP4FileInfo info{};
    ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, path.c_str(), &info), 0);
    const auto first = frames.front();
    // Room for the header only: refused, and the frame is skipped.
    std::vector<char> small(TQ_STREAM_FRAME_HEAD_SIZE + 4, 0x33);
    EXPECT_EQ(KVMP4Read_ReadOneFrame(r.handle, small.data(), int(small.size()) - 4), KVMP4_ERR_FRAME_TOO_LARGE);
    EXPECT_TRUE(std::all_of(small.end() - 4, small.end(), [](char c) { return c == 0x33; }));
    EXPECT_LT(KVMP4Read_ReadOneFrame(r.handle, small.data(), 10), 0);
    EXPECT_LT(KVMP4Read_ReadOneFrame(r.handle, nullptr, 1000), 0);
    const auto rest = readAll(r.handle);
    EXPECT_EQ(rest.size() + 1, frames.size());
}

TEST(Mp4Writer, BadCallsAreRefused)
{
    const auto clip = makeClip(true, 320, 240, 2, 25);
    ASSERT_EQ(clip.size(), 2u);
    const std::string path = tempPath("writer_bad.mp4");
    struct OpenCase {
        const char *name;
        const char *path;
        int width, height, video, rate, channels, audio;
    };
    const OpenCase cases[] = {
        {"no path", nullptr, 320, 240, 2, 0, 1, 0},
        {"empty path", "", 320, 240, 2, 0, 1, 0},
        {"no tracks", path.c_str(), 320, 240, 0, 0, 1, 0},
        {"unknown video codec", path.c_str(), 320, 240, 3, 0, 1, 0},
        {"zero size", path.c_str(), 0, 240, 2, 0, 1, 0},
        {"unknown audio codec", path.c_str(), 320, 240, 2, 8000, 1, 260},
        {"audio without rate", path.c_str(), 320, 240, 2, 0, 1, 258},
        {"two channels", path.c_str(), 320, 240, 2, 8000, 2, 258},
        {"AAC at an odd rate", path.c_str(), 320, 240, 2, 9000, 1, 259},
        {"folder that does not exist", "/nonexistent-folder/x.mp4", 320, 240, 2, 0, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Writer w;
        EXPECT_LT(KVMP4Write_OpenMp4File(w.handle, c.path, c.width, c.height, c.video, c.rate, c.channels, c.audio), 0);
        EXPECT_NE(KVMP4Write_WriteVideoFrame(w.handle, reinterpret_cast<const char *>(clip[0].data.data()),
                                             int(clip[0].data.size()), 1000, 1),
                  0);
    }

    Writer w;
    ASSERT_GE(KVMP4Write_OpenMp4File(w.handle, path.c_str(), 320, 240, 2, 0, 1, 0), 0);
    const auto *key = reinterpret_cast<const char *>(clip[0].data.data());
    const int keySize = int(clip[0].data.size());
    // Nothing before the first key frame, nothing empty, no sound on a silent file.
    EXPECT_NE(KVMP4Write_WriteVideoFrame(w.handle, reinterpret_cast<const char *>(clip[1].data.data()),
                                         int(clip[1].data.size()), 1000, 0),
              0);
    EXPECT_NE(KVMP4Write_WriteVideoFrame(w.handle, key, 0, 1000, 1), 0);
    EXPECT_NE(KVMP4Write_WriteVideoFrame(w.handle, nullptr, 10, 1000, 1), 0);
    EXPECT_NE(KVMP4Write_WriteAudioFrame(w.handle, key, 100, 1000), 0);
    // A key frame without SPS and PPS cannot start the file.
    const auto idrOnly = clip[0].data;
    std::vector<uint8_t> stripped;
    for (size_t i = 0; i + 4 < idrOnly.size(); ++i)
        if (idrOnly[i] == 0 && idrOnly[i + 1] == 0 && idrOnly[i + 2] == 1 && (idrOnly[i + 3] & 0x1F) == 5) {
            stripped.assign(idrOnly.begin() + long(i), idrOnly.end());
            break;
        }
    ASSERT_FALSE(stripped.empty());
    EXPECT_NE(KVMP4Write_WriteVideoFrame(w.handle, reinterpret_cast<const char *>(stripped.data()),
                                         int(stripped.size()), 1000, 1),
              0);
    // A file closed without a frame is not left behind.
    KVMP4Write_CloseMp4File(w.handle);
    EXPECT_FALSE(std::ifstream(path).good());
    EXPECT_NE(KVMP4Write_WriteVideoFrame(w.handle, key, keySize, 1000, 1), 0);
    EXPECT_NE(KVMP4Write_WriteVideoFrame(0, key, keySize, 1000, 1), 0);

    // The same handle writes the next file after a roll-over.
    ASSERT_GE(KVMP4Write_OpenMp4File(w.handle, path.c_str(), 320, 240, 2, 0, 1, 0), 0);
    EXPECT_EQ(KVMP4Write_WriteVideoFrame(w.handle, key, keySize, 1000, 1), 0);
    KVMP4Write_CloseMp4File(w.handle);
    Reader r;
    TQ_MP4FileInfo info{};
    ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, path.c_str(), &info), 0);
    EXPECT_EQ(readAll(r.handle).size(), 1u);
}

TEST(Mp4, VersionIsPacked)
{
    char text[256] = {0};
    const int v = KVMP4_GetSdkVer(text, sizeof text);
    const std::string expected = std::to_string((v >> 24) & 0xFF) + "." + std::to_string((v >> 16) & 0xFF) + "." +
                                 std::to_string((v >> 8) & 0xFF) + "." + std::to_string(v & 0xFF);
    EXPECT_EQ(text, expected);
    EXPECT_GT(v, 0);
}

// The file carries the stream's own picture size, whatever size the caller
// expected (a camera may announce 1280 x 1080 and send 1920 x 1080).
TEST(Mp4Writer, PictureSizeComesFromTheStream)
{
    const auto clip = makeClip(true, 320, 240, 5, 25);
    const std::string path = tempPath("picture_size.mp4");
    {
        Writer w;
        ASSERT_GE(KVMP4Write_OpenMp4File(w.handle, path.c_str(), 1280, 1080, 2, 0, 1, 0), 0);
        uint32_t t = 5000;
        for (const auto &f : clip) {
            ASSERT_EQ(KVMP4Write_WriteVideoFrame(w.handle, reinterpret_cast<const char *>(f.data.data()),
                                                 int(f.data.size()), int(t), f.key),
                      0);
            t += 40;
        }
        KVMP4Write_CloseMp4File(w.handle);
    }
    Reader r;
    TQ_MP4FileInfo info{};
    ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, path.c_str(), &info), 0);
    EXPECT_EQ(info.nVideoWidth, 320);
    EXPECT_EQ(info.nVideoHeight, 240);
    int status = 0;
    const std::string probe =
        runCommand("ffprobe -v error -show_entries stream=width,height -of csv=p=0 '" + path + "'", &status);
    EXPECT_EQ(probe, "320,240\n");
}

// A camera may send anything as a frame: one that holds no NAL unit is
// refused and every good frame around it reads back.
TEST(Mp4Writer, AFrameWithoutANalUnitCostsThatFrameOnly)
{
    const auto frames = makeRecording(2, 0, 0, 75);
    const std::vector<std::pair<const char *, std::vector<uint8_t>>> bad = {
        {"no start code", {0x65, 0x88, 0x84, 0x00, 0x21}},
        {"bare start code", {0, 0, 0, 1}},
        {"short start code", {0, 0, 1}},
        {"zeros", std::vector<uint8_t>(64, 0)},
        {"one byte", {0x41}},
        {"start code and zeros", {0, 0, 0, 1, 0, 0, 0}},
    };
    const std::string path = tempPath("bad_nal.mp4");
    Writer w;
    ASSERT_GE(KVMP4Write_OpenMp4File(w.handle, path.c_str(), 320, 240, 2, 0, 1, 0), 0);
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto &f = frames[i];
        ASSERT_EQ(KVMP4Write_WriteVideoFrame(w.handle, reinterpret_cast<const char *>(f.data.data()),
                                             int(f.data.size()), int(f.timeMs), f.key),
                  0);
        const auto &b = bad[i % bad.size()];
        SCOPED_TRACE(b.first);
        EXPECT_EQ(KVMP4Write_WriteVideoFrame(w.handle, reinterpret_cast<const char *>(b.second.data()),
                                             int(b.second.size()), int(f.timeMs + 20), i % 25 == 0),
                  KVMP4_ERR_BAD_ARGUMENT);
    }
    KVMP4Write_CloseMp4File(w.handle);

    Reader r;
    TQ_MP4FileInfo info{};
    ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, path.c_str(), &info), 0);
    const auto got = readAll(r.handle);
    ASSERT_EQ(got.size(), frames.size());
    for (size_t i = 0; i < got.size(); ++i)
        expectSameFrame(got[i], frames[i], i);
}

// A frame above the bound is refused by the writer and costs that frame only;
// the reader declares the buffer its largest frame needs.
TEST(Mp4, FrameSizesAreBoundedAndTheLargestIsDeclared)
{
    const auto clip = makeClip(false, 320, 240, 30, 25);
    ASSERT_EQ(clip.size(), 30u);
    const std::string path = tempPath("large_frames.mp4");
    constexpr size_t kLarge = 5u * 1024 * 1024;
    const std::vector<char> tooLarge(size_t(KVMP4_MAX_FRAME_SIZE) + 1, 0);
    {
        Writer w;
        ASSERT_GE(KVMP4Write_OpenMp4File(w.handle, path.c_str(), 320, 240, 1, 0, 1, 0), 0);
        for (size_t i = 0; i < clip.size(); ++i) {
            std::vector<uint8_t> frame = clip[i].data;
            if (i == 10)
                frame.resize(kLarge, 0); // padding after the picture's end
            const int t = int(kBaseMs + 40 * i);
            ASSERT_EQ(KVMP4Write_WriteVideoFrame(w.handle, reinterpret_cast<const char *>(frame.data()),
                                                 int(frame.size()), t, 1),
                      0);
            EXPECT_EQ(KVMP4Write_WriteVideoFrame(w.handle, tooLarge.data(), int(tooLarge.size()), t + 20, 1),
                      KVMP4_ERR_FRAME_TOO_LARGE);
        }
        KVMP4Write_CloseMp4File(w.handle);
    }
    {
        Writer w;
        const std::string sound = tempPath("large_sound.mp4");
        ASSERT_GE(KVMP4Write_OpenMp4File(w.handle, sound.c_str(), 0, 0, 0, 8000, 1, 258), 0);
        EXPECT_EQ(KVMP4Write_WriteAudioFrame(w.handle, tooLarge.data(), int(tooLarge.size()), int(kBaseMs)),
                  KVMP4_ERR_FRAME_TOO_LARGE);
        KVMP4Write_CloseMp4File(w.handle);
    }

    Reader r;
    TQ_MP4FileInfo info{};
    EXPECT_EQ(KVMP4Read_GetLargestFrameSize(r.handle), KVMP4_ERR_NOT_OPEN);
    EXPECT_EQ(KVMP4Read_GetLargestFrameSize(-1), KVMP4_ERR_BAD_HANDLE);
    ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, path.c_str(), &info), 0);
    const int largest = KVMP4Read_GetLargestFrameSize(r.handle);
    EXPECT_EQ(largest, int(TQ_STREAM_FRAME_HEAD_SIZE + kLarge));
    // Too small a buffer passes over the large frame; enough reads them all.
    std::vector<char> small(3145728);
    int read = 0, skipped = 0;
    for (int ret; (ret = KVMP4Read_ReadOneFrame(r.handle, small.data(), int(small.size()))) != KVMP4_ERR_END_OF_FILE;)
        ++(ret == KVMP4_ERR_FRAME_TOO_LARGE ? skipped : read);
    EXPECT_EQ(read, int(clip.size()) - 1);
    EXPECT_EQ(skipped, 1);
    ASSERT_EQ(KVMP4Read_Seek(r.handle, 0), 1);
    const auto all = readAll(r.handle, largest);
    ASSERT_EQ(all.size(), clip.size());
    EXPECT_EQ(all[10].data.size(), kLarge);
}

// The recording on a full disk: the process may write only `limit` bytes to
// a file. What is left behind is either readable or nothing at all.
TEST(Mp4Writer, ARecordingThatCouldNotWriteItsFirstFragmentLeavesNoFile)
{
    const auto frames = makeRecording(2, 0, 0, 150);
    const std::string full = tempPath("disk_full_reference.mp4");
    ASSERT_TRUE(writeRecording(full, frames, 2, 0, 0));
    const auto fullSize = readBytes(full).size();

    struct Case {
        const char *name;
        rlim_t limit;
        bool kept;
    } cases[] = {
        {"nothing fits", 0, false},
        {"the header fits", 600, false},
        {"half of the recording fits", rlim_t(fullSize / 2), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tempPath("disk_full.mp4");
        std::remove(path.c_str());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{c.limit, c.limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(3);
            int h = 0;
            KVMP4Write_Create(&h);
            if (KVMP4Write_OpenMp4File(h, path.c_str(), 320, 240, 2, 0, 1, 0) < 0)
                _exit(1);
            int failures = 0;
            for (const auto &f : frames)
                failures += KVMP4Write_WriteVideoFrame(h, reinterpret_cast<const char *>(f.data.data()),
                                                       int(f.data.size()), int(f.timeMs), f.key) == KVMP4_ERR_WRITE;
            KVMP4Write_Release(&h);
            _exit(failures > 0 ? 0 : 2); // the full disk must show as a write error
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        ASSERT_EQ(std::ifstream(path).good(), c.kept);
        if (c.kept) {
            Reader r;
            TQ_MP4FileInfo info{};
            ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, path.c_str(), &info), 0);
            expectPrefix(readAll(r.handle), frames, 25);
        }
    }
}

namespace {

uint32_t be32(const std::vector<uint8_t> &b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

void putBe(std::vector<uint8_t> &b, size_t at, uint64_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i, v >>= 8)
        b[at + size_t(i)] = uint8_t(v);
}

// Replaces the box at `at` by `box` and fixes the sizes of the boxes around
// it (the only ones whose children are walked: moov, trak, mdia, udta, meta,
// ilst and its entries).
std::vector<uint8_t> replaceBox(const std::vector<uint8_t> &file, size_t at, const std::vector<uint8_t> &box)
{
    std::vector<uint8_t> out(file);
    const size_t oldSize = be32(file, at);
    const int64_t delta = int64_t(box.size()) - int64_t(oldSize);
    size_t pos = 0;
    bool inIlst = false;
    while (pos < at) {
        const size_t size = be32(file, pos);
        if (size < 8)
            return {};
        if (at >= pos + size) {
            pos += size;
            continue;
        }
        putBe(out, pos, uint64_t(int64_t(size) + delta), 4); // an ancestor
        const std::string type(file.begin() + long(pos) + 4, file.begin() + long(pos) + 8);
        const bool wasIlst = inIlst;
        inIlst = type == "ilst";
        pos += type == "meta" && !wasIlst ? 12 : 8;
    }
    out.erase(out.begin() + long(at), out.begin() + long(at + oldSize));
    out.insert(out.begin() + long(at), box.begin(), box.end());
    return out;
}

size_t findBox(const std::vector<uint8_t> &file, const std::string &type, size_t from = 0)
{
    const auto it = std::search(file.begin() + long(from), file.end(), type.begin(), type.end());
    return it == file.end() ? std::string::npos : size_t(it - file.begin()) - 4;
}

} // namespace

// Crafted files: numbers that overflow when read are damage, not a recording.
TEST(Mp4Reader, OverflowingTimesReadAsDamaged)
{
    const auto frames = makeRecording(2, 0, 0, 50);
    const std::string source = tempPath("overflow_source.mp4");
    ASSERT_TRUE(writeRecording(source, frames, 2, 0, 0));
    const auto bytes = readBytes(source);

    // The base time tag's data box holds the first time stamp as text.
    const std::string baseText = std::to_string(frames.front().timeMs);
    const auto textAt = std::search(bytes.begin(), bytes.end(), baseText.begin(), baseText.end());
    ASSERT_NE(textAt, bytes.end());
    const size_t dataBox = size_t(textAt - bytes.begin()) - 16;
    ASSERT_EQ(std::string(bytes.begin() + long(dataBox) + 4, bytes.begin() + long(dataBox) + 8), "data");
    auto withBase = [&](const std::string &text) {
        std::vector<uint8_t> box(bytes.begin() + long(dataBox), bytes.begin() + long(dataBox) + 16);
        box.insert(box.end(), text.begin(), text.end());
        putBe(box, 0, box.size(), 4);
        return replaceBox(bytes, dataBox, box);
    };
    // The video track's media header rewritten as version 1 with a 64-bit duration.
    const size_t mdhd = findBox(bytes, "mdhd");
    ASSERT_NE(mdhd, std::string::npos);
    ASSERT_EQ(bytes[mdhd + 8], 0);
    auto withDuration = [&](uint64_t duration) {
        std::vector<uint8_t> box(44, 0);
        putBe(box, 0, 44, 4);
        std::memcpy(box.data() + 4, "mdhd", 4);
        box[8] = 1;
        putBe(box, 28, be32(bytes, mdhd + 20), 4); // time scale
        putBe(box, 32, duration, 8);
        putBe(box, 40, be32(bytes, mdhd + 28), 4); // language
        return replaceBox(bytes, mdhd, box);
    };

    struct Case {
        const char *name;
        std::vector<uint8_t> file;
        bool opens;
    } cases[] = {
        {"the file as written", bytes, true},
        {"base time rewritten in place", withBase(baseText), true},
        {"base time near 2^63", withBase("9223372036854775000"), false},
        {"base time beyond 64 bits", withBase("99999999999999999999"), false},
        {"negative base time", withBase("-5"), false},
        {"base time above 32 bits", withBase("4294967296"), false},
        {"base time not a number", withBase("12ab"), false},
        {"version 1 duration of a minute", withDuration(60000), true},
        {"version 1 duration near 2^63", withDuration(0x7FFFFFFFFFFFFF00ull), false},
        {"version 1 duration of a million years", withDuration(0x7FFFFFFFFFFFull), false},
        // Read as negative, such a duration is dropped: the fragments tell the truth.
        {"version 1 duration near 2^64", withDuration(0xFFFFFFFFFFFFFFF0ull), true},
        {"version 1 duration of 2^63", withDuration(0x8000000000000000ull), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        const std::string path = tempPath("overflow.mp4");
        writeBytes(path, c.file.data(), c.file.size());
        Reader r;
        TQ_MP4FileInfo info{};
        const int ret = KVMP4Read_OpenMp4File(r.handle, path.c_str(), &info);
        if (!c.opens) {
            EXPECT_EQ(ret, KVMP4_ERR_OPEN_FAILED);
            continue;
        }
        ASSERT_GE(ret, 0);
        EXPECT_GE(info.nDurationInSecond, 1);
        EXPECT_LE(info.nDurationInSecond, 60);
        const auto got = readAll(r.handle);
        ASSERT_EQ(got.size(), frames.size());
        EXPECT_EQ(got.front().timeMs, frames.front().timeMs);
    }
}

// An edit list can start a track at any time; the start counts into the
// length only as far as the file's own tracks reach, so a hostile file shows
// no length of years.
TEST(Mp4Reader, ATrackStartCountsOnlyWithinTheFile)
{
    const auto frames = makeRecording(2, 258, 8000, 200); // 8 s of each
    const std::string source = tempPath("edit_source.mp4");
    ASSERT_TRUE(writeRecording(source, frames, 2, 258, 8000));
    const auto bytes = readBytes(source);
    // The sound track's edit list (the second), rewritten with an empty edit
    // of emptyMs (in the movie's milliseconds) before the sound.
    const size_t elst = findBox(bytes, "elst", findBox(bytes, "elst") + 8);
    ASSERT_NE(elst, std::string::npos);
    auto withSoundLate = [&](uint64_t emptyMs) {
        std::vector<uint8_t> box(56, 0);
        putBe(box, 0, 56, 4);
        std::memcpy(box.data() + 4, "elst", 4);
        box[8] = 1;           // 64-bit entries
        putBe(box, 12, 2, 4); // two of them
        putBe(box, 16, emptyMs, 8);
        putBe(box, 24, ~0ull, 8); // empty
        putBe(box, 32, 1, 2);     // at rate 1
        putBe(box, 36, 0, 8);
        putBe(box, 44, 0, 8); // the sound from its start
        putBe(box, 52, 1, 2);
        return replaceBox(bytes, elst, box);
    };
    const struct {
        const char *name;
        std::vector<uint8_t> file;
        int seconds;
    } cases[] = {
        {"as written", bytes, 8},
        {"the sound 3 s late", withSoundLate(3000), 11},
        {"the sound a day late", withSoundLate(86400000), 8},
        {"the sound 2,000,000,000 s late", withSoundLate(2000000000000ull), 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        const std::string path = tempPath("edit.mp4");
        writeBytes(path, c.file.data(), c.file.size());
        Reader r;
        TQ_MP4FileInfo info{};
        ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, path.c_str(), &info), 0);
        EXPECT_EQ(info.nDurationInSecond, c.seconds);
        EXPECT_EQ(readAll(r.handle).size(), frames.size());
    }
}

namespace {

// Where the `n`th track's box of `type` starts; the movie's own box for -1.
size_t trackBox(const std::vector<uint8_t> &file, int n, const std::string &type)
{
    if (n < 0)
        return findBox(file, type);
    size_t trak = findBox(file, "trak");
    for (int i = 0; i < n && trak != std::string::npos; ++i)
        trak = findBox(file, "trak", trak + 8);
    return trak == std::string::npos ? trak : findBox(file, type, trak + 8);
}

// The file with `bytes` bytes at `offset` into the `n`th track's box of
// `type` set to `value`.
std::vector<uint8_t> withField(const std::vector<uint8_t> &file, int n, const std::string &type, size_t offset,
                               uint64_t value, int bytes)
{
    const size_t at = trackBox(file, n, type);
    if (at == std::string::npos)
        return {};
    std::vector<uint8_t> out(file);
    putBe(out, at + offset, value, bytes);
    return out;
}

// The file with the `n`th track's first decode step `step` ticks long and
// the rest as they were (its steps are all alike).
std::vector<uint8_t> withFirstStep(const std::vector<uint8_t> &file, int n, uint32_t step)
{
    const size_t stts = trackBox(file, n, "stts");
    if (stts == std::string::npos || be32(file, stts + 12) == 0)
        return {};
    const uint32_t count = be32(file, stts + 16), delta = be32(file, stts + 20);
    std::vector<uint8_t> box(32, 0);
    putBe(box, 0, 32, 4);
    std::memcpy(box.data() + 4, "stts", 4);
    putBe(box, 12, 2, 4);
    putBe(box, 16, 1, 4);
    putBe(box, 20, step, 4);
    putBe(box, 24, count - 1, 4);
    putBe(box, 28, delta, 4);
    return replaceBox(file, stts, box);
}

// The file with the `n`th track's edit list one 64-bit edit: `emptyMs` of
// nothing (in the movie's time scale) when not zero, then the track from
// `mediaTime`.
std::vector<uint8_t> withEdit(const std::vector<uint8_t> &file, int n, uint64_t emptyMs, uint64_t mediaTime)
{
    const size_t elst = trackBox(file, n, "elst");
    if (elst == std::string::npos)
        return {};
    const uint32_t edits = emptyMs ? 2 : 1;
    std::vector<uint8_t> box(16 + 20 * edits, 0);
    putBe(box, 0, box.size(), 4);
    std::memcpy(box.data() + 4, "elst", 4);
    box[8] = 1;
    putBe(box, 12, edits, 4);
    size_t at = 16;
    if (emptyMs) {
        putBe(box, at, emptyMs, 8);
        putBe(box, at + 8, ~0ull, 8);
        putBe(box, at + 16, 1, 2);
        at += 20;
    }
    putBe(box, at, 2000, 8); // two seconds of the track
    putBe(box, at + 8, mediaTime, 8);
    putBe(box, at + 16, 1, 2);
    return replaceBox(file, elst, box);
}

// Reads to the end, at most `limit` frames; the count per track, or
// {SIZE_MAX, SIZE_MAX} when the end never came.
std::pair<size_t, size_t> countToTheEnd(int handle, size_t limit)
{
    std::vector<char> buffer(3145728);
    size_t pictures = 0, sound = 0;
    for (size_t i = 0; i < limit; ++i) {
        const int ret = KVMP4Read_ReadOneFrame(handle, buffer.data(), int(buffer.size()));
        if (ret == KVMP4_ERR_END_OF_FILE)
            return {pictures, sound};
        if (ret < 0)
            continue;
        TQ_StreamFrameHead head;
        if (TQ_StreamFrameHead_Read(reinterpret_cast<unsigned char *>(buffer.data()), size_t(ret), &head) == 0)
            ++(head.codec <= 2 ? pictures : sound);
    }
    return {SIZE_MAX, SIZE_MAX};
}

} // namespace

// Hostile files: any time scale, step, composition offset, edit or
// duration a file declares is read without an overflow (the sanitizer build
// halts on one), opened or refused, read to its end and sought anywhere.
// A time scale of 1 or a first step of 2^31 ticks queued a far frame at the
// least time and took the span of the queue from it.
TEST(Mp4Reader, HostileTimesAreReadWithinBounds)
{
    const std::string theirsPath = tempPath("hostile_ffmpeg.mp4");
    ASSERT_TRUE(writeOrdinaryMp4(theirsPath, 2)); // 50 pictures, 17 AAC frames
    const auto theirs = readBytes(theirsPath);
    const auto ownFrames = makeRecording(2, 258, 8000, 50);
    const std::string oursPath = tempPath("hostile_ours.mp4");
    ASSERT_TRUE(writeRecording(oursPath, ownFrames, 2, 258, 8000));
    const auto ours = readBytes(oursPath);
    const size_t ownPictures = track(ownFrames, true).size(), ownSound = track(ownFrames, false).size();
    constexpr uint64_t k63 = 0x7FFFFFFFFFFFFFFFull;

    const struct {
        const char *name;
        std::vector<uint8_t> file;
        size_t pictures, sound; // handed from the start; SIZE_MAX: not asserted
    } cases[] = {
        {"as written", theirs, 50, 17},
        {"video time scale 1", withField(theirs, 0, "mdhd", 20, 1, 4), 50, 17},
        {"sound time scale 1", withField(theirs, 1, "mdhd", 20, 1, 4), 50, 17},
        {"both time scales 1", withField(withField(theirs, 0, "mdhd", 20, 1, 4), 1, "mdhd", 20, 1, 4), 50, 17},
        {"video time scale 0", withField(theirs, 0, "mdhd", 20, 0, 4), SIZE_MAX, SIZE_MAX},
        {"video time scale 2^32-1", withField(theirs, 0, "mdhd", 20, UINT32_MAX, 4), SIZE_MAX, SIZE_MAX},
        {"movie time scale 1", withField(theirs, -1, "mvhd", 20, 1, 4), 50, 17},
        {"movie time scale 0", withField(theirs, -1, "mvhd", 20, 0, 4), SIZE_MAX, SIZE_MAX},
        {"first video step 2^31-1", withFirstStep(theirs, 0, 0x7FFFFFFF), 50, 17},
        {"first video step 2^32-1", withFirstStep(theirs, 0, UINT32_MAX), 50, 17},
        {"first sound step 2^31-1", withFirstStep(theirs, 1, 0x7FFFFFFF), 50, 17},
        {"every video step 2^31-1", withField(theirs, 0, "stts", 20, 0x7FFFFFFF, 4), 50, 17},
        {"every video step 2^32-1", withField(theirs, 0, "stts", 20, UINT32_MAX, 4), 50, 17},
        {"video steps 2^31-1 at time scale 1",
         withField(withField(theirs, 0, "stts", 20, 0x7FFFFFFF, 4), 0, "mdhd", 20, 1, 4), SIZE_MAX, SIZE_MAX},
        {"first composition offset 2^31-1", withField(theirs, 0, "ctts", 20, 0x7FFFFFFF, 4), 50, 17},
        {"first composition offset -2^31",
         withField(withField(theirs, 0, "ctts", 20, 0x80000000u, 4), 0, "ctts", 8, 1, 1), 50, 17},
        {"every video step 2^31-1, first composition offset -2^31",
         withField(withField(withField(theirs, 0, "stts", 20, 0x7FFFFFFF, 4), 0, "ctts", 20, 0x80000000u, 4), 0, "ctts",
                   8, 1, 1),
         50, 17},
        {"video edit from 2^31-1", withField(theirs, 0, "elst", 20, 0x7FFFFFFF, 4), SIZE_MAX, SIZE_MAX},
        {"video edit from 2^63-1", withEdit(theirs, 0, 0, k63), SIZE_MAX, SIZE_MAX},
        {"video edit from -2^63", withEdit(theirs, 0, 0, 0x8000000000000000ull), SIZE_MAX, SIZE_MAX},
        {"video after an empty edit of 2^63-1", withEdit(theirs, 0, k63, 1024), 50, 17},
        {"sound after an empty edit of 2^63-1", withEdit(theirs, 1, k63, 1024), 50, 17},
        {"video after an empty edit of 2^32-1", withEdit(theirs, 0, UINT32_MAX, 1024), 50, 17},
        {"video edit of 2^32-1 ms", withField(theirs, 0, "elst", 16, UINT32_MAX, 4), 50, 17},
        {"video duration 2^32-1", withField(theirs, 0, "mdhd", 24, UINT32_MAX, 4), 50, 17},
        {"movie duration 2^32-1", withField(theirs, -1, "mvhd", 24, UINT32_MAX, 4), 50, 17},
        {"track header duration 2^32-1", withField(theirs, 0, "tkhd", 28, UINT32_MAX, 4), 50, 17},
        {"our recording", ours, ownPictures, ownSound},
        {"our recording, video time scale 1", withField(ours, 0, "mdhd", 20, 1, 4), ownPictures, ownSound},
        {"our recording, sound time scale 1", withField(ours, 1, "mdhd", 20, 1, 4), ownPictures, ownSound},
        {"our recording, video time scale 0", withField(ours, 0, "mdhd", 20, 0, 4), SIZE_MAX, SIZE_MAX},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        const std::string path = tempPath("hostile.mp4");
        writeBytes(path, c.file.data(), c.file.size());
        Reader r;
        TQ_MP4FileInfo info{};
        const int ret = KVMP4Read_OpenMp4File(r.handle, path.c_str(), &info);
        if (ret < 0) {
            EXPECT_EQ(ret, KVMP4_ERR_OPEN_FAILED);
            EXPECT_EQ(c.pictures, SIZE_MAX) << "a file a player can read was refused";
            continue;
        }
        EXPECT_GE(info.nDurationInSecond, 0);
        EXPECT_GT(KVMP4Read_GetLargestFrameSize(r.handle), 0);
        const auto counts = countToTheEnd(r.handle, 10000);
        EXPECT_NE(counts.first, SIZE_MAX) << "the file never ended";
        if (c.pictures != SIZE_MAX) {
            EXPECT_EQ(counts.first, c.pictures);
            EXPECT_GE(counts.second, c.sound);
        }
        for (const int second : {1, 0, 3600, INT_MAX}) {
            SCOPED_TRACE(second);
            KVMP4Read_Seek(r.handle, second);
            EXPECT_NE(countToTheEnd(r.handle, 10000).first, SIZE_MAX) << "the file never ended";
        }
    }
}

// A copy whose edit list moves a track: ffmpeg copying a file with its first
// picture an hour on writes an empty hour before the pictures and the edit
// of that picture alone; a track can also start an hour after the other.
// Every frame is handed, the length is the samples', and a seek anywhere
// within them hands the sound from there on. Such files reported an hour,
// handed a third of their pictures and, after a seek, one sound frame.
TEST(Mp4Reader, AnEditThatMovesATrackAnHourCostsNoFrames)
{
    const std::string plain = tempPath("moved_plain.mp4");
    ASSERT_TRUE(writeOrdinaryMp4(plain, 30)); // 750 pictures, 236 AAC frames
    const std::string firstMoved = tempPath("moved_first.mp4"), videoLate = tempPath("moved_video.mp4");
    ASSERT_TRUE(remuxMp4(plain, firstMoved, picturesMoved(0, 1, 3600)));
    int status = 0;
    runCommand("timeout 120 ffmpeg -nostdin -v error -y -i '" + plain + "' -itsoffset 3600 -i '" + plain +
                   "' -map 1:v -map 0:a -c copy '" + videoLate + "'",
               &status);
    ASSERT_EQ(status, 0);
    const struct {
        const char *name;
        std::string path;
    } cases[] = {
        {"as written", plain},
        {"its first picture an hour on, copied", firstMoved},
        {"the video an hour after its sound", videoLate},
    };
    // Each case on its own: one that fails stops only itself.
    for (const auto &c : cases)
        [&] {
            SCOPED_TRACE(c.name);
            Reader r;
            TQ_MP4FileInfo info{};
            ASSERT_GE(KVMP4Read_OpenMp4File(r.handle, c.path.c_str(), &info), 0);
            EXPECT_EQ(info.nDurationInSecond, 30);
            auto got = readAll(r.handle);
            EXPECT_EQ(track(got, true).size(), 750u);
            EXPECT_GE(track(got, false).size(), 235u);
            for (const int second : {5, 12, 25}) {
                SCOPED_TRACE(second);
                ASSERT_EQ(KVMP4Read_Seek(r.handle, second), 1);
                got = readAll(r.handle);
                const auto sound = track(got, false);
                // 8000 samples a second, 1024 a frame, from the key picture before
                // the time sought (one each 10 s) or the time itself; stamped from
                // a second in.
                EXPECT_GE(sound.size(), size_t((30 - second) * 8000 / 1024));
                if (sound.empty())
                    continue;
                EXPECT_LE(int64_t(sound.front().timeMs), 1000 + second * 1000);
                EXPECT_GE(int64_t(sound.front().timeMs), 1000 + second * 1000 - 10200);
                EXPECT_FALSE(track(got, true).empty());
            }
        }();
}
