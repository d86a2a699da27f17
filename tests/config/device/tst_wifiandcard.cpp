// The Wi-Fi and memory-card pages against emulated cameras, and the three
// prepared pages that nothing shows yet.
#include "EmulatedCameras.h"
#include "ModalAnswer.h"
#include "SettingsPageTest.h"
#include "TestHome.h"
#include "TestWait.h"

#include "config/device/TQ_DAS_AudioSetWnd.h"
#include "config/device/TQ_DAS_DDNSSetWnd.h"
#include "config/device/TQ_DAS_NetworkSetWnd.h"
#include "config/device/TQ_DAS_SDCardSetWnd.h"
#include "config/device/TQ_DAS_WiFiSetWnd.h"
#include "config/device/TQ_DeviceAdvanceSetDlg.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"
#include "playback/PlanRecordWgt.h"
#include "store/TQ_DBSchema.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

using namespace pagetest;
using testsupport::runFor;
using testsupport::waitForQueued;
using testsupport::waitUntil;

namespace {

// The two keys differ so that the text in the page's key field tells which of the record's two key
// slots it came from. Both are also among the strings cleanupTestCase searches the diagnostics
// for.
const char *const kWepKey = "wep-key-3141";
const char *const kWpaKey = "wpa-key-2718";

// A Wi-Fi record with every byte the page must keep or clear set to a mark.
std::vector<std::uint8_t> markedWiFi(int auth)
{
    // Every byte starts as 0xA5, so a byte the page clears and one it hands back can be told apart
    // after a save.
    std::vector<std::uint8_t> r(TQ_MsgSize::WiFi, 0xA5);
    putLe32(r, 0, 1);
    const char ssid[] = "home-net";
    // sizeof counts the terminator, so 9 bytes are copied for the 8 letters. Without the zero the
    // name would run on into the 0xA5 fill; the + 1 on the two keys below has the same purpose.
    std::memcpy(r.data() + 4, ssid, sizeof ssid);
    // Byte 133 separates a trial from a save: the page sends 1 for Test and 0 for Save.
    r[133] = 0;
    putLe32(r, 136, 0);
    // The type is the same number as its index in the page's box: 0 is WEP-NONE, 1 WEP, 4 WPA2-PSK
    // AES and 5 WPA2-PSK TKIP.
    putLe32(r, 140, auth);
    // Both key slots are filled whatever the type, WEP at 156 and WPA at 684, so a page reading
    // the wrong one shows the wrong key instead of nothing.
    std::memcpy(r.data() + 156, kWepKey, std::strlen(kWepKey) + 1);
    std::memcpy(r.data() + 684, kWpaKey, std::strlen(kWpaKey) + 1);
    return r;
}

} // namespace

// Most of the tests work on the one X-series camera and change its stored records. Some depend on
// what earlier ones left there, so the order of the slots matters; the helpers below keep a page's
// own first request from disturbing a test.
class TestWiFiAndCard : public QObject {
    Q_OBJECT

    emulator::Emulator emu;
    // Positions in the list given to emu.start() and in cams; both must change together with this
    // enum. DevQuiet answers everything but the Wi-Fi request, and DevOffline cannot be reached at
    // all.
    enum { DevX, DevL, DevQuiet, DevOffline, DevCount };
    TQ_Camera *cams[DevCount] = {};
    pagetest::DebugCapture *capture = nullptr;

    emulator::EmulatedDevice *dev(int i) { return emu.device(static_cast<std::size_t>(i)); }

    // The password must equal the one given to the camera builder in initTestCase, and it too is
    // searched for in the diagnostics at the end.
    TQ_Camera *addCamera(int device)
    {
        return pagetest::addCamera(dev(device), QStringLiteral("cam %1").arg(device), QStringLiteral("card-admin-pw"));
    }

    QTableView *table(QWidget *page) { return child<QTableView>(page, "tableView_wifiList_p2p"); }

    // A Wi-Fi page whose record has arrived.
    // The page shows the camera's cached record at once and asks again; its
    // own answer rewrites the fields, so it must be in before a test types.
    void waitForWiFi(TQ_DAS_WiFiSetWnd &page, int device)
    {
        // Has to be made before the event loop runs again after the page was built, or the page's
        // update could pass uncounted.
        QSignalSpy updated(&page, &TQ_DAS_WiFiSetWnd::sig_update);
        QVERIFY(waitUntil([&] { return !updated.isEmpty(); }));
        // Delivers the page's queued calls now, without running the rest of the event loop, so the
        // fields hold the record when the checks below look at them.
        QCoreApplication::sendPostedEvents(&page, QEvent::MetaCall); // its queued redraw of the fields
        QVERIFY(waitUntil([&] { return cams[device]->hasCachedReply(TQ_Msg::WiFi); }));
        // Expects the network name markedWiFi() writes. A test that saves another name has to be
        // followed by one that puts the record back before it waits here.
        QVERIFY(waitUntil([&] { return child<QLineEdit>(&page, "lineEdit_SSID_p2p")->text() == "home-net"; }));
    }

