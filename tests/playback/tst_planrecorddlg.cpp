// The plan-record dialog against the application's store: its tips, names
// kept unique, the schedule in use, deletion of one row and a refused update.
#include "AppTips.h"
#include "ModalAnswer.h"
#include "PlaybackTestSupport.h"
#include "TestHome.h"

#include "app/TQ_AppManager.h"
#include "playback/PlanRecordWgt.h"
#include "playback/TQ_LocalPlanRecordDlg.h"
#include "store/CppSQLite3.h"
#include "store/TQ_DBManager.h"
#include "ui/framework/KTipsDialog.h"
#include "ui_TQ_LocalPlanRecordDlg.h"

#include <QStandardItemModel>
#include <QtTest>

namespace {

using testsupport::clearTip;
using testsupport::lastTip;

// Value that nPlanRecordID holds while no schedule is in use. It works only as long as no test
// adds a schedule of this name, and tipsWithoutAChosenSchedule compares against it to show that a
// refused button left the setting alone.
const QString kNoPlan = QStringLiteral("(none)");

TQ_DBManager *db()
{
    return TQ_AppManager::getDBManager();
}

// What the table holds, read through a store of its own so the
// application's cache (which the dialog points into) stays as it is.
QStringList storedNames()
{
    // The constructor is given the folder, so absolutePath() cuts the file name off the database
    // path.
    TQ_DBManager other(QFileInfo(db()->databasePath()).absolutePath());
    QStringList names;
    for (TQ_PlanRecordInfo *r : other.getPlanRecords(false))
        names << r->name;
    return names;
}

// Counts exact matches in the table itself, so a duplicate that reached the database shows as 2
// even if the dialog's model hides it.
int rowsNamed(const QString &name)
{
    return storedNames().count(name);
}

int tableRows()
{
    return storedNames().size();
}

// QVERIFY returns from the function it stands in, which is why this helper returns void: a failed
// deletion ends the clearing here and marks the running test as failed.
void clearPlans()
{
    for (TQ_PlanRecordInfo *r : db()->getPlanRecords(true))
        QVERIFY(db()->deletePlanRecordById(r));
    // The store keeps no empty values: a name no schedule has.
    QVERIFY(db()->UpdateSysSettingValue(QStringLiteral("nPlanRecordID"), kNoPlan));
}

// Inserts a schedule with a single quarter-hour set and returns the store's record, not the local
// one, which is gone on return. Taking last() relies on a new row landing at the end of the list.
// A refused insert gives nullptr.
TQ_PlanRecordInfo *addPlan(const QString &name, int day = 0, int slot = 0)
{
    TQ_PlanRecordInfo plan;
    plan.name = name;
    plan.create_time = QStringLiteral("2026-12-01_10:00:00");
    // One known bit lets later checks tell whether a mask was kept, replaced or mixed up with
    // another. The default (0, 0) is Sunday 00:00 to 00:15, and (3, 90) is Wednesday 22:30 to
    // 22:45.
    plan.setBit(day, slot, true);
    if (!db()->insertPlanRecord(&plan))
        return nullptr;
    return db()->getPlanRecords(false).last();
}

// Calls the slot directly with an index in the name column, so the dialog need not be shown and no
// pixel position has to be worked out.
void clickRow(TQ_LocalPlanRecordDlg &dlg, int row)
{
    dlg.slot_SingleClickedRecordTableItem(dlg.model()->index(row, 1));
}

} // namespace

// Each test adds its schedules first and opens the dialog afterwards, so that the rows are there
// when the model is filled. Results are then read from up to four places that have to agree: the
// last tip, the dialog's model, the nPlanRecordID setting and the table. A new test should keep
// this order and check the table as well as the model, since one can be right while the other is
// wrong.
class TestPlanRecordDlg : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Runs before every test and every data row. The setting outlives a dialog, so a name left
        // by an earlier test could mark a row as in use here. Clearing the tip lets a test show
        // that no new one appeared.
        clearPlans();
        clearTip();
    }
    void opensWithTheStoredSchedulesAndNoRowChosen();
    void tipsWithoutAChosenSchedule_data();
    void tipsWithoutAChosenSchedule();
    void newProposesANameAndSavingCloses();
    void newWithAnExistingNameIsRefusedOnce();
    void saveUpdatesTheChosenSchedule();
    void duplicateRenameIsRefused();
    void useMarksAndRenameFollowsIntoTheSetting();
    void deleteRemovesExactlyOneRow();
    void cancelledDeleteChangesNothing();
    void refusedUpdateLeavesTheCacheUnchanged();
};

