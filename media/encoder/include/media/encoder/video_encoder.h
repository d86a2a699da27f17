// Encoder for our own tools (the camera emulator, test clips): tightly packed
// I420 in, one H.264 access unit (Annex B, SPS and PPS before every key frame)
// or one JPEG picture out. Not used by the client.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace media {

enum class VideoCodec { H264, Jpeg };

struct VideoEncoderConfig {
    VideoCodec codec = VideoCodec::H264;
    int width = 640;  // even
    int height = 480; // even
    int fps = 25;
    int keyInterval = 50; // frames between key frames (H.264)
    int bitRate = 0;      // bits a second; 0 picks one from the picture size (H.264)
    int jpegQuality = 5;  // 2 (best) to 31 (JPEG)
};

class VideoEncoder {
public:
    VideoEncoder();
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder &) = delete;
    VideoEncoder &operator=(const VideoEncoder &) = delete;

    // Returns false (see lastError) when the codec cannot be opened.
    bool open(const VideoEncoderConfig &config);
    void close();
    bool isOpen() const;
    const VideoEncoderConfig &config() const;

    // Encodes one picture of width x height x 3 / 2 bytes. Every call yields
    // one frame; forceKey asks for a key frame now.
    bool encode(const uint8_t *i420, size_t size, std::vector<uint8_t> &out, bool &keyFrame, bool forceKey = false);

    const std::string &lastError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace media
