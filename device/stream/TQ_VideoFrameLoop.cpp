#include "TQ_VideoFrameLoop.h"

#include "TQ_PictureLimits.h"
#include "TQ_StreamPacing.h"

#include "media/kv_video_codec.h"

namespace {

// Ours alone: the acquire pairs with the release of the last receiver that let
// go, on its own thread, so its reads are over before we write.
bool unshared(QByteArray &buffer)
{
    return buffer.data_ptr()->ref.atomic.loadAcquire() == 1;
}

// Stamps are unsigned 32-bit and wrap: only their difference counts.
bool before(std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::int32_t>(a - b) < 0;
}

// Other frames go out without a picture waiting once this many wait, or this
// much of their time: a file of sound alone, or whose pictures ended.
constexpr std::size_t kOthersAhead = 256;
constexpr std::int32_t kOthersAheadMs = 500;
// More than a decoder holds for reordering.
constexpr int kHeldPictures = 32;

} // namespace

char *TQ_VideoFrameLoop::Pictures::next(int size, std::atomic<long long> &made)
{
    // The last buffer first: when its receivers are done it is still in cache.
    for (int i = 0; i < kKept; ++i) {
        QByteArray &b = m_buffers[(m_current + i) % kKept];
        if (unshared(b) && b.capacity() >= size) {
            m_current = (m_current + i) % kKept;
            b.resize(size);
            return b.data();
        }
    }
    // Every buffer held (or too small): a new one in a slot not used yet, else
    // in place of one a receiver still holds, which keeps its picture. The
    // capacity is reserved so shrinking it to a picture's length never moves it.
    int slot = (m_current + 1) % kKept;
    for (int i = 1; i <= kKept; ++i)
        if (m_buffers[(m_current + i) % kKept].isNull()) {
            slot = (m_current + i) % kKept;
            break;
        }
    m_current = slot;
    QByteArray &b = m_buffers[m_current];
    ++made;
    b = QByteArray();
    b.reserve(size);
    b.resize(size);
    return b.data();
}

TQ_VideoFrameLoop::TQ_VideoFrameLoop(Use use, Counters *counters)
    : m_use(std::move(use)), m_counters(counters ? *counters : m_ownCounters)
{
    KVVideo_CreateDecoder(KVVIDEO_DECODER_H264, &m_decoder);
}

TQ_VideoFrameLoop::~TQ_VideoFrameLoop()
{
    KVVideo_DestroyDecoder(&m_decoder);
}

void TQ_VideoFrameLoop::run()
{
    if (m_use.reordered) {
        runReordered();
        return;
    }
    TQ_FramePacer pacer;
    TQ_TakenFrame frame;
    while (TQ_NextFrame(m_use.source, m_use.running, frame)) {
        ++m_counters.framesTaken;
        if (!admitted(frame)) {
            ++m_counters.framesRefused;
            continue;
        }
        if (!pace(pacer, frame))
            break;
        const int fps = m_use.due ? m_use.due(frame) : 0;
        TQ_PictureGroup group = picturesOf(frame, fps);
        if (!group.frames.isEmpty() && m_use.deliver)
            m_use.deliver(std::move(group));
    }
}

bool TQ_VideoFrameLoop::pace(TQ_FramePacer &pacer, const TQ_TakenFrame &frame)
{
    if (m_use.pace)
        return m_use.pace(frame);
    // Early frames wait for their time; late ones are shown at once.
    const std::int64_t delay = pacer.delayFor(frame.head.timeStamp, TQ_StreamNowMs());
    m_counters.reanchors = pacer.reanchors();
    return delay <= 0 || TQ_StreamWait(delay, m_use.running);
}

