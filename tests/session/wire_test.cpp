/*
 * Checks the session protocol layer by layer: header and stream-block decoding on plain byte
 * arrays, then the login handshake, then sealed frames over a socket pair. The handshake tests
 * hand each message straight from one object's output to the other's input, so no socket takes
 * part. The frame tests give both ends fixed keys, which lets a frame captured on one connection
 * be delivered on another.
 */
#include "session/frame_io.h"
#include "session/handshake.h"
#include "session/wire.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <cstring>
#include <thread>

namespace wire = session::wire;

// C linkage makes the linker look for the unmangled name, so the definition needs C linkage too.
extern "C" int veldanor_session_c_api_check(void);

TEST(SessionCApi, CallableFromC)
{
    EXPECT_EQ(veldanor_session_c_api_check(), 0);
}
using session::ReadStatus;

TEST(SessionWire, HeaderChecksMagicKindFlagsAndCaps)
{
    struct Case {
        const char *name;
        std::uint8_t bytes[8];
        bool ok;
    };
    // Bytes 4 to 7 hold the length, high byte first: 0x00400015 is 4 MiB plus 21, accepted for a
    // sealed frame, while one more is refused. The cap depends on the kind, so a hello already
    // stops at 97. The 2^31 case sets the top bit, which would read as negative in a signed 32-bit
    // length.
    const Case cases[] = {
        {"hello at its cap", {'V', 'S', 0x01, 0, 0, 0, 0, 97}, true},
        {"hello over its cap", {'V', 'S', 0x01, 0, 0, 0, 0, 98}, false},
        {"proof exact", {'V', 'S', 0x03, 0, 0, 0, 0, 32}, true},
        {"sealed at its cap", {'V', 'S', 0x10, 0, 0x00, 0x40, 0x00, 0x15}, true},
        {"sealed over its cap", {'V', 'S', 0x10, 0, 0x00, 0x40, 0x00, 0x16}, false},
        {"sealed of 2^31", {'V', 'S', 0x10, 0, 0x80, 0, 0, 0}, false},
        {"wrong magic", {'X', 'S', 0x10, 0, 0, 0, 0, 20}, false},
        {"unknown kind", {'V', 'S', 0x7e, 0, 0, 0, 0, 1}, false},
        {"flags set", {'V', 'S', 0x10, 1, 0, 0, 0, 20}, false},
    };
    for (const auto &c : cases) {
        wire::Header h;
        EXPECT_EQ(wire::decodeHeader(c.bytes, &h), c.ok) << c.name;
    }
    std::uint8_t out[8];
    wire::encodeHeader({wire::Challenge, 0, 81}, out);
    wire::Header back;
    ASSERT_TRUE(wire::decodeHeader(out, &back));
    EXPECT_EQ(back.kind, wire::Challenge);
    EXPECT_EQ(back.length, 81u);
}

TEST(SessionWire, StreamBlockLengthMustMatch)
{
    std::uint8_t block[40] = {};
    // Byte 8 starts a little-endian length that counts what follows the first 24 bytes: 24 + 16 =
    // 40. A size of 23 cannot even hold those 24 bytes.
    block[8] = 16;
    EXPECT_TRUE(wire::validStreamBlock(block, 40));
    EXPECT_FALSE(wire::validStreamBlock(block, 39));
    EXPECT_FALSE(wire::validStreamBlock(block, 23));
    block[8] = 0;
    block[11] = 0x80; // a huge length must not wrap
    EXPECT_FALSE(wire::validStreamBlock(block, 40));
}

