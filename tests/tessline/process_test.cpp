// Client, device and relaying device as three tessline_peer processes on
// loopback, against the test server in this process offering only a relay.
#include "BuildPaths.h"
#include "p2p_lab.h"
#include "server_fixture.h"

using namespace p2plab;

TEST(TesslineProcesses, RelayOnLoopback)
{
    tessline_server::Config config = tessline_test::standardConfig();
    config.relayOnly = true;
    tessline_server::Server server(config);
    ASSERT_TRUE(server.start());
    const std::string servers = server.serverString();
    const std::string common =
        " --time-scale 10 --key k:" + std::string(tessline_test::kLoginKey) + " --server " + servers;
    const std::string peer = TESSLINE_PEER_PATH;
    const std::string relayOut = tempPath("relay.out"), devOut = tempPath("dev.out"), cliOut = tempPath("cli.out");
    const pid_t relay =
        spawnHere(peer + " --mode listen --share 1 --did " + tessline_test::kRelayDid + common, relayOut);
    const pid_t device = spawnHere(peer + " --mode listen --did " + tessline_test::kDeviceDid + common, devOut);
    // The client must not start before both listeners are online, or it could ask for a device or
    // relay the server does not know yet. A failure here does not end the test, so the processes
    // are still stopped below.
    EXPECT_TRUE(tessline_test::eventually(
        [&] { return server.relayOnline() && server.deviceOnline(tessline_test::kDeviceDid); }, 10000));
    const pid_t client = spawnHere(
        peer + " --mode connect --flags 2 --bytes 1048576 --did " + tessline_test::kDeviceDid + common, cliOut);
    EXPECT_EQ(waitExit(client, 30000), 0) << readFile(cliOut);
    const std::string out = readFile(cliOut);
    // Mode 1 is a session through the relay; role 0 is the connecting side and role 1 the
    // listening one.
    EXPECT_NE(out.find("mode 1 role 0"), std::string::npos) << out;
    EXPECT_NE(out.find("echo ok 1048576"), std::string::npos) << out;
    // The device writes its file independently of the client's exit, so its line is waited for
    // rather than read once.
    EXPECT_TRUE(waitForText(devOut, "mode 1 role 1", 2000)) << readFile(devOut);
    stopHere(client);
    stopHere(device);
    stopHere(relay);
    server.stop();
}
