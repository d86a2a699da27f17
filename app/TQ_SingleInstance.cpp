#include "TQ_SingleInstance.h"
#include "TQ_AppLog.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

const char *const kVeldanorInstanceKey = "VOZEVUZARORAZO_RIZEVAVAVIZ40615273948AVIZIRIV";

QString TQ_SingleInstance::lockDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    // Never the shared temporary directory: another user could leave a file of
    // the lock's name there, naming a live process, and keep the client from starting.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data;
}

TQ_SingleInstance::TQ_SingleInstance(const QString &key)
    : m_path(lockDirectory() + QLatin1Char('/') + key + QStringLiteral(".lock")), m_lock(m_path)
{
    // Only a dead owner makes the lock stale, never its age: the client runs for days.
    m_lock.setStaleLockTime(0);
}

TQ_SingleInstance::~TQ_SingleInstance()
{
    release();
}

TQ_SingleInstance::Result TQ_SingleInstance::acquire()
{
    if (m_lock.tryLock(0))
        return Result::Acquired;
    switch (m_lock.error()) {
    case QLockFile::LockFailedError:
        return Result::AlreadyRunning;
    default:
        qCWarning(lcApp) << "TQ_SingleInstance::acquire()"
                         << "无法创建锁文件" << m_path << m_lock.error();
        return Result::Failed;
    }
}

void TQ_SingleInstance::release()
{
    if (m_lock.isLocked())
        m_lock.unlock();
}
