// ADTS framing of AAC: the audio codec sends self-describing frames, the MP4
// file stores raw frames with one AudioSpecificConfig.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace media::detail {

constexpr int kAdtsHeaderSize = 7;

struct AdtsInfo {
    int objectType = 2; // AAC-LC
    int frequencyIndex = 0;
    int channelConfig = 1;
    int headerSize = 0;  // 7, or 9 with a CRC
    int frameLength = 0; // header included
};

int aacFrequencyIndex(int sampleRate); // -1 when not a standard rate
int aacSampleRate(int frequencyIndex); // 0 when out of range

// Parses the ADTS header at p; false when there is none or it is cut short.
bool parseAdts(const uint8_t *p, size_t size, AdtsInfo &info);

// Writes a 7-byte header without CRC for a raw frame of payloadSize bytes.
void writeAdtsHeader(uint8_t *out, const AdtsInfo &info, int payloadSize);

// The two-byte AudioSpecificConfig for an ADTS stream, and back.
std::vector<uint8_t> audioSpecificConfig(const AdtsInfo &info);
bool parseAudioSpecificConfig(const uint8_t *p, size_t size, AdtsInfo &info);

} // namespace media::detail
