// The playback page's lists and viewers on files made here: which files the
// lists take and delete, the day filters, the ticks, the delete question, the
// picture viewer's steps and errors, the SD-card row, the SD panel without a
// camera, and the page's trees, calendars, record type and lock routing.
#include "AppTips.h"
#include "KeepGlDriver.h"
#include "ModalAnswer.h"
#include "PlaybackTestSupport.h"
#include "TestHome.h"
#include "TestWait.h"

#include "app/TQ_AppManager.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"
#include "devicelist/CDeviceTree.h"
#include "devicelist/CDeviceTreeRow.h"
#include "playback/CPictureViewer.h"
#include "playback/CSDRecordItem.h"
#include "playback/TQLocalRecordListWgt.h"
#include "playback/TQSDCardRecordPlayer.h"
#include "playback/TQ_PlayBackWnd.h"
#include "playback/TQ_PlaybackFiles.h"
#include "playback/TQ_ShowBigImageDlg.h"
#include "playback/TQ_ThumbnailCache.h"
#include "store/TQ_DBSchema.h"
#include "store/TQ_GroupInfo.h"
#include "ui/framework/KTipsDialog.h"
#include "ui_CPictureViewer.h"
#include "ui_CSDRecordItem.h"
#include "ui_TQLocalRecordListWgt.h"
#include "ui_TQSDCardRecordPlayer.h"
#include "ui_TQ_PlayBackWnd.h"
#include "ui_TQ_ShowBigImageDlg.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDialog>
#include <QMetaMethod>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest>

#include <cstring>
#include <unistd.h>

using testsupport::waitUntil;

namespace {

using testsupport::clearTip;
using testsupport::lastTip;

// A file with a set modification time, `minutesAgo` before a fixed moment.
void touch(const QString &path, int minutesAgo, const QByteArray &content = "x")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.flush(); // a later flush would set the time again
    // The age counts back from the clock at this call, so a larger number means an older file. The
    // tests use gaps of whole minutes, so the short time between two calls cannot swap the order
    // of two files.
    const QDateTime when = QDateTime::currentDateTime().addSecs(-60LL * minutesAgo);
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Writes a real PNG of 64x36 in one plain colour, so a test can tell by a single pixel which
// picture is shown. The save comes first because writing would set the time again; the file is
// then reopened without truncating, since setFileTime works on an open file and the content has to
// stay.
void picture(const QString &path, int minutesAgo, const QColor &colour = Qt::darkCyan)
{
    QImage image(64, 36, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "PNG"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-60LL * minutesAgo), QFileDevice::FileModificationTime));
}

// Reads column 0 from top to bottom, so the result also shows the order of the rows. Each row
// needs an item in that column, because its pointer is used without a check.
QStringList rowTexts(const QTableWidget *table)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << table->item(r, 0)->text();
    return out;
}

// The tick states of column 0 in row order. It has the same precondition as rowTexts: an item in
// each row.
QList<Qt::CheckState> rowChecks(const QTableWidget *table)
{
    QList<Qt::CheckState> out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << table->item(r, 0)->checkState();
    return out;
}

// Builds a card record with the size in kilobytes. The default length of 600 seconds matches the
// ten minutes between the two times set here; a caller that passes another length gets the same
// two times.
REC_FILE_INFO record(const char *name, int kilobytes, int seconds = 600)
{
    REC_FILE_INFO r{};
    std::strcpy(r.szBeginTime, "2024-03-05 07:30:00");
    std::strcpy(r.szEndTime, "2024-03-05 07:40:00");
    // Copies at most one byte less than the field holds. The struct was zeroed above, so a name
    // that is too long is cut but still ends in a null.
    std::strncpy(r.szFileName, name, sizeof(r.szFileName) - 1);
    r.nFileSize = kilobytes;
    r.nTimeLength = seconds;
    return r;
}

// The login dialog the manager opens while the application is locked.
class LoginStandIn : public QDialog {
    Q_OBJECT
public slots:
    // An empty slot, declared as one so that it can be found and called by name through the
    // meta-object.
    void clearUI() {}
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot whose name ends in
// _data supplies the rows for the test of the same name. The tests share the root folder and the
// application's singletons, so a test that changes a setting, the registry or the lock has to put
// it back for those that follow.
class TestPlaybackLists : public QObject {
    Q_OBJECT

    QString m_root;
    // Hands out an empty folder below the root. Whatever an earlier run or data row left there is
    // deleted first, so asking twice for the same name within one test would throw away the files
    // made in between.
    QString dir(const QString &name)
    {
        const QString d = m_root + QLatin1Char('/') + name;
        QDir(d).removeRecursively();
        QDir().mkpath(d);
        return d;
    }

private slots:
    void initTestCase()
    {
        keepGlDriverMapped();
        // All files of these tests live below this folder in the home directory, and dir() deletes
        // folders there recursively, so the path must not point at anything worth keeping.
        m_root = QDir::homePath() + QStringLiteral("/lists");
        QDir().mkpath(m_root);
        TQ_AppManager::getInstance();
    }

    // Runs before each test and before each data row, so a check of lastTip() cannot pass on a tip
    // left by the one before.
    void init() { clearTip(); }

    // ---- which files the lists take

