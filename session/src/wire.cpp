/*
 * Sets the framing rules of the wire protocol: a fixed header of two magic bytes, kind, flags and
 * body length, plus size limits for outer and inner kinds. decodeHeader looks up the limit in
 * maxBody, where 0 marks an unknown kind, so a header is accepted or refused without its body.
 */
#include "session/wire.h"

#include "session/session_types.h"

namespace session::wire {

std::size_t maxInnerPayload(std::uint8_t inner)
{
    switch (inner) {
    case Welcome:
        return kProofSize + kAvRecordSize;
    case Command:
    case Message:
    case Event:
        return 4 + SESSION_MAX_RECORD;
    case Stream:
        return SESSION_MAX_STREAM_FRAME;
    case Talk:
        return 8 + SESSION_MAX_TALK;
    case Ping:
    case Pong:
        return 8;
    case Bye:
        return 1;
    default:
        return 0;
    }
}

std::size_t maxBody(std::uint8_t kind)
{
    switch (kind) {
    case Hello:
        return kHelloMax;
    case Challenge:
        return kChallengeSize;
    case Proof:
        return kProofSize;
    case Refused:
        return 1;
    case Sealed:
        return kMaxSealedBody;
    default:
        return 0;
    }
}

void encodeHeader(const Header &h, std::uint8_t out[kHeaderSize])
{
    out[0] = kMagic0;
    out[1] = kMagic1;
    out[2] = h.kind;
    out[3] = h.flags;
    putU32(out + 4, h.length);
}

bool decodeHeader(const std::uint8_t in[kHeaderSize], Header *out)
{
    if (in[0] != kMagic0 || in[1] != kMagic1 || in[3] != 0)
        return false;
    // The fields are stored before the length check, so *out is filled even when an unknown kind
    // or oversized length makes the result false.
    out->kind = in[2];
    out->flags = in[3];
    out->length = getU32(in + 4);
    const std::size_t cap = maxBody(out->kind);
    return cap != 0 && out->length <= cap;
}

bool validStreamBlock(const std::uint8_t *block, std::size_t n)
{
    if (n < kFrameHeadSize)
        return false;
    // Little-endian length at offset 8: bytes 05 01 00 00 give 261, which must equal the byte
    // count after the head exactly.
    const std::uint32_t len = std::uint32_t(block[8]) | (std::uint32_t(block[9]) << 8) |
                              (std::uint32_t(block[10]) << 16) | (std::uint32_t(block[11]) << 24);
    return len == n - kFrameHeadSize;
}

} // namespace session::wire
