/*
 * Manages a fixed set of video tiles: arranges them in layouts, assigns cameras to them, and
 * starts and stops their video, audio, talk and recording. The tiles are created once and
 * afterwards only hidden, shown and moved, so an index in m_tiles names the same tile in every
 * layout. m_layoutMode holds the arrangement that a resize applies again, and m_maximized marks
 * that one tile fills the window. Starting a camera first picks a layout with room for one more,
 * then looks for a free tile. A timer starts and stops recordings by the selected plan.
 */
#include "TQ_MutiVideoWnd.h"
#include "live/video/TQ_LiveLog.h"

#include "TQ_RGBVideoPlayer.h"
#include "app/TQ_AppManager.h"
#include "device/TQ_Camera.h"
#include "store/TQ_DBManager.h"
#include "store/TQ_PlanRecordInfo.h"

#include <QApplication>
#include <QDebug>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

TQ_MutiVideoWnd::TQ_MutiVideoWnd(QWidget *parent) : CCustomizedWidget(parent)
{
    m_planTimer = new QTimer(this);
    // Runs every ten seconds. The first timeout needs the event loop, so the tiles created below
    // exist by then.
    connect(m_planTimer, &QTimer::timeout, this, &TQ_MutiVideoWnd::slot_checkPlanRecord);
    m_planTimer->start(10000);
    setObjectName(QStringLiteral("TQ_MutiVideoWnd"));
    // The tiles are not added to this grid; placeTile() sets their geometry by hand.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (int i = 0; i < kTileCount; ++i) {
        auto *t = new TQ_RGBVideoPlayer(i, this);
        connect(t, &TQ_RGBVideoPlayer::sig_doubleClicked, this, &TQ_MutiVideoWnd::slot_doubleClickedItem);
        connect(t, &TQ_RGBVideoPlayer::sig_mousePressed, this, &TQ_MutiVideoWnd::slot_mousePressedItem);
        connect(t, &TQ_RGBVideoPlayer::sig_mouseReleased, this, &TQ_MutiVideoWnd::slot_mouseReleasedItem);
        connect(t, &TQ_RGBVideoPlayer::sig_videoStatusChanged, this, &TQ_MutiVideoWnd::sig_videoStatusChanged);
        // A tile stays hidden until a layout places it.
        t->hide();
        m_tiles.append(t);
    }
}

TQ_MutiVideoWnd::~TQ_MutiVideoWnd()
{
    m_planTimer->stop();
    // Deleting a child also takes it off its parent's list, so QObject does not delete it a second
    // time.
    delete m_planTimer;
    m_planTimer = nullptr;
}

// Null for an index out of range, so a search result of -1 can be passed in directly.
TQ_RGBVideoPlayer *TQ_MutiVideoWnd::tile(int index) const
{
    return index >= 0 && index < m_tiles.size() ? m_tiles.at(index) : nullptr;
}

// Replaces the time source of the plan check; an empty function brings back the system time.
void TQ_MutiVideoWnd::setPlanClock(std::function<QDateTime()> clock)
{
    m_planClock = std::move(clock);
}

// ---- layout

void TQ_MutiVideoWnd::setLayoutMode(int mode)
{
    // Stored first, because slot_resizeAllWidget() reads the mode from this field.
    m_layoutMode = mode;
    slot_resizeAllWidget();
    // Mode 1 leaves the flag as it was; the other modes show several tiles and clear it.
    if (mode != 1)
        m_maximized = false;
}

// The index is not checked, so a layout may not place more tiles than exist; the 6 by 6 grid needs
// 36.
void TQ_MutiVideoWnd::placeTile(int index, const QRect &rect)
{
    TQ_RGBVideoPlayer *t = m_tiles.at(index);
    t->setGeometry(rect);
    t->updateGeometry();
    t->show();
    t->slot_resizeTheUI();
}

