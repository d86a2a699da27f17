#include "media/kv_mp4.h"
#include "media/stream_frame_head.h"

#include "adts.h"
#include "common.h"
#include "handle_table.h"
#include "mp4_common.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

namespace media::detail {
namespace {

uint64_t readBe(const uint8_t *p, int n)
{
    uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | p[i];
    return v;
}

// The end of the last whole top-level box, where a fragment (moof) counts
// only together with its whole media data (mdat). A file cut off while
// being written reads back up to there. Media data cut off outside a
// fragment (a file with its index in front, cut) counts to the file's end:
// the index finds the samples it still holds.
int64_t lastCompleteBoxEnd(FILE *f, int64_t fileSize)
{
    int64_t pos = 0, validEnd = 0;
    bool openFragment = false;
    while (pos + 8 <= fileSize) {
        uint8_t head[16];
        if (std::fseek(f, long(pos), SEEK_SET) != 0 || std::fread(head, 1, 8, f) != 8)
            break;
        int64_t size = int64_t(readBe(head, 4));
        int header = 8;
        if (size == 1) {
            if (pos + 16 > fileSize || std::fread(head + 8, 1, 8, f) != 8)
                break;
            const uint64_t large = readBe(head + 8, 8);
            if (large > uint64_t(INT64_MAX))
                break;
            size = int64_t(large);
            header = 16;
        } else if (size == 0) {
            size = fileSize - pos; // runs to the end of the file
        }
        for (int i = 4; i < 8; ++i)
            if (head[i] < 0x20 || head[i] > 0x7E)
                return validEnd; // not a box: stop at what was sound
        const bool moof = std::memcmp(head + 4, "moof", 4) == 0;
        const bool mdat = std::memcmp(head + 4, "mdat", 4) == 0;
        if (size >= header && size > fileSize - pos && mdat && !openFragment)
            return fileSize;
        if (size < header || size > fileSize - pos)
            break;
        pos += size;
        if (moof) {
            openFragment = true;
        } else if (mdat || !openFragment) {
            openFragment = false;
            validEnd = pos;
        }
    }
    return validEnd;
}

// Reads a file through libavformat, but only up to a given end.
struct LimitedFile {
    FILE *file = nullptr;
    int64_t pos = 0;
    int64_t end = 0;

    static int read(void *opaque, uint8_t *buf, int size)
    {
        auto *self = static_cast<LimitedFile *>(opaque);
        const int64_t left = self->end - self->pos;
        if (left <= 0)
            return AVERROR_EOF;
        const size_t want = size_t(std::min<int64_t>(left, size));
        if (std::fseek(self->file, long(self->pos), SEEK_SET) != 0)
            return AVERROR(EIO);
        const size_t got = std::fread(buf, 1, want, self->file);
        if (got == 0)
            return AVERROR_EOF;
        self->pos += int64_t(got);
        return int(got);
    }

    static int64_t seek(void *opaque, int64_t offset, int whence)
    {
        auto *self = static_cast<LimitedFile *>(opaque);
        whence &= ~AVSEEK_FORCE;
        int64_t target;
        switch (whence) {
        case AVSEEK_SIZE:
            return self->end;
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            if (__builtin_add_overflow(self->pos, offset, &target))
                return AVERROR(EINVAL);
            break;
        case SEEK_END:
            if (__builtin_add_overflow(self->end, offset, &target))
                return AVERROR(EINVAL);
            break;
        default:
            return AVERROR(EINVAL);
        }
        if (target < 0)
            return AVERROR(EINVAL);
        self->pos = target;
        return target;
    }
};

// Where the stamps of a file without a device base time start.
constexpr int64_t kForeignBaseMs = 1000;

// A time from a file, in microseconds, is held within this bound (some
// 73,000 years): the sum or difference of two such times, or of one and a
// look-ahead, never leaves 64 bits, whatever time scale or step the file
// declares.
constexpr int64_t kStampLimitUs = int64_t(1) << 61;

// A time of a track in microseconds, within the bound; INT64_MIN when it
// has none or the rescale overflowed (a time scale of 1 with a step of
// 2^63).
int64_t boundedUs(int64_t ts, AVRational timeBase)
{
    if (ts == AV_NOPTS_VALUE || timeBase.num <= 0 || timeBase.den <= 0)
        return INT64_MIN;
    const int64_t us = av_rescale_q(ts, timeBase, AV_TIME_BASE_Q);
    return us == INT64_MIN ? INT64_MIN : std::clamp(us, -kStampLimitUs, kStampLimitUs);
}

// to - from, held within 64 bits (a time not yet known is INT64_MIN).
int64_t spanUs(int64_t from, int64_t to)
{
    int64_t span = 0;
    if (__builtin_sub_overflow(to, from, &span))
        return to > from ? INT64_MAX : INT64_MIN;
    return span;
}

// Further from its track's time than pictures are ever reordered: a frame
// this far off holds a wrong stamp, unless its track goes on from there.
constexpr int64_t kOutlierUs = 10 * 1000000;
// Frames in a row that go on from a far time make it the track's time (a
// cut in the recording, either way); fewer that come back hold wrong stamps.
constexpr size_t kJumpFrames = 4;

bool near(int64_t at, int64_t from)
{
    int64_t off = 0;
    return !__builtin_sub_overflow(at, from, &off) && off <= kOutlierUs && off >= -kOutlierUs;
}

class Mp4Reader {
public:
    ~Mp4Reader() { close(); }
    int open(const char *path, TQ_MP4FileInfo *info);
    void close();
    int seek(int second);
    int readFrame(char *buffer, int capacity);
    int largestFrame() const;

