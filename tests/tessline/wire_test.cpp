// Wire records, senders and the receive check.
#include "loopback.h"
#include "tessline/wire/wire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace tessline;
using tessline_test::LoopbackSocket;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The address is checked with EXPECT_TRUE because a gtest ASSERT cannot be used in a function that
// returns a value. A mistyped address therefore marks the test failed but still returns an
// endpoint.
platform::Ipv4Endpoint endpoint(const char *address, std::uint16_t port)
{
    platform::Ipv4Endpoint ep;
    EXPECT_TRUE(platform::parseIpv4(address, &ep.address));
    ep.port = port;
    return ep;
}

// Copies at most one byte less than each array holds, so the last byte is not written here and
// keeps whatever DidParts was created with.
DidParts did(const char *prefix, std::uint32_t serial, const char *check)
{
    DidParts d;
    std::memcpy(d.prefix, prefix, strnlen(prefix, sizeof d.prefix - 1));
    d.serial = serial;
    std::memcpy(d.checkCode, check, strnlen(check, sizeof d.checkCode - 1));
    return d;
}

// In the sender tests a sends and sent() takes the next datagram that reached b, so each
// successful send needs its own sent() before the next one is checked. The receive tests turn the
// roles round: b sends and a is read. Each test gets fresh sockets, so no datagram is carried
// over.
class Wire : public ::testing::Test {
protected:
    LoopbackSocket a;
    LoopbackSocket b;
    Bytes sent() { return b.receive(2000); }
};

} // namespace

