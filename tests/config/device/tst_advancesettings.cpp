// The advanced settings dialog against emulated cameras: the buttons and
// their requests, the device information, time and other settings pages, the
// offline refusals and the checks made before a set request is built.
#include "EmulatedCameras.h"
#include "ModalAnswer.h"
#include "SettingsPageTest.h"
#include "TestHome.h"
#include "TestWait.h"

#include "app/TQ_AppManager.h"
#include "config/device/TQ_DAS_DeviceInfoWnd.h"
#include "config/device/TQ_DAS_OtherSetWnd.h"
#include "config/device/TQ_DAS_TimeSetWnd.h"
#include "config/device/TQ_DeviceAdvanceSetDlg.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"
#include "device/messages/TQ_CameraMessages.h"
#include "device/messages/TQ_ConfigMessages.h"
#include "emulator/emulator.h"
#include "store/TQ_DBManager.h"
#include "store/TQ_DBSchema.h"
#include "ui/framework/KTipsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

#include <ctime>
#include <functional>
#include <memory>

using namespace pagetest;
using testsupport::runFor;
using testsupport::waitUntil;

namespace {

} // namespace

// The cases share one emulator, one camera registry and one set of cameras, so stored records,
// cached replies, the last tip and the command logs carry over from case to case. That is why a
// case takes a mark before it acts and reads the log from there, clears the tip before a press,
// and lifts a refusal it has set up on a shared device. Qt Test runs the cases in the order they
// are declared, and the reboot case leaves its camera online for the factory reset case after it.
class TestAdvanceSettings : public QObject {
    Q_OBJECT

    emulator::Emulator emu;
    TQ_DeviceManger *registry = nullptr;
    // Index into both the emulated devices and cams. The order must match the list given to
    // emu.start in initTestCase, because dev() looks a device up by position: l, x, quiet, away,
    // reboot.
    enum { DevL, DevX, DevQuiet, DevOffline, DevReboot, DevCount };
    // cams[i] is the client side of dev(i). A case acts through cams and reads what really
    // arrived, or what is really stored, through dev.
    TQ_Camera *cams[DevCount] = {};
    // A camera with no emulated device started for it here. Cases fill its cached replies by hand
    // with setCachedReply, so pages built on it show exactly those bytes.
    TQ_Camera *p2p = nullptr;
    // Created first in initTestCase, so the set-up and logins are captured too, and deleted in
    // cleanupTestCase once the lines have been checked.
    pagetest::DebugCapture *capture = nullptr;

    emulator::EmulatedDevice *dev(int i) { return emu.device(static_cast<std::size_t>(i)); }

    // Logs in with the same string the builder in initTestCase gives the devices; the two must
    // stay equal or no camera comes online. cleanupTestCase searches the captured debug lines for
    // it as well.
    TQ_Camera *addCamera(int device)
    {
        return pagetest::addCamera(dev(device), QStringLiteral("cam %1").arg(device), QStringLiteral("settings-admin"));
    }

    // The records of one type a device received since mark.
    std::vector<std::vector<std::uint8_t>> sent(int device, int type, std::size_t since = 0)
    {
        return pagetest::sent(dev(device), type, since);
    }
    // Position in the device's command log at this moment. Passed to sent() as since, it leaves
    // out what earlier cases caused; take it before the action under test, or a quick request
    // lands in front of it and is missed.
    std::size_t mark(int device) { return pagetest::mark(dev(device)); }

private slots:
    // Runs before each case and each data row, after initTestCase. It settles all the cameras, the
    // offline one included, so that traffic left from the case before does not mix with the next
    // one's.
    void init()
    {
        for (int i = 0; i < DevCount; ++i)
            settle(cams[i], dev(i));
    }

    // Runs once after the last case, so the check covers the debug output of the whole run: no
    // captured line may contain the login string.
    void cleanupTestCase()
    {
        for (const QString &line : pagetest::DebugCapture::lines())
            QVERIFY2(!line.contains(QLatin1String("settings-admin")), qPrintable(line));
        delete capture;
    }

    void initTestCase()
    {
        // A fixed zone for Synchronize: eight hours east, no daylight saving.
        capture = new pagetest::DebugCapture;
        // The POSIX form counts the other way round: the number is what is added to local time to
        // get UTC, so -8 is UTC+8, or 28800 seconds. synchronizeSetsTheClockAndZoneFromThePC
        // expects that number, and the zero time reads 08:00:00 in this zone.
        qputenv("TZ", "CST-8");
        // Cases close dialogs that are the last window open, which by default asks the application
        // to quit.
        qApp->setQuitOnLastWindowClosed(false);
        // Language 1 is English. The tips and titles are compared as English text, so it is stored
        // and applied before any page is built.
        QVERIFY(
            TQ_AppManager::getDBManager()->UpdateSysSettingValue(QStringLiteral("nLanguageType"), QStringLiteral("1")));
        TQ_AppManager::getInstance()->setLanguage(1);
        std::string error;
        // A template for all five devices. It is const, so l.name(...) yields a changed copy, and
        // the second device replaces the series with X. The reboot time of 1000 ms sets how long
        // the reboot case has to wait.
        const auto l = testsupport::CameraBuilder().series('L').fps(5).rebootMs(1000).user("admin", "settings-admin");
        QVERIFY2(emu.start({l.name("l"), l.name("x").series('X'), l.name("quiet"), l.name("away"), l.name("reboot")},
                           &error),
                 error.c_str());
        // Set before any camera connects, so this camera never receives a time record.
        // saveBeforeAnyTimeRecordIsRefused starts from that.
        dev(DevQuiet)->refuseReplies(TQ_Msg::GetTime);
        // Taken offline before its camera is added, so it never gets a session.
        // anOfflineCameraRefusesEverySet relies on this when it expects an empty command log.
        QVERIFY(dev(DevOffline)->setOnline(false));
        registry = TQ_DeviceManger::getInstance();
        // The assignment inside QVERIFY is meant: it stores the camera and fails at once on a null
        // pointer.
        for (int i = 0; i < DevCount; ++i)
            QVERIFY(cams[i] = addCamera(i));
        TQ_DeviceInfo p;
        p.name = QStringLiteral("far away");
        p.did = QStringLiteral("VELD-000777-QWERT");
        p.isp2p = 1;
        p.dev_group_id = GROUP_ID_DEFAULT_P2P;
        QVERIFY(p2p = registry->addDevice(p));
        // DevOffline and p2p are left out, since neither is expected to come online and the wait
        // would run out.
        QVERIFY(waitUntil([&] {
            return cams[DevL]->isOnline() && cams[DevX]->isOnline() && cams[DevQuiet]->isOnline() &&
                   cams[DevReboot]->isOnline();
        }));
        // The series comes with the device status the camera asks for online.
        QVERIFY(
            waitUntil([&] { return cams[DevL]->getDeviceSeries() == 1 && cams[DevQuiet]->getDeviceSeries() == 1; }));
        // Waits for the record rather than for the value, so that a wrong series fails the
        // comparison below with the number it got. Series L reads as 1 and series X as 5.
        QVERIFY(waitUntil([&] { return cams[DevX]->hasCachedReply(TQ_Msg::DeviceStatus); }));
        QCOMPARE(cams[DevX]->getDeviceSeries(), 5);
    }

