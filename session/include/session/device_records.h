// Where the fields of the fixed device records lie, shared by the client's
// codecs, the camera emulator and the tests. Each layout names its offsets
// and sizes once; the client's record types derive from them. Little-endian
// on the wire; texts are NUL-terminated byte strings in fixed arrays. Plain
// C++, no Qt.
#pragma once

#include "session/device_messages.h"

#include <cstdint>

// The connection status record of message 256.
struct TQ_StatusEventLayout {
    static constexpr int kSize = TQ_MsgSize::StatusEvent;
    enum Offset : int { OffStatus = 0, OffValue = 4 };
};
static_assert(TQ_StatusEventLayout::OffValue + 4 == TQ_StatusEventLayout::kSize, "status record size");

// The reply to a set (291, 307, 339, ...): its first byte.
struct TQ_SetResultLayout {
    static constexpr int kSize = TQ_MsgSize::Result;
    enum Offset : int { OffResult = 0 };
    enum Result : std::uint8_t { Success = 0, Failure = 1 };
};

// Camera parameters, messages 288 to 291.
struct TQ_CameraParamLayout {
    static constexpr int kSize = TQ_MsgSize::CameraParams;
    enum Offset : int {
        OffResolution = 0,
        OffReserved4 = 4,
        OffTimeOverlay = 20,
        OffNameOverlay = 21,
        OffTempOverlay = 22,
        OffReserved23 = 23,
        OffFrequency = 24,
        OffFlip = 28,
        OffReserved32 = 32,
        OffInfrared = 40,
        OffFrequencyChoice = 41,
        OffMicVolume = 42,
        OffSpeakerVolume = 43,
        OffReserved44 = 44,
        OffChangeMask = 52,
        OffOverlayText = 56,
        OverlayTextSize = 60,
    };
    // Which fields a set (290) changes.
    enum Mask : std::int32_t {
        MaskResolution = 0x1,
        MaskOverlay = 0x20, // the three overlay flags and the overlay text
        MaskFrequency = 0x40,
        MaskFlip = 0x80,
        MaskInfrared = 0x100,
        MaskMicVolume = 0x400,
        MaskSpeakerVolume = 0x800,
    };
    // The flip field: a bit for each mirror.
    enum Flip : std::int32_t {
        FlipNone = 0,
        FlipVertical = 0x1,
        FlipHorizontal = 0x2,
        FlipBoth = FlipVertical | FlipHorizontal,
    };
};
static_assert(TQ_CameraParamLayout::OffOverlayText + TQ_CameraParamLayout::OverlayTextSize ==
                  TQ_CameraParamLayout::kSize,
              "camera parameter record size");

// Device status, messages 416/417. Only the fields the client reads.
struct TQ_DeviceStatusLayout {
    static constexpr int kSize = TQ_MsgSize::DeviceStatus;
    enum Offset : int {
        OffP2PVersion = 32,
        OffP2PBuildTime = 64,
        TextSize = 32,
        OffFirmware = 96,
        FirmwareSize = 128, // to the series text, zero-terminated within
        OffSeriesText = 224,
        SeriesTextSize = 108,
        OffAddress1 = 332,
        OffAddress2 = 336,
        AddressSize = 4,
        OffMac = 342,
        MacSize = 6,
    };
};
static_assert(TQ_DeviceStatusLayout::OffFirmware + TQ_DeviceStatusLayout::FirmwareSize ==
                  TQ_DeviceStatusLayout::OffSeriesText,
              "the firmware text ends where the series text starts");
static_assert(TQ_DeviceStatusLayout::OffSeriesText + TQ_DeviceStatusLayout::SeriesTextSize ==
                  TQ_DeviceStatusLayout::OffAddress1,
              "device status text ends where the addresses start");
static_assert(TQ_DeviceStatusLayout::OffMac + TQ_DeviceStatusLayout::MacSize + 4 == TQ_DeviceStatusLayout::kSize,
              "device status record size");

// The 16-byte stream requests (272 to 279). Video opens carry codec,
// resolution and channel; audio opens codec and channel; the others only
// the channel.
struct TQ_StreamCtrlLayout {
    static constexpr int kSize = TQ_MsgSize::StreamCtrl;
    enum Offset : int {
        OffVideoCodec = 0,
        OffVideoResolution = 4,
        OffVideoChannel = 8,
        OffAudioCodec = 0,
        OffAudioChannel = 4,
        OffChannel = 0,
    };
};

