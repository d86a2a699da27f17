/*
 * Holds one lock file in each usable place, so that a second copy with the same key is noticed.
 * The constructor asks platform::userLockPlaces() for the folders and makes an InstanceLock for
 * each; acquire() takes them together, and release(), which the destructor also calls, gives them
 * back. The folder setters change roots shared by the whole process, which are read while an
 * object is built, so they must be called before that.
 */
#include "TQ_SingleInstance.h"
#include "TQ_AppLog.h"

#include <QDebug>
#include <QFile>
#include <cstring>

const char *const kVeldanorInstanceKey = "VOZEVUZARORAZO_RIZEVAVAVIZ40615273948AVIZIRIV";

namespace {

platform::UserLockRoots &lockRoots()
{
    static platform::UserLockRoots roots;
    return roots;
}

std::string native(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

QString decoded(const std::string &text)
{
    return QFile::decodeName(QByteArray::fromStdString(text));
}

// The lock files of `key`, one in each usable place; `problem` gets what
// kept a place out of use.
QStringList lockFiles(const QString &key, QString *problem)
{
    const platform::UserLockPlaces places = platform::userLockPlaces("veldanor", lockRoots());
    QStringList files;
    for (const std::string &folder : places.folders())
        files << decoded(folder) + QLatin1Char('/') + key + QStringLiteral(".lock");
    // A refused home is reported even when another place serves, so problem() may hold text
    // although acquire() succeeds.
    if (!places.home.refused.empty() || files.isEmpty()) {
        *problem = decoded(places.refused());
        qCWarning(lcApp) << "TQ_SingleInstance: the lock is kept in" << files << "instead of the home:" << *problem;
    }
    return files;
}

} // namespace

void TQ_SingleInstance::setHomeFolder(const QString &folder)
{
    lockRoots().home = native(folder);
}

void TQ_SingleInstance::setRuntimeFolder(const QString &folder)
{
    lockRoots().runtime = native(folder);
}

void TQ_SingleInstance::setSharedFolder(const QString &folder)
{
    // An empty folder brings back /tmp here, while the other two setters pass the empty text on.
    lockRoots().shared = folder.isEmpty() ? std::string("/tmp") : native(folder);
}

// m_locks is built in the order of m_paths; acquire() relies on this to turn an index into a path.
TQ_SingleInstance::TQ_SingleInstance(const QString &key) : m_paths(lockFiles(key, &m_problem))
{
    for (const QString &path : qAsConst(m_paths))
        m_locks.push_back(std::make_unique<platform::InstanceLock>(native(path)));
}

TQ_SingleInstance::~TQ_SingleInstance()
{
    release();
}

TQ_SingleInstance::Result TQ_SingleInstance::acquire()
{
    // Without a folder of the user's own there is no file to lock: never one
    // beside the program or in the root folder.
    if (m_locks.empty())
        return Result::Failed;
    std::vector<platform::InstanceLock *> order;
    for (const auto &lock : m_locks)
        order.push_back(lock.get());
    int error = 0;
    std::size_t failed = 0;
    switch (platform::acquireAll(order, &error, &failed)) {
    case platform::InstanceLock::Result::Acquired:
        return Result::Acquired;
    case platform::InstanceLock::Result::AlreadyRunning:
        return Result::AlreadyRunning;
    case platform::InstanceLock::Result::Failed:
        break;
    }
    // With failed = 1 the message names the second path; value() gives an empty text for an index
    // out of range.
    const QString path = m_paths.value(static_cast<int>(failed));
    m_problem = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
    qCWarning(lcApp) << "TQ_SingleInstance::acquire()"
                     << "无法创建锁文件" << path << std::strerror(error);
    return Result::Failed;
}

void TQ_SingleInstance::release()
{
    for (const auto &lock : m_locks)
        lock->release();
}
