// The users page and the add-user dialog against emulated cameras: the
// permission table, adding, editing and deleting accounts, the checks made
// before a request, refused changes, and the login user's own password change.
#include "EmulatedCameras.h"
#include "ModalAnswer.h"
#include "SettingsPageTest.h"
#include "TestHome.h"
#include "TestWait.h"

#include "config/device/TQ_AddUserInfoDlg.h"
#include "config/device/TQ_DAS_UserSetWnd.h"
#include "config/device/TQ_DeviceAdvanceSetDlg.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"
#include "store/TQ_DBManager.h"
#include "store/TQ_DBSchema.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

using namespace pagetest;
using testsupport::runFor;
using testsupport::waitForQueued;
using testsupport::waitUntil;

namespace {

// Besides logging the admin account in, this is one of the strings cleanupTestCase looks for in
// the client's diagnostics. A value that could turn up in an ordinary message would make that
// search fail for no reason.
const char *const kAdminPassword = "users-admin-pw";
const char *const kGuestPassword = "guest-pw-7";
const char *const kNewOwnPassword = "fresh-own-pw";

// Looks two levels deep: the top-level items are the role groups, and the accounts are their
// children with the name in column 1. Returns the first match, or nullptr if no group holds the
// name. The tree owns the item, so fetch it again after a list has rebuilt the tree.
QTreeWidgetItem *rowOf(QTreeWidget *tree, const QString &name)
{
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
        for (int i = 0; i < tree->topLevelItem(g)->childCount(); ++i)
            if (tree->topLevelItem(g)->child(i)->text(1) == name)
                return tree->topLevelItem(g)->child(i);
    return nullptr;
}

} // namespace

// The emulated cameras and their accounts live for the whole run, and Qt Test calls the slots in
// the order declared here. A test that alters an account on a shared camera has to put it back, or
// a later test meets the wrong list.
class TestUserPage : public QObject {
    Q_OBJECT

    emulator::Emulator emu;
    // These are indexes into both the list given to emu.start() and cams, so a new camera goes in
    // at the same position in both places. DevCount must stay last, because it sizes the array and
    // bounds the loops.
    enum { DevX, DevXNoManage, DevL, DevValid, DevFull, DevOwnX, DevOwnL, DevFail, DevOffline, DevCount };
    // Filled in initTestCase at the enum's indexes. The cameras are shared by the tests, while
    // each test builds a page or dialog of its own.
    TQ_Camera *cams[DevCount] = {};
    // Made at the start of initTestCase and deleted in cleanupTestCase once its lines have been
    // searched, so it spans all the tests.
    pagetest::DebugCapture *capture = nullptr;

    emulator::EmulatedDevice *dev(int i) { return emu.device(static_cast<std::size_t>(i)); }

    // Logs in with the admin password the emulator was given, so "admin" is the login user on
    // these pages. The result goes through QVERIFY in initTestCase, which stops there on a null
    // camera.
    TQ_Camera *addCamera(int device)
    {
        return pagetest::addCamera(dev(device), QStringLiteral("cam %1").arg(device),
                                   QString::fromLatin1(kAdminPassword));
    }

    // A page whose own request for the list has been answered; call it
    // before anything runs the event loop after the page was built.
    void waitForList(TQ_DAS_UserSetWnd &page, int users, int replies = 1)
    {
        // The spy counts from here on. A list handled before this line would be missed, and the
        // wait below would then run into its timeout.
        QSignalSpy lists(&page, &TQ_DAS_UserSetWnd::sig_update);
        // Both conditions are needed. The count of replies shows that the answers came in, and the
        // number of users shows that the page took the accounts over. A failed QVERIFY leaves this
        // helper but not the test that called it.
        QVERIFY(waitUntil([&] { return lists.count() >= replies && page.users().size() == users; }));
        QVERIFY(waitForQueued(&page)); // the tree and form updates it queued
    }

    // The lists that follow a change: one after its reply, one 2000 ms after
    // the request. A row clicked before the second is in can lose its selection.
    void waitForLists(QSignalSpy &lists, int count)
    {
        // The caller makes the spy before it triggers the change, so that the list after the reply
        // is counted too. The 8000 ms leave ample room for the second list, which is due 2000 ms
        // after the request.
        QVERIFY(waitUntil([&] { return lists.count() >= count; }, 8000));
        QVERIFY(waitForQueued(qApp)); // the tree and form updates it queued
    }

    // Goes by the widget's object name, so it works for a page on its own and for one inside the
    // settings dialog.
    QTreeWidget *tree(QWidget *page) { return child<QTreeWidget>(page, "treeWidget_user_p2p"); }

