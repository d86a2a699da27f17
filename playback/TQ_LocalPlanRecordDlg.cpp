/*
 * Edits weekly schedules held in the store's cached records, with one table row for each.
 * m_records and the model share row numbers and m_chosenRow indexes both, so a row added to or
 * removed from one must change in the other too. Clicking a row copies its record into the name
 * field and the week grid; saving copies those back and hands the record to the store. The
 * schedule in use is known by its name in a setting, so a rename has to update that setting as
 * well.
 */
#include "TQ_LocalPlanRecordDlg.h"

#include "PlanRecordWgt.h"
#include "app/TQ_AppManager.h"
#include "live/TQ_WatchVideoWnd.h"
#include "store/TQ_PlanRecordInfo.h"
#include "ui/framework/TQ_WidgetHelpers.h"
#include "ui/main/MainWidget.h"
#include "ui_TQ_LocalPlanRecordDlg.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QStandardItemModel>

#include <cstring>

namespace {

const QString kInUseKey = QStringLiteral("nPlanRecordID");
const int kStatusColumnWidth = 40;

TQ_DBManager *store()
{
    return TQ_AppManager::getDBManager();
}

// The size is taken from the record's array because the plain pointer carries no length; the other
// side must hold at least as many words.
void copyMasks(std::uint32_t *to, const TQ_PlanRecordInfo &from)
{
    std::memcpy(to, from.weekMask, sizeof from.weekMask);
}

void copyMasks(TQ_PlanRecordInfo &to, const std::uint32_t *from)
{
    std::memcpy(to.weekMask, from, sizeof to.weekMask);
}

} // namespace

TQ_LocalPlanRecordDlg::TQ_LocalPlanRecordDlg(QWidget *parent)
    : QDialog(parent), ui(new Ui::TQ_LocalPlanRecordDlg), m_model(new QStandardItemModel(0, 3, this))
{
    ui->setupUi(this);
    // Filling selects each row as it goes, which has no effect while the view has no model; hence
    // this runs before setUpTable.
    loadRecords();
    setUpTable();
    connectControls();
    loadStyleSheet(
        this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + QStringLiteral("localplanrecord_dlg.css"), true);
}

TQ_LocalPlanRecordDlg::~TQ_LocalPlanRecordDlg()
{
    delete ui;
}

void TQ_LocalPlanRecordDlg::loadRecords()
{
    // Read before any row is made, since each row compares its name with this one to decide on the
    // star.
    m_inUseName = store()->getSettingValue(kInUseKey);
    m_model->removeRows(0, m_model->rowCount());
    m_records = store()->getPlanRecords(false);
    for (int row = 0; row < m_records.size(); ++row)
        slot_insertOneRecordInfoToTableView(row, m_records.at(row));
}

void TQ_LocalPlanRecordDlg::setUpTable()
{
    // Attached after filling, so the table opens with no row chosen.
    ui->tableView_planreocrd->setModel(m_model);
    ui->tableView_planreocrd->setShowGrid(false);
    ui->tableView_planreocrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableView_planreocrd->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The style's own minimum would widen the narrow status column.
    ui->tableView_planreocrd->horizontalHeader()->setMinimumSectionSize(kStatusColumnWidth);
    ui->tableView_planreocrd->setColumnWidth(0, kStatusColumnWidth);
    // In a view 300 wide, the first two columns take 40 and 260, so the create time begins at the
    // right edge.
    ui->tableView_planreocrd->setColumnWidth(1, ui->tableView_planreocrd->width() - kStatusColumnWidth);
    retranslateTheUI();
}

void TQ_LocalPlanRecordDlg::connectControls()
{
    connect(ui->pushButton_reset, &QPushButton::pressed, this, &TQ_LocalPlanRecordDlg::slot_btnResetClicked);
    connect(ui->pushButton_New, &QPushButton::pressed, this, &TQ_LocalPlanRecordDlg::slot_btnNewClicked);
    connect(ui->pushButton_delete, &QPushButton::pressed, this, &TQ_LocalPlanRecordDlg::slot_btnDeleteClicked);
    connect(ui->pushButton_selectAll, &QPushButton::pressed, this, &TQ_LocalPlanRecordDlg::slot_btnSelectAllClicked);
    connect(ui->pushButton_save, &QPushButton::pressed, this, &TQ_LocalPlanRecordDlg::slot_btnSaveClicked);
    connect(ui->pushButton_use, &QPushButton::pressed, this, &TQ_LocalPlanRecordDlg::slot_btnUseClicked);
    connect(ui->tableView_planreocrd, &QTableView::clicked, this,
            &TQ_LocalPlanRecordDlg::slot_SingleClickedRecordTableItem);
    connect(ui->tableView_planreocrd, &QTableView::doubleClicked, this,
            &TQ_LocalPlanRecordDlg::slot_DoubleClickedRecordTableItem);
}

