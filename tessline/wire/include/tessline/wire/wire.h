// The datagram layout, the records messages share, one sender per message the
// library sends, and the receive check. Every datagram is one message:
// 0xF1, type, 16-bit big-endian payload size, payload.
#pragma once

#include "tessline/wire/did.h"

#include "platform/udp.h"

#include <cstddef>
#include <cstdint>

namespace platform {
class Waker;
}

namespace tessline {

constexpr std::uint8_t kMagic = 0xF1;
constexpr std::uint8_t kDrwMark = 0xD1;
constexpr int kHeaderSize = 4;
constexpr int kMaxDatagram = 1440;
constexpr int kMaxDataBytes = 1024;
constexpr std::uint16_t kLanSearchPort = 32108;

enum MessageType : std::uint8_t {
    MSG_HELLO = 0x00,
    MSG_HELLO_ACK = 0x01,
    MSG_HELLO_TO = 0x02,
    MSG_HELLO_TO_ACK = 0x03,
    MSG_QUERY_DID = 0x08,
    MSG_QUERY_DID_ACK = 0x09,
    MSG_DEV_LGN_ACK = 0x11,
    MSG_DEV_LGN_CRC = 0x12,
    MSG_DEV_LGN_ACK_CRC = 0x13,
    MSG_P2P_REQ = 0x20,
    MSG_P2P_REQ_ACK = 0x21,
    MSG_LAN_SEARCH = 0x30,
    MSG_PUNCH_TO = 0x40,
    MSG_PUNCH_PKT = 0x41,
    MSG_P2P_RDY = 0x42,
    MSG_LIST_REQ1 = 0x67,
    MSG_LIST_REQ_ACK = 0x69,
    MSG_RLY_HELLO = 0x70,
    MSG_RLY_HELLO_ACK = 0x71,
    MSG_RLY_PORT = 0x72,
    MSG_RLY_PORT_ACK = 0x73,
    MSG_RLY_REQ = 0x80,
    MSG_RLY_REQ_ACK = 0x81,
    MSG_RLY_TO = 0x82,
    MSG_RLY_PKT = 0x83,
    MSG_RLY_RDY = 0x84,
    MSG_SDEV_RUN = 0x90,
    MSG_SDEV_LGN_ACK = 0x91,
    MSG_SDEV_LGN_CRC = 0x92,
    MSG_DRW = 0xD0,
    MSG_DRW_ACK = 0xD1,
    MSG_ALIVE = 0xE0,
    MSG_ALIVE_ACK = 0xE1,
    MSG_CLOSE = 0xF0,
};

// Fewest payload bytes a handler of this type reads; a shorter message is
// dropped unread. -1 for types the library never handles.
int minimumPayload(std::uint8_t type);

struct st_QRVN_SessionHeader {
    static constexpr int kSize = kHeaderSize;
    std::uint8_t type = 0;
    std::uint16_t payloadSize = 0;
};
void writeHeader(const st_QRVN_SessionHeader &h, std::uint8_t *out);

struct st_QRVN_DeviceID {
    static constexpr int kSize = 20;
    DidParts did;
};
void writeDeviceId(const DidParts &did, std::uint8_t *out);
DidParts readDeviceId(const std::uint8_t *in);
// Prefix and check code compared over 8 characters, and the serial.
bool sameDid(const DidParts &a, const DidParts &b);

// Family 2 big-endian, port little-endian, the address's octets last first.
struct st_QRVN_SockAddr {
    static constexpr int kSize = 16;
    platform::Ipv4Endpoint endpoint;
};
void writeSockAddr(const platform::Ipv4Endpoint &ep, std::uint8_t *out);
platform::Ipv4Endpoint readSockAddr(const std::uint8_t *in);

struct st_QRVN_DrwHeader {
    static constexpr int kSize = 4;
    std::uint8_t channel = 0;
    std::uint16_t indexOrCount = 0;
};
void writeDrwHeader(const st_QRVN_DrwHeader &h, std::uint8_t *out);
// False when the mark is not 0xD1.
bool readDrwHeader(const std::uint8_t *in, st_QRVN_DrwHeader *out);

constexpr int kLoginRecordSize = 40;
void writeLoginRecord(const DidParts &did, std::uint8_t natType, const platform::Ipv4Endpoint &localAddr,
                      std::uint8_t *out);

// Relay addresses a MSG_LIST_REQ_ACK really holds: its count, cut to the payload.
int listReqAckCount(const std::uint8_t *payload, int payloadSize);

// Sends one message; the socket's result (bytes sent or -1).
int sendMessage(int fd, const platform::Ipv4Endpoint &to, std::uint8_t type, const void *payload, int size);

int sendHello(int fd, const platform::Ipv4Endpoint &to);
int sendHelloToAck(int fd, const platform::Ipv4Endpoint &to);
int sendQueryDid(int fd, const platform::Ipv4Endpoint &to, const char *name);
int sendDevLoginCrc(int fd, const platform::Ipv4Endpoint &to, const std::uint8_t *scrambled, int size);
int sendP2PReq(int fd, const platform::Ipv4Endpoint &to, const DidParts &did, const platform::Ipv4Endpoint &local);
int sendLanSearch(int fd, const platform::Ipv4Endpoint &to);
int sendPunchPkt(int fd, const platform::Ipv4Endpoint &to, const DidParts &did);
int sendP2PRdy(int fd, const platform::Ipv4Endpoint &to, const DidParts &did);
int sendListReq1(int fd, const platform::Ipv4Endpoint &to, const DidParts &did);
int sendRlyHello(int fd, const platform::Ipv4Endpoint &to);
int sendRlyPort(int fd, const platform::Ipv4Endpoint &to);
int sendRlyHelloAck(int fd, const platform::Ipv4Endpoint &to);
int sendRlyPortAck(int fd, const platform::Ipv4Endpoint &to, std::uint32_t magicWord, std::uint16_t relayPort);
int sendRlyRdy(int fd, const platform::Ipv4Endpoint &to, const DidParts &did);
int sendRlyReq(int fd, const platform::Ipv4Endpoint &to, const DidParts &did, const platform::Ipv4Endpoint &relay,
               std::uint32_t magicWord);
int sendRlyPkt(int fd, const platform::Ipv4Endpoint &to, std::uint32_t magicWord, const DidParts &did,
               std::uint8_t clientOrDevice);
int sendSdevLoginCrc(int fd, const platform::Ipv4Endpoint &to, const std::uint8_t *scrambled, int size);
int sendDrw(int fd, const platform::Ipv4Endpoint &to, std::uint8_t channel, std::uint16_t index, const void *data,
            int size);
int sendDrwAck(int fd, const platform::Ipv4Endpoint &to, std::uint8_t channel, const std::uint16_t *indexes, int count);
int sendAlive(int fd, const platform::Ipv4Endpoint &to);
int sendAliveAck(int fd, const platform::Ipv4Endpoint &to);
int sendClose(int fd, const platform::Ipv4Endpoint &to);

struct ReceivedMessage {
    platform::Ipv4Endpoint from;
    std::uint8_t type = 0;
    int payloadSize = 0;
};
// Waits up to waitMs (real milliseconds) for one datagram of at most 1440 bytes.
// 0 with the payload copied; -1 nothing arrived (or woken, or empty); -2 wait or
// read failed; -3 bad magic; -4 size field does not match; -5 payload larger
// than the buffer (the buffer is filled).
int QRVN_Proto_Recv_ALL(int fd, int waitMs, std::uint8_t *payload, int bufferSize, ReceivedMessage *msg,
                        const platform::Waker *waker = nullptr);

// Waits up to waitMs (real milliseconds) for the socket to become readable, then
// takes every datagram already queued into the slots, up to count: how many, 0
// when none came (or woken), -2 when the wait or the read failed.
int QRVN_Proto_Recv_Many(int fd, int waitMs, platform::DatagramSlot *slots, int count,
                         const platform::Waker *waker = nullptr);
// The header checks of a received datagram, its first bytes at datagram (at
// least the header's when length allows): 0 with type and payload size, or -1
// (empty), -3 (bad magic), -4 (size field does not match).
int checkDatagram(const std::uint8_t *datagram, int length, bool truncated, ReceivedMessage *msg);

// A socket with address reuse and broadcast, bound to any local address and
// port: the socket, or -1 (none), -2 (an option failed), -3 (bind failed).
int setup_listen_port(std::uint16_t port);

// Binds to any local address and port (0 refused): the port, or -1.
int QRVN_BindPort(int fd, std::uint16_t port, platform::Ipv4Endpoint *bound);

} // namespace tessline
