/*
 * Stands between one camera's signals and one settings page. A camera message arrives through a
 * queued connection, is checked for its camera and its size, and goes on to the page as reply().
 * The checks for set requests show their own tip when they refuse, so a page need only stop.
 * Refreshes take a separate path that ends in the refresh() signal, by timer or through the event
 * loop.
 */
#include "TQ_SettingsPageLink.h"

#include "app/TQ_AppManager.h"
#include "device/TQ_Camera.h"
#include "session/device_messages.h"
#include "session/device_records.h"

#include <QTimer>

namespace {

// Set replies carry their result in the first byte.
bool isSetReply(int type)
{
    // A type missing from this list is measured by its cached size in isComplete instead of by its
    // result byte.
    switch (type) {
    case TQ_Msg::SetCameraParamsReply:
    case TQ_Msg::SetWiFiReply:
    case TQ_Msg::ChangeUsersReply:
    case TQ_Msg::SetTimeReply:
    case TQ_Msg::SetFtpReply:
    case TQ_Msg::SetEmailReply:
    case TQ_Msg::TestEmailReply:
    case TQ_Msg::SetAlarmReply:
    case TQ_Msg::SetSDCardReply:
        return true;
    default:
        return false;
    }
}

} // namespace

TQ_SettingsPageLink::TQ_SettingsPageLink(TQ_Camera *camera, QObject *page, Refresh refresh)
    : QObject(page), m_camera(camera), m_refresh(refresh)
{
    // Only this style creates a timer; requestRefresh tells the two styles apart by whether
    // m_timer is null.
    if (m_refresh == Refresh::After300ms) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        m_timer->setInterval(300);
        connect(m_timer, &QTimer::timeout, this, &TQ_SettingsPageLink::refresh);
    }
    // Queued, not blocking: the signal carries its own copy of the reply, and
    // a blocked session thread could wait on a GUI thread that is tearing the
    // camera's session down.
    if (m_camera)
        connect(m_camera, &TQ_Camera::sig_recevieMsgCallBack, this, &TQ_SettingsPageLink::onCameraMessage,
                Qt::QueuedConnection);
}

QString TQ_SettingsPageLink::offlineText()
{
    return tr("Camera is offline");
}

bool TQ_SettingsPageLink::mayChange() const
{
    if (!m_camera)
        return false;
    if (m_camera->isOnline())
        return true;
    TQ_AppManager::getInstance()->showTips(offlineText());
    return false;
}

bool TQ_SettingsPageLink::hasDeviceRecord(int replyType) const
{
    if (m_camera && m_camera->hasCachedReply(replyType))
        return true;
    TQ_AppManager::getInstance()->showTips(
        tr("The settings have not been read from the camera yet. Please refresh first."));
    return false;
}

bool TQ_SettingsPageLink::fitsField(const QString &text, int fieldBytes) const
{
    // Counts UTF-8 bytes, not characters, and must stay strictly below the field size: a 32-byte
    // field takes at most 31 bytes.
    if (text.toUtf8().size() < fieldBytes)
        return true;
    TQ_AppManager::getInstance()->showTips(tr("The text is too long: at most %1 bytes.").arg(fieldBytes - 1));
    return false;
}

int TQ_SettingsPageLink::setResult(const QByteArray &reply)
{
    // The cast to signed char makes the byte 0xFF read as -1 on every platform, the same value an
    // empty reply gives.
    return reply.isEmpty() ? -1 : static_cast<int>(static_cast<signed char>(reply.at(TQ_SetResultLayout::OffResult)));
}

bool TQ_SettingsPageLink::isComplete(int type, const QByteArray &data)
{
    if (isSetReply(type))
        return !data.isEmpty();
    // Where cachedSize gives 0, even an empty reply counts as whole.
    return data.size() >= TQ_Msg::cachedSize(type);
}

void TQ_SettingsPageLink::requestRefresh()
{
    // Starting a running timer restarts it: requests at 0, 100 and 200 ms give one refresh at
    // about 500 ms. In the queued style each request posts its own refresh.
    if (m_timer)
        m_timer->start();
    else
        QMetaObject::invokeMethod(this, &TQ_SettingsPageLink::refresh, Qt::QueuedConnection);
}

void TQ_SettingsPageLink::onCameraMessage(QString did, int type, QByteArray data, void *camera)
{
    if (!camera || camera != m_camera || !isComplete(type, data))
        return;
    emit reply(did, type, data, camera);
}
