// Keeps a second copy of the client from starting, with the user's lock file
// of platform::InstanceLock: the kernel drops its lock when the process ends
// in any way, so a crash or kill -9 leaves nothing behind, and a child the
// client forked holds none of it.
#pragma once

#include "platform/instance.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TQ_SingleInstance {
public:
    enum class Result { Acquired, AlreadyRunning, Failed };

    // The key names the lock files.
    explicit TQ_SingleInstance(const QString &key);
    ~TQ_SingleInstance();

    TQ_SingleInstance(const TQ_SingleInstance &) = delete;
    TQ_SingleInstance &operator=(const TQ_SingleInstance &) = delete;

    // Takes a lock in every usable place of platform::userLockPlaces, all or
    // none: AlreadyRunning when another copy holds one in any of them. Failed
    // when there is no place for the lock or a file cannot be locked;
    // problem() then says what is wrong. Never a file outside those folders.
    Result acquire();
    void release();
    // The file in the first usable place (the home's when it can be used);
    // empty without any place.
    QString lockFilePath() const { return m_paths.value(0); }
    QStringList lockFilePaths() const { return m_paths; }
    QString problem() const { return m_problem; }

    // The folders the lock files are made in, for the tests' build of the
    // program: the user's home (from the user database), runtime folder
    // (/run/user/<uid>) and shared folder (/tmp) unless set.
    static void setHomeFolder(const QString &folder);
    static void setRuntimeFolder(const QString &folder);
    static void setSharedFolder(const QString &folder);

private:
    QString m_problem; // before m_paths, which the constructor fills it with
    QStringList m_paths;
    std::vector<std::unique_ptr<platform::InstanceLock>> m_locks;
};

// The client's fixed guard key.
extern const char *const kVeldanorInstanceKey;
