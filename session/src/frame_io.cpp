/*
 * Turns a byte stream into frames, plain at first and, once setKeys() has run, also sealed with
 * ChaCha20-Poly1305. Each direction has its own key and a counter that forms the nonce and is not
 * sent, so both ends must handle sealed frames in the same order and lose none. Writers on several
 * threads take turns on writeMutex_; reading takes no lock and belongs to one thread at a time.
 */
#include "session/frame_io.h"

#include <sodium.h>

#include "platform/time.h"

#include <algorithm>
#include <cstring>

namespace session {

using platform::IoResult;

namespace {

// The 12-byte nonce is 4 zero bytes and then the big-endian counter: counter 1 gives eleven zero
// bytes and 01. One key must not meet the same nonce twice.
void counterNonce(std::uint64_t counter, std::uint8_t nonce[crypto_aead_chacha20poly1305_IETF_NPUBBYTES])
{
    std::memset(nonce, 0, crypto_aead_chacha20poly1305_IETF_NPUBBYTES);
    wire::putU64(nonce + 4, counter);
}

} // namespace

FrameIo::~FrameIo()
{
    sodium_memzero(sendKey_, sizeof(sendKey_));
    sodium_memzero(recvKey_, sizeof(recvKey_));
}

// Timeout means nothing was consumed, so the caller may try again; Stalled means a frame has begun
// and cannot be resumed. waitMs covers the wait for data, bodyMs the frame after it: with 10000, a
// header that takes 4000 leaves 6000 for the body.
ReadStatus FrameIo::readFrame(wire::Header *h, std::vector<std::uint8_t> *body, int waitMs, int bodyMs)
{
    const IoResult w = t_.waitReadable(waitMs);
    if (w == IoResult::Timeout)
        return ReadStatus::Timeout;
    if (w != IoResult::Ok)
        return ReadStatus::Error;
    // From the first byte on, the whole frame shares one deadline.
    const std::uint64_t deadline = platform::monotonicMs() + static_cast<std::uint64_t>(std::max(0, bodyMs));
    const auto left = [deadline] {
        const std::uint64_t now = platform::monotonicMs();
        return now >= deadline ? 0 : static_cast<int>(deadline - now);
    };
    // A close inside a frame leaves it truncated, so it is not reported as an orderly end.
    const auto midFrame = [](IoResult r) {
        if (r == IoResult::Closed)
            return ReadStatus::Malformed;
        return r == IoResult::Timeout ? ReadStatus::Stalled : ReadStatus::Error;
    };
    std::uint8_t hb[wire::kHeaderSize];
    IoResult r = t_.recvAll(hb, 1, left());
    if (r == IoResult::Closed)
        return ReadStatus::Closed; // ended cleanly between frames
    if (r != IoResult::Ok)
        return r == IoResult::Timeout ? ReadStatus::Timeout : ReadStatus::Error;
    r = t_.recvAll(hb + 1, sizeof(hb) - 1, left());
    if (r != IoResult::Ok)
        return midFrame(r);
    if (!wire::decodeHeader(hb, h))
        return ReadStatus::Malformed;
    // Before login no sealed frame can be genuine, and the login's own
    // frames are small: nothing is reserved from a length before that.
    if ((!keyed_ && h->kind == wire::Sealed) || (bodyCap_ && h->length > bodyCap_))
        return ReadStatus::Malformed;
    body->resize(h->length);
    if (h->length == 0)
        return ReadStatus::Ok;
    r = t_.recvAll(body->data(), h->length, left());
    return r == IoResult::Ok ? ReadStatus::Ok : midFrame(r);
}

// Header and body go out as one buffer under the lock, so no other frame can land between them. n
// must stay within the kind's cap, or the receiver's decodeHeader() refuses the frame.
IoResult FrameIo::writeFrame(std::uint8_t kind, const std::uint8_t *body, std::size_t n, int timeoutMs)
{
    std::vector<std::uint8_t> buf(wire::kHeaderSize + n);
    wire::encodeHeader({kind, 0, static_cast<std::uint32_t>(n)}, buf.data());
    if (n)
        std::memcpy(buf.data() + wire::kHeaderSize, body, n);
    std::lock_guard<std::mutex> g(writeMutex_);
    return t_.sendAll(buf.data(), buf.size(), timeoutMs);
}

void FrameIo::setKeys(const std::uint8_t sendKey[wire::kKeySize], const std::uint8_t recvKey[wire::kKeySize])
{
    std::lock_guard<std::mutex> g(writeMutex_);
    std::memcpy(sendKey_, sendKey, sizeof(sendKey_));
    std::memcpy(recvKey_, recvKey, sizeof(recvKey_));
    // Restarting at 0 calls for fresh keys; under the old ones, nonces would repeat.
    sendCounter_ = recvCounter_ = 0;
    keyed_ = true;
}

ReadStatus FrameIo::readSealed(std::uint8_t *inner, std::vector<std::uint8_t> *payload, int waitMs, int bodyMs)
{
    wire::Header h;
    std::vector<std::uint8_t> body;
    const ReadStatus rs = readFrame(&h, &body, waitMs, bodyMs);
    if (rs != ReadStatus::Ok)
        return rs;
    return openSealed(h, body, inner, payload);
}

// The body encrypts a kind byte and the payload, and ends in the tag: a 73-byte welcome opens to
// 57 bytes, 1 of kind and 56 of payload.
ReadStatus FrameIo::openSealed(const wire::Header &h, const std::vector<std::uint8_t> &body, std::uint8_t *inner,
                               std::vector<std::uint8_t> *payload)
{
    if (!keyed_ || h.kind != wire::Sealed || body.size() < wire::kTagSize + 1)
        return ReadStatus::Malformed;
    std::uint8_t hb[wire::kHeaderSize];
    // The tag covers the header too, so it is rebuilt as it was sent; a changed length makes
    // decryption fail.
    wire::encodeHeader(h, hb);
    std::uint8_t nonce[crypto_aead_chacha20poly1305_IETF_NPUBBYTES];
    counterNonce(recvCounter_, nonce);
    std::vector<std::uint8_t> plain(body.size() - wire::kTagSize);
    unsigned long long plainLen = 0;
    if (crypto_aead_chacha20poly1305_ietf_decrypt(plain.data(), &plainLen, nullptr, body.data(), body.size(), hb,
                                                  sizeof(hb), nonce, recvKey_) != 0)
        return ReadStatus::Malformed;
    // Moves on only after a frame has opened. A repeated, skipped or reordered frame meets the
    // wrong nonce and is rejected.
    ++recvCounter_;
    *inner = plain[0];
    const std::size_t cap = wire::maxInnerPayload(*inner);
    // The size check at the top leaves at least one plain byte, so plainLen - 1 cannot wrap.
    if (cap == 0 || plainLen - 1 > cap)
        return ReadStatus::Malformed;
    payload->assign(plain.begin() + 1, plain.begin() + static_cast<std::ptrdiff_t>(plainLen));
    return ReadStatus::Ok;
}

IoResult FrameIo::writeSealed(std::uint8_t inner, const std::uint8_t *prefix, std::size_t prefixLen,
                              const std::uint8_t *data, std::size_t n, int timeoutMs)
{
    const std::size_t plainLen = 1 + prefixLen + n;
    if (plainLen + wire::kTagSize > wire::kMaxSealedBody)
        return IoResult::Error;
    std::lock_guard<std::mutex> g(writeMutex_);
    if (!keyed_)
        return IoResult::Error;
    std::vector<std::uint8_t> plain(plainLen);
    plain[0] = inner;
    if (prefixLen)
        std::memcpy(plain.data() + 1, prefix, prefixLen);
    if (n)
        std::memcpy(plain.data() + 1 + prefixLen, data, n);
    sealBuf_.resize(wire::kHeaderSize + plainLen + wire::kTagSize);
    const wire::Header h{wire::Sealed, 0, static_cast<std::uint32_t>(plainLen + wire::kTagSize)};
    wire::encodeHeader(h, sealBuf_.data());
    std::uint8_t nonce[crypto_aead_chacha20poly1305_IETF_NPUBBYTES];
    // The number is taken and the frame sent under one lock, since the receiver expects counter
    // order. It is spent even if the send fails, so its nonce is not used again.
    counterNonce(sendCounter_++, nonce);
    unsigned long long cLen = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(sealBuf_.data() + wire::kHeaderSize, &cLen, plain.data(), plainLen,
                                              sealBuf_.data(), wire::kHeaderSize, nullptr, nonce, sendKey_);
    sodium_memzero(plain.data(), plain.size());
    return t_.sendAll(sealBuf_.data(), sealBuf_.size(), timeoutMs);
}

// Adds no header or seal and leaves the counter alone; the lock still keeps these bytes out of the
// middle of another frame.
IoResult FrameIo::writeRaw(const void *data, std::size_t n, int timeoutMs)
{
    std::lock_guard<std::mutex> g(writeMutex_);
    return t_.sendAll(data, n, timeoutMs);
}

} // namespace session
