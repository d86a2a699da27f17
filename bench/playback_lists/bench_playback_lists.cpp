// From a press on a camera in the playback page's tree to a filled list:
// the recording list with 1 000 and 10 000 recordings in the camera's
// folder, and the snapshot list with 1 000 1080p snapshots and their icons,
// pressed twice (first and repeated refresh). In the same run the snapshot
// list decodes every icon at full size at every refresh, as a list without
// an icon cache would, so the gain shows.
//
// Usage: bench_playback_lists [snapshots=1000] [work folder=bench-playback-lists]
// Runs offscreen; its data (store, record folder) stays in the work folder.
#include "../support/bench_process.h"
#include "app/TQ_AppManager.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"
#include "playback/CPictureViewer.h"
#include "playback/TQLocalRecordListWgt.h"
#include "playback/TQ_PlayBackWnd.h"
#include "store/TQ_DBManager.h"
#include "ui_TQ_PlayBackWnd.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QTableWidget>

#include <cstdio>
#include <cstdlib>

namespace {

// Used for the names and times of the files and for the day chosen in the calendar, so that the
// page looks for the day the files were made for.
const QString kDay = QStringLiteral("2024-03-05");

// Empty recordings named as the client names them, spread over the day.
void makeRecordings(const QString &dir, int count)
{
    // Clears what an earlier round or run left, because pressMs() expects exactly as many rows as
    // files made here.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    const QDateTime start = QDateTime::fromString(kDay + QStringLiteral("T00:00:00"), Qt::ISODate);
    for (int i = 0; i < count; ++i) {
        // Eight seconds apart, 10,000 recordings end at 22:13:12. More than 10,800 would run into
        // the next day.
        const QDateTime t = start.addSecs(i * 8);
        const char kind = "PAH"[i % 3];
        // The second file, for example, is A_2024-03-05__00-00-08.mp4. Its modification time is
        // set to the same moment below, so name and file time agree.
        QFile f(dir + QStringLiteral("/%1_%2.mp4")
                          .arg(QLatin1Char(kind))
                          .arg(t.toString(QStringLiteral("yyyy-MM-dd__HH-mm-ss"))));
        f.open(QIODevice::WriteOnly);
        f.setFileTime(t, QFileDevice::FileModificationTime);
    }
}

// 1080p pictures with a little detail, so each one really decodes.
void makeSnapshots(const QString &dir, int count)
{
    QDir d(dir);
    if (d.entryList({QStringLiteral("*.png")}).size() == count)
        return;
    d.removeRecursively();
    QDir().mkpath(dir);
    std::printf("making %d 1080p snapshots...\n", count);
    std::fflush(stdout);
    const QDateTime start = QDateTime::fromString(kDay + QStringLiteral("T00:00:00"), Qt::ISODate);
    QImage picture(1920, 1080, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        // A hue must stay below 360, hence the remainder; steps of 7 give neighbouring snapshots
        // different colours.
        picture.fill(QColor::fromHsv((i * 7) % 360, 120, 200));
        QPainter p(&picture);
        p.setPen(Qt::black);
        for (int y = 0; y < 1080; y += 40)
            p.drawLine(0, y, 1920, (y * 3 + i) % 1080);
        // Finishes the drawing before the image is saved, and before the next turn fills it again.
        p.end();
        const QDateTime t = start.addSecs(i * 5);
        const QString path =
            dir + QLatin1Char('/') + t.toString(QStringLiteral("yyyy-MM-dd__HH-mm-ss")) + QStringLiteral(".png");
        picture.save(path, "PNG");
        QFile f(path);
        // ReadWrite keeps the picture just saved; WriteOnly would truncate it. The file must be
        // open for its time to be set.
        f.open(QIODevice::ReadWrite);
        f.setFileTime(t, QFileDevice::FileModificationTime);
    }
}

double pressMs(TQ_PlayBackWnd &page, TQ_Camera *camera, QTableWidget *table, int expected)
{
    QElapsedTimer t;
    t.start();
    // The slot is called directly, so the time covers what it does before it returns. Anything it
    // left for the event loop would not be counted; the row count below shows whether the list was
    // full by then.
    page.slot_leftPressed_device(camera, nullptr);
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    if (table->rowCount() != expected)
        std::printf("  (list shows %d rows, expected %d)\n", table->rowCount(), expected);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    const int snapshots = argc > 1 ? std::atoi(argv[1]) : 1000;
    const QString work = QDir(QString::fromLocal8Bit(argc > 2 ? argv[2] : "bench-playback-lists")).absolutePath();
    QDir().mkpath(work + QStringLiteral("/data"));
    // The path is absolute, and both variables are set before the application and the managers are
    // first used, so that they are in place for whichever reads them first.
    setenv("VELDANOR_DATA_DIR", QFile::encodeName(work + QStringLiteral("/data")).constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    const QString records = work + QStringLiteral("/records");
    // Set before the camera is asked for its record folder below.
    TQ_AppManager::getDBManager()->UpdateSysSettingValue(QStringLiteral("PlanRecord_RecordDir"), records);
    TQ_DeviceManger *registry = TQ_DeviceManger::getInstance();
    TQ_Camera *camera = nullptr;
    // The store stays in the work folder, so a later run finds the camera by its name and does not
    // enrol it twice.
    for (TQ_Camera *c : registry->getDeviceList())
        if (c->getDeviceInfo().name == QLatin1String("bench"))
            camera = c;
    if (!camera) {
        TQ_DeviceInfo record;
        record.name = QStringLiteral("bench");
        record.did = QStringLiteral("127.0.0.1");
        record.port = 9; // nothing answers; the camera stays offline
        record.isp2p = 0;
        record.dev_group_id = 4;
        camera = registry->addDevice(record);
    }
    if (!camera) {
        std::printf("could not enrol the camera\n");
        return 1;
    }
    const QString folder = camera->getRecordDir();

    TQ_PlayBackWnd page;
    page.resize(1117, 668);
    QTableWidget *recordTable = page.recordList()->table();
    QTableWidget *pictureTable = page.pictureViewer()->table();

    std::printf("press to filled list, ms (one press each; the list decodes nothing for recordings)\n");
    page.form()->radioButton_localVideo->setChecked(true);
    // setChecked() does not emit clicked(), so the slot for a click is called by hand.
    page.slot_radioBtnVideoClicked(true);
    page.slot_sdRecordCalenderWidgetClicked(QDate::fromString(kDay, Qt::ISODate));
    for (int count : {1000, 10000}) {
        makeRecordings(folder, count);
        const double first = pressMs(page, camera, recordTable, count);
        const double again = pressMs(page, camera, recordTable, count);
        std::printf("  %6d recordings: %9.1f first, %9.1f again\n", count, first, again);
    }

    // Snapshots share the folder with the recordings. For a count above 0 the folder is emptied
    // first, so the recording lists must have been measured by now.
    makeSnapshots(folder, snapshots);
    page.form()->radioButton_localPicture->setChecked(true);
    page.slot_radioBtnPictureClicked(true);
    std::printf("press to filled snapshot list with icons, ms (%d 1080p snapshots)\n", snapshots);
    // Peak memory is a high-water mark that never falls. The cached case therefore runs before the
    // full decodes, whose figure includes everything up to then.
    const long rssBefore = peakRssKb();
    // Starts from an empty cache, so the first press has to make the icons and the second can
    // reuse them.
    page.pictureViewer()->thumbnails().clear();
    const double cold = pressMs(page, camera, pictureTable, snapshots);
    const double warm = pressMs(page, camera, pictureTable, snapshots);
    const long rssCached = peakRssKb();
    std::printf("  icons made once, cached  : %9.1f first, %9.1f again (peak RSS %ld MiB -> %ld MiB)\n", cold, warm,
                rssBefore / 1024, rssCached / 1024);
    page.pictureViewer()->thumbnails().setEnabled(false);
    const double literalFirst = pressMs(page, camera, pictureTable, snapshots);
    const double literalAgain = pressMs(page, camera, pictureTable, snapshots);
    std::printf("  full decode every refresh: %9.1f first, %9.1f again (peak RSS %ld MiB)\n", literalFirst,
                literalAgain, peakRssKb() / 1024);
    // Compares the second presses of both ways: 20000 ms against 50 ms prints 400x. A time of 0
    // prints 0x instead of dividing by it.
    std::printf("  gain on a repeated refresh: %.0fx\n", warm > 0 ? literalAgain / warm : 0.0);
    return 0;
}
