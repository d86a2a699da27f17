// The messages a camera exchanges with its device, and the records of the
// session itself. Each record knows its size and offsets and is written and
// read field by field (little-endian).
#pragma once

#include "TQ_FieldCodec.h"

#include "session/device_records.h"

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

// The connection status record of message 256. Built with braces, so it
// names its layout rather than deriving from it.
struct TQ_StatusEvent {
    static constexpr int kSize = TQ_StatusEventLayout::kSize;
    std::int32_t status = 0;
    std::int32_t value = 0;
    QByteArray encode() const;
    static bool decode(const char *data, int size, TQ_StatusEvent *out);
};

// Camera parameters, messages 288 to 291.
struct TQ_CameraParamInfo : TQ_CameraParamLayout {
    std::int32_t resolution = 0;
    std::array<std::uint8_t, 16> reserved4{};
    std::uint8_t timeOverlay = 0;
    std::uint8_t nameOverlay = 0;
    std::uint8_t tempOverlay = 0;
    std::uint8_t reserved23 = 0;
    std::int32_t frequency = 0; // 0 "50HZ", 1 "60HZ"
    std::int32_t flip = FlipNone;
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

// Device status, messages 416/417. Only the fields the client reads.
struct TQ_DeviceStatusInfo : TQ_DeviceStatusLayout {
    QString p2pVersion, p2pBuildTime, systemFirmwareVersion;
    QString seriesText;
    std::array<std::uint8_t, 4> address1{};
    std::array<std::uint8_t, 4> address2{};
    std::array<std::uint8_t, 6> mac{};

    static bool decode(const char *data, int size, TQ_DeviceStatusInfo *out);
};

// The 16-byte stream requests (272 to 279).
struct TQ_StreamCtrlInfo : TQ_StreamCtrlLayout {
    static QByteArray openVideo(std::int32_t videoCodec, std::int32_t resolution, std::uint8_t channel);
    static QByteArray openAudio(std::int32_t audioCodec, std::uint8_t channel);
    // Close video and audio, open and close talk.
    static QByteArray channelOnly(std::uint8_t channel);
};

// Pan and tilt (294).
struct TQ_PTZCtrlInfo : TQ_PTZCtrlLayout {
    static QByteArray encode(std::uint8_t command, bool continuous);
};

// SD-card record list request (424).
struct TQ_SDFileQueryInfo : TQ_SDFileQueryLayout {
    static QByteArray encode(std::int32_t date, std::int32_t recordType, std::int32_t begin, std::int32_t end);
};

// SD-card replay start (426) and stop (428).
struct TQ_SDPlaybackInfo : TQ_SDPlaybackLayout {
    static QByteArray encode(std::int32_t startSecond, const QByteArray &fileName);
};
struct TQ_SDPlaybackStopInfo : TQ_SDPlaybackStopLayout {
    static QByteArray encode(const QByteArray &fileName);
};

// Pixel size of a resolution index 0 to 7 (labels: resolutionIndexToName);
// 320x240 for any other index.
QSize resolutionSize(int index);
