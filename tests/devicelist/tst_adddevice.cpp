// The add-device dialog inside private network namespaces, with LAN responders
// playing the cameras: the DID and IP searches, filling the form, the checks of
// Add, hostile replies, the network-settings page against X responders, and one
// enrolment end to end with the camera emulator.
#include "AppTips.h"
#include "ModalAnswer.h"
#include "Screenshot.h"
#include "TestHome.h"
#include "TestWait.h"
#include "netlab.h"
#include "responder.h"

#include "TQ_WatchVideoWnd.h"
#include "app/TQ_AppManager.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"
#include "devicelist/CDeviceTree.h"
#include "devicelist/CDeviceTreeRow.h"
#include "devicelist/TQ_AddDeviceDlg.h"
#include "devicelist/TQ_EntryRules.h"
#include "lanscout/wire/search_blocks.h"
#include "store/TQ_DBManager.h"
#include "store/TQ_DBSchema.h"
#include "store/TQ_DeviceInfo.h"
#include "ui/framework/KTipsDialog.h"
#include "ui/framework/ZELQRDialog.h"
#include "ui/framework/ZELQRWidget.h"
#include "ui/framework/ZELWaitDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include "BuildPaths.h"
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using testsupport::clearTip;
using testsupport::lastTip;
using testsupport::runFor;
using testsupport::scaledMs;
using testsupport::waitUntil;
namespace wire = lanscout::wire;

// The DID most P2P cases announce. It has the two hyphens the dialog needs to propose a camera
// name from the middle part.
const char kDid[] = "VLDN-000123-ABCDE";

// Records the web pages the dialog asks to open, so no browser runs.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Pages in the order they were opened. The recorder lives as long as the fixture, so a case
    // that compares the list clears it first.
    QList<QUrl> urls;
public slots:
    // Called by name through the handler that initTestCase registers, so it has to stay a slot
    // called "open" that takes one QUrl.
    void open(const QUrl &url) { urls.append(url); }
};

// Turns the responder's log text back into bytes, two hex digits at a time: "0a10" gives 10 and
// 16. A single digit left at the end is dropped, because the loop needs a full pair, and
// std::stoul throws on a pair it cannot read.
std::vector<std::uint8_t> unhex(const std::string &hex)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Looks at all n bytes and does not stop at the first zero, so a password with just its first
// character blanked would still be found.
bool allZero(const char *p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

// A found record that needs no responder. The braces zero the fields not set here, so the MAC, the
// deviceId and the password start empty. Two records from here share address and id; a case that
// wants separate rows has to change the field the table uses as its key.
SCH_SEARCH_RESP madeUpRecord(int type)
{
    SCH_SEARCH_RESP r{};
    r.mark = SCH_RESP_MARK;
    r.kind = SCH_KIND_FOUND;
    r.type = static_cast<std::int8_t>(type);
    std::strcpy(r.ip, "10.77.0.60");
    std::strcpy(r.id, "VLDN-000999-ZZZZZ");
    r.httpPort = 80;
    return r;
}

} // namespace

// Drives the dialog as a user would, against responders in a second network namespace on the same
// virtual segment. initTestCase builds the lab and moves the test into the host namespace; a case
// then calls respond() with the cameras it wants, searches, clicks rows, and reads the models,
// tips and message boxes. Cases that need no network feed made-up records straight into the
// dialog's slots. The registry and the application settings are shared, so what one case adds or
// changes is still there for the next unless it is put back.
class TestAddDevice : public QObject {
    Q_OBJECT

    std::unique_ptr<netlab::Lab> lab;
    // Names the lab handed out for the segment and the two namespaces; attaching, entering,
    // spawning and responding all refer to them.
    std::string segment, host, device;
    // Keeps the test inside the host namespace for as long as it exists. It is released before the
    // lab that owns the namespace.
    std::unique_ptr<netlab::Enter> inside;
    // The cameras currently answering, null until the first respond(). settingsChanges() reads its
    // log, so it needs a respond() earlier in the case.
    std::unique_ptr<netlab::Responder> responder;
    // Registered by address as the handler for http links, so the registration is removed while
    // this member still exists.
    UrlRecorder urls;
    bool labReady = false;

    // Plays these cases in the device namespace, replacing the last responder.
    bool respond(const std::string &cases)
    {
        // The old responder has to be gone before the new one is made. With the second reset
        // alone, the new object would be built first, and for a moment both would be there to
        // answer the same requests.
        responder.reset();
        responder.reset(new netlab::Responder(*lab, device, cases, LAN_RESPONDER_PATH));
        return responder->ok();
    }

    // Finds a widget by type and object name, at any depth below the dialog; either one not
    // matching gives null. The object names used here are therefore a contract with the dialog: a
    // widget renamed there has to be renamed in this test as well.
    template <typename T> static T *child(QObject *dlg, const char *name)
    {
        return dlg->findChild<T *>(QString::fromLatin1(name));
    }
    static QLineEdit *edit(QObject *dlg, const char *name) { return child<QLineEdit>(dlg, name); }
    // The displayed text of one cell. A position outside the model gives an empty text rather than
    // an error.
    static QString cell(QStandardItemModel *m, int row, int column) { return m->index(row, column).data().toString(); }

    // Searches and waits for n rows; as a user, searches again when nothing
    // came for a while (a datagram can be lost on a busy machine).
    static bool search(QPushButton *button, QStandardItemModel *model, int rows)
    {
        // Three clicks at most, each with its own wait. Reaching the number is enough and more
        // rows pass too, so a case that needs an exact count compares rowCount() itself
        // afterwards.
        for (int attempt = 0; attempt < 3; ++attempt) {
            button->click();
            if (waitUntil([&] { return model->rowCount() >= rows; }, 4000))
                return true;
        }
        return false;
    }
    // Searches the DID tab and waits for n rows.
    static bool searchDid(TQ_AddDeviceDlg &dlg, int rows)
    {
        return search(child<QPushButton>(&dlg, "pushButton_p2p_search"), dlg.didModel(), rows);
    }
    static bool searchIp(TQ_AddDeviceDlg &dlg, int rows)
    {
        // The tab is switched first, which also turns the form to address mode. A case that fills
        // or checks the address form does so after this call.
        dlg.slot_tabBarClicked(1);
        return search(child<QPushButton>(&dlg, "pushButton_ip_search"), dlg.ipModel(), rows);
    }
    // The settings changes (not the search requests) an X responder received.
    std::vector<wire::DeviceBlock> settingsChanges() const
    {
        std::vector<wire::DeviceBlock> out;
        // Goes through what arrived on the X request port, in the order of the log.
        for (const netlab::LogEntry &e : responder->received(wire::kXRequestPort)) {
            const std::vector<std::uint8_t> bytes = unhex(e.data);
            // The datagram only points into bytes, so both decode calls have to happen while that
            // vector is alive.
            const wire::Datagram d{bytes.data(), static_cast<int>(bytes.size())};
            // Search requests come in on the same port. The code in the head tells them apart;
            // without this check a plain search would count as a settings change, and the cases
            // that expect nothing to be sent would fail.
            if (wire::decodeHead(d).code == wire::kSettingsChange)
                out.push_back(wire::decodeBlock(wire::kXBlock, d));
        }
        return out;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void didSearchFillsRowsWithTheSeries();
    void clickProposesTheNameAndTheRememberedPassword();
    void addChecksTheFormInOrder_data();
    void addChecksTheFormInOrder();
    void duplicateIsRefused();
    void resultsFollowTheSearchNotTheTab();
    void tabClickLeavesTheFormEmpty();
    void aDeviceReportedAgainKeepsItsRow();
    void resultRowsAreBounded();
    void defaultGroupPicksTabAndGroup();
    void columnWidthsFollowTheTable();
    void hostileRepliesAreRefusedOrShownSafely();
    void doubleClickOpensOnlyACheckedWebPage();
    void networkPageSendsTheExactUpdate_data();
    void networkPageSendsTheExactUpdate();
    void networkPageShowsTheAnswer_data();
    void networkPageShowsTheAnswer();
    void networkPageStopsOnBadInput_data();
    void networkPageStopsOnBadInput();
    void outcomeFollowsTheRecordType_data();
    void outcomeFollowsTheRecordType();
    void addressPathEndToEnd();
    void screenshots();
};

// A skip here skips every case, which suits a developer machine without the privilege. Where the
// privilege is required the run fails instead, so that a setup without namespaces cannot look like
// a pass.
void TestAddDevice::initTestCase()
{
    std::string why;
    if (!netlab::available(&why)) {
        if (netlab::privilegeRequired())
            QFAIL(("network namespaces are required in CI: " + why).c_str());
        QSKIP(("skipping: " + why).c_str());
    }
    // The cases open and close one dialog after another. Without this, closing the last visible
    // window would ask the application to quit while cases are still to come.
    qApp->setQuitOnLastWindowClosed(false);
    // The expected tips and headers are the English ones. Language 1 goes into the stored settings
    // as well as the running application, so both agree.
    QVERIFY(TQ_AppManager::getDBManager()->UpdateSysSettingValue(QStringLiteral("nLanguageType"), QStringLiteral("1")));
    TQ_AppManager::getInstance()->setLanguage(1);
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &urls, "open");
    netlab::removeStaleNamespaces();
    lab.reset(new netlab::Lab);
    segment = lab->addSegment("s");
    host = lab->addNamespace("h");
    device = lab->addNamespace("d");
    QVERIFY(!segment.empty() && !host.empty() && !device.empty());
    QVERIFY(lab->attach(host, segment, "eth0", "10.77.0.2/24", "10.77.0.1", 100));
    QVERIFY(lab->attach(device, segment, "eth0", "10.77.0.50/24", "10.77.0.1", 100));
    // The library reads the adapters of the namespace it starts in.
    inside.reset(new netlab::Enter(host));
    QVERIFY(inside->ok());
    // Created after entering the host namespace and then shared by all cases. Devices stay in it
    // from one case to the next, so cases compare the count with a value they read first.
    TQ_DeviceManger::getInstance();
    labReady = true;
}

