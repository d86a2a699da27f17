// The camera's live stream threads: live video (pacing, decoding, the frame
// signals) and live audio (decoding and playing on the default output).
#include "TQ_CameraStreams.h"
#include "TQ_Camera.h"
#include "TQ_PcmPlayback.h"

#include "app/core/TQ_ClientCore.h"
#include "app/core/TQ_CommonFunc.h"

#include "media/kv_audio_codec.h"
#include "media/kv_video_codec.h"
#include "platform/time.h"

#include <QDebug>

#include <memory>
#include <vector>

namespace {

constexpr int kIdleSleepMs = 10;

} // namespace

TQ_CameraStreams::TQ_CameraStreams(std::function<bool()> isOnline) : sorter(std::move(isOnline))
{
    // Codec type t + 1 goes to slot t; a slot that stays 0 means no codec, and both the destructor
    // and the audio loop skip it.
    for (int t = 0; t < 4; ++t)
        KVAudio_Create(t + 1, &audioCodecs[static_cast<std::size_t>(t)]);
}

TQ_CameraStreams::~TQ_CameraStreams()
{
    for (int &h : audioCodecs)
        if (h != 0)
            KVAudio_Destroy(&h);
}

int TQ_CameraStreams::videoBufferSize(int series)
{
    switch (series) {
    case 1:
    case 3:
        return 1048576;
    case 5:
        return 3145728;
    default:
        return 2097152;
    }
}

// The counters are loaded one after another while the stream threads may go on counting, so the
// figures need not belong to one instant. Blocks refused as too large are added to the overflow
// figure.
TQ_Camera::StreamStats TQ_Camera::streamStats() const
{
    StreamStats s;
    const auto &c = m_streams->sorter.counters();
    s.blocksQueued = c.queued.load();
    s.blocksMalformed = c.malformed.load();
    s.blocksOverflowed = c.overflow.load() + c.tooLarge.load();
    s.blocksWaitingKey = c.waitKey.load();
    s.framesTaken = m_streams->framesTaken.load();
    s.picturesDecoded = m_streams->picturesDecoded.load();
    s.picturesReplaced = m_streams->mailbox.replaced();
    s.audioFramesPlayed = m_streams->audioFramesPlayed.load();
    s.pacingReanchors = m_streams->reanchors.load();
    return s;
}

QImage TQ_Camera::lastJpegImage() const
{
    QMutexLocker l(&m_streams->jpegMutex);
    return m_streams->lastJpeg;
}

// ---- start and stop

bool TQ_Camera::openVideoBuffer()
{
    // The handle of a thread that ended by itself also counts here: no new buffer is made until
    // stopVideoThread() has closed it.
    if (m_streams->videoThread)
        return false;
    auto &sorter = m_streams->sorter;
    if (!sorter.createBuffer(TQ_StreamSorter::LiveVideo, TQ_CameraStreams::videoBufferSize(m_series.load())))
        return false;
    // The key flag is cleared before the stream is marked running, so a new run does not begin
    // with the flag of an earlier one.
    sorter.clearKeyFlag(TQ_StreamSorter::LiveVideo);
    sorter.setRunning(TQ_StreamSorter::LiveVideo, true);
    return true;
}

void TQ_Camera::dropVideoBuffer()
{
    m_streams->sorter.setRunning(TQ_StreamSorter::LiveVideo, false);
    m_streams->sorter.deleteBuffer(TQ_StreamSorter::LiveVideo);
}

// Expects openVideoBuffer() to have succeeded first, since videoProcess() ends at once without a
// buffer. Returns 1 when the thread was created; if creation fails, the state and the buffer are
// taken back and the result is 0.
int TQ_Camera::startVideoThread()
{
    if (m_streams->videoThread)
        return 0;
    m_streams->videoStop = false;
    // The state turns 1 before the thread runs, so a caller that asks right
    // after a start sees it; a stop that comes first ends it again.
    m_liveVideo = 1;
    if (zel_pub_createThread(&TQ_Camera::videoThreadMain, this, 0, false, &m_streams->videoThread,
                             &m_streams->videoThreadId) != 0) {
        m_liveVideo = 0;
        dropVideoBuffer();
        return 0;
    }
    return 1;
}

// Goes by the handle, not by the live state: a thread that ended by itself still counts until the
// matching stop closes its handle.
bool TQ_Camera::hasStreamThread(int kind) const
{
    if (kind == KindLiveVideo)
        return m_streams->videoThread != nullptr;
    if (kind == KindLiveAudio)
        return m_streams->audioThread != nullptr;
    return false;
}

