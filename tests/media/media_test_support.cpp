/*
 * Produces input for the media tests and checks output by means other than the code under test.
 * Clips and tones are synthesised in memory, libavformat and the ffmpeg command line give a second
 * reading of files, and snrDb scores decoded sound against its source. The functions share no
 * state and meet only in files under the scratch directory and in EncodedFrame lists. Failures are
 * not thrown: most show as an empty result, so callers must check what they get.
 */
#include "media_test_support.h"

#include "media/encoder/test_pattern.h"
#include "media/encoder/video_encoder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/md5.h>
}

namespace mediatest {

std::string tempDir()
{
    const char *dir = std::getenv("VELDANOR_TEST_TMP");
    // An empty variable counts as unset; otherwise tempPath would build names in the root
    // directory.
    return dir && *dir ? dir : "/tmp";
}

std::string tempPath(const std::string &name)
{
    return tempDir() + "/" + name;
}

// All or nothing: a failed open or a single failed frame gives an empty clip, so a short clip is
// never returned.
std::vector<EncodedFrame> makeClip(bool h264, int width, int height, int frames, int keyInterval)
{
    media::VideoEncoder encoder;
    media::VideoEncoderConfig config;
    config.codec = h264 ? media::VideoCodec::H264 : media::VideoCodec::Jpeg;
    config.width = width;
    config.height = height;
    config.keyInterval = keyInterval;
    std::vector<EncodedFrame> clip;
    if (!encoder.open(config))
        return clip;
    // One full plane plus half as much again for subsampled colour: 320 x 240 needs 115200 bytes.
    // The cast comes first so the product is not computed in int.
    std::vector<uint8_t> picture(size_t(width) * height * 3 / 2);
    for (int i = 0; i < frames; ++i) {
        media::fillTestPattern(picture.data(), width, height, i);
        EncodedFrame f;
        if (!encoder.encode(picture.data(), picture.size(), f.data, f.key))
            return {};
        clip.push_back(std::move(f));
    }
    return clip;
}

bool writeFile(const std::string &path, const std::vector<EncodedFrame> &frames)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto &f : frames)
        out.write(reinterpret_cast<const char *>(f.data.data()), std::streamsize(f.data.size()));
    // Stream errors stick, so this one test covers a failed open and a failed write in the loop.
    return bool(out);
}

// Lists what the demuxer's index holds after opening, without reading a packet. An unopenable file
// and a missing track both give an empty list.
std::vector<std::pair<int64_t, int64_t>> mp4Samples(const std::string &path, bool video)
{
    std::vector<std::pair<int64_t, int64_t>> samples;
    AVFormatContext *fc = nullptr;
    if (avformat_open_input(&fc, path.c_str(), nullptr, nullptr) < 0)
        return samples;
    const int index = av_find_best_stream(fc, video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index >= 0) {
        AVStream *st = fc->streams[index];
        for (int i = 0; i < avformat_index_get_entries_count(st); ++i)
            if (const AVIndexEntry *e = avformat_index_get_entry(st, i))
                samples.emplace_back(e->pos, e->size);
    }
    avformat_close_input(&fc);
    return samples;
}

std::string md5Hex(const uint8_t *data, size_t size)
{
    uint8_t sum[16];
    av_md5_sum(sum, data, size);
    char text[33];
    // Each call writes two digits and a terminator that the next pair overwrites; the last
    // terminator lands in text[32].
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", sum[i]);
    return text;
}

// Captures standard output only, unless the command redirects stderr itself. The status is
// pclose's raw wait status, so 0 means success but exit code 1 typically reads as 256; -1 also
// reports that no pipe could be opened.
std::string runCommand(const std::string &command, int *status)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int rc = pclose(pipe);
    if (status)
        *status = rc;
    return output;
}

