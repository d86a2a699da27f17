/*
 * Holds a group's numbers, name and camera pointers; adding skips a pointer already listed, and
 * removing doesn't delete the camera.
 */
#include "TQ_GroupInfo.h"

TQ_GroupInfo::TQ_GroupInfo(int groupId, int fatherGroupId, const QString &groupName)
    : group_id(groupId), father_group_id(fatherGroupId), group_name(groupName)
{
}

void TQ_GroupInfo::addCamera(TQ_Camera *camera)
{
    if (!cameras.contains(camera))
        cameras.append(camera);
}

void TQ_GroupInfo::removeCamera(TQ_Camera *camera)
{
    cameras.removeAll(camera);
}
