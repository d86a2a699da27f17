/*
 * Plays the part of a camera's SD card: listings are computed from date, record type and index
 * instead of being read from storage, and replays are fed from the frame source. A listed name is
 * all that links the two, since startReplay parses it back and checks it against the count the
 * listing used. Each replay has its own thread, which hands frames to the caller's send function.
 * mutex_ guards the list of replays, while the atomic stop and done flags carry signals to and
 * from the threads, which are joined outside the mutex.
 */
#include "emulator/sd_card.h"

#include "media/stream_frame_head.h"
#include "platform/time.h"
#include "session/device_records.h"
#include "session/sd_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace emulator {

namespace {

constexpr int kChunkSeconds = 2;
constexpr std::size_t kHeadSize = TQ_STREAM_FRAME_HEAD_SIZE;

// The date is a decimal YYYYMMDD number: 20240131 splits into 2024, 1 and 31.
bool plausibleDate(int date)
{
    const int y = date / 10000, m = date / 100 % 100, d = date % 100;
    return y >= 1970 && y <= 2200 && m >= 1 && m <= 12 && d >= 1 && d <= 31;
}

void frameHead(std::uint8_t *h, int codec, bool key, std::size_t len, std::uint32_t ts)
{
    TQ_StreamFrameHead head{};
    head.codec = static_cast<std::uint32_t>(codec);
    head.frameType = key ? TQ_FRAME_TYPE_KEY : TQ_FRAME_TYPE_DELTA;
    head.source = TQ_FRAME_SOURCE_SD_REPLAY;
    head.length = static_cast<std::uint32_t>(len);
    head.timeStamp = ts;
    TQ_StreamFrameHead_Write(&head, h);
}

} // namespace

struct SDCard::Replay {
    const void *client = nullptr;
    std::string name;
    int startMs = 0;
    ReplayMedia media;
    Sender send;
    std::atomic<bool> stop{false};
    // Set by run as its last act; the entry then stays in the list until a stop call joins its
    // thread.
    std::atomic<bool> done{false};
    std::thread thread;
};

SDCard::SDCard(std::shared_ptr<FrameSource> source, SDCardLayout layout) : source_(std::move(source)), layout_(layout)
{
}

SDCard::~SDCard()
{
    stopAll();
}

// Types 1 and 3 share one daily count. A bad date or type has no files, so its listing is empty
// and its names are refused.
int SDCard::count(int date, int recordType) const
{
    if (!plausibleDate(date) || recordType < 1 || recordType > 3)
        return 0;
    return recordType == 2 ? layout_.alarmFilesPerDay : layout_.filesPerDay;
}

std::string SDCard::fileName(int date, int recordType, int index)
{
    char text[64];
    std::snprintf(text, sizeof(text), "/sd/%08d/rec_%d_%02d.mp4", date, recordType, index);
    return text;
}