std::vector<EncodedFrame> readAccessUnits(const std::string &path)
{
    std::vector<EncodedFrame> units;
    AVFormatContext *format = nullptr;
    // The demuxer is named because a raw stream has no container to identify it.
    if (avformat_open_input(&format, path.c_str(), av_find_input_format("h264"), nullptr) < 0)
        return units;
    AVPacket *packet = av_packet_alloc();
    while (packet && av_read_frame(format, packet) >= 0) {
        EncodedFrame unit;
        unit.data.assign(packet->data, packet->data + packet->size);
        unit.key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
        units.push_back(std::move(unit));
        // The bytes were copied above, so the packet's buffer can be released before the next
        // read.
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return units;
}

std::vector<std::string> ffmpegFrameMd5(const std::string &path, const std::string &inputFormat,
                                        const std::string &pixelFormat)
{
    // One decoding thread, as the media layer decodes: a damaged stream is
    // concealed alike only then.
    const std::string cmd = "ffmpeg -nostdin -v error -threads 1 -f " + inputFormat + " -i '" + path +
                            "' -map 0:v -f framemd5 -pix_fmt " + pixelFormat + " - 2>/dev/null";
    std::istringstream lines(runCommand(cmd));
    std::vector<std::string> sums;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // The hash is the last field of a line such as "0, 0, 0, 1, 115200, <md5>". ffmpeg's exit
        // status is not looked at, so a failed run shows only as missing sums.
        const auto comma = line.rfind(',');
        std::string sum = line.substr(comma + 1);
        sum.erase(0, sum.find_first_not_of(' '));
        sums.push_back(sum);
    }
    return sums;
}

std::vector<int16_t> tone(int sampleRate, double frequency, double seconds, double amplitude)
{
    // A fraction of a sample is dropped; 8000 Hz for 0.5 s gives 4000 samples.
    std::vector<int16_t> samples(size_t(sampleRate * seconds));
    double phase = 0;
    media::fillTone(samples.data(), samples.size(), sampleRate, frequency, amplitude, &phase);
    return samples;
}

// Works in two passes: a coarse search over every third sample picks the lag, then every sample at
// that lag is scored. Only delays are tried, never a decoded signal that runs early.
double snrDb(const std::vector<int16_t> &reference, const std::vector<int16_t> &decoded, int maxLag, int warmup,
             int *lagOut)
{
    // The lag that best lines the decoded signal up with the reference.
    int bestLag = 0;
    double bestError = -1;
    for (int lag = 0; lag <= maxLag; ++lag) {
        double err = 0;
        size_t n = 0;
        for (size_t i = size_t(warmup); i + size_t(lag) < decoded.size() && i < reference.size(); i += 3, ++n) {
            const double e = double(decoded[i + size_t(lag)]) - reference[i];
            err += e * e;
        }
        // Errors are compared as means because longer lags overlap fewer samples. With 100 or
        // fewer compared points a lag is ignored, and if none qualifies the lag stays 0. On a tie
        // the smallest lag wins, which matters for a periodic tone: 1000 Hz at 8000 Hz repeats
        // every 8 samples.
        if (n > 100 && (bestError < 0 || err / double(n) < bestError)) {
            bestError = err / double(n);
            bestLag = lag;
        }
    }
    if (lagOut)
        *lagOut = bestLag;
    double signal = 0, noise = 0;
    for (size_t i = size_t(warmup); i + size_t(bestLag) < decoded.size() && i < reference.size(); ++i) {
        const double s = reference[i];
        const double e = double(decoded[i + size_t(bestLag)]) - s;
        signal += s * s;
        noise += e * e;
    }
    // Covers a silent reference and an empty overlap, and must precede the noise test, or an empty
    // overlap would score as a perfect match.
    if (signal == 0)
        return 0;
    if (noise == 0)
        return 200;
    // Both sums cover the same samples, so no averaging is needed; signal energy 100 times the
    // noise gives 20 dB.
    return 10.0 * std::log10(signal / noise);
}

} // namespace mediatest
