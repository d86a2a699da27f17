// --sd-hold: SD-card replays fed to the replay threads as a device sends
// them (each picture, then the sound up to it in 40 ms G.711 frames), at 10,
// 2, 1 and 0.5 pictures a second, whose sound thread its output holds up
// once for 0.8, 1.5 or 3 s, with the sound's stamps going on or stepping 5 s
// back inside the hold: how far behind its pictures the sound is handed over
// in the second before the hold, 2 s and 10 s after it, and what was
// dropped. All replays of a round run at once; BENCH_LISTENING_REPEATS
// rounds (3).
#include "media/kv_audio_codec.h"
#include "media/stream_frame_head.h"
#include "stream/TQ_SDReplayThread.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// In bench_listening_sd_stamps.cpp.
std::vector<char> frameBlock(std::uint32_t codec, const std::vector<char> &payload, std::uint32_t ts);

namespace {

constexpr int kFrameMs = 40;
constexpr std::uint32_t kStart = 60000;
constexpr int kBeforeMs = 4000; // the hold comes this long into the replay
constexpr int kAfterMs = 11000; // the replay goes on this long after it, and two pictures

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

// G.711 decodes each byte to a sample of its own: the frame's number is
// written in its first two bytes and read back from the first two samples.
std::vector<char> soundFrame(int number)
{
    std::vector<char> payload(320, static_cast<char>(0x55));
    payload[0] = static_cast<char>(number & 0xff);
    payload[1] = static_cast<char>((number >> 8) & 0xff);
    return payload;
}

std::map<qint16, int> sampleToByte()
{
    std::vector<char> all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<char>(i);
    TQ_AudioDecoders decoders;
    std::vector<char> pcm;
    const int length = decoders.decode(TQ_CODEC_AUDIO_G711A, all.data(), 256, pcm);
    std::map<qint16, int> bytes;
    for (int i = 0; i * 2 + 1 < length; ++i)
        bytes[reinterpret_cast<const qint16 *>(pcm.data())[i]] = i;
    return bytes;
}

struct Run {
    double fps;
    int holdMs;
    bool stepBack;
    // Results: lag in the second before the hold, around 2 s and 10 s
    // after it; ms of sound sent and handed over.
    long long before = -1, after2 = -1, after10 = -1;
    int sentMs = 0, handedMs = 0;
};

class HoldReplay {
public:
    explicit HoldReplay(Run &run, const std::map<qint16, int> &bytes) : m_run(run), m_bytes(bytes)
    {
        TQ_SDReplayThreads::Hooks hooks;
        hooks.status = [](int, int) {};
        hooks.frame = [this](int, const QByteArray &, int, int, int ts, int, int) {
            std::lock_guard<std::mutex> l(m_mutex);
            m_shownAt.emplace(static_cast<std::uint32_t>(ts) - kStart, m_clock.elapsed());
        };
        hooks.pcmSink = [this](const QByteArray &pcm) {
            if (m_holdNow.exchange(false)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(m_run.holdMs));
                m_holdEnd = m_clock.elapsed();
            }
            const qint64 at = m_clock.elapsed();
            if (pcm.size() < 4)
                return;
            const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
            const auto lo = m_bytes.find(s[0]), hi = m_bytes.find(s[1]);
            if (lo == m_bytes.end() || hi == m_bytes.end())
                return;
            std::lock_guard<std::mutex> l(m_mutex);
            m_handed.emplace_back(at, lo->second | hi->second << 8);
        };
        m_threads = std::make_unique<TQ_SDReplayThreads>(m_sorter, hooks);
    }