// Also runs after a skipped start, when the pointers are null and there may be no registry. The
// order matters otherwise: the link handler points at a member, the registry goes while the
// network is still there, and the responder and the entered namespace go before the lab they
// belong to.
void TestAddDevice::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    if (TQ_DeviceManger::hasInstance())
        TQ_DeviceManger::destroyInstance();
    responder.reset();
    inside.reset();
    lab.reset();
}

// The last tip and the remembered password outlive a dialog. Left alone, an old tip could satisfy
// the next case's check, and an old password could turn up in its form.
void TestAddDevice::init()
{
    clearTip();
    TQ_AppManager::getInstance()->m_sRememberedPassword.clear();
}

// Compares whole rows as joined text, which checks column order and content together, and then
// makes sure that nothing reached the IP table.
void TestAddDevice::didSearchFillsRowsWithTheSeries()
{
    QVERIFY(respond("proto=P2P ip=10.77.0.50 mac=00:1A:2B:3C:4D:01 port=8080 id=VLDN-000123-ABCDE user=admin\n"
                    "proto=P2P ip=10.77.0.51 mac=00:1A:2B:3C:4D:02 port=81 id=VLDN-000124-FGHIJ\n"));
    TQ_AddDeviceDlg dlg;
    QVERIFY(searchDid(dlg, 2));
    QStandardItemModel *m = dlg.didModel();
    QCOMPARE(m->columnCount(), 5);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Device name"));
    QCOMPARE(m->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Series"));
    QStringList rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << cell(m, r, c);
        rows << cells.join(QLatin1Char('|'));
        QCOMPARE(m->item(r, 0)->textAlignment(), Qt::AlignCenter);
    }
    // The two replies may arrive in either order, so the rows are sorted before they are compared.
    rows.sort();
    QCOMPARE(rows, (QStringList{"VLDN-000123-ABCDE|10.77.0.50|8080|00:1A:2B:3C:4D:01|P2P",
                                "VLDN-000124-FGHIJ|10.77.0.51|81|00:1A:2B:3C:4D:02|P2P"}));
    QCOMPARE(dlg.searchMode(), int(TQ_AddDeviceDlg::SearchDid));
    QCOMPARE(dlg.ipModel()->rowCount(), 0);
    auto *view = child<QTableView>(&dlg, "tableView_p2p");
    // From here on it is the look and behaviour of the view: no grid, no editing in place, and a
    // click selects the whole row.
    QVERIFY(!view->showGrid());
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);

    // The series text of every search type.
    const QList<QPair<int, QString>> series{{1, "Q"}, {2, "B"},   {3, "L"}, {4, "M"},
                                            {5, "X"}, {9, "P2P"}, {0, ""},  {7, ""}};
    for (const auto &s : series)
        QCOMPARE(TQ_AddDeviceDlg::seriesText(s.first), s.second);
}

// Follows one dialog through a series of row clicks and checks what each one fills in, keeps or
// clears. The steps build on each other: the name typed in one step and the password remembered in
// another are what the next click is judged by.
void TestAddDevice::clickProposesTheNameAndTheRememberedPassword()
{
    QVERIFY(respond("proto=P2P ip=10.77.0.50 mac=00:1A:2B:3C:4D:01 port=8080 id=VLDN-000123-ABCDE user=root "
                    "sw=1.2.3.4 web=5.6.7.8 password=devsecret\n"
                    "proto=P2P ip=10.77.0.51 mac=00:1A:2B:3C:4D:02 port=81 id=VLDNNOHYPHENS1\n"));
    TQ_AddDeviceDlg dlg;
    QVERIFY(searchDid(dlg, 2));
    // There are two rows in unknown order, so this is 0 or 1 and 1 - withHyphens is the other row.
    const int withHyphens = cell(dlg.didModel(), 0, 0) == QLatin1String(kDid) ? 0 : 1;
    auto *view = child<QTableView>(&dlg, "tableView_p2p");
    auto *name = edit(&dlg, "lineEdit_edit_cameraName");
    auto *password = edit(&dlg, "lineEdit_edit_password");

    dlg.slot_SingleClickedDIDTableItem(view->model()->index(withHyphens, 0));
    // The part between the two hyphens makes the name: VLDN-000123-ABCDE gives 000123 and so
    // Camera_000123.
    QCOMPARE(name->text(), QStringLiteral("Camera_000123"));
    QCOMPARE(edit(&dlg, "lineEdit_edit_DID")->text(), QLatin1String(kDid));
    QCOMPARE(edit(&dlg, "lineEdit_edit_username")->text(), QStringLiteral("root"));
    QCOMPARE(password->text(), QString()); // never the device's own
    QCOMPARE(child<QLabel>(&dlg, "label_p2p_DID_value")->text(), QLatin1String(kDid));
    QCOMPARE(child<QLabel>(&dlg, "label_p2p_LANPort_value")->text(), QStringLiteral("8080"));
    QCOMPARE(child<QLabel>(&dlg, "label_p2p_systemFirmwareVer_value")->text(), QStringLiteral("1.2.3.4"));
    QCOMPARE(child<QLabel>(&dlg, "label_edit_DID")->text(), QStringLiteral("DID"));
    // A DID needs no port, so the port field is hidden in this form, although the details beside
    // it show the port that was announced.
    QVERIFY(child<QLineEdit>(&dlg, "lineEdit_edit_Port")->isHidden());

    // The QR code of the clicked DID: a modeless 350 x 350 dialog the dialog keeps.
    child<QPushButton>(&dlg, "pushButton_MakeQR")->click();
    QDialog *qr = dlg.qrDialog();
    QVERIFY(qr);
    QVERIFY(qr->isVisible() && !qr->isModal());
    // Being its parent, the add-device dialog also deletes the QR dialog when it goes.
    QCOMPARE(qr->parentWidget(), &dlg);
    QCOMPARE(qr->size(), QSize(350, 350));
    QCOMPARE(qr->findChild<ZELQRWidget *>()->text(), QLatin1String(kDid));

    // A DID without two hyphens leaves the name as it was.
    name->setText(QStringLiteral("kept"));
    dlg.slot_SingleClickedDIDTableItem(view->model()->index(1 - withHyphens, 0));
    QCOMPARE(name->text(), QStringLiteral("kept"));
    // This responder's line names no user, and the form has to show admin, not the root left over
    // from the row clicked before.
    QCOMPARE(edit(&dlg, "lineEdit_edit_username")->text(), QStringLiteral("admin"));

    // Remember on: the typed password is kept and the next clicked device gets it.
    password->setText(QStringLiteral("remembered-1"));
    child<QCheckBox>(&dlg, "checkBox_edit_remeberPassword")->click();
    QCOMPARE(TQ_AppManager::getInstance()->m_sRememberedPassword, QStringLiteral("remembered-1"));
    // Emptied first, so that the text found after the click can only have come from the remembered
    // password.
    password->clear();
    dlg.slot_SingleClickedDIDTableItem(view->model()->index(withHyphens, 0));
    QCOMPARE(password->text(), QStringLiteral("remembered-1"));
    // Off: the password stays empty.
    child<QCheckBox>(&dlg, "checkBox_edit_remeberPassword")->click();
    dlg.slot_SingleClickedDIDTableItem(view->model()->index(withHyphens, 0));
    QCOMPARE(password->text(), QString());
    // No record behind a position: nothing changes.
    name->setText(QStringLiteral("still"));
    // The model has rows 0 and 1, so index(5, 0) is an invalid index, whose row is -1. The slot
    // has to cope with that without reading a record.
    dlg.slot_SingleClickedDIDTableItem(view->model()->index(5, 0));
    QCOMPARE(name->text(), QStringLiteral("still"));

    // The password button: hidden at start, shown after one press.
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // The icon is recognised by its file name inside the style sheet, so renaming the image breaks
    // these checks.
    auto *eye = child<QPushButton>(&dlg, "pushButton_showPwd");
    QVERIFY(eye->styleSheet().contains(QStringLiteral("icon_hidepwd_46.png")));
    eye->click();
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    QVERIFY(eye->styleSheet().contains(QStringLiteral("icon_showpwd_46.png")));
}