void TQ_MutiVideoWnd::slot_resizeAllWidget()
{
    // A smaller layout places fewer tiles, and those left over from a larger one would otherwise
    // stay on screen.
    for (TQ_RGBVideoPlayer *t : m_tiles)
        t->hide();
    // The mode number is not always the number of tiles: 5 shows six, 7 shows eight and 8 shows
    // nine. Values without a case get the 6 by 6 grid.
    switch (m_layoutMode) {
    case 1:
        slot_resizeWidgetByRow(1, 1);
        break;
    case 4:
        slot_resizeWidgetByRow(2, 2);
        break;
    case 5:
        slot_resizeOneBigWidgetByRow(3, 3);
        break;
    case 7:
        slot_resizeOneBigWidgetByRow(4, 4);
        break;
    case 8:
        slot_resizeWidgetByRow(3, 3);
        break;
    case 16:
        slot_resizeWidgetByRow(4, 4);
        break;
    case 25:
        slot_resizeWidgetByRow(5, 5);
        break;
    default:
        slot_resizeWidgetByRow(6, 6);
        break;
    }
}

void TQ_MutiVideoWnd::slot_resizeWidgetByRow(int rows, int columns)
{
    // Whole pixels only: a width of 1000 in three columns gives 333 each and leaves one pixel free
    // at the right.
    const int cw = width() / columns;
    const int ch = height() / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            placeTile(r * columns + c, QRect(c * cw, r * ch, cw, ch));
    // wndIndexAt() searches this many tiles.
    m_layoutTileCount = rows * columns;
}

// One large tile at the top left, small ones down the right side and along the bottom. With 3 by 3
// in 900 by 600, a cell is 300 by 200: tile 0 takes 600 by 400, tiles 1 and 2 stand at x = 600,
// and tiles 3 to 5 fill the bottom row. Rows and columns must be equal, as n serves for both.
void TQ_MutiVideoWnd::slot_resizeOneBigWidgetByRow(int rows, int columns)
{
    const int n = rows;
    const int cw = width() / columns;
    const int ch = height() / rows;
    placeTile(0, QRect(0, 0, (n - 1) * cw, (n - 1) * ch));
    for (int r = 0; r <= n - 2; ++r)
        placeTile(r + 1, QRect((n - 1) * cw, r * ch, cw, ch));
    for (int c = 0; c <= n - 1; ++c)
        placeTile(n + c, QRect(c * cw, (n - 1) * ch, cw, ch));
    m_layoutTileCount = rows * columns;
}

// Picks a mode from the number of playing tiles, p, by the tiles that mode really shows: 5 or 6
// playing give mode 5 with six tiles, 7 or 8 give mode 7 with eight, and 9 gives mode 8. Above 16
// the answer is 25.
int TQ_MutiVideoWnd::autoFitMode(int p)
{
    if (p <= 1)
        return 1;
    if (p <= 4)
        return 4;
    if (p <= 6)
        return 5;
    if (p <= 8)
        return 7;
    if (p == 9)
        return 8;
    if (p > 16)
        return 25;
    return 16;
}

// The same steps moved down by one, so the result equals autoFitMode(p + 1): with 4 playing, mode
// 5 offers six tiles and leaves room for the next camera.
int TQ_MutiVideoWnd::oneMoreMode(int p)
{
    if (p <= 0)
        return 1;
    if (p <= 3)
        return 4;
    if (p <= 5)
        return 5;
    if (p <= 7)
        return 7;
    if (p == 8)
        return 8;
    if (p > 15)
        return 25;
    return 16;
}

void TQ_MutiVideoWnd::autoFitLayout()
{
    setLayoutMode(autoFitMode(countPlayingWnd()));
}

void TQ_MutiVideoWnd::fitLayoutForOneMore()
{
    setLayoutMode(oneMoreMode(countPlayingWnd()));
}

