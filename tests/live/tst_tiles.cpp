// Live tiles, their top bar and the live grid, against emulated cameras on
// loopback; screenshots go to the build tree.
#include "../device/EmulatedCamera.h"
#include "EmulatedCameras.h"
#include "KeepGlDriver.h"
#include "QtMessageWatch.h"
#include "Screenshot.h"
#include "SoundServer.h"
#include "TestHome.h"
#include "TestWait.h"

#include "TQ_MonitorTopWgt.h"
#include "TQ_MutiVideoWnd.h"
#include "TQ_RGBVideoPlayer.h"
#include "TQ_WatchVideoWnd.h"
#include "app/TQ_AppManager.h"
#include "device/messages/TQ_CameraMessages.h"
#include "device/recording/TQ_LocalRecorder.h"
#include "devicelist/TQ_DragIcon.h"
#include "live/video/TQVideoWidget.h"
#include "live/video/TQ_OpenglWidget.h"
#include "store/TQ_DBManager.h"
#include "store/TQ_PlanRecordInfo.h"
#include "ui/framework/KCustomTipWgt.h"
#include "ui/framework/TQ_MenuButton.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

#include <dlfcn.h>
#include <memory>
#include <vector>

namespace {

using testsupport::runFor;
using testsupport::waitUntil;

// Several emulated devices behind one emulator, each with a connected camera.
struct Cameras {
    // Declared before the cameras, so it is destroyed after them: the cameras still have their
    // devices to talk to while they shut down.
    std::unique_ptr<emulator::Emulator> emu;
    std::vector<std::unique_ptr<TQ_Camera>> cameras;

    // Starts the emulator with count devices, then connects one camera to each and waits until all
    // are online. It is meant to be called once per object, since the cameras are appended to the
    // list. On false some cameras may already exist, and the destructor cleans them up.
    bool start(int count, int role = 1)
    {
        const auto camera = testsupport::CameraBuilder()
                                .series('M') // pan/tilt repeats while held (not on series 5)
                                .resolution(1)
                                .fps(15)
                                .keyInterval(15)
                                .user("admin", "stream-test-pw", role);
        std::vector<emulator::DeviceConfig> configs;
        // Each device is the same set-up under a name of its own: cam0, cam1 and so on.
        for (int i = 0; i < count; ++i)
            configs.push_back(camera.name("cam" + std::to_string(i)));
        emu = std::make_unique<emulator::Emulator>();
        std::string error;
        if (!emu->start(configs, &error)) {
            qWarning() << QString::fromStdString(error);
            return false;
        }
        for (int i = 0; i < count; ++i) {
            TQ_DeviceInfo rec;
            rec.name = QStringLiteral("Camera %1").arg(i + 1);
            rec.did = QStringLiteral("127.0.0.1");
            rec.port = emu->device(i)->port();
            rec.isp2p = 0;
            rec.user = QStringLiteral("admin");
            rec.pwd = QStringLiteral("stream-test-pw");
            cameras.push_back(std::make_unique<TQ_Camera>(rec));
            // A result of 1 means that the attempt has begun, not that the camera is online; the
            // wait below covers that for all of them.
            if (cameras.back()->connectToDevice() != 1)
                return false;
        }
        // One limit of 8 seconds for all cameras together. They connect side by side, so nine do
        // not need nine times as long.
        return waitUntil(
            [this] {
                for (auto &c : cameras)
                    if (!c->isOnline())
                        return false;
                return true;
            },
            8000);
    }
    // Camera i belongs to device i, and at() throws for an index out of range instead of reading
    // past the end.
    TQ_Camera *at(int i) const { return cameras.at(static_cast<std::size_t>(i)).get(); }
    // Plain pointers in the order of creation. The cameras stay owned by this object, so the list
    // must not outlive it.
    QList<TQ_Camera *> list() const
    {
        QList<TQ_Camera *> l;
        for (auto &c : cameras)
            l.append(c.get());
        return l;
    }
    emulator::EmulatedDevice *device(int i) const { return emu->device(static_cast<std::size_t>(i)); }
};

// Counts over the device's whole history. Tests therefore take the number first and compare later,
// since a bare count could include commands from the start of the video.
int countCommands(emulator::EmulatedDevice *d, int type)
{
    int n = 0;
    for (const auto &c : d->commands())
        if (c.type == type)
            ++n;
    return n;
}

// The returned pointer points into keep, so it is good only as long as keep lives and is not
// filled again. A second call with the same vector invalidates the result of the first. Null means
// that no such command has arrived.
const emulator::ReceivedCommand *lastCommand(emulator::EmulatedDevice *d, int type,
                                             std::vector<emulator::ReceivedCommand> &keep)
{
    keep = d->commands();
    for (auto it = keep.rbegin(); it != keep.rend(); ++it)
        if (it->type == type)
            return &*it;
    return nullptr;
}

bool hasPicture(TQ_RGBVideoPlayer *tile)
{
    // Grab only after the surface has drawn a picture: grabbing a just-shown
    // surface forces its GL start-up half way through showing it.
    TQ_OpenglWidget *renderer = tile->surface()->renderer();
    // The renderer is missing in RGB mode, and the counter stays 0 until a first picture has been
    // drawn. Checking both here lets callers poll this function from the moment a tile is shown.
    if (!tile->surface()->isVisible() || !renderer || !renderer->isValid() || renderer->textureAllocations() == 0)
        return false;
    const QImage shot = renderer->grabFramebuffer();
    int lit = 0;
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7)
            if (qGray(shot.pixel(x, y)) > 40)
                ++lit;
    // More than ten sample points brighter than 40, taken every seven pixels both ways, mean real
    // content. A black surface gives none, and a few stray bright pixels are not enough.
    return lit > 10;
}

