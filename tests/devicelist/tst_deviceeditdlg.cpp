// The device edit dialog against emulated cameras and the live page: its
// checks, a save that moves or keeps the group, deletion, and a store that
// refuses the change.
#include "AppTips.h"
#include "EmulatedCameras.h"
#include "KeepGlDriver.h"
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
#include "devicelist/CDeviceTree.h"
#include "devicelist/CDeviceTreeRow.h"
#include "devicelist/TQ_DeviceEditDlg.h"
#include "emulator/emulator.h"
#include "store/TQ_DBManager.h"
#include "store/TQ_DBSchema.h"
#include "store/TQ_GroupInfo.h"
#include "ui/framework/KTipsDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <dlfcn.h>
#include <sys/stat.h>

#include <memory>
#include <optional>

namespace {

using testsupport::clearTip;
using testsupport::lastTip;
using testsupport::waitUntil;

// Searches the widget's whole subtree by object name. A missing name ends the run with that name
// in the message, so callers use the result without a null check, and renaming a widget in the
// form means renaming it here too.
template <typename T> T *child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// The store's row of the camera, read back from the database.
std::optional<TQ_DeviceInfo> storedRow(const TQ_Camera *camera)
{
    // The ID is the key because the tests change name, login and group, and those may differ
    // between the camera and its stored row.
    const TQ_DeviceInfo now = camera->getDeviceInfo();
    const QList<TQ_DeviceInfo *> all = TQ_AppManager::getDBManager()->getAllDevices();
    std::optional<TQ_DeviceInfo> found;
    for (const TQ_DeviceInfo *r : all)
        if (r->ID == now.ID)
            found = *r;
    // The list holds records that the caller must delete. The match has been copied into the
    // optional by then, so it outlives them; without a match the optional stays empty.
    qDeleteAll(all);
    return found;
}

// The store file turned read-only and opened again, for as long as it lives.
class ReadOnlyStore {
public:
    // File permissions are checked when a file is opened, so changing the mode does nothing to a
    // connection that is already open. That is why the store is closed and opened again after the
    // chmod.
    ReadOnlyStore() : m_path(QFile::encodeName(TQ_AppManager::getDBManager()->databasePath()))
    {
        ::chmod(m_path.constData(), 0400);
        TQ_AppManager::getDBManager()->closeDB();
        TQ_AppManager::getDBManager()->reopen();
    }
    // Write permission comes back before the reopen, for the same reason. Being a destructor, it
    // also runs when a failed check leaves the test early, so later tests get a writable store.
    ~ReadOnlyStore()
    {
        ::chmod(m_path.constData(), 0600);
        TQ_AppManager::getDBManager()->closeDB();
        TQ_AppManager::getDBManager()->reopen();
    }

private:
    // Taken once at construction, so the destructor restores the very file that was changed.
    QByteArray m_path;
};

} // namespace

// Drives the edit dialog with one set of cameras, groups and one live page, built in initTestCase
// and kept for all the tests. Qt Test runs the slots in the order they are declared, and they
// depend on it: the form test expects ipCam in the Hall and p2p on the Roof, later slots move
// both, and deleteAsksFirst removes spareCam for good. A new test has to be placed where the
// cameras it uses are still in the state it needs.
class TestDeviceEditDlg : public QObject {
    Q_OBJECT

    emulator::Emulator emu;
    // The registry hands out the group and camera pointers below, and nothing here deletes them.
    // They are used until cleanupTestCase destroys the registry.
    TQ_DeviceManger *registry = nullptr;
    TQ_GroupInfo *hall = nullptr;
    TQ_GroupInfo *yard = nullptr;
    TQ_GroupInfo *roof = nullptr;
    TQ_Camera *ipCam = nullptr;    // device 0, in the hall
    TQ_Camera *keptCam = nullptr;  // device 1, in the yard
    TQ_Camera *spareCam = nullptr; // device 2, in the default IP group
    TQ_Camera *p2p = nullptr;      // never online
    std::unique_ptr<TQ_WatchVideoWnd> page;

