// The relay phase and the relaying device against the test server on loopback:
// the client, the device and the relaying device live in this one library.
#include "net_detect.h"
#include "relay.h"
#include "server_fixture.h"
#include "session_fixture.h"
#include "tessline/wire/scrambler.h"
#include "tessline/wire/wire.h"

using namespace tessline_test;
using tessline_server::Config;

namespace {

class RelayTest : public ServerTest {
protected:
    // The servers offer only a relay; a second device lends its bandwidth.
    void startRelayOnly(int relayRefuse = 0)
    {
        Config config = standardConfig();
        config.relayOnly = true;
        config.devices[0].relayRefuse = relayRefuse;
        startWith(config);
        ASSERT_EQ(Tessline_Share_Bandwidth(1), 0);
        relayListen_ = listenAsync(kRelayDid);
        device_ = listenAsync(kDeviceDid);
        ASSERT_TRUE(eventually([&] { return server_->deviceOnline(kDeviceDid) && server_->relayOnline(); }, 5000));
    }

    std::shared_future<int> relayListen_;
    std::shared_future<int> device_;
};

} // namespace

TEST_F(RelayTest, SessionThroughTheRelayingDevice)
{
    startRelayOnly();
    platform::Ipv4Endpoint relay;
    ASSERT_TRUE(server_->relayOnline(&relay));
    // Ten direct cycles find nothing, then the relay phase.
    const int client = Tessline_Connect(kDeviceDid, 2, 0);
    ASSERT_GE(client, 0);
    ASSERT_EQ(device_.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const int dev = device_.get();
    ASSERT_GE(dev, 0);
    st_Tessline_SessionInfo ci, di;
    ASSERT_EQ(Tessline_Check(client, &ci), 0);
    ASSERT_EQ(Tessline_Check(dev, &di), 0);
    EXPECT_EQ(ci.ConnectionMode, 1);
    EXPECT_EQ(di.ConnectionMode, 1);
    EXPECT_EQ(di.ClientOrDevice, 1);
    EXPECT_EQ(tessline::relayState(), tessline::RelayForwarding);
    EXPECT_EQ(ntohs(ci.RemoteAddr.sin_port), relay.port);
    // Arranged once, the relay leaves the servers' list.
    EXPECT_FALSE(server_->relayOnline());
    EXPECT_TRUE(echoes(client, dev, pattern(300000, 5)));

    // Sharing switched on again still stops the running relay, and waits for it.
    ASSERT_EQ(Tessline_Share_Bandwidth(1), 0);
    EXPECT_EQ(tessline::relayState(), tessline::RelayIdle);
    ASSERT_TRUE(server_->sendSdevRun(kRelayDid));
    EXPECT_TRUE(eventually([] { return tessline::relayState() == tessline::RelayLoggedIn; }, 2000));
    (void)Tessline_ForceClose(client);
    (void)Tessline_ForceClose(dev);
}

TEST_F(RelayTest, RefusedRelayRequestEndsWithTheServersError)
{
    startRelayOnly(254);
    EXPECT_EQ(Tessline_Connect(kDeviceDid, 2, 0), TESSLINE_ERR_DEVICE_NOT_ONLINE);
}

// The servers list a relay that never answers: each list answer greets it
// again, also once the relay phase asks for lists on its own (past 4 s), until
// the phase runs out.
TEST_F(RelayTest, ARelayThatNeverAnswersIsGreetedUntilThePhaseRunsOut)
{
    startWith(standardConfig());
    LoopbackSocket silentRelay;
    tessline::DidParts did;
    ASSERT_EQ(tessline::QRVN_ParseDid(kRelayDid, &did), 0);
    std::uint8_t plain[tessline::st_QRVN_DeviceID::kSize];
    tessline::writeDeviceId(did, plain);
    std::uint8_t scrambled[sizeof plain + 4];
    const int n = tessline::QRVN_ScramblePacket(plain, sizeof plain, scrambled, sizeof scrambled, kLoginKey);
    ASSERT_GT(n, 0);
    (void)tessline::sendSdevLoginCrc(silentRelay.fd(), platform::Ipv4Endpoint{loopbackAddress(1), 32100}, scrambled, n);
    ASSERT_TRUE(eventually([&] { return server_->relayOnline(); }, 2000));
    // Bits 1 to 4 set: no direct cycle, the relay phase from the start.
    EXPECT_EQ(Tessline_Connect(kDeviceDid, 0x1E, 0), TESSLINE_ERR_TIME_OUT);
    int greetings = 0;
    for (std::vector<std::uint8_t> d = silentRelay.receive(20); !d.empty(); d = silentRelay.receive(20))
        greetings += d.size() >= 4 && d[1] == tessline::MSG_RLY_HELLO;
    EXPECT_GE(received(tessline::MSG_LIST_REQ1), 2 * 3);
    EXPECT_GE(greetings, 2);
}

TEST_F(RelayTest, SdevRunDoesNothingWithoutSharingOrWhileARelayRuns)
{
    startWith(standardConfig());
    auto listen = listenAsync(kRelayDid);
    ASSERT_TRUE(eventually([&] { return server_->deviceOnline(kRelayDid); }, 5000));
    ASSERT_TRUE(server_->sendSdevRun(kRelayDid));
    testsupport::runFor(100);
    EXPECT_EQ(tessline::relayState(), tessline::RelayIdle);
    ASSERT_EQ(Tessline_Share_Bandwidth(1), 0);
    ASSERT_TRUE(server_->sendSdevRun(kRelayDid));
    ASSERT_TRUE(eventually([] { return tessline::relayState() == tessline::RelayLoggedIn; }, 2000));
    // The relay's login reaches all three servers.
    ASSERT_TRUE(eventually([&] { return received(tessline::MSG_SDEV_LGN_CRC) == 3; }, 2000));
    const int logins = received(tessline::MSG_SDEV_LGN_CRC);
    ASSERT_TRUE(server_->sendSdevRun(kRelayDid));
    testsupport::runFor(100);
    // Still the one relay: no second login burst.
    EXPECT_EQ(received(tessline::MSG_SDEV_LGN_CRC), logins);
    ASSERT_EQ(Tessline_Share_Bandwidth(0), 0);
    EXPECT_EQ(tessline::relayState(), tessline::RelayIdle);
}

namespace {

// A hand-driven client and device towards a running relay.
class RelayWire : public RelayTest {
protected:
    void SetUp() override
    {
        RelayTest::SetUp();
        startWith(standardConfig());
        ASSERT_EQ(Tessline_Share_Bandwidth(1), 0);
        relayListen_ = listenAsync(kRelayDid);
        ASSERT_TRUE(eventually([&] { return server_->relayOnline(&relay_); }, 5000));
        ASSERT_EQ(tessline::QRVN_ParseDid(kDeviceDid, &did_), 0);
    }

    // Greets the relay and asks for its port; the MagicWord, or 0.
    std::uint32_t askPort(LoopbackSocket &s)
    {
        (void)tessline::sendRlyHello(s.fd(), relay_);
        if (typeOf(s.receive(500)) != tessline::MSG_RLY_HELLO_ACK)
            return 0;
        (void)tessline::sendRlyPort(s.fd(), relay_);
        const std::vector<std::uint8_t> ack = s.receive(500);
        if (typeOf(ack) != tessline::MSG_RLY_PORT_ACK || ack.size() != 12)
            return 0;
        return std::uint32_t{ack[4]} << 24 | std::uint32_t{ack[5]} << 16 | std::uint32_t{ack[6]} << 8 | ack[7];
    }

    // The servers' MSG_HELLO_TO: the two parties of the relay, the client first,
    // and padding bytes a server may add.
    void nameParties(const LoopbackSocket &client, const LoopbackSocket &device, int padding = 0)
    {
        LoopbackSocket server(loopbackAddress(1));
        std::vector<std::uint8_t> both(32 + static_cast<std::size_t>(padding), 0x5A);
        tessline::writeSockAddr(client.endpoint(), both.data());
        tessline::writeSockAddr(device.endpoint(), both.data() + 16);
        (void)tessline::sendMessage(server.fd(), relay_, tessline::MSG_HELLO_TO, both.data(),
                                    static_cast<int>(both.size()));
    }

    static int typeOf(const std::vector<std::uint8_t> &d) { return d.size() >= 4 ? d[1] : -1; }

    // Messages of one type that arrive within realMs.
    static int count(LoopbackSocket &s, int type, int realMs)
    {
        int n = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
        while (std::chrono::steady_clock::now() < end) {
            const std::vector<std::uint8_t> d = s.receive(20);
            n += typeOf(d) == type;
        }
        return n;
    }

    platform::Ipv4Endpoint relay_;
    tessline::DidParts did_;
};

} // namespace

TEST_F(RelayWire, SecondPortRequestIsNotAnswered)
{
    LoopbackSocket client;
    ASSERT_NE(askPort(client), 0u);
    // The first request was answered four times.
    EXPECT_EQ(count(client, tessline::MSG_RLY_PORT_ACK, 100), 3);
    (void)tessline::sendRlyPort(client.fd(), relay_);
    EXPECT_EQ(count(client, tessline::MSG_RLY_PORT_ACK, 200), 0);
}

TEST_F(RelayWire, SilentPartyGetsReadyEveryFifthIdleWait)
{
    LoopbackSocket client, device, stranger;
    const std::uint32_t word = askPort(client);
    ASSERT_NE(word, 0u);
    nameParties(client, device, 3);
    (void)tessline::sendRlyPkt(client.fd(), relay_, word, did_, 0);
    (void)tessline::sendRlyPkt(device.fd(), relay_, word, did_, 1);
    // Forwarding: the device speaks once, the client stays silent, a third host butts in.
    const std::vector<std::uint8_t> data = {0xF1, 0xE0, 0x00, 0x00};
    device.send(data, relay_);
    stranger.send({0xF1, 0xE1, 0x00, 0x00}, relay_);
    // Until the relay gives up on the silent client and closes: its idle
    // waits are counted on the library's clock, which a loaded machine
    // stretches, so the whole run is read rather than a stretch of time.
    int readiesAfterData = 0, deviceReadies = 0;
    bool forwarded = false, leaked = false, closed = false;
    std::uint8_t whileForwarding = tessline::RelayIdle;
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(testsupport::scaledMs(testsupport::kDefaultWaitMs));
    while (!closed && std::chrono::steady_clock::now() < end) {
        const std::vector<std::uint8_t> d = client.receive(2);
        // What the relay sent after the device's datagram, in order: idle
        // waits are counted from there.
        readiesAfterData += forwarded && typeOf(d) == tessline::MSG_RLY_RDY;
        if (d == data && !forwarded)
            whileForwarding = tessline::relayState();
        forwarded |= d == data;
        leaked |= typeOf(d) == 0xE1;
        closed = typeOf(d) == tessline::MSG_CLOSE;
        deviceReadies += typeOf(device.receive(2)) == tessline::MSG_RLY_RDY;
    }
    ASSERT_TRUE(closed);
    EXPECT_TRUE(forwarded);
    EXPECT_EQ(whileForwarding, tessline::RelayForwarding);
    EXPECT_FALSE(leaked);
    // One every fifth of the 50 idle waits after which the relay gives up.
    EXPECT_EQ(readiesAfterData, 10);
    // The device was heard: only the ready message of the pairing.
    EXPECT_LE(deviceReadies, 1);
}

TEST_F(RelayWire, FailedPairingSendsNoReady)
{
    LoopbackSocket client, device;
    const std::uint32_t word = askPort(client);
    ASSERT_NE(word, 0u);
    nameParties(client, device);
    (void)count(client, tessline::MSG_RLY_PORT_ACK, 20);
    (void)tessline::sendRlyPkt(client.fd(), relay_, word, did_, 0);
    // The device never comes: the pairing runs out after 51 idle waits of the
    // library's sped-up clock; the bound only ends a test that would never see
    // it.
    int readies = 0, closes = 0;
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(testsupport::scaledMs(testsupport::kDefaultWaitMs));
    while (std::chrono::steady_clock::now() < end && tessline::relayState() != tessline::RelayIdle) {
        const std::vector<std::uint8_t> d = client.receive(5);
        readies += typeOf(d) == tessline::MSG_RLY_RDY;
        closes += typeOf(d) == tessline::MSG_CLOSE;
    }
    closes += count(client, tessline::MSG_CLOSE, 50);
    EXPECT_EQ(tessline::relayState(), tessline::RelayIdle);
    EXPECT_EQ(readies, 0);
    EXPECT_EQ(closes, 1);
}

// Hosts the servers did not name hold the word but are never paired: they
// hear nothing, and the named client and device are paired as if they were
// not there.
TEST_F(RelayWire, OnlyThePartiesTheServersNamedArePaired)
{
    LoopbackSocket client, device;
    LoopbackSocket strangerClient(loopbackAddress(7)), strangerDevice(loopbackAddress(8));
    const std::uint32_t word = askPort(client);
    ASSERT_NE(word, 0u);
    (void)count(client, tessline::MSG_RLY_PORT_ACK, 20);
    // Before the servers named anyone, and after.
    (void)tessline::sendRlyPkt(strangerClient.fd(), relay_, word, did_, 0);
    (void)tessline::sendRlyPkt(strangerDevice.fd(), relay_, word, did_, 1);
    nameParties(client, device);
    (void)tessline::sendRlyPkt(strangerDevice.fd(), relay_, word, did_, 1);
    (void)tessline::sendRlyPkt(strangerClient.fd(), relay_, word, did_, 0);
    (void)tessline::sendRlyPkt(client.fd(), relay_, word, did_, 0);
    (void)tessline::sendRlyPkt(device.fd(), relay_, word, did_, 1);
    // Paired: each named party gets the ready message, and data flows between them.
    const auto readyAt = [](LoopbackSocket &s) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
        while (std::chrono::steady_clock::now() < end) {
            if (typeOf(s.receive(20)) == tessline::MSG_RLY_RDY)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(readyAt(client));
    EXPECT_TRUE(readyAt(device));
    const std::vector<std::uint8_t> data = {0xF1, 0xE0, 0x00, 0x00};
    device.send(data, relay_);
    bool forwarded = false;
    for (int i = 0; i < 50 && !forwarded; ++i)
        forwarded = client.receive(20) == data;
    EXPECT_TRUE(forwarded);
    for (LoopbackSocket *s : {&strangerClient, &strangerDevice})
        EXPECT_TRUE(s->receive(50).empty());
    EXPECT_EQ(tessline::relayState(), tessline::RelayForwarding);
}

// A third host sending all the time holds the relay no longer than silence
// would, while it waits for its pair and once it forwards.
class RelayStranger : public RelayWire, public ::testing::WithParamInterface<bool> {};

TEST_P(RelayStranger, AStrangersStreamDoesNotHoldTheRelay)
{
    const bool paired = GetParam();
    LoopbackSocket client, device, stranger;
    const std::uint32_t word = askPort(client);
    ASSERT_NE(word, 0u);
    nameParties(client, device);
    (void)tessline::sendRlyPkt(client.fd(), relay_, word, did_, 0);
    if (paired)
        (void)tessline::sendRlyPkt(device.fd(), relay_, word, did_, 1);
    // About 51 idle waits of 100 ms on the library's clock, with room for a loaded machine.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(4 * 5100 / kServerTimeScale + 500);
    while (std::chrono::steady_clock::now() < end && tessline::relayState() != tessline::RelayIdle) {
        stranger.send({0xF1, 0xE1, 0x00, 0x00}, relay_);
        (void)client.receive(1);
    }
    EXPECT_EQ(tessline::relayState(), tessline::RelayIdle);
}

INSTANTIATE_TEST_SUITE_P(Phases, RelayStranger, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "Forwarding" : "Pairing"; });