    void play()
    {
        m_clock.start();
        if (m_threads->startVideo() != 1 || m_threads->startAudio() != 1)
            return;
        const std::vector<char> picture = pictureJpeg();
        const int interval = static_cast<int>(1000 / m_run.fps);
        const int total = kBeforeMs + m_run.holdMs + kAfterMs + 2 * interval;
        const int stepBackAt = kBeforeMs + m_run.holdMs / 2;
        int sent = 0;
        std::uint32_t soundTime = 0;
        const auto began = std::chrono::steady_clock::now();
        for (int shown = 0; shown * interval <= total; ++shown) {
            const auto t = static_cast<std::uint32_t>(shown * interval);
            std::this_thread::sleep_until(began + std::chrono::milliseconds(t));
            if (!m_holdAsked && static_cast<int>(t) >= kBeforeMs) {
                m_holdAsked = true;
                m_holdNow = true;
            }
            const auto p = frameBlock(TQ_CODEC_JPEG, picture, kStart + t);
            m_sorter.sort(p.data(), static_cast<int>(p.size()));
            for (; soundTime <= t; soundTime += kFrameMs, ++sent) {
                const std::uint32_t back = m_run.stepBack && static_cast<int>(t) >= stepBackAt ? 5000 : 0;
                const auto s = frameBlock(TQ_CODEC_AUDIO_G711A, soundFrame(sent), kStart + soundTime - back);
                m_sorter.sort(s.data(), static_cast<int>(s.size()));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        m_threads->stopAudio();
        m_threads->stopVideo();
        m_run.sentMs = sent * kFrameMs;
        std::lock_guard<std::mutex> l(m_mutex);
        m_run.handedMs = static_cast<int>(m_handed.size()) * kFrameMs;
        const qint64 holdAt = m_holdEnd.load() - m_run.holdMs;
        m_run.before = lagBetween(holdAt - 1000, holdAt);
        m_run.after2 = lagBetween(m_holdEnd + 1500, m_holdEnd + 2500);
        m_run.after10 = lagBetween(m_holdEnd + 9500, m_holdEnd + 10500);
    }

private:
    // The median of how far behind its pictures the sound handed over from
    // fromMs to toMs came: after the pictures' clock, by the picture at or
    // before its time and when that was shown, reached its time.
    long long lagBetween(qint64 fromMs, qint64 toMs) const
    {
        std::vector<qint64> lags;
        for (const auto &h : m_handed) {
            if (h.first < fromMs || h.first >= toMs)
                continue;
            const std::uint32_t t = static_cast<std::uint32_t>(h.second) * kFrameMs;
            auto picture = m_shownAt.upper_bound(t);
            if (picture == m_shownAt.begin())
                continue;
            --picture;
            lags.push_back(h.first - (picture->second + (t - picture->first)));
        }
        if (lags.empty())
            return -1;
        std::nth_element(lags.begin(), lags.begin() + static_cast<std::ptrdiff_t>(lags.size() / 2), lags.end());
        return lags[lags.size() / 2];
    }

    Run &m_run;
    const std::map<qint16, int> &m_bytes;
    TQ_StreamSorter m_sorter{[] { return true; }};
    std::unique_ptr<TQ_SDReplayThreads> m_threads;
    QElapsedTimer m_clock;
    std::mutex m_mutex;
    std::map<std::uint32_t, qint64> m_shownAt; // a picture's time, when it was shown
    std::vector<std::pair<qint64, int>> m_handed;
    std::atomic<bool> m_holdNow{false};
    bool m_holdAsked = false;
    std::atomic<qint64> m_holdEnd{0};
};

} // namespace

void replayHolds()
{
    const int rounds = std::getenv("BENCH_LISTENING_REPEATS") ? std::atoi(std::getenv("BENCH_LISTENING_REPEATS")) : 3;
    const std::map<qint16, int> bytes = sampleToByte();
    std::vector<Run> all;
    for (int round = 0; round < rounds; ++round) {
        std::vector<Run> runs;
        for (const double fps : {10.0, 2.0, 1.0, 0.5})
            for (const int hold : {800, 1500, 3000})
                for (const bool back : {false, true})
                    runs.push_back({fps, hold, back});
        std::vector<std::thread> players;
        for (Run &r : runs)
            players.emplace_back([&r, &bytes] { HoldReplay(r, bytes).play(); });
        for (std::thread &p : players)
            p.join();
        std::printf("round %d\n", round + 1);
        for (const Run &r : runs)
            std::printf("%4.1f fps, hold %4d ms, %-12s lag before %5lld ms, 2 s after %5lld, 10 s after %5lld; "
                        "handed over %5.1f %%\n",
                        r.fps, r.holdMs, r.stepBack ? "5 s back:" : "stamps on:", r.before, r.after2, r.after10,
                        r.sentMs > 0 ? 100.0 * r.handedMs / r.sentMs : 0.0);
        all.insert(all.end(), runs.begin(), runs.end());
    }
    // Over the rounds: each figure's least and most, and how far above the
    // lag before the hold it stayed.
    std::printf("over %d rounds (least-most):\n", rounds);
    for (std::size_t i = 0; i < all.size() / static_cast<std::size_t>(rounds); ++i) {
        long long b[2] = {1 << 30, -1}, a2[2] = {1 << 30, -1}, a10[2] = {1 << 30, -1}, d2[2] = {1 << 30, -(1 << 30)},
                  d10[2] = {1 << 30, -(1 << 30)};
        const auto spread = [](long long(&m)[2], long long v) {
            m[0] = std::min(m[0], v);
            m[1] = std::max(m[1], v);
        };
        for (int round = 0; round < rounds; ++round) {
            const Run &r = all[static_cast<std::size_t>(round) * all.size() / static_cast<std::size_t>(rounds) + i];
            spread(b, r.before);
            spread(a2, r.after2);
            spread(a10, r.after10);
            spread(d2, r.after2 - r.before);
            spread(d10, r.after10 - r.before);
        }
        const Run &r = all[i];
        std::printf("%4.1f fps, hold %4d ms, %-12s before %4lld-%-4lld  2 s after %4lld-%-4lld (%+lld..%+lld)  "
                    "10 s after %4lld-%-4lld (%+lld..%+lld)\n",
                    r.fps, r.holdMs, r.stepBack ? "5 s back:" : "stamps on:", b[0], b[1], a2[0], a2[1], d2[0], d2[1],
                    a10[0], a10[1], d10[0], d10[1]);
    }
}
