// Synthetic sources for tools and tests: a moving picture and a sine tone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace media {

// Fills a tightly packed I420 picture (width, height even) with colour bars, a
// moving square and a frame counter band, so every frame differs.
void fillTestPattern(uint8_t *i420, int width, int height, int frameIndex);

// Writes `count` 16-bit samples of a sine at `frequency` Hz and `amplitude`
// (0..32767), continuing from *phase (radians), which is updated.
void fillTone(int16_t *samples, size_t count, int sampleRate, double frequency, double amplitude, double *phase);

} // namespace media
