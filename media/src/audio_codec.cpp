/*
 * Encodes mono 16-bit PCM to IMA ADPCM, G.726, A-law or AAC and decodes it back through FFmpeg,
 * behind integer handles. Each handle owns an encoder and a decoder, separately locked and opened
 * by the first call that needs them. Encoding queues samples in a FIFO, converted first if the
 * codec wants another format, and cuts them into codec frames; a remainder waits for the next
 * call. Decoding sends packets in and turns the resulting frames into 16-bit mono. Callers pass
 * the output capacity in the length argument and get the byte count back there.
 */
#include "media/kv_audio_codec.h"

#include "adts.h"
#include "common.h"
#include "handle_table.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace media::detail {
namespace {

struct SwrDeleter {
    void operator()(SwrContext *s) const { swr_free(&s); }
};
struct FifoDeleter {
    void operator()(AVAudioFifo *f) const { av_audio_fifo_free(f); }
};

AVCodecID codecIdForType(int type)
{
    switch (type) {
    case KVAUDIO_IMA_ADPCM:
        return AV_CODEC_ID_ADPCM_IMA_QT;
    case KVAUDIO_G726:
        return AV_CODEC_ID_ADPCM_G726;
    case KVAUDIO_G711A:
        return AV_CODEC_ID_PCM_ALAW;
    case KVAUDIO_AAC:
        return AV_CODEC_ID_AAC;
    default:
        return AV_CODEC_ID_NONE;
    }
}

// Mono 16-bit samples are laid out alike in the packed and the planar format.
bool isPlainS16(AVSampleFormat fmt)
{
    return fmt == AV_SAMPLE_FMT_S16 || fmt == AV_SAMPLE_FMT_S16P;
}

// Must run before avcodec_open2, which reads these settings.
void setupContext(AVCodecContext *ctx, int type, int rate)
{
    ctx->sample_rate = rate;
    av_channel_layout_uninit(&ctx->ch_layout);
    ctx->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    if (type == KVAUDIO_G726) {
        // G.726 is only standard at 8000 Hz; the devices also run it at 16000 Hz.
        ctx->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
        // Two bits per sample: 16000 bit/s at 8000 Hz, with four samples in a byte.
        ctx->bit_rate = 2 * rate;
        ctx->bits_per_coded_sample = 2;
    }
    if (type == KVAUDIO_AAC)
        ctx->bit_rate = rate <= 8000 ? 24000 : 32000;
}

// The C functions hold mutex around every use. While opened is false, the next encode call runs
// openEncoder again.
struct Encoder {
    std::mutex mutex;
    bool opened = false;
    std::unique_ptr<AVCodecContext, CodecContextDeleter> ctx;
    std::unique_ptr<SwrContext, SwrDeleter> swr;
    // Samples in the encoder's own format that do not fill a frame yet; they are kept from one
    // encode call to the next.
    std::unique_ptr<AVAudioFifo, FifoDeleter> fifo;
    std::unique_ptr<AVFrame, FrameDeleter> frame{av_frame_alloc()};
    std::unique_ptr<AVPacket, PacketDeleter> packet{av_packet_alloc()};
    AdtsInfo adts;
    // Counts samples, since openEncoder sets the time base to 1/rate.
    int64_t nextPts = 0;
};

// Has its own mutex, so one thread can decode on a handle while another encodes.
struct Decoder {
    std::mutex mutex;
    bool opened = false;
    std::unique_ptr<AVCodecContext, CodecContextDeleter> ctx;
    std::unique_ptr<SwrContext, SwrDeleter> swr;
    // The input format and rate swr was built for; appendPcm compares them with each frame it has
    // to convert.
    AVSampleFormat swrFormat = AV_SAMPLE_FMT_NONE;
    int swrRate = 0;
    std::unique_ptr<AVFrame, FrameDeleter> frame{av_frame_alloc()};
    std::unique_ptr<AVPacket, PacketDeleter> packet{av_packet_alloc()};
};

struct AudioCodec {
    int type = 0;
    // Read when openEncoder runs; the decoder does not use it.
    std::atomic<int> encodeRate{8000};
    Encoder enc;
    Decoder dec;
};

HandleTable<AudioCodec> &codecs()
{
    return processTable<AudioCodec>();
}

// Builds the encoder from type and encodeRate. opened is set last, so after a failure the next
// call starts again from the top.
bool openEncoder(AudioCodec &c)
{
    Encoder &e = c.enc;
    const AVCodec *codec = avcodec_find_encoder(codecIdForType(c.type));
    if (!codec || !e.frame || !e.packet)
        return false;
    e.ctx.reset(avcodec_alloc_context3(codec));
    if (!e.ctx)
        return false;
    const int rate = c.encodeRate.load();
    setupContext(e.ctx.get(), c.type, rate);
    // 16-bit samples are preferred because they need no converter; otherwise the codec's first
    // listed format is used and swr is set up below.
    AVSampleFormat fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    for (const AVSampleFormat *f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (isPlainS16(*f))
            fmt = *f;
    e.ctx->sample_fmt = fmt;
    e.ctx->time_base = AVRational{1, rate};
    if (avcodec_open2(e.ctx.get(), codec, nullptr) < 0)
        return false;
    if (c.type == KVAUDIO_G726) {
        // The encoder asks for 4096-sample frames (half a second of delay at
        // 8000 Hz) but codes any whole number of bytes; 32 samples make 8 bytes.
        e.ctx->frame_size = 32;
    }
    if (!isPlainS16(fmt)) {
        SwrContext *swr = nullptr;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        // Rate and layout are the same on both sides, so just the sample format changes.
        if (swr_alloc_set_opts2(&swr, &mono, fmt, rate, &mono, AV_SAMPLE_FMT_S16, rate, 0, nullptr) < 0)
            return false;
        // Owned before swr_init runs, so a failed init does not leak it.
        e.swr.reset(swr);
        if (swr_init(swr) < 0)
            return false;
    }
    // 4096 is a starting size; av_audio_fifo_write grows the queue when more arrives.
    e.fifo.reset(av_audio_fifo_alloc(fmt, 1, 4096));
    if (!e.fifo)
        return false;
    if (c.type == KVAUDIO_AAC) {
        e.adts.objectType = 2;
        // 8000 Hz gives index 11, 16000 Hz index 8.
        e.adts.frequencyIndex = aacFrequencyIndex(rate);
        e.adts.channelConfig = 1;
        if (e.adts.frequencyIndex < 0)
            return false;
    }
    e.opened = true;
    return true;
}

bool openDecoder(AudioCodec &c)
{
    Decoder &d = c.dec;
    const AVCodec *codec = avcodec_find_decoder(codecIdForType(c.type));
    if (!codec || !d.frame || !d.packet)
        return false;
    d.ctx.reset(avcodec_alloc_context3(codec));
    if (!d.ctx)
        return false;
    // The rate only labels the output here: these codecs code sample by sample,
    // and AAC takes its rate from each ADTS header.
    setupContext(d.ctx.get(), c.type, 8000);
    if (avcodec_open2(d.ctx.get(), codec, nullptr) < 0)
        return false;
    d.opened = true;
    return true;
}

// Drains every packet the encoder has ready into out; -1 when they do not fit.
int collectPackets(AudioCodec &c, uint8_t *out, int capacity, int &used)
{
    Encoder &e = c.enc;
    AVPacket *pkt = e.packet.get();
    int ret;
    while ((ret = avcodec_receive_packet(e.ctx.get(), pkt)) == 0) {
        const int extra = c.type == KVAUDIO_AAC ? kAdtsHeaderSize : 0;
        // Checked with the ADTS header included, before either part is written.
        if (pkt->size + extra > capacity - used) {
            av_packet_unref(pkt);
            return -1;
        }
        if (extra)
            writeAdtsHeader(out + used, e.adts, pkt->size);
        std::memcpy(out + used + extra, pkt->data, size_t(pkt->size));
        used += pkt->size + extra;
        av_packet_unref(pkt);
    }
    // EAGAIN is the normal end: the encoder wants more input before its next packet.
    return ret == AVERROR(EAGAIN) || ret == AVERROR_EOF ? 0 : -1;
}

// Returns the bytes written, 0 when the samples are just queued, -3 for a failed open, -4 for a
// failed conversion or queue step, -5 when the encoder reports an error, or -6 when out is too
// small.
int encode(AudioCodec &c, const char *pcm, int pcmLength, uint8_t *out, int capacity)
{
    Encoder &e = c.enc;
    if (!e.opened && !openEncoder(c))
        return -3;
    AVCodecContext *ctx = e.ctx.get();
    const int samples = pcmLength / 2;

    // Queue the samples in the encoder's own format.
    if (e.swr) {
        // The same frame later carries samples to the encoder. It is emptied first because an
        // early return may have left buffers in it.
        AVFrame *tmp = e.frame.get();
        av_frame_unref(tmp);
        tmp->format = ctx->sample_fmt;
        tmp->nb_samples = samples;
        tmp->sample_rate = ctx->sample_rate;
        if (av_channel_layout_copy(&tmp->ch_layout, &ctx->ch_layout) < 0 || av_frame_get_buffer(tmp, 0) < 0)
            return -4;
        const uint8_t *in[1] = {reinterpret_cast<const uint8_t *>(pcm)};
        const int n = swr_convert(e.swr.get(), tmp->data, samples, in, samples);
        if (n < 0 || av_audio_fifo_write(e.fifo.get(), reinterpret_cast<void **>(tmp->data), n) < n)
            return -4;
        av_frame_unref(tmp);
    } else {
        void *in[1] = {const_cast<char *>(pcm)};
        if (av_audio_fifo_write(e.fifo.get(), in, samples) < samples)
            return -4;
    }

    // A frame size of 0 means the codec takes any count, as A-law does, so the whole queue goes as
    // one frame. With G.726, 320 samples make ten frames of 32, or 80 bytes.
    const int frameSize = ctx->frame_size > 0 ? ctx->frame_size : av_audio_fifo_size(e.fifo.get());
    int used = 0;
    bool overflow = false;
    while (frameSize > 0 && av_audio_fifo_size(e.fifo.get()) >= frameSize) {
        AVFrame *f = e.frame.get();
        av_frame_unref(f);
        f->format = ctx->sample_fmt;
        f->nb_samples = frameSize;
        f->sample_rate = ctx->sample_rate;
        if (av_channel_layout_copy(&f->ch_layout, &ctx->ch_layout) < 0 || av_frame_get_buffer(f, 0) < 0)
            return -4;
        if (av_audio_fifo_read(e.fifo.get(), reinterpret_cast<void **>(f->data), frameSize) < frameSize)
            return -4;
        f->pts = e.nextPts;
        e.nextPts += frameSize;
        const int ret = avcodec_send_frame(ctx, f);
        // The encoder keeps its own reference to the samples, so the frame can be emptied for the
        // next round.
        av_frame_unref(f);
        if (ret < 0)
            return -5;
        if (!overflow && collectPackets(c, out, capacity, used) < 0)
            overflow = true;
    }
    // These samples have already left the queue, so repeating the call with a larger buffer does
    // not bring the same bytes back.
    if (overflow)
        return -6;
    return used;
}

// Appends the decoded frame as 16-bit mono PCM; false when it does not fit.
bool appendPcm(Decoder &d, const AVFrame *f, uint8_t *out, int capacity, int &used)
{
    const int samples = f->nb_samples;
    if (samples <= 0)
        return true;
    // Two bytes per sample: 1024 samples need 2048 bytes of room.
    if (int64_t(samples) * 2 > int64_t(capacity - used))
        return false;
    const auto fmt = static_cast<AVSampleFormat>(f->format);
    if (isPlainS16(fmt) && f->ch_layout.nb_channels == 1) {
        std::memcpy(out + used, f->data[0], size_t(samples) * 2);
        used += samples * 2;
        return true;
    }
    // The converter is built by the first frame that needs it and kept while format and rate stay
    // the same.
    if (!d.swr || d.swrFormat != fmt || d.swrRate != f->sample_rate) {
        SwrContext *swr = nullptr;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        AVChannelLayout in{};
        if (av_channel_layout_copy(&in, &f->ch_layout) < 0)
            return false;
        const int ret =
            swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_S16, f->sample_rate, &in, fmt, f->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        if (ret < 0)
            return false;
        d.swr.reset(swr);
        if (swr_init(swr) < 0) {
            // An empty swr makes the next frame build a new one instead of using one whose init
            // failed.
            d.swr.reset();
            return false;
        }
        d.swrFormat = fmt;
        d.swrRate = f->sample_rate;
    }
    uint8_t *dst[1] = {out + used};
    // The room is given in samples, hence the half.
    const int n =
        swr_convert(d.swr.get(), dst, (capacity - used) / 2, const_cast<const uint8_t **>(f->extended_data), samples);
    if (n < 0)
        return false;
    used += n * 2;
    return true;
}

// Decodes one packet and appends its PCM at used. Returns 0, -3 for an empty packet or failed
// allocation, -4 when the decoder reports an error, or -5 when the PCM does not fit.
int decodePacket(Decoder &d, const uint8_t *data, int size, uint8_t *out, int capacity, int &used)
{
    AVPacket *pkt = d.packet.get();
    if (size <= 0 || av_new_packet(pkt, size) < 0)
        return -3;
    // av_new_packet adds the zeroed padding that FFmpeg decoders may read past the data; the
    // caller's buffer need not have it.
    std::memcpy(pkt->data, data, size_t(size));
    int ret = avcodec_send_packet(d.ctx.get(), pkt);
    av_packet_unref(pkt);
    if (ret < 0)
        return -4;
    AVFrame *f = d.frame.get();
    bool fits = true;
    while (avcodec_receive_frame(d.ctx.get(), f) == 0) {
        // After one frame does not fit, the rest are still received and dropped, so they do not
        // come out with the next packet.
        if (fits && !appendPcm(d, f, out, capacity, used))
            fits = false;
        av_frame_unref(f);
    }
    return fits ? 0 : -5;
}

int decode(AudioCodec &c, const uint8_t *in, int size, uint8_t *out, int capacity)
{
    Decoder &d = c.dec;
    if (!d.opened && !openDecoder(c))
        return -3;
    int used = 0;
    if (c.type == KVAUDIO_AAC) {
        // One received frame may hold several ADTS frames back to back.
        int pos = 0;
        AdtsInfo info;
        // parseAdts accepts no frame longer than the bytes left, so the packet copy stays inside
        // the input.
        while (pos < size && parseAdts(in + pos, size_t(size - pos), info)) {
            const int ret = decodePacket(d, in + pos, info.frameLength, out, capacity, used);
            if (ret < 0)
                return ret;
            pos += info.frameLength;
        }
        // No valid header at the start is an error; after at least one frame, a tail that does not
        // parse is ignored.
        if (pos == 0)
            return -4;
        return used;
    }
    if (c.type == KVAUDIO_IMA_ADPCM) {
        // Whole 34-byte blocks only; a cut block is dropped.
        size = size / 34 * 34;
        // 100 bytes become 68, two blocks; fewer than 34 become 0, which gives no PCM but is no
        // error.
        if (size == 0)
            return 0;
    }
    const int ret = decodePacket(d, in, size, out, capacity, used);
    return ret < 0 ? ret : used;
}

} // namespace
} // namespace media::detail