void TQ_LocalPlanRecordDlg::retranslateTheUI()
{
    ui->retranslateUi(this);
    m_model->setHorizontalHeaderLabels({tr("status"), tr("Record name"), tr("Create time")});
    setWindowTitle(tr("Record Setting"));
}

void TQ_LocalPlanRecordDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTheUI();
    QDialog::changeEvent(event);
}

void TQ_LocalPlanRecordDlg::slot_showTip(const QString &text)
{
    TQ_AppManager::getInstance()->showTips(text);
}

void TQ_LocalPlanRecordDlg::slot_btnResetClicked()
{
    ui->widget_planreocrdtime->setAllCells(0);
}

void TQ_LocalPlanRecordDlg::slot_btnSelectAllClicked()
{
    ui->widget_planreocrdtime->setAllCells(1);
}

// Only prepares a new schedule: nothing reaches the store until save. The grid keeps its present
// cells, so the new schedule starts from the one on show.
void TQ_LocalPlanRecordDlg::slot_btnNewClicked()
{
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh:mm:ss"));
    m_editedName = tr("New") + now;
    m_createTime = now;
    ui->lineEdit_planrecord_name->setText(m_editedName);
    m_chosenRow = -1;
    m_newMode = true;
}

void TQ_LocalPlanRecordDlg::slot_btnSaveClicked()
{
    m_editedName = ui->lineEdit_planrecord_name->text();
    if (m_editedName.isEmpty()) {
        slot_showTip(tr("File name invalid!"));
        return;
    }
    // Both ways of saving read the widget's weekMask, so the cells must be turned into masks
    // first.
    ui->widget_planreocrdtime->updatePlanFromCells();
    // The flag alone does not decide: clicking a row after New sets m_chosenRow, and save then
    // updates that row instead of inserting.
    if (m_newMode && m_chosenRow == -1)
        saveNewRecord();
    else if (validRow(m_chosenRow))
        saveChosenRecord();
    else
        slot_showTip(tr("Please choose one item!"));
}

void TQ_LocalPlanRecordDlg::saveNewRecord()
{
    // Cleared before the checks, so after a refused name or a failed insert the next save needs
    // New or a clicked row again.
    m_newMode = false;
    if (store()->isPlanRecordNameExist(m_editedName)) {
        slot_showTip(tr("Failed to save for the same record exists!"));
        return;
    }
    TQ_PlanRecordInfo record;
    record.name = m_editedName;
    copyMasks(record, ui->widget_planreocrdtime->weekMask);
    record.create_time = m_createTime;
    if (!store()->insertPlanRecord(&record)) {
        m_chosenRow = -1;
        slot_showTip(tr("Save failed!"));
        return;
    }
    // The store caches its own copy, carrying the new row's identifier.
    TQ_PlanRecordInfo *cached = store()->getPlanRecords(false).last();
    // Appends the cached pointer to m_records, which the index lookup below depends on.
    slot_addOneRecordInfo(cached);
    slot_showOneItem(cached);
    slot_showTip(tr("Saved Successfully!"));
    // Selecting a row in code emits no click, so the chosen row has to be set here.
    m_chosenRow = getRecordItemRowIndex(cached);
    // Saving a new schedule closes the dialog, while saving an existing one leaves it open.
    accept();
}

void TQ_LocalPlanRecordDlg::saveChosenRecord()
{
    TQ_PlanRecordInfo *record = m_records.at(m_chosenRow);
    // Names are unique: the live grid finds the schedule in use by its name.
    TQ_PlanRecordInfo *sameName = store()->findPlanRecordByName(m_editedName);
    // Finding the record itself is no clash: it may be saved again under its own name.
    if (sameName && sameName != record) {
        slot_showTip(tr("Failed to save for the same record exists!"));
        return;
    }
    // Name and masks are copied out first because the edit below overwrites the cached record
    // itself.
    const QString oldName = record->name;
    std::uint32_t oldMasks[PlanRecordWgt::kWords];
    copyMasks(oldMasks, *record);

    copyMasks(*record, ui->widget_planreocrdtime->weekMask);
    record->name = m_editedName;
    if (!store()->updatePlanRecord(record)) {
        // The cache must not hold what the store refused.
        record->name = oldName;
        copyMasks(*record, oldMasks);
        slot_showTip(tr("Save Failed!!"));
        return;
    }
    // The setting holds a name, so it must follow a rename. If Day is in use and becomes Night,
    // the setting and m_inUseName turn to Night, and the row update below finds them equal and
    // keeps the star. That update must therefore come after this step.
    if (oldName == m_inUseName && oldName != record->name) {
        store()->UpdateSysSettingValue(kInUseKey, record->name);
        m_inUseName = record->name;
    }
    slot_updateOneRecordInfoToTableView(m_chosenRow, record);
    slot_showTip(tr("Save Succeed!!"));
}

