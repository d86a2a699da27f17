// The device tree: root groups, groups and cameras in three levels. Its owner
// fills it with the registry's groups and cameras; the rows' mouse signals
// are relayed as the tree's own so an owner connects once.
#pragma once

#include <QTreeWidget>

class CDeviceTreeRow;
class CGroupRowWgt;
class TQ_Camera;
class TQ_GroupInfo;

class CDeviceTree : public QTreeWidget {
    Q_OBJECT
public:
    enum ItemType { GroupItemType = 1001, DeviceItemType = 1002 };

    explicit CDeviceTree(QWidget *parent = nullptr);

    CGroupRowWgt *addTopGroupRow(TQ_GroupInfo *group);
    CGroupRowWgt *addSubGroupRow(TQ_GroupInfo *group, int fatherId);
    CDeviceTreeRow *addDeviceRow(TQ_Camera *camera, TQ_GroupInfo *group);
    void removeDeviceRow(TQ_Camera *camera);
    void updateGroupDeviceRows(TQ_Camera *camera);
    void removeGroupRow(TQ_GroupInfo *group);

    // Look-ups over the rows (the page and tests).
    CGroupRowWgt *groupRow(QTreeWidgetItem *item) const;
    CDeviceTreeRow *deviceRow(QTreeWidgetItem *item) const;
    CGroupRowWgt *findGroupRow(int groupId) const;
    QList<CDeviceTreeRow *> deviceRowsOf(int groupId) const;
    CDeviceTreeRow *findDeviceRow(const TQ_Camera *camera) const;

signals:
    void signalGroupItemClicked(CGroupRowWgt *row);
    void signalDeviceItemClicked(CDeviceTreeRow *row);
    void signalDeviceItemDoubleClicked(CDeviceTreeRow *row);
    void signalGroupRButtonClicked(CGroupRowWgt *row);
    void signalGroupEditFinished(CGroupRowWgt *row);
    void sig_leftPressed_device(TQ_Camera *camera, void *row);
    void sig_rightPressed_device(TQ_Camera *camera, void *row);
    void sig_leftReleased_device(TQ_Camera *camera, void *row);
    void sig_rightReleased_device(TQ_Camera *camera, void *row);
    void sig_leftDoubleClicked_device(TQ_Camera *camera, void *row);
    void sig_rightDoubleClicked_device(TQ_Camera *camera, void *row);

public slots:
    void slot_itemClicked(QTreeWidgetItem *item, int column);
    void slot_itemDoubleClicked(QTreeWidgetItem *item, int column);
    void slotGroupRButtonClicked(CGroupRowWgt *row);
    void slot_leftPressed_device(TQ_Camera *camera, void *row);
    void slot_rightPressed_device(TQ_Camera *camera, void *row);
    void slot_leftReleased_device(TQ_Camera *camera, void *row);
    void slot_rightReleased_device(TQ_Camera *camera, void *row);
    void slot_leftDoubleClicked_device(TQ_Camera *camera, void *row);
    void slot_rightDoubleClicked_device(TQ_Camera *camera, void *row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // Only the plain widget handling: the tree reacts to presses, not clicks.
    void mouseReleaseEvent(QMouseEvent *event) override;
    // No keyboard navigation.
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void connectGroupRow(CGroupRowWgt *row);
    void connectDeviceRow(CDeviceTreeRow *row);
    QTreeWidgetItem *topItemOf(int groupId) const;
    void removeDeviceRowUnder(int rootId, TQ_Camera *camera, bool byPort);
};
