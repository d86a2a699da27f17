/*
 * Exercises CDeviceTree as a live widget: building group and device rows, removing and refreshing
 * them, relaying mouse input and renaming groups. Each test that needs a tree makes its own with
 * filledTree(), while the group records and cameras belong to the single test object and outlive
 * those trees. Rows point at these records, so tests look at both the widgets and the data behind
 * them. Only the rename test goes through the TQ_DeviceManger singleton, whose groups stay from
 * one data row to the next until cleanupTestCase() destroys it.
 */
#include "AppTips.h"
#include "TestHome.h"

#include "app/TQ_AppManager.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"
#include "devicelist/CDeviceTree.h"
#include "devicelist/CDeviceTreeRow.h"
#include "devicelist/CGroupRowWgt.h"
#include "store/TQ_DBManager.h"
#include "store/TQ_DBSchema.h"
#include "store/TQ_GroupInfo.h"
#include "ui/framework/KTipsDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

namespace {

using testsupport::lastTip;

// An IP camera keeps its address in did, the same field that holds a p2p camera's DID, so isp2p
// decides how did is to be read.
TQ_DeviceInfo ipRecord(const QString &name, const QString &address, int port, int group)
{
    TQ_DeviceInfo r;
    r.name = name;
    r.did = address;
    r.port = port;
    r.isp2p = 0;
    r.dev_group_id = group;
    return r;
}

// Sets no port, unlike ipRecord(): the removal test finds p2p rows by DID alone.
TQ_DeviceInfo p2pRecord(const QString &name, const QString &did, int group)
{
    TQ_DeviceInfo r;
    r.name = name;
    r.did = did;
    r.isp2p = 1;
    r.dev_group_id = group;
    return r;
}

} // namespace

class TestDeviceTree : public QObject {
    Q_OBJECT

    // The four fixed groups and two user groups, as the registry would hold them.
    TQ_GroupInfo p2pRoot{GROUP_ID_P2P_DEVICE, 0, QStringLiteral("stored p2p")};
    // The stored names of the fixed groups differ from the labels the tests expect, so a row that
    // simply showed group_name would fail rootsOrderedAndFixedNamesShown().
    TQ_GroupInfo ipRoot{GROUP_ID_IP_DEVICE, 0, QStringLiteral("stored ip")};
    TQ_GroupInfo p2pDefault{GROUP_ID_DEFAULT_P2P, GROUP_ID_P2P_DEVICE, QStringLiteral("x")};
    TQ_GroupInfo ipDefault{GROUP_ID_DEFAULT_IP, GROUP_ID_IP_DEVICE, QStringLiteral("y")};
    // Ids 7 and 8 lie outside the fixed groups' 1 to 4, which is what makes these two user groups
    // that can be renamed.
    TQ_GroupInfo hall{7, GROUP_ID_IP_DEVICE, QStringLiteral("Hall")};
    TQ_GroupInfo yard{8, GROUP_ID_IP_DEVICE, QStringLiteral("Yard")};
    // Owns every camera the tests make. The vector may move its pointers as it grows, but not the
    // cameras, so addresses held by rows stay valid. Nothing is erased, so cameras outlive the
    // trees local to each test.
    std::vector<std::unique_ptr<TQ_Camera>> cameras;

    // The returned pointer is borrowed; callers must not delete it.
    TQ_Camera *camera(const TQ_DeviceInfo &record)
    {
        cameras.push_back(std::make_unique<TQ_Camera>(record));
        return cameras.back().get();
    }