namespace {

session::ServerHandshake::Lookup lookupFor(const std::string &user, const std::string &password)
{
    // The lambda captures copies, so it may outlive the arguments. For an unknown user it returns
    // false before salt or key is written. The constant salt makes the derived key repeatable for
    // a given password.
    return [user, password](const std::string &u, std::uint8_t *salt, std::uint8_t *key) {
        if (u != user)
            return false;
        std::memset(salt, 7, wire::kSaltSize);
        return session::derivePasswordKey(password, salt, key);
    };
}

struct Exchange {
    bool deviceAccepts = false;
    bool clientTrustsDevice = false;
    bool keysMatch = false;
};

// Plays one login in protocol order against a device that knows only the user admin. onHello is
// expected to succeed even for an unknown user, so a refusal first shows at the proof. EXPECT is
// used throughout because the ASSERT macros cannot return from a function that has a result.
Exchange runLogin(const std::string &user, const std::string &clientPw, const std::string &devicePw)
{
    Exchange e;
    session::ClientHandshake c(user, clientPw);
    session::ServerHandshake s(lookupFor("admin", devicePw));
    std::vector<std::uint8_t> hello, challenge, proof;
    EXPECT_TRUE(c.hello(&hello));
    EXPECT_TRUE(s.onHello(hello.data(), hello.size(), &challenge));
    EXPECT_TRUE(c.onChallenge(challenge.data(), challenge.size(), &proof));
    e.deviceAccepts = s.onProof(proof.data(), proof.size());
    e.clientTrustsDevice = c.checkDeviceProof(s.keys().deviceProof);
    e.keysMatch = std::memcmp(c.keys().clientToDevice, s.keys().clientToDevice, 32) == 0 &&
                  std::memcmp(c.keys().deviceToClient, s.keys().deviceToClient, 32) == 0;
    return e;
}

} // namespace

TEST(SessionHandshake, MutualProofOnlyWithTheSamePassword)
{
    const Exchange good = runLogin("admin", "pw-1", "pw-1");
    EXPECT_TRUE(good.deviceAccepts);
    EXPECT_TRUE(good.clientTrustsDevice);
    EXPECT_TRUE(good.keysMatch);

    // Wrong password at the client, or an impostor device: neither side trusts the other.
    const Exchange wrong = runLogin("admin", "pw-2", "pw-1");
    EXPECT_FALSE(wrong.deviceAccepts);
    EXPECT_FALSE(wrong.clientTrustsDevice);
    EXPECT_FALSE(wrong.keysMatch);

    // The password is the one stored for admin, but the lookup has no entry for this name.
    const Exchange unknown = runLogin("mallory", "pw-1", "pw-1");
    EXPECT_FALSE(unknown.deviceAccepts);
}

TEST(SessionHandshake, MalformedHelloAndChallengeAreRejected)
{
    session::ClientHandshake c("admin", "pw");
    std::vector<std::uint8_t> hello;
    ASSERT_TRUE(c.hello(&hello));
    struct Case {
        const char *name;
        std::vector<std::uint8_t> body;
    };
    // Each copy of the valid hello is spoilt in one place only. Byte 0 is the version; byte 1 is
    // the user name's length, and 200 claims more bytes than the body has.
    std::vector<std::uint8_t> longer = hello, shorter = hello, badVersion = hello, badLen = hello;
    longer.push_back(0);
    shorter.pop_back();
    badVersion[0] = 9;
    badLen[1] = 200;
    for (const Case &k : {Case{"longer", longer}, Case{"shorter", shorter}, Case{"version", badVersion},
                          Case{"user length", badLen}, Case{"empty", {}}}) {
        // A new handshake for each case, so one rejection cannot cause the next.
        session::ServerHandshake s(lookupFor("admin", "pw"));
        std::vector<std::uint8_t> challenge;
        EXPECT_FALSE(s.onHello(k.body.data(), k.body.size(), &challenge)) << k.name;
    }
    std::vector<std::uint8_t> proof, junk(wire::kChallengeSize - 1, 1);
    EXPECT_FALSE(c.onChallenge(junk.data(), junk.size(), &proof));
    // A name of 32 characters is refused by the client itself, before there is a hello to send.
    session::ClientHandshake tooLong(std::string(32, 'u'), "pw");
    EXPECT_FALSE(tooLong.hello(&hello));
}

