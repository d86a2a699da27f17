/*
 * Writes H.264 video and silent audio bit by bit, so no codec library is needed. FallbackSource
 * paints a picture for each key frame, passes it to pcmH264KeyFrame and fills the gaps with
 * skipH264Frame; both push their fields through BitWriter and wrap the result with appendNal.
 * Finished video loops are cached per setting under one mutex and handed out as shared pointers.
 * The parameter sets and the slice headers depend on each other: a field changed in one must be
 * matched in the other, or decoders misread the stream.
 */
#include "fallback_source.h"

#include "emulator/config.h"

#include <map>
#include <mutex>
#include <tuple>

namespace emulator {

namespace {

// Packs bits with the most significant first. A partial byte waits in cur_ until eight bits have
// come in, so a payload has to be closed with trailing() before take().
class BitWriter {
public:
    void bit(int b)
    {
        cur_ = static_cast<std::uint8_t>((cur_ << 1) | (b & 1));
        if (++n_ == 8)
            flushByte();
    }
    void bits(std::uint32_t v, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            bit(static_cast<int>((v >> i) & 1));
    }
    void ue(std::uint32_t v)
    {
        // Exp-Golomb code: v + 1 in binary, preceded by as many zeros as it has bits below its top
        // one. For v = 7, x is 8 and len is 3, which gives 000 1000.
        const std::uint32_t x = v + 1;
        int len = 0;
        while ((x >> len) > 1)
            ++len;
        bits(0, len);
        bits(x, len + 1);
    }
    // Signed values are interleaved: 0, 1, -1, 2 are sent as 0, 1, 2, 3.
    void se(int v) { ue(v <= 0 ? static_cast<std::uint32_t>(-2 * v) : static_cast<std::uint32_t>(2 * v - 1)); }
    void alignZero()
    {
        while (n_ != 0)
            bit(0);
    }
    void byte(std::uint8_t b) { out_.push_back(b); } // only when aligned
    void trailing()
    {
        bit(1);
        alignZero();
    }
    std::vector<std::uint8_t> take() { return std::move(out_); }

private:
    void flushByte()
    {
        out_.push_back(cur_);
        cur_ = 0;
        n_ = 0;
    }
    std::vector<std::uint8_t> out_;
    std::uint8_t cur_ = 0;
    int n_ = 0;
};

// Start code, NAL header, and the payload with emulation prevention.
void appendNal(std::vector<std::uint8_t> &out, std::uint8_t header, const std::vector<std::uint8_t> &rbsp)
{
    const std::uint8_t start[4] = {0, 0, 0, 1};
    out.insert(out.end(), start, start + 4);
    out.push_back(header);
    int zeros = 0;
    for (std::uint8_t b : rbsp) {
        // Two zeros followed by 0 to 3 could pass for a start code or another escape, so a 3 goes
        // between: 00 00 01 is sent as 00 00 03 01.
        if (zeros >= 2 && b <= 3) {
            out.push_back(3);
            zeros = 0;
        }
        out.push_back(b);
        zeros = b == 0 ? zeros + 1 : 0;
    }
}

void appendParameterSets(std::vector<std::uint8_t> &out, int width, int height)
{
    BitWriter sps;
    sps.bits(66, 8); // baseline
    sps.bits(0, 8);
    sps.bits(40, 8); // level 4.0
    sps.ue(0);       // sps id
    // Zero makes frame_num 4 bits wide, the width both slice writers use.
    sps.ue(0);       // log2_max_frame_num - 4
    sps.ue(2);       // picture order from frame number
    sps.ue(1);       // one reference frame
    sps.bit(0);
    // Sizes are sent in macroblocks less one: 1920 by 1088 gives 119 and 67.
    sps.ue(static_cast<std::uint32_t>(width / 16 - 1));
    sps.ue(static_cast<std::uint32_t>(height / 16 - 1));
    sps.bit(1); // frames only
    sps.bit(1); // direct 8x8
    sps.bit(0); // no cropping
    sps.bit(0); // no VUI
    sps.trailing();
    appendNal(out, 0x67, sps.take());

    BitWriter pps;
    pps.ue(0);
    pps.ue(0);
    pps.bit(0); // CAVLC
    pps.bit(0);
    pps.ue(0);
    pps.ue(0);
    pps.ue(0);
    pps.bit(0);
    pps.bits(0, 2);
    pps.se(0);
    pps.se(0);
    pps.se(0);
    // This flag puts a deblocking field in each slice header, the ue(1) that both slice writers
    // send.
    pps.bit(1); // deblocking control present
    pps.bit(0);
    pps.bit(0);
    pps.trailing();
    appendNal(out, 0x68, pps.take());
}

class FallbackSource : public FrameSource {
public:
    std::shared_ptr<const VideoLoop> video(int codec, int resolution, int fps, int keyInterval) override
    {
        if (codec != 2)
            return nullptr; // no JPEG without an encoder
        // Held while the loop is built, so a second caller with the same setting waits and then
        // finds it in the cache instead of building it again.
        std::lock_guard<std::mutex> g(m_);
        const auto key = std::make_tuple(resolution, fps, keyInterval);
        auto it = video_.find(key);
        if (it != video_.end())
            return it->second;
        int w, h;
        resolutionSize(resolution, &w, &h);
        // Uncompressed frames of the largest size would pass the frame cap.
        if (w * h > 1920 * 1088)
            return nullptr;
        auto loop = std::make_shared<VideoLoop>();
        loop->codec = 2;
        loop->width = w;
        loop->height = h;
        // Two seconds, or one key interval if that is longer: 15 fps with an interval of 50 gives
        // 50 frames.
        const int count = std::max(fps * 2, keyInterval);
        // Rounded up to whole macroblocks, as the writers require: 360 lines become 368.
        const int mbW = (w + 15) / 16 * 16, mbH = (h + 15) / 16 * 16;
        std::vector<std::uint8_t> pic(static_cast<std::size_t>(mbW * mbH * 3 / 2));
        int frameNum = 0, idr = 0;
        for (int i = 0; i < count; ++i) {
            EncodedFrame f;
            if (i % keyInterval == 0) {
                paint(pic, mbW, mbH, i, count);
                // Consecutive IDR pictures need different ids, and the field ends at 65535, hence
                // the mask.
                f.data = pcmH264KeyFrame(mbW, mbH, pic.data(), idr++ & 0xffff);
                f.key = true;
                frameNum = 0;
            } else {
                // The field has 4 bits, so the numbers run from 1 to 15 and on to 0; a key frame
                // starts them again.
                f.data = skipH264Frame(mbW, mbH, ++frameNum & 15);
            }
            loop->frames.push_back(std::move(f));
        }
        video_[key] = loop;
        return loop;
    }

