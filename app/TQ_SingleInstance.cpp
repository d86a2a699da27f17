#include "TQ_SingleInstance.h"
#include "TQ_AppLog.h"

#include <QDebug>
#include <QFile>
#include <cstring>

const char *const kVeldanorInstanceKey = "VOZEVUZARORAZO_RIZEVAVAVIZ40615273948AVIZIRIV";

namespace {

QString &homeFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void TQ_SingleInstance::setHomeFolder(const QString &folder)
{
    homeFolder() = folder;
}

QString TQ_SingleInstance::lockDirectory(QString *refused)
{
    const platform::UserLockFolder folder =
        platform::userLockFolder("veldanor", QFile::encodeName(homeFolder()).toStdString());
    if (!folder.refused.empty()) {
        const QString why = QString::fromLocal8Bit(folder.refused.c_str());
        qCWarning(lcApp) << "TQ_SingleInstance::lockDirectory()" << why;
        if (refused)
            *refused = why;
    }
    return QFile::decodeName(QByteArray::fromStdString(folder.path));
}

namespace {

QString lockFileIn(const QString &folder, const QString &key)
{
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + key + QStringLiteral(".lock");
}

} // namespace

TQ_SingleInstance::TQ_SingleInstance(const QString &key)
    : m_path(lockFileIn(lockDirectory(&m_problem), key)), m_lock(QFile::encodeName(m_path).toStdString())
{
}

TQ_SingleInstance::~TQ_SingleInstance()
{
    release();
}

TQ_SingleInstance::Result TQ_SingleInstance::acquire()
{
    // Without a folder of the user's own there is no file to lock: never one
    // beside the program or in the root folder.
    if (m_path.isEmpty())
        return Result::Failed;
    int error = 0;
    switch (m_lock.acquire(&error)) {
    case platform::InstanceLock::Result::Acquired:
        return Result::Acquired;
    case platform::InstanceLock::Result::AlreadyRunning:
        return Result::AlreadyRunning;
    case platform::InstanceLock::Result::Failed:
        break;
    }
    m_problem = QStringLiteral("%1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(error)));
    qCWarning(lcApp) << "TQ_SingleInstance::acquire()"
                     << "无法创建锁文件" << m_path << std::strerror(error);
    return Result::Failed;
}

void TQ_SingleInstance::release()
{
    m_lock.release();
}