    void theDialogAsksOnOpenAndEachButtonAsksAgainOnPress()
    {
        // Taken before the dialog is built, because its construction and showing may already send
        // the requests looked for below.
        const std::size_t before = mark(DevL);
        TQ_DeviceAdvanceSetDlg dialog(cams[DevL], nullptr);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Advanced Settings"));
        QCOMPARE(dialog.stack()->count(), 6);
        QCOMPARE(dialog.stack()->currentIndex(), 0);
        QCOMPARE(dialog.stack()->widget(0), static_cast<QWidget *>(dialog.deviceInfoPage()));
        QCOMPARE(dialog.stack()->widget(1), static_cast<QWidget *>(dialog.timePage()));
        QCOMPARE(dialog.stack()->widget(5), static_cast<QWidget *>(dialog.otherPage()));
        // Opening asks for the camera parameters and the user list.
        // Waits for this dialog's own requests: the log also holds earlier tests'.
        QVERIFY(waitUntil([&] {
            return !sent(DevL, TQ_Msg::GetCameraParams, before).empty() &&
                   !sent(DevL, TQ_Msg::GetUsers, before).empty();
        }));

        // One row for each button: the request its press must send and the stack page it must
        // show. The rows follow the page order, 0 to 5, and are pressed in that order.
        const struct {
            const char *button;
            int request;
            int page;
        } buttons[] = {{"pushButton_deviceInfo", TQ_Msg::GetDeviceStatus, 0},
                       {"pushButton_TimeSet", TQ_Msg::GetTime, 1},
                       {"pushButton_UserSet", TQ_Msg::GetUsers, 2},
                       {"pushButton_wifiSet", TQ_Msg::GetWiFi, 3},
                       {"pushButton_SDSet", TQ_Msg::GetSDCard, 4},
                       {"pushButton_OtherSet", TQ_Msg::GetCameraParams, 5}};
        settle(cams[DevL], dev(DevL)); // every request of the opening is logged before the mark
        const std::size_t pressed = mark(DevL);
        std::vector<int> expected;
        for (const auto &b : buttons) {
            auto *button = child<QPushButton>(&dialog, b.button);
            QVERIFY(button);
            // Press and release are sent apart so the page can be checked between them. With a
            // full click, a page change on release would pass as well.
            QTest::mousePress(button, Qt::LeftButton);
            QCOMPARE(dialog.stack()->currentIndex(), b.page); // on press, before the release
            QTest::mouseRelease(button, Qt::LeftButton);
            expected.push_back(b.request);
        }
        // The page already shown asks again.
        press(child<QPushButton>(&dialog, "pushButton_OtherSet"));
        // The seventh entry. Page 5 is already current, so this proves the request does not depend
        // on the page changing.
        expected.push_back(TQ_Msg::GetCameraParams);
        std::vector<int> got;
        // Waits for at least as many commands as expected, then compares the whole list. A request
        // that is missing, doubled or out of order fails, and the comparison names the first entry
        // that differs.
        QVERIFY(waitUntil([&] {
            got.clear();
            const auto all = dev(DevL)->commands();
            for (std::size_t i = pressed; i < all.size(); ++i)
                got.push_back(all[i].type);
            return got.size() >= expected.size();
        }));
        QCOMPARE(got, expected);

        // Escape does not close it; the close button does.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        dialog.close();
        QVERIFY(!dialog.isVisible());
    }

