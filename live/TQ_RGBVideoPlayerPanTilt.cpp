// Pan and tilt from the arrows of the tile's top bar: shown only to a
// session that may move the camera, and a release always stops the camera
// that was pressed.
#include "TQ_RGBVideoPlayer.h"

#include "device/TQ_Camera.h"

bool TQ_RGBVideoPlayer::canShowPTZ() const
{
    if (!m_camera)
        return false;
    const int role = m_camera->getUserRole();
    return role == TQ_DeviceUserLayout::RoleAdmin || role == TQ_DeviceUserLayout::RoleOperator;
}

void TQ_RGBVideoPlayer::slot_topWidgetButtonPressed(int code)
{
    if (CCustomizedWidget::checkAppLocked())
        return;
    if (!m_camera || code < 0 || code > 3)
        return;
    static const int kDirection[] = {TQ_PanTilt::Up, TQ_PanTilt::Down, TQ_PanTilt::Left, TQ_PanTilt::Right};
    m_ptzCamera = m_camera;
    m_camera->sendPTZCommand(kDirection[code], true);
}

void TQ_RGBVideoPlayer::slot_topWidgetButtonReleased(int code)
{
    if (code < 0 || code > 3)
        return;
    // The camera that was pressed stops, even when the tile has lost it since.
    TQ_Camera *pressed = m_ptzCamera ? m_ptzCamera.data() : m_camera;
    m_ptzCamera.clear();
    if (pressed)
        pressed->stopPTZ();
}