    void scanTakesOnlyOwnRegularFilesNewestFirst()
    {
        const QString d = dir(QStringLiteral("scan"));
        const QString outside = dir(QStringLiteral("scan-outside"));
        touch(d + "/P_2024-03-05__07-30-00.mp4", 30);
        // The ages are chosen so that the time on disk alone gives the expected order: A is 10
        // minutes old, H is 20 and P is 30. Sorting by the date in the name would put H last, and
        // sorting by plain name would not give A, H, P from newest to oldest either.
        touch(d + "/A_2024-03-05__08-00-00.mp4", 10);
        touch(d + "/H_2024-03-04__23-59-59.mp4", 20);
        // The files to be refused are one minute old, so they would stand at the top of the list
        // if one slipped through.
        touch(d + "/holiday.mp4", 1);                // another program's file
        touch(d + "/X_2024-03-05__07-30-00.mp4", 1); // unknown kind
        touch(d + "/P_2024-03-05__07-30-00.mp4.part", 1);
        touch(outside + "/P_2024-03-05__09-00-00.mp4", 1);
        // The link's name fits the pattern and its target is an ordinary file with a fitting name,
        // so it can be refused for nothing but being a link.
        QVERIFY(QFile::link(outside + "/P_2024-03-05__09-00-00.mp4", d + "/P_2024-03-05__09-00-00.mp4"));
        // The name passes the pattern here as well; what keeps it out is that it is a folder.
        QDir().mkpath(d + "/P_2024-03-05__10-00-00.mp4"); // a folder named like one

        QStringList names;
        for (const QFileInfo &f : TQ_PlaybackFiles::scanFolder(d, TQ_PlaybackFiles::Kind::Recording))
            names << f.fileName();
        QCOMPARE(names, (QStringList{"A_2024-03-05__08-00-00.mp4", "H_2024-03-04__23-59-59.mp4",
                                     "P_2024-03-05__07-30-00.mp4"}));

        // The optional third argument is a path to leave out of the result. With A excluded, the
        // other two keep their order.
        names.clear();
        for (const QFileInfo &f :
             TQ_PlaybackFiles::scanFolder(d, TQ_PlaybackFiles::Kind::Recording, d + "/A_2024-03-05__08-00-00.mp4"))
            names << f.fileName();
        QCOMPARE(names, (QStringList{"H_2024-03-04__23-59-59.mp4", "P_2024-03-05__07-30-00.mp4"}));
        // A missing folder and an empty path both give an empty list and no error.
        QVERIFY(TQ_PlaybackFiles::scanFolder(m_root + "/none", TQ_PlaybackFiles::Kind::Recording).isEmpty());
        QVERIFY(TQ_PlaybackFiles::scanFolder(QString(), TQ_PlaybackFiles::Kind::Snapshot).isEmpty());
    }

    void removeTakesOnlyOwnFilesInsideTheFolder_data()
    {
        // The name is joined to the folder under test, and removed says both what the call should
        // return and whether the file should be gone. A file or link exists for each row, so a
        // refusal never comes from a missing file.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        QTest::newRow("own recording") << "P_2024-03-05__07-30-00.mp4" << true;
        QTest::newRow("other program") << "holiday.mp4" << false;
        QTest::newRow("link to outside") << "A_2024-03-05__09-00-00.mp4" << false;
        // The name and kind would be accepted inside the folder, so the refusal has to come from
        // where the path leads once the .. is resolved.
        QTest::newRow("outside through ..") << "../remove-outside/P_2024-03-05__07-30-00.mp4" << false;
        QTest::newRow("being written") << "H_2024-03-05__11-00-00.mp4" << false;
        // A well-formed name of the other kind: the call asks for recordings, so a snapshot has to
        // stay.
        QTest::newRow("snapshot name") << "2024-03-05__07-30-00.png" << false;
    }

    void removeTakesOnlyOwnFilesInsideTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        const QString d = dir(QStringLiteral("remove"));
        const QString outside = dir(QStringLiteral("remove-outside"));
        touch(d + "/P_2024-03-05__07-30-00.mp4", 5);
        touch(d + "/holiday.mp4", 5);
        touch(d + "/H_2024-03-05__11-00-00.mp4", 5);
        touch(d + "/2024-03-05__07-30-00.png", 5);
        touch(outside + "/P_2024-03-05__07-30-00.mp4", 5);
        touch(outside + "/target.mp4", 5);
        QVERIFY(QFile::link(outside + "/target.mp4", d + "/A_2024-03-05__09-00-00.mp4"));
        const QString path = d + QLatin1Char('/') + name;
        // The last argument names a file to be spared, as one still being written would be. It is
        // the same in each row, but matters just for the H row, whose name and place would
        // otherwise let it be removed.
        QCOMPARE(TQ_PlaybackFiles::removeOwnFile(d, path, TQ_PlaybackFiles::Kind::Recording,
                                                 d + "/H_2024-03-05__11-00-00.mp4"),
                 removed);
        // exists() follows links, so for the link row this needs both the link and its target to
        // be there still.
        QCOMPARE(QFileInfo::exists(path), !removed);
        // Checked in each row, whichever name was passed: nothing outside the folder may go,
        // either through the link or through the .. path.
        QVERIFY(QFileInfo::exists(outside + "/target.mp4"));
        QVERIFY(QFileInfo::exists(outside + "/P_2024-03-05__07-30-00.mp4"));
    }

    // ---- the snapshot list

    void snapshotListFiltersByDayNewestFirst()
    {
        const QString d = dir(QStringLiteral("pictures"));
        picture(d + "/2024-03-05__07-30-00.png", 40);
        picture(d + "/2024-03-05__08-00-00.png", 50); // later in the name, older on disk
        // On the 5th the ages are 30, 40 and 50 minutes for 09-00, 07-30 and 08-00, and the rows
        // must come in that order. Sorting by name would swap the last two.
        picture(d + "/2024-03-05__09-00-00.png", 30);
        picture(d + "/2024-03-06__07-00-00.png", 10);
        // The newest file, and its name contains the wanted day, but it does not have the form of
        // a snapshot name. A filter that merely searched for the date would list it first.
        picture(d + "/snap_2024-03-05.png", 5);
        CPictureViewer viewer;
        viewer.slot_loadImages(d, QStringLiteral("2024-03-05"));
        QCOMPARE(rowTexts(viewer.table()),
                 (QStringList{"2024-03-05__09-00-00", "2024-03-05__07-30-00", "2024-03-05__08-00-00"}));
        QVERIFY(!viewer.table()->item(0, 0)->icon().isNull());
        // The row text has lost its suffix, so the full path travels in the user data of the item.
        QCOMPARE(viewer.table()->item(0, 0)->data(Qt::UserRole).toString(), d + "/2024-03-05__09-00-00.png");
        QCOMPARE(viewer.table()->item(0, 0)->toolTip(), QStringLiteral("Directory:") + QDir::toNativeSeparators(d));
        QVERIFY(viewer.table()->item(0, 0)->flags() & Qt::ItemIsUserCheckable);
        QVERIFY(!(viewer.table()->item(0, 0)->flags() & Qt::ItemIsEditable));
        // Changes the day alone; the folder from the last load is used again.
        viewer.slot_updateTable(QStringLiteral("2024-03-06"));
        QCOMPARE(rowTexts(viewer.table()), QStringList{"2024-03-06__07-00-00"});
        viewer.slot_loadImages(m_root + "/missing", QStringLiteral("2024-03-05"));
        QCOMPARE(viewer.table()->rowCount(), 0);
        // The viewer is never shown, so isVisible() would be false for any widget in it.
        // isHidden() tells that this button was hidden explicitly.
        QVERIFY(viewer.form()->pushButton_clear->isHidden());
        QVERIFY(viewer.form()->comboBox_showMode->isHidden());
    }