    // Emits the tree's signal instead of sending a mouse event, so neither the row's position nor
    // a visible window matters. The tree's own current item is not moved by this; what the tests
    // see is the page's reaction to itemClicked.
    void clickRow(QWidget *page, const QString &name)
    {
        QTreeWidgetItem *row = rowOf(tree(page), name);
        // A missing row ends this helper before the null item could be emitted. The calling test
        // carries on, though it is already marked as failed.
        QVERIFY2(row, qPrintable(name));
        emit tree(page)->itemClicked(row, 1);
    }

private slots:
    void initTestCase()
    {
        // Comes before the emulator and the cameras, so that the diagnostics of the first logins
        // are among the lines searched at the end.
        capture = new pagetest::DebugCapture;
        // The tests close and hide their windows again and again. With Qt's default, closing the
        // last one could quit the application while later tests still need the event loop.
        qApp->setQuitOnLastWindowClosed(false);
        // The tips and labels are compared as English text, and 1 is the English setting; the
        // screenshot test uses 0 for Chinese.
        TQ_AppManager::getInstance()->setLanguage(1);
        TQ_Camera::setTimings({500, 400}); // the L-series reconnect waits 400 ms, not 40 s
        // The common base of the cameras: an admin, and a visitor with role 3, which the page
        // lists under Guest. The variants below derive from this constant builder, which stays as
        // it is.
        const auto camera =
            testsupport::CameraBuilder().fps(5).user("admin", kAdminPassword).user("visitor", kGuestPassword, 3);
        const auto x = camera.series('X');
        // The base brings two accounts and the loop adds user2 to user7, six more with role 2.
        // That makes the eight eightAccountsAreTheMost expects, with six rows in the middle group.
        auto full = x.name("full");
        for (int i = 2; i < 8; ++i)
            full = full.user("user" + std::to_string(i), "pw" + std::to_string(i), 2);
        std::string error;
        // The order here has to follow the enum, since dev() and cams find a camera by position.
        // For example, DevFull is 4 and "full" is the fifth entry.
        QVERIFY2(emu.start({x.name("x"), x.name("x-nomanage").manageUsers(false), camera.name("l").series('L'),
                            x.name("valid"), full, x.name("own-x"), camera.name("own-l").series('L'), x.name("fail"),
                            x.name("away")},
                           &error),
                 error.c_str());
        // Taken offline before the client knows the camera, so no login ever reaches it.
        // aPageBuiltOfflineSaysSoOnce relies on that when it expects an empty command log.
        QVERIFY(dev(DevOffline)->setOnline(false));
        for (int i = 0; i < DevCount; ++i)
            QVERIFY(cams[i] = addCamera(i));
        // A page takes the camera's series and state from a live session, so the tests start after
        // each reachable camera has its status reply. DevOffline is left out, as its reply would
        // never come.
        QVERIFY(waitUntil([&] {
            for (int i = 0; i < DevCount; ++i)
                if (i != DevOffline && !cams[i]->hasCachedReply(TQ_Msg::DeviceStatus))
                    return false;
            return true;
        }));
        // Fixes the numbers behind the letters: an L-series camera reports 1 and an X-series
        // camera 5. The permission and reconnect tests depend on this difference.
        QCOMPARE(cams[DevL]->getDeviceSeries(), 1);
        QCOMPARE(cams[DevX]->getDeviceSeries(), 5);
    }

    // Runs after the last test and searches what the whole run logged. A single line containing
    // one of the passwords fails it, and the message prints that line.
    void cleanupTestCase()
    {
        const QStringList lines = pagetest::DebugCapture::lines();
        QVERIFY(!lines.isEmpty()); // the capture did see the client's diagnostics
        // The literal is the password given to "newcomer" in the add test and in the screenshots.
        // A test that types a new password should have it added to this list, otherwise a leak of
        // it goes unnoticed.
        for (const QString &line : lines)
            for (const char *secret : {kAdminPassword, kGuestPassword, kNewOwnPassword, "pw-of-the-new-one"})
                QVERIFY2(!line.contains(QLatin1String(secret)), qPrintable(line));
        delete capture;
    }

    // Checks the tree and the form as the first list leaves them, with the login user selected.
    // The three groups are there although the middle one has no account on this camera.
    void theTreeGroupsTheAccountsByRole()
    {
        TQ_DAS_UserSetWnd page(cams[DevX], nullptr);
        page.show();
        waitForList(page, 2);
        QTreeWidget *t = tree(&page);
        QCOMPARE(t->topLevelItemCount(), 3);
        QCOMPARE(t->topLevelItem(0)->text(0), QStringLiteral("Admin"));
        QCOMPARE(t->topLevelItem(2)->data(0, Qt::UserRole).toString(), QStringLiteral("Guest"));
        QCOMPARE(t->headerItem()->text(0), QStringLiteral("User Type"));
        QCOMPARE(t->headerItem()->text(1), QStringLiteral("Name"));
        QTreeWidgetItem *admin = rowOf(t, "admin");
        QVERIFY(admin && admin->parent() == t->topLevelItem(0));
        QCOMPARE(admin->text(2), QStringLiteral("login user"));
        // Role 3 belongs under the third top-level item, index 2: roles count from 1, the groups
        // from 0.
        QCOMPARE(rowOf(t, "visitor")->parent(), t->topLevelItem(2));
        // An account other than the login user gets a single space in this column, not an empty
        // string, so comparing with an empty text would fail.
        QCOMPARE(rowOf(t, "visitor")->text(2), QStringLiteral(" "));
        QCOMPARE(child<QLabel>(&page, "label_tips")->text(), QStringLiteral("Current Login User: (admin)"));
        QCOMPARE(child<QLineEdit>(&page, "lineEdit_username_p2p")->text(), QStringLiteral("admin"));
        QCOMPARE(child<QLineEdit>(&page, "lineEdit_password_p2p")->echoMode(), QLineEdit::Password);
        // Shown on request, hidden again the next time the page shows.
        press(child<QPushButton>(&page, "pushButton_showpwd"));
        QCOMPARE(child<QLineEdit>(&page, "lineEdit_password_p2p")->echoMode(), QLineEdit::Normal);
        // Hiding and showing the page is enough to reset the field. No event loop runs between the
        // two calls and the check, so the reset has to happen while the page is being shown.
        page.hide();
        page.show();
        QCOMPARE(child<QLineEdit>(&page, "lineEdit_password_p2p")->echoMode(), QLineEdit::Password);
    }

