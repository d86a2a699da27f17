// Framing of the session protocol (see session/PROTOCOL.md). Shared by the
// client layer and the camera emulator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace session::wire {

constexpr std::uint8_t kMagic0 = 'V';
constexpr std::uint8_t kMagic1 = 'S';
constexpr std::size_t kHeaderSize = 8;
constexpr std::uint8_t kProtocolVersion = 1;

// Outer frame kinds.
enum Kind : std::uint8_t {
    Hello = 0x01,
    Challenge = 0x02,
    Proof = 0x03,
    Refused = 0x04,
    Sealed = 0x10,
};

// Kinds inside a sealed frame.
enum Inner : std::uint8_t {
    Welcome = 0x20,
    Command = 0x21,
    Message = 0x22,
    Stream = 0x23,
    Event = 0x24,
    Talk = 0x25,
    Ping = 0x26,
    Pong = 0x27,
    Bye = 0x28,
};

// Reasons of a Refused frame.
enum RefuseReason : std::uint8_t {
    RefuseBadLogin = 1,
    RefuseTooManyUsers = 2,
    RefuseBusy = 3,
};

constexpr std::size_t kNonceSize = 32;
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kProofSize = 32;
constexpr std::size_t kTagSize = 16;
constexpr std::size_t kMaxUser = 31;
constexpr std::size_t kAvRecordSize = 24;

constexpr std::size_t kHelloMin = 2 + kNonceSize + kKeySize;
constexpr std::size_t kHelloMax = kHelloMin + kMaxUser;
constexpr std::size_t kChallengeSize = 1 + kNonceSize + kKeySize + kSaltSize;

// Largest plaintext inside a sealed frame: kind byte plus the largest payload.
std::size_t maxInnerPayload(std::uint8_t inner);
constexpr std::size_t kMaxSealedBody = 1 + 4 + (4u * 1024 * 1024) + kTagSize;

// Largest body allowed for an outer kind; 0 for an unknown kind.
std::size_t maxBody(std::uint8_t kind);

struct Header {
    std::uint8_t kind = 0;
    std::uint8_t flags = 0;
    std::uint32_t length = 0;
};

void encodeHeader(const Header &h, std::uint8_t out[kHeaderSize]);
// False on a wrong magic, an unknown kind, non-zero flags or a length over the kind's cap.
bool decodeHeader(const std::uint8_t in[kHeaderSize], Header *out);

inline void putU32(std::uint8_t *p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}
inline std::uint32_t getU32(const std::uint8_t *p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
inline void putU64(std::uint8_t *p, std::uint64_t v)
{
    putU32(p, static_cast<std::uint32_t>(v >> 32));
    putU32(p + 4, static_cast<std::uint32_t>(v));
}
inline std::uint64_t getU64(const std::uint8_t *p)
{
    return (std::uint64_t(getU32(p)) << 32) | getU32(p + 4);
}

// A media block is a 24-byte little-endian frame header and its payload; the
// payload length sits at offset 8 and must match the block.
constexpr std::size_t kFrameHeadSize = 24;
bool validStreamBlock(const std::uint8_t *block, std::size_t n);

} // namespace session::wire