void TestPlanRecordDlg::opensWithTheStoredSchedulesAndNoRowChosen()
{
    addPlan(QStringLiteral("Weekdays"));
    addPlan(QStringLiteral("Nights"));
    // Written before the dialog is built, because the mark in column 0 is expected as soon as it
    // opens, without a click.
    db()->UpdateSysSettingValue(QStringLiteral("nPlanRecordID"), QStringLiteral("Nights"));
    TQ_LocalPlanRecordDlg dlg;
    QCOMPARE(dlg.objectName(), QStringLiteral("TQ_LocalPlanRecordDlg"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Record Setting"));
    QStandardItemModel *m = dlg.model();
    QCOMPARE(m->columnCount(), 3);
    QCOMPARE(m->horizontalHeaderItem(0)->text(), QStringLiteral("status"));
    QCOMPARE(m->horizontalHeaderItem(1)->text(), QStringLiteral("Record name"));
    QCOMPARE(m->horizontalHeaderItem(2)->text(), QStringLiteral("Create time"));
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->item(0, 0)->text(), QString());
    QCOMPARE(m->item(1, 0)->text(), QStringLiteral("*"));
    QCOMPARE(m->item(1, 1)->text(), QStringLiteral("Nights"));
    QCOMPARE(m->item(1, 2)->text(), QStringLiteral("2026-12-01_10:00:00"));
    QCOMPARE(dlg.form()->tableView_planreocrd->columnWidth(0), 40);
    QCOMPARE(dlg.chosenRow(), -1);
    QVERIFY(!dlg.form()->tableView_planreocrd->selectionModel()->hasSelection());
    QVERIFY(dlg.form()->lineEdit_planrecord_name->text().isEmpty());

    dlg.resize(954, 461);
    // A click loads the chosen schedule into the week grid. Cell (0, 0) is the bit addPlan set by
    // default, so a 1 there shows that the mask reached the cells.
    clickRow(dlg, 0);
    QCOMPARE(dlg.form()->widget_planreocrdtime->cell(0, 0), 1);
    QVERIFY(dlg.grab().save(screenshotPath(QStringLiteral("plan_record_dialog.png"))));
}

void TestPlanRecordDlg::tipsWithoutAChosenSchedule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("tip");
    // No row is chosen here either, yet the tip is about the name: Save has to check the name
    // before the choice. The next row has a name and so gets as far as the second check.
    QTest::newRow("save with an empty name") << QString() << "save"
                                             << "File name invalid!";
    QTest::newRow("save without New") << "Typed"
                                      << "save"
                                      << "Please choose one item!";
    QTest::newRow("use") << QString() << "use"
                         << "Please choose one item!";
    // Delete's tip ends in two exclamation marks and the one from Use and Save in one. The texts
    // are compared exactly, so the difference matters.
    QTest::newRow("delete") << QString() << "delete"
                            << "Please choose one item!!";
}

void TestPlanRecordDlg::tipsWithoutAChosenSchedule()
{
    QFETCH(QString, name);
    QFETCH(QString, button);
    QFETCH(QString, tip);
    addPlan(QStringLiteral("Weekdays"));
    TQ_LocalPlanRecordDlg dlg;
    dlg.form()->lineEdit_planrecord_name->setText(name);
    // The object name is put together from the data row, so "use" finds pushButton_use. Only a
    // press is sent and no release, so the buttons have to act on the press. No ModalAnswer waits
    // for the delete row: the tip has to come before any question is asked.
    QTest::mousePress(dlg.findChild<QPushButton *>(QStringLiteral("pushButton_") + button), Qt::LeftButton);
    QCOMPARE(lastTip(), tip);
    QCOMPARE(tableRows(), 1);
    QCOMPARE(db()->getSettingValue(QStringLiteral("nPlanRecordID")), kNoPlan);
}