    // A card page built after mark whose own request has been answered and shown.
    void waitForCard(TQ_DAS_SDCardSetWnd &page, std::size_t since)
    {
        // The mark passed in must be taken before the page is built, because the constructor
        // already sends the request. A later mark would miss it and the next wait would time out.
        RefreshWatch watch(&page); // before the event loop runs: no reply has come in yet
        QVERIFY(waitUntil([&] { return !sent(dev(DevX), TQ_Msg::GetSDCard, since).empty(); }));
        QVERIFY(watch.refreshedAfter(TQ_Msg::SDCard));
        // An empty capacity means the reply has not reached the fields yet. A camera without a
        // card still passes, since the field then reads "0MB".
        QVERIFY(waitUntil([&] { return !child<QLineEdit>(&page, "lineEdit_totalCapacity_p2p")->text().isEmpty(); }));
    }

private slots:
    // Qt Test calls this before each test function and each data row, but not before initTestCase,
    // although it is declared first. So cams is already filled here.
    void init()
    {
        for (int i = 0; i < DevCount; ++i)
            settle(cams[i], dev(i));
    }

    void initTestCase()
    {
        // Made before the first camera, so that what is logged while connecting is searched as
        // well.
        capture = new pagetest::DebugCapture;
        qApp->setQuitOnLastWindowClosed(false);
        TQ_AppManager::getInstance()->setLanguage(1);
        // The cameras share this base, so each starts with the marked Wi-Fi record of type 4. The
        // variants differ in name, and one of them in series.
        const auto x = testsupport::CameraBuilder()
                           .series('X')
                           .fps(5)
                           .resolution(6) // offers 1080P, 240P and 480P, in that order
                           .user("admin", "card-admin-pw")
                           .record(TQ_Msg::WiFi, markedWiFi(4));
        std::string error;
        QVERIFY2(emu.start({x.name("x"), x.name("l").series('L'), x.name("quiet"), x.name("away")}, &error),
                 error.c_str());
        // The camera logs in and sends its status, but its Wi-Fi page never gets a record. That is
        // the state nothingIsSentBeforeTheRecordOrWhileOffline needs.
        dev(DevQuiet)->refuseReplies(TQ_Msg::GetWiFi);
        // Done before the camera is added, so its command log stays empty;
        // theCardPageRefusesWhileOffline checks that.
        QVERIFY(dev(DevOffline)->setOnline(false));
        for (int i = 0; i < DevCount; ++i)
            QVERIFY(cams[i] = addCamera(i));
        QVERIFY(waitUntil([&] {
            return cams[DevX]->hasCachedReply(TQ_Msg::DeviceStatus) &&
                   cams[DevL]->hasCachedReply(TQ_Msg::DeviceStatus) &&
                   cams[DevQuiet]->hasCachedReply(TQ_Msg::DeviceStatus);
        }));
        QCOMPARE(cams[DevL]->getDeviceInfo().reserve2, 1);
        // The order is part of the check. theStreamItemsReadTheResolutionsFromTheEnd builds its
        // expected labels from 6, 1, 2, that is 1080P, 240P, 480P.
        QVERIFY(waitUntil([&] { return cams[DevX]->getSupportedResolutions() == QList<int>{6, 1, 2}; }));
    }

    // Fails on a captured line that contains one of the keys or passwords, including the two the
    // save test types. An empty capture fails too, since the search would then pass without having
    // looked at anything.
    void cleanupTestCase()
    {
        const QStringList lines = pagetest::DebugCapture::lines();
        QVERIFY(!lines.isEmpty());
        for (const QString &line : lines)
            for (const char *secret : {kWepKey, kWpaKey, "card-admin-pw", "new-wpa-pass", "new-wep-pass"})
                QVERIFY2(!line.contains(QLatin1String(secret)), qPrintable(line));
        delete capture;
    }

    // ---- Wi-Fi

    void aScanFillsTheTable()
    {
        TQ_DAS_WiFiSetWnd page(cams[DevX], nullptr);
        page.show();
        waitForWiFi(page, DevX);
        QStandardItemModel *model = page.scanModel();
        // The headings change with the first scan result: "Encryption Type" and "Signal Strength"
        // become "Encryption type" and "Signal strength". Both spellings are expected, so a change
        // to either one breaks this test.
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Encryption Type"));
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Signal Strength"));
        // Read as a property, so the test needs to know only the widget's name and that it has a
        // text, not its class.
        QCOMPARE(child<QWidget>(&page, "label_author_p2p")->property("text").toString(),
                 QStringLiteral("Encryption Type"));
        press(child<QPushButton>(&page, "pushButton_search_p2p"));
        QVERIFY(waitUntil([&] { return model->rowCount() == 3; }));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Encryption type"));
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Signal strength"));
        const QStringList expected[] = {{"emulated-home", "WPA2-PSK AES", "86%"},
                                        {"emulated-office", "WPA-PSK AES", "54%"},
                                        {"emulated-adhoc", "WEP-NONE", "20%"}};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                QCOMPARE(model->item(row, col)->text(), expected[row][col]);
        QCOMPARE(model->item(0, 2)->textAlignment(), Qt::AlignHCenter | Qt::AlignVCenter);

        // A device that claims 60 networks is read up to the record's end.
        std::vector<std::uint8_t> scan(TQ_MsgSize::WiFiScanResult, 0);
        putLe32(scan, 0, 60);
        // Entries are 204 bytes long and start after the 4-byte count, so the last of the 50
        // begins at 4 + 204 * 49 = 10000. One letter gives each entry a name.
        for (int i = 0; i < 50; ++i)
            scan[static_cast<std::size_t>(4 + 204 * i)] = 'a';
        // Sent without a request. The 60 in the count must not lead the page beyond the fiftieth
        // entry.
        dev(DevX)->sendMessage(TQ_Msg::WiFiScanResult, scan);
        QVERIFY(waitUntil([&] { return model->rowCount() == 50; }));
    }

