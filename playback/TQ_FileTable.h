// The checkable one-column file table that the snapshot list and the local
// recording list share: its set-up, its rows and the delete question.
#pragma once

#include <QFileInfo>
#include <QIcon>
#include <QList>
#include <QStringList>

#include <functional>

class QTableWidget;
class QTableWidgetItem;

namespace TQ_FileTable {

// One stretched column, no vertical header, items not editable.
void setUp(QTableWidget *table);
// One row per file, all ticked or not. Text: the base name; user data: the
// absolute path; tooltip: "Directory:" and the folder; icon: icon(file) when given.
void fill(QTableWidget *table, const QList<QFileInfo> &files, bool checked,
          const std::function<QIcon(const QFileInfo &)> &icon = {});
// Ticked becomes unticked, anything else ticked.
void toggle(QTableWidgetItem *item);
int checkedCount(const QTableWidget *table);
QStringList checkedPaths(const QTableWidget *table);
// The paths to delete after the user said Ok; empty (after a tip) when no
// row is ticked, empty when the user declined.
QStringList askForDeletion(const QTableWidget *table);

} // namespace TQ_FileTable