using namespace media::detail;

extern "C" int KVAudio_GetSdkVer(char *buffer, int bufferSize)
{
    return packedVersion(buffer, bufferSize);
}

// Returns the new positive handle, also stored in *handle, or -1 for a bad argument and -2 when
// FFmpeg lacks the encoder or decoder. Neither is opened yet.
extern "C" int KVAudio_Create(int type, int *handle)
{
    if (handle)
        *handle = 0;
    if (!handle || codecIdForType(type) == AV_CODEC_ID_NONE)
        return -1;
    initLogging();
    if (!avcodec_find_encoder(codecIdForType(type)) || !avcodec_find_decoder(codecIdForType(type)))
        return -2;
    auto c = std::make_shared<AudioCodec>();
    c->type = type;
    *handle = codecs().add(std::move(c));
    return *handle;
}

// Zeroing the caller's handle makes a second call do nothing, since 0 is never handed out.
extern "C" void KVAudio_Destroy(int *handle)
{
    if (!handle)
        return;
    codecs().take(*handle);
    *handle = 0;
}

extern "C" int KVAudio_SetEncodeSampleRate(int handle, int sampleRate)
{
    auto c = codecs().find(handle);
    if (!c)
        return -1;
    if (sampleRate != 8000 && sampleRate != 16000)
        return -2;
    std::lock_guard<std::mutex> lock(c->enc.mutex);
    // Setting the current rate again keeps the encoder and its queued samples.
    if (c->enc.opened && c->encodeRate.load() != sampleRate) {
        // Start over at the new rate with the next block.
        Encoder &e = c->enc;
        e.opened = false;
        e.ctx.reset();
        e.swr.reset();
        // Samples still queued belong to the old rate and are dropped with the FIFO.
        e.fifo.reset();
        e.nextPts = 0;
    }
    c->encodeRate = sampleRate;
    return 0;
}

