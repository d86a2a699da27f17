/*
 * Scrambles and descrambles a packet with a bytewise XOR whose mask depends on the key and on the
 * scrambled bytes so far. A four-byte state starts from a fixed table and steps through the key;
 * each packet byte is XORed with the mask, and its scrambled form then steps the state, so both
 * directions stay in step. Trailer bytes added at the end let the descrambler notice a wrong key
 * or a damaged packet.
 */
#include "tessline/wire/scrambler.h"

#include "codec_tables.h"

#include <cstdint>
#include <cstring>

namespace tessline {
namespace {

constexpr int kTrailerSize = 4;

struct KeyStream {
    std::uint8_t s[4];

    explicit KeyStream(const char *key)
    {
        std::memcpy(s, kScramblerInitialState, sizeof s);
        for (const char *p = key; p && *p; ++p)
            step(static_cast<std::uint8_t>(*p));
    }
    std::uint8_t mask() const { return static_cast<std::uint8_t>(s[0] ^ s[1] ^ s[2] ^ s[3]); }
    void step(std::uint8_t x)
    {
        std::uint8_t next[4];
        for (int k = 0; k < 4; ++k)
            next[k] = kScramblerTable[kScramblerStepIndex(k, x, s)];
        std::memcpy(s, next, sizeof s);
    }
};

} // namespace

int QRVN_ScramblePacket(const unsigned char *in, int n, unsigned char *out, int outSize, const char *key)
{
    if (n < 0 || !out || (n > 0 && !in) || outSize < n + kTrailerSize)
        return -1;
    KeyStream ks(key);
    for (int i = 0; i < n + kTrailerSize; ++i) {
        const std::uint8_t plain = i < n ? in[i] : kScramblerTrailer;
        const auto scrambled = static_cast<std::uint8_t>(plain ^ ks.mask());
        out[i] = scrambled;
        ks.step(scrambled);
    }
    return n + kTrailerSize;
}

int QRVN_DescramblePacket(const unsigned char *in, int n, unsigned char *out, int outSize, const char *key)
{
    if (n < kTrailerSize || !in || !out || outSize < n - kTrailerSize)
        return -1;
    // The plain bytes are gathered here so that out stays untouched when the trailer check fails;
    // the buffer also limits n to 1600.
    unsigned char plain[1600];
    if (n > static_cast<int>(sizeof plain))
        return -1;
    KeyStream ks(key);
    for (int i = 0; i < n; ++i) {
        plain[i] = static_cast<unsigned char>(in[i] ^ ks.mask());
        ks.step(in[i]);
    }
    for (int i = n - 1; i >= n - kTrailerSize; --i) {
        if (plain[i] != kScramblerTrailer)
            return -1;
    }
    std::memcpy(out, plain, static_cast<std::size_t>(n - kTrailerSize));
    return n - kTrailerSize;
}

} // namespace tessline
