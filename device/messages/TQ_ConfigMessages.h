// The device records that the configuration and alarm pages read and write.
// Every byte of a record is kept, including those the client does not
// interpret, so a set built from a received record sends them back as
// received. Counts inside replies are clamped to what the record holds.
#pragma once

#include "TQ_FieldCodec.h"

#include "session/device_records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>

// Time and time zone (336 to 339).
struct TQ_DateTimeInfo : TQ_DateTimeLayout {
    std::int32_t deviceTime = 0;     // seconds since 1970 (UTC)
    std::int32_t zoneOffset = 28800; // seconds east of UTC
    std::int32_t ntpOn = 0;
    QString ntpServer;
    std::int32_t zoneIndex = 0;

    QByteArray encode() const;
    static bool decode(const char *data, int size, TQ_DateTimeInfo *out);
};

// One device user account, 72 bytes inside the user list.
struct TQ_DeviceUserItem : TQ_DeviceUserLayout {
    QString name;
    QString password;
    std::int32_t userType = RoleGuest;
    std::int32_t userId = 0;
};

// User list (324/325) and user change request (326).
struct TQ_UserListInfo : TQ_UserListLayout {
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

// Reply 327 to a user change.
struct TQ_UserChangeResult : TQ_UserChangeResultLayout {
    std::uint8_t result = Success;
    std::uint8_t operation = 0; // as sent
    std::int32_t userId = 0;
    static bool decode(const char *data, int size, TQ_UserChangeResult *out);
};

// Wi-Fi settings (304 to 307).
struct TQ_WiFiInfo : TQ_WiFiLayout {
    std::int32_t enabled = 0;
    QString ssid;
    std::uint8_t byte132 = 0;
    std::uint8_t testOnly = 0; // 1: test the settings, 0: save them
    std::array<std::uint8_t, 2> reserved134{};
    std::int32_t mode = ModeInfrastructure;
    std::int32_t auth = AuthNone;
    std::int32_t int144 = 0;
    std::array<std::uint8_t, OffWepKey - OffReserved148> reserved148{}; // two words
    QByteArray wepKey;
    QByteArray wepKey2, wepKey3, wepKey4;
    std::array<std::uint8_t, OffWpaKey - OffReserved668> reserved668{}; // four words
    QByteArray wpaKey;
    std::int32_t reserved808 = 0;

    QByteArray encode() const;
    static bool decode(const char *data, int size, TQ_WiFiInfo *out);
};

// One network of a Wi-Fi scan, 204 bytes.
struct TQ_WiFiScanItem : TQ_WiFiScanItemLayout {
    QString ssid;      // 64 at 0
    QByteArray text64; // 64 at 64
    std::int32_t auth = 0;
    QByteArray text132; // 32 at 132
    QString signal;     // 32 at 164, percent
    std::int32_t mode = 0;
    std::array<std::uint8_t, 4> reserved200{};
};

// Reply 309 to a Wi-Fi scan; not cached.
struct TQ_WiFiScanResult : TQ_WiFiScanResultLayout {
    QList<TQ_WiFiScanItem> items; // the count clamped to kMaxItems

    QByteArray encode() const;
    static bool decode(const char *data, int size, TQ_WiFiScanResult *out);
};

// Memory card (400 to 403).
struct TQ_SDCardInfo : TQ_SDCardLayout {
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

// Alarm settings (384 to 387).
struct TQ_AlarmInfo : TQ_AlarmLayout {
    std::array<std::uint8_t, 4> areaOn{};
    std::array<std::uint8_t, 4> sensitivity{}; // High, Middle or Low of Sensitivity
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

// E-mail notification (368 to 373).
struct TQ_EmailInfo : TQ_EmailLayout {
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

// FTP notification (352 to 355).
struct TQ_FTPInfo : TQ_FTPLayout {
    QString server, user, password;
    QString path;
    std::int32_t port = 0;
    std::array<std::uint8_t, 8> keep324{};

    QByteArray encode() const;
    static bool decode(const char *data, int size, TQ_FTPInfo *out);
};
