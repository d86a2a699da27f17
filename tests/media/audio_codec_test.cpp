#include "media/kv_audio_codec.h"
#include "media_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace mediatest;

namespace {

struct Codec {
    explicit Codec(int type) { KVAudio_Create(type, &handle); }
    ~Codec() { KVAudio_Destroy(&handle); }
    int handle = 0;
};

// PCM block of the talk thread for each codec.
int talkBlock(int type)
{
    return type == KVAUDIO_G726 ? 960 : type == KVAUDIO_G711A ? 320 : 1024;
}

std::vector<std::vector<uint8_t>> encodeAll(int handle, const std::vector<int16_t> &pcm, int blockBytes)
{
    std::vector<std::vector<uint8_t>> frames;
    const auto *bytes = reinterpret_cast<const char *>(pcm.data());
    const size_t total = pcm.size() * 2;
    for (size_t pos = 0; pos + size_t(blockBytes) <= total; pos += size_t(blockBytes)) {
        std::vector<uint8_t> out(1024);
        int len = 1024;
        const int ret = KVAudio_Encode(handle, bytes + pos, blockBytes, reinterpret_cast<char *>(out.data()), &len);
        EXPECT_GE(ret, 0);
        EXPECT_LE(len, 1024);
        if (ret > 0) {
            EXPECT_EQ(ret, len);
            out.resize(size_t(len));
            frames.push_back(out);
        }
    }
    return frames;
}

std::vector<int16_t> decodeAll(int handle, int type, const std::vector<std::vector<uint8_t>> &frames)
{
    std::vector<int16_t> pcm;
    for (const auto &f : frames) {
        const int capacity = KVAudio_DecodeCapacity(type, reinterpret_cast<const char *>(f.data()), int(f.size()));
        std::vector<int16_t> out(size_t(capacity) / 2 + 1);
        int len = capacity;
        const int ret = KVAudio_Decode(handle, reinterpret_cast<const char *>(f.data()), int(f.size()),
                                       reinterpret_cast<char *>(out.data()), &len);
        EXPECT_GT(ret, 0);
        EXPECT_GT(len, 0);
        EXPECT_LE(len, capacity);
        pcm.insert(pcm.end(), out.begin(), out.begin() + std::max(len, 0) / 2);
    }
    return pcm;
}

struct ToneCase {
    int type;
    int rate;
    double minSnrDb;
};

void PrintTo(const ToneCase &c, std::ostream *os)
{
    *os << "type " << c.type << " at " << c.rate << " Hz, above " << c.minSnrDb << " dB";
}

} // namespace

// A 1 kHz tone at half scale through each codec, its delay found by search.
// Each bound sits a few dB under what the codec reaches by its nature, so a
// broken setup (wrong rate, wrong bit depth, lost blocks) falls well below it:
//  - G.711 A-law: a 13-segment log quantiser, about 38 dB for a loud tone
//    (measured 37); bound 33.
//  - IMA ADPCM, 4 bits: the step adapts per sample, but at 8 samples a cycle
//    the tone keeps it hunting: measured 20.5 at 8000 Hz, 28.6 at 16000 Hz;
//    bound 17 (a 3-bit or misaligned stream stays under 12).
//  - G.726 at 2 bits: four levels a sample, rescued by its adaptive
//    predictor on a steady tone: measured 23; bound 15.
//  - AAC-LC at 24/32 kbit/s: a pure tone fits a transform coder well
//    (measured 30 to 66), but it is perceptual, not waveform-exact; bound 20.
std::string toneCaseName(const ::testing::TestParamInfo<ToneCase> &info)
{
    static const char *const names[] = {"", "ImaAdpcm", "G726", "G711A", "Aac"};
    return std::string(names[info.param.type]) + "_" + std::to_string(info.param.rate);
}

class AudioTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(AudioTone, RoundTripsAToneAboveItsSnrBound)
{
    const ToneCase c = GetParam();
    Codec codec(c.type);
    ASSERT_GT(codec.handle, 0);
    ASSERT_EQ(KVAudio_SetEncodeSampleRate(codec.handle, c.rate), 0);
    const auto reference = tone(c.rate, 1000.0, 2.0, 16000.0);
    const auto frames = encodeAll(codec.handle, reference, talkBlock(c.type));
    ASSERT_FALSE(frames.empty());
    const auto decoded = decodeAll(codec.handle, c.type, frames);
    ASSERT_GT(decoded.size(), reference.size() / 2);
    int lag = 0;
    const double snr = snrDb(reference, decoded, 4096, c.rate / 10, &lag);
    RecordProperty("snr_db", std::to_string(snr));
    EXPECT_GT(snr, c.minSnrDb) << "lag " << lag;
}

