#include "TQ_SingleInstance.h"
#include "TQ_AppLog.h"

#include <QDebug>
#include <QFile>
#include <cstring>

const char *const kVeldanorInstanceKey = "VOZEVUZARORAZO_RIZEVAVAVIZ40615273948AVIZIRIV";

namespace {

QString &sharedFolder()
{
    static QString folder = QStringLiteral("/tmp");
    return folder;
}

} // namespace

void TQ_SingleInstance::setSharedFolder(const QString &folder)
{
    sharedFolder() = folder;
}

QString TQ_SingleInstance::lockDirectory()
{
    const platform::UserLockFolder folder =
        platform::userLockFolder("veldanor", QFile::encodeName(sharedFolder()).toStdString());
    if (!folder.refused.empty())
        qCWarning(lcApp) << "TQ_SingleInstance::lockDirectory()" << QString::fromLocal8Bit(folder.refused.c_str());
    return QFile::decodeName(QByteArray::fromStdString(folder.path));
}

TQ_SingleInstance::TQ_SingleInstance(const QString &key)
    : m_path(lockDirectory() + QLatin1Char('/') + key + QStringLiteral(".lock")),
      m_lock(QFile::encodeName(m_path).toStdString())
{
}

TQ_SingleInstance::~TQ_SingleInstance()
{
    release();
}

TQ_SingleInstance::Result TQ_SingleInstance::acquire()
{
    int error = 0;
    switch (m_lock.acquire(&error)) {
    case platform::InstanceLock::Result::Acquired:
        return Result::Acquired;
    case platform::InstanceLock::Result::AlreadyRunning:
        return Result::AlreadyRunning;
    case platform::InstanceLock::Result::Failed:
        break;
    }
    qCWarning(lcApp) << "TQ_SingleInstance::acquire()"
                     << "无法创建锁文件" << m_path << std::strerror(error);
    return Result::Failed;
}

void TQ_SingleInstance::release()
{
    m_lock.release();
}