// The event does not take over the mime data, so the caller has to release the event and the data
// separately.
QDropEvent *dragIconDrop(QMimeData *mime, const QPoint &pos)
{
    return new QDropEvent(QPointF(pos), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
}

// Points the record setting at a scratch folder of this run; returns it.
QString useRecordDir(const QString &name)
{
    // The process id in the folder name keeps parallel and repeated runs apart. With the name
    // tiles-snap and process 4711 the folder is tiles-snap-4711 in the test folder, or in /tmp if
    // the variable is not set.
    const QByteArray tmp = qgetenv("VELDANOR_TEST_TMP");
    const QString dir = QDir(QString::fromLocal8Bit(tmp.isEmpty() ? QByteArray("/tmp") : tmp))
                            .filePath(QStringLiteral("%1-%2").arg(name).arg(QCoreApplication::applicationPid()));
    // The setting is changed in the application's database and not put back, so a test that
    // records or takes snapshots sets its own folder first.
    TQ_AppManager::getDBManager()->UpdateSysSettingValue(QStringLiteral("PlanRecord_RecordDir"), dir);
    return dir;
}

// One emulated camera playing in a shown tile with a decoded picture; each
// check of the tile's buttons starts from one of its own.
struct PlayingTile {
    // The order of the members matters: they are destroyed from the last to the first, so the tile
    // goes before the cameras it points to.
    Cameras cams;
    TQ_Camera *camera = nullptr;
    emulator::EmulatedDevice *dev = nullptr;
    std::unique_ptr<TQ_RGBVideoPlayer> tile;
    QString failure;

    // Runs from the connection up to the first decoded picture. On false, failure tells which step
    // went wrong, and tests print it with QVERIFY2.
    bool start()
    {
        if (!cams.start(1))
            return fail("the emulated camera did not come online");
        camera = cams.at(0);
        dev = cams.device(0);
        tile = std::make_unique<TQ_RGBVideoPlayer>(0);
        tile->resize(480, 300);
        tile->show();
        if (!QTest::qWaitForWindowExposed(tile.get()))
            return fail("the tile was not shown");
        tile->setCamera(camera);
        if (!tile->playVideo())
            return fail("the tile did not start the video");
        // A valid picture size says that a decoded frame has reached the surface, not that it has
        // been drawn. Tests that need the pixels wait for hasPicture() as well.
        if (!waitUntil([&] { return tile->surface()->renderer()->pictureSize().isValid(); }))
            return fail("no decoded picture in time");
        return true;
    }
    // The folder the camera's snapshots and recordings go to.
    QDir cameraDir(const QString &recordDir) const
    {
        // The folder is named after the address, with underscores for the dots, and the port. A
        // device on port 5000 would use 127_0_0_1_5000.
        return QDir(recordDir + QStringLiteral("/127_0_0_1_%1").arg(camera->getDeviceInfo().port));
    }
    ~PlayingTile()
    {
        // The tile is missing when start() failed before making it. Otherwise its actions stop
        // here, in the destructor's body, while the camera is still alive.
        if (tile)
            tile->slot_stopAllAction();
    }

private:
    // Returns false so that a step can note its reason and leave start() in one statement.
    bool fail(const char *what)
    {
        failure = QString::fromLatin1(what);
        return false;
    }
};

// Nine emulated cameras playing in the live page's grid.
struct NineInGrid {
    // Declared first, so the page and its tiles are gone before the cameras are destroyed. The
    // grid pointer belongs to the page and is never deleted here.
    Cameras cams;
    std::unique_ptr<TQ_WatchVideoWnd> page;
    TQ_MutiVideoWnd *grid = nullptr;

    bool start()
    {
        if (!cams.start(9))
            return false;
        page = std::make_unique<TQ_WatchVideoWnd>();
        TQ_WatchVideoWnd *shown = page.get();
        // The lookup is static and holds a plain pointer to this page. The destructor resets it
        // before the page goes, or a later tile could be handed a dead page.
        TQ_RGBVideoPlayer::setLivePageLookup([shown] { return shown; });
        grid = page->videoGrid();
        if (!grid)
            return false;
        page->resize(1100, 640);
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get()))
            return false;
        // Fills the tiles in list order, camera i into tile i, and the tests count on that when
        // they name a tile by its camera's index.
        grid->playCameras(cams.list());
        return true;
    }
    // A drag between two tiles, as the pointer does it.
    void dragFromTo(int a, int b)
    {
        // Both points are in the grid's coordinates. The press is converted to the tile's own,
        // while the move and the release use them as they are.
        const QPoint from = grid->tile(a)->geometry().center();
        const QPoint to = grid->tile(b)->geometry().center();
        QTest::mousePress(grid->tile(a), Qt::LeftButton, Qt::NoModifier, grid->tile(a)->mapFrom(grid, from));
        QMouseEvent move(QEvent::MouseMove, to, grid->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        // The move and the release go straight to the grid, which handles the rest of the drag.
        // sendEvent() returns after the handler has run, so callers can check the tiles at once.
        QApplication::sendEvent(grid, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, grid->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(grid, &release);
    }
    ~NineInGrid()
    {
        // The video stops before the members are destroyed, while page, tiles and cameras all
        // still exist. The grid is null if start() failed early.
        if (grid)
            grid->stopAllVideo();
        TQ_RGBVideoPlayer::setLivePageLookup(nullptr);
    }
};

} // namespace

// The tests fall into three groups: the bar and the tile's rules on their own, one tile with one
// camera, and the nine-camera grid. Each builds its cameras and widgets anew, while the camera
// timings, the record folder and the static lookups are shared by the whole process.
class TestTiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        keepGlDriverMapped();
        TQ_Camera::Timings t;
        // With a repeat each 100 ms, a held arrow shows several commands in well under a second,
        // and the silent spells of 400 ms after a release are long enough for about four of them.
        // The timings are static, so they are set before any camera exists.
        t.ptzRepeatMs = 100;
        TQ_Camera::setTimings(t);
    }

    // ---- the top bar

    void topBarStartsBareAndReportsArrows()
    {
        TQ_MonitorTopWgt bar;
        bar.resize(400, 321);
        bar.show();
        QVERIFY(!bar.arePTZButtonsVisible());
        QVERIFY(!bar.isRecordIconVisible());
        QSignalSpy pressed(&bar, &TQ_MonitorTopWgt::sig_buttonPressed);
        QSignalSpy released(&bar, &TQ_MonitorTopWgt::sig_buttonReleased);
        bar.setPTZButtonsVisible(true);
        // The four arrows have the codes 0 to 3. Each must report its own code on press and on
        // release, since the tile picks the direction by it.
        for (int code = 0; code < 4; ++code) {
            QTest::mousePress(bar.arrowButton(code), Qt::LeftButton);
            QTest::mouseRelease(bar.arrowButton(code), Qt::LeftButton);
        }
        // The sizes are checked first because at() in the loop below must not run past the end of
        // a spy.
        QCOMPARE(pressed.size(), 4);
        QCOMPARE(released.size(), 4);
        for (int code = 0; code < 4; ++code) {
            QCOMPARE(pressed.at(code).at(0).toInt(), code);
            QCOMPARE(released.at(code).at(0).toInt(), code);
        }
        bar.setTitleText(QStringLiteral("Door"));
        bar.setInfoText(QStringLiteral(" FPS:15"));
        bar.setRecordIconVisible(true);
        // Clears title and info and hides the record icon in one go, but leaves the arrows, whose
        // state depends on the pointer and the user's role.
        bar.clearAllText();
        QVERIFY(bar.titleText().isEmpty());
        QVERIFY(bar.infoText().isEmpty());
        QVERIFY(!bar.isRecordIconVisible());
        QVERIFY(bar.arePTZButtonsVisible()); // the arrows stay as they are
    }

    // ---- tile rules without a camera

    void resolutionLabels()
    {
        // The position in this list is the number sent to the camera, so the order is fixed
        // although 480P stands before 360P. 720P has index 4, the value resolutionFromTheMenu()
        // finds in the device's record.
        const QStringList labels = {"120P", "240P", "480P", "360P", "720P", "960P", "1080P", "1296P"};
        for (int i = 0; i < labels.size(); ++i) {
            QCOMPARE(TQ_RGBVideoPlayer::resolutionLabel(i), labels.at(i));
            QCOMPARE(TQ_RGBVideoPlayer::resolutionIndex(labels.at(i)), i);
        }
        QVERIFY(TQ_RGBVideoPlayer::resolutionLabel(8).isEmpty());
        QVERIFY(TQ_RGBVideoPlayer::resolutionLabel(-1).isEmpty());
        // Labels are matched by exact case, and an unknown one gives 0. That is also the index of
        // 120P, so the result alone does not tell a match from a miss.
        QCOMPARE(TQ_RGBVideoPlayer::resolutionIndex(QStringLiteral("720p")), 0);
    }

    // The surface keeps 16:9 within a margin of 2 pixels on each side and is centred. For 400 x
    // 300 the width is 396, the height 396 * 9 / 16 = 222 and the top (300 - 222) / 2 = 39. For
    // 800 x 200 the height of 196 decides: the width is 196 * 16 / 9 = 348 and the left edge (800
    // - 348) / 2 = 226. The control bar is ten buttons wide.
    void tileGeometry_data()
    {
        QTest::addColumn<QSize>("tile");
        QTest::addColumn<QRect>("surface");
        QTest::addColumn<QSize>("bar");
        QTest::addColumn<int>("button");
        // W 400: s 360, b 30, bar 300; surface 396 x 222.
        QTest::newRow("wide") << QSize(400, 300) << QRect(2, 39, 396, 222) << QSize(300, 30) << 30;
        // Taller than wide: the 16:9 surface stays inside.
        QTest::newRow("tall") << QSize(200, 400) << QRect(2, 145, 196, 110) << QSize(200, 20) << 20;
        // Wider than the picture: h is cut to H - 4.
        QTest::newRow("flat") << QSize(800, 200) << QRect(226, 2, 348, 196) << QSize(300, 30) << 30;
        // Narrower than 10 pixels: buttons of size 0.
        QTest::newRow("tiny") << QSize(8, 8) << QRect(2, 3, 4, 2) << QSize(0, 0) << 0;
    }
    void tileGeometry();

    void dropOfForeignPayloadIsIgnored();
    void gridLayouts_data();
    void gridLayouts();
    void fittingRules();

    // ---- end to end: one playing tile
    void tileShowsPictureAndControls();
    void arrowRepeatsWhileHeldAndStopsOnRelease();
    void flipReachesTheDevice();
    void resolutionFromTheMenu();
    void talkReplyShowsATip();
    void listeningStartsTheCamerasAudio();
    void snapshotGoesToTheCameraFolder();
    void manualRecordingWritesAnMp4();
    void stopAllEndsTheCamerasVideo();

    void recordWriteFailureStopsAndTells();
    void arrowsOnlyForAllowedRoles();
    void linkLossStopsAndReconnectResumes();

    // ---- end to end: nine cameras in the grid
    void gridPlaysNineCameras();
    void dragSwapsTwoPlayingTiles();
    void dragOntoAStoppedTileMovesTheCamera();
    void doubleClickMaximisesAndRestores();
    void fullScreenEndsWithEscape();
    void cameraDroppedFromTheListLeavesItsTile();
    void planRecordingFollowsInjectedClock();
    void timersCancelledOnCameraChange();
    void arrowReleaseStopsThePressedCamera_data();
    void arrowReleaseStopsThePressedCamera();
    void replayFramesLeaveAStoppedCameraAlone();
};

