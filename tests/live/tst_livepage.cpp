// The live-view page against emulated cameras: the tree it builds, plays
// from the tree, its menus, group deletion, play all and the lock; and how it
// and the playback page follow every change made through the registry.
#include "AppTips.h"
#include "EmulatedCameras.h"
#include "KeepGlDriver.h"
#include "MenuPeek.h"
#include "ModalAnswer.h"
#include "Screenshot.h"
#include "TestHome.h"
#include "TestWait.h"

#include "TQ_MutiVideoWnd.h"
#include "TQ_RGBVideoPlayer.h"
#include "TQ_WatchVideoWnd.h"
#include "app/TQ_AppManager.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"
#include "device/messages/TQ_CameraMessages.h"
#include "devicelist/CDeviceTree.h"
#include "devicelist/CDeviceTreeRow.h"
#include "devicelist/CGroupRowWgt.h"
#include "emulator/emulator.h"
#include "live/video/TQVideoWidget.h"
#include "live/video/TQ_OpenglWidget.h"
#include "playback/TQ_PlayBackWnd.h"
#include "store/TQ_DBManager.h"
#include "store/TQ_DBSchema.h"
#include "store/TQ_GroupInfo.h"
#include "ui/framework/KTipsDialog.h"
#include "ui/main/TQ_LoginDlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>
#include <dlfcn.h>

#include <functional>
#include <memory>

namespace {

using testsupport::lastTip;
using testsupport::openMenu;
using testsupport::waitUntil;

// More than a third of the pixels are clearly brighter than black.
bool notBlack(const QImage &image)
{
    if (image.isNull())
        return false;
    // Scaling to a fixed 64 by 48 makes the test independent of the tile size. Of the 3072 pixels
    // at least 1025 must have a grey value above 40, since 1024 * 3 only equals the total.
    const QImage small = image.scaled(64, 48).convertToFormat(QImage::Format_RGB32);
    int bright = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            bright += qGray(small.pixel(x, y)) > 40;
    return bright * 3 > small.width() * small.height();
}

QString rowStatus(CDeviceTreeRow *row)
{
    // The label is found by its object name and used unchecked, so `row` must not be null and must
    // contain that label.
    return row->findChild<QLabel *>(QStringLiteral("label_status"))->text();
}

// Every row of a plain tree as its path: "IP Device/Hall/cam 0".
// A device tree's rows carry their names in their row widgets.
QString itemName(const QTreeWidget *tree, const QTreeWidgetItem *item)
{
    // The cast tells the two kinds of tree apart. In a device tree the item only carries a widget,
    // so its own text is used just when neither a group row nor a device row belongs to it.
    if (const auto *devices = qobject_cast<const CDeviceTree *>(tree)) {
        auto *it = const_cast<QTreeWidgetItem *>(item);
        if (CGroupRowWgt *group = devices->groupRow(it))
            return group->nameLabel()->text();
        // A device row without a camera gives an empty name, which shows up as a path ending in a
        // slash.
        if (CDeviceTreeRow *row = devices->deviceRow(it))
            return row->camera() ? row->camera()->getDeviceInfo().name : QString();
    }
    return item->text(0);
}

QStringList treePaths(const QTreeWidget *tree)
{
    QStringList paths;
    // The walk needs a std::function because it calls itself, which a plain lambda held in an
    // `auto` variable cannot do by name. It adds each item before its children, so the result
    // reads "IP Device", "IP Device/Hall", "IP Device/Hall/cam 0". Names with a slash in them
    // would look like extra levels to the helpers that count slashes.
    std::function<void(const QTreeWidgetItem *, const QString &)> walk = [&](const QTreeWidgetItem *item,
                                                                             const QString &prefix) {
        const QString path = prefix.isEmpty() ? itemName(tree, item) : prefix + QLatin1Char('/') + itemName(tree, item);
        paths.append(path);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), path);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), QString());
    return paths;
}

} // namespace

// All tests share one set of emulated cameras, one registry and one pair of pages, built in
// initTestCase. Qt Test runs the slots in the order they are declared, and they build on each
// other: `hall` is gone after the deletion test, and the registry test relies on `yard` and on the
// sixth emulated device being unused until then. A new test belongs before the deletion test if it
// needs the original groups, and must leave the cameras in `online` connected.
class TestLivePage : public QObject {
    Q_OBJECT

