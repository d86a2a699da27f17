/*
 * Converts the configuration and alarm records between structs and the device's fixed layouts.
 * Each decode checks the buffer, reads fields by offset and returns false without changing its
 * target when the data is null or too short. The encoders write the same offsets, including bytes
 * the client does not interpret, so the usual path is to decode a reply, edit some members and
 * encode the result as a set request. The user and Wi-Fi scan lists also carry a count, which is
 * limited to the record's capacity in both directions.
 */
#include "TQ_ConfigMessages.h"

using tq_record::Reader;
using tq_record::Writer;

QByteArray TQ_DateTimeInfo::encode() const
{
    Writer w(kSize);
    w.i32(OffTime, deviceTime);
    w.i32(OffZoneOffset, zoneOffset);
    w.i32(OffNtpOn, ntpOn);
    // The server name has a fixed space of NtpServerSize bytes, so the limit applies to its UTF-8
    // bytes and not to its characters.
    w.utf8(OffNtpServer, NtpServerSize, ntpServer);
    w.i32(OffZoneIndex, zoneIndex);
    return w.result();
}

bool TQ_DateTimeInfo::decode(const char *data, int size, TQ_DateTimeInfo *out)
{
    // Anything shorter than the full record is refused, so no field is read from beyond the
    // received data. out must point to a valid struct, as it is not checked.
    if (!data || size < kSize)
        return false;
    const Reader r(data, size);
    out->deviceTime = r.i32(OffTime);
    out->zoneOffset = r.i32(OffZoneOffset);
    out->ntpOn = r.i32(OffNtpOn);
    out->ntpServer = r.utf8(OffNtpServer, NtpServerSize);
    out->zoneIndex = r.i32(OffZoneIndex);
    return true;
}

QByteArray TQ_UserListInfo::encode() const
{
    Writer w(kSize);
    // Users beyond kMaxUsers are left out, and the count byte is taken from the limited number so
    // that it matches the entries written.
    const int count = qMin(users.size(), kMaxUsers);
    w.u8(OffCount, static_cast<std::uint8_t>(count));
    w.u8(OffRole, roleOrOperation);
    w.u8(OffCanAddDelete, canAddDelete);
    w.u8(OffReserved3, reserved3);
    w.i32(OffOwnId, ownUserId);
    // The raw entry block must go in before the loop. The loop then overwrites the used entries
    // with the current values, while unused ones keep their received bytes; in the opposite order,
    // old bytes would replace the edited users.
    w.bytes(OffUsers, entryBytes);
    for (int i = 0; i < count; ++i) {
        // Entry fields are addressed as the start of the entry plus an offset within it. With
        // 72-byte entries, entry 2 starts 144 bytes after entry 0.
        const int off = entryOffset(i);
        const TQ_DeviceUserItem &u = users[i];
        w.utf8(off + TQ_DeviceUserItem::OffName, TQ_DeviceUserItem::NameSize, u.name);
        w.utf8(off + TQ_DeviceUserItem::OffPassword, TQ_DeviceUserItem::PasswordSize, u.password);
        w.i32(off + TQ_DeviceUserItem::OffType, u.userType);
        w.i32(off + TQ_DeviceUserItem::OffId, u.userId);
    }
    return w.result();
}

bool TQ_UserListInfo::decode(const char *data, int size, TQ_UserListInfo *out)
{
    if (!data || size < kSize)
        return false;
    const Reader r(data, size);
    out->roleOrOperation = r.u8(OffRole);
    out->canAddDelete = r.u8(OffCanAddDelete);
    out->reserved3 = r.u8(OffReserved3);
    out->ownUserId = r.i32(OffOwnId);
    // The whole block is kept, whatever the count says, because encode needs it for the entries
    // that are not in use.
    out->entryBytes = r.bytes<kMaxUsers * TQ_DeviceUserItem::kSize>(OffUsers);
    // The target may hold users from an earlier reply, and the loop appends, so old entries have
    // to go first.
    out->users.clear();
    // A device that claims more users than the record holds is read up to the record's end.
    const int count = qMin<int>(r.u8(OffCount), kMaxUsers);
    for (int i = 0; i < count; ++i) {
        const int off = entryOffset(i);
        TQ_DeviceUserItem u;
        u.name = r.utf8(off + TQ_DeviceUserItem::OffName, TQ_DeviceUserItem::NameSize);
        u.password = r.utf8(off + TQ_DeviceUserItem::OffPassword, TQ_DeviceUserItem::PasswordSize);
        u.userType = r.i32(off + TQ_DeviceUserItem::OffType);
        u.userId = r.i32(off + TQ_DeviceUserItem::OffId);
        out->users.append(u);
    }
    return true;
}

