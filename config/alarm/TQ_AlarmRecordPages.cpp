/*
 * Copies values field by field between a decoded alarm record and the public members of the
 * settings pages. The caller runs spread, lets the page show and edit its values, then runs gather
 * into the same record, so whatever a gather skips survives. Narrowing to the record's widths
 * happens on the way back, while motion areas are bounded on the way in. Redrawing a page and
 * sending the record are left to the caller.
 */
#include "TQ_AlarmRecordPages.h"

#include "TQ_AS_AlarmTimeWnd.h"
#include "TQ_AS_IODetectWnd.h"
#include "TQ_AS_LinkageAlarmWnd.h"
#include "TQ_AS_MontionDetectWnd.h"
#include "TQ_AS_TemperDectectWnd.h"
#include "TQ_AS_VoiceDectectWnd.h"
#include "device/TQ_Camera.h"

#include <algorithm>

namespace TQ_AlarmRecordPages {

namespace {

// Values keep their low bits: the record's fields are as wide as the camera
// takes them.
std::uint8_t low8(int value)
{
    // Conversion to an unsigned byte is modulo 256: 300 becomes 44 and -56 becomes 200.
    return static_cast<std::uint8_t>(value);
}

std::int16_t low16(int value)
{
    // The unsigned step drops the high bits and the signed one restores the sign: -5 passes as
    // 65531 and comes out as -5, while 70000 comes out as 4464.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// An area value from the device, held to what an area can be before the page
// adds or scales it.
int areaValue(std::int32_t value)
{
    // A negative value becomes 0 and one above kAreaLimit becomes kAreaLimit, so a later gather
    // writes back the bounded value, not the one received.
    return std::clamp<std::int32_t>(value, 0, TQ_AS_MontionDetectWnd::kAreaLimit);
}

} // namespace

TQ_AlarmInfo cached(const TQ_Camera *camera)
{
    TQ_AlarmInfo record;
    // A null camera skips the read and yields the default record.
    if (camera) {
        const QByteArray bytes = camera->cachedReply(TQ_Msg::Alarm);
        TQ_AlarmInfo::decode(bytes.constData(), bytes.size(), &record);
    }
    return record;
}

void spread(const TQ_AlarmInfo &record, TQ_AS_MontionDetectWnd *page)
{
    for (int i = 0; i < TQ_AS_MontionDetectWnd::kAreaCount; ++i) {
        // The byte is read as signed, so 200 reaches the page as -56; low8 in gather turns that
        // back into 200.
        page->m_areaOn[i] = static_cast<std::int8_t>(record.areaOn[i]);
        page->m_sensitivity[i] = static_cast<std::int8_t>(record.sensitivity[i]);
        page->m_x[i] = areaValue(record.areaX[i]);
        page->m_y[i] = areaValue(record.areaY[i]);
        page->m_w[i] = areaValue(record.areaWidth[i]);
        page->m_h[i] = areaValue(record.areaHeight[i]);
    }
}

void gather(const TQ_AS_MontionDetectWnd *page, TQ_AlarmInfo *record)
{
    for (int i = 0; i < TQ_AS_MontionDetectWnd::kAreaCount; ++i) {
        record->areaOn[i] = low8(page->m_areaOn[i]);
        record->sensitivity[i] = low8(page->m_sensitivity[i]);
        record->areaX[i] = page->m_x[i];
        record->areaY[i] = page->m_y[i];
        record->areaWidth[i] = page->m_w[i];
        record->areaHeight[i] = page->m_h[i];
    }
}

void spread(const TQ_AlarmInfo &record, TQ_AS_IODetectWnd *page)
{
    page->m_inputEnabled = record.inputOn;
    page->m_sensorType = record.inputSensor;
}

void gather(const TQ_AS_IODetectWnd *page, TQ_AlarmInfo *record)
{
    record->inputOn = page->m_inputEnabled;
    record->inputSensor = page->m_sensorType;
}

void spread(const TQ_AlarmInfo &record, TQ_AS_TemperDectectWnd *page)
{
    page->m_tempOn = record.tempAlarm;
    page->m_humidityOn = record.humidityAlarm;
    page->m_tempLow = record.tempLow;
    page->m_tempHigh = record.tempHigh;
    page->m_humidityLow = record.humidityLow;
    page->m_humidityHigh = record.humidityHigh;
}

void gather(const TQ_AS_TemperDectectWnd *page, TQ_AlarmInfo *record)
{
    record->tempAlarm = low8(page->m_tempOn);
    record->humidityAlarm = low8(page->m_humidityOn);
    // Limits can be negative, so they go through low16, which keeps the sign.
    record->tempLow = low16(page->m_tempLow);
    record->tempHigh = low16(page->m_tempHigh);
    record->humidityLow = low16(page->m_humidityLow);
    record->humidityHigh = low16(page->m_humidityHigh);
}

void spread(const TQ_AlarmInfo &record, TQ_AS_VoiceDectectWnd *page)
{
    // One record value feeds three members: 0 means closed, while 7 gives a sensitivity of 7 and
    // an open page.
    page->m_sensitivity = record.soundSensitivity;
    page->m_savedSensitivity = record.soundSensitivity;
    page->m_open = record.soundSensitivity != 0;
}

void gather(const TQ_AS_VoiceDectectWnd *page, TQ_AlarmInfo *record)
{
    // "Close" turns sound detection off whatever the slider shows.
    record->soundSensitivity = page->m_open ? low8(page->m_sensitivity) : 0;
}

void spread(const TQ_AlarmInfo &record, TQ_AS_LinkageAlarmWnd *page)
{
    // Flags are reduced to on or off here, so a nonzero value such as 5 goes back as 1 from
    // gather.
    page->m_picToEmail = record.mailPicture != 0;
    page->m_picToFTP = record.ftpPicture != 0;
    page->m_videoToFTP = record.ftpVideo != 0;
    page->m_picToCard = record.cardPicture != 0;
    page->m_videoToCard = record.cardVideo != 0;
    page->m_ioOutput = record.outputOn != 0;
    page->m_presetOn = record.preset != 0;
    page->m_presetNumber = record.preset;
    page->m_triggerMethod = record.trigger;
    page->m_outputTime = record.outputTime;
    page->m_speakerOn = record.speakerOn != 0;
    page->m_speakerTime = record.speakerTime;
}

void gather(const TQ_AS_LinkageAlarmWnd *page, TQ_AlarmInfo *record)
{
    record->mailPicture = page->m_picToEmail ? 1 : 0;
    record->ftpPicture = page->m_picToFTP ? 1 : 0;
    record->ftpVideo = page->m_videoToFTP ? 1 : 0;
    record->cardPicture = page->m_picToCard ? 1 : 0;
    record->cardVideo = page->m_videoToCard ? 1 : 0;
    record->outputOn = page->m_ioOutput ? 1 : 0;
    // The preset number alone says whether a preset is linked.
    record->preset = page->m_presetNumber;
    record->trigger = low8(page->m_triggerMethod);
    record->outputTime = low8(page->m_outputTime);
    record->speakerOn = page->m_speakerOn ? 1 : 0;
    record->speakerTime = low8(page->m_speakerTime);
}

void spread(const TQ_AlarmInfo &record, TQ_AS_AlarmTimeWnd *page)
{
    // This copy is bounded by the record's array and the one in gather by kWords, so both arrays
    // must keep the same length.
    std::copy(record.schedule.begin(), record.schedule.end(), page->m_schedule);
}

void gather(const TQ_AS_AlarmTimeWnd *page, TQ_AlarmInfo *record)
{
    std::copy(page->m_schedule, page->m_schedule + TQ_AS_AlarmTimeWnd::kWords, record->schedule.begin());
}

} // namespace TQ_AlarmRecordPages
