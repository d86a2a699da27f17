// The 24-byte header in front of every media frame: from the device sessions,
// in the client's ring buffers and in frames read back from MP4 files.
// Shared by the client and the tools; plain C so any layer can include it.
#ifndef MEDIA_STREAM_FRAME_HEAD_H
#define MEDIA_STREAM_FRAME_HEAD_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Codec values carried in the header. */
enum {
    TQ_CODEC_JPEG = 1,
    TQ_CODEC_H264 = 2,
    TQ_CODEC_AUDIO_IMA_ADPCM = 256,
    TQ_CODEC_AUDIO_G726_16K = 257,
    TQ_CODEC_AUDIO_G711A = 258,
    TQ_CODEC_AUDIO_AAC = 259
};

enum { TQ_FRAME_TYPE_KEY = 0, TQ_FRAME_TYPE_DELTA = 1 };
enum { TQ_FRAME_SOURCE_LIVE = 0, TQ_FRAME_SOURCE_SD_REPLAY = 1 };
enum { TQ_STREAM_FRAME_HEAD_SIZE = 24 };

/* In memory the fields sit at their wire offsets on every little-endian host;
   use the functions below to move a header to or from bytes. */
typedef struct TQ_StreamFrameHead {
    uint32_t codec;           /* offset 0 */
    uint8_t frameType;        /* offset 4: 0 key frame */
    uint8_t source;           /* offset 5: 0 live, 1 SD-card replay */
    uint8_t channel;          /* offset 6 */
    uint8_t reserved7;        /* offset 7 */
    uint32_t length;          /* offset 8: payload bytes after the header */
    uint32_t timeStamp;       /* offset 12: milliseconds, 0 none */
    uint8_t connectedClients; /* offset 16 */
    uint8_t liveViewers;      /* offset 17 */
    uint8_t reserved18[6];    /* offset 18 */
} TQ_StreamFrameHead;

/* Writes the header as 24 little-endian bytes. */
void TQ_StreamFrameHead_Write(const TQ_StreamFrameHead *head, unsigned char out[TQ_STREAM_FRAME_HEAD_SIZE]);

/* Reads a header from the first 24 of `size` bytes. Returns 0, or -1 when
   fewer than 24 bytes are given (the header is then zeroed). */
int TQ_StreamFrameHead_Read(const unsigned char *data, size_t size, TQ_StreamFrameHead *head);

#ifdef __cplusplus
} /* extern "C" */

static_assert(sizeof(TQ_StreamFrameHead) == TQ_STREAM_FRAME_HEAD_SIZE, "frame header is 24 bytes");
static_assert(offsetof(TQ_StreamFrameHead, codec) == 0, "codec at 0");
static_assert(offsetof(TQ_StreamFrameHead, frameType) == 4, "frame type at 4");
static_assert(offsetof(TQ_StreamFrameHead, source) == 5, "source at 5");
static_assert(offsetof(TQ_StreamFrameHead, channel) == 6, "channel at 6");
static_assert(offsetof(TQ_StreamFrameHead, length) == 8, "length at 8");
static_assert(offsetof(TQ_StreamFrameHead, timeStamp) == 12, "time stamp at 12");
static_assert(offsetof(TQ_StreamFrameHead, connectedClients) == 16, "connected clients at 16");
static_assert(offsetof(TQ_StreamFrameHead, liveViewers) == 17, "live viewers at 17");

// The header of a frame held as chars: false for none or fewer than 24 bytes.
inline bool readStreamFrameHead(const char *data, int size, TQ_StreamFrameHead *head)
{
    return data && size >= 0 &&
           TQ_StreamFrameHead_Read(reinterpret_cast<const unsigned char *>(data), static_cast<size_t>(size), head) == 0;
}

#endif

#endif
