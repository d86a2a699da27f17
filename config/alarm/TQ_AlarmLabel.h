// One motion area in the area editor: a numbered frame the user moves by its
// inside and resizes by its edges and corners.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPoint>
#include <QRect>

class TQ_AlarmLabel : public QLabel {
    Q_OBJECT

public:
    // Grips under the pointer: edges are bits, corners their sums, and all
    // four bits move the whole label.
    enum HitCode : int {
        HitTop = 1,
        HitBottom = 16,
        HitRight = 256,
        HitLeft = 4096,
        HitTopLeft = HitTop | HitLeft,
        HitBottomRight = HitBottom | HitRight,
        HitTopRight = HitTop | HitRight,
        HitBottomLeft = HitBottom | HitLeft,
        HitMove = HitTop | HitBottom | HitRight | HitLeft,
    };

    TQ_AlarmLabel(int index, QWidget *parent, Qt::WindowFlags flags = Qt::WindowFlags());

    int index() const { return m_index; }
    int hitCode() const { return m_hitCode; }
    // The grip at a position in a label of the given size.
    static int hitTest(const QPoint &pos, int width, int height);
    static Qt::CursorShape cursorFor(int hitCode);

signals:
    void sig_clicked(int index, void *label);
    void sig_released(int index, void *label);
    void sig_doubleClicked(int index, void *label);

public slots:
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void trackGrip(const QPoint &pos);
    void dragTo(const QPoint &screenPos);

    int m_index;
    QColor m_borderColor{255, 0, 0};
    QColor m_selectedBorderColor{0, 255, 0};
    bool m_selected = false;
    QPoint m_pressPoint; // (0, 0): no drag under way
    QRect m_pressGeometry;
    int m_hitCode = 0;
};
