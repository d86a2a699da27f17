// MP4 writer and reader for local recordings.
// Files are fragmented (a fragment at least every second and at every key
// frame), so a file whose writer died still reads back up to its last whole
// fragment. H.264 or JPEG video with AAC is written as ISO MP4; files with
// the other audio codecs use the QuickTime flavour of the same container,
// which carries them ('ima4', 'alaw', G.726 by its WAVE tag).
// Every handle is for one thread at a time; callers serialise their calls.
#ifndef MEDIA_KV_MP4_H
#define MEDIA_KV_MP4_H

#ifdef __cplusplus
extern "C" {
#endif

/* Description of an opened file; callers clear it before the open. */
typedef struct TQ_MP4FileInfo {
    int nVideoAVCodecID; /* 2 H.264, 1 JPEG, 0 no video */
    int nVideoWidth;
    int nVideoHeight;
    int nAudioAVCodeID;   /* 256 to 259, 0 no audio */
    int nAudioSamplerate; /* Hz */
    int nAudioDatabit;    /* bits of a decoded sample: 16 */
    int nAudioChannels;
    int nDurationInSecond;
    int nFileSizeInByte; /* clamped to INT_MAX */
    int nReserved[17];
} TQ_MP4FileInfo;

#ifdef __cplusplus
static_assert(sizeof(TQ_MP4FileInfo) == 104, "file description is 104 bytes");
#endif

/* Reader results. */
enum {
    KVMP4_ERR_NO_FILE_NAME = -1,
    KVMP4_ERR_OPEN_FAILED = -2,
    KVMP4_ERR_NO_TRACK = -3,
    KVMP4_ERR_BAD_HANDLE = -4,
    KVMP4_ERR_BAD_ARGUMENT = -5,
    KVMP4_ERR_END_OF_FILE = -6,
    KVMP4_ERR_FRAME_TOO_LARGE = -7,
    KVMP4_ERR_WRITE = -8,
    KVMP4_ERR_NOT_OPEN = -9
};

/* The largest frame payload a file may hold: the writer refuses larger
   frames, so a reader's buffer of this plus some room for the header and
   parameter sets takes every frame of a file written here. */
enum { KVMP4_MAX_FRAME_SIZE = 8 * 1024 * 1024 };

/* Packed version (most significant byte first); `buffer` receives "a.b.c.d". */
int KVMP4_GetSdkVer(char *buffer, int bufferSize);

/* Writer. Create returns the handle (> 0, also in *handle) or < 0. */
int KVMP4Write_Create(int *handle);
void KVMP4Write_Release(int *handle);

/* Opens (creates or truncates) a file. videoCodec: 2 H.264, 1 JPEG, 0 none.
   audioCodec: 0 none, else 256 to 259 with sampleRate > 0 and one channel.
   Returns >= 0 when frames may be written, < 0 on failure. */
int KVMP4Write_OpenMp4File(int handle, const char *pathUtf8, int width, int height, int videoCodec, int sampleRate,
                           int channels, int audioCodec);

/* Finishes the file. A file that never got a frame, or whose first
   fragment could not be written whole (a full disk), is removed. */
void KVMP4Write_CloseMp4File(int handle);

/* Writes one video frame (H.264 access unit in Annex B, or one JPEG).
   A frame above KVMP4_MAX_FRAME_SIZE bytes is refused with
   KVMP4_ERR_FRAME_TOO_LARGE and leaves the file as it was; so is such an
   audio frame.
   H.264 frames before the first key frame that carries SPS and PPS are
   refused. Time stamps are the frame header's milliseconds, taken as
   unsigned 32-bit that wrap (a stamp just past 2^32 follows one just below
   it); within a track they should rise (a stamp not above the previous is
   stored as the previous + 1). An H.264 frame that holds no NAL unit is
   refused with KVMP4_ERR_BAD_ARGUMENT and leaves the file as it was.
   Returns 0 on success, non-zero otherwise. */
int KVMP4Write_WriteVideoFrame(int handle, const char *frame, int length, int timeStampMs, int keyFrame);

/* Writes one audio frame of the file's audio codec. Returns 0 on success. */
int KVMP4Write_WriteAudioFrame(int handle, const char *frame, int length, int timeStampMs);

/* Reader. Create returns the handle (> 0, also in *handle) or < 0. */
int KVMP4Read_Create(int *handle);
void KVMP4Read_Destroy(int *handle);

/* Opens a file and fills *info. Returns >= 0 on success, -1 without a file
   name, -2 when the file cannot be opened, -3 when it has neither a video
   nor an audio track this layer knows. */
int KVMP4Read_OpenMp4File(int handle, const char *pathUtf8, TQ_MP4FileInfo *info);

void KVMP4Read_CloseMp4File(int handle);

/* Moves to the last key frame at or before `second` from the start of the
   file. Returns 1 on success, 0 on failure. */
int KVMP4Read_Seek(int handle, int second);

/* The buffer size (head and payload) ReadOneFrame needs for the largest
   frame the open file's index declares; 0 when it declares none, < 0 without
   an open file or a valid handle. A file may hold frames its index does not
   list yet: a frame that does not fit still comes back as
   KVMP4_ERR_FRAME_TOO_LARGE. */
int KVMP4Read_GetLargestFrameSize(int handle);

/* Reads the next frame by the time it is due, across the tracks (each track
   keeps its own order; a fragment's sound, stored after its pictures, comes
   between them), into buffer: a 24-byte TQ_StreamFrameHead (codec,
   frame type 0 for key frames, payload length, time stamp as written; a
   file from elsewhere, without a device time, is stamped from 1000 ms at its
   start), then
   the payload. H.264 comes back in Annex B with 4-byte start codes. Returns
   the bytes stored (24 + payload), or < 0: the end of the file, no open
   file, or a frame larger than the capacity (that frame is skipped). */
int KVMP4Read_ReadOneFrame(int handle, char *buffer, int capacity);

#ifdef __cplusplus
}
#endif

#endif
