/*
 * The row works in two steps: loadCameraInfo copies name, DID, status and picture from the camera
 * into members, and updateTheUI paints those members into the form. Most changes join the steps
 * through sig_update, which is queued, so painting happens on a later pass of the event loop. Code
 * that changes a member must therefore ask for a repaint itself.
 */
#include "CDeviceTreeRow.h"

#include "TQ_DragIcon.h"
#include "app/TQ_AppManager.h"
#include "device/TQ_Camera.h"
#include "ui/framework/TQ_WidgetHelpers.h"
#include "ui_CDeviceTreeRow.h"

#include <QDir>
#include <QMouseEvent>

CDeviceTreeRow::CDeviceTreeRow(TQ_Camera *camera, QWidget *parent)
    : QWidget(parent), ui(new Ui::CDeviceTreeRow), m_camera(camera)
{
    ui->setupUi(this);
    if (m_camera)
        ui->label_name->setText(m_camera->getDeviceInfo().name);
    setFixedHeight(50);
    // Queued, so the emit at the end of the constructor returns at once and the labels are filled
    // after construction is complete.
    connect(this, &CDeviceTreeRow::sig_update, this, &CDeviceTreeRow::updateTheUI, Qt::QueuedConnection);
    // Runs before the drag icon is created, because the icon is built from the thumbnail loaded
    // here.
    loadCameraInfo();
    m_dragIcon = new TQ_DragIcon(m_thumbnail, this);
    m_dragIcon->setGeometry(0, 5, 40, 40);
    m_dragIcon->setCamera(m_camera);
    applyStyleSheet();
    emit sig_update();
}

CDeviceTreeRow::~CDeviceTreeRow()
{
    delete ui;
}

void CDeviceTreeRow::applyStyleSheet()
{
    ::loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + QStringLiteral("device_row_item.css"),
                     true);
}

// A null camera is ignored and the old one stays. The old connections are dropped first, so
// passing the same camera twice does not make each slot run twice.
void CDeviceTreeRow::setCamera(TQ_Camera *camera)
{
    if (!camera)
        return;
    if (m_camera)
        disconnect(m_camera, nullptr, this, nullptr);
    m_camera = camera;
    connect(camera, &TQ_Camera::sig_cameraConnectStatusChanged, this, &CDeviceTreeRow::slot_cameraConnectStatusChanged);
    connect(camera, &TQ_Camera::sig_updateCameraInfo, this, &CDeviceTreeRow::slot_didUpdateCameraInfo);
    loadCameraInfo();
    emit sig_update();
}

void CDeviceTreeRow::loadCameraInfo()
{
    if (!m_camera)
        return;
    const TQ_DeviceInfo info = m_camera->getDeviceInfo();
    m_name = info.name;
    m_did = info.did;
    m_status = m_camera->getStatus(TQ_Camera::KindConnection);
    m_thumbnail = QPixmap::fromImage(m_camera->getCurrentImage());
    if (m_dragIcon)
        m_dragIcon->setCamera(m_camera);
}

void CDeviceTreeRow::updateTheUI()
{
    ui->label_name->setText(m_name);
    ui->label_status->setText(TQ_AppManager::getConnectStatusText(m_status));
    ui->label_detail->setText(m_did);
    ui->label_status->setStyleSheet(m_status == TQ_Camera::kStatusOnline
                                        ? QStringLiteral("color:rgb(255,0,0);font-size:10px;")
                                        : QStringLiteral("color:rgb(139,139,76);font-size:10px;"));
    if (m_dragIcon)
        m_dragIcon->setPixmap(m_thumbnail);
}

// Accepts only news about the row's own camera. Coming online reloads everything, including the
// status and a fresh picture; any other status changes just the status text and keeps the last
// thumbnail.
void CDeviceTreeRow::slot_cameraConnectStatusChanged(QString, int status, void *camera)
{
    if (!camera || camera != m_camera)
        return;
    m_status = status;
    if (status == TQ_Camera::kStatusOnline)
        loadCameraInfo();
    emit sig_update();
}

void CDeviceTreeRow::slot_didUpdateCameraInfo(void *)
{
    loadCameraInfo();
    updateTheUI();
}

void CDeviceTreeRow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // This puts the form's own texts back into the labels, so the camera's values must be
        // painted again afterwards.
        ui->retranslateUi(this);
        updateTheUI();
    }
    QWidget::changeEvent(event);
}

// Moving the mouse onto the row fetches the camera's current picture again.
void CDeviceTreeRow::enterEvent(QEvent *event)
{
    loadCameraInfo();
    emit sig_update();
    QWidget::enterEvent(event);
}

void CDeviceTreeRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sig_leftPressed(m_camera, this);
    else if (event->button() == Qt::RightButton)
        emit sig_rightPressed(m_camera, this);
    // The base handler ignores the event, so Qt hands it on to the tree, which then selects the
    // item and emits itemPressed.
    QWidget::mousePressEvent(event);
}

void CDeviceTreeRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sig_leftReleased(m_camera, this);
    else
        emit sig_rightReleased(m_camera, this);
    QWidget::mouseReleaseEvent(event);
}

void CDeviceTreeRow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sig_leftDoubleClicked(m_camera, this);
    else if (event->button() == Qt::RightButton)
        emit sig_rightDoubleClicked(m_camera, this);
    // By default the base class treats a double click as another press, so mousePressEvent runs
    // again and the pressed signal follows the double-click signal.
    QWidget::mouseDoubleClickEvent(event);
}