// Pan and tilt (294).
struct TQ_PTZCtrlLayout {
    static constexpr int kSize = TQ_MsgSize::PanTilt;
    enum Offset : int { OffCommand = 0, OffContinuous = 1 };
    // The command byte. The two further commands are the characters '0' and '1'.
    enum Command : std::uint8_t {
        CmdStop = 0,
        CmdUp = 1,
        CmdDown = 2,
        CmdLeft = 3,
        CmdRight = 4,
        CmdFurther0 = 0x30,
        CmdFurther1 = 0x31,
    };
};

// The talk reply (277): its first byte says whether the device takes the
// client's sound. A camera keeps it as its talk state, any other byte as
// Other, and NoReply until the first.
struct TQ_TalkReplyLayout {
    static constexpr int kMinSize = 1;
    enum Offset : int { OffResult = 0 };
    enum Result : int { NoReply = -1, Accepted = 0, Busy = 1, Failed = 2, Other = 3 };
};

// SD-card record list request (424).
struct TQ_SDFileQueryLayout {
    static constexpr int kSize = TQ_MsgSize::SDFileQuery;
    enum Offset : int { OffDate = 0, OffRecordType = 4, OffBegin = 8, OffEnd = 12 };
};

// SD-card replay start (426).
struct TQ_SDPlaybackLayout {
    static constexpr int kSize = TQ_MsgSize::StartSDReplay;
    static constexpr int kStartOffset = 4;
    static constexpr int kNameOffset = 8;
    static constexpr int kNameSize = 128;
};
static_assert(TQ_SDPlaybackLayout::kNameOffset + TQ_SDPlaybackLayout::kNameSize == TQ_SDPlaybackLayout::kSize,
              "replay start record size");

// Reply 427 to a replay start: the device replays only after Started.
struct TQ_SDPlaybackReplyLayout {
    static constexpr int kSize = TQ_MsgSize::StartSDReplayReply;
    enum Offset : int { OffResult = 0 };
    enum Result : std::uint8_t { Started = 0, Refused = 1 };
};

// SD-card replay stop (428).
struct TQ_SDPlaybackStopLayout {
    static constexpr int kSize = TQ_MsgSize::StopSDReplay;
    static constexpr int kNameOffset = 16;
    static constexpr int kNameSize = kSize - kNameOffset;
};

// Time and time zone (336 to 339).
struct TQ_DateTimeLayout {
    static constexpr int kSize = TQ_MsgSize::Time;
    enum Offset : int {
        OffTime = 0,
        OffZoneOffset = 4,
        OffNtpOn = 8,
        OffNtpServer = 12,
        NtpServerSize = 64,
        OffZoneIndex = 76
    };
};
static_assert(TQ_DateTimeLayout::OffNtpServer + TQ_DateTimeLayout::NtpServerSize == TQ_DateTimeLayout::OffZoneIndex &&
                  TQ_DateTimeLayout::OffZoneIndex + 4 == TQ_DateTimeLayout::kSize,
              "time record layout");

// One device user account, 72 bytes inside the user list.
struct TQ_DeviceUserLayout {
    static constexpr int kSize = 72;
    enum Offset : int { OffName = 0, NameSize = 32, OffPassword = 32, PasswordSize = 32, OffType = 64, OffId = 68 };
    // The account's type, and the session user's role in the list.
    enum Role : int { RoleAdmin = 1, RoleOperator = 2, RoleGuest = 3 };
};
static_assert(TQ_DeviceUserLayout::OffId + 4 == TQ_DeviceUserLayout::kSize, "user entry size");

