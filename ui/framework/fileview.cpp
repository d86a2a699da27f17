/*
 * Two views share one file system model, an icon list on page 0 and a detail tree on page 1 of a
 * stacked widget. Opening a folder sets the root of a view and records the path with
 * pushHistory(); back and forward move a position through that list and set the roots from it. The
 * history is the common truth: a view that was not on screen catches up from it when its page is
 * chosen. The menu actions work on the current entry of the shown view, and a copy remembers just
 * the file, whose contents are read when it is pasted.
 */
#include "fileview.h"

#include "TQ_FrameworkLog.h"
#include "app/core/TQ_ClientCore.h"
#include "ui_fileview.h"

#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QFileSystemModel>
#include <QMenu>
#include <QSaveFile>

fileview::fileview(QWidget *parent) : QWidget(parent), ui(new Ui::fileview)
{
    ui->setupUi(this);

    m_menu = new QMenu(this);
    const QIcon menuIcon(QStringLiteral(":/images/menu/menu"));
    m_openAction = new QAction(menuIcon, tr("Open"), this);
    m_openAction->setObjectName(QStringLiteral("openAction"));
    m_copyAction = new QAction(menuIcon, tr("Copy file"), this);
    m_copyAction->setObjectName(QStringLiteral("copyAction"));
    m_pasteAction = new QAction(menuIcon, tr("Parse"), this);
    m_pasteAction->setObjectName(QStringLiteral("pasteAction"));
    m_delAction = new QAction(menuIcon, tr("Delete"), this);
    m_delAction->setObjectName(QStringLiteral("delAction"));
    connect(m_openAction, &QAction::triggered, this, &fileview::triggeropenAction);
    connect(m_copyAction, &QAction::triggered, this, &fileview::triggercopyAction);
    connect(m_pasteAction, &QAction::triggered, this, &fileview::triggerpasteAction);
    connect(m_delAction, &QAction::triggered, this, &fileview::triggerdelAction);
    m_menu->addAction(m_openAction);
    m_menu->addSeparator();
    m_menu->addAction(m_copyAction);
    m_menu->addAction(m_pasteAction);
    m_menu->addSeparator();
    m_menu->addAction(m_delAction);

    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QString start = TQ_ClientCore::getDefaultRecordDir();
    // Makes the model load this folder and watch it for changes.
    m_model->setRootPath(start);
    // The model goes in before the root index, because setting a model resets the view's root.
    ui->listView->setModel(m_model);
    ui->listView->setRootIndex(indexOf(start));
    // Gives the history its first entry, so the position is at least 1 from here on. It needs the
    // buttons that setupUi() made.
    pushHistory(start);

    ui->listView->setViewMode(QListView::IconMode);
    connect(ui->listView, &QListView::doubleClicked, this, &fileview::listDoubleClick);
    // No root for the tree: it starts at the top of the file system.
    ui->treeView->setModel(m_model);
    connect(ui->treeView, &QTreeView::doubleClicked, this, &fileview::treeDoubleClick);
    connect(ui->listButton, &QToolButton::clicked, this, &fileview::listClick);
    connect(ui->detailButton, &QToolButton::clicked, this, &fileview::detailClick);
    connect(ui->backButton, &QToolButton::clicked, this, &fileview::backClick);
    connect(ui->forwardButton, &QToolButton::clicked, this, &fileview::forwardClick);
    connect(ui->aheadButton, &QToolButton::clicked, this, &fileview::aheadClick);
    connect(ui->treeView, &QTreeView::pressed, this, &fileview::displayMenu);
    connect(ui->listView, &QListView::pressed, this, &fileview::displayMenu);
    connect(ui->closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_model, &QFileSystemModel::dataChanged, this, &fileview::changeModel);
}

fileview::~fileview()
{
    delete ui;
}

// The page numbers match those set by listClick() and detailClick().
QAbstractItemView *fileview::shownView() const
{
    if (ui->stackedWidget->currentIndex() == 0)
        return ui->listView;
    return ui->treeView;
}