// Most rows break a single rule, so that the tip tells which check answered. The did column holds
// the DID in P2P rows and the host in address rows. Rows marked as added really enter the shared
// registry, so each needs a DID or an address and port of its own, or it would be refused as a
// duplicate.
void TestAddDevice::addChecksTheFormInOrder_data()
{
    QTest::addColumn<bool>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("did");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("tip"); // empty: no tip shows
    QTest::addColumn<bool>("added");

    // 31 bytes is the longest user name accepted. The row "user of 31 bytes" uses it as it is, and
    // the next row adds one character to go over.
    const QString u31(31, QLatin1Char('u'));
    // Only 17 characters but 32 bytes in UTF-8, so a limit that counted characters would wrongly
    // let it through.
    const QString multibyte32 = QString(15, QChar(0x00E9)) + QStringLiteral("xx"); // 15 * 2 + 2 bytes
    QTest::newRow("empty user") << false << "n"
                                << "VLDN-000001-AAAAA"
                                << ""
                                << ""
                                << ""
                                << "user name cannot be empty!" << false;
    QTest::newRow("empty did") << false << "n"
                               << ""
                               << ""
                               << "admin"
                               << ""
                               << "input did invalid!" << false;
    // The one row with both a tip and an added device: a host name brings up the tip about the IP
    // but does not stop the add.
    QTest::newRow("host name is only a hint") << true << "by name"
                                              << "localhost"
                                              << "8001"
                                              << "admin"
                                              << "pw"
                                              << "IP input invalid!" << true;
    QTest::newRow("empty name") << false << ""
                                << "VLDN-000001-AAAAA"
                                << ""
                                << "admin"
                                << ""
                                << "input camera name invalid!" << false;
    // Lower end of the DID length: the 10 characters here are refused, and the 11 characters of
    // VLDN-000011 in the next row are accepted.
    QTest::newRow("10-character did") << false << "n"
                                      << "VLDN-00001"
                                      << ""
                                      << "admin"
                                      << ""
                                      << "input did invalid!" << false;
    QTest::newRow("11-character did") << false << "eleven"
                                      << "VLDN-000011"
                                      << ""
                                      << "admin"
                                      << ""
                                      << "" << true;
    // At 14 characters the length is fine, so the refusal must come from the characters
    // themselves.
    QTest::newRow("did with a slash") << false << "n"
                                      << "VLDN/../000012"
                                      << ""
                                      << "admin"
                                      << ""
                                      << "input did invalid!" << false;
    // Upper end of the DID length. 63 characters still pass, as the case with the hostile replies
    // shows for a search result.
    QTest::newRow("64-character did") << false << "n" << QString(64, QLatin1Char('A')) << ""
                                      << "admin"
                                      << ""
                                      << "input did invalid!" << false;
    // 28 letters and ".com" make 32 bytes, one more than fits. The port and user are valid, so
    // nothing else can cause the refusal.
    QTest::newRow("address of 32 bytes") << true << "n" << QString(28, QLatin1Char('a')) + ".com"
                                         << "80"
                                         << "admin"
                                         << ""
                                         << "The address is longer than 31 bytes!" << false;
    // Together with the 65536 of the next row, this sits just outside both ends of the accepted
    // port range.
    QTest::newRow("port 0") << true << "n"
                            << "10.77.0.90"
                            << "0"
                            << "admin"
                            << ""
                            << "The port must be between 1 and 65535!" << false;
    QTest::newRow("port 65536") << true << "n"
                                << "10.77.0.90"
                                << "65536"
                                << "admin"
                                << ""
                                << "The port must be between 1 and 65535!" << false;
    QTest::newRow("user of 31 bytes") << true << "u31"
                                      << "10.77.0.91"
                                      << "80" << u31 << ""
                                      << "" << true;
    QTest::newRow("user of 32 bytes") << true << "n"
                                      << "10.77.0.92"
                                      << "80" << u31 + "u"
                                      << ""
                                      << "The user name is longer than 31 bytes!" << false;
    QTest::newRow("multibyte password of 32 bytes")
        << false << "n"
        << "VLDN-000013-AAAAA"
        << ""
        << "admin" << multibyte32 << "The password is longer than 31 bytes!" << false;
    QTest::newRow("address mode") << true << "by address"
                                  << "10.77.0.93"
                                  << "8080"
                                  << "admin"
                                  << "pw"
                                  << "" << true;
}

// Fills the form, presses Add and compares the tip and the number of devices. When the row is
// meant to be added, it goes on to compare the stored record field by field.
void TestAddDevice::addChecksTheFormInOrder()
{
    QFETCH(bool, address);
    QFETCH(QString, name);
    QFETCH(QString, did);
    QFETCH(QString, port);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, tip);
    QFETCH(bool, added);
    TQ_DeviceManger *registry = TQ_DeviceManger::getInstance();
    // Read for each data row, because the rows before it may have added devices.
    const int before = registry->getDeviceCount();
    TQ_AddDeviceDlg dlg;
    // The tab comes before the text, since changing tabs empties the form and would wipe what was
    // typed.
    dlg.slot_tabBarClicked(address ? 1 : 0);
    edit(&dlg, "lineEdit_edit_cameraName")->setText(name);
    edit(&dlg, "lineEdit_edit_DID")->setText(did);
    edit(&dlg, "lineEdit_edit_Port")->setText(port);
    edit(&dlg, "lineEdit_edit_username")->setText(user);
    edit(&dlg, "lineEdit_edit_password")->setText(password);
    // Has to exist before the click, as it answers the question that follows a successful add.
    // Cancel means "do not close", which is why the dialog must not be accepted further down.
    ModalAnswer answer(QMessageBox::Cancel);
    child<QPushButton>(&dlg, "pushButton_edit_add")->click();
    // init() cleared the last tip, so an empty text here really means that none was shown.
    QCOMPARE(lastTip(), tip);
    QCOMPARE(registry->getDeviceCount(), before + (added ? 1 : 0));
    if (!added)
        return;
    QVERIFY(waitUntil([&] { return !answer.texts().isEmpty(); }, scaledMs(2000)));
    QCOMPARE(answer.texts(), QStringList{"Save Success, Do you want close the dialog?"});
    QVERIFY(dlg.result() != QDialog::Accepted);
    // The registry appends, so the device just added is the last one in the list.
    const TQ_DeviceInfo info = registry->getDeviceList().last()->getDeviceInfo();
    QCOMPARE(info.did, did);
    QCOMPARE(info.name, name);
    QCOMPARE(info.user, user);
    QCOMPARE(info.pwd, password);
    // The tab decides both values: an address is stored with isp2p 0 in the default IP group, a
    // DID with isp2p 1 in the default P2P group.
    QCOMPARE(info.isp2p, address ? 0 : 1);
    QCOMPARE(info.dev_group_id, address ? GROUP_ID_DEFAULT_IP : GROUP_ID_DEFAULT_P2P);
    if (address)
        QCOMPARE(info.port, port.toInt());
}

// Adds a DID twice and then an address twice. Cancel on the question keeps the same dialog open
// with its form filled, so pressing Add again repeats the very same entry.
void TestAddDevice::duplicateIsRefused()
{
    TQ_DeviceManger *registry = TQ_DeviceManger::getInstance();
    TQ_AddDeviceDlg dlg;
    edit(&dlg, "lineEdit_edit_cameraName")->setText(QStringLiteral("first"));
    edit(&dlg, "lineEdit_edit_DID")->setText(QStringLiteral("VLDN-000555-DUPLI"));
    edit(&dlg, "lineEdit_edit_username")->setText(QStringLiteral("admin"));
    {
        ModalAnswer answer(QMessageBox::Cancel);
        child<QPushButton>(&dlg, "pushButton_edit_add")->click();
        QVERIFY(waitUntil([&] { return !answer.texts().isEmpty(); }, scaledMs(2000)));
    }
    // Taken after the first add succeeded, so a refused second add has to leave it unchanged.
    const int count = registry->getDeviceCount();
    child<QPushButton>(&dlg, "pushButton_edit_add")->click();
    QCOMPARE(lastTip(), QStringLiteral("Save failed for the device already exists!"));
    QCOMPARE(registry->getDeviceCount(), count);

    // By address: the same address and port.
    dlg.slot_tabBarClicked(1);
    edit(&dlg, "lineEdit_edit_cameraName")->setText(QStringLiteral("second"));
    edit(&dlg, "lineEdit_edit_DID")->setText(QStringLiteral("10.77.0.94"));
    edit(&dlg, "lineEdit_edit_Port")->setText(QStringLiteral("8080"));
    edit(&dlg, "lineEdit_edit_username")->setText(QStringLiteral("admin"));
    {
        ModalAnswer answer(QMessageBox::Cancel);
        child<QPushButton>(&dlg, "pushButton_edit_add")->click();
        QVERIFY(waitUntil([&] { return !answer.texts().isEmpty(); }, scaledMs(2000)));
    }
    QCOMPARE(registry->getDeviceCount(), count + 1);
    // The refused DID left exactly the text expected next. Without clearing it, the check would
    // pass even if the address brought up no tip.
    clearTip();
    child<QPushButton>(&dlg, "pushButton_edit_add")->click();
    QCOMPARE(lastTip(), QStringLiteral("Save failed for the device already exists!"));
    QCOMPARE(registry->getDeviceCount(), count + 1);

    // Ok on the question closes the dialog.
    edit(&dlg, "lineEdit_edit_Port")->setText(QStringLiteral("8090"));
    ModalAnswer ok(QMessageBox::Ok);
    child<QPushButton>(&dlg, "pushButton_edit_add")->click();
    QVERIFY(waitUntil([&] { return dlg.result() == QDialog::Accepted; }, scaledMs(2000)));
}

