// One device group. The camera list does not own its cameras.
#pragma once

#include <QList>
#include <QString>

class TQ_Camera;

class TQ_GroupInfo {
public:
    TQ_GroupInfo() = default;
    TQ_GroupInfo(int groupId, int fatherGroupId, const QString &groupName);

    bool operator==(const TQ_GroupInfo &other) const { return group_id == other.group_id; }

    void addCamera(TQ_Camera *camera);
    void removeCamera(TQ_Camera *camera);

    int group_id = 0;
    int father_group_id = 0; // 0 for a root group
    QString group_name;
    QList<TQ_Camera *> cameras;
};