// A picture comes out of the decoder some frames after its own, so nothing
// waits for its time while a picture that may be due before it is still in
// the decoder: frames are taken until a picture waits, and what waits goes
// out earliest first, a picture before other frames of its own time. With
// each track in time order, and a picture's frame handed no earlier than the
// other frames due before it, everything goes out in time order.
void TQ_VideoFrameLoop::runReordered()
{
    TQ_FramePacer pacer;
    std::deque<Waiting> pictures, others;
    TQ_TakenFrame frame;
    bool gone = false;
    while (m_use.running()) {
        const bool othersSpent =
            !others.empty() && (others.size() >= kOthersAhead ||
                                static_cast<std::int32_t>(others.back().frame.head.timeStamp -
                                                          others.front().frame.head.timeStamp) >= kOthersAheadMs);
        if (!gone && pictures.empty() && !othersSpent) {
            switch (m_use.source(frame)) {
            case TQ_Take::Empty:
                TQ_StreamIdle();
                continue;
            case TQ_Take::Gone:
                gone = true;
                // The pictures the decoder still holds for reordering.
                for (int i = 0; m_decoder > 0 && i < kHeldPictures; ++i)
                    if (decodeTimed(nullptr, 0, TQ_StreamFrameHead{}, pictures) == 0)
                        break;
                continue;
            case TQ_Take::Frame:
                break;
            }
            ++m_counters.framesTaken;
            if (m_use.startsAnew && m_use.startsAnew(frame)) {
                pictures.clear();
                others.clear();
                KVVideo_ResetDecoder(m_decoder);
            }
            if (!admitted(frame)) {
                ++m_counters.framesRefused;
                continue;
            }
            takeReordered(frame, pictures, others);
            continue;
        }
        std::deque<Waiting> *next = &pictures;
        if (pictures.empty() ||
            (!others.empty() && before(others.front().frame.head.timeStamp, pictures.front().frame.head.timeStamp)))
            next = &others;
        if (next->empty()) // gone, and everything out
            return;
        Waiting due = std::move(next->front());
        next->pop_front();
        if (!pace(pacer, due.frame))
            return;
        const int fps = m_use.due ? m_use.due(due.frame) : 0;
        for (TQ_VideoFrameOut &out : due.group.frames)
            out.fps = fps;
        if (!due.group.frames.isEmpty() && m_use.deliver)
            m_use.deliver(std::move(due.group));
    }
}

void TQ_VideoFrameLoop::takeReordered(TQ_TakenFrame &frame, std::deque<Waiting> &pictures, std::deque<Waiting> &others)
{
    if (frame.length > 0 && frame.head.codec == TQ_CODEC_H264) {
        decodeTimed(frame.payload.get(), frame.length, frame.head, pictures);
    } else if (frame.length > 0 && frame.head.codec == TQ_CODEC_JPEG) {
        Waiting picture;
        picture.frame.head = frame.head;
        picture.group = picturesOf(frame, 0);
        pictures.push_back(std::move(picture));
    } else {
        others.push_back(Waiting{std::move(frame), {}});
        frame = TQ_TakenFrame();
    }
}

int TQ_VideoFrameLoop::decodeTimed(const char *payload, int length, const TQ_StreamFrameHead &head,
                                   std::deque<Waiting> &pictures)
{
    if (m_decoder <= 0) {
        ++m_counters.decodeFailures;
        return -1;
    }
    int decoded = KVVIDEO_MAX_I420_SIZE;
    int width = 0, height = 0;
    std::uint32_t stamp = head.timeStamp;
    char *picture = m_picture.next(KVVIDEO_MAX_I420_SIZE, m_counters.buffersMade);
    const int result = KVVideo_DecodeTimedFrame(m_decoder, payload, length, head.timeStamp, picture, &decoded, &width,
                                                &height, &stamp);
    if (result < 0)
        ++m_counters.decodeFailures;
    if (result <= 0)
        return result;
    ++m_counters.picturesDecoded;
    Waiting out;
    out.frame.head = head;
    out.frame.head.codec = TQ_CODEC_H264;
    out.frame.head.timeStamp = stamp;
    TQ_VideoFrameOut base;
    base.timeStamp = static_cast<int>(stamp);
    base.numConnect = head.connectedClients;
    base.numLive = head.liveViewers;
    addPicture(decoded, width, height, base, out.group);
    pictures.push_back(std::move(out));
    return result;
}