    std::mutex mutex;

private:
    // A packet read ahead, with the time it is due at.
    struct Queued {
        std::unique_ptr<AVPacket, PacketDeleter> packet;
        int64_t dueUs;
        int64_t stampUs;     // its presentation time
        bool farOff = false; // its stamp lies far from its track's time
    };
    bool buildPayload(const AVPacket *pkt, bool video);
    bool trackDurationMs(int64_t &durationMs) const;
    int64_t fileStartUs() const;
    AVPacket *nextInTimeOrder();
    void settleFarRun(int t, int64_t stampUs);
    void followFarRun(int t);
    void clearQueued();

    LimitedFile file_;
    AVIOContext *io_ = nullptr;
    AVFormatContext *fc_ = nullptr;
    int videoIndex_ = -1, audioIndex_ = -1;
    int videoCodec_ = 0, audioCodec_ = 0;
    int nalLengthSize_ = 0;              // 0: the stored H.264 is Annex B already
    std::vector<uint8_t> parameterSets_; // SPS and PPS of the track, Annex B
    AdtsInfo aac_;
    int64_t baseMs_ = 0;
    std::vector<uint8_t> payload_;
    // Frames read ahead, per track (video, audio), and the latest presentation
    // time each track has reached.
    std::deque<Queued> queued_[2];
    int64_t queuedBytes_ = 0;
    int64_t trackDueUs_[2] = {INT64_MIN, INT64_MIN};
    int64_t lastStampUs_[2] = {INT64_MIN, INT64_MIN}; // of the track's last frame read
    // Where a track without a time yet is judged from, when the other has
    // none either: the file's start, or the time sought.
    int64_t startUs_ = 0;
    // The frames last queued per track that lie far off its time, together,
    // and the latest stamp among them.
    size_t farRun_[2] = {0, 0};
    int64_t farRunLatestUs_[2] = {INT64_MIN, INT64_MIN};
    bool ended_ = false;
    std::unique_ptr<AVPacket, PacketDeleter> handedOut_;
};

HandleTable<Mp4Reader> &readers()
{
    return processTable<Mp4Reader>();
}

void Mp4Reader::close()
{
    if (fc_)
        avformat_close_input(&fc_);
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    if (file_.file)
        std::fclose(file_.file);
    file_ = LimitedFile{};
    videoIndex_ = audioIndex_ = -1;
    videoCodec_ = audioCodec_ = 0;
    nalLengthSize_ = 0;
    parameterSets_.clear();
    baseMs_ = 0;
    clearQueued();
    startUs_ = 0;
}

void Mp4Reader::clearQueued()
{
    for (auto &q : queued_)
        q.clear();
    queuedBytes_ = 0;
    trackDueUs_[0] = trackDueUs_[1] = INT64_MIN;
    lastStampUs_[0] = lastStampUs_[1] = INT64_MIN;
    farRun_[0] = farRun_[1] = 0;
    farRunLatestUs_[0] = farRunLatestUs_[1] = INT64_MIN;
    ended_ = false;
    handedOut_.reset();
}

const char *tag(const AVDictionary *metadata, const char *key)
{
    const AVDictionaryEntry *e = av_dict_get(metadata, key, nullptr, 0);
    return e ? e->value : nullptr;
}

int Mp4Reader::open(const char *path, TQ_MP4FileInfo *info)
{
    close();
    if (!path || !*path)
        return KVMP4_ERR_NO_FILE_NAME;
    file_.file = std::fopen(path, "rb");
    if (!file_.file)
        return KVMP4_ERR_OPEN_FAILED;
    if (std::fseek(file_.file, 0, SEEK_END) != 0) {
        close();
        return KVMP4_ERR_OPEN_FAILED;
    }
    const int64_t fileSize = std::ftell(file_.file);
    file_.end = lastCompleteBoxEnd(file_.file, fileSize);
    if (file_.end <= 0) {
        close();
        return KVMP4_ERR_OPEN_FAILED;
    }
    constexpr int kIoBuffer = 64 * 1024;
    auto *buffer = static_cast<uint8_t *>(av_malloc(kIoBuffer));
    io_ = buffer ? avio_alloc_context(buffer, kIoBuffer, 0, &file_, &LimitedFile::read, nullptr, &LimitedFile::seek)
                 : nullptr;
    if (!io_) {
        av_free(buffer);
        close();
        return KVMP4_ERR_OPEN_FAILED;
    }
    fc_ = avformat_alloc_context();
    if (!fc_) {
        close();
        return KVMP4_ERR_OPEN_FAILED;
    }
    fc_->pb = io_;
    const AVInputFormat *mov = av_find_input_format("mov");
    // Every sample once, in its own order, moved by its track's first edit:
    // frames an edit leaves out go out too (the lead-in of AAC), and edits
    // applied sample by sample dropped all but a few pictures of a copy whose
    // edit moved its first picture, or the sound of a track whose edit read
    // in a time scale of 1 spanned two frames.
    AVDictionary *options = nullptr;
    av_dict_set(&options, "advanced_editlist", "0", 0);
    const int opened = avformat_open_input(&fc_, nullptr, mov, &options);
    av_dict_free(&options);
    if (opened < 0) {
        fc_ = nullptr; // freed by the failed open
        close();
        return KVMP4_ERR_OPEN_FAILED;
    }

    const char *audioTag = tag(fc_->metadata, kAudioCodecKey);
    for (unsigned i = 0; i < fc_->nb_streams; ++i) {
        AVStream *st = fc_->streams[i];
        const AVCodecParameters *par = st->codecpar;
        st->discard = AVDISCARD_ALL;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && videoIndex_ < 0 && deviceVideoCodec(par->codec_id) != 0 &&
            !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            videoIndex_ = int(i);
            videoCodec_ = deviceVideoCodec(par->codec_id);
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO && audioIndex_ < 0 && deviceAudioCodec(par->codec_id) != 0) {
            audioIndex_ = int(i);
            audioCodec_ = deviceAudioCodec(par->codec_id);
            if (audioTag && audioCodecId(std::atoi(audioTag)) == par->codec_id)
                audioCodec_ = std::atoi(audioTag);
        }
    }
    if (videoIndex_ < 0 && audioIndex_ < 0) {
        close();
        return KVMP4_ERR_NO_TRACK;
    }
    // A file from elsewhere has no device time: its time 0 is stamped a
    // second in, so neither its first frame nor a lead-in before it (the
    // priming of AAC) reads as unstamped (0) or wraps to the far end.
    baseMs_ = kForeignBaseMs;
    if (const char *base = tag(fc_->metadata, kBaseTimeKey)) {
        // The writer stores the device's unsigned 32-bit first time stamp.
        char *end = nullptr;
        errno = 0;
        const long long v = std::strtoll(base, &end, 10);
        if (errno != 0 || end == base || *end != '\0' || v < 0 || v > int64_t(UINT32_MAX)) {
            close();
            return KVMP4_ERR_OPEN_FAILED;
        }
        baseMs_ = v;
    }
    int64_t durationMs = 0;
    if (!trackDurationMs(durationMs)) {
        close();
        return KVMP4_ERR_OPEN_FAILED;
    }
    startUs_ = fileStartUs();