void TestPlanRecordDlg::newProposesANameAndSavingCloses()
{
    addPlan(QStringLiteral("Weekdays"));
    TQ_LocalPlanRecordDlg dlg;
    // Shown so that the isVisible() check after saving means something; a dialog never shown would
    // pass it anyway.
    dlg.show();
    QTest::mousePress(dlg.form()->pushButton_New, Qt::LeftButton);
    const QString proposed = dlg.form()->lineEdit_planrecord_name->text();
    // The proposal is "New" followed by a time stamp, such as New2026-12-01_10:00:00. The clock is
    // the real one here, so only the shape can be checked.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^New\\d{4}-\\d\\d-\\d\\d_\\d\\d:\\d\\d:\\d\\d$")).match(proposed).hasMatch(),
        qPrintable(proposed));
    QVERIFY(dlg.isNewMode());
    // New mode and the chosen row are separate states: New leaves no row chosen, and Save has to
    // go by the mode to insert rather than ask for a choice.
    QCOMPARE(dlg.chosenRow(), -1);

    QTest::mousePress(dlg.form()->pushButton_selectAll, Qt::LeftButton);
    QTest::mousePress(dlg.form()->pushButton_save, Qt::LeftButton);
    QCOMPARE(lastTip(), QStringLiteral("Saved Successfully!"));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());

    TQ_PlanRecordInfo *saved = db()->findPlanRecordByName(proposed);
    QVERIFY(saved);
    // mid(3) drops "New", so the name and the creation time have to come from one reading of the
    // clock. Two readings could differ by a second.
    QCOMPARE(saved->create_time, proposed.mid(3));
    QVERIFY(saved->ID > 0);
    // Seven days of three 32-bit words make 7 * 96 = 672 quarter-hours, all set by the select-all
    // button.
    for (int d = 0; d < 7; ++d)
        for (int w = 0; w < 3; ++w)
            QCOMPARE(saved->weekMask[d][w], 0xFFFFFFFFu);
    // Reopened, the new schedule is the last row.
    TQ_LocalPlanRecordDlg again;
    QCOMPARE(again.model()->rowCount(), 2);
    QCOMPARE(again.model()->item(1, 1)->text(), proposed);
}

// The refused save also ends New mode. The second Save therefore takes the update path, finds no
// row chosen and asks for one, and the table still holds one row after both.
void TestPlanRecordDlg::newWithAnExistingNameIsRefusedOnce()
{
    addPlan(QStringLiteral("Weekdays"));
    TQ_LocalPlanRecordDlg dlg;
    dlg.slot_btnNewClicked();
    dlg.form()->lineEdit_planrecord_name->setText(QStringLiteral("Weekdays"));
    dlg.slot_btnSaveClicked();
    QCOMPARE(lastTip(), QStringLiteral("Failed to save for the same record exists!"));
    dlg.slot_btnSaveClicked();
    QCOMPARE(lastTip(), QStringLiteral("Please choose one item!"));
    QCOMPARE(tableRows(), 1);
}

void TestPlanRecordDlg::saveUpdatesTheChosenSchedule()
{
    addPlan(QStringLiteral("Weekdays"));
    TQ_PlanRecordInfo *other = addPlan(QStringLiteral("Nights"), 3, 90);
    // Kept as a number because the lookup below goes to another store object, where this pointer
    // means nothing.
    const int otherId = other->ID;
    TQ_LocalPlanRecordDlg dlg;
    dlg.slot_btnNewClicked(); // a click after New still makes Save update the clicked schedule
    clickRow(dlg, 0);
    dlg.form()->widget_planreocrdtime->setBit(6, 95, 1);
    // setBit works on the masks, and updateCellsFromPlan carries them over to the cells, so both
    // hold the same plan when Save reads the grid. Slot 95 of day 6 is Saturday 23:45, the last
    // bit of the week.
    dlg.form()->widget_planreocrdtime->updateCellsFromPlan();
    dlg.form()->lineEdit_planrecord_name->setText(QStringLiteral("Weekdays 2"));
    dlg.slot_btnSaveClicked();
    QCOMPARE(lastTip(), QStringLiteral("Save Succeed!!"));
    QCOMPARE(dlg.model()->item(0, 1)->text(), QStringLiteral("Weekdays 2"));

    // A second store reads the database file, so the checks cannot be satisfied by a change made
    // only in the application's cache.
    TQ_DBManager fresh(QFileInfo(db()->databasePath()).absolutePath());
    TQ_PlanRecordInfo *stored = fresh.getPlanRecords(false).first();
    QCOMPARE(stored->name, QStringLiteral("Weekdays 2"));
    QCOMPARE(stored->getBit(6, 95), 1);
    // The bit the schedule had before the edit has to survive: the click loaded the old plan over
    // whatever New had left in the grid.
    QCOMPARE(stored->getBit(0, 0), 1);
    TQ_PlanRecordInfo *untouched = fresh.findPlanRecordById(otherId);
    QCOMPARE(untouched->name, QStringLiteral("Nights"));
    QCOMPARE(untouched->getBit(6, 95), 0);
}

