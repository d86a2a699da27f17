#include "Mp4Frames.h"
#include "media/kv_video_codec.h"
#include "media_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using namespace mediatest;

namespace {

struct Decoder {
    explicit Decoder(int type = KVVIDEO_DECODER_H264) { created = KVVideo_CreateDecoder(type, &handle); }
    ~Decoder() { KVVideo_DestroyDecoder(&handle); }
    int handle = 0;
    int created = 0;
};

int decode(int handle, const std::vector<uint8_t> &frame, std::vector<uint8_t> &out, int &w, int &h,
           int capacity = KVVIDEO_MAX_I420_SIZE)
{
    out.assign(size_t(capacity), 0);
    int len = capacity;
    const int ret = KVVideo_DecodeFrame(handle, reinterpret_cast<const char *>(frame.data()), int(frame.size()),
                                        reinterpret_cast<char *>(out.data()), &len, &w, &h);
    out.resize(size_t(std::max(len, 0)));
    return ret;
}

} // namespace

TEST(VideoDecoder, CreateAndDestroyHandles)
{
    int h = 0;
    EXPECT_GT(KVVideo_CreateDecoder(KVVIDEO_DECODER_H264, &h), 0);
    EXPECT_GT(h, 0);
    KVVideo_DestroyDecoder(&h);
    EXPECT_EQ(h, 0);
    KVVideo_DestroyDecoder(&h); // a second destroy is harmless
    EXPECT_LT(KVVideo_CreateDecoder(7, &h), 0);
    EXPECT_EQ(h, 0);
    EXPECT_LT(KVVideo_CreateDecoder(KVVIDEO_DECODER_H264, nullptr), 0);
}

struct PictureSize {
    int w, h;
};

// The decoder must give the very pictures FFmpeg's own decode gives, whether
// the decoder's rows are padded (200: not a multiple of its alignment) or not.
TEST(VideoDecoder, H264FramesMatchFfmpegFrameMd5)
{
    for (const PictureSize size : {PictureSize{320, 240}, PictureSize{200, 120}}) {
        SCOPED_TRACE(size.w);
        const auto clip = makeClip(true, size.w, size.h, 60, 25);
        ASSERT_EQ(clip.size(), 60u);
        int keys = 0;
        for (const auto &f : clip)
            keys += f.key;
        EXPECT_EQ(keys, 3); // frames 0, 25, 50
        const std::string path = tempPath("video_md5_clip.h264");
        ASSERT_TRUE(writeFile(path, clip));

        const auto expected = ffmpegFrameMd5(path, "h264");
        ASSERT_EQ(expected.size(), clip.size()) << "ffmpeg did not decode the clip";

        Decoder dec;
        ASSERT_GT(dec.created, 0);
        std::vector<uint8_t> picture;
        for (size_t i = 0; i < clip.size(); ++i) {
            int w = 0, h = 0;
            ASSERT_EQ(decode(dec.handle, clip[i].data, picture, w, h), 1) << "frame " << i;
            EXPECT_EQ(w, size.w);
            EXPECT_EQ(h, size.h);
            ASSERT_EQ(picture.size(), size_t(size.w) * size.h * 3 / 2);
            EXPECT_EQ(md5Hex(picture.data(), picture.size()), expected[i]) << "frame " << i;
        }
    }
}

