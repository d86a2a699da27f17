// Builds stream blocks (24-byte frame head and payload) for the buffer tests.
#pragma once

#include "media/stream_frame_head.h"

#include <cstdint>
#include <vector>

// Fills the head as a struct, writes it over the first TQ_STREAM_FRAME_HEAD_SIZE bytes of one
// vector and leaves the payload behind it full of the fill byte. A payload of 0 gives a bare head.
inline std::vector<char> block(std::uint32_t codec, int frameType, int source, int payload, std::uint32_t ts = 40,
                               char fill = 'x')
{
    TQ_StreamFrameHead h{};
    h.codec = codec;
    h.frameType = static_cast<std::uint8_t>(frameType);
    h.source = static_cast<std::uint8_t>(source);
    h.length = static_cast<std::uint32_t>(payload);
    h.timeStamp = ts;
    std::vector<char> b(TQ_STREAM_FRAME_HEAD_SIZE + static_cast<std::size_t>(payload), fill);
    TQ_StreamFrameHead_Write(&h, reinterpret_cast<unsigned char *>(b.data()));
    return b;
}
