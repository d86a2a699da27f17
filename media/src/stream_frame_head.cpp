/*
 * Converts a frame head between its struct and a fixed byte layout, field by field, so struct
 * padding and machine byte order stay out of the bytes; writer and reader must keep the same
 * offsets.
 */
#include "media/stream_frame_head.h"

#include <cstring>

namespace {

// Lowest byte first: 0x01020304 is stored as 04 03 02 01.
void put32(unsigned char *p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

uint32_t get32(const unsigned char *p)
{
    // Widened before shifting, as a byte of 0x80 or more shifted by 24 as an int would reach the
    // sign bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

} // namespace

extern "C" void TQ_StreamFrameHead_Write(const TQ_StreamFrameHead *head, unsigned char out[TQ_STREAM_FRAME_HEAD_SIZE])
{
    // Cleared before the null check, so a null head gives all zeros.
    std::memset(out, 0, TQ_STREAM_FRAME_HEAD_SIZE);
    if (!head)
        return;
    put32(out + 0, head->codec);
    out[4] = head->frameType;
    out[5] = head->source;
    out[6] = head->channel;
    out[7] = head->reserved7;
    put32(out + 8, head->length);
    put32(out + 12, head->timeStamp);
    out[16] = head->connectedClients;
    out[17] = head->liveViewers;
    std::memcpy(out + 18, head->reserved18, sizeof head->reserved18);
}

extern "C" int TQ_StreamFrameHead_Read(const unsigned char *data, size_t size, TQ_StreamFrameHead *head)
{
    if (!head)
        return -1;
    // Cleared before the input is checked, so a failed read leaves zeros, not old values.
    std::memset(head, 0, sizeof *head);
    // Longer input passes; bytes past the head are ignored.
    if (!data || size < TQ_STREAM_FRAME_HEAD_SIZE)
        return -1;
    head->codec = get32(data + 0);
    head->frameType = data[4];
    head->source = data[5];
    head->channel = data[6];
    head->reserved7 = data[7];
    head->length = get32(data + 8);
    head->timeStamp = get32(data + 12);
    head->connectedClients = data[16];
    head->liveViewers = data[17];
    std::memcpy(head->reserved18, data + 18, sizeof head->reserved18);
    return 0;
}