    // A click on a network starts the form anew: name and type come from the scanned row, while
    // the key and the on/off choice return to the stored record.
    void clickingANetworkTakesItsNameAndType()
    {
        TQ_DAS_WiFiSetWnd page(cams[DevX], nullptr);
        page.show();
        waitForWiFi(page, DevX);
        press(child<QPushButton>(&page, "pushButton_search_p2p"));
        QVERIFY(waitUntil([&] { return page.scanModel()->rowCount() == 3; }));
        child<QLineEdit>(&page, "lineEdit_secretKey")->setText(QStringLiteral("typed, not sent"));
        child<QRadioButton>(&page, "radioButton_WiFi_Close")->setChecked(true);
        // Row 1 is the second network of the scan, "emulated-office". The signal is emitted
        // directly, so no mouse position is involved.
        emit table(&page)->clicked(page.scanModel()->index(1, 0));
        QVERIFY(waitUntil(
            [&] { return child<QLineEdit>(&page, "lineEdit_SSID_p2p")->text() == QLatin1String("emulated-office"); }));
        // The type differs from the stored WPA2-PSK AES, so this text can only come from the
        // clicked row.
        QCOMPARE(child<QComboBox>(&page, "comboBox_author_p2p")->currentText(), QStringLiteral("WPA-PSK AES"));
        // Unsent edits give way to the stored values.
        QCOMPARE(child<QLineEdit>(&page, "lineEdit_secretKey")->text(), QString::fromLatin1(kWpaKey));
        QVERIFY(child<QRadioButton>(&page, "radioButton_WiFi_Open")->isChecked());
    }

    // The type decides which stored key is shown. Type 0 shows nothing although both slots hold a
    // key, 1 shows the WEP key and 5 the WPA key.
    void aWepRecordShowsItsWepKey_data()
    {
        QTest::addColumn<int>("auth");
        QTest::addColumn<QString>("shown");
        QTest::newRow("WEP-NONE") << 0 << QString();
        QTest::newRow("WEP") << 1 << QString::fromLatin1(kWepKey);
        QTest::newRow("WPA2-PSK TKIP") << 5 << QString::fromLatin1(kWpaKey);
    }

    void aWepRecordShowsItsWepKey()
    {
        QFETCH(int, auth);
        QFETCH(QString, shown);
        QVERIFY(dev(DevX)->records().put(TQ_Msg::WiFi, markedWiFi(auth)));
        TQ_DAS_WiFiSetWnd page(cams[DevX], nullptr);
        // The page may first show the camera's cached record, which has another type. Waiting for
        // the type makes sure the key compared next belongs to the record just stored.
        QVERIFY(waitUntil([&] { return page.authIndex() == auth; }));
        QVERIFY(waitUntil([&] { return child<QLineEdit>(&page, "lineEdit_secretKey")->text() == shown; }));
        QCOMPARE(child<QLineEdit>(&page, "lineEdit_secretKey")->echoMode(), QLineEdit::Password);
        // Back to type 4, the record the other tests start from.
        QVERIFY(dev(DevX)->records().put(TQ_Msg::WiFi, markedWiFi(4)));
    }

    // At most one of the two keys is set in a row. It is both the text typed and the content
    // expected in its slot, while the other slot must end up empty.
    void saveWritesTheKeyOfItsTypeAndTheReservedFields_data()
    {
        QTest::addColumn<int>("auth");
        QTest::addColumn<QString>("wep");
        QTest::addColumn<QString>("wpa");
        QTest::newRow("WEP-NONE") << 0 << ""
                                  << "";
        QTest::newRow("WEP") << 1 << "new-wep-pass"
                             << "";
        QTest::newRow("WPA2-PSK AES") << 4 << ""
                                      << "new-wpa-pass";
    }