// Changes neither m_layoutMode nor m_layoutTileCount. m_maximized is what later stops drag swaps
// and makes the next double click restore a layout.
void TQ_MutiVideoWnd::maximizeWnd(int index)
{
    if (index < 0 || index >= kTileCount)
        return;
    for (int i = 0; i < kTileCount; ++i)
        if (i != index)
            m_tiles.at(i)->hide();
    placeTile(index, QRect(0, 0, width(), height()));
    m_maximized = true;
}

void TQ_MutiVideoWnd::setFullScreen(bool on)
{
    if (on) {
        // Asking for the state already in force does nothing, so sig_quitFullScreen is sent only
        // on a real change.
        if (isFullScreen())
            return;
        if (m_maximized)
            autoFitLayout();
        // Only a top-level window can fill the screen, so the widget becomes a dialog first.
        // Changing the flags hides it, and showFullScreen() shows it again.
        setWindowFlags(Qt::Dialog);
        showFullScreen();
    } else {
        if (!isFullScreen())
            return;
        autoFitLayout();
        // Sent while isFullScreen() is still true.
        emit sig_quitFullScreen(this);
        showNormal();
        setWindowFlags(Qt::SubWindow);
        // The flag change above has hidden the widget once more.
        show();
    }
}

// ---- cameras

bool TQ_MutiVideoWnd::playsOnline(TQ_RGBVideoPlayer *t)
{
    // Stricter than the status alone: a camera that is offline does not count, even if its live
    // status is still 1.
    TQ_Camera *c = t->getCamera();
    return c && c->isOnline() && c->getStatus(TQ_Camera::KindLiveVideo) == 1;
}

// False also when the camera is already playing, so the result does not mean only that a start
// failed.
bool TQ_MutiVideoWnd::playCamera(TQ_Camera *camera)
{
    if (!camera || !camera->isOnline() || isCameraPlaying(camera))
        return false;
    // A tile that still holds the stopped camera is used again, without a new layout. This path
    // returns true whatever playVideo() reports.
    const int held = findCameraWndIndex(camera);
    if (held >= 0) {
        TQ_RGBVideoPlayer *t = m_tiles.at(held);
        t->playVideo();
        t->slot_updateUI();
        t->slot_clearAllUIText();
        return true;
    }
    fitLayoutForOneMore();
    const int i = findFreeWnd();
    if (i < 0)
        return false;
    TQ_RGBVideoPlayer *t = m_tiles.at(i);
    // The tile must have its camera before playVideo() is called on it.
    t->setCamera(camera);
    const bool result = t->playVideo();
    t->slot_updateUI();
    t->slot_clearAllUIText();
    return result;
}

void TQ_MutiVideoWnd::playCameras(const QList<TQ_Camera *> &cameras)
{
    // The results are not looked at, so one camera that fails to start does not hold up the rest.
    for (TQ_Camera *c : cameras)
        if (c && c->isOnline())
            playCamera(c);
}

// Returns 1 only when a tile held the camera and reported success. A camera without a tile is told
// to stop directly, and the result is 0.
int TQ_MutiVideoWnd::stopVideo(TQ_Camera *camera)
{
    if (!camera)
        return 0;
    TQ_RGBVideoPlayer *t = findCameraWnd(camera);
    if (!t) {
        camera->stopVideo();
        return 0;
    }
    t->setCamera(camera);
    const bool result = t->slot_stopAllAction();
    t->slot_updateUI();
    t->slot_clearAllUIText();
    return result ? 1 : 0;
}

void TQ_MutiVideoWnd::stopAllVideo()
{
    for (TQ_RGBVideoPlayer *t : m_tiles) {
        t->slot_stopAllAction();
        t->slot_clearAllUIText();
    }
}

void TQ_MutiVideoWnd::stopAllRecord()
{
    for (TQ_RGBVideoPlayer *t : m_tiles) {
        t->stopRecord();
        t->slot_updateUI();
        t->slot_clearAllUIText();
    }
}

void TQ_MutiVideoWnd::stopAllAudio()
{
    // Tiles are numbered from 0, so -1 spares none of them.
    stopAllAudioExceptIndex(-1);
}