// Builds a request with a single entry, so encode writes a count of 1. The operation travels in
// the byte that holds the session user's role in a reply, and the remaining members keep their
// defaults.
TQ_UserListInfo TQ_UserListInfo::change(Operation op, const TQ_DeviceUserItem &user)
{
    TQ_UserListInfo req;
    req.roleOrOperation = op;
    req.users.append(user);
    return req;
}

bool TQ_UserChangeResult::decode(const char *data, int size, TQ_UserChangeResult *out)
{
    // Checks kMinSize where the other records check kSize; the three fields read below must
    // therefore lie within that minimum.
    if (!data || size < kMinSize)
        return false;
    const Reader r(data, size);
    out->result = r.u8(OffResult);
    out->operation = r.u8(OffOperation);
    out->userId = r.i32(OffUserId);
    return true;
}

QByteArray TQ_WiFiInfo::encode() const
{
    Writer w(kSize);
    w.i32(OffEnabled, enabled);
    // The network name is text for display and is converted to UTF-8, while the keys below are
    // byte arrays and are written without a character conversion.
    w.utf8(OffSsid, SsidSize, ssid);
    w.u8(OffByte132, byte132);
    // This byte decides whether the device tries the settings or stores them. decode restores it
    // from the reply, so set it on purpose before sending a decoded record.
    w.u8(OffTestOnly, testOnly);
    w.bytes(OffReserved134, reserved134);
    w.i32(OffMode, mode);
    w.i32(OffAuth, auth);
    w.i32(OffInt144, int144);
    w.bytes(OffReserved148, reserved148);
    w.text(OffWepKey, WepKeySize, wepKey);
    w.text(OffWepKey2, WepKeySize, wepKey2);
    w.text(OffWepKey3, WepKeySize, wepKey3);
    w.text(OffWepKey4, WepKeySize, wepKey4);
    w.bytes(OffReserved668, reserved668);
    w.text(OffWpaKey, WpaKeySize, wpaKey);
    w.i32(OffReserved808, reserved808);
    return w.result();
}

bool TQ_WiFiInfo::decode(const char *data, int size, TQ_WiFiInfo *out)
{
    if (!data || size < kSize)
        return false;
    const Reader r(data, size);
    out->enabled = r.i32(OffEnabled);
    out->ssid = r.utf8(OffSsid, SsidSize);
    out->byte132 = r.u8(OffByte132);
    out->testOnly = r.u8(OffTestOnly);
    out->reserved134 = r.bytes<2>(OffReserved134);
    out->mode = r.i32(OffMode);
    out->auth = r.i32(OffAuth);
    out->int144 = r.i32(OffInt144);
    // The length comes from the distance between two offsets, as in the struct, so the bytes up to
    // the first key are kept without a gap. reserved668 does the same up to the WPA key.
    out->reserved148 = r.bytes<OffWepKey - OffReserved148>(OffReserved148);
    out->wepKey = r.text(OffWepKey, WepKeySize);
    out->wepKey2 = r.text(OffWepKey2, WepKeySize);
    out->wepKey3 = r.text(OffWepKey3, WepKeySize);
    out->wepKey4 = r.text(OffWepKey4, WepKeySize);
    out->reserved668 = r.bytes<OffWpaKey - OffReserved668>(OffReserved668);
    out->wpaKey = r.text(OffWpaKey, WpaKeySize);
    out->reserved808 = r.i32(OffReserved808);
    return true;
}

