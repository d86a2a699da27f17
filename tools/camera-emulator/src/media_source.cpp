// The emulator's pictures and sound, encoded through the media layer: a
// moving test pattern with a running clock, and a 1 kHz tone. Each loop is
// encoded once per setting and shared by every device.
#include "emulator/config.h"
#include "emulator/frame_source.h"

#include "media/encoder/test_pattern.h"
#include "media/encoder/video_encoder.h"
#include "media/kv_audio_codec.h"
#include "session/session_types.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace emulator {

namespace {

// Wanted length of a loop. kMaxLoopFrames shortens it at high rates: 120 fps gives 240 frames,
// which is two seconds.
constexpr int kLoopSeconds = 4;
constexpr int kMaxLoopFrames = 240;

// Seven-segment digits: bits a..g.
const std::uint8_t kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

// Clips the rectangle to the plane, so callers may pass positions partly outside it. The stride
// doubles as the right edge, which fits planes without padding.
void fillRect(std::uint8_t *y, int stride, int height, int x, int yy, int w, int h, std::uint8_t v)
{
    for (int r = std::max(0, yy); r < std::min(height, yy + h); ++r)
        for (int c = std::max(0, x); c < std::min(stride, x + w); ++c)
            y[r * stride + c] = v;
}

// Draws the loop time as "SS.T" in the top left corner of the luma plane.
void drawClock(std::uint8_t *y, int width, int height, int ms)
{
    // Everything scales with the height: 720 lines give a unit of 12 and digits of 48 by 84. The
    // minimum of 2 keeps strokes visible in very small pictures.
    const int unit = std::max(2, height / 60); // segment thickness
    const int dw = unit * 4, dh = unit * 7, gap = unit * 2;
    // -1 stands for the decimal point. 12340 ms becomes 1, 2, point, 3; after 99.9 seconds the
    // display starts again at 00.0.
    const int digits[4] = {(ms / 10000) % 10, (ms / 1000) % 10, -1, (ms / 100) % 10};
    int x = unit * 2;
    const int top = unit * 2;
    // Paints a dark box first, so the bright digits stay readable whatever the pattern shows
    // beneath them.
    fillRect(y, width, height, 0, 0, x + 4 * (dw + gap) + unit, top + dh + unit * 3, 16);
    for (int d : digits) {
        if (d < 0) {
            fillRect(y, width, height, x, top + dh - unit, unit, unit, 235);
            x += unit + gap;
            continue;
        }
        // Bits 0 to 6 switch on the top, upper right, lower right, bottom, lower left, upper left
        // and middle strokes. The upper vertical strokes run one row into the lower ones, so no
        // gap shows between them.
        const std::uint8_t s = kSegments[d];
        const int half = dh / 2;
        if (s & 0x01)
            fillRect(y, width, height, x, top, dw, unit, 235);
        if (s & 0x02)
            fillRect(y, width, height, x + dw - unit, top, unit, half + 1, 235);
        if (s & 0x04)
            fillRect(y, width, height, x + dw - unit, top + half, unit, half, 235);
        if (s & 0x08)
            fillRect(y, width, height, x, top + dh - unit, dw, unit, 235);
        if (s & 0x10)
            fillRect(y, width, height, x, top + half, unit, half, 235);
        if (s & 0x20)
            fillRect(y, width, height, x, top, unit, half + 1, 235);
        if (s & 0x40)
            fillRect(y, width, height, x, top + half - unit / 2, dw, unit, 235);
        x += dw + gap;
    }
}

// Video, audio and talk decoding each have their own mutex, so a long video encode does not hold
// up sound. A loop enters its cache only when complete; a failed encode returns null and the next
// request tries again.
class MediaSource : public FrameSource {
public:
    std::shared_ptr<const VideoLoop> video(int codec, int resolution, int fps, int keyInterval) override
    {
        if (codec != 1 && codec != 2)
            return nullptr;
        // Held through the whole encode: requests for other video settings wait too, but the same
        // loop is not encoded twice.
        std::lock_guard<std::mutex> g(videoMutex_);
        const auto key = std::make_tuple(codec, resolution, fps, keyInterval);
        if (auto it = video_.find(key); it != video_.end())
            return it->second;
        int w, h;
        resolutionSize(resolution, &w, &h);
        media::VideoEncoderConfig cfg;
        cfg.codec = codec == 2 ? media::VideoCodec::H264 : media::VideoCodec::Jpeg;
        cfg.width = w;
        cfg.height = h;
        cfg.fps = fps;
        cfg.keyInterval = keyInterval;
        media::VideoEncoder enc;
        if (!enc.open(cfg))
            return nullptr;
        // The loop restarts on a key frame, so it holds whole key intervals.
        int count = std::min(fps * kLoopSeconds, kMaxLoopFrames);
        // Rounds up to whole key intervals: 25 fps gives 100 frames, and with an interval of 30
        // that becomes 120. The result can pass kMaxLoopFrames.
        if (codec == 2)
            count = std::max(1, (count + keyInterval - 1) / keyInterval) * keyInterval;
        auto loop = std::make_shared<VideoLoop>();
        loop->codec = codec;
        loop->width = w;
        loop->height = h;
        std::vector<std::uint8_t> pic(static_cast<std::size_t>(w) * h * 3 / 2);
        for (int i = 0; i < count; ++i) {
            media::fillTestPattern(pic.data(), w, h, i);
            // The clock shows the time within the loop, so it jumps back to zero when the loop
            // restarts.
            drawClock(pic.data(), w, h, i * 1000 / fps);
            EncodedFrame f;
            bool keyFrame = false;
            if (!enc.encode(pic.data(), pic.size(), f.data, keyFrame, codec == 2 && i % keyInterval == 0))
                return nullptr;
            // JPEG pictures stand alone, so each counts as a key frame; for H.264 the encoder's
            // own report decides.
            f.key = codec == 1 || keyFrame;
            loop->frames.push_back(std::move(f));
        }
        video_[key] = loop;
        return loop;
    }