// *outputLength holds the capacity on entry and the bytes written on return; it is 0 after an
// error or when the samples are just queued.
extern "C" int KVAudio_Encode(int handle, const char *pcm, int pcmLength, char *output, int *outputLength)
{
    auto c = codecs().find(handle);
    if (!c || !outputLength)
        return -1;
    const int capacity = *outputLength;
    *outputLength = 0;
    // An odd length would split a 16-bit sample.
    if (!pcm || pcmLength < 2 || pcmLength % 2 != 0 || !output || capacity <= 0)
        return -2;
    std::lock_guard<std::mutex> lock(c->enc.mutex);
    const int n = encode(*c, pcm, pcmLength, reinterpret_cast<uint8_t *>(output), capacity);
    if (n > 0)
        *outputLength = n;
    return n;
}

// Uses *outputLength as KVAudio_Encode does. If a later ADTS frame fails, the length stays 0 even
// though earlier PCM is already in output.
extern "C" int KVAudio_Decode(int handle, const char *frame, int frameLength, char *output, int *outputLength)
{
    auto c = codecs().find(handle);
    if (!c || !outputLength)
        return -1;
    const int capacity = *outputLength;
    *outputLength = 0;
    if (!frame || frameLength <= 0 || !output || capacity <= 0)
        return -2;
    std::lock_guard<std::mutex> lock(c->dec.mutex);
    const int n = decode(*c, reinterpret_cast<const uint8_t *>(frame), frameLength, reinterpret_cast<uint8_t *>(output),
                         capacity);
    if (n > 0)
        *outputLength = n;
    return n;
}