    void anOfflineCameraRefusesEverySet()
    {
        TQ_Camera *away = cams[DevOffline];
        QVERIFY(!away->isOnline());
        TQ_DeviceAdvanceSetDlg dialog(away, nullptr);
        dialog.show();
        // The sets of the time and other pages, and the time page's refresh, which must be refused
        // in the same way.
        const struct {
            QObject *page;
            const char *button;
        } saves[] = {{dialog.timePage(), "pushButton_Save"},      {dialog.timePage(), "pushButton_sync"},
                     {dialog.otherPage(), "pushButton_save_osd"}, {dialog.otherPage(), "pushButton_save_audio"},
                     {dialog.otherPage(), "pushButton_save_ac"},  {dialog.timePage(), "pushButton_Refresh"}};
        // The tip is cleared before each press, as all of them give the same text and an old tip
        // would pass for a new one. It is read right after the press with no waiting, so the
        // refusal must come within the click itself.
        for (const auto &s : saves) {
            clearTip();
            press(child<QPushButton>(s.page, s.button));
            QCOMPARE(lastTip(), QStringLiteral("Camera is offline"));
        }
        // Confirming a reboot while offline still closes the dialog.
        {
            // Has to exist before the press: the confirmation is modal and holds the click until
            // something answers it. Ok stands for the user agreeing.
            ModalAnswer answer(QMessageBox::Ok);
            clearTip();
            press(child<QPushButton>(dialog.otherPage(), "pushButton_reboot"));
            QCOMPARE(answer.texts(), QStringList{"Are you sure to reboot camera?"});
            QCOMPARE(lastTip(), QStringLiteral("Camera is offline"));
        }
        QVERIFY(!dialog.isVisible());
        // Nothing reached the device: it never had a session.
        QVERIFY(dev(DevOffline)->commands().empty());
    }

    // Synchronize is a save followed by a delayed refresh, and each reports the offline camera.
    // Clearing the tip between the two is what tells the second message from the first.
    void synchronizeWhileOfflineSaysSoTwice()
    {
        TQ_DAS_TimeSetWnd page(cams[DevOffline], nullptr);
        clearTip();
        press(child<QPushButton>(&page, "pushButton_sync"));
        QCOMPARE(lastTip(), QStringLiteral("Camera is offline")); // the save
        clearTip();
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Camera is offline"); }, 3000)); // the refresh
    }

    void theInformationPageShowsTheDeviceAsItIs()
    {
        TQ_DAS_DeviceInfoWnd page(cams[DevL], nullptr);
        page.show();
        auto *mac = child<QLabel>(&page, "label_MACAddress_value_IP");
        // The expected MAC address is taken from the device's own record, bytes 342 to 347, so the
        // case does not depend on what the emulator chose.
        const auto status = dev(DevL)->records().get(TQ_Msg::DeviceStatus);
        const QString macText = QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", status[342], status[343],
                                                  status[344], status[345], status[346], status[347]);
        // The page fills in when the status reply is handled, so the MAC is waited for first. The
        // labels after it are then compared without waiting.
        QVERIFY(waitUntil([&] { return mac->text() == macText; }));
        // page_2 is the layout for cameras reached by IP; theP2PLayoutShowsTheCachedRecord expects
        // the one called page.
        QCOMPARE(child<QStackedWidget>(&page, "stackedWidget")->currentWidget()->objectName(),
                 QStringLiteral("page_2"));
        QCOMPARE(child<QLabel>(&page, "label_networkStatus_value_IP")->text(), QStringLiteral("Online"));
        QCOMPARE(child<QLabel>(&page, "label_systemFirmVer_IP_value")->text(), QStringLiteral("L-FW-2.7.19"));
        // The labels are checked by object name, whatever the name suggests: this one and
        // label_DDNS_value_IP both show network addresses.
        QCOMPARE(child<QLabel>(&page, "label_WiFiMACAddress_value_IP")->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(child<QLabel>(&page, "label_DDNS_value_IP")->text(), QStringLiteral("192.168.7.20"));
        // isHidden tells whether the widget itself was hidden, so it holds whether or not the
        // parent is on screen.
        for (const char *hidden :
             {"label_p2pVer_title_IP", "label_p2pVer_value_IP", "label_p2pVerBulidtime_title_IP",
              "label_vistorNum_title_IP", "label_vistorNum_value_IP", "label_sdRecordStatus_value_IP",
              "label_sdStatus_title_IP", "label_sdStatus_value_IP"})
            QVERIFY2(child<QLabel>(&page, hidden)->isHidden(), hidden);
        // The card rows are filled, though never shown.
        QVERIFY(waitUntil([&] {
            return child<QLabel>(&page, "label_sdStatus_value_IP")->text() ==
                   QStringLiteral("free capacity:20000MB,Total capacity:30000MB");
        }));
        QCOMPARE(child<QLabel>(&page, "label_sdRecordStatus_value_IP")->text(),
                 QStringLiteral("Scheduled video is not available,Video coverage available,Video channel:1080P"));
    }

