#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

namespace media::detail {

// Version of the media layer: 1.0.0.0, packed most significant byte first.
constexpr int kVersionMajor = 1, kVersionMinor = 0, kVersionPatch = 0, kVersionBuild = 0;
int packedVersion(char *buffer, int bufferSize);

std::string errorText(int averror);

// Keeps FFmpeg quiet unless VELDANOR_MEDIA_LOG is set; called on every create.
void initLogging();

struct PacketDeleter {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct FrameDeleter {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct CodecContextDeleter {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};

} // namespace media::detail
