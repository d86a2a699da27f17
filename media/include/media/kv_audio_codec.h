// The four device audio codecs: 16-bit signed little-endian mono PCM in and
// out. Types 1 to 4 stand for the device codec values 256 to 259:
//   1 (256) IMA ADPCM, 4 bits a sample, QuickTime block layout: every 34 bytes
//           carry 64 samples with their own predictor, so a lost block does
//           not spoil the next one;
//   2 (257) G.726 at 2 bits a sample (16 kbit/s at 8000 Hz; at 16000 Hz the
//           codec runs at its non-standard rate, 32 kbit/s, not resampled);
//   3 (258) G.711 A-law, one byte a sample;
//   4 (259) AAC-LC in ADTS frames of 1024 samples (24 kbit/s at 8000 Hz,
//           32 kbit/s at 16000 Hz).
// One handle encodes and decodes at the same time from two threads: the two
// directions keep separate state. Each direction is for one thread at a time.
#ifndef MEDIA_KV_AUDIO_CODEC_H
#define MEDIA_KV_AUDIO_CODEC_H

#ifdef __cplusplus
extern "C" {
#endif

enum { KVAUDIO_IMA_ADPCM = 1, KVAUDIO_G726 = 2, KVAUDIO_G711A = 3, KVAUDIO_AAC = 4 };

/* Packed version of this layer, most significant byte first. */
int KVAudio_GetSdkVer(char *buffer, int bufferSize);

/* Creates a codec instance of type 1 to 4. Returns the handle (> 0), also
   stored in *handle, or a negative value with *handle = 0. */
int KVAudio_Create(int type, int *handle);

/* Destroys the instance and sets *handle to 0. */
void KVAudio_Destroy(int *handle);

/* Sample rate of the PCM given to KVAudio_Encode: 8000 (the default) or
   16000. Only AAC writes it into its frames; call before the first encode.
   Returns 0, or a negative value for a bad handle or rate. */
int KVAudio_SetEncodeSampleRate(int handle, int sampleRate);

/* Encodes a block of PCM (an even number of bytes). *outputLength holds the
   capacity and receives the bytes written. Codecs with a fixed frame keep
   the samples that do not fill a frame for the next call, so a call may
   write nothing. Returns the bytes written (> 0), 0 when nothing is ready,
   or a negative value on error (also when the output would not fit). */
int KVAudio_Encode(int handle, const char *pcm, int pcmLength, char *output, int *outputLength);

/* Decodes one received frame (one or more codec frames back to back) to PCM
   at the stream's sample rate. The capacity KVAudio_DecodeCapacity gives
   always suffices. Returns the bytes written (> 0), 0 when the frame held
   no whole codec frame, or a negative value on error. */
int KVAudio_Decode(int handle, const char *frame, int frameLength, char *output, int *outputLength);

/* The PCM bytes one received frame of type 1 to 4 decodes to at most: 4 x n
   bytes for type 1, 8 x n for type 2, 2 x n for type 3, and for type 4
   1024 samples of 2 bytes for every whole ADTS frame it holds. 0 for an
   unknown type or a frame with nothing to decode. */
int KVAudio_DecodeCapacity(int type, const char *frame, int frameLength);

#ifdef __cplusplus
}
#endif

#endif
