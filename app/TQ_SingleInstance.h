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

    Result acquire();
    void release();
    QString lockFilePath() const { return m_path; }

    // The user's lock folder (platform::userLockFolder), the same whatever the
    // environment; empty when the user has no folder of their own for it.
    static QString lockDirectory();
    // The shared temporary folder the lock folder is made in, "/tmp" unless
    // the tests' build of the program gives its own.
    static void setSharedFolder(const QString &folder);

private:
    QString m_path;
    platform::InstanceLock m_lock;
};

// The client's fixed guard key.
extern const char *const kVeldanorInstanceKey;
