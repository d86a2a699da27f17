// Detection, connect and listen against the test server on loopback.
#include "connect_listen.h"
#include "net_detect.h"
#include "server_fixture.h"
#include "session_fixture.h"
#include "tessline/wire/wire.h"

#include "platform/udp.h"

#include <cstring>

using namespace tessline_test;
using tessline_server::Config;

namespace {

// One row of the detection test: what the server is set up to report and the NAT type the library
// must conclude from it.
struct DetectCase {
    const char *name;
    int servers;                    // how many answer
    std::vector<std::uint16_t> wan; // reported WAN ports
    std::uint16_t secondPort;
    int natType;
};

// Combines the server fixture with a parameter, so each row runs with a fresh fixture object.
class Detection : public ServerTest, public ::testing::WithParamInterface<DetectCase> {};

} // namespace

TEST_P(Detection, NatTypeFromTheAnswers)
{
    const DetectCase &c = GetParam();
    Config config = standardConfig();
    // The address list is cut to the number of servers that should answer; with 0 none is left to
    // reply.
    config.addresses.resize(static_cast<std::size_t>(c.servers));
    config.wanPort = c.wan;
    config.secondPort = c.secondPort;
    // The server is built by hand here because the library must be given three addresses even when
    // fewer of them are served.
    server_ = std::make_unique<tessline_server::Server>(config);
    ASSERT_TRUE(server_->start());
    // The library always names three servers; the silent ones simply do not exist.
    ASSERT_EQ(Tessline_Initialize(namesOf({loopbackAddress(1), loopbackAddress(2), loopbackAddress(3)}).c_str()), 0);

    st_Tessline_NetInfo info;
    // A non-zero fill makes sure that the zeros and address texts checked below were written by
    // the call and not left over from the declaration.
    std::memset(&info, 0x55, sizeof info);
    ASSERT_EQ(Tessline_NetworkDetect(&info, 0), 0);
    EXPECT_EQ(info.NATType, c.natType);
    // Names count as resolved even in the row where no server answers, and the call itself still
    // returns 0. Only the fields that follow tell whether there was an answer.
    EXPECT_EQ(info.ServerNamesResolved, 1);
    const bool answered = c.servers > 0;
    EXPECT_EQ(info.InternetReachable, answered ? 1 : 0);
    EXPECT_EQ(info.ServerAnswered, answered ? 1 : 0);
    EXPECT_STREQ(info.MyLanIP, answered ? "127.0.0.1" : "0.0.0.0");
    EXPECT_STREQ(info.MyWanIP, answered ? "127.0.0.1" : "0.0.0.0");
    // The result is kept in the library's state as well as handed to the caller, together with the
    // time of the detection.
    EXPECT_EQ(tessline::library().netInfo.NATType, c.natType);
    EXPECT_NE(tessline::library().lastDetectionTime, 0u);
}

// Equal WAN ports from three servers give type 2 and differing ones give 3. One answer leaves
// nothing to compare and gives 0, unless a second port is set, which gives 1. No answer also gives
// 0, so 0 does not by itself mean that the network is down.
INSTANTIATE_TEST_SUITE_P(Loopback, Detection,
                         ::testing::Values(DetectCase{"SameWanPort", 3, {40000, 40000, 40000}, 0, 2},
                                           DetectCase{"DifferentWanPorts", 3, {40000, 40001, 40002}, 0, 3},
                                           DetectCase{"OneAnswer", 1, {40000}, 0, 0},
                                           DetectCase{"SecondPortAnswer", 1, {40000}, 32199, 1},
                                           DetectCase{"NoServer", 0, {}, 0, 0}),
                         [](const ::testing::TestParamInfo<DetectCase> &i) { return std::string(i.param.name); });