    // The emulated cameras share one address and differ by port, so the port picks the device.
    // User and password must match those given to the emulator in initTestCase, or the camera will
    // not log in. For example, addCamera(1, yard->group_id) registers "cam 1" on the port of
    // device 1.
    TQ_Camera *addCamera(int device, int group)
    {
        TQ_DeviceInfo r;
        r.name = QStringLiteral("cam %1").arg(device);
        r.did = QStringLiteral("127.0.0.1");
        r.port = emu.device(device)->port();
        r.isp2p = 0;
        r.user = QStringLiteral("admin");
        r.pwd = QStringLiteral("edit-admin");
        r.dev_group_id = group;
        return registry->addDevice(r);
    }

    CDeviceTree *tree() const { return page->deviceTree(); }
    TQ_MutiVideoWnd *grid() const { return page->videoGrid(); }

    // Asks the tree's row widgets, not the registry, so it shows whether the tree has followed a
    // change of group.
    bool rowUnder(int groupId, TQ_Camera *camera) const
    {
        for (CDeviceTreeRow *row : tree()->deviceRowsOf(groupId))
            if (row->camera() == camera)
                return true;
        return false;
    }

    // Touches just these three fields; address, port and group keep what the dialog loaded from
    // the camera.
    static void fill(TQ_DeviceEditDlg &dialog, const QString &name, const QString &user, const QString &password)
    {
        child<QLineEdit>(&dialog, "lineEdit_deviceName")->setText(name);
        child<QLineEdit>(&dialog, "lineEdit_username")->setText(user);
        child<QLineEdit>(&dialog, "lineEdit_password")->setText(password);
    }

    // Sends a real click, so a disabled button would not react. The dialog's handler runs inside
    // this call, including any modal question it asks, so a ModalAnswer has to exist before delete
    // is pressed.
    static void press(QWidget *dialog, const char *button)
    {
        QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
    }

    // An empty result from saveScreenshot counts as failure. QVERIFY in a helper marks the test as
    // failed but returns from the helper alone, so the caller carries on.
    static void shoot(QWidget *w, const QString &name)
    {
        QVERIFY(!saveScreenshot(w, QStringLiteral("edit_device_") + name).isEmpty());
    }

private slots:
    void initTestCase()
    {
        keepGlDriverMapped();
        // A successful save or delete closes the dialog; if it were the last visible window, Qt
        // would otherwise ask the application to quit.
        qApp->setQuitOnLastWindowClosed(false);
        // The tests compare English texts, which are language 1. The stored setting and the
        // running manager are both set, so they agree.
        QVERIFY(
            TQ_AppManager::getDBManager()->UpdateSysSettingValue(QStringLiteral("nLanguageType"), QStringLiteral("1")));
        TQ_AppManager::getInstance()->setLanguage(1);
        std::string error;
        // This login is the one addCamera stores. The three names passed to start become devices
        // 0, 1 and 2.
        const auto camera =
            testsupport::CameraBuilder().series('B').resolution(1).fps(10).keyInterval(10).user("admin", "edit-admin");
        QVERIFY2(emu.start({camera.name("a"), camera.name("b"), camera.name("c")}, &error), error.c_str());
        registry = TQ_DeviceManger::getInstance();
        // The parent ID decides the family of a group, and with it which of the dialog's two group
        // boxes lists it.
        hall = registry->addGroup(QStringLiteral("Hall"), GROUP_ID_IP_DEVICE);
        yard = registry->addGroup(QStringLiteral("Yard"), GROUP_ID_IP_DEVICE);
        roof = registry->addGroup(QStringLiteral("Roof"), GROUP_ID_P2P_DEVICE);
        QVERIFY(hall && yard && roof);
        ipCam = addCamera(0, hall->group_id);
        keptCam = addCamera(1, yard->group_id);
        spareCam = addCamera(2, GROUP_ID_DEFAULT_IP);
        // No emulated camera stands behind this record. The port is arbitrary, but
        // saveChecksTheForm expects to find 4321 again after each save.
        TQ_DeviceInfo p;
        p.name = QStringLiteral("far away");
        p.did = QStringLiteral("VELD-000777-QWERT");
        p.port = 4321;
        p.isp2p = 1;
        p.dev_group_id = roof->group_id;
        p2p = registry->addDevice(p);
        QVERIFY(ipCam && keptCam && spareCam && p2p);
        // Later checks that a camera is still online mean something only if it was online to begin
        // with.
        QVERIFY(waitUntil([&] { return ipCam->isOnline() && keptCam->isOnline() && spareCam->isOnline(); }));

        page = std::make_unique<TQ_WatchVideoWnd>();
        // The lambda reads the member at each call, so it gives null once the page has been reset
        // and never a stale pointer.
        TQ_RGBVideoPlayer::setLivePageLookup([this] { return page.get(); });
        page->resize(1200, 700);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }

    void cleanupTestCase()
    {
        // The order matters: playback stops first, then the page goes with its rows and grid, and
        // last the registry whose cameras they refer to.
        page->stopAllVideoAction();
        page.reset();
        TQ_DeviceManger::destroyInstance();
    }

    // Many tests expect the same "Save device succeed!", so a tip left by the previous test would
    // let the next one pass without a save.
    void init() { clearTip(); }

    void formFollowsTheDeviceFamily()
    {
        TQ_DeviceEditDlg ip(ipCam, nullptr);
        // isVisible is true for a child only when its window is shown too, so the visibility
        // checks need the dialog on screen.
        ip.show();
        QCOMPARE(ip.windowTitle(), QStringLiteral("Edit Device"));
        QCOMPARE(child<QLabel>(&ip, "label_ddnsIP")->text(), QStringLiteral("IP:"));
        QCOMPARE(child<QLineEdit>(&ip, "lineEdit_ddnsIP")->text(), QStringLiteral("127.0.0.1"));
        QVERIFY(!child<QLineEdit>(&ip, "lineEdit_ddnsIP")->isEnabled());
        QVERIFY(child<QLineEdit>(&ip, "lineEdit_port")->isVisible());
        QVERIFY(!child<QLineEdit>(&ip, "lineEdit_port")->isEnabled());
        QCOMPARE(child<QLineEdit>(&ip, "lineEdit_port")->text(), QString::number(emu.device(0)->port()));
        auto *type = child<QComboBox>(&ip, "comboBox_deviceType");
        QVERIFY(!type->isEnabled());
        QCOMPARE(type->currentText(), QStringLiteral("No P2P"));
        auto *ipGroups = child<QComboBox>(&ip, "comboBox_group_nop2p");
        QVERIFY(ipGroups->isVisible());
        QVERIFY(!child<QComboBox>(&ip, "comboBox_group_p2p")->isVisible());
        // The expected count is asked from the registry, so groups other than Hall and Yard do not
        // upset the check.
        QCOMPARE(ipGroups->count(), registry->getGroupsByFatherId(GROUP_ID_IP_DEVICE).size());
        QCOMPARE(ipGroups->currentText(), QStringLiteral("Hall"));

        TQ_DeviceEditDlg far(p2p, nullptr);
        far.show();
        QCOMPARE(child<QLabel>(&far, "label_ddnsIP")->text(), QStringLiteral("DID:"));
        QVERIFY(!child<QLineEdit>(&far, "lineEdit_port")->isVisible());
        QVERIFY(!child<QLabel>(&far, "label_port")->isVisible());
        QCOMPARE(child<QComboBox>(&far, "comboBox_deviceType")->currentText(), QStringLiteral("P2P"));
        auto *p2pGroups = child<QComboBox>(&far, "comboBox_group_p2p");
        QVERIFY(p2pGroups->isVisible());
        QCOMPARE(p2pGroups->count(), registry->getGroupsByFatherId(GROUP_ID_P2P_DEVICE).size());
        QCOMPARE(p2pGroups->currentText(), QStringLiteral("Roof"));
    }

    void passwordButtonShowsAndHides()
    {
        TQ_DeviceEditDlg dialog(ipCam, nullptr);
        dialog.show();
        auto *edit = child<QLineEdit>(&dialog, "lineEdit_password");
        auto *button = child<QPushButton>(&dialog, "pushButton_showpwd");
        // The field holds the stored password in full; it is the echo mode alone that hides it, so
        // the button has to switch just that mode and its icon.
        QCOMPARE(edit->text(), QStringLiteral("edit-admin"));
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QVERIFY(button->styleSheet().contains(QStringLiteral("icon_hidepwd_46.png")));
        press(&dialog, "pushButton_showpwd");
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        QVERIFY(button->styleSheet().contains(QStringLiteral("icon_showpwd_46.png")));
        press(&dialog, "pushButton_showpwd");
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QVERIFY(button->styleSheet().startsWith(QStringLiteral("border-image: url(")));
    }

