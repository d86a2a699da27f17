// The message catalogue against the two sides that use it: the client's
// record codecs and the emulated device's records. This file includes both,
// so a second definition of a message name on either side fails to build.
#include "emulator/records.h"
#include "messages/TQ_CameraMessages.h"
#include "messages/TQ_ConfigMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <typeinfo>

namespace {

struct Codec {
    const char *name;
    int size; // the catalogue's size of the record
    std::function<QByteArray()> encode;
    std::function<bool(const QByteArray &)> decode;
};

template <typename R> std::function<bool(const QByteArray &)> decoder()
{
    return [](const QByteArray &b) {
        R r;
        return R::decode(b.constData(), b.size(), &r);
    };
}

// The client's reading of a record the emulated device holds.
template <typename R> R readAs(const std::vector<std::uint8_t> &record)
{
    R r;
    EXPECT_TRUE(R::decode(reinterpret_cast<const char *>(record.data()), static_cast<int>(record.size()), &r))
        << typeid(R).name();
    return r;
}

template <typename R> Codec codec(const char *name, int size)
{
    return {name, size, [] { return R().encode(); }, decoder<R>()};
}

} // namespace

// Each codec writes exactly the catalogue's size and reads nothing shorter.
TEST(DeviceMessages, CodecsKeepToTheCatalogueSizes)
{
    const Codec codecs[] = {
        codec<TQ_StatusEvent>("status", TQ_MsgSize::StatusEvent),
        codec<TQ_CameraParamInfo>("camera parameters", TQ_MsgSize::CameraParams),
        codec<TQ_DateTimeInfo>("time", TQ_MsgSize::Time),
        codec<TQ_UserListInfo>("users", TQ_MsgSize::UserList),
        codec<TQ_WiFiInfo>("Wi-Fi", TQ_MsgSize::WiFi),
        codec<TQ_WiFiScanResult>("Wi-Fi scan", TQ_MsgSize::WiFiScanResult),
        codec<TQ_SDCardInfo>("memory card", TQ_MsgSize::SDCard),
        codec<TQ_AlarmInfo>("alarm", TQ_MsgSize::Alarm),
        codec<TQ_EmailInfo>("e-mail", TQ_MsgSize::Email),
        codec<TQ_FTPInfo>("FTP", TQ_MsgSize::Ftp),
        {"device status", TQ_MsgSize::DeviceStatus, nullptr, decoder<TQ_DeviceStatusInfo>()},
        {"stream request", TQ_MsgSize::StreamCtrl, [] { return TQ_StreamCtrlInfo::channelOnly(0); }, nullptr},
        {"pan and tilt", TQ_MsgSize::PanTilt, [] { return TQ_PTZCtrlInfo::encode(1, true); }, nullptr},
        {"SD-card list request", TQ_MsgSize::SDFileQuery, [] { return TQ_SDFileQueryInfo::encode(20260101, 1, 0, 19); },
         nullptr},
        {"SD-card replay start", TQ_MsgSize::StartSDReplay, [] { return TQ_SDPlaybackInfo::encode(0, "/sd/a.mp4"); },
         nullptr},
        {"SD-card replay stop", TQ_MsgSize::StopSDReplay, [] { return TQ_SDPlaybackStopInfo::encode("/sd/a.mp4"); },
         nullptr},
    };
    for (const Codec &c : codecs) {
        if (c.encode) {
            EXPECT_EQ(c.encode().size(), c.size) << c.name;
        }
        if (c.decode) {
            EXPECT_TRUE(c.decode(QByteArray(c.size, '\0'))) << c.name;
            EXPECT_FALSE(c.decode(QByteArray(c.size - 1, '\0'))) << c.name;
        }
    }
    // The user change reply may be longer than its known part, never shorter.
    TQ_UserChangeResult r;
    const QByteArray change(TQ_MsgSize::UserChangeResult, '\0');
    EXPECT_TRUE(TQ_UserChangeResult::decode(change.constData(), change.size(), &r));
    EXPECT_FALSE(TQ_UserChangeResult::decode(change.constData(), change.size() - 1, &r));
}

