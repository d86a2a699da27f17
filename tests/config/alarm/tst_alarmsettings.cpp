// The alarm settings dialog and its motion, input, temperature and sound
// pages against emulated cameras: the record shown and sent back whole, the
// set results and refusals, the motion snapshots and area dragging, and the
// small pages' rules on values their controls cannot show.
#include "../device/SettingsPageTest.h"
#include "EmulatedCameras.h"
#include "Screenshot.h"
#include "TestHome.h"
#include "TestWait.h"

#include "app/TQ_AppManager.h"
#include "config/alarm/TQ_AS_AlarmTimeWnd.h"
#include "config/alarm/TQ_AS_IODetectWnd.h"
#include "config/alarm/TQ_AS_LinkageAlarmWnd.h"
#include "config/alarm/TQ_AS_MontionDetectWnd.h"
#include "config/alarm/TQ_AS_TemperDectectWnd.h"
#include "config/alarm/TQ_AS_VoiceDectectWnd.h"
#include "config/alarm/TQ_AlarmLabel.h"
#include "config/alarm/TQ_AlarmMontionWndDraw.h"
#include "config/alarm/TQ_AlarmRecordPages.h"
#include "config/alarm/TQ_DeviceAlarmSetDlg.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"
#include "device/messages/TQ_ConfigMessages.h"
#include "emulator/emulator.h"
#include "store/TQ_DBManager.h"
#include "store/TQ_DBSchema.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QtTest>

#include <climits>
#include <functional>

namespace {

using pagetest::child;
using pagetest::clearTip;
using pagetest::lastTip;
using pagetest::press;
using pagetest::settle;
using testsupport::runFor;
using testsupport::waitForQueued;
using testsupport::waitUntil;

// A click as the user's: the button toggles and emits clicked().
void click(QAbstractButton *button)
{
    button->click();
}

QString noSnapshotYet()
{
    return QStringLiteral("The settings have not been read from the camera yet. Please refresh first.");
}

// A record with a value in every field, and markers in the bytes no page holds.
TQ_AlarmInfo seededRecord()
{
    TQ_AlarmInfo a;
    a.areaOn = {1, 0, 1, 0};
    a.sensitivity = {2, 5, 9, 0};
    a.inputOn = 7;
    a.inputSensor = 2;
    a.outputOn = 1;
    a.preset = 3;
    a.mailPicture = 1;
    a.cardPicture = 0;
    a.cardVideo = 1;
    a.ftpPicture = 1;
    a.ftpVideo = 0;
    for (int i = 0; i < 21; ++i)
        a.schedule[static_cast<std::size_t>(i)] = 0x01020304u * static_cast<std::uint32_t>(i + 1);
    a.soundSensitivity = 60;
    a.outputTime = 10;
    a.speakerOn = 1;
    a.speakerTime = 20;
    a.areaX = {160, 0, 300, 10};
    a.areaY = {40, 0, 150, 10};
    a.areaWidth = {100, 50, 150, 20};
    a.areaHeight = {50, 50, 80, 20};
    a.trigger = 1;
    a.tempAlarm = 1;
    a.humidityAlarm = 0;
    a.tempLow = -5;
    a.tempHigh = 40;
    a.humidityLow = 20;
    a.humidityHigh = 80;
    return a;
}

std::vector<std::uint8_t> bytesOf(const QByteArray &b)
{
    return std::vector<std::uint8_t>(b.begin(), b.end());
}

// The pass-through bytes, seeded through the emulator's field overrides.
struct Marker {
    int offset;
    int length;
};
constexpr Marker kMarkers[] = {{20, 4}, {48, 8}, {144, 64}, {275, 5}};

std::uint8_t markerByte(int offset)
{
    return static_cast<std::uint8_t>(0x5A ^ offset);
}

TQ_AlarmInfo withMarkers(TQ_AlarmInfo a)
{
    QByteArray b = a.encode();
    for (const Marker &m : kMarkers)
        for (int i = 0; i < m.length; ++i)
            b[m.offset + i] = static_cast<char>(markerByte(m.offset + i));
    TQ_AlarmInfo out;
    TQ_AlarmInfo::decode(b.constData(), b.size(), &out);
    return out;
}

// Offsets where two records differ, for a readable failure.
QString differences(const std::vector<std::uint8_t> &got, const QByteArray &expected)
{
    if (got.size() != static_cast<std::size_t>(expected.size()))
        return QStringLiteral("size %1, expected %2").arg(got.size()).arg(expected.size());
    QStringList out;
    for (int i = 0; i < expected.size(); ++i)
        if (got[static_cast<std::size_t>(i)] != static_cast<std::uint8_t>(expected[i]))
            out << QStringLiteral("%1: %2 not %3")
                       .arg(i)
                       .arg(got[static_cast<std::size_t>(i)])
                       .arg(static_cast<std::uint8_t>(expected[i]));
    return out.join(QStringLiteral("; "));
}

// A device that starts with the seeded alarm record under its markers.
testsupport::CameraBuilder alarmCamera()
{
    auto camera = testsupport::CameraBuilder()
                      .fps(5)
                      .user("admin", "alarm-admin")
                      .record(TQ_Msg::Alarm, bytesOf(seededRecord().encode()));
    for (const Marker &m : kMarkers) {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < m.length; ++i)
            bytes.push_back(markerByte(m.offset + i));
        camera = camera.field(TQ_Msg::Alarm, m.offset, bytes);
    }
    return camera;
}

void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void enter(QWidget *w)
{
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))));
    QCoreApplication::sendEvent(w, &e);
}

