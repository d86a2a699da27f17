// The message catalogue against the two sides that use it: the client's
// record codecs and the emulated device's records. This file includes both,
// so a second definition of a message name on either side fails to build.
#include "emulator/records.h"
#include "messages/TQ_CameraMessages.h"
#include "messages/TQ_ConfigMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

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