INSTANTIATE_TEST_SUITE_P(Codecs, AudioTone,
                         ::testing::Values(ToneCase{KVAUDIO_IMA_ADPCM, 8000, 17},
                                           ToneCase{KVAUDIO_IMA_ADPCM, 16000, 17}, ToneCase{KVAUDIO_G726, 8000, 15},
                                           ToneCase{KVAUDIO_G726, 16000, 15}, ToneCase{KVAUDIO_G711A, 8000, 33},
                                           ToneCase{KVAUDIO_G711A, 16000, 33}, ToneCase{KVAUDIO_AAC, 8000, 20},
                                           ToneCase{KVAUDIO_AAC, 16000, 20}),
                         toneCaseName);

// Every talk block size goes through every codec in blocks of at most 1024 bytes.
TEST(AudioCodec, TalkBlockSizesEncodeToAtMost1024Bytes)
{
    for (int type = KVAUDIO_IMA_ADPCM; type <= KVAUDIO_AAC; ++type)
        for (const int rate : {8000, 16000})
            for (const int block : {1024, 960, 320}) {
                SCOPED_TRACE(::testing::Message() << "type " << type << " rate " << rate << " block " << block);
                Codec codec(type);
                ASSERT_EQ(KVAudio_SetEncodeSampleRate(codec.handle, rate), 0);
                const auto pcm = tone(rate, 1000.0, 1.0);
                const auto frames = encodeAll(codec.handle, pcm, block);
                size_t total = 0;
                for (const auto &f : frames)
                    total += f.size();
                EXPECT_FALSE(frames.empty());
                EXPECT_GT(total, 0u);
            }
}

// The talk thread encodes while the live audio thread decodes on one handle.
TEST(AudioCodec, EncodeAndDecodeRunTogetherOnOneHandle)
{
    for (int type = KVAUDIO_IMA_ADPCM; type <= KVAUDIO_AAC; ++type) {
        SCOPED_TRACE(type);
        const auto pcm = tone(8000, 1000.0, 2.0);
        std::vector<std::vector<uint8_t>> stream, expectedFrames;
        std::vector<int16_t> expectedPcm;
        {
            Codec a(type), b(type);
            stream = encodeAll(a.handle, pcm, talkBlock(type));
            expectedFrames = encodeAll(b.handle, pcm, talkBlock(type));
            expectedPcm = decodeAll(b.handle, type, stream);
        }
        Codec shared(type);
        std::vector<std::vector<uint8_t>> encoded;
        std::vector<int16_t> decoded;
        std::thread encoder([&] { encoded = encodeAll(shared.handle, pcm, talkBlock(type)); });
        std::thread decoder([&] { decoded = decodeAll(shared.handle, type, stream); });
        encoder.join();
        decoder.join();
        EXPECT_EQ(encoded, expectedFrames);
        EXPECT_EQ(decoded, expectedPcm);
    }
}