// Rows go into the output as the decoder finishes them, so every shape of
// stream that could leave the output short or holding another picture must
// still give FFmpeg's own pictures: reordered pictures (B-frames), several
// slices, interlaced macroblock pairs, a size cropped from whole macroblocks,
// and a damaged slice that FFmpeg conceals after its rows were final. The
// output buffer is reused and starts as the previous picture, as a caller's does.
TEST(VideoDecoder, StreamsOfEveryShapeGiveFfmpegsPictures)
{
    struct Shape {
        const char *name;
        const char *size;
        const char *x264;
        enum Damage { None, CutShort, Scrambled } damage; // of frame 7's slices
    };
    const Shape shapes[] = {
        {"B-frames", "320x240", "bframes=3:keyint=12", Shape::None},
        {"four slices", "320x240", "slices=4:bframes=0:keyint=12", Shape::None},
        {"interlaced", "320x240", "interlaced=1:bframes=2:keyint=12", Shape::None},
        {"cropped size", "200x120", "bframes=0:keyint=12", Shape::None},
        {"slice cut short", "320x240", "slices=3:bframes=0:keyint=12", Shape::CutShort},
        {"last slice scrambled", "320x240", "slices=3:bframes=0:keyint=12", Shape::Scrambled},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.name);
        const std::string source = tempPath("video_shape_source.h264");
        int status = 0;
        runCommand("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=" + std::string(shape.size) +
                       ":rate=25 -frames:v 30 -pix_fmt yuv420p -c:v libx264 -preset veryfast -x264-params " +
                       shape.x264 + " -f h264 '" + source + "'",
                   &status);
        ASSERT_EQ(status, 0) << "ffmpeg could not make the clip";
        auto units = readAccessUnits(source);
        ASSERT_EQ(units.size(), 30u);
        if (shape.damage != Shape::None) {
            std::vector<uint8_t> &u = units[7].data;
            std::vector<size_t> starts; // of its slices (NAL start code 00 00 01, type 1)
            for (size_t i = 0; i + 3 < u.size(); ++i)
                if (u[i] == 0 && u[i + 1] == 0 && u[i + 2] == 1 && (u[i + 3] & 0x1f) == 1)
                    starts.push_back(i);
            ASSERT_EQ(starts.size(), 3u);
            if (shape.damage == Shape::CutShort) {
                // The second slice loses its second half: decoding stops inside it.
                const size_t cut = starts[1] + (starts[2] - starts[1]) / 2;
                u.erase(u.begin() + long(cut), u.begin() + long(starts[2]));
            } else {
                // Bytes in the middle of the last slice change: its rows may all
                // be decoded before the error shows and FFmpeg conceals them.
                const size_t middle = starts[2] + (u.size() - starts[2]) / 2;
                for (size_t i = middle; i < middle + 6 && i < u.size(); ++i)
                    u[i] = uint8_t(u[i] ^ 0x5B);
            }
        }
        const std::string path = tempPath("video_shape_clip.h264");
        ASSERT_TRUE(writeFile(path, units));
        const auto expected = ffmpegFrameMd5(path, "h264");
        ASSERT_EQ(expected.size(), units.size());

        Decoder dec;
        ASSERT_GT(dec.created, 0);
        std::vector<uint8_t> out(KVVIDEO_MAX_I420_SIZE, 0x5A);
        std::vector<std::string> got;
        for (const auto &unit : units) {
            int len = KVVIDEO_MAX_I420_SIZE, w = 0, h = 0;
            const int ret =
                KVVideo_DecodeFrame(dec.handle, reinterpret_cast<const char *>(unit.data.data()), int(unit.data.size()),
                                    reinterpret_cast<char *>(out.data()), &len, &w, &h);
            if (ret == 1)
                got.push_back(md5Hex(out.data(), size_t(len)));
        }
        // Pictures still held for reordering at the end are not asked for.
        ASSERT_GE(got.size(), units.size() - 4);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], expected[i]) << "picture " << i;
    }
}

