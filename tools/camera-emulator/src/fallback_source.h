// Pictures and sound made without a codec library: H.264 with uncompressed
// (PCM) macroblocks and codec-neutral silence. Used when no encoder is linked.
#pragma once

#include "emulator/frame_source.h"

namespace emulator {

std::shared_ptr<FrameSource> fallbackFrameSource();

// One H.264 access unit of uncompressed macroblocks: SPS, PPS and an IDR
// slice. Planes are I420, width and height multiples of 16.
std::vector<std::uint8_t> pcmH264KeyFrame(int width, int height, const std::uint8_t *i420, int idrId);
// A P frame that repeats the previous picture (every macroblock skipped).
std::vector<std::uint8_t> skipH264Frame(int width, int height, int frameNum);

} // namespace emulator