// Two states are kept apart here: searchMode(), which decides the table a result goes to, and
// formMode(), which decides the fields shown. A tab click changes the second, and a Search button
// the first.
void TestAddDevice::resultsFollowTheSearchNotTheTab()
{
    QVERIFY(respond("proto=P2P ip=10.77.0.50 port=8080 id=VLDN-000123-ABCDE\n"
                    "proto=X ip=10.77.0.52 port=80 id=X1 name=xcam\n"));
    TQ_AddDeviceDlg dlg;
    QVERIFY(searchDid(dlg, 1));
    // Switching tabs changes the form, not where results go.
    dlg.slot_tabBarClicked(1);
    QCOMPARE(dlg.formMode(), int(TQ_AddDeviceDlg::FormAddress));
    QCOMPARE(child<QLabel>(&dlg, "label_edit_DID")->text(), QStringLiteral("DDNS/IP"));
    QVERIFY(!child<QLineEdit>(&dlg, "lineEdit_edit_Port")->isHidden());
    // Stands for a reply that arrives after the user has moved on to the IP tab while the DID
    // search is still the last one started.
    const SCH_SEARCH_RESP late = madeUpRecord(SCH_TYPE_P2P);
    dlg.slot_SearchOneDevice(&late);
    // One row from the P2P responder and one from the made-up record. The X responder, which runs
    // as well, has no row here.
    QCOMPARE(dlg.didModel()->rowCount(), 2);
    QCOMPARE(dlg.ipModel()->rowCount(), 0);
    // Only the IP tab's Search redirects them.
    QVERIFY(searchIp(dlg, 1));
    QCOMPARE(dlg.searchMode(), int(TQ_AddDeviceDlg::SearchIp));
    QCOMPARE(cell(dlg.ipModel(), 0, 0), QStringLiteral("xcam"));
    QCOMPARE(cell(dlg.ipModel(), 0, 4), QStringLiteral("X"));
    // The IP table writes "Name" with a capital letter, unlike the header of the DID table.
    QCOMPARE(dlg.ipModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Device Name"));
    // The camera-type combo follows the form, and the group list follows it.
    auto *type = child<QComboBox>(&dlg, "comboBox_edit_camereType");
    // Choosing the camera type has to carry the form mode, the tab and the group list along with
    // it, not just the combo box.
    type->setCurrentIndex(0);
    QCOMPARE(dlg.formMode(), int(TQ_AddDeviceDlg::FormP2P));
    QCOMPARE(child<QTabWidget>(&dlg, "tabWidget_lanSearch")->currentIndex(), 0);
    QCOMPARE(child<QComboBox>(&dlg, "comboBox_edit_CameraGroup")->itemText(0), QStringLiteral("Default P2P Group"));
}

// Clicks the real tab bar instead of calling the slot, so the connection between the two is tested
// as well.
void TestAddDevice::tabClickLeavesTheFormEmpty()
{
    QVERIFY(respond("proto=P2P ip=10.77.0.50 mac=00:1A:2B:3C:4D:01 port=8080 id=VLDN-000123-ABCDE\n"));
    TQ_AddDeviceDlg dlg;
    // The tab positions used for the clicks come from the layout, so the dialog has to be on
    // screen first.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(searchDid(dlg, 1));
    dlg.slot_SingleClickedDIDTableItem(dlg.didModel()->index(0, 0));
    QCOMPARE(edit(&dlg, "lineEdit_edit_DID")->text(), QLatin1String(kDid));
    auto *tabs = child<QTabWidget>(&dlg, "tabWidget_lanSearch");
    const char *fields[] = {"lineEdit_edit_cameraName", "lineEdit_edit_DID", "lineEdit_edit_Port",
                            "lineEdit_edit_username", "lineEdit_edit_password"};
    // From the filled DID form to the IP tab, back, and onto the IP tab once more.
    for (int index : {1, 0, 1, 1}) {
        // Typed again in each round, so there is something to clear every time, including the last
        // round, which clicks the tab that is already open.
        edit(&dlg, "lineEdit_edit_cameraName")->setText(QStringLiteral("typed"));
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(index).center());
        QCOMPARE(tabs->currentIndex(), index);
        for (const char *name : fields)
            QVERIFY2(edit(&dlg, name)->text().isEmpty(),
                     qPrintable(QString::fromLatin1(name) + QLatin1String(": ") + edit(&dlg, name)->text()));
        // Tab 0 is the DID tab, the one where the port field is hidden.
        QCOMPARE(edit(&dlg, "lineEdit_edit_Port")->isHidden(), index == 0);
        QCOMPARE(child<QLabel>(&dlg, "label_edit_DID")->text(),
                 index == 0 ? QStringLiteral("DID") : QStringLiteral("DDNS/IP"));
    }
    QVERIFY(!saveScreenshot(&dlg, QStringLiteral("add_device_ip_tab_form")).isEmpty());
}

// A device answers every request, on every port it listens on; however often the
// library reports it, it keeps one row, which shows its latest reply.
void TestAddDevice::aDeviceReportedAgainKeepsItsRow()
{
    // More devices than the search's table of 100 holds: past it, the library reports
    // a device at each of its replies.
    QVERIFY(respond("proto=P2P count=130 ip=10.77.0.50 mac=00:1A:2B:3C:00:01 port=8080 id=VLDN-{n+100000}-ABCDE\n"));
    TQ_AddDeviceDlg dlg;
    QVERIFY(searchDid(dlg, 130));
    runFor(scaledMs(600)); // room for the search's last replies, were they listed again
    // Counting the distinct DIDs next to the rows tells the two ways of failing apart: fewer than
    // 130 DIDs means a device is missing, more than 130 rows means one is listed twice.
    QSet<QString> dids;
    for (int r = 0; r < dlg.didModel()->rowCount(); ++r)
        dids.insert(cell(dlg.didModel(), r, 0));
    QCOMPARE(dids.size(), 130);
    QCOMPARE(dlg.didModel()->rowCount(), 130);
    QCOMPARE(dlg.didResults().size(), 130);

    // A later reply of a listed device replaces its record and its cells in place.
    const int row = 7;
    // A copy of the stored record keeps its DID, so it counts as the same device although its
    // address and port change.
    SCH_SEARCH_RESP again = dlg.didResults().at(row);
    std::strcpy(again.ip, "10.77.0.99");
    again.httpPort = 8099;
    // Put in to prove that the password is wiped before the record is stored, also when a record
    // is replaced rather than added.
    std::strcpy(again.password, "devsecret");
    dlg.slot_SearchOneDevice(&again);
    QCOMPARE(dlg.didModel()->rowCount(), 130);
    QCOMPARE(cell(dlg.didModel(), row, 1), QStringLiteral("10.77.0.99"));
    QCOMPARE(cell(dlg.didModel(), row, 2), QStringLiteral("8099"));
    QCOMPARE(QString::fromLatin1(dlg.didResults().at(row).ip), QStringLiteral("10.77.0.99"));
    QVERIFY(allZero(dlg.didResults().at(row).password, sizeof again.password));

    // The IP table keys by MAC, then by the text protocol's identifier, then by address.
    dlg.slot_btnIPSearchClicked();
    SCH_SEARCH_RESP noKey = madeUpRecord(SCH_TYPE_X);
    SCH_SEARCH_RESP textProtocol = madeUpRecord(SCH_TYPE_M);
    std::strcpy(textProtocol.deviceId, "VLDN-M-0001");
    SCH_SEARCH_RESP withMac = madeUpRecord(SCH_TYPE_X);
    std::strcpy(withMac.mac, "00:1A:2B:3C:4D:5E");
    for (int i = 0; i < 500; ++i)
        for (const SCH_SEARCH_RESP *r : {&noKey, &textProtocol, &withMac})
            dlg.slot_SearchOneDevice(r);
    // 500 rounds of three records are 1500 reports, and they leave one row for each key.
    QCOMPARE(dlg.ipModel()->rowCount(), 3);
    QCOMPARE(dlg.ipResults().size(), 3);
}