    // Saves through the page and then reads the camera's stored record byte by byte. The 0xA5 fill
    // shows which bytes were written, which were cleared and which came back as received.
    void saveWritesTheKeyOfItsTypeAndTheReservedFields()
    {
        QFETCH(int, auth);
        QFETCH(QString, wep);
        QFETCH(QString, wpa);
        // Stored again for each row, because the row before has saved "other-net" and waitForWiFi
        // needs "home-net".
        const auto before = markedWiFi(4);
        QVERIFY(dev(DevX)->records().put(TQ_Msg::WiFi, before));
        TQ_DAS_WiFiSetWnd page(cams[DevX], nullptr);
        page.show();
        waitForWiFi(page, DevX);
        child<QComboBox>(&page, "comboBox_author_p2p")->setCurrentIndex(auth);
        child<QLineEdit>(&page, "lineEdit_SSID_p2p")->setText(QStringLiteral("other-net"));
        // One of the two is empty, so joining them gives the one key to type, or an empty text for
        // WEP-NONE.
        child<QLineEdit>(&page, "lineEdit_secretKey")->setText(wep + wpa);
        clearTip();
        press(child<QPushButton>(&page, "pushButton_save_p2p"));
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Set WiFi information to success!"); }));
        const auto after = dev(DevX)->records().get(TQ_Msg::WiFi);
        QCOMPARE(textAt(after, 4), QStringLiteral("other-net"));
        QCOMPARE(le32(after, 0), 1);
        QCOMPARE(le32(after, 140), auth);
        // The record began with a key in both slots, so an empty one here was cleared by the save.
        // A key of the former type does not stay on the device.
        QCOMPARE(textAt(after, 156), wep);
        QCOMPARE(textAt(after, 684), wpa);
        QCOMPARE(int(after[132]), 0);
        QCOMPARE(int(after[133]), 0);
        for (int off : {144, 148, 152, 668, 672, 676, 680})
            QVERIFY2(le32(after, off) == 0, qPrintable(QString::number(off)));
        // Just the first byte at these offsets is cleared, which is enough to end a text there.
        // The byte after it keeps its mark: 284 becomes 0 while 285 is still 0xA5.
        for (int off : {284, 412, 540})
            QVERIFY2(after[static_cast<std::size_t>(off)] == 0, qPrintable(QString::number(off)));
        // Kept as received.
        for (int off : {134, 135, 285, 413, 541, 808, 811})
            QVERIFY2(after[static_cast<std::size_t>(off)] == 0xA5, qPrintable(QString::number(off)));
    }

    // A trial goes out with the same command as a save and differs in byte 133. The stored record
    // is compared as a whole afterwards, so a single altered byte would fail the test.
    void aTestStoresNothing()
    {
        QVERIFY(dev(DevX)->records().put(TQ_Msg::WiFi, markedWiFi(4)));
        TQ_DAS_WiFiSetWnd page(cams[DevX], nullptr);
        page.show();
        waitForWiFi(page, DevX);
        QVERIFY(child<QWidget>(&page, "pushButton_test_p2p")->isVisible());
        child<QLineEdit>(&page, "lineEdit_SSID_p2p")->setText(QStringLiteral("try-this"));
        const std::size_t before = mark(dev(DevX));
        clearTip();
        press(child<QPushButton>(&page, "pushButton_test_p2p"));
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Test WiFi success!"); }));
        QCOMPARE(int(sent(dev(DevX), TQ_Msg::SetWiFi, before).front()[133]), 1);
        QVERIFY(dev(DevX)->records().get(TQ_Msg::WiFi) == markedWiFi(4));
    }

    // On an L-series camera the Test button is hidden and the success text has a second line about
    // the restart. The fields are saved unchanged, so the record keeps its network name.
    void theSeriesDecidesTestAndTheSuccessText()
    {
        TQ_DAS_WiFiSetWnd page(cams[DevL], nullptr);
        page.show();
        waitForWiFi(page, DevL);
        QVERIFY(child<QWidget>(&page, "pushButton_test_p2p")->isHidden());
        clearTip();
        press(child<QPushButton>(&page, "pushButton_save_p2p"));
        QVERIFY(waitUntil([&] {
            return lastTip() ==
                   QStringLiteral("Set WiFi information to success!\nDevice rebooting,please wait a moment!");
        }));
    }

    // Save and Test share one command, and the camera refuses both. The text of the tip has to
    // follow the button that was pressed.
    void refusedSetsSaySo()
    {
        QVERIFY(dev(DevX)->failSets(TQ_Msg::SetWiFi));
        TQ_DAS_WiFiSetWnd page(cams[DevX], nullptr);
        page.show();
        waitForWiFi(page, DevX);
        for (const char *button : {"pushButton_save_p2p", "pushButton_test_p2p"}) {
            clearTip();
            press(child<QPushButton>(&page, button));
            const QString expected = QLatin1String(button) == QLatin1String("pushButton_save_p2p")
                                         ? QStringLiteral("Set WiFi information failed!")
                                         : QStringLiteral("Test WiFi failed!");
            QVERIFY2(waitUntil([&] { return lastTip() == expected; }), qPrintable(lastTip()));
        }
        // The refusal lasts until it is cleared, and the tests after this one send sets to the
        // same camera.
        dev(DevX)->failSets(0);
    }

