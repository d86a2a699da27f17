/*
 * Takes each block through online, length and routing checks, then hands it to the lane it belongs
 * to, where it is copied into that lane's buffer or refused with a verdict and a count. Each lane
 * has its own mutex, which guards the buffer pointer and the key-frame gate, so writers and
 * takeFrame exclude each other per lane. Nothing is queued until createBuffer and setRunning have
 * both been called for the lane.
 */
#include "TQ_StreamSorter.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>

TQ_StreamSorter::TQ_StreamSorter(std::function<bool()> isOnline) : m_isOnline(std::move(isOnline)) {}

// Threads that call into the sorter must have ended by now: the lane mutexes go away with it.
TQ_StreamSorter::~TQ_StreamSorter()
{
    for (int i = 0; i < LaneCount; ++i)
        deleteBuffer(static_cast<Lane>(i));
}

bool TQ_StreamSorter::isWellFormed(const char *block, int n)
{
    if (!block || n < TQ_STREAM_FRAME_HEAD_SIZE)
        return false;
    std::int32_t length;
    std::memcpy(&length, block + 8, sizeof(length)); // little-endian hosts only, as the header is
    if (length < 0)
        return false;
    // Added in 64 bits, since a length of 2147483647 plus the header would overflow an int.
    return static_cast<long long>(length) + TQ_STREAM_FRAME_HEAD_SIZE == n;
}

TQ_StreamSorter::Lane TQ_StreamSorter::laneOf(const TQ_StreamFrameHead &head)
{
    const bool video = head.codec == TQ_CODEC_JPEG || head.codec == TQ_CODEC_H264;
    const bool audio = head.codec >= TQ_CODEC_AUDIO_IMA_ADPCM && head.codec <= TQ_CODEC_AUDIO_AAC;
    if (head.source == TQ_FRAME_SOURCE_LIVE)
        return video ? LiveVideo : audio ? LiveAudio : LaneCount;
    if (head.source == TQ_FRAME_SOURCE_SD_REPLAY)
        return video ? SDVideo : audio ? SDAudio : LaneCount;
    return LaneCount;
}

bool TQ_StreamSorter::admit(const char *block, int n)
{
    if (isWellFormed(block, n))
        return true;
    ++m_counters.malformed;
    return false;
}

TQ_StreamSorter::Verdict TQ_StreamSorter::sort(const char *block, int n)
{
    if (!m_isOnline()) {
        ++m_counters.offline;
        return Verdict::Offline;
    }
    if (!isWellFormed(block, n)) {
        ++m_counters.malformed;
        return Verdict::Malformed;
    }
    TQ_StreamFrameHead head;
    TQ_StreamFrameHead_Read(reinterpret_cast<const unsigned char *>(block), static_cast<std::size_t>(n), &head);
    const Lane lane = laneOf(head);
    if (lane == LaneCount) {
        ++m_counters.unrouted;
        return Verdict::Unrouted;
    }
    // Asked again because the answer may have changed, and before queue locks, so the callback
    // never runs under a lane mutex.
    if (!m_isOnline()) {
        ++m_counters.offline;
        return Verdict::Offline;
    }
    return queue(lane, head, block, n);
}

TQ_StreamSorter::Verdict TQ_StreamSorter::queue(Lane lane, const TQ_StreamFrameHead &head, const char *block, int n)
{
    LaneState &s = m_lanes[lane];
    QMutexLocker l(&s.mutex);
    if (s.running.load() != 1 || !s.buffer) {
        ++m_counters.notRunning;
        return Verdict::NotRunning;
    }
    // Tested ahead of the write, whose failure would clear frames already waiting for a block that
    // can never fit.
    if (n > s.buffer->capacity()) {
        ++m_counters.tooLarge;
        return Verdict::TooLarge;
    }
    const bool gated = (lane == LiveVideo || lane == SDVideo) && head.codec == TQ_CODEC_H264;
    // A replay ends with a block without payload. It holds no picture, so it
    // neither waits for nor opens the gate, and a full buffer does not lose
    // it: the player would never learn that the file has ended.
    const bool endMark = lane == SDVideo && head.length == 0;
    if (gated && !endMark && !s.keySeen) {
        if (head.frameType != TQ_FRAME_TYPE_KEY) {
            ++m_counters.waitKey;
            return Verdict::WaitKey;
        }
        s.keySeen = true;
    }
    if (s.buffer->writeData(block, n) != n) {
        s.buffer->clear();
        // The frames cleared may be ones later H.264 frames build on, so those get WaitKey until
        // the next key frame.
        if (gated)
            s.keySeen = false;
        ++m_counters.overflow;
        // An end mark saved by this second write counts as both overflow and queued.
        if (endMark && s.buffer->writeData(block, n) == n) {
            ++m_counters.queued;
            return Verdict::Queued;
        }
        return Verdict::Overflow;
    }
    // The high bit keeps a stamp of 0 apart from no frame: 0 is stored as 4294967296, 5 as
    // 4294967301.
    if (head.length > 0)
        s.lastQueued = std::uint64_t{1} << 32 | head.timeStamp;
    ++m_counters.queued;
    return Verdict::Queued;
}

bool TQ_StreamSorter::lastQueuedStamp(Lane lane, std::uint32_t *timeStamp) const
{
    const std::uint64_t last = m_lanes[lane].lastQueued.load();
    *timeStamp = static_cast<std::uint32_t>(last);
    return last != 0;
}

// A buffer already there keeps its capacity, whatever is asked for. The gate and running flag are
// left as they are.
int TQ_StreamSorter::createBuffer(Lane lane, int capacity)
{
    LaneState &s = m_lanes[lane];
    QMutexLocker l(&s.mutex);
    if (s.buffer)
        return 1;
    auto *buf = new TQ_StreamBufTool(capacity);
    if (buf->capacity() <= 0) {
        delete buf;
        return 0;
    }
    s.buffer = buf;
    s.lastQueued = 0;
    return 1;
}

void TQ_StreamSorter::deleteBuffer(Lane lane)
{
    LaneState &s = m_lanes[lane];
    QMutexLocker l(&s.mutex);
    delete s.buffer;
    s.buffer = nullptr;
}

bool TQ_StreamSorter::hasBuffer(Lane lane) const
{
    QMutexLocker l(&m_lanes[lane].mutex);
    return m_lanes[lane].buffer != nullptr;
}

void TQ_StreamSorter::clearKeyFlag(Lane lane)
{
    QMutexLocker l(&m_lanes[lane].mutex);
    m_lanes[lane].keySeen = false;
}

// gone is set under the same lock as the read, so both speak of the same buffer.
char *TQ_StreamSorter::takeFrame(Lane lane, int *length, TQ_StreamFrameHead *head, bool *gone)
{
    LaneState &s = m_lanes[lane];
    QMutexLocker l(&s.mutex);
    if (gone)
        *gone = s.buffer == nullptr;
    if (!s.buffer) {
        if (length)
            *length = 0;
        return nullptr;
    }
    return s.buffer->readOneFrame(length, head);
}

// 0 stands for an empty buffer and for none; hasBuffer tells them apart.
int TQ_StreamSorter::bufferedBytes(Lane lane) const
{
    QMutexLocker l(&m_lanes[lane].mutex);
    return m_lanes[lane].buffer ? m_lanes[lane].buffer->dataLength() : 0;
}
