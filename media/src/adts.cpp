/*
 * Converts AAC stream parameters between the ADTS header, the two-byte AudioSpecificConfig and
 * AdtsInfo, which both parsers fill and both writers read. Sample rates travel as an index into
 * one shared table, and both parsers reject an index outside it through aacSampleRate. No state is
 * kept between calls.
 */
#include "adts.h"

namespace media::detail {

namespace {
constexpr int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
}

int aacFrequencyIndex(int sampleRate)
{
    for (int i = 0; i < int(sizeof kRates / sizeof kRates[0]); ++i)
        if (kRates[i] == sampleRate)
            return i;
    return -1;
}

int aacSampleRate(int frequencyIndex)
{
    if (frequencyIndex < 0 || frequencyIndex >= int(sizeof kRates / sizeof kRates[0]))
        return 0;
    return kRates[frequencyIndex];
}

bool parseAdts(const uint8_t *p, size_t size, AdtsInfo &info)
{
    if (!p || size < size_t(kAdtsHeaderSize))
        return false;
    // The mask skips the MPEG version bit and the CRC flag, so 0xF0, 0xF1, 0xF8 and 0xF9 pass.
    if (p[0] != 0xFF || (p[1] & 0xF6) != 0xF0)
        return false;
    // From here on info is overwritten even if the result is false.
    const bool crc = (p[1] & 0x01) == 0;
    info.objectType = ((p[2] >> 6) & 0x3) + 1;
    info.frequencyIndex = (p[2] >> 2) & 0xF;
    info.channelConfig = ((p[2] & 0x1) << 2) | ((p[3] >> 6) & 0x3);
    info.frameLength = ((p[3] & 0x3) << 11) | (p[4] << 3) | (p[5] >> 5);
    info.headerSize = crc ? 9 : 7;
    // A length beyond the header guarantees that a caller stepping by frameLength moves forward.
    if (aacSampleRate(info.frequencyIndex) == 0 || info.frameLength <= info.headerSize)
        return false;
    return size_t(info.frameLength) <= size;
}

void writeAdtsHeader(uint8_t *out, const AdtsInfo &info, int payloadSize)
{
    // The length field has 13 bits, so payloadSize may be at most 8184.
    const int len = payloadSize + kAdtsHeaderSize;
    out[0] = 0xFF;
    out[1] = 0xF1; // MPEG-4, no CRC
    out[2] = uint8_t(((info.objectType - 1) & 0x3) << 6 | (info.frequencyIndex & 0xF) << 2 |
                     ((info.channelConfig >> 2) & 0x1));
    out[3] = uint8_t((info.channelConfig & 0x3) << 6 | ((len >> 11) & 0x3));
    out[4] = uint8_t((len >> 3) & 0xFF);
    out[5] = uint8_t((len & 0x7) << 5 | 0x1F);
    out[6] = 0xFC;
}

std::vector<uint8_t> audioSpecificConfig(const AdtsInfo &info)
{
    // Type 2, index 8 and one channel give 0x1408, stored as 0x14, 0x08.
    const int v = (info.objectType & 0x1F) << 11 | (info.frequencyIndex & 0xF) << 7 | (info.channelConfig & 0xF) << 3;
    return {uint8_t(v >> 8), uint8_t(v & 0xFF)};
}

bool parseAudioSpecificConfig(const uint8_t *p, size_t size, AdtsInfo &info)
{
    if (!p || size < 2)
        return false;
    info.objectType = p[0] >> 3;
    info.frequencyIndex = ((p[0] & 0x7) << 1) | (p[1] >> 7);
    info.channelConfig = (p[1] >> 3) & 0xF;
    return info.objectType >= 1 && info.objectType <= 4 && aacSampleRate(info.frequencyIndex) != 0;
}

} // namespace media::detail