    void snapshotContextMenuAndTicks()
    {
        CPictureViewer viewer;
        // With the ActionsContextMenu policy checked below, Qt builds the menu from this list, so
        // the order of the actions is the order in the menu.
        const QList<QAction *> actions = viewer.table()->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions[0]->text(), QStringLiteral("Show Finder"));
        QCOMPARE(actions[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
        QCOMPARE(actions[1]->text(), QStringLiteral("&Show Big..."));
        QCOMPARE(actions[2]->text(), QStringLiteral("&Delete"));
        QCOMPARE(actions[2]->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
        QCOMPARE(viewer.table()->contextMenuPolicy(), Qt::ActionsContextMenu);

        const QString d = dir(QStringLiteral("ticks"));
        picture(d + "/2024-03-05__07-30-00.png", 3);
        picture(d + "/2024-03-05__07-31-00.png", 2);
        picture(d + "/2024-03-06__07-30-00.png", 1);
        viewer.slot_loadImages(d, QStringLiteral("2024-03-05"));
        // The list runs from newest to oldest, so row 1 is the picture taken at 07-30. A click
        // makes the row current and flips its tick; the second click takes the tick away again.
        viewer.slot_tableItemClicked(viewer.table()->item(1, 0));
        QCOMPARE(viewer.currentRow(), 1);
        QCOMPARE(viewer.getSelectCount(), 1);
        viewer.slot_tableItemClicked(viewer.table()->item(1, 0));
        QCOMPARE(viewer.getSelectCount(), 0);
        // Select All carries over to the next day.
        viewer.form()->checkBox_selectAll->click();
        // Two of the three pictures are from the 5th. The count covers the rows listed, not the
        // whole folder.
        QCOMPARE(viewer.getSelectCount(), 2);
        viewer.slot_updateTable(QStringLiteral("2024-03-06"));
        QCOMPARE(rowChecks(viewer.table()), QList<Qt::CheckState>{Qt::Checked});
        viewer.form()->checkBox_selectAll->click();
        QCOMPARE(viewer.getSelectCount(), 0);
    }

    // Goes through the three ways a delete can end: nothing ticked gives a tip and no question,
    // Cancel leaves the files, and OK removes the ticked ones and lists the folder again.
    void snapshotDeleteAsksFirst()
    {
        const QString d = dir(QStringLiteral("delete-pictures"));
        picture(d + "/2024-03-05__07-30-00.png", 3);
        picture(d + "/2024-03-05__07-31-00.png", 2);
        picture(d + "/2024-03-05__07-32-00.png", 1);
        CPictureViewer viewer;
        viewer.slot_loadImages(d, QStringLiteral("2024-03-05"));
        {
            // The answer object has to exist before the slot runs, because a message box blocks
            // inside the slot. Its texts stay empty here, which shows that no question was asked.
            ModalAnswer answer(QMessageBox::Ok);
            viewer.slot_btnDeleteClicked();
            QVERIFY(answer.texts().isEmpty());
            QCOMPARE(lastTip(), QStringLiteral("Please choose one item?"));
        }
        // The rows are 07-32, 07-31 and 07-30, so ticking 0 and 2 leaves the middle one. A delete
        // that took a continuous range or worked with shifted row numbers would show up.
        viewer.slot_tableItemClicked(viewer.table()->item(0, 0));
        viewer.slot_tableItemClicked(viewer.table()->item(2, 0));
        {
            ModalAnswer answer(QMessageBox::Cancel);
            viewer.slot_btnDeleteClicked();
            QCOMPARE(answer.texts(), QStringList{"Are you sure to delete the selected items?"});
        }
        // Cancel touches no file, and the ticks outlive it: the next delete works on the same two
        // rows without ticking them again.
        QCOMPARE(QDir(d).entryList(QDir::Files).size(), 3);
        {
            ModalAnswer answer(QMessageBox::Ok);
            viewer.slot_btnDeleteClicked();
            QCOMPARE(answer.texts().size(), 1);
        }
        QCOMPARE(QDir(d).entryList(QDir::Files), QStringList{"2024-03-05__07-31-00.png"});
        QCOMPARE(rowTexts(viewer.table()), QStringList{"2024-03-05__07-31-00"});
    }

    // A file with a proper name but no image data is still listed, with a null icon, so the list
    // does not hide files it cannot decode.
    void unreadablePictureKeepsItsRow()
    {
        const QString d = dir(QStringLiteral("broken"));
        touch(d + "/2024-03-05__07-30-00.png", 1, "not a picture");
        CPictureViewer viewer;
        viewer.slot_loadImages(d, QStringLiteral("2024-03-05"));
        QCOMPARE(viewer.table()->rowCount(), 1);
        QVERIFY(viewer.table()->item(0, 0)->icon().isNull());
    }

    void iconsAreMadeOncePerFileVersion()
    {
        const QString d = dir(QStringLiteral("icons"));
        picture(d + "/2024-03-05__07-30-00.png", 2, Qt::red);
        CPictureViewer viewer;
        viewer.slot_loadImages(d, QStringLiteral("2024-03-05"));
        // A cache key belongs to the data behind an icon. An equal key after the second load means
        // the same icon was used again, not an equal one built anew.
        const qint64 first = viewer.table()->item(0, 0)->icon().cacheKey();
        viewer.slot_loadImages(d, QStringLiteral("2024-03-05"));
        QCOMPARE(viewer.table()->item(0, 0)->icon().cacheKey(), first);
        // The icon has to fit in 128x72; the source of 64x36 is already smaller.
        const QSize shown = viewer.table()->item(0, 0)->icon().availableSizes().value(0);
        QVERIFY(shown.width() <= 128 && shown.height() <= 72);
        // A changed file gets a new icon.
        picture(d + "/2024-03-05__07-30-00.png", 1, Qt::green);
        viewer.slot_loadImages(d, QStringLiteral("2024-03-05"));
        QVERIFY(viewer.table()->item(0, 0)->icon().cacheKey() != first);
        // Scaled into 16x16 with its proportions kept, a 64x36 picture becomes 16x9, so at a pixel
        // ratio of 1 the point (8, 8) lies in its bottom row. Green there proves the icon was read
        // again from the changed file.
        QCOMPARE(viewer.table()->item(0, 0)->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::green));
    }

    void iconCacheKeepsToItsBudgetAndForgetsDeletedFiles()
    {
        const QString d = dir(QStringLiteral("iconbudget"));
        QStringList paths;
        for (int i = 0; i < 12; ++i) {
            paths << d + QStringLiteral("/2024-03-05__07-%1-00.png").arg(i, 2, 10, QLatin1Char('0'));
            // The ages fall from 20 to 9 minutes, so a higher index is a newer file.
            picture(paths.last(), 20 - i);
        }
        // Each icon is 64 x 36 x 4 bytes with its overhead: room for four.
        const qint64 perIcon = 64 * 36 * 4 + TQ_ThumbnailCache::kEntryOverheadBytes;
        // The budget is worth four and a half icons. Four fit, while a fifth would go over by half
        // an icon, so small differences in cost cannot tip the result.
        TQ_ThumbnailCache cache(QSize(128, 72), 4 * perIcon + perIcon / 2);
        for (const QString &p : paths) {
            QVERIFY(!cache.icon(QFileInfo(p)).isNull());
            // Tested after each insertion, because the cache has to make room at once and not
            // merely end within its budget.
            QVERIFY(cache.costBytes() <= cache.budgetBytes());
        }
        QCOMPARE(cache.size(), 4);
        // The least recently shown go first.
        QVERIFY(!cache.contains(paths.first()));
        // After twelve insertions the cache holds the indexes 8 to 11.
        QVERIFY(cache.contains(paths.last()));
        // Asking for index 8 makes it the most recently used, which leaves 9 as the oldest.
        // Loading index 0 on the next line then pushes out 9, and the cache holds 10, 11, 8 and 0.
        // Without the refresh, 8 would have gone.
        const qint64 kept = cache.icon(QFileInfo(paths[8])).cacheKey();
        cache.icon(QFileInfo(paths[0]));
        QVERIFY(cache.contains(paths[8]));
        QCOMPARE(cache.icon(QFileInfo(paths[8])).cacheKey(), kept);

        // Deleted files leave the cache.
        QVERIFY(QFile::remove(paths[8]));
        QVERIFY(QFile::remove(paths[0]));
        // The files are gone from disk, but their entries stay until this call. Dropping 8 and 0
        // leaves 10 and 11, hence the size of 2 below.
        cache.dropMissing();
        QVERIFY(!cache.contains(paths[8]));
        QVERIFY(!cache.contains(paths[0]));
        QCOMPARE(cache.size(), 2);

        // The viewer forgets them when it lists a folder again.
        CPictureViewer viewer;
        viewer.slot_loadImages(d, QStringLiteral("2024-03-05"));
        // The viewer has a cache of its own. Of the twelve files two were deleted above, so it
        // makes ten icons.
        QCOMPARE(viewer.thumbnails().size(), 10);
        // Removes the indexes 1 to 7. With 0 and 8 already gone, 9, 10 and 11 remain, which gives
        // three rows and three cached icons.
        for (const QString &p : paths.mid(1, 7))
            QVERIFY(QFile::remove(p));
        viewer.slot_loadImages(d, QStringLiteral("2024-03-05"));
        QCOMPARE(viewer.table()->rowCount(), 3);
        QCOMPARE(viewer.thumbnails().size(), 3);
        // Even when the folder itself is gone, a new load has to clear the old icons.
        QVERIFY(QDir(d).removeRecursively());
        viewer.slot_loadImages(d, QStringLiteral("2024-03-05"));
        QCOMPARE(viewer.thumbnails().size(), 0);
    }

    // The double click opens a modal dialog and returns after it closes, so the dialog has to be
    // examined from inside its own event loop and its values copied out before it goes.
    void doubleClickOpensTheViewerOnThatRow()
    {
        const QString d = dir(QStringLiteral("open"));
        for (int i = 0; i < 4; ++i)
            picture(d + QStringLiteral("/2024-03-05__07-3%1-00.png").arg(i), 10 - i);
        CPictureViewer viewer;
        viewer.slot_loadImages(d, QStringLiteral("2024-03-05"));
        QString title;
        int index = -1;
        // Queued before the call that blocks; the timer fires once the dialog runs its event loop.
        // Capturing by reference works because this function is still waiting in the slot at that
        // time. An index left at -1 would mean that the dialog was never read.
        QTimer::singleShot(0, [&] {
            QVERIFY(waitUntil([] { return qobject_cast<TQ_ShowBigImageDlg *>(QApplication::activeModalWidget()); }));
            auto *dlg = qobject_cast<TQ_ShowBigImageDlg *>(QApplication::activeModalWidget());
            title = dlg->form()->label_title->text();
            index = dlg->currentIndex();
            dlg->reject();
        });
        viewer.slot_tableItemDoubleClicked(viewer.table()->item(2, 0));
        // Both lists run from newest to oldest, so the row number is the index in the viewer. Row
        // 2 of the four pictures is the one from 07-31, and the title confirms that it is the same
        // file.
        QCOMPARE(index, 2);
        QCOMPARE(title, viewer.table()->item(2, 0)->text());
    }

    // ---- the picture viewer

    void viewerStepsAndTipsAtBothEnds()
    {
        const QString d = dir(QStringLiteral("viewer"));
        picture(d + "/2024-03-05__07-30-00.png", 3, Qt::red);
        picture(d + "/2024-03-05__07-31-00.png", 2, Qt::green);
        picture(d + "/2024-03-05__07-32-00.png", 1, Qt::blue);
        // Newest first gives blue, green, red, so index 0 is the blue picture from 07-32 and going
        // next means going back in time.
        const QList<QFileInfo> files = TQ_PlaybackFiles::scanFolder(d, TQ_PlaybackFiles::Kind::Snapshot);
        TQ_ShowBigImageDlg dlg(0, files);
        QVERIFY(dlg.form()->pushButton_save->isHidden());
        QVERIFY(dlg.form()->pushButton_delete->isHidden());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Local Picture"));
        QCOMPARE(dlg.form()->label_title->text(), QStringLiteral("2024-03-05__07-32-00"));
        QCOMPARE(dlg.form()->label_image->toolTip(), QStringLiteral("Opened \"%1\", 64x36, Depth: 32")
                                                         .arg(QDir::toNativeSeparators(files[0].absoluteFilePath())));
        // The buttons act on the press already, so no release is sent.
        QTest::mousePress(dlg.form()->pushButton_pre, Qt::LeftButton);
        QCOMPARE(lastTip(), QStringLiteral("Current file is the first picture!"));
        QCOMPARE(dlg.currentIndex(), 0);
        // Two steps lead from blue at 0 over green to red at 2, the last index.
        QTest::mousePress(dlg.form()->pushButton_next, Qt::LeftButton);
        QTest::mousePress(dlg.form()->pushButton_next, Qt::LeftButton);
        QCOMPARE(dlg.currentIndex(), 2);
        QCOMPARE(dlg.form()->widget_image->image().pixelColor(1, 1), QColor(Qt::red));
        clearTip();
        QTest::mousePress(dlg.form()->pushButton_next, Qt::LeftButton);
        QCOMPARE(lastTip(), QStringLiteral("Current file is the last picture!"));
        QCOMPARE(dlg.currentIndex(), 2);
        // One step back from red shows green, so the refused step at the end did not move the
        // index past the list.
        QTest::mousePress(dlg.form()->pushButton_pre, Qt::LeftButton);
        QCOMPARE(dlg.form()->widget_image->image().pixelColor(1, 1), QColor(Qt::green));
    }

    // With no files the start index 0 points at nothing. Title and picture stay empty, and both
    // buttons give the tip for their end of the list.
    void viewerOnAnEmptyList()
    {
        TQ_ShowBigImageDlg dlg(0, {});
        QVERIFY(dlg.form()->label_title->text().isEmpty());
        QVERIFY(dlg.form()->widget_image->image().isNull());
        dlg.slot_btnPreClicked();
        QCOMPARE(lastTip(), QStringLiteral("Current file is the first picture!"));
        dlg.slot_btnNextClicked();
        QCOMPARE(lastTip(), QStringLiteral("Current file is the last picture!"));
    }

    void viewerShowsCannotLoadAndKeepsThePicture()
    {
        const QString d = dir(QStringLiteral("viewer-broken"));
        picture(d + "/2024-03-05__07-30-00.png", 2, Qt::red);
        touch(d + "/2024-03-05__07-31-00.png", 1, "broken");
        const QList<QFileInfo> files{QFileInfo(d + "/2024-03-05__07-30-00.png"),
                                     QFileInfo(d + "/2024-03-05__07-31-00.png")};
        TQ_ShowBigImageDlg dlg(0, files);
        // Set up before the step, because the error box blocks inside the slot until it is
        // answered.
        ModalAnswer answer(QMessageBox::Ok);
        dlg.slot_btnNextClicked();
        QCOMPARE(answer.texts().size(), 1);
        QVERIFY2(answer.texts()[0].startsWith(
                     QStringLiteral("Cannot load %1: ").arg(QDir::toNativeSeparators(d + "/2024-03-05__07-31-00.png"))),
                 qPrintable(answer.texts()[0]));
        // The fixed words take 14 characters and the file name with its slash takes 25: 1 for the
        // slash, 20 for the date and time, 4 for the suffix. A longer text means that a reason
        // follows the path.
        QVERIFY(answer.texts()[0].size() > QStringLiteral("Cannot load : ").size() + d.size() + 25);
        // The viewer does move on to the broken file, and its title changes too, but the last good
        // picture stays in view. Index and image therefore belong to different files after a
        // failed load.
        QCOMPARE(dlg.currentIndex(), 1);
        QCOMPARE(dlg.form()->label_title->text(), QStringLiteral("2024-03-05__07-31-00"));
        QCOMPARE(dlg.form()->widget_image->image().pixelColor(1, 1), QColor(Qt::red));
    }

    // ---- the local recording list

    void recordingListByDayAndDelete()
    {
        const QString d = dir(QStringLiteral("recordings"));
        touch(d + "/P_2024-03-05__07-30-00.mp4", 40);
        touch(d + "/A_2024-03-05__08-00-00.mp4", 20);
        touch(d + "/H_2024-03-06__08-00-00.mp4", 10);
        touch(d + "/holiday.mp4", 1);
        TQLocalRecordListWgt list;
        QVERIFY(list.form()->pushButton_clear->isHidden());
        QCOMPARE(list.table()->horizontalHeaderItem(0)->text(), QStringLiteral("Video"));
        const QList<QAction *> actions = list.table()->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions[0]->text(), QStringLiteral("& Show Finder"));
        QCOMPARE(actions[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
        QCOMPARE(actions[1]->text(), QStringLiteral("& Play"));
        QVERIFY(actions[1]->shortcut().isEmpty());
        QCOMPARE(actions[2]->text(), QStringLiteral("& Delete"));
        QCOMPARE(actions[2]->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
        for (QAction *a : actions)
            a->trigger(); // they do nothing
        // No folder is loaded yet, so this shows that triggering the actions leaves the disk
        // alone: three recordings and the foreign file are still there.
        QCOMPARE(QDir(d).entryList(QDir::Files).size(), 4);

        list.slot_loadFiles(d, QStringLiteral("2024-03-05"));
        QCOMPARE(rowTexts(list.table()), (QStringList{"A_2024-03-05__08-00-00", "P_2024-03-05__07-30-00"}));
        // An empty day turns the filter off and lists all three recordings. The foreign file stays
        // out, since it is refused by its name and not by its day.
        list.slot_updateTable(QString());
        QCOMPARE(list.table()->rowCount(), 3);
        list.slot_updateTable(QStringLiteral("2024-03-07"));
        QCOMPARE(list.table()->rowCount(), 0);

        list.slot_updateTable(QStringLiteral("2024-03-05"));
        list.slot_checkBoxSelectAllClicked(true);
        QCOMPARE(list.getSelectCount(), 2);
        // Row 0 is A, the newer of the two. The click takes its tick away, so P is the one left to
        // delete. The Select All state itself does not change, which matters for the rows listed
        // after the delete.
        list.slot_tableItemClicked(list.table()->item(0, 0));
        QCOMPARE(list.getSelectCount(), 1);
        {
            ModalAnswer answer(QMessageBox::Ok);
            list.slot_btnDeleteClicked();
            QCOMPARE(answer.texts(), QStringList{"Are you sure to delete the selected items?"});
        }
        QVERIFY(!QFileInfo::exists(d + "/P_2024-03-05__07-30-00.mp4"));
        QVERIFY(QFileInfo::exists(d + "/A_2024-03-05__08-00-00.mp4"));
        // Select All is still on: the rows left come back ticked.
        QCOMPARE(rowTexts(list.table()), QStringList{"A_2024-03-05__08-00-00"});
        QCOMPARE(rowChecks(list.table()), QList<Qt::CheckState>{Qt::Checked});

        list.slot_checkBoxSelectAllClicked(false);
        {
            ModalAnswer answer(QMessageBox::Ok);
            list.slot_btnDeleteClicked();
            QVERIFY(answer.texts().isEmpty());
        }
        QCOMPARE(lastTip(), QStringLiteral("Please choose one item?"));
        list.slot_loadFilesByPath(m_root + "/missing");
        QCOMPARE(list.table()->rowCount(), 0);
        // Loading a missing path empties the table, but folder() still gives the last folder that
        // could be listed.
        QCOMPARE(list.folder(), d);
    }

    // ---- the SD-card row

    void sdRowShowsNameAndSize_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("kilobytes");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("shownSize");
        // The size is the kilobytes divided by 1024 with two decimals: 768 gives 0.75 and 1536000
        // gives 1500.00. The name shown is what follows the last slash.
        QTest::newRow("0 KB") << QByteArray("rec_0001.mp4") << 0 << "rec_0001.mp4"
                              << "0.00 MB";
        QTest::newRow("512 KB") << QByteArray("/mnt/sd/2024/rec_0002.mp4") << 512 << "rec_0002.mp4"
                                << "0.50 MB";
        QTest::newRow("768 KB") << QByteArray("a/b/c.h264") << 768 << "c.h264"
                                << "0.75 MB";
        QTest::newRow("big") << QByteArray("x.mp4") << 1536000 << "x.mp4"
                             << "1500.00 MB";
    }

    void sdRowShowsNameAndSize()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, kilobytes);
        QFETCH(QString, shownName);
        QFETCH(QString, shownSize);
        // The record lies on the heap so that it can be freed while the row lives. A row that kept
        // the pointer would read freed memory in the checks below.
        auto r = std::make_unique<REC_FILE_INFO>(record(name.constData(), kilobytes));
        CSDRecordItem row(r.get(), 3, 0);
        r.reset(); // the row keeps its own copy
        QCOMPARE(row.form()->label_filename->text(), shownName);
        QCOMPARE(row.form()->label_filesize->text(), shownSize);
        QVERIFY(row.form()->stackedWidget_right->isHidden());
        QVERIFY(row.form()->checkBox_select->isHidden());
        // The label shows the last part of the path, but the copied record keeps the full name.
        QCOMPARE(QByteArray(row.record().szFileName), name);
    }

