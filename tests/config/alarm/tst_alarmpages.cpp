// The alarm linkage and alarm time pages, the e-mail and FTP notification
// dialogs against emulated cameras, and the snapshot region picker.
#include "../device/SettingsPageTest.h"
#include "DebugLinesOn.h"
#include "EmulatedCameras.h"
#include "MenuPeek.h"
#include "Screenshot.h"
#include "TestHome.h"
#include "TestWait.h"

#include "app/TQ_AppManager.h"
#include "config/alarm/TQMDSnapWgt.h"
#include "config/alarm/TQ_AS_AlarmTimeWnd.h"
#include "config/alarm/TQ_AS_LinkageAlarmWnd.h"
#include "config/alarm/TQ_DeviceAlarmSetDlg.h"
#include "config/alarm/TQ_EmailSetDlg.h"
#include "config/alarm/TQ_FTPSetDlg.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"
#include "device/messages/TQ_ConfigMessages.h"
#include "emulator/emulator.h"
#include "playback/PlanRecordWgt.h"
#include "store/TQ_DBManager.h"
#include "store/TQ_DBSchema.h"
#include "ui/framework/KTipsDialog.h"
#include "ui/framework/ZELWaitDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <functional>

namespace {

using testsupport::runFor;
using testsupport::waitForQueued;
using testsupport::waitUntil;

using pagetest::child;
using pagetest::clearTip;
using pagetest::lastTip;
using pagetest::le32;
using pagetest::press;
using pagetest::settle;

// Keeps the terminating zero, so the text ends in the record whatever bytes follow it.
std::vector<std::uint8_t> textBytes(const char *text)
{
    return std::vector<std::uint8_t>(text, text + std::strlen(text) + 1);
}

// Lowest byte first. The value is made unsigned before shifting, so negative numbers give their
// two's complement bytes. 465 is 0x1D1 and becomes D1 01 00 00.
std::vector<std::uint8_t> le32Bytes(std::int32_t v)
{
    std::vector<std::uint8_t> b(4);
    for (int i = 0; i < 4; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    return b;
}

// Fills bytes that no control shows with values easy to recognise, so a save that zeroes or shifts
// them is caught. Values wrap at 256; pattern(6, 0x61) gives 61 68 6F 76 7D 84.
std::vector<std::uint8_t> pattern(int n, int seed)
{
    std::vector<std::uint8_t> b(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(seed + 7 * i);
    return b;
}

// Copies n bytes from off. Nothing is checked here: off + n must not go beyond the record.
std::vector<std::uint8_t> slice(const std::vector<std::uint8_t> &r, int off, int n)
{
    return std::vector<std::uint8_t>(r.begin() + off, r.begin() + off + n);
}

// Reads a text field up to its first zero, or to its full length when it has none. The caller must
// keep off + cap inside the record, because a field without a zero is read to its end.
QString textAt(const std::vector<std::uint8_t> &r, int off, int cap)
{
    const char *p = reinterpret_cast<const char *>(r.data()) + off;
    return QString::fromUtf8(p, static_cast<int>(strnlen(p, static_cast<std::size_t>(cap))));
}

using Fields = testsupport::CameraBuilder::Fields;

// Mail test timers at a twentieth: 30 ticks of 50 ms, 1.5 s to give up.
TQ_EmailSetDlg::Timings fastTimings()
{
    TQ_EmailSetDlg::Timings t;
    // The ticks and the give-up time are kept equal: 30 * 50 ms = 1500 ms. The waits in the mail
    // tests, such as 1300 ms for a dialog that is still open, are chosen around this value and
    // have to move with it.
    t.tickMs = 50;
    t.ticks = 30;
    t.giveUpMs = 1500;
    t.closeAfterMs = 100;
    t.secondAskMs = 400;
    t.askRunningMs = 100;
    return t;
}

// The region picker over a 400 x 600 picture in 800 x 600: margins of 200
// left and right.
void placePicture(TQMDSnapWgt *picker)
{
    // The picture is already as high as the widget, so it is not scaled and (800 - 400) / 2 = 200
    // columns stay free on both sides. The rows of the drag test rest on these numbers.
    QImage picture(400, 600, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picker->setBackgroundImage(picture);
    picker->setFixedSize(800, 600);
}

} // namespace

// One emulator and five registered cameras serve all tests. Records on the devices, the cached
// replies and the command logs therefore carry over from one test to the next, and Qt Test runs
// the slots in the order they are declared. Tests that count commands start from a mark in the
// log, and tests that make a device misbehave put it back at their end.
class TestAlarmPages : public QObject {
    Q_OBJECT

    emulator::Emulator emu;
    TQ_DeviceManger *registry = nullptr;
    // Indexes both the emulator's devices and the cams array, so the order must be that of the
    // list passed to the emulator's start. DevCount stays last, as it sizes the array and ends the
    // loops.
    enum { DevMail, DevPlain, DevOdd, DevFtp, DevOffline, DevCount };
    // Filled by initTestCase and used by index from then on; the tests do not delete them.
    TQ_Camera *cams[DevCount] = {};

    emulator::EmulatedDevice *dev(int i) { return emu.device(static_cast<std::size_t>(i)); }
    // The length of the device's log at this moment. Taken before an action and passed to sent(),
    // it hides what earlier tests and dialogs caused.
    std::size_t mark(int device) { return dev(device)->commands().size(); }
    // Collects the records of one command type, oldest first, from a copy of the log. An empty
    // result is normal while a command is still on its way, so tests poll this until it is filled
    // before they take the front element.
    std::vector<std::vector<std::uint8_t>> sent(int device, int type, std::size_t from = 0)
    {
        std::vector<std::vector<std::uint8_t>> out;
        const auto all = dev(device)->commands();
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i].type == type)
                out.push_back(all[i].record);
        return out;
    }

    // The cameras share host and account and differ only in the port, which comes from the running
    // device. This works only after the emulator has started. User and password have to match
    // those given to the emulated cameras, or the camera does not come online.
    TQ_Camera *addCamera(int device)
    {
        TQ_DeviceInfo r;
        r.name = QStringLiteral("alarm cam %1").arg(device);
        r.did = QStringLiteral("127.0.0.1");
        r.port = dev(device)->port();
        r.isp2p = 0;
        r.user = QStringLiteral("admin");
        r.pwd = QStringLiteral("alarm-admin");
        r.dev_group_id = GROUP_ID_DEFAULT_IP;
        return registry->addDevice(r);
    }

    // Shows the e-mail dialog until it holds the camera's own record, then
    // types the port when one is given.
    void showMail(TQ_EmailSetDlg &dialog, int device, const QString &port = QString())
    {
        // The port is typed last on purpose. The arriving record fills the edits and would replace
        // a port typed before it.
        dialog.show();
        waitForEmailRecord(dialog, device);
        if (!port.isEmpty())
            child<QLineEdit>(&dialog, "lineEdit_p2p_serverPort")->setText(port);
    }

    // The e-mail dialog once it shows the camera's own record.
    void waitForEmailRecord(TQ_EmailSetDlg &dialog, int device)
    {
        // The wait has two stages: first the reply must be in the camera's cache, then the dialog
        // must have put it into its edits. A failing check here leaves only this helper, and the
        // calling test goes on.
        QVERIFY(waitUntil([&] { return cams[device]->hasCachedReply(TQ_Msg::Email); }));
        // The expected texts come from the device as it is now and not from the values of
        // initTestCase, because several tests save other texts to the same camera.
        const auto rec = dev(device)->records().get(TQ_Msg::Email);
        QVERIFY(waitUntil([&] {
            return child<QLineEdit>(&dialog, "lineEdit_p2p_server")->text() == textAt(rec, 0, 64) &&
                   child<QLineEdit>(&dialog, "lineEdit_p2p_serverPort")->text() == QString::number(le32(rec, 576));
        }));
    }

private slots:
    // Fixes the language and the timings before any widget exists, starts the devices, takes one
    // offline, registers all five and waits for the others to log in. The order matters: ports are
    // known only after the start, and the offline device must be gone before its camera is
    // registered.
    void initTestCase()
    {
        // The tests open and close single windows. Without this, closing the last one would ask
        // the application to quit.
        qApp->setQuitOnLastWindowClosed(false);
        // The expected texts are the English ones. The language is written to the stored settings
        // and also set in the running application.
        QVERIFY(
            TQ_AppManager::getDBManager()->UpdateSysSettingValue(QStringLiteral("nLanguageType"), QStringLiteral("1")));
        TQ_AppManager::getInstance()->setLanguage(1);
        // Static, so it counts for dialogs made later in the run, also those that the linkage page
        // opens itself.
        TQ_EmailSetDlg::setTimings(fastTimings());
        // The second number of a key is the byte offset in the record: 576 holds the port, 580 the
        // choice of security, and the texts sit in fields of 64 bytes. Offsets 384 to 511 and 649
        // to 655 are shown in no edit; they are filled so that the save test can prove they travel
        // back unchanged.
        const Fields mail = {{{369, 0}, textBytes("smtp.example.test")},
                             {{369, 64}, textBytes("alarm.sender")},
                             {{369, 128}, textBytes("s3cret")},
                             {{369, 192}, textBytes("cam@example.test")},
                             {{369, 256}, textBytes("one@example.test")},
                             {{369, 320}, textBytes("two@example.test")},
                             {{369, 384}, pattern(128, 0x11)},
                             {{369, 512}, textBytes("Alarm")},
                             {{369, 576}, le32Bytes(465)},
                             {{369, 580}, le32Bytes(1)},
                             {{369, 584}, textBytes("Motion seen")},
                             {{369, 649}, {1}},
                             {{369, 650}, pattern(6, 0x61)}};
        // The security box has three items, 0 to 2, so the 3 at offset 580 is a value that no item
        // can show.
        const Fields odd = {{{369, 0}, textBytes("mail.odd.test")}, {{369, 580}, le32Bytes(3)}};
        // Same layout of key and offset. The port is at 320, and the eight bytes from 324 on are
        // filled because no edit shows them.
        const Fields ftp = {{{353, 0}, textBytes("ftp.example.test")},
                            {{353, 64}, textBytes("uploader")},
                            {{353, 128}, textBytes("ftp-pass")},
                            {{353, 192}, textBytes("/alarms/cam")},
                            {{353, 320}, le32Bytes(2121)},
                            {{353, 324}, pattern(8, 0x33)}};
        std::string error;
        const auto camera = testsupport::CameraBuilder().fps(5).user("admin", "alarm-admin");
        // The list is in the order of the enum. A device added in the middle needs its name at the
        // same place there.
        QVERIFY2(emu.start({camera.name("mail").fields(mail), camera.name("plain"), camera.name("odd").fields(odd),
                            camera.name("ftp").fields(ftp), camera.name("away")},
                           &error),
                 error.c_str());
        // Taken away before its camera is registered, so the device receives no command in the
        // whole run. The offline test checks that its log is still empty.
        QVERIFY(dev(DevOffline)->setOnline(false));
        registry = TQ_DeviceManger::getInstance();
        for (int i = 0; i < DevCount; ++i)
            QVERIFY(cams[i] = addCamera(i));
        // The offline camera is left out, or this would wait for a login that cannot come.
        QVERIFY(waitUntil([&] {
            for (int i = 0; i < DevCount; ++i)
                if (i != DevOffline && !cams[i]->isOnline())
                    return false;
            return true;
        }));
    }

    // Runs before every test and before every data row. The tip is cleared because many tests wait
    // for the same texts, and one left over from the row before would end such a wait at once.
    void init()
    {
        for (int i = 0; i < DevCount; ++i)
            settle(cams[i], dev(i));
        clearTip();
    }

    // ---- linkage page

    void theLinkageItemsAreFixed()
    {
        // The fixed lists need no camera, so a null one is enough here and in the other tests that
        // only set members.
        TQ_AS_LinkageAlarmWnd page(nullptr, nullptr);
        auto items = [](QComboBox *c) {
            QStringList out;
            for (int i = 0; i < c->count(); ++i)
                out << c->itemText(i);
            return out;
        };
        // Later tests choose by position and depend on this order: index 1 is 10 and index 2 is
        // 20. In the preset list the index equals the preset number, with "None" at 0.
        const QStringList times{"5", "10", "20", "30"};
        QCOMPARE(items(child<QComboBox>(&page, "comboBox_p2p_outputTime")), times);
        QCOMPARE(items(child<QComboBox>(&page, "comboBox_p2p_linkSpeakerTime")), times);
        QCOMPARE(items(child<QComboBox>(&page, "comboBox_p2p_presetBit")),
                 (QStringList{"None", "1", "2", "3", "4", "5", "6", "7", "8"}));
        QCOMPARE(page.findChildren<QCheckBox *>().size(), 8);
        for (auto *c : page.findChildren<QComboBox *>())
            QVERIFY(!c->isEditable());
    }

    // The first three values are what the record holds, the next what the controls can show of
    // them. The last row is the interesting one: a value without an item must not be shown as
    // something it is not, and must not be lost either.
    void theLinkageSpreadShowsAndKeepsValues_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("preset");
        QTest::addColumn<int>("outputTime");
        QTest::addColumn<int>("speakerTime");
        QTest::addColumn<int>("trigger");
        QTest::addColumn<QString>("presetShown");
        QTest::addColumn<QString>("outputShown");
        QTest::addColumn<QString>("speakerShown");
        QTest::addColumn<bool>("combination");
        QTest::newRow("every value has its item") << 1 << 5 << 20 << 10 << 1 << "5"
                                                  << "20"
                                                  << "10" << true;
        QTest::newRow("flag 0, preset none") << 0 << 0 << 30 << 30 << 0 << "None"
                                             << "30"
                                             << "30" << false;
        // Values no item shows: the items keep what a new page shows.
        QTest::newRow("flag 3, preset 12, times 15 and 0, trigger 2") << 3 << 12 << 15 << 0 << 2 << "None"
                                                                      << "5"
                                                                      << "5" << false;
    }

