// The emulator's pictures and sound decode through the client's media layer.
#include "emulator/config.h"
#include "emulator/frame_source.h"

#include "media/kv_audio_codec.h"
#include "media/kv_video_codec.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Decodes every frame of a loop; returns how many gave a picture of w x h.
int decodeLoop(const emulator::VideoLoop &loop, int w, int h)
{
    int dec = 0;
    EXPECT_GT(KVVideo_CreateDecoder(1, &dec), 0);
    std::vector<char> out(4478976);
    int pictures = 0;
    for (const auto &f : loop.frames) {
        int len = static_cast<int>(out.size()), pw = 0, ph = 0;
        if (KVVideo_DecodeFrame(dec, reinterpret_cast<const char *>(f.data.data()), static_cast<int>(f.data.size()),
                                out.data(), &len, &pw, &ph) > 0 &&
            pw == w && ph == h)
            ++pictures;
    }
    KVVideo_DestroyDecoder(&dec);
    return pictures;
}

} // namespace

TEST(EmulatorMedia, VideoLoopsDecodeAtTheirResolution)
{
    auto source = emulator::defaultFrameSource();
    for (int codec : {2, 1}) {
        auto loop = source->video(codec, 0, 10, 5);
        ASSERT_TRUE(loop) << codec;
        EXPECT_EQ(loop->codec, codec);
        ASSERT_FALSE(loop->frames.empty());
        EXPECT_TRUE(loop->frames.front().key);
        if (codec == 2) {
            // Whole key intervals, so the loop restarts on a key frame.
            EXPECT_EQ(loop->frames.size() % 5, 0u);
            EXPECT_EQ(std::count_if(loop->frames.begin(), loop->frames.end(), [](auto &f) { return f.key; }),
                      static_cast<long>(loop->frames.size() / 5));
        } else {
            EXPECT_EQ(loop->frames.front().data[0], 0xff);
            EXPECT_EQ(loop->frames.front().data[1], 0xd8);
        }
        if (codec == 2) {
            // A decoder may hold one frame back.
            EXPECT_GE(decodeLoop(*loop, 160, 120), static_cast<int>(loop->frames.size()) - 1);
        }
    }
    // The same settings share one loop.
    EXPECT_EQ(source->video(2, 0, 10, 5), source->video(2, 0, 10, 5));
    EXPECT_FALSE(source->video(7, 0, 10, 5));
    const auto jpeg = source->snapshot(1);
    ASSERT_GT(jpeg.size(), 2u);
    EXPECT_EQ(jpeg[0], 0xff);
    EXPECT_EQ(jpeg[1], 0xd8);
}

TEST(EmulatorMedia, ToneLoopsDecodeInEveryCodec)
{
    auto source = emulator::defaultFrameSource();
    for (int codec = 256; codec <= 259; ++codec) {
        for (int rate : {8000, 16000}) {
            auto loop = source->audio(codec, rate);
            ASSERT_TRUE(loop) << codec << " " << rate;
            ASSERT_FALSE(loop->blocks.empty());
            EXPECT_GT(loop->blockMs, 0);
            std::vector<std::int16_t> pcm;
            for (const auto &b : loop->blocks) {
                auto part = source->decodeTalk(codec, rate, b.data(), b.size());
                pcm.insert(pcm.end(), part.begin(), part.end());
            }
            ASSERT_GT(pcm.size(), 1000u) << codec;
            double energy = 0;
            for (auto s : pcm)
                energy += double(s) * s;
            const double rms = std::sqrt(energy / pcm.size());
            EXPECT_GT(rms, 2000.0) << codec << " " << rate; // a tone of amplitude 8000 has an RMS near 5700
        }
    }
    EXPECT_FALSE(source->audio(300, 8000));
}
