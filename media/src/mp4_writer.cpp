/*
 * Muxes encoded video and mono audio frames into a fragmented MP4 or QuickTime file through
 * libavformat, behind C functions that work on integer handles. A call finds its writer by handle,
 * takes that writer's mutex and runs one method on it. Frames queue up until the header can be
 * written; from then on each track holds back its newest packet until the next frame of that track
 * fixes its duration. Both tracks share one unwrapped clock and one base time. Closing writes the
 * held packets and the trailer, then deletes the file if no media data reached it.
 */
#include "media/kv_mp4.h"

#include "adts.h"
#include "common.h"
#include "handle_table.h"
#include "mp4_common.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

extern "C" {
#include <libavutil/opt.h>
}

namespace media::detail {
namespace {

struct Frame {
    bool video = false;
    std::vector<uint8_t> data;
    int64_t timeMs = 0; // as given, unwrapped past 2^32
    bool key = false;
};

// A packet waiting for its successor, which fixes its duration.
struct Held {
    std::vector<uint8_t> data;
    int64_t relMs = 0;
    bool key = false;
};

constexpr size_t kMaxPendingBytes = 8u << 20; // frames queued before the first key frame
constexpr int64_t kDefaultVideoFrameMs = 40;

class Mp4Writer {
public:
    ~Mp4Writer() { close(); }

    int open(const char *path, int width, int height, int videoCodec, int sampleRate, int channels, int audioCodec);
    void close();
    // Time stamps are the header's unsigned 32-bit milliseconds.
    int writeVideo(const uint8_t *data, int size, uint32_t timeMs, bool key);
    int writeAudio(const uint8_t *data, int size, uint32_t timeMs);

    // Taken by the C functions around each call. The methods don't lock it themselves, which lets
    // open() call close() without a deadlock.
    std::mutex mutex;

private:
    // A non-null oc_ is the open state: open() sets it and reset() clears it.
    bool isOpen() const { return oc_ != nullptr; }
    bool tryWriteHeader();
    void noteFragment();
    int feed(Frame &&f);
    int writeHeld(bool video, int64_t durationMs);
    void reset();
    // The stamp on a time line that goes on past 2^32: stamps wrap, and only
    // their differences modulo 2^32 count.
    int64_t unwrap(uint32_t timeMs);