void TestTiles::tileGeometry()
{
    QFETCH(QSize, tile);
    QFETCH(QRect, surface);
    QFETCH(QSize, bar);
    QFETCH(int, button);
    TQ_RGBVideoPlayer t(0);
    t.resize(tile);
    // The tile is not shown, and Qt holds back the resize event of a hidden widget until then, so
    // the layout is called by hand.
    t.slot_resizeTheUI();
    QCOMPARE(t.surface()->geometry(), surface);
    QCOMPARE(t.controlBar()->size(), bar);
    QCOMPARE(t.button(0)->size(), QSize(button, button));
    // The quality button is half as wide again as the others: 45 pixels for a button of 30, and 0
    // for the tiny tile.
    QCOMPARE(t.qualityButton()->size(), QSize(int(1.5 * button), button));
}

// Sends three drops that must be refused, each for a different lack: no source in this process, an
// unknown camera, no payload. After each the tile still has no camera or the event stays
// unaccepted. Then it plays a camera through the slot that an accepted drop leads to.
void TestTiles::dropOfForeignPayloadIsIgnored()
{
    Cameras cams;
    QVERIFY(cams.start(1));
    TQ_RGBVideoPlayer tile(0);
    // The registry of known cameras is a static function that refers to the local cams, so it is
    // taken away again at the end of the test.
    TQ_RGBVideoPlayer::setKnownCameras([&cams] { return cams.list(); });
    tile.resize(320, 240);
    tile.show();

    // A drag from another program: no source widget in this process.
    auto *mime = new QMimeData;
    // The payload names a real, connected camera, so the refusal below cannot be put down to its
    // content; it comes from the missing source.
    mime->setData(QStringLiteral("Drag-Icon"), TQ_DragIcon::encodePayload(QPixmap(), QPoint(3, 4), cams.at(0)));
    std::unique_ptr<QDropEvent> foreign(dragIconDrop(mime, QPoint(10, 10)));
    QApplication::sendEvent(&tile, foreign.get());
    QVERIFY(!foreign->isAccepted());
    QCOMPARE(tile.getCamera(), nullptr);

    // From inside, but naming an object that is no camera of the registry.
    TQ_DragIcon icon{QPixmap()};
    // The address of a plain int, cast to a camera pointer: a value that matches no entry of the
    // registry and that must not be used as a camera.
    int notACamera = 0;
    mime->setData(QStringLiteral("Drag-Icon"),
                  TQ_DragIcon::encodePayload(QPixmap(), QPoint(), reinterpret_cast<TQ_Camera *>(&notACamera)));
    // Takes the same bytes into mime data on the stack, so this event and its data are both
    // released by leaving the test.
    QMimeData inside;
    inside.setData(QStringLiteral("Drag-Icon"), mime->data(QStringLiteral("Drag-Icon")));
    QDropEvent unknown(QPointF(10, 10), Qt::MoveAction, &inside, Qt::LeftButton, Qt::NoModifier);
    // QDropEvent takes its source from the running drag; without one the
    // event counts as foreign, so the in-process path goes through the slot.
    QApplication::sendEvent(&tile, &unknown);
    QVERIFY(!unknown.isAccepted());
    QCOMPARE(tile.getCamera(), nullptr);

    // Without the format at all.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDropEvent plain(QPointF(10, 10), Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&tile, &plain);
    QVERIFY(!plain.isAccepted());

    // The camera named by an accepted payload plays in the tile.
    tile.slot_doPlayVideoWhenDragDeviceIn(cams.at(0));
    QCOMPARE(tile.getCamera(), cams.at(0));
    QVERIFY(waitUntil([&] { return tile.isVideoPlaying(); }));
    // A second drop of a camera already playing does nothing.
    TQ_RGBVideoPlayer other(1);
    other.slot_doPlayVideoWhenDragDeviceIn(cams.at(0));
    QCOMPARE(other.getCamera(), nullptr);
    tile.slot_stopAllAction();
    TQ_RGBVideoPlayer::setKnownCameras(nullptr);
    delete mime;
}