// Fed in decode order with each frame's own time, the decoder hands every
// picture out in presentation order with its own time, FFmpeg's picture, the
// ones it held for reordering too once the stream ended; then it takes the
// stream again, also after a reset halfway.
TEST(VideoDecoder, ReorderedPicturesComeOutWithTheirOwnTimes)
{
    const std::string path = tempPath("video_reordered.mp4");
    int status = 0;
    runCommand("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=320x240:rate=25 -frames:v 30 -pix_fmt yuv420p "
               "-c:v libx264 -preset veryfast -x264-params bframes=3:keyint=12 '" +
                   path + "'",
               &status);
    ASSERT_EQ(status, 0) << "ffmpeg could not make the file";
    const auto expected = ffmpegFrameMd5(path, "mov");
    ASSERT_EQ(expected.size(), 30u);

    const std::vector<Mp4Frame> frames = readMp4Frames(path); // decode order, each with its own time
    ASSERT_EQ(frames.size(), 30u);
    ASSERT_FALSE(std::is_sorted(frames.begin(), frames.end(), [](const Mp4Frame &a, const Mp4Frame &b) {
        return a.head.timeStamp < b.head.timeStamp;
    })) << "the file holds no reordered pictures";

    Decoder dec;
    ASSERT_GT(dec.created, 0);
    std::vector<char> out(KVVIDEO_MAX_I420_SIZE);
    struct Picture {
        std::string md5;
        uint32_t stamp;
    };
    const auto decode = [&](const Mp4Frame *frame, std::vector<Picture> &got) {
        int len = KVVIDEO_MAX_I420_SIZE, w = 0, h = 0;
        uint32_t stamp = 0;
        const int ret = KVVideo_DecodeTimedFrame(dec.handle, frame ? frame->payload.data() : nullptr,
                                                 frame ? int(frame->payload.size()) : 0,
                                                 frame ? frame->head.timeStamp : 0, out.data(), &len, &w, &h, &stamp);
        if (ret == 1)
            got.push_back({md5Hex(reinterpret_cast<const uint8_t *>(out.data()), size_t(len)), stamp});
        return ret;
    };
    const auto playFrom = [&](size_t first, std::vector<Picture> &got) {
        for (size_t i = first; i < frames.size(); ++i)
            ASSERT_GE(decode(&frames[i], got), 0) << "frame " << i;
        for (int held = 0; held < 32 && decode(nullptr, got) == 1; ++held) {
        }
        EXPECT_EQ(decode(nullptr, got), 0);
    };
    for (const char *pass : {"first", "again"}) {
        SCOPED_TRACE(pass);
        std::vector<Picture> got;
        playFrom(0, got);
        ASSERT_EQ(got.size(), 30u);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].md5, expected[i]) << "picture " << i;
            EXPECT_EQ(int32_t(got[i].stamp - got[0].stamp), int32_t(40 * i)) << "picture " << i;
        }
    }
    // Halfway, then from the second key frame: the pictures held are dropped.
    std::vector<Picture> half;
    for (size_t i = 0; i < 8; ++i)
        ASSERT_GE(decode(&frames[i], half), 0);
    KVVideo_ResetDecoder(dec.handle);
    std::vector<Picture> got;
    playFrom(12, got);
    ASSERT_EQ(got.size(), 18u);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].md5, expected[12 + i]) << "picture " << 12 + i;
}

// A frame larger than any before it (a 1080p key frame after small ones)
// still decodes whole, and small ones after it too.
TEST(VideoDecoder, AFrameLargerThanAnyBeforeDecodes)
{
    const auto small = makeClip(true, 160, 120, 2, 25);
    ASSERT_EQ(small.size(), 2u);
    // A noisy 1080p picture at a fine quantiser: a key frame of some megabytes.
    const std::string source = tempPath("video_large_source.h264");
    int status = 0;
    runCommand("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=1920x1080 -vf noise=alls=60:allf=t "
               "-frames:v 1 -pix_fmt yuv420p -c:v libx264 -preset ultrafast -qp 4 -f h264 '" +
                   source + "'",
               &status);
    ASSERT_EQ(status, 0) << "ffmpeg could not make the frame";
    const auto large = readAccessUnits(source);
    ASSERT_EQ(large.size(), 1u);
    ASSERT_GT(large[0].data.size(), 1024u * 1024) << "the large frame must outgrow the first packet buffers";
    const std::string path = tempPath("video_large_frame.h264");
    ASSERT_TRUE(writeFile(path, large));
    const auto expected = ffmpegFrameMd5(path, "h264");
    ASSERT_EQ(expected.size(), 1u);

    Decoder dec;
    std::vector<uint8_t> picture;
    int w = 0, h = 0;
    EXPECT_EQ(decode(dec.handle, small[0].data, picture, w, h), 1);
    EXPECT_EQ(decode(dec.handle, large[0].data, picture, w, h), 1);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(md5Hex(picture.data(), picture.size()), expected[0]);
    EXPECT_EQ(decode(dec.handle, small[0].data, picture, w, h), 1);
    EXPECT_EQ(decode(dec.handle, small[1].data, picture, w, h), 1);
    EXPECT_EQ(w, 160);
}

// Every key frame carries SPS and PPS, so a decoder may start at any of them.
TEST(VideoDecoder, EveryKeyFrameStartsADecoder)
{
    const auto clip = makeClip(true, 160, 120, 30, 10);
    ASSERT_EQ(clip.size(), 30u);
    for (size_t start = 0; start < clip.size(); start += 10) {
        ASSERT_TRUE(clip[start].key);
        Decoder dec;
        std::vector<uint8_t> picture;
        int w = 0, h = 0;
        EXPECT_EQ(decode(dec.handle, clip[start].data, picture, w, h), 1) << "key frame " << start;
        EXPECT_EQ(w, 160);
    }
}

