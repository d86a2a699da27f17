// The file browser in a folder tree of its own: its history, the context
// menu per entry kind, and copy, paste and delete on disk.
#include "Screenshot.h"
#include "TestHome.h"
#include "app/core/TQ_ClientCore.h"
#include "ui/framework/fileview.h"

#include <QAction>
#include <QFileSystemModel>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// QVERIFY2 and QCOMPARE leave this helper alone when they fail: the test is marked failed, but the
// caller runs on. Opening with WriteOnly cuts an existing file to nothing first, so a second call
// replaces the old bytes. The folder must already exist.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// A file that can't be opened reads as "<missing>", so a failed comparison tells a lost file from
// an empty one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The browser's start folder, with a few folders and files of its own.
class Tree {
public:
    // Build the Tree before the fileview, as the tests here do, so that the browser starts on
    // fresh content. There is no cleanup at the end of a test: what one leaves behind goes when
    // the next Tree is built.
    Tree() : start(TQ_ClientCore::getDefaultRecordDir())
    {
        QDir(start).removeRecursively();
        // mkpath creates missing parents too, so "a/b" also makes "a".
        for (const char *dir : {"a/b", "c", "d"})
            QDir().mkpath(path(dir));
        writeFile(path("clip.mp4"), QByteArray("first recording"));
        writeFile(path("a/note.txt"), QByteArray("a note"));
    }
    // An empty path gives the start folder without a trailing slash, so it compares equal to what
    // the model reports. With "a/b" the result is the start folder plus "/a/b".
    QString path(const char *rel) const { return *rel ? start + QLatin1Char('/') + QLatin1String(rel) : start; }
    const QString start;
};

// A missing child ends the whole run through qFatal, so callers use the result without a null
// check.
template <class T> T *child(fileview &fv, const char *name)
{
    T *w = fv.findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Page 0 of the stack holds the icon list; any other page is taken as the detail tree.
QAbstractItemView *shownView(fileview &fv)
{
    auto *stack = child<QStackedWidget>(fv, "stackedWidget");
    if (stack->currentIndex() == 0)
        return child<QListView>(fv, "listView");
    return child<QTreeView>(fv, "treeView");
}

// Sets the current entry in the shown view and leaves the hidden one alone. After a switch of
// views, select again before using an action.
void select(fileview &fv, const QString &path)
{
    shownView(fv)->setCurrentIndex(fv.model()->index(path));
}

// An invalid root index is the model's top level and comes back as an empty string. The view is
// looked up by name, so the hidden one can be asked as well.
QString rootOf(fileview &fv, const char *view)
{
    const QModelIndex root = child<QAbstractItemView>(fv, view)->rootIndex();
    return root.isValid() ? fv.model()->filePath(root) : QString();
}

// Opens the context menu for the current entry, closes it again and tells
// which entries it showed.
QStringList menuEntries(fileview &fv)
{
    QMenu *menu = fv.findChild<QMenu *>();
    // The timer has to run before displayMenu is called, since that call may not return until the
    // menu is closed.
    QTimer closer;
    int ticks = 0;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // The first tick that finds the menu open closes it. While it stays hidden the ticks are
        // counted, and after 500 of them at 10 ms, about five seconds, close is called anyway.
        if (menu->isVisible() || ++ticks > 500)
            menu->close();
    });
    closer.start(10);
    fv.displayMenu();
    QStringList shown;
    // An action's visible flag is its own and doesn't depend on the menu being open, so it can be
    // read after the menu has closed.
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator() && action->isVisible())
            shown << action->text();
    }
    return shown;
}

// Fires the action without going through the menu. Tests can so reach an action the menu doesn't
// offer for the entry, such as pasting onto a file or deleting a folder.
void trigger(fileview &fv, const char *action)
{
    child<QAction>(fv, action)->trigger();
}

} // namespace

// Each test builds its own Tree and fileview. The class holds no state, so the tests don't depend
// on their order.
class FileViewTest : public QObject {
    Q_OBJECT
private slots:
    void history_data();
    void history();
    void menuEntriesPerKind();
    void copyAndPasteIntoAnotherFolder();
    void pasteReplacesAnExistingFile();
    void pasteIntoTheCopiedFilesOwnFolderKeepsIt();
    void failedPasteKeepsTheOldFile();
    void deleteRemovesTheFile();
    void deletedFolderInHistoryShowsTheTopLevel();
    void retranslatesOnLanguageChange();
    void screenshot();
};

