// Recordings for the player tests, written by our own MP4 writer from the
// encoder's test pattern and a tone.
#pragma once

#include "media/encoder/test_pattern.h"
#include "media/encoder/video_encoder.h"
#include "media/kv_audio_codec.h"
#include "media/kv_mp4.h"
#include "media/stream_frame_head.h"

#include <QFile>
#include <QString>

#include <cmath>
#include <functional>
#include <vector>

struct RecordingSpec {
    int videoCodec = TQ_CODEC_H264;
    int width = 320;
    int height = 240;
    int fps = 25;
    int frames = 50;
    int audioCodec = 0;                 // 0 none, else 256 to 259 at 8000 Hz
    std::uint32_t firstStamp = 1000000; // recordings keep the device's stamps
    // Called after each video frame with its index; lets a test copy the file
    // while the writer still has it open.
    std::function<void(int)> afterFrame;
    // Changes a video frame before it is written (index, encoded frame).
    std::function<void(int, std::vector<std::uint8_t> &)> editFrame;
    bool close = true;
};

// Writes the recording; the number of video frames written, or -1.
inline int writeRecording(const QString &path, const RecordingSpec &spec)
{
    media::VideoEncoder encoder;
    media::VideoEncoderConfig config;
    config.codec = spec.videoCodec == TQ_CODEC_JPEG ? media::VideoCodec::Jpeg : media::VideoCodec::H264;
    config.width = spec.width;
    config.height = spec.height;
    config.fps = spec.fps;
    config.keyInterval = spec.fps;
    if (!encoder.open(config))
        return -1;
    int writer = 0;
    KVMP4Write_Create(&writer);
    if (KVMP4Write_OpenMp4File(writer, path.toUtf8().constData(), spec.width, spec.height, spec.videoCodec,
                               spec.audioCodec ? 8000 : 0, spec.audioCodec ? 1 : 0, spec.audioCodec) < 0) {
        KVMP4Write_Release(&writer);
        return -1;
    }
    int audio = 0;
    if (spec.audioCodec)
        KVAudio_Create(spec.audioCodec - 255, &audio);

    std::vector<std::uint8_t> picture(static_cast<std::size_t>(spec.width * spec.height * 3 / 2));
    std::vector<std::uint8_t> frame;
    const int frameMs = 1000 / spec.fps;
    const int samplesPerFrame = 8000 / spec.fps;
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(samplesPerFrame));
    std::vector<char> encoded(8192);
    double phase = 0;
    int written = 0;
    for (int i = 0; i < spec.frames; ++i) {
        const int stamp = static_cast<int>(spec.firstStamp + static_cast<std::uint32_t>(i * frameMs));
        media::fillTestPattern(picture.data(), spec.width, spec.height, i);
        bool key = false;
        if (!encoder.encode(picture.data(), picture.size(), frame, key, i % spec.fps == 0))
            break;
        if (spec.editFrame)
            spec.editFrame(i, frame);
        if (KVMP4Write_WriteVideoFrame(writer, reinterpret_cast<const char *>(frame.data()),
                                       static_cast<int>(frame.size()), stamp, key ? 1 : 0) == 0)
            ++written;
        if (audio > 0) {
            media::fillTone(pcm.data(), pcm.size(), 8000, 1000.0, 12000.0, &phase);
            int out = static_cast<int>(encoded.size());
            const int n = KVAudio_Encode(audio, reinterpret_cast<const char *>(pcm.data()),
                                         static_cast<int>(pcm.size() * 2), encoded.data(), &out);
            if (n > 0)
                KVMP4Write_WriteAudioFrame(writer, encoded.data(), n, stamp);
        }
        if (spec.afterFrame)
            spec.afterFrame(i);
    }
    if (audio > 0)
        KVAudio_Destroy(&audio);
    if (spec.close)
        KVMP4Write_CloseMp4File(writer);
    KVMP4Write_Release(&writer);
    return written;
}