QByteArray TQ_WiFiScanResult::encode() const
{
    Writer w(kSize);
    // The count written is the limited one, so a list longer than kMaxItems loses its tail instead
    // of running past the record.
    const int count = qMin(items.size(), kMaxItems);
    w.i32(OffCount, count);
    for (int i = 0; i < count; ++i) {
        using L = TQ_WiFiScanItemLayout;
        // Positions inside an item are relative: the signal text, at 164 within an item, lands at
        // itemOffset(i) + 164.
        const int off = itemOffset(i);
        const TQ_WiFiScanItem &it = items[i];
        w.utf8(off + L::OffSsid, L::SsidSize, it.ssid);
        w.text(off + L::OffText64, L::Text64Size, it.text64);
        w.i32(off + L::OffAuth, it.auth);
        w.text(off + L::OffText132, L::Text132Size, it.text132);
        w.utf8(off + L::OffSignal, L::SignalSize, it.signal);
        w.i32(off + L::OffMode, it.mode);
        w.bytes(off + L::OffReserved200, it.reserved200);
    }
    return w.result();
}

bool TQ_WiFiScanResult::decode(const char *data, int size, TQ_WiFiScanResult *out)
{
    if (!data || size < kSize)
        return false;
    const Reader r(data, size);
    // The count is a signed 32-bit value from the device, so both ends are limited: -1 becomes 0
    // and gives an empty list, and a value above kMaxItems becomes kMaxItems.
    const int count = qBound(0, r.i32(OffCount), kMaxItems);
    // Clearing comes after the size check, so a refused buffer leaves the previous scan in place.
    out->items.clear();
    for (int i = 0; i < count; ++i) {
        using L = TQ_WiFiScanItemLayout;
        const int off = itemOffset(i);
        TQ_WiFiScanItem it;
        it.ssid = r.utf8(off + L::OffSsid, L::SsidSize);
        it.text64 = r.text(off + L::OffText64, L::Text64Size);
        it.auth = r.i32(off + L::OffAuth);
        it.text132 = r.text(off + L::OffText132, L::Text132Size);
        // Signal strength arrives as text and is kept as text; code that compares or sorts by it
        // must parse the number first.
        it.signal = r.utf8(off + L::OffSignal, L::SignalSize);
        it.mode = r.i32(off + L::OffMode);
        it.reserved200 = r.bytes<4>(off + L::OffReserved200);
        out->items.append(it);
    }
    return true;
}

QByteArray TQ_SDCardInfo::encode() const
{
    Writer w(kSize);
    w.i32(OffPlanOn, planOn);
    w.i32(OffFileMinutes, fileMinutes);
    w.i32(OffKeep8, keep8);
    w.i32(OffPlanChoice, planChoice);
    // The weekly plan is handled by a shared helper, which the alarm record uses too; a change to
    // its format affects both records.
    tq_record::writeWeek(w, OffSchedule, schedule);
    // Card state and sizes are written along with the settings, so a set request repeats the
    // values last decoded.
    w.i32(OffInserted, inserted);
    w.i32(OffTotalMB, totalMB);
    w.i32(OffFreeMB, freeMB);
    w.u8(OffChannels, channels);
    w.u8(OffRecordChannel, recordChannel);
    w.bytes(OffReserved114, reserved114);
    w.i32(OffKeep116, keep116);
    return w.result();
}

bool TQ_SDCardInfo::decode(const char *data, int size, TQ_SDCardInfo *out)
{
    if (!data || size < kSize)
        return false;
    const Reader r(data, size);
    out->planOn = r.i32(OffPlanOn);
    out->fileMinutes = r.i32(OffFileMinutes);
    out->keep8 = r.i32(OffKeep8);
    out->planChoice = r.i32(OffPlanChoice);
    // Must stay the counterpart of writeWeek at the same offset, or a plan would change just by
    // being read and sent back.
    out->schedule = tq_record::readWeek(r, OffSchedule);
    out->inserted = r.i32(OffInserted);
    out->totalMB = r.i32(OffTotalMB);
    out->freeMB = r.i32(OffFreeMB);
    out->channels = r.u8(OffChannels);
    out->recordChannel = r.u8(OffRecordChannel);
    out->reserved114 = r.bytes<2>(OffReserved114);
    out->keep116 = r.i32(OffKeep116);
    return true;
}