// JPEG planes come out as stored (full-range 4:2:0), not range-converted.
TEST(VideoDecoder, JpegFramesMatchFfmpegFrameMd5)
{
    const auto clip = makeClip(false, 176, 144, 5);
    ASSERT_EQ(clip.size(), 5u);
    Decoder dec(KVVIDEO_DECODER_JPEG);
    ASSERT_GT(dec.created, 0);
    std::vector<uint8_t> picture;
    for (size_t i = 0; i < clip.size(); ++i) {
        EXPECT_TRUE(clip[i].key);
        const std::string path = tempPath("video_md5_" + std::to_string(i) + ".jpg");
        ASSERT_TRUE(writeFile(path, {clip[i]}));
        const auto expected = ffmpegFrameMd5(path, "mjpeg", "yuvj420p");
        ASSERT_EQ(expected.size(), 1u);
        int w = 0, h = 0;
        ASSERT_EQ(decode(dec.handle, clip[i].data, picture, w, h), 1);
        EXPECT_EQ(w, 176);
        EXPECT_EQ(h, 144);
        EXPECT_EQ(md5Hex(picture.data(), picture.size()), expected[0]) << "frame " << i;
    }
}

// Bad input gives a result <= 0, writes nothing outside the buffer and
// leaves the decoder usable for the next good frame.
TEST(VideoDecoder, BadInputIsRefused)
{
    const auto clip = makeClip(true, 320, 240, 2, 25);
    ASSERT_EQ(clip.size(), 2u);
    const auto &key = clip[0].data;
    std::vector<uint8_t> garbage(4000);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 7919 % 251);
    std::vector<uint8_t> cut(key.begin(), key.begin() + long(key.size() / 3));

    struct Case {
        const char *name;
        std::vector<uint8_t> frame;
        int capacity;
    };
    const Case cases[] = {
        {"zero length", {}, KVVIDEO_MAX_I420_SIZE},
        {"garbage", garbage, KVVIDEO_MAX_I420_SIZE},
        {"truncated key frame", cut, KVVIDEO_MAX_I420_SIZE},
        {"picture larger than capacity", key, 320 * 240 * 3 / 2 - 1},
        {"no capacity", key, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Decoder dec;
        // Guard bytes after the capacity must stay untouched.
        std::vector<uint8_t> out(size_t(c.capacity) + 64, 0xA5);
        int len = c.capacity, w = -1, h = -1;
        const int ret = KVVideo_DecodeFrame(dec.handle, reinterpret_cast<const char *>(c.frame.data()),
                                            int(c.frame.size()), reinterpret_cast<char *>(out.data()), &len, &w, &h);
        if (std::string(c.name) != "truncated key frame") {
            EXPECT_LE(ret, 0);
            EXPECT_EQ(len, 0);
        }
        for (size_t i = size_t(c.capacity); i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xA5) << "written past the capacity at " << i;
        std::vector<uint8_t> picture;
        EXPECT_EQ(decode(dec.handle, key, picture, w, h), 1) << "decoder unusable afterwards";
    }
    int len = 100;
    char out[100];
    EXPECT_LT(KVVideo_DecodeFrame(0, reinterpret_cast<const char *>(key.data()), int(key.size()), out, &len, nullptr,
                                  nullptr),
              0);
    EXPECT_LT(KVVideo_DecodeFrame(987654, reinterpret_cast<const char *>(key.data()), int(key.size()), out, &len,
                                  nullptr, nullptr),
              0);
}