// The three small pages and the motion page without a dialog or camera,
// spread and gathered as the dialog does.
struct Pages {
    TQ_AS_MontionDetectWnd motion{nullptr, nullptr};
    TQ_AS_IODetectWnd io{nullptr, nullptr};
    TQ_AS_TemperDectectWnd temperature{nullptr, nullptr};
    TQ_AS_VoiceDectectWnd voice{nullptr, nullptr};

    void spread(const TQ_AlarmInfo &r)
    {
        TQ_AlarmRecordPages::spread(r, &motion);
        TQ_AlarmRecordPages::spread(r, &io);
        TQ_AlarmRecordPages::spread(r, &temperature);
        TQ_AlarmRecordPages::spread(r, &voice);
        motion.updateTheUI();
        io.updateTheUI();
        temperature.updateTheUI();
        voice.updateTheUI();
    }
    TQ_AlarmInfo gather(TQ_AlarmInfo r)
    {
        motion.getUIInput();
        io.getUIInput();
        temperature.getUIInput();
        voice.getUIInput();
        TQ_AlarmRecordPages::gather(&motion, &r);
        TQ_AlarmRecordPages::gather(&io, &r);
        TQ_AlarmRecordPages::gather(&temperature, &r);
        TQ_AlarmRecordPages::gather(&voice, &r);
        return r;
    }
};

} // namespace

class TestAlarmSettings : public QObject {
    Q_OBJECT

    emulator::Emulator emu;
    TQ_DeviceManger *registry = nullptr;
    enum { DevX, DevL, DevQuiet, DevOffline, DevCount };
    TQ_Camera *cams[DevCount] = {};

    emulator::EmulatedDevice *dev(int i) { return emu.device(static_cast<std::size_t>(i)); }

    TQ_Camera *addCamera(int device)
    {
        return pagetest::addCamera(dev(device), QStringLiteral("alarm cam %1").arg(device),
                                   QStringLiteral("alarm-admin"));
    }

    std::size_t mark(int device) { return pagetest::mark(dev(device)); }

    std::vector<std::vector<std::uint8_t>> sent(int device, int type, std::size_t from = 0)
    {
        return pagetest::sent(dev(device), type, from);
    }

    void putRecord(int device, const TQ_AlarmInfo &r)
    {
        QVERIFY(dev(device)->records().put(TQ_Msg::Alarm, bytesOf(r.encode())));
    }

    // Waits for the device's answer to the dialog's get request and for the
    // spread that follows it. The spy must exist before events run.
    static bool waitForRecord(const TQ_DeviceAlarmSetDlg &dialog, QSignalSpy &updates, const TQ_AlarmInfo &expected)
    {
        const QByteArray want = expected.encode();
        if (!waitUntil([&] { return !updates.isEmpty() && dialog.record().encode() == want; }))
            return false;
        QCoreApplication::processEvents(); // the queued spread
        return true;
    }

private slots:
    void initTestCase()
    {
        qApp->setQuitOnLastWindowClosed(false);
        QVERIFY(
            TQ_AppManager::getDBManager()->UpdateSysSettingValue(QStringLiteral("nLanguageType"), QStringLiteral("1")));
        TQ_AppManager::getInstance()->setLanguage(1);
        std::string error;
        const auto camera = alarmCamera();
        QVERIFY2(
            emu.start({camera.name("x").series('X').resolution(4), camera.name("l").series('L').resolution(1),
                       camera.name("quiet").series('X').resolution(1), camera.name("away").series('X').resolution(1)},
                      &error),
            error.c_str());
        dev(DevQuiet)->refuseReplies(TQ_Msg::GetAlarm);
        QVERIFY(dev(DevOffline)->setOnline(false));
        registry = TQ_DeviceManger::getInstance();
        for (int i = 0; i < DevCount; ++i)
            QVERIFY(cams[i] = addCamera(i));
        QVERIFY(
            waitUntil([&] { return cams[DevX]->isOnline() && cams[DevL]->isOnline() && cams[DevQuiet]->isOnline(); }));
        QVERIFY(waitUntil(
            [&] { return cams[DevL]->getDeviceSeries() == 1 && cams[DevX]->hasCachedReply(TQ_Msg::DeviceStatus); }));
    }

    void init()
    {
        for (int i = 0; i < DevCount; ++i)
            settle(cams[i], dev(i));
        for (int i : {DevX, DevL})
            putRecord(i, withMarkers(seededRecord()));
        clearTip();
    }

    void theDialogHasItsShapeAndAsksOnOpenAndOnRefresh()
    {
        const std::size_t before = mark(DevX);
        TQ_DeviceAlarmSetDlg dialog(cams[DevX], nullptr);
        QSignalSpy updates(&dialog, &TQ_DeviceAlarmSetDlg::sig_update);
        QCOMPARE(dialog.objectName(), QStringLiteral("TQ_DeviceAlarmSetDlg"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Alarm Settings"));
        QCOMPARE(dialog.size(), QSize(1000, 772));
        QCOMPARE(dialog.minimumSize(), QSize(1000, 772));
        QCOMPARE(dialog.maximumSize(), QSize(1000, 772));
        auto *tabs = child<QTabWidget>(&dialog, "tabWidget");
        QCOMPARE(tabs->currentIndex(), 0);
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        QCOMPARE(texts, (QStringList{"Motion Detect", "I/O Detect", "Temperature Detect", "Voice Detect",
                                     "Linkage Alarm", "Alarm Time"}));
        QCOMPARE(dialog.motionPage()->parentWidget(), tabs->widget(0));
        QCOMPARE(dialog.ioPage()->parentWidget(), tabs->widget(1));
        QCOMPARE(dialog.temperaturePage()->parentWidget(), tabs->widget(2));
        QCOMPARE(dialog.voicePage()->parentWidget(), tabs->widget(3));
        QCOMPARE(dialog.linkagePage()->parentWidget(), tabs->widget(4));
        QCOMPARE(dialog.alarmTimePage()->parentWidget(), tabs->widget(5));
        // Waits for this dialog's own request: the log also holds earlier tests'.
        QVERIFY(waitUntil([&] { return !sent(DevX, TQ_Msg::GetAlarm, before).empty(); }));
        QCOMPARE(sent(DevX, TQ_Msg::GetAlarm, before).size(), std::size_t(1));

        // Refresh asks on the press, before the release.
        dialog.show();
        const std::size_t pressed = mark(DevX);
        auto *refresh = child<QPushButton>(&dialog, "pushButton_refresh");
        QTest::mousePress(refresh, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return sent(DevX, TQ_Msg::GetAlarm, pressed).size() == 1; }));
        QTest::mouseRelease(refresh, Qt::LeftButton);
        // Escape does not close it.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
    }