// Sizes the output buffer for KVAudio_Decode without needing a handle; 0 for bad input, an unknown
// type or AAC without a valid header.
extern "C" int KVAudio_DecodeCapacity(int type, const char *frame, int frameLength)
{
    if (!frame || frameLength <= 0)
        return 0;
    int64_t bytes = 0;
    switch (type) {
    case KVAUDIO_IMA_ADPCM:
        // A 34-byte block gives 64 samples, 128 bytes; four times the input, 136, covers that.
        bytes = 4 * int64_t(frameLength);
        break;
    case KVAUDIO_G726:
        // Four samples per byte, two bytes each.
        bytes = 8 * int64_t(frameLength);
        break;
    case KVAUDIO_G711A:
        bytes = 2 * int64_t(frameLength);
        break;
    case KVAUDIO_AAC: {
        // Counted as the decoder walks them: each ADTS frame gives 1024 samples.
        const auto *in = reinterpret_cast<const uint8_t *>(frame);
        AdtsInfo info;
        for (int pos = 0; pos < frameLength && parseAdts(in + pos, size_t(frameLength - pos), info);
             pos += info.frameLength)
            bytes += 1024 * 2;
        break;
    }
    default:
        return 0;
    }
    // 300,000,000 bytes of G.726 would need 2,400,000,000, more than an int holds.
    return int(std::min<int64_t>(bytes, INT_MAX));
}
