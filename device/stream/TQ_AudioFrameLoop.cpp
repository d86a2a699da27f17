/*
 * Turns encoded audio frames into PCM on the thread that calls run(). Each frame passes the gate,
 * then the pacing, then the decoder, and a frame refused on the way is never decoded. One PCM
 * buffer serves the whole run, so play has to use or copy the bytes before it returns.
 */
#include "TQ_AudioFrameLoop.h"

#include "TQ_PcmPlayback.h"

#include "media/kv_audio_codec.h"

TQ_AudioDecoders::TQ_AudioDecoders(const std::array<int, 4> &creationOrder)
{
    // Slots go by type, not by creation order; a type left out keeps handle 0, and decode then
    // returns 0 for its frames.
    for (int type : creationOrder)
        if (type >= KVAUDIO_IMA_ADPCM && type <= KVAUDIO_AAC)
            KVAudio_Create(type, &m_handles[static_cast<std::size_t>(type - KVAUDIO_IMA_ADPCM)]);
}

int TQ_AudioDecoders::typeForCodec(int codec)
{
    if (codec < TQ_CODEC_AUDIO_IMA_ADPCM || codec > TQ_CODEC_AUDIO_AAC)
        return 0;
    return codec - TQ_CODEC_AUDIO_IMA_ADPCM + KVAUDIO_IMA_ADPCM;
}

TQ_AudioDecoders::~TQ_AudioDecoders()
{
    for (int &h : m_handles)
        if (h > 0)
            KVAudio_Destroy(&h);
}

int TQ_AudioDecoders::decode(int codec, const char *frame, int length, std::vector<char> &pcm)
{
    const int capacity = TQ_DecodedPcmCapacity(codec, frame, length);
    if (capacity <= 0) // not sound
        return 0;
    // The capacity check has already refused other codecs, so the index cannot become -1: codec
    // 258 gives type 3 and slot 2.
    const int handle = m_handles[static_cast<std::size_t>(typeForCodec(codec) - KVAUDIO_IMA_ADPCM)];
    if (handle <= 0)
        return 0;
    if (pcm.size() < static_cast<std::size_t>(capacity))
        pcm.resize(static_cast<std::size_t>(capacity));
    int out = capacity;
    if (KVAudio_Decode(handle, frame, length, pcm.data(), &out) <= 0 || out <= 0)
        return 0;
    return out;
}

void TQ_AudioFrameLoop::run()
{
    TQ_TakenFrame frame;
    std::vector<char> pcm;
    while (TQ_NextFrame(m_use.source, m_use.running, frame)) {
        if (!admit(frame.head) || (m_use.pace && !m_use.pace(frame.head)))
            continue;
        const int length =
            m_decoders.decode(static_cast<int>(frame.head.codec), frame.payload.get(), frame.length, pcm);
        if (length > 0 && m_use.play)
            m_use.play(pcm.data(), length);
    }
}

bool TQ_AudioFrameLoop::admit(const TQ_StreamFrameHead &head)
{
    if (!m_use.gate)
        return true;
    const std::int64_t since = TQ_StreamNowMs();
    for (;;) {
        const Gate gate = m_use.gate(head);
        if (gate != Gate::Hold)
            return gate == Gate::Play;
        // Checked after the gate, so a held frame is asked about at least once, and a stop drops
        // it without waiting out the limit.
        if (!m_use.running() || TQ_StreamNowMs() - since >= kMaxHoldMs)
            return false;
        TQ_StreamIdle();
    }
}