    const AVCodecParameters *vpar = videoIndex_ >= 0 ? fc_->streams[videoIndex_]->codecpar : nullptr;
    const AVCodecParameters *apar = audioIndex_ >= 0 ? fc_->streams[audioIndex_]->codecpar : nullptr;
    if (vpar) {
        fc_->streams[videoIndex_]->discard = AVDISCARD_DEFAULT;
        if (videoCodec_ == 2 && vpar->extradata_size >= 7 && vpar->extradata[0] == 1) {
            // avcC: NAL length size, then the SPS and PPS lists.
            const uint8_t *p = vpar->extradata, *end = p + vpar->extradata_size;
            nalLengthSize_ = (p[4] & 0x3) + 1;
            p += 5;
            for (int list = 0; list < 2 && p < end; ++list) {
                int count = list == 0 ? (*p++ & 0x1F) : *p++;
                while (count-- > 0 && p + 2 <= end) {
                    const size_t n = size_t(readBe(p, 2));
                    p += 2;
                    if (n > size_t(end - p))
                        break;
                    const uint8_t startCode[4] = {0, 0, 0, 1};
                    parameterSets_.insert(parameterSets_.end(), startCode, startCode + 4);
                    parameterSets_.insert(parameterSets_.end(), p, p + n);
                    p += n;
                }
            }
        }
    }
    if (apar) {
        fc_->streams[audioIndex_]->discard = AVDISCARD_DEFAULT;
        if (audioCodec_ == 259 && !parseAudioSpecificConfig(apar->extradata, size_t(apar->extradata_size), aac_)) {
            aac_ = AdtsInfo{};
            aac_.frequencyIndex = std::max(aacFrequencyIndex(apar->sample_rate), 0);
        }
    }