    // Encodes a stretch of a recording that starts at startMs. Nothing is cached and no mutex is
    // taken, because each call has its own encoder and its own range.
    std::shared_ptr<const VideoLoop> replayVideo(int codec, int resolution, int fps, int keyInterval, int startMs,
                                                 int count, const std::atomic<bool> *stop) override
    {
        if ((codec != 1 && codec != 2) || fps <= 0 || count <= 0 || startMs < 0)
            return nullptr;
        int w, h;
        resolutionSize(resolution, &w, &h);
        media::VideoEncoderConfig cfg;
        cfg.codec = codec == 2 ? media::VideoCodec::H264 : media::VideoCodec::Jpeg;
        cfg.width = w;
        cfg.height = h;
        cfg.fps = fps;
        // Also used as a divisor below, so it must be at least 1.
        cfg.keyInterval = std::max(1, keyInterval);
        media::VideoEncoder enc;
        if (!enc.open(cfg))
            return nullptr;
        auto loop = std::make_shared<VideoLoop>();
        loop->codec = codec;
        loop->width = w;
        loop->height = h;
        std::vector<std::uint8_t> pic(static_cast<std::size_t>(w) * h * 3 / 2);
        // Index of the first picture, so the pattern matches the position in the recording: 1500
        // ms at 25 fps is picture 37. The wide type keeps the product from overflowing.
        const long long first = static_cast<long long>(startMs) * fps / 1000;
        for (int i = 0; i < count; ++i) {
            // Checked before each frame, so a caller that gives up waits for one encode at most;
            // the frames made so far are discarded.
            if (stop && stop->load())
                return nullptr;
            // Computed from the index instead of adding up a rounded step, so the error does not
            // grow: frame 10 at 25 fps from 1500 ms shows 1900.
            const int ms = startMs + static_cast<int>(static_cast<long long>(i) * 1000 / fps);
            media::fillTestPattern(pic.data(), w, h, static_cast<int>(first + i));
            drawClock(pic.data(), w, h, ms);
            EncodedFrame f;
            bool key = false;
            if (!enc.encode(pic.data(), pic.size(), f.data, key, codec == 2 && i % cfg.keyInterval == 0))
                return nullptr;
            f.key = codec == 1 || key;
            loop->frames.push_back(std::move(f));
        }
        return loop;
    }