// What the emulated device answers a get with is what the client keeps, at
// the size it keeps it, and reads with its codec.
TEST(DeviceMessages, EmulatedRepliesFitTheClientsCache)
{
    emulator::DeviceConfig config;
    config.users = {{"admin", "pw", 1}};
    emulator::RecordStore store(config);
    const std::map<int, std::function<bool(const QByteArray &)>> readers = {
        {TQ_Msg::CameraParams, decoder<TQ_CameraParamInfo>()},
        {TQ_Msg::WiFi, decoder<TQ_WiFiInfo>()},
        {TQ_Msg::Time, decoder<TQ_DateTimeInfo>()},
        {TQ_Msg::Ftp, decoder<TQ_FTPInfo>()},
        {TQ_Msg::Email, decoder<TQ_EmailInfo>()},
        {TQ_Msg::Alarm, decoder<TQ_AlarmInfo>()},
        {TQ_Msg::SDCard, decoder<TQ_SDCardInfo>()},
        {TQ_Msg::DeviceStatus, decoder<TQ_DeviceStatusInfo>()},
    };
    int gets = 0;
    for (int request = TQ_Msg::Status; request <= TQ_Msg::FactoryReset; ++request) {
        const emulator::MessageRule *rule = emulator::findRule(request);
        if (!rule || rule->kind != emulator::MessageRule::Get)
            continue;
        ++gets;
        const int reply = TQ_Msg::replyOf(request);
        EXPECT_EQ(rule->record, reply) << request;
        const std::vector<std::uint8_t> rec = store.get(reply);
        ASSERT_GT(TQ_Msg::cachedSize(reply), 0) << reply;
        EXPECT_EQ(static_cast<int>(rec.size()), TQ_Msg::cachedSize(reply)) << reply;
        if (const auto it = readers.find(reply); it != readers.end()) {
            EXPECT_TRUE(it->second(QByteArray(reinterpret_cast<const char *>(rec.data()), int(rec.size())))) << reply;
        }
    }
    EXPECT_EQ(gets, 9);
    // The user list is built per session, at the client's size too.
    const std::vector<std::uint8_t> users = store.userList("admin");
    EXPECT_EQ(static_cast<int>(users.size()), TQ_Msg::cachedSize(TQ_Msg::UserList));
    TQ_UserListInfo list;
    ASSERT_TRUE(TQ_UserListInfo::decode(reinterpret_cast<const char *>(users.data()), int(users.size()), &list));
}