// A table holds so many rows; a device beyond them is left out, and the note
// under the table says the list is cut.
void TestAddDevice::resultRowsAreBounded()
{
    TQ_AddDeviceDlg dlg;
    dlg.resize(1000, 628);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Each table has a note of its own, so a cut list on one tab must not be announced on the
    // other.
    auto *didNote = child<QLabel>(&dlg, "label_p2p_more");
    auto *ipNote = child<QLabel>(&dlg, "label_ip_more");
    QVERIFY(didNote && ipNote);
    dlg.slot_btnIPSearchClicked();
    dlg.slot_btnDIDSearchClicked(); // both tables set up; results go to the DID table
    dlg.slot_tabBarClicked(0);
    const auto didFlood = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            SCH_SEARCH_RESP r = madeUpRecord(SCH_TYPE_P2P);
            // Six digits keep each DID distinct and of equal length: 0 gives VLDN-000000-FLOOD,
            // the DID used again below to update row 0.
            std::snprintf(r.id, sizeof r.id, "VLDN-%06d-FLOOD", i);
            dlg.slot_SearchOneDevice(&r);
        }
    };
    // Full, and nothing left out yet.
    didFlood(0, TQ_AddDeviceDlg::kMaxResultRows);
    QCOMPARE(dlg.didModel()->rowCount(), TQ_AddDeviceDlg::kMaxResultRows);
    QVERIFY(didNote->isHidden());
    // A listed device still updates its row with the table full.
    SCH_SEARCH_RESP first = madeUpRecord(SCH_TYPE_P2P);
    std::strcpy(first.id, "VLDN-000000-FLOOD");
    std::strcpy(first.ip, "10.77.0.98");
    dlg.slot_SearchOneDevice(&first);
    QCOMPARE(cell(dlg.didModel(), 0, 1), QStringLiteral("10.77.0.98"));
    QVERIFY(didNote->isHidden());
    // A hundred devices more than fit. They are dropped, the rows listed first stay, and this is
    // the moment the note appears.
    didFlood(TQ_AddDeviceDlg::kMaxResultRows, TQ_AddDeviceDlg::kMaxResultRows + 100);
    QCOMPARE(dlg.didModel()->rowCount(), TQ_AddDeviceDlg::kMaxResultRows);
    // Rows and records have to stop at the same number, because a row's position is used to find
    // its record.
    QCOMPARE(dlg.didResults().size(), TQ_AddDeviceDlg::kMaxResultRows);
    QVERIFY(didNote->isVisible());
    QCOMPARE(didNote->text(), QStringLiteral("More devices answered than are shown"));
    QVERIFY(ipNote->isHidden());
    QVERIFY(!saveScreenshot(&dlg, QStringLiteral("add_device_did_cut_en")).isEmpty());

    dlg.slot_tabBarClicked(1);
    dlg.slot_btnIPSearchClicked();
    for (int i = 0; i < TQ_AddDeviceDlg::kMaxResultRows + 100; ++i) {
        SCH_SEARCH_RESP r = madeUpRecord(SCH_TYPE_X);
        // Spreads i over the last three bytes of the MAC to make a new key each time: 300 is 0x12C
        // and gives 00:1A:2B:00:01:2C.
        std::snprintf(r.mac, sizeof r.mac, "00:1A:2B:%02X:%02X:%02X", (i >> 16) & 0xff, (i >> 8) & 0xff, i & 0xff);
        dlg.slot_SearchOneDevice(&r);
    }
    QCOMPARE(dlg.ipModel()->rowCount(), TQ_AddDeviceDlg::kMaxResultRows);
    QCOMPARE(dlg.ipResults().size(), TQ_AddDeviceDlg::kMaxResultRows);
    QVERIFY(ipNote->isVisible());
    QVERIFY(!saveScreenshot(&dlg, QStringLiteral("add_device_ip_cut_en")).isEmpty());
    // The note is already visible at this point, so its text has to be translated in place and not
    // just when it is next shown.
    TQ_AppManager::getInstance()->setLanguage(0);
    QVERIFY(testsupport::waitForQueued(&dlg)); // the posted language change
    QVERIFY(ipNote->isVisible());
    QVERIFY(ipNote->text() != QStringLiteral("More devices answered than are shown"));
    QVERIFY(!saveScreenshot(&dlg, QStringLiteral("add_device_ip_cut_cn")).isEmpty());
    // The setting belongs to the application and not to this dialog; the later cases compare
    // English texts.
    TQ_AppManager::getInstance()->setLanguage(1);
    // A new search starts with an empty table and no note.
    dlg.slot_btnIPSearchClicked();
    // The new search clears rows, records and note together. Old records left behind would no
    // longer match the rows of the new search.
    QCOMPARE(dlg.ipModel()->rowCount(), 0);
    QCOMPARE(dlg.ipResults().size(), 0);
    QVERIFY(ipNote->isHidden());
    dlg.slot_btnDIDSearchClicked();
    QVERIFY(didNote->isHidden());
}

// Starts the dialog from a group, first one of the user's own and then a default one. The kind of
// group picks the tab, and the group itself is preselected for the new device.
void TestAddDevice::defaultGroupPicksTabAndGroup()
{
    TQ_DeviceManger *registry = TQ_DeviceManger::getInstance();
    TQ_GroupInfo *porch = registry->addGroup(QStringLiteral("Porch"), GROUP_ID_IP_DEVICE);
    QVERIFY(porch);
    TQ_AddDeviceDlg dlg;
    dlg.setDefaultGroup(porch->group_id);
    QCOMPARE(child<QTabWidget>(&dlg, "tabWidget_lanSearch")->currentIndex(), 1);
    QCOMPARE(dlg.formMode(), int(TQ_AddDeviceDlg::FormAddress));
    QCOMPARE(child<QComboBox>(&dlg, "comboBox_edit_CameraGroup")->currentText(), QStringLiteral("Porch"));

    // Added there.
    edit(&dlg, "lineEdit_edit_cameraName")->setText(QStringLiteral("porch cam"));
    edit(&dlg, "lineEdit_edit_DID")->setText(QStringLiteral("10.77.0.94"));
    // The address is the one duplicateIsRefused stored with ports 8080 and 8090. Port 80 makes
    // this a different device, so the add is not refused.
    edit(&dlg, "lineEdit_edit_Port")->setText(QStringLiteral("80"));
    edit(&dlg, "lineEdit_edit_username")->setText(QStringLiteral("admin"));
    ModalAnswer answer(QMessageBox::Cancel);
    child<QPushButton>(&dlg, "pushButton_edit_add")->click();
    // The new device has to be stored in the preselected group, not in the default IP group that
    // the address tab would otherwise give.
    QCOMPARE(registry->getDeviceList().last()->getDeviceInfo().dev_group_id, porch->group_id);

    TQ_AddDeviceDlg p2p;
    p2p.setDefaultGroup(GROUP_ID_DEFAULT_P2P);
    QCOMPARE(child<QTabWidget>(&p2p, "tabWidget_lanSearch")->currentIndex(), 0);
    QCOMPARE(child<QComboBox>(&p2p, "comboBox_edit_CameraGroup")->currentText(), QStringLiteral("Default P2P Group"));
}

void TestAddDevice::columnWidthsFollowTheTable()
{
    TQ_AddDeviceDlg dlg;
    // The search sets up the table's columns, which have to exist before their widths can be
    // compared.
    dlg.slot_btnDIDSearchClicked();
    auto *view = child<QTableView>(&dlg, "tableView_p2p");
    // The widths fit shares of 20, 20, 10, 20 and 10 percent with offsets of 0, -30, +15, 0 and
    // -30. At 1000 that gives 200, 200 - 30 = 170, 100 + 15 = 115, 200 and 100 - 30 = 70. A table
    // 799 wide has to give the same widths as one of 800.
    const QList<QPair<int, QList<int>>> cases{{1000, {200, 170, 115, 200, 70}},
                                              {799, {160, 130, 95, 160, 50}},
                                              {800, {160, 130, 95, 160, 50}},
                                              {1200, {240, 210, 135, 240, 90}}};
    for (const auto &c : cases) {
        // The dialog is never shown in this case, so the table gets its size by hand and the slot
        // is called directly.
        view->resize(c.first, 200);
        dlg.slot_resizeUI();
        QList<int> widths;
        for (int i = 0; i < 5; ++i)
            widths << view->columnWidth(i);
        QCOMPARE(widths, c.second);
    }
}

