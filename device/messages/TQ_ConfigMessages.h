// The device records that the configuration and alarm pages read and write.
// Every byte of a record is kept, including those the client does not
// interpret, so a set built from a received record sends them back as
// received. Counts inside replies are clamped to what the record holds.
#pragma once

#include "TQ_FieldCodec.h"

#include "session/device_messages.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>

// Time and time zone (336 to 339).
struct TQ_DateTimeInfo {
    static constexpr int kSize = TQ_MsgSize::Time;
    enum Offset : int {
        OffTime = 0,
        OffZoneOffset = 4,
        OffNtpOn = 8,
        OffNtpServer = 12,
        NtpServerSize = 64,
        OffZoneIndex = 76
    };
    std::int32_t deviceTime = 0;     // seconds since 1970 (UTC)
    std::int32_t zoneOffset = 28800; // seconds east of UTC
    std::int32_t ntpOn = 0;
    QString ntpServer;
    std::int32_t zoneIndex = 0;

    QByteArray encode() const;
    static bool decode(const char *data, int size, TQ_DateTimeInfo *out);
};
static_assert(TQ_DateTimeInfo::OffNtpServer + TQ_DateTimeInfo::NtpServerSize == TQ_DateTimeInfo::OffZoneIndex &&
                  TQ_DateTimeInfo::OffZoneIndex + 4 == TQ_DateTimeInfo::kSize,
              "time record layout");

// One device user account, 72 bytes inside the user list.
struct TQ_DeviceUserItem {
    static constexpr int kSize = 72;
    enum Offset : int { OffName = 0, NameSize = 32, OffPassword = 32, PasswordSize = 32, OffType = 64, OffId = 68 };
    QString name;
    QString password;
    std::int32_t userType = 3; // 1 "Admin", 2 "Operator", 3 "Guest"
    std::int32_t userId = 0;
};
static_assert(TQ_DeviceUserItem::OffId + 4 == TQ_DeviceUserItem::kSize, "user entry size");

// User list (324/325) and user change request (326).
struct TQ_UserListInfo {
    static constexpr int kSize = TQ_MsgSize::UserList;
    static constexpr int kMaxUsers = 8;
    enum Offset : int { OffCount = 0, OffRole = 1, OffCanAddDelete = 2, OffReserved3 = 3, OffOwnId = 4, OffUsers = 8 };
    enum Operation : std::uint8_t { OpAdd = 1, OpDelete = 2, OpEdit = 3 };
    // In a reply: the session user's role. In a request: the operation.
    std::uint8_t roleOrOperation = 0;
    std::uint8_t canAddDelete = 0;
    std::uint8_t reserved3 = 0;
    std::int32_t ownUserId = 0;
    QList<TQ_DeviceUserItem> users; // at most kMaxUsers; the count byte follows it
    // The bytes of unused entries, kept as received.
    std::array<std::uint8_t, kMaxUsers * TQ_DeviceUserItem::kSize> entryBytes{};

    QByteArray encode() const;
    static bool decode(const char *data, int size, TQ_UserListInfo *out);
    // A request that adds, deletes or edits one user.
    static TQ_UserListInfo change(Operation op, const TQ_DeviceUserItem &user);
};
static_assert(TQ_UserListInfo::OffUsers + TQ_UserListInfo::kMaxUsers * TQ_DeviceUserItem::kSize ==
                  TQ_UserListInfo::kSize,
              "user list size");

// Reply 327 to a user change.
struct TQ_UserChangeResult {
    static constexpr int kMinSize = TQ_MsgSize::UserChangeResult;
    std::uint8_t result = 0;    // 0 success
    std::uint8_t operation = 0; // as sent
    std::int32_t userId = 0;
    static bool decode(const char *data, int size, TQ_UserChangeResult *out);
};

// Wi-Fi settings (304 to 307).
struct TQ_WiFiInfo {
    static constexpr int kSize = TQ_MsgSize::WiFi;
    enum Offset : int {
        OffEnabled = 0,
        OffSsid = 4,
        SsidSize = 128,
        OffByte132 = 132,
        OffTestOnly = 133,
        OffReserved134 = 134,
        OffMode = 136,
        OffAuth = 140,
        OffInt144 = 144,
        OffReserved148 = 148,
        OffWepKey = 156,
        WepKeySize = 528,
        OffWpaKey = 684,
        WpaKeySize = 124,
        OffReserved808 = 808,
    };
    std::int32_t enabled = 0;
    QString ssid;
    std::uint8_t byte132 = 0;
    std::uint8_t testOnly = 0; // 1: test the settings, 0: save them
    std::array<std::uint8_t, 2> reserved134{};
    std::int32_t mode = 0; // 0 infrastructure, 1 ad hoc
    std::int32_t auth = 0; // 0 "WEP-NONE" .. 5 "WPA2-PSK TKIP"
    std::int32_t int144 = 0;
    std::array<std::uint8_t, 8> reserved148{};
    QByteArray wepKey;
    QByteArray wpaKey;
    std::int32_t reserved808 = 0;