    // Gives two roots, with one group under the P2P root and three under the IP root. The tree
    // gets the addresses of this object's group members, so a test that changed one would affect
    // the tests after it.
    std::unique_ptr<CDeviceTree> filledTree()
    {
        auto tree = std::make_unique<CDeviceTree>();
        // Out of order on purpose: the tree orders roots by id.
        tree->addTopGroupRow(&ipRoot);
        tree->addTopGroupRow(&p2pRoot);
        // Roots must be in place first: addSubGroupRow() returns null when the father has no row.
        tree->addSubGroupRow(&ipDefault, GROUP_ID_IP_DEVICE);
        tree->addSubGroupRow(&p2pDefault, GROUP_ID_P2P_DEVICE);
        tree->addSubGroupRow(&hall, GROUP_ID_IP_DEVICE);
        tree->addSubGroupRow(&yard, GROUP_ID_IP_DEVICE);
        return tree;
    }

private slots:
    void initTestCase()
    {
        // QSignalSpy keeps signal arguments as QVariants, so the pointer types the tree's signals
        // carry are registered before any spy is made.
        qRegisterMetaType<TQ_Camera *>();
        qRegisterMetaType<CDeviceTreeRow *>();
        qRegisterMetaType<CGroupRowWgt *>();
        // Stored before the first tree is built, because the tests compare labels and tips with
        // fixed English texts.
        QVERIFY(
            TQ_AppManager::getDBManager()->UpdateSysSettingValue(QStringLiteral("nLanguageType"), QStringLiteral("1")));
    }