// Each row lists the steps to play and the state expected afterwards. The position counts from 1,
// so 1 is the oldest entry; "back" and "forward" tell whether the buttons are enabled.
void FileViewTest::history_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("listRoot");
    QTest::addColumn<QString>("treeRoot");
    // Paths are relative to the start folder; "/" is the top level. The
    // detail view is shown first, so "open" opens there unless "list" came.
    QTest::newRow("fresh") << QStringList{} << QStringList{""} << 1 << true << false << ""
                           << "/";
    // The row above expects the back button enabled although there is nothing to go back to. It is
    // the failed attempt that disables it.
    QTest::newRow("back at the oldest only disables back")
        << QStringList{"back"} << QStringList{""} << 1 << false << false << ""
        << "/";
    // The folder is opened in the detail view, so the tree moves to "a" while the list keeps the
    // start folder.
    QTest::newRow("forward at the newest only disables forward")
        << QStringList{"open a", "forward"} << QStringList{"", "a"} << 2 << true << false << ""
        << "a";
    // After both opens the position is 3, and two steps back make it 1. Opening "c" cuts "a" and
    // "a/b" off and appends "c" as entry 2.
    QTest::newRow("back twice then open drops the entries ahead")
        << QStringList{"open a", "open a/b", "back", "back", "open c"} << QStringList{"", "c"} << 2 << true << false
        << ""
        << "c";
    QTest::newRow("forward after the drop has nothing to go to")
        << QStringList{"open a", "open a/b", "back", "back", "open c", "forward"} << QStringList{"", "c"} << 2 << true
        << false << ""
        << "c";
    QTest::newRow("back sets both views and enables forward")
        << QStringList{"open a", "open a/b", "back"} << QStringList{"", "a", "a/b"} << 2 << true << true << "a"
        << "a";
    QTest::newRow("back then forward") << QStringList{"open a", "open a/b", "back", "back", "forward"}
                                       << QStringList{"", "a", "a/b"} << 2 << true << true << "a"
                                       << "a";
    // Going up doesn't move back in the history: the parent "a" is appended as a fourth entry.
    // Both views follow, unlike with an open.
    QTest::newRow("up pushes the parent")
        << QStringList{"open a", "open a/b", "up"} << QStringList{"", "a", "a/b", "a"} << 4 << true << false << "a"
        << "a";
    QTest::newRow("opening in the icon view leaves the tree's root")
        << QStringList{"list", "open a"} << QStringList{"", "a"} << 2 << true << false << "a"
        << "/";
    QTest::newRow("detail view shows the current entry, the list keeps its root")
        << QStringList{"list", "open a", "detail"} << QStringList{"", "a"} << 2 << true << false << "a"
        << "a";
    QTest::newRow("list view shows the current entry, the tree keeps its root")
        << QStringList{"open c", "list"} << QStringList{"", "c"} << 2 << true << false << "c"
        << "c";
    // After "open a" and "back" the position is 1 with "a" still ahead. The three switches must
    // leave both facts as they are.
    QTest::newRow("switching views changes no history")
        << QStringList{"open a", "back", "list", "detail", "list"} << QStringList{"", "a"} << 1 << true << true << ""
        << "";
    QTest::newRow("a file opens like an empty folder")
        << QStringList{"open clip.mp4"} << QStringList{"", "clip.mp4"} << 2 << true << false << ""
        << "clip.mp4";
}

void FileViewTest::history()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, history);
    QFETCH(int, position);
    QFETCH(bool, back);
    QFETCH(bool, forward);
    QFETCH(QString, listRoot);
    QFETCH(QString, treeRoot);
    Tree tree;
    fileview fv;
    // Turns a table entry into what rootOf and the history report: "/" becomes the empty string of
    // the top level, "" the start folder, and the rest a path below it.
    auto full = [&](const QString &rel) {
        if (rel == QLatin1String("/"))
            return QString();
        return rel.isEmpty() ? tree.start : tree.start + QLatin1Char('/') + rel;
    };
    // A step the chain doesn't know fails the test, so a typing error in a row can't pass as a
    // step that does nothing.
    for (const QString &step : steps) {
        if (step == QLatin1String("back"))
            fv.backClick();
        else if (step == QLatin1String("forward"))
            fv.forwardClick();
        else if (step == QLatin1String("up"))
            fv.aheadClick();
        else if (step == QLatin1String("list"))
            fv.listClick();
        else if (step == QLatin1String("detail"))
            fv.detailClick();
        else if (step.startsWith(QLatin1String("open "))) {
            // The open action works on the current entry, so the entry is selected first. mid(5)
            // drops the five characters of "open ", which leaves "a/b" of "open a/b".
            select(fv, full(step.mid(5)));
            fv.triggeropenAction();
        } else
            QFAIL(qPrintable(step));
    }
    QStringList expected;
    for (const QString &rel : history)
        expected << full(rel);
    QCOMPARE(fv.history(), expected);
    QCOMPARE(fv.historyPosition(), position);
    QCOMPARE(child<QToolButton>(fv, "backButton")->isEnabled(), back);
    QCOMPARE(child<QToolButton>(fv, "forwardButton")->isEnabled(), forward);
    QCOMPARE(rootOf(fv, "listView"), full(listRoot));
    QCOMPARE(rootOf(fv, "treeView"), full(treeRoot));
}