    QByteArray encode() const;
    static bool decode(const char *data, int size, TQ_WiFiInfo *out);
};
static_assert(TQ_WiFiInfo::OffSsid + TQ_WiFiInfo::SsidSize == TQ_WiFiInfo::OffByte132 &&
                  TQ_WiFiInfo::OffWepKey + TQ_WiFiInfo::WepKeySize == TQ_WiFiInfo::OffWpaKey &&
                  TQ_WiFiInfo::OffWpaKey + TQ_WiFiInfo::WpaKeySize == TQ_WiFiInfo::OffReserved808 &&
                  TQ_WiFiInfo::OffReserved808 + 4 == TQ_WiFiInfo::kSize,
              "Wi-Fi record layout");

// One network of a Wi-Fi scan, 204 bytes.
struct TQ_WiFiScanItem {
    static constexpr int kSize = 204;
    QString ssid;      // 64 at 0
    QByteArray text64; // 64 at 64
    std::int32_t auth = 0;
    QByteArray text132; // 32 at 132
    QString signal;     // 32 at 164, percent
    std::int32_t mode = 0;
    std::array<std::uint8_t, 4> reserved200{};
};

// Reply 309 to a Wi-Fi scan; not cached.
struct TQ_WiFiScanResult {
    static constexpr int kSize = TQ_MsgSize::WiFiScanResult;
    static constexpr int kMaxItems = 50;
    QList<TQ_WiFiScanItem> items; // the count clamped to kMaxItems

    QByteArray encode() const;
    static bool decode(const char *data, int size, TQ_WiFiScanResult *out);
};
static_assert(4 + TQ_WiFiScanResult::kMaxItems * TQ_WiFiScanItem::kSize == TQ_WiFiScanResult::kSize,
              "scan result size");

// Memory card (400 to 403).
struct TQ_SDCardInfo {
    static constexpr int kSize = TQ_MsgSize::SDCard;
    enum Offset : int {
        OffPlanOn = 0,
        OffFileMinutes = 4,
        OffKeep8 = 8,
        OffPlanChoice = 12,
        OffSchedule = 16,
        OffInserted = 100,
        OffTotalMB = 104,
        OffFreeMB = 108,
        OffChannels = 112,
        OffRecordChannel = 113,
        OffReserved114 = 114,
        OffKeep116 = 116,
    };
    std::int32_t planOn = 0;
    std::int32_t fileMinutes = 0;
    std::int32_t keep8 = 0;
    std::int32_t planChoice = 0;
    tq_record::WeekMasks schedule{};
    std::int32_t inserted = 0;
    std::int32_t totalMB = 0;
    std::int32_t freeMB = 0;
    std::uint8_t channels = 0;
    std::uint8_t recordChannel = 0;
    std::array<std::uint8_t, 2> reserved114{};
    std::int32_t keep116 = 0;

    QByteArray encode() const;
    static bool decode(const char *data, int size, TQ_SDCardInfo *out);
};
static_assert(TQ_SDCardInfo::OffSchedule + 21 * 4 == TQ_SDCardInfo::OffInserted &&
                  TQ_SDCardInfo::OffKeep116 + 4 == TQ_SDCardInfo::kSize,
              "memory card record layout");