std::vector<std::uint8_t> SDCard::list(const std::uint8_t *query, std::size_t n) const
{
    using Q = TQ_SDFileQueryLayout;
    if (!query || n < static_cast<std::size_t>(Q::kSize))
        return {};
    const int date = sdrec::readI32(query + Q::OffDate), type = sdrec::readI32(query + Q::OffRecordType);
    const int total = count(date, type);
    const int first = firstIndex_;
    // Any two numbers may come: held to the files there are and one page.
    const int begin = std::clamp(sdrec::readI32(query + Q::OffBegin), 0, total);
    // An empty page is end = begin - 1, which also keeps the lower bound from exceeding the upper,
    // as std::clamp requires. With total 0, begin is 0 and end is -1, so the loop adds nothing.
    int end = std::clamp(sdrec::readI32(query + Q::OffEnd), begin - 1, total - 1);
    end = std::min(end, begin + sdrec::kPageSize - 1);
    TQ_SDFileListHead head{};
    head.nTotal = total;
    // The shift applies only to the reported range; the query's own numbers count from 0.
    head.nBegin = begin + first;
    head.nEnd = end + first;
    std::vector<REC_FILE_INFO> entries;
    for (int idx = begin; idx <= end; ++idx) {
        REC_FILE_INFO r{};
        // Recordings start every half hour.
        const int startMin = idx * 30;
        // For idx 3 and 90-second files the entry runs from 01:30:00 to 01:31:30.
        const int endMin = startMin + layout_.fileSeconds / 60;
        char text[64];
        std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:00", date / 10000, date / 100 % 100, date % 100,
                      startMin / 60 % 24, startMin % 60);
        sdrec::setFieldText(r.szBeginTime, sizeof(r.szBeginTime), text);
        std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", date / 10000, date / 100 % 100, date % 100,
                      endMin / 60 % 24, endMin % 60, layout_.fileSeconds % 60);
        sdrec::setFieldText(r.szEndTime, sizeof(r.szEndTime), text);
        r.nTimeLength = layout_.fileSeconds;
        r.nFileSize = 20480 + idx;
        sdrec::setFieldText(r.szFileName, sizeof(r.szFileName), fileName(date, type, idx));
        entries.push_back(r);
    }
    return sdrec::encodeList(head, entries);
}

bool SDCard::exists(const std::string &name) const
{
    int date = 0, type = 0, idx = 0;
    char tail[8] = {};
    if (std::sscanf(name.c_str(), "/sd/%8d/rec_%d_%d%7s", &date, &type, &idx, tail) != 4)
        return false;
    // Rebuilding the name refuses other spellings that parse alike: rec_1_5.mp4 yields index 5,
    // whose name is rec_1_05.mp4. The index needs its own lower bound because -1 survives the
    // round trip.
    return std::strcmp(tail, ".mp4") == 0 && name == fileName(date, type, idx) && idx >= 0 && idx < count(date, type);
}

bool SDCard::startReplay(const void *client, const std::string &name, int startSecond, const ReplayMedia &media,
                         Sender send)
{
    if (!exists(name) || startSecond < 0 || startSecond >= layout_.fileSeconds || !send)
        return false;
    // Must come before the lock below, because stopReplay takes the same non-recursive mutex. It
    // also joins the client's earlier replay, so two do not send at once.
    stopReplay(client);
    auto r = std::make_unique<Replay>();
    r->client = client;
    r->name = name;
    r->startMs = startSecond * 1000;
    r->media = media;
    r->send = std::move(send);
    Replay *raw = r.get();
    std::lock_guard<std::mutex> g(mutex_);
    replays_.push_back(std::move(r));
    // Assigned under the lock, so a stop call cannot find the entry before it has a thread to
    // join. raw stays valid because the list moves the unique_ptr, not the Replay.
    raw->thread = std::thread([this, raw] { run(raw); });
    return true;
}

