// Clips, tones and helpers shared by the media tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mediatest {

struct EncodedFrame {
    std::vector<uint8_t> data;
    bool key = false;
};

// Scratch directory of the test run (VELDANOR_TEST_TMP, else /tmp).
std::string tempDir();
std::string tempPath(const std::string &name);

// A moving test pattern encoded with libavcodec's H.264 or JPEG encoder.
std::vector<EncodedFrame> makeClip(bool h264, int width, int height, int frames, int keyInterval = 25);

// Concatenates the frames into one file (raw Annex B for H.264).
bool writeFile(const std::string &path, const std::vector<EncodedFrame> &frames);

// The access units of a raw H.264 (Annex B) file, as FFmpeg's parser splits them.
std::vector<EncodedFrame> readAccessUnits(const std::string &path);

// Where the samples of an MP4 file's first video (or audio) track lie, by
// its index, in decode order: offset and size.
std::vector<std::pair<int64_t, int64_t>> mp4Samples(const std::string &path, bool video);

std::string md5Hex(const uint8_t *data, size_t size);

// Runs a shell command and returns its standard output; exit status in *status.
std::string runCommand(const std::string &command, int *status = nullptr);

// Per-frame MD5s from "ffmpeg -f framemd5 -pix_fmt <pixelFormat>" for a file.
std::vector<std::string> ffmpegFrameMd5(const std::string &path, const std::string &inputFormat,
                                        const std::string &pixelFormat = "yuv420p");

std::vector<int16_t> tone(int sampleRate, double frequency, double seconds, double amplitude = 16000.0);

// Signal-to-noise ratio in dB of `decoded` against `reference`, after finding
// the codec's delay (searched up to maxLag samples) and skipping `warmup`
// samples of the aligned signal.
double snrDb(const std::vector<int16_t> &reference, const std::vector<int16_t> &decoded, int maxLag, int warmup,
             int *lagOut = nullptr);

} // namespace mediatest