// User list (324/325) and user change request (326).
struct TQ_UserListLayout {
    static constexpr int kSize = TQ_MsgSize::UserList;
    static constexpr int kMaxUsers = 8;
    // A request carries its operation where a reply carries the role.
    enum Offset : int {
        OffCount = 0,
        OffRole = 1,
        OffOperation = OffRole,
        OffCanAddDelete = 2,
        OffReserved3 = 3,
        OffOwnId = 4,
        OffUsers = 8
    };
    enum Operation : std::uint8_t { OpAdd = 1, OpDelete = 2, OpEdit = 3 };
    // Where user entry i starts.
    static constexpr int entryOffset(int i) { return OffUsers + i * TQ_DeviceUserLayout::kSize; }
};
static_assert(TQ_UserListLayout::entryOffset(TQ_UserListLayout::kMaxUsers) == TQ_UserListLayout::kSize,
              "user list size");

// Reply 327 to a user change.
struct TQ_UserChangeResultLayout {
    static constexpr int kMinSize = TQ_MsgSize::UserChangeResult;
    enum Offset : int { OffResult = 0, OffOperation = 2, OffUserId = 16 };
    enum Result : std::uint8_t { Success = 0, Refused = 1 };
};
static_assert(TQ_UserChangeResultLayout::OffUserId + 4 == TQ_UserChangeResultLayout::kMinSize,
              "user change reply size");

// Wi-Fi settings (304 to 307).
struct TQ_WiFiLayout {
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
        OffReserved152 = 152,
        // The key in use, then three further keys a set sends empty.
        OffWepKey = 156,
        WepKeySize = 128,
        OffWepKey2 = 284,
        OffWepKey3 = 412,
        OffWepKey4 = 540,
        OffReserved668 = 668,
        OffReserved672 = 672,
        OffReserved676 = 676,
        OffReserved680 = 680,
        OffWpaKey = 684,
        WpaKeySize = 124,
        OffReserved808 = 808,
    };
    // Authentication; the scan's networks name theirs the same way.
    enum Auth : std::int32_t {
        AuthNone = 0,
        AuthWep = 1,
        AuthWpaPskAes = 2,
        AuthWpaPskTkip = 3,
        AuthWpa2PskAes = 4,
        AuthWpa2PskTkip = 5,
    };
    enum Mode : std::int32_t { ModeInfrastructure = 0, ModeAdHoc = 1 };
};
static_assert(TQ_WiFiLayout::OffSsid + TQ_WiFiLayout::SsidSize == TQ_WiFiLayout::OffByte132 &&
                  TQ_WiFiLayout::OffReserved148 + 4 == TQ_WiFiLayout::OffReserved152 &&
                  TQ_WiFiLayout::OffReserved152 + 4 == TQ_WiFiLayout::OffWepKey &&
                  TQ_WiFiLayout::OffWepKey + TQ_WiFiLayout::WepKeySize == TQ_WiFiLayout::OffWepKey2 &&
                  TQ_WiFiLayout::OffWepKey2 + TQ_WiFiLayout::WepKeySize == TQ_WiFiLayout::OffWepKey3 &&
                  TQ_WiFiLayout::OffWepKey3 + TQ_WiFiLayout::WepKeySize == TQ_WiFiLayout::OffWepKey4 &&
                  TQ_WiFiLayout::OffWepKey4 + TQ_WiFiLayout::WepKeySize == TQ_WiFiLayout::OffReserved668 &&
                  TQ_WiFiLayout::OffReserved668 + 4 == TQ_WiFiLayout::OffReserved672 &&
                  TQ_WiFiLayout::OffReserved672 + 4 == TQ_WiFiLayout::OffReserved676 &&
                  TQ_WiFiLayout::OffReserved676 + 4 == TQ_WiFiLayout::OffReserved680 &&
                  TQ_WiFiLayout::OffReserved680 + 4 == TQ_WiFiLayout::OffWpaKey &&
                  TQ_WiFiLayout::OffWpaKey + TQ_WiFiLayout::WpaKeySize == TQ_WiFiLayout::OffReserved808 &&
                  TQ_WiFiLayout::OffReserved808 + 4 == TQ_WiFiLayout::kSize,
              "Wi-Fi record layout");

// One network of a Wi-Fi scan, 204 bytes.
struct TQ_WiFiScanItemLayout {
    static constexpr int kSize = 204;
    enum Offset : int {
        OffSsid = 0,
        SsidSize = 64,
        OffText64 = 64,
        Text64Size = 64,
        OffAuth = 128,
        OffText132 = 132,
        Text132Size = 32,
        OffSignal = 164,
        SignalSize = 32,
        OffMode = 196,
        OffReserved200 = 200,
    };
};
static_assert(TQ_WiFiScanItemLayout::OffSignal + TQ_WiFiScanItemLayout::SignalSize == TQ_WiFiScanItemLayout::OffMode &&
                  TQ_WiFiScanItemLayout::OffReserved200 + 4 == TQ_WiFiScanItemLayout::kSize,
              "scan entry layout");

