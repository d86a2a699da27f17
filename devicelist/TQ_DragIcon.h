// The thumbnail of a device row, from which a camera is dragged onto a live
// tile. The payload ("Drag-Icon") names a camera object of this process.
#pragma once

#include <QLabel>
#include <QPixmap>

class TQ_Camera;

class TQ_DragIcon : public QLabel {
    Q_OBJECT
public:
    static constexpr const char *kMimeFormat = "Drag-Icon";

    explicit TQ_DragIcon(const QPixmap &pixmap, QWidget *parent = nullptr);

    void setCamera(TQ_Camera *camera) { m_camera = camera; }
    TQ_Camera *camera() const { return m_camera; }

    // Pixmap, point of the drag start and the camera's address, in that order.
    static QByteArray encodePayload(const QPixmap &pixmap, const QPoint &point, const TQ_Camera *camera);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int m_pressX = 0;
    int m_pressY = 0;
    TQ_Camera *m_camera = nullptr;
};