    // Follows values through the page in both directions: members to controls with updateTheUI,
    // controls to members with getUIInput. In between nothing is touched at first, then the user's
    // choices are played.
    void theLinkageSpreadShowsAndKeepsValues()
    {
        QFETCH(int, flag);
        QFETCH(int, preset);
        QFETCH(int, outputTime);
        QFETCH(int, speakerTime);
        QFETCH(int, trigger);
        QFETCH(QString, presetShown);
        QFETCH(QString, outputShown);
        QFETCH(QString, speakerShown);
        QFETCH(bool, combination);
        TQ_AS_LinkageAlarmWnd page(nullptr, nullptr);
        // The dialog's first spread: a zeroed record.
        page.m_presetNumber = 0;
        page.m_outputTime = 0;
        page.m_speakerTime = 0;
        // No time item stands for 0, so this pass leaves the boxes on their first item, "5". The
        // second pass with 15 finds no item either, which is why "5" is still expected.
        page.updateTheUI();
        // The page holds plain yes or no here, so a flag of 3 is reduced to true before it reaches
        // the controls.
        page.m_picToFTP = flag != 0;
        page.m_presetOn = preset != 0;
        page.m_presetNumber = preset;
        page.m_outputTime = outputTime;
        page.m_speakerTime = speakerTime;
        page.m_triggerMethod = trigger;
        page.updateTheUI();
        QCOMPARE(child<QCheckBox>(&page, "checkBox_p2p_pictureToFTP")->isChecked(), flag != 0);
        QCOMPARE(child<QCheckBox>(&page, "checkBox_p2p_linkagePresetBit")->isChecked(), preset != 0);
        QCOMPARE(child<QComboBox>(&page, "comboBox_p2p_presetBit")->currentText(), presetShown);
        QCOMPARE(child<QComboBox>(&page, "comboBox_p2p_outputTime")->currentText(), outputShown);
        QCOMPARE(child<QComboBox>(&page, "comboBox_p2p_linkSpeakerTime")->currentText(), speakerShown);
        // Only trigger 1 selects the combination button. 0 and 2 both show the other one, although
        // the 2 is kept in the member.
        QCOMPARE(child<QRadioButton>(&page, "radioButton_p2p_combinationTrigger")->isChecked(), combination);
        QCOMPARE(child<QRadioButton>(&page, "radioButton_p2p_aloneTrigger")->isChecked(), !combination);

        // Gathered unchanged, every value goes back as received.
        page.getUIInput();
        QCOMPARE(page.m_picToFTP, flag != 0);
        QCOMPARE(page.m_presetNumber, preset);
        QCOMPARE(page.m_outputTime, outputTime);
        QCOMPARE(page.m_speakerTime, speakerTime);
        QCOMPARE(page.m_triggerMethod, trigger);

        // The user's choices are applied.
        auto choose = [&](const char *name, int index) {
            auto *c = child<QComboBox>(&page, name);
            c->setCurrentIndex(index);
            emit c->activated(index);
        };
        choose("comboBox_p2p_presetBit", 3);
        choose("comboBox_p2p_outputTime", 2);
        choose("comboBox_p2p_linkSpeakerTime", 1);
        // Needed for the row that starts without a preset, where the box is still unchecked.
        child<QCheckBox>(&page, "checkBox_p2p_linkagePresetBit")->setChecked(true);
        QTest::mouseClick(child<QRadioButton>(&page, "radioButton_p2p_combinationTrigger"), Qt::LeftButton);
        page.getUIInput();
        QCOMPARE(page.m_presetNumber, 3);
        QCOMPARE(page.m_outputTime, 20);
        QCOMPARE(page.m_speakerTime, 10);
        QCOMPARE(page.m_triggerMethod, 1);
        // The other button must give 0, also in the row that came in with trigger 2: once the user
        // has clicked, the received value is no longer kept.
        QTest::mouseClick(child<QRadioButton>(&page, "radioButton_p2p_aloneTrigger"), Qt::LeftButton);
        page.getUIInput();
        QCOMPARE(page.m_triggerMethod, 0);
    }

