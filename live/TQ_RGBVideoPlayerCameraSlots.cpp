// What the tile does with its camera's signals: status changes, frames and
// pictures to show, frame rates and viewer counts, and the status and talk
// messages.
#include "TQ_RGBVideoPlayer.h"

#include "TQ_MonitorTopWgt.h"
#include "app/TQ_AppManager.h"
#include "device/TQ_Camera.h"
#include "live/video/TQVideoWidget.h"

#include <QMutexLocker>

#include <cstring>

// Nothing is taken from this signal. The tile learns its status in slot_deviceStatusChange and
// slot_recevieMsgCallBack.
void TQ_RGBVideoPlayer::slot_cameraConnectStatusChanged(QString, int, void *) {}

void TQ_RGBVideoPlayer::slot_deviceStatusChange(QString, int nActionType, int, void *pUser)
{
    // pUser names the sending camera, so a signal still under way from a camera the tile has since
    // given up is dropped.
    if (!m_camera || pUser != m_camera)
        return;
    if (nActionType == TQ_Camera::KindConnection) {
        m_connectStatus = m_camera->getStatus(TQ_Camera::KindConnection);
        // The status is stored at once, but this call runs two seconds later and so works with the
        // state of that moment.
        singleShot(2000, [this] { slot_updateUIStatus(); });
    } else if (nActionType == TQ_Camera::KindRecording) {
        m_recordType = m_camera->getRecordType();
        emit sig_updateUI();
    }
}

void TQ_RGBVideoPlayer::slot_receiveFPSValue(QString, int, int nFPS, void *)
{
    if (m_camera)
        m_fps = nFPS;
}

void TQ_RGBVideoPlayer::slot_receiveOneVideoFrame(QString, int dataType, QByteArray frame, int nDataLength, int nWidth,
                                                  int nHeight, int, int nNumConnect, int nNumLive, int nFPS,
                                                  void *pUser)
{
    // Replay frames share the signal; they are not the tile's.
    if (!m_camera || pUser != m_camera || m_hidden || dataType < TQ_FrameKind::LiveH264 ||
        dataType > TQ_FrameKind::LiveJpeg)
        return;
    // A frame that arrives after the stop must not bring the picture back, so the surface is
    // cleared instead.
    if (!isVideoPlaying()) {
        clearSurface();
        return;
    }
    // This setting picks the one format that is drawn: RGB24 when it is on, I420 when it is off.
    // Other kinds in the accepted range end at the last else and skip the rate update as well.
    const bool rgb = TQ_AppManager::getInstance()->isAllowRGB();
    if (dataType == TQ_FrameKind::LiveI420) {
        // I420 takes 1.5 bytes a pixel, a full Y plane and two quarter-size planes. A 640x480
        // frame needs 460800 bytes, and a shorter one is dropped.
        if (rgb || frame.size() < nWidth * nHeight * 3 / 2)
            return;
        m_videoWidget->OnReadDataYUV(frame, nWidth, nHeight); // kept shared, not copied
        // The flag keeps the signal to the first picture instead of sending it with each frame.
        if (!m_surfaceShown) {
            emit sig_showOpenGLWidget(true);
            m_surfaceShown = true;
        }
    } else if (dataType == TQ_FrameKind::LiveRGB24) {
        // The length must cover the picture it claims to be.
        if (!rgb || nWidth <= 0 || nHeight <= 0 || frame.size() < nWidth * nHeight * 3 || nDataLength > frame.size())
            return;
        QMutexLocker l(&m_imageMutex);
        if (!m_surfaceShown) {
            emit sig_showOpenGLWidget(true);
            m_surfaceShown = true;
        }
        // The image borrows the frame's bytes, which may go when this slot returns. The row length
        // is given because the rows are packed: for a width of 639 they take 1917 bytes, where
        // QImage would otherwise expect 1920.
        QImage image(reinterpret_cast<const uchar *>(frame.constData()), nWidth, nHeight, nWidth * 3,
                     QImage::Format_RGB888);
        m_videoWidget->ShowImage(image);
    } else {
        return;
    }
    if (m_camera->getDeviceInfo().isp2p != 0)
        emit sig_updateUIText(nNumConnect, nNumLive, nFPS);
    else
        emit sig_updateFPS(nFPS);
}