void TestAddDevice::hostileRepliesAreRefusedOrShownSafely()
{
    // Markup and both kinds of quotes. It has to come out in the table exactly as written here.
    const std::string html = "<b>Bold</b>\"quoted'";
    // "../" and spaces break the DID rule; the others are stored and shown as plain text.
    QVERIFY(respond("proto=P2P mac=00:1A:2B:3C:4D:01 id=VLDN-000301-ABCDE name=" + netlab::caseValue(html) +
                    " password=devsecret\n"
                    "proto=P2P mac=00:1A:2B:3C:4D:02 id=" +
                    netlab::caseValue("../../etc/x") +
                    "\n"
                    "proto=P2P mac=00:1A:2B:3C:4D:03 id=" +
                    netlab::caseValue("VLDN 000302 <i>") +
                    "\n"
                    "proto=X ip=10.77.0.57 mac=00:1A:2B:3C:4D:04 id=" +
                    netlab::caseValue("../x") + " name=" + netlab::caseValue(html) +
                    " password=xsecret\n"
                    "proto=X ip=10.77.0.58 mac=00:1A:2B:3C:4D:05 name=" +
                    std::string(40, 'N') + "\n"));
    TQ_AddDeviceDlg dlg;
    QVERIFY(searchDid(dlg, 1));
    runFor(scaledMs(600)); // room for the refused replies to arrive, were they listed
    // Of the three P2P replies, the ones whose DID holds dots and slashes or spaces are dropped,
    // which leaves one row.
    QCOMPARE(dlg.didModel()->rowCount(), 1);
    QCOMPARE(cell(dlg.didModel(), 0, 0), QStringLiteral("VLDN-000301-ABCDE"));
    for (const SCH_SEARCH_RESP &r : dlg.didResults())
        QVERIFY(allZero(r.password, sizeof r.password));
    dlg.slot_SingleClickedDIDTableItem(dlg.didModel()->index(0, 0));
    // By default a QLabel guesses the format and would render text that looks like HTML; plain
    // text shows a device's reply as it came.
    QCOMPARE(child<QLabel>(&dlg, "label_p2p_DID_value")->textFormat(), Qt::PlainText);
    // The wire holds 32 bytes of DID; a longer one can only come from a record.
    SCH_SEARCH_RESP longDid = madeUpRecord(SCH_TYPE_P2P);
    // 64 characters with no terminator among them are one too many, so this call adds no row.
    // Ending the text at index 63 leaves 63 characters, and the same record is then accepted as
    // the second row.
    std::memset(longDid.id, 'A', 64);
    dlg.slot_SearchOneP2PDevice(&longDid);
    longDid.id[63] = 0;
    dlg.slot_SearchOneP2PDevice(&longDid); // 63 characters pass
    QCOMPARE(dlg.didModel()->rowCount(), 2);
    QCOMPARE(cell(dlg.didModel(), 1, 0), QString(63, QLatin1Char('A')));

    // Both X replies are listed, even the one whose id is "../x": the rule for DIDs does not apply
    // to the IP table.
    QVERIFY(searchIp(dlg, 2));
    QStringList names;
    for (int r = 0; r < dlg.ipModel()->rowCount(); ++r)
        names << cell(dlg.ipModel(), r, 0);
    names.sort();
    // An X name fills its 32-byte field without a terminator; it ends there.
    QCOMPARE(names, (QStringList{QString::fromStdString(html), QString(32, QLatin1Char('N'))}));
    for (const SCH_SEARCH_RESP &r : dlg.ipResults())
        QVERIFY(allZero(r.password, sizeof r.password));
    dlg.slot_SingleClickedIPTableItem(dlg.ipModel()->index(0, 0));
    for (QLabel *label : child<QStackedWidget>(&dlg, "stackedWidget_IP_right")->findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);

    // A record with no terminator anywhere reads up to each field's end.
    SCH_SEARCH_RESP raw;
    // Filling everything first and then setting kind, result and type gives a record that passes
    // as found while each text field lacks its terminator. The name has 64 bytes, hence the 64
    // letters expected below.
    std::memset(&raw, 'Z', sizeof raw);
    raw.kind = SCH_KIND_FOUND;
    raw.result = 0;
    raw.type = SCH_TYPE_X;
    dlg.slot_SearchOneDevice(&raw);
    QCOMPARE(cell(dlg.ipModel(), dlg.ipModel()->rowCount() - 1, 0), QString(64, QLatin1Char('Z')));
    // The callback itself keeps no password, and reads only what it was given.
    SCH_SEARCH_RESP found = madeUpRecord(SCH_TYPE_X);
    std::strcpy(found.password, "in-the-reply");
    // Of these three calls only this one may lead to a row. The next claims a size too small for a
    // found record, and the last has no record at all.
    TQ_AddDeviceDlg::onSearchCallback(&found, SCH_RESP_SIZE, &dlg);
    TQ_AddDeviceDlg::onSearchCallback(&found, SCH_RESULT_SIZE, &dlg); // a found kind cut short: ignored
    TQ_AddDeviceDlg::onSearchCallback(nullptr, SCH_RESP_SIZE, &dlg);
    // Read after the calls and still without the new row: the callback hands the record over for
    // later, and the row appears once events are processed. That is why the next line waits for
    // rows + 1.
    const int rows = dlg.ipModel()->rowCount();
    QVERIFY(waitUntil([&] { return dlg.ipResults().size() == rows + 1; }, scaledMs(2000)));
    runFor(50); // room for the cut-short and empty calls' rows, were they listed
    QCOMPARE(dlg.ipResults().size(), rows + 1);
    QVERIFY(allZero(dlg.ipResults().last().password, 64));
}

// A double click may open a page only if the record has both a usable port and a host that is
// really a host.
void TestAddDevice::doubleClickOpensOnlyACheckedWebPage()
{
    QVERIFY(respond("proto=X ip=10.77.0.50 mac=00:1A:2B:3C:4D:01 port=8080 name=web\n"
                    "proto=X ip=10.77.0.51 mac=00:1A:2B:3C:4D:02 port=0 name=noport\n"));
    TQ_AddDeviceDlg dlg;
    QVERIFY(searchIp(dlg, 2));
    urls.urls.clear();
    for (int r = 0; r < 2; ++r)
        dlg.slot_DoubleClickedIPTableItem(dlg.ipModel()->index(r, 0));
    // The rows may be in either order, but just one of them can open a page: the device with port
    // 0 is passed over.
    QCOMPARE(urls.urls, QList<QUrl>{QUrl(QStringLiteral("http://10.77.0.50:8080"))});
    // A host that is no host opens nothing.
    SCH_SEARCH_RESP odd = madeUpRecord(SCH_TYPE_X);
    // The space, the slashes and the question mark would change the meaning of a link if the text
    // were pasted into one, so the list has to stay at one entry.
    std::strcpy(odd.ip, "evil host/../?x");
    dlg.slot_SearchOneNOP2PDevice(&odd);
    dlg.slot_DoubleClickedIPTableItem(dlg.ipModel()->index(dlg.ipModel()->rowCount() - 1, 0));
    QCOMPARE(urls.urls.size(), 1);
}

// ---- the network page against X responders

void TestAddDevice::networkPageSendsTheExactUpdate_data()
{
    QTest::addColumn<bool>("dhcp");
    QTest::addColumn<QString>("port");
    QTest::newRow("dhcp off") << false << "8080";
    QTest::newRow("dhcp on") << true << "8080";
    QTest::newRow("port changed") << false << "8181";
}