    // The checks in their order; a passing row is saved on the peer-to-peer
    // camera, which never connects, so its login is not disturbed.
    void saveChecksTheForm_data()
    {
        QTest::addColumn<bool>("onP2P");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // Empties the address field from code, since the dialog keeps it disabled for the user.
        QTest::addColumn<bool>("clearAddress");
        // The expected tip also decides the rest of the test: the success tip means the record
        // must have changed, any other that it must not.
        QTest::addColumn<QString>("tip");
        const QString bad = QStringLiteral("'  &");
        const QString han = QStringLiteral("摄");
        QTest::newRow("empty user") << false << "n"
                                    << ""
                                    << "p" << false << "Username is invalid!";
        QTest::newRow("empty name") << false << ""
                                    << "u"
                                    << "p" << false << "Device name is invalid!";
        QTest::newRow("empty DID") << true << "n"
                                   << "u"
                                   << "p" << true << "DID is invalid!";
        QTest::newRow("empty IP") << false << "n"
                                  << "u"
                                  << "p" << true << "IP is invalid!";
        // The boundary of the character limit: 31 letters pass and 32 are refused.
        QTest::newRow("user of 31") << true << "n" << QString(31, 'u') << "p" << false << "Save device succeed!";
        QTest::newRow("user of 32") << true << "n" << QString(32, 'u') << "p" << false
                                    << "The username exceeds the maximum number of characters!";
        // The password has its own limit: 20 letters pass and 21 are refused.
        QTest::newRow("password of 20") << true << "n"
                                        << "u" << QString(20, 'p') << false << "Save device succeed!";
        QTest::newRow("password of 21") << true << "n"
                                        << "u" << QString(21, 'p') << false
                                        << "The password exceeds the maximum number of characters!";
        // Both fields hold a forbidden character and the username tip is expected, which fixes
        // that the user is checked before the password.
        QTest::newRow("& in user, ' in password")
            << false << "n"
            << "a&b"
            << "it's" << false << QStringLiteral("The username cannot contain charracter:") + bad;
        QTest::newRow("' in password") << false << "n"
                                       << "u"
                                       << "it's" << false
                                       << QStringLiteral("The password cannot contain charracter:") + bad;
        // Three bytes a character: 10 + 1 fit the 31 bytes, 11 do not.
        QTest::newRow("user of 31 bytes") << true << "n" << QString(10, han[0]) + "u"
                                          << "p" << false << "Save device succeed!";
        // 11 characters of 3 bytes make 33 bytes. That is far below the 31 characters allowed, so
        // only a count of the encoded bytes can refuse it.
        QTest::newRow("user of 33 bytes")
            << true << "n" << QString(11, han[0]) << "p" << false << "The username is too long for the device!";
        // 10 * 3 + 1 = 31 bytes in 11 characters, inside both the byte limit and the 20 character
        // limit.
        QTest::newRow("password of 31 bytes") << true << "n"
                                              << "u" << QString(10, han[0]) + "p" << false << "Save device succeed!";
        QTest::newRow("password of 33 bytes")
            << true << "n"
            << "u" << QString(11, han[0]) << false << "The password is too long for the device!";
    }

    void saveChecksTheForm()
    {
        QFETCH(bool, onP2P);
        QFETCH(QString, name);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, clearAddress);
        QFETCH(QString, tip);
        TQ_Camera *camera = onP2P ? p2p : ipCam;
        // Successful rows change the peer-to-peer camera for the rows after them, so a refusal is
        // compared with this snapshot and not with the values from initTestCase.
        const TQ_DeviceInfo before = camera->getDeviceInfo();
        TQ_DeviceEditDlg dialog(camera, nullptr);
        dialog.show();
        fill(dialog, name, user, password);
        if (clearAddress)
            child<QLineEdit>(&dialog, "lineEdit_ddnsIP")->clear();
        // Hidden and disabled for a peer-to-peer device: never saved.
        child<QLineEdit>(&dialog, "lineEdit_port")->setText(QStringLiteral("99"));
        press(&dialog, "pushButton_save");
        QCOMPARE(lastTip(), tip);

