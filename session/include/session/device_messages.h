// The device messages as the client, the camera emulator and the tests know
// them: message types, the sizes of their fixed records, the operations of
// the camera's dispatcher, the kinds of pictures a camera hands out and the
// kinds of state it reports. Plain C++, no Qt.
#pragma once

#include "session/session_types.h"

// Message types; a reply is its request plus one.
namespace TQ_Msg {
enum : int {
    Status = 256,
    OpenVideo = 272,
    CloseVideo = 273,
    OpenAudio = 274,
    CloseAudio = 275,
    OpenTalk = 276,
    TalkReply = 277,
    CloseTalk = 279,
    GetCameraParams = 288,
    CameraParams = 289,
    SetCameraParams = 290,
    SetCameraParamsReply = 291,
    PanTilt = 294,
    Snapshot = 296,
    SnapshotReply = 297,
    GetWiFi = 304,
    WiFi = 305,
    SetWiFi = 306,
    SetWiFiReply = 307,
    ScanWiFi = 308,
    WiFiScanResult = 309,
    GetRecordSettings = 320,
    RecordSettings = 321,
    SetRecordSettings = 322,
    GetUsers = 324,
    UserList = 325,
    ChangeUsers = 326,
    ChangeUsersReply = 327,
    GetTime = 336,
    Time = 337,
    SetTime = 338,
    SetTimeReply = 339,
    GetFtp = 352,
    Ftp = 353,
    SetFtp = 354,
    SetFtpReply = 355,
    GetEmail = 368,
    Email = 369,
    SetEmail = 370,
    SetEmailReply = 371,
    TestEmail = 372,
    TestEmailReply = 373,
    GetAlarm = 384,
    Alarm = 385,
    SetAlarm = 386,
    SetAlarmReply = 387,
    GetSDCard = 400,
    SDCard = 401,
    SetSDCard = 402,
    SetSDCardReply = 403,
    FormatSDCard = 404,
    Reboot = 406,
    Unsolicited409 = 409,
    GetDeviceStatus = 416,
    DeviceStatus = 417,
    ListSDFiles = 424,
    SDFileList = 425,
    StartSDReplay = 426,
    StartSDReplayReply = 427,
    StopSDReplay = 428,
    StopSDReplayReply = 429,
    FactoryReset = 446,
};

constexpr int replyOf(int request)
{
    return request + 1;
}

static_assert(Status == SESSION_MSG_STATUS, "the session layer reports its status as message 256");
} // namespace TQ_Msg

// Sizes of the fixed records the messages carry.
namespace TQ_MsgSize {
constexpr int StatusEvent = 8;
constexpr int StreamCtrl = 16; // 272 to 279
constexpr int PanTilt = 16;
constexpr int Result = 4; // the result byte of a set's reply, padded
constexpr int CameraParams = 116;
constexpr int WiFi = 812;
constexpr int WiFiScanResult = 10204;
constexpr int RecordSettings = 392;
constexpr int UserList = 584;
constexpr int UserChangeResult = 20;
constexpr int Time = 80;
constexpr int Ftp = 332;
constexpr int Email = 656;
constexpr int Alarm = 288;
constexpr int SDCard = 120;
constexpr int Unsolicited409 = 104;
constexpr int DeviceStatus = 352;
constexpr int SDFileQuery = 24;
constexpr int StartSDReplay = 136;
constexpr int StartSDReplayReply = 144;
constexpr int StopSDReplay = 136;
constexpr int StopSDReplayReply = 136;
} // namespace TQ_MsgSize

namespace TQ_Msg {
struct KeptRecord {
    int reply;
    int size;
};

// The replies a camera keeps, in cache order, with the size of their slot.
inline constexpr KeptRecord kKeptRecords[] = {
    {CameraParams, TQ_MsgSize::CameraParams},
    {WiFi, TQ_MsgSize::WiFi},
    {RecordSettings, TQ_MsgSize::RecordSettings},
    {UserList, TQ_MsgSize::UserList},
    {Time, TQ_MsgSize::Time},
    {Ftp, TQ_MsgSize::Ftp},
    {Email, TQ_MsgSize::Email},
    {Alarm, TQ_MsgSize::Alarm},
    {SDCard, TQ_MsgSize::SDCard},
    {Unsolicited409, TQ_MsgSize::Unsolicited409},
    {DeviceStatus, TQ_MsgSize::DeviceStatus},
    {StartSDReplayReply, TQ_MsgSize::StartSDReplayReply},
    {StopSDReplayReply, TQ_MsgSize::StopSDReplayReply},
};

// Size of the record kept for a reply type; 0 when it is not kept.
constexpr int cachedSize(int replyType)
{
    for (const KeptRecord &r : kKeptRecords)
        if (r.reply == replyType)
            return r.size;
    return 0;
}
} // namespace TQ_Msg

// Operations of the camera's dispatcher (TQ_Camera::doAction).
namespace TQ_Action {
enum : int {
    Connect = 1,
    Disconnect = 2,
    StartVideo = 3,
    StopVideo = 4,
    StartAudio = 5,
    StopAudio = 6,
    StartTalk = 7,
    StopTalk = 8,
    OpenTalk = 9,
    CloseTalk = 10,
    StartSDVideo = 11,
    StopSDVideo = 12,
    StartSDAudio = 13,
    StopSDAudio = 14,
    Snapshot = 16,
    StartRecord = 17,
    StopRecord = 18,
    GetCameraParams = 19,
    SetCameraParams = 20,
    GetWiFi = 22,
    SetWiFi = 23,
    ScanWiFi = 24,
    GetRecordSettings = 25,
    SetRecordSettings = 26,
    GetUsers = 27,
    ChangeUsers = 28,
    GetTime = 29,
    SetTime = 30,
    GetFtp = 31,
    SetFtp = 32,
    GetEmail = 33,
    SetEmail = 34,
    TestEmail = 35,
    GetAlarm = 36,
    SetAlarm = 37,
    GetSDCard = 38,
    SetSDCard = 39,
    GetDeviceStatus = 40,
    FormatSDCard = 50,
    Reboot = 51,
};
} // namespace TQ_Action