    emulator::Emulator emu;
    TQ_DeviceManger *registry = nullptr;
    // Owned by the registry. It must not be read once deletingAUserGroupMovesItsCameras has
    // deleted the group, which is why that test saves the id first.
    TQ_GroupInfo *hall = nullptr;
    TQ_GroupInfo *yard = nullptr;
    QList<TQ_Camera *> online; // admin: 0..2 in hall, 3 in group 4; guest: 4 in yard
    TQ_Camera *p2p = nullptr;
    // Both pages work on cameras that belong to the registry, so cleanupTestCase resets them
    // before it destroys the registry.
    std::unique_ptr<TQ_WatchVideoWnd> page;
    std::unique_ptr<TQ_PlayBackWnd> playback;

    // Registers emulated device number `device` under the name "cam N". The emulator must be
    // running, because the port is read from it. The result can be null, which callers check, and
    // it stays the registry's property.
    TQ_Camera *addCamera(int device, const QString &user, const QString &pw, int group)
    {
        TQ_DeviceInfo r;
        r.name = QStringLiteral("cam %1").arg(device);
        r.did = QStringLiteral("127.0.0.1");
        r.port = emu.device(device)->port();
        r.isp2p = 0;
        r.user = user;
        r.pwd = pw;
        r.dev_group_id = group;
        return registry->addDevice(r);
    }

    CDeviceTree *tree() const { return page->deviceTree(); }
    TQ_MutiVideoWnd *grid() const { return page->videoGrid(); }

    // Both playback trees (local records, card records) hold the path or not;
    // the card tree lists only peer-to-peer cameras, so these address cameras
    // show there as their group alone.
    bool playbackShows(const QString &path) const
    {
        // The number of slashes gives the level. "IP Device/Hall" has one and must be in both
        // trees. "IP Device/Hall/cam 0" has two: the local tree must hold it in full, while the
        // card tree must hold only its first two parts, "IP Device/Hall".
        const QStringList local = treePaths(playback->localTree());
        const QStringList card = treePaths(playback->sdTree());
        if (!local.contains(path))
            return false;
        // Finding a camera path in the card tree is a failure, as only peer-to-peer cameras belong
        // there.
        if (card.contains(path))
            return path.count(QLatin1Char('/')) < 2;
        return path.count(QLatin1Char('/')) == 2 && card.contains(path.section(QLatin1Char('/'), 0, 1));
    }
    bool playbackLacks(const QString &path) const
    {
        // Searches every tree widget inside the playback page, not just the two that playbackShows
        // reads. Adding the slash before comparing makes children of the path count as well,
        // without "IP Device/Hall" matching a group called "IP Device/Hallway".
        for (const QTreeWidget *tree : playback->findChildren<QTreeWidget *>())
            for (const QString &shown : treePaths(tree))
                if (shown == path || shown.startsWith(path + QLatin1Char('/')))
                    return false;
        return true;
    }
    bool rowUnder(int groupId, TQ_Camera *camera) const
    {
        // Compares camera pointers rather than names, so a renamed camera is still found.
        for (CDeviceTreeRow *row : tree()->deviceRowsOf(groupId))
            if (row->camera() == camera)
                return true;
        return false;
    }