    // The SSID may have 31 characters and the password 20. The rows sit on both sides of each
    // limit, and an empty tip means the request has to go out.
    void theInputIsCheckedFirst_data()
    {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("auth");
        QTest::addColumn<QString>("tip"); // empty: sent
        QTest::newRow("SSID of 31") << QString(31, 's') << "pw" << 4 << "";
        QTest::newRow("SSID of 32") << QString(32, 's') << "pw" << 4
                                    << "The WiFi SSID exceeds the maximum number of characters!";
        QTest::newRow("password of 20") << "net" << QString(20, 'p') << 4 << "";
        QTest::newRow("password of 21") << "net" << QString(21, 'p') << 4
                                        << "The password exceeds the maximum number of characters!";
        QTest::newRow("ampersand in the SSID") << "a&b"
                                               << "pw" << 4 << "The WiFi SSID cannot contain charracter:'  &";
        // WEP-NONE uses no key, yet the text in the field is checked all the same and refused.
        QTest::newRow("apostrophe under WEP-NONE") << "net"
                                                   << "p'w" << 0 << "The password cannot contain charracter:'  &";
        QTest::newRow("empty SSID") << ""
                                    << "pw" << 4 << "SSID can not be empty!";
    }

    void theInputIsCheckedFirst()
    {
        QFETCH(QString, ssid);
        QFETCH(QString, password);
        QFETCH(int, auth);
        QFETCH(QString, tip);
        TQ_DAS_WiFiSetWnd page(cams[DevX], nullptr);
        waitForWiFi(page, DevX);
        child<QComboBox>(&page, "comboBox_author_p2p")->setCurrentIndex(auth);
        child<QLineEdit>(&page, "lineEdit_SSID_p2p")->setText(ssid);
        child<QLineEdit>(&page, "lineEdit_secretKey")->setText(password);
        const std::size_t before = mark(dev(DevX));
        clearTip();
        // Uses Test rather than Save because a trial leaves the stored record alone. The accepted
        // rows would otherwise replace "home-net", which waitForWiFi expects at the start of the
        // next row.
        page.slot_btnTestClicked();
        if (tip.isEmpty()) {
            QVERIFY(waitUntil([&] { return !sent(dev(DevX), TQ_Msg::SetWiFi, before).empty(); }));
            QCOMPARE(textAt(sent(dev(DevX), TQ_Msg::SetWiFi, before).front(), 4), ssid);
        } else {
            QVERIFY(waitUntil([&] { return lastTip() == tip; }));
            runFor(200); // room for a set, were one sent
            QVERIFY(sent(dev(DevX), TQ_Msg::SetWiFi, before).empty());
        }
    }

    // Two states in which the page must not send: its record has been asked for but never came,
    // and the camera is offline. Saving without the record would leave no received bytes to hand
    // back.
    void nothingIsSentBeforeTheRecordOrWhileOffline()
    {
        TQ_DAS_WiFiSetWnd quiet(cams[DevQuiet], nullptr);
        // Makes sure the request has reached the camera, so what is tested is a missing answer and
        // not a request still on its way.
        QVERIFY(dev(DevQuiet)->waitForCommand(TQ_Msg::GetWiFi, 3000));
        child<QLineEdit>(&quiet, "lineEdit_SSID_p2p")->setText(QStringLiteral("net"));
        clearTip();
        press(child<QPushButton>(&quiet, "pushButton_save_p2p"));
        QVERIFY(lastTip().contains(QStringLiteral("not been read")));
        runFor(200); // room for a set, were one sent
        // Without a mark the camera's whole log is searched, which works because no test sets
        // Wi-Fi on this camera.
        QVERIFY(sent(dev(DevQuiet), TQ_Msg::SetWiFi).empty());

        TQ_DAS_WiFiSetWnd away(cams[DevOffline], nullptr);
        child<QLineEdit>(&away, "lineEdit_SSID_p2p")->setText(QStringLiteral("net"));
        for (const char *button : {"pushButton_search_p2p", "pushButton_refresh_p2p", "pushButton_save_p2p"}) {
            clearTip();
            press(child<QPushButton>(&away, button));
            QCOMPARE(lastTip(), QStringLiteral("Camera is offline"));
        }
    }

    // ---- memory card

    void theCardShowsTheDevicesValues()
    {
        // Taken before the constructor, which already asks for the card's record.
        const std::size_t built = mark(dev(DevX));
        TQ_DAS_SDCardSetWnd page(cams[DevX], nullptr);
        page.show();
        waitForCard(page, built);
        QCOMPARE(child<QLineEdit>(&page, "lineEdit_totalCapacity_p2p")->text(), QStringLiteral("30000MB"));
        QCOMPARE(child<QLineEdit>(&page, "lineEdit_sdcardStatus_p2p")->text(), QStringLiteral("Insert"));
        QCOMPARE(child<QLineEdit>(&page, "lineEdit_surplusCapacity_p2p")->text(), QStringLiteral("20000MB"));
        QCOMPARE(child<QLineEdit>(&page, "lineEdit_recordTimeLength_p2p")->text(), QStringLiteral("5"));
        QVERIFY(!child<QLineEdit>(&page, "lineEdit_sdcardStatus_p2p")->isEnabled());
        QCOMPARE(child<QTabWidget>(&page, "tabWidget")->count(), 2);
        for (const char *hidden : {"pushButton_FindSdcardRecord_p2p", "pushButton_FindSDPicture_p2p",
                                   "pushButton_selectAll", "pushButton_reSelect", "widget_planRecord"})
            QVERIFY2(child<QWidget>(&page, hidden)->isHidden(), hidden);
        // No card: "No Insert" and zeros.
        auto card = dev(DevX)->records().get(TQ_Msg::SDCard);
        const auto kept = card;
        // Bytes 100 to 111 are three 32-bit fields, among them the free space at 108. With the
        // three at zero the page has to report that no card is inserted.
        std::fill(card.begin() + 100, card.begin() + 112, 0);
        QVERIFY(dev(DevX)->records().put(TQ_Msg::SDCard, card));
        press(child<QPushButton>(&page, "pushButton_refreshRecord"));
        QVERIFY(waitUntil([&] {
            return child<QLineEdit>(&page, "lineEdit_sdcardStatus_p2p")->text() == QLatin1String("No Insert");
        }));
        QCOMPARE(child<QLineEdit>(&page, "lineEdit_totalCapacity_p2p")->text(), QStringLiteral("0MB"));
        // Puts the card back, since the tests that follow work with the same record.
        QVERIFY(dev(DevX)->records().put(TQ_Msg::SDCard, kept));
    }

