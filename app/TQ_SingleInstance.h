// Keeps a second copy of the client from starting, with the user's lock file
// of platform::InstanceLock: the kernel drops its lock when the process ends
// in any way, so a crash or kill -9 leaves nothing behind, and a child the
// client forked holds none of it.
#pragma once

#include "platform/instance.h"

#include <QString>

class TQ_SingleInstance {
public:
    enum class Result { Acquired, AlreadyRunning, Failed };

    // The key names the lock file.
    explicit TQ_SingleInstance(const QString &key);
    ~TQ_SingleInstance();

    TQ_SingleInstance(const TQ_SingleInstance &) = delete;
    TQ_SingleInstance &operator=(const TQ_SingleInstance &) = delete;

    // Failed when there is no folder for the lock or the file cannot be
    // locked; problem() then says what is wrong. Never a file outside the folder.
    Result acquire();
    void release();
    QString lockFilePath() const { return m_path; }
    QString problem() const { return m_problem; }

    // The user's lock folder on this machine (platform::userLockFolder), the
    // same whatever the environment; empty when it cannot be used, `refused`
    // then getting why.
    static QString lockDirectory(QString *refused = nullptr);
    // The home folder the lock folder is made in: the user's, from the user
    // database, unless the tests' build of the program gives its own.
    static void setHomeFolder(const QString &folder);

private:
    QString m_problem; // before m_path, which the constructor fills it with
    QString m_path;    // empty without a folder
    platform::InstanceLock m_lock;
};

// The client's fixed guard key.
extern const char *const kVeldanorInstanceKey;