void TQ_RGBVideoPlayer::slot_getOneImage(QString, QImage snapImage, int, QByteArray, int, int, int, int, int, int,
                                         int nFPS, void *pUser)
{
    if (!m_camera || pUser != m_camera || m_hidden)
        return;
    // A late picture of a stopped stream: nothing to ask the camera.
    if (!isVideoPlaying()) {
        clearSurface();
        return;
    }
    {
        // The same mutex guards the RGB24 branch above, so the two paths cannot show a picture at
        // the same time.
        QMutexLocker l(&m_imageMutex);
        if (!m_surfaceShown) {
            emit sig_showOpenGLWidget(true);
            m_surfaceShown = true;
        }
        QImage copy = snapImage;
        m_videoWidget->ShowImage(copy);
    }
    emit sig_updateFPS(nFPS);
}

void TQ_RGBVideoPlayer::slot_updateFPS(int)
{
    // The rate comes from m_fps, kept by slot_receiveFPSValue, and not from the argument. At 0 the
    // text is empty and clears the label.
    const QString text = m_fps > 0 ? QStringLiteral(" FPS:%1").arg(m_fps) : QString();
    m_topWidget->setInfoText(text);
}

void TQ_RGBVideoPlayer::slot_updateUIText(int nNumConnect, int nNumLive, int)
{
    if (!m_camera)
        return;
    // With 1 live viewer, 2 connections, m_lastOnlineValue 1 and m_fps 15 the text becomes
    // "N=1/2,R,FPS:15".
    QString text = QStringLiteral("N=%1/%2").arg(nNumLive).arg(nNumConnect);
    slot_getCameraActionStatus();
    text += m_lastOnlineValue == 1 ? QStringLiteral(",R") : QStringLiteral(",P");
    if (m_fps > 0)
        text += QStringLiteral(",FPS:%1").arg(m_fps);
    m_topWidget->setInfoText(text);
}

void TQ_RGBVideoPlayer::slot_recevieEventCallBack(QString, int, QByteArray, void *) {}

void TQ_RGBVideoPlayer::slot_recevieStreamCallBack(QString, QByteArray, void *) {}

void TQ_RGBVideoPlayer::slot_didUpdateCameraInfo(void *)
{
    emit sig_updateUI();
}

void TQ_RGBVideoPlayer::slot_recevieMsgCallBack(QString, int nMsgType, QByteArray msg, void *pUser)
{
    if (!m_camera || pUser != m_camera)
        return;
    if (nMsgType == TQ_Msg::Status) {
        if (msg.size() < 4)
            return;
        std::int32_t status = 0;
        // The first four bytes hold the status in this machine's byte order. They are copied out
        // because the buffer need not be aligned for an int.
        std::memcpy(&status, msg.constData(), 4);
        // Stored before the signal goes out, so that a directly connected slot already sees the
        // new value.
        m_connectStatus = status;
        emit sig_cameraConnectStatusChanged(status);
        // A status that is neither online nor one of the four failures below is just stored and
        // announced.
        if (status == TQ_Camera::kStatusOnline)
            slot_dealConnected();
        else if (status == SESSION_STATUS_CONNECT_FAILED || status == SESSION_STATUS_DISCONNECTED ||
                 status == SESSION_STATUS_OFFLINE || status == SESSION_STATUS_TIMEOUT)
            slot_dealDisconnect();
    } else if (nMsgType == TQ_Msg::TalkReply) {
        if (msg.isEmpty())
            return;
        // The cast keeps negative results negative where plain char is unsigned: the byte 0xFF
        // arrives as -1, not 255.
        emit sig_talkResp(static_cast<signed char>(msg.at(TQ_TalkReplyLayout::OffResult)));
    }
}

void TQ_RGBVideoPlayer::slot_cameraConnectStatusChanged(int status)
{
    slot_showTips(TQ_AppManager::getConnectStatusText(status));
}

void TQ_RGBVideoPlayer::slot_talkResp(int result)
{
    // A result other than the three known ones leaves the text empty, and slot_showTips is still
    // called with it.
    QString text;
    if (result == TQ_TalkReplyLayout::Accepted)
        text = tr("Turn on intercom successfully!");
    else if (result == TQ_TalkReplyLayout::Busy)
        text = tr("Open the intercom failed because someone is using it!");
    else if (result == TQ_TalkReplyLayout::Failed)
        text = tr("Open the intercom failed because of an unknown error!");
    slot_showTips(text);
    m_talk = 1;
    slot_updateButtonStatus();
}
