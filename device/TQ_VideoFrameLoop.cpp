/*
 * Takes camera frames one by one, holds early ones until their time, and hands the resulting
 * pictures to the owner's deliver callback. run drives the cycle on the calling thread: picturesOf
 * turns a frame into a group and passes H.264 data on to decodeH264, which adds the decoded forms.
 * One decoder serves the whole life of the object, because H.264 frames can refer to earlier ones.
 */
#include "TQ_VideoFrameLoop.h"

#include "TQ_LiveStreamTools.h"

#include "media/kv_video_codec.h"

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

        // Early frames wait for their time; late ones are shown at once.
        const std::int64_t delay = pacer.delayFor(frame.head.timeStamp, TQ_StreamNowMs());
        m_counters.reanchors = pacer.reanchors();
        // A false wait ends the loop, and the frame just taken is dropped although framesTaken
        // already counts it.
        if (delay > 0 && !TQ_StreamWait(delay, m_use.running))
            break;

        // due is asked after any wait, close to the moment the frame is shown; without the
        // callback, fps is 0.
        const int fps = m_use.due ? m_use.due(frame) : 0;
        TQ_PictureGroup group = picturesOf(frame, fps);
        if (!group.frames.isEmpty() && m_use.deliver)
            m_use.deliver(std::move(group));
    }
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
        // Copies the payload, so the group does not depend on frame, which the next turn of run
        // fills again.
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
            group.image = QImage::fromData(reinterpret_cast<const uchar *>(frame.payload.get()), frame.length, "JPEG");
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
    QByteArray picture(KVVIDEO_MAX_I420_SIZE, Qt::Uninitialized);
    // A decoder that could not be created is caught here too: each H.264 picture frame then counts
    // as a decode failure, and the group keeps just its encoded form.
    if (m_decoder <= 0 || KVVideo_DecodeFrame(m_decoder, frame.payload.get(), frame.length, picture.data(), &length,
                                              &width, &height) <= 0) {
        ++m_counters.decodeFailures;
        return;
    }
    ++m_counters.picturesDecoded;
    picture.resize(length);
    TQ_VideoFrameOut i420 = base;
    i420.dataType = m_use.kinds.i420;
    i420.data = picture;
    i420.width = width;
    i420.height = height;
    group.frames.append(i420);

    if (!m_use.allowRGB || !m_use.allowRGB())
        return;
    // Three bytes per pixel, so 640x480 needs 921600. If the conversion fails, the I420 picture
    // already in the group is still delivered.
    int rgbLength = width * height * 3;
    QByteArray rgb(rgbLength, Qt::Uninitialized);
    if (KVVideo_I420ToRGB24(picture.constData(), length, rgb.data(), &rgbLength, width, height) <= 0)
        return;
    rgb.resize(rgbLength);
    TQ_VideoFrameOut packed = i420;
    packed.dataType = m_use.kinds.rgb;
    packed.data = rgb;
    group.frames.append(packed);
}
