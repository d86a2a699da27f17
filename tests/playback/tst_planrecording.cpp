// A schedule made and put in use through the plan-record dialog drives the
// live grid: with an injected clock, plan recording starts on a tile that
// plays an emulated camera and stops outside the schedule.
#include "../device/EmulatedCamera.h"
#include "PlaybackTestSupport.h"
#include "TestHome.h"

#include "app/TQ_AppManager.h"
#include "live/TQ_MutiVideoWnd.h"
#include "live/TQ_RGBVideoPlayer.h"
#include "playback/PlanRecordWgt.h"
#include "playback/TQ_LocalPlanRecordDlg.h"
#include "store/TQ_DBManager.h"
#include "ui_TQ_LocalPlanRecordDlg.h"

#include <QStandardItemModel>
#include <QtTest>

// Follows one schedule the whole way: the dialog saves it to the store, Use writes its name to the
// setting, and the live grid reads it when asked to check. The clock is a local variable, so the
// test steps over both ends of the slot without waiting for them.
class TestPlanRecording : public QObject {
    Q_OBJECT
private slots:
    void scheduleInUseDrivesTheLiveGrid();
};

void TestPlanRecording::scheduleInUseDrivesTheLiveGrid()
{
    TQ_DBManager *db = TQ_AppManager::getDBManager();
    const QString recordDir = QDir::homePath() + QStringLiteral("/plan-rec");
    db->UpdateSysSettingValue(QStringLiteral("PlanRecord_RecordDir"), recordDir);

    // Sunday 10:00 to 10:15 (slot 40), made in the dialog, then put in use.
    {
        TQ_LocalPlanRecordDlg dlg;
        dlg.slot_btnNewClicked();
        dlg.form()->lineEdit_planrecord_name->setText(QStringLiteral("Sunday morning"));
        PlanRecordWgt *grid = dlg.form()->widget_planreocrdtime;
        grid->setBit(0, 40, 1);
        grid->updateCellsFromPlan();
        dlg.slot_btnSaveClicked();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
    {
        // Saving closed the first dialog, so a second one is opened. Its single row shows that the
        // schedule came back from the store.
        TQ_LocalPlanRecordDlg dlg;
        QCOMPARE(dlg.model()->rowCount(), 1);
        dlg.slot_SingleClickedRecordTableItem(dlg.model()->index(0, 1));
        dlg.slot_btnUseClicked();
    }
    QCOMPARE(db->getSettingValue(QStringLiteral("nPlanRecordID")), QStringLiteral("Sunday morning"));
    QVERIFY(db->planCheckEnabled);

    // Declared before the grid and so destroyed after it: the grid holds a plain pointer to this
    // camera.
    EmulatedCamera cam;
    QVERIFY(cam.start(EmulatedCamera::config(2, 1, 15)));
    TQ_MutiVideoWnd grid;
    grid.resize(600, 480);
    // 13 December 2026 is a Sunday, day 0. At 9:59:50 the slot is still 39, as 599 minutes / 15
    // gives 39, ten seconds short of the schedule.
    QDateTime now(QDate(2026, 12, 13), QTime(9, 59, 50));
    // The lambda captures by reference, so each assignment to now below moves the grid's clock.
    grid.setPlanClock([&now] { return now; });
    QVERIFY(grid.playCamera(cam.camera.get()));
    QVERIFY(waitUntil([&] { return grid.tile(0)->isVideoPlaying(); }, 3000));

    // Called directly, so the outcome follows from the injected time and not from when a timer
    // fires.
    grid.slot_checkPlanRecord();
    QCOMPARE(cam.camera->getStatus(TQ_Camera::KindRecording), 0);

    now = QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0));
    grid.slot_checkPlanRecord();
    QVERIFY(waitUntil([&] { return cam.camera->getStatus(TQ_Camera::KindRecording) == 1; }, 2000));
    // The folder name is the address with underscores for dots, then the port: port 8000 would
    // give 127_0_0_1_8000.
    const QDir folder(recordDir + QStringLiteral("/127_0_0_1_%1").arg(cam.device->port()));
    QVERIFY(waitUntil(
        [&] {
            const QFileInfoList files = folder.entryInfoList({QStringLiteral("P_*.mp4")}, QDir::Files);
            // The size check asks for more than a file that was merely created; exactly one file
            // means the recording was not started twice.
            return files.size() == 1 && files.first().size() > 1000;
        },
        5000));

    // 615 minutes / 15 gives slot 41, which is not set: the end of a slot belongs to the next one.
    now = QDateTime(QDate(2026, 12, 13), QTime(10, 15, 0));
    grid.slot_checkPlanRecord();
    QVERIFY(waitUntil([&] { return cam.camera->getStatus(TQ_Camera::KindRecording) == 0; }, 2000));
    grid.stopAllVideo();
}

VELDANOR_QTEST_MAIN(TestPlanRecording, "planrec")
#include "tst_planrecording.moc"
