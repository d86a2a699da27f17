// Forged and malformed control messages against a connect and a listen that
// are still being set up: none of them changes the session, the login status
// or the relay.
#include "relay.h"
#include "server_fixture.h"
#include "session_fixture.h"
#include "tessline/wire/wire.h"

#include <cstring>

using namespace tessline_test;
using tessline::DidParts;

namespace {

constexpr int kSlowScale = 2;

struct Forged {
    const char *name;
    std::uint8_t type;
    std::vector<std::uint8_t> payload;
    bool toDevice; // else to the client
};

std::vector<std::uint8_t> didPayload()
{
    DidParts did;
    EXPECT_EQ(tessline::QRVN_ParseDid(kDeviceDid, &did), 0);
    std::vector<std::uint8_t> p(20);
    tessline::writeDeviceId(did, p.data());
    return p;
}

std::vector<std::uint8_t> addrPayload(const platform::Ipv4Endpoint &ep)
{
    std::vector<std::uint8_t> p(16);
    tessline::writeSockAddr(ep, p.data());
    return p;
}

// A client and a device in setup against a silent server, sharing bandwidth.
class Setup : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        tessline::setTimeScale(kSlowScale);
        startWith(standardConfig());
        // Detection done beforehand, so both calls start at once.
        st_Tessline_NetInfo info;
        ASSERT_EQ(Tessline_NetworkDetect(&info, 0), 0);
        server_->setSilent(true);
        ASSERT_EQ(Tessline_Share_Bandwidth(1), 0);
        device_ = listenAsync(kDeviceDid);
        client_ = connectAsync(kDeviceDid, 0);
        ASSERT_TRUE(eventually([&] { return portOf(0) && portOf(1); }, 8000));
    }

    // The bound port of the session in setup with this role, 0 while there is none.
    static std::uint16_t portOf(std::uint8_t role, int *slot = nullptr)
    {
        platform::Locker lock(tessline::sessionMutex());
        for (int i = 0; i < tessline::kSessionCount; ++i) {
            const tessline::Session &s = tessline::gSession[i];
            if (s.Skt.load() >= 0 && s.ClientOrDevice == role && s.MyLocalAddr.port) {
                if (slot)
                    *slot = i;
                return s.MyLocalAddr.port;
            }
        }
        return 0;
    }

    // Everything a forged message could have moved.
    void expectUntouched(LoopbackSocket &watcher)
    {
        int c = -1, d = -1;
        portOf(0, &c);
        portOf(1, &d);
        ASSERT_GE(c, 0);
        ASSERT_GE(d, 0);
        const tessline::Session &client = tessline::gSession[c];
        const tessline::Session &device = tessline::gSession[d];
        EXPECT_EQ(client.bSessionReady.load(), 0);
        EXPECT_EQ(device.bSessionReady.load(), 0);
        EXPECT_EQ(client.P2PReqResult.load(), 1);
        EXPECT_EQ(client.MyWanAddr.address, 0u);
        EXPECT_EQ(device.LoginResult.load(), 1);
        EXPECT_EQ(tessline::library().lastLoginTime.load(), 0u);
        char status = 1;
        EXPECT_EQ(Tessline_LoginStatus_Check(&status), 0);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(tessline::relayState(), tessline::RelayIdle);
        EXPECT_EQ(client_.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
        EXPECT_EQ(device_.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
        // No punch, ready message or answer went anywhere it was lured to.
        EXPECT_TRUE(watcher.receive(50).empty());
    }

    void sendForged(LoopbackSocket &from, std::uint8_t type, const std::vector<std::uint8_t> &payload, bool toDevice)
    {
        const platform::Ipv4Endpoint to = loopback(portOf(toDevice ? 1 : 0));
        for (int i = 0; i < 3; ++i)
            (void)tessline::sendMessage(from.fd(), to, type, payload.data(), static_cast<int>(payload.size()));
        // Whatever the forgeries would set off happens in this window.
        testsupport::runFor(100);
    }

    std::shared_future<int> device_;
    std::shared_future<int> client_;
};

class Spoofing : public Setup, public ::testing::WithParamInterface<Forged> {};

} // namespace

