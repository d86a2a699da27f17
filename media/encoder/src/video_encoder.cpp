/*
 * Turns raw I420 pictures into H.264 or JPEG bytes through libavcodec. Opening builds a codec
 * context, one reusable frame and one packet; encoding copies the picture into that frame, sends
 * it and drains the resulting packets into the caller's vector. A non-null context marks the
 * encoder as open, so a failed open tears everything down again, while the error text survives for
 * the caller to read.
 */
#include "media/encoder/video_encoder.h"

#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

namespace media {

struct VideoEncoder::Impl {
    VideoEncoderConfig config;
    AVCodecContext *ctx = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    int64_t pts = 0;
    std::string error;

    ~Impl() { reset(); }
    // The FFmpeg free functions accept null and null the pointer they are given, so this works on
    // a half-built state and may be repeated. config and error are left alone.
    void reset()
    {
        avcodec_free_context(&ctx);
        av_frame_free(&frame);
        av_packet_free(&packet);
        pts = 0;
    }
    bool fail(const std::string &text)
    {
        error = text;
        reset();
        return false;
    }
};

VideoEncoder::VideoEncoder() : d(std::make_unique<Impl>()) {}
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::isOpen() const
{
    return d->ctx != nullptr;
}

const VideoEncoderConfig &VideoEncoder::config() const
{
    return d->config;
}

const std::string &VideoEncoder::lastError() const
{
    return d->error;
}

void VideoEncoder::close()
{
    d->reset();
}

bool VideoEncoder::open(const VideoEncoderConfig &config)
{
    d->reset();
    // The log level is global to the process, so this also silences other FFmpeg users in it.
    if (!std::getenv("VELDANOR_MEDIA_LOG"))
        av_log_set_level(AV_LOG_QUIET);
    d->config = config;
    if (config.width <= 0 || config.height <= 0 || config.width % 2 || config.height % 2 || config.fps <= 0)
        return d->fail("bad picture size or rate");
    const bool h264 = config.codec == VideoCodec::H264;
    // libx264 comes first because the private options set below are its own. Their results are not
    // checked, so a fallback encoder lacking one of them can still open.
    const AVCodec *codec = h264 ? avcodec_find_encoder_by_name("libx264") : avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec && h264)
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec)
        return d->fail("no encoder");
    d->ctx = avcodec_alloc_context3(codec);
    d->frame = av_frame_alloc();
    d->packet = av_packet_alloc();
    if (!d->ctx || !d->frame || !d->packet)
        return d->fail("out of memory");
    AVCodecContext *ctx = d->ctx;
    ctx->width = config.width;
    ctx->height = config.height;
    // One tick is one frame, so pts is a plain frame counter: at 25 fps, pts 50 means 2 seconds.
    ctx->time_base = AVRational{1, config.fps};
    ctx->framerate = AVRational{config.fps, 1};
    ctx->thread_count = 1;
    if (h264) {
        ctx->pix_fmt = AV_PIX_FMT_YUV420P;
        ctx->gop_size = config.keyInterval > 0 ? config.keyInterval : 50;
        ctx->keyint_min = ctx->gop_size;
        // B-frames need later pictures first, which would delay output past the call that supplied
        // the picture.
        ctx->max_b_frames = 0;
        // The default is 2 bits a second per pixel, 614400 for 640x480; widening to 64 bits comes
        // before the multiplication.
        ctx->bit_rate = config.bitRate > 0 ? config.bitRate : int64_t(config.width) * config.height * 2;
        // No global header: the encoder then puts SPS and PPS in front of
        // every key frame. zerolatency gives one frame out for each frame in.
        av_opt_set(ctx->priv_data, "preset", "veryfast", 0);
        av_opt_set(ctx->priv_data, "tune", "zerolatency", 0);
        av_opt_set(ctx->priv_data, "profile", "main", 0);
        av_opt_set_int(ctx->priv_data, "forced-idr", 1, 0);
        av_opt_set(ctx->priv_data, "x264-params", "repeat-headers=1:scenecut=0", 0);
    } else {
        ctx->pix_fmt = AV_PIX_FMT_YUVJ420P;
        ctx->color_range = AVCOL_RANGE_JPEG;
        const int q = config.jpegQuality < 2 ? 2 : config.jpegQuality > 31 ? 31 : config.jpegQuality;
        ctx->flags |= AV_CODEC_FLAG_QSCALE;
        ctx->global_quality = q * FF_QP2LAMBDA;
        // Equal limits pin the quantiser, giving constant quality rather than a rate target.
        ctx->qmin = ctx->qmax = q;
    }
    const int ret = avcodec_open2(ctx, codec, nullptr);
    if (ret < 0)
        return d->fail("cannot open the encoder");
    d->frame->format = ctx->pix_fmt;
    d->frame->width = ctx->width;
    d->frame->height = ctx->height;
    if (av_frame_get_buffer(d->frame, 0) < 0)
        return d->fail("out of memory");
    d->error.clear();
    return true;
}

bool VideoEncoder::encode(const uint8_t *i420, size_t size, std::vector<uint8_t> &out, bool &keyFrame, bool forceKey)
{
    out.clear();
    keyFrame = false;
    if (!d->ctx)
        return false;
    const int w = d->config.width, h = d->config.height;
    if (!i420 || size < size_t(w) * h * 3 / 2) {
        d->error = "picture too small";
        return false;
    }
    AVFrame *f = d->frame;
    // The encoder may still hold a reference to the previous picture's buffer; this swaps in a
    // fresh one in that case instead of overwriting it.
    if (av_frame_make_writable(f) < 0)
        return false;
    // Planes lie back to back: at 640x480, U starts at 307200 and V at 384000.
    const uint8_t *src[4] = {i420, i420 + size_t(w) * h, i420 + size_t(w) * h + size_t(w / 2) * (h / 2), nullptr};
    const int strides[4] = {w, w / 2, w / 2, 0};
    // The frame's rows may be padded for alignment, so the copy goes row by row with separate
    // strides.
    av_image_copy(f->data, f->linesize, src, strides, static_cast<AVPixelFormat>(f->format), w, h);
    f->pts = d->pts++;
    f->pict_type = forceKey ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    if (d->config.codec == VideoCodec::Jpeg)
        f->quality = d->ctx->global_quality;
    int ret = avcodec_send_frame(d->ctx, f);
    if (ret < 0) {
        d->error = "encoder refused the picture";
        return false;
    }
    while ((ret = avcodec_receive_packet(d->ctx, d->packet)) == 0) {
        out.insert(out.end(), d->packet->data, d->packet->data + d->packet->size);
        keyFrame = keyFrame || (d->packet->flags & AV_PKT_FLAG_KEY);
        av_packet_unref(d->packet);
    }
    // EAGAIN is the normal end of draining: the encoder wants another picture.
    if (ret != AVERROR(EAGAIN)) {
        d->error = "encoder failed";
        return false;
    }
    return !out.empty();
}

} // namespace media
