// Decodes one 1080p H.264 clip through the media layer and through the ffmpeg
// program (one thread each) and prints the CPU time per frame of both.
//
//   bench_media_decode [frames] [work-folder]

#include "media/encoder/test_pattern.h"
#include "media/encoder/video_encoder.h"
#include "media/kv_video_codec.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Reads the CPU time used so far by all threads of this process, so time spent waiting is not
// counted. Child processes are not in it, which is why ffmpeg's cost has to come from its own
// report.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// CPU seconds (user + system) that "ffmpeg -benchmark" reports, or -1.
double ffmpegCpuSeconds(const std::string &clip)
{
    // ffmpeg logs to stderr, so 2>&1 is needed for the pipe to see the benchmark line. The null
    // output discards the decoded pictures.
    const std::string cmd =
        "ffmpeg -nostdin -hide_banner -threads 1 -benchmark -f h264 -i '" + clip + "' -f null - 2>&1";
    FILE *pipe = popen(cmd.c_str(), "r");
    if (!pipe)
        return -1;
    std::string output;
    char buffer[4096];
    size_t n;
    // Drain the pipe to its end before pclose; closing it early could make ffmpeg fail on a write
    // and return a non-zero status.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    if (pclose(pipe) != 0)
        return -1;
    const auto at = output.find("bench: utime=");
    double user = 0, system = 0;
    // The npos test must come first, because the next operand adds the position to a pointer.
    // "bench: utime=1.250s stime=0.050s" fills both values and gives 1.3.
    if (at == std::string::npos ||
        std::sscanf(output.c_str() + at, "bench: utime=%lfs stime=%lfs", &user, &system) != 2)
        return -1;
    return user + system;
}

} // namespace

int main(int argc, char **argv)
{
    // Text that is not a number becomes 0 in atoi and is then raised to 10, so the divisions by
    // frameCount never see zero.
    const int frameCount = argc > 1 ? std::max(10, std::atoi(argv[1])) : 240;
    const std::string folder = argc > 2 ? argv[2] : "/tmp";
    const std::string clipPath = folder + "/bench_media_decode_1080p.h264";
    const int width = 1920, height = 1080;

    std::printf("Encoding a %dx%d clip of %d frames...\n", width, height, frameCount);
    media::VideoEncoder encoder;
    media::VideoEncoderConfig config;
    config.width = width;
    config.height = height;
    config.keyInterval = 50;
    config.bitRate = 4000000;
    if (!encoder.open(config)) {
        std::fprintf(stderr, "cannot open the encoder: %s\n", encoder.lastError().c_str());
        return 1;
    }
    std::vector<std::vector<uint8_t>> frames;
    // One I420 picture: 1920 * 1080 * 3 / 2 = 3110400 bytes.
    std::vector<uint8_t> picture(size_t(width) * height * 3 / 2);
    std::ofstream clip(clipPath, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < frameCount; ++i) {
        media::fillTestPattern(picture.data(), width, height, i);
        std::vector<uint8_t> out;
        bool key = false;
        if (!encoder.encode(picture.data(), picture.size(), out, key)) {
            std::fprintf(stderr, "encoding failed\n");
            return 1;
        }
        clip.write(reinterpret_cast<const char *>(out.data()), std::streamsize(out.size()));
        // One entry per encode call, so the decode loop can feed the layer the same pieces and
        // expect one picture from each.
        frames.push_back(std::move(out));
    }
    // Flushes the clip to disk before ffmpeg opens it by name.
    clip.close();

    // Best of three runs each, so a busy moment on a shared machine counts less.
    std::vector<char> output(KVVIDEO_MAX_I420_SIZE);
    double layer = 1e30;
    for (int run = 0; run < 3; ++run) {
        int decoder = 0;
        // Each run gets a new decoder, created before the clock starts.
        if (KVVideo_CreateDecoder(KVVIDEO_DECODER_H264, &decoder) <= 0) {
            std::fprintf(stderr, "cannot create a decoder\n");
            return 1;
        }
        int pictures = 0;
        const double start = cpuSeconds();
        for (const auto &f : frames) {
            // len goes in as the buffer's capacity and is passed by pointer, so it is set again
            // for each frame.
            int len = int(output.size()), w = 0, h = 0;
            if (KVVideo_DecodeFrame(decoder, reinterpret_cast<const char *>(f.data()), int(f.size()), output.data(),
                                    &len, &w, &h) > 0)
                ++pictures;
        }
        layer = std::min(layer, cpuSeconds() - start);
        KVVideo_DestroyDecoder(&decoder);
        // Skipped pictures would make the layer look faster, so a short count ends the benchmark.
        if (pictures != frameCount) {
            std::fprintf(stderr, "the layer decoded %d of %d frames\n", pictures, frameCount);
            return 1;
        }
    }
    double ffmpeg = 1e30;
    for (int run = 0; run < 3; ++run) {
        const double s = ffmpegCpuSeconds(clipPath);
        // Check before taking the minimum, or -1 would win as the best time.
        if (s < 0) {
            std::fprintf(stderr, "ffmpeg did not run or printed no benchmark line\n");
            return 1;
        }
        ffmpeg = std::min(ffmpeg, s);
    }
    std::remove(clipPath.c_str());

    const double layerMs = layer * 1000.0 / frameCount, ffmpegMs = ffmpeg * 1000.0 / frameCount;
    std::printf("1080p H.264, %d frames, one thread\n", frameCount);
    std::printf("  media layer     : %8.3f ms CPU a frame\n", layerMs);
    std::printf("  ffmpeg -f null  : %8.3f ms CPU a frame (whole program)\n", ffmpegMs);
    // The verdict uses the unrounded ratio, so 1.1004 prints as 1.100 but counts as missed. It
    // does not change the exit code.
    std::printf("  ratio layer/ffmpeg: %.3f (target <= 1.10: %s)\n", layerMs / ffmpegMs,
                layerMs / ffmpegMs <= 1.10 ? "met" : "missed");
    return 0;
}