TEST(AudioCodec, BadInputIsRefused)
{
    for (int type = KVAUDIO_IMA_ADPCM; type <= KVAUDIO_AAC; ++type) {
        SCOPED_TRACE(type);
        Codec codec(type);
        const auto pcm = tone(8000, 1000.0, 0.5);
        auto frames = encodeAll(codec.handle, pcm, 1024);
        ASSERT_FALSE(frames.empty());
        const auto &good = frames.back();
        std::vector<uint8_t> garbage(200);
        for (size_t i = 0; i < garbage.size(); ++i)
            garbage[i] = uint8_t(i * 31 + 7);

        std::vector<uint8_t> out(64 + 4096, 0xA5);
        // Zero length and a null frame.
        int len = 4096;
        EXPECT_LT(KVAudio_Decode(codec.handle, reinterpret_cast<const char *>(good.data()), 0,
                                 reinterpret_cast<char *>(out.data()), &len),
                  0);
        EXPECT_EQ(len, 0);
        len = 4096;
        EXPECT_LT(KVAudio_Decode(codec.handle, nullptr, 10, reinterpret_cast<char *>(out.data()), &len), 0);
        // A capacity too small for the frame: refused, nothing past it written.
        len = 8;
        EXPECT_LE(KVAudio_Decode(codec.handle, reinterpret_cast<const char *>(good.data()), int(good.size()),
                                 reinterpret_cast<char *>(out.data()), &len),
                  0);
        EXPECT_EQ(len, 0);
        for (size_t i = 8; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xA5);
        // Garbage and a cut frame: no crash, no write past the capacity.
        for (const auto &bad : {garbage, std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2))}) {
            len = 4096;
            KVAudio_Decode(codec.handle, reinterpret_cast<const char *>(bad.data()), int(bad.size()),
                           reinterpret_cast<char *>(out.data()), &len);
            EXPECT_LE(len, 4096);
            for (size_t i = 4096; i < out.size(); ++i)
                ASSERT_EQ(out[i], 0xA5);
        }
        // Encoding: odd length, zero length, an output too small.
        char small[4];
        len = 1024;
        EXPECT_LT(KVAudio_Encode(codec.handle, reinterpret_cast<const char *>(pcm.data()), 0, small, &len), 0);
        len = 1024;
        EXPECT_LT(KVAudio_Encode(codec.handle, reinterpret_cast<const char *>(pcm.data()), 101, small, &len), 0);
        len = 1;
        int ret = 0;
        for (int i = 0; i < 8 && ret >= 0; ++i)
            ret = KVAudio_Encode(codec.handle, reinterpret_cast<const char *>(pcm.data()), 1024, small, &len);
        EXPECT_LT(ret, 0);
        EXPECT_EQ(len, 0);
    }
    int h = 0;
    EXPECT_LT(KVAudio_Create(0, &h), 0);
    EXPECT_LT(KVAudio_Create(5, &h), 0);
    EXPECT_EQ(h, 0);
    char out[16];
    int len = 16;
    EXPECT_LT(KVAudio_Decode(4242424, "abc", 3, out, &len), 0);
    EXPECT_LT(KVAudio_SetEncodeSampleRate(4242424, 8000), 0);
}

// A block of several short ADTS frames (the encoder's own silence) decodes
// whole into the capacity promised for it.
TEST(AudioCodec, AacBlocksOfShortFramesFitThePromisedCapacity)
{
    for (const int rate : {8000, 16000}) {
        SCOPED_TRACE(rate);
        Codec codec(KVAUDIO_AAC);
        ASSERT_EQ(KVAudio_SetEncodeSampleRate(codec.handle, rate), 0);
        const auto frames = encodeAll(codec.handle, std::vector<int16_t>(size_t(rate) * 2, 0), 1024);
        ASSERT_GE(frames.size(), 8u);
        for (const size_t count : {size_t(1), size_t(3), size_t(8)}) {
            SCOPED_TRACE(count);
            std::vector<uint8_t> block;
            for (size_t i = frames.size() - count; i < frames.size(); ++i)
                block.insert(block.end(), frames[i].begin(), frames[i].end());
            const auto *in = reinterpret_cast<const char *>(block.data());
            const int capacity = KVAudio_DecodeCapacity(KVAUDIO_AAC, in, int(block.size()));
            EXPECT_EQ(capacity, int(count) * 2048);
            std::vector<char> pcm(static_cast<size_t>(capacity));
            int len = capacity;
            EXPECT_EQ(KVAudio_Decode(codec.handle, in, int(block.size()), pcm.data(), &len), int(count) * 2048);
        }
    }
}

TEST(AudioCodec, DecodeCapacityOfEachCodec)
{
    const std::vector<char> bytes(100, 0x11);
    const char adts[] = {char(0xFF), char(0xF1), char(0x6C), char(0x40), char(0x01), char(0x1F), char(0xFC), 0x01};
    struct Case {
        int type;
        const char *frame;
        int length;
        int capacity;
    } cases[] = {
        {KVAUDIO_IMA_ADPCM, bytes.data(), 100, 400},
        {KVAUDIO_G726, bytes.data(), 100, 800},
        {KVAUDIO_G711A, bytes.data(), 100, 200},
        {KVAUDIO_AAC, adts, 8, 2048},
        {KVAUDIO_AAC, adts, 7, 0},           // the frame is cut short
        {KVAUDIO_AAC, bytes.data(), 100, 0}, // no ADTS frame
        {KVAUDIO_G711A, bytes.data(), 0, 0},
        {KVAUDIO_G711A, nullptr, 10, 0},
        {5, bytes.data(), 100, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KVAudio_DecodeCapacity(c.type, c.frame, c.length), c.capacity) << c.type << " " << c.length;
}
