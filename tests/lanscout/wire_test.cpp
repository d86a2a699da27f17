// The searchers' packet readers and writers, without a network.
#include "base_search.h"
#include "datagram_view.h"
#include "l_search.h"
#include "p2p_search.h"
#include "records.h"
#include "x_search.h"

#include "platform/udp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

using namespace lanscout;

namespace {

// Builds a datagram of `size` zero bytes with its first four set: `m0`, the fixed 0x48, then the
// two code bytes. The header is written by index without a check, so `size` must be at least 4.
// The zeros matter to the tests, because text fields filled later find their terminator there.
std::vector<std::uint8_t> packet(std::size_t size, std::uint8_t m0, std::uint8_t code0, std::uint8_t code1)
{
    std::vector<std::uint8_t> p(size, 0);
    p[0] = m0;
    p[1] = 0x48;
    p[2] = code0;
    p[3] = code1;
    return p;
}

// Copies the characters of `s` without a terminator, so the text ends at the zeros already in the
// packet or runs to the end of its field. The caller must make sure that `at + s.size()` stays
// inside `p`, as nothing checks it.
void put(std::vector<std::uint8_t> &p, std::size_t at, const std::string &s)
{
    std::memcpy(&p[at], s.data(), s.size());
}

} // namespace

TEST(LanscoutWire, TextsAreBoundedByDatagramFieldAndRecord)
{
    std::vector<std::uint8_t> p(40, 'A');
    // This is the only NUL in the buffer. A text read from offset 0 stops after ten letters, while
    // one read from 11 meets no terminator and must be stopped by its field (11 + 16 = 27) or by
    // the datagram (20 - 11 = 9 letters).
    p[10] = 0;
    struct Row {
        int length, offset, field;
        const char *want;
    };
    const Row rows[] = {
        {40, 0, 16, "AAAAAAAAAA"},        // ends at the field's NUL
        {40, 11, 16, "AAAAAAAAAAAAAAAA"}, // ends at the field's end
        {20, 11, 16, "AAAAAAAAA"},        // ends at the datagram's end
        {40, 45, 16, ""},                 // starts beyond the datagram
    };
    for (const Row &r : rows) {
        const Datagram d{p.data(), r.length};
        EXPECT_EQ(d.text(r.offset, r.field), r.want) << r.offset << "/" << r.length;
    }

    char field[5];
    // The filler makes a missing terminator show: sixteen letters go into five bytes, so four may
    // stay and the last byte must become NUL.
    std::memset(field, 'z', sizeof field);
    const Datagram whole{p.data(), 40};
    setText(field, whole.text(11, 16)); // ends at the record field
    EXPECT_STREQ(field, "AAAA");
}

TEST(LanscoutWire, MacTextsReadAsSixHexNumbers)
{
    struct Row {
        const char *text;
        std::uint8_t want[6];
    };
    const Row rows[] = {
        {"00:1A:2B:3C:4D:5E", {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}},
        {"00:1a:2b:3c:4d:5e", {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}},
        {"AA:BB:CC", {0xaa, 0xbb, 0xcc, 0, 0, 0}}, // missing numbers count as 0
        {"AA:BB", {0, 0, 0, 0, 0, 0}},             // shorter than 7 characters
        {"", {0, 0, 0, 0, 0, 0}},
        {"zz:zz:zz:zz", {0, 0, 0, 0, 0, 0}},
    };
    for (const Row &r : rows) {
        char mac[SCH_TEXT_SIZE] = {};
        std::snprintf(mac, sizeof mac, "%s", r.text);
        // Left unset on purpose of the check below: rows that expect zeros pass reliably only if
        // the parser writes all six bytes itself, even for empty or unreadable text.
        std::uint8_t out[6];
        parseMacText(mac, out);
        EXPECT_EQ(std::memcmp(out, r.want, 6), 0) << r.text;
    }
}

