/*
 * Translates between device codec numbers and FFmpeg codec ids, computes how many samples a stored
 * audio frame holds, and splits H.264 Annex B data into NAL units. The mappings return NONE or 0
 * for values they do not know. The NAL units point into the caller's buffer, which must outlive
 * them.
 */
#include "mp4_common.h"

#include "adts.h"

namespace media::detail {

AVCodecID audioCodecId(int deviceCodec)
{
    switch (deviceCodec) {
    case 256:
        return AV_CODEC_ID_ADPCM_IMA_QT;
    case 257:
        return AV_CODEC_ID_ADPCM_G726;
    case 258:
        return AV_CODEC_ID_PCM_ALAW;
    case 259:
        return AV_CODEC_ID_AAC;
    default:
        return AV_CODEC_ID_NONE;
    }
}

int deviceAudioCodec(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_ADPCM_IMA_QT:
        return 256;
    case AV_CODEC_ID_ADPCM_G726:
        return 257;
    case AV_CODEC_ID_PCM_ALAW:
        return 258;
    case AV_CODEC_ID_AAC:
        return 259;
    default:
        return 0;
    }
}

AVCodecID videoCodecId(int deviceCodec)
{
    return deviceCodec == 2 ? AV_CODEC_ID_H264 : deviceCodec == 1 ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_NONE;
}

int deviceVideoCodec(AVCodecID id)
{
    return id == AV_CODEC_ID_H264 ? 2 : id == AV_CODEC_ID_MJPEG ? 1 : 0;
}

int64_t audioFrameSamples(int deviceCodec, size_t size)
{
    switch (deviceCodec) {
    case 256:
        // Each 34-byte block holds 64 samples, so 100 bytes count as two blocks, 128 samples.
        return int64_t(size / 34) * 64;
    case 257:
        return int64_t(size) * 4;
    case 258:
        return int64_t(size);
    case 259:
        return 1024;
    default:
        return 0;
    }
}

std::vector<NalUnit> splitAnnexB(const uint8_t *data, size_t size)
{
    std::vector<NalUnit> units;
    // start == size means no start code has been found yet, so bytes before the first one are
    // skipped.
    size_t i = 0, start = size; // start of the current unit's payload
    while (i + 3 <= size) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            if (start < size) {
                size_t end = i;
                while (end > start && data[end - 1] == 0) // trailing zero bytes belong to the next start code
                    --end;
                // For 00 00 01 67 00 00 00 01 68 the second code is found at 5, end moves back to
                // 4, and the first unit is just 67.
                if (end > start)
                    units.push_back({data + start, end - start});
            }
            i += 3;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < size)
        units.push_back({data + start, size - start});
    return units;
}

bool holdsNalUnit(const uint8_t *data, size_t size)
{
    // splitAnnexB returns no empty units, so data[0] can be read.
    for (const NalUnit &nal : splitAnnexB(data, size))
        if ((nal.data[0] & 0x80) == 0 && nal.type() >= 1 && nal.type() <= 23)
            return true;
    return false;
}

} // namespace media::detail
