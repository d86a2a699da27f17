/*
 * Turns a press and a long enough move into a drag that carries a pixmap, a point and a camera's
 * address. The press handler records the start point, and the move handler measures from it,
 * builds the payload and blocks in exec until the drop. The label is hidden meanwhile; a move
 * result closes it, any other brings it back.
 */
#include "TQ_DragIcon.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

#include <cstdlib>

TQ_DragIcon::TQ_DragIcon(const QPixmap &pixmap, QWidget *parent) : QLabel(parent)
{
    setPixmap(pixmap);
    setScaledContents(true);
}

QByteArray TQ_DragIcon::encodePayload(const QPixmap &pixmap, const QPoint &point, const TQ_Camera *camera)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A reader must extract the values in this order and types. The address is widened to 64 bits,
    // so the layout does not depend on pointer size.
    out << pixmap << point << static_cast<qint64>(reinterpret_cast<qintptr>(camera));
    return bytes;
}

void TQ_DragIcon::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressX = event->pos().x();
        m_pressY = event->pos().y();
    }
}

void TQ_DragIcon::mouseReleaseEvent(QMouseEvent *) {}

void TQ_DragIcon::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        return;
    const QPoint pos = event->pos();
    // Horizontal and vertical distances are added: with a threshold of 10, a move of 4 and 5 gives
    // 9 and starts nothing, while 6 and 5 gives 11 and does.
    if (std::abs(pos.x() - m_pressX) + std::abs(pos.y() - m_pressY) < QApplication::startDragDistance())
        return;
    const QPixmap current = pixmap(Qt::ReturnByValue);
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(kMimeFormat), encodePayload(current, pos, m_camera));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setHotSpot(pos);
    if (!current.isNull())
        drag->setPixmap(current.scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation));
    hide();
    if (drag->exec(Qt::CopyAction | Qt::MoveAction) == Qt::MoveAction)
        close();
    else
        show();
}