    // ---- the SD panel without a camera

    void sdPanelAtRest()
    {
        TQSDCardRecordPlayer panel;
        panel.resize(990, 607);
        panel.show();
        // isVisible() below is true for a child only when its window is shown, so the test waits
        // for that before it looks at the list panel.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto *f = panel.form();
        QVERIFY(f->label_voice->isHidden());
        QVERIFY(f->horizontalSlider_voice->isHidden());
        QVERIFY(f->widget_list->isHidden());
        QVERIFY(f->label_currentPage->text().isEmpty());
        QVERIFY(f->label_firstPage->text().isEmpty());
        QVERIFY(f->label_lastPage->text().isEmpty());
        const QList<QPair<QWidget *, QString>> tips{
            {f->pushButton_first, "First page"},         {f->pushButton_last, "Last page"},
            {f->pushButton_next, "Next page"},           {f->pushButton_pre, "Previous page"},
            {f->pushButton_playNext, "Play next video"}, {f->pushButton_playPre, "Play previous video"},
            {f->pushButton_snap, "Snap one picture"},    {f->pushButton_play, "Play"}};
        for (const auto &t : tips)
            QCOMPARE(t.first->toolTip(), t.second);
        QVERIFY(f->pushButton_play->styleSheet().contains(QStringLiteral("sd_start.png")));
        QCOMPARE(f->stackedWidget_video->currentIndex(), 0);

        // The list panel and its button pictures.
        QTest::mousePress(f->pushButton_showlist, Qt::LeftButton);
        QVERIFY(f->widget_list->isVisible());
        QVERIFY(f->pushButton_showlist->styleSheet().contains(QStringLiteral("sd_list.png")));
        QTest::mousePress(f->pushButton_showlist, Qt::LeftButton);
        QVERIFY(!f->widget_list->isVisible());
        QVERIFY(f->pushButton_showlist->styleSheet().contains(QStringLiteral("sd_list_left.png")));
        // Both pictures exist, in the skin or built in.
        for (const char *name : {"sd_list.png", "sd_list_left.png"})
            QVERIFY(!QImage(QStringLiteral(":/resource/Res/image/1/") + name).isNull());

        // Without a camera nothing is asked and a snapshot fails.
        panel.slot_getSDFilesByDate(1, QStringLiteral("2024-03-05"));
        // The wanted type is kept even though there is no camera to ask.
        QCOMPARE(panel.recordType(), 1);
        panel.slot_btnSnapClicked();
        QCOMPARE(lastTip(), QStringLiteral("Save snap photos failed!"));
        panel.slot_btnPreClicked();
        QCOMPARE(lastTip(), QStringLiteral("Current is the first page!"));
        // Neither playing the next video nor a double click on a cell of the empty table may
        // choose a file, so the current name stays empty.
        panel.slot_btnPlayNextClicked();
        panel.slot_tableWidgetCellDoubleClicked(0, 0);
        QVERIFY(panel.currentFileName().isEmpty());
    }

