// The edge bands and corners shared by the skinned window and dialog bases:
// hit test, cursor shapes and the (unwired) edge-drag geometry.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>
#include <functional>

namespace skin_edge {

enum Region {
    Top = 0,
    Bottom = 1,
    Left = 2,
    Right = 3,
    TopLeft = 4,
    TopRight = 5,
    BottomLeft = 6,
    BottomRight = 7,
    Inside = 8
};

// Bands are tested before corners, so each corner covers border x border pixels.
int hitTest(const QPoint &pos, const QSize &size, int border);

// True with the shape for an edge or corner; false for Inside (cursor unset).
bool cursorFor(int region, Qt::CursorShape *shape);

struct DragInput {
    QRect geometry;      // current geometry (left, top, right, bottom)
    QPoint globalCursor; // cursor in global coordinates
    QPoint pressPoint;   // press position in widget coordinates
    int region = Inside;
    int minWidth = 0;
    int minHeight = 0;
    bool spontaneous = true;
};

// The geometry after a drag step; adjust may change width and height.
QRect dragGeometry(const DragInput &in, const std::function<void(int &, int &, bool)> &adjust);

} // namespace skin_edge

class QMouseEvent;
class QWidget;

namespace skin_edge {

// White, then the skin manager's colour or pixmap over the whole widget.
void paintSkinBackground(QWidget *widget);

// Sets the widget's cursor for a region, or unsets it inside.
void applyCursor(QWidget *widget, int region);

// Where a window resizable by its edges keeps its drag state.
struct EdgeState {
    QPoint &pressPoint;
    int &region;
    int borderWidth;
    QSize minSize;
};

// A mouse move: without the left button it tracks the region under the cursor;
// with it, it resizes the widget by the edge pressed.
void handleEdgeDrag(QWidget *widget, QMouseEvent *event, EdgeState state,
                    const std::function<void(int &, int &, bool)> &adjust);

} // namespace skin_edge