QByteArray TQ_AlarmInfo::encode() const
{
    Writer w(kSize);
    // One byte for each of the four detection areas; index i here belongs with index i of
    // sensitivity and of the rectangle arrays below.
    w.bytes(OffAreaOn, areaOn);
    w.bytes(OffSensitivity, sensitivity);
    w.i32(OffInputOn, inputOn);
    w.i32(OffInputSensor, inputSensor);
    w.i32(OffOutputOn, outputOn);
    w.i32(OffKeep20, keep20);
    w.i32(OffPreset, preset);
    w.i32(OffMailPicture, mailPicture);
    w.i32(OffCardPicture, cardPicture);
    w.i32(OffCardVideo, cardVideo);
    w.i32(OffFtpPicture, ftpPicture);
    w.i32(OffFtpVideo, ftpVideo);
    w.bytes(OffKeep48, keep48);
    tq_record::writeWeek(w, OffSchedule, schedule);
    w.u8(OffSoundSensitivity, soundSensitivity);
    w.u8(OffOutputTime, outputTime);
    w.u8(OffSpeakerOn, speakerOn);
    w.u8(OffSpeakerTime, speakerTime);
    w.bytes(OffKeep144, keep144);
    // The rectangles are stored as four separate arrays, not as four records: all x values lie
    // together, then each of the others at its own offset. For area 2, x is at OffAreaX + 8 and
    // the width at OffAreaWidth + 8.
    for (int i = 0; i < 4; ++i) {
        w.i32(OffAreaX + 4 * i, areaX[static_cast<std::size_t>(i)]);
        w.i32(OffAreaY + 4 * i, areaY[static_cast<std::size_t>(i)]);
        w.i32(OffAreaWidth + 4 * i, areaWidth[static_cast<std::size_t>(i)]);
        w.i32(OffAreaHeight + 4 * i, areaHeight[static_cast<std::size_t>(i)]);
    }
    w.u8(OffTrigger, trigger);
    w.u8(OffTempAlarm, tempAlarm);
    w.u8(OffHumidityAlarm, humidityAlarm);
    w.bytes(OffKeep275, keep275);
    // The limits are signed 16-bit values, so a temperature limit below zero survives the round
    // trip.
    w.i16(OffTempLow, tempLow);
    w.i16(OffTempHigh, tempHigh);
    w.i16(OffHumidityLow, humidityLow);
    w.i16(OffHumidityHigh, humidityHigh);
    return w.result();
}

bool TQ_AlarmInfo::decode(const char *data, int size, TQ_AlarmInfo *out)
{
    if (!data || size < kSize)
        return false;
    const Reader r(data, size);
    out->areaOn = r.bytes<4>(OffAreaOn);
    out->sensitivity = r.bytes<4>(OffSensitivity);
    out->inputOn = r.i32(OffInputOn);
    out->inputSensor = r.i32(OffInputSensor);
    out->outputOn = r.i32(OffOutputOn);
    out->keep20 = r.i32(OffKeep20);
    out->preset = r.i32(OffPreset);
    out->mailPicture = r.i32(OffMailPicture);
    out->cardPicture = r.i32(OffCardPicture);
    out->cardVideo = r.i32(OffCardVideo);
    out->ftpPicture = r.i32(OffFtpPicture);
    out->ftpVideo = r.i32(OffFtpVideo);
    out->keep48 = r.bytes<8>(OffKeep48);
    out->schedule = tq_record::readWeek(r, OffSchedule);
    out->soundSensitivity = r.u8(OffSoundSensitivity);
    out->outputTime = r.u8(OffOutputTime);
    out->speakerOn = r.u8(OffSpeakerOn);
    out->speakerTime = r.u8(OffSpeakerTime);
    // The sizes given to bytes here must equal the array lengths in the struct; a wrong one would
    // not fit the member.
    out->keep144 = r.bytes<64>(OffKeep144);
    // Mirrors the loop in encode: the index steps by one and the offset by four bytes, the size of
    // each stored integer.
    for (int i = 0; i < 4; ++i) {
        out->areaX[static_cast<std::size_t>(i)] = r.i32(OffAreaX + 4 * i);
        out->areaY[static_cast<std::size_t>(i)] = r.i32(OffAreaY + 4 * i);
        out->areaWidth[static_cast<std::size_t>(i)] = r.i32(OffAreaWidth + 4 * i);
        out->areaHeight[static_cast<std::size_t>(i)] = r.i32(OffAreaHeight + 4 * i);
    }
    out->trigger = r.u8(OffTrigger);
    out->tempAlarm = r.u8(OffTempAlarm);
    out->humidityAlarm = r.u8(OffHumidityAlarm);
    out->keep275 = r.bytes<5>(OffKeep275);
    out->tempLow = r.i16(OffTempLow);
    out->tempHigh = r.i16(OffTempHigh);
    out->humidityLow = r.i16(OffHumidityLow);
    out->humidityHigh = r.i16(OffHumidityHigh);
    return true;
}