// Edits the network page, saves it, and then decodes what the responder received, so the check
// covers the bytes on the wire and not just the dialog's own state.
void TestAddDevice::networkPageSendsTheExactUpdate()
{
    QFETCH(bool, dhcp);
    QFETCH(QString, port);
    QVERIFY(respond("proto=X ip=10.77.0.50 mask=255.255.255.0 gateway=10.77.0.1 dns1=10.77.0.1 dns2=8.8.4.4 "
                    "mac=00:1A:2B:3C:4D:01 port=8080 name=xcam user=admin answer=0\n"));
    TQ_AddDeviceDlg dlg;
    QVERIFY(searchIp(dlg, 1));
    dlg.slot_SingleClickedIPTableItem(dlg.ipModel()->index(0, 0));
    child<QPushButton>(&dlg, "pushButton_ip_ModiyIP")->click();
    QCOMPARE(child<QStackedWidget>(&dlg, "stackedWidget_IP_right")->currentIndex(), 1);
    QCOMPARE(edit(&dlg, "lineEdit_ipset_IP")->text(), QStringLiteral("10.77.0.50"));
    QCOMPARE(edit(&dlg, "lineEdit_ipset_HttpPort")->text(), QStringLiteral("8080"));
    for (const char *name : {"lineEdit_ipset_IP", "lineEdit_ipset_Username", "lineEdit_ipset_HttpPort"})
        QCOMPARE(edit(&dlg, name)->contextMenuPolicy(), Qt::NoContextMenu);

    edit(&dlg, "lineEdit_ipset_IP")->setText(QStringLiteral("10.77.0.77"));
    edit(&dlg, "lineEdit_ipset_DNS2")->setText(QStringLiteral("10.77.0.8"));
    edit(&dlg, "lineEdit_ipset_HttpPort")->setText(port);
    edit(&dlg, "lineEdit_ipset_Password")->setText(QStringLiteral("pw-1234"));
    if (dhcp) {
        child<QCheckBox>(&dlg, "checkBox_ip_autoGetIP")->click();
        for (const char *name : {"lineEdit_ipset_IP", "lineEdit_ipset_SubnetMask", "lineEdit_ipset_Gateway",
                                 "lineEdit_ipset_DNS1", "lineEdit_ipset_DNS2"})
            QVERIFY(!edit(&dlg, name)->isEnabled());
    }
    // Ok answers both boxes: the question before the change is sent and the message with its
    // outcome.
    ModalAnswer answer(QMessageBox::Ok);
    child<QPushButton>(&dlg, "pushButton_ipset_Save")->click();
    QVERIFY(waitUntil([&] { return answer.texts().size() >= 2; }, scaledMs(4000)));
    QCOMPARE(answer.texts().at(0), QStringLiteral("Do you sure to setting the device information?"));
    QCOMPARE(answer.texts().at(1), QStringLiteral("Successfully set up the device information!"));

    // The library repeats the change; every copy carries the same block.
    const std::vector<wire::DeviceBlock> changes = settingsChanges();
    QVERIFY(!changes.empty());
    // Encoding the blocks again allows one comparison of all the bytes instead of one for each
    // field.
    const std::vector<std::uint8_t> first = wire::encodeBlock(wire::kXBlock, changes.front());
    for (const wire::DeviceBlock &copy : changes)
        QVERIFY(wire::encodeBlock(wire::kXBlock, copy) == first);
    const wire::DeviceBlock &b = changes.front();
    QCOMPARE(QString::fromStdString(b.ip), dhcp ? QStringLiteral("10.77.0.50") : QStringLiteral("10.77.0.77"));
    QCOMPARE(QString::fromStdString(b.mask), QStringLiteral("255.255.255.0"));
    QCOMPARE(QString::fromStdString(b.gateway), QStringLiteral("10.77.0.1"));
    QCOMPARE(QString::fromStdString(b.dns1), QStringLiteral("10.77.0.1"));
    QCOMPARE(QString::fromStdString(b.dns2), dhcp ? QStringLiteral("8.8.4.4") : QStringLiteral("10.77.0.8"));
    QCOMPARE(int(b.httpPort), port.toInt());
    QCOMPARE(QString::fromStdString(b.user), QStringLiteral("admin"));
    QCOMPARE(QString::fromStdString(b.password), QStringLiteral("pw-1234"));
    // The first flag carries the automatic addressing, 1 for on and 0 for off.
    QCOMPARE(int(b.flags[0]), dhcp ? 1 : 0);
    // The announced text 00:1A:2B:3C:4D:01 as six bytes. The page has no field for it in this
    // case, so it must come from the clicked device's record.
    const std::array<std::uint8_t, 6> mac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x01};
    QVERIFY(b.mac == mac);
}

void TestAddDevice::networkPageShowsTheAnswer_data()
{
    QTest::addColumn<QString>("answerWord");
    QTest::addColumn<QString>("box");
    const QString failed = QStringLiteral("Set up the device information failed!\n");
    QTest::newRow("auth") << "answer=0x8001" << failed + "Username or password wrong!";
    QTest::newRow("need auth") << "answer=0x8002" << failed + "Need authentication!";
    // For this answer no reason follows, so the text ends right after the line break.
    QTest::newRow("device") << "answer=0x8003" << failed;
    // With no answer word the device stays silent, and the box comes from the dialog's own
    // timeout.
    QTest::newRow("no answer") << "" << failed + "The device did not answer.";
}

void TestAddDevice::networkPageShowsTheAnswer()
{
    QFETCH(QString, answerWord);
    QFETCH(QString, box);
    QVERIFY(
        respond("proto=X ip=10.77.0.50 mac=00:1A:2B:3C:4D:01 port=8080 name=xcam " + answerWord.toStdString() + "\n"));
    TQ_AddDeviceDlg dlg;
    // Shortened so that the silent device is given up well within the 4000 ms the test waits for
    // the second box.
    dlg.setUpdateTimeoutMs(scaledMs(800));
    QVERIFY(searchIp(dlg, 1));
    dlg.slot_SingleClickedIPTableItem(dlg.ipModel()->index(0, 0));
    ModalAnswer answer(QMessageBox::Ok);
    child<QPushButton>(&dlg, "pushButton_ipset_Save")->click();
    QVERIFY(waitUntil([&] { return answer.texts().size() >= 2; }, scaledMs(4000)));
    QCOMPARE(answer.texts().at(1), box);
    // With nothing awaited any more, the late answer sent by hand below has to be ignored and must
    // not open a third box.
    QVERIFY(!dlg.isAwaitingUpdate());
    // A late answer is not shown.
    dlg.slot_SetDeviceInfoFinished(SCH_ERR_AUTH);
    runFor(100); // room for a box, were it shown
    QCOMPARE(answer.texts().size(), 2);
    QVERIFY(dlg.waitDialog() == nullptr);
}

// The sent column separates errors from hints. An empty gateway brings up a tip and the change
// still goes out; a gateway of three parts brings up the same tip and nothing is sent.
void TestAddDevice::networkPageStopsOnBadInput_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("sent");
    QTest::newRow("mask of three parts") << "lineEdit_ipset_SubnetMask"
                                         << "255.255.255"
                                         << "Subnet mask input invalid!" << false;
    // Four proper parts, but the ones in the mask are interrupted by zeros: 255.0 is followed by
    // another 255.
    QTest::newRow("mask with a gap") << "lineEdit_ipset_SubnetMask"
                                     << "255.0.255.0"
                                     << "Subnet mask input invalid!" << false;
    QTest::newRow("address of dots") << "lineEdit_ipset_IP"
                                     << "..."
                                     << "IP input invalid!" << false;
    QTest::newRow("gateway of three parts") << "lineEdit_ipset_Gateway"
                                            << "1.2.3"
                                            << "Gateway input invalid!" << false;
    QTest::newRow("empty gateway") << "lineEdit_ipset_Gateway"
                                   << ""
                                   << "Gateway input invalid!" << true;
    QTest::newRow("dns1 empty, dns2 valid") << "lineEdit_ipset_DNS1"
                                            << ""
                                            << "" << true;
    QTest::newRow("port 0") << "lineEdit_ipset_HttpPort"
                            << "0"
                            << "The port must be between 1 and 65535!" << false;
    // 64 bytes, one over the limit of this page. The Add form has a lower limit of 31 for the same
    // kind of field.
    QTest::newRow("user of 64 bytes") << "lineEdit_ipset_Username" << QString(64, QLatin1Char('u'))
                                      << "The user name and the password may have at most 63 bytes!" << false;
}

void TestAddDevice::networkPageStopsOnBadInput()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, tip);
    QFETCH(bool, sent);
    QVERIFY(respond("proto=X ip=10.77.0.50 mac=00:1A:2B:3C:4D:01 port=8080 name=xcam answer=0\n"));
    TQ_AddDeviceDlg dlg;
    QVERIFY(searchIp(dlg, 1));
    dlg.slot_SingleClickedIPTableItem(dlg.ipModel()->index(0, 0));
    auto *line = edit(&dlg, field.toLatin1().constData());
    line->setValidator(nullptr); // the typed text, as the validator would let it through or not
    line->setText(value);
    ModalAnswer answer(QMessageBox::Ok);
    child<QPushButton>(&dlg, "pushButton_ipset_Save")->click();
    if (sent)
        QVERIFY(waitUntil([&] { return answer.texts().size() >= 2; }, scaledMs(4000)));
    else
        runFor(scaledMs(300)); // room for a request, were one sent
    QCOMPARE(lastTip(), tip);
    // Looks at what the responder received, so a change that slipped out despite the tip would be
    // noticed.
    QCOMPARE(!settingsChanges().empty(), sent);
}

// The numbers are the record types, as in the list of series texts. For M the changed port decides
// whether the countdown runs, X goes without it in both rows, and L has it even with the port
// kept.
void TestAddDevice::outcomeFollowsTheRecordType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("portChanged");
    QTest::addColumn<bool>("countdown");
    QTest::newRow("M, port changed") << 4 << true << true;
    QTest::newRow("M, port kept") << 4 << false << false;
    QTest::newRow("X, port changed") << 5 << true << false;
    QTest::newRow("X, port kept") << 5 << false << false;
    QTest::newRow("L, port kept") << 3 << false << true;
    QTest::newRow("B, port changed") << 2 << true << true;
}