void TQ_MutiVideoWnd::stopAllTalk()
{
    stopAllTalkExceptIndex(-1);
}

void TQ_MutiVideoWnd::stopAllAudioExceptIndex(int index)
{
    for (TQ_RGBVideoPlayer *t : m_tiles) {
        // Tiles without a camera, or with one that is offline, are passed over along with the
        // spared index.
        if (t->getIndex() == index || !t->getCamera() || !t->getCamera()->isOnline())
            continue;
        t->stopAudio();
        t->slot_updateUI();
        t->slot_clearAllUIText();
    }
}

void TQ_MutiVideoWnd::stopAllTalkExceptIndex(int index)
{
    for (TQ_RGBVideoPlayer *t : m_tiles) {
        if (t->getIndex() == index || !t->getCamera() || !t->getCamera()->isOnline())
            continue;
        t->stopTalk();
        t->slot_updateUI();
        t->slot_clearAllUIText();
    }
}

void TQ_MutiVideoWnd::stopCameraAudio(TQ_Camera *camera)
{
    // Goes on after a match, so every tile holding the camera is stopped. The null test is needed
    // because an empty tile also returns a null camera.
    for (TQ_RGBVideoPlayer *t : m_tiles)
        if (camera && t->getCamera() == camera) {
            t->stopAudio();
            t->slot_updateUI();
            t->slot_clearAllUIText();
        }
}

void TQ_MutiVideoWnd::stopCameraTalk(TQ_Camera *camera)
{
    for (TQ_RGBVideoPlayer *t : m_tiles)
        if (camera && t->getCamera() == camera) {
            t->stopTalk();
            t->slot_updateUI();
            t->slot_clearAllUIText();
        }
}

bool TQ_MutiVideoWnd::isAnyRecording() const
{
    for (TQ_RGBVideoPlayer *t : m_tiles)
        if (t->getCamera() && t->getCamera()->getStatus(TQ_Camera::KindRecording) == 1)
            return true;
    return false;
}

// Unlike countPlayingWnd(), this does not ask whether the camera is online.
bool TQ_MutiVideoWnd::isAnyVideoPlaying() const
{
    for (TQ_RGBVideoPlayer *t : m_tiles)
        if (t->getCamera() && t->getCamera()->getStatus(TQ_Camera::KindLiveVideo) == 1)
            return true;
    return false;
}

bool TQ_MutiVideoWnd::selectCameraWnd(TQ_Camera *camera)
{
    TQ_RGBVideoPlayer *held = findCameraWnd(camera);
    if (!held)
        return false;
    // All frames are cleared first, so just one tile is marked afterwards. If no tile holds the
    // camera, the previous mark stays.
    for (TQ_RGBVideoPlayer *t : m_tiles)
        t->slot_showBordLine(false);
    held->slot_showBordLine(true);
    return true;
}

bool TQ_MutiVideoWnd::maximizeCameraWnd(TQ_Camera *camera)
{
    const int i = findCameraWndIndex(camera);
    if (i < 0)
        return false;
    maximizeWnd(i);
    return true;
}

void TQ_MutiVideoWnd::slot_clearWndCamera(TQ_Camera *camera)
{
    for (TQ_RGBVideoPlayer *t : m_tiles)
        if (camera && t->getCamera() == camera) {
            t->slot_removeCamera();
            t->slot_clearAllUIText();
        }
}

int TQ_MutiVideoWnd::findCameraWndIndex(TQ_Camera *camera) const
{
    // Without this, a null camera would match the first empty tile.
    if (!camera)
        return -1;
    for (int i = 0; i < m_tiles.size(); ++i)
        if (m_tiles.at(i)->getCamera() == camera)
            return i;
    return -1;
}

TQ_RGBVideoPlayer *TQ_MutiVideoWnd::findCameraWnd(TQ_Camera *camera) const
{
    return tile(findCameraWndIndex(camera));
}