    void theP2PLayoutShowsTheCachedRecord()
    {
        // A full-size record of zeros with a few fields filled in. Each replace puts in as many
        // bytes as it takes out, which keeps the later offsets right, and the zeros left behind a
        // text end it.
        QByteArray status(TQ_MsgSize::DeviceStatus, '\0');
        status.replace(32, 7, "P2P-9.1");
        status.replace(64, 10, "2026-01-02");
        status.replace(96, 6, "FW-9.9");
        // The last byte is above 0x7f, so it is negative where char is signed. The expected text
        // ends in F0, which catches a page that formats the byte without making it unsigned first.
        const char mac[6] = {0x0a, 0x0b, 0x0c, 0x0d, 0x0e, static_cast<char>(0xf0)};
        status.replace(342, 6, QByteArray(mac, 6));
        QVERIFY(p2p->setCachedReply(TQ_Msg::DeviceStatus, status));
        QByteArray card(TQ_MsgSize::SDCard, '\0');
        // The rest of the card record stays zero. With this value the status text stops after its
        // second comma, while the L camera's text goes on with the video channel.
        card[113] = 3; // no channel part
        QVERIFY(p2p->setCachedReply(TQ_Msg::SDCard, card));
        // The page is never shown and nothing is waited for: the cached replies set above must be
        // on the labels as soon as it is built.
        TQ_DAS_DeviceInfoWnd page(p2p, nullptr);
        QCOMPARE(child<QStackedWidget>(&page, "stackedWidget")->currentWidget()->objectName(), QStringLiteral("page"));
        QCOMPARE(child<QLabel>(&page, "label_did_value_p2p")->text(), QStringLiteral("VELD-000777-QWERT"));
        QCOMPARE(child<QLabel>(&page, "label_macAddress_value_p2p")->text(), QStringLiteral("0A:0B:0C:0D:0E:F0"));
        QCOMPARE(child<QLabel>(&page, "label_networkStatus_value_p2p")->text(), QStringLiteral("Offline"));
        QCOMPARE(child<QLabel>(&page, "label_P2PVersion_value_p2p")->text(), QStringLiteral("P2P-9.1"));
        QCOMPARE(child<QLabel>(&page, "label_P2PBuildTime_value_p2p")->text(), QStringLiteral("2026-01-02"));
        QCOMPARE(child<QLabel>(&page, "label_systemFirmVersion_value_p2p")->text(), QStringLiteral("FW-9.9"));
        QCOMPARE(page.recordStatusText(), QStringLiteral("Scheduled video is not available,Video coverage available,"));
        QCOMPARE(child<QLabel>(&page, "label_vistorNum_value_p2p")->text(), QStringLiteral("0"));
        for (const char *hidden :
             {"label_vistorNum_title_p2p", "label_sdcardRecordStatus_title_p2p", "label_sdcardStatus_value_p2p"})
            QVERIFY2(child<QLabel>(&page, hidden)->isHidden(), hidden);
    }

    void theZoneListDependsOnTheSeries()
    {
        TQ_DAS_TimeSetWnd l(cams[DevL], nullptr);
        TQ_DAS_TimeSetWnd x(cams[DevX], nullptr);
        // The L series gets a list of 29 zones and the X series one of 79, so the same row number
        // can mean a different zone on another series.
        QCOMPARE(child<QComboBox>(&l, "comboBox_timezoneSetting")->count(), 29);
        QCOMPARE(child<QComboBox>(&x, "comboBox_timezoneSetting")->count(), 79);
        // Names come from the language file, not the keys.
        QVERIFY(!child<QComboBox>(&l, "comboBox_timezoneSetting")->itemText(23).startsWith("datetimeZone"));
        QCOMPARE(child<QComboBox>(&l, "comboBox_NTPServer")->count(), 5);
    }

