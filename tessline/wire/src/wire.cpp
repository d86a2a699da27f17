/*
 * Builds, sends, receives and checks the protocol's UDP datagrams. The send functions lay out a
 * payload and pass it to sendMessage, which puts the header in front and sends one datagram;
 * sendDrw instead sends its headers and the caller's data as two parts. On the way in, a receive
 * function waits on the socket, and checkDatagram compares the header with the length that arrived
 * before the payload is used. Integers are big-endian, except for the port and address inside a
 * socket address, which are byte-reversed. No state is kept between calls.
 */
#include "tessline/wire/wire.h"

#include "platform/udp.h"

#include <algorithm>
#include <cstring>

namespace tessline {
namespace {

void putBe16(std::uint8_t *out, std::uint16_t v)
{
    out[0] = static_cast<std::uint8_t>(v >> 8);
    out[1] = static_cast<std::uint8_t>(v);
}

void putBe32(std::uint8_t *out, std::uint32_t v)
{
    putBe16(out, static_cast<std::uint16_t>(v >> 16));
    putBe16(out + 2, static_cast<std::uint16_t>(v));
}

std::uint16_t getBe16(const std::uint8_t *in)
{
    return static_cast<std::uint16_t>(in[0] << 8 | in[1]);
}

std::uint32_t getBe32(const std::uint8_t *in)
{
    return std::uint32_t{getBe16(in)} << 16 | getBe16(in + 2);
}

// Texts of at most 7 characters, zero-padded to 8.
void putShortText(std::uint8_t *out, const char *text)
{
    // The copy stops one byte short of the field, so a zero always ends the text; a longer text is
    // cut.
    std::memset(out, 0, kDidPartSize);
    std::memcpy(out, text, strnlen(text, kDidPartSize - 1));
}

} // namespace

// Gives the least payload size a message type needs before its fields can be read, or -1 for a
// type not listed. checkDatagram does not consult it, so an unknown type or a short payload passes
// there and is left to the receiver to refuse.
int minimumPayload(std::uint8_t type)
{
    switch (type) {
    case MSG_HELLO:
    case MSG_HELLO_TO_ACK:
    case MSG_LAN_SEARCH:
    case MSG_RLY_HELLO:
    case MSG_RLY_HELLO_ACK:
    case MSG_RLY_PORT:
    case MSG_SDEV_RUN:
    case MSG_ALIVE:
    case MSG_ALIVE_ACK:
    case MSG_CLOSE:
        return 0;
    case MSG_QUERY_DID_ACK:
    case MSG_DEV_LGN_ACK:
    case MSG_P2P_REQ_ACK:
    case MSG_RLY_REQ_ACK:
        return 1;
    case MSG_LIST_REQ_ACK:
    case MSG_DRW:
    case MSG_DRW_ACK:
        return 4;
    case MSG_DEV_LGN_ACK_CRC:
        return 5; // the result byte and the trailer
    case MSG_RLY_PORT_ACK:
        return 8;
    case MSG_HELLO_ACK:
    case MSG_PUNCH_TO:
    case MSG_SDEV_LGN_ACK:
        return st_QRVN_SockAddr::kSize;
    case MSG_PUNCH_PKT:
    case MSG_P2P_RDY:
    case MSG_LIST_REQ1:
    case MSG_RLY_RDY:
    case MSG_RLY_TO:
        return 20;
    case MSG_SDEV_LGN_CRC:
        return 20; // the server's scrambled address; a device's is 24
    case MSG_RLY_PKT:
        return 28;
    case MSG_HELLO_TO:
        return 32;
    case MSG_P2P_REQ:
        return 36;
    case MSG_RLY_REQ:
        return 40;
    case MSG_DEV_LGN_CRC:
        return 44; // the 40-byte login record, scrambled
    case MSG_QUERY_DID:
        return 64;
    default:
        return -1;
    }
}

void writeHeader(const st_QRVN_SessionHeader &h, std::uint8_t *out)
{
    out[0] = kMagic;
    out[1] = h.type;
    putBe16(out + 2, h.payloadSize);
}

// The prefix lies at 0, the serial at 8 and the check code at 12. readDeviceId reads the same
// offsets, so the two must change together.
void writeDeviceId(const DidParts &did, std::uint8_t *out)
{
    std::memset(out, 0, st_QRVN_DeviceID::kSize);
    putShortText(out, did.prefix);
    putBe32(out + 8, did.serial);
    putShortText(out + 12, did.checkCode);
}

DidParts readDeviceId(const std::uint8_t *in)
{
    DidParts did;
    // The last byte of the wire field is left out, so a sender that fills the whole field cannot
    // overwrite the end of the text.
    std::memcpy(did.prefix, in, kDidPartSize - 1);
    did.serial = getBe32(in + 8);
    std::memcpy(did.checkCode, in + 12, kDidPartSize - 1);
    return did;
}

bool sameDid(const DidParts &a, const DidParts &b)
{
    // strncmp stops at the first zero, so bytes behind the end of a text do not make two equal IDs
    // differ.
    return std::strncmp(a.prefix, b.prefix, kDidPartSize) == 0 &&
           std::strncmp(a.checkCode, b.checkCode, kDidPartSize) == 0 && a.serial == b.serial;
}

// The port goes out low byte first and the address bytes in reverse of their order in memory: port
// 0x1234 becomes 34 12, and an address held as 192, 168, 1, 10 becomes 10, 1, 168, 192. Only the
// leading 2 is big-endian. Bytes after the address stay zero.
void writeSockAddr(const platform::Ipv4Endpoint &ep, std::uint8_t *out)
{
    std::memset(out, 0, st_QRVN_SockAddr::kSize);
    putBe16(out, 2);
    out[2] = static_cast<std::uint8_t>(ep.port);
    out[3] = static_cast<std::uint8_t>(ep.port >> 8);
    std::uint8_t octets[4];
    std::memcpy(octets, &ep.address, 4);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = octets[3 - i];
}

// Undoes the byte order of writeSockAddr. It looks at bytes 2 to 7 alone, so the leading family
// value is not checked.
platform::Ipv4Endpoint readSockAddr(const std::uint8_t *in)
{
    platform::Ipv4Endpoint ep;
    ep.port = static_cast<std::uint16_t>(in[2] | in[3] << 8);
    std::uint8_t octets[4];
    for (int i = 0; i < 4; ++i)
        octets[i] = in[7 - i];
    std::memcpy(&ep.address, octets, 4);
    return ep;
}

void writeDrwHeader(const st_QRVN_DrwHeader &h, std::uint8_t *out)
{
    out[0] = kDrwMark;
    out[1] = h.channel;
    putBe16(out + 2, h.indexOrCount);
}

bool readDrwHeader(const std::uint8_t *in, st_QRVN_DrwHeader *out)
{
    // A wrong first byte leaves out unchanged, so the caller must test the result before using it.
    if (in[0] != kDrwMark)
        return false;
    out->channel = in[1];
    out->indexOrCount = getBe16(in + 2);
    return true;
}

// Fills 40 bytes: the device ID at 0, four single bytes from 20, and the local address at 24. It
// is the plain record; sendDevLoginCrc expects it already scrambled, which adds the trailer and
// makes 44.
void writeLoginRecord(const DidParts &did, std::uint8_t natType, const platform::Ipv4Endpoint &localAddr,
                      std::uint8_t *out)
{
    std::memset(out, 0, kLoginRecordSize);
    writeDeviceId(did, out);
    out[20] = natType;
    out[21] = 1;
    out[22] = 7;
    out[23] = 0;
    writeSockAddr(localAddr, out + 24);
}

int listReqAckCount(const std::uint8_t *payload, int payloadSize)
{
    if (payloadSize < 4)
        return 0;
    // The count byte is taken as signed, so 0xFF is -1 and ends up as 0. The count is also held to
    // the addresses that really arrived: a 36-byte payload has room for (36 - 4) / 16 = 2, so a
    // claim of 5 gives 2.
    const int asked = static_cast<std::int8_t>(payload[0]);
    const int held = (payloadSize - 4) / st_QRVN_SockAddr::kSize;
    return std::clamp(asked, 0, held);
}

int sendMessage(int fd, const platform::Ipv4Endpoint &to, std::uint8_t type, const void *payload, int size)
{
    // This bound keeps the copy below inside the datagram buffer. A null payload is allowed only
    // with size 0, where the copy is skipped.
    if (size < 0 || size > kMaxDatagram - kHeaderSize)
        return -1;
    std::uint8_t datagram[kMaxDatagram];
    writeHeader(st_QRVN_SessionHeader{type, static_cast<std::uint16_t>(size)}, datagram);
    if (size > 0)
        std::memcpy(datagram + kHeaderSize, payload, static_cast<std::size_t>(size));
    return platform::udpSendTo(fd, datagram, static_cast<std::size_t>(size + kHeaderSize), to);
}

int sendHello(int fd, const platform::Ipv4Endpoint &to)
{
    return sendMessage(fd, to, MSG_HELLO, nullptr, 0);
}

int sendHelloToAck(int fd, const platform::Ipv4Endpoint &to)
{
    return sendMessage(fd, to, MSG_HELLO_TO_ACK, nullptr, 0);
}

int sendQueryDid(int fd, const platform::Ipv4Endpoint &to, const char *name)
{
    std::uint8_t payload[64] = {};
    // A name of 64 characters or more fills the field with no terminator; a shorter one is
    // followed by zeros.
    if (name)
        std::memcpy(payload, name, strnlen(name, sizeof payload));
    return sendMessage(fd, to, MSG_QUERY_DID, payload, sizeof payload);
}

int sendDevLoginCrc(int fd, const platform::Ipv4Endpoint &to, const std::uint8_t *scrambled, int size)
{
    return sendMessage(fd, to, MSG_DEV_LGN_CRC, scrambled, size);
}

int sendP2PReq(int fd, const platform::Ipv4Endpoint &to, const DidParts &did, const platform::Ipv4Endpoint &local)
{
    std::uint8_t payload[36] = {};
    writeDeviceId(did, payload);
    writeSockAddr(local, payload + 20);
    return sendMessage(fd, to, MSG_P2P_REQ, payload, sizeof payload);
}

int sendLanSearch(int fd, const platform::Ipv4Endpoint &to)
{
    return sendMessage(fd, to, MSG_LAN_SEARCH, nullptr, 0);
}

namespace {

// Shared by the four messages whose whole payload is a device ID; they differ only in type.
int sendDid(int fd, const platform::Ipv4Endpoint &to, std::uint8_t type, const DidParts &did)
{
    std::uint8_t payload[st_QRVN_DeviceID::kSize];
    writeDeviceId(did, payload);
    return sendMessage(fd, to, type, payload, sizeof payload);
}

} // namespace

int sendPunchPkt(int fd, const platform::Ipv4Endpoint &to, const DidParts &did)
{
    return sendDid(fd, to, MSG_PUNCH_PKT, did);
}

int sendP2PRdy(int fd, const platform::Ipv4Endpoint &to, const DidParts &did)
{
    return sendDid(fd, to, MSG_P2P_RDY, did);
}

int sendListReq1(int fd, const platform::Ipv4Endpoint &to, const DidParts &did)
{
    return sendDid(fd, to, MSG_LIST_REQ1, did);
}

int sendRlyHello(int fd, const platform::Ipv4Endpoint &to)
{
    return sendMessage(fd, to, MSG_RLY_HELLO, nullptr, 0);
}

int sendRlyPort(int fd, const platform::Ipv4Endpoint &to)
{
    return sendMessage(fd, to, MSG_RLY_PORT, nullptr, 0);
}

int sendRlyHelloAck(int fd, const platform::Ipv4Endpoint &to)
{
    return sendMessage(fd, to, MSG_RLY_HELLO_ACK, nullptr, 0);
}

int sendRlyPortAck(int fd, const platform::Ipv4Endpoint &to, std::uint32_t magicWord, std::uint16_t relayPort)
{
    // The word takes bytes 0 to 3 and the port 4 and 5; the last two stay zero to make up the 8
    // bytes that minimumPayload asks for.
    std::uint8_t payload[8] = {};
    putBe32(payload, magicWord);
    putBe16(payload + 4, relayPort);
    return sendMessage(fd, to, MSG_RLY_PORT_ACK, payload, sizeof payload);
}

int sendRlyRdy(int fd, const platform::Ipv4Endpoint &to, const DidParts &did)
{
    return sendDid(fd, to, MSG_RLY_RDY, did);
}

int sendRlyReq(int fd, const platform::Ipv4Endpoint &to, const DidParts &did, const platform::Ipv4Endpoint &relay,
               std::uint32_t magicWord)
{
    // ID (20 bytes), relay address (16) and word (4) make 40.
    std::uint8_t payload[40] = {};
    writeDeviceId(did, payload);
    writeSockAddr(relay, payload + 20);
    putBe32(payload + 36, magicWord);
    return sendMessage(fd, to, MSG_RLY_REQ, payload, sizeof payload);
}

int sendRlyPkt(int fd, const platform::Ipv4Endpoint &to, std::uint32_t magicWord, const DidParts &did,
               std::uint8_t clientOrDevice)
{
    // Here the word comes before the ID, unlike in sendRlyReq. Bytes 25 to 27 are zero padding.
    std::uint8_t payload[28] = {};
    putBe32(payload, magicWord);
    writeDeviceId(did, payload + 4);
    payload[24] = clientOrDevice;
    return sendMessage(fd, to, MSG_RLY_PKT, payload, sizeof payload);
}

int sendSdevLoginCrc(int fd, const platform::Ipv4Endpoint &to, const std::uint8_t *scrambled, int size)
{
    return sendMessage(fd, to, MSG_SDEV_LGN_CRC, scrambled, size);
}

int sendDrw(int fd, const platform::Ipv4Endpoint &to, std::uint8_t channel, std::uint16_t index, const void *data,
            int size)
{
    if (size < 0 || size > kMaxDataBytes)
        return -1;
    // The header and the data go out as two parts of one datagram: the data
    // is sent from where it lies, not copied.
    std::uint8_t prefix[kHeaderSize + st_QRVN_DrwHeader::kSize];
    // The payload size counts the inner header as well as the data, so 100 data bytes are
    // announced as 104. checkDatagram on the other side compares this figure with the received
    // length.
    writeHeader(st_QRVN_SessionHeader{MSG_DRW, static_cast<std::uint16_t>(size + st_QRVN_DrwHeader::kSize)}, prefix);
    writeDrwHeader(st_QRVN_DrwHeader{channel, index}, prefix + kHeaderSize);
    return platform::udpSendParts(fd, to, prefix, sizeof prefix, data, static_cast<std::size_t>(size));
}

int sendDrwAck(int fd, const platform::Ipv4Endpoint &to, std::uint8_t channel, const std::uint16_t *indexes, int count)
{
    // The most two-byte indexes that fit in one datagram after both headers. It sizes the buffer
    // below and keeps sendMessage from refusing the result for its size.
    constexpr int kMaxCount = (kMaxDatagram - kHeaderSize - st_QRVN_DrwHeader::kSize) / 2;
    if (count < 0 || count > kMaxCount)
        return -1;
    std::uint8_t payload[st_QRVN_DrwHeader::kSize + 2 * kMaxCount];
    // The field that carries the index in sendDrw carries the number of indexes here.
    writeDrwHeader(st_QRVN_DrwHeader{channel, static_cast<std::uint16_t>(count)}, payload);
    for (int i = 0; i < count; ++i)
        putBe16(payload + st_QRVN_DrwHeader::kSize + 2 * i, indexes[i]);
    return sendMessage(fd, to, MSG_DRW_ACK, payload, st_QRVN_DrwHeader::kSize + 2 * count);
}

int sendAlive(int fd, const platform::Ipv4Endpoint &to)
{
    return sendMessage(fd, to, MSG_ALIVE, nullptr, 0);
}

int sendAliveAck(int fd, const platform::Ipv4Endpoint &to)
{
    return sendMessage(fd, to, MSG_ALIVE_ACK, nullptr, 0);
}

int sendClose(int fd, const platform::Ipv4Endpoint &to)
{
    return sendMessage(fd, to, MSG_CLOSE, nullptr, 0);
}

// Returns 0 for a well-formed datagram, -1 for an empty one, -3 for a wrong first byte and -4 for
// one that was cut or whose size field disagrees with its length. msg is filled only on 0. The
// length must not be negative, since the first byte is read as soon as it is not zero.
int checkDatagram(const std::uint8_t *datagram, int length, bool truncated, ReceivedMessage *msg)
{
    if (length == 0)
        return -1;
    if (datagram[0] != kMagic)
        return -3;
    // The length test comes before the size field is read, so bytes that did not arrive are not
    // looked at. The match must be exact: trailing bytes are refused too.
    if (truncated || length < kHeaderSize || getBe16(datagram + 2) != length - kHeaderSize)
        return -4;
    msg->type = datagram[1];
    msg->payloadSize = length - kHeaderSize;
    return 0;
}

// Waits for one datagram and copies out its payload. Besides the codes of checkDatagram it returns
// -1 on a timeout or a wake-up, -2 on a socket error and -5 when the payload is larger than the
// buffer; in that case the part that fits is copied and msg->payloadSize still tells the full
// size.
int QRVN_Proto_Recv_ALL(int fd, int waitMs, std::uint8_t *payload, int bufferSize, ReceivedMessage *msg,
                        const platform::Waker *waker)
{
    const platform::WaitResult waited = platform::waitReadable(&fd, 1, waitMs, waker, nullptr);
    if (waited == platform::WaitResult::Timeout || waited == platform::WaitResult::Woken)
        return -1;
    if (waited != platform::WaitResult::Ready)
        return -2;
    std::uint8_t datagram[kMaxDatagram];
    const platform::ReceivedDatagram got = platform::udpReceive(fd, datagram, sizeof datagram);
    if (got.length < 0)
        return -2;
    // Set before the check, so the caller learns the sender even of a datagram that is refused.
    if (got.length > 0)
        msg->from = got.from;
    const int rc = checkDatagram(datagram, got.length, got.truncated, msg);
    if (rc != 0)
        return rc;
    const int copied = std::min(msg->payloadSize, std::max(bufferSize, 0));
    if (copied > 0)
        std::memcpy(payload, datagram + kHeaderSize, static_cast<std::size_t>(copied));
    return msg->payloadSize > bufferSize ? -5 : 0;
}

// Returns how many slots were filled, 0 on a timeout or a wake-up, and -2 on an error. Unlike
// QRVN_Proto_Recv_ALL it does not run checkDatagram, so the caller has to check each slot.
int QRVN_Proto_Recv_Many(int fd, int waitMs, platform::DatagramSlot *slots, int count, const platform::Waker *waker)
{
    const platform::WaitResult waited = platform::waitReadable(&fd, 1, waitMs, waker, nullptr);
    if (waited == platform::WaitResult::Timeout || waited == platform::WaitResult::Woken)
        return 0;
    if (waited != platform::WaitResult::Ready)
        return -2;
    const int n = platform::udpReceiveMany(fd, slots, count);
    return n < 0 ? -2 : n;
}

int setup_listen_port(std::uint16_t port)
{
    int fd = platform::udpCreate();
    if (fd < 0)
        return -1;
    // Address reuse must be set before the bind, because that is when the system tests whether the
    // port is taken. A failure here or at the bind closes the socket, so a negative result leaves
    // the caller nothing to release.
    if (!platform::udpSetReuseAddress(fd, true) || !platform::udpSetBroadcast(fd, true)) {
        platform::udpClose(&fd);
        return -2;
    }
    if (!platform::udpBind(fd, 0, port)) {
        platform::udpClose(&fd);
        return -3;
    }
    return fd;
}

int QRVN_BindPort(int fd, std::uint16_t port, platform::Ipv4Endpoint *bound)
{
    // Port 0 would let the system choose a port, and the port reported below is simply the one
    // asked for, so 0 is refused.
    if (port == 0 || !platform::udpBind(fd, 0, port))
        return -1;
    if (bound) {
        bound->address = 0;
        bound->port = port;
    }
    return port;
}

} // namespace tessline