QByteArray TQ_EmailInfo::encode() const
{
    Writer w(kSize);
    w.utf8(OffServer, TextSize, server);
    w.utf8(OffAccount, TextSize, account);
    w.utf8(OffPassword, TextSize, password);
    w.utf8(OffSender, TextSize, sender);
    // Both receivers have their own fixed field, so an unused second one is still written, as an
    // empty string.
    w.utf8(OffReceiver1, TextSize, receiver1);
    w.utf8(OffReceiver2, TextSize, receiver2);
    // These 128 bytes are not interpreted, but they are written so that a set does not alter what
    // the device keeps there.
    w.bytes(OffKeep384, keep384);
    w.utf8(OffSubject, TextSize, subject);
    w.i32(OffPort, port);
    w.i32(OffSecurity, security);
    w.utf8(OffMessage, TextSize, message);
    w.u8(OffAuthOn, authOn);
    // Reported by the device and returned unchanged unless the caller edits it.
    w.u8(OffTestSupported, testSupported);
    w.bytes(OffKeep650, keep650);
    return w.result();
}

bool TQ_EmailInfo::decode(const char *data, int size, TQ_EmailInfo *out)
{
    if (!data || size < kSize)
        return false;
    const Reader r(data, size);
    out->server = r.utf8(OffServer, TextSize);
    out->account = r.utf8(OffAccount, TextSize);
    out->password = r.utf8(OffPassword, TextSize);
    out->sender = r.utf8(OffSender, TextSize);
    out->receiver1 = r.utf8(OffReceiver1, TextSize);
    out->receiver2 = r.utf8(OffReceiver2, TextSize);
    // Has to cover the same range that encode writes from keep384; otherwise part of it would be
    // lost on the next set.
    out->keep384 = r.bytes<128>(OffKeep384);
    out->subject = r.utf8(OffSubject, TextSize);
    out->port = r.i32(OffPort);
    out->security = r.i32(OffSecurity);
    out->message = r.utf8(OffMessage, TextSize);
    out->authOn = r.u8(OffAuthOn);
    out->testSupported = r.u8(OffTestSupported);
    out->keep650 = r.bytes<6>(OffKeep650);
    return true;
}

QByteArray TQ_FTPInfo::encode() const
{
    Writer w(kSize);
    w.utf8(OffServer, TextSize, server);
    w.utf8(OffUser, TextSize, user);
    w.utf8(OffPassword, TextSize, password);
    // The path has its own size limit, PathSize, separate from the TextSize shared by the server,
    // user and password.
    w.utf8(OffPath, PathSize, path);
    w.i32(OffPort, port);
    w.bytes(OffKeep324, keep324);
    return w.result();
}

bool TQ_FTPInfo::decode(const char *data, int size, TQ_FTPInfo *out)
{
    if (!data || size < kSize)
        return false;
    const Reader r(data, size);
    out->server = r.utf8(OffServer, TextSize);
    out->user = r.utf8(OffUser, TextSize);
    out->password = r.utf8(OffPassword, TextSize);
    out->path = r.utf8(OffPath, PathSize);
    out->port = r.i32(OffPort);
    // Kept for the next encode, which writes these eight bytes back after the port.
    out->keep324 = r.bytes<8>(OffKeep324);
    return true;
}