    // ---- the page

    void calendarLocaleTable_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("language");
        // The position in the list is the stored language number, so the order matters. The
        // numbers 0 and 10 both stand for Chinese.
        const QList<QLocale::Language> table{QLocale::Chinese,  QLocale::English, QLocale::French,
                                             QLocale::German,   QLocale::Korean,  QLocale::Portuguese,
                                             QLocale::Russian,  QLocale::Spanish, QLocale::Hungarian,
                                             QLocale::Japanese, QLocale::Chinese};
        for (int i = 0; i < table.size(); ++i)
            QTest::newRow(qPrintable(QString::number(i))) << i << static_cast<int>(table[i]);
        // The table has eleven entries, 0 to 10, which makes 11 the first number beyond it. A
        // language of -1 marks a type that has to be refused.
        QTest::newRow("unknown") << 11 << -1;
        QTest::newRow("negative") << -1 << -1;
    }

    void calendarLocaleTable()
    {
        QFETCH(int, type);
        QFETCH(int, language);
        QLocale::Language got = QLocale::AnyLanguage;
        // The return value tells whether the type is known. The language is looked at only in that
        // case, so nothing is asked of it after a refusal.
        QCOMPARE(TQ_PlayBackWnd::calendarLanguage(type, &got), language >= 0);
        if (language >= 0)
            QCOMPARE(static_cast<int>(got), language);
    }

    void pageAtStart()
    {
        // Written before the page is made, because the calendars' language is checked right after
        // construction. Number 10 is Chinese in the table above.
        TQ_AppManager::getDBManager()->UpdateSysSettingValue(QStringLiteral("nLanguageType"), QStringLiteral("10"));
        TQ_PlayBackWnd page;
        const QDate today = QDate::currentDate();
        auto *f = page.form();
        QCOMPARE(page.day(), today.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(page.mediaType(), 1);
        // A value of 3 goes with neither radio button being ticked; plan gives 1 and alarm gives
        // 2.
        QCOMPARE(page.sdRecordType(), 3);
        QVERIFY(f->radioButton_localPicture->isChecked());
        QVERIFY(!f->radioButton_sdRecordPlan->isChecked() && !f->radioButton_sdRecordAlarm->isChecked());
        QCOMPARE(f->stackedWidget_right->currentIndex(), 0);
        QCOMPARE(f->stackedWidget_media->currentIndex(), 0);
        QCOMPARE(f->stackedWidget_right->count(), 4);
        QCOMPARE(f->tabWidget_deviceList->width(), 230);
        for (QCalendarWidget *c : {f->calendarWidget_localRecord, f->calendarWidget_sdCardRecord}) {
            QCOMPARE(c->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
            QCOMPARE(c->locale().language(), QLocale::Chinese);
            // One month forward at first, back after a second.
            QCOMPARE(c->monthShown(), today.addMonths(1).month());
        }
        // The page goes back by itself a little later, so the test lets events run for up to three
        // seconds. It waits for the card calendar, and the local one has to be back by then as
        // well.
        QVERIFY(waitUntil([&] { return f->calendarWidget_sdCardRecord->monthShown() == today.month(); }, 3000));
        QCOMPARE(f->calendarWidget_localRecord->monthShown(), today.month());
        // The setting lives in the shared database, so it is moved off 10 before later tests build
        // their pages.
        TQ_AppManager::getDBManager()->UpdateSysSettingValue(QStringLiteral("nLanguageType"), QStringLiteral("1"));
    }

    // Stored cameras that never come online: the card tree lists only the
    // peer-to-peer ones; a day picked on either calendar is the page's day;
    // the card record type follows the radio buttons.
    void treesDayAndRecordType()
    {
        TQ_DeviceManger *registry = TQ_DeviceManger::getInstance();
        TQ_DeviceInfo p2p;
        p2p.name = QStringLiteral("p2p cam");
        p2p.did = QStringLiteral("VLDN-000001-ABCDE");
        p2p.isp2p = 1;
        p2p.dev_group_id = 3;
        TQ_DeviceInfo byAddress;
        byAddress.name = QStringLiteral("address cam");
        byAddress.did = QStringLiteral("127.0.0.1");
        byAddress.port = 1;
        byAddress.isp2p = 0;
        byAddress.dev_group_id = 4;
        // Both cameras are registered before the page exists, so the trees have to pick them up
        // while being built. The third one, added further down, tests the path through the
        // registry's changes.
        TQ_Camera *a = registry->addDevice(p2p);
        TQ_Camera *b = registry->addDevice(byAddress);
        QVERIFY(a && b);

        TQ_PlayBackWnd page;
        QVERIFY(page.localTree()->findDeviceRow(a));
        QVERIFY(page.localTree()->findDeviceRow(b));
        QVERIFY(page.sdTree()->findDeviceRow(a));
        QVERIFY(!page.sdTree()->findDeviceRow(b));
        // The group row is there although the test's camera in that group is left out of the card
        // tree.
        QVERIFY(page.sdTree()->findGroupRow(4));
        QCOMPARE(page.form()->calendarWidget_localRecord->horizontalHeaderFormat(),
                 QCalendarWidget::NoHorizontalHeader);

        // The registry's changes reach both trees.
        TQ_DeviceInfo later = p2p;
        // Starts as a copy of the first camera and gets its own did, so it counts as a second
        // peer-to-peer device in the same group.
        later.name = QStringLiteral("p2p two");
        later.did = QStringLiteral("VLDN-000002-ABCDE");
        TQ_Camera *c = registry->addDevice(later);
        QVERIFY(page.sdTree()->findDeviceRow(c));
        QVERIFY(page.localTree()->findDeviceRow(c));

        page.slot_sdRecordCalenderWidgetClicked(QDate(2024, 3, 5));
        QCOMPARE(page.day(), QStringLiteral("2024-03-05"));
        QCOMPARE(page.sdPlayer()->day(), QStringLiteral("2024-03-05"));
        QCOMPARE(page.sdPlayer()->recordType(), 3);
        page.form()->radioButton_sdRecordAlarm->click();
        QCOMPARE(page.sdRecordType(), 2);
        QCOMPARE(page.sdPlayer()->recordType(), 2);
        page.form()->radioButton_sdRecordPlan->click();
        QCOMPARE(page.sdRecordType(), 1);

        // Reload without a chosen device.
        clearTip();
        // No device has been pressed yet, so there is nothing to load and the tip appears. The day
        // is taken over all the same.
        page.slot_localRecordCalenderWidgetClicked(QDate(2024, 3, 6));
        QCOMPARE(page.day(), QStringLiteral("2024-03-06"));
        QCOMPARE(lastTip(), QStringLiteral("Please choose one device!"));
        // The local tab uses the card calendar's day and the camera's own folder.
        page.slot_sdRecordCalenderWidgetClicked(QDate(2024, 3, 7));
        page.slot_leftPressed_device(b, nullptr);
        // Pressing a device loads its own folder for the day picked just before on the other
        // calendar: the page has one day for both tabs.
        QCOMPARE(page.pictureFolder(), b->getRecordDir());
        QCOMPARE(page.pictureViewer()->day(), QStringLiteral("2024-03-07"));
        // Video mode: the snapshot list still follows the pressed device.
        page.form()->radioButton_localVideo->click();
        QCOMPARE(page.form()->stackedWidget_media->currentIndex(), 2);
        page.pictureViewer()->slot_clearTable();
        page.slot_leftPressed_device(a, nullptr);
        // The last device pressed was b, so this folder can come only from pressing a, although
        // the picture list is not the page in view.
        QCOMPARE(page.pictureViewer()->folder(), a->getRecordDir());
        QCOMPARE(page.recordList()->camera(), a);
        QCOMPARE(page.recordList()->day(), QStringLiteral("2024-03-07"));
        page.form()->radioButton_localPicture->click();
        QCOMPARE(page.form()->stackedWidget_media->currentIndex(), 0);
        page.slot_tabClicked(1);
        QCOMPARE(page.form()->stackedWidget_right->currentIndex(), 1);
        page.slot_tabClicked(0);

        // The registry is a singleton, so these cameras would turn up in the trees of later tests.
        // The page is still alive here and has to cope with their leaving.
        for (TQ_Camera *cam : {a, b, c})
            registry->deleteDevice(cam);
    }

    void guardedSlotsOpenTheLoginWhileLocked_data()
    {
        QTest::addColumn<QString>("slot");
        // The signatures are text and are looked up at run time, so renaming a slot or changing
        // its parameters makes its row fail there and not at compile time.
        for (const char *s :
             {"slot_leftPressed_device(TQ_Camera*,void*)", "slot_leftPressed_device_sd(TQ_Camera*,void*)",
              "slot_btnLocalRecordClicked()", "slot_btnSDCardRecordClicked()", "slot_btnYunRecordClicked()",
              "slot_tabClicked(int)", "slot_localRecordCalenderWidgetClicked(QDate)",
              "slot_sdRecordCalenderWidgetClicked(QDate)", "slot_radioBtnVideoClicked(bool)",
              "slot_radioBtnPictureClicked(bool)", "slot_radioBtnSDRecordPlanClicked(bool)",
              "slot_radioBtnSDRecordAlarmClicked(bool)"})
            QTest::newRow(s) << s;
    }

    void guardedSlotsOpenTheLoginWhileLocked()
    {
        QFETCH(QString, slot);
        TQ_AppManager *app = TQ_AppManager::getInstance();
        // Static because the factory stays with the application after this function returns; the
        // lambda can use it without a capture that would dangle.
        static QDialog *login = nullptr;
        app->setLoginDialogFactory([] {
            login = new LoginStandIn;
            login->setObjectName(QStringLiteral("login"));
            return login;
        });
        TQ_PlayBackWnd page;
        page.form()->stackedWidget_right->setCurrentIndex(0);
        // The page is built and its day noted before the lock goes on, so the comparison below
        // covers what the slot did and nothing else.
        const QString dayBefore = page.day();
        app->setLocked(true);
        const QMetaObject *meta = page.metaObject();
        const int index = meta->indexOfMethod(QMetaObject::normalizedSignature(qPrintable(slot)));
        QVERIFY2(index >= 0, qPrintable(slot));
        const QMetaMethod method = meta->method(index);
        // The type of the first parameter picks the call below, and a slot without parameters
        // gives an empty name. The values passed differ from the state at the start, so a slot
        // that got past the lock would leave a trace: tab 1, the day 2001-02-03 or a camera that
        // is set.
        const QByteArray first = method.parameterCount() ? method.parameterTypes().first() : QByteArray();
        TQ_Camera camera(TQ_DeviceInfo{});
        bool ok;
        if (first == "bool")
            ok = method.invoke(&page, Qt::DirectConnection, Q_ARG(bool, true));
        else if (first == "int")
            ok = method.invoke(&page, Qt::DirectConnection, Q_ARG(int, 1));
        else if (first == "QDate")
            ok = method.invoke(&page, Qt::DirectConnection, Q_ARG(QDate, QDate(2001, 2, 3)));
        else if (first == "TQ_Camera*")
            ok = method.invoke(&page, Qt::DirectConnection, Q_ARG(TQ_Camera *, &camera), Q_ARG(void *, nullptr));
        else
            ok = method.invoke(&page, Qt::DirectConnection);
        // Unlocked before the checks, since a failing check returns at once and would leave the
        // application locked for the next row. The direct call has already finished, so the slot
        // did run under the lock.
        app->setLocked(false);
        QVERIFY(ok);
        QVERIFY(login && login->isVisible());
        // Hidden again so that the next row has to bring up a login itself.
        login->hide();
        // From here on the page must look as it did when it was made: same day, record type, media
        // type and tab, and no camera in either player or list.
        QCOMPARE(page.day(), dayBefore);
        QCOMPARE(page.sdRecordType(), 3);
        QCOMPARE(page.mediaType(), 1);
        QCOMPARE(page.form()->stackedWidget_right->currentIndex(), 0);
        QCOMPARE(page.form()->stackedWidget_media->currentIndex(), 0);
        QVERIFY(page.sdPlayer()->camera() == nullptr);
        QVERIFY(page.recordList()->camera() == nullptr);
    }
};

// Two classes with Q_OBJECT are defined in this source file, so the moc output has to be included
// after both of them.
VELDANOR_QTEST_MAIN(TestPlaybackLists, "playback-lists")
#include "tst_playbacklists.moc"
