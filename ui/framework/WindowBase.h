// A dialog base for windows without a system frame: dragging anywhere inside
// moves the window, dragging an edge or corner resizes it, and a double-click
// near the top toggles a maximised geometry.
#pragma once

#include <QDialog>
#include <QRect>

class WindowBase : public QDialog {
    Q_OBJECT
public:
    // The edges a drag moves; inside moves all four, so the window moves.
    enum Region {
        Top = 0x0001,
        Bottom = 0x0010,
        Right = 0x0100,
        Left = 0x1000,
        TopLeft = Top | Left,
        TopRight = Top | Right,
        BottomLeft = Bottom | Left,
        BottomRight = Bottom | Right,
        Inside = Top | Bottom | Right | Left,
    };

    explicit WindowBase(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // The region under a position in the window's own coordinates.
    int hitTest(const QPoint &pos) const;
    bool isMaximizedGeometry() const { return m_maximized; }

public slots:
    void OnMinimizedWindow();
    void OnMaximizedWindow();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void setRegionCursor();
    void dragTo(const QPoint &globalPos);

    bool m_maximized = false;
    QRect m_normalGeometry;
    int m_pressX = 0;
    int m_pressY = 0;
    QRect m_pressGeometry;
    int m_region = Inside;
};