// Alarm settings (384 to 387).
struct TQ_AlarmInfo {
    static constexpr int kSize = TQ_MsgSize::Alarm;
    enum Offset : int {
        OffAreaOn = 0,
        OffSensitivity = 4,
        OffInputOn = 8,
        OffInputSensor = 12,
        OffOutputOn = 16,
        OffKeep20 = 20,
        OffPreset = 24,
        OffMailPicture = 28,
        OffCardPicture = 32,
        OffCardVideo = 36,
        OffFtpPicture = 40,
        OffFtpVideo = 44,
        OffKeep48 = 48,
        OffSchedule = 56,
        OffSoundSensitivity = 140,
        OffOutputTime = 141,
        OffSpeakerOn = 142,
        OffSpeakerTime = 143,
        OffKeep144 = 144,
        OffAreaX = 208,
        OffAreaY = 224,
        OffAreaWidth = 240,
        OffAreaHeight = 256,
        OffTrigger = 272,
        OffTempAlarm = 273,
        OffHumidityAlarm = 274,
        OffKeep275 = 275,
        OffTempLow = 280,
        OffTempHigh = 282,
        OffHumidityLow = 284,
        OffHumidityHigh = 286,
    };
    std::array<std::uint8_t, 4> areaOn{};
    std::array<std::uint8_t, 4> sensitivity{}; // 1 "High", 5 "Middle", 9 "Low"
    std::int32_t inputOn = 0;
    std::int32_t inputSensor = 0; // 1 "Always open", 0 "Always close"
    std::int32_t outputOn = 0;
    std::int32_t keep20 = 0;
    std::int32_t preset = 0;
    std::int32_t mailPicture = 0;
    std::int32_t cardPicture = 0;
    std::int32_t cardVideo = 0;
    std::int32_t ftpPicture = 0;
    std::int32_t ftpVideo = 0;
    std::array<std::uint8_t, 8> keep48{};
    tq_record::WeekMasks schedule{};
    std::uint8_t soundSensitivity = 0;
    std::uint8_t outputTime = 0;
    std::uint8_t speakerOn = 0;
    std::uint8_t speakerTime = 0;
    std::array<std::uint8_t, 64> keep144{};
    std::array<std::int32_t, 4> areaX{}, areaY{}, areaWidth{}, areaHeight{};
    std::uint8_t trigger = 0; // 0 "Alone Trigger", 1 "Combination Trigger"
    std::uint8_t tempAlarm = 0;
    std::uint8_t humidityAlarm = 0;
    std::array<std::uint8_t, 5> keep275{};
    std::int16_t tempLow = 0, tempHigh = 0, humidityLow = 0, humidityHigh = 0;

    QByteArray encode() const;
    static bool decode(const char *data, int size, TQ_AlarmInfo *out);
};
static_assert(TQ_AlarmInfo::OffSchedule + 21 * 4 == TQ_AlarmInfo::OffSoundSensitivity &&
                  TQ_AlarmInfo::OffKeep144 + 64 == TQ_AlarmInfo::OffAreaX &&
                  TQ_AlarmInfo::OffAreaHeight + 16 == TQ_AlarmInfo::OffTrigger &&
                  TQ_AlarmInfo::OffKeep275 + 5 == TQ_AlarmInfo::OffTempLow &&
                  TQ_AlarmInfo::OffHumidityHigh + 2 == TQ_AlarmInfo::kSize,
              "alarm record layout");

// E-mail notification (368 to 373).
struct TQ_EmailInfo {
    static constexpr int kSize = TQ_MsgSize::Email;
    enum Offset : int {
        OffServer = 0,
        OffAccount = 64,
        OffPassword = 128,
        OffSender = 192,
        OffReceiver1 = 256,
        OffReceiver2 = 320,
        OffKeep384 = 384,
        OffSubject = 512,
        OffPort = 576,
        OffSecurity = 580,
        OffMessage = 584,
        OffAuthOn = 648,
        OffTestSupported = 649,
        OffKeep650 = 650,
        TextSize = 64,
    };
    QString server, account, password, sender, receiver1, receiver2;
    std::array<std::uint8_t, 128> keep384{};
    QString subject;
    std::int32_t port = 0;
    std::int32_t security = 0; // 0 "NONE", 1 "SSL/TSL", 2 "STARTLS"
    QString message;
    std::uint8_t authOn = 0;
    std::uint8_t testSupported = 0;
    std::array<std::uint8_t, 6> keep650{};

    QByteArray encode() const;
    static bool decode(const char *data, int size, TQ_EmailInfo *out);
};
static_assert(TQ_EmailInfo::OffKeep384 + 128 == TQ_EmailInfo::OffSubject &&
                  TQ_EmailInfo::OffMessage + TQ_EmailInfo::TextSize == TQ_EmailInfo::OffAuthOn &&
                  TQ_EmailInfo::OffKeep650 + 6 == TQ_EmailInfo::kSize,
              "e-mail record layout");

// Reply 373: 0 success, 1 error, 2 connect error, 3 authorisation error, 4 still running.
enum TQ_EmailTestState : int {
    EmailTestOk = 0,
    EmailTestError = 1,
    EmailTestConnect = 2,
    EmailTestAuth = 3,
    EmailTestRunning = 4
};

// FTP notification (352 to 355).
struct TQ_FTPInfo {
    static constexpr int kSize = TQ_MsgSize::Ftp;
    enum Offset : int {
        OffServer = 0,
        OffUser = 64,
        OffPassword = 128,
        OffPath = 192,
        PathSize = 128,
        OffPort = 320,
        OffKeep324 = 324
    };
    QString server, user, password;
    QString path;
    std::int32_t port = 0;
    std::array<std::uint8_t, 8> keep324{};

    QByteArray encode() const;
    static bool decode(const char *data, int size, TQ_FTPInfo *out);
};
static_assert(TQ_FTPInfo::OffPath + TQ_FTPInfo::PathSize == TQ_FTPInfo::OffPort &&
                  TQ_FTPInfo::OffKeep324 + 8 == TQ_FTPInfo::kSize,
              "FTP record layout");
