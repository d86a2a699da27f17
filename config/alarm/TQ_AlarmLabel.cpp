/*
 * Turns mouse input on a label into moving or resizing it within its parent. Pointer moves without
 * a drag keep m_hitCode and the cursor up to date; a left press saves the starting geometry and
 * screen point, and further moves go to dragTo(), which works from these saved values. The label
 * does not keep itself inside the parent: it announces presses and releases by signal and leaves
 * that to the receiver.
 */
#include "TQ_AlarmLabel.h"

#include <QMouseEvent>
#include <QPainter>

TQ_AlarmLabel::TQ_AlarmLabel(int index, QWidget *parent, Qt::WindowFlags flags) : QLabel(parent, flags), m_index(index)
{
    setAlignment(Qt::AlignCenter);
    QPalette pal = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setBrush(group, QPalette::WindowText, QBrush(Qt::red));
    setPalette(pal);
    // Without tracking, move events come only while a button is held, and the cursor would not
    // show the grip before a press.
    setMouseTracking(true);
}

int TQ_AlarmLabel::hitTest(const QPoint &pos, int width, int height)
{
    const int x = pos.x();
    const int y = pos.y();
    // Corners are tested before edges, since a point in a corner may lie on an edge too. In a
    // label of 100 by 80, (4, 4) is the top left corner, (50, 2) the top edge, (4, 40) the inside
    // and (97, 40) the right edge.
    if (y <= 5 && x <= 5)
        return HitTopLeft;
    if (y <= 5 && x >= width - 5)
        return HitTopRight;
    if (y >= height - 5 && x <= 5)
        return HitBottomLeft;
    if (y >= height - 5 && x >= width - 5)
        return HitBottomRight;
    if (y <= 3)
        return HitTop;
    if (y >= height - 3)
        return HitBottom;
    if (x <= 3)
        return HitLeft;
    if (x < width - 3)
        return HitMove;
    return HitRight;
}

Qt::CursorShape TQ_AlarmLabel::cursorFor(int hitCode)
{
    switch (hitCode) {
    case HitTop:
    case HitBottom:
        return Qt::SizeVerCursor;
    case HitRight:
    case HitLeft:
        return Qt::SizeHorCursor;
    case HitTopLeft:
    case HitBottomRight:
        return Qt::SizeFDiagCursor;
    case HitTopRight:
    case HitBottomLeft:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

void TQ_AlarmLabel::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void TQ_AlarmLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(m_selected ? m_selectedBorderColor : m_borderColor, 4));
    // drawRect() puts the right and bottom lines one pixel past the QRect's last point: at width
    // 100 the QRect ends at 98 and the line runs at 99, the last column.
    painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 2, height() - 2)));
}

void TQ_AlarmLabel::trackGrip(const QPoint &pos)
{
    m_hitCode = hitTest(pos, width(), height());
    setCursor(cursorFor(m_hitCode));
}

void TQ_AlarmLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit sig_clicked(m_index, this);
        m_pressGeometry = geometry();
        // Screen coordinates, because the label moves under the pointer during a drag and
        // positions relative to it would shift along.
        m_pressPoint = event->globalPos();
        trackGrip(event->pos());
        update();
    }
    QWidget::mousePressEvent(event);
}

void TQ_AlarmLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Sent first, so that a receiver can correct the geometry before trackGrip() measures the
    // label.
    emit sig_released(m_index, this);
    if (event->button() == Qt::LeftButton) {
        m_pressPoint = QPoint(0, 0);
        trackGrip(event->pos());
    }
    QWidget::mouseReleaseEvent(event);
}

void TQ_AlarmLabel::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    // The grip is not tested again during a drag, so it holds even when the pointer runs off it.
    // Pressing a second button ends the drag until the next left press.
    if (event->buttons() == Qt::LeftButton && !m_pressPoint.isNull()) {
        dragTo(event->globalPos());
        return;
    }
    m_pressPoint = QPoint(0, 0);
    trackGrip(event->pos());
}

void TQ_AlarmLabel::dragTo(const QPoint &screenPos)
{
    const int dx = screenPos.x() - m_pressPoint.x();
    const int dy = screenPos.y() - m_pressPoint.y();
    // Starting from the geometry at the press, not the current one, keeps corrections from adding
    // up over many moves.
    QRect r = m_pressGeometry;
    // Each bit shifts one edge. HitMove has all four, so opposite edges shift alike and the size
    // stays.
    if (m_hitCode & HitTop)
        r.setTop(r.top() + dy);
    if (m_hitCode & HitLeft)
        r.setLeft(r.left() + dx);
    if (m_hitCode & HitRight)
        r.setRight(r.right() + dx);
    if (m_hitCode & HitBottom)
        r.setBottom(r.bottom() + dy);
    // Left and top are held back here because setGeometry() would enforce the minimum size by
    // growing to the right and down, pushing the edge that should stay fixed.
    if ((m_hitCode & HitLeft) && r.width() < minimumWidth())
        r.setLeft(r.right() - minimumWidth());
    if ((m_hitCode & HitTop) && r.height() < minimumHeight())
        r.setTop(r.bottom() - minimumHeight());
    // An edge pulled past its opposite edge turns the label over instead of
    // giving it a negative size.
    setGeometry(r.normalized());
}