    void theDeviceOffsetPicksTheZone_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("index");
        // Offsets are seconds east of UTC: 8 * 3600 = 28800. Rows count from 1 in the language
        // keys and from 0 in the combo box, hence row 24 at index 23.
        QTest::newRow("UTC+8 is row 24") << 28800 << 23;
        // 20700 is 5 hours 45 minutes. The list falls back to its first entry, but the page must
        // go on holding 20700.
        QTest::newRow("an offset no row holds shows row 1") << 20700 << 0;
    }

    void theDeviceOffsetPicksTheZone()
    {
        QFETCH(int, offset);
        QFETCH(int, index);
        auto rec = dev(DevL)->records().get(TQ_Msg::Time);
        // Bytes 4 to 7 of the time record hold the offset, little-endian. The record is stored
        // before the page is built, so the page's own request brings it back.
        putLe32(rec, 4, offset);
        QVERIFY(dev(DevL)->records().put(TQ_Msg::Time, rec));
        TQ_DAS_TimeSetWnd page(cams[DevL], nullptr);
        auto *zones = child<QComboBox>(&page, "comboBox_timezoneSetting");
        // Offset and row are both waited for: in the fallback row index 0 alone could also be a
        // list that has not been filled from the record yet.
        QVERIFY(waitUntil([&] { return page.zoneOffset() == offset && zones->currentIndex() == index; }));
        QCOMPARE(zones->currentText(),
                 QCoreApplication::translate("TQ_DAS_TimeSetWnd",
                                             qPrintable(QStringLiteral("datetimeZone%1").arg(index + 1))));
        // Save sends the device's offset back unchanged.
        clearTip();
        const std::size_t before = mark(DevL);
        press(child<QPushButton>(&page, "pushButton_Save"));
        QVERIFY(waitUntil([&] { return !sent(DevL, TQ_Msg::SetTime, before).empty(); }));
        // The device logs a set before it stores it: wait for its answer, or
        // this row's record could land over the next row's.
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Set datetime information succeed!"); }));
        const auto set = sent(DevL, TQ_Msg::SetTime, before).front();
        // In the second row this is 20700 next to index 0, which shows that the offset is sent
        // from the record and not worked out from the row on display.
        QCOMPARE(le32(set, 4), offset);
        QCOMPARE(le32(set, 76), index);
        // Only the user's choice moves the offset to a row's.
        zones->setCurrentIndex(5);
        // setCurrentIndex does not emit activated, so the offset must not move. The Down key below
        // does emit it, as a user's choice would, and then the offset has to follow the row.
        QCOMPARE(page.zoneOffset(), offset);
        QTest::keyClick(zones, Qt::Key_Down); // a choice: activated
        QCOMPARE(page.zoneIndex(), zones->currentIndex());
        QVERIFY(page.zoneOffset() != offset);
    }

    void saveKeepsTheDeviceClockRunning()
    {
        // Starts the device's clock level with the PC's, so that any drift after the save comes
        // from the page.
        dev(DevL)->records().setClockSkew(0);
        const qint64 asked = QDateTime::currentMSecsSinceEpoch();
        TQ_DAS_TimeSetWnd page(cams[DevL], nullptr);
        QVERIFY(dev(DevL)->waitForCommand(TQ_Msg::GetTime, 3000));
        // An empty text or the zero time, which reads 08:00:00 in the zone set for this run, means
        // the record has not been shown yet.
        QVERIFY(waitUntil(
            [&] { return !page.currentTimeText().isEmpty() && page.currentTimeText() != "1970-01-01 08:00:00"; }));
        const qint64 answered = QDateTime::currentMSecsSinceEpoch();
        // The device's clock moves on while the page stays open: longer than
        // the most the check below allows beyond what it cannot see, so a
        // page that forgets this time always fails it.
        runFor(4200);
        const std::size_t before = mark(DevL);
        const qint64 pressed = QDateTime::currentMSecsSinceEpoch();
        press(child<QPushButton>(&page, "pushButton_Save"));
        QVERIFY(waitUntil([&] { return !sent(DevL, TQ_Msg::SetTime, before).empty(); }));
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Set datetime information succeed!"); }));
        const qint64 stored = QDateTime::currentMSecsSinceEpoch();
        // Positive when the device is ahead of the PC, negative when behind. A page that sent back
        // the time it first received would leave the device behind by the time spent waiting.
        const long long drift = dev(DevL)->records().clock() - static_cast<long long>(std::time(nullptr));
        // The page cannot see how long the record took to reach it, nor the
        // set to reach the device: on a busy machine each can take seconds,
        // by which the device falls behind. Beyond those, two seconds of
        // whole-second clocks.
        const long long unseen = (answered - asked + stored - pressed + 999) / 1000;
        QVERIFY2(drift >= -2 - unseen && drift <= 2,
                 qPrintable(QStringLiteral("%1 (%2 s unseen)").arg(drift).arg(unseen)));
    }

    // A page whose own request goes unanswered saves from the record the
    // camera received earlier: it counts from when that record arrived, not
    // from when the page was built. An hour passes between the two pages.
    void saveFromAnEarlierRecordKeepsTheDeviceClock()
    {
        dev(DevL)->records().setClockSkew(0);
        int timeReplies = 0;
        // Owns the connection below: when it goes out of scope the connection ends, before the
        // counter the lambda refers to is gone.
        QObject receiver;
        // Queued, so the lambda runs from the event loop of the thread the receiver lives in, and
        // the counter is touched there alone.
        connect(
            cams[DevL], &TQ_Camera::sig_recevieMsgCallBack, &receiver,
            [&](QString, int type, QByteArray, void *) { timeReplies += type == TQ_Msg::Time ? 1 : 0; },
            Qt::QueuedConnection);
        const qint64 asked = QDateTime::currentMSecsSinceEpoch();
        {
            // This page exists to have the camera receive and keep a time record. It is destroyed
            // before the second is built, so nothing can be handed over except through the camera.
            TQ_DAS_TimeSetWnd first(cams[DevL], nullptr);
            QVERIFY(waitUntil([&] { return timeReplies > 0; }));
        }
        dev(DevL)->refuseReplies(TQ_Msg::GetTime);
        const qint64 answered = QDateTime::currentMSecsSinceEpoch();
        // The hour is made to pass on both sides: the device's clock is moved by 3600 seconds and
        // the camera's own clock by the same in milliseconds. The PC's clock stays, so the hour is
        // taken off again before the result is compared with it.
        dev(DevL)->records().setClockSkew(3600);
        cams[DevL]->advanceClockForTest(3600 * 1000);
        std::size_t before = mark(DevL);
        TQ_DAS_TimeSetWnd second(cams[DevL], nullptr);
        // The second page's request must have been sent while replies are refused. Lifting the
        // refusal earlier could let a new record in and hide the case being tested.
        QVERIFY(waitUntil([&] { return !sent(DevL, TQ_Msg::GetTime, before).empty(); }));
        before = mark(DevL);
        const qint64 pressed = QDateTime::currentMSecsSinceEpoch();
        press(child<QPushButton>(&second, "pushButton_Save"));
        QVERIFY(waitUntil([&] { return !sent(DevL, TQ_Msg::SetTime, before).empty(); }));
        const qint64 seen = QDateTime::currentMSecsSinceEpoch();
        // Lifted before the comparisons, since one that fails leaves the function at once and
        // would leave the device silent for later cases.
        dev(DevL)->refuseReplies(0);
        const auto set = sent(DevL, TQ_Msg::SetTime, before).front();
        // The record was made and reached the camera between asked and
        // answered, and the page counts from its arrival: it may fall behind
        // by that trip, and two seconds of whole-second clocks, never ahead.
        const long long saved = static_cast<long long>(le32(set, 0)) - 3600;
        // With a trip of 200 ms and the press at 1000.0 s, the lowest time allowed is 999800 /
        // 1000 - 2 = 997. If the set is seen at 1000.1 s, the highest is 1001.
        const long long lowest = (pressed - (answered - asked)) / 1000 - 2;
        const long long highest = seen / 1000 + 1;
        const QString why =
            QStringLiteral("%1 s behind when sent, %2 s allowed").arg(seen / 1000 - saved).arg(seen / 1000 - lowest);
        QVERIFY2(saved >= lowest && saved <= highest, qPrintable(why));
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Set datetime information succeed!"); }));
    }

    void synchronizeSetsTheClockAndZoneFromThePC()
    {
        // Puts the device an hour ahead, so a synchronize that left the clock alone would show a
        // drift near 3600 instead of at most 2.
        dev(DevL)->records().setClockSkew(3600);
        TQ_DAS_TimeSetWnd page(cams[DevL], nullptr);
        RefreshWatch watch(&page);
        // The page's first reply is waited for before the mark is taken, so the GetTime looked for
        // at the end can only be a later one.
        QVERIFY(watch.refreshedAfter(TQ_Msg::Time));
        clearTip();
        const std::size_t before = mark(DevL);
        press(child<QPushButton>(&page, "pushButton_sync"));
        QVERIFY(waitUntil([&] { return !sent(DevL, TQ_Msg::SetTime, before).empty(); }));
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Set datetime information succeed!"); }));
        const auto set = sent(DevL, TQ_Msg::SetTime, before).front();
        QCOMPARE(le32(set, 4), 28800);
        // Byte 76 carries the selected row on an ordinary save. Synchronize sends 60 here, which
        // is beyond the 29 rows of the L list, so it does not come from the selection.
        QCOMPARE(le32(set, 76), 60);
        const long long drift = dev(DevL)->records().clock() - static_cast<long long>(std::time(nullptr));
        QVERIFY2(drift >= -2 && drift <= 2, qPrintable(QString::number(drift)));
        // The page asks for the new time a second later.
        QVERIFY(waitUntil([&] { return !sent(DevL, TQ_Msg::GetTime, before).empty(); }, 3000));
    }

    void saveBeforeAnyTimeRecordIsRefused()
    {
        TQ_Camera *quiet = cams[DevQuiet];
        // The precondition of the case: with a cached record the page would have something to save
        // from, as saveFromAnEarlierRecordKeepsTheDeviceClock shows.
        QVERIFY(!quiet->hasCachedReply(TQ_Msg::Time));
        TQ_DAS_TimeSetWnd page(quiet, nullptr);
        QVERIFY(dev(DevQuiet)->waitForCommand(TQ_Msg::GetTime, 3000));
        clearTip();
        press(child<QPushButton>(&page, "pushButton_Save"));
        QVERIFY(lastTip().contains(QStringLiteral("not been read")));
        runFor(300); // room for a set, were one sent
        // Looks through the whole log, with no mark. That works because no other case saves the
        // time on this device.
        QVERIFY(sent(DevQuiet, TQ_Msg::SetTime).empty());
    }

    // The device answers the set with a failure. The page must report it, and the stored record
    // must stay as it was.
    void aRefusedTimeSetSaysSo()
    {
        QVERIFY(dev(DevL)->failSets(TQ_Msg::SetTime));
        const auto before = dev(DevL)->records().get(TQ_Msg::Time);
        TQ_DAS_TimeSetWnd page(cams[DevL], nullptr);
        QVERIFY(waitUntil([&] { return cams[DevL]->hasCachedReply(TQ_Msg::Time); }));
        clearTip();
        press(child<QPushButton>(&page, "pushButton_Save"));
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Set datetime information failed!"); }));
        dev(DevL)->failSets(0);
        auto after = dev(DevL)->records().get(TQ_Msg::Time);
        // The first four bytes are the running clock and differ between the two reads. They are
        // copied over so that the comparison covers the rest of the record.
        std::copy(before.begin(), before.begin() + 4, after.begin()); // the clock runs on
        QVERIFY(after == before);
    }

    // The mask tells the device which group of the parameters a set is about. The volumes row has
    // two bits, 0x400 and 0x800, and changes two sliders; the other rows have one bit each.
    void eachOtherSaveSendsOneGroup_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("mask");
        QTest::newRow("overlay") << "osd" << 0x20;
        QTest::newRow("volumes") << "audio" << 0xC00;
        QTest::newRow("frequency") << "ac" << 0x40;
    }

    void eachOtherSaveSendsOneGroup()
    {
        QFETCH(QString, group);
        QFETCH(int, mask);
        TQ_DAS_OtherSetWnd page(cams[DevL], nullptr);
        page.show();
        QVERIFY(waitUntil([&] { return cams[DevL]->hasCachedReply(TQ_Msg::CameraParams); }));
        RefreshWatch watch(&page);
        press(child<QPushButton>(&page, "pushButton_refresh_osd"));
        QVERIFY(watch.refreshedAfter(TQ_Msg::CameraParams)); // a refresh later would undo the edits
        // Taken after the refresh, so the page's values and this copy agree and any difference
        // found later comes from the save.
        const auto before = dev(DevL)->records().get(TQ_Msg::CameraParams);
        std::vector<int> changed; // byte offsets the save may change
        if (group == "osd") {
            child<QLineEdit>(&page, "lineEdit_deviceName")->setText(QStringLiteral("Hall door"));
            child<QCheckBox>(&page, "checkBox_overlayTime")->click();
            // Byte 20 is the time overlay switch, and 56 to 115 are the 60 bytes of the name. The
            // whole name field is listed because a save may also change the bytes behind the text.
            changed = {20};
            for (int i = 56; i < 116; ++i)
                changed.push_back(i);
        } else if (group == "audio") {
            child<QSlider>(&page, "horizontalSlider_mic")->setValue(77);
            child<QSlider>(&page, "horizontalSlider_speaker")->setValue(12);
            // The edit box beside the slider must follow it.
            QCOMPARE(child<QLineEdit>(&page, "lineEdit_mic")->text(), QStringLiteral("77"));
            changed = {42, 43};
        } else {
            child<QComboBox>(&page, "comboBox_AC")->setCurrentIndex(1);
            // The frequency is a 32-bit value at 24, but the choices used here fit its low byte,
            // so bytes 25 to 27 must not change.
            changed = {24};
        }
        const std::size_t start = mark(DevL);
        clearTip();
        press(child<QPushButton>(&page, qPrintable("pushButton_save_" + group)));
        QVERIFY(waitUntil([&] { return !sent(DevL, TQ_Msg::SetCameraParams, start).empty(); }));
        const auto req = sent(DevL, TQ_Msg::SetCameraParams, start).front();
        QCOMPARE(static_cast<int>(req.size()), 116);
        // The mask travels in bytes 52 to 55 of the request. The loop further down covers those
        // bytes of the stored record too, so they must be unchanged after the set.
        QCOMPARE(le32(req, 52), mask);
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Set up successfully!"); }));
        const auto after = dev(DevL)->records().get(TQ_Msg::CameraParams);
        // The save must not disturb the other groups. Bytes not listed in changed have to equal
        // the copy taken before it.
        for (int i = 0; i < 116; ++i)
            if (std::find(changed.begin(), changed.end(), i) == changed.end())
                QVERIFY2(after[static_cast<std::size_t>(i)] == before[static_cast<std::size_t>(i)],
                         qPrintable(QStringLiteral("byte %1 changed").arg(i)));
        if (group == "osd") {
            // Built from a plain pointer, so it reads up to the first zero byte: the name has to
            // be ended properly in the record.
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(after.data()) + 56), QByteArray("Hall door"));
            // The click flips the box, so the expected value is the opposite of whatever was
            // stored, and the case does not depend on the starting state.
            QCOMPARE(after[20], static_cast<std::uint8_t>(before[20] ? 0 : 1));
        } else if (group == "audio") {
            QCOMPARE(after[42], std::uint8_t{77});
            QCOMPARE(after[43], std::uint8_t{12});
        } else {
            QCOMPARE(le32(after, 24), 1);
        }
        // A refresh follows a successful save.
        QVERIFY(waitUntil([&] { return !sent(DevL, TQ_Msg::GetCameraParams, start).empty(); }));
    }

    // TEMP_HUM in the name field stands for the temperature overlay and is not a name the user
    // typed. The page shows IPCamera in its place while the temperature box is off, and locks the
    // field while it is on.
    void theTemperatureOverlayOwnsTheNameField()
    {
        QByteArray rec(TQ_MsgSize::CameraParams, '\0');
        rec[21] = 1; // name overlay on
        // Any value but zero here shows the sound and frequency groups; the end of the case sets
        // it back to zero.
        rec[41] = 1;
        rec.replace(56, 8, "TEMP_HUM");
        QVERIFY(p2p->setCachedReply(TQ_Msg::CameraParams, rec));
        TQ_DAS_OtherSetWnd page(p2p, nullptr);
        page.show();
        auto *name = child<QLineEdit>(&page, "lineEdit_deviceName");
        QCOMPARE(name->text(), QStringLiteral("IPCamera"));
        QCOMPARE(page.osdText(), QStringLiteral("IPCamera"));
        QVERIFY(name->isEnabled());
        name->setText(QStringLiteral("Garage"));
        // Takes the typed name into the page's own state. Switching the temperature overlay on
        // overwrites the field, and this is the name that has to return when it is switched off.
        page.getUIInput();
        child<QCheckBox>(&page, "checkBox_overlayTemp")->click();
        QCOMPARE(name->text(), QStringLiteral("TEMP_HUM"));
        QVERIFY(!name->isEnabled());
        child<QCheckBox>(&page, "checkBox_overlayTemp")->click();
        QCOMPARE(name->text(), QStringLiteral("Garage"));
        // The name overlay off hides the name row and the temperature box.
        child<QCheckBox>(&page, "checkBox_overlayName")->click();
        QVERIFY(name->isHidden());
        QVERIFY(child<QCheckBox>(&page, "checkBox_overlayTemp")->isHidden());
        // Byte 41 at zero hides sound and frequency.
        rec[41] = 0;
        QVERIFY(p2p->setCachedReply(TQ_Msg::CameraParams, rec));
        // Replacing the cached reply does not by itself refresh this page, so it is told to read
        // the record again and then to redraw, in that order.
        page.reloadData();
        page.refreshAllUI();
        QVERIFY(child<QWidget>(&page, "groupBox_audio")->isHidden());
        QVERIFY(child<QWidget>(&page, "groupBox_ac")->isHidden());
        QCOMPARE(child<QComboBox>(&page, "comboBox_AC")->itemText(1), QStringLiteral("60HZ"));
    }

    // The name field has 60 bytes and one goes to the closing zero, so 59 is the most that fits.
    // The limit is on UTF-8 bytes, not on characters.
    void anOverlayNameMustFitItsField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sent");
        QTest::newRow("59 bytes") << QString(59, QLatin1Char('a')) << true;
        QTest::newRow("60 bytes") << QString(60, QLatin1Char('a')) << false;
        // This character takes three bytes in UTF-8: 19 * 3 + 2 = 59 just fits, while 20 * 3 = 60
        // in the next row does not, though it is only 20 characters.
        QTest::newRow("59 bytes, multibyte") << QString(19, QChar(0x540D)) + QStringLiteral("ab") << true;
        QTest::newRow("60 bytes, multibyte") << QString(20, QChar(0x540D)) << false;
    }

    void anOverlayNameMustFitItsField()
    {
        QFETCH(QString, text);
        // This name hides the helper of the same name, which is why the calls below go through
        // this->sent.
        QFETCH(bool, sent);
        TQ_DAS_OtherSetWnd page(cams[DevL], nullptr);
        QVERIFY(waitUntil([&] { return cams[DevL]->hasCachedReply(TQ_Msg::CameraParams); }));
        // Lets late parameter replies to earlier tests' saves land: the
        // refresh each one brings would undo the edit.
        runFor(400);
        child<QLineEdit>(&page, "lineEdit_deviceName")->setText(text);
        const std::size_t start = mark(DevL);
        clearTip();
        press(child<QPushButton>(&page, "pushButton_save_osd"));
        if (sent) {
            QVERIFY(waitUntil([&] { return !this->sent(DevL, TQ_Msg::SetCameraParams, start).empty(); }));
            const auto req = this->sent(DevL, TQ_Msg::SetCameraParams, start).front();
            QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(req.data()) + 56), text);
        } else {
            // The refusal must name the limit, and it is read straight after the press because no
            // request goes out to wait for.
            QVERIFY(lastTip().contains(QStringLiteral("59")));
            runFor(300); // room for a set, were one sent
            QVERIFY(this->sent(DevL, TQ_Msg::SetCameraParams, start).empty());
        }
    }

    void aRefusedParameterSetSaysSo()
    {
        QVERIFY(dev(DevL)->failSets(TQ_Msg::SetCameraParams));
        TQ_DAS_OtherSetWnd page(cams[DevL], nullptr);
        QVERIFY(waitUntil([&] { return cams[DevL]->hasCachedReply(TQ_Msg::CameraParams); }));
        clearTip();
        press(child<QPushButton>(&page, "pushButton_save_audio"));
        // The page's own words for a failed parameter set, different from those for a failed time
        // set.
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Setting camera information failed!"); }));
        dev(DevL)->failSets(0);
    }

    void rebootClosesTheDialogAndTheCameraComesBack()
    {
        TQ_Camera *cam = cams[DevReboot];
        TQ_DeviceAdvanceSetDlg dialog(cam, nullptr);
        dialog.show();
        {
            ModalAnswer answer(QMessageBox::Ok);
            press(child<QPushButton>(dialog.otherPage(), "pushButton_reboot"));
            // Checked right after the press with no event loop run in between, so the dialog
            // cannot have waited for the camera.
            QVERIFY(!dialog.isVisible()); // at once, before any reply
        }
        QVERIFY(dev(DevReboot)->waitForCommand(TQ_Msg::Reboot, 3000));
        QVERIFY(waitUntil([&] { return !cam->isOnline(); }));
        // The device is set to take 1000 ms to reboot; five seconds leave room on a busy machine.
        QVERIFY(waitUntil([&] { return dev(DevReboot)->online() && !dev(DevReboot)->rebooting(); }, 5000));
        // Reconnects by hand instead of waiting for the camera to do so itself. The old session is
        // dropped first, and the case ends online because the next one needs this camera.
        cam->disconnectFromDevice();
        cam->connectToDevice();
        QVERIFY(waitUntil([&] { return cam->isOnline(); }));
    }

    void factoryResetRestoresTheConfiguredRecords()
    {
        TQ_Camera *cam = cams[DevReboot];
        QVERIFY(cam->isOnline());
        // No earlier case changes the parameters of this device, so what it holds now is the
        // configured record.
        const auto configured = dev(DevReboot)->records().get(TQ_Msg::CameraParams);
        auto changed = configured;
        changed[42] = 3;
        // Written straight into the device, without the page or the camera, so that the reset has
        // something to undo.
        QVERIFY(dev(DevReboot)->records().put(TQ_Msg::CameraParams, changed));
        TQ_DeviceAdvanceSetDlg dialog(cam, nullptr);
        dialog.show();
        {
            ModalAnswer answer(QMessageBox::Ok);
            press(child<QPushButton>(dialog.otherPage(), "pushButton_restoreDefault"));
            QCOMPARE(answer.texts(), QStringList{"Are you sure to reset camera to default param?"});
            QVERIFY(!dialog.isVisible());
        }
        QVERIFY(dev(DevReboot)->waitForCommand(TQ_Msg::FactoryReset, 3000));
        // The whole record is compared, so a reset that restored only the changed volume byte and
        // disturbed another would fail.
        QVERIFY(waitUntil([&] { return dev(DevReboot)->records().get(TQ_Msg::CameraParams) == configured; }));
    }

    void aNullCameraSendsNothing()
    {
        TQ_DeviceAdvanceSetDlg dialog(nullptr, nullptr);
        dialog.show();
        press(child<QPushButton>(&dialog, "pushButton_TimeSet"));
        QCOMPARE(dialog.stack()->currentIndex(), 0); // no camera: no request and no page change
        // These two presses have no camera to ask. What is tested is that both handlers return
        // without using the null pointer.
        press(child<QPushButton>(dialog.otherPage(), "pushButton_save_osd"));
        press(child<QPushButton>(dialog.timePage(), "pushButton_Save"));
    }

    void screenshotsInEnglishAndChinese()
    {
        // Chinese, 0, comes last, so English is set again after the loop. The language is changed
        // before the dialog is built, so its texts are made in that language.
        for (int language : {1, 0}) {
            TQ_AppManager::getInstance()->setLanguage(language);
            // The pages show the camera's kept records from the start.
            TQ_DeviceAdvanceSetDlg dialog(cams[DevL], nullptr);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            const QString lang = language == 1 ? QStringLiteral("en") : QStringLiteral("cn");
            // Indexed by page number, so all six names are listed though pictures are taken of
            // pages 0, 1 and 5.
            const char *names[] = {"info", "time", "users", "wifi", "card", "other"};
            for (int page : {0, 1, 5}) {
                dialog.slotShowPage(page);
                shoot(&dialog, lang + QLatin1Char('_') + QLatin1String(names[page]));
            }
            // Compared with the translation in force rather than with fixed text, so new wording
            // in the language file does not break the case.
            if (language == 0)
                QCOMPARE(dialog.windowTitle(),
                         QCoreApplication::translate("TQ_DeviceAdvanceSetDlg", "Advanced Settings"));
        }
        TQ_AppManager::getInstance()->setLanguage(1);
    }
};

// The test class is declared in a .cpp file and uses Q_OBJECT, so the code moc makes for it has to
// be included below, after the full class definition.
VELDANOR_QTEST_MAIN(TestAdvanceSettings, "advancesettings")
#include "tst_advancesettings.moc"
