// What the MP4 writer and reader agree on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace media::detail {

// Format tags in the file: the first time stamp (files store time from 0)
// and the device codec values, so every value reads back unchanged.
constexpr const char *kBaseTimeKey = "veldanor_base_ms";
constexpr const char *kAudioCodecKey = "veldanor_audio_codec";
constexpr const char *kVideoCodecKey = "veldanor_video_codec";

AVCodecID audioCodecId(int deviceCodec); // NONE for unknown values
int deviceAudioCodec(AVCodecID id);      // 0 for codecs we do not carry
AVCodecID videoCodecId(int deviceCodec); // 2 H.264, 1 JPEG
int deviceVideoCodec(AVCodecID id);

// Samples in one stored audio frame of `size` bytes; 0 when unknown.
int64_t audioFrameSamples(int deviceCodec, size_t size);

// H.264 Annex B: NAL units (without start codes) of one access unit.
struct NalUnit {
    const uint8_t *data;
    size_t size;
    int type() const { return size ? data[0] & 0x1F : -1; }
};
std::vector<NalUnit> splitAnnexB(const uint8_t *data, size_t size);
// True when the access unit holds at least one NAL unit with a sound header
// (forbidden bit clear, a type from 1 to 23).
bool holdsNalUnit(const uint8_t *data, size_t size);

} // namespace media::detail
