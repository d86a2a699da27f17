// The local recording list of the playback page: one camera's MP4 files of
// one day, newest first, each with a tick; ticked rows can be deleted and a
// double click plays the file in the local record player.
#pragma once

#include <QFileInfo>
#include <QList>
#include <QWidget>
#include <functional>

namespace Ui {
class TQLocalRecordListWgt;
}
class QAction;
class QTableWidget;
class QTableWidgetItem;
class TQ_Camera;
class TQ_MP4PlayDlg;

class TQLocalRecordListWgt : public QWidget {
    Q_OBJECT
public:
    explicit TQLocalRecordListWgt(QWidget *parent = nullptr);
    ~TQLocalRecordListWgt() override;

    TQ_Camera *camera() const { return m_camera; }
    QString folder() const { return m_folder; }
    QString day() const { return m_day; }
    const QList<QFileInfo> &allRecordings() const { return m_all; }
    const QList<QFileInfo> &dayRecordings() const { return m_dayFiles; }
    int currentRow() const { return m_currentRow; }
    QTableWidget *table() const;
    Ui::TQLocalRecordListWgt *form() const { return ui; }
    // Called with each player dialog before it runs (tests drive it).
    void setPlayerHook(std::function<void(TQ_MP4PlayDlg *)> hook) { m_playerHook = std::move(hook); }

public slots:
    void slot_loadFiles(TQ_Camera *camera, QString directory, QString day);
    void slot_loadFiles(QString directory, QString day);
    void slot_loadFilesByPath(QString directory);
    void slot_updateTable(QString day);
    void slot_clearTable();
    void slot_updateLanguage();
    void slot_tableItemClicked(QTableWidgetItem *item);
    void slot_tableItemDoubleClicked(QTableWidgetItem *item);
    void slot_btnDeleteClicked();
    void slot_checkBoxSelectAllClicked(bool bChecked);
    int getSelectCount();
    // "& Show Finder", "& Play" and "& Delete" are offered and do nothing.
    void slot_actionDoNothing() {}

protected:
    void changeEvent(QEvent *event) override;

private:
    void scanFolder();
    void filterByDay();
    void fillTable(bool checked);
    // The file the camera is writing, or empty.
    QString fileBeingWritten() const;

    Ui::TQLocalRecordListWgt *ui;
    TQ_Camera *m_camera = nullptr;
    QString m_folder;
    QString m_day;
    QList<QFileInfo> m_all;
    QList<QFileInfo> m_dayFiles;
    bool m_selectAll = false;
    int m_currentRow = 0;
    QAction *m_actionFinder = nullptr;
    QAction *m_actionPlay = nullptr;
    QAction *m_actionDelete = nullptr;
    std::function<void(TQ_MP4PlayDlg *)> m_playerHook;
};