// Free means not playing: the tile may still hold a stopped camera, which playCamera() then
// replaces.
int TQ_MutiVideoWnd::findFreeWnd() const
{
    for (int i = 0; i < m_tiles.size(); ++i)
        if (!m_tiles.at(i)->isVideoPlaying())
            return i;
    return -1;
}

bool TQ_MutiVideoWnd::isCameraPlaying(TQ_Camera *camera) const
{
    if (!camera)
        return false;
    for (TQ_RGBVideoPlayer *t : m_tiles)
        if (t->getCamera() == camera && playsOnline(t))
            return true;
    return false;
}

int TQ_MutiVideoWnd::countPlayingWnd() const
{
    int n = 0;
    for (TQ_RGBVideoPlayer *t : m_tiles)
        if (playsOnline(t))
            ++n;
    return n;
}

// Compares rectangles in index order and does not ask whether a tile is visible; -1 when none
// contains the point.
int TQ_MutiVideoWnd::wndIndexAt(const QPoint &point) const
{
    for (int i = 0; i < m_layoutTileCount && i < m_tiles.size(); ++i)
        if (m_tiles.at(i)->geometry().contains(point))
            return i;
    return -1;
}

// Tile a is where the drag began and b where it ended. If a plays nothing, nothing happens, even
// when b is playing.
void TQ_MutiVideoWnd::swapWndCamera(int a, int b)
{
    TQ_RGBVideoPlayer *ta = tile(a);
    TQ_RGBVideoPlayer *tb = tile(b);
    if (!ta || !tb)
        return;
    const bool aPlays = ta->isVideoPlaying();
    // With both playing, the tiles just exchange cameras and no video is stopped or started here.
    if (aPlays && tb->isVideoPlaying() && ta->getCamera() && tb->getCamera()) {
        TQ_Camera *ca = ta->getCamera();
        TQ_Camera *cb = tb->getCamera();
        ta->setCamera(cb);
        ta->slot_updateUI();
        tb->setCamera(ca);
        tb->slot_updateUI();
    } else if (aPlays) {
        // Kept before the tile is stopped, because b needs it afterwards.
        TQ_Camera *c = ta->getCamera();
        ta->slot_stopAllAction();
        ta->slot_updateUI();
        ta->slot_clearAllUIText();
        tb->setCamera(c);
        tb->playVideo();
        tb->slot_updateUI();
    }
}

// ---- tile signals

void TQ_MutiVideoWnd::slot_mousePressedItem(void *p)
{
    // A cast from void* checks nothing, so p must come from a TQ_RGBVideoPlayer pointer.
    auto *t = static_cast<TQ_RGBVideoPlayer *>(p);
    const int i = m_tiles.indexOf(t);
    if (i >= 0 && i < kTileCount)
        for (int k = 0; k < kTileCount; ++k)
            m_tiles.at(k)->slot_showBordLine(k == i);
    // Also sent with index -1 when p is not one of these tiles; the frames are then left alone.
    emit sig_mousePressedItem(i, this);
}

void TQ_MutiVideoWnd::slot_mouseReleasedItem(void *p)
{
    emit sig_mouseReleasedItem(m_tiles.indexOf(static_cast<TQ_RGBVideoPlayer *>(p)), this);
}

void TQ_MutiVideoWnd::slot_doubleClickedItem(void *p)
{
    const int i = m_tiles.indexOf(static_cast<TQ_RGBVideoPlayer *>(p));
    // The layout changes before the signal goes out, so receivers find the new one.
    slot_doubleClicked(i);
    emit sig_doubleClickedItem(i, this);
}

void TQ_MutiVideoWnd::slot_doubleClicked(int index)
{
    if (m_maximized) {
        autoFitLayout();
    } else {
        maximizeWnd(index);
        // Set directly, because setLayoutMode(1) would lay the tiles out again and show tile 0
        // instead of this one.
        m_layoutMode = 1;
    }
}

// ---- plan recording

