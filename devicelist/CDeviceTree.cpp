/*
 * Each tree item is paired with a row widget, and the item's type decides which widget class may
 * be read from it. Rows are built from the top down: a group needs its root row and a camera needs
 * its group row, otherwise the add method returns null. Look-ups walk the items each time, so no
 * index has to be kept in step with the tree. Mouse input arrives twice: first as a row widget's
 * own signal, relayed here, and then as the view's itemPressed, once the event has passed on from
 * the row.
 */
#include "CDeviceTree.h"

#include "CDeviceTreeRow.h"
#include "CGroupRowWgt.h"
#include "device/TQ_Camera.h"
#include "store/TQ_DBSchema.h"
#include "store/TQ_GroupInfo.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeView>

CDeviceTree::CDeviceTree(QWidget *parent) : QTreeWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAcceptDrops(false);
    setDragEnabled(false);
    setHeaderHidden(true);
    // The slot named for clicks is tied to itemPressed, so it runs when a button goes down, for
    // the right button as well as the left.
    connect(this, &QTreeWidget::itemDoubleClicked, this, &CDeviceTree::slot_itemDoubleClicked);
    connect(this, &QTreeWidget::itemPressed, this, &CDeviceTree::slot_itemClicked);
}

// The type is tested before the widget is fetched, so a device item or a null item gives null. A
// group item also gives null while it has no widget, which is the case between its insertion and
// setItemWidget.
CGroupRowWgt *CDeviceTree::groupRow(QTreeWidgetItem *item) const
{
    if (!item || item->type() != GroupItemType)
        return nullptr;
    return qobject_cast<CGroupRowWgt *>(itemWidget(item, 0));
}

CDeviceTreeRow *CDeviceTree::deviceRow(QTreeWidgetItem *item) const
{
    if (!item || item->type() != DeviceItemType)
        return nullptr;
    return qobject_cast<CDeviceTreeRow *>(itemWidget(item, 0));
}

// Looks at root rows only. A group id from the second level gives null here, which is how
// addSubGroupRow and addDeviceRow refuse a father that is not a root.
QTreeWidgetItem *CDeviceTree::topItemOf(int groupId) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        CGroupRowWgt *row = groupRow(topLevelItem(i));
        if (row && row->groupId() == groupId)
            return topLevelItem(i);
    }
    return nullptr;
}

// Each root is tested before its own children, and the children before the next root. If an id
// occurred twice, the first row in that order would be returned.
CGroupRowWgt *CDeviceTree::findGroupRow(int groupId) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = topLevelItem(i);
        if (CGroupRowWgt *row = groupRow(top); row && row->groupId() == groupId)
            return row;
        for (int j = 0; j < top->childCount(); ++j) {
            CGroupRowWgt *row = groupRow(top->child(j));
            if (row && row->groupId() == groupId)
                return row;
        }
    }
    return nullptr;
}

// Returns direct children only. An unknown id and a group without cameras both give an empty list,
// and so does a root id whose children are all groups, because deviceRow yields null for them.
QList<CDeviceTreeRow *> CDeviceTree::deviceRowsOf(int groupId) const
{
    QList<CDeviceTreeRow *> rows;
    CGroupRowWgt *group = findGroupRow(groupId);
    if (!group)
        return rows;
    QTreeWidgetItem *item = group->treeItem();
    for (int i = 0; i < item->childCount(); ++i)
        if (CDeviceTreeRow *row = deviceRow(item->child(i)))
            rows.append(row);
    return rows;
}

// Compares camera pointers, not DIDs, so another object that describes the same device is not
// found. Second-level items are tested as devices too, before their children are searched.
CDeviceTreeRow *CDeviceTree::findDeviceRow(const TQ_Camera *camera) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = topLevelItem(i);
        for (int j = 0; j < top->childCount(); ++j) {
            QTreeWidgetItem *group = top->child(j);
            if (CDeviceTreeRow *row = deviceRow(group); row && row->camera() == camera)
                return row;
            for (int k = 0; k < group->childCount(); ++k) {
                CDeviceTreeRow *row = deviceRow(group->child(k));
                if (row && row->camera() == camera)
                    return row;
            }
        }
    }
    return nullptr;
}