    if (info) {
        info->nVideoAVCodecID = videoCodec_;
        info->nVideoWidth = vpar ? vpar->width : 0;
        info->nVideoHeight = vpar ? vpar->height : 0;
        info->nAudioAVCodeID = audioCodec_;
        info->nAudioSamplerate = apar ? apar->sample_rate : 0;
        info->nAudioDatabit = apar ? 16 : 0;
        info->nAudioChannels = apar ? std::max(apar->ch_layout.nb_channels, 1) : 0;
        const int64_t seconds = durationMs / 1000 + (durationMs % 1000 >= 500 ? 1 : 0);
        info->nDurationInSecond = int(std::min<int64_t>(seconds, INT_MAX));
        info->nFileSizeInByte = int(std::min<int64_t>(fileSize, INT_MAX));
    }
    return 0;
}

// A track's samples by their own times (an edit moves them all alike):
// the first one's and the end of the last, which lasts as long as the step
// before it, in microseconds within the bound. False without an index.
bool trackSamples(AVStream *st, int64_t &firstUs, int64_t &endUs)
{
    const int n = avformat_index_get_entries_count(st);
    const AVIndexEntry *first = n > 0 ? avformat_index_get_entry(st, 0) : nullptr;
    const AVIndexEntry *last = n > 0 ? avformat_index_get_entry(st, n - 1) : nullptr;
    const AVIndexEntry *before = n > 1 ? avformat_index_get_entry(st, n - 2) : nullptr;
    if (!first || !last)
        return false;
    firstUs = boundedUs(first->timestamp, st->time_base);
    const int64_t lastUs = boundedUs(last->timestamp, st->time_base);
    if (firstUs == INT64_MIN || lastUs == INT64_MIN)
        return false;
    const int64_t stepUs = before ? spanUs(boundedUs(before->timestamp, st->time_base), lastUs) : 0;
    endUs = std::max(lastUs + std::clamp<int64_t>(stepUs, 0, kStampLimitUs), firstUs);
    return true;
}

// Where the file's time line ends: the latest end of a used track, which
// need not start with the file (a picture that reached the writer late,
// sound that came later than the picture). A track lasts as long as its
// header or its samples say, whichever is longer: a copy whose edit moved a
// picture an hour declares the edit's length, a few pictures. A track's
// start counts only up to the longest track and what lies near its end: an
// edit can move a track to any time (an hour after its sound, a length of
// years), which says nothing about the recording, and so can the movie's
// duration, which counts only where no track tells its own. False when a track claims a length no file
// can have (negative, or more seconds than the file description holds).
bool Mp4Reader::trackDurationMs(int64_t &durationMs) const
{
    const int64_t movieMs = fc_->duration != AV_NOPTS_VALUE && fc_->duration > 0 ? fc_->duration / 1000 : 0;
    // Negative: the rescale's overflow mark.
    const auto outOfRange = [](int64_t ms) { return ms < 0 || ms / 1000 > INT_MAX; };
    struct Span {
        int64_t startMs = 0, lengthMs = 0;
    } spans[2];
    int64_t longestMs = 0;
    bool told = false; // a track told its own length
    for (int t = 0; t < 2; ++t) {
        const int index = t == 0 ? videoIndex_ : audioIndex_;
        if (index < 0)
            continue;
        AVStream *st = fc_->streams[index];
        int64_t ms = 0;
        if (st->duration != AV_NOPTS_VALUE) {
            if (st->duration < 0 || st->time_base.num <= 0 || st->time_base.den <= 0)
                return false;
            ms = av_rescale_q(st->duration, st->time_base, AVRational{1, 1000});
            if (outOfRange(ms))
                return false;
            told = true;
        }
        // The track's first sample, from the index the demuxer built of every
        // fragment.
        int64_t firstUs = 0, endUs = 0, startMs = 0;
        if (trackSamples(st, firstUs, endUs)) {
            ms = std::max(ms, spanUs(firstUs, endUs) / 1000);
            startMs = std::max<int64_t>(firstUs / 1000, 0);
            told = true;
        }
        if (outOfRange(ms))
            return false;
        spans[t] = Span{startMs, ms};
        longestMs = std::max(longestMs, ms);
    }
    durationMs = told ? 0 : movieMs;
    for (const Span &span : spans)
        durationMs =
            std::max(durationMs, (span.startMs <= longestMs + kOutlierUs / 1000 ? span.startMs : 0) + span.lengthMs);
    return true;
}

int Mp4Reader::seek(int second)
{
    if (!fc_ || second < 0)
        return 0;
    // The other track follows the one sought to the same time; to start from
    // the very first frame, seek the track whose first sample comes first.
    // A track starts at its first sample by decode time: its start time
    // follows the first picture's stamp, however far off. Elsewhere the
    // track whose samples cover the time is sought, the picture's first: a
    // track an edit moved an hour away would take the other to its own time,
    // the file's end.
    const auto startOf = [](AVStream *st) {
        const AVIndexEntry *first =
            avformat_index_get_entries_count(st) > 0 ? avformat_index_get_entry(st, 0) : nullptr;
        return first ? first->timestamp : st->start_time;
    };
    const auto covers = [](AVStream *st, int64_t us) {
        int64_t firstUs = 0, endUs = 0;
        return trackSamples(st, firstUs, endUs) && firstUs <= us && us < endUs;
    };
    int index = videoIndex_ >= 0 ? videoIndex_ : audioIndex_;
    if (videoIndex_ >= 0 && audioIndex_ >= 0) {
        AVStream *v = fc_->streams[videoIndex_], *a = fc_->streams[audioIndex_];
        if (second == 0) {
            const int64_t vStart = startOf(v), aStart = startOf(a);
            if (vStart != AV_NOPTS_VALUE && aStart != AV_NOPTS_VALUE &&
                av_compare_ts(aStart, a->time_base, vStart, v->time_base) < 0)
                index = audioIndex_;
        } else {
            const int64_t us = int64_t(second) * 1000000;
            if (!covers(v, us) && covers(a, us))
                index = audioIndex_;
        }
    }
    AVStream *st = fc_->streams[index];
    const int64_t start = startOf(st);
    const int64_t target = second == 0 && start != AV_NOPTS_VALUE
                               ? start
                               : av_rescale_q(int64_t(second) * 1000, AVRational{1, 1000}, st->time_base);
    // The demuxer seeks a time from the track's start time, which follows its
    // first picture's stamp: one an hour off would take every seek to the
    // track's first frame. Sought from the first sample's decode time instead.
    int64_t demuxerTarget = target;
    if (second != 0 && start != AV_NOPTS_VALUE && st->start_time != AV_NOPTS_VALUE &&
        !near(boundedUs(st->start_time, st->time_base), boundedUs(start, st->time_base))) {
        int64_t shift = 0;
        if (__builtin_sub_overflow(st->start_time, start, &shift) ||
            __builtin_add_overflow(target, shift, &demuxerTarget))
            demuxerTarget = target;
    }
    if (av_seek_frame(fc_, index, demuxerTarget, AVSEEK_FLAG_BACKWARD) < 0)
        return 0;
    clearQueued();
    const int64_t targetUs = boundedUs(target, st->time_base);
    startUs_ = second == 0 || targetUs == INT64_MIN ? fileStartUs() : targetUs;
    return 1;
}

// Where the file's time starts: the earliest first sample of the used
// tracks by their decode times, which a composition offset far off leaves
// alone (the demuxer's start time takes the first picture's).
int64_t Mp4Reader::fileStartUs() const
{
    int64_t start = INT64_MAX;
    for (int index : {videoIndex_, audioIndex_}) {
        if (index < 0)
            continue;
        AVStream *st = fc_->streams[index];
        if (avformat_index_get_entries_count(st) <= 0)
            continue;
        const AVIndexEntry *first = avformat_index_get_entry(st, 0);
        const int64_t us = first ? boundedUs(first->timestamp, st->time_base) : INT64_MIN;
        if (us != INT64_MIN)
            start = std::min(start, us);
    }
    if (start != INT64_MAX)
        return start;
    return fc_->start_time != AV_NOPTS_VALUE ? fc_->start_time : 0;
}

// The frame as the writer got it: H.264 in Annex B, AAC with its ADTS header.
bool Mp4Reader::buildPayload(const AVPacket *pkt, bool video)
{
    payload_.clear();
    const uint8_t *data = pkt->data;
    const size_t size = size_t(pkt->size);
    if (video && videoCodec_ == 2 && nalLengthSize_ > 0) {
        bool hasSps = false;
        size_t pos = 0;
        const size_t n = size_t(nalLengthSize_);
        std::vector<uint8_t> units;
        while (pos + n <= size) {
            const size_t len = size_t(readBe(data + pos, nalLengthSize_));
            pos += n;
            if (len == 0 || len > size - pos)
                return false;
            hasSps = hasSps || (data[pos] & 0x1F) == 7;
            const uint8_t startCode[4] = {0, 0, 0, 1};
            units.insert(units.end(), startCode, startCode + 4);
            units.insert(units.end(), data + pos, data + pos + len);
            pos += len;
        }
        if (pos != size)
            return false;
        // Key frames of files from elsewhere may keep SPS and PPS only in the header.
        if ((pkt->flags & AV_PKT_FLAG_KEY) && !hasSps)
            payload_ = parameterSets_;
        payload_.insert(payload_.end(), units.begin(), units.end());
        return true;
    }
    if (!video && audioCodec_ == 259 && !(size >= 2 && data[0] == 0xFF && (data[1] & 0xF0) == 0xF0)) {
        if (size + kAdtsHeaderSize > 0x1FFF)
            return false;
        payload_.resize(kAdtsHeaderSize);
        writeAdtsHeader(payload_.data(), aac_, int(size));
    }
    payload_.insert(payload_.end(), data, data + size);
    return true;
}

// The buffer ReadOneFrame needs for the largest sample the index declares:
// NAL lengths shorter than a start code grow, and a key frame may get the
// parameter sets or an AAC frame its ADTS header in front.
int Mp4Reader::largestFrame() const
{
    if (!fc_)
        return KVMP4_ERR_NOT_OPEN;
    int64_t need = 0;
    for (int index : {videoIndex_, audioIndex_}) {
        if (index < 0)
            continue;
        AVStream *st = fc_->streams[index];
        int64_t largest = 0;
        const int entries = avformat_index_get_entries_count(st);
        for (int i = 0; i < entries; ++i)
            if (const AVIndexEntry *e = avformat_index_get_entry(st, i))
                largest = std::max<int64_t>(largest, e->size);
        if (largest == 0)
            continue;
        int64_t frame = largest;
        if (index == videoIndex_ && videoCodec_ == 2 && nalLengthSize_ > 0) {
            const int64_t n = nalLengthSize_;
            frame += largest / (n + 1) * (4 - n) + int64_t(parameterSets_.size());
        } else if (index == audioIndex_ && audioCodec_ == 259) {
            frame += kAdtsHeaderSize;
        }
        need = std::max(need, frame);
    }
    if (need == 0)
        return 0;
    return int(std::min<int64_t>(need + TQ_STREAM_FRAME_HEAD_SIZE, INT_MAX));
}

// The frames far off at the back of a track's queue held wrong stamps: they
// go out in their place, stamped as the earlier of their neighbours (a
// reordered picture is due as the decoder gives it), the track's last frame
// or, before it has one, the time it was judged from.
void Mp4Reader::settleFarRun(int t, int64_t stampUs)
{
    std::deque<Queued> &q = queued_[t];
    const AVStream *st = fc_->streams[t == 0 ? videoIndex_ : audioIndex_];
    for (size_t i = q.size() - farRun_[t]; i < q.size(); ++i) {
        Queued &f = q[i];
        f.farOff = false;
        f.stampUs = stampUs;
        f.dueUs = std::max(f.dueUs, stampUs);
        f.packet->pts = av_rescale_q(stampUs, AV_TIME_BASE_Q, st->time_base);
    }
    farRun_[t] = 0;
    farRunLatestUs_[t] = INT64_MIN;
}

// The frames far off at the back of a track's queue are where the track
// went: its time goes on from theirs, earlier or later, each of them due at
// the latest stamp up to it, and no frame queued before them later than the
// first.
void Mp4Reader::followFarRun(int t)
{
    std::deque<Queued> &q = queued_[t];
    int64_t &trackUs = trackDueUs_[t];
    const size_t from = q.size() - farRun_[t];
    trackUs = INT64_MIN;
    for (size_t i = from; i < q.size(); ++i) {
        trackUs = std::max(trackUs, q[i].stampUs);
        q[i].farOff = false;
        q[i].dueUs = trackUs;
        lastStampUs_[t] = q[i].stampUs;
    }
    for (size_t i = 0; i < from; ++i)
        q[i].dueUs = std::min(q[i].dueUs, q[from].dueUs);
    farRun_[t] = 0;
    farRunLatestUs_[t] = INT64_MIN;
}

// A file holds each fragment's pictures, then its sound: read in the file's
// order, every second's sound would come after its pictures. The frames go
// out by the time they are due instead, each track in its own order: the
// reader looks ahead, as far as one fragment needs, until every track has a
// frame waiting (or the look-ahead is spent), and hands out the earliest.
// A frame is due at the latest presentation time its track has reached, the
// time a player pacing by the stamps holds until; with reordered pictures
// (B-frames) that keeps sound ahead of the picture that waits for a later time.
// A few stamps far off (an hour) move neither: taken as the track's time,
// every later frame would wait for them. A track's first frames are judged
// by the other track's time, or the file's start: the first frame is no
// more sure of its stamp than any other.
AVPacket *Mp4Reader::nextInTimeOrder()
{
    // Beyond these a track's frames go out without waiting for the other's:
    // it has ended, starts much later, or the file interleaves coarsely.
    constexpr int64_t kLookAheadUs = 4 * 1000000;
    constexpr int64_t kLookAheadBytes = 4 * int64_t(KVMP4_MAX_FRAME_SIZE);
    constexpr size_t kLookAheadFrames = 2048;
    const bool used[2] = {videoIndex_ >= 0, audioIndex_ >= 0};
    for (;;) {
        bool waiting = false; // a used track has nothing queued
        bool spent = queuedBytes_ > kLookAheadBytes;
        for (int t = 0; t < 2; ++t) {
            const std::deque<Queued> &q = queued_[t];
            // Frames far off their track's time wait for the next one.
            waiting = waiting || (used[t] && (q.empty() || farRun_[t] > 0));
            // A frame queued before its track had a time is due at INT64_MIN:
            // the span to it is held, never overflowed.
            spent = spent || q.size() > kLookAheadFrames ||
                    (!q.empty() && spanUs(q.front().dueUs, q.back().dueUs) > kLookAheadUs);
        }
        if (!waiting || spent || ended_)
            break;
        std::unique_ptr<AVPacket, PacketDeleter> pkt(av_packet_alloc());
        if (!pkt)
            break;
        if (av_read_frame(fc_, pkt.get()) < 0) {
            ended_ = true;
            break;
        }
        const int t = pkt->stream_index == videoIndex_ ? 0 : pkt->stream_index == audioIndex_ ? 1 : -1;
        if (t < 0 || pkt->size <= 0 || (pkt->flags & AV_PKT_FLAG_CORRUPT))
            continue;
        const AVStream *st = fc_->streams[pkt->stream_index];
        const int64_t us = boundedUs(pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts, st->time_base);
        int64_t &trackUs = trackDueUs_[t];
        const int64_t otherUs = trackDueUs_[1 - t];
        const int64_t fromUs = trackUs != INT64_MIN ? trackUs : otherUs != INT64_MIN ? otherUs : startUs_;
        bool farOff = us != INT64_MIN && !near(us, fromUs);
        if (farRun_[t] > 0 && us != INT64_MIN) {
            // This frame tells whether the track went where the frames
            // before it lay (a cut in the recording) or they alone did.
            if (!farOff || !near(us, farRunLatestUs_[t])) {
                const int64_t before = lastStampUs_[t] != INT64_MIN ? lastStampUs_[t] : fromUs;
                settleFarRun(t, farOff ? before : std::min(before, us));
            } else if (farRun_[t] + 1 >= kJumpFrames) {
                followFarRun(t);
                farOff = false;
            }
        } else if (farRun_[t] > 0) {
            // An unstamped frame tells nothing: those before go as they are.
            for (size_t i = queued_[t].size() - farRun_[t]; i < queued_[t].size(); ++i)
                queued_[t][i].farOff = false;
            farRun_[t] = 0;
            farRunLatestUs_[t] = INT64_MIN;
        }
        if (farOff) {
            ++farRun_[t];
            farRunLatestUs_[t] = std::max(farRunLatestUs_[t], us);
        } else if (us != INT64_MIN) {
            trackUs = trackUs == INT64_MIN ? us : std::max(trackUs, us);
            lastStampUs_[t] = us;
        }
        queuedBytes_ += pkt->size;
        queued_[t].push_back(Queued{std::move(pkt), trackUs, us, farOff});
    }
    // The earliest head; on a tie the picture first, so its sound follows it.
    int take = -1;
    for (int t = 0; t < 2; ++t)
        if (!queued_[t].empty() && (take < 0 || queued_[t].front().dueUs < queued_[take].front().dueUs))
            take = t;
    if (take < 0)
        return nullptr;
    // A frame far off that goes out before the next one came (the look-ahead
    // spent, the file's end) goes as it is.
    if (queued_[take].front().farOff && farRun_[take] > 0 && --farRun_[take] == 0)
        farRunLatestUs_[take] = INT64_MIN;
    handedOut_ = std::move(queued_[take].front().packet);
    queued_[take].pop_front();
    queuedBytes_ -= handedOut_->size;
    return handedOut_.get();
}

int Mp4Reader::readFrame(char *buffer, int capacity)
{
    if (!fc_)
        return KVMP4_ERR_NOT_OPEN;
    if (!buffer || capacity < TQ_STREAM_FRAME_HEAD_SIZE)
        return KVMP4_ERR_BAD_ARGUMENT;
    for (;;) {
        const AVPacket *pkt = nextInTimeOrder();
        if (!pkt)
            return KVMP4_ERR_END_OF_FILE;
        const bool video = pkt->stream_index == videoIndex_;
        if (!buildPayload(pkt, video))
            continue;
        const AVStream *st = fc_->streams[pkt->stream_index];
        const int64_t pts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        // Device time is unsigned 32-bit and wraps; so does the sum.
        const uint64_t rel = pts == AV_NOPTS_VALUE ? 0 : uint64_t(av_rescale_q(pts, st->time_base, {1, 1000}));
        const uint32_t ms = uint32_t(uint64_t(baseMs_) + rel);
        const bool key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
        handedOut_.reset();
        if (payload_.size() > size_t(capacity - TQ_STREAM_FRAME_HEAD_SIZE))
            return KVMP4_ERR_FRAME_TOO_LARGE;
        TQ_StreamFrameHead head{};
        head.codec = uint32_t(video ? videoCodec_ : audioCodec_);
        head.frameType = key ? TQ_FRAME_TYPE_KEY : TQ_FRAME_TYPE_DELTA;
        head.source = TQ_FRAME_SOURCE_LIVE;
        head.length = uint32_t(payload_.size());
        head.timeStamp = ms;
        TQ_StreamFrameHead_Write(&head, reinterpret_cast<unsigned char *>(buffer));
        if (!payload_.empty())
            std::memcpy(buffer + TQ_STREAM_FRAME_HEAD_SIZE, payload_.data(), payload_.size());
        return TQ_STREAM_FRAME_HEAD_SIZE + int(payload_.size());
    }
}

} // namespace
} // namespace media::detail