// The mode is a name for a layout, not the number of its tiles: mode 5 shows six tiles, mode 7
// eight and mode 8 nine. The span is the number of equal cells the grid is divided into, which is
// larger than the number of tiles when the first one covers several.
void TestTiles::gridLayouts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<QRect>>("rects");
    QTest::addColumn<int>("span");
    // The grid is 600 x 480.
    QTest::newRow("1") << 1 << QList<QRect>{QRect(0, 0, 600, 480)} << 1;
    // Two by two cells of 300 x 240, filled row by row.
    QTest::newRow("4") << 4
                       << QList<QRect>{QRect(0, 0, 300, 240), QRect(300, 0, 300, 240), QRect(0, 240, 300, 240),
                                       QRect(300, 240, 300, 240)}
                       << 4;
    // Three by three cells of 200 x 160, so the span is 9. The first tile covers 2 x 2 of them,
    // 400 x 320, and five single cells follow: two down the right side, then three along the
    // bottom.
    QTest::newRow("5") << 5
                       << QList<QRect>{QRect(0, 0, 400, 320),   QRect(400, 0, 200, 160),   QRect(400, 160, 200, 160),
                                       QRect(0, 320, 200, 160), QRect(200, 320, 200, 160), QRect(400, 320, 200, 160)}
                       << 9;
    // Four by four cells of 150 x 120, so the span is 16. The first tile covers 3 x 3 of them, 450
    // x 360, and seven single cells run down the right side and along the bottom.
    QTest::newRow("7") << 7
                       << QList<QRect>{QRect(0, 0, 450, 360),     QRect(450, 0, 150, 120),  QRect(450, 120, 150, 120),
                                       QRect(450, 240, 150, 120), QRect(0, 360, 150, 120),  QRect(150, 360, 150, 120),
                                       QRect(300, 360, 150, 120), QRect(450, 360, 150, 120)}
                       << 16;
    QList<QRect> nine;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            nine << QRect(c * 200, r * 160, 200, 160);
    // Despite its number this is the plain three by three layout with nine tiles.
    QTest::newRow("8") << 8 << nine << 9;
    QList<QRect> sixteen;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            sixteen << QRect(c * 150, r * 120, 150, 120);
    QTest::newRow("16") << 16 << sixteen << 16;
    QList<QRect> twentyFive;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            twentyFive << QRect(c * 120, r * 96, 120, 96);
    // The cells are 600 / 5 = 120 wide and 480 / 5 = 96 high; the grid's size was chosen so that
    // each layout divides it without a remainder.
    QTest::newRow("25") << 25 << twentyFive << 25;
    QList<QRect> all;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            all << QRect(c * 100, r * 80, 100, 80);
    QTest::newRow("36") << 36 << all << 36;
    // A number that names no layout falls back to all 36 tiles.
    QTest::newRow("other") << 3 << all << 36;
}

void TestTiles::gridLayouts()
{
    QFETCH(int, mode);
    QFETCH(QList<QRect>, rects);
    QFETCH(int, span);
    TQ_MutiVideoWnd grid;
    // The rectangles in the table hold for this size only.
    grid.resize(600, 480);
    grid.show();
    grid.setLayoutMode(mode);
    QCOMPARE(grid.layoutTileCount(), span);
    // Goes through all tiles and not just those of the layout, so one that stays visible from an
    // earlier mode is caught too.
    for (int i = 0; i < TQ_MutiVideoWnd::kTileCount; ++i) {
        if (i < rects.size()) {
            QVERIFY2(grid.tile(i)->isVisible(), qPrintable(QString::number(i)));
            QCOMPARE(grid.tile(i)->geometry(), rects.at(i));
        } else {
            QVERIFY2(!grid.tile(i)->isVisible(), qPrintable(QString::number(i)));
        }
    }
    // The hit test follows the placement.
    QCOMPARE(grid.wndIndexAt(rects.last().center()), rects.size() - 1);
}

// Checks the choice of layout for every possible number of playing tiles, from none to all 36.
void TestTiles::fittingRules()
{
    // Playing tiles -> mode, for a fitting and for one more camera.
    for (int p = 0; p <= 36; ++p) {
        // The limits follow from what each mode can show: 5 holds six tiles, 7 eight, 8 nine, and
        // above 16 the answer stays 25. The mode for one more camera at p is the fitting mode at p
        // + 1: five playing cameras still give mode 5, since its sixth tile is free, and six give
        // mode 7.
        int fit, more;
        if (p <= 1)
            fit = 1;
        else if (p <= 4)
            fit = 4;
        else if (p <= 6)
            fit = 5;
        else if (p <= 8)
            fit = 7;
        else if (p == 9)
            fit = 8;
        else if (p > 16)
            fit = 25;
        else
            fit = 16;
        if (p <= 0)
            more = 1;
        else if (p <= 3)
            more = 4;
        else if (p <= 5)
            more = 5;
        else if (p <= 7)
            more = 7;
        else if (p == 8)
            more = 8;
        else if (p > 15)
            more = 25;
        else
            more = 16;
        QCOMPARE(TQ_MutiVideoWnd::autoFitMode(p), fit);
        QCOMPARE(TQ_MutiVideoWnd::oneMoreMode(p), more);
    }
    // Each row holds the playing tiles, the fitting mode and the mode for one more. Written out as
    // numbers at the borders, they also catch a mistake in the two chains above.
    const int table[][3] = {{0, 1, 1}, {1, 1, 4},  {4, 4, 5},    {5, 5, 5},    {6, 5, 7},
                            {8, 7, 8}, {9, 8, 16}, {16, 16, 25}, {17, 25, 25}, {36, 25, 25}};
    for (const auto &row : table) {
        QCOMPARE(TQ_MutiVideoWnd::autoFitMode(row[0]), row[1]);
        QCOMPARE(TQ_MutiVideoWnd::oneMoreMode(row[0]), row[2]);
    }
    TQ_MutiVideoWnd grid;
    grid.resize(600, 480);
    // An empty grid counts no playing tile. Both calls give the single layout then, as the room
    // for one more camera is already there.
    grid.autoFitLayout();
    QCOMPARE(grid.layoutMode(), 1);
    grid.fitLayoutForOneMore();
    QCOMPARE(grid.layoutMode(), 1);
}

// The one test that looks at the tile as the user sees it: a drawn picture, and the arrows,
// control bar and title that appear when the pointer enters.
void TestTiles::tileShowsPictureAndControls()
{
    PlayingTile pt;
    QVERIFY2(pt.start(), qPrintable(pt.failure));
    TQ_RGBVideoPlayer &tile = *pt.tile;
    // Drawing it waits for the window system, hence the longer bound.
    QVERIFY2(waitUntil([&] { return hasPicture(&tile); }, 10000), "the decoded picture was not drawn");
    // Sent directly, so the result does not depend on where the real pointer happens to be.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&tile, &enter);
    QVERIFY(tile.topBar()->arePTZButtonsVisible());
    QVERIFY(tile.controlBar()->isVisible());
    QCOMPARE(tile.topBar()->titleText(), QStringLiteral("Camera 1"));
    QVERIFY(testsupport::waitForQueued(&tile));
    QVERIFY(tile.grab().save(screenshotPath(QStringLiteral("live_tile_emulator.png"))));
}