// Keeps the roots sorted by ascending id. With roots 1 and 5 present, adding 3 starts with index
// 2, meets 5 at position 1 and inserts there; adding 7 finds no greater id and goes to the end.
CGroupRowWgt *CDeviceTree::addTopGroupRow(TQ_GroupInfo *group)
{
    if (!group)
        return nullptr;
    int index = topLevelItemCount();
    for (int i = 0; i < topLevelItemCount(); ++i) {
        CGroupRowWgt *row = groupRow(topLevelItem(i));
        if (row && row->groupId() > group->group_id) {
            index = i;
            break;
        }
    }
    auto *item = new QTreeWidgetItem(GroupItemType);
    item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
    // The item has to be in the tree before its row is built, because the row's constructor
    // collapses the item only if it already belongs to a tree. setItemWidget further down needs
    // the item's place in the tree as well.
    insertTopLevelItem(index, item);
    auto *row = new CGroupRowWgt(group, item, nullptr);
    connectGroupRow(row);
    row->setChildCount(0);
    setItemWidget(item, 0, row);
    return row;
}

// Inserts the new group as the first child, so adding A and then B shows B above A. Null comes
// back when the group is null or the father is not a root row.
CGroupRowWgt *CDeviceTree::addSubGroupRow(TQ_GroupInfo *group, int fatherId)
{
    if (!group)
        return nullptr;
    QTreeWidgetItem *root = topItemOf(fatherId);
    if (!root)
        return nullptr;
    root->setFlags(root->flags() & ~Qt::ItemIsDragEnabled);
    auto *item = new QTreeWidgetItem(GroupItemType);
    auto *row = new CGroupRowWgt(group, item, nullptr);
    connectGroupRow(row);
    // The view takes the line height from this hint, not from the widget. The row fixes its height
    // to 40, so its minimum height is 40 and the hint becomes 1 by 40.
    item->setData(0, Qt::SizeHintRole, QSize(1, row->minimumHeight()));
    root->insertChild(0, item);
    setItemWidget(item, 0, row);
    // The count is read after the insertion, so it includes the new group.
    if (CGroupRowWgt *rootRow = groupRow(root))
        rootRow->setChildCount(root->childCount());
    return row;
}

// Finds the root through the group's father id and then the group among that root's children, so
// both rows must exist first. The camera's row becomes the first child of the group.
CDeviceTreeRow *CDeviceTree::addDeviceRow(TQ_Camera *camera, TQ_GroupInfo *group)
{
    if (!camera || !group)
        return nullptr;
    QTreeWidgetItem *root = topItemOf(group->father_group_id);
    if (!root)
        return nullptr;
    QTreeWidgetItem *groupItem = nullptr;
    for (int i = 0; i < root->childCount() && !groupItem; ++i) {
        CGroupRowWgt *row = groupRow(root->child(i));
        if (row && row->groupId() == group->group_id)
            groupItem = root->child(i);
    }
    if (!groupItem)
        return nullptr;
    auto *item = new QTreeWidgetItem(DeviceItemType);
    groupItem->setFlags(groupItem->flags() & ~Qt::ItemIsDragEnabled);
    auto *row = new CDeviceTreeRow(camera, nullptr);
    // The row's constructor stores the camera but does not connect to its signals; setCamera does.
    // Without this call the row would not follow status or information changes.
    row->setCamera(camera);
    connectDeviceRow(row);
    item->setData(0, Qt::SizeHintRole, QSize(1, row->minimumHeight()));
    groupItem->insertChild(0, item);
    setItemWidget(item, 0, row);
    if (CGroupRowWgt *groupRowWgt = groupRow(groupItem))
        groupRowWgt->setChildCount(groupItem->childCount());
    return row;
}