    std::shared_ptr<const AudioLoop> audio(int codec, int rate) override
    {
        // Silence in each codec's own terms: 0xd5 is A-law silence; zeros
        // decode to silence for the ADPCM kinds. No AAC without an encoder.
        if (codec < 256 || codec > 258)
            return nullptr;
        auto loop = std::make_shared<AudioLoop>();
        loop->codec = codec;
        loop->blockMs = 40;
        const int samples = rate * loop->blockMs / 1000;
        // At 8000 Hz a block holds 320 samples: 160 bytes at 4 bits each, 80 bytes at 2 bits, 320
        // bytes at 8 bits.
        const int bytes = codec == 256 ? samples / 2 : codec == 257 ? samples / 4 : samples;
        loop->blocks.assign(1, std::vector<std::uint8_t>(static_cast<std::size_t>(bytes), codec == 258 ? 0xd5 : 0));
        return loop;
    }

    std::vector<std::uint8_t> snapshot(int) override { return {}; }

    std::vector<std::int16_t> decodeTalk(int, int, const std::uint8_t *, std::size_t) override { return {}; }

private:
    // A bar that moves across a grey ramp; a block that counts the frames.
    static void paint(std::vector<std::uint8_t> &pic, int w, int h, int i, int count)
    {
        std::uint8_t *y = pic.data();
        // With w = 640, count = 30 and i = 15 the bar starts at column 320 and is 64 wide.
        const int bar = (i * w / count) % w;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                int v = 16 + (c * 200) / w;
                if (c >= bar && c < bar + w / 10)
                    v = 235;
                y[r * w + c] = static_cast<std::uint8_t>(v);
            }
        std::uint8_t *u = y + w * h, *v = u + w * h / 4;
        for (int k = 0; k < w * h / 4; ++k) {
            u[k] = static_cast<std::uint8_t>(128 + (i * 3) % 64);
            v[k] = 128;
        }
    }

    std::mutex m_;
    std::map<std::tuple<int, int, int>, std::shared_ptr<VideoLoop>> video_;
};

} // namespace

std::vector<std::uint8_t> pcmH264KeyFrame(int width, int height, const std::uint8_t *i420, int idrId)
{
    std::vector<std::uint8_t> out;
    appendParameterSets(out, width, height);
    BitWriter s;
    s.ue(0); // first macroblock
    s.ue(7); // I slice, all slices
    s.ue(0); // pps id
    s.bits(0, 4); // frame_num
    s.ue(static_cast<std::uint32_t>(idrId));
    s.bit(0); // no_output_of_prior_pics
    s.bit(0); // long_term_reference
    s.se(0);  // qp delta
    s.ue(1);  // deblocking off
    const std::uint8_t *y = i420, *u = y + width * height, *v = u + width * height / 4;
    for (int my = 0; my < height / 16; ++my)
        for (int mx = 0; mx < width / 16; ++mx) {
            s.ue(25); // I_PCM
            // PCM samples start on a byte boundary, and byte() would put them ahead of bits still
            // pending.
            s.alignZero();
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 16; ++c)
                    s.byte(y[(my * 16 + r) * width + mx * 16 + c]);
            for (const std::uint8_t *plane : {u, v})
                for (int r = 0; r < 8; ++r)
                    for (int c = 0; c < 8; ++c)
                        s.byte(plane[(my * 8 + r) * (width / 2) + mx * 8 + c]);
        }
    s.trailing();
    appendNal(out, 0x65, s.take());
    return out;
}

std::vector<std::uint8_t> skipH264Frame(int width, int height, int frameNum)
{
    BitWriter s;
    s.ue(0);
    s.ue(5); // P slice, all slices
    s.ue(0);
    s.bits(static_cast<std::uint32_t>(frameNum), 4);
    s.bit(0); // no ref count override
    s.bit(0); // no list modification
    s.bit(0); // no adaptive marking
    s.se(0);
    s.ue(1);
    // One run covers the whole picture: 640 by 368 gives 40 * 23 = 920.
    s.ue(static_cast<std::uint32_t>((width / 16) * (height / 16))); // skip them all
    s.trailing();
    std::vector<std::uint8_t> out;
    // The header marks the frame as a reference, which is why its frame_num must go up by one each
    // time.
    appendNal(out, 0x41, s.take());
    return out;
}

std::shared_ptr<FrameSource> fallbackFrameSource() { return std::make_shared<FallbackSource>(); }

// media_source.cpp defines the same function, so a program can link only one of the two files.
std::shared_ptr<FrameSource> defaultFrameSource()
{
    static std::shared_ptr<FrameSource> source = fallbackFrameSource();
    return source;
}

} // namespace emulator