void TQ_LocalPlanRecordDlg::slot_btnUseClicked()
{
    if (!validRow(m_chosenRow)) {
        slot_showTip(tr("Please choose one item!"));
        return;
    }
    // The name comes from the record, not from the edit field, so an unsaved rename is not put
    // into the setting.
    const QString name = m_records.at(m_chosenRow)->name;
    store()->UpdateSysSettingValue(kInUseKey, name);
    m_inUseName = name;
    markRow(m_chosenRow);
}

void TQ_LocalPlanRecordDlg::slot_btnDeleteClicked()
{
    if (!validRow(m_chosenRow)) {
        slot_showTip(tr("Please choose one item!!"));
        return;
    }
    if (TQ_AppManager::showQuestionBox(tr("Are you sure to delete the information?")) != QMessageBox::Ok)
        return;
    TQ_PlanRecordInfo *record = m_records.at(m_chosenRow);
    if (!store()->deletePlanRecordById(record)) {
        slot_showTip(tr("Failed to delete!"));
        return;
    }
    auto *main = qobject_cast<MainWidget *>(TQ_AppManager::getMainWidget());
    // Runs after any successful deletion, whether or not the deleted schedule was the one in use.
    if (main && main->getWatchVideoWnd())
        main->getWatchVideoWnd()->stopAllPlanRecord();
    // The same row leaves both lists, so row numbers go on naming the same record in each.
    m_records.removeAt(m_chosenRow);
    m_model->removeRow(m_chosenRow);
    // Later rows have moved up: after deleting row 2, the old row 3 is row 2. Keeping the index
    // would aim the next save or delete at that neighbour.
    m_chosenRow = -1;
    slot_showTip(tr("Successfully deleted!"));
}

void TQ_LocalPlanRecordDlg::slot_addOneRecordInfo(TQ_PlanRecordInfo *record)
{
    m_records.append(record);
    ui->lineEdit_planrecord_name->setText(record->name);
    slot_insertOneRecordInfoToTableView(m_records.size() - 1, record);
}

void TQ_LocalPlanRecordDlg::slot_insertOneRecordInfoToTableView(int row, TQ_PlanRecordInfo *record)
{
    slot_updateOneRecordInfoToTableView(row, record);
    selectRow(row);
}

void TQ_LocalPlanRecordDlg::slot_updateOneRecordInfoToTableView(int row, TQ_PlanRecordInfo *record)
{
    const QString mark = record->name == m_inUseName ? QStringLiteral("*") : QString();
    const QString texts[] = {mark, record->name, record->create_time};
    for (int column = 0; column < 3; ++column) {
        // Existing items are reused. For a row past the end, setItem enlarges the model, which is
        // how an insert adds its row; the model then owns the item.
        if (QStandardItem *item = m_model->item(row, column))
            item->setText(texts[column]);
        else
            m_model->setItem(row, column, new QStandardItem(texts[column]));
    }
}

// The buttons act on m_chosenRow, which follows mouse clicks and not the view's selection; moving
// the selection by keyboard does not change it.
void TQ_LocalPlanRecordDlg::slot_SingleClickedRecordTableItem(const QModelIndex &index)
{
    if (index.row() >= m_records.size())
        return;
    slot_showOneItem(m_records.at(index.row()));
    m_chosenRow = index.row();
}

void TQ_LocalPlanRecordDlg::slot_showOneItem(TQ_PlanRecordInfo *record)
{
    m_editedName = record->name;
    ui->lineEdit_planrecord_name->setText(record->name);
    // The masks must be in the widget before its cells are redrawn from them. This is the reverse
    // of what save does.
    copyMasks(ui->widget_planreocrdtime->weekMask, *record);
    ui->widget_planreocrdtime->updateCellsFromPlan();
}

void TQ_LocalPlanRecordDlg::selectRow(int row)
{
    ui->tableView_planreocrd->selectRow(row);
}

void TQ_LocalPlanRecordDlg::markRow(int row)
{
    // All stars go first, so just one row is marked as in use.
    clearRowMark();
    selectRow(row);
    if (QStandardItem *item = m_model->item(row, 0))
        item->setText(QStringLiteral("*"));
}

void TQ_LocalPlanRecordDlg::clearRowMark()
{
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (QStandardItem *item = m_model->item(row, 0))
            item->setText(QString());
}

// Compares pointers, not contents: it needs the cached record itself and gives -1 for a copy.
int TQ_LocalPlanRecordDlg::getRecordItemRowIndex(TQ_PlanRecordInfo *record) const
{
    return m_records.indexOf(record);
}