    QStringList deviceMenu(TQ_Camera *camera, const QString &choose = QString())
    {
        // Goes through the page's own right-press slot, with no row given. The returned entries
        // are in menu order, which lets tests compare whole menus, and a non-empty `choose` also
        // picks the entry with that text.
        return openMenu([&] { page->slot_rightPressed_device(camera, nullptr); }, choose);
    }

private slots:
    void initTestCase()
    {
        keepGlDriverMapped();
        // Windows and dialogs open and close throughout the run, and by default Qt would quit the
        // application when the last one closes.
        qApp->setQuitOnLastWindowClosed(false);
        TQ_DBManager *db = TQ_AppManager::getDBManager();
        QVERIFY(db->UpdateSysSettingValue(QStringLiteral("nLanguageType"), QStringLiteral("1")));
        // The lock test gets its dialog from here: with the lock on, loginDialog() must return a
        // visible one.
        TQ_AppManager::getInstance()->setLoginDialogFactory([]() -> QDialog * { return new TQ_LoginDlg(nullptr); });
        std::string error;
        const auto camera = testsupport::CameraBuilder()
                                .series('B')
                                .resolution(1)
                                .fps(10)
                                .keyInterval(10)
                                .user("admin", "page-admin")
                                .user("guest", "page-guest", 3);
        // Six devices start, but only the first five are registered during set-up. The last, index
        // 5, is kept for registryChangesReachEveryPage, which adds it as a new camera.
        QVERIFY2(emu.start({camera.name("a"), camera.name("b"), camera.name("c"), camera.name("d"), camera.name("e"),
                            camera.name("f")},
                           &error),
                 error.c_str());
        registry = TQ_DeviceManger::getInstance();
        // The groups come before the cameras, since each camera record needs the id of its group.
        hall = registry->addGroup(QStringLiteral("Hall"), GROUP_ID_IP_DEVICE);
        yard = registry->addGroup(QStringLiteral("Yard"), GROUP_ID_IP_DEVICE);
        QVERIFY(hall && yard);
        for (int i = 0; i < 3; ++i)
            online.append(addCamera(i, "admin", "page-admin", hall->group_id));
        // The order of these calls fixes the indices the tests use: 0 to 2 in Hall, 3 in the
        // default IP group, 4 in Yard with the guest account.
        online.append(addCamera(3, "admin", "page-admin", GROUP_ID_DEFAULT_IP));
        online.append(addCamera(4, "guest", "page-guest", yard->group_id));
        // This camera has no emulated device behind it and stays out of `online`, so the wait
        // below does not include it. The tests use it as the offline, peer-to-peer case.
        TQ_DeviceInfo p;
        p.name = QStringLiteral("far away");
        p.did = QStringLiteral("VELD-000777-QWERT");
        p.isp2p = 1;
        p.dev_group_id = GROUP_ID_DEFAULT_P2P;
        p2p = registry->addDevice(p);
        QVERIFY(p2p);
        for (TQ_Camera *c : online)
            QVERIFY(c);
        // Waits for every connection before asking for the user lists, because the requests travel
        // over those connections.
        QVERIFY(waitUntil([&] {
            for (TQ_Camera *c : online)
                if (!c->isOnline())
                    return false;
            return true;
        }));
        // The role arrives with the user list.
        for (TQ_Camera *c : online)
            c->sendCommand(TQ_Msg::GetUsers, QByteArray());
        // Only the guest's role is waited for: deviceMenuFollowsStateAndRole expects a shorter
        // menu for it, and that would fail if the role were still unknown.
        QVERIFY(waitUntil([&] { return online[4]->getUserRole() == 3; }));

        page = std::make_unique<TQ_WatchVideoWnd>();
        // The lookup reads the pointer at each call, so it gives null once the page has been
        // reset.
        TQ_RGBVideoPlayer::setLivePageLookup([this] { return page.get(); });
        page->resize(1200, 700);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // The page is built but not shown. Its trees can be read while hidden, and only the
        // screenshot in the last test needs the window.
        playback = std::make_unique<TQ_PlayBackWnd>();
        playback->resize(900, 600);
    }

    void cleanupTestCase()
    {
        // Playback ends first, then the pages go, and the registry goes last because the pages
        // refer to its cameras.
        page->stopAllVideoAction();
        playback.reset();
        page.reset();
        TQ_DeviceManger::destroyInstance();
    }

    void init()
    {
        // Runs before every test and every data row. A failed QVERIFY returns from its test at
        // once, so a lock, an open login dialog or playing tiles may be left behind and would
        // spoil the next test.
        TQ_AppManager::getInstance()->setLocked(false);
        TQ_AppManager::getInstance()->hideLoginDlg();
        page->stopAllVideoAction();
    }

    void treeShowsGroupsCamerasAndStatuses()
    {
        QCOMPARE(tree()->topLevelItemCount(), 2);
        QCOMPARE(tree()->findGroupRow(GROUP_ID_P2P_DEVICE)->nameLabel()->text(), QStringLiteral("P2P Device"));
        QCOMPARE(tree()->findGroupRow(GROUP_ID_IP_DEVICE)->nameLabel()->text(), QStringLiteral("IP Device"));
        QCOMPARE(tree()->findGroupRow(GROUP_ID_DEFAULT_P2P)->nameLabel()->text(), QStringLiteral("Default P2P Group"));
        QCOMPARE(tree()->findGroupRow(GROUP_ID_DEFAULT_IP)->nameLabel()->text(), QStringLiteral("Default IP Group"));
        QCOMPARE(tree()->findGroupRow(hall->group_id)->nameLabel()->text(), QStringLiteral("Hall"));
        QCOMPARE(tree()->deviceRowsOf(hall->group_id).size(), 3);
        // Group 4 is the default IP group, holding camera 3, and group 3 is the default
        // peer-to-peer group, holding the offline camera.
        QCOMPARE(tree()->deviceRowsOf(4).size(), 1);
        QCOMPARE(tree()->deviceRowsOf(3).size(), 1);
        // The label is polled because its text may change later than the camera's own state.
        QVERIFY(waitUntil([&] { return rowStatus(tree()->findDeviceRow(online[0])) == QStringLiteral("Connected"); }));
        QVERIFY(rowStatus(tree()->findDeviceRow(p2p)) != QStringLiteral("Connected"));
        QVERIFY(tree()->topLevelItem(1)->isExpanded());
        QVERIFY(page->grab().save(screenshotPath(QStringLiteral("live_page_tree.png"))));
    }