TEST_F(ServerTest, DetectionArguments)
{
    // The same null argument is used before and after the start. The first result shows that the
    // check for a started library comes ahead of the check of the arguments.
    EXPECT_EQ(Tessline_NetworkDetect(nullptr, 0), TESSLINE_ERR_NOT_INITIALIZED);
    startWith(standardConfig());
    EXPECT_EQ(Tessline_NetworkDetect(nullptr, 0), TESSLINE_ERR_INVALID_PARAMETER);
    EXPECT_EQ(Tessline_NetworkDetectByServer(nullptr, 0, ""), TESSLINE_ERR_INVALID_PARAMETER);
    // By another string the library's own addresses stay as they were.
    st_Tessline_NetInfo info;
    ASSERT_EQ(Tessline_NetworkDetectByServer(&info, 0, namesOf({loopbackAddress(1)}).c_str()), 0);
    EXPECT_EQ(info.ServerAnswered, 1);
    // The address is still zero after the start and after a detection by another string. The
    // library's own detection two lines down is what fills it in.
    EXPECT_EQ(tessline::library().serverAddrs[0].address, 0u);
    ASSERT_EQ(Tessline_NetworkDetect(&info, 0), 0);
    // Index 2 belongs to the third name, so the addresses keep the order of the server string.
    EXPECT_EQ(tessline::library().serverAddrs[2].address, loopbackAddress(3));
}

TEST_F(ServerTest, PortRange)
{
    // Before and without Tessline_Initialize.
    EXPECT_EQ(Tessline_SetP2PPortRange(20000, 20127), TESSLINE_ERR_INVALID_PARAMETER);
    EXPECT_EQ(Tessline_SetP2PPortRange(30000, 20000), TESSLINE_ERR_INVALID_PARAMETER);
    // The ends must lie at least 128 apart: 20127 - 20000 = 127 is refused and 20128 - 20000 = 128
    // is taken. A range given backwards is refused too.
    EXPECT_EQ(Tessline_SetP2PPortRange(20000, 20128), 0);
    std::vector<int> ports;
    std::vector<int> sockets;
    for (int i = 0; i < 3; ++i) {
        // Port 0 asks the library to choose from its range. The sockets stay open until the ports
        // have been compared, so that no port is freed and used twice.
        const int fd = tessline::bindLocalSocket(0);
        ASSERT_GE(fd, 0);
        sockets.push_back(fd);
        ports.push_back(platform::udpLocalPort(fd));
    }
    EXPECT_EQ(ports, (std::vector<int>{20000, 20001, 20002}));
    for (int fd : sockets)
        platform::udpClose(&fd);
    // A refused range leaves the next port alone.
    EXPECT_EQ(Tessline_SetP2PPortRange(1, 2), TESSLINE_ERR_INVALID_PARAMETER);
    // The three binds used 20000 to 20002, so 20003 shows that the refused call did not restart
    // the count.
    EXPECT_EQ(tessline::QRVN_NextLocalPort(), 20003);
}

TEST_F(ServerTest, NextLocalPortWrapsInsideTheRange)
{
    ASSERT_EQ(Tessline_SetP2PPortRange(20000, 20200), 0);
    // portNext holds the port before the one to be given out: 20199 yields 20200. The upper end of
    // the range is used itself, and the call after it starts again at 20000.
    tessline::library().portNext = 20199;
    EXPECT_EQ(tessline::QRVN_NextLocalPort(), 20200);
    EXPECT_EQ(tessline::QRVN_NextLocalPort(), 20000);
}

TEST_F(ServerTest, QueryDid)
{
    char out[32] = {};
    // Before the start the servers are unknown: the wait runs out.
    EXPECT_EQ(Tessline_QueryDID("front-door", out, sizeof out), TESSLINE_ERR_NOT_INITIALIZED);
    startWith(standardConfig());
    st_Tessline_NetInfo info;
    ASSERT_EQ(Tessline_NetworkDetect(&info, 0), 0);
    ASSERT_EQ(Tessline_QueryDID("front-door", out, sizeof out), 0);
    EXPECT_STREQ(out, kDeviceDid);
    // Six bytes hold five characters and the terminator. A result that does not fit is cut and the
    // call still returns 0, so a caller who needs the full DID must supply enough room.
    char shortOut[6];
    ASSERT_EQ(Tessline_QueryDID("front-door", shortOut, sizeof shortOut), 0);
    EXPECT_STREQ(shortOut, "TEST-");
    // An unknown name gives the same code as a library that was not started; the code alone does
    // not separate the two.
    EXPECT_EQ(Tessline_QueryDID("nobody", out, sizeof out), TESSLINE_ERR_NOT_INITIALIZED);
}