TEST(LanscoutLReply, DeviceInformationFillsTheRecord)
{
    auto p = packet(324, 0x44, 0x01, 0x08);
    put(p, 4, "192.168.1.88");
    const std::uint8_t mac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    std::memcpy(&p[84], mac, 6);
    // The port is stored low byte first, so 0x50 0x00 reads as 0x0050, which is 80.
    p[90] = 0x50;
    p[91] = 0x00;
    put(p, 124, std::string(64, 'N')); // a name filling its whole field
    p[301] = 1;
    SCH_SEARCH_RESP r;
    std::int32_t result = 99;
    ASSERT_EQ(ParseLReply(view(p), &r, &result), ReplyKind::Device);
    EXPECT_STREQ(r.mac, "00:1A:2B:3C:4D:5E");
    EXPECT_STREQ(r.ip, "192.168.1.88");
    EXPECT_EQ(r.httpPort, 80);
    // The 64 letters fill the packet field without a NUL. The record keeps 63 of them, because the
    // last place goes to the terminator.
    EXPECT_EQ(std::string(r.name), std::string(63, 'N'));
    EXPECT_EQ(r.dhcp, 1);
    EXPECT_EQ(r.type, SCH_TYPE_L);
}

TEST(LanscoutLReply, OwnRequestsAndChangesAreIgnored)
{
    const auto request = packet(4, 0x44, 0x01, 0x01);
    // This packet has the full 324 bytes of a device reply, so only its code bytes can tell the
    // parser to ignore it.
    const auto change = packet(324, 0x44, 0x02, 0x01);
    SCH_SEARCH_RESP r;
    std::int32_t result = 0;
    EXPECT_EQ(ParseLReply(view(request), &r, &result), ReplyKind::Ignored);
    EXPECT_EQ(ParseLReply(view(change), &r, &result), ReplyKind::Ignored);
}

TEST(LanscoutSettingsAnswer, CodesMapAsEachProtocolSays)
{
    struct Row {
        bool x;
        std::size_t length;
        std::uint32_t code;
        std::int32_t want;
    };
    const Row rows[] = {
        {false, 328, 0, 0},
        {false, 328, 0x8001, SCH_ERR_AUTH},
        {false, 328, 0x8002, SCH_ERR_NEED_AUTH},
        {false, 328, 0x8003, SCH_ERR_DEVICE},
        {false, 328, 7, SCH_ERR_DEVICE},
        {false, 324, 0, SCH_ERR_DEVICE}, // no code: not a success
        {false, 5, 0, SCH_ERR_DEVICE},
        {true, 280, 0, 0},
        {true, 280, 0x8001, SCH_ERR_AUTH},
        {true, 280, 0x8002, SCH_ERR_NEED_AUTH},
        {true, 280, 0x8003, SCH_ERR_DEVICE},
        {true, 280, 0x8004, 0},
        {true, 279, 0x8001, SCH_ERR_DEVICE},
    };
    for (const Row &row : rows) {
        auto p = packet(row.length, row.x ? 0x59 : 0x44, 0x02, 0x08);
        // The result code follows the settings block, at 276 for X and 324 for L, so a complete
        // answer has 280 or 328 bytes.
        const std::size_t at = row.x ? 276 : 324;
        // Writes the code low byte first, 0x8001 becoming 01 80 00 00, and stops at the end of a
        // short packet. The 279-byte X row thus carries three of the four bytes and must give the
        // device error, not the authentication error those bytes suggest.
        for (std::size_t i = 0; i < 4 && at + i < p.size(); ++i)
            p[at + i] = static_cast<std::uint8_t>(row.code >> (8 * i));
        SCH_SEARCH_RESP r;
        // Starts at a value other than 0, so the success rows prove that the parser wrote the
        // result.
        std::int32_t result = 12345;
        const ReplyKind k = row.x ? ParseXReply(view(p), &r, &result) : ParseLReply(view(p), &r, &result);
        EXPECT_EQ(k, ReplyKind::UpdateAnswer);
        EXPECT_EQ(result, row.want) << (row.x ? "X " : "L ") << row.length << " " << row.code;
    }
}