// Each from 127.0.0.1: neither the servers (127.x.y.1 to .3) nor the other end.
TEST_P(Spoofing, ForgedMessageChangesNothing)
{
    LoopbackSocket attacker;
    const Forged &f = GetParam();
    std::vector<std::uint8_t> payload = f.payload;
    // Lures name the attacker's own socket.
    if (f.type == tessline::MSG_PUNCH_TO || f.type == tessline::MSG_HELLO_ACK)
        payload = addrPayload(attacker.endpoint());
    sendForged(attacker, f.type, payload, f.toDevice);
    expectUntouched(attacker);
}

INSTANTIATE_TEST_SUITE_P(Loopback, Spoofing,
                         ::testing::Values(Forged{"HelloAck", tessline::MSG_HELLO_ACK, {}, false},
                                           Forged{"P2PReqAck255", tessline::MSG_P2P_REQ_ACK, {255}, false},
                                           Forged{"PunchToClient", tessline::MSG_PUNCH_TO, {}, false},
                                           Forged{"PunchToDevice", tessline::MSG_PUNCH_TO, {}, true},
                                           Forged{"PunchPktToClient", tessline::MSG_PUNCH_PKT, didPayload(), false},
                                           Forged{"PunchPktToDevice", tessline::MSG_PUNCH_PKT, didPayload(), true},
                                           Forged{"P2PRdy", tessline::MSG_P2P_RDY, didPayload(), false},
                                           Forged{"RlyRdyToClient", tessline::MSG_RLY_RDY, didPayload(), false},
                                           Forged{"RlyRdyToDevice", tessline::MSG_RLY_RDY, didPayload(), true},
                                           Forged{"DevLoginAck", tessline::MSG_DEV_LGN_ACK, {0}, true},
                                           Forged{"DevLoginAck255", tessline::MSG_DEV_LGN_ACK, {255}, true},
                                           Forged{"SdevRun", tessline::MSG_SDEV_RUN, {}, true}),
                         [](const ::testing::TestParamInfo<Forged> &i) { return std::string(i.param.name); });

namespace {

struct Malformed {
    std::uint8_t type;
    int size;
};

class Payloads : public Setup, public ::testing::WithParamInterface<Malformed> {};

std::vector<Malformed> malformedTable()
{
    // Short records of every control message a session in setup reads, and datagrams
    // past the receive buffer. A longer record is read and its rest ignored.
    const std::vector<std::pair<std::uint8_t, int>> records = {
        {tessline::MSG_HELLO_ACK, 16},   {tessline::MSG_DEV_LGN_ACK, 1},  {tessline::MSG_DEV_LGN_ACK_CRC, 5},
        {tessline::MSG_P2P_REQ_ACK, 1},  {tessline::MSG_PUNCH_TO, 16},    {tessline::MSG_PUNCH_PKT, 20},
        {tessline::MSG_P2P_RDY, 20},     {tessline::MSG_LIST_REQ_ACK, 4}, {tessline::MSG_RLY_HELLO_ACK, 0},
        {tessline::MSG_RLY_PORT_ACK, 8}, {tessline::MSG_RLY_REQ_ACK, 1},  {tessline::MSG_RLY_TO, 20},
        {tessline::MSG_RLY_RDY, 20},     {tessline::MSG_SDEV_RUN, -1}};
    std::vector<Malformed> out;
    for (const auto &[type, size] : records) {
        if (size > 0)
            out.push_back({type, size - 1});
        // Past the receive buffer.
        out.push_back({type, 1300});
    }
    return out;
}

} // namespace