    // Each row lists four flags in the order the state lambda returns them: add visible, delete
    // visible, role box visible, role box enabled. The first list applies to the login user, the
    // second to "visitor".
    void thePermissionsFollowSeriesFlagAndAccount_data()
    {
        QTest::addColumn<int>("device");
        // own account: add, delete, role shown, role enabled; then another account: delete, role enabled
        QTest::addColumn<QList<bool>>("own");
        QTest::addColumn<QList<bool>>("other");
        QTest::newRow("X with the manage flag")
            << int(DevX) << QList<bool>{true, false, true, false} << QList<bool>{true, true, true, true};
        QTest::newRow("X without it") << int(DevXNoManage) << QList<bool>{false, false, true, false}
                                      << QList<bool>{false, true, true, true};
        // Visibility and enabling are independent here. For "visitor" on an L-series camera the
        // flags are false, true, false, true: the role box is enabled but hidden, so the user
        // still cannot change the role.
        QTest::newRow("L") << int(DevL) << QList<bool>{false, false, false, false}
                           << QList<bool>{false, true, false, true};
    }

    // Reads the four flags twice from the same page, first with the login user selected by the
    // list and then after a click on "visitor", so it also covers the switch from one set to the
    // other.
    void thePermissionsFollowSeriesFlagAndAccount()
    {
        QFETCH(int, device);
        QFETCH(QList<bool>, own);
        QFETCH(QList<bool>, other);
        TQ_DAS_UserSetWnd page(cams[device], nullptr);
        page.show();
        waitForList(page, 2);
        // isVisible() is true only if the parents are shown too, which is why the page is shown
        // first. On a hidden page the first three flags would be false whatever the permissions.
        auto state = [&] {
            return QList<bool>{child<QWidget>(&page, "pushButton_add")->isVisible(),
                               child<QWidget>(&page, "pushButton_delete")->isVisible(),
                               child<QWidget>(&page, "comboBox_p2p_role")->isVisible(),
                               child<QWidget>(&page, "comboBox_p2p_role")->isEnabled()};
        };
        QCOMPARE(state(), own);
        clickRow(&page, "visitor");
        QCOMPARE(page.selectedRole(), 3);
        // The role number is one more than the index in the box: Guest is role 3 and index 2.
        QCOMPARE(child<QComboBox>(&page, "comboBox_p2p_role")->currentIndex(), 2);
        QCOMPARE(state().mid(0, 4), other);
    }

