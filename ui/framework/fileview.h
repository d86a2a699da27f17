// A small file browser: one folder at a time in an icon or a detail view,
// back/forward history, up to the parent folder, and a context menu that
// opens folders and copies, pastes and deletes files. It starts in the
// client's default record folder.
#pragma once

#include <QFileInfo>
#include <QModelIndex>
#include <QStringList>
#include <QWidget>

namespace Ui {
class fileview;
}
class QAbstractItemView;
class QAction;
class QFileSystemModel;
class QMenu;

class fileview : public QWidget {
    Q_OBJECT
public:
    explicit fileview(QWidget *parent = nullptr);
    ~fileview() override;

    // Visited folders, oldest first ("" for the top level), and the 1-based
    // number of the current one.
    QStringList history() const { return m_history; }
    int historyPosition() const { return m_historyPos; }
    QFileSystemModel *model() const { return m_model; }

public slots:
    void listDoubleClick(const QModelIndex &index);
    void treeDoubleClick(const QModelIndex &index);
    void detailClick();
    void listClick();
    void backClick();
    void forwardClick();
    void aheadClick();
    void displayMenu();
    void triggerdelAction();
    void triggercopyAction();
    void triggerpasteAction();
    void triggeropenAction();
    void changeModel();

protected:
    void changeEvent(QEvent *event) override;

private:
    QAbstractItemView *shownView() const;
    QFileInfo currentEntry() const;
    bool copiedFileExists() const;
    QString pathOf(const QModelIndex &index) const;
    QModelIndex indexOf(const QString &path) const;
    void pushHistory(const QString &path);
    void showHistoryEntry(QAbstractItemView *view);
    bool copyInto(const QString &destination) const;

    Ui::fileview *ui;
    QFileSystemModel *m_model;
    QStringList m_history;
    int m_historyPos = 0;
    QMenu *m_menu;
    QAction *m_copyAction;
    QAction *m_pasteAction;
    QAction *m_delAction;
    QAction *m_openAction;
    QFileInfo m_copyFile;
};
