/*
 * Finds which border region a point lies in, turns a drag of that region into a new rectangle, and
 * paints the skin background. hitTest, cursorFor and dragGeometry work on plain values, while the
 * other functions apply the results to a widget. handleEdgeDrag joins them: a move without the
 * left button stores the region, and a move with it passes that stored region to dragGeometry.
 */
#include "CSkinEdge.h"

#include <QMouseEvent>
#include <QWidget>

namespace skin_edge {

namespace {

bool within(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

} // namespace

int hitTest(const QPoint &pos, const QSize &size, int b)
{
    // The last pixel is size - 1. For a 100 x 100 widget and b = 8, the left band is x 0 to 8 and
    // the right band is x 91 to 99.
    const int W = size.width() - 1;
    const int H = size.height() - 1;
    const int x = pos.x();
    const int y = pos.y();
    // Ranges include both ends, so with b = 8 the point (8, 8) is Left, while (7, 7) falls through
    // to TopLeft.
    if (within(x, 0, b) && within(y, b, H - b))
        return Left;
    if (within(x, W - b, W) && within(y, b, H - b))
        return Right;
    if (within(x, b, W - b) && within(y, 0, b))
        return Top;
    if (within(x, b, W - b) && within(y, H - b, H))
        return Bottom;
    if (within(x, 0, b) && within(y, 0, b))
        return TopLeft;
    if (within(x, W - b, W) && within(y, 0, b))
        return TopRight;
    if (within(x, 0, b) && within(y, H - b, H))
        return BottomLeft;
    if (within(x, W - b, W) && within(y, H - b, H))
        return BottomRight;
    return Inside;
}

bool cursorFor(int region, Qt::CursorShape *shape)
{
    switch (region) {
    case Left:
    case Right:
        *shape = Qt::SizeHorCursor;
        return true;
    case Top:
    case Bottom:
        *shape = Qt::SizeVerCursor;
        return true;
    case TopLeft:
    case BottomRight:
        *shape = Qt::SizeFDiagCursor;
        return true;
    case TopRight:
    case BottomLeft:
        *shape = Qt::SizeBDiagCursor;
        return true;
    default:
        return false;
    }
}

QRect dragGeometry(const DragInput &in, const std::function<void(int &, int &, bool)> &adjust)
{
    int left = in.geometry.left();
    int top = in.geometry.top();
    int right = in.geometry.right();
    int bottom = in.geometry.bottom();
    const int gx = in.globalCursor.x();
    const int gy = in.globalCursor.y();

    if (in.region == Inside) {
        // Only events from the window system move the window; one sent by the program leaves the
        // geometry as it was.
        if (!in.spontaneous)
            return in.geometry;
        // The new origin keeps the pressed point under the cursor. With left 100, cursor 150 and
        // press 20, the new left is 130 and right also grows by 30.
        const int nl = gx - in.pressPoint.x();
        const int nt = gy - in.pressPoint.y();
        // Right and bottom must shift before left and top are overwritten, or the size would
        // change.
        right += nl - left;
        bottom += nt - top;
        left = nl;
        top = nt;
        return QRect(QPoint(left, top), QPoint(right, bottom));
    }

    const bool dragLeft = in.region == Left || in.region == TopLeft || in.region == BottomLeft;
    const bool dragRight = in.region == Right || in.region == TopRight || in.region == BottomRight;
    const bool dragTop = in.region == Top || in.region == TopLeft || in.region == TopRight;
    const bool dragBottom = in.region == Bottom || in.region == BottomLeft || in.region == BottomRight;
    // Relies on the enum order: corners are 4 to 7, and Inside (8) has already returned.
    const bool corner = in.region >= TopLeft;

    bool growing = true;
    if (dragLeft) {
        growing = gx < left;
        left = gx;
        // QRect's right edge is inclusive, hence the + 1. With right 299, minimum 150 and cursor
        // 200, the width would be 100, so left becomes 150.
        if (right - left + 1 < in.minWidth)
            left = right - in.minWidth + 1;
    }
    if (dragRight) {
        growing = gx > right;
        right = gx;
        if (right - left + 1 < in.minWidth)
            right = left + in.minWidth - 1;
    }
    if (dragTop) {
        if (!corner)
            growing = gy < top;
        top = gy;
        if (bottom - top + 1 < in.minHeight)
            top = bottom - in.minHeight + 1;
    }
    if (dragBottom) {
        if (!corner)
            growing = gy > bottom;
        bottom = gy;
        if (bottom - top + 1 < in.minHeight)
            bottom = top + in.minHeight - 1;
    }
    // A corner drag always reports growing, replacing the value set by its horizontal edge.
    if (corner)
        growing = true;

    // adjust edits the size in place and has the last word: the minimums are not applied again
    // after it.
    if (adjust) {
        int w = right - left + 1;
        int h = bottom - top + 1;
        adjust(w, h, growing);
        // Dragged edges follow the returned size; the opposite edges stay.
        if (dragLeft)
            left = right - w + 1;
        else
            right = left + w - 1;
        if (dragTop)
            top = bottom - h + 1;
        else
            bottom = top + h - 1;
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace skin_edge

#include "CMainWindowSkinManager.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace skin_edge {

void paintSkinBackground(QWidget *widget)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect rect(0, 0, widget->width(), widget->height());
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.drawRect(rect);
    const QVariant bg = CMainWindowSkinManager::getInstance()->background();
    // canConvert also accepts a colour name held as a string; the type test limits this branch to
    // a real QColor. With neither type the white brush stays.
    if (bg.canConvert<QColor>() && bg.userType() == QMetaType::QColor)
        painter.setBrush(QBrush(bg.value<QColor>(), Qt::SolidPattern));
    else if (bg.userType() == QMetaType::QPixmap)
        painter.setBrush(QBrush(bg.value<QPixmap>()));
    painter.drawRect(rect);
}

} // namespace skin_edge

namespace skin_edge {

void applyCursor(QWidget *widget, int region)
{
    // Set only when cursorFor returns true, so it is read only in that branch.
    Qt::CursorShape shape;
    if (cursorFor(region, &shape))
        widget->setCursor(shape);
    else
        widget->unsetCursor();
}

// state is passed by value, but its pressPoint and region are references, so the writes below
// reach the owner and last until the next event.
void handleEdgeDrag(QWidget *widget, QMouseEvent *event, EdgeState state,
                    const std::function<void(int &, int &, bool)> &adjust)
{
    if (widget->isMaximized())
        return;
    // Qt sends moves without a button only when mouse tracking is on. The region is not tested
    // again during a drag, so the grabbed edge stays the same.
    if (!(event->buttons() & Qt::LeftButton)) {
        state.pressPoint = event->localPos().toPoint();
        state.region = hitTest(state.pressPoint, widget->size(), state.borderWidth);
        applyCursor(widget, state.region);
        return;
    }
    DragInput in;
    in.geometry = widget->geometry();
    // The global position is compared with geometry(), which uses screen coordinates for a
    // top-level window.
    in.globalCursor = event->globalPos();
    in.pressPoint = state.pressPoint;
    in.region = state.region;
    in.minWidth = state.minSize.width();
    in.minHeight = state.minSize.height();
    in.spontaneous = event->spontaneous();
    widget->setGeometry(dragGeometry(in, adjust));
    if (state.region != Inside)
        widget->repaint();
}

} // namespace skin_edge