void TQ_MutiVideoWnd::slot_checkPlanRecord()
{
    TQ_DBManager *db = TQ_AppManager::getDBManager();
    if (!db)
        return;
    const QString name = db->getSettingValue(QStringLiteral("nPlanRecordID"));
    if (!db->planCheckEnabled) {
        qCDebug(lcLive) << "TQ_MutiVideoWnd::slot_checkPlanRecord: plan records not loaded";
        return;
    }
    // Without a matching plan, recordings are neither started nor stopped here.
    TQ_PlanRecordInfo *plan = db->findPlanRecordByName(name);
    if (!plan)
        return;
    const QDateTime now = m_planClock ? m_planClock() : QDateTime::currentDateTime();
    if (plan->isNowSelected(now) == 1) {
        for (TQ_RGBVideoPlayer *t : m_tiles) {
            // playsOnline() has to come before getStatus(), since it also rules out a null camera.
            // Tiles already recording are skipped, so repeated checks inside the plan's time do
            // not start a second recording.
            if (!t->isVideoPlaying() || !playsOnline(t) || t->getCamera()->getStatus(TQ_Camera::KindRecording) != 0)
                continue;
            qCDebug(lcLive) << "plan record start" << t->getCamera()->getDid();
            t->startRecord(1);
        }
    } else {
        for (TQ_RGBVideoPlayer *t : m_tiles) {
            // Only recordings of type 1, the type started above, are ended; one started with
            // another type keeps running outside the plan's time.
            if (!t->isVideoPlaying() || !playsOnline(t) || t->getCamera()->getStatus(TQ_Camera::KindRecording) != 1 ||
                t->recordType() != 1)
                continue;
            qCDebug(lcLive) << "plan record stop" << t->getCamera()->getDid();
            t->stopRecord();
        }
    }
}

// ---- events

void TQ_MutiVideoWnd::resizeEvent(QResizeEvent *event)
{
    // The tiles are outside the grid layout, so nothing else would fit them to the new size.
    slot_resizeAllWidget();
    CCustomizedWidget::resizeEvent(event);
}

void TQ_MutiVideoWnd::keyPressEvent(QKeyEvent *event)
{
    if (isFullScreen() && event->key() == Qt::Key_Escape)
        setFullScreen(false);
    QWidget::keyPressEvent(event);
}

void TQ_MutiVideoWnd::mousePressEvent(QMouseEvent *event)
{
    m_dragging = false;
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->pos();
        // -1 when the press misses the tiles, which later prevents a swap.
        m_pressIndex = wndIndexAt(m_pressPos);
    }
    QWidget::mousePressEvent(event);
}

void TQ_MutiVideoWnd::mouseMoveEvent(QMouseEvent *event)
{
    // Measured from the press, not from the last move: with a drag distance of 10, 6 right and 5
    // down make 11 and start a drag. Moving back near the start cancels it.
    if ((event->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        QWidget::mouseMoveEvent(event);
    } else {
        m_dragging = false;
    }
}

void TQ_MutiVideoWnd::mouseReleaseEvent(QMouseEvent *event)
{
    // While one tile is maximized there is no second one on screen to drop on.
    if (event->button() == Qt::LeftButton && m_dragging && !m_maximized) {
        m_releaseIndex = wndIndexAt(event->pos());
        // Both ends must be tiles, and different ones; a drop on the starting tile changes
        // nothing.
        if (m_releaseIndex != -1 && m_releaseIndex != m_pressIndex && m_pressIndex != -1)
            swapWndCamera(m_pressIndex, m_releaseIndex);
    }
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void TQ_MutiVideoWnd::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A right double click leaves full screen; outside it, the event is handled as a plain press.
    if (event->button() == Qt::RightButton) {
        if (isFullScreen())
            setFullScreen(false);
        else
            QWidget::mousePressEvent(event);
        return;
    }
    // QWidget's default treats a double click as another press, so this leads back to
    // mousePressEvent().
    QWidget::mouseDoubleClickEvent(event);
}