    void theRecordAppearsInAllFourPages()
    {
        TQ_DeviceAlarmSetDlg dialog(cams[DevX], nullptr);
        QSignalSpy updates(&dialog, &TQ_DeviceAlarmSetDlg::sig_update);
        dialog.show();
        QVERIFY(waitForRecord(dialog, updates, withMarkers(seededRecord())));
        TQ_AS_MontionDetectWnd *motion = dialog.motionPage();
        const bool on[] = {true, false, true, false};
        const char *sensitivity[] = {"High", "Middle", "Low", "Low"};
        const char *rects[] = {"(x:160,y:40,w:100,h:50)", "(x:0,y:0,w:50,h:50)", "(x:300,y:150,w:150,h:80)",
                               "(x:10,y:10,w:20,h:20)"};
        for (int i = 0; i < 4; ++i) {
            const QByteArray n = QByteArray::number(i + 1);
            auto *box = child<QCheckBox>(motion, "checkBox_p2p_wnd" + n);
            QCOMPARE(box->isChecked(), on[i]);
            QVERIFY(box->isEnabled()); // series X unlocks areas 2 to 4
            QCOMPARE(child<QComboBox>(motion, "comboBox_p2p_wnd" + n + "_sensitivity")->currentText(),
                     QString::fromLatin1(sensitivity[i]));
            QCOMPARE(child<QLabel>(motion, "label_wnd" + n + "_rect")->text(), QString::fromLatin1(rects[i]));
            QCOMPARE(motion->editor()->label(i)->isVisibleTo(motion->editor()), on[i]);
        }
        // The camera offers 720p first.
        QCOMPARE(motion->m_resolutionIndex, 4);
        QCOMPARE(QSize(motion->editor()->videoWidth(), motion->editor()->videoHeight()), QSize(1280, 720));

        QWidget *io = dialog.ioPage();
        QVERIFY(child<QCheckBox>(io, "checkBox_p2p_iocheck")->isChecked());
        QVERIFY(child<QRadioButton>(io, "radioButton_p2p_sensorOpen")->isChecked());
        QVERIFY(!child<QRadioButton>(io, "radioButton_p2p_sensorClose")->isChecked());

        QWidget *temp = dialog.temperaturePage();
        QVERIFY(child<QRadioButton>(temp, "radioButton_p2p_temperature_open")->isChecked());
        QVERIFY(child<QRadioButton>(temp, "radioButton_p2p_humidity_close")->isChecked());
        QCOMPARE(child<QLineEdit>(temp, "lineEdit_p2p_temperature_lessthan")->text(), QStringLiteral("-5"));
        QCOMPARE(child<QLineEdit>(temp, "lineEdit_p2p_temperature_above")->text(), QStringLiteral("40"));
        QCOMPARE(child<QLineEdit>(temp, "lineEdit_p2p_humidity_lessthan")->text(), QStringLiteral("20"));
        QCOMPARE(child<QLineEdit>(temp, "lineEdit_p2p_humidity_above")->text(), QStringLiteral("80"));

        QWidget *voice = dialog.voicePage();
        QVERIFY(child<QRadioButton>(voice, "radioButton_p2p_voice_open")->isChecked());
        QCOMPARE(child<QSlider>(voice, "horizontalSlider_p2p_voice_sensitivity")->value(), 60);
        QCOMPARE(child<QLabel>(voice, "label_voiceValue")->text(), QStringLiteral("60"));
    }

