// Shows a picture dimmed, with a square crop frame on it that the mouse
// drags and the wheel sizes; the area under the frame shows at full
// brightness. On every mouse release it emits the frame's square cut from
// the original picture at its own resolution.
#pragma once

#include <QLabel>
#include <QPixmap>

class TQ_ImageCutLabel : public QLabel {
    Q_OBJECT
public:
    explicit TQ_ImageCutLabel(QWidget *parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());

    // The frame's square of the source picture; transparent where the frame
    // lies beyond the picture. Null before the first picture.
    QPixmap cutPixmap() const;
    // Null until the first picture.
    QLabel *cropFrame() const { return m_labelCut; }
    QPixmap shownPixmap() const { return m_shownPixmap; }

signals:
    void signalCurrentPixmap(QPixmap pixmap);

public slots:
    // Shows the picture scaled down into bound and resets the frame to the
    // bound's smaller side, centred.
    void setPixmap(QPixmap pixmap, QSize bound);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect pictureRect() const;

    QPixmap m_sourcePixmap;
    QPixmap m_shownPixmap;
    QPixmap m_dimmedPixmap;
    QLabel *m_labelCut = nullptr;
    int m_dragX = 0;
    int m_dragY = 0;
};