// Without a current index the result is an empty QFileInfo, which counts as neither a folder nor
// an existing file.
QFileInfo fileview::currentEntry() const
{
    const QModelIndex current = shownView()->currentIndex();
    return current.isValid() ? m_model->fileInfo(current) : QFileInfo();
}

// Asks the disk, not the remembered entry's cache.
bool fileview::copiedFileExists() const
{
    // The path is empty until something has been copied.
    return !m_copyFile.filePath().isEmpty() && QFileInfo::exists(m_copyFile.absoluteFilePath());
}

// The empty string stands for the top level, the folder of an invalid index, so a path passed
// through indexOf() and back keeps its meaning.
QString fileview::pathOf(const QModelIndex &index) const
{
    return index.isValid() ? m_model->filePath(index) : QString();
}

// The history keeps paths, since the model's indexes go stale when the file
// system changes; a folder that has gone shows as the top level.
QModelIndex fileview::indexOf(const QString &path) const
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QModelIndex();
    return m_model->index(path);
}

// Opening a folder after going back drops the entries ahead: with A, B, C and position 2, opening
// D leaves A, B, D and position 3.
void fileview::pushHistory(const QString &path)
{
    while (m_historyPos < m_history.size())
        m_history.removeLast();
    m_history.append(path);
    ++m_historyPos;
    ui->backButton->setEnabled(true);
    ui->forwardButton->setEnabled(false);
}

void fileview::showHistoryEntry(QAbstractItemView *view)
{
    // The position counts from 1, hence the minus one. value() gives an empty path outside the
    // list, which shows the top level.
    view->setRootIndex(indexOf(m_history.value(m_historyPos - 1)));
}

void fileview::backClick()
{
    // The button is switched off by the click that finds nothing older, not by the step that
    // reaches the first entry.
    if (m_historyPos < 2) {
        ui->backButton->setEnabled(false);
        return;
    }
    --m_historyPos;
    // Both views follow, so the hidden page is already right when the user switches to it.
    showHistoryEntry(ui->listView);
    showHistoryEntry(ui->treeView);
    ui->forwardButton->setEnabled(true);
}

void fileview::forwardClick()
{
    // The position equals the size at the newest entry, so there is nothing to go forward to.
    if (m_historyPos >= m_history.size()) {
        ui->forwardButton->setEnabled(false);
        return;
    }
    ++m_historyPos;
    showHistoryEntry(ui->listView);
    showHistoryEntry(ui->treeView);
    ui->backButton->setEnabled(true);
}

// Goes to the parent of the folder on screen and records it as a new visit, so the back button
// returns to the folder below.
void fileview::aheadClick()
{
    const QString root = pathOf(shownView()->rootIndex());
    // At the top level there is nothing above; "/" is its own parent.
    const QString up = root.isEmpty() ? QString() : QFileInfo(root).absolutePath();
    const QModelIndex index = indexOf(up);
    ui->listView->setRootIndex(index);
    ui->treeView->setRootIndex(index);
    // Takes the path from the index and not from the computed parent, so a parent that no longer
    // exists is recorded as the top level, which is what the views show.
    pushHistory(pathOf(index));
}

// The list may have missed folders opened in the tree, so its root is set again from the history.
void fileview::listClick()
{
    ui->stackedWidget->setCurrentIndex(0);
    showHistoryEntry(ui->listView);
}

void fileview::detailClick()
{
    ui->stackedWidget->setCurrentIndex(1);
    showHistoryEntry(ui->treeView);
}

// Moves the list alone; the tree takes the new folder from the history in detailClick().
// treeDoubleClick() is the mirror image.
void fileview::listDoubleClick(const QModelIndex &index)
{
    const QString path = pathOf(index);
    ui->listView->setRootIndex(indexOf(path));
    pushHistory(path);
}

void fileview::treeDoubleClick(const QModelIndex &index)
{
    const QString path = pathOf(index);
    ui->treeView->setRootIndex(indexOf(path));
    pushHistory(path);
}