    void savingSendsTheChangedFieldsAndEverythingElseAsReceived()
    {
        const TQ_AlarmInfo received = withMarkers(seededRecord());
        QByteArray cachedBefore;
        {
            TQ_DeviceAlarmSetDlg dialog(cams[DevX], nullptr);
            QSignalSpy updates(&dialog, &TQ_DeviceAlarmSetDlg::sig_update);
            dialog.show();
            QVERIFY(waitForRecord(dialog, updates, received));
            QWidget *motion = dialog.motionPage();
            click(child<QCheckBox>(motion, "checkBox_p2p_wnd1"));
            click(child<QCheckBox>(motion, "checkBox_p2p_wnd4"));
            // "Low" to "Middle"
            QTest::keyClick(child<QComboBox>(motion, "comboBox_p2p_wnd3_sensitivity"), Qt::Key_Up);
            QWidget *io = dialog.ioPage();
            click(child<QCheckBox>(io, "checkBox_p2p_iocheck"));
            click(child<QRadioButton>(io, "radioButton_p2p_sensorClose"));
            QWidget *temp = dialog.temperaturePage();
            child<QLineEdit>(temp, "lineEdit_p2p_temperature_lessthan")->setText(QStringLiteral("-12"));
            child<QLineEdit>(temp, "lineEdit_p2p_humidity_above")->setText(QStringLiteral("32767"));
            click(child<QRadioButton>(temp, "radioButton_p2p_humidity_open"));
            QTest::keyClick(child<QSlider>(dialog.voicePage(), "horizontalSlider_p2p_voice_sensitivity"),
                            Qt::Key_PageUp);

            const std::size_t before = mark(DevX);
            auto *save = child<QPushButton>(&dialog, "pushButton_save");
            QTest::mousePress(save, Qt::LeftButton);
            // The set leaves on the press.
            QVERIFY(waitUntil([&] { return !sent(DevX, TQ_Msg::SetAlarm, before).empty(); }));
            QTest::mouseRelease(save, Qt::LeftButton);
            QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("The alarm setting is successful!"); }));
            cachedBefore = cams[DevX]->cachedReply(TQ_Msg::Alarm);
        }
        QCOMPARE(lastTip(), QStringLiteral("The alarm setting is successful!"));

        TQ_AlarmInfo expected = received;
        expected.areaOn = {0, 0, 1, 1};
        expected.sensitivity = {2, 5, 5, 0}; // 2 and 0 go back as received
        expected.inputOn = 0;
        expected.inputSensor = 0;
        expected.tempLow = -12;
        expected.humidityHigh = 32767;
        expected.humidityAlarm = 1;
        expected.soundSensitivity = 70;
        const auto stored = dev(DevX)->records().get(TQ_Msg::Alarm);
        QVERIFY2(differences(stored, expected.encode()).isEmpty(), qPrintable(differences(stored, expected.encode())));
        for (const Marker &m : kMarkers)
            for (int i = m.offset; i < m.offset + m.length; ++i)
                QCOMPARE(stored[static_cast<std::size_t>(i)], markerByte(i));

        // A successful set leaves the camera's copy as last received: a new
        // dialog shows it first, then the device's answer.
        QCOMPARE(cachedBefore, received.encode());
        TQ_DeviceAlarmSetDlg again(cams[DevX], nullptr);
        QSignalSpy againUpdates(&again, &TQ_DeviceAlarmSetDlg::sig_update);
        QCOMPARE(again.record().encode(), received.encode());
        QCOMPARE(again.voicePage()->m_savedSensitivity, 60);
        QVERIFY(waitForRecord(again, againUpdates, expected));
    }

    void aFailedSetSaysSoAndChangesNothing()
    {
        TQ_DeviceAlarmSetDlg dialog(cams[DevL], nullptr);
        QSignalSpy updates(&dialog, &TQ_DeviceAlarmSetDlg::sig_update);
        dialog.show();
        QVERIFY(waitForRecord(dialog, updates, withMarkers(seededRecord())));
        QVERIFY(dev(DevL)->failSets(TQ_Msg::SetAlarm));
        click(child<QCheckBox>(dialog.ioPage(), "checkBox_p2p_iocheck"));
        press(child<QPushButton>(&dialog, "pushButton_save"));
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("Alarm setting failed!"); }));
        dev(DevL)->failSets(0);
        QCOMPARE(dev(DevL)->records().get(TQ_Msg::Alarm), bytesOf(withMarkers(seededRecord()).encode()));
        // The gathered value stays in the dialog's record.
        QCOMPARE(dialog.record().inputOn, 0);
    }

    void anOfflineCameraSendsNothing()
    {
        QVERIFY(!cams[DevOffline]->isOnline());
        TQ_DeviceAlarmSetDlg dialog(cams[DevOffline], nullptr);
        QSignalSpy updates(&dialog, &TQ_DeviceAlarmSetDlg::sig_update);
        dialog.show();
        press(child<QPushButton>(&dialog, "pushButton_save"));
        QCOMPARE(lastTip(), QStringLiteral("Camera is offline"));
        press(child<QPushButton>(&dialog, "pushButton_refresh"));
        runFor(200);
        QVERIFY(dev(DevOffline)->commands().empty());
    }

    void saveIsRefusedUntilARecordArrived()
    {
        QVERIFY(!cams[DevQuiet]->hasCachedReply(TQ_Msg::Alarm));
        const std::size_t before = mark(DevQuiet);
        TQ_DeviceAlarmSetDlg dialog(cams[DevQuiet], nullptr);
        QSignalSpy updates(&dialog, &TQ_DeviceAlarmSetDlg::sig_update);
        dialog.show();
        QVERIFY(dev(DevQuiet)->waitForCommand(TQ_Msg::GetAlarm, 3000));
        press(child<QPushButton>(&dialog, "pushButton_save"));
        QCOMPARE(lastTip(), noSnapshotYet());
        runFor(200);
        QVERIFY(sent(DevQuiet, TQ_Msg::SetAlarm, before).empty());
    }

    void withoutACameraTheDialogOnlyGathers()
    {
        TQ_DeviceAlarmSetDlg dialog(nullptr, nullptr);
        dialog.show();
        QCOMPARE(dialog.record().encode(), TQ_AlarmInfo().encode());
        QCOMPARE(dialog.motionPage()->m_resolutionIndex, 0);
        QCOMPARE(dialog.motionPage()->m_deviceSeries, 0);
        QVERIFY(!child<QCheckBox>(dialog.motionPage(), "checkBox_p2p_wnd2")->isEnabled());
        click(child<QCheckBox>(dialog.ioPage(), "checkBox_p2p_iocheck"));
        press(child<QPushButton>(&dialog, "pushButton_refresh"));
        press(child<QPushButton>(&dialog, "pushButton_save"));
        QCOMPARE(dialog.record().inputOn, 1);
        QCOMPARE(lastTip(), QString());
    }

    void aShortRecordIsIgnored()
    {
        TQ_DeviceAlarmSetDlg dialog(cams[DevX], nullptr);
        QSignalSpy updates(&dialog, &TQ_DeviceAlarmSetDlg::sig_update);
        QVERIFY(waitForRecord(dialog, updates, withMarkers(seededRecord())));
        updates.clear();
        dev(DevX)->sendMessage(TQ_Msg::Alarm, std::vector<std::uint8_t>(100, 0xEE));
        TQ_AlarmInfo next = withMarkers(seededRecord());
        next.inputOn = 3;
        dev(DevX)->sendMessage(TQ_Msg::Alarm, bytesOf(next.encode()));
        QVERIFY(waitForRecord(dialog, updates, next));
        QCOMPARE(updates.count(), 1);
    }

    void limitsTheRecordCannotHoldAreRefused()
    {
        TQ_DeviceAlarmSetDlg dialog(cams[DevX], nullptr);
        QSignalSpy updates(&dialog, &TQ_DeviceAlarmSetDlg::sig_update);
        dialog.show();
        QVERIFY(waitForRecord(dialog, updates, withMarkers(seededRecord())));
        const std::size_t before = mark(DevX);
        for (const char *field : {"lineEdit_p2p_temperature_lessthan", "lineEdit_p2p_humidity_above"}) {
            auto *edit = child<QLineEdit>(dialog.temperaturePage(), field);
            const QString kept = edit->text();
            for (const char *text : {"40000", "-32769", "abc", "25.5", ""}) {
                clearTip();
                edit->setText(QString::fromLatin1(text));
                press(child<QPushButton>(&dialog, "pushButton_save"));
                QVERIFY2(lastTip() == TQ_AS_TemperDectectWnd::invalidLimitText(), text);
            }
            edit->setText(kept);
        }
        runFor(200);
        QVERIFY(sent(DevX, TQ_Msg::SetAlarm, before).empty());
        QCOMPARE(dialog.record().encode(), withMarkers(seededRecord()).encode());
    }

    void theSmallPagesSendBackWhatTheyCannotShow()
    {
        const struct {
            const char *name;
            std::function<void(TQ_AlarmInfo &)> received;
            std::function<void(Pages &)> user;
            std::function<bool(Pages &)> shown;
            std::function<void(TQ_AlarmInfo &)> sent;
        } cases[] = {
            {"input 7 and sensor 2 show on and open, and go back as 1",
             [](TQ_AlarmInfo &r) {
                 r.inputOn = 7;
                 r.inputSensor = 2;
             },
             [](Pages &) {},
             [](Pages &p) {
                 return child<QCheckBox>(&p.io, "checkBox_p2p_iocheck")->isChecked() &&
                        child<QRadioButton>(&p.io, "radioButton_p2p_sensorOpen")->isChecked();
             },
             [](TQ_AlarmInfo &r) {
                 r.inputOn = 1;
                 r.inputSensor = 1;
             }},
            {"a limit of -5 goes and comes back as -5", [](TQ_AlarmInfo &r) { r.tempLow = 7; },
             [](Pages &p) {
                 child<QLineEdit>(&p.temperature, "lineEdit_p2p_temperature_lessthan")->setText(QStringLiteral("-5"));
             },
             [](Pages &) { return true; }, [](TQ_AlarmInfo &r) { r.tempLow = -5; }},
            {"sound 0 shows Close and stays 0", [](TQ_AlarmInfo &r) { r.soundSensitivity = 0; }, [](Pages &) {},
             [](Pages &p) {
                 return child<QRadioButton>(&p.voice, "radioButton_p2p_voice_close")->isChecked() &&
                        child<QSlider>(&p.voice, "horizontalSlider_p2p_voice_sensitivity")->value() == 0;
             },
             [](TQ_AlarmInfo &) {}},
            {"sound 150 stays 150 while the slider rests at 99", [](TQ_AlarmInfo &r) { r.soundSensitivity = 150; },
             [](Pages &) {},
             [](Pages &p) { return child<QSlider>(&p.voice, "horizontalSlider_p2p_voice_sensitivity")->value() == 99; },
             [](TQ_AlarmInfo &) {}},
            {"sound 150 follows the slider once it moves", [](TQ_AlarmInfo &r) { r.soundSensitivity = 150; },
             [](Pages &p) {
                 QTest::keyClick(child<QSlider>(&p.voice, "horizontalSlider_p2p_voice_sensitivity"), Qt::Key_Left);
             },
             [](Pages &p) { return child<QLabel>(&p.voice, "label_voiceValue")->text() == QStringLiteral("98"); },
             [](TQ_AlarmInfo &r) { r.soundSensitivity = 98; }},
            {"60, a slide down, Close, then Open gives 60 again", [](TQ_AlarmInfo &r) { r.soundSensitivity = 60; },
             [](Pages &p) {
                 child<QSlider>(&p.voice, "horizontalSlider_p2p_voice_sensitivity")
                     ->triggerAction(QAbstractSlider::SliderPageStepSub);
                 click(child<QRadioButton>(&p.voice, "radioButton_p2p_voice_close"));
                 click(child<QRadioButton>(&p.voice, "radioButton_p2p_voice_open"));
             },
             [](Pages &p) { return child<QSlider>(&p.voice, "horizontalSlider_p2p_voice_sensitivity")->value() == 60; },
             [](TQ_AlarmInfo &) {}},
            {"Close sends 0 whatever the slider shows", [](TQ_AlarmInfo &r) { r.soundSensitivity = 60; },
             [](Pages &p) {
                 click(child<QRadioButton>(&p.voice, "radioButton_p2p_voice_close"));
                 child<QSlider>(&p.voice, "horizontalSlider_p2p_voice_sensitivity")
                     ->triggerAction(QAbstractSlider::SliderPageStepAdd);
             },
             [](Pages &p) { return child<QSlider>(&p.voice, "horizontalSlider_p2p_voice_sensitivity")->value() == 10; },
             [](TQ_AlarmInfo &r) { r.soundSensitivity = 0; }},
            {"the humidity pair works by itself", [](TQ_AlarmInfo &r) { r.tempAlarm = 1, r.humidityAlarm = 1; },
             [](Pages &p) { click(child<QRadioButton>(&p.temperature, "radioButton_p2p_humidity_close")); },
             [](Pages &p) {
                 return !child<QRadioButton>(&p.temperature, "radioButton_p2p_humidity_open")->isChecked() &&
                        child<QRadioButton>(&p.temperature, "radioButton_p2p_temperature_open")->isChecked();
             },
             [](TQ_AlarmInfo &r) { r.humidityAlarm = 0; }},
            {"motion sensitivities 2 and 0 go back unless another entry is picked",
             [](TQ_AlarmInfo &r) {
                 r.sensitivity = {2, 2, 0, 7};
             },
             [](Pages &p) {
                 // Picking the entry already shown keeps the value; another entry sets its own.
                 QMetaObject::invokeMethod(child<QComboBox>(&p.motion, "comboBox_p2p_wnd1_sensitivity"), "activated",
                                           Q_ARG(int, 0));
                 QTest::keyClick(child<QComboBox>(&p.motion, "comboBox_p2p_wnd2_sensitivity"), Qt::Key_Down);
             },
             [](Pages &p) {
                 return child<QComboBox>(&p.motion, "comboBox_p2p_wnd1_sensitivity")->currentText() == "High" &&
                        child<QComboBox>(&p.motion, "comboBox_p2p_wnd3_sensitivity")->currentText() == "Low" &&
                        child<QComboBox>(&p.motion, "comboBox_p2p_wnd4_sensitivity")->currentText() == "Low";
             },
             [](TQ_AlarmInfo &r) {
                 r.sensitivity = {2, 5, 0, 7};
             }},
            {"a temperature limit of 32767 fits", [](TQ_AlarmInfo &) {},
             [](Pages &p) {
                 child<QLineEdit>(&p.temperature, "lineEdit_p2p_temperature_above")->setText(QStringLiteral("32767"));
                 child<QLineEdit>(&p.temperature, "lineEdit_p2p_humidity_lessthan")->setText(QStringLiteral("-32768"));
             },
             [](Pages &) { return true; },
             [](TQ_AlarmInfo &r) {
                 r.tempHigh = 32767;
                 r.humidityLow = -32768;
             }},
        };
        for (const auto &c : cases) {
            Pages pages;
            TQ_AlarmInfo received = withMarkers(seededRecord());
            // Values the input page shows as they are.
            received.inputOn = 1;
            received.inputSensor = 1;
            c.received(received);
            pages.spread(received);
            c.user(pages);
            QVERIFY2(c.shown(pages), c.name);
            TQ_AlarmInfo expected = received;
            c.sent(expected);
            const TQ_AlarmInfo gathered = pages.gather(received);
            QVERIFY2(pages.temperature.m_limitsValid, c.name);
            const QString diff = differences(bytesOf(gathered.encode()), expected.encode());
            QVERIFY2(diff.isEmpty(), qPrintable(QString::fromLatin1(c.name) + QStringLiteral(": ") + diff));
        }
    }

    void areasTwoToFourNeedSeriesFive()
    {
        Pages pages;
        TQ_AlarmInfo r = seededRecord();
        r.areaOn = {1, 1, 0, 1};
        TQ_AlarmRecordPages::spread(r, &pages.motion);
        for (int series : {1, 4, 5}) {
            pages.motion.m_deviceSeries = series;
            pages.motion.updateTheUI();
            QVERIFY(child<QCheckBox>(&pages.motion, "checkBox_p2p_wnd1")->isEnabled());
            for (int i = 2; i <= 4; ++i) {
                const QByteArray n = QByteArray::number(i);
                QCOMPARE(child<QCheckBox>(&pages.motion, "checkBox_p2p_wnd" + n)->isEnabled(), series == 5);
                QVERIFY(child<QComboBox>(&pages.motion, "comboBox_p2p_wnd" + n + "_sensitivity")->isEnabled());
            }
        }
        // Locked but on: shown checked, drawn, and sent back on.
        pages.motion.m_deviceSeries = 1;
        pages.motion.updateTheUI();
        QVERIFY(child<QCheckBox>(&pages.motion, "checkBox_p2p_wnd2")->isChecked());
        QVERIFY(pages.motion.editor()->label(1)->isVisibleTo(pages.motion.editor()));
        QCOMPARE(pages.gather(r).areaOn, (std::array<std::uint8_t, 4>{1, 1, 0, 1}));
    }

    // Areas no picture can hold are taken in at the bounds before any
    // arithmetic: shown, placed and sent back as taken.
    void extremeAreaValuesAreHeldToTheBounds()
    {
        constexpr int L = TQ_AS_MontionDetectWnd::kAreaLimit;
        const struct {
            int x, y, w, h;
            int keptX, keptY, keptW, keptH;
        } areas[] = {
            {INT_MAX, INT_MAX, INT_MAX, INT_MAX, L, L, L, L},
            {INT_MIN, -5, INT_MIN, -1, 0, 0, 0, 0},
            {100, 50, INT_MAX, 60, 100, 50, L, 60},
            {10, 20, 30, 40, 10, 20, 30, 40},
        };
        Pages pages;
        TQ_AlarmInfo r = seededRecord();
        r.areaOn = {1, 1, 1, 1};
        for (int i = 0; i < 4; ++i) {
            r.areaX[i] = areas[i].x;
            r.areaY[i] = areas[i].y;
            r.areaWidth[i] = areas[i].w;
            r.areaHeight[i] = areas[i].h;
        }
        pages.motion.m_resolutionIndex = 7;
        pages.motion.editor()->resize(640, 360);
        pages.spread(r);
        const TQ_AlarmInfo sent = pages.gather(r);
        for (int i = 0; i < 4; ++i) {
            const auto &a = areas[i];
            QCOMPARE(pages.motion.m_x[i], a.keptX);
            QCOMPARE(pages.motion.m_y[i], a.keptY);
            QCOMPARE(pages.motion.m_w[i], a.keptW);
            QCOMPARE(pages.motion.m_h[i], a.keptH);
            const QByteArray label = "label_wnd" + QByteArray::number(i + 1) + "_rect";
            QCOMPARE(child<QLabel>(&pages.motion, label.constData())->text(),
                     QStringLiteral("(x:%1,y:%2,w:%3,h:%4)").arg(a.keptX).arg(a.keptY).arg(a.keptW).arg(a.keptH));
            // Placed from the taken values: x of 2304 in 640, y of 1296 in 360.
            const QRect placed = pages.motion.editor()->label(i)->geometry();
            if (a.keptW > 0 && a.keptH > 0)
                QCOMPARE(placed.topLeft(),
                         QPoint(static_cast<int>(a.keptX * 2304LL / 640), static_cast<int>(a.keptY * 1296LL / 360)));
            QCOMPARE(sent.areaX[i], a.keptX);
            QCOMPARE(sent.areaWidth[i], a.keptW);
        }
        pages.motion.m_deviceSeries = 5;
        pages.motion.resize(1100, 620);
        pages.motion.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pages.motion));
        pages.motion.updateTheUI();
        saveScreenshot(&pages.motion, QStringLiteral("alarm_motion_extreme_areas"));
    }

    void videoSizesByResolutionIndex()
    {
        const struct {
            int index;
            QSize size;
        } rows[] = {{0, {160, 120}},  {1, {320, 240}},  {2, {640, 480}},   {3, {640, 360}},
                    {4, {1280, 720}}, {5, {1280, 960}}, {6, {1920, 1080}}, {7, {2304, 1296}},
                    {9, {320, 240}},  {-1, {320, 240}}, {8, {320, 240}}};
        for (const auto &r : rows)
            QCOMPARE(TQ_AS_MontionDetectWnd::videoSize(r.index), r.size);
    }

    void snapshotsAreAskedOnlyWhileThePointerIsOverThePage()
    {
        QCursor::setPos(1900, 1060);
        TQ_DeviceAlarmSetDlg dialog(cams[DevX], nullptr);
        QSignalSpy updates(&dialog, &TQ_DeviceAlarmSetDlg::sig_update);
        dialog.move(0, 0);
        TQ_AS_MontionDetectWnd *motion = dialog.motionPage();
        constexpr int kTick = 100;
        motion->setSnapshotInterval(kTick);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(waitForRecord(dialog, updates, withMarkers(seededRecord())));
        // Outside: nothing asked.
        std::size_t from = mark(DevX);
        runFor(5 * kTick);
        QVERIFY(!motion->pointerInside());
        QVERIFY(sent(DevX, TQ_Msg::Snapshot, from).empty());

        // Inside: one request per tick, and the picture becomes the background.
        from = mark(DevX);
        QElapsedTimer clock;
        clock.start();
        enter(motion);
        QVERIFY(motion->pointerInside());
        QVERIFY(waitUntil([&] { return sent(DevX, TQ_Msg::Snapshot, from).size() >= 3; }));
        // A coarse timer may fire up to 5 % early, so three ticks can come in
        // 190 ms: one more than whole ticks is allowed, never one per event.
        const std::size_t asked = sent(DevX, TQ_Msg::Snapshot, from).size();
        QVERIFY2(asked <= static_cast<std::size_t>(clock.elapsed() / kTick + 2),
                 qPrintable(QStringLiteral("%1 in %2 ms").arg(asked).arg(clock.elapsed())));
        QVERIFY(waitUntil([&] { return !motion->editor()->background().isNull(); }));
        QCOMPARE(motion->editor()->background().size(), QSize(1280, 720));

        // A leave while the pointer is still over the page (a drop-down
        // list) keeps asking; a real leave stops.
        QCursor::setPos(motion->mapToGlobal(motion->rect().center()));
        if (QCursor::pos() == motion->mapToGlobal(motion->rect().center())) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(motion, &leave);
            QVERIFY(motion->pointerInside());
            QCursor::setPos(1900, 1060);
            QCoreApplication::sendEvent(motion, &leave);
            QVERIFY(!motion->pointerInside());
            enter(motion);
        }

        // Another tab hides the page and stops the requests.
        child<QTabWidget>(&dialog, "tabWidget")->setCurrentIndex(1);
        QVERIFY(!motion->pointerInside());
        runFor(kTick);
        from = mark(DevX);
        runFor(5 * kTick);
        QVERIFY(sent(DevX, TQ_Msg::Snapshot, from).empty());
    }

    void aDraggedAreaIsSavedAsTheEditorReportsIt()
    {
        TQ_DeviceAlarmSetDlg dialog(cams[DevX], nullptr);
        QSignalSpy updates(&dialog, &TQ_DeviceAlarmSetDlg::sig_update);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(waitForRecord(dialog, updates, withMarkers(seededRecord())));
        TQ_AS_MontionDetectWnd *motion = dialog.motionPage();
        TQ_AlarmMontionWndDraw *editor = motion->editor();
        TQ_AlarmLabel *area = editor->label(0);
        QVERIFY(area->isVisible());
        const QRect placed = area->geometry();
        QVERIFY(editor->rect().contains(placed.translated(40, 30)));
        const QPoint grip = area->rect().center();
        sendMouse(area, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
        sendMouse(area, QEvent::MouseMove, grip + QPoint(40, 30), Qt::NoButton, Qt::LeftButton);
        sendMouse(area, QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoButton);
        const QRect moved = area->geometry();
        QCOMPARE(moved, placed.translated(40, 30));
        const int ew = editor->width(), eh = editor->height();
        const QRect reported(QPoint(moved.left() * ew / 1280, moved.top() * eh / 720),
                             QPoint(moved.right() * ew / 1280, moved.bottom() * eh / 720));
        QCOMPARE(motion->m_x[0], reported.left());
        QCOMPARE(motion->m_y[0], reported.top());
        QCOMPARE(motion->m_w[0], reported.width());
        QCOMPARE(motion->m_h[0], reported.height());
        // The text keeps the values last shown.
        QCOMPARE(child<QLabel>(motion, "label_wnd1_rect")->text(), QStringLiteral("(x:160,y:40,w:100,h:50)"));

        press(child<QPushButton>(&dialog, "pushButton_save"));
        QVERIFY(waitUntil([&] { return lastTip() == QStringLiteral("The alarm setting is successful!"); }));
        TQ_AlarmInfo stored;
        const auto bytes = dev(DevX)->records().get(TQ_Msg::Alarm);
        QVERIFY(TQ_AlarmInfo::decode(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()),
                                     &stored));
        QCOMPARE(stored.areaX[0], reported.left());
        QCOMPARE(stored.areaY[0], reported.top());
        QCOMPARE(stored.areaWidth[0], reported.width());
        QCOMPARE(stored.areaHeight[0], reported.height());
        QCOMPARE(stored.areaX[1], 0);
    }

    void screenshotsAndLanguageInEnglishAndChinese()
    {
        const char *names[] = {"motion", "input", "temperature", "sound"};
        for (int language : {1, 0}) {
            TQ_AppManager::getInstance()->setLanguage(language);
            const QString lang = language == 1 ? QStringLiteral("en") : QStringLiteral("cn");
            TQ_DeviceAlarmSetDlg dialog(cams[DevX], nullptr);
            QSignalSpy updates(&dialog, &TQ_DeviceAlarmSetDlg::sig_update);
            dialog.motionPage()->setSnapshotInterval(100);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY(waitForRecord(dialog, updates, withMarkers(seededRecord())));
            enter(dialog.motionPage());
            QVERIFY(waitUntil([&] { return !dialog.motionPage()->editor()->background().isNull(); }));
            // All four areas on, over the snapshot.
            for (int i = 2; i <= 4; i += 2)
                click(child<QCheckBox>(dialog.motionPage(), "checkBox_p2p_wnd" + QByteArray::number(i)));
            TQ_AlarmMontionWndDraw *editor = dialog.motionPage()->editor();
            editor->resizeWnd(1, QRect(400, 60, 120, 70));
            editor->resizeWnd(3, QRect(150, 250, 160, 60));
            auto *tabs = child<QTabWidget>(&dialog, "tabWidget");
            for (int i = 0; i < 4; ++i) {
                tabs->setCurrentIndex(i);
                QVERIFY(waitForQueued(&dialog));
                QVERIFY(!saveScreenshot(&dialog, QStringLiteral("alarm_%1_%2").arg(lang, names[i])).isEmpty());
            }
            if (language == 0) {
                QCOMPARE(dialog.windowTitle(), QCoreApplication::translate("TQ_DeviceAlarmSetDlg", "Alarm Settings"));
                QVERIFY(dialog.windowTitle() != QStringLiteral("Alarm Settings"));
            }
        }

        // A language change on an open dialog: new texts, empty rectangle
        // texts until the next spread, the same combo entries.
        TQ_AppManager::getInstance()->setLanguage(1);
        TQ_DeviceAlarmSetDlg dialog(cams[DevX], nullptr);
        QSignalSpy updates(&dialog, &TQ_DeviceAlarmSetDlg::sig_update);
        QVERIFY(waitForRecord(dialog, updates, withMarkers(seededRecord())));
        TQ_AS_MontionDetectWnd *motion = dialog.motionPage();
        auto *combo = child<QComboBox>(motion, "comboBox_p2p_wnd2_sensitivity");
        QCOMPARE(combo->currentIndex(), 1);
        TQ_AppManager::getInstance()->setLanguage(0);
        QVERIFY(waitUntil([&] {
            return dialog.windowTitle() == QCoreApplication::translate("TQ_DeviceAlarmSetDlg", "Alarm Settings");
        }));
        QCOMPARE(child<QTabWidget>(&dialog, "tabWidget")->tabText(0),
                 QCoreApplication::translate("TQ_DeviceAlarmSetDlg", "Motion Detect"));
        QCOMPARE(child<QPushButton>(&dialog, "pushButton_save")->text(),
                 QCoreApplication::translate("TQ_DeviceAlarmSetDlg", "Save"));
        QCOMPARE(combo->currentIndex(), 1);
        QCOMPARE(combo->itemText(0), QCoreApplication::translate("TQ_AS_MontionDetectWnd", "High"));
        QVERIFY(combo->itemText(0) != QStringLiteral("High"));
        for (int i = 1; i <= 4; ++i)
            QVERIFY(child<QLabel>(motion, "label_wnd" + QByteArray::number(i) + "_rect")->text().isEmpty());
        TQ_AppManager::getInstance()->setLanguage(1);
    }
};

VELDANOR_QTEST_MAIN(TestAlarmSettings, "alarmsettings")
#include "tst_alarmsettings.moc"