void FileViewTest::menuEntriesPerKind()
{
    Tree tree;
    fileview fv;
    // The detail view must be the one shown here, as select and the menu work on the shown view.
    QCOMPARE(child<QStackedWidget>(fv, "stackedWidget")->currentIndex(), 1);
    select(fv, tree.path("a"));
    // Parse stays hidden until a file is copied
    QCOMPARE(menuEntries(fv), QStringList{"Open"});
    select(fv, tree.path("clip.mp4"));
    QCOMPARE(menuEntries(fv), (QStringList{"Copy file", "Delete"}));

    trigger(fv, "copyAction");
    select(fv, tree.path("a"));
    QCOMPARE(menuEntries(fv), (QStringList{"Open", "Parse"}));

    // The copied file deleted: nothing to paste any more.
    select(fv, tree.path("clip.mp4"));
    trigger(fv, "delAction");
    QVERIFY(!QFile::exists(tree.path("clip.mp4")));
    select(fv, tree.path("a"));
    QCOMPARE(menuEntries(fv), QStringList{"Open"});

    fv.listClick();
    select(fv, tree.path("a/note.txt"));
    // the icon view asks its own current entry
    QCOMPARE(menuEntries(fv), (QStringList{"Copy file", "Delete"}));
}

void FileViewTest::copyAndPasteIntoAnotherFolder()
{
    Tree tree;
    fileview fv;
    select(fv, tree.path("clip.mp4"));
    trigger(fv, "copyAction");
    // copying only remembers the file
    QVERIFY(!QFile::exists(tree.path("c/clip.mp4")));
    select(fv, tree.path("c"));
    trigger(fv, "pasteAction");
    QCOMPARE(readFile(tree.path("c/clip.mp4")), QByteArray("first recording"));
    QCOMPARE(readFile(tree.path("clip.mp4")), QByteArray("first recording"));
    // Still remembered: it pastes again elsewhere.
    select(fv, tree.path("a/b"));
    trigger(fv, "pasteAction");
    QCOMPARE(readFile(tree.path("a/b/clip.mp4")), QByteArray("first recording"));
    // Hidden files are listed too, so a leftover temporary file would show up beside the pasted
    // one.
    QCOMPARE(QDir(tree.path("c")).entryList(QDir::Files | QDir::Hidden), QStringList{"clip.mp4"});

    // Pasting onto a file is refused.
    select(fv, tree.path("a/note.txt"));
    trigger(fv, "pasteAction");
    QCOMPARE(readFile(tree.path("a/note.txt")), QByteArray("a note"));
}

void FileViewTest::pasteReplacesAnExistingFile()
{
    Tree tree;
    // The old content has 29 bytes, the new one 15. Overwriting without cutting the file would
    // leave 14 old bytes at the end.
    writeFile(tree.path("d/clip.mp4"), QByteArray("an older and longer recording"));
    fileview fv;
    select(fv, tree.path("clip.mp4"));
    trigger(fv, "copyAction");
    select(fv, tree.path("d"));
    trigger(fv, "pasteAction");
    QCOMPARE(readFile(tree.path("d/clip.mp4")), QByteArray("first recording"));
    QCOMPARE(QDir(tree.path("d")).entryList(QDir::Files | QDir::Hidden), QStringList{"clip.mp4"});
}

// Here source and target are the same file. Removing the target before copying would destroy the
// one copy there is.
void FileViewTest::pasteIntoTheCopiedFilesOwnFolderKeepsIt()
{
    Tree tree;
    fileview fv;
    select(fv, tree.path("clip.mp4"));
    trigger(fv, "copyAction");
    // Its own folder, and the file itself.
    for (const char *target : {"", "clip.mp4"}) {
        select(fv, tree.path(target));
        trigger(fv, "pasteAction");
        QCOMPARE(readFile(tree.path("clip.mp4")), QByteArray("first recording"));
    }
    QCOMPARE(QDir(tree.start).entryList(QDir::Files | QDir::Hidden), QStringList{"clip.mp4"});
}

