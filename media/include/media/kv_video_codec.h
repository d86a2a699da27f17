// Video decoding (H.264 to tightly packed I420) and I420 to RGB24 conversion.
// Handles are positive integers; 0 means no handle. Each decoder handle is
// meant for one thread at a time; different handles run in parallel.
#ifndef MEDIA_KV_VIDEO_CODEC_H
#define MEDIA_KV_VIDEO_CODEC_H

#ifdef __cplusplus
extern "C" {
#endif

/* Decoder types. The client only asks for H.264; JPEG is ours for the tools. */
enum { KVVIDEO_DECODER_H264 = 1, KVVIDEO_DECODER_JPEG = 2 };

/* Largest picture the client handles: 2304 x 1296. */
enum { KVVIDEO_MAX_I420_SIZE = 4478976, KVVIDEO_MAX_RGB24_SIZE = 8957952 };

/* Packed version of this layer, most significant byte first; the text, when
   a buffer is given, is "a.b.c.d". */
int KVVideo_GetSdkVer(char *buffer, int bufferSize);

/* Creates a decoder. Returns the handle (> 0) and stores it in *handle, or
   a negative value with *handle = 0. */
int KVVideo_CreateDecoder(int type, int *handle);

/* Destroys the decoder and sets *handle to 0. */
void KVVideo_DestroyDecoder(int *handle);

/* Decodes one encoded frame (a whole H.264 access unit in Annex B, or one
   JPEG picture). *outputLength holds the capacity on entry and the bytes
   written on return. Returns 1 when a picture was written to output: the Y
   plane, then U and V (each (width+1)/2 x (height+1)/2), with no line
   padding. Returns 0 when the decoder needs more frames, and a negative
   value for bad arguments, a frame that does not decode, or a picture larger
   than the capacity; nothing is written outside output in any case, and
   what output holds is unspecified unless a picture was returned. */
int KVVideo_DecodeFrame(int handle, const char *frame, int frameLength, char *output, int *outputLength, int *width,
                        int *height);

/* Decodes one encoded frame of a stream that comes in decode order (pictures
   reordered, B-frames), as KVVideo_DecodeFrame does, but a picture goes out
   with its own time: the frame carries timeStamp, and a picture comes back
   with the stamp of the frame that held it in *pictureTimeStamp, in
   presentation order, some frames after its own. One picture per call; one
   the decoder holds beyond it comes with the next call. After the last frame
   of a stream, calls with frame NULL and frameLength 0 hand out the pictures
   the decoder still holds, one per call, and return 0 once none is left; the
   decoder then takes a new stream. Returns as KVVideo_DecodeFrame. */
int KVVideo_DecodeTimedFrame(int handle, const char *frame, int frameLength, unsigned int timeStamp, char *output,
                             int *outputLength, int *width, int *height, unsigned int *pictureTimeStamp);

/* Drops the pictures the decoder holds and what it knew of earlier frames:
   the stream goes on from elsewhere (a seek) and starts again at a key frame. */
void KVVideo_ResetDecoder(int handle);

/* Converts one tightly packed I420 picture (BT.601, limited range) to packed
   RGB24, top row first. *outputLength holds the capacity (at least
   width x height x 3) and receives the bytes written. Returns 1 on success,
   a negative value otherwise. Safe to call from any thread. */
int KVVideo_I420ToRGB24(const char *i420, int i420Length, char *output, int *outputLength, int width, int height);

#ifdef __cplusplus
}
#endif

#endif
