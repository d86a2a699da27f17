#include "media/kv_video_codec.h"

#include "common.h"
#include "handle_table.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace media::detail {
namespace {

// The call's output while its frame decodes. The decoder hands over each band
// of rows once they are final, so they go into the output while still in the
// cache; a picture read back whole afterwards would come from memory.
struct BandCopy {
    uint8_t *out = nullptr;
    int64_t capacity = 0;
    const uint8_t *source = nullptr; // the picture the bands belong to
    int width = 0, height = 0;
    int rows = 0; // rows from the top copied without a gap
    bool usable = false;
    // Set once a picture was written whole into the output in this call: the
    // output is that picture's now, and no band may write over it.
    bool packed = false;

    void start(char *output, int outputCapacity)
    {
        out = reinterpret_cast<uint8_t *>(output);
        capacity = outputCapacity;
        source = nullptr;
        rows = 0;
        usable = false;
        packed = false;
    }
    void band(const AVCodecContext *ctx, const AVFrame *src, int y, int type, int h);
    // True when the output already holds f whole.
    bool holds(const AVFrame *f) const;
};

struct VideoDecoder {
    std::mutex mutex;
    BandCopy bands;
    std::unique_ptr<AVCodecContext, CodecContextDeleter> ctx;
    std::unique_ptr<AVPacket, PacketDeleter> packet{av_packet_alloc()};
    // Packet data comes from a pool sized for the largest frame so far, so a
    // frame costs no allocation of its size; a larger frame makes a new pool
    // (buffers still held are freed when given back).
    AVBufferPool *packets = nullptr;
    int packetCapacity = 0;
    std::unique_ptr<AVFrame, FrameDeleter> frame{av_frame_alloc()};
    SwsContext *sws = nullptr; // only for pictures that are not 8-bit 4:2:0
    std::unique_ptr<AVFrame, FrameDeleter> converted{av_frame_alloc()};

    // The decoder was told the stream ended and hands out what it holds.
    bool draining = false;