// Holds the left arrow, then checks that the commands repeat, that the release sends a stop and
// that nothing follows it.
void TestTiles::arrowRepeatsWhileHeldAndStopsOnRelease()
{
    PlayingTile pt;
    QVERIFY2(pt.start(), qPrintable(pt.failure));
    emulator::EmulatedDevice *dev = pt.dev;
    // Taken before the press, so that three more commands can only come from this arrow: one for
    // the press itself and at least two repeats.
    const int before = countCommands(dev, TQ_Msg::PanTilt);
    QTest::mousePress(pt.tile->topBar()->arrowButton(TQ_MonitorTopWgt::Left), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return countCommands(dev, TQ_Msg::PanTilt) >= before + 3; }));
    std::vector<emulator::ReceivedCommand> keep;
    const auto *held = lastCommand(dev, TQ_Msg::PanTilt, keep);
    QVERIFY(held && !held->record.empty());
    // The first byte of the record is the direction as the device knows it. It differs from the
    // bar's own arrow code: left is 2 on the bar but 3 here, and 0 means stop.
    QCOMPARE(int(held->record[0]), 3); // left
    QTest::mouseRelease(pt.tile->topBar()->arrowButton(TQ_MonitorTopWgt::Left), Qt::LeftButton);
    QVERIFY(waitUntil(
        [&] {
            // Refills keep, so the pointer from the check above is no longer valid from here on.
            const auto *c = lastCommand(dev, TQ_Msg::PanTilt, keep);
            return c && c->record[0] == 0;
        },
        2000));
    runFor(300); // lets repeats sent before the stop land
    const int afterStop = countCommands(dev, TQ_Msg::PanTilt);
    runFor(400); // room for a repeat, were one still sent
    // The same count after 400 ms, the time of about four repeats, shows that the repeating has
    // ended and not just paused for one interval.
    QCOMPARE(countCommands(dev, TQ_Msg::PanTilt), afterStop);
}

// One click on the horizontal flip has to arrive as a parameter record with both the new value and
// the mark that it has changed.
void TestTiles::flipReachesTheDevice()
{
    PlayingTile pt;
    QVERIFY2(pt.start(), qPrintable(pt.failure));
    // A parameter set with the flip bit.
    const int sets = countCommands(pt.dev, TQ_Msg::SetCameraParams);
    pt.tile->slot_btnHorFlipClicked();
    // Waits for one more record than before the click, so the one read next is the click's and not
    // one left over from the start.
    QVERIFY(waitUntil([&] { return countCommands(pt.dev, TQ_Msg::SetCameraParams) > sets; }));
    std::vector<emulator::ReceivedCommand> keep;
    const auto *flip = lastCommand(pt.dev, TQ_Msg::SetCameraParams, keep);
    TQ_CameraParamInfo p;
    QVERIFY(
        TQ_CameraParamInfo::decode(reinterpret_cast<const char *>(flip->record.data()), int(flip->record.size()), &p));
    QCOMPARE(p.flip, 2);
    // The mask marks which fields of the record are meant. A right value without its bit would
    // look correct in the decoded record but not count as a change.
    QVERIFY(p.changeMask & TQ_CameraParamInfo::MaskFlip);
}

void TestTiles::resolutionFromTheMenu()
{
    PlayingTile pt;
    QVERIFY2(pt.start(), qPrintable(pt.failure));
    const int sets = countCommands(pt.dev, TQ_Msg::SetCameraParams);
    pt.tile->slot_getCameraActionStatus();
    // The action carries nothing but its text, so the slot has to find the resolution from the
    // label: 720P becomes 4.
    QAction item(QStringLiteral("720P"));
    pt.tile->slot_onTriggeredQuality(&item);
    QVERIFY(waitUntil([&] { return countCommands(pt.dev, TQ_Msg::SetCameraParams) > sets; }));
    std::vector<emulator::ReceivedCommand> keep;
    const auto *reso = lastCommand(pt.dev, TQ_Msg::SetCameraParams, keep);
    TQ_CameraParamInfo p;
    QVERIFY(
        TQ_CameraParamInfo::decode(reinterpret_cast<const char *>(reso->record.data()), int(reso->record.size()), &p));
    QCOMPARE(p.resolution, 4);
    // The button takes over the chosen label, so the tile shows the new resolution without the
    // menu being opened again.
    QCOMPARE(pt.tile->qualityButton()->text(), QStringLiteral("720P"));
}

// Once the device has received the request, the tile must say something about it. The text is left
// open here; only that a tip is visible and not empty counts.
void TestTiles::talkReplyShowsATip()
{
    PlayingTile pt;
    QVERIFY2(pt.start(), qPrintable(pt.failure));
    pt.tile->slot_btnTalkClicked();
    QVERIFY(pt.dev->waitForCommand(TQ_Msg::OpenTalk, testsupport::scaledMs(2000)));
    QVERIFY(waitUntil([&] { return pt.tile->tip()->isVisible() && !pt.tile->tip()->content().isEmpty(); }));
}

void TestTiles::listeningStartsTheCamerasAudio()
{
    // Listening needs an audio output, so without a sound server the test is skipped and not
    // counted as a failure.
    if (!soundServerAnswers())
        QSKIP("no sound server answers (the test scripts start one)");
    // Catches Qt's warnings about timers that are started or stopped from the wrong thread. It is
    // set up before the tile so that it covers the start as well as the stop of the audio.
    QtMessageWatch timers(QStringLiteral("Timers can"));
    PlayingTile pt;
    QVERIFY2(pt.start(), qPrintable(pt.failure));
    pt.tile->slot_btnAudioClicked();
    QVERIFY(waitUntil([&] { return pt.camera->getStatus(TQ_Camera::KindLiveAudio) == 1; }));
    QVERIFY(pt.tile->stopAudio());
    QVERIFY2(timers.seen().isEmpty(), qPrintable(timers.seen().join(QLatin1Char('\n'))));
}

// The snapshot is taken within the slot: the tip and the file are checked right after the call,
// without waiting.
void TestTiles::snapshotGoesToTheCameraFolder()
{
    PlayingTile pt;
    QVERIFY2(pt.start(), qPrintable(pt.failure));
    // Set after the tile has started but before the click, which is early enough because the
    // folder is looked up when the picture is saved.
    const QString recordDir = useRecordDir(QStringLiteral("tiles-snap"));
    pt.tile->slot_btnSnapClicked();
    QCOMPARE(pt.tile->tip()->content(), QStringLiteral("Save snap photos successfully!"));
    QCOMPARE(pt.cameraDir(recordDir).entryList({QStringLiteral("*.png")}, QDir::Files).size(), 1);
}

// The same button starts and stops a recording. Between the two clicks the test waits for real
// content, so that the file left at the end is more than an empty shell.
void TestTiles::manualRecordingWritesAnMp4()
{
    PlayingTile pt;
    QVERIFY2(pt.start(), qPrintable(pt.failure));
    TQ_RGBVideoPlayer &tile = *pt.tile;
    const QDir files = pt.cameraDir(useRecordDir(QStringLiteral("tiles-rec")));
    tile.slot_btnRecordClicked();
    QVERIFY(waitUntil([&] { return pt.camera->getStatus(TQ_Camera::KindRecording) == 1; }));
    // An idle tile reports 3 as well, as planRecordingFollowsInjectedClock() shows, so this rules
    // out a planned recording but does not prove a running one. The camera's status above does
    // that.
    QCOMPARE(tile.recordType(), 3);
    QVERIFY(waitUntil([&] { return tile.topBar()->isRecordIconVisible(); }));
    // Frames reach the file from the first key frame on.
    QVERIFY(waitUntil(
        [&] {
            const QFileInfoList mp4 = files.entryInfoList({QStringLiteral("H_*.mp4")}, QDir::Files);
            return mp4.size() == 1 && mp4.first().size() > 1000;
        },
        5000));
    tile.slot_btnRecordClicked();
    QVERIFY(waitUntil([&] { return pt.camera->getStatus(TQ_Camera::KindRecording) == 0; }));
    const QFileInfoList mp4 = files.entryInfoList({QStringLiteral("H_*.mp4")}, QDir::Files);
    // Exactly one file: the stop must neither remove it nor begin another. The message lists the
    // folder's content to show what was there instead.
    QVERIFY2(mp4.size() == 1, qPrintable(files.entryList(QDir::Files).join(QLatin1Char(' ')) + QStringLiteral(" | ") +
                                         files.absolutePath()));
    QVERIFY(mp4.first().size() > 1000);
}