// The emulated device fills its records and the client reads them through
// one set of offsets: every configured value comes out of the field the
// client's codec reads, and what the client's codecs write lands where the
// device looks.
TEST(DeviceMessages, EmulatedRecordsAndClientCodecsShareTheirFields)
{
    emulator::DeviceConfig config;
    config.name = "porch";
    config.series = 'M';
    config.resolution = 6;
    config.channels = 3;
    config.port = 0x1234;
    config.users = {{"admin", "pw", 1}, {"op", "opw", 2}};
    emulator::RecordStore store(config);

    const auto status = readAs<TQ_DeviceStatusInfo>(store.get(TQ_Msg::DeviceStatus));
    EXPECT_EQ(status.p2pVersion, QStringLiteral("P2P-3.4.1"));
    EXPECT_EQ(status.p2pBuildTime, QStringLiteral("2026-11-30 08:15:00"));
    EXPECT_EQ(status.systemFirmwareVersion, QStringLiteral("M-FW-2.7.19"));
    EXPECT_EQ(status.seriesText, QStringLiteral("M-series"));
    EXPECT_EQ(status.address1, (std::array<std::uint8_t, 4>{127, 0, 0, 1}));
    EXPECT_EQ(status.mac[5], 0x34);

    const auto params = readAs<TQ_CameraParamInfo>(store.get(TQ_Msg::CameraParams));
    EXPECT_EQ(params.resolution, 6);
    EXPECT_EQ(params.overlayText, QStringLiteral("porch"));
    EXPECT_EQ(params.timeOverlay, 1);
    EXPECT_EQ(params.nameOverlay, 1);
    EXPECT_EQ(params.frequencyChoice, 1);
    EXPECT_EQ(params.micVolume, 50);
    EXPECT_EQ(params.speakerVolume, 50);

    const auto time = readAs<TQ_DateTimeInfo>(store.get(TQ_Msg::Time));
    EXPECT_EQ(time.zoneOffset, 28800);
    EXPECT_EQ(time.ntpOn, 1);
    EXPECT_EQ(time.ntpServer, QStringLiteral("pool.ntp.example"));

    const auto card = readAs<TQ_SDCardInfo>(store.get(TQ_Msg::SDCard));
    EXPECT_EQ(card.fileMinutes, 5);
    EXPECT_EQ(card.inserted, 1);
    EXPECT_EQ(card.totalMB, 30000);
    EXPECT_EQ(card.freeMB, 20000);
    EXPECT_EQ(card.channels, 3);

    const auto mail = readAs<TQ_EmailInfo>(store.get(TQ_Msg::Email));
    EXPECT_EQ(mail.port, 25);
    const auto ftp = readAs<TQ_FTPInfo>(store.get(TQ_Msg::Ftp));
    EXPECT_EQ(ftp.port, 21);

    const auto users = readAs<TQ_UserListInfo>(store.userList("op"));
    ASSERT_EQ(users.users.size(), 2);
    EXPECT_EQ(users.users[1].name, QStringLiteral("op"));
    EXPECT_EQ(users.users[1].password, QStringLiteral("opw"));
    EXPECT_EQ(users.users[1].userType, 2);
    EXPECT_EQ(users.users[1].userId, 2);
    EXPECT_EQ(users.roleOrOperation, 2); // the session's own role
    EXPECT_EQ(users.ownUserId, 2);
    EXPECT_EQ(users.canAddDelete, 1);

    // The Wi-Fi keys the client writes are the fields the device hides in its
    // dumps: every byte of each key is masked, the name and the words between
    // the keys are not.
    TQ_WiFiInfo wifi;
    wifi.ssid = QStringLiteral("porchnet");
    wifi.auth = TQ_WiFiInfo::AuthWep;
    wifi.reserved148.fill(0x48);
    wifi.reserved668.fill(0x68);
    QByteArray TQ_WiFiInfo::*const keys[] = {&TQ_WiFiInfo::wepKey, &TQ_WiFiInfo::wepKey2, &TQ_WiFiInfo::wepKey3,
                                             &TQ_WiFiInfo::wepKey4, &TQ_WiFiInfo::wpaKey};
    for (int k = 0; k < 5; ++k) // each as long as its field takes, in a digit the name lacks
        wifi.*keys[k] = QByteArray(k < 4 ? TQ_WiFiInfo::WepKeySize - 1 : TQ_WiFiInfo::WpaKeySize - 1, char('1' + k));
    const QByteArray wifiBytes = wifi.encode();
    ASSERT_TRUE(store.put(TQ_Msg::WiFi, std::vector<std::uint8_t>(wifiBytes.begin(), wifiBytes.end())));
    const auto storedWiFi = readAs<TQ_WiFiInfo>(store.get(TQ_Msg::WiFi));
    EXPECT_EQ(storedWiFi.ssid, wifi.ssid);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(storedWiFi.*keys[k], wifi.*keys[k]) << k;
    const std::string dump = store.dumpMasked(TQ_Msg::WiFi);
    ASSERT_EQ(dump.size(), 2u * TQ_MsgSize::WiFi);
    int masked = 0, shown = 0;
    for (int i = 0; i < wifiBytes.size(); ++i) {
        const char b = wifiBytes[i];
        const bool isMasked = dump.compare(2 * static_cast<std::size_t>(i), 2, "**") == 0;
        if (b >= '1' && b <= '5') {
            EXPECT_TRUE(isMasked) << i;
            ++masked;
        } else if (b == 0x48 || b == 0x68 || (b >= 'a' && b <= 'z')) {
            EXPECT_FALSE(isMasked) << i;
            ++shown;
        }
    }
    EXPECT_EQ(masked, 4 * (TQ_WiFiInfo::WepKeySize - 1) + TQ_WiFiInfo::WpaKeySize - 1);
    EXPECT_EQ(shown, wifi.ssid.size() + int(wifi.reserved148.size() + wifi.reserved668.size()));

    const auto scan = readAs<TQ_WiFiScanResult>(store.wifiScan());
    ASSERT_EQ(scan.items.size(), 3);
    EXPECT_EQ(scan.items[2].ssid, QStringLiteral("emulated-adhoc"));
    EXPECT_EQ(scan.items[2].signal, QStringLiteral("20"));
    EXPECT_EQ(scan.items[2].mode, 1);
    EXPECT_EQ(scan.items[0].auth, 4);

    // A user the client adds is the user the device stores.
    TQ_DeviceUserItem guest;
    guest.name = QStringLiteral("guest");
    guest.password = QStringLiteral("gpw");
    guest.userType = 3;
    const QByteArray add = TQ_UserListInfo::change(TQ_UserListInfo::OpAdd, guest).encode();
    std::uint8_t op = 0;
    std::int32_t id = 0;
    ASSERT_TRUE(store.changeUsers("admin", reinterpret_cast<const std::uint8_t *>(add.constData()),
                                  static_cast<std::size_t>(add.size()), &op, &id));
    EXPECT_EQ(op, TQ_UserListInfo::OpAdd);
    emulator::UserConfig stored;
    ASSERT_TRUE(store.findUser("guest", &stored));
    EXPECT_EQ(stored.password, "gpw");
    EXPECT_EQ(stored.role, 3);

    // A set the client masks to the flip changes the flip alone.
    TQ_CameraParamInfo set = params;
    set.flip = 3;
    set.micVolume = 7;
    set.changeMask = TQ_CameraParamInfo::MaskFlip;
    const QByteArray setBytes = set.encode();
    ASSERT_TRUE(store.applyCameraParams(reinterpret_cast<const std::uint8_t *>(setBytes.constData()),
                                        static_cast<std::size_t>(setBytes.size())));
    const auto after = readAs<TQ_CameraParamInfo>(store.get(TQ_Msg::CameraParams));
    EXPECT_EQ(after.flip, 3);
    EXPECT_EQ(after.micVolume, 50);
}

// The series a device status text names by its first letter.
TEST(DeviceMessages, SeriesFromTheStatusTextsFirstLetter)
{
    const struct {
        char32_t letter;
        int series;
    } cases[] = {{U'L', TQ_DeviceSeries::L},
                 {U'B', TQ_DeviceSeries::B},
                 {U'M', TQ_DeviceSeries::M},
                 {U'H', TQ_DeviceSeries::H},
                 {U'X', TQ_DeviceSeries::X},
                 {U'Q', -7},
                 {U'l', -7},
                 {U'\0', -7},
                 {U'\u00c4', -7}};
    for (const auto &c : cases)
        EXPECT_EQ(TQ_DeviceSeries::fromLetter(c.letter, -7), c.series) << static_cast<unsigned>(c.letter);
    // The numbers a device record keeps in reserve2.
    EXPECT_EQ(TQ_DeviceSeries::L, 1);
    EXPECT_EQ(TQ_DeviceSeries::X, 5);
}