// From one of the servers' addresses, so only the size can stop them.
TEST_P(Payloads, DroppedWithoutEffect)
{
    const Malformed &m = GetParam();
    const int fd = platform::udpCreate();
    ASSERT_TRUE(platform::udpBind(fd, loopbackAddress(1), 0));
    LoopbackSocket watcher;
    // Every byte names the watcher where an address is read, and the session's DID where one is.
    std::vector<std::uint8_t> payload(static_cast<std::size_t>(m.size), 0);
    const std::vector<std::uint8_t> addr = addrPayload(watcher.endpoint());
    const std::vector<std::uint8_t> did = didPayload();
    const std::vector<std::uint8_t> &fill =
        m.type == tessline::MSG_PUNCH_TO || m.type == tessline::MSG_HELLO_ACK || m.type == tessline::MSG_RLY_TO ? addr
                                                                                                                : did;
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = fill[i % fill.size()];
    for (bool toDevice : {false, true}) {
        const platform::Ipv4Endpoint to = loopback(portOf(toDevice ? 1 : 0));
        for (int i = 0; i < 3; ++i)
            (void)tessline::sendMessage(fd, to, m.type, payload.data(), static_cast<int>(payload.size()));
    }
    // Whatever the forgeries would set off happens in this window.
    testsupport::runFor(100);
    int closing = fd;
    platform::udpClose(&closing);
    expectUntouched(watcher);
}

INSTANTIATE_TEST_SUITE_P(Loopback, Payloads, ::testing::ValuesIn(malformedTable()),
                         [](const ::testing::TestParamInfo<Malformed> &i) {
                             char name[32];
                             std::snprintf(name, sizeof name, "Type%02X_Size%d", i.param.type, i.param.size);
                             return std::string(name);
                         });

// Records with bytes after them, from the servers and from the other end: each
// is read and the rest ignored, so both ends can still be made ready.
TEST_F(Setup, PaddedRecordsAreReadAndTheirRestIgnored)
{
    LoopbackSocket server(loopbackAddress(1));
    LoopbackSocket peer;
    const auto padded = [](std::vector<std::uint8_t> record) {
        record.insert(record.end(), {0xA5, 0x5A, 0x00});
        return record;
    };
    // Waits for a datagram of this type at the peer.
    const auto arrives = [&](std::uint8_t type) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
        while (std::chrono::steady_clock::now() < end) {
            const std::vector<std::uint8_t> d = peer.receive(20);
            if (d.size() >= 4 && d[1] == type)
                return true;
        }
        return false;
    };
    for (const std::uint8_t role : std::initializer_list<std::uint8_t>{0, 1}) {
        int slot = -1;
        const platform::Ipv4Endpoint to = loopback(portOf(role, &slot));
        ASSERT_GE(slot, 0);
        // The servers' relay arrangement: the peer plays the relay.
        std::vector<std::uint8_t> rlyTo = addrPayload(peer.endpoint());
        rlyTo.insert(rlyTo.end(), {0x12, 0x34, 0x56, 0x78});
        rlyTo = padded(rlyTo);
        (void)tessline::sendMessage(server.fd(), to, tessline::MSG_RLY_TO, rlyTo.data(),
                                    static_cast<int>(rlyTo.size()));
        EXPECT_TRUE(arrives(tessline::MSG_RLY_PKT)) << int{role};
        // The servers' punch order names the peer; the peer answers as the other end would.
        const std::vector<std::uint8_t> punchTo = padded(addrPayload(peer.endpoint()));
        (void)tessline::sendMessage(server.fd(), to, tessline::MSG_PUNCH_TO, punchTo.data(),
                                    static_cast<int>(punchTo.size()));
        ASSERT_TRUE(arrives(tessline::MSG_PUNCH_PKT)) << int{role};
        const std::vector<std::uint8_t> did = padded(didPayload());
        (void)tessline::sendMessage(peer.fd(), to, role == 0 ? tessline::MSG_P2P_RDY : tessline::MSG_PUNCH_PKT,
                                    did.data(), static_cast<int>(did.size()));
        EXPECT_TRUE(eventually([&] { return tessline::gSession[slot].bSessionReady.load() != 0; }, 2000)) << int{role};
        const std::shared_future<int> &call = role == 0 ? client_ : device_;
        ASSERT_EQ(call.wait_for(std::chrono::seconds(5)), std::future_status::ready) << int{role};
        EXPECT_EQ(call.get(), slot);
        while (!peer.receive(50).empty()) {
        }
    }
}