// Returns whether that client's replay was still running. It must not be called from that replay's
// own send function, because the join would wait for the calling thread itself.
bool SDCard::stopReplay(const void *client)
{
    // Takes that client's replay, and finished ones of any client.
    std::vector<std::unique_ptr<Replay>> ended;
    bool ran = false;
    {
        std::lock_guard<std::mutex> g(mutex_);
        for (auto it = replays_.begin(); it != replays_.end();) {
            if ((*it)->client == client || (*it)->done) {
                ran = ran || ((*it)->client == client && !(*it)->done);
                (*it)->stop = true;
                ended.push_back(std::move(*it));
                it = replays_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joining without the mutex lets other calls go on while a send in progress finishes.
    for (auto &r : ended)
        if (r->thread.joinable())
            r->thread.join();
    return ran;
}

void SDCard::stopAll()
{
    std::vector<std::unique_ptr<Replay>> ended;
    {
        std::lock_guard<std::mutex> g(mutex_);
        ended.swap(replays_);
    }
    for (auto &r : ended) {
        r->stop = true;
        if (r->thread.joinable())
            r->thread.join();
    }
}

int SDCard::activeReplays() const
{
    std::lock_guard<std::mutex> g(mutex_);
    return static_cast<int>(std::count_if(replays_.begin(), replays_.end(), [](const auto &r) { return !r->done; }));
}

void SDCard::run(Replay *r)
{
    const ReplayMedia &m = r->media;
    const int fps = std::max(1, m.fps);
    const int fileMs = layout_.fileSeconds * 1000;
    std::shared_ptr<const AudioLoop> audio =
        (source_ && m.audioCodec) ? source_->audio(m.audioCodec, m.audioRate) : nullptr;
    // At least 1 when there is sound, or the audio loop below would never advance.
    const int blockMs = audio ? std::max(1, audio->blockMs) : 0;
    std::size_t aIdx = 0;
    // Reused for each send, so a send function that keeps the header must copy it.
    std::uint8_t head[kHeadSize];
    const std::uint64_t wall0 = platform::monotonicMs();
    int chunkStart = r->startMs;
    int audioPos = r->startMs;
    bool ok = true;
    while (ok && !r->stop && chunkStart < fileMs) {
        // The extra frame makes up for rounding down, so the last chunk reaches the file's end: at
        // 25 fps with 500 ms left, 500 * 25 / 1000 + 1 gives 13 frames, or 520 ms.
        const int frames = std::min(kChunkSeconds * fps, (fileMs - chunkStart) * fps / 1000 + 1);
        auto chunk =
            source_ ? source_->replayVideo(m.videoCodec, m.resolution, fps, m.keyInterval, chunkStart, frames, &r->stop)
                    : nullptr;
        // Leaves ok true, so the client still gets the end marker when the source has nothing to
        // give.
        if (!chunk || chunk->frames.empty())
            break;
        for (std::size_t i = 0; ok && !r->stop && i < chunk->frames.size(); ++i) {
            const int pos = chunkStart + static_cast<int>(static_cast<long long>(i) * 1000 / fps);
            if (pos >= fileMs)
                break;
            // Paced in real time from the replay's start.
            const std::uint64_t due = wall0 + static_cast<std::uint64_t>(pos - r->startMs);
            // Short sleeps let a stop request through quickly. Should the clock pass due between
            // the two reads, the unsigned difference wraps to a huge value and the cap of 5 still
            // holds.
            while (!r->stop && platform::monotonicMs() < due)
                platform::sleepMs(
                    static_cast<std::uint32_t>(std::min<std::uint64_t>(5, due - platform::monotonicMs())));
            const EncodedFrame &f = chunk->frames[i];
            // Timestamps are the file position plus 1, so the file's first frame carries 1, not 0.
            frameHead(head, chunk->codec, f.key, f.data.size(), static_cast<std::uint32_t>(pos + 1));
            ok = r->send(head, f.data.data(), f.data.size());
            if (ok)
                ++framesSent_;
            // Then the sound up to the picture before, so it never leads the
            // pictures a client has taken.
            while (audio && ok && audioPos <= pos - 1000 / fps) {
                // The blocks loop for the whole replay. At 25 fps with 20 ms blocks, a replay from
                // 0 sends the sound for 0 after the picture at 40, and that for 20 and 40 after
                // the picture at 80.
                const auto &b = audio->blocks[aIdx++ % audio->blocks.size()];
                frameHead(head, audio->codec, true, b.size(), static_cast<std::uint32_t>(audioPos + 1));
                ok = r->send(head, b.data(), b.size());
                audioPos += blockMs;
            }
        }
        chunkStart += static_cast<int>(chunk->frames.size()) * 1000 / fps;
    }
    if (ok && !r->stop) {
        // The end of the file: a frame without payload.
        frameHead(head, m.videoCodec, false, 0, static_cast<std::uint32_t>(fileMs + 1));
        r->send(head, nullptr, 0);
    }
    r->done = true;
}

} // namespace emulator