    // Follows one account through its life: the dialog, the unconfirmed row, the request's bytes,
    // the id given by the device, and at last its deletion. The deletion also leaves the shared
    // camera with two accounts for the tests that follow.
    void addingThroughTheDialogSendsTheRoleAndShowsTheNewId()
    {
        TQ_DAS_UserSetWnd page(cams[DevX], nullptr);
        page.show();
        waitForList(page, 2);
        press(child<QPushButton>(&page, "pushButton_add"));
        TQ_AddUserInfoDlg *dialog = page.addUserDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Add User"));
        QCOMPARE(child<QComboBox>(dialog, "comboBox_p2p_role")->currentText(), QStringLiteral("Admin"));
        child<QLineEdit>(dialog, "lineEdit_username_p2p")->setText(QStringLiteral("newcomer"));
        child<QLineEdit>(dialog, "lineEdit_password_p2p")->setText(QStringLiteral("pw-of-the-new-one"));
        // Index 2 is Guest, which has to reach the device as role 3; the request is checked for
        // that below.
        child<QComboBox>(dialog, "comboBox_p2p_role")->setCurrentIndex(2);
        // Remembers how far the device's command log has got. sent() with this mark leaves out
        // requests from earlier tests, which used the same camera.
        const std::size_t before = mark(dev(DevX));
        clearTip();
        // Made before OK is pressed, so that waitForLists can count both lists this add brings.
        QSignalSpy lists(&page, &TQ_DAS_UserSetWnd::sig_update);
        press(child<QPushButton>(dialog, "pushButton_ok"));
        QVERIFY(!dialog->isVisible());
        // The unconfirmed row shows before the device answers.
        QVERIFY(waitForQueued(&page));
        QVERIFY(rowOf(tree(&page), "newcomer"));
        QVERIFY(waitUntil([&] { return !sent(dev(DevX), TQ_Msg::ChangeUsers, before).empty(); }));
        const auto req = sent(dev(DevX), TQ_Msg::ChangeUsers, before).front();
        // The offsets checked below are the account's fields: name at 8, password at 40, role at
        // 72, id at 76. The two texts get 32 bytes each, which leaves 31 for the text and one for
        // the terminator, the limit the input checks enforce.
        QCOMPARE(static_cast<int>(req.size()), 584);
        QCOMPARE(int(req[0]), 1);
        QCOMPARE(int(req[1]), 1); // add
        QCOMPARE(textAt(req, 8), QStringLiteral("newcomer"));
        QCOMPARE(textAt(req, 40), QStringLiteral("pw-of-the-new-one"));
        QCOMPARE(le32(req, 72), 3); // Guest
        // A new account has no id yet, so 0 is sent. The device picks the id, and the page learns
        // it from the next list.
        QCOMPARE(le32(req, 76), 0);
        // The tip was cleared before the press, so this text can only come from the reply to this
        // add.
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Add user information succeed!"); }));
        // The device's id arrives with the list.
        QVERIFY(waitUntil([&] {
            const TQ_UserInfo *u = nullptr;
            for (const TQ_UserInfo &x : page.users())
                if (x.name == QLatin1String("newcomer"))
                    u = &x;
            return u && u->userId == 3 && rowOf(tree(&page), "newcomer");
        }));

        // The list 2000 ms after the request rebuilds the tree; let it come first.
        waitForLists(lists, 2);
        // Deleting it asks first.
        clickRow(&page, "newcomer");
        // The deletion goes by id. A row still carrying the 0 of the unconfirmed account would
        // name no account on the device, so the id is checked before the button is pressed.
        QCOMPARE(page.selectedUserId(), 3);
        const std::size_t del = mark(dev(DevX));
        {
            // Has to exist before the press: the question is modal and press() does not return
            // until it is answered. The braces end its life before the next steps.
            ModalAnswer answer(QMessageBox::Ok);
            press(child<QPushButton>(&page, "pushButton_delete"));
            QCOMPARE(answer.texts(), QStringList{"Are you sure to delete the user?"});
        }
        QVERIFY(waitForQueued(&page));
        // The row leaves the tree once the question is confirmed, before the test has waited for
        // the device's answer.
        QVERIFY(!rowOf(tree(&page), "newcomer"));
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Delete user information succeed!"); }));
        const auto delReq = sent(dev(DevX), TQ_Msg::ChangeUsers, del).front();
        // Byte 1 is the operation: 1 adds, 2 deletes and 3 edits, as the three checks of this byte
        // in the tests show.
        QCOMPARE(int(delReq[1]), 2);
        QCOMPARE(le32(delReq, 76), 3);
        emulator::UserConfig gone;
        QVERIFY(!dev(DevX)->records().findUser("newcomer", &gone));
    }

    // The page keeps one dialog and shows it again, so input left from a cancelled attempt would
    // reappear unless opening clears it. The test leaves a name, a role and a visible password
    // behind and expects none of them the second time.
    void theAddDialogOpensEmptyAndHiddenAndClosesOnOkWhateverThePageSays()
    {
        TQ_DAS_UserSetWnd page(cams[DevX], nullptr);
        page.show();
        waitForList(page, 2);
        press(child<QPushButton>(&page, "pushButton_add"));
        TQ_AddUserInfoDlg *dialog = page.addUserDialog();
        child<QLineEdit>(dialog, "lineEdit_username_p2p")->setText(QStringLiteral("left over"));
        child<QComboBox>(dialog, "comboBox_p2p_role")->setCurrentIndex(1);
        press(child<QPushButton>(dialog, "pushButton_showpwd"));
        QCOMPARE(child<QLineEdit>(dialog, "lineEdit_password_p2p")->echoMode(), QLineEdit::Normal);
        press(child<QPushButton>(dialog, "pushButton_cancel"));
        QVERIFY(!dialog->isVisible());
        press(child<QPushButton>(&page, "pushButton_add"));
        QCOMPARE(page.addUserDialog(), dialog); // made once
        QCOMPARE(child<QLineEdit>(dialog, "lineEdit_username_p2p")->text(), QString());
        QCOMPARE(child<QComboBox>(dialog, "comboBox_p2p_role")->currentIndex(), 0);
        QCOMPARE(child<QLineEdit>(dialog, "lineEdit_password_p2p")->echoMode(), QLineEdit::Password);
        QVERIFY(dialog->passwordHidden());
        // An empty name: the dialog closes, the page refuses.
        const std::size_t before = mark(dev(DevX));
        clearTip();
        // The dialog closes without judging the input; the check is the page's. The tip can be
        // compared without waiting because the refusal happens inside the press.
        press(child<QPushButton>(dialog, "pushButton_ok"));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(lastTip(), QStringLiteral("user name cannot be empty!"));
        runFor(200); // room for a request, were one sent
        QVERIFY(sent(dev(DevX), TQ_Msg::ChangeUsers, before).empty());
        // A refused name must not leave an unconfirmed row behind either, so the count is still
        // admin and visitor.
        QCOMPARE(page.users().size(), 2);
    }