void FileViewTest::failedPasteKeepsTheOldFile()
{
    Tree tree;
    // 70 KiB is 71680 bytes. The limits below stop the copy after 4096 bytes, or after 67584,
    // which is 4096 short of the end.
    writeFile(tree.path("big.bin"), QByteArray(70 * 1024, 'n'));
    fileview fv;
    select(fv, tree.path("big.bin"));
    trigger(fv, "copyAction");
    select(fv, tree.path("d"));

    // A file-size limit cuts the copy short (it binds root too): at the
    // start, and in its last piece.
    for (const rlim_t limit : {rlim_t(4096), rlim_t(66 * 1024)}) {
        // The old file is written again before the limit is set, so both rounds start from the
        // same content.
        writeFile(tree.path("d/big.bin"), QByteArray("old"));
        struct rlimit saved {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default SIGXFSZ ends the process. With the signal ignored, the write past the limit
        // returns an error that the paste can handle.
        auto *previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // The soft limit alone is lowered. The hard limit stays, so the process may raise the soft
        // one again afterwards.
        small.rlim_cur = limit;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        trigger(fv, "pasteAction");
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // Limit and signal handler are put back before the checks, because a failing QCOMPARE
        // returns at once and would leave them set for later tests.
        std::signal(SIGXFSZ, previous);

        QCOMPARE(readFile(tree.path("d/big.bin")), QByteArray("old"));
        // The cut copy must not stay behind under another name either.
        QCOMPARE(QDir(tree.path("d")).entryList(QDir::Files | QDir::Hidden), QStringList{"big.bin"});
    }
    // Without the limit the same paste goes through.
    trigger(fv, "pasteAction");
    QCOMPARE(readFile(tree.path("d/big.bin")).size(), 70 * 1024);
}

void FileViewTest::deleteRemovesTheFile()
{
    Tree tree;
    fileview fv;
    fv.listClick();
    select(fv, tree.path("clip.mp4"));
    trigger(fv, "delAction");
    QVERIFY(!QFile::exists(tree.path("clip.mp4")));
    QVERIFY(QFile::exists(tree.path("a/note.txt")));

    // With no entry chosen nothing goes, whatever the working folder holds.
    QDir::setCurrent(tree.path("a"));
    // An invalid index clears the current entry. The working folder is "a" at this point, so a
    // deletion that took an empty path for the working folder would lose the note.
    shownView(fv)->setCurrentIndex(QModelIndex());
    trigger(fv, "delAction");
    QVERIFY(QFile::exists(tree.path("a/note.txt")));
    QDir::setCurrent(tree.start);
}

void FileViewTest::deletedFolderInHistoryShowsTheTopLevel()
{
    Tree tree;
    fileview fv;
    fv.listClick();
    select(fv, tree.path("a"));
    fv.triggeropenAction();
    fv.aheadClick();
    // Opening "a" and going up gives three entries, with the position at 3.
    QCOMPARE(fv.history(), (QStringList{tree.start, tree.path("a"), tree.start}));
    select(fv, tree.path("a"));
    trigger(fv, "delAction");
    QVERIFY(!QFileInfo::exists(tree.path("a")));

    fv.backClick();
    // The step back lands on entry 2, whose folder is gone. The entry stays in the history, and
    // both views show the top level instead.
    QCOMPARE(fv.historyPosition(), 2);
    QCOMPARE(rootOf(fv, "listView"), QString());
    QCOMPARE(rootOf(fv, "treeView"), QString());
    fv.backClick();
    QCOMPARE(rootOf(fv, "listView"), tree.start);
    fv.forwardClick();
    fv.aheadClick();
    // up from the top level stays there
    QCOMPARE(rootOf(fv, "listView"), QString());
}

void FileViewTest::retranslatesOnLanguageChange()
{
    Tree tree;
    fileview fv;
    QCOMPARE(fv.windowTitle(), QStringLiteral("Widget"));
    fv.setWindowTitle(QStringLiteral("changed"));
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers the event before it returns, so the title can be checked right away.
    QApplication::sendEvent(&fv, &change);
    QCOMPARE(fv.windowTitle(), QStringLiteral("Widget"));
}

void FileViewTest::screenshot()
{
    Tree tree;
    for (const char *name : {"2026-12-14_08-00-00.mp4", "2026-12-14_09-00-00.mp4", "snapshot.jpg"})
        writeFile(tree.path(name), QByteArray("x"));
    fileview fv;
    fv.resize(520, 380);
    fv.listClick();
    fv.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fv));
    QFileSystemModel *model = fv.model();
    const QModelIndex root = model->index(tree.start);
    // The model reads folders in the background, hence the wait. The seven rows are the folders a,
    // c and d, clip.mp4 and the three files written above; "b" lies inside "a" and doesn't count.
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(root), 7, 10000);
    QVERIFY(!saveScreenshot(&fv, QStringLiteral("fileview_icons")).isEmpty());
    fv.detailClick();
    child<QTreeView>(fv, "treeView")->expand(model->index(tree.start));
    QVERIFY(!saveScreenshot(&fv, QStringLiteral("fileview_details")).isEmpty());
}

VELDANOR_QTEST_MAIN(FileViewTest, "fileview")
#include "tst_fileview.moc"
