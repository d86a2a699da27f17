// One alarm event of a device: a row of tab_alarm_log.
#pragma once

#include <QString>

class TQ_AlarmLogInfo {
public:
    TQ_AlarmLogInfo() = default;
    TQ_AlarmLogInfo(int eventType, const QString &deviceId, const QString &createTime);

    bool operator==(const TQ_AlarmLogInfo &other) const { return ID == other.ID; }

    int ID = 0;
    int event_type = 0;
    QString create_time; // "yyyy-MM-dd hh:mm:ss": day, one blank, time of day
    QString did;
};
