// The program's start-up with stored cameras: the session libraries start
// through the application manager, the live-view page makes the registry, and
// every stored camera connects; quitting ends them all.
#include "TQ_Camera.h"
#include "TQ_DeviceManger.h"
#include "TQ_SessionSdkBackend.h"
#include "TestHome.h"
#include "app/TQ_AppManager.h"
#include "emulator/device.h"
#include "live/TQ_WatchVideoWnd.h"
#include "session/session_types.h"
#include "store/TQ_DBSchema.h"

#include <QApplication>
#include <QtTest>

#include <memory>

// Starts three emulated cameras, stores an address record for each and then follows the order of a
// real start: backend installed, session library started, live page built. Building the page is
// what creates the registry, so the test checks that none exists just before and that one does
// right after. The registry outlives the page's scope, and destroying it must bring each
// emulator's session count from 1 back to 0.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void storedCamerasConnectWhenTheLivePageIsBuilt();
};

void StartupTest::storedCamerasConnectWhenTheLivePageIsBuilt()
{
    Session_SetTimeouts(200, 3000, 2000, 3000);
    std::vector<std::unique_ptr<emulator::EmulatedDevice>> devices;
    TQ_DBManager *db = TQ_AppManager::getDBManager();
    QVERIFY(db->isOpen());
    for (int i = 0; i < 3; ++i) {
        emulator::DeviceConfig c;
        c.name = "stored" + std::to_string(i);
        c.users = {{"admin", "pw-admin", 1}};
        devices.push_back(std::make_unique<emulator::EmulatedDevice>(c));
        QVERIFY(devices.back()->start());
        TQ_DeviceInfo rec;
        rec.isp2p = 0;
        rec.did = QStringLiteral("127.0.0.1");
        // The configuration names no port, so the record takes the one the emulator reports once
        // start() has succeeded.
        rec.port = devices.back()->port();
        rec.pwd = QStringLiteral("pw-admin");
        rec.dev_group_id = GROUP_ID_DEFAULT_IP;
        QVERIFY(db->insertDevice(&rec));
    }

    installDeviceSdkBackend();
    QCOMPARE(TQ_AppManager::initDeviceSdk(), 0);
    QCOMPARE(TQ_AppManager::getInstance()->getRQSdkVersion(), QStringLiteral("1.0.0.1"));
    QVERIFY(!TQ_DeviceManger::hasInstance());
    {
        TQ_WatchVideoWnd page;
        QVERIFY(TQ_DeviceManger::hasInstance());
        const QList<TQ_Camera *> cameras = TQ_DeviceManger::getInstance()->getDeviceList();
        QCOMPARE(cameras.size(), 3);
        for (TQ_Camera *cam : cameras)
            QTRY_VERIFY_WITH_TIMEOUT(cam->isOnline(), 10000);
        QCOMPARE(TQ_DeviceManger::getInstance()->getGroupById(GROUP_ID_DEFAULT_IP)->cameras.size(), 3);
        for (auto &d : devices)
            QTRY_COMPARE_WITH_TIMEOUT(d->sessionCount(), 1, 5000);
    }
    // The emulators are still running here, so they can see their sessions end; they go when the
    // vector leaves the test.
    TQ_DeviceManger::destroyInstance();
    for (auto &d : devices)
        QTRY_COMPARE_WITH_TIMEOUT(d->sessionCount(), 0, 5000);
}

VELDANOR_QTEST_MAIN(StartupTest, "device-startup")
#include "tst_startup.moc"