    void rootsOrderedAndFixedNamesShown()
    {
        auto tree = filledTree();
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->groupRow(tree->topLevelItem(0))->nameLabel()->text(), QStringLiteral("P2P Device"));
        QCOMPARE(tree->groupRow(tree->topLevelItem(1))->nameLabel()->text(), QStringLiteral("IP Device"));
        QCOMPARE(tree->findGroupRow(GROUP_ID_DEFAULT_P2P)->nameLabel()->text(), QStringLiteral("Default P2P Group"));
        QCOMPARE(tree->findGroupRow(GROUP_ID_DEFAULT_IP)->nameLabel()->text(), QStringLiteral("Default IP Group"));
        QCOMPARE(tree->findGroupRow(7)->nameLabel()->text(), QStringLiteral("Hall"));
        // Newest group row first; the root's count follows its children.
        QTreeWidgetItem *ip = tree->topLevelItem(1);
        QCOMPARE(ip->childCount(), 3);
        // Yard (8) was added after the default group and Hall, so it sits at index 0.
        QCOMPARE(tree->groupRow(ip->child(0))->groupId(), 8);
        QCOMPARE(tree->groupRow(ip)->childCount(), 3);
        QVERIFY(!(ip->flags() & Qt::ItemIsDragEnabled));
        QCOMPARE(ip->child(0)->data(0, Qt::SizeHintRole).toSize(), QSize(1, 40));
        // The count label stays hidden whatever the count.
        QVERIFY(tree->groupRow(ip)->countLabel()->isHidden());
        // The 3 matches the root's three child groups; no device has been added yet.
        QCOMPARE(tree->groupRow(ip)->countLabel()->text(), QStringLiteral("(0/3)"));
    }

    void deviceRowsNewestFirstAndMissingGroupRefused()
    {
        auto tree = filledTree();
        QTreeWidgetItem *hallItem = tree->findGroupRow(7)->treeItem();
        // Checked before and after adding devices: a user group can be dragged while empty and no
        // longer once it holds device rows.
        QVERIFY(hallItem->flags() & Qt::ItemIsDragEnabled);
        TQ_Camera *a = camera(ipRecord("a", "127.0.0.1", 1001, 7));
        TQ_Camera *b = camera(ipRecord("b", "127.0.0.1", 1002, 7));
        QVERIFY(tree->addDeviceRow(a, &hall));
        CDeviceTreeRow *rowB = tree->addDeviceRow(b, &hall);
        QVERIFY(rowB);
        // deviceRowsOf() lists rows from the top, so b, added last, comes before a.
        QCOMPARE(tree->deviceRowsOf(7).first(), rowB);
        QCOMPARE(hallItem->child(0)->data(0, Qt::SizeHintRole).toSize(), QSize(1, 50));
        QVERIFY(!(hallItem->flags() & Qt::ItemIsDragEnabled));
        QCOMPARE(tree->findGroupRow(7)->childCount(), 2);

        // A root group as the group, or a father without a row: nothing added.
        QVERIFY(!tree->addDeviceRow(a, &ipRoot));
        // Father id 5 belongs to no row, so both the device and the group itself are refused with
        // a null result.
        TQ_GroupInfo orphan(9, 5, QStringLiteral("orphan"));
        QVERIFY(!tree->addDeviceRow(a, &orphan));
        QVERIFY(!tree->addSubGroupRow(&orphan, 5));
    }

    void removeDeviceRowByDidAndPort()
    {
        auto tree = filledTree();
        TQ_Camera *first = camera(ipRecord("first", "127.0.0.1", 2001, 7));
        TQ_Camera *second = camera(ipRecord("second", "127.0.0.1", 2002, 7));
        TQ_Camera *p2p = camera(p2pRecord("p", "VELD-000123-ABCDE", 3));
        tree->addDeviceRow(first, &hall);
        tree->addDeviceRow(second, &hall);
        tree->addDeviceRow(p2p, &p2pDefault);

        // Same address, other port: only that camera goes.
        TQ_Camera *probe = camera(ipRecord("probe", "127.0.0.1", 2002, 4));
        tree->removeDeviceRow(probe);
        QCOMPARE(tree->deviceRowsOf(7).size(), 1);
        QCOMPARE(tree->deviceRowsOf(7).first()->camera(), first);
        QCOMPARE(tree->findGroupRow(7)->childCount(), 1);

        // An empty DID changes nothing; an IP camera with the p2p camera's DID is not looked for under root 1.
        tree->removeDeviceRow(camera(ipRecord("empty", "", 2001, 7)));
        tree->removeDeviceRow(camera(ipRecord("ipdid", "VELD-000123-ABCDE", 80, 4)));
        QCOMPARE(tree->deviceRowsOf(7).size(), 1);
        QCOMPARE(tree->deviceRowsOf(3).size(), 1);
        // Again a different camera object: the equal DID is enough to remove the row of p2p.
        tree->removeDeviceRow(camera(p2pRecord("p2", "VELD-000123-ABCDE", 3)));
        QCOMPARE(tree->deviceRowsOf(3).size(), 0);
        tree->removeDeviceRow(nullptr);
    }

    void removeGroupRowKeepsRootCount()
    {
        auto tree = filledTree();
        tree->addDeviceRow(camera(ipRecord("c", "127.0.0.1", 3001, 8)), &yard);
        // Yard still holds a device row here, so this also covers removing a group that isn't
        // empty.
        tree->removeGroupRow(&yard);
        QVERIFY(!tree->findGroupRow(8));
        QCOMPARE(tree->topLevelItem(1)->childCount(), 2);
        // The root's tree item drops from 3 children to 2, but the count kept by its row widget
        // stays at 3. Use the item, not the row's childCount(), for the real number after a
        // removal.
        QCOMPARE(tree->groupRow(tree->topLevelItem(1))->childCount(), 3);
        tree->removeGroupRow(nullptr);
    }

    void updateGroupDeviceRowsRefreshesTheGroup()
    {
        auto tree = filledTree();
        TQ_Camera *cam = camera(ipRecord("old name", "127.0.0.1", 3101, 7));
        CDeviceTreeRow *row = tree->addDeviceRow(cam, &hall);
        // Lets pending events run before the label is first read.
        QCoreApplication::processEvents();
        QCOMPARE(row->findChild<QLabel *>(QStringLiteral("label_name"))->text(), QStringLiteral("old name"));
        // info is a copy, so the new name reaches the camera only through setDeviceInfo(), and the
        // label is checked after updateGroupDeviceRows().
        TQ_DeviceInfo info = cam->getDeviceInfo();
        info.name = QStringLiteral("new name");
        cam->setDeviceInfo(info);
        tree->updateGroupDeviceRows(cam);
        QCOMPARE(row->findChild<QLabel *>(QStringLiteral("label_name"))->text(), QStringLiteral("new name"));
    }

    void pressesAndDoubleClicksAreRelayed()
    {
        auto tree = filledTree();
        tree->resize(300, 500);
        tree->expandAll();
        TQ_Camera *cam = camera(ipRecord("pressed", "127.0.0.1", 3201, 7));
        CDeviceTreeRow *row = tree->addDeviceRow(cam, &hall);
        // Expanded again because Hall had no child at the first call; the new row must be visible
        // to receive clicks.
        tree->expandAll();
        tree->show();
        QVERIFY(QTest::qWaitForWindowExposed(tree.get()));

        QSignalSpy clicked(tree.get(), &CDeviceTree::signalDeviceItemClicked);
        int viewClicked = 0;
        // Counts the view's own itemClicked. It must stay at 0 for a click on a device row, which
        // is reported through signalDeviceItemClicked instead.
        connect(tree.get(), &QTreeWidget::itemClicked, this, [&] { ++viewClicked; });
        QSignalSpy leftPressed(tree.get(), &CDeviceTree::sig_leftPressed_device);
        QSignalSpy rightPressed(tree.get(), &CDeviceTree::sig_rightPressed_device);
        QSignalSpy doubled(tree.get(), &CDeviceTree::sig_leftDoubleClicked_device);
        QSignalSpy groupRight(tree.get(), &CDeviceTree::signalGroupRButtonClicked);
        QSignalSpy groupClicked(tree.get(), &CDeviceTree::signalGroupItemClicked);

        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(60, 20));
        QCOMPARE(leftPressed.count(), 1);
        QCOMPARE(leftPressed.first().at(0).value<TQ_Camera *>(), cam);
        // The row travels as an untyped pointer, so the comparison is made on its address as void
        // *.
        QCOMPARE(leftPressed.first().at(1).value<void *>(), static_cast<void *>(row));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(viewClicked, 0);
        QTest::mouseClick(row, Qt::RightButton, {}, QPoint(60, 20));
        QCOMPARE(rightPressed.count(), 1);
        QTest::mouseDClick(row, Qt::LeftButton, {}, QPoint(60, 20));
        QCOMPARE(doubled.count(), 1);

        CGroupRowWgt *group = tree->findGroupRow(8);
        QTest::mouseClick(group, Qt::RightButton, {}, QPoint(20, 20));
        QCOMPARE(groupRight.count(), 1);
        QCOMPARE(groupRight.first().at(0).value<CGroupRowWgt *>(), group);
        // Only a lower bound: a right click on a group must also raise signalGroupItemClicked, but
        // the number of times is left open.
        QVERIFY(groupClicked.count() >= 1);
    }

    void firstPressAfterExpandAllKeepsTheGroupOpen()
    {
        auto tree = filledTree();
        tree->resize(300, 500);
        tree->show();
        QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
        // expandAll() opens the items without any row being clicked. The first click must then
        // leave the root open and the second close it; a plain toggle of isExpanded() would
        // already close it on the first.
        tree->expandAll();
        CGroupRowWgt *root = tree->groupRow(tree->topLevelItem(1));
        QTest::mouseClick(root, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(tree->topLevelItem(1)->isExpanded());
        QTest::mouseClick(root, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!tree->topLevelItem(1)->isExpanded());
    }

    void fixedGroupsNeverOpenTheRenamePage()
    {
        auto tree = filledTree();
        for (int id : {1, 2, 3, 4}) {
            CGroupRowWgt *row = tree->findGroupRow(id);
            row->setEditable(true);
            // The refusal is silent, so the result has to be read back with isEditMode(). Even
            // setEditable(true) does not open the page for ids 1 to 4.
            row->setEditMode(true);
            QVERIFY2(!row->isEditMode(), qPrintable(QString::number(id)));
        }
        // A user group opens it only once editable.
        CGroupRowWgt *user = tree->findGroupRow(7);
        user->setEditMode(true);
        QVERIFY(!user->isEditMode());
        user->setEditable(true);
        user->setEditMode(true);
        QVERIFY(user->isEditMode());
    }

    // Each row gives the typed name, whether the registry accepts it, and the exact tip shown.
    // Values must follow the order of the columns.
    void renameThroughTheRegistry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("renamed");
        QTest::addColumn<QString>("tip");
        QTest::newRow("new name") << QStringLiteral("Lobby") << true
                                  << QStringLiteral("Successfully edit group infomation!");
        // Three blanks are not an empty name: they are accepted and stored untrimmed, unlike the
        // cleared field in emptyNameKeepsTheRenamePageOpen().
        QTest::newRow("blanks go unchanged")
            << QStringLiteral("   ") << true << QStringLiteral("Successfully edit group infomation!");
        // "Taken" sits under the P2P root while the renamed group is under the IP root, so a name
        // must be unique across both.
        QTest::newRow("taken by another group")
            << QStringLiteral("Taken") << false << QStringLiteral("Editing group infomation failed!");
    }

    void renameThroughTheRegistry()
    {
        QFETCH(QString, name);
        QFETCH(bool, renamed);
        QFETCH(QString, tip);
        TQ_DeviceManger *registry = TQ_DeviceManger::getInstance();
        // The data tag keeps the starting names distinct, since groups added for earlier rows are
        // still in the registry.
        const QString original = QStringLiteral("Original %1").arg(QTest::currentDataTag());
        TQ_GroupInfo *group = registry->addGroup(original, GROUP_ID_IP_DEVICE);
        QVERIFY(group);
        // Runs once per data row on the same registry, so only the first run adds the group; a row
        // run alone still gets it.
        if (!registry->isExistGroup(QStringLiteral("Taken")))
            QVERIFY(registry->addGroup(QStringLiteral("Taken"), GROUP_ID_P2P_DEVICE));

        auto tree = filledTree();
        // The row is built on the registry's own group object, so a save can be checked in the
        // label, the object and the registry lookup alike.
        CGroupRowWgt *row = tree->addSubGroupRow(group, GROUP_ID_IP_DEVICE);
        QSignalSpy finished(tree.get(), &CDeviceTree::signalGroupEditFinished);
        row->setEditable(true);
        row->setEditMode(true);
        row->nameEdit()->setText(name);
        QTest::mouseClick(row->saveButton(), Qt::LeftButton);
        // The signal comes once whether the rename succeeded or was refused, and the page closes
        // in both cases.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(lastTip(), tip);
        QVERIFY(!row->isEditMode());
        const QString expected = renamed ? name : original;
        QCOMPARE(row->nameLabel()->text(), expected);
        QCOMPARE(group->group_name, expected);
        QCOMPARE(registry->getGroupById(group->group_id)->group_name, expected);
    }

    void emptyNameKeepsTheRenamePageOpen()
    {
        auto tree = filledTree();
        CGroupRowWgt *row = tree->findGroupRow(7);
        QSignalSpy finished(tree.get(), &CDeviceTree::signalGroupEditFinished);
        row->setEditable(true);
        row->setEditMode(true);
        row->nameEdit()->clear();
        QTest::mouseClick(row->saveButton(), Qt::LeftButton);
        QCOMPARE(lastTip(), QStringLiteral("Please input valid group name!"));
        QVERIFY(row->isEditMode());
        // An empty name stops before the edit counts as finished: the tip appears, the page stays
        // open and no signal is sent.
        QCOMPARE(finished.count(), 0);
    }

    void cleanupTestCase() { TQ_DeviceManger::destroyInstance(); }
};

VELDANOR_QTEST_MAIN(TestDeviceTree, "devicetree")
#include "tst_devicetree.moc"
