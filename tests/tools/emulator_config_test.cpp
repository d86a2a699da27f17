/*
 * Checks how the emulator's configuration text becomes a list of DeviceConfig values. Each test
 * hands text or a file path to the parser and then looks at the devices it filled in, or at the
 * error string when it returns false. A device section opens a new entry and the keys below it
 * belong to that entry, while a p2p section applies to all devices wherever it stands. Values that
 * the text leaves out take defaults, which the tests check for the name, the address and the
 * peer-to-peer settings.
 */
#include "emulator/config.h"

#include "session/p2p_servers.h"

#include <gtest/gtest.h>

using emulator::DeviceConfig;

TEST(EmulatorConfig, ReadsEveryKey)
{
    // The first device sets its keys to values that can be recognised afterwards. The second has
    // only a user, the one thing a device cannot go without, so it shows the defaults.
    const char *text = "# two cameras\n"
                       "[device front]\n"
                       "family = rq\n"
                       "address = 127.0.0.1\n"
                       "port = 40123\n"
                       "user = admin:pw one:1   # spaces inside a password\n"
                       "user = viewer:x:3\n"
                       "series = M\n"
                       "device_type = 1\n"
                       "channels = 4\n"
                       "video_codec = jpeg\n"
                       "resolution = 4\n"
                       "fps = 10\n"
                       "key_interval = 20\n"
                       "audio_codec = 259\n"
                       "audio_rate = 16000\n"
                       "max_sessions = 2\n"
                       "link_loss_ms = 500\n"
                       "record.409 = hex:0102\n"
                       "field.417.224 = str:Mx\n"
                       "field.401.104 = i32:64000\n"
                       "[device]\n"
                       "user = a:b:2\n";
    std::vector<DeviceConfig> d;
    std::string error;
    ASSERT_TRUE(emulator::parseConfig(text, &d, &error)) << error;
    ASSERT_EQ(d.size(), 2u);
    const DeviceConfig &f = d[0];
    EXPECT_EQ(f.name, "front");
    EXPECT_EQ(f.port, 40123);
    ASSERT_EQ(f.users.size(), 2u);
    // A user is name:password:role. The blank inside the password stays, while the blanks and the
    // comment after the role are dropped.
    EXPECT_EQ(f.users[0].password, "pw one");
    EXPECT_EQ(f.users[1].role, 3);
    EXPECT_EQ(f.series, 'M');
    EXPECT_EQ(f.deviceType, 1);
    EXPECT_EQ(f.channels, 4);
    // The codec is written as a word in the text but stored as a number: jpeg becomes 1.
    EXPECT_EQ(f.videoCodec, 1);
    EXPECT_EQ(f.resolution, 4);
    EXPECT_EQ(f.fps, 10);
    EXPECT_EQ(f.keyInterval, 20);
    EXPECT_EQ(f.audioCodec, 259);
    EXPECT_EQ(f.audioRate, 16000);
    EXPECT_EQ(f.maxSessions, 2);
    EXPECT_EQ(f.linkLossMs, 500);
    EXPECT_EQ(f.records.at(409), (std::vector<std::uint8_t>{1, 2}));
    ASSERT_EQ(f.fields.size(), 2u);
    // Fields keep the order of the file, so 417 comes before 401. A str: value is stored with a
    // terminating zero: "Mx" gives three bytes.
    EXPECT_EQ(f.fields[0].second, (std::vector<std::uint8_t>{'M', 'x', 0}));
    // An i32: value takes four bytes, lowest first: 64000 is 0x0000FA00, stored 00 FA 00 00.
    EXPECT_EQ(f.fields[1].second, (std::vector<std::uint8_t>{0x00, 0xfa, 0, 0}));
    // A section without a name is called after its place in the list, counted from 1.
    EXPECT_EQ(d[1].name, "camera2");
    EXPECT_EQ(d[1].address, "127.0.0.1"); // loopback by default
}

