/*
 * Builds an alarm record from its values; ID stays 0.
 */
#include "TQ_AlarmLogInfo.h"

TQ_AlarmLogInfo::TQ_AlarmLogInfo(int eventType, const QString &deviceId, const QString &createTime)
    : event_type(eventType), create_time(createTime), did(deviceId)
{
}