// Reply 309 to a Wi-Fi scan.
struct TQ_WiFiScanResultLayout {
    static constexpr int kSize = TQ_MsgSize::WiFiScanResult;
    static constexpr int kMaxItems = 50;
    enum Offset : int { OffCount = 0, OffItems = 4 };
    // Where network i starts.
    static constexpr int itemOffset(int i) { return OffItems + i * TQ_WiFiScanItemLayout::kSize; }
};
static_assert(TQ_WiFiScanResultLayout::itemOffset(TQ_WiFiScanResultLayout::kMaxItems) == TQ_WiFiScanResultLayout::kSize,
              "scan result size");

// Memory card (400 to 403).
struct TQ_SDCardLayout {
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
    // The stream the card records, by the picture it carries.
    enum RecordChannel : std::uint8_t { RecordChannel1080P = 0, RecordChannel640P = 1, RecordChannel320P = 2 };
};
// A weekly schedule: 21 masks of 32 bits, day 0 Sunday, 96 quarter hours a day.
constexpr int kWeekMaskCount = 21;
static_assert(TQ_SDCardLayout::OffSchedule + kWeekMaskCount * 4 == TQ_SDCardLayout::OffInserted &&
                  TQ_SDCardLayout::OffKeep116 + 4 == TQ_SDCardLayout::kSize,
              "memory card record layout");

// Alarm settings (384 to 387).
struct TQ_AlarmLayout {
    static constexpr int kSize = TQ_MsgSize::Alarm;
    static constexpr int kAreaCount = 4;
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
    // An area's motion sensitivity, 1 to 9. The client writes one of three
    // and reads High up to HighUpTo, Middle up to MiddleUpTo, else Low.
    enum Sensitivity : int {
        SensitivityHigh = 1,
        SensitivityMiddle = 5,
        SensitivityLow = 9,
        SensitivityHighUpTo = 3,
        SensitivityMiddleUpTo = 6,
    };
};
static_assert(TQ_AlarmLayout::OffSchedule + kWeekMaskCount * 4 == TQ_AlarmLayout::OffSoundSensitivity &&
                  TQ_AlarmLayout::OffKeep144 + 64 == TQ_AlarmLayout::OffAreaX &&
                  TQ_AlarmLayout::OffAreaHeight + TQ_AlarmLayout::kAreaCount * 4 == TQ_AlarmLayout::OffTrigger &&
                  TQ_AlarmLayout::OffKeep275 + 5 == TQ_AlarmLayout::OffTempLow &&
                  TQ_AlarmLayout::OffHumidityHigh + 2 == TQ_AlarmLayout::kSize,
              "alarm record layout");

// E-mail notification (368 to 373).
struct TQ_EmailLayout {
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
};
static_assert(TQ_EmailLayout::OffKeep384 + 128 == TQ_EmailLayout::OffSubject &&
                  TQ_EmailLayout::OffMessage + TQ_EmailLayout::TextSize == TQ_EmailLayout::OffAuthOn &&
                  TQ_EmailLayout::OffKeep650 + 6 == TQ_EmailLayout::kSize,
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
struct TQ_FTPLayout {
    static constexpr int kSize = TQ_MsgSize::Ftp;
    enum Offset : int {
        OffServer = 0,
        OffUser = 64,
        OffPassword = 128,
        TextSize = 64,
        OffPath = 192,
        PathSize = 128,
        OffPort = 320,
        OffKeep324 = 324
    };
};
static_assert(TQ_FTPLayout::OffPassword + TQ_FTPLayout::TextSize == TQ_FTPLayout::OffPath &&
                  TQ_FTPLayout::OffPath + TQ_FTPLayout::PathSize == TQ_FTPLayout::OffPort &&
                  TQ_FTPLayout::OffKeep324 + 8 == TQ_FTPLayout::kSize,
              "FTP record layout");
