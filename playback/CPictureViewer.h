// The snapshot list of the playback page: one camera's pictures of one day,
// newest first, each with its icon and a tick; ticked rows can be deleted and
// a double click opens the picture viewer.
#pragma once

#include "TQ_ThumbnailCache.h"

#include <QFileInfo>
#include <QList>
#include <QWidget>

namespace Ui {
class CPictureViewer;
}
class QAction;
class QTableWidget;
class QTableWidgetItem;

class CPictureViewer : public QWidget {
    Q_OBJECT
public:
    explicit CPictureViewer(QWidget *parent = nullptr);
    ~CPictureViewer() override;

    QString folder() const { return m_folder; }
    QString day() const { return m_day; }
    const QList<QFileInfo> &allPictures() const { return m_all; }
    const QList<QFileInfo> &dayPictures() const { return m_dayPictures; }
    int currentRow() const { return m_currentRow; }
    bool selectAll() const { return m_selectAll; }
    QTableWidget *table() const;
    Ui::CPictureViewer *form() const { return ui; }
    TQ_ThumbnailCache &thumbnails() { return m_thumbnails; }

public slots:
    void slot_loadImages(QString folder, QString day);
    void slot_loadImagesByPath(QString folder);
    void slot_updateTable(QString day);
    void slot_clearTable();
    void slot_updateLanguage();
    void slot_tableItemClicked(QTableWidgetItem *item);
    void slot_tableItemDoubleClicked(QTableWidgetItem *item);
    void slot_showBigImageDlg();
    void slot_checkBoxSelectAllClicked(bool on);
    void slot_btnDeleteClicked();
    void slot_btnClearClicked();
    int getSelectCount();
    // The menu's "Show Finder" and "&Delete" offer themselves and do nothing.
    void slot_actionDoNothing() {}

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshTable(bool checked);

    Ui::CPictureViewer *ui;
    QString m_folder;
    QString m_day;
    QList<QFileInfo> m_all;
    QList<QFileInfo> m_dayPictures;
    int m_currentRow = 0;
    bool m_selectAll = false;
    QAction *m_actionFinder = nullptr;
    QAction *m_actionShowBig = nullptr;
    QAction *m_actionDelete = nullptr;
    TQ_ThumbnailCache m_thumbnails;
};