namespace {

// Two transports joined by a socket pair.
struct Pair {
    Pair()
    {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0);
        a = std::make_unique<session::TcpTransport>(platform::TcpSocket(fds[0]));
        b = std::make_unique<session::TcpTransport>(platform::TcpSocket(fds[1]));
        ioA = std::make_unique<session::FrameIo>(*a);
        ioB = std::make_unique<session::FrameIo>(*b);
        std::uint8_t k1[32], k2[32];
        std::memset(k1, 1, 32);
        std::memset(k2, 2, 32);
        // The keys are crossed: what one end seals with must be what the other end opens with.
        ioA->setKeys(k1, k2);
        ioB->setKeys(k2, k1);
    }
    // Declared before the frame objects built on them, so they are destroyed after them.
    std::unique_ptr<session::TcpTransport> a, b;
    std::unique_ptr<session::FrameIo> ioA, ioB;
};

} // namespace

TEST(SessionFrameIo, SealedFramesRoundTripAndRejectTamperingAndReplay)
{
    Pair p;
    const std::uint8_t prefix[4] = {0, 0, 1, 0x20};
    const std::uint8_t rec[3] = {1, 2, 3};
    ASSERT_EQ(p.ioA->writeSealed(wire::Command, prefix, 4, rec, 3, 1000), platform::IoResult::Ok);
    std::uint8_t inner = 0;
    std::vector<std::uint8_t> payload;
    ASSERT_EQ(p.ioB->readSealed(&inner, &payload, 1000, 1000), ReadStatus::Ok);
    EXPECT_EQ(inner, wire::Command);
    EXPECT_EQ(payload, (std::vector<std::uint8_t>{0, 0, 1, 0x20, 1, 2, 3}));

    // Capture one sealed frame, deliver it twice: the second must fail.
    Pair q;
    ASSERT_EQ(q.ioA->writeSealed(wire::Ping, rec, 3, nullptr, 0, 1000), platform::IoResult::Ok);
    // Header 8, inner kind 1, payload 3 and tag 16 make 28 bytes, read from the transport directly
    // so that they stay sealed.
    std::vector<std::uint8_t> raw(8 + 1 + 3 + 16);
    ASSERT_EQ(q.b->recvAll(raw.data(), raw.size(), 1000), platform::IoResult::Ok);
    Pair r;
    r.ioA->writeRaw(raw.data(), raw.size(), 1000);
    r.ioA->writeRaw(raw.data(), raw.size(), 1000);
    EXPECT_EQ(r.ioB->readSealed(&inner, &payload, 1000, 1000), ReadStatus::Ok);
    EXPECT_EQ(r.ioB->readSealed(&inner, &payload, 1000, 1000), ReadStatus::Malformed);

    // A flipped bit in the ciphertext.
    Pair t;
    // Byte 10 lies past the 8-byte header, so the header still decodes and only opening the frame
    // can fail. The new pair rules out replay as the cause.
    raw[10] ^= 1;
    t.ioA->writeRaw(raw.data(), raw.size(), 1000);
    EXPECT_EQ(t.ioB->readSealed(&inner, &payload, 1000, 1000), ReadStatus::Malformed);
}

TEST(SessionFrameIo, StreamEndingInsideAFrameIsMalformed)
{
    Pair p;
    std::uint8_t h[8];
    // The header promises 100 bytes but only 3 follow. The shutdown then ends the stream, so the
    // read meets the end instead of its time-out.
    wire::encodeHeader({wire::Sealed, 0, 100}, h);
    p.ioA->writeRaw(h, 8, 1000);
    p.ioA->writeRaw("abc", 3, 1000);
    p.a->shutdown();
    std::uint8_t inner;
    std::vector<std::uint8_t> payload;
    EXPECT_EQ(p.ioB->readSealed(&inner, &payload, 1000, 1000), ReadStatus::Malformed);
}
