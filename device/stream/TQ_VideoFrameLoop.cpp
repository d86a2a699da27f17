#include "TQ_VideoFrameLoop.h"

#include "TQ_PictureLimits.h"
#include "TQ_StreamPacing.h"

#include "media/kv_video_codec.h"

namespace {

// size bytes to write the next picture into: the buffer of an earlier frame
// when no receiver holds that picture any more, else a new one that later
// frames reuse in turn. The capacity is reserved so shrinking it to a
// picture's length never moves it.
char *pictureBuffer(QByteArray &buffer, int size)
{
    // Ours alone: the acquire pairs with the release of the last receiver that
    // let go, on its own thread, so its reads are over before we write.
    if (buffer.data_ptr()->ref.atomic.loadAcquire() == 1 && buffer.capacity() >= size) {
        buffer.resize(size);
        return buffer.data();
    }
    buffer = QByteArray();
    buffer.reserve(size);
    buffer.resize(size);
    return buffer.data();
}

} // namespace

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
    TQ_FramePacer pacer;
    TQ_TakenFrame frame;
    while (TQ_NextFrame(m_use.source, m_use.running, frame)) {
        ++m_counters.framesTaken;
        if (!admitted(frame)) {
            ++m_counters.framesRefused;
            continue;
        }

        if (m_use.pace) {
            if (!m_use.pace(frame))
                break;
        } else {
            // Early frames wait for their time; late ones are shown at once.
            const std::int64_t delay = pacer.delayFor(frame.head.timeStamp, TQ_StreamNowMs());
            m_counters.reanchors = pacer.reanchors();
            if (delay > 0 && !TQ_StreamWait(delay, m_use.running))
                break;
        }

        const int fps = m_use.due ? m_use.due(frame) : 0;
        TQ_PictureGroup group = picturesOf(frame, fps);
        if (!group.frames.isEmpty() && m_use.deliver)
            m_use.deliver(std::move(group));
    }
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
    char *picture = pictureBuffer(m_picture, KVVIDEO_MAX_I420_SIZE);
    if (m_decoder <= 0 ||
        KVVideo_DecodeFrame(m_decoder, frame.payload.get(), frame.length, picture, &length, &width, &height) <= 0) {
        ++m_counters.decodeFailures;
        return;
    }
    ++m_counters.picturesDecoded;
    m_picture.resize(length);
    TQ_VideoFrameOut i420 = base;
    i420.dataType = m_use.kinds.i420;
    i420.data = m_picture;
    i420.width = width;
    i420.height = height;
    group.frames.append(i420);

    if (!m_use.allowRGB || !m_use.allowRGB())
        return;
    int rgbLength = width * height * 3;
    char *rgb = pictureBuffer(m_rgb, rgbLength);
    if (KVVideo_I420ToRGB24(m_picture.constData(), length, rgb, &rgbLength, width, height) <= 0)
        return;
    m_rgb.resize(rgbLength);
    TQ_VideoFrameOut packed = i420;
    packed.dataType = m_use.kinds.rgb;
    packed.data = m_rgb;
    group.frames.append(packed);
}