    // Changes password and role of "visitor", checks both the request and the device's own record,
    // and then undoes the change through the page. Later tests on this camera expect a Guest with
    // the old password.
    void editingAnotherAccountChangesItOnTheDevice()
    {
        TQ_DAS_UserSetWnd page(cams[DevX], nullptr);
        page.show();
        waitForList(page, 2);
        clickRow(&page, "visitor");
        QCOMPARE(child<QLineEdit>(&page, "lineEdit_password_p2p")->text(), QString::fromLatin1(kGuestPassword));
        child<QLineEdit>(&page, "lineEdit_password_p2p")->setText(QStringLiteral("guest-pw-8"));
        // Index 1 stands for role 2, the value expected in the device's record below.
        child<QComboBox>(&page, "comboBox_p2p_role")->setCurrentIndex(1);
        const std::size_t before = mark(dev(DevX));
        clearTip();
        QSignalSpy lists(&page, &TQ_DAS_UserSetWnd::sig_update);
        press(child<QPushButton>(&page, "pushButton_save_p2p"));
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Edit user information succeed!"); }));
        const auto req = sent(dev(DevX), TQ_Msg::ChangeUsers, before).front();
        QCOMPARE(int(req[1]), 3);
        // The account is named by its id: "visitor" is the second account and has id 2.
        QCOMPARE(le32(req, 76), 2);
        emulator::UserConfig u;
        QVERIFY(dev(DevX)->records().findUser("visitor", &u));
        QCOMPARE(u.password, std::string("guest-pw-8"));
        QCOMPARE(u.role, 2);
        // Every reply is followed by a fresh list, which selects the login user again.
        QVERIFY(waitUntil([&] { return !sent(dev(DevX), TQ_Msg::GetUsers, before).empty(); }));
        // The selection jumps back to the login user when the list arrives. Typing before that
        // would put the text into a form that is about to be refilled.
        QVERIFY(waitUntil([&] { return page.selectedUserId() == page.loginUserId(); }));
        u.password = kGuestPassword;
        u.role = 3;
        // Back as it was, for the other tests, once the delayed list is in.
        waitForLists(lists, 2);
        clickRow(&page, "visitor");
        child<QLineEdit>(&page, "lineEdit_password_p2p")->setText(QString::fromLatin1(kGuestPassword));
        child<QComboBox>(&page, "comboBox_p2p_role")->setCurrentIndex(2);
        press(child<QPushButton>(&page, "pushButton_save_p2p"));
        // Polls the device's record instead of the tip. The tip still holds the success text of
        // the first save, so waiting for it would end at once and the test could finish before the
        // account is restored.
        QVERIFY(waitUntil([&] {
            emulator::UserConfig now;
            return dev(DevX)->records().findUser("visitor", &now) && now.role == 3;
        }));
    }

    // The question comes first and the refusal second. Cancel must end without a tip and OK with
    // the refusal, and neither may send a request, so one mark covers both rounds.
    void theOwnAccountCannotBeDeletedAfterTheQuestion()
    {
        TQ_DAS_UserSetWnd page(cams[DevX], nullptr);
        page.show();
        waitForList(page, 2);
        const std::size_t before = mark(dev(DevX));
        for (auto button : {QMessageBox::Cancel, QMessageBox::Ok}) {
            clearTip();
            // One object for each round, since each answers with its own button and its texts()
            // must hold a single question.
            ModalAnswer answer(button);
            page.slot_btnDeleteClicked(); // the button is hidden for the own account
            QCOMPARE(answer.texts(), QStringList{"Are you sure to delete the user?"});
            QCOMPARE(lastTip(),
                     button == QMessageBox::Ok ? QStringLiteral("Current user can't be deleted!") : QString());
        }
        runFor(200); // room for a request, were one sent
        QVERIFY(sent(dev(DevX), TQ_Msg::ChangeUsers, before).empty());
    }