// Known colours through the BT.601 limited-range formulas, within +-3.
TEST(I420ToRgb, KnownPatternWithinThree)
{
    struct Yuv {
        int y, u, v;
    };
    const Yuv blocks[] = {{235, 128, 128}, {16, 128, 128}, {81, 90, 240},   {145, 54, 34},
                          {41, 240, 110},  {170, 166, 16}, {126, 128, 128}, {60, 100, 200}};
    for (const int width : {128, 88}) { // 88: rows that are not a multiple of the SIMD block
        SCOPED_TRACE(width);
        const int height = 34, block = width / 8;
        const int cw = width / 2, ch = height / 2;
        std::vector<uint8_t> i420(size_t(width) * height * 3 / 2);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                i420[size_t(r) * width + c] = uint8_t(blocks[std::min(c / block, 7)].y);
        for (int r = 0; r < ch; ++r)
            for (int c = 0; c < cw; ++c) {
                const Yuv &b = blocks[std::min(c * 2 / block, 7)];
                i420[size_t(width) * height + size_t(r) * cw + c] = uint8_t(b.u);
                i420[size_t(width) * height + size_t(cw) * ch + size_t(r) * cw + c] = uint8_t(b.v);
            }
        const int rgbSize = width * height * 3;
        std::vector<uint8_t> rgb(size_t(rgbSize) + 64, 0x5A);
        int len = rgbSize;
        ASSERT_EQ(KVVideo_I420ToRGB24(reinterpret_cast<const char *>(i420.data()), int(i420.size()),
                                      reinterpret_cast<char *>(rgb.data()), &len, width, height),
                  1);
        EXPECT_EQ(len, rgbSize);
        for (size_t i = size_t(rgbSize); i < rgb.size(); ++i)
            ASSERT_EQ(rgb[i], 0x5A) << "written past the picture";
        auto clamp = [](double v) { return std::min(255.0, std::max(0.0, v)); };
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) {
                // Chroma is interpolated across a block edge: check the inside.
                if (c % block < 2 || c % block >= block - 2)
                    continue;
                const Yuv &b = blocks[std::min(c / block, 7)];
                const double y = 1.164 * (b.y - 16), u = b.u - 128, v = b.v - 128;
                const double expected[3] = {clamp(y + 1.596 * v), clamp(y - 0.392 * u - 0.813 * v),
                                            clamp(y + 2.017 * u)};
                for (int k = 0; k < 3; ++k)
                    ASSERT_NEAR(rgb[(size_t(r) * width + c) * 3 + k], expected[k], 3.0)
                        << "row " << r << " column " << c << " channel " << k;
            }
    }
}

TEST(I420ToRgb, RefusesShortInputAndSmallCapacity)
{
    const int w = 64, h = 48;
    std::vector<uint8_t> i420(size_t(w) * h * 3 / 2, 128);
    std::vector<uint8_t> rgb(size_t(w) * h * 3 + 16, 0x5A);
    int len = w * h * 3 - 1;
    EXPECT_LT(KVVideo_I420ToRGB24(reinterpret_cast<const char *>(i420.data()), int(i420.size()),
                                  reinterpret_cast<char *>(rgb.data()), &len, w, h),
              0);
    EXPECT_EQ(len, 0);
    len = w * h * 3;
    EXPECT_LT(KVVideo_I420ToRGB24(reinterpret_cast<const char *>(i420.data()), int(i420.size()) - 1,
                                  reinterpret_cast<char *>(rgb.data()), &len, w, h),
              0);
    len = w * h * 3;
    EXPECT_LT(KVVideo_I420ToRGB24(reinterpret_cast<const char *>(i420.data()), int(i420.size()),
                                  reinterpret_cast<char *>(rgb.data()), &len, 0, h),
              0);
    EXPECT_TRUE(std::all_of(rgb.begin(), rgb.end(), [](uint8_t b) { return b == 0x5A; }));
}

// The picture ends where the readable memory ends: every width and height
// converts without touching the page after it.
TEST(I420ToRgb, ReadsNothingPastItsInput)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t span = 16 * page;
    auto *base =
        static_cast<uint8_t *>(mmap(nullptr, span + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(base, MAP_FAILED);
    ASSERT_EQ(mprotect(base + span, page, PROT_NONE), 0);
    std::vector<uint8_t> rgb;
    for (int w = 1; w <= 40; ++w)
        for (int h = 1; h <= 6; ++h) {
            const size_t cw = size_t(w + 1) / 2, ch = size_t(h + 1) / 2;
            const size_t size = size_t(w) * size_t(h) + 2 * cw * ch;
            uint8_t *in = base + span - size;
            std::fill(in, in + size, uint8_t(128));
            std::fill(in, in + size_t(w) * size_t(h), uint8_t(200));
            rgb.assign(size_t(w) * size_t(h) * 3, 0);
            int len = int(rgb.size());
            ASSERT_EQ(KVVideo_I420ToRGB24(reinterpret_cast<const char *>(in), int(size),
                                          reinterpret_cast<char *>(rgb.data()), &len, w, h),
                      1)
                << w << " x " << h;
            ASSERT_EQ(len, w * h * 3);
            // Grey 200 with neutral colour: every channel near 214 (limited range).
            for (const uint8_t v : rgb)
                ASSERT_NEAR(v, 214, 3) << w << " x " << h;
        }
    munmap(base, span + page);
}
