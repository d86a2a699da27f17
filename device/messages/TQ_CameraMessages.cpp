/*
 * Translates between the camera's message structs and the fixed-size byte records sent to and
 * received from the device. Encoders create a Writer of the record's size and place each field at
 * its named offset; decoders check the size first and then pick the fields out through a Reader.
 * Because offsets are explicit, the order of the statements does not define the layout. The
 * functions share no changing state, so they can be called in any order.
 */
#include "TQ_CameraMessages.h"

using tq_record::Reader;
using tq_record::Writer;

namespace TQ_Msg {

// The list is built on the first call from the reply types in kKeptRecords and keeps that table's
// order. The returned reference stays valid until the program ends.
const QList<int> &cachedTypes()
{
    static const QList<int> types = [] {
        QList<int> t;
        for (const KeptRecord &r : kKeptRecords)
            t.append(r.reply);
        return t;
    }();
    return types;
}

} // namespace TQ_Msg

QByteArray TQ_StatusEvent::encode() const
{
    Writer w(kSize);
    w.i32(TQ_StatusEventLayout::OffStatus, status);
    w.i32(TQ_StatusEventLayout::OffValue, value);
    return w.result();
}

bool TQ_StatusEvent::decode(const char *data, int size, TQ_StatusEvent *out)
{
    // A null or short buffer is refused before out is touched, so the caller's old values survive
    // a failure. A longer buffer is accepted and its extra bytes are ignored.
    if (!data || size < kSize)
        return false;
    const Reader r(data, size);
    out->status = r.i32(TQ_StatusEventLayout::OffStatus);
    out->value = r.i32(TQ_StatusEventLayout::OffValue);
    return true;
}

QByteArray TQ_CameraParamInfo::encode() const
{
    Writer w(kSize);
    w.i32(OffResolution, resolution);
    // Reserved bytes are written back from the struct, so a record that was decoded, edited and
    // encoded again returns them as the device sent them.
    w.bytes(OffReserved4, reserved4);
    w.u8(OffTimeOverlay, timeOverlay);
    w.u8(OffNameOverlay, nameOverlay);
    w.u8(OffTempOverlay, tempOverlay);
    w.u8(OffReserved23, reserved23);
    w.i32(OffFrequency, frequency);
    w.i32(OffFlip, flip);
    w.bytes(OffReserved32, reserved32);
    w.u8(OffInfrared, infrared);
    w.u8(OffFrequencyChoice, frequencyChoice);
    w.u8(OffMicVolume, micVolume);
    w.u8(OffSpeakerVolume, speakerVolume);
    w.bytes(OffReserved44, reserved44);
    w.i32(OffChangeMask, changeMask);
    w.utf8(OffOverlayText, OverlayTextSize, overlayText);
    return w.result();
}

bool TQ_CameraParamInfo::decode(const char *data, int size, TQ_CameraParamInfo *out)
{
    if (!data || size < kSize)
        return false;
    const Reader r(data, size);
    out->resolution = r.i32(OffResolution);
    // The template argument must match the array length in the struct: 16 bytes here, 8 for
    // reserved32 and reserved44.
    out->reserved4 = r.bytes<16>(OffReserved4);
    out->timeOverlay = r.u8(OffTimeOverlay);
    out->nameOverlay = r.u8(OffNameOverlay);
    out->tempOverlay = r.u8(OffTempOverlay);
    out->reserved23 = r.u8(OffReserved23);
    out->frequency = r.i32(OffFrequency);
    out->flip = r.i32(OffFlip);
    out->reserved32 = r.bytes<8>(OffReserved32);
    out->infrared = r.u8(OffInfrared);
    out->frequencyChoice = r.u8(OffFrequencyChoice);
    out->micVolume = r.u8(OffMicVolume);
    out->speakerVolume = r.u8(OffSpeakerVolume);
    out->reserved44 = r.bytes<8>(OffReserved44);
    out->changeMask = r.i32(OffChangeMask);
    out->overlayText = r.utf8(OffOverlayText, OverlayTextSize);
    return true;
}

// Status is read but not sent, so there is no encode, and parts of the record without a member
// here are dropped.
bool TQ_DeviceStatusInfo::decode(const char *data, int size, TQ_DeviceStatusInfo *out)
{
    if (!data || size < kSize)
        return false;
    const Reader r(data, size);
    out->p2pVersion = r.utf8(OffP2PVersion, TextSize);
    out->p2pBuildTime = r.utf8(OffP2PBuildTime, TextSize);
    out->systemFirmwareVersion = r.utf8(OffFirmware, FirmwareSize);
    out->seriesText = r.utf8(OffSeriesText, SeriesTextSize);
    out->address1 = r.bytes<AddressSize>(OffAddress1);
    out->address2 = r.bytes<AddressSize>(OffAddress2);
    out->mac = r.bytes<MacSize>(OffMac);
    return true;
}

// Sets just the three video fields; the audio fields stay as the new Writer left them. openAudio
// does the reverse.
QByteArray TQ_StreamCtrlInfo::openVideo(std::int32_t videoCodec, std::int32_t resolution, std::uint8_t channel)
{
    Writer w(kSize);
    w.i32(OffVideoCodec, videoCodec);
    w.i32(OffVideoResolution, resolution);
    w.u8(OffVideoChannel, channel);
    return w.result();
}

QByteArray TQ_StreamCtrlInfo::openAudio(std::int32_t audioCodec, std::uint8_t channel)
{
    Writer w(kSize);
    w.i32(OffAudioCodec, audioCodec);
    w.u8(OffAudioChannel, channel);
    return w.result();
}

// One encoder serves several requests, so the message type sent with the record, not its content,
// tells them apart.
QByteArray TQ_StreamCtrlInfo::channelOnly(std::uint8_t channel)
{
    Writer w(kSize);
    w.u8(OffChannel, channel);
    return w.result();
}

QByteArray TQ_PTZCtrlInfo::encode(std::uint8_t command, bool continuous)
{
    Writer w(kSize);
    w.u8(OffCommand, command);
    w.u8(OffContinuous, continuous ? 1 : 0);
    return w.result();
}

QByteArray TQ_SDFileQueryInfo::encode(std::int32_t date, std::int32_t recordType, std::int32_t begin, std::int32_t end)
{
    Writer w(kSize);
    w.i32(OffDate, date);
    w.i32(OffRecordType, recordType);
    w.i32(OffBegin, begin);
    w.i32(OffEnd, end);
    return w.result();
}

QByteArray TQ_SDPlaybackInfo::encode(std::int32_t startSecond, const QByteArray &fileName)
{
    Writer w(kSize);
    w.i32(kStartOffset, startSecond);
    // The name is taken as raw bytes, not as a QString, so it goes through text rather than utf8
    // and needs no conversion.
    w.text(kNameOffset, kNameSize, fileName);
    return w.result();
}

QByteArray TQ_SDPlaybackStopInfo::encode(const QByteArray &fileName)
{
    Writer w(kSize);
    // The stop record has a layout of its own, so kNameOffset here is not the constant used by the
    // start record.
    w.text(kNameOffset, kNameSize, fileName);
    return w.result();
}

QSize resolutionSize(int index)
{
    const TQ_Resolution::Size s = TQ_Resolution::sizeOf(index);
    return QSize(s.width, s.height);
}