    std::shared_ptr<const AudioLoop> audio(int codec, int rate) override
    {
        if (codec < 256 || codec > 259 || (rate != 8000 && rate != 16000))
            return nullptr;
        std::lock_guard<std::mutex> g(audioMutex_);
        if (auto it = audio_.find({codec, rate}); it != audio_.end())
            return it->second;
        int handle = 0;
        // Codecs 256 to 259 become 1 to 4 for the audio library.
        if (KVAudio_Create(codec - 255, &handle) <= 0)
            return nullptr;
        KVAudio_SetEncodeSampleRate(handle, rate);
        // 40 ms blocks; AAC takes 1024 samples a frame.
        const int samples = codec == 259 ? 1024 : rate / 25;
        auto loop = std::make_shared<AudioLoop>();
        loop->codec = codec;
        // 320 samples at 8000 Hz last 40 ms; an AAC frame lasts 128 ms at 8000 Hz and 64 ms at
        // 16000 Hz.
        loop->blockMs = samples * 1000 / rate;
        // Two seconds of 1 kHz hold whole cycles, so the loop joins smoothly.
        const int blocks = 2 * rate / samples;
        std::vector<std::int16_t> pcm(static_cast<std::size_t>(samples));
        double phase = 0;
        std::vector<char> out(8192);
        // Two extra rounds make up for calls that return no output, as an encoder may while it
        // fills its first frame; the size check below stops at the wanted number.
        for (int i = 0; i < blocks + 2; ++i) {
            // phase is passed by address so that the tone can continue from one block into the
            // next.
            media::fillTone(pcm.data(), pcm.size(), rate, 1000.0, 8000.0, &phase);
            int outLen = static_cast<int>(out.size());
            const int n = KVAudio_Encode(handle, reinterpret_cast<const char *>(pcm.data()),
                                         static_cast<int>(pcm.size() * 2), out.data(), &outLen);
            if (n > 0 && outLen > 0 && static_cast<int>(loop->blocks.size()) < blocks)
                loop->blocks.emplace_back(out.begin(), out.begin() + outLen);
        }
        KVAudio_Destroy(&handle);
        if (loop->blocks.empty())
            return nullptr;
        audio_[{codec, rate}] = loop;
        return loop;
    }

    std::vector<std::uint8_t> snapshot(int resolution) override
    {
        // One frame per second keeps the work small: four pictures are encoded, then cached like
        // any other loop, and later snapshots reuse the first.
        auto loop = video(1, resolution, 1, 1);
        return loop && !loop->frames.empty() ? loop->frames.front().data : std::vector<std::uint8_t>{};
    }

    std::vector<std::int16_t> decodeTalk(int codec, int rate, const std::uint8_t *data, std::size_t n) override
    {
        (void)rate;
        if (codec < 256 || codec > 259 || n == 0 || n > SESSION_MAX_TALK)
            return {};
        std::lock_guard<std::mutex> g(decodeMutex_);
        // A decoder is created on first use and kept, since ADPCM and AAC carry state from one
        // packet to the next. Zero marks an entry that has no decoder yet.
        int &handle = decoders_[codec];
        if (!handle && KVAudio_Create(codec - 255, &handle) <= 0)
            return {};
        // Room for the decoded sound grows with the input: 80 bytes get 8000, and tiny packets
        // still get 4096.
        std::vector<char> out(std::max<std::size_t>(4096, n * 100));
        int outLen = static_cast<int>(out.size());
        if (KVAudio_Decode(handle, reinterpret_cast<const char *>(data), static_cast<int>(n), out.data(), &outLen) <= 0)
            return {};
        // outLen is in bytes and a sample takes two, so 640 bytes give 320 samples.
        std::vector<std::int16_t> pcm(static_cast<std::size_t>(outLen) / 2);
        std::memcpy(pcm.data(), out.data(), pcm.size() * 2);
        return pcm;
    }

    ~MediaSource() override
    {
        for (auto &d : decoders_)
            KVAudio_Destroy(&d.second);
    }

private:
    std::mutex videoMutex_, audioMutex_, decodeMutex_;
    std::map<std::tuple<int, int, int, int>, std::shared_ptr<VideoLoop>> video_;
    std::map<std::pair<int, int>, std::shared_ptr<AudioLoop>> audio_;
    std::map<int, int> decoders_;
};

} // namespace

// The source is built on the first call, and C++ guarantees this happens once even with several
// threads. Devices that call this share the same caches.
std::shared_ptr<FrameSource> defaultFrameSource()
{
    static std::shared_ptr<FrameSource> source = std::make_shared<MediaSource>();
    return source;
}

} // namespace emulator