TEST(EmulatorConfig, RejectsBadInputWithTheLine)
{
    const struct {
        const char *text;
        const char *expect;
    } cases[] = {
        {"", "no [device]"},
        {"port = 1\n", "line 1: key outside"},
        {"[device a]\nuser = a:b:1\nport = 70000\n", "line 3: port"},
        {"[device a]\nuser = a:b:4\n", "line 2: user"},
        {"[device a]\nuser = nopassword\n", "line 2: user"},
        {"[device a]\n", "needs at least one user"},
        {"[device a]\nuser = a:b:1\nseries = Q\n", "series"},
        {"[device a]\nuser = a:b:1\nvideo_codec = vp8\n", "video_codec"},
        {"[device a]\nuser = a:b:1\naudio_codec = 100\n", "audio_codec"},
        {"[device a]\nuser = a:b:1\nresolution = 8\n", "resolution"},
        {"[device a]\nuser = a:b:1\nfps = 0\n", "fps"},
        {"[device a]\nuser = a:b:1\ncolour = red\n", "unknown key"},
        {"[device a]\nuser = a:b:1\nrecord.289 = 0102\n", "record"},
        {"[device a]\nuser = a:b:1\nfield.289.x = u8:1\n", "field"},
        {"[device a]\nuser = a:b:1\nfield.289.4 = u8:300\n", "field"},
        {"[camera a]\n", "expected [device"},
        {"[device a]\njust words\n", "key = value"},
        {"[device a]\nuser = a:b:1\nfamily = p2p\n", "needs a did"},
        {"[device a]\nuser = a:b:1\np2p_key = nocolon\n", "p2p_key"},
        {"[device a]\nuser = a:b:1\np2p_internet = 2\n", "p2p_internet"},
        {"[p2p]\nservers = ABQ\n", "line 2: servers"},
        {"[p2p]\nservers = abcd\n", "line 2: servers"},
        {"[p2p]\nport = 1\n", "line 2: [p2p] takes only servers"},
        {"[p2p]\n[p2p]\n", "line 2: a second [p2p]"},
    };
    for (const auto &c : cases) {
        std::vector<DeviceConfig> d;
        std::string error;
        EXPECT_FALSE(emulator::parseConfig(c.text, &d, &error)) << c.text;
        // Only a part of the message is compared, so its wording may change around that part.
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.text << " gave: " << error;
    }
    std::vector<DeviceConfig> d;
    std::string error;
    EXPECT_FALSE(emulator::loadConfigFile("/nonexistent/emulator.conf", &d, &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(EmulatorConfig, PeerToPeerDevicesShareTheServersOfTheP2PSection)
{
    // The p2p section stands between the two devices on purpose: its servers must reach the device
    // before it as well as the one after it. Device b also shows that peer-to-peer internet use is
    // on unless switched off.
    const char *text = "[device a]\n"
                       "family = p2p\n"
                       "did = VLDN-000001-ABCDE\n"
                       "p2p_key = demo:SECRET\n"
                       "p2p_internet = 0\n"
                       "user = admin:pw:1\n"
                       "[p2p]\n"
                       "servers = ABCDEFGHIJKLMNOP\n"
                       "[device b]\n"
                       "user = admin:pw:1\n";
    std::vector<DeviceConfig> d;
    std::string error;
    ASSERT_TRUE(emulator::parseConfig(text, &d, &error)) << error;
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].did, "VLDN-000001-ABCDE");
    EXPECT_EQ(d[0].p2pKey, "demo:SECRET");
    EXPECT_FALSE(d[0].p2pInternet);
    EXPECT_TRUE(d[1].p2pInternet);
    EXPECT_EQ(d[0].p2pServers, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(d[1].p2pServers, "ABCDEFGHIJKLMNOP");

    // Without the section: the client's servers.
    ASSERT_TRUE(emulator::parseConfig("[device a]\nuser = admin:pw:1\n", &d, &error)) << error;
    // The vector still held the two devices from above, so this also shows that parsing replaces
    // old entries instead of adding to them.
    EXPECT_EQ(d[0].p2pServers, session::kCameraInit);
}

TEST(EmulatorConfig, TheDemoConfigurationLoads)
{
    std::vector<DeviceConfig> d;
    std::string error;
    // The demo file is read from disk as it is, so an edit that breaks it, changes the number of
    // cameras or moves one off loopback fails here.
    ASSERT_TRUE(emulator::loadConfigFile(DEMO_CONFIG, &d, &error)) << error;
    EXPECT_EQ(d.size(), 4u);
    for (const auto &c : d)
        EXPECT_EQ(c.address, "127.0.0.1");
}