TEST(LanscoutSettingsChange, PacketsCarryTheRecordInTheirLayout)
{
    SCH_SEARCH_RESP q{};
    std::snprintf(q.ip, sizeof q.ip, "10.1.2.3");
    std::snprintf(q.mac, sizeof q.mac, "00:1a:2b:3c:4d:5e");
    // Forty letters are too many for the 32-byte X name field but fit the L one, so a single
    // record exercises both the cut and the uncut case.
    std::snprintf(q.name, sizeof q.name, "%s", std::string(40, 'n').c_str());
    std::snprintf(q.softwareVersion, sizeof q.softwareVersion, "V");
    q.httpPort = 8080;
    q.dhcp = 1;

    const std::vector<std::uint8_t> xPacket = wire::encodeBlock(wire::kXBlock, SettingsChangeBlock(q));
    ASSERT_EQ(xPacket.size(), 276u);
    const std::uint8_t *x = xPacket.data();
    EXPECT_EQ(std::memcmp(x, "\x59\x48\x02\x01", 4), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(x + 124), 32), std::string(32, 'n')); // cut, no NUL
    // The software version begins right behind the name (124 + 32 = 156), so this also shows that
    // the cut name did not run over its neighbour.
    EXPECT_EQ(x[156], 'V');
    // 8080 is 0x1F90, sent low byte first as 0x90 and 0x1F.
    EXPECT_EQ(x[90], 0x90);
    EXPECT_EQ(x[91], 0x1f);
    EXPECT_EQ(x[252], 1);
    const std::uint8_t mac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    EXPECT_EQ(std::memcmp(x + 84, mac, 6), 0);

    q.mac[0] = 0; // no MAC: zero bytes
    const std::vector<std::uint8_t> lPacket = wire::encodeBlock(wire::kLBlock, SettingsChangeBlock(q));
    ASSERT_EQ(lPacket.size(), 324u);
    const std::uint8_t *l = lPacket.data();
    EXPECT_EQ(std::memcmp(l, "\x44\x48\x02\x01", 4), 0);
    const std::uint8_t zero[6] = {};
    EXPECT_EQ(std::memcmp(l + 84, zero, 6), 0);
    // Read as a C string, so it matches only if a NUL follows the forty letters.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(l + 124)), std::string(40, 'n'));
    EXPECT_EQ(l[204], 'V');
    EXPECT_EQ(l[301], 1);
    for (int i = 302; i < 324; ++i)
        EXPECT_EQ(l[i], 0) << i;
}

TEST(LanscoutP2PReply, SourcePortChoosesTheLayout)
{
    // One packet holds different values at the places of both layouts, so whatever differs between
    // the rows comes from the source port alone.
    auto p = packet(324, 0x44, 0x01, 0x08);
    put(p, 92, "VLDN-1");
    put(p, 124, "L layout name");
    put(p, 156, "1.0.0");
    put(p, 172, "2.0.0");
    put(p, 204, "3.0.0");
    put(p, 256, "Front door");
    p[253] = 7;
    p[254] = 8;
    p[301] = 9;
    p[302] = 10;
    struct Row {
        std::uint16_t port;
        const char *name, *software;
        std::uint8_t flags[2];
    };
    // Port 9999 expects the same fields as 8600: the L layout is also what a port outside 8601 and
    // 8611 gets.
    for (const Row &row :
         {Row{8611, "Front door", "1.0.0", {7, 8}}, Row{8601, "Front door", "1.0.0", {7, 8}},
          Row{8600, "L layout name", "3.0.0", {9, 10}}, Row{9999, "L layout name", "3.0.0", {9, 10}}}) {
        SCH_SEARCH_RESP r;
        ASSERT_EQ(ParseP2PReply(view(p), row.port, &r), ReplyKind::Device);
        EXPECT_STREQ(r.name, row.name) << row.port;
        EXPECT_STREQ(r.softwareVersion, row.software) << row.port;
        EXPECT_EQ(r.p2pFlags[0], row.flags[0]);
        EXPECT_EQ(r.p2pFlags[1], row.flags[1]);
        EXPECT_STREQ(r.id, "VLDN-1");
        EXPECT_EQ(r.noUpdate, 1);
        // Byte 301 holds 9 here, and ParseLReply reads that byte as the DHCP setting. A P2P reply
        // uses it as a flag in this layout, so it must not leak into `dhcp`.
        EXPECT_EQ(r.dhcp, 0);
        EXPECT_EQ(r.type, SCH_TYPE_P2P);
    }
    auto answer = packet(328, 0x44, 0x02, 0x08);
    SCH_SEARCH_RESP r;
    EXPECT_EQ(ParseP2PReply(view(answer), 8600, &r), ReplyKind::Ignored);
}