using namespace media::detail;

extern "C" int KVMP4Read_Create(int *handle)
{
    if (!handle)
        return KVMP4_ERR_BAD_ARGUMENT;
    initLogging();
    *handle = readers().add(std::make_shared<Mp4Reader>());
    return *handle;
}

extern "C" void KVMP4Read_Destroy(int *handle)
{
    if (!handle)
        return;
    if (auto r = readers().take(*handle)) {
        std::lock_guard<std::mutex> lock(r->mutex);
        r->close();
    }
    *handle = 0;
}

extern "C" int KVMP4Read_OpenMp4File(int handle, const char *pathUtf8, TQ_MP4FileInfo *info)
{
    auto r = readers().find(handle);
    if (!r)
        return KVMP4_ERR_BAD_HANDLE;
    std::lock_guard<std::mutex> lock(r->mutex);
    return r->open(pathUtf8, info);
}

extern "C" void KVMP4Read_CloseMp4File(int handle)
{
    if (auto r = readers().find(handle)) {
        std::lock_guard<std::mutex> lock(r->mutex);
        r->close();
    }
}

extern "C" int KVMP4Read_Seek(int handle, int second)
{
    auto r = readers().find(handle);
    if (!r)
        return 0;
    std::lock_guard<std::mutex> lock(r->mutex);
    return r->seek(second);
}

extern "C" int KVMP4Read_GetLargestFrameSize(int handle)
{
    auto r = readers().find(handle);
    if (!r)
        return KVMP4_ERR_BAD_HANDLE;
    std::lock_guard<std::mutex> lock(r->mutex);
    return r->largestFrame();
}

extern "C" int KVMP4Read_ReadOneFrame(int handle, char *buffer, int capacity)
{
    auto r = readers().find(handle);
    if (!r)
        return KVMP4_ERR_BAD_HANDLE;
    std::lock_guard<std::mutex> lock(r->mutex);
    return r->readFrame(buffer, capacity);
}