    // Three limits overlap: 31 characters for the name, 20 for the password, and 31 bytes of UTF-8
    // for both. The rows sit on either side of each limit, and where the tip is empty the request
    // must go out.
    void namesAndPasswordsAreCheckedBeforeSending_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("tip"); // empty: sent
        const QString cjk(QChar(0x7528)); // three bytes in UTF-8
        QTest::newRow("31 characters") << QString(31, 'n') << "pw"
                                       << "";
        QTest::newRow("32 characters") << QString(32, 'n') << "pw"
                                       << "The username exceeds the maximum number of characters!";
        QTest::newRow("password of 20") << "visitor" << QString(20, 'p') << "";
        QTest::newRow("password of 21") << "visitor" << QString(21, 'p')
                                        << "The password exceeds the maximum number of characters!";
        QTest::newRow("10 CJK: 30 bytes") << cjk.repeated(10) << "pw"
                                          << "";
        // 11 characters pass the limit of 31, but 11 * 3 = 33 bytes do not fit into 31, so the
        // byte check refuses them. The row above, with 10 * 3 = 30 bytes, is sent.
        QTest::newRow("11 CJK: 33 bytes") << cjk.repeated(11) << "pw"
                                          << "The text is too long: at most 31 bytes.";
        // Shorter than the 20 characters a password may have, but again 33 bytes, so it gets the
        // same tip as the name.
        QTest::newRow("password of 11 CJK")
            << "visitor" << cjk.repeated(11) << "The text is too long: at most 31 bytes.";
        // Both fields are bad, and the single tip shows which is looked at first.
        QTest::newRow("apostrophes in both: the name first") << "vis'itor"
                                                             << "p'w"
                                                             << "The username cannot contain charracter:'  &";
        QTest::newRow("ampersand in the password") << "visitor"
                                                   << "p&w"
                                                   << "The password cannot contain charracter:'  &";
        QTest::newRow("empty name") << ""
                                    << "pw"
                                    << "user name cannot be empty!";
        QTest::newRow("empty password") << "visitor"
                                        << ""
                                        << "";
    }

    // The rows share one camera, and an accepted row really renames the second account there. The
    // next row starts from whatever name the last one left.
    void namesAndPasswordsAreCheckedBeforeSending()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, tip);
        TQ_DAS_UserSetWnd page(cams[DevValid], nullptr);
        page.show();
        waitForList(page, 2);
        // Takes the name from the page's list, because "visitor" may have been renamed by an
        // earlier row. Index 1 is the account after the admin.
        clickRow(&page, page.users().at(1).name);
        child<QLineEdit>(&page, "lineEdit_username_p2p")->setText(name);
        child<QLineEdit>(&page, "lineEdit_password_p2p")->setText(password);
        const std::size_t before = mark(dev(DevValid));
        clearTip();
        press(child<QPushButton>(&page, "pushButton_save_p2p"));
        if (tip.isEmpty()) {
            QVERIFY(waitUntil([&] { return !sent(dev(DevValid), TQ_Msg::ChangeUsers, before).empty(); }));
            const auto req = sent(dev(DevValid), TQ_Msg::ChangeUsers, before).front();
            QCOMPARE(textAt(req, 8), name);
            QCOMPARE(textAt(req, 40), password);
            // Waits for the reply as well, so that the edit is finished before the page goes and
            // the next row reads the list.
            QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Edit user information succeed!"); }));
        } else {
            QCOMPARE(lastTip(), tip);
            runFor(200); // room for a request, were one sent
            QVERIFY(sent(dev(DevValid), TQ_Msg::ChangeUsers, before).empty());
        }
    }

    // Covers the limit twice: the page refuses a ninth account, and it also copes with a list
    // whose count byte is greater than the number of accounts it can hold.
    void eightAccountsAreTheMost()
    {
        TQ_DAS_UserSetWnd page(cams[DevFull], nullptr);
        page.show();
        waitForList(page, 8);
        QVERIFY(!child<QWidget>(&page, "pushButton_add")->isVisible());
        clearTip();
        // The button is hidden on a full camera, so the slot is called directly to reach the
        // page's own check.
        page.slot_btnAddClicked();
        QCOMPARE(lastTip(), QStringLiteral("More than the maximum number of users."));
        // The dialog is created on first use. That it is still null shows the refusal came before
        // the dialog was made.
        QVERIFY(!page.addUserDialog());
        // A device that claims nine is read up to the record's end.
        auto list = dev(DevFull)->records().userList("admin");
        // Byte 0 is the number of accounts. The record keeps its size and its eight entries, so a
        // reader trusting the 9 would go beyond the data.
        list[0] = 9;
        // Made after the page's first list is in, so the pushed record is the first thing it
        // counts.
        QSignalSpy lists(&page, &TQ_DAS_UserSetWnd::sig_update);
        dev(DevFull)->sendMessage(TQ_Msg::UserList, list);
        QVERIFY(waitUntil([&] { return lists.count() == 1; }));
        QVERIFY(waitForQueued(&page));
        QCOMPARE(page.users().size(), 8);
        // user2 to user7 under the middle group; a ninth entry read from beyond the record could
        // have changed the groups.
        QCOMPARE(tree(&page)->topLevelItem(1)->childCount(), 6);
    }

    // The page shows a change before the device has agreed to it. When the device refuses, the
    // list fetched afterwards has to undo it: the added row goes and the deleted one returns.
    void refusedChangesLeaveTheDevicesList()
    {
        // Set before the page exists. It makes the camera refuse account changes while lists are
        // still answered, and the latter is what the recovery depends on.
        QVERIFY(dev(DevFail)->failSets(TQ_Msg::ChangeUsers));
        TQ_DAS_UserSetWnd page(cams[DevFail], nullptr);
        page.show();
        waitForList(page, 2);
        clearTip();
        QSignalSpy lists(&page, &TQ_DAS_UserSetWnd::sig_update);
        // Enters where the dialog's OK would, with name, password and role, so the dialog itself
        // is not needed.
        page.slot_btnAddUserDlgOKClicked(QStringLiteral("refused"), QStringLiteral("pw"), 1);
        QCOMPARE(page.users().size(), 3); // unconfirmed until the reply
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Add user information failed!"); }));
        QVERIFY(waitUntil([&] { return !rowOf(tree(&page), "refused"); }));
        QCOMPARE(page.users().size(), 2);
        // Both lists that follow the add (after its reply, and 2000 ms after
        // the request) are in before the delete, so neither lands inside it.
        waitForLists(lists, 2);

        clickRow(&page, "visitor");
        {
            ModalAnswer answer(QMessageBox::Ok);
            press(child<QPushButton>(&page, "pushButton_delete"));
        }
        QCOMPARE(page.users().size(), 1); // off the page until the device's list says otherwise
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Delete user information failed!"); }));
        // The list that follows brings it back.
        QVERIFY(waitUntil([&] { return rowOf(tree(&page), "visitor") != nullptr; }));
        dev(DevFail)->failSets(0);
    }

    // Pushes replies with operation 0 and 4, just outside the known 1 to 3. In the reply the
    // operation is byte 2, whereas the request has it at byte 1.
    void aSetReplyOfNoKnownOperationShowsNothing()
    {
        TQ_DAS_UserSetWnd page(cams[DevX], nullptr);
        waitForList(page, 2);
        for (std::uint8_t op : {0, 4}) {
            clearTip();
            std::vector<std::uint8_t> reply(20, 0);
            reply[2] = op;
            dev(DevX)->sendMessage(TQ_Msg::ChangeUsersReply, reply);
            runFor(200); // room for the reply to arrive and show a tip, were one due
            QCOMPARE(lastTip(), QString());
        }
    }

    // The constructor itself gives the tip, so it can be compared right after the page is made.
    // Clearing it afterwards makes a second one visible.
    void aPageBuiltOfflineSaysSoOnce()
    {
        clearTip();
        TQ_DAS_UserSetWnd page(cams[DevOffline], nullptr);
        QCOMPARE(lastTip(), QStringLiteral("Camera is offline"));
        clearTip();
        runFor(300); // room for a second tip or a request, were one due
        QCOMPARE(lastTip(), QString());
        QVERIFY(dev(DevOffline)->commands().empty());
    }

    // Changes the login user's password and follows it to the places that must agree afterwards:
    // the camera object, the local database, the device, and the next login.
    void theOwnPasswordChangeStoresWhatWasSent()
    {
        TQ_Camera *cam = cams[DevOwnX];
        TQ_DeviceAdvanceSetDlg dialog(cam, nullptr);
        dialog.show();
        TQ_DAS_UserSetWnd *page = dialog.userPage();
        dialog.slotShowPage(TQ_DeviceAdvanceSetDlg::UserPage);
        // Two answers have to be in before typing. If the second came later it would refill the
        // form and the typed password would be lost.
        waitForList(*page, 2, 2); // the page's request and the dialog's
        QSignalSpy done(page, &TQ_DAS_UserSetWnd::sig_setUseInfoSucced);
        child<QLineEdit>(page, "lineEdit_password_p2p")->setText(QString::fromLatin1(kNewOwnPassword));
        // The reply comes late, and a list with the old password arrives first.
        dev(DevOwnX)->setReplyDelay(400);
        const std::size_t before = mark(dev(DevOwnX));
        press(child<QPushButton>(page, "pushButton_save_p2p"));
        // The old list may only be pushed once the device has the change; earlier, it would arrive
        // ahead of the request and prove nothing.
        QVERIFY(dev(DevOwnX)->waitForCommand(TQ_Msg::ChangeUsers, 3000));
        dev(DevOwnX)->sendMessage(TQ_Msg::UserList, dev(DevOwnX)->records().userList("admin"));
        // By now the form shows the old password again. Whatever is stored when the late reply
        // arrives must therefore come from the request that was sent, not from the field.
        QVERIFY(waitUntil(
            [&] { return child<QLineEdit>(page, "lineEdit_password_p2p")->text() == QLatin1String(kAdminPassword); }));
        QVERIFY(waitUntil([&] { return done.count() == 1; }));
        dev(DevOwnX)->setReplyDelay(0);
        QCOMPARE(le32(sent(dev(DevOwnX), TQ_Msg::ChangeUsers, before).front(), 76), page->loginUserId());
        QCOMPARE(cam->getDeviceInfo().pwd, QString::fromLatin1(kNewOwnPassword));
        // Stays null if no row has this camera's port, and the comparison below then fails.
        QString storedPassword;
        const QList<TQ_DeviceInfo *> rows = TQ_AppManager::getDBManager()->getAllDevices();
        for (const TQ_DeviceInfo *row : rows)
            if (row->port == cam->getDeviceInfo().port)
                storedPassword = row->pwd;
        // The rows are allocated for the caller, who has to delete them; the password was copied
        // out before.
        qDeleteAll(rows);
        QCOMPARE(storedPassword, QString::fromLatin1(kNewOwnPassword));
        emulator::UserConfig u;
        QVERIFY(dev(DevOwnX)->records().findUser("admin", &u));
        QCOMPARE(u.password, std::string(kNewOwnPassword));
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Set user information succeed!"); }));
        // The dialog closes two seconds later, the page hides at three.
        QVERIFY(waitUntil([&] { return !dialog.isVisible(); }, 2600));
        // isHidden() tells whether the page itself was hidden. isVisible() would be false already
        // because the dialog around it is closed, so it could not show the page's own step.
        QVERIFY(waitUntil([&] { return page->isHidden(); }, 1500));
        // The next login uses the new password.
        cam->disconnectFromDevice();
        cam->connectToDevice();
        QVERIFY(waitUntil([&] { return cam->isOnline(); }));
    }

    // An L-series camera restarts after such a change, so the client drops the session, waits and
    // logs in again by itself. The test follows the tip, the status change, the loss of the
    // connection and the return.
    void theOwnChangeOnAnLSeriesDeviceReconnects()
    {
        TQ_Camera *cam = cams[DevOwnL];
        TQ_DAS_UserSetWnd page(cam, nullptr);
        page.show();
        waitForList(page, 2);
        // The stored device information carries the series as well: 1 for L, the same number
        // getDeviceSeries() gives.
        QCOMPARE(cam->getDeviceInfo().reserve2, 1);
        // The camera emits from its session thread: a spy called there could
        // still be inside its slot when the test ends and deletes it, so the
        // changes are counted on this thread through a queued connection.
        int statusChanges = 0;
        // As the connection's context it makes the lambda run on this thread. It is declared after
        // the counter and so destroyed before it, which ends the connection while the counter
        // still exists.
        QObject statusProbe;
        connect(
            cam, &TQ_Camera::sig_deviceStatusChange, &statusProbe, [&statusChanges] { ++statusChanges; },
            Qt::QueuedConnection);
        child<QLineEdit>(&page, "lineEdit_password_p2p")->setText(QString::fromLatin1(kNewOwnPassword));
        clearTip();
        press(child<QPushButton>(&page, "pushButton_save_p2p"));
        QVERIFY(waitUntil([&] {
            return lastTip() ==
                   QStringLiteral("Set user information succeed!\nDevice is rebooting, please wait a moment!");
        }));
        QVERIFY(waitUntil([&] { return statusChanges > 0; }));
        // The camera reconnects by itself after the (shortened) wait, with the new password.
        QVERIFY(waitUntil([&] { return !cam->isOnline(); }, 1000));
        // Checked after the offline phase was seen; otherwise the old session would still count as
        // online and the wait would prove nothing.
        QVERIFY(waitUntil([&] { return cam->isOnline(); }));
        QCOMPARE(cam->getDeviceInfo().pwd, QString::fromLatin1(kNewOwnPassword));
    }

    // Takes the user page and the add dialog in both languages. The windows are built anew in each
    // round, after the language is set, so that their texts are created in it.
    void screenshotsInEnglishAndChinese()
    {
        for (int language : {1, 0}) {
            TQ_AppManager::getInstance()->setLanguage(language);
            const QString lang = language == 1 ? QStringLiteral("en") : QStringLiteral("cn");
            TQ_DeviceAdvanceSetDlg dialog(cams[DevX], nullptr);
            dialog.resize(900, 560);
            dialog.show();
            dialog.slotShowPage(TQ_DeviceAdvanceSetDlg::UserPage);
            waitForList(*dialog.userPage(), 2, 2);
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            clickRow(dialog.userPage(), "visitor");
            // Lets the form updates queued by the click run first, or the picture could still show
            // the login user.
            QVERIFY(waitForQueued(dialog.userPage()));
            shoot(&dialog, lang + QStringLiteral("_users"));
            dialog.userPage()->slot_btnAddClicked();
            TQ_AddUserInfoDlg *add = dialog.userPage()->addUserDialog();
            QVERIFY(QTest::qWaitForWindowExposed(add));
            child<QLineEdit>(add, "lineEdit_username_p2p")->setText(QStringLiteral("newcomer"));
            child<QLineEdit>(add, "lineEdit_password_p2p")->setText(QStringLiteral("pw-of-the-new-one"));
            shoot(add, lang + QStringLiteral("_adduser"));
            add->close();
        }
        // The language belongs to the application-wide manager and outlives this test, so it goes
        // back to English.
        TQ_AppManager::getInstance()->setLanguage(1);
    }
};

// Q_OBJECT is used in a class defined in this source file, so the generated moc code has to be
// included here, after the class.
VELDANOR_QTEST_MAIN(TestUserPage, "userpage")
#include "tst_userpage.moc"