void TestPlanRecordDlg::duplicateRenameIsRefused()
{
    addPlan(QStringLiteral("Weekdays"));
    addPlan(QStringLiteral("Nights"));
    TQ_LocalPlanRecordDlg dlg;
    clickRow(dlg, 0);
    dlg.form()->lineEdit_planrecord_name->setText(QStringLiteral("Nights"));
    // Fills the grid so that a save which refused the name but still took the plan would show up
    // as bit (2, 2) being set.
    dlg.form()->widget_planreocrdtime->setAllCells(1);
    dlg.slot_btnSaveClicked();
    QCOMPARE(lastTip(), QStringLiteral("Failed to save for the same record exists!"));
    QCOMPARE(rowsNamed(QStringLiteral("Nights")), 1);
    QCOMPARE(rowsNamed(QStringLiteral("Weekdays")), 1);
    QCOMPARE(db()->findPlanRecordByName(QStringLiteral("Weekdays"))->getBit(2, 2), 0);
    // Saving a schedule under its own name is no duplicate.
    dlg.form()->lineEdit_planrecord_name->setText(QStringLiteral("Weekdays"));
    // The row is still chosen after the refusal, so no second click is needed. The search for a
    // duplicate has to leave out the schedule being saved, or no plan could be changed without
    // renaming it.
    dlg.slot_btnSaveClicked();
    QCOMPARE(lastTip(), QStringLiteral("Save Succeed!!"));
}

// The setting holds the schedule's name and not its ID. A rename therefore has to be written to
// the setting too, or it would name a schedule that no longer exists and the mark would be lost.
void TestPlanRecordDlg::useMarksAndRenameFollowsIntoTheSetting()
{
    addPlan(QStringLiteral("Weekdays"));
    addPlan(QStringLiteral("Nights"));
    TQ_LocalPlanRecordDlg dlg;
    clickRow(dlg, 1);
    QTest::mousePress(dlg.form()->pushButton_use, Qt::LeftButton);
    QCOMPARE(db()->getSettingValue(QStringLiteral("nPlanRecordID")), QStringLiteral("Nights"));
    QCOMPARE(dlg.model()->item(0, 0)->text(), QString());
    QCOMPARE(dlg.model()->item(1, 0)->text(), QStringLiteral("*"));

    dlg.form()->lineEdit_planrecord_name->setText(QStringLiteral("Late nights"));
    dlg.slot_btnSaveClicked();
    QCOMPARE(lastTip(), QStringLiteral("Save Succeed!!"));
    QCOMPARE(db()->getSettingValue(QStringLiteral("nPlanRecordID")), QStringLiteral("Late nights"));
    QCOMPARE(dlg.inUseName(), QStringLiteral("Late nights"));
    QCOMPARE(dlg.model()->item(1, 0)->text(), QStringLiteral("*"));
    // A schedule not in use leaves the setting alone when renamed.
    clickRow(dlg, 0);
    dlg.form()->lineEdit_planrecord_name->setText(QStringLiteral("Workdays"));
    dlg.slot_btnSaveClicked();
    QCOMPARE(db()->getSettingValue(QStringLiteral("nPlanRecordID")), QStringLiteral("Late nights"));
}