// Called from the stream threads; the queued call emits the signal on the camera's thread. The
// generation is compared on delivery, not on posting: if a run of generation 3 posts status 1 and
// a stop raises the counter to 4 before it arrives, the report is dropped and the stop's 0 stays
// the last word.
void TQ_Camera::postStreamStatus(int kind, int status, int generation)
{
    QMetaObject::invokeMethod(
        this,
        [this, kind, status, generation] {
            const auto &current = kind == KindLiveVideo ? m_streams->videoGeneration : m_streams->audioGeneration;
            if (current.load() == generation)
                emit sig_deviceStatusChange(getDid(), kind, status, this);
        },
        Qt::QueuedConnection);
}

int TQ_Camera::stopVideoThread()
{
    // The stop flag is set before the generation goes up. A starting thread reads them the other
    // way round, so one that picks up the new generation is sure to see the stop as well.
    m_streams->videoStop = true;
    ++m_streams->videoGeneration;
    // Not running first: a thread that has not started yet sees it and ends.
    m_streams->sorter.setRunning(TQ_StreamSorter::LiveVideo, false);
    m_liveVideo = 0;
    emit sig_deviceStatusChange(getDid(), KindLiveVideo, 0, this);
    zel_pub_waitThread(m_streams->videoThread);
    zel_pub_closeHandle(&m_streams->videoThread);
    m_streams->videoThreadId = 0;
    // The buffer goes only after the wait, because until then the thread may still be taking
    // frames from it.
    m_streams->sorter.deleteBuffer(TQ_StreamSorter::LiveVideo);
    return 1;
}

// Returns kNotOnline without a connection, 0 when audio already runs or cannot start, and 1 when
// the thread was created. Unlike video, m_liveAudio is not set here: audioProcess() sets it once
// the sound output is open.
int TQ_Camera::startAudio()
{
    if (!isOnline())
        return kNotOnline;
    if (m_liveAudio.load() == 1 || m_streams->audioThread)
        return 0;
    auto &sorter = m_streams->sorter;
    if (!sorter.createBuffer(TQ_StreamSorter::LiveAudio, 1048576))
        return 0;
    sorter.setRunning(TQ_StreamSorter::LiveAudio, true);
    m_streams->audioStop = false;
    if (zel_pub_createThread(&TQ_Camera::audioThreadMain, this, 0, false, &m_streams->audioThread,
                             &m_streams->audioThreadId) != 0) {
        sorter.setRunning(TQ_StreamSorter::LiveAudio, false);
        sorter.deleteBuffer(TQ_StreamSorter::LiveAudio);
        return 0;
    }
    return 1;
}

int TQ_Camera::stopAudio()
{
    m_streams->audioStop = true;
    ++m_streams->audioGeneration;
    // This also ends a write in progress, whose callback polls this flag, so the wait below is not
    // held up by a full sound output.
    m_liveAudio = 0;
    emit sig_deviceStatusChange(getDid(), KindLiveAudio, 0, this);
    zel_pub_waitThread(m_streams->audioThread);
    zel_pub_closeHandle(&m_streams->audioThread);
    m_streams->audioThreadId = 0;
    m_streams->sorter.deleteBuffer(TQ_StreamSorter::LiveAudio);
    return 1;
}

void TQ_Camera::stopStreamThreads()
{
    if (m_streams->videoThread)
        stopVideoThread();
    if (m_streams->audioThread)
        stopAudio();
    // Drops a picture group that was not yet delivered; a deliverPictures() call still in the
    // queue then finds the mailbox empty and returns.
    m_streams->mailbox.take();
}

// ---- live video

unsigned long TQ_Camera::videoThreadMain(void *camera)
{
    static_cast<TQ_Camera *>(camera)->videoProcess();
    return 0;
}

// Runs on the camera's thread through a queued call from videoProcess(). It emits one signal per
// form of the frame, in the order they were added: encoded, I420, then RGB.
void TQ_Camera::deliverPictures()
{
    std::optional<TQ_PictureGroup> group = m_streams->mailbox.take();
    if (!group)
        return;
    const QString did = getDid();
    for (const TQ_VideoFrameOut &f : group->frames)
        emit sig_receiveOneVideoFrame(did, f.dataType, f.data, f.data.size(), f.width, f.height, f.timeStamp,
                                      f.numConnect, f.numLive, f.fps, this);
    // A group with an image comes from a JPEG frame and holds just that frame, so the last entry
    // is the one the image was decoded from.
    if (group->hasImage && !group->frames.isEmpty()) {
        const TQ_VideoFrameOut &f = group->frames.constLast();
        emit sig_getOneImage(did, group->image, f.dataType, f.data, f.data.size(), 0, 0, f.timeStamp, f.numConnect,
                             f.numLive, f.fps, this);
    }
}

