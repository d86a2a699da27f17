/*
 * Shows files as tickable rows and turns the ticked rows back into paths. The table itself holds
 * the state: each row keeps its file's path as user data and its tick as check state, so the
 * reading functions work from whatever the table shows at that moment. The deletion question
 * returns the agreed paths and removes neither files nor rows, which is left to the caller.
 */
#include "TQ_FileTable.h"

#include "app/TQ_AppManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableWidget>

namespace TQ_FileTable {

void setUp(QTableWidget *table)
{
    table->setColumnCount(1);
    table->setRowCount(0);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setDefaultSectionSize(90);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void fill(QTableWidget *table, const QList<QFileInfo> &files, bool checked,
          const std::function<QIcon(const QFileInfo &)> &icon)
{
    // Rows made in one go: inserting them one by one costs a relayout each.
    table->setUpdatesEnabled(false);
    // Dropping to zero rows first deletes the old items, so no tick or path of an earlier list
    // stays.
    table->setRowCount(0);
    table->setRowCount(files.size());
    const QString directory = QCoreApplication::translate("TQ_FileTable", "Directory") + QLatin1Char(':');
    for (int row = 0; row < files.size(); ++row) {
        const QFileInfo &file = files.at(row);
        auto *item = new QTableWidgetItem(icon ? icon(file) : QIcon(), file.baseName());
        // The text stops at the first dot, so cam.front.mp4 and cam.back.mp4 both read cam; this
        // path tells them apart.
        item->setData(Qt::UserRole, file.absoluteFilePath());
        item->setToolTip(directory + QDir::toNativeSeparators(file.absolutePath()));
        item->setFlags((item->flags() & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        table->setItem(row, 0, item);
    }
    table->setUpdatesEnabled(true);
}

void toggle(QTableWidgetItem *item)
{
    if (item)
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

int checkedCount(const QTableWidget *table)
{
    return checkedPaths(table).size();
}

QStringList checkedPaths(const QTableWidget *table)
{
    QStringList out;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *item = table->item(row, 0);
        // A cell that was given no item is null and is skipped.
        if (item && item->checkState() == Qt::Checked)
            out.append(item->data(Qt::UserRole).toString());
    }
    return out;
}

QStringList askForDeletion(const QTableWidget *table)
{
    const QStringList paths = checkedPaths(table);
    if (paths.isEmpty()) {
        TQ_AppManager::getInstance()->showTips(QCoreApplication::translate("TQ_FileTable", "Please choose one item?"));
        return {};
    }
    if (TQ_AppManager::showQuestionBox(QCoreApplication::translate(
            "TQ_FileTable", "Are you sure to delete the selected items?")) != QMessageBox::Ok)
        return {};
    return paths;
}

} // namespace TQ_FileTable