void TestPlanRecordDlg::deleteRemovesExactlyOneRow()
{
    // Two rows of one name, as an older store may hold.
    addPlan(QStringLiteral("Twice"));
    // Same name but another ID and another bit, so only the ID tells the rows apart. A deletion by
    // name would take both and leave one row instead of two.
    TQ_PlanRecordInfo *second = addPlan(QStringLiteral("Twice"), 5, 5);
    addPlan(QStringLiteral("Other"));
    const int secondId = second->ID;
    TQ_LocalPlanRecordDlg dlg;
    clickRow(dlg, 0);
    // Set up before the slot is called, because the question is modal and the slot does not go on
    // until it is answered.
    ModalAnswer answer(QMessageBox::Ok);
    dlg.slot_btnDeleteClicked();
    QCOMPARE(answer.texts(), QStringList{QStringLiteral("Are you sure to delete the information?")});
    QCOMPARE(lastTip(), QStringLiteral("Successfully deleted!"));
    // The choice has to be dropped: row 0 now shows the other "Twice", and a kept index would aim
    // a second Delete at it.
    QCOMPARE(dlg.chosenRow(), -1);
    QCOMPARE(dlg.model()->rowCount(), 2);
    QCOMPARE(dlg.model()->item(0, 1)->text(), QStringLiteral("Twice"));
    QCOMPARE(tableRows(), 2);
    QCOMPARE(rowsNamed(QStringLiteral("Twice")), 1);
    QVERIFY(db()->findPlanRecordById(secondId));
}

void TestPlanRecordDlg::cancelledDeleteChangesNothing()
{
    addPlan(QStringLiteral("Weekdays"));
    TQ_LocalPlanRecordDlg dlg;
    clickRow(dlg, 0);
    ModalAnswer answer(QMessageBox::Cancel);
    dlg.slot_btnDeleteClicked();
    QCOMPARE(answer.texts().size(), 1);
    // init() cleared the tip, so an empty one shows that cancelling said nothing at all.
    QCOMPARE(lastTip(), QString());
    QCOMPARE(dlg.model()->rowCount(), 1);
    QCOMPARE(dlg.chosenRow(), 0);
    QCOMPARE(tableRows(), 1);
}

void TestPlanRecordDlg::refusedUpdateLeavesTheCacheUnchanged()
{
    TQ_PlanRecordInfo *plan = addPlan(QStringLiteral("Weekdays"), 1, 1);
    db()->UpdateSysSettingValue(QStringLiteral("nPlanRecordID"), QStringLiteral("Weekdays"));
    const QString path = db()->databasePath();
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    // Permissions are checked when a file is opened, so a connection already open could go on
    // writing. Reopening makes the read-only state take effect.
    QVERIFY(db()->reopen());
    TQ_LocalPlanRecordDlg dlg;
    // Fetched again after the reopen, so that the checks look at the record the dialog now works
    // with.
    plan = db()->getPlanRecords(false).first();
    clickRow(dlg, 0);
    dlg.form()->lineEdit_planrecord_name->setText(QStringLiteral("Renamed"));
    dlg.form()->widget_planreocrdtime->setAllCells(1);
    dlg.slot_btnSaveClicked();
    // The tip is kept and the comparisons wait until the file is writable again. A failing
    // QCOMPARE returns at once and would otherwise leave a read-only database to the tests that
    // follow.
    const QString tip = lastTip();
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(db()->reopen());
    QCOMPARE(tip, QStringLiteral("Save Failed!!"));
    QCOMPARE(plan->name, QStringLiteral("Weekdays"));
    QCOMPARE(plan->getBit(1, 1), 1);
    // Bit (2, 2) was set only in the grid. Finding it here would mean the new plan was copied into
    // the cached record before the database had accepted it.
    QCOMPARE(plan->getBit(2, 2), 0);
    QCOMPARE(dlg.model()->item(0, 1)->text(), QStringLiteral("Weekdays"));
    // The schedule in use was the one being renamed, so the setting too has to wait for the update
    // to succeed.
    QCOMPARE(db()->getSettingValue(QStringLiteral("nPlanRecordID")), QStringLiteral("Weekdays"));
}

VELDANOR_QTEST_MAIN(TestPlanRecordDlg, "plandlg")
#include "tst_planrecorddlg.moc"