// Chooses the root and the identity rule from the device kind. A P2P device is matched by DID
// alone, while an IP device also needs the same port, so cameras at one address with ports 80 and
// 81 stay separate rows. A camera with an empty DID removes nothing.
void CDeviceTree::removeDeviceRow(TQ_Camera *camera)
{
    if (!camera || camera->getDeviceInfo().did.isEmpty())
        return;
    if (camera->getDeviceInfo().isp2p != 0)
        removeDeviceRowUnder(GROUP_ID_P2P_DEVICE, camera, false);
    else
        removeDeviceRowUnder(GROUP_ID_IP_DEVICE, camera, true);
}

// Searches the one root with this id, both for devices directly below it and for devices inside
// its groups. Rows are matched by the stored device values, so the camera passed in need not be
// the object that the row holds.
void CDeviceTree::removeDeviceRowUnder(int rootId, TQ_Camera *camera, bool byPort)
{
    const TQ_DeviceInfo wanted = camera->getDeviceInfo();
    auto matches = [&](CDeviceTreeRow *row) {
        if (!row || !row->camera())
            return false;
        const TQ_DeviceInfo info = row->camera()->getDeviceInfo();
        return info.did == wanted.did && (!byPort || info.port == wanted.port);
    };
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = topLevelItem(i);
        CGroupRowWgt *topRow = groupRow(top);
        if (!topRow || topRow->groupId() != rootId)
            continue;
        for (int j = 0; j < top->childCount(); ++j) {
            QTreeWidgetItem *child = top->child(j);
            if (child->type() == DeviceItemType) {
                if (matches(deviceRow(child))) {
                    // takeChild shifts the later children down by one, so the search has to end
                    // here instead of going on with the old index.
                    delete top->takeChild(j);
                    return;
                }
                continue;
            }
            for (int k = 0; k < child->childCount(); ++k) {
                if (matches(deviceRow(child->child(k)))) {
                    // The count is taken before the removal and lowered by one for the group's
                    // label. With 3 cameras the label's count becomes 2.
                    const int before = child->childCount();
                    delete child->takeChild(k);
                    if (CGroupRowWgt *row = groupRow(child))
                        row->setChildCount(before - 1);
                    return;
                }
            }
        }
    }
}

// Repaints each camera row in the group of the given camera, not just that camera's own row.
// updateTheUI shows the values a row has already stored; it does not read them from the camera
// again.
void CDeviceTree::updateGroupDeviceRows(TQ_Camera *camera)
{
    if (!camera)
        return;
    const int groupId = camera->getDeviceInfo().dev_group_id;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = topLevelItem(i);
        for (int j = 0; j < top->childCount(); ++j) {
            CGroupRowWgt *row = groupRow(top->child(j));
            if (!row || row->groupId() != groupId)
                continue;
            for (int k = 0; k < top->child(j)->childCount(); ++k)
                if (CDeviceTreeRow *device = deviceRow(top->child(j)->child(k)))
                    device->updateTheUI();
        }
    }
}

// Removes second-level groups only; a root's id matches nothing here. Deleting the item also
// deletes its child items, so the group's camera rows go with it.
void CDeviceTree::removeGroupRow(TQ_GroupInfo *group)
{
    if (!group)
        return;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = topLevelItem(i);
        for (int j = 0; j < top->childCount(); ++j) {
            CGroupRowWgt *row = groupRow(top->child(j));
            if (row && row->groupId() == group->group_id) {
                delete top->takeChild(j);
                return;
            }
        }
    }
}