        const bool saved = tip == QStringLiteral("Save device succeed!");
        QCOMPARE(dialog.isVisible(), !saved);
        // The dialog has two places to update, the camera in memory and its database row, so both
        // are read. The check that a row was found must come before it is dereferenced.
        const std::optional<TQ_DeviceInfo> row = storedRow(camera);
        QVERIFY(row);
        const TQ_DeviceInfo now = camera->getDeviceInfo();
        if (saved) {
            QCOMPARE(row->user, user);
            QCOMPARE(row->pwd, password);
            QCOMPARE(row->name, name);
            // The 99 typed into the port field must not get through; 4321 is the port the camera
            // was registered with.
            QCOMPARE(row->port, 4321);
            QCOMPARE(now.port, 4321);
        } else {
            QCOMPARE(now.user, before.user);
            QCOMPARE(now.pwd, before.pwd);
            QCOMPARE(now.name, before.name);
            QCOMPARE(row->user, before.user);
            // Checked at once, without waiting: a form that fails its checks must not have
            // disturbed the connection. The peer-to-peer camera is exempt because it is never
            // online.
            QVERIFY(camera == p2p || camera->isOnline());
        }
    }

    void moveToAnotherGroupMovesTheRow()
    {
        QVERIFY(rowUnder(hall->group_id, ipCam));
        TQ_DeviceEditDlg dialog(ipCam, nullptr);
        dialog.show();
        auto *groups = child<QComboBox>(&dialog, "comboBox_group_nop2p");
        // Chosen by name, because the position in the box depends on what the registry lists.
        groups->setCurrentIndex(groups->findText(QStringLiteral("Yard")));
        press(&dialog, "pushButton_save");
        QCOMPARE(lastTip(), QStringLiteral("Save device succeed!"));
        QVERIFY(!dialog.isVisible());
        // A move has to show in three places: the tree's rows, the camera lists of both groups,
        // and the stored record. Checking the old group as well catches a camera that was added
        // but not removed.
        QVERIFY(rowUnder(yard->group_id, ipCam));
        QVERIFY(!rowUnder(hall->group_id, ipCam));
        QVERIFY(yard->cameras.contains(ipCam));
        QVERIFY(!hall->cameras.contains(ipCam));
        QCOMPARE(storedRow(ipCam)->dev_group_id, yard->group_id);
        // Waits instead of checking at once, since a save can interrupt the connection.
        QVERIFY(waitUntil([&] { return ipCam->isOnline(); }));
    }

    void saveInTheSameGroupRefreshesTheRowAndKeepsPlaying()
    {
        grid()->playCamera(keptCam);
        // Playback has to be running before the dialog saves, or the check after the save would
        // prove nothing.
        QVERIFY(waitUntil([&] { return grid()->isCameraPlaying(keptCam); }));
        TQ_DeviceEditDlg dialog(keptCam, nullptr);
        dialog.show();
        child<QLineEdit>(&dialog, "lineEdit_deviceName")->setText(QStringLiteral("Gate"));
        press(&dialog, "pushButton_save");
        QCOMPARE(lastTip(), QStringLiteral("Save device succeed!"));
        QVERIFY(rowUnder(yard->group_id, keptCam));
        QCOMPARE(child<QLabel>(tree()->findDeviceRow(keptCam), "label_name")->text(), QStringLiteral("Gate"));
        QCOMPARE(storedRow(keptCam)->name, QStringLiteral("Gate"));
        QVERIFY(waitUntil([&] { return keptCam->isOnline(); }));
        // Comes after the camera is online again, so it covers a reconnect that would have dropped
        // the camera from the grid.
        QVERIFY(grid()->isCameraPlaying(keptCam));
        page->stopAllVideoAction();
    }

    // With no group to choose the camera goes to its family's default group,
    // where the tree shows it, never to the root.
    void emptyGroupChoiceFallsBackToTheDefaultGroup()
    {
        TQ_DeviceEditDlg dialog(p2p, nullptr);
        dialog.show();
        // An empty box has no current entry, so the save finds no group ID to read.
        child<QComboBox>(&dialog, "comboBox_group_p2p")->clear();
        press(&dialog, "pushButton_save");
        QCOMPARE(lastTip(), QStringLiteral("Save device succeed!"));
        QCOMPARE(p2p->getDeviceInfo().dev_group_id, GROUP_ID_DEFAULT_P2P);
        QVERIFY(rowUnder(GROUP_ID_DEFAULT_P2P, p2p));
    }

    void refusedStoreKeepsTheRecordAndReconnects()
    {
        const TQ_DeviceInfo before = spareCam->getDeviceInfo();
        {
            // The inner scope decides when the store becomes writable again: the dialog, declared
            // later, is destroyed first, then the file mode is restored.
            ReadOnlyStore readOnly;
            TQ_DeviceEditDlg dialog(spareCam, nullptr);
            dialog.show();
            child<QLineEdit>(&dialog, "lineEdit_deviceName")->setText(QStringLiteral("renamed"));
            auto *groups = child<QComboBox>(&dialog, "comboBox_group_nop2p");
            // Name and group are both changed, so the refusal has to leave both at their old
            // values in the camera and the row in its old group.
            groups->setCurrentIndex(groups->findText(QStringLiteral("Hall")));
            press(&dialog, "pushButton_save");
            QCOMPARE(lastTip(), QStringLiteral("Save failed!"));
            // The dialog stays open after a failed save, and the delete below is pressed on this
            // same dialog.
            QVERIFY(dialog.isVisible());
            const TQ_DeviceInfo now = spareCam->getDeviceInfo();
            QCOMPARE(now.name, before.name);
            QCOMPARE(now.dev_group_id, before.dev_group_id);
            QVERIFY(rowUnder(GROUP_ID_DEFAULT_IP, spareCam));
            QVERIFY(waitUntil([&] { return spareCam->isOnline(); }));

            // A refused delete: the camera, disconnected by the registry, comes back.
            ModalAnswer answer(QMessageBox::Ok);
            press(&dialog, "pushButton_delete");
            QCOMPARE(answer.texts(), QStringList{QStringLiteral("Do you sure to delete the device?")});
            QCOMPARE(lastTip(), QStringLiteral("Failed to delete!"));
            // The question was answered with OK, so it is the store's refusal that keeps the
            // camera in the registry.
            QVERIFY(registry->getDeviceList().contains(spareCam));
            QVERIFY(waitUntil([&] { return spareCam->isOnline(); }));
        }
        // Read once the store is writable again, which also catches a change that was held back
        // and written on reopening.
        QCOMPARE(storedRow(spareCam)->name, before.name);
    }

    void deleteAsksFirst()
    {
        TQ_DeviceEditDlg dialog(spareCam, nullptr);
        dialog.show();
        {
            // Scoped so that this answer is gone before the OK answer is set up for the second
            // press.
            ModalAnswer answer(QMessageBox::Cancel);
            press(&dialog, "pushButton_delete");
            QCOMPARE(answer.texts(), QStringList{QStringLiteral("Do you sure to delete the device?")});
        }
        // After Cancel nothing may have changed: dialog, registry, database, tree and connection
        // are each looked at.
        QVERIFY(dialog.isVisible());
        QVERIFY(registry->getDeviceList().contains(spareCam));
        QVERIFY(storedRow(spareCam));
        QVERIFY(tree()->findDeviceRow(spareCam));
        QVERIFY(spareCam->isOnline());

        ModalAnswer answer(QMessageBox::Ok);
        press(&dialog, "pushButton_delete");
        // This answer was created after the first question, so it counts the second one alone.
        QCOMPARE(answer.texts().size(), 1);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!registry->getDeviceList().contains(spareCam));
        QVERIFY(!storedRow(spareCam));
        QVERIFY(!tree()->findDeviceRow(spareCam));
    }

    void screenshotsInEnglishAndChinese()
    {
        for (int language : {1, 0}) {
            // Set before the dialog is built, so that its texts are made in this language.
            TQ_AppManager::getInstance()->setLanguage(language);
            const QString lang = language == 1 ? QStringLiteral("en") : QStringLiteral("cn");
            // One camera of each family, because the two forms show different fields. spareCam has
            // been deleted by now.
            for (TQ_Camera *camera : {p2p, ipCam}) {
                TQ_DeviceEditDlg dialog(camera, nullptr);
                dialog.show();
                // The window has to be on screen before it is captured.
                QVERIFY(QTest::qWaitForWindowExposed(&dialog));
                shoot(&dialog, lang + (camera == p2p ? QStringLiteral("_p2p") : QStringLiteral("_ip")));
                // It is enough that the title differs from the English one to show that the
                // language took effect.
                if (language == 0)
                    QVERIFY(dialog.windowTitle() != QStringLiteral("Edit Device"));
            }
        }
        // The loop ends in language 0, so English is put back for whatever runs afterwards.
        TQ_AppManager::getInstance()->setLanguage(1);
    }
};

VELDANOR_QTEST_MAIN(TestDeviceEditDlg, "deviceeditdlg")
#include "tst_deviceeditdlg.moc"