// Stopping everything ends the stream at the camera and also empties the tile, whereas stopVideo()
// on a tile leaves the camera in it.
void TestTiles::stopAllEndsTheCamerasVideo()
{
    PlayingTile pt;
    QVERIFY2(pt.start(), qPrintable(pt.failure));
    pt.tile->slot_stopAllAction();
    QVERIFY(waitUntil([&] { return pt.camera->getStatus(TQ_Camera::KindLiveVideo) == 0; }));
    QCOMPARE(pt.tile->getCamera(), nullptr);
}

// Makes the recorder fail between two files and checks that the tile reports it and returns to its
// normal state. It needs one good file first, so that the failure hits a recording that is already
// running.
void TestTiles::recordWriteFailureStopsAndTells()
{
    Cameras cams;
    QVERIFY(cams.start(1));
    TQ_Camera *camera = cams.at(0);
    TQ_RGBVideoPlayer tile(0);
    tile.resize(480, 300);
    tile.show();
    tile.setCamera(camera);
    QVERIFY(tile.playVideo());
    QVERIFY(waitUntil([&] { return tile.isVideoPlaying(); }));
    const QString recordDir = useRecordDir(QStringLiteral("tiles-fail"));
    const QString cameraDir = recordDir + QStringLiteral("/127_0_0_1_%1").arg(camera->getDeviceInfo().port);

    // Short files, so the next one is due soon.
    TQ_LocalRecorder::setTestFileLengthMs(300);
    tile.slot_btnRecordClicked();
    QVERIFY(waitUntil([&] { return camera->getStatus(TQ_Camera::KindRecording) == 1; }));
    // Waits for the first file, which proves that the folder was usable until the test takes it
    // away.
    QVERIFY(waitUntil([&] { return !QDir(cameraDir).entryList({QStringLiteral("H_*.mp4")}, QDir::Files).isEmpty(); },
                      3000));
    // The camera folder becomes a plain file: the next file cannot be written.
    QVERIFY(QDir(cameraDir).removeRecursively());
    // A plain file under the folder's name means that the folder cannot be created again, so
    // opening the next recording has to fail, whatever rights the user of the test has.
    QFile block(cameraDir);
    QVERIFY(block.open(QIODevice::WriteOnly));
    block.close();

    const QString text = QStringLiteral("Recording stopped: the file could not be written.");
    // Keeps the result instead of checking it at once, because a failed check would leave the test
    // before the file length is set back. The length is static and would make later recordings
    // split each 300 ms.
    const bool told = waitUntil([&] { return tile.tip()->content() == text; }, 8000);
    TQ_LocalRecorder::setTestFileLengthMs(0);
    QVERIFY2(told, qPrintable(tile.tip()->content()));
    QCOMPARE(camera->getStatus(TQ_Camera::KindRecording), 0);
    // Nothing keeps showing a recording that has stopped.
    QVERIFY(waitUntil([&] { return !tile.topBar()->isRecordIconVisible(); }));
    // The quality button must be usable again after the failure, just as when the user stops the
    // recording.
    QVERIFY(tile.controlBar()->findChild<QPushButton *>(QStringLiteral("btnVideoQuality"))->isEnabled());
    tile.slot_stopAllAction();
    // Removes the blocking file, so a camera on the same port finds no obstacle in its way.
    QFile::remove(cameraDir);
}

// Roles 1 and 2 get the arrows and the control bar when the pointer enters, role 3 gets neither.
// Each role has a fresh emulator and camera, since the role belongs to the device's user.
void TestTiles::arrowsOnlyForAllowedRoles()
{
    for (int role : {1, 2, 3}) {
        Cameras cams;
        QVERIFY(cams.start(1, role));
        // The role comes with the user list, which the settings pages ask for.
        QCOMPARE(cams.at(0)->sendCommand(TQ_Msg::GetUsers, QByteArray()), 0);
        QVERIFY(waitUntil([&] { return cams.at(0)->getUserRole() == role; }));
        TQ_RGBVideoPlayer tile(0);
        tile.resize(320, 240);
        tile.show();
        tile.setCamera(cams.at(0));
        QVERIFY(tile.playVideo());
        QVERIFY(waitUntil([&] { return tile.isVideoPlaying(); }));
        QEvent leave(QEvent::Leave);
        // Moves the real pointer outside the tile too, so it agrees with the leave event sent
        // below and the window system does not bring the arrows back.
        QCursor::setPos(tile.mapToGlobal(QPoint(tile.width() + 50, tile.height() + 50)));
        QApplication::sendEvent(&tile, &leave);
        QVERIFY(!tile.topBar()->arePTZButtonsVisible());
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&tile, &enter);
        QCOMPARE(tile.topBar()->arePTZButtonsVisible(), role != 3);
        // Asks whether the bar would show if the tile did, so the answer does not depend on the
        // state of the window itself.
        QCOMPARE(tile.controlBar()->isVisibleTo(&tile), role != 3);
        tile.slot_stopAllAction();
    }
}

// Takes the device offline under a playing tile and brings it back. The tile must stop, hide its
// surface and explain why, then resume by itself once the camera is online again.
void TestTiles::linkLossStopsAndReconnectResumes()
{
    Cameras cams;
    QVERIFY(cams.start(1));
    TQ_Camera *camera = cams.at(0);
    TQ_RGBVideoPlayer tile(0);
    tile.resize(320, 240);
    tile.show();
    tile.setCamera(camera);
    QVERIFY(tile.playVideo());
    QVERIFY(waitUntil([&] { return hasPicture(&tile); }, 10000));

    QVERIFY(cams.device(0)->setOnline(false));
    // The steps are waited for one by one, camera, tile, surface, tip, so that a failure names the
    // stage that did not follow.
    QVERIFY(waitUntil([&] { return !camera->isOnline(); }, 5000));
    QVERIFY(waitUntil([&] { return !tile.isVideoPlaying(); }, 6000));
    QVERIFY(waitUntil([&] { return !tile.surface()->isVisible(); }, 6000));
    QVERIFY(waitUntil([&] { return tile.tip()->isVisible(); }));
    QCOMPARE(tile.tip()->content(), TQ_AppManager::getConnectStatusText(camera->getStatus(TQ_Camera::KindConnection)));

    // The user connects again, as from the menu.
    QVERIFY(cams.device(0)->setOnline(true));
    QVERIFY(camera->connectToDevice() == 1);
    QVERIFY(waitUntil([&] { return camera->isOnline(); }, 5000));
    // playVideo() is not called again, so the tile itself has to remember that it was playing.
    // hasPicture() needs a visible surface, and that was hidden above, so it cannot pass before
    // the video is back.
    QVERIFY2(waitUntil([&] { return tile.isVideoPlaying() && hasPicture(&tile); }, 10000), "video not resumed");
    tile.slot_stopAllAction();
}