    // Both ends of the range, the values just outside, and two texts that are no number. A
    // sentMinutes of 0 marks the refused ones; it is not a length the page could send.
    void theRecordLengthIsTwoToFifteenMinutes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sentMinutes"); // 0: refused
        QTest::newRow("1") << "1" << 0;
        QTest::newRow("16") << "16" << 0;
        QTest::newRow("abc") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("2") << "2" << 2;
        QTest::newRow("15") << "15" << 15;
    }

    // A refusal gives its tip inside the press and sends nothing. An accepted length must reach
    // the camera's record and, once confirmed, the client's cached copy too.
    void theRecordLengthIsTwoToFifteenMinutes()
    {
        QFETCH(QString, text);
        QFETCH(int, sentMinutes);
        const std::size_t built = mark(dev(DevX));
        TQ_DAS_SDCardSetWnd page(cams[DevX], nullptr);
        waitForCard(page, built);
        child<QLineEdit>(&page, "lineEdit_recordTimeLength_p2p")->setText(text);
        const std::size_t before = mark(dev(DevX));
        clearTip();
        press(child<QPushButton>(&page, "pushButton_save"));
        if (sentMinutes == 0) {
            QCOMPARE(lastTip(), QStringLiteral("The record length can be set from 2 to 15 minutes!"));
            runFor(200); // room for a set, were one sent
            QVERIFY(sent(dev(DevX), TQ_Msg::SetSDCard, before).empty());
        } else {
            QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Set memory card information succced!"); }));
            QCOMPARE(le32(dev(DevX)->records().get(TQ_Msg::SDCard), 4), sentMinutes);
            // The confirmed record is the camera's now.
            const QByteArray cached = cams[DevX]->cachedReply(TQ_Msg::SDCard);
            // The cached reply is a QByteArray and le32() reads a vector, hence the copy. Offset 4
            // is the length in minutes in both.
            QCOMPARE(le32(std::vector<std::uint8_t>(cached.begin(), cached.end()), 4), sentMinutes);
        }
    }

    // The page sends the whole record back although it shows just a part of it. Whatever it does
    // not show must return unchanged, or saving the length would wipe the schedule.
    void theScheduleAndAnUnshownChannelGoBackAsReceived()
    {
        auto card = dev(DevX)->records().get(TQ_Msg::SDCard);
        // The schedule is 21 words from 16 up to 100. The odd factor gives each word a different
        // value, so words that are swapped, shifted or missing are noticed.
        for (int w = 0; w < 21; ++w)
            putLe32(card, 16 + 4 * w, static_cast<std::int32_t>(0x9E3779B9u * static_cast<std::uint32_t>(w + 1)));
        // One item in the box but channel 3 in the record: the selection cannot represent it. A
        // page that simply sent the box's index would turn the 3 into something else.
        card[112] = 1; // one stream item
        card[113] = 3; // a channel no item shows
        card[114] = 0x5A;
        putLe32(card, 8, 77);
        QVERIFY(dev(DevX)->records().put(TQ_Msg::SDCard, card));
        const std::size_t built = mark(dev(DevX));
        TQ_DAS_SDCardSetWnd page(cams[DevX], nullptr);
        waitForCard(page, built);
        QVERIFY(waitUntil([&] { return child<QComboBox>(&page, "comboBox_recordCodec_p2p")->count() == 1; }));
        const std::size_t before = mark(dev(DevX));
        clearTip();
        press(child<QPushButton>(&page, "pushButton_save"));
        QVERIFY(waitUntil([&] { return !sent(dev(DevX), TQ_Msg::SetSDCard, before).empty(); }));
        const auto req = sent(dev(DevX), TQ_Msg::SetSDCard, before).front();
        QCOMPARE(static_cast<int>(req.size()), 120);
        // 84 bytes, from 16 up to but not including 100, compared with what was stored before the
        // page was built.
        QVERIFY(std::equal(card.begin() + 16, card.begin() + 100, req.begin() + 16));
        QCOMPARE(int(req[113]), 3);
        QCOMPARE(int(req[114]), 0x5A);
        QCOMPARE(le32(req, 8), 77);
        // Waits for the reply, so that the set is finished before the next test replaces the
        // record.
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Set memory card information succced!"); }));
    }

    // The item count comes from byte 112 and the labels from the camera's resolutions, taken
    // backwards. With 6, 1, 2 the items are 480P, 240P and 1080P, and a fourth finds no resolution
    // left and stays empty.
    void theStreamItemsReadTheResolutionsFromTheEnd()
    {
        auto card = dev(DevX)->records().get(TQ_Msg::SDCard);
        card[112] = 4;
        card[113] = 0;
        QVERIFY(dev(DevX)->records().put(TQ_Msg::SDCard, card));
        const std::size_t built = mark(dev(DevX));
        TQ_DAS_SDCardSetWnd page(cams[DevX], nullptr);
        waitForCard(page, built);
        auto *streams = child<QComboBox>(&page, "comboBox_recordCodec_p2p");
        QVERIFY(waitUntil([&] { return streams->count() == 4; }));
        QCOMPARE(streams->itemText(0), QStringLiteral("1,480P"));
        QCOMPARE(streams->itemText(1), QStringLiteral("2,240P"));
        QCOMPARE(streams->itemText(2), QStringLiteral("3,1080P"));
        QCOMPARE(streams->itemText(3), QString()); // more items than resolutions
        // The user's choice goes back.
        streams->setCurrentIndex(2);
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user.
        // The test emits it so that the page takes the index as one.
        emit streams->activated(2);
        const std::size_t before = mark(dev(DevX));
        clearTip();
        press(child<QPushButton>(&page, "pushButton_save"));
        QVERIFY(waitUntil([&] { return !sent(dev(DevX), TQ_Msg::SetSDCard, before).empty(); }));
        // Byte 113 carries the chosen index, 2, in place of the 0 stored before.
        QCOMPARE(int(sent(dev(DevX), TQ_Msg::SetSDCard, before).front()[113]), 2);
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Set memory card information succced!"); }));
    }

    // Cancel must send nothing and OK must send the format request. The free space is set to 1234
    // first, so its later rise to 30000MB, the card's full size, shows that the format took place.
    void formatAsksThenFreesTheCard()
    {
        auto card = dev(DevX)->records().get(TQ_Msg::SDCard);
        putLe32(card, 108, 1234);
        QVERIFY(dev(DevX)->records().put(TQ_Msg::SDCard, card));
        TQ_DAS_SDCardSetWnd page(cams[DevX], nullptr);
        // Waits for the value itself, since a cached record with another free space may be shown
        // first.
        QVERIFY(waitUntil([&] {
            return child<QLineEdit>(&page, "lineEdit_surplusCapacity_p2p")->text() == QLatin1String("1234MB");
        }));
        std::size_t before = mark(dev(DevX));
        {
            ModalAnswer answer(QMessageBox::Cancel);
            press(child<QPushButton>(&page, "pushButton_FormatSDCard_p2p"));
            QCOMPARE(answer.texts(), QStringList{"Do you sure to format memory card?"});
        }
        runFor(200); // room for a format request, were one sent
        QVERIFY(sent(dev(DevX), TQ_Msg::FormatSDCard, before).empty());
        {
            ModalAnswer answer(QMessageBox::Ok);
            press(child<QPushButton>(&page, "pushButton_FormatSDCard_p2p"));
        }
        // The refresh must not get ahead of the format, or it would read the old free space, and
        // it is pressed just once.
        QVERIFY(dev(DevX)->waitForCommand(TQ_Msg::FormatSDCard, 3000));
        press(child<QPushButton>(&page, "pushButton_sdcardMangerRefresh_p2p"));
        QVERIFY(waitUntil([&] {
            return child<QLineEdit>(&page, "lineEdit_surplusCapacity_p2p")->text() == QLatin1String("30000MB");
        }));
    }

    // The cached record stands for what the device has confirmed. After a refused set it has to be
    // byte for byte the one from before, without the 9 that was typed.
    void aRefusedCardSetKeepsTheCache()
    {
        QVERIFY(dev(DevX)->failSets(TQ_Msg::SetSDCard));
        const std::size_t built = mark(dev(DevX));
        TQ_DAS_SDCardSetWnd page(cams[DevX], nullptr);
        waitForCard(page, built);
        const QByteArray cached = cams[DevX]->cachedReply(TQ_Msg::SDCard);
        child<QLineEdit>(&page, "lineEdit_recordTimeLength_p2p")->setText(QStringLiteral("9"));
        clearTip();
        press(child<QPushButton>(&page, "pushButton_save"));
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Set memory card information failed!"); }));
        QCOMPARE(cams[DevX]->cachedReply(TQ_Msg::SDCard), cached);
        dev(DevX)->failSets(0);
    }

    // The constructor's own refresh gives the first tip, and each button gives it again. A page
    // without a connection has to send nothing at all.
    void theCardPageRefusesWhileOffline()
    {
        clearTip();
        TQ_DAS_SDCardSetWnd page(cams[DevOffline], nullptr);
        QCOMPARE(lastTip(), QStringLiteral("Camera is offline")); // the refresh of the constructor
        // A length within the range, so that the tip is about the connection and not about the
        // number.
        child<QLineEdit>(&page, "lineEdit_recordTimeLength_p2p")->setText(QStringLiteral("5"));
        for (const char *button : {"pushButton_save", "pushButton_refreshRecord"}) {
            clearTip();
            press(child<QPushButton>(&page, button));
            QCOMPARE(lastTip(), QStringLiteral("Camera is offline"));
        }
        QVERIFY(dev(DevOffline)->commands().empty());
    }

    // ---- prepared pages

    void thePreparedPagesAreFormsOnly()
    {
        const std::size_t before = mark(dev(DevX));
        TQ_DAS_AudioSetWnd audio(cams[DevX], nullptr);
        TQ_DAS_NetworkSetWnd network(cams[DevX], nullptr);
        TQ_DAS_DDNSSetWnd ddns(cams[DevX], nullptr);
        QCOMPARE(child<QTabWidget>(&audio, "tabWidget")->currentWidget()->objectName(), QStringLiteral("tab_OSD"));
        QCOMPARE(child<QTabWidget>(&audio, "tabWidget")->count(), 4);
        QVERIFY(child<QComboBox>(&audio, "comboBox_8"));
        QVERIFY(child<QWidget>(&network, "radioButton_omvifCheckClose"));
        QVERIFY(child<QWidget>(&network, "checkBox_autoGet"));
        QCOMPARE(child<QLineEdit>(&ddns, "lineEdit_password")->echoMode(), QLineEdit::Password);
        child<QLineEdit>(&ddns, "lineEdit_ddns_2")->setText(QStringLiteral("kept.example"));
        for (QWidget *page : QList<QWidget *>{&audio, &network, &ddns})
            for (QPushButton *button : page->findChildren<QPushButton *>())
                press(button);
        // A language change renews the page's texts, and it must not touch what the user has typed
        // into a field.
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(&ddns, &change);
        QCOMPARE(child<QLineEdit>(&ddns, "lineEdit_ddns_2")->text(), QStringLiteral("kept.example"));
        runFor(200); // room for a request, were one sent
        // An unchanged mark covers commands of any kind, so the test need not name the ones these
        // pages might send.
        QCOMPARE(mark(dev(DevX)), before);
    }

    // Takes the two live pages inside the dialog and the three prepared ones as windows of their
    // own, once in each language.
    void screenshotsInEnglishAndChinese()
    {
        for (int language : {1, 0}) {
            TQ_AppManager::getInstance()->setLanguage(language);
            const QString lang = language == 1 ? QStringLiteral("en") : QStringLiteral("cn");
            TQ_DeviceAdvanceSetDlg dialog(cams[DevX], nullptr);
            // Made straight after the dialog and before the event loop runs. The card page has
            // asked already, and a watch made when the page is shown would have missed the answer.
            RefreshWatch card(dialog.cardPage()); // its own request is answered while the dialog opens
            dialog.resize(900, 600);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.slotShowPage(TQ_DeviceAdvanceSetDlg::WiFiPage);
            dialog.wifiPage()->slot_btnSearchClicked();
            // The emulated scan finds three networks; the picture is taken once they are in the
            // table and the page's queued updates have run.
            QVERIFY(waitUntil([&] { return dialog.wifiPage()->scanModel()->rowCount() == 3; }));
            QVERIFY(waitForQueued(dialog.wifiPage()));
            shoot(&dialog, lang + QStringLiteral("_wifi"));
            dialog.slotShowPage(TQ_DeviceAdvanceSetDlg::SDCardPage);
            QVERIFY(card.refreshedAfter(TQ_Msg::SDCard));
            shoot(&dialog, lang + QStringLiteral("_card"));
            // The second tab holds the recording plan, so the card page gets a picture for each
            // tab.
            child<QTabWidget>(dialog.cardPage(), "tabWidget")->setCurrentIndex(1);
            shoot(&dialog, lang + QStringLiteral("_card_plan"));
            TQ_DAS_AudioSetWnd audio(cams[DevX], nullptr);
            TQ_DAS_NetworkSetWnd network(cams[DevX], nullptr);
            TQ_DAS_DDNSSetWnd ddns(cams[DevX], nullptr);
            // Points at the three pages of this round, which live on the stack, so the array must
            // not outlive them.
            const std::pair<QWidget *, const char *> pages[] = {
                {&audio, "_audio"}, {&network, "_network"}, {&ddns, "_ddns"}};
            for (const auto &p : pages) {
                p.first->resize(750, 500);
                p.first->show();
                QVERIFY(QTest::qWaitForWindowExposed(p.first));
                shoot(p.first, lang + QLatin1String(p.second));
            }
        }
        // Leaves the application-wide language at English, as initTestCase had set it.
        TQ_AppManager::getInstance()->setLanguage(1);
    }
};

VELDANOR_QTEST_MAIN(TestWiFiAndCard, "wifiandcard")
#include "tst_wifiandcard.moc"