TEST_F(ServerTest, HolePunching)
{
    startWith(standardConfig());
    // Listen blocks until a client arrives, so it runs beside the test and its session handle
    // comes back through the future.
    auto device = listenAsync(kDeviceDid);
    // The device has to be logged in before the connect begins, or the result would depend on
    // which of the two is faster.
    ASSERT_TRUE(eventually([&] { return server_->deviceOnline(kDeviceDid); }, 5000));
    const int client = Tessline_Connect(kDeviceDid, 0, 0);
    ASSERT_GE(client, 0);
    // The wait has a limit because get() on its own would block without one if the listen failed
    // to finish.
    ASSERT_EQ(device.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const int dev = device.get();
    ASSERT_GE(dev, 0);
    st_Tessline_SessionInfo ci, di;
    ASSERT_EQ(Tessline_Check(client, &ci), 0);
    ASSERT_EQ(Tessline_Check(dev, &di), 0);
    EXPECT_EQ(ci.ConnectionMode, 0);
    EXPECT_EQ(di.ConnectionMode, 0);
    EXPECT_EQ(ci.ClientOrDevice, 0);
    EXPECT_EQ(di.ClientOrDevice, 1);
    EXPECT_STREQ(ci.DID, kDeviceDid);
    EXPECT_STREQ(di.DID, kDeviceDid);
    // The client's peer port is the device's own local port, so the client sends straight to the
    // device and not to an address in between.
    EXPECT_EQ(ntohs(ci.RemoteAddr.sin_port), ntohs(di.MyLocalAddr.sin_port));
    EXPECT_TRUE(echoes(client, dev, pattern(200000, 3)));
    EXPECT_EQ(Tessline_ForceClose(client), 0);
    EXPECT_EQ(Tessline_ForceClose(dev), 0);
}

namespace {

// The code with which the server refuses a device, and what each of the two calls must make of it.
struct RefusalCase {
    int code;
    int connectResult;
    int listenResult;
};

class Refusal : public ServerTest, public ::testing::WithParamInterface<RefusalCase> {};

} // namespace

TEST_P(Refusal, ConnectAndListen)
{
    const RefusalCase &c = GetParam();
    Config config = standardConfig();
    config.devices[0].refuse = c.code;
    startWith(config);
    // The listen can run on the test's own thread: with these codes it ends by itself, either on
    // the refusal or when its time runs out.
    EXPECT_EQ(Tessline_Listen(kDeviceDid, 600, 0, 1, "k:secret-key"), c.listenResult);
    EXPECT_EQ(Tessline_Connect(kDeviceDid, 0, 0), c.connectResult);
    // Every slot is free again.
    for (int i = 0; i < tessline::kSessionCount; ++i)
        EXPECT_EQ(tessline::gSession[i].Skt.load(), tessline::kSlotFree) << i;
}

// Codes 253 and 255 give both calls the same error. Code 254 depends on the side: a connect learns
// that the device is not online, a listen that its ID is out of date. Codes 200 and 128 have no
// error of their own, and both calls end with the time-out.
INSTANTIATE_TEST_SUITE_P(
    Loopback, Refusal,
    ::testing::Values(RefusalCase{253, TESSLINE_ERR_INVALID_PREFIX, TESSLINE_ERR_INVALID_PREFIX},
                      RefusalCase{254, TESSLINE_ERR_DEVICE_NOT_ONLINE, TESSLINE_ERR_ID_OUT_OF_DATE},
                      RefusalCase{255, TESSLINE_ERR_INVALID_ID, TESSLINE_ERR_INVALID_ID},
                      RefusalCase{200, TESSLINE_ERR_TIME_OUT, TESSLINE_ERR_TIME_OUT},
                      RefusalCase{128, TESSLINE_ERR_TIME_OUT, TESSLINE_ERR_TIME_OUT}),
    [](const ::testing::TestParamInfo<RefusalCase> &i) { return "Code" + std::to_string(i.param.code); });

TEST_F(ServerTest, UnknownDevicesAndPrefixes)
{
    startWith(standardConfig());
    // A known prefix with an unknown serial gives INVALID_ID, while an unknown prefix has its own
    // code. The malformed "1BAD" shares INVALID_ID with the unknown device.
    EXPECT_EQ(Tessline_Connect("TEST-000999-ZZZ", 0, 0), TESSLINE_ERR_INVALID_ID);
    EXPECT_EQ(Tessline_Connect("NOPE-000101-ABCDE", 0, 0), TESSLINE_ERR_INVALID_PREFIX);
    EXPECT_EQ(Tessline_Connect("1BAD", 0, 0), TESSLINE_ERR_INVALID_ID);
}

TEST_F(ServerTest, LoginStatus)
{
    // The starting value 7 is neither of the two answers, so the 0 expected after the start must
    // have been written by the call.
    char status = 7;
    EXPECT_EQ(Tessline_LoginStatus_Check(&status), TESSLINE_ERR_NOT_INITIALIZED);
    startWith(standardConfig());
    EXPECT_EQ(Tessline_LoginStatus_Check(nullptr), TESSLINE_ERR_INVALID_PARAMETER);
    ASSERT_EQ(Tessline_LoginStatus_Check(&status), 0);
    EXPECT_EQ(status, 0);
    auto device = listenAsync(kDeviceDid);
    ASSERT_TRUE(eventually([&] { return Tessline_LoginStatus_Check(&status) == 0 && status == 1; }, 5000));
    // The listen is ended and its result collected before lastLoginTime is read, so that no
    // further login can move the time the rest of the test counts from.
    ASSERT_EQ(Tessline_Listen_Break(), 0);
    EXPECT_EQ(device.get(), TESSLINE_ERR_LISTEN_BROKEN);
    // Sixty seconds after the last login the status still says logged in, a
    // second later it no longer does. A read counts only when the whole call
    // fell in that second, which the sped-up clock makes short.
    const std::uint32_t last = tessline::library().lastLoginTime;
    int readsInTheLastSecond = 0;
    ASSERT_TRUE(eventually(
        [&] {
            // The age is taken before and after the call. If it was at least 60 before and still
            // under 61 after, the read lay wholly within second 60 and must say 1. Other reads are
            // ignored, and polling stops once the age was 61 before the call.
            const std::uint32_t before = tessline::nowSeconds() - last;
            char read = 9;
            const int rc = Tessline_LoginStatus_Check(&read);
            if (before >= 60 && tessline::nowSeconds() - last < 61) {
                EXPECT_EQ(rc, 0);
                EXPECT_EQ(read, 1);
                ++readsInTheLastSecond;
            }
            return before >= 61;
        },
        10000));
    // Without this check the test would pass even if no read had hit the second in question.
    EXPECT_GT(readsInTheLastSecond, 0);
    ASSERT_EQ(Tessline_LoginStatus_Check(&status), 0);
    EXPECT_EQ(status, 0);
}

TEST_F(ServerTest, WrongLoginKeyIsNoLogin)
{
    startWith(standardConfig());
    // The key differs from the "k:secret-key" used by the other listens, so the login messages go
    // out but the server does not accept them.
    auto device = listenAsync(kDeviceDid, 600, 1, "k:other-key");
    // Several login messages must have arrived before the status is read. Otherwise a 0 could
    // simply mean that no login had been tried yet.
    ASSERT_TRUE(eventually([&] { return received(tessline::MSG_DEV_LGN_CRC) >= 3; }, 5000));
    char status = 1;
    ASSERT_EQ(Tessline_LoginStatus_Check(&status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(server_->deviceOnline(kDeviceDid));
}

TEST_F(ServerTest, ListenTimeoutBounds)
{
    startWith(standardConfig());
    // 59 is refused and 60 is accepted below, which makes 60 the shortest wait. 86401 is one
    // second more than a day.
    EXPECT_EQ(Tessline_Listen(kDeviceDid, 59, 0, 1, ""), TESSLINE_ERR_INVALID_PARAMETER);
    EXPECT_EQ(Tessline_Listen(kDeviceDid, 86401, 0, 1, ""), TESSLINE_ERR_INVALID_PARAMETER);
    // Sixty seconds pass (scaled) and the wait ends without a client.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Tessline_Listen(kDeviceDid, 60, 0, 1, "k:secret-key"), TESSLINE_ERR_TIME_OUT);
    const auto took = std::chrono::steady_clock::now() - start;
    // The sixty seconds are divided by the time scale, less 200 ms of tolerance: a scale of 20,
    // for example, would require at least 3000 - 200 = 2800 ms. Only a lower bound is checked, so
    // a slow machine does not fail the test.
    EXPECT_GE(took, std::chrono::milliseconds(60000 / kServerTimeScale - 200));
}

TEST_F(ServerTest, ConnectOnABusyPortFails)
{
    startWith(standardConfig());
    st_Tessline_NetInfo info;
    // Detection succeeds first, so the servers are known and the failure that follows comes from
    // the socket.
    ASSERT_EQ(Tessline_NetworkDetect(&info, 0), 0);
    LoopbackSocket busy;
    // The last argument names a fixed local port, and busy already holds it. Unlike with 0, the
    // library does not move on to another port.
    EXPECT_EQ(Tessline_Connect(kDeviceDid, 0, busy.endpoint().port), TESSLINE_ERR_SOCKET_FAILED);
    // The failure comes after the call has begun, so any session slot it took must have been given
    // back.
    for (int i = 0; i < tessline::kSessionCount; ++i)
        EXPECT_EQ(tessline::gSession[i].Skt.load(), tessline::kSlotFree) << i;
}

TEST_F(ServerTest, SecondConnectByServerResolvesNothing)
{
    Config config = standardConfig();
    // Refusing the device gives both connects the same definite end, leaving the resolve count as
    // the thing that can differ.
    config.devices[0].refuse = 255;
    startWith(config);
    // The same servers, named in another order: another string than the library's.
    const std::string other = namesOf({loopbackAddress(2), loopbackAddress(1), loopbackAddress(3)});
    EXPECT_EQ(Tessline_ConnectByServer(kDeviceDid, 0, 0, other.c_str()), TESSLINE_ERR_INVALID_ID);
    const int afterFirst = tessline::resolveCount();
    EXPECT_EQ(Tessline_ConnectByServer(kDeviceDid, 0, 0, other.c_str()), TESSLINE_ERR_INVALID_ID);
    // An unchanged count means that the addresses found for this string were kept and used again
    // by the second connect.
    EXPECT_EQ(tessline::resolveCount(), afterFirst);
}

namespace {

struct FlagsCase {
    int flags;
    // The rows give one request per server for every five cycles: 10 cycles make 2, 20 make 4 and
    // 45 make 9. Only bits 1-4 count, so 0xE2, which is 0x02 with the three top bits set, behaves
    // like 2.
    int requestsPerServer; // MSG_P2P_REQ each server sees before the relay phase
};

class Flags : public ServerTest, public ::testing::WithParamInterface<FlagsCase> {};

} // namespace

TEST_P(Flags, DirectCyclesAsTheServerSeesThem)
{
    Config config = standardConfig();
    startWith(config);
    st_Tessline_NetInfo info;
    // Detection has to come before the servers fall silent, while they can still answer. Clearing
    // the log afterwards removes its messages from the count.
    ASSERT_EQ(Tessline_NetworkDetect(&info, 0), 0);
    server_->setSilent(true);
    server_->clearLog();
    EXPECT_EQ(Tessline_Connect(kDeviceDid, static_cast<std::uint8_t>(GetParam().flags), 0), TESSLINE_ERR_TIME_OUT);
    std::vector<std::uint8_t> requests;
    for (const tessline_server::LogEntry &e : server_->log()) {
        // The log mixes both directions and all servers. Keeping what server 0 received gives the
        // count per server, and the hello messages are left out because they are not part of the
        // sequence under test.
        if (!e.sent && e.server == 0 && e.type != tessline::MSG_HELLO)
            requests.push_back(e.type);
    }
    ASSERT_FALSE(requests.empty());
    int p2p = 0;
    // Counts the unbroken run of requests at the start and stops at the first other type. With
    // flags 30 the run is empty and the first entry is already the list request.
    for (std::uint8_t t : requests) {
        if (t != tessline::MSG_P2P_REQ)
            break;
        ++p2p;
    }
    EXPECT_EQ(p2p, GetParam().requestsPerServer);
    // Guards the index below: there must be one more entry after the run.
    ASSERT_LT(static_cast<std::size_t>(p2p), requests.size());
    EXPECT_EQ(requests[static_cast<std::size_t>(p2p)], tessline::MSG_LIST_REQ1);
}

// Bits 1-4 all set: no direct cycle; 2: ten cycles; 4: twenty; 0: forty-five.
INSTANTIATE_TEST_SUITE_P(Loopback, Flags,
                         ::testing::Values(FlagsCase{30, 0}, FlagsCase{2, 2}, FlagsCase{4, 4}, FlagsCase{0, 9},
                                           FlagsCase{0xE2, 2}),
                         [](const ::testing::TestParamInfo<FlagsCase> &i) {
                             return "Flags" + std::to_string(i.param.flags);
                         });

TEST_F(ServerTest, ConnectBreakReachesEveryRunningConnect)
{
    startWith(standardConfig());
    // Silent servers keep the connects from finishing by themselves, so an early end can only come
    // from the break.
    server_->setSilent(true);
    st_Tessline_NetInfo info;
    ASSERT_EQ(Tessline_NetworkDetect(&info, 0), 0);
    auto first = connectAsync(kDeviceDid, 0);
    ASSERT_TRUE(eventually([&] { return received(tessline::MSG_P2P_REQ) >= 3; }, 5000));
    ASSERT_EQ(Tessline_Connect_Break(), 0);
    const auto broke = std::chrono::steady_clock::now();
    // Started right after the break, possibly while the first connect is still winding down. A
    // break that merely left a flag set would stop this one too.
    auto second = connectAsync(kDeviceDid, 0);
    ASSERT_EQ(first.wait_for(std::chrono::milliseconds(200)), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - broke, std::chrono::milliseconds(200));
    EXPECT_EQ(first.get(), TESSLINE_ERR_CONNECT_BROKEN);
    // The connect that started after the break runs on.
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    ASSERT_EQ(Tessline_Connect_Break(), 0);
    ASSERT_EQ(second.wait_for(std::chrono::milliseconds(200)), std::future_status::ready);
    EXPECT_EQ(second.get(), TESSLINE_ERR_CONNECT_BROKEN);
}

TEST_F(ServerTest, ListenBreakReachesEveryRunningListen)
{
    startWith(standardConfig());
    auto first = listenAsync(kDeviceDid);
    ASSERT_TRUE(eventually([&] { return server_->deviceOnline(kDeviceDid); }, 5000));
    ASSERT_EQ(Tessline_Listen_Break(), 0);
    // The break also clears the stored listen timeout. The listen started next still runs on, so a
    // zero left here does not end later calls.
    EXPECT_EQ(tessline::library().listenTimeoutSec.load(), 0u);
    const auto broke = std::chrono::steady_clock::now();
    auto second = listenAsync(kDeviceDid);
    ASSERT_EQ(first.wait_for(std::chrono::milliseconds(200)), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - broke, std::chrono::milliseconds(200));
    EXPECT_EQ(first.get(), TESSLINE_ERR_LISTEN_BROKEN);
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    ASSERT_EQ(Tessline_Listen_Break(), 0);
    ASSERT_EQ(second.wait_for(std::chrono::milliseconds(200)), std::future_status::ready);
    EXPECT_EQ(second.get(), TESSLINE_ERR_LISTEN_BROKEN);
}

TEST_F(ServerTest, ListenOffTheServersSendsThemNothing)
{
    startWith(standardConfig());
    // The third argument is passed on as the switch for using the servers; 0 turns it off, where
    // the other listens use 1.
    auto device = listenAsync(kDeviceDid, 600, 0);
    ASSERT_TRUE(eventually([] { return tessline::library().activeCalls.load() == 1; }, 2000));
    // The listen is already counted as active, so these 300 ms give it time to send a login if it
    // were going to. The empty log also shows that starting the library sends nothing.
    testsupport::runFor(300);
    EXPECT_TRUE(server_->log().empty());
    ASSERT_EQ(Tessline_Listen_Break(), 0);
    EXPECT_EQ(device.get(), TESSLINE_ERR_LISTEN_BROKEN);
}

TEST_F(ServerTest, DeinitialiseEndsRunningCalls)
{
    startWith(standardConfig());
    server_->setSilent(true);
    auto c = connectAsync(kDeviceDid, 0);
    auto l = listenAsync(kDeviceDid);
    // Both calls must be counted as running first. Ending the library earlier would test the other
    // case, a call that is only starting, which has a different result.
    ASSERT_TRUE(eventually([] { return tessline::library().activeCalls.load() == 2; }, 2000));
    EXPECT_EQ(Tessline_DeInitialize(), 0);
    // No break was requested here: DeInitialize itself ends the calls, and each reports the broken
    // code of its own kind.
    EXPECT_EQ(c.get(), TESSLINE_ERR_CONNECT_BROKEN);
    EXPECT_EQ(l.get(), TESSLINE_ERR_LISTEN_BROKEN);
}

// A connect or listen that is just starting when the library ends runs no
// further: it holds no slot and no thread once DeInitialize has returned.
TEST_F(ServerTest, DeinitialiseAsACallStartsLeavesNothingRunning)
{
    for (const bool listen : {false, true}) {
        startWith(standardConfig());
        server_->setSilent(true);
        // Atomic because the hook runs on the call's thread while the test thread reads one flag
        // and sets the other.
        std::atomic<bool> entered{false};
        std::atomic<bool> ended{false};
        // Holds the new call at its start: it sets entered, then waits for ended, which is set
        // only after DeInitialize has returned. The 3000 ms limit lets the call go on if
        // DeInitialize should wait for it, so the test cannot hang there.
        tessline::setCallStartHook([&] {
            entered = true;
            (void)eventually([&] { return ended.load(); }, 3000);
        });
        auto call = listen ? listenAsync(kDeviceDid, 60) : connectAsync(kDeviceDid, 0);
        const bool started = eventually([&] { return entered.load(); }, 2000);
        EXPECT_EQ(Tessline_DeInitialize(), 0);
        ended = true;
        const std::future_status status = call.wait_for(std::chrono::seconds(10));
        // The hook refers to local variables of this pass, so it is removed before the first
        // ASSERT that could leave the function. For the same reason the results are stored first
        // and checked afterwards.
        tessline::setCallStartHook(nullptr);
        ASSERT_TRUE(started) << listen;
        ASSERT_EQ(status, std::future_status::ready) << listen;
        // The code is NOT_INITIALIZED and not the broken one: the call finds the library ended
        // when it goes on, before it has become a running connect or listen.
        EXPECT_EQ(call.get(), TESSLINE_ERR_NOT_INITIALIZED) << listen;
        EXPECT_EQ(tessline::library().activeCalls.load(), 0);
        for (int i = 0; i < tessline::kSessionCount; ++i)
            EXPECT_EQ(tessline::gSession[i].Skt.load(), tessline::kSlotFree) << "slot " << i;
        // Ends this pass's server before the next pass starts one with the same configuration.
        server_->stop();
    }
}