    AVFormatContext *oc_ = nullptr;
    std::string path_;
    int videoCodec_ = 0, audioCodec_ = 0, sampleRate_ = 0, width_ = 0, height_ = 0;
    AVStream *video_ = nullptr, *audio_ = nullptr;
    bool headerWritten_ = false;
    // Set when the header can't be written; writes are then refused until reset(). A single failed
    // packet write doesn't set it.
    bool failed_ = false;
    int64_t headerBytes_ = 0;     // what the header took in the file
    bool fragmentOnDisk_ = false; // media data reached the file without a write error
    // SPS and PPS with start codes, filled for video codec 2 only. Empty means no usable key frame
    // has come yet.
    std::vector<uint8_t> videoExtradata_;
    std::optional<AdtsInfo> aac_;
    std::deque<Frame> pending_;
    size_t pendingBytes_ = 0;
    int64_t baseMs_ = 0;
    // Shared by audio and video, so that both tracks stay on the same time line across a wrap.
    std::optional<uint32_t> lastStamp_;
    int64_t unwrapped_ = 0;
    // Starts at -1 so that a first frame at 0 ms passes the rising-time check in feed().
    int64_t lastRel_[2] = {-1, -1}; // [0] audio, [1] video
    std::optional<Held> held_[2];
    // Audio starts at 0, meaning unknown; close() then works the duration out from the packet's
    // samples.
    int64_t lastDuration_[2] = {0, kDefaultVideoFrameMs};
    std::unique_ptr<AVPacket, PacketDeleter> packet_{av_packet_alloc()};
};

// Picture size from the SPS of an H.264 key frame.
bool h264PictureSize(const uint8_t *data, int size, int &width, int &height)
{
    AVCodecParserContext *parser = av_parser_init(AV_CODEC_ID_H264);
    AVCodecContext *ctx = avcodec_alloc_context3(nullptr);
    // The parser may read past the end of its input, so it gets a copy with zeroed padding behind
    // it.
    std::vector<uint8_t> padded(size_t(size) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::memcpy(padded.data(), data, size_t(size));
    bool ok = false;
    if (parser && ctx) {
        // The buffer is one whole frame, so the parser need not wait for the start of the next
        // one.
        parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
        uint8_t *out = nullptr;
        int outSize = 0;
        av_parser_parse2(parser, ctx, &out, &outSize, padded.data(), size, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        width = parser->width;
        height = parser->height;
        ok = width > 0 && height > 0;
    }
    av_parser_close(parser);
    avcodec_free_context(&ctx);
    return ok;
}

HandleTable<Mp4Writer> &writers()
{
    return processTable<Mp4Writer>();
}

void Mp4Writer::reset()
{
    // The I/O context has to be closed first, because avformat_free_context() doesn't close it.
    // The streams belong to oc_, so their pointers are dropped with it.
    if (oc_) {
        avio_closep(&oc_->pb);
        avformat_free_context(oc_);
    }
    oc_ = nullptr;
    video_ = audio_ = nullptr;
    headerWritten_ = failed_ = false;
    headerBytes_ = 0;
    fragmentOnDisk_ = false;
    videoExtradata_.clear();
    aac_.reset();
    pending_.clear();
    pendingBytes_ = 0;
    baseMs_ = 0;
    lastStamp_.reset();
    unwrapped_ = 0;
    lastRel_[0] = lastRel_[1] = -1;
    held_[0].reset();
    held_[1].reset();
    lastDuration_[0] = 0;
    lastDuration_[1] = kDefaultVideoFrameMs;
}

int Mp4Writer::open(const char *path, int width, int height, int videoCodec, int sampleRate, int channels,
                    int audioCodec)
{
    // A file still open is finished first, even if the new arguments are then refused.
    if (isOpen())
        close();
    if (!path || !*path)
        return KVMP4_ERR_NO_FILE_NAME;
    const bool hasVideo = videoCodec == 1 || videoCodec == 2;
    const bool hasAudio = audioCodec != 0;
    if (videoCodec < 0 || videoCodec > 2 || (!hasVideo && !hasAudio))
        return KVMP4_ERR_BAD_ARGUMENT;
    if (hasVideo && (width <= 0 || height <= 0 || width > 16384 || height > 16384))
        return KVMP4_ERR_BAD_ARGUMENT;
    if (hasAudio &&
        (audioCodecId(audioCodec) == AV_CODEC_ID_NONE || sampleRate <= 0 || sampleRate > 96000 || channels != 1))
        return KVMP4_ERR_BAD_ARGUMENT;
    // AAC needs a rate that has a frequency index, because the stream configuration stores the
    // index.
    if (audioCodec == 259 && aacFrequencyIndex(sampleRate) < 0)
        return KVMP4_ERR_BAD_ARGUMENT;

    // Plain MP4 where its sample entries carry the codecs; the QuickTime
    // flavour of the container for the telephone codecs.
    const char *format = !hasAudio || audioCodec == 259 ? "mp4" : "mov";
    if (avformat_alloc_output_context2(&oc_, nullptr, format, path) < 0 || !oc_)
        return KVMP4_ERR_OPEN_FAILED;
    if (avio_open(&oc_->pb, path, AVIO_FLAG_WRITE) < 0) {
        reset();
        return KVMP4_ERR_OPEN_FAILED;
    }
    path_ = path;
    videoCodec_ = hasVideo ? videoCodec : 0;
    audioCodec_ = hasAudio ? audioCodec : 0;
    sampleRate_ = hasAudio ? sampleRate : 0;
    width_ = width;
    height_ = height;
    if (hasVideo) {
        video_ = avformat_new_stream(oc_, nullptr);
        if (!video_) {
            reset();
            return KVMP4_ERR_OPEN_FAILED;
        }
        // Only a request: the muxer may pick another time base when the header is written, so
        // writeHeld() rescales to whatever the stream then has.
        video_->time_base = AVRational{1, 1000};
        video_->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        video_->codecpar->codec_id = videoCodecId(videoCodec);
        video_->codecpar->width = width;
        video_->codecpar->height = height;
    }
    if (hasAudio) {
        audio_ = avformat_new_stream(oc_, nullptr);
        if (!audio_) {
            reset();
            return KVMP4_ERR_OPEN_FAILED;
        }
        AVCodecParameters *par = audio_->codecpar;
        audio_->time_base = AVRational{1, sampleRate};
        par->codec_type = AVMEDIA_TYPE_AUDIO;
        par->codec_id = audioCodecId(audioCodec);
        par->sample_rate = sampleRate;
        par->ch_layout = AV_CHANNEL_LAYOUT_MONO;
        // No encoder context fills in these parameters, so the packet layout is set by hand for
        // each codec.
        switch (audioCodec) {
        case 256:
            par->bits_per_coded_sample = 4;
            par->block_align = 34;
            par->frame_size = 64;
            break;
        case 257:
            par->bits_per_coded_sample = 2;
            // Two bits per sample: 8000 Hz gives 16000 bit/s.
            par->bit_rate = 2 * sampleRate;
            break;
        case 258:
            par->bits_per_coded_sample = 8;
            par->block_align = 1;
            break;
        default:
            par->frame_size = 1024;
            break;
        }
    }
    // Custom keys like these reach the file because the header is written with use_metadata_tags.
    // They must be set before that.
    av_dict_set_int(&oc_->metadata, kVideoCodecKey, videoCodec_, 0);
    av_dict_set_int(&oc_->metadata, kAudioCodecKey, audioCodec_, 0);
    return 0;
}

// Writes the file header once what it needs is known: SPS and PPS of the
// first H.264 key frame, the AAC configuration of the first AAC frame, and
// the first time stamp.
bool Mp4Writer::tryWriteHeader()
{
    // False means either "not yet" or "failed"; feed() tells the two apart by failed_.
    if (headerWritten_)
        return true;
    if (pending_.empty())
        return false;
    if (video_ && videoCodec_ == 2 && videoExtradata_.empty())
        return false;
    // Sound alone doesn't start a file that has a video track; it stays queued until a video frame
    // arrives.
    if (video_) {
        bool haveVideo = false;
        for (const auto &f : pending_)
            haveVideo = haveVideo || f.video;
        if (!haveVideo)
            return false;
    }
    if (audio_ && audioCodec_ == 259 && !aac_) {
        // A file with video starts without waiting for sound; AAC frames that
        // come later must match the configuration written now.
        if (video_)
            aac_ = AdtsInfo{2, aacFrequencyIndex(sampleRate_), 1, 7, 0};
        else
            return false;
    }
    // The earliest stamp counts, not the first to arrive, since the tracks may be queued out of
    // order. Stamps 1040 and 1000 give a base of 1000 and file times of 40 and 0.
    baseMs_ = pending_.front().timeMs;
    for (const auto &f : pending_)
        baseMs_ = std::min(baseMs_, f.timeMs);
    av_dict_set_int(&oc_->metadata, kBaseTimeKey, baseMs_, 0);

    if (video_ && !videoExtradata_.empty()) {
        AVCodecParameters *par = video_->codecpar;
        // The stream owns its extradata and libavformat frees it, so it must come from
        // av_mallocz(). The padding is required but isn't counted in extradata_size.
        par->extradata = static_cast<uint8_t *>(av_mallocz(videoExtradata_.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!par->extradata)
            return failed_ = true, false;
        std::memcpy(par->extradata, videoExtradata_.data(), videoExtradata_.size());
        par->extradata_size = int(videoExtradata_.size());
    }
    if (audio_ && aac_) {
        const auto asc = audioSpecificConfig(*aac_);
        AVCodecParameters *par = audio_->codecpar;
        par->extradata = static_cast<uint8_t *>(av_mallocz(asc.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!par->extradata)
            return failed_ = true, false;
        std::memcpy(par->extradata, asc.data(), asc.size());
        par->extradata_size = int(asc.size());
    }

    AVDictionary *options = nullptr;
    // Fragments at every key frame and at least every second: a file whose
    // writer dies keeps everything up to its last whole fragment.
    av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+delay_moov+default_base_moof+use_metadata_tags", 0);
    // In microseconds, so one second.
    av_dict_set(&options, "frag_duration", "1000000", 0);
    // A time scale of 1000 keeps the millisecond stamps exact.
    if (video_)
        av_dict_set(&options, "video_track_timescale", "1000", 0);
    const int ret = avformat_write_header(oc_, &options);
    // The dictionary still holds any options the muxer didn't take, so it is freed on success and
    // on failure.
    av_dict_free(&options);
    if (ret < 0) {
        failed_ = true;
        return false;
    }
    avio_flush(oc_->pb);
    // Must be set before the queue is replayed, or feed() would put the frames back in the queue.
    // headerBytes_ must be taken before it too, as noteFragment() compares against it.
    headerWritten_ = true;
    headerBytes_ = avio_tell(oc_->pb);

    std::deque<Frame> queued;
    // Emptied by a swap, so that the loop runs over a queue feed() doesn't touch.
    queued.swap(pending_);
    pendingBytes_ = 0;
    for (auto &f : queued)
        feed(std::move(f));
    return true;
}

// Writes the waiting packet of one track, if there is one. The flag is also the index: false is 0
// for audio, true is 1 for video.
int Mp4Writer::writeHeld(bool video, int64_t durationMs)
{
    auto &held = held_[video];
    if (!held)
        return 0;
    AVStream *st = video ? video_ : audio_;
    AVPacket *pkt = packet_.get();
    if (av_new_packet(pkt, int(held->data.size())) < 0)
        return KVMP4_ERR_WRITE;
    std::memcpy(pkt->data, held->data.data(), held->data.size());
    pkt->stream_index = st->index;
    // At a time base of 1/8000, 20 ms become 160 ticks. Decoding and presentation times are equal,
    // so frames are expected in display order.
    pkt->pts = pkt->dts = av_rescale_q(held->relMs, AVRational{1, 1000}, st->time_base);
    pkt->duration = av_rescale_q(durationMs, AVRational{1, 1000}, st->time_base);
    if (held->key)
        pkt->flags |= AV_PKT_FLAG_KEY;
    // Released before the write: a packet the muxer refuses is lost, not tried again.
    held.reset();
    const int ret = av_write_frame(oc_, pkt);
    av_packet_unref(pkt);
    if (ret < 0)
        return KVMP4_ERR_WRITE;
    // Flushing after each packet hands finished fragments to the file at once and brings out I/O
    // errors, which the muxer's return value may not show.
    avio_flush(oc_->pb);
    if (oc_->pb->error < 0)
        return KVMP4_ERR_WRITE;
    noteFragment();
    return 0;
}

// A fragment is on disk once the file grew past its header with no write
// error so far; a file without one is of no use to anybody.
void Mp4Writer::noteFragment()
{
    // Callers flush first, so that the error state covers the bytes counted here.
    if (oc_->pb->error >= 0 && avio_tell(oc_->pb) > headerBytes_)
        fragmentOnDisk_ = true;
}

// Hands one frame to the muxer (or queues it until the header is out).
int Mp4Writer::feed(Frame &&f)
{
    // Queued frames report success unless writing the header failed.
    if (!headerWritten_) {
        pendingBytes_ += f.data.size();
        pending_.push_back(std::move(f));
        // Over the limit the oldest frames go first, so a long wait for video costs early sound,
        // not memory.
        while (pendingBytes_ > kMaxPendingBytes && !pending_.empty()) {
            pendingBytes_ -= pending_.front().data.size();
            pending_.pop_front();
        }
        tryWriteHeader();
        return failed_ ? KVMP4_ERR_WRITE : 0;
    }
    const int k = f.video ? 1 : 0;
    // A frame older than the base time, such as late sound after the header, is placed at 0.
    int64_t rel = std::max<int64_t>(f.timeMs - baseMs_, 0);
    // With a base of 1000, stamps 1000, 1000 and 1040 become 0, 1 and 40, which gives the first
    // two frames durations of 1 and 39 ms.
    if (rel <= lastRel_[k])
        rel = lastRel_[k] + 1; // the muxer needs rising time stamps per track
    int ret = 0;
    if (held_[k]) {
        lastDuration_[k] = rel - held_[k]->relMs;
        // The result is that of the previous packet on this track; the new frame is held whether
        // or not that write worked.
        ret = writeHeld(f.video, lastDuration_[k]);
    }
    lastRel_[k] = rel;
    held_[k] = Held{std::move(f.data), rel, f.key};
    return ret;
}

int64_t Mp4Writer::unwrap(uint32_t timeMs)
{
    if (!lastStamp_)
        unwrapped_ = timeMs;
    else
        unwrapped_ += static_cast<int32_t>(timeMs - *lastStamp_);
    lastStamp_ = timeMs;
    return unwrapped_;
}

// Refusals come before unwrap(), so a refused frame doesn't move the shared clock.
int Mp4Writer::writeVideo(const uint8_t *data, int size, uint32_t timeMs, bool key)
{
    if (!isOpen())
        return KVMP4_ERR_NOT_OPEN;
    if (!video_)
        return KVMP4_ERR_BAD_ARGUMENT;
    if (!data || size <= 0)
        return KVMP4_ERR_BAD_ARGUMENT;
    if (size > KVMP4_MAX_FRAME_SIZE)
        return KVMP4_ERR_FRAME_TOO_LARGE;
    if (failed_)
        return KVMP4_ERR_WRITE;
    // A sample without a NAL unit leaves a file no reader can open: refusing
    // it costs this frame only.
    if (videoCodec_ == 2 && !holdsNalUnit(data, size_t(size)))
        return KVMP4_ERR_BAD_ARGUMENT;
    // Runs until one key frame has supplied both parameter sets; the extradata then stays fixed
    // for this file.
    if (videoCodec_ == 2 && videoExtradata_.empty()) {
        if (!key)
            return KVMP4_ERR_BAD_ARGUMENT; // nothing decodes before the first key frame
        std::vector<uint8_t> extradata;
        bool sps = false, pps = false;
        for (const auto &nal : splitAnnexB(data, size_t(size))) {
            if (nal.type() != 7 && nal.type() != 8)
                continue;
            sps = sps || nal.type() == 7;
            pps = pps || nal.type() == 8;
            // Each set gets a four-byte start code, whatever length the input used. The muxer
            // turns this form into the MP4 one.
            const uint8_t startCode[4] = {0, 0, 0, 1};
            extradata.insert(extradata.end(), startCode, startCode + 4);
            extradata.insert(extradata.end(), nal.data, nal.data + nal.size);
        }
        // videoExtradata_ is still empty here, so the next key frame gets a fresh try.
        if (!sps || !pps)
            return KVMP4_ERR_BAD_ARGUMENT;
        videoExtradata_ = std::move(extradata);
        // The size in the file is the stream's own: the size the caller
        // passes is only what it expects (and not always right).
        int w = 0, h = 0;
        // Has to happen before feed(), which may write the header with this size. If parsing
        // fails, the caller's size stays.
        if (h264PictureSize(data, size, w, h)) {
            video_->codecpar->width = w;
            video_->codecpar->height = h;
        }
    }
    Frame f;
    f.video = true;
    f.data.assign(data, data + size);
    f.timeMs = unwrap(timeMs);
    f.key = key;
    return feed(std::move(f));
}

int Mp4Writer::writeAudio(const uint8_t *data, int size, uint32_t timeMs)
{
    if (!isOpen())
        return KVMP4_ERR_NOT_OPEN;
    if (!audio_ || !data || size <= 0)
        return KVMP4_ERR_BAD_ARGUMENT;
    if (size > KVMP4_MAX_FRAME_SIZE)
        return KVMP4_ERR_FRAME_TOO_LARGE;
    if (failed_)
        return KVMP4_ERR_WRITE;
    // Other codecs are stored as given: one call makes one sample, and each sample counts as a key
    // frame.
    if (audioCodec_ != 259) {
        Frame f;
        f.data.assign(data, data + size);
        f.timeMs = unwrap(timeMs);
        f.key = true;
        return feed(std::move(f));
    }
    // AAC is stored raw; each ADTS frame becomes one sample.
    const int64_t startMs = unwrap(timeMs);
    int pos = 0, ret = 0, index = 0;
    AdtsInfo info;
    // Stops at the first bytes that don't parse as ADTS. Frames before them are kept, and the call
    // fails for this reason only if there were none.
    while (pos < size && parseAdts(data + pos, size_t(size - pos), info)) {
        // Frames earlier in the same buffer have already been fed when this refuses one.
        if (aac_ && (info.frequencyIndex != aac_->frequencyIndex || info.channelConfig != aac_->channelConfig ||
                     info.objectType != aac_->objectType))
            return KVMP4_ERR_BAD_ARGUMENT; // the file holds one configuration
        // Set before feed(), because an audio-only file needs it to write its header.
        if (!aac_)
            aac_ = info;
        Frame f;
        f.data.assign(data + pos + info.headerSize, data + pos + info.frameLength);
        // Counted from the start of the buffer so that rounding doesn't add up. At 44100 Hz frame
        // 5 lands at 116 ms, where adding 23 ms five times would give 115.
        f.timeMs = startMs + int64_t(index) * 1024 * 1000 / sampleRate_;
        f.key = true;
        // An error doesn't stop the loop; the last one is returned.
        if (const int r = feed(std::move(f)); r != 0)
            ret = r;
        pos += info.frameLength;
        ++index;
    }
    return index == 0 ? KVMP4_ERR_BAD_ARGUMENT : ret;
}

void Mp4Writer::close()
{
    if (!isOpen())
        return;
    // Without a header there is nothing to finish, and frames still queued are dropped by reset().
    if (headerWritten_ && !failed_) {
        // The last packet of each track lasts as long as the one before it.
        for (int k = 0; k < 2; ++k) {
            int64_t d = lastDuration_[k];
            // A lone audio packet never had a successor to time it, so its length comes from its
            // samples: 160 samples at 8000 Hz are 20 ms.
            if (k == 0 && held_[0] && d <= 0)
                d = audioFrameSamples(audioCodec_, held_[0]->data.size()) * 1000 / std::max(sampleRate_, 1);
            writeHeld(k == 1, std::max<int64_t>(d, 1));
        }
        // The trailer also writes out the last open fragment. For a short recording that may be
        // its only one, hence the second noteFragment() below.
        av_write_trailer(oc_);
        avio_flush(oc_->pb);
        noteFragment();
    }
    // Read before reset() clears it. The file is removed after reset() because some systems won't
    // delete an open file.
    const bool keep = fragmentOnDisk_;
    const std::string path = path_;
    reset();
    if (!keep)
        std::remove(path.c_str());
}

} // namespace
} // namespace media::detail

using namespace media::detail;

extern "C" int KVMP4_GetSdkVer(char *buffer, int bufferSize)
{
    return packedVersion(buffer, bufferSize);
}

extern "C" int KVMP4Write_Create(int *handle)
{
    if (!handle)
        return KVMP4_ERR_BAD_ARGUMENT;
    initLogging();
    *handle = writers().add(std::make_shared<Mp4Writer>());
    return *handle;
}

extern "C" void KVMP4Write_Release(int *handle)
{
    if (!handle)
        return;
    // Taking the writer out of the table first keeps new calls from finding it; the lock then
    // waits for a call already running.
    if (auto w = writers().take(*handle)) {
        std::lock_guard<std::mutex> lock(w->mutex);
        w->close();
    }
    *handle = 0;
}

extern "C" int KVMP4Write_OpenMp4File(int handle, const char *pathUtf8, int width, int height, int videoCodec,
                                      int sampleRate, int channels, int audioCodec)
{
    auto w = writers().find(handle);
    if (!w)
        return KVMP4_ERR_BAD_HANDLE;
    std::lock_guard<std::mutex> lock(w->mutex);
    return w->open(pathUtf8, width, height, videoCodec, sampleRate, channels, audioCodec);
}

// The handle stays valid and can open another file.
extern "C" void KVMP4Write_CloseMp4File(int handle)
{
    if (auto w = writers().find(handle)) {
        std::lock_guard<std::mutex> lock(w->mutex);
        w->close();
    }
}

extern "C" int KVMP4Write_WriteVideoFrame(int handle, const char *frame, int length, int timeStampMs, int keyFrame)
{
    auto w = writers().find(handle);
    if (!w)
        return KVMP4_ERR_BAD_HANDLE;
    std::lock_guard<std::mutex> lock(w->mutex);
    // The int carries an unsigned stamp, so -1 means 4294967295.
    return w->writeVideo(reinterpret_cast<const uint8_t *>(frame), length, uint32_t(timeStampMs), keyFrame != 0);
}

extern "C" int KVMP4Write_WriteAudioFrame(int handle, const char *frame, int length, int timeStampMs)
{
    auto w = writers().find(handle);
    if (!w)
        return KVMP4_ERR_BAD_HANDLE;
    std::lock_guard<std::mutex> lock(w->mutex);
    return w->writeAudio(reinterpret_cast<const uint8_t *>(frame), length, uint32_t(timeStampMs));
}