// Body of the video thread. Each round takes one frame from the sorter, waits until it is due,
// hands it to the recording, decodes it and puts the resulting forms into the mailbox for the
// camera's thread. The loop ends on a stop or when the sorter reports the stream gone.
void TQ_Camera::videoProcess()
{
    TQ_CameraStreams &st = *m_streams;
    if (!st.sorter.hasBuffer(TQ_StreamSorter::LiveVideo)) {
        m_liveVideo = 0;
        return;
    }
    int decoder = 0;
    KVVideo_CreateDecoder(KVVIDEO_DECODER_H264, &decoder);
    // Left uninitialised: the RGB pages cost memory only once RGB mode uses them.
    std::unique_ptr<char[]> rgb(new char[KVVIDEO_MAX_RGB24_SIZE]);
    const QString did = getDid();
    const int generation = st.videoGeneration.load();

    if (st.videoStop.load() || !st.sorter.isRunning(TQ_StreamSorter::LiveVideo)) {
        // Stopped before this thread got going.
        m_liveVideo = 0;
        KVVideo_DestroyDecoder(&decoder);
        return;
    }
    m_liveVideo = 1;
    postStreamStatus(KindLiveVideo, 1, generation);

    TQ_FramePacer pacer;
    TQ_FpsMeter meter;
    int recordTimeStamp = 0;
    // Both flags are needed: a stop that lands just before m_liveVideo was set to 1 above has its
    // 0 overwritten, and then only videoStop ends the loop.
    while (m_liveVideo.load() == 1 && !st.videoStop.load()) {
        bool gone = false;
        int length = 0;
        TQ_StreamFrameHead head;
        std::unique_ptr<char[]> payload(st.sorter.takeFrame(TQ_StreamSorter::LiveVideo, &length, &head, &gone));
        // The state is still 1 if no stop came, so the code after the loop reports the end itself.
        if (gone)
            break;
        if (!payload) {
            platform::sleepMs(kIdleSleepMs);
            continue;
        }
        ++st.framesTaken;

        // Sleep in short steps so a stop is not held up by a pacing wait.
        const std::int64_t delay = pacer.delayFor(head.timeStamp, getCurrentTimeMs());
        st.reanchors = pacer.reanchors();
        if (delay > 0) {
            const std::int64_t until = getCurrentTimeMs() + delay;
            // The end time is fixed once and the rest is worked out anew each round, so sleeping
            // too long does not add up. A delay of 25 ms becomes sleeps of about 10, 10 and 5 ms.
            for (std::int64_t now = getCurrentTimeMs(); now < until && m_liveVideo.load() == 1;
                 now = getCurrentTimeMs())
                platform::sleepMs(static_cast<std::uint32_t>(qMin<std::int64_t>(until - now, kIdleSleepMs)));
        }

        // The recording gets the encoded frame before any decoding, so a frame the decoder rejects
        // is still handed over. recordTimeStamp lives outside the loop to carry its value from
        // frame to frame.
        recordLiveVideoFrame(payload.get(), length, head.timeStamp, head.frameType == 0, &recordTimeStamp);

        const int fps = meter.onFrame(head.timeStamp);
        // A negative result gives no signal and goes out as 0 in the frame's own fps field. This
        // signal is emitted straight from the video thread, not through the mailbox.
        if (fps >= 0)
            emit sig_receiveFPSValue(did, static_cast<int>(head.codec), fps, this);

        TQ_VideoFrameOut base;
        base.timeStamp = static_cast<int>(head.timeStamp);
        base.numConnect = head.connectedClients;
        base.numLive = head.liveViewers;
        base.fps = fps > 0 ? fps : 0;

        TQ_PictureGroup group;
        if (head.codec == TQ_CODEC_H264) {
            TQ_VideoFrameOut encoded = base;
            encoded.dataType = 1;
            encoded.data = QByteArray(payload.get(), length);
            // Added before decoding, so listeners get the encoded form even when no picture comes
            // of it.
            group.frames.append(encoded);
            int outLength = KVVIDEO_MAX_I420_SIZE;
            int width = 0, height = 0;
            // The picture is decoded straight into the copy the signal carries.
            QByteArray picture(KVVIDEO_MAX_I420_SIZE, Qt::Uninitialized);
            // Without a decoder the handle is not above 0; each H.264 frame then counts as a
            // decode failure but is still delivered in encoded form.
            if (decoder > 0 &&
                KVVideo_DecodeFrame(decoder, payload.get(), length, picture.data(), &outLength, &width, &height) > 0) {
                ++st.picturesDecoded;
                setDecodedPictureSize(width, height);
                // The array was sized for the largest picture and is cut to what was written: a
                // 640 by 480 I420 picture takes 640 * 480 * 3 / 2 = 460800 bytes.
                picture.resize(outLength);
                TQ_VideoFrameOut i420 = base;
                i420.dataType = 2;
                i420.data = picture;
                i420.width = width;
                i420.height = height;
                group.frames.append(i420);
                if (TQ_ClientCore::instance()->isAllowRGB()) {
                    // Three bytes per pixel, so 640 by 480 gives 921600.
                    int rgbLength = width * height * 3;
                    if (KVVideo_I420ToRGB24(picture.constData(), outLength, rgb.get(), &rgbLength, width, height) > 0) {
                        TQ_VideoFrameOut packed = i420;
                        packed.dataType = 3;
                        // Copies the pixels, because the next frame overwrites the shared rgb
                        // buffer while this one may still wait for delivery.
                        packed.data = QByteArray(rgb.get(), rgbLength);
                        group.frames.append(packed);
                    }
                }
            } else {
                ++st.decodeFailures;
            }
        } else if (head.codec == TQ_CODEC_JPEG) {
            TQ_VideoFrameOut jpeg = base;
            jpeg.dataType = 4;
            jpeg.data = QByteArray(payload.get(), length);
            group.frames.append(jpeg);
            // QImage::fromData() returns a null image for data it cannot decode; that result is
            // stored and passed on as well.
            QImage image = QImage::fromData(reinterpret_cast<const uchar *>(payload.get()), length, "JPEG");
            {
                // Held for the assignment alone, so lastJpegImage() never waits for a decode.
                QMutexLocker l(&st.jpegMutex);
                st.lastJpeg = image;
            }
            group.hasImage = true;
            group.image = image;
        }
        // A codec that is neither H.264 nor JPEG leaves the group empty, and nothing is posted for
        // it.
        if (!group.frames.isEmpty() && st.mailbox.post(std::move(group)))
            QMetaObject::invokeMethod(
                this, [this] { deliverPictures(); }, Qt::QueuedConnection);
    }
    // Not running any more; reported unless a stop did so already.
    if (m_liveVideo.exchange(0) == 1)
        postStreamStatus(KindLiveVideo, 0, generation);
    KVVideo_DestroyDecoder(&decoder);
}