    ~VideoDecoder()
    {
        sws_freeContext(sws);
        av_buffer_pool_uninit(&packets);
    }
    // Fills the packet with the frame and the zero padding the decoder reads past it.
    bool fillPacket(const char *data, int length);
    // The received picture f into the output (1), or -5 when it does not fit.
    int deliver(AVFrame *f, char *output, int capacity, int *outputLength, int *width, int *height);
    void reset()
    {
        avcodec_flush_buffers(ctx.get());
        draining = false;
    }
};

HandleTable<VideoDecoder> &decoders()
{
    return processTable<VideoDecoder>();
}

int64_t i420Size(int width, int height)
{
    const int64_t cw = (width + 1) / 2, ch = (height + 1) / 2;
    return int64_t(width) * height + 2 * cw * ch;
}

// One plane into its packed place. Rows without padding go in one copy: a
// large copy streams past the cache, where a copy per row would first read
// every line it writes.
void copyPlane(uint8_t *out, const uint8_t *plane, int stride, int width, int height)
{
    if (stride == width)
        std::memcpy(out, plane, size_t(width) * size_t(height));
    else
        av_image_copy_plane(out, width, plane, stride, width, height);
}

// Rows [from, end) of an 8-bit 4:2:0 picture of width x height into their
// places in the packed I420 picture at out. Chroma rows follow whole luma row
// pairs; the last chroma row of an odd height comes with the picture's last row.
void copyI420Rows(uint8_t *out, const AVFrame *f, int width, int height, int from, int end)
{
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    uint8_t *u = out + int64_t(width) * height;
    uint8_t *v = u + int64_t(cw) * ch;
    copyPlane(out + int64_t(from) * width, f->data[0] + int64_t(from) * f->linesize[0], f->linesize[0], width,
              end - from);
    const int chromaFrom = from / 2, chromaEnd = end == height ? ch : end / 2;
    if (chromaEnd <= chromaFrom)
        return;
    const int rows = chromaEnd - chromaFrom;
    copyPlane(u + int64_t(chromaFrom) * cw, f->data[1] + int64_t(chromaFrom) * f->linesize[1], f->linesize[1], cw,
              rows);
    copyPlane(v + int64_t(chromaFrom) * cw, f->data[2] + int64_t(chromaFrom) * f->linesize[2], f->linesize[2], cw,
              rows);
}

// Writes the frame as one tightly packed I420 picture; false when it does not fit.
bool packI420(VideoDecoder &dec, const AVFrame *f, char *output, int capacity)
{
    const int w = f->width, h = f->height;
    if (w <= 0 || h <= 0 || i420Size(w, h) > capacity)
        return false;
    const auto fmt = static_cast<AVPixelFormat>(f->format);
    if (fmt != AV_PIX_FMT_YUV420P && fmt != AV_PIX_FMT_YUVJ420P) {
        // Other layouts (4:2:2 JPEG, high bit depth) go through swscale into a
        // padded picture first: its SIMD code may write past the row width.
        AVFrame *c = dec.converted.get();
        if (c->width != w || c->height != h) {
            av_frame_unref(c);
            c->format = AV_PIX_FMT_YUV420P;
            c->width = w;
            c->height = h;
            if (av_frame_get_buffer(c, 64) < 0)
                return false;
        }
        dec.sws =
            sws_getCachedContext(dec.sws, w, h, fmt, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!dec.sws || sws_scale(dec.sws, f->data, f->linesize, 0, h, c->data, c->linesize) != h)
            return false;
        f = c;
    }
    copyI420Rows(reinterpret_cast<uint8_t *>(output), f, w, h, 0, h);
    return true;
}

bool VideoDecoder::fillPacket(const char *data, int length)
{
    const int64_t needed = int64_t(length) + AV_INPUT_BUFFER_PADDING_SIZE;
    if (needed > packetCapacity) {
        int64_t capacity = 64 * 1024;
        while (capacity < needed)
            capacity *= 2;
        if (capacity > INT_MAX)
            return false;
        av_buffer_pool_uninit(&packets);
        packetCapacity = 0;
        packets = av_buffer_pool_init(static_cast<size_t>(capacity), nullptr);
        if (!packets)
            return false;
        packetCapacity = static_cast<int>(capacity);
    }
    AVBufferRef *buffer = av_buffer_pool_get(packets);
    if (!buffer)
        return false;
    std::memcpy(buffer->data, data, static_cast<size_t>(length));
    std::memset(buffer->data + length, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    av_packet_unref(packet.get());
    packet->buf = buffer;
    packet->data = buffer->data;
    packet->size = length;
    return true;
}

int VideoDecoder::deliver(AVFrame *f, char *output, int capacity, int *outputLength, int *width, int *height)
{
    const bool whole = bands.holds(f);
    if (!whole)
        bands.packed = true; // whatever packI420 does, the bands' rows are gone
    int result = -5;
    *outputLength = 0;
    if (whole || packI420(*this, f, output, capacity)) {
        *outputLength = static_cast<int>(i420Size(f->width, f->height));
        if (width)
            *width = f->width;
        if (height)
            *height = f->height;
        result = 1;
    }
    av_frame_unref(f);
    return result;
}

bool packedLayout(int format)
{
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

constexpr int kFramePicture = 3; // a band of a whole picture, not of one field

void BandCopy::band(const AVCodecContext *ctx, const AVFrame *src, int y, int type, int h)
{
    if (packed)
        return;
    if (src->data[0] != source) {
        // The first band of another picture.
        source = src->data[0];
        width = ctx->width;
        height = ctx->height;
        rows = 0;
        usable = type == kFramePicture && packedLayout(src->format) && width > 0 && height > 0 &&
                 i420Size(width, height) <= capacity;
    }
    if (!usable)
        return;
    if (type != kFramePicture || y < 0 || y > rows || ctx->width != width || ctx->height != height) {
        usable = false;
        return;
    }
    const int end = std::min(y + h, height);
    if (end <= rows)
        return;
    copyI420Rows(out, src, width, height, rows, end);
    // An odd row waits for its chroma row's second half.
    rows = end == height ? height : end - end % 2;
}

bool BandCopy::holds(const AVFrame *f) const
{
    // A picture concealed after its bands went out, or cropped at the top or
    // left (its planes start elsewhere), goes the long way.
    return usable && !packed && source == f->data[0] && rows == height && f->width == width && f->height == height &&
           packedLayout(f->format) && f->decode_error_flags == 0 && !(f->flags & AV_FRAME_FLAG_CORRUPT);
}

void onBand(AVCodecContext *ctx, const AVFrame *src, int[AV_NUM_DATA_POINTERS], int y, int type, int height)
{
    static_cast<VideoDecoder *>(ctx->opaque)->bands.band(ctx, src, y, type, height);
}

// The output's capacity, with what a decode call hands back cleared first.
int takeCapacity(int *outputLength, int *width, int *height)
{
    const int capacity = *outputLength;
    *outputLength = 0;
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    return capacity;
}

struct SwsDeleter {
    void operator()(SwsContext *s) const { sws_freeContext(s); }
};

} // namespace
} // namespace media::detail

using namespace media::detail;

extern "C" int KVVideo_GetSdkVer(char *buffer, int bufferSize)
{
    return packedVersion(buffer, bufferSize);
}

extern "C" int KVVideo_CreateDecoder(int type, int *handle)
{
    if (handle)
        *handle = 0;
    if (!handle)
        return -1;
    initLogging();
    const AVCodecID id = type == KVVIDEO_DECODER_H264   ? AV_CODEC_ID_H264
                         : type == KVVIDEO_DECODER_JPEG ? AV_CODEC_ID_MJPEG
                                                        : AV_CODEC_ID_NONE;
    if (id == AV_CODEC_ID_NONE)
        return -2;
    const AVCodec *codec = avcodec_find_decoder(id);
    if (!codec)
        return -3;
    auto dec = std::make_shared<VideoDecoder>();
    dec->ctx.reset(avcodec_alloc_context3(codec));
    if (!dec->ctx || !dec->packet || !dec->frame)
        return -4;
    // One decoder per camera: a single thread keeps the machine free for many
    // cameras and adds no frame of delay.
    dec->ctx->thread_count = 1;
    dec->ctx->opaque = dec.get();
    dec->ctx->draw_horiz_band = onBand;
    if (avcodec_open2(dec->ctx.get(), codec, nullptr) < 0)
        return -5;
    *handle = decoders().add(std::move(dec));
    return *handle;
}

extern "C" void KVVideo_DestroyDecoder(int *handle)
{
    if (!handle)
        return;
    decoders().take(*handle);
    *handle = 0;
}

extern "C" int KVVideo_DecodeFrame(int handle, const char *frame, int frameLength, char *output, int *outputLength,
                                   int *width, int *height)
{
    auto dec = decoders().find(handle);
    if (!dec)
        return -1;
    if (!outputLength)
        return -2;
    const int capacity = takeCapacity(outputLength, width, height);
    // An empty packet would mean "drain" to the decoder.
    if (!frame || frameLength <= 0 || !output || capacity <= 0)
        return -2;

    std::lock_guard<std::mutex> lock(dec->mutex);
    if (dec->draining)
        dec->reset();
    if (!dec->fillPacket(frame, frameLength))
        return -3;
    AVPacket *pkt = dec->packet.get();
    int result = 0;
    AVFrame *f = dec->frame.get();
    // Takes every picture the decoder has ready; the last one wins.
    dec->bands.start(output, capacity);
    auto collect = [&] {
        while (avcodec_receive_frame(dec->ctx.get(), f) == 0)
            result = dec->deliver(f, output, capacity, outputLength, width, height);
    };
    int ret = avcodec_send_packet(dec->ctx.get(), pkt);
    if (ret == AVERROR(EAGAIN)) {
        // Pictures still waiting: take them, then the frame fits in.
        collect();
        ret = avcodec_send_packet(dec->ctx.get(), pkt);
    }
    av_packet_unref(pkt);
    if (ret < 0)
        return result > 0 ? result : -4;
    collect();
    return result;
}

extern "C" int KVVideo_DecodeTimedFrame(int handle, const char *frame, int frameLength, unsigned int timeStamp,
                                        char *output, int *outputLength, int *width, int *height,
                                        unsigned int *pictureTimeStamp)
{
    auto dec = decoders().find(handle);
    if (!dec)
        return -1;
    if (!outputLength)
        return -2;
    const int capacity = takeCapacity(outputLength, width, height);
    const bool end = !frame && frameLength == 0;
    if ((!end && (!frame || frameLength <= 0)) || !output || capacity <= 0)
        return -2;

    std::lock_guard<std::mutex> lock(dec->mutex);
    AVCodecContext *ctx = dec->ctx.get();
    AVFrame *f = dec->frame.get();
    dec->bands.start(output, capacity);
    // The picture the decoder gives next: one per call, so none is lost to a later one.
    const auto receive = [&] {
        const int got = avcodec_receive_frame(ctx, f);
        if (got == AVERROR_EOF)
            dec->reset(); // all handed out: ready for a new stream
        if (got != 0)
            return 0;
        if (pictureTimeStamp)
            *pictureTimeStamp = f->pts != AV_NOPTS_VALUE ? static_cast<unsigned int>(f->pts) : timeStamp;
        return dec->deliver(f, output, capacity, outputLength, width, height);
    };
    if (end) {
        if (!dec->draining) {
            dec->draining = true;
            if (avcodec_send_packet(ctx, nullptr) < 0) {
                dec->reset();
                return 0;
            }
        }
        return receive();
    }
    if (dec->draining)
        dec->reset();
    if (!dec->fillPacket(frame, frameLength))
        return -3;
    AVPacket *pkt = dec->packet.get();
    pkt->pts = static_cast<int64_t>(timeStamp);
    int ret = avcodec_send_packet(ctx, pkt);
    int result = 0;
    if (ret == AVERROR(EAGAIN)) {
        // A picture still waits: it goes out now, and the frame fits in behind it.
        result = receive();
        ret = avcodec_send_packet(ctx, pkt);
    }
    av_packet_unref(pkt);
    if (ret < 0)
        return result != 0 ? result : -4;
    return result != 0 ? result : receive();
}

extern "C" void KVVideo_ResetDecoder(int handle)
{
    if (auto dec = decoders().find(handle)) {
        std::lock_guard<std::mutex> lock(dec->mutex);
        dec->reset();
    }
}

extern "C" int KVVideo_I420ToRGB24(const char *i420, int i420Length, char *output, int *outputLength, int width,
                                   int height)
{
    if (!outputLength)
        return -1;
    const int capacity = *outputLength;
    *outputLength = 0;
    if (!i420 || !output || width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return -1;
    const int64_t rgbSize = int64_t(width) * height * 3;
    if (i420Length < i420Size(width, height) || capacity < rgbSize)
        return -2;

    // No handle is passed, so each calling thread keeps its own context.
    thread_local std::unique_ptr<SwsContext, SwsDeleter> sws;
    SwsContext *ctx =
        sws_getCachedContext(sws.release(), width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_RGB24,
                             SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    sws.reset(ctx);
    if (!ctx)
        return -3;
    const auto *in = reinterpret_cast<const uint8_t *>(i420);
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    const uint8_t *src[4] = {in, in + int64_t(width) * height, in + int64_t(width) * height + int64_t(cw) * ch,
                             nullptr};
    int srcStride[4] = {width, cw, cw, 0};
    // swscale's SIMD converters read and write whole blocks of pixels, past
    // the end of a row whose width is not a multiple of the block: such
    // widths go through padded buffers of this thread, in and out.
    const bool direct = width % 32 == 0;
    thread_local std::vector<uint8_t> paddedIn;
    if (!direct) {
        const int strides[3] = {(width + 63) / 64 * 64 + 64, (cw + 63) / 64 * 64 + 64, (cw + 63) / 64 * 64 + 64};
        const int rows[3] = {height, ch, ch};
        const int widths[3] = {width, cw, cw};
        size_t offsets[3], total = 0;
        for (int p = 0; p < 3; ++p) {
            offsets[p] = total;
            total += size_t(strides[p]) * size_t(rows[p]);
        }
        paddedIn.resize(total + 64);
        for (int p = 0; p < 3; ++p) {
            av_image_copy_plane(paddedIn.data() + offsets[p], strides[p], src[p], srcStride[p], widths[p], rows[p]);
            src[p] = paddedIn.data() + offsets[p];
            srcStride[p] = strides[p];
        }
    }
    thread_local std::vector<uint8_t> padded;
    const int paddedStride = (width * 3 + 63) / 64 * 64 + 64;
    if (!direct)
        padded.resize(size_t(paddedStride) * size_t(height) + 64);
    uint8_t *dst[4] = {direct ? reinterpret_cast<uint8_t *>(output) : padded.data(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {direct ? width * 3 : paddedStride, 0, 0, 0};
    if (sws_scale(ctx, src, srcStride, 0, height, dst, dstStride) != height)
        return -4;
    if (!direct)
        av_image_copy_plane(reinterpret_cast<uint8_t *>(output), width * 3, padded.data(), paddedStride, width * 3,
                            height);
    *outputLength = static_cast<int>(rgbSize);
    return 1;
}