TEST(WireRecords, SocketAddressGoldenBytes)
{
    struct Case {
        const char *address;
        std::uint16_t port;
        Bytes bytes;
    } cases[] = {
        {"192.168.1.10", 5000, {0x00, 0x02, 0x88, 0x13, 0x0A, 0x01, 0xA8, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"10.0.0.1", 32100, {0x00, 0x02, 0x64, 0x7D, 0x01, 0x00, 0x00, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        // The 0xEE filling shows up any byte the writer leaves untouched, including the zeros at
        // the end.
        Bytes out(16, 0xEE);
        writeSockAddr(endpoint(c.address, c.port), out.data());
        EXPECT_EQ(out, c.bytes) << c.address;
        const platform::Ipv4Endpoint back = readSockAddr(out.data());
        EXPECT_EQ(platform::ipv4ToText(back.address), c.address);
        EXPECT_EQ(back.port, c.port);
    }
}

TEST(WireRecords, LoginRecordGoldenBytes)
{
    Bytes out(kLoginRecordSize, 0xEE);
    // The prefix has eight letters, but only seven and a zero appear in the record. The serial
    // follows at offset 8, high byte first (305 is 0x0131), the check code at 12, the argument 2
    // at 20 and the socket address at 24.
    writeLoginRecord(did("ABCDEFGH", 305, "XYZ"), 2, endpoint("192.168.1.10", 5000), out.data());
    const Bytes expected = {'A',  'B',  'C',  'D',  'E', 'F', 'G', 0, 0x00, 0x00, 0x01, 0x31, 'X',  'Y',
                            'Z',  0,    0,    0,    0,   0,   2,   1, 7,    0,    0x00, 0x02, 0x88, 0x13,
                            0x0A, 0x01, 0xA8, 0xC0, 0,   0,   0,   0, 0,    0,    0,    0};
    EXPECT_EQ(out, expected);
    const DidParts back = readDeviceId(out.data());
    // The device ID read back equals one built from the cut prefix, and a serial that differs by
    // one is enough to make two IDs unequal.
    EXPECT_TRUE(sameDid(back, did("ABCDEFG", 305, "XYZ")));
    EXPECT_FALSE(sameDid(back, did("ABCDEFG", 306, "XYZ")));
}

TEST_F(Wire, DataPacketAndAcknowledgementGoldenBytes)
{
    const char data[3] = {'a', 'b', 'c'};
    // 11 is a 4-byte header, 4 bytes of channel and index, and 3 data bytes. The size field leaves
    // out the header, hence 7. The index 0x1234 goes out high byte first.
    EXPECT_EQ(sendDrw(a.fd(), b.endpoint(), 5, 0x1234, data, 3), 11);
    EXPECT_EQ(sent(), (Bytes{0xF1, 0xD0, 0x00, 0x07, 0xD1, 0x05, 0x12, 0x34, 'a', 'b', 'c'}));

    // 0x0102 would reveal swapped bytes and 65535 is the largest index. Three indexes take 6 bytes
    // after the 4-byte header and a 4-byte head that holds the count, 14 in all.
    const std::uint16_t acked[3] = {7, 0x0102, 65535};
    EXPECT_EQ(sendDrwAck(a.fd(), b.endpoint(), 2, acked, 3), 14);
    EXPECT_EQ(sent(), (Bytes{0xF1, 0xD1, 0x00, 0x0A, 0xD1, 0x02, 0x00, 0x03, 0x00, 0x07, 0x01, 0x02, 0xFF, 0xFF}));

    char full[1024];
    std::memset(full, 'q', sizeof full);
    // 1024 data bytes are the most one packet takes: 1024 + 8 = 1032. One byte more is refused
    // with -1.
    EXPECT_EQ(sendDrw(a.fd(), b.endpoint(), 0, 1, full, 1024), 1032);
    EXPECT_EQ(sent().size(), 1032u);
    EXPECT_EQ(sendDrw(a.fd(), b.endpoint(), 0, 1, full, 1025), -1);
}

TEST_F(Wire, TextsAreCutTo7AndNamesTo64)
{
    // 24 is the 4-byte header plus a 20-byte device ID: prefix at 4, serial at 12, check code at
    // 16. The size field 0x14 is those 20 bytes.
    EXPECT_EQ(sendPunchPkt(a.fd(), b.endpoint(), did("ABCDEFG", 1, "CHECKCO")), 24);
    Bytes got = sent();
    ASSERT_EQ(got.size(), 24u);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 4), (Bytes{0xF1, 0x41, 0x00, 0x14}));
    EXPECT_EQ(std::string(reinterpret_cast<char *>(&got[4])), "ABCDEFG");
    EXPECT_EQ(got[11], 0);

    // An 8-letter prefix goes out as its first 7 letters.
    DidParts eight;
    // Written directly rather than through did(), which could shorten the text first. This way all
    // eight letters reach the sender, and the cut to seven is the sender's own.
    std::memcpy(eight.prefix, "ABCDEFGH", 8);
    std::memcpy(eight.checkCode, "IJKLMNOP", 8);
    EXPECT_EQ(sendP2PReq(a.fd(), b.endpoint(), eight, endpoint("10.0.0.1", 32100)), 40);
    got = sent();
    ASSERT_EQ(got.size(), 40u);
    EXPECT_EQ(Bytes(got.begin() + 4, got.begin() + 12), (Bytes{'A', 'B', 'C', 'D', 'E', 'F', 'G', 0}));
    EXPECT_EQ(Bytes(got.begin() + 16, got.begin() + 24), (Bytes{'I', 'J', 'K', 'L', 'M', 'N', 'O', 0}));
    EXPECT_EQ(Bytes(got.begin() + 24, got.begin() + 28), (Bytes{0x00, 0x02, 0x64, 0x7D}));

    const std::string longName(100, 'n');
    // The name field is always 64 bytes wide, so both a 100-letter and a 5-letter name give 4 + 64
    // = 68. A name that fills the field has no terminating zero; a shorter one is followed by
    // zero.
    EXPECT_EQ(sendQueryDid(a.fd(), b.endpoint(), longName.c_str()), 68);
    got = sent();
    EXPECT_EQ(std::string(got.begin() + 4, got.end()), std::string(64, 'n'));
    EXPECT_EQ(sendQueryDid(a.fd(), b.endpoint(), "short"), 68);
    got = sent();
    EXPECT_EQ(got[4 + 5], 0);
}

TEST_F(Wire, RelayRecordsKeepTheirFieldOrder)
{
    // 44 is the header (4), device ID (20), socket address (16) and the final number (4), which
    // starts at offset 40, high byte first.
    EXPECT_EQ(sendRlyReq(a.fd(), b.endpoint(), did("AB", 2, "CD"), endpoint("10.0.0.1", 32100), 0xA1B2C3D4), 44);
    Bytes got = sent();
    EXPECT_EQ(Bytes(got.begin() + 24, got.begin() + 28), (Bytes{0x00, 0x02, 0x64, 0x7D}));
    EXPECT_EQ(Bytes(got.begin() + 40, got.end()), (Bytes{0xA1, 0xB2, 0xC3, 0xD4}));

    // Here the number comes before the device ID, at offset 4. The last argument takes one byte at
    // offset 28 and three zero bytes follow it.
    EXPECT_EQ(sendRlyPkt(a.fd(), b.endpoint(), 0x01020304, did("AB", 2, "CD"), 1), 32);
    got = sent();
    EXPECT_EQ(Bytes(got.begin() + 4, got.begin() + 8), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(Bytes(got.begin() + 28, got.end()), (Bytes{1, 0, 0, 0}));
}

TEST_F(Wire, ReceiveChecksMagicLengthAndBuffer)
{
    // -3 is a wrong first byte, -4 a datagram shorter than its header or at odds with its size
    // field, and -5 a payload larger than the buffer. With -5 the message is still filled in: its
    // size is the full 6 although only 4 bytes were copied.
    struct Case {
        Bytes datagram;
        int bufferSize;
        int result;
        int payloadSize;
    } cases[] = {
        {{0xF1, 0x00, 0x00, 0x02, 0x00}, 64, -4, 0}, // size field 2, one payload byte
        {{0xF2, 0xE0, 0x00, 0x00}, 64, -3, 0},
        {{0xF1, 0xE0}, 64, -4, 0},
        {{0xF1, 0xE0, 0x00, 0x00}, 64, 0, 0},
        {{0xF1, 0x77, 0x00, 0x02, 9, 8}, 64, 0, 2}, // unknown types are handed on
        {{0xF1, 0xD0, 0x00, 0x06, 1, 2, 3, 4, 5, 6}, 4, -5, 6},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(b.send(c.datagram, a.endpoint()), static_cast<int>(c.datagram.size()));
        std::uint8_t payload[64];
        std::memset(payload, 0xEE, sizeof payload);
        ReceivedMessage msg;
        EXPECT_EQ(QRVN_Proto_Recv_ALL(a.fd(), 2000, payload, c.bufferSize, &msg), c.result) << c.datagram.size();
        if (c.result == 0 || c.result == -5) {
            EXPECT_EQ(msg.type, c.datagram[1]);
            EXPECT_EQ(msg.payloadSize, c.payloadSize);
            EXPECT_EQ(msg.from.port, b.endpoint().port);
            const int copied = std::min(c.bufferSize, c.payloadSize);
            EXPECT_EQ(Bytes(payload, payload + copied), Bytes(c.datagram.begin() + 4, c.datagram.begin() + 4 + copied));
            // The byte just after the copied part must still hold the filling, so a write past
            // bufferSize is noticed.
            EXPECT_EQ(payload[copied], 0xEE);
        }
    }
    std::uint8_t payload[8];
    ReceivedMessage msg;
    // Every call in the loop took its datagram off the socket, rejected ones included, so nothing
    // is left and the short wait ends in -1.
    EXPECT_EQ(QRVN_Proto_Recv_ALL(a.fd(), 20, payload, sizeof payload, &msg), -1);

    // Longer than 1440 bytes: cut by the read, so its size field cannot match.
    Bytes big(1500, 0);
    big[0] = 0xF1;
    big[1] = MSG_DRW;
    // The size field is right for the whole datagram: 1496 is 0x05D8. Only the cut makes it wrong,
    // and the 1600-byte buffer rules out -5 as the cause.
    big[2] = static_cast<std::uint8_t>((1500 - 4) >> 8);
    big[3] = static_cast<std::uint8_t>(1500 - 4);
    ASSERT_EQ(b.send(big, a.endpoint()), 1500);
    std::uint8_t large[1600];
    EXPECT_EQ(QRVN_Proto_Recv_ALL(a.fd(), 2000, large, sizeof large, &msg), -4);
}

TEST_F(Wire, ReceiveEndsWhenWoken)
{
    platform::Waker waker;
    // The wake comes before the receive starts, so it must stay pending until the receive looks
    // for it. The result is the same -1 as for a time-out.
    waker.wake();
    std::uint8_t payload[8];
    ReceivedMessage msg;
    EXPECT_EQ(QRVN_Proto_Recv_ALL(a.fd(), 5000, payload, sizeof payload, &msg, &waker), -1);
}

TEST(WireRecords, PayloadBoundsPerType)
{
    EXPECT_EQ(minimumPayload(MSG_DRW), 4);
    EXPECT_EQ(minimumPayload(MSG_DRW_ACK), 4);
    EXPECT_EQ(minimumPayload(MSG_PUNCH_TO), 16);
    EXPECT_EQ(minimumPayload(MSG_RLY_PORT_ACK), 8);
    // 0 means a known type that needs no payload, while -1 means an unknown type, so callers must
    // not treat the two alike.
    EXPECT_EQ(minimumPayload(MSG_ALIVE), 0);
    EXPECT_EQ(minimumPayload(0x77), -1);

    // A relay list yields only the addresses its payload holds.
    std::uint8_t payload[4 + 3 * 16] = {5};
    EXPECT_EQ(listReqAckCount(payload, sizeof payload), 3);
    // 51 bytes less the 4-byte head leave 47, which is two whole 16-byte addresses; the 15 bytes
    // left over do not count as a third.
    EXPECT_EQ(listReqAckCount(payload, 4 + 2 * 16 + 15), 2);
    payload[0] = 2;
    EXPECT_EQ(listReqAckCount(payload, sizeof payload), 2);
    payload[0] = 0xFF; // -1 as a signed count
    EXPECT_EQ(listReqAckCount(payload, sizeof payload), 0);
    EXPECT_EQ(listReqAckCount(payload, 3), 0);
}

TEST(WireRecords, BindRefusesPortZero)
{
    const int fd = platform::udpCreate();
    ASSERT_GE(fd, 0);
    platform::Ipv4Endpoint bound;
    // An EXPECT, not an ASSERT, so that the socket is still closed below when the check fails.
    EXPECT_EQ(QRVN_BindPort(fd, 0, &bound), -1);
    int fdCopy = fd;
    platform::udpClose(&fdCopy);
}