// Nine cameras bring the grid to mode 8, its nine-tile layout, with each camera in the tile of the
// same index. The pictures are checked in all tiles, not just in the first.
void TestTiles::gridPlaysNineCameras()
{
    NineInGrid g;
    QVERIFY(g.start());
    TQ_MutiVideoWnd *grid = g.grid;
    QCOMPARE(grid->countPlayingWnd(), 9);
    QCOMPARE(grid->layoutMode(), 8);
    for (int i = 0; i < 9; ++i)
        QCOMPARE(grid->tile(i)->getCamera(), g.cams.at(i));
    QVERIFY2(waitUntil(
                 [&] {
                     // All nine are looked at in one pass, so the limit of 10 seconds covers the
                     // slowest and is not spent on each in turn.
                     for (int i = 0; i < 9; ++i)
                         if (!hasPicture(grid->tile(i)))
                             return false;
                     return true;
                 },
                 10000),
             "not every tile shows a picture");
    // The pointer away from the grid, so no tile shows its control bar.
    QCursor::setPos(g.page->mapToGlobal(QPoint(5, 5)));
    for (int i = 0; i < 9; ++i) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(grid->tile(i), &leave);
    }
    // Frames the middle tile, so the screenshot also shows what a marked tile looks like.
    grid->tile(4)->slot_showBordLine(true);
    QVERIFY(testsupport::waitForQueued(g.page.get()));
    QVERIFY(g.page->grab().save(screenshotPath(QStringLiteral("live_grid_3x3.png"))));
    QVERIFY(grid->grab().save(screenshotPath(QStringLiteral("live_grid_3x3_only.png"))));

    grid->stopAllVideo();
    QCOMPARE(grid->countPlayingWnd(), 0);
}

// Both tiles are playing, so the cameras change places and neither is lost.
void TestTiles::dragSwapsTwoPlayingTiles()
{
    NineInGrid g;
    QVERIFY(g.start());
    g.dragFromTo(0, 4);
    QCOMPARE(g.grid->tile(0)->getCamera(), g.cams.at(4));
    QCOMPARE(g.grid->tile(4)->getCamera(), g.cams.at(0));
    // After the swap the tile where the drag began is the selected one, not the target.
    QVERIFY(g.grid->tile(0)->isSelected());
}

// With a stopped target there is nothing to swap: the camera moves over, its old tile ends up
// empty, and the video goes on in the new one.
void TestTiles::dragOntoAStoppedTileMovesTheCamera()
{
    NineInGrid g;
    QVERIFY(g.start());
    TQ_MutiVideoWnd *grid = g.grid;
    // This only stops the video, and the tile keeps its camera. The drag has to put camera 1 in
    // place of camera 8, not fill an empty tile.
    grid->tile(8)->stopVideo();
    QVERIFY(waitUntil([&] { return !grid->tile(8)->isVideoPlaying(); }));
    g.dragFromTo(1, 8);
    QCOMPARE(grid->tile(1)->getCamera(), nullptr);
    QCOMPARE(grid->tile(8)->getCamera(), g.cams.at(1));
    QVERIFY(grid->tile(8)->isVideoPlaying());
    // From an idle tile nothing happens.
    g.dragFromTo(1, 2);
    QCOMPARE(grid->tile(2)->getCamera(), g.cams.at(2));
}

// The first double click gives one tile the whole grid, the second brings the layout back. That
// layout is worked out anew from the playing tiles and not remembered from before.
void TestTiles::doubleClickMaximisesAndRestores()
{
    NineInGrid g;
    QVERIFY(g.start());
    TQ_MutiVideoWnd *grid = g.grid;
    // Eight cameras playing, so the way back fits the layout to them.
    grid->tile(1)->slot_removeCamera();
    QVERIFY(waitUntil([&] { return grid->countPlayingWnd() == 8; }));
    QTest::mouseDClick(grid->tile(2), Qt::LeftButton);
    QVERIFY(grid->isMaximized());
    // The tile covers the entire grid, and the others are hidden and not merely placed behind it.
    // They keep playing, which the count of 8 below confirms.
    QCOMPARE(grid->tile(2)->geometry(), grid->rect());
    QVERIFY(!grid->tile(0)->isVisible());
    QTest::mouseDClick(grid->tile(2), Qt::LeftButton);
    QCOMPARE(grid->countPlayingWnd(), 8);
    QCOMPARE(grid->layoutMode(), 7); // fitted to the eight playing tiles
    QVERIFY(!grid->isMaximized());
}

// For full screen the grid leaves its page and becomes a window of its own. Escape has to undo
// that, tell the page once, and put the grid back where it was.
void TestTiles::fullScreenEndsWithEscape()
{
    NineInGrid g;
    QVERIFY(g.start());
    TQ_MutiVideoWnd *grid = g.grid;
    const QRect normal = grid->geometry();
    QSignalSpy quit(grid, &TQ_MutiVideoWnd::sig_quitFullScreen);
    grid->setFullScreen(true);
    QVERIFY(grid->isFullScreen());
    QVERIFY(grid->isWindow());
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!grid->isFullScreen());
    QVERIFY(!grid->isWindow());
    QCOMPARE(quit.size(), 1);
    // The page gives the grid its place again only as layout events run, so the geometry may come
    // a little later than the change of state.
    QVERIFY(waitUntil([&] { return grid->geometry() == normal; }));
}

// Dropping a camera that a stopped tile still holds takes it out of that tile, so that one camera
// never sits in two tiles. While it is playing elsewhere, the drop is ignored instead.
void TestTiles::cameraDroppedFromTheListLeavesItsTile()
{
    NineInGrid g;
    QVERIFY(g.start());
    TQ_MutiVideoWnd *grid = g.grid;
    // Empties the target first, so the check below sees camera 3 arrive in a free tile.
    grid->tile(1)->slot_removeCamera();
    grid->tile(3)->stopVideo();
    QVERIFY(waitUntil([&] { return !grid->tile(3)->isVideoPlaying(); }));
    grid->tile(1)->slot_doPlayVideoWhenDragDeviceIn(g.cams.at(3));
    QCOMPARE(grid->tile(1)->getCamera(), g.cams.at(3));
    QCOMPARE(grid->tile(3)->getCamera(), nullptr);
}

