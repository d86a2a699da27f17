/*
 * Gives device records their starting values, a folder name and an identity test. A new record
 * copies the shared default password, which a mutex guards; changing that default leaves existing
 * records as they are.
 */
#include "TQ_DeviceInfo.h"

#include "TQ_DBSchema.h"

#include <mutex>

namespace {

std::mutex &defaultPasswordMutex()
{
    static std::mutex m;
    return m;
}

QString &defaultPasswordValue()
{
    static QString value = SETTING_DEFAULT_DEVICE_PASSWORD_VALUE;
    return value;
}

} // namespace

QString TQ_DeviceInfo::defaultPassword()
{
    // The returned copy is made while the lock is held.
    std::lock_guard<std::mutex> g(defaultPasswordMutex());
    return defaultPasswordValue();
}

void TQ_DeviceInfo::setDefaultPassword(const QString &password)
{
    std::lock_guard<std::mutex> g(defaultPasswordMutex());
    defaultPasswordValue() = password;
}

TQ_DeviceInfo::TQ_DeviceInfo()
    : ID(0), port(80), user(QStringLiteral("admin")), pwd(defaultPassword()), dev_type(0), isp2p(1), isbrand(1),
      video_reso(2), ispush(0), dev_group_id(0), dev_max_chan_num(1), reserve1(0), reserve2(5), storedPort(0)
{
}

QString TQ_DeviceInfo::getDeviceDirName()
{
    // A peer-to-peer device uses its did unchanged; otherwise did "cam.local" with port 80 becomes
    // "cam_local_80".
    if (isp2p != 0)
        reserve3 = did;
    else
        reserve3 = QString(did).replace(QLatin1Char('.'), QLatin1Char('_')) + QLatin1Char('_') + QString::number(port);
    return reserve3;
}

bool TQ_DeviceInfo::isSameDevice(const TQ_DeviceInfo &other) const
{
    if (other.isp2p != 0)
        return did == other.did;
    return did == other.did && port == other.port;
}