bool TQ_VideoFrameLoop::admitted(const TQ_TakenFrame &frame) const
{
    if (frame.length <= 0) // an end mark
        return true;
    const int announced = m_use.announcedCodec ? m_use.announcedCodec() : 0;
    const bool known = announced == TQ_CODEC_JPEG || announced == TQ_CODEC_H264;
    if (known && static_cast<int>(frame.head.codec) != announced)
        return false;
    // An oversized H.264 stream is refused by the decoder; a JPEG header is
    // read before anything is decoded or recorded.
    return frame.head.codec != TQ_CODEC_JPEG || !TQ_PictureLimits::jpegTooLarge(frame.payload.get(), frame.length);
}

TQ_PictureGroup TQ_VideoFrameLoop::picturesOf(const TQ_TakenFrame &frame, int fps)
{
    TQ_PictureGroup group;
    if (frame.length <= 0) // an end mark, no picture
        return group;
    TQ_VideoFrameOut base;
    base.timeStamp = static_cast<int>(frame.head.timeStamp);
    base.numConnect = frame.head.connectedClients;
    base.numLive = frame.head.liveViewers;
    base.fps = fps;

    if (frame.head.codec == TQ_CODEC_H264) {
        TQ_VideoFrameOut encoded = base;
        encoded.dataType = m_use.kinds.encoded;
        encoded.data = QByteArray(frame.payload.get(), frame.length);
        group.frames.append(encoded);
        decodeH264(frame, base, group);
    } else if (frame.head.codec == TQ_CODEC_JPEG) {
        TQ_VideoFrameOut jpeg = base;
        jpeg.dataType = m_use.kinds.jpeg;
        jpeg.data = QByteArray(frame.payload.get(), frame.length);
        group.frames.append(jpeg);
        if (m_use.jpegPictures) {
            group.hasImage = true;
            group.image = TQ_PictureLimits::decodeJpeg(frame.payload.get(), frame.length);
        }
    }
    return group;
}

void TQ_VideoFrameLoop::decodeH264(const TQ_TakenFrame &frame, const TQ_VideoFrameOut &base, TQ_PictureGroup &group)
{
    // Decoded and converted straight into the copies the signals carry; the
    // pages stay untouched past the picture's size.
    int length = KVVIDEO_MAX_I420_SIZE;
    int width = 0, height = 0;
    char *picture = m_picture.next(KVVIDEO_MAX_I420_SIZE, m_counters.buffersMade);
    if (m_decoder <= 0 ||
        KVVideo_DecodeFrame(m_decoder, frame.payload.get(), frame.length, picture, &length, &width, &height) <= 0) {
        ++m_counters.decodeFailures;
        return;
    }
    ++m_counters.picturesDecoded;
    addPicture(length, width, height, base, group);
}

void TQ_VideoFrameLoop::addPicture(int length, int width, int height, const TQ_VideoFrameOut &base,
                                   TQ_PictureGroup &group)
{
    QByteArray &decoded = m_picture.current();
    decoded.resize(length);
    TQ_VideoFrameOut i420 = base;
    i420.dataType = m_use.kinds.i420;
    i420.data = decoded;
    i420.width = width;
    i420.height = height;
    group.frames.append(i420);

    if (!m_use.allowRGB || !m_use.allowRGB())
        return;
    int rgbLength = width * height * 3;
    char *rgb = m_rgb.next(rgbLength, m_counters.buffersMade);
    if (KVVideo_I420ToRGB24(decoded.constData(), length, rgb, &rgbLength, width, height) <= 0)
        return;
    m_rgb.current().resize(rgbLength);
    TQ_VideoFrameOut packed = i420;
    packed.dataType = m_use.kinds.rgb;
    packed.data = m_rgb.current();
    group.frames.append(packed);
}