// Drives the plan check by hand with a clock of its own: shortly before the planned quarter of an
// hour, just inside it and just after it. Nothing has to wait for real time to pass.
void TestTiles::planRecordingFollowsInjectedClock()
{
    Cameras cams;
    QVERIFY(cams.start(1));
    TQ_DBManager *db = TQ_AppManager::getDBManager();
    TQ_PlanRecordInfo plan;
    plan.name = QStringLiteral("weekdays");
    // Sunday 2026-12-13, quarter hours 10:00 to 10:14 only (slot 40).
    plan.setBit(0, 40, true);
    QVERIFY(db->insertPlanRecord(&plan));
    // The setting holds the plan's name although its key speaks of an ID; this is what makes the
    // inserted plan the active one.
    db->UpdateSysSettingValue(QStringLiteral("nPlanRecordID"), plan.name);
    db->planCheckEnabled = true;

    TQ_MutiVideoWnd grid;
    // Later tests must not find the plan check on, whatever this one ends with.
    const auto restore = qScopeGuard([&] {
        grid.stopAllVideo();
        db->planCheckEnabled = false;
    });
    grid.resize(600, 480);
    QDateTime now(QDate(2026, 12, 13), QTime(9, 59, 55));
    // The clock reads the local variable on each call, so moving the time on is a plain assignment
    // to it. At 9:59:55 the slot is 9 * 4 + 3 = 39, one before the selected slot 40.
    grid.setPlanClock([&now] { return now; });
    QVERIFY(grid.playCamera(cams.at(0)));
    TQ_RGBVideoPlayer *tile = grid.tile(0);

    grid.slot_checkPlanRecord();
    QCOMPARE(tile->recordType(), 3); // not selected: nothing started
    now = now.addSecs(10);           // 10:00:05, selected
    grid.slot_checkPlanRecord();
    // 1 stands for a recording started by the plan, as against 3 for one started by hand or none
    // at all.
    QCOMPARE(tile->recordType(), 1);
    QVERIFY(waitUntil([&] { return cams.at(0)->getStatus(TQ_Camera::KindRecording) == 1; }));
    // One second into slot 41, which is not selected, so the check has to end the recording that
    // it started itself.
    now = QDateTime(QDate(2026, 12, 13), QTime(10, 15, 1));
    grid.slot_checkPlanRecord();
    QVERIFY(waitUntil([&] { return cams.at(0)->getStatus(TQ_Camera::KindRecording) == 0; }));
}

// Timers that a tile starts for one camera must not fire once it holds another, or they would act
// on the wrong one.
void TestTiles::timersCancelledOnCameraChange()
{
    Cameras cams;
    QVERIFY(cams.start(2));
    TQ_RGBVideoPlayer tile(0);
    tile.setCamera(cams.at(0));
    QVERIFY(tile.playVideo());
    // Playing has to leave at least one timer waiting, or the zero below would prove nothing.
    QVERIFY(tile.pendingTimerCount() > 0);
    tile.setCamera(cams.at(1));
    QCOMPARE(tile.pendingTimerCount(), 0);
    tile.setCamera(cams.at(0));
    tile.slot_stopAllAction();
    QCOMPARE(tile.pendingTimerCount(), 0);
}

// The two ways in which a tile can lose its camera under a held arrow: it is left empty, or it
// gets another camera that must not receive the stop in its place.
void TestTiles::arrowReleaseStopsThePressedCamera_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::newRow("camera removed from the tile") << false;
    QTest::newRow("another camera in the tile") << true;
}

// The stop has to go to the camera that was moving when the arrow went down, not to the one in the
// tile at the release. Otherwise the first camera would keep turning with no one left to stop it.
void TestTiles::arrowReleaseStopsThePressedCamera()
{
    QFETCH(bool, replaced);
    Cameras cams;
    QVERIFY(cams.start(2));
    TQ_Camera *pressed = cams.at(0);
    emulator::EmulatedDevice *dev = cams.device(0);
    // A camera repeats a held arrow only once its status said its series:
    // until then it counts as one that moves on by itself.
    QVERIFY(waitUntil([&] { return pressed->getDeviceSeries() == TQ_DeviceSeries::M; }));
    TQ_RGBVideoPlayer tile(0);
    tile.setCamera(pressed);
    tile.slot_topWidgetButtonPressed(2); // left, held
    // Two commands mean the press and at least one repeat, so the repeating is under way before
    // the camera is taken from the tile.
    QVERIFY(waitUntil([&] { return countCommands(dev, TQ_Msg::PanTilt) >= 2; }));
    // The tile loses the camera while the arrow is still down.
    if (replaced)
        tile.setCamera(cams.at(1));
    else
        tile.slot_removeCamera();
    tile.slot_topWidgetButtonReleased(2);
    // Checked right after the release: the camera has to give up repeating within the call, while
    // the stop command may take a moment to reach the device.
    QVERIFY(!pressed->isPTZRepeating());
    std::vector<emulator::ReceivedCommand> keep;
    QVERIFY(waitUntil(
        [&] {
            const auto *c = lastCommand(dev, TQ_Msg::PanTilt, keep);
            return c && c->record[0] == 0;
        },
        2000));
    const int afterStop = countCommands(dev, TQ_Msg::PanTilt);
    runFor(400); // room for a repeat, were one still sent
    QCOMPARE(countCommands(dev, TQ_Msg::PanTilt), afterStop);
    // The second camera must not have seen any arrow command, neither a repeat nor the stop.
    QCOMPARE(countCommands(cams.device(1), TQ_Msg::PanTilt), 0);
}

// The tile listens to a camera whose live video is off, and then frames from the SD card arrive
// through the same signal. The tile must not show them or react by closing video or audio again.
void TestTiles::replayFramesLeaveAStoppedCameraAlone()
{
    Cameras cams;
    QVERIFY(cams.start(1));
    TQ_Camera *camera = cams.at(0);
    emulator::EmulatedDevice *dev = cams.device(0);
    TQ_RGBVideoPlayer tile(0);
    tile.setCamera(camera);
    QVERIFY(tile.playVideo());
    QVERIFY(waitUntil([&] { return tile.isVideoPlaying(); }));
    // The camera's live video stops elsewhere; the tile still holds it.
    const int closedBefore = countCommands(dev, TQ_Msg::CloseVideo);
    QCOMPARE(camera->stopVideo(), 1);
    // The close request caused by this stop has to arrive before the counts are taken below, or it
    // would look like one sent by the tile.
    QVERIFY(waitUntil([&] { return countCommands(dev, TQ_Msg::CloseVideo) > closedBefore; }));
    int replayFrames = 0;
    // Counts the replay frames to prove that they really pass through the signal the tile listens
    // to; without them the unchanged counts would say nothing. The tile is the connection's
    // context, so the counting ends with it.
    QObject::connect(camera, &TQ_Camera::sig_receiveOneVideoFrame, &tile,
                     [&](QString, int kind, QByteArray, int, int, int, int, int, int, int, void *) {
                         if (kind >= TQ_FrameKind::ReplayH264 && kind <= TQ_FrameKind::ReplayJpeg)
                             ++replayFrames;
                     });
    const int closeVideo = countCommands(dev, TQ_Msg::CloseVideo);
    const int closeAudio = countCommands(dev, TQ_Msg::CloseAudio);
    QCOMPARE(camera->startSDRecordPlay(QStringLiteral("/sd/20261213/rec_1_03.mp4"), 30), 1);
    QVERIFY2(waitUntil([&] { return replayFrames >= 10; }, 5000), qPrintable(QString::number(replayFrames)));
    QCOMPARE(camera->stopSDPlay(), 1);
    // The stop request follows anything the tile sent before it.
    QVERIFY(dev->waitForCommand(TQ_Msg::StopSDReplay, 2000));
    QCOMPARE(countCommands(dev, TQ_Msg::CloseVideo), closeVideo);
    QCOMPARE(countCommands(dev, TQ_Msg::CloseAudio), closeAudio);
    // The tile was never shown, so plain visibility would be false in any case. Asking relative to
    // the tile tells whether the surface itself is hidden.
    QVERIFY(!tile.surface()->isVisibleTo(&tile));
    tile.slot_stopAllAction();
}

VELDANOR_QTEST_MAIN(TestTiles, "tiles")
#include "tst_tiles.moc"