    void doubleClickPlaysAnOnlineCamera()
    {
        CDeviceTreeRow *row = tree()->findDeviceRow(online[1]);
        tree()->scrollToItem(tree()->topLevelItem(1));
        // The click is sent to the row widget itself, and the point is relative to that row, not
        // to the tree or the page.
        QTest::mouseDClick(row, Qt::LeftButton, {}, QPoint(80, 20));
        QVERIFY(waitUntil([&] { return grid()->isCameraPlaying(online[1]); }));
        QCOMPARE(grid()->countPlayingWnd(), 1);
        // A second double click only tells the camera plays.
        page->slot_leftDoubleClicked_device(online[1], row);
        QCOMPARE(lastTip(), QStringLiteral("The Camera is Playing!"));
        QCOMPARE(grid()->countPlayingWnd(), 1);
        // The button's picture is checked through the file name in its style sheet: once something
        // plays, it must show the stop image.
        QVERIFY(waitUntil([&] {
            return page->findChild<QPushButton *>(QStringLiteral("btnStart"))
                ->styleSheet()
                .contains(QStringLiteral("blue_stop_40.png"));
        }));
    }

    void deviceMenuFollowsStateAndRole()
    {
        // The whole list is compared, so the order counts too. deviceMenuActions depends on it
        // when it reads entry 4, the place of "Play", and expects "Stop" there.
        QCOMPARE(deviceMenu(online[0]), (QStringList{"Disconnect", "Edit device", "Advanced settings", "Alarm settings",
                                                     "Play", "Web browse"}));
        // With role 3 the two settings entries disappear, and the remaining ones keep their order.
        QCOMPARE(deviceMenu(online[4]), (QStringList{"Disconnect", "Edit device", "Play", "Web browse"}));
        // Reached through the peer-to-peer layer: no web page, and offline.
        QCOMPARE(deviceMenu(p2p), (QStringList{"Connect", "Edit device"}));
    }

    void deviceMenuActions()
    {
        {
            // Each helper lives in its own block, so the dialogs it has recorded belong to one
            // menu action only.
            ModalAnswer answer(QMessageBox::Ok);
            answer.m_rejectNames = QStringList{QStringLiteral("TQ_DeviceAdvanceSetDlg")};
            deviceMenu(online[0], QStringLiteral("Advanced settings"));
            QVERIFY(waitUntil([&] { return !answer.dialogs().isEmpty(); }));
            QCOMPARE(answer.dialogs(), QStringList{QStringLiteral("TQ_DeviceAdvanceSetDlg")});
        }
        // Editing must work for a connected and for an offline camera, since both menus offer it.
        for (TQ_Camera *camera : {online[0], p2p}) {
            ModalAnswer answer(QMessageBox::Ok);
            answer.m_rejectNames = QStringList{QStringLiteral("TQ_DeviceEditDlg")};
            deviceMenu(camera, QStringLiteral("Edit device"));
            QVERIFY(waitUntil([&] { return !answer.dialogs().isEmpty(); }));
            QCOMPARE(answer.dialogs(), QStringList{QStringLiteral("TQ_DeviceEditDlg")});
            QVERIFY(answer.texts().isEmpty()); // no stand-in box
        }
        {
            ModalAnswer answer(QMessageBox::Ok);
            answer.m_rejectNames = QStringList{QStringLiteral("TQ_DeviceAlarmSetDlg")};
            deviceMenu(online[0], QStringLiteral("Alarm settings"));
            QVERIFY(waitUntil([&] { return !answer.dialogs().isEmpty(); }));
            QCOMPARE(answer.dialogs(), QStringList{QStringLiteral("TQ_DeviceAlarmSetDlg")});
            QVERIFY(answer.texts().isEmpty()); // the dialog itself, no stand-in box
        }
        deviceMenu(online[2], QStringLiteral("Play"));
        QVERIFY(waitUntil([&] { return grid()->isCameraPlaying(online[2]); }));
        QCOMPARE(deviceMenu(online[2]).at(4), QStringLiteral("Stop"));
        deviceMenu(online[2], QStringLiteral("Stop"));
        // Polled like the start, because a tile may stop some time after the menu entry was
        // chosen.
        QVERIFY(waitUntil([&] { return !grid()->isCameraPlaying(online[2]); }));

        deviceMenu(online[3], QStringLiteral("Disconnect"));
        QVERIFY(waitUntil([&] { return !online[3]->isOnline(); }));
        QCOMPARE(deviceMenu(online[3]).first(), QStringLiteral("Connect"));
        // The camera is connected again before the test ends, because
        // playAllFillsTheGridWithEveryOnlineCamera expects all five cameras to be online.
        deviceMenu(online[3], QStringLiteral("Connect"));
        QVERIFY(waitUntil([&] { return online[3]->isOnline(); }));
    }