// ---- live audio

unsigned long TQ_Camera::audioThreadMain(void *camera)
{
    static_cast<TQ_Camera *>(camera)->audioProcess();
    return 0;
}

// Body of the audio thread: opens the sound output, then decodes and plays frames as they arrive,
// with no pacing of its own beyond the waits of the output.
void TQ_Camera::audioProcess()
{
    TQ_CameraStreams &st = *m_streams;
    if (!st.sorter.hasBuffer(TQ_StreamSorter::LiveAudio))
        return;
    const QString did = getDid();
    const int generation = st.audioGeneration.load();

    // Formats 0 to 3 shift down to 0 and play at 8000 Hz, higher ones at 16000: 3 >> 2 is 0, 4 >>
    // 2 is 1.
    TQ_PcmOutput output((avCodecInfo().audioFormat >> 2) == 0 ? 8000 : 16000);
    if (!output.isOpen()) {
        qWarning() << "TQ_Camera::audioProcess()"
                   << "无法打开音频输出" << did;
        // The thread ends here but its handle stays, so startAudio() returns 0 until stopAudio()
        // has closed it.
        m_liveAudio = 0;
        postStreamStatus(KindLiveAudio, 0, generation);
        return;
    }

    // A stop that came while the output was opening leaves the state at 0; the loop below is then
    // skipped and nothing is reported.
    if (!st.audioStop.load()) {
        m_liveAudio = 1;
        postStreamStatus(KindLiveAudio, 1, generation);
    }

    std::vector<char> pcm;
    while (m_liveAudio.load() == 1 && !st.audioStop.load()) {
        bool gone = false;
        int length = 0;
        TQ_StreamFrameHead head;
        std::unique_ptr<char[]> frame(st.sorter.takeFrame(TQ_StreamSorter::LiveAudio, &length, &head, &gone));
        if (gone)
            break;
        if (!frame) {
            platform::sleepMs(kIdleSleepMs);
            continue;
        }
        const int codec = static_cast<int>(head.codec);
        const int capacity = TQ_DecodedPcmCapacity(codec, length);
        if (capacity <= 0) // not sound
            continue;
        // Codecs 256 to 259 map to slots 0 to 3, for example 258 to slot 2. The index relies on
        // the capacity check above having turned away any other codec.
        const int handle = st.audioCodecs[static_cast<std::size_t>(codec - 256)];
        if (handle == 0)
            continue;
        // The vector is kept across frames, so memory is allocated only when a frame needs more
        // than those before it.
        pcm.resize(static_cast<std::size_t>(capacity));
        int outLength = capacity;
        if (KVAudio_Decode(handle, frame.get(), length, pcm.data(), &outLength) <= 0 || outLength <= 0)
            continue;
        output.write(pcm.data(), outLength, TQ_PcmOutput::kWriteWaitMs, [this] { return m_liveAudio.load() == 1; });
        ++st.audioFramesPlayed;
    }
    if (m_liveAudio.exchange(0) == 1)
        postStreamStatus(KindLiveAudio, 0, generation);
}