    void uncheckingThePresetPutsNoneBackAtOnce()
    {
        TQ_AS_LinkageAlarmWnd page(nullptr, nullptr);
        page.show();
        page.m_presetOn = true;
        page.m_presetNumber = 12; // kept until the box is unchecked
        page.updateTheUI();
        auto *box = child<QCheckBox>(&page, "checkBox_p2p_linkagePresetBit");
        auto *combo = child<QComboBox>(&page, "comboBox_p2p_presetBit");
        // Moves the box to "4" without playing a user's choice, so there is a visible entry for
        // the uncheck to put back.
        combo->setCurrentIndex(4);
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!box->isChecked());
        QCOMPARE(combo->currentText(), QStringLiteral("None"));
        // Checked before any gather: the click itself sets the member to 0, and with it the kept
        // 12 is gone.
        QCOMPARE(page.m_presetNumber, 0);
        // Checked again without a choice: "None", which saves 0.
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(combo->currentText(), QStringLiteral("None"));
        page.getUIInput();
        // A checked box with number 0 is a valid outcome here. The two members are independent,
        // and "None" wins over the checkbox in the number.
        QVERIFY(page.m_presetOn);
        QCOMPARE(page.m_presetNumber, 0);
    }

    void theStartingValuesComeFromTheCachedAlarmRecord()
    {
        TQ_AlarmInfo a;
        a.mailPicture = 1;
        // Not 0 or 1 on purpose: any value but zero has to count as on. The fields not set here,
        // FTP picture and card video, stay 0 and must read as off.
        a.ftpVideo = 7;
        a.cardPicture = 1;
        a.outputOn = 1;
        a.outputTime = 20;
        a.preset = 3;
        // Trigger and speaker get values that differ from what a new page holds, so taking them
        // over by mistake would show below.
        a.trigger = 0;
        a.speakerOn = 1;
        a.speakerTime = 10;
        // Puts the record into the camera's cache without asking the device. The page reads it
        // while it is being built, so this has to come first.
        QVERIFY(cams[DevPlain]->setCachedReply(TQ_Msg::Alarm, a.encode()));
        TQ_AS_LinkageAlarmWnd page(cams[DevPlain], nullptr);
        QVERIFY(page.m_picToEmail && page.m_videoToFTP && page.m_picToCard && page.m_ioOutput);
        QVERIFY(!page.m_picToFTP && !page.m_videoToCard);
        QCOMPARE(page.m_outputTime, 20);
        QVERIFY(page.m_presetOn);
        QCOMPARE(page.m_presetNumber, 3);
        // Trigger and speaker keep their starting values.
        QCOMPARE(page.m_triggerMethod, 1);
        QVERIFY(!page.m_speakerOn);
        QCOMPARE(page.m_speakerTime, 0);
        QCOMPARE(child<QComboBox>(&page, "comboBox_p2p_presetBit")->currentText(), QStringLiteral("3"));
        QVERIFY(child<QRadioButton>(&page, "radioButton_p2p_combinationTrigger")->isChecked());
        QVERIFY(!child<QCheckBox>(&page, "checkBox_p2p_linkageSpearker")->isChecked());
    }

    // The FTP row has no expected text because that dialog shows only what is cached and does not
    // ask the camera when it opens. The e-mail row expects the server of initTestCase, so it has
    // to run before the tests that save another one.
    void theLinkageButtonsOpenTheirDialogsModally_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<int>("device");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        QTest::newRow("e-mail") << "pushButton_p2p_EmailSet"
                                << "TQ_EmailSetDlg" << int(DevMail) << "lineEdit_p2p_server"
                                << "smtp.example.test";
        QTest::newRow("FTP") << "pushButton_p2p_FTPSet"
                             << "TQ_FTPSetDlg" << int(DevFtp) << "lineEdit_p2p_ftpServer" << QString();
    }

    // The press runs a modal dialog and does not return until the dialog is closed. A timer
    // started before it fires inside the dialog's own event loop, notes what it sees and closes
    // the dialog. Without that the test would hang.
    void theLinkageButtonsOpenTheirDialogsModally()
    {
        QFETCH(QString, button);
        QFETCH(QString, dialogClass);
        QFETCH(int, device);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        TQ_AS_LinkageAlarmWnd page(cams[device], nullptr);
        page.show();
        // Values a new page would not show, so a page that was reset or read again by the dialog
        // is noticed at the end.
        page.m_outputTime = 30;
        page.m_picToFTP = true;
        page.updateTheUI();
        QString seenClass, seenText;
        bool modal = false;
        QWidget *seenParent = nullptr;
        QTimer poll;
        poll.setInterval(20);
        QElapsedTimer since;
        since.start();
        connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto *edit = child<QLineEdit>(dialog, qPrintable(field));
            // Waits for the camera's answer for up to five seconds. After that the dialog is noted
            // and closed all the same, so a missing answer ends in a failed comparison and not in
            // an endless wait.
            if (!shown.isEmpty() && (!edit || edit->text() != shown) && since.elapsed() < 5000)
                return; // the e-mail dialog asks the camera
            seenClass = QString::fromLatin1(dialog->metaObject()->className());
            seenText = edit ? edit->text() : QString();
            seenParent = dialog->parentWidget();
            modal = dialog->isModal();
            // Ends the dialog's event loop; only then does the mouse press below return.
            dialog->reject();
        });
        poll.start();
        // The dialog runs on the press, before the release.
        QTest::mousePress(child<QPushButton>(&page, qPrintable(button)), Qt::LeftButton);
        poll.stop();
        QTest::mouseRelease(child<QPushButton>(&page, qPrintable(button)), Qt::LeftButton);
        QCOMPARE(seenClass, dialogClass);
        QVERIFY(modal);
        QCOMPARE(seenParent, static_cast<QWidget *>(&page));
        if (!shown.isEmpty())
            QCOMPARE(seenText, shown);
        // The page is as it was.
        QCOMPARE(child<QComboBox>(&page, "comboBox_p2p_outputTime")->currentText(), QStringLiteral("30"));
        QVERIFY(child<QCheckBox>(&page, "checkBox_p2p_pictureToFTP")->isChecked());
        QCOMPARE(page.m_outputTime, 30);
    }

    // ---- alarm time page

    void theAlarmTimeButtonsChangeOnlyTheCells()
    {
        // The week is 7 days of 96 quarter hours, 672 bits in 21 words of 32. Day d and slot s
        // live in word 3 * d + s / 32 at bit s % 32. The grid holds cells, and the words change
        // only in getRecordData.
        TQ_AS_AlarmTimeWnd page(nullptr, nullptr);
        page.show();
        page.m_schedule[0] = 1;
        page.updateTheUI();
        PlanRecordWgt *grid = page.grid();
        int armed = 0;
        for (int d = 0; d < PlanRecordWgt::kDays; ++d)
            for (int s = 0; s < PlanRecordWgt::kSlots; ++s)
                armed += grid->cell(d, s);
        QCOMPARE(armed, 1);
        QCOMPARE(grid->cell(0, 0), 1); // Sunday 00:00 to 00:15

        press(child<QPushButton>(&page, "pushButton_p2p_allTime"));
        // The last cell of the week: day 6, slot 95.
        QCOMPARE(grid->cell(6, 95), 1);
        QCOMPARE(page.m_schedule[0], 1u); // nothing reaches the words before the gather
        QCOMPARE(page.m_schedule[20], 0u);
        page.getRecordData();
        for (std::uint32_t w : page.m_schedule)
            QCOMPARE(w, 0xFFFFFFFFu);

        press(child<QPushButton>(&page, "pushButton_p2p_clearTime"));
        // Clearing empties the cells at once, but the words keep the full week until they are
        // gathered.
        QCOMPARE(page.m_schedule[5], 0xFFFFFFFFu);
        page.getRecordData();
        for (std::uint32_t w : page.m_schedule)
            QCOMPARE(w, 0u);

        // A spread replaces the cells again.
        press(child<QPushButton>(&page, "pushButton_p2p_allTime"));
        std::memset(page.m_schedule, 0, sizeof page.m_schedule);
        page.m_schedule[4] = 0x80000000u; // Monday, slot 32 + 31 = 63: 15:45
        page.updateTheUI();
        QCOMPARE(grid->cell(1, 63), 1);
        // The grid was full before. That Sunday's first cell is empty now shows that updateTheUI
        // sets cells to 0 as well as to 1.
        QCOMPARE(grid->cell(0, 0), 0);
    }

    void cellsDrawnWithTheMouseReachTheWords()
    {
        TQ_AS_AlarmTimeWnd page(nullptr, nullptr);
        page.resize(900, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        PlanRecordWgt *grid = page.grid();
        grid->repaint();
        // Tuesday, 08:00 to 09:00: slots 32 to 35.
        const QPoint from = grid->cellRect(2, 32).topLeft();
        // The far corner of slot 35 and the near corner of slot 32 are used, so the drag covers
        // four whole cells in one row and does not depend on the size of a cell.
        const QPoint to = grid->cellRect(2, 35).bottomRight();
        QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, from);
        // The move names no button as its cause but carries the held left one, as a real drag
        // does.
        QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &move);
        QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, to);
        page.getRecordData();
        QCOMPARE(page.m_schedule[7], 0x0000000Fu); // word 3*2 + 1, bits 0 to 3
        for (int w = 0; w < 21; ++w)
            if (w != 7)
                QCOMPARE(page.m_schedule[w], 0u);
    }

    // ---- both pages in the alarm settings dialog

    void theDialogSpreadsAndSavesTheLinkage_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("preset");
        QTest::addColumn<int>("outputTime");
        QTest::addColumn<int>("speakerTime");
        QTest::addColumn<int>("trigger");
        QTest::newRow("flags 0, preset 0") << 0 << 0 << 10 << 20 << 1;
        QTest::newRow("flags 3, preset 5") << 3 << 5 << 30 << 5 << 0;
        QTest::newRow("preset 12, output 15, speaker 0, trigger 2") << 3 << 12 << 15 << 0 << 2;
    }

    // The way of a record in full: stored on the device, fetched by the dialog, spread over the
    // two pages, gathered by Save and sent back. The sent bytes are then decoded and compared
    // field by field.
    void theDialogSpreadsAndSavesTheLinkage()
    {
        QFETCH(int, flag);
        QFETCH(int, preset);
        QFETCH(int, outputTime);
        QFETCH(int, speakerTime);
        QFETCH(int, trigger);
        TQ_AlarmInfo a;
        a.mailPicture = flag;
        a.ftpPicture = flag;
        a.ftpVideo = flag;
        a.cardPicture = flag;
        a.cardVideo = flag;
        a.outputOn = flag;
        a.preset = preset;
        a.outputTime = static_cast<std::uint8_t>(outputTime);
        a.speakerOn = 1;
        a.speakerTime = static_cast<std::uint8_t>(speakerTime);
        a.trigger = static_cast<std::uint8_t>(trigger);
        a.schedule[0] = 1;
        const QByteArray bytes = a.encode();
        // Must happen before the dialog is made, because the dialog fetches the record from the
        // device.
        QVERIFY(dev(DevPlain)->records().put(TQ_Msg::Alarm, std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
        TQ_DeviceAlarmSetDlg dialog(cams[DevPlain], nullptr);
        dialog.show();
        // First the dialog must hold the record, then the queued spread must have run. Reading the
        // controls after the first wait alone could still find the starting values.
        QVERIFY(waitUntil([&] { return dialog.record().encode() == bytes; }));
        QVERIFY(waitForQueued(&dialog)); // the queued spread
        TQ_AS_LinkageAlarmWnd *page = dialog.linkagePage();
        QVERIFY(page && page->parentWidget() == child<QWidget>(&dialog, "tab_5"));
        QVERIFY(dialog.alarmTimePage() && dialog.alarmTimePage()->parentWidget() == child<QWidget>(&dialog, "tab_6"));
        QCOMPARE(child<QCheckBox>(page, "checkBox_p2p_PictureToEmail")->isChecked(), flag != 0);
        QCOMPARE(child<QCheckBox>(page, "checkBox_p2p_linkagePresetBit")->isChecked(), preset != 0);
        QVERIFY(child<QCheckBox>(page, "checkBox_p2p_linkageSpearker")->isChecked());
        // Only Sunday 00:00 to 00:15 is armed.
        int armed = 0;
        for (int d = 0; d < PlanRecordWgt::kDays; ++d)
            for (int s = 0; s < PlanRecordWgt::kSlots; ++s)
                armed += dialog.alarmTimePage()->grid()->cell(d, s);
        QCOMPARE(armed, 1);
        QCOMPARE(dialog.alarmTimePage()->grid()->cell(0, 0), 1);

        // Marked just before the press, so the wait cannot be satisfied by a set that an earlier
        // row has sent.
        std::size_t before = mark(DevPlain);
        press(child<QPushButton>(&dialog, "pushButton_save"));
        QVERIFY(waitUntil([&] { return !sent(DevPlain, TQ_Msg::SetAlarm, before).empty(); }));
        TQ_AlarmInfo saved;
        // Decodes the first set after the mark into saved. It reads before by reference, so it
        // follows when the mark is moved for the second save. Call it only after the wait for a
        // set, as front() needs a non-empty list.
        auto decodeSent = [&] {
            const auto set = sent(DevPlain, TQ_Msg::SetAlarm, before).front();
            return TQ_AlarmInfo::decode(reinterpret_cast<const char *>(set.data()), static_cast<int>(set.size()),
                                        &saved);
        };
        QVERIFY(decodeSent());
        // A checkbox knows only yes and no, so a flag that came in as 3 goes back as 1. The
        // numbers behind the boxes and buttons are treated differently and keep what was received.
        const int savedFlag = flag != 0 ? 1 : 0;
        for (std::int32_t f :
             {saved.mailPicture, saved.ftpPicture, saved.ftpVideo, saved.cardPicture, saved.cardVideo, saved.outputOn})
            QCOMPARE(int(f), savedFlag);
        // Values no item shows go back as received.
        QCOMPARE(int(saved.preset), preset);
        QCOMPARE(int(saved.outputTime), outputTime);
        QCOMPARE(int(saved.speakerTime), speakerTime);
        QCOMPARE(int(saved.trigger), trigger);
        QCOMPARE(int(saved.speakerOn), 1);
        QCOMPARE(saved.schedule[0], 1u);
        for (int w = 1; w < 21; ++w)
            QCOMPARE(saved.schedule[static_cast<std::size_t>(w)], 0u);

        // The user's changes are applied.
        auto *output = child<QComboBox>(page, "comboBox_p2p_outputTime");
        // Index 2 is the item "20". The choice is again reported by hand, as in the test of the
        // page alone.
        output->setCurrentIndex(2);
        emit output->activated(2);
        QTest::mouseClick(child<QRadioButton>(page, "radioButton_p2p_combinationTrigger"), Qt::LeftButton);
        QTest::mouseClick(child<QCheckBox>(page, "checkBox_p2p_videoToFTP"), Qt::LeftButton);
        before = mark(DevPlain);
        press(child<QPushButton>(&dialog, "pushButton_save"));
        QVERIFY(waitUntil([&] { return !sent(DevPlain, TQ_Msg::SetAlarm, before).empty(); }));
        QVERIFY(decodeSent());
        QCOMPARE(int(saved.outputTime), 20);
        QCOMPARE(int(saved.trigger), 1);
        // The click turns the box over, so the expected value is the opposite of the one the row
        // began with.
        QCOMPARE(int(saved.ftpVideo), flag != 0 ? 0 : 1);
        // Not touched by the user, so it still has to be the received value, even if it has no
        // item.
        QCOMPARE(int(saved.preset), preset);
        QCOMPARE(int(saved.speakerTime), speakerTime);
    }

    void theDialogSavesAndRefreshesTheAlarmTime()
    {
        TQ_AlarmInfo a;
        a.schedule[0] = 1;
        const QByteArray bytes = a.encode();
        QVERIFY(dev(DevPlain)->records().put(TQ_Msg::Alarm, std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
        TQ_DeviceAlarmSetDlg dialog(cams[DevPlain], nullptr);
        dialog.show();
        QVERIFY(waitUntil([&] { return dialog.record().encode() == bytes; }));
        QVERIFY(waitForQueued(&dialog)); // the queued spread
        TQ_AS_AlarmTimeWnd *page = dialog.alarmTimePage();
        const struct {
            const char *button;
            std::uint32_t word;
        } steps[] = {{"pushButton_p2p_allTime", 0xFFFFFFFFu}, {"pushButton_p2p_clearTime", 0u}};
        // The record on the device is put back after each step, so both begin with the same week
        // and the same word 0.
        for (const auto &step : steps) {
            press(child<QPushButton>(page, step.button));
            QCOMPARE(dialog.record().schedule[0], 1u); // only Save gathers
            const std::size_t before = mark(DevPlain);
            press(child<QPushButton>(&dialog, "pushButton_save"));
            QVERIFY(waitUntil([&] { return !sent(DevPlain, TQ_Msg::SetAlarm, before).empty(); }));
            // The device logs a set before it stores it.
            QVERIFY(waitUntil([&] {
                return static_cast<std::uint32_t>(
                           le32(dev(DevPlain)->records().get(TQ_Msg::Alarm), TQ_AlarmInfo::OffSchedule)) == step.word;
            }));
            const auto stored = dev(DevPlain)->records().get(TQ_Msg::Alarm);
            for (int w = 0; w < 21; ++w)
                QCOMPARE(static_cast<std::uint32_t>(le32(stored, TQ_AlarmInfo::OffSchedule + 4 * w)), step.word);
            // Back to the camera's week for the next step.
            QVERIFY(dev(DevPlain)->records().put(TQ_Msg::Alarm, std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
            press(child<QPushButton>(&dialog, "pushButton_refresh"));
            // Two cells are needed to recognise the fetched week. After "all" the second one must
            // have gone out, and after "clear" the first one must have come back; a single cell
            // would already be right in one of the steps.
            QVERIFY(waitUntil([&] { return page->grid()->cell(0, 0) == 1 && page->grid()->cell(3, 40) == 0; }));
        }
    }

    // ---- e-mail dialog

    void theEmailDialogShowsTheCamerasRecord()
    {
        // This test expects the texts of initTestCase and therefore has to stay in front of the
        // tests that save to the same camera.
        const std::size_t before = mark(DevMail);
        TQ_EmailSetDlg dialog(cams[DevMail], nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Email Setting"));
        // Waits for this dialog's own request: the log also holds earlier tests'.
        QVERIFY(waitUntil([&] { return !sent(DevMail, TQ_Msg::GetEmail, before).empty(); }));
        waitForEmailRecord(dialog, DevMail);
        const struct {
            const char *edit;
            const char *text;
        } fields[] = {{"lineEdit_p2p_account", "alarm.sender"},         {"lineEdit_p2p_password", "s3cret"},
                      {"lineEdit_p2p_senderEmail", "cam@example.test"}, {"lineEdit_p2p_receiver1", "one@example.test"},
                      {"lineEdit_p2p_receiver2", "two@example.test"},   {"lineEdit_p2p_emailTopic", "Alarm"},
                      {"lineEdit_p2p_content", "Motion seen"},          {"lineEdit_p2p_serverPort", "465"}};
        for (const auto &f : fields)
            QCOMPARE(child<QLineEdit>(&dialog, f.edit)->text(), QString::fromUtf8(f.text));
        // The record holds 1, which is the index of the item shown. The labels are compared
        // exactly as the dialog spells them.
        QCOMPARE(child<QComboBox>(&dialog, "comboBox_p2p_authorType")->currentText(), QStringLiteral("SSL/TSL"));
        QCOMPARE(child<QComboBox>(&dialog, "comboBox_p2p_authorType")->count(), 3);
        QCOMPARE(child<QComboBox>(&dialog, "comboBox_p2p_authorType")->itemText(2), QStringLiteral("STARTLS"));
        // The password starts hidden; the author choice is never shown.
        QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_p2p_password")->echoMode(), QLineEdit::Password);
        dialog.show();
        // A child of a hidden window counts as not visible whatever its own state is, so this
        // check means something only after show().
        for (const char *hidden :
             {"label_p2p_openEmailAuthor", "radioButton_p2p_author_open", "radioButton_p2p_author_close"})
            QVERIFY2(!child<QWidget>(&dialog, hidden)->isVisible(), hidden);
        QVERIFY(child<QPushButton>(&dialog, "pushButton_p2p_testEmail")->isVisible());
        press(child<QPushButton>(&dialog, "pushButton_showpwd"));
        QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_p2p_password")->echoMode(), QLineEdit::Normal);
    }

    void aCameraWithoutTheTestShowsNoTestButton()
    {
        TQ_EmailSetDlg dialog(cams[DevPlain], nullptr);
        showMail(dialog, DevPlain);
        // Checked after the dialog is shown and its record has arrived, so the button is missing
        // for this camera and not merely because it is still too early.
        QVERIFY(!child<QPushButton>(&dialog, "pushButton_p2p_testEmail")->isVisible());
    }

    // Changes some fields, leaves others alone, and compares the stored record piece by piece. The
    // bytes that have no control must come back as they were received, since the camera takes a
    // whole record and not single fields.
    void saveSendsTheFormAndKeepsTheOtherBytes()
    {
        TQ_EmailSetDlg dialog(cams[DevMail], nullptr);
        showMail(dialog, DevMail);
        // Copied before the save, because afterwards the device holds the new record.
        const auto received = dev(DevMail)->records().get(TQ_Msg::Email);
        child<QLineEdit>(&dialog, "lineEdit_p2p_server")->setText(QStringLiteral("smtp.changed.test"));
        child<QLineEdit>(&dialog, "lineEdit_p2p_account")->setText(QStringLiteral("new.account"));
        child<QLineEdit>(&dialog, "lineEdit_p2p_serverPort")->setText(QStringLiteral("587"));
        // An emptied edit must clear the field, so that no old address is left in the record.
        child<QLineEdit>(&dialog, "lineEdit_p2p_receiver2")->setText(QString());
        // The text has a dash outside ASCII, which takes three bytes in UTF-8. It has to come back
        // whole.
        child<QLineEdit>(&dialog, "lineEdit_p2p_content")->setText(QStringLiteral("Bewegung erkannt – Kamera 1"));
        child<QComboBox>(&dialog, "comboBox_p2p_authorType")->setCurrentIndex(2);
        const std::size_t before = mark(DevMail);
        press(child<QPushButton>(&dialog, "pushButton_p2p_save"));
        // The success tip belongs to the device's answer, so the record is read only after this
        // wait.
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Set E-mail information succeed!"); }));
        const auto set = sent(DevMail, TQ_Msg::SetEmail, before);
        QCOMPARE(set.size(), std::size_t(1));
        const auto stored = dev(DevMail)->records().get(TQ_Msg::Email);
        // The device stores what it was sent, byte for byte, so the checks below on the stored
        // record also hold for the command.
        QCOMPARE(stored, set.front());
        QCOMPARE(textAt(stored, 0, 64), QStringLiteral("smtp.changed.test"));
        QCOMPARE(textAt(stored, 64, 64), QStringLiteral("new.account"));
        QCOMPARE(textAt(stored, 128, 64), QStringLiteral("s3cret"));
        QCOMPARE(textAt(stored, 192, 64), QStringLiteral("cam@example.test"));
        QCOMPARE(textAt(stored, 256, 64), QStringLiteral("one@example.test"));
        QCOMPARE(textAt(stored, 320, 64), QString());
        QCOMPARE(textAt(stored, 512, 64), QStringLiteral("Alarm"));
        QCOMPARE(textAt(stored, 584, 64), QStringLiteral("Bewegung erkannt – Kamera 1"));
        QCOMPARE(slice(stored, 576, 4), le32Bytes(587));
        QCOMPARE(slice(stored, 580, 4), le32Bytes(2));
        QCOMPARE(int(stored[648]), 0); // a save, not a test
        QCOMPARE(int(stored[649]), int(received[649]));
        // Bytes 384 to 511 and 650 to 655 have no edit; like byte 649 they are compared with the
        // copy taken before the save.
        QCOMPARE(slice(stored, 384, 128), slice(received, 384, 128));
        QCOMPARE(slice(stored, 650, 6), slice(received, 650, 6));

        // From here the device answers sets of this type with a failure. It is shared by all mail
        // tests, so the setting is taken back at the end.
        QVERIFY(dev(DevMail)->failSets(TQ_Msg::SetEmail));
        clearTip();
        press(child<QPushButton>(&dialog, "pushButton_p2p_save"));
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Set E-mail information failed!"); }));
        QVERIFY(dev(DevMail)->failSets(0));
    }

    // The rows sit on both sides of each limit: 31 or 32 characters for the account, 20 or 21 for
    // the password, ports 1 to 65535. A port that is empty or 0 is refused only when a server is
    // given. The last two rows count bytes: a 64 byte field leaves 63 beside its terminator, which
    // is 21 characters of three bytes, while 22 need 66.
    void saveChecksTheFormFirst_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("tip"); // empty: sent

        // The tip also tells whether a command is expected: only the success text begins with "Set
        // E-mail", and a refused form sends nothing.
        const QString ok = QStringLiteral("Set E-mail information succeed!");
        const QString portTip = QStringLiteral("Please input valid E-mail Server port!");
        QTest::newRow("31 characters") << QString(31, 'a') << QString(20, 'p') << "25"
                                       << "smtp.test" << ok;
        QTest::newRow("32 characters") << QString(32, 'a') << "pw"
                                       << "25"
                                       << "smtp.test"
                                       << "The username exceeds the maximum number of characters!";
        QTest::newRow("password of 21") << "me" << QString(21, 'p') << "25"
                                        << "smtp.test"
                                        << "The password exceeds the maximum number of characters!";
        QTest::newRow("quote in account") << "o'neil"
                                          << "pw"
                                          << "25"
                                          << "smtp.test"
                                          << "The username cannot contain charracter:'  &";
        QTest::newRow("ampersand in password") << "me"
                                               << "a&b"
                                               << "25"
                                               << "smtp.test"
                                               << "The password cannot contain charracter:'  &";
        QTest::newRow("letters in the port") << "me"
                                             << "pw"
                                             << "21a"
                                             << "smtp.test" << portTip;
        QTest::newRow("port 0") << "me"
                                << "pw"
                                << "0"
                                << "smtp.test" << portTip;
        QTest::newRow("port 65536") << "me"
                                    << "pw"
                                    << "65536"
                                    << "smtp.test" << portTip;
        QTest::newRow("beyond 32 bits") << "me"
                                        << "pw"
                                        << "99999999999"
                                        << "smtp.test" << portTip;
        QTest::newRow("no port with a server") << "me"
                                               << "pw"
                                               << ""
                                               << "smtp.test" << portTip;
        QTest::newRow("nothing configured") << ""
                                            << ""
                                            << ""
                                            << "" << ok;
        QTest::newRow("port 0 and no server") << ""
                                              << ""
                                              << "0"
                                              << "" << ok;
        QTest::newRow("port 65535") << "me"
                                    << "pw"
                                    << "65535"
                                    << "smtp.test" << ok;
        // 21 three-byte characters: 63 bytes fit, 22 do not.
        QTest::newRow("63 bytes") << "me"
                                  << "pw"
                                  << "25" << QString(21, QChar(0x6f22)) << ok;
        QTest::newRow("66 bytes") << "me"
                                  << "pw"
                                  << "25" << QString(22, QChar(0x6f22)) << "The text is too long: at most 63 bytes.";
    }

    // Replaces all four checked edits after the record has arrived, so a refusal can come only
    // from the row's own values.
    void saveChecksTheFormFirst()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, port);
        QFETCH(QString, server);
        QFETCH(QString, tip);
        TQ_EmailSetDlg dialog(cams[DevMail], nullptr);
        showMail(dialog, DevMail);
        child<QLineEdit>(&dialog, "lineEdit_p2p_account")->setText(account);
        child<QLineEdit>(&dialog, "lineEdit_p2p_password")->setText(password);
        child<QLineEdit>(&dialog, "lineEdit_p2p_serverPort")->setText(port);
        child<QLineEdit>(&dialog, "lineEdit_p2p_server")->setText(server);
        const std::size_t before = mark(DevMail);
        clearTip();
        press(child<QPushButton>(&dialog, "pushButton_p2p_save"));
        // Waits even for refusals, because the success tip comes only with the camera's answer. On
        // failure the tip that was seen is printed.
        QVERIFY2(waitUntil([&] { return lastTip() == tip; }), qPrintable(lastTip()));
        const auto set = sent(DevMail, TQ_Msg::SetEmail, before);
        QCOMPARE(set.size(), std::size_t(tip.startsWith("Set E-mail") ? 1 : 0));
        // Both an empty port and a typed 0 are sent as the number 0.
        if (!set.empty() && (port.isEmpty() || port == "0"))
            QCOMPARE(slice(set.front(), 576, 4), le32Bytes(0));
    }

    void anOfflineCameraTakesNoSave()
    {
        TQ_EmailSetDlg dialog(cams[DevOffline], nullptr);
        dialog.show();
        press(child<QPushButton>(&dialog, "pushButton_p2p_save"));
        // Read without a wait: the dialog decides by itself that the camera is offline, and no
        // reply is involved.
        QCOMPARE(lastTip(), QStringLiteral("Camera is offline"));
        TQ_FTPSetDlg ftp(cams[DevOffline], nullptr);
        ftp.show();
        for (const char *button : {"pushButton_p2p_refresh", "pushButton_p2p_save"}) {
            // Both buttons give the same text, so the first tip must go before the second button
            // is tried.
            clearTip();
            press(child<QPushButton>(&ftp, button));
            QCOMPARE(lastTip(), QStringLiteral("Camera is offline"));
        }
        QVERIFY(dev(DevOffline)->commands().empty());
    }

    void aReceivedSecurityNoItemShowsIsKept()
    {
        TQ_EmailSetDlg dialog(cams[DevOdd], nullptr);
        showMail(dialog, DevOdd);
        auto *security = child<QComboBox>(&dialog, "comboBox_p2p_authorType");
        // No item fits the received 3, so none is selected. A selected first item would look like
        // a setting the camera does not have.
        QCOMPARE(security->currentIndex(), -1);
        std::size_t before = mark(DevOdd);
        press(child<QPushButton>(&dialog, "pushButton_p2p_save"));
        QVERIFY(waitUntil([&] { return !sent(DevOdd, TQ_Msg::SetEmail, before).empty(); }));
        // Without a choice by the user the received 3 goes back and the missing selection is not
        // sent as a number.
        QCOMPARE(slice(sent(DevOdd, TQ_Msg::SetEmail, before).front(), 580, 4), le32Bytes(3));
        // A pick of the user goes out.
        security->setCurrentIndex(0);
        before = mark(DevOdd);
        press(child<QPushButton>(&dialog, "pushButton_p2p_save"));
        QVERIFY(waitUntil([&] { return !sent(DevOdd, TQ_Msg::SetEmail, before).empty(); }));
        QCOMPARE(slice(sent(DevOdd, TQ_Msg::SetEmail, before).front(), 580, 4), le32Bytes(0));
    }

    // Results 0 to 4 have texts of their own. 5 and 255 stand for the rest, which share one
    // general text.
    void theTestResultsHaveTheirTexts_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "Test E-mail succeed!";
        QTest::newRow("1") << 1 << "Test E-mail failed for error!";
        QTest::newRow("2") << 2 << "Test E-mail failed for connect error!";
        QTest::newRow("3") << 3 << "Test E-mail failed for authroize error!";
        QTest::newRow("4") << 4 << "Test E-mail failed for testing!";
        QTest::newRow("5") << 5 << "Test E-mail failed!";
        QTest::newRow("255") << 255 << "Test E-mail failed!";
    }

    void theTestResultsHaveTheirTexts()
    {
        QFETCH(int, result);
        QFETCH(QString, text);
        QCOMPARE(TQ_EmailSetDlg::testResultText(result), text);
        // The result shows in the open wait dialog, with a diagnostic line.
        TQ_EmailSetDlg dialog(cams[DevMail], nullptr);
        // Opened by hand, without a running test, so no timer can change or close it while the
        // results are fed in.
        dialog.showWaitingDlg(QStringLiteral("waiting"));
        // A lambda can serve as a message handler only if it captures nothing, so the list has to
        // be static. It is cleared because it lives on from row to row.
        static QStringList lines;
        lines.clear();
        DebugLinesOn debug("veldanor.config");
        // The handler that was active is kept and put back right after the call, or the test
        // framework's own output would end up in the list.
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { lines << m; });
        // All four bytes hold the result. The trace line has to contain 255 for the last row, so
        // one byte is read, and as an unsigned number.
        dialog.slot_recevieMsgCallBack(QString(), TQ_Msg::TestEmailReply, QByteArray(4, char(result)), cams[DevMail]);
        qInstallMessageHandler(previous);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(
            lines.front().startsWith(QStringLiteral("TQ_EmailSetDlg::slot_recevieMsgCallBack() 测试邮件回调，result=")),
            qPrintable(lines.front()));
        QVERIFY(lines.front().contains(QString::number(result)) && lines.front().contains(text));
        QVERIFY(dialog.waitDialog());
        QVERIFY(waitForQueued(&dialog)); // the queued change of the wait text
        const QString waitText = child<QLabel>(dialog.waitDialog(), "m_lableContent")->text();
        // Still running keeps the wait text; every other result replaces it.
        QCOMPARE(waitText, result == 4 ? QStringLiteral("waiting") : text);
    }

    // Follows one test from the press to the closing of its dialog, with a device that first
    // answers that it is still running.
    void aTestRunsUntilItsFinalResultInOneWaitDialog()
    {
        TQ_EmailSetDlg dialog(cams[DevMail], nullptr);
        showMail(dialog, DevMail, QStringLiteral("25"));
        // "Still running" for 5 s at a twentieth, then success.
        dev(DevMail)->setEmailTestState(0);
        dev(DevMail)->setEmailTestDuration(250);
        const std::size_t before = mark(DevMail);
        // Guarded pointers, because the dialog is destroyed during the wait. A different dialog
        // would add a second entry.
        QList<QPointer<ZELWaitDialog>> seen;
        QString finalText;
        bool shown = false;
        press(child<QPushButton>(&dialog, "pushButton_p2p_testEmail"));
        QVERIFY(dialog.waitDialog());
        QCOMPARE(child<QLabel>(dialog.waitDialog(), "m_lableContent")->text(),
                 QStringLiteral("Testing!\nTesting... Please wait a moment."));
        QVERIFY(dialog.waitDialog()->isModal());
        // While a dialog is open this only notes its text and goes on. It succeeds once the dialog
        // is gone, and only if the final text was seen before that.
        QVERIFY(waitUntil(
            [&] {
                if (ZELWaitDialog *w = dialog.waitDialog()) {
                    if (seen.isEmpty() || seen.last() != w)
                        seen << w;
                    const QString t = child<QLabel>(w, "m_lableContent")->text();
                    if (t == QStringLiteral("Test E-mail succeed!"))
                        shown = true;
                    finalText = t;
                    return false;
                }
                return shown;
            },
            3000));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(finalText, QStringLiteral("Test E-mail succeed!"));
        // The final text was seen in the open dialog, and the dialog then
        // closed. How long it stayed is not timed: a busy machine can see the
        // text late, which shortens what a poll measures.
        QVERIFY(shown);
        const auto set = sent(DevMail, TQ_Msg::SetEmail, before);
        QCOMPARE(set.size(), std::size_t(1));
        // This byte separates a test from a plain save, which sends 0 here. A test goes out as a
        // set of the whole form first.
        QCOMPARE(int(set.front()[648]), 1);
        // Asked again while it ran.
        QVERIFY(sent(DevMail, TQ_Msg::TestEmail, before).size() >= 2);
        dev(DevMail)->setEmailTestDuration(0);
    }

    void aGetReplyDuringATestKeepsItATest()
    {
        TQ_EmailSetDlg dialog(cams[DevMail], nullptr);
        showMail(dialog, DevMail, QStringLiteral("25"));
        // The device keeps quiet about the set, so the test can hand the dialog its replies itself
        // and in the order it needs.
        dev(DevMail)->refuseReplies(TQ_Msg::SetEmail);
        // Its test's result would come after this test ended, to the next
        // test's dialog of this camera, and end that one's wait early.
        dev(DevMail)->refuseReplies(TQ_Msg::TestEmail);
        const std::size_t before = mark(DevMail);
        press(child<QPushButton>(&dialog, "pushButton_p2p_testEmail"));
        QVERIFY(dialog.waitDialog());
        // A record saying "no test" arrives while the test waits for its set reply.
        QByteArray plain = cams[DevMail]->cachedReply(TQ_Msg::Email);
        plain[TQ_EmailInfo::OffAuthOn] = 0;
        // The cache gets the same bytes as the message below, so the two cannot disagree about the
        // mail record.
        QVERIFY(cams[DevMail]->setCachedReply(TQ_Msg::Email, plain));
        dialog.slot_recevieMsgCallBack(QString(), TQ_Msg::Email, plain, cams[DevMail]);
        // Four zero bytes report a successful set. The dialog may only now ask for the test's
        // result.
        dialog.slot_recevieMsgCallBack(QString(), TQ_Msg::SetEmailReply, QByteArray(4, '\0'), cams[DevMail]);
        // The question for the result is the proof that the dialog still knows it is running a
        // test, although the record in between said otherwise.
        QVERIFY(waitUntil([&] { return !sent(DevMail, TQ_Msg::TestEmail, before).empty(); }));
        dev(DevMail)->refuseReplies(0);
    }

    void withoutAnswerTheWaitDialogGivesUp()
    {
        TQ_EmailSetDlg dialog(cams[DevMail], nullptr);
        showMail(dialog, DevMail, QStringLiteral("25"));
        // The set is answered, but the question for the result is not, so only the give-up time
        // can end the wait.
        dev(DevMail)->refuseReplies(TQ_Msg::TestEmail);
        QElapsedTimer t;
        t.start();
        press(child<QPushButton>(&dialog, "pushButton_p2p_testEmail"));
        // The wait dialog stays through most of its time, as the clock
        // counts it: a pause can last longer than it asked for.
        while (t.elapsed() < 1300) {
            QVERIFY(dialog.waitDialog());
            testsupport::waitStep();
        }
        QVERIFY(waitUntil([&] { return !dialog.waitDialog(); }, 3000));
        // The lower limit lies 100 ms under the give-up time, which leaves room for a timer that
        // fires a little early; 5 percent of 1500 ms would be 75 ms.
        QVERIFY2(t.elapsed() >= 1400, qPrintable(QString::number(t.elapsed())));
        dev(DevMail)->refuseReplies(0);
    }

    void aSecondTestCancelsTheFirstsTimers()
    {
        TQ_EmailSetDlg dialog(cams[DevMail], nullptr);
        showMail(dialog, DevMail, QStringLiteral("25"));
        dev(DevMail)->refuseReplies(TQ_Msg::TestEmail);
        press(child<QPushButton>(&dialog, "pushButton_p2p_testEmail"));
        // Leaves the first test with 600 ms of its 1500. If its timers went on, they would close
        // the second test's dialog in the middle of the loop below.
        runFor(900);
        press(child<QPushButton>(&dialog, "pushButton_p2p_testEmail"));
        QElapsedTimer t;
        t.start();
        // A guarded pointer turns null when this very dialog is destroyed, so a replacement by a
        // third one would be noticed too.
        QPointer<ZELWaitDialog> second = dialog.waitDialog();
        QVERIFY(second);
        // The first test's give-up time passes in this while the second stays.
        while (t.elapsed() < 1300) {
            QVERIFY(second && dialog.waitDialog() == second);
            testsupport::waitStep();
        }
        QVERIFY(waitUntil([&] { return !second; }, 3000));
        dev(DevMail)->refuseReplies(0);
    }

    void aTestWithABadPortOpensNoWaitDialog()
    {
        TQ_EmailSetDlg dialog(cams[DevMail], nullptr);
        // Out of range for a port. It is typed into the form only, and the camera's record stays
        // as it was.
        showMail(dialog, DevMail, QStringLiteral("70000"));
        const std::size_t before = mark(DevMail);
        press(child<QPushButton>(&dialog, "pushButton_p2p_testEmail"));
        QCOMPARE(lastTip(), QStringLiteral("Please input valid E-mail Server port!"));
        QVERIFY(!dialog.waitDialog());
        // Gives a command that was sent by mistake time to reach the device's log before the log
        // is searched.
        runFor(200);
        QVERIFY(sent(DevMail, TQ_Msg::SetEmail, before).empty());
        // Offline: no wait dialog either.
        TQ_EmailSetDlg away(cams[DevOffline], nullptr);
        away.show();
        clearTip();
        // Called directly, so the check does not depend on whether the button can be pressed for
        // this camera.
        away.slot_btnTestEmailClicked();
        QCOMPARE(lastTip(), QStringLiteral("Camera is offline"));
        QVERIFY(!away.waitDialog());
    }

    // ---- FTP dialog

    void theFtpDialogShowsTheCacheAndRefreshFetches()
    {
        // Has to run before anything else fetches this camera's FTP record, since the first half
        // expects an empty cache. The linkage test opens the same dialog earlier, but without a
        // refresh.
        const std::size_t before = mark(DevFtp);
        TQ_FTPSetDlg dialog(cams[DevFtp], nullptr);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("FTP Setting"));
        QVERIFY(!child<QPushButton>(&dialog, "pushButton_p2p_testFtp")->isVisible());
        QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_p2p_password")->echoMode(), QLineEdit::Password);
        // Nothing is expected to happen, so there is no condition to wait for. The pause gives a
        // request time to appear.
        runFor(300);
        QVERIFY(sent(DevFtp, TQ_Msg::GetFtp, before).empty());
        // Never fetched: empty, port 0.
        QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_p2p_ftpServer")->text(), QString());
        QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_ftpServerPort")->text(), QStringLiteral("0"));
        // Save before the camera's record arrived is refused.
        press(child<QPushButton>(&dialog, "pushButton_p2p_save"));
        QCOMPARE(lastTip(),
                 QStringLiteral("The settings have not been read from the camera yet. Please refresh first."));
        QVERIFY(sent(DevFtp, TQ_Msg::SetFtp, before).empty());

        press(child<QPushButton>(&dialog, "pushButton_p2p_refresh"));
        QVERIFY(waitUntil([&] {
            return child<QLineEdit>(&dialog, "lineEdit_p2p_ftpServer")->text() == QStringLiteral("ftp.example.test");
        }));
        QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_ftpServerPort")->text(), QStringLiteral("2121"));
        QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_p2p_username")->text(), QStringLiteral("uploader"));
        QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_p2p_password")->text(), QStringLiteral("ftp-pass"));
        QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_p2p_path")->text(), QStringLiteral("/alarms/cam"));

        // A new dialog shows the cache at once.
        TQ_FTPSetDlg again(cams[DevFtp], nullptr);
        // Read without show() and without a wait: the edits are filled while the dialog is built.
        QCOMPARE(child<QLineEdit>(&again, "lineEdit_p2p_ftpServer")->text(), QStringLiteral("ftp.example.test"));
    }

    void ftpSaveReachesTheRecord()
    {
        // The record is usually cached by the test before. If not, it is requested here, so this
        // test can also run on its own. A negative result means that the request could not be
        // made.
        QVERIFY(waitUntil([&] { return cams[DevFtp]->hasCachedReply(TQ_Msg::Ftp); }, 100) ||
                cams[DevFtp]->doAction(TQ_Action::GetFtp, nullptr) >= 0);
        QVERIFY(waitUntil([&] { return cams[DevFtp]->hasCachedReply(TQ_Msg::Ftp); }));
        const auto received = dev(DevFtp)->records().get(TQ_Msg::Ftp);
        TQ_FTPSetDlg dialog(cams[DevFtp], nullptr);
        dialog.show();
        child<QLineEdit>(&dialog, "lineEdit_p2p_ftpServer")->setText(QStringLiteral("ftp.changed.test"));
        child<QLineEdit>(&dialog, "lineEdit_ftpServerPort")->setText(QStringLiteral("21"));
        // The longest path that fits: 127 characters and the terminator fill the 128 byte field
        // from offset 192 to the port at 320.
        child<QLineEdit>(&dialog, "lineEdit_p2p_path")->setText(QString(127, 'p'));
        const std::size_t before = mark(DevFtp);
        press(child<QPushButton>(&dialog, "pushButton_p2p_save"));
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("FTP information is set successfully!"); }));
        QCOMPARE(sent(DevFtp, TQ_Msg::SetFtp, before).size(), std::size_t(1));
        const auto stored = dev(DevFtp)->records().get(TQ_Msg::Ftp);
        QCOMPARE(textAt(stored, 0, 64), QStringLiteral("ftp.changed.test"));
        // User and password were not edited, so they must be sent back from the received record.
        QCOMPARE(textAt(stored, 64, 64), QStringLiteral("uploader"));
        QCOMPARE(textAt(stored, 128, 64), QStringLiteral("ftp-pass"));
        QCOMPARE(textAt(stored, 192, 128), QString(127, 'p'));
        QCOMPARE(slice(stored, 320, 4), le32Bytes(21));
        // The eight bytes behind the port have no edit and must survive the save.
        QCOMPARE(slice(stored, 324, 8), slice(received, 324, 8));

        QVERIFY(dev(DevFtp)->failSets(TQ_Msg::SetFtp));
        clearTip();
        press(child<QPushButton>(&dialog, "pushButton_p2p_save"));
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("FTP information setting failed!"); }));
        QVERIFY(dev(DevFtp)->failSets(0));
    }

    // One wrong edit per row; the last one is a single byte longer than the path that the save
    // test accepts.
    void ftpSaveChecksTheForm_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip");
        const QString portTip = QStringLiteral("Please input valid FTP port!");
        QTest::newRow("21a") << "lineEdit_ftpServerPort"
                             << "21a" << portTip;
        QTest::newRow("out of range") << "lineEdit_ftpServerPort"
                                      << "65536" << portTip;
        QTest::newRow("32-character user")
            << "lineEdit_p2p_username" << QString(32, 'u') << "The username exceeds the maximum number of characters!";
        QTest::newRow("ampersand in the password") << "lineEdit_p2p_password"
                                                   << "p&q"
                                                   << "The password cannot contain charracter:'  &";
        QTest::newRow("path of 128") << "lineEdit_p2p_path" << QString(128, 'p')
                                     << "The text is too long: at most 127 bytes.";
    }

    void ftpSaveChecksTheForm()
    {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QString, tip);
        // The other edits are filled from the cached record and are valid. This relies on an FTP
        // record fetched by the tests before; without one Save would give its tip about refreshing
        // instead.
        TQ_FTPSetDlg dialog(cams[DevFtp], nullptr);
        dialog.show();
        child<QLineEdit>(&dialog, qPrintable(edit))->setText(text);
        const std::size_t before = mark(DevFtp);
        press(child<QPushButton>(&dialog, "pushButton_p2p_save"));
        // The form is checked before anything is sent, so the tip is there as soon as the press
        // returns.
        QCOMPARE(lastTip(), tip);
        runFor(100);
        QVERIFY(sent(DevFtp, TQ_Msg::SetFtp, before).empty());
    }

    // ---- region picker

    void theRegionPickerAcceptsOnlyDragsOnThePicture_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<bool>("accepted");
        // placePicture: margins of 200 left and right.
        QTest::newRow("starts on the left margin") << QPoint(150, 100) << QPoint(300, 200) << false;
        QTest::newRow("on the margin's last column") << QPoint(200, 100) << QPoint(300, 200) << false;
        QTest::newRow("as wide as the picture") << QPoint(201, 100) << QPoint(600, 200) << false;
        QTest::newRow("one narrower") << QPoint(201, 100) << QPoint(599, 200) << true;
        QTest::newRow("inside") << QPoint(250, 50) << QPoint(350, 150) << true;
        // Dragged backwards: the region is the same rectangle, checked the same way.
        QTest::newRow("inside, backwards") << QPoint(350, 150) << QPoint(250, 50) << true;
        QTest::newRow("inside, right to left") << QPoint(350, 50) << QPoint(250, 150) << true;
        QTest::newRow("backwards onto the margin") << QPoint(300, 200) << QPoint(150, 100) << false;
        QTest::newRow("backwards as wide as the picture") << QPoint(600, 200) << QPoint(201, 100) << false;
    }

    // Separates two things: the region, which is set by any drag, and the areas and the signal,
    // which change only when the drag is accepted.
    void theRegionPickerAcceptsOnlyDragsOnThePicture()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(bool, accepted);
        TQMDSnapWgt picker;
        placePicture(&picker);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        picker.repaint();
        // Area 2 and not the first one, so a drag that lands in a default area is noticed by the
        // check of area 0 at the end.
        picker.setCurrentArea(2);
        picker.setAreaEnabled(2, true);
        QSignalSpy saved(&picker, &TQMDSnapWgt::sig_saveOnePic);
        QTest::mousePress(&picker, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&picker, &move);
        QTest::mouseRelease(&picker, Qt::LeftButton, Qt::NoModifier, to);
        // A rectangle made from corners in the wrong order has a negative size. Normalising swaps
        // them, which is the form the picker is expected to report.
        const QRect drag = QRect(from, to).normalized();
        QCOMPARE(picker.region(), drag); // the region follows every drag
        QCOMPARE(saved.size(), accepted ? 1 : 0);
        QCOMPARE(picker.shownArea(2), accepted ? drag : QRect());
        QCOMPARE(picker.keptArea(2), accepted ? drag : QRect());
        if (accepted) {
            QCOMPARE(saved.front().at(1).toRect(), drag);
            QVERIFY(!saved.front().at(0).value<QPixmap>().isNull());
        }
        QCOMPARE(picker.shownArea(0), QRect());
    }

    // The four rows are the four diagonals of one rectangle, from (250, 100) to (349, 149). With
    // both ends counted it is 100 x 50.
    void theSavedPictureIsTheDraggedRegionEitherWay_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("down and right") << QPoint(250, 100) << QPoint(349, 149);
        QTest::newRow("up and left") << QPoint(349, 149) << QPoint(250, 100);
        QTest::newRow("down and left") << QPoint(349, 100) << QPoint(250, 149);
        QTest::newRow("up and right") << QPoint(250, 149) << QPoint(349, 100);
    }

    void theSavedPictureIsTheDraggedRegionEitherWay()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        // The folder comes from the environment or else is the system's temporary one. The X
        // characters are replaced by a unique name, and the folder is removed when the test ends.
        QTemporaryDir dir(qEnvironmentVariable("VELDANOR_TEST_TMP", QDir::tempPath()) + "/snap-XXXXXX");
        QVERIFY(dir.isValid());
        TQMDSnapWgt picker;
        placePicture(&picker);
        picker.setAreaEnabled(0, true);
        const QString answer = dir.filePath("region.png");
        // Stands in for the file dialog, which would block the test. It must be set before Space
        // is pressed.
        picker.setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return answer; });
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QSignalSpy saved(&picker, &TQMDSnapWgt::sig_saveOnePic);
        QTest::mousePress(&picker, Qt::LeftButton, Qt::NoModifier, from);
        // No move is sent between press and release, so the release point alone has to complete
        // the region.
        QTest::mouseRelease(&picker, Qt::LeftButton, Qt::NoModifier, to);
        QTest::keyClick(&picker, Qt::Key_Space);
        QImage written(answer);
        QCOMPARE(written.size(), QSize(100, 50));
        // The middle of the saved image. PNG keeps colours exactly, so the picture's colour can be
        // compared without a tolerance.
        QCOMPARE(written.pixelColor(50, 25), QColor(Qt::darkCyan));
        const QRect region(QPoint(250, 100), QPoint(349, 149));
        QCOMPARE(picker.region(), region);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.front().at(1).toRect(), region);
        QCOMPARE(picker.shownArea(0), region);
        // One picture is enough; the four rows end with the same region.
        if (QByteArray(QTest::currentDataTag()) == "up and left")
            saveScreenshot(&picker, QStringLiteral("alarm_region_picker_backward"));
    }

    void spaceSavesOnlyAfterADragIntoTheChosenFile()
    {
        QTemporaryDir dir(qEnvironmentVariable("VELDANOR_TEST_TMP", QDir::tempPath()) + "/snap-XXXXXX");
        QVERIFY(dir.isValid());
        TQMDSnapWgt picker;
        placePicture(&picker);
        picker.setAreaEnabled(0, true);
        QStringList asked;
        // Captured by reference in the chooser below, so the test can later change the answer and
        // play a cancelled dialog.
        QString answer = dir.filePath("region.png");
        picker.setFileChooser([&](QWidget *, const QString &caption, const QString &, const QString &filter) {
            asked << caption << filter;
            return answer;
        });
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QTest::keyClick(&picker, Qt::Key_Space);
        // Without a region there is nothing to save, so the user must not even be asked for a
        // file.
        QVERIFY(asked.isEmpty());
        QTest::mousePress(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(250, 100));
        QTest::mouseRelease(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(349, 149));
        QTest::keyClick(&picker, Qt::Key_Space);
        QCOMPARE(asked, (QStringList{"choose file path", "Image (*.jpg *.png *.bmp)"}));
        QImage written(answer);
        QCOMPARE(written.size(), QSize(100, 50));
        QCOMPARE(written.pixelColor(50, 25), QColor(Qt::darkCyan));
        // Cancelled: nothing written.
        answer.clear();
        QTest::keyClick(&picker, Qt::Key_Space);
        // Compares the whole folder, so a file written under any other name would be found as
        // well.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"region.png"});
        saveScreenshot(&picker, QStringLiteral("alarm_region_picker"));
        // Escape closes it.
        QTest::keyClick(&picker, Qt::Key_Escape);
        QVERIFY(!picker.isVisible());
    }

    void theContextMenuOffersSaveOnlyInsideTheRegion_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("inside") << QPoint(300, 120) << QStringList{"Save  &S", "Quit  &Q"};
        QTest::newRow("outside") << QPoint(500, 400) << QStringList{"Quit  &Q"};
    }

    // No picture is set. The region follows the drag all the same, and that is all the menu
    // depends on.
    void theContextMenuOffersSaveOnlyInsideTheRegion()
    {
        QFETCH(QPoint, at);
        QFETCH(QStringList, entries);
        TQMDSnapWgt picker;
        picker.setFixedSize(800, 600);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QTest::mousePress(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(250, 100));
        QTest::mouseRelease(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(349, 149));
        // Quit closes the picker. A menu can close by itself before it is
        // read; then it opens again.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, picker.mapToGlobal(at));
        const QStringList texts =
            testsupport::openMenu([&] { QApplication::sendEvent(&picker, &event); }, QStringLiteral("Quit  &Q"));
        // The entries are compared in order, so "Save" must come first inside the region and be
        // missing, not just disabled, outside it.
        QCOMPARE(texts, entries);
        QVERIFY(waitUntil([&] { return !picker.isVisible(); }));
    }

    // ---- pictures

    void screenshotsInEnglishAndChinese()
    {
        // Language 1 comes first because the tests before left it active. It is set again after
        // the loop, so later texts would be English too.
        for (int language : {1, 0}) {
            TQ_AppManager::getInstance()->setLanguage(language);
            const QString lang = language == 1 ? QStringLiteral("en") : QStringLiteral("cn");
            {
                TQ_AS_LinkageAlarmWnd page(cams[DevMail], nullptr);
                page.resize(900, 560);
                page.show();
                QVERIFY(QTest::qWaitForWindowExposed(&page));
                saveScreenshot(&page, QStringLiteral("alarm_linkage_") + lang);
            }
            {
                TQ_AS_AlarmTimeWnd page(cams[DevMail], nullptr);
                // Word 3 is the first of Monday; its upper half is slots 16 to 31, 04:00 to 08:00.
                // Word 10 is the second of Wednesday; its lower half is slots 32 to 47, 08:00 to
                // 12:00. The picture so shows two separate blocks.
                page.m_schedule[3] = 0xFFFF0000u;
                page.m_schedule[10] = 0x0000FFFFu;
                page.updateTheUI();
                page.resize(900, 480);
                page.show();
                QVERIFY(QTest::qWaitForWindowExposed(&page));
                saveScreenshot(&page, QStringLiteral("alarm_time_") + lang);
            }
            {
                TQ_EmailSetDlg dialog(cams[DevMail], nullptr);
                dialog.show();
                QVERIFY(QTest::qWaitForWindowExposed(&dialog));
                // Without this the picture could show an empty form, since the dialog asks the
                // camera first.
                waitForEmailRecord(dialog, DevMail);
                runFor(50);
                saveScreenshot(&dialog, QStringLiteral("alarm_email_") + lang);
                // Opens the wait dialog without starting a test, so nothing is sent and no timer
                // can close it before the picture is taken. The text is looked up in the dialog's
                // own translation context to match what a real test shows.
                dialog.showWaitingDlg(
                    QCoreApplication::translate("TQ_EmailSetDlg", "Testing!") + QLatin1Char('\n') +
                    QCoreApplication::translate("TQ_EmailSetDlg", "Testing... Please wait a moment."));
                QVERIFY(QTest::qWaitForWindowExposed(dialog.waitDialog()));
                runFor(100);
                saveScreenshot(dialog.waitDialog(), QStringLiteral("alarm_email_wait_") + lang);
                // No test is running that would close it, so it is closed by hand before the
                // dialog goes away.
                dialog.hideWaitingDlg();
            }
            {
                TQ_FTPSetDlg dialog(cams[DevFtp], nullptr);
                dialog.show();
                QVERIFY(QTest::qWaitForWindowExposed(&dialog));
                saveScreenshot(&dialog, QStringLiteral("alarm_ftp_") + lang);
            }
        }
        TQ_AppManager::getInstance()->setLanguage(1);
    }
};

VELDANOR_QTEST_MAIN(TestAlarmPages, "alarmpages")
#include "tst_alarmpages.moc"
