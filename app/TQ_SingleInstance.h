// Keeps a second copy of the client from starting, with the user's lock file
// of platform::InstanceLock: the kernel drops its lock when the process ends
// in any way, so a crash or kill -9 leaves nothing behind.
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

    // $XDG_RUNTIME_DIR when it is a directory, else the user's data directory.
    static QString lockDirectory();

private:
    QString m_path;
    platform::InstanceLock m_lock;
};

// The client's fixed guard key.
extern const char *const kVeldanorInstanceKey;
