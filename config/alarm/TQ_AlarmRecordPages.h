// Where each alarm page's values sit in the alarm record: one spread (record
// to page values) and one gather (page values to record) per page. Fields no
// page holds are never touched, so they go back as received.
#pragma once

#include "device/messages/TQ_ConfigMessages.h"

class TQ_AS_AlarmTimeWnd;
class TQ_AS_IODetectWnd;
class TQ_AS_LinkageAlarmWnd;
class TQ_AS_MontionDetectWnd;
class TQ_AS_TemperDectectWnd;
class TQ_AS_VoiceDectectWnd;
class TQ_Camera;

namespace TQ_AlarmRecordPages {

// The camera's last alarm record; zeros before the first one arrived.
TQ_AlarmInfo cached(const TQ_Camera *camera);

void spread(const TQ_AlarmInfo &record, TQ_AS_MontionDetectWnd *page);
void gather(const TQ_AS_MontionDetectWnd *page, TQ_AlarmInfo *record);
void spread(const TQ_AlarmInfo &record, TQ_AS_IODetectWnd *page);
void gather(const TQ_AS_IODetectWnd *page, TQ_AlarmInfo *record);
void spread(const TQ_AlarmInfo &record, TQ_AS_TemperDectectWnd *page);
void gather(const TQ_AS_TemperDectectWnd *page, TQ_AlarmInfo *record);
void spread(const TQ_AlarmInfo &record, TQ_AS_VoiceDectectWnd *page);
void gather(const TQ_AS_VoiceDectectWnd *page, TQ_AlarmInfo *record);
void spread(const TQ_AlarmInfo &record, TQ_AS_LinkageAlarmWnd *page);
void gather(const TQ_AS_LinkageAlarmWnd *page, TQ_AlarmInfo *record);
void spread(const TQ_AlarmInfo &record, TQ_AS_AlarmTimeWnd *page);
void gather(const TQ_AS_AlarmTimeWnd *page, TQ_AlarmInfo *record);

} // namespace TQ_AlarmRecordPages