TEST(LanscoutDuplicates, AFullTableStillReportsAndWritesNothingBeyond)
{
    DuplicateTable t(3);
    EXPECT_TRUE(t.insertIfNew("a"));
    EXPECT_FALSE(t.insertIfNew("a"));
    EXPECT_TRUE(t.insertIfNew("b"));
    EXPECT_TRUE(t.insertIfNew("c"));
    EXPECT_TRUE(t.insertIfNew("d")); // full: reported, not remembered
    EXPECT_TRUE(t.insertIfNew("d"));
    // Keys stored before the table filled up are still recognised: with a capacity of 3, "a", "b"
    // and "c" are kept and "d" is not.
    EXPECT_FALSE(t.insertIfNew("c"));
    EXPECT_TRUE(t.insertIfNew("")); // an empty key never matches
    EXPECT_TRUE(t.insertIfNew(""));
    t.clear();
    EXPECT_TRUE(t.insertIfNew("a"));
}

TEST(LanscoutSocket, FallbackPortsLieIn64000To64189)
{
    for (int i = 0; i < 40; ++i) {
        const std::uint16_t p = NextRandomPort();
        EXPECT_GE(p, 64000);
        EXPECT_LE(p, 64189);
    }
}

TEST(LanscoutSocket, ATakenPortFailsTheBindAndZeroDrawsAFallbackPort)
{
    // Binds only; nothing is sent.
    int taken = platform::udpCreate();
    // Port 0 lets the system choose a free port, and the socket stays open so that the port is
    // taken when CreateSearchSocket tries it.
    ASSERT_TRUE(platform::udpBind(taken, 0, 0));
    std::uint16_t port = platform::udpLocalPort(taken);
    EXPECT_EQ(CreateSearchSocket(&port), -5);

    std::uint16_t drawn = 0;
    int s = CreateSearchSocket(&drawn);
    if (s >= 0) { // the drawn port may happen to be in use
        EXPECT_EQ(platform::udpLocalPort(s), drawn);
        platform::udpClose(&s);
    }
    // Checked even when no socket was made, so the drawn port must be written back before or
    // regardless of the bind.
    EXPECT_GE(drawn, 64000);
    EXPECT_LE(drawn, 64189);
    platform::udpClose(&taken);
}

TEST(LanscoutReceive, SecondSocketIsReadFirstAndEmptyDatagramsAreFlagged)
{
    // Loopback only.
    const std::uint32_t lo = htonl(INADDR_LOOPBACK);
    int a = platform::udpCreate(), b = platform::udpCreate(), tx = platform::udpCreate();
    ASSERT_TRUE(platform::udpBind(a, lo, 0));
    ASSERT_TRUE(platform::udpBind(b, lo, 0));
    const platform::Ipv4Endpoint toA{lo, platform::udpLocalPort(a)}, toB{lo, platform::udpLocalPort(b)};
    ASSERT_EQ(platform::udpSendTo(tx, "AAAA", 4, toA), 4);
    ASSERT_EQ(platform::udpSendTo(tx, "BBBBB", 5, toB), 5);
    // Queued behind "AAAA" on the same socket, so it is met only after that datagram has been
    // read.
    ASSERT_EQ(platform::udpSendTo(tx, "", 0, toA), 0);

    platform::Waker waker;
    std::uint8_t buf[16];
    platform::Ipv4Endpoint from;
    // The datagram for `a` was sent first, yet the five bytes of `b` come back: the second socket
    // has priority over arrival order.
    EXPECT_EQ(RecvFromEither(a, b, buf, sizeof buf, &from, &waker), 5);
    EXPECT_EQ(from.port, platform::udpLocalPort(tx));
    EXPECT_EQ(RecvFromEither(a, b, buf, sizeof buf, &from, &waker), 4);
    // The previous read left a 'B' in this byte, so a zero proves that the rest of the buffer is
    // cleared on each of these reads.
    EXPECT_EQ(buf[4], 0); // zero-filled past the datagram
    // An empty datagram has its own result, -3, because 0 is what a wake-up returns below.
    EXPECT_EQ(RecvWithTimeout(a, buf, sizeof buf, &from, &waker), -3);
    // Both queues are empty by now, so the wake-up is what ends the next receive.
    waker.wake();
    EXPECT_EQ(RecvFromEither(a, b, buf, sizeof buf, &from, &waker), 0);
    for (int *s : {&a, &b, &tx})
        platform::udpClose(s);
}