    void webBrowseNeedsAHostAndPort_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("opened");
        QTest::newRow("no host") << QString() << 80 << false;
        QTest::newRow("port 0") << QStringLiteral("192.0.2.1") << 0 << false;
        // 70000 is above 65535, the largest port number, as 0 in the row before is below the
        // smallest usable one.
        QTest::newRow("port too big") << QStringLiteral("192.0.2.1") << 70000 << false;
        // The slashes and the question mark would reach into the path and query of an address, so
        // this text is not a plain host.
        QTest::newRow("path in host") << QStringLiteral("evil.example/../x?y") << 80 << false;
    }

    void webBrowseNeedsAHostAndPort()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, opened);
        // Created before the call, so it is ready to answer a message box that would otherwise
        // hold up the test.
        ModalAnswer answer(QMessageBox::Ok);
        QCOMPARE(page->openWebPage(host, port), opened);
        QVERIFY(waitUntil([&] { return !answer.texts().isEmpty(); }, 2000));
        // Each of the rows gives the same text, whether the host or the port was at fault.
        QCOMPARE(answer.texts().first(), QStringLiteral("Please select a device!"));
    }

    void groupMenusByKind()
    {
        auto groupMenu = [&](int id) {
            return openMenu([&] { page->slot_groupRButtonClicked(tree()->findGroupRow(id)); });
        };
        // The three kinds of group differ by what may be done to them: the two top-level ones only
        // take new groups, the default ones only take devices, and a user's own group can also be
        // renamed and deleted.
        QCOMPARE(groupMenu(GROUP_ID_P2P_DEVICE), QStringList{"Add group"});
        QCOMPARE(groupMenu(GROUP_ID_IP_DEVICE), QStringList{"Add group"});
        QCOMPARE(groupMenu(GROUP_ID_DEFAULT_P2P), QStringList{"Add device"});
        QCOMPARE(groupMenu(GROUP_ID_DEFAULT_IP), QStringList{"Add device"});
        QCOMPARE(groupMenu(hall->group_id), (QStringList{"Rename group", "Delete group", "Add device"}));

        ModalAnswer answer(QMessageBox::Ok);
        // The slot is called directly because the menu of a default group has no delete entry. The
        // slot must therefore refuse by itself, and the group must still be there afterwards.
        page->slot_DeleteOneGroup(registry->getGroupById(GROUP_ID_DEFAULT_IP));
        QCOMPARE(answer.texts(), QStringList{"Can not delete the default group!"});
        QVERIFY(registry->getGroupById(GROUP_ID_DEFAULT_IP));
    }

    // "Add device" runs the add-device dialog on the group it was asked on;
    // the top bar's button runs it on no group.
    void addDeviceRunsTheDialog()
    {
        struct Seen {
            QString group;
            int tab = -1;
        };
        // `open` does not return while the dialog is up, so the dialog is inspected from a timer
        // that fires inside its event loop. The timer has to be started before `open`, and the
        // reject() in its handler is what lets `open` come back. If no dialog appears, the result
        // keeps its empty group and tab -1, and the comparisons fail.
        auto run = [&](const std::function<void()> &open) {
            Seen seen;
            QTimer poll;
            poll.setInterval(20);
            connect(&poll, &QTimer::timeout, [&] {
                auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                // Early ticks may find no modal widget, another one, or a dialog that is not
                // visible yet. They do nothing and leave the work to a later tick.
                if (!dlg || dlg->objectName() != QLatin1String("TQ_AddDeviceDlg") || !dlg->isVisible())
                    return;
                seen.group = dlg->findChild<QComboBox *>(QStringLiteral("comboBox_edit_CameraGroup"))->currentText();
                seen.tab = dlg->findChild<QTabWidget *>(QStringLiteral("tabWidget_lanSearch"))->currentIndex();
                QVERIFY(dlg->parentWidget() == nullptr);
                dlg->reject();
            });
            poll.start();
            open();
            return seen;
        };
        const Seen onHall = run([&] {
            openMenu([&] { page->slot_groupRButtonClicked(tree()->findGroupRow(hall->group_id)); },
                     QStringLiteral("Add device"));
        });
        QCOMPARE(onHall.group, QStringLiteral("Hall"));
        // Hall lies under "IP Device", which selects tab 1. Without a group the dialog starts on
        // the default peer-to-peer group and tab 0.
        QCOMPARE(onHall.tab, 1);
        const Seen plain = run([&] { page->slot_btnAddCameraClicked(); });
        QCOMPARE(plain.group, QStringLiteral("Default P2P Group"));
        QCOMPARE(plain.tab, 0);
    }

    void addGroupOpensItsRenamePage()
    {
        const int before = registry->getGroupCount();
        openMenu([&] { page->slot_groupRButtonClicked(tree()->findGroupRow(GROUP_ID_P2P_DEVICE)); },
                 QStringLiteral("Add group"));
        QVERIFY(waitUntil([&] { return registry->getGroupCount() == before + 1; }, 2000));
        TQ_GroupInfo *added = registry->getGroupList().last();
        // The number in the name is the group count from before the addition.
        QCOMPARE(added->group_name, QStringLiteral("New Group(%1)").arg(before));
        QCOMPARE(added->father_group_id, GROUP_ID_P2P_DEVICE);
        CGroupRowWgt *row = tree()->findGroupRow(added->group_id);
        QVERIFY(row && row->isEditMode());

        // The same count again gives the same name: refused.
        QVERIFY(registry->renameGroup(added->group_id, QStringLiteral("elsewhere")) > 0);
        // Plants the name the page will choose next. If `before` was 6, the count is now 7, so
        // this adds "New Group(8)" and raises the count to 8. The page then builds "New Group(8)"
        // from that count and meets the existing name.
        registry->addGroup(QStringLiteral("New Group(%1)").arg(registry->getGroupCount() + 1), 2);
        ModalAnswer answer(QMessageBox::Ok);
        page->addNewGroup(registry->getGroupById(GROUP_ID_IP_DEVICE));
        QCOMPARE(answer.texts(), QStringList{"Add group failed!"});
    }

    void playAllFillsTheGridWithEveryOnlineCamera()
    {
        page->slot_btnPlayAllClicked();
        // The count must equal the number of online cameras, five, so the offline peer-to-peer
        // camera may not take a tile.
        QVERIFY(waitUntil([&] { return grid()->countPlayingWnd() == online.size(); }));
        for (TQ_Camera *c : online)
            QVERIFY(grid()->isCameraPlaying(c));
        QVERIFY(!grid()->isCameraPlaying(p2p));
        // From the screenshot: every playing tile shows a picture, not black.
        const QString shot = screenshotPath(QStringLiteral("live_page_play_all.png"));
        // Grab only once every surface has drawn: grabbing a half-shown GL surface is not safe.
        QVERIFY(waitUntil(
            [&] {
                for (TQ_Camera *c : online) {
                    TQ_OpenglWidget *r = grid()->findCameraWnd(c)->surface()->renderer();
                    // No renderer, an invalid GL context or no texture allocated yet means that
                    // this tile has not drawn a picture, so the wait goes on.
                    if (!r || !r->isValid() || r->textureAllocations() == 0)
                        return false;
                }
                return true;
            },
            20000));
        QVERIFY(waitUntil([&] {
            // One grab serves all tiles: each is cut out by its geometry, which is taken as a
            // position within the grid. The grab is repeated on every poll, so a tile that is
            // still dark gets another chance.
            const QImage image = grid()->grab().toImage();
            for (TQ_Camera *c : online)
                if (!notBlack(image.copy(grid()->findCameraWnd(c)->geometry())))
                    return false;
            return true;
        }));
        QVERIFY(page->grab().save(shot));
        // While tiles are playing, this same button stops them, so the count must fall to 0.
        page->slot_btnPlayClicked();
        QVERIFY(waitUntil([&] { return grid()->countPlayingWnd() == 0; }));
    }

    void lockRoutesActionsToTheLogin()
    {
        TQ_AppManager::getInstance()->setLocked(true);
        // Each action is paired with a name, which the checks print to show which one failed.
        const QList<std::pair<const char *, std::function<void()>>> actions = {
            {"play all", [&] { page->slot_btnPlayAllClicked(); }},
            {"start button", [&] { page->slot_btnPlayClicked(); }},
            {"double click", [&] { page->slot_leftDoubleClicked_device(online[0], nullptr); }},
            {"device menu", [&] { page->slot_rightPressed_device(online[0], nullptr); }},
            {"group menu", [&] { page->slot_groupRButtonClicked(tree()->findGroupRow(GROUP_ID_P2P_DEVICE)); }},
            {"layout", [&] { page->slot_btnSwitchFourWndClicked(); }},
        };
        // Remembered so that the layout action can be shown to have changed nothing.
        const int mode = grid()->layoutMode();
        for (const auto &action : actions) {
            // The dialog of the previous action is hidden first. Otherwise it would still be
            // visible and this action would pass without having asked for the login.
            TQ_AppManager::getInstance()->hideLoginDlg();
            action.second();
            QDialog *login = TQ_AppManager::getInstance()->loginDialog();
            QVERIFY2(login && login->isVisible(), action.first);
            // The menu actions must not open their popup next to the login dialog.
            QVERIFY2(!QApplication::activePopupWidget(), action.first);
        }
        testsupport::runFor(300); // room for a tile to start playing, were one started
        QCOMPARE(grid()->countPlayingWnd(), 0);
        QCOMPARE(grid()->layoutMode(), mode);
        // Stop all is guarded too.
        TQ_AppManager::getInstance()->setLocked(false);
        // Needs the lock off for a moment, because there must be something playing before a locked
        // "stop all" can be shown to leave it alone.
        page->playAllOnlineDevices();
        QVERIFY(waitUntil([&] { return grid()->countPlayingWnd() > 0; }));
        TQ_AppManager::getInstance()->setLocked(true);
        page->slot_btnStopAllClicked();
        QVERIFY(grid()->countPlayingWnd() > 0);

        // The tiles' own actions ask for the login too: talk, record, pan/tilt.
        TQ_RGBVideoPlayer *tile = grid()->findCameraWnd(online[0]);
        QVERIFY(tile);
        const QList<std::pair<const char *, std::function<void()>>> tileActions = {
            {"talk", [&] { tile->slot_btnTalkClicked(); }},
            {"record", [&] { tile->slot_btnRecordClicked(); }},
            {"pan/tilt", [&] { tile->slot_topWidgetButtonPressed(0); }},
            {"play", [&] { tile->slot_btnPlayVideoClicked(); }},
        };
        for (const auto &action : tileActions) {
            TQ_AppManager::getInstance()->hideLoginDlg();
            action.second();
            QDialog *login = TQ_AppManager::getInstance()->loginDialog();
            QVERIFY2(login && login->isVisible(), action.first);
        }
        testsupport::runFor(300); // room for talk or recording to start, were either started
        QCOMPARE(online[0]->getStatus(TQ_Camera::KindTalk), 0);
        QCOMPARE(online[0]->getStatus(TQ_Camera::KindRecording), 0);
        // The tile's play button was among the actions, and under the lock it must not have
        // stopped the running picture.
        QVERIFY(grid()->isCameraPlaying(online[0]));
        TQ_AppManager::getInstance()->setLocked(false);
    }

    // Last: it changes the groups.
    void deletingAUserGroupMovesItsCameras()
    {
        // The id is saved now because the group object must not be read after the deletion, while
        // the checks below still need its id.
        const int hallId = hall->group_id;
        {
            ModalAnswer answer(QMessageBox::Ok);
            // The question is answered with Ok, so the deletion goes through within this call.
            page->slot_DeleteOneGroup(hall);
            QCOMPARE(answer.texts(), QStringList{"Are you sure to delete the group?"});
        }
        QVERIFY(!tree()->findGroupRow(hallId));
        QVERIFY(!registry->getGroupById(hallId));
        // Three cameras from Hall join the one that was already in the default IP group.
        QCOMPARE(tree()->deviceRowsOf(4).size(), 4);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(online[i]->getDeviceInfo().dev_group_id, GROUP_ID_DEFAULT_IP);
            QVERIFY(tree()->findDeviceRow(online[i]));
        }
        // The move must also have reached the database, not just the cameras in memory. The
        // returned records belong to the caller, hence the qDeleteAll below.
        const QList<TQ_DeviceInfo *> stored = TQ_AppManager::getDBManager()->getDevicesByGroup(GROUP_ID_DEFAULT_IP);
        QCOMPARE(stored.size(), 4);
        qDeleteAll(stored);
        QVERIFY(playbackLacks(QStringLiteral("IP Device/Hall")));
        for (int i = 0; i < 4; ++i)
            QVERIFY(playbackShows(QStringLiteral("IP Device/Default IP Group/cam %1").arg(i)));
        // Play all still finds the moved cameras.
        page->stopAllVideoAction();
        // The total is still five: three moved cameras, the one already in the default group and
        // the guest's camera in Yard.
        page->playAllOnlineDevices();
        QVERIFY(waitUntil([&] { return grid()->countPlayingWnd() == online.size(); }));
    }

    // Changes made through the registry alone, as the device dialogs make
    // them: the live tree and both playback trees follow at once.
    void registryChangesReachEveryPage()
    {
        // Nothing is refreshed by hand in this test. The checks follow each registry call
        // directly, so a page that updated only later would fail.
        TQ_GroupInfo *porch = registry->addGroup(QStringLiteral("Porch"), GROUP_ID_IP_DEVICE);
        QVERIFY(porch);
        const int id = porch->group_id;
        QVERIFY(tree()->findGroupRow(id));
        QVERIFY(playbackShows(QStringLiteral("IP Device/Porch")));

        QCOMPARE(registry->renameGroup(id, QStringLiteral("Veranda")), 1);
        QCOMPARE(tree()->findGroupRow(id)->nameLabel()->text(), QStringLiteral("Veranda"));
        QVERIFY(playbackShows(QStringLiteral("IP Device/Veranda")));
        // The old path must be gone as well, which shows that the entry was renamed and not added
        // a second time.
        QVERIFY(playbackLacks(QStringLiteral("IP Device/Porch")));

        // The group row renames through the registry; the playback page hears it.
        CGroupRowWgt *row = tree()->findGroupRow(id);
        // Takes the user's way through the row: edit mode, new text, save button. No registry call
        // is made from the test here.
        row->setEditable(true);
        row->setEditMode(true);
        row->nameEdit()->setText(QStringLiteral("Terrace"));
        QTest::mouseClick(row->saveButton(), Qt::LeftButton);
        QCOMPARE(row->nameLabel()->text(), QStringLiteral("Terrace"));
        QVERIFY(playbackShows(QStringLiteral("IP Device/Terrace")));

        // This camera is not appended to `online`, so it remains a local matter of this test,
        // which deletes it at the end.
        TQ_Camera *cam = addCamera(5, "admin", "page-admin", id);
        QVERIFY(cam);
        QVERIFY(rowUnder(id, cam));
        QVERIFY(playbackShows(QStringLiteral("IP Device/Terrace/cam 5")));
        QVERIFY(waitUntil([&] { return cam->isOnline(); }));

        // A copy is edited, so the new name reaches the camera and the pages only through
        // updateDevice.
        TQ_DeviceInfo record = cam->getDeviceInfo();
        record.name = QStringLiteral("porch light");
        QCOMPARE(registry->updateDevice(&record), 1);
        QCOMPARE(tree()->findDeviceRow(cam)->findChild<QLabel *>(QStringLiteral("label_name"))->text(),
                 QStringLiteral("porch light"));
        QVERIFY(playbackShows(QStringLiteral("IP Device/Terrace/porch light")));
        // Shown only for the screenshot and hidden again. The tree checks do not need the window.
        playback->show();
        QVERIFY(QTest::qWaitForWindowExposed(playback.get()));
        QVERIFY(playback->grab().save(screenshotPath(QStringLiteral("playback_page_trees.png"))));
        playback->hide();

        // Its group goes: the camera moves to the default group and keeps playing.
        grid()->playCamera(cam);
        QVERIFY(waitUntil([&] { return grid()->isCameraPlaying(cam); }));
        // Deleting through the registry asks no question here, unlike the page's slot, so no
        // ModalAnswer is needed.
        registry->deleteGroup(porch);
        QVERIFY(!tree()->findGroupRow(id));
        QVERIFY(rowUnder(GROUP_ID_DEFAULT_IP, cam));
        // Checked without waiting: the move caused by deleting a group must not interrupt the
        // picture, in contrast to the move by hand below.
        QVERIFY(grid()->isCameraPlaying(cam));
        QVERIFY(playbackShows(QStringLiteral("IP Device/Default IP Group/porch light")));
        QVERIFY(playbackLacks(QStringLiteral("IP Device/Terrace")));

        // Moved by hand: it stops, as after an edit.
        record = cam->getDeviceInfo();
        record.dev_group_id = yard->group_id;
        // The new group is put into the camera's record first, because the call below names only
        // the group being left and the camera has to land in the one its record gives.
        cam->setDeviceInfo(record);
        QCOMPARE(registry->updateDeviceGroup(cam, GROUP_ID_DEFAULT_IP), 1);
        QVERIFY(waitUntil([&] { return !grid()->isCameraPlaying(cam); }));
        QVERIFY(rowUnder(yard->group_id, cam));
        QVERIFY(!rowUnder(GROUP_ID_DEFAULT_IP, cam));
        QVERIFY(playbackShows(QStringLiteral("IP Device/Yard/porch light")));
        QVERIFY(playbackLacks(QStringLiteral("IP Device/Default IP Group/porch light")));

        QCOMPARE(registry->deleteDevice(cam), 1);
        // The pointer serves only as a key for the lookup after the deletion and is not followed
        // any more.
        QVERIFY(!tree()->findDeviceRow(cam));
        QVERIFY(playbackLacks(QStringLiteral("IP Device/Yard/porch light")));
        // The other camera in Yard must remain, so the deletion removed one row and not the
        // group's contents.
        QVERIFY(playbackShows(QStringLiteral("IP Device/Yard/cam 4")));
    }
};

VELDANOR_QTEST_MAIN(TestLivePage, "livepage")
#include "tst_livepage.moc"