// A group's left press needs no connection, because it reaches slot_itemClicked through the view.
// The edit signal is passed on directly, and the row emits it before the registry is asked to
// rename, so a listener still reads the old name from the row.
void CDeviceTree::connectGroupRow(CGroupRowWgt *row)
{
    connect(row, &CGroupRowWgt::signalRButtonClicked, this, &CDeviceTree::slotGroupRButtonClicked);
    connect(row, &CGroupRowWgt::signalGroupInfoEditFinished, this, &CDeviceTree::signalGroupEditFinished);
}

// A left or right press on a camera row reaches the owner first through these relays and then as
// signalDeviceItemClicked. An owner that handles both sees two signals for one press.
void CDeviceTree::connectDeviceRow(CDeviceTreeRow *row)
{
    connect(row, &CDeviceTreeRow::sig_leftPressed, this, &CDeviceTree::slot_leftPressed_device);
    connect(row, &CDeviceTreeRow::sig_rightPressed, this, &CDeviceTree::slot_rightPressed_device);
    connect(row, &CDeviceTreeRow::sig_leftReleased, this, &CDeviceTree::slot_leftReleased_device);
    connect(row, &CDeviceTreeRow::sig_rightReleased, this, &CDeviceTree::slot_rightReleased_device);
    connect(row, &CDeviceTreeRow::sig_leftDoubleClicked, this, &CDeviceTree::slot_leftDoubleClicked_device);
    connect(row, &CDeviceTreeRow::sig_rightDoubleClicked, this, &CDeviceTree::slot_rightDoubleClicked_device);
}

// The type test picks which signal to send, and an item without its row widget sends none.
void CDeviceTree::slot_itemClicked(QTreeWidgetItem *item, int)
{
    if (!item)
        return;
    if (item->type() == GroupItemType) {
        if (CGroupRowWgt *row = groupRow(item))
            emit signalGroupItemClicked(row);
    } else if (item->type() == DeviceItemType) {
        if (CDeviceTreeRow *row = deviceRow(item))
            emit signalDeviceItemClicked(row);
    }
}

// Double clicks on group items are dropped here, so only cameras are reported.
void CDeviceTree::slot_itemDoubleClicked(QTreeWidgetItem *item, int)
{
    if (item && item->type() == DeviceItemType)
        if (CDeviceTreeRow *row = deviceRow(item))
            emit signalDeviceItemDoubleClicked(row);
}

void CDeviceTree::slotGroupRButtonClicked(CGroupRowWgt *row)
{
    emit signalGroupRButtonClicked(row);
}

void CDeviceTree::slot_leftPressed_device(TQ_Camera *camera, void *row)
{
    emit sig_leftPressed_device(camera, row);
}

void CDeviceTree::slot_rightPressed_device(TQ_Camera *camera, void *row)
{
    emit sig_rightPressed_device(camera, row);
}

void CDeviceTree::slot_leftReleased_device(TQ_Camera *camera, void *row)
{
    emit sig_leftReleased_device(camera, row);
}

void CDeviceTree::slot_rightReleased_device(TQ_Camera *camera, void *row)
{
    emit sig_rightReleased_device(camera, row);
}

void CDeviceTree::slot_leftDoubleClicked_device(TQ_Camera *camera, void *row)
{
    emit sig_leftDoubleClicked_device(camera, row);
}

void CDeviceTree::slot_rightDoubleClicked_device(TQ_Camera *camera, void *row)
{
    emit sig_rightDoubleClicked_device(camera, row);
}

void CDeviceTree::mousePressEvent(QMouseEvent *event)
{
    QTreeView::mousePressEvent(event);
}

void CDeviceTree::mouseMoveEvent(QMouseEvent *event)
{
    QTreeView::mouseMoveEvent(event);
}

// Because the view's own release handling is skipped, it does not emit clicked or itemClicked for
// this tree. Code that needs a selection event has to use the press signals.
void CDeviceTree::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
}

// The key is accepted without calling the base class, so the view does not move the selection and
// the event does not travel on to the parent widget.
void CDeviceTree::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

void CDeviceTree::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
}
