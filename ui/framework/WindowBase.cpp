/*
 * Moves and resizes the window from plain mouse events, with all drag state kept in the press
 * position, the press geometry and the region. A press records the three, each move recomputes the
 * geometry from them in dragTo(), and a release clears the press position. Between drags the moves
 * only update the region and the cursor. The maximised state is this class's own flag and saved
 * geometry, not the window system's, and it switches dragging off.
 */
#include "WindowBase.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace {
// Corners reach deeper than edges, so a corner is easy to catch.
constexpr int kCorner = 5;
// Smaller than kCorner, which is why hitTest() has to try the corners first.
constexpr int kEdge = 3;
// A double-click this close to the top toggles the maximised geometry.
constexpr int kTitleHeight = 50;
} // namespace

WindowBase::WindowBase(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    // Without tracking, moves arrive only while a button is down and the cursor could not follow
    // the edges on hover.
    setMouseTracking(true);
}

int WindowBase::hitTest(const QPoint &pos) const
{
    const int x = pos.x();
    const int y = pos.y();
    const int w = width();
    const int h = height();
    // With tracking switched off there is no resizing: a drag from any point moves the window.
    if (!hasMouseTracking())
        return Inside;
    // In a window 400 wide and 300 high, (4, 4) is TopLeft, (2, 100) is Left and (4, 100) is
    // already Inside, since 4 is beyond kEdge.
    if (x <= kCorner && y <= kCorner)
        return TopLeft;
    if (y <= kCorner && x >= w - kCorner)
        return TopRight;
    if (y >= h - kCorner && x <= kCorner)
        return BottomLeft;
    if (y >= h - kCorner && x >= w - kCorner)
        return BottomRight;
    if (y <= kEdge)
        return Top;
    if (y >= h - kEdge)
        return Bottom;
    if (x <= kEdge)
        return Left;
    return x < w - kEdge ? Inside : Right;
}

void WindowBase::setRegionCursor()
{
    switch (m_region) {
    case Top:
    case Bottom:
        setCursor(Qt::SizeVerCursor);
        break;
    case Left:
    case Right:
        setCursor(Qt::SizeHorCursor);
        break;
    case TopLeft:
    case BottomRight:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case TopRight:
    case BottomLeft:
        setCursor(Qt::SizeBDiagCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
    }
}

void WindowBase::OnMinimizedWindow()
{
    showMinimized();
}

void WindowBase::OnMaximizedWindow()
{
    if (m_maximized) {
        setGeometry(m_normalGeometry);
    } else {
        // Saved before the geometry changes, so the next toggle can restore it.
        m_normalGeometry = geometry();
        if (QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
    }
    m_maximized = !m_maximized;
}

bool WindowBase::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        repaint();
    return QDialog::event(event);
}

void WindowBase::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressGeometry = geometry();
    m_pressX = event->globalPos().x();
    m_pressY = event->globalPos().y();
    m_region = hitTest(event->pos());
    QWidget::mousePressEvent(event);
}

void WindowBase::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_maximized) {
        // A press position of 0, 0 means that no drag is running. The buttons must be exactly the
        // left one, so holding a second button ends the drag.
        if (event->buttons() == Qt::LeftButton && (m_pressX != 0 || m_pressY != 0)) {
            dragTo(event->globalPos());
        } else {
            m_pressX = 0;
            m_pressY = 0;
            m_region = hitTest(event->pos());
            setRegionCursor();
        }
    }
    QWidget::mouseMoveEvent(event);
}

void WindowBase::dragTo(const QPoint &globalPos)
{
    // Measured from the press and not from the last move, so a drag held at the minimum size picks
    // up again exactly where the pointer is.
    const int dx = globalPos.x() - m_pressX;
    const int dy = globalPos.y() - m_pressY;
    int left = m_pressGeometry.left();
    int top = m_pressGeometry.top();
    int right = m_pressGeometry.right();
    int bottom = m_pressGeometry.bottom();
    // The region is a bit mask and each bit moves one edge. With dx 30 and dy -10, TopLeft makes
    // the window 30 narrower and 10 taller, while Inside shifts all four edges and keeps the size.
    if (m_region & Top)
        top += dy;
    if (m_region & Left)
        left += dx;
    if (m_region & Right)
        right += dx;
    if (m_region & Bottom)
        bottom += dy;
    // A left or top edge pushed past the minimum stops there, so the
    // opposite edge stays put; the right and bottom edges are held by the
    // widget's own minimum size.
    if (right - left + 1 < minimumWidth() && (m_region & Left))
        left = right - minimumWidth();
    if (bottom - top + 1 < minimumHeight() && (m_region & Top))
        top = bottom - minimumHeight();
    // QRect's right() and bottom() lie inside the rectangle, so the two-point constructor gives
    // back the same size when nothing moved.
    setGeometry(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void WindowBase::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressX = 0;
        m_pressY = 0;
        // The edge under the pointer may have changed during the drag, so the region and cursor
        // are worked out again.
        m_region = hitTest(event->pos());
        setRegionCursor();
    }
    QWidget::mouseReleaseEvent(event);
}

void WindowBase::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->pos().y() < kTitleHeight)
        OnMaximizedWindow();
    QWidget::mouseDoubleClickEvent(event);
}
