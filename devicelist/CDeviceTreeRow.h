// The item widget of a camera's row in the device tree: thumbnail, name,
// connection status and DID. It follows the camera's signals and reports
// mouse presses, releases and double clicks with the camera.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace Ui {
class CDeviceTreeRow;
}
class TQ_Camera;
class TQ_DragIcon;

class CDeviceTreeRow : public QWidget {
    Q_OBJECT
public:
    explicit CDeviceTreeRow(TQ_Camera *camera, QWidget *parent = nullptr);
    ~CDeviceTreeRow() override;

    TQ_Camera *camera() const { return m_camera; }
    void setCamera(TQ_Camera *camera);
    void loadCameraInfo();
    int connectStatus() const { return m_status; }
    TQ_DragIcon *dragIcon() const { return m_dragIcon; }
    Ui::CDeviceTreeRow *form() const { return ui; }

signals:
    void sig_update();
    void sig_leftPressed(TQ_Camera *camera, void *row);
    void sig_rightPressed(TQ_Camera *camera, void *row);
    void sig_leftReleased(TQ_Camera *camera, void *row);
    void sig_rightReleased(TQ_Camera *camera, void *row);
    void sig_leftDoubleClicked(TQ_Camera *camera, void *row);
    void sig_rightDoubleClicked(TQ_Camera *camera, void *row);

public slots:
    void updateTheUI();
    void slot_cameraConnectStatusChanged(QString did, int status, void *camera);
    void slot_didUpdateCameraInfo(void *camera);

protected:
    void changeEvent(QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void applyStyleSheet();

    Ui::CDeviceTreeRow *ui;
    TQ_Camera *m_camera;
    int m_status = 0;
    QString m_name;
    QString m_did;
    QPixmap m_thumbnail;
    TQ_DragIcon *m_dragIcon = nullptr;
};