// Pan and tilt commands of TQ_Camera::sendPTZCommand; each sends its byte of
// TQ_PTZCtrlLayout::Command, and Stop also ends the repeat of a held direction.
namespace TQ_PanTilt {
enum : int { Up = 1, Down = 2, Left = 3, Right = 4, Further0 = 5, Further1 = 6, Stop = 7 };
} // namespace TQ_PanTilt

// Indexes of TQ_Camera::requestParam: the requests sent without a record,
// and the read of the audio/video record.
namespace TQ_Request {
enum : int {
    CameraParams = 1,
    WiFi = 2,
    WiFiScan = 3,
    RecordSettings = 4,
    Users = 5,
    Time = 6,
    Ftp = 7,
    Email = 8,
    Alarm = 9,
    SDCard = 10,
    DeviceStatus = 11,
    Snapshot = 12,
    FormatSDCard = 13,
    Reboot = 14,
    AVCodecInfo = 15,
};

// The message each index sends; 0 for none.
constexpr int messageOf(int index)
{
    constexpr int kTypes[] = {0,
                              TQ_Msg::GetCameraParams,
                              TQ_Msg::GetWiFi,
                              TQ_Msg::ScanWiFi,
                              TQ_Msg::GetRecordSettings,
                              TQ_Msg::GetUsers,
                              TQ_Msg::GetTime,
                              TQ_Msg::GetFtp,
                              TQ_Msg::GetEmail,
                              TQ_Msg::GetAlarm,
                              TQ_Msg::GetSDCard,
                              TQ_Msg::GetDeviceStatus,
                              TQ_Msg::Snapshot,
                              TQ_Msg::FormatSDCard,
                              TQ_Msg::Reboot};
    return index >= CameraParams && index <= Reboot ? kTypes[index] : 0;
}
} // namespace TQ_Request

// Pixel sizes of the resolution indexes 0 to 7, as the camera parameter
// record and the audio/video record carry them.
namespace TQ_Resolution {
struct Size {
    int width;
    int height;
};
inline constexpr Size kSizes[] = {{160, 120},  {320, 240},  {640, 480},   {640, 360},
                                  {1280, 720}, {1280, 960}, {1920, 1080}, {2304, 1296}};
constexpr int kCount = static_cast<int>(sizeof(kSizes) / sizeof(kSizes[0]));

// 320 x 240 for an index outside the table.
constexpr Size sizeOf(int index)
{
    return index >= 0 && index < kCount ? kSizes[index] : kSizes[1];
}
} // namespace TQ_Resolution

// Kinds of the frames a camera hands out (sig_receiveOneVideoFrame). The
// SD-card replay uses the live kinds shifted by eight, in the same order.
namespace TQ_FrameKind {
enum : int {
    LiveH264 = 1,  // one encoded frame as received
    LiveI420 = 2,  // the decoded picture
    LiveRGB24 = 3, // the same picture packed as RGB24, only in RGB mode
    LiveJpeg = 4,  // one JPEG picture as received
    ReplayH264 = 9,
    ReplayI420 = 10,
    ReplayRGB24 = 11,
    ReplayJpeg = 12,
};
constexpr int kReplayShift = ReplayH264 - LiveH264;
static_assert(ReplayJpeg - LiveJpeg == kReplayShift && ReplayI420 - LiveI420 == kReplayShift &&
                  ReplayRGB24 - LiveRGB24 == kReplayShift,
              "replay kinds follow the live ones in the same order");
} // namespace TQ_FrameKind

// Kinds of the camera's state (TQ_Camera::getStatus, sig_deviceStatusChange).
// A base of TQ_Camera, so TQ_Camera::KindLiveVideo names them too.
struct TQ_StatusKinds {
    enum StatusKind : int {
        KindConnection = 10,
        KindLastOnlineValue = 11,
        KindLiveVideo = 12,
        KindLiveAudio = 13,
        KindTalk = 14,
        KindRecording = 16,
        KindSDVideo = 17,
        KindSDAudio = 18,
        KindSDReplayEnd = 19,
    };
};

// Device series, named by the first letter of the device status text. A
// camera reports 5 until the device names its own; it keeps the number in
// its record's reserve2.
namespace TQ_DeviceSeries {
enum : int { L = 1, B = 2, M = 3, H = 4, X = 5 };

// The series a status text's first letter names; `otherwise` for any other letter.
constexpr int fromLetter(char32_t letter, int otherwise)
{
    switch (letter) {
    case U'L':
        return L;
    case U'B':
        return B;
    case U'M':
        return M;
    case U'H':
        return H;
    case U'X':
        return X;
    default:
        return otherwise;
    }
}
} // namespace TQ_DeviceSeries

// What a device record's dev_type and the audio/video record's deviceType
// hold; the type decides how a camera routes the library's callbacks.
namespace TQ_DeviceType {
enum : int { Camera = 0, VideoRecorder = 1 };
} // namespace TQ_DeviceType