void TestAddDevice::outcomeFollowsTheRecordType()
{
    QFETCH(int, type);
    QFETCH(bool, portChanged);
    QFETCH(bool, countdown);
    TQ_AddDeviceDlg dlg;
    // Ticks of 5 ms bring the 38 ticks expected at the end down to about 190 ms, far below the
    // limit of the wait.
    dlg.setCountdownIntervalMs(5);
    ModalAnswer answer(QMessageBox::Ok);
    // Puts the dialog in the state it has after sending a change, without any network. A result is
    // shown only while one is awaited, so this has to come before the slot.
    dlg.awaitUpdateResult(madeUpRecord(type), portChanged);
    dlg.slot_SetDeviceInfoFinished(0);
    if (!countdown) {
        // Compared without waiting: the box opens and is answered inside the call above.
        QCOMPARE(answer.texts(), QStringList{"Successfully set up the device information!"});
        QVERIFY(dlg.waitDialog() == nullptr);
        return;
    }
    // With a countdown there is no message box; the wait dialog carries the success text instead.
    QVERIFY(answer.texts().isEmpty());
    ZELWaitDialog *wait = dlg.waitDialog();
    QVERIFY(wait && wait->isVisible() && wait->isModal());
    QStringList texts;
    for (QLabel *l : wait->findChildren<QLabel *>())
        texts << l->text();
    QVERIFY(texts.contains(
        QStringLiteral("Set up information successfully!\nDevice is restarting...,Please try again later.")));
    QVERIFY(waitUntil([&] { return !wait->isVisible(); }, scaledMs(3000)));
    // Read through the pointer taken earlier, so the wait dialog may hide at its end but must
    // still exist here.
    QCOMPARE(wait->tickCount(), 38);
}

// ---- end to end: found by the IP search, added, online

void TestAddDevice::addressPathEndToEnd()
{
    const QString config = QString::fromStdString(netlab::scratchPath("emulator")) + QStringLiteral(".conf");
    // The emulator's configuration, the responder's reply and the stored record all have to carry
    // this one number.
    const int port = 34750;
    {
        // The inner block closes the file, so its whole content is on disk before the emulator
        // starts to read it.
        QFile f(config);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[device e2e]\naddress = 10.77.0.50\nport = %1\nuser = admin:e2e-pass:1\nseries = B\n"
                               "resolution = 1\nfps = 10\nkey_interval = 10\n")
                    .arg(port)
                    .toUtf8());
    }
    const pid_t emulator = lab->spawn(device, {CAMERA_EMULATOR_PATH, "--config", config.toStdString(), "--no-stdin"});
    QVERIFY(emulator > 0);
    QVERIFY(respond("proto=X ip=10.77.0.50 mac=00:1A:2B:3C:4D:09 port=" + std::to_string(port) + " name=e2e\n"));

    TQ_DeviceManger *registry = TQ_DeviceManger::getInstance();
    TQ_GroupInfo *yard = registry->addGroup(QStringLiteral("Yard"), GROUP_ID_IP_DEVICE);
    QVERIFY(yard);
    // Built before the device is added, so its tree has to pick up the new camera while it is
    // open.
    TQ_WatchVideoWnd page;
    page.resize(1000, 600);
    page.show();
    {
        TQ_AddDeviceDlg dlg;
        QVERIFY(searchIp(dlg, 1));
        dlg.slot_SingleClickedIPTableItem(dlg.ipModel()->index(0, 0));
        QCOMPARE(edit(&dlg, "lineEdit_edit_DID")->text(), QStringLiteral("10.77.0.50"));
        QCOMPARE(edit(&dlg, "lineEdit_edit_Port")->text(), QString::number(port));
        // The same password as in the emulator's configuration; the search reply brings none, so
        // it has to be typed before the camera can log in.
        edit(&dlg, "lineEdit_edit_password")->setText(QStringLiteral("e2e-pass"));
        auto *groups = child<QComboBox>(&dlg, "comboBox_edit_CameraGroup");
        groups->setCurrentText(QStringLiteral("Yard"));
        ModalAnswer answer(QMessageBox::Ok);
        child<QPushButton>(&dlg, "pushButton_edit_add")->click();
        QVERIFY(waitUntil([&] { return dlg.result() == QDialog::Accepted; }, scaledMs(2000)));
    }
    TQ_Camera *camera = registry->getDeviceList().last();
    QCOMPARE(camera->getDeviceInfo().did, QStringLiteral("10.77.0.50"));
    QCOMPARE(camera->getDeviceInfo().dev_group_id, yard->group_id);
    bool stored = false;
    // The caller owns the returned rows. The loop deletes each one and therefore runs to the end,
    // even after the match has been found.
    for (TQ_DeviceInfo *row : TQ_AppManager::getDBManager()->getAllDevices()) {
        stored = stored || (row->did == QLatin1String("10.77.0.50") && row->port == port &&
                            row->dev_group_id == yard->group_id && row->name == QLatin1String("e2e"));
        delete row;
    }
    QVERIFY(stored);
    // Compares camera pointers and not names, so the row has to belong to the very object the
    // registry holds. The tree may be filled a little later, hence the wait.
    QVERIFY(waitUntil(
        [&] {
            for (CDeviceTreeRow *row : page.deviceTree()->deviceRowsOf(yard->group_id))
                if (row->camera() == camera)
                    return true;
            return false;
        },
        scaledMs(2000)));
    QVERIFY(waitUntil([&] { return camera->isOnline(); }, scaledMs(8000)));

    // A P2P device reaches the store and the tree; it cannot go online yet.
    {
        TQ_AddDeviceDlg dlg;
        edit(&dlg, "lineEdit_edit_cameraName")->setText(QStringLiteral("far"));
        edit(&dlg, "lineEdit_edit_DID")->setText(QStringLiteral("VLDN-000777-QWERT"));
        ModalAnswer answer(QMessageBox::Ok);
        child<QPushButton>(&dlg, "pushButton_edit_add")->click();
        QVERIFY(waitUntil([&] { return dlg.result() == QDialog::Accepted; }, scaledMs(2000)));
    }
    TQ_Camera *far = registry->getDeviceList().last();
    QCOMPARE(far->getDeviceInfo().did, QStringLiteral("VLDN-000777-QWERT"));
    QVERIFY(waitUntil(
        [&] {
            for (CDeviceTreeRow *row : page.deviceTree()->deviceRowsOf(GROUP_ID_DEFAULT_P2P))
                if (row->camera() == far)
                    return true;
            return false;
        },
        scaledMs(2000)));
    // Video ends on this side first, and only then is the emulator stopped.
    page.stopAllVideoAction();
    lab->stop(emulator);
}

// ---- pictures

void TestAddDevice::screenshots()
{
    QVERIFY(respond("proto=P2P ip=10.77.0.50 mac=00:1A:2B:3C:4D:01 port=8080 id=VLDN-000123-ABCDE sw=1.2.3.4 "
                    "web=5.6.7.8\n"
                    "proto=P2P ip=10.77.0.51 mac=00:1A:2B:3C:4D:02 port=81 id=VLDN-000124-FGHIJ\n"
                    "proto=X ip=10.77.0.52 mac=00:1A:2B:3C:4D:03 port=80 name=Garage sw=2.0.1 web=3.1\n"
                    "proto=X ip=10.77.0.53 mac=00:1A:2B:3C:4D:04 port=8081 name=Porch\n"));
    // Each language gets a new dialog, so these pictures show texts set when it was built; the
    // change in an open dialog is covered with the cut lists.
    for (int language : {1, 0}) {
        TQ_AppManager::getInstance()->setLanguage(language);
        const QString lang = language == 1 ? QStringLiteral("en") : QStringLiteral("cn");
        TQ_AddDeviceDlg dlg;
        dlg.resize(1000, 628);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(searchDid(dlg, 2));
        dlg.slot_SingleClickedDIDTableItem(dlg.didModel()->index(0, 0));
        // Just shows that the texts were translated at all: in the other language the button must
        // not read "Add".
        if (language == 0)
            QCOMPARE(child<QPushButton>(&dlg, "pushButton_edit_add")->text() == QStringLiteral("Add"), false);
        QVERIFY(!saveScreenshot(&dlg, QStringLiteral("add_device_did_") + lang).isEmpty());
        child<QPushButton>(&dlg, "pushButton_MakeQR")->click();
        // The QR dialog is a window of its own and has to be on screen before its picture is
        // taken.
        QVERIFY(dlg.qrDialog() && QTest::qWaitForWindowExposed(dlg.qrDialog()));
        QVERIFY(!saveScreenshot(dlg.qrDialog(), QStringLiteral("add_device_qr_") + lang).isEmpty());
        QVERIFY(searchIp(dlg, 2));
        dlg.slot_SingleClickedIPTableItem(dlg.ipModel()->index(0, 0));
        QVERIFY(!saveScreenshot(&dlg, QStringLiteral("add_device_ip_") + lang).isEmpty());
        child<QPushButton>(&dlg, "pushButton_ip_ModiyIP")->click();
        QVERIFY(!saveScreenshot(&dlg, QStringLiteral("add_device_network_") + lang).isEmpty());
    }
    // Leaves the application in the language that initTestCase set.
    TQ_AppManager::getInstance()->setLanguage(1);
}

VELDANOR_QTEST_MAIN(TestAddDevice, "adddevice")
#include "tst_adddevice.moc"
