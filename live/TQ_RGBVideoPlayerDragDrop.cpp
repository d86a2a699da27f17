// Cameras dragged from the device list onto the tile: a drop is taken only
// from inside this program and only for a camera the registry holds.
#include "TQ_RGBVideoPlayer.h"
#include "live/video/TQ_LiveLog.h"

#include "TQ_WatchVideoWnd.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"

#include <QDataStream>
#include <QDebug>
#include <QDragEnterEvent>
#include <QMimeData>

namespace {

// The drag source must use this same format name, and dropEvent finds nothing without it.
const char *const kDragFormat = "Drag-Icon";

// One source shared by all tiles. Being a local static it is built at first use, and the returned
// reference lets setKnownCameras replace it.
std::function<QList<TQ_Camera *>()> &cameraSource()
{
    static std::function<QList<TQ_Camera *>()> source;
    return source;
}

} // namespace

void TQ_RGBVideoPlayer::setKnownCameras(std::function<QList<TQ_Camera *>()> cameras)
{
    // An empty function takes the replacement away again, and knownCamera goes back to the device
    // registry.
    cameraSource() = std::move(cameras);
}

TQ_Camera *TQ_RGBVideoPlayer::knownCamera(qint64 address)
{
    if (address == 0)
        return nullptr;
    QList<TQ_Camera *> cameras;
    // hasInstance is asked first because the first use of getInstance would create the registry
    // and connect its cameras. With neither source the list stays empty and no camera is found.
    if (cameraSource())
        cameras = cameraSource()();
    else if (TQ_DeviceManger::hasInstance())
        cameras = TQ_DeviceManger::getInstance()->getDeviceList();
    // Compared as numbers only: an address the registry does not hold is never used.
    for (TQ_Camera *c : cameras)
        if (static_cast<qint64>(reinterpret_cast<qintptr>(c)) == address)
            return c;
    return nullptr;
}

void TQ_RGBVideoPlayer::dragEnterEvent(QDragEnterEvent *event)
{
    // Any drag may enter; its content is judged in dropEvent.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TQ_RGBVideoPlayer::dragMoveEvent(QDragMoveEvent *event)
{
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TQ_RGBVideoPlayer::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    // Only a drag started inside this program carries a camera of ours.
    if (!mime || !mime->hasFormat(QLatin1String(kDragFormat)) || !event->source()) {
        event->ignore();
        return;
    }
    QByteArray bytes = mime->data(QLatin1String(kDragFormat));
    QDataStream in(&bytes, QIODevice::ReadOnly);
    QPixmap pixmap;
    QPoint point;
    qint64 address = 0;
    in >> pixmap >> point >> address;
    // Data cut short sets the stream's status, and the half-read values are then not used.
    if (in.status() != QDataStream::Ok) {
        event->ignore();
        return;
    }
    TQ_Camera *camera = knownCamera(address);
    // An unknown address is refused, but address 0 passes: the drop is accepted and plays nothing.
    if (address != 0 && !camera) {
        event->ignore();
        return;
    }
    if (camera) {
        qCDebug(lcLive) << "drop did=" << camera->getDid();
        slot_doPlayVideoWhenDragDeviceIn(camera);
    }
    // children() holds direct children, so this is a drag begun on one of the tile's own widgets.
    if (event->source() && children().contains(event->source())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

void TQ_RGBVideoPlayer::slot_doPlayVideoWhenDragDeviceIn(TQ_Camera *camera)
{
    if (!camera)
        return;
    // A tile that is playing keeps its camera; a drop does not replace it.
    if (m_camera && isVideoPlaying())
        return;
    if (!camera->isOnline() || camera->getStatus(TQ_Camera::KindLiveVideo) == 1)
        return;
    if (camera != m_camera) {
        // The camera leaves its former tile before this one takes it, so that two tiles do not
        // hold it together.
        if (TQ_WatchVideoWnd *page = livePage())
            page->slot_clearWndCamera(camera);
        setCamera(camera);
    }
    playVideo();
}