// Does the same as a double-click on the current item, so the folder enters the history as well.
void fileview::triggeropenAction()
{
    if (ui->stackedWidget->currentIndex() == 0)
        listDoubleClick(ui->listView->currentIndex());
    else
        treeDoubleClick(ui->treeView->currentIndex());
}

// The choice is made anew at each opening: a folder offers Open, plus the paste action while the
// copied file still exists, and anything else offers Copy and Delete. exec() blocks until the menu
// closes, and the action slots look up the current entry themselves.
void fileview::displayMenu()
{
    const QFileInfo entry = currentEntry();
    const bool folder = entry.isDir();
    m_openAction->setVisible(folder);
    m_copyAction->setVisible(!folder);
    m_pasteAction->setVisible(folder && copiedFileExists());
    m_delAction->setVisible(!folder);
    m_menu->exec(QCursor::pos());
}

void fileview::triggercopyAction()
{
    // Nothing is read yet, so changes made to the file before the paste are part of the copy.
    m_copyFile = currentEntry();
    qCDebug(lcFramework) << "fileview::triggercopyAction()" << m_copyFile.absoluteFilePath();
}

void fileview::triggerpasteAction()
{
    // Asked again here, because the file can disappear between the opening of the menu and the
    // click.
    if (!copiedFileExists())
        return;
    const QFileInfo target = currentEntry();
    // QFileInfo compares the files that the paths lead to, not the spelling of the paths.
    if (target == m_copyFile) {
        qCDebug(lcFramework) << "fileview::triggerpasteAction()"
                             << "file exist";
        return;
    }
    if (!target.isDir()) {
        qCDebug(lcFramework) << "fileview::triggerpasteAction()"
                             << "not dir";
        return;
    }
    // The copy keeps its name, so a file of that name in the target folder is replaced.
    const QString destination = target.absoluteFilePath() + QLatin1Char('/') + m_copyFile.fileName();
    qCDebug(lcFramework) << "fileview::triggerpasteAction()"
                         << "paste file is" << destination;
    // Pasting into the copied file's own folder would overwrite it with itself.
    if (QFileInfo(destination) == m_copyFile) {
        qCDebug(lcFramework) << "fileview::triggerpasteAction()"
                             << "file exist";
        return;
    }
    // Copied before logging: the line's arguments run only when it is enabled.
    const bool copied = copyInto(destination);
    qCDebug(lcFramework) << "fileview::triggerpasteAction()" << (copied ? "copy success" : "copy fail");
}

// Copies through a temporary file beside the destination, so an existing
// file there is replaced only by a complete copy.
bool fileview::copyInto(const QString &destination) const
{
    QFile source(m_copyFile.absoluteFilePath());
    if (!source.open(QIODevice::ReadOnly))
        return false;
    // Unbuffered: a write that fails at close would still be renamed over.
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    QByteArray chunk;
    // Reads up to 65536 bytes at a time, so a large recording does not have to fit in memory. An
    // empty chunk ends the loop both at the end of the file and on a read error.
    while (!(chunk = source.read(1 << 16)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            // Drops the temporary file and leaves an existing destination as it was.
            out.cancelWriting();
            return false;
        }
    }
    // Tells a failed read from a normal end; without it a truncated copy would be committed.
    if (source.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit())
        return false;
    // Done after the commit, when the destination exists under its final name. A failure here does
    // not change the result, since the contents are already in place.
    QFile::setPermissions(destination, source.permissions());
    return true;
}

// Removes whatever entry is current, for good and not into a trash folder. Limiting this to
// non-folders is the work of displayMenu(), which hides the action for them.
void fileview::triggerdelAction()
{
    qCDebug(lcFramework) << "fileview::triggerdelAction()"
                         << "del file";
    // Without an entry the model would take the empty path for the working
    // folder and remove that.
    const QModelIndex current = shownView()->currentIndex();
    if (current.isValid())
        m_model->remove(current);
}

void fileview::changeModel() {}

void fileview::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
