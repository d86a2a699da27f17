// The messages a camera exchanges with its device, and the records of the
// session itself. Each record knows its size and offsets and is written and
// read field by field (little-endian).
#pragma once

#include "TQ_FieldCodec.h"

#include "session/device_messages.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

namespace TQ_Msg {
// Every reply type the camera keeps, in cache order.
const QList<int> &cachedTypes();
} // namespace TQ_Msg

// The connection status record of message 256.
struct TQ_StatusEvent {
    static constexpr int kSize = TQ_MsgSize::StatusEvent;
    std::int32_t status = 0;
    std::int32_t value = 0;
    QByteArray encode() const;
    static bool decode(const char *data, int size, TQ_StatusEvent *out);
};

// Camera parameters, messages 288 to 291.
struct TQ_CameraParamInfo {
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
    enum Mask : std::int32_t {
        MaskResolution = 0x1,
        MaskOverlay = 0x20,
        MaskFrequency = 0x40,
        MaskFlip = 0x80,
        MaskInfrared = 0x100,
        MaskMicVolume = 0x400,
        MaskSpeakerVolume = 0x800,
    };

    std::int32_t resolution = 0;
    std::array<std::uint8_t, 16> reserved4{};
    std::uint8_t timeOverlay = 0;
    std::uint8_t nameOverlay = 0;
    std::uint8_t tempOverlay = 0;
    std::uint8_t reserved23 = 0;
    std::int32_t frequency = 0; // 0 "50HZ", 1 "60HZ"
    std::int32_t flip = 0;      // 0 none, 1 vertical, 2 horizontal, 3 both
    std::array<std::uint8_t, 8> reserved32{};
    std::uint8_t infrared = 0;
    std::uint8_t frequencyChoice = 0;
    std::uint8_t micVolume = 0;
    std::uint8_t speakerVolume = 0;
    std::array<std::uint8_t, 8> reserved44{};
    std::int32_t changeMask = 0;
    QString overlayText; // UTF-8 on the wire

    QByteArray encode() const;
    static bool decode(const char *data, int size, TQ_CameraParamInfo *out);
};
static_assert(TQ_CameraParamInfo::OffOverlayText + TQ_CameraParamInfo::OverlayTextSize == TQ_CameraParamInfo::kSize,
              "camera parameter record size");

// Device status, messages 416/417. Only the fields the client reads.
struct TQ_DeviceStatusInfo {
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
        OffMac = 342,
    };
    QString p2pVersion, p2pBuildTime, systemFirmwareVersion;
    QString seriesText;
    std::array<std::uint8_t, 4> address1{};
    std::array<std::uint8_t, 4> address2{};
    std::array<std::uint8_t, 6> mac{};

    static bool decode(const char *data, int size, TQ_DeviceStatusInfo *out);
};
static_assert(TQ_DeviceStatusInfo::OffFirmware + TQ_DeviceStatusInfo::FirmwareSize ==
                  TQ_DeviceStatusInfo::OffSeriesText,
              "the firmware text ends where the series text starts");
static_assert(TQ_DeviceStatusInfo::OffSeriesText + TQ_DeviceStatusInfo::SeriesTextSize ==
                  TQ_DeviceStatusInfo::OffAddress1,
              "device status text ends where the addresses start");
static_assert(TQ_DeviceStatusInfo::OffMac + 6 + 4 == TQ_DeviceStatusInfo::kSize, "device status record size");

// The 16-byte stream requests (272 to 279).
struct TQ_StreamCtrlInfo {
    static constexpr int kSize = TQ_MsgSize::StreamCtrl;
    static QByteArray openVideo(std::int32_t videoCodec, std::int32_t resolution, std::uint8_t channel);
    static QByteArray openAudio(std::int32_t audioCodec, std::uint8_t channel);
    // Close video and audio, open and close talk.
    static QByteArray channelOnly(std::uint8_t channel);
};

// Pan and tilt (294).
struct TQ_PTZCtrlInfo {
    static constexpr int kSize = TQ_MsgSize::PanTilt;
    static QByteArray encode(std::uint8_t command, bool continuous);
};

// SD-card record list request (424).
struct TQ_SDFileQueryInfo {
    static constexpr int kSize = TQ_MsgSize::SDFileQuery;
    static QByteArray encode(std::int32_t date, std::int32_t recordType, std::int32_t begin, std::int32_t end);
};

// SD-card replay start (426) and stop (428).
struct TQ_SDPlaybackInfo {
    static constexpr int kSize = TQ_MsgSize::StartSDReplay;
    static constexpr int kNameOffset = 8;
    static constexpr int kNameSize = 128;
    static QByteArray encode(std::int32_t startSecond, const QByteArray &fileName);
};
static_assert(TQ_SDPlaybackInfo::kNameOffset + TQ_SDPlaybackInfo::kNameSize == TQ_SDPlaybackInfo::kSize,
              "replay start record size");
struct TQ_SDPlaybackStopInfo {
    static constexpr int kSize = TQ_MsgSize::StopSDReplay;
    static constexpr int kNameOffset = 16;
    static QByteArray encode(const QByteArray &fileName);
};

// Pixel size of a resolution index 0 to 7 (labels: resolutionIndexToName);
// 320x240 for any other index.
QSize resolutionSize(int index);
