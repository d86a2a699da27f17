// Keeps a second copy of a program from running: the running copy holds an
// exclusive lock on a file of its user's. The kernel drops the lock when the
// process ends in any way, so a crash or kill -9 leaves nothing held; the
// file names the holder's process id.
#pragma once

#include <string>

namespace platform {

// The folder for a user's lock files: $XDG_RUNTIME_DIR when it names a
// folder, else `fallback` (a folder of the user's own, made when missing).
// Never the shared temporary folder: another user could hold a lock of the
// same name there first.
std::string userLockFolder(const std::string &fallback);

class InstanceLock {
public:
    enum class Result { Acquired, AlreadyRunning, Failed };

    explicit InstanceLock(std::string path);
    ~InstanceLock(); // releases
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Takes the lock without waiting: AlreadyRunning while another holds it
    // (another process, or another InstanceLock of this one); Failed when
    // the file cannot be made or locked, `error` getting the errno. The lock
    // is not passed on to programs this process starts.
    Result acquire(int *error = nullptr);
    // Removes the file and lets the lock go; nothing when it is not held.
    void release();

    bool isHeld() const { return m_fd >= 0; }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
    int m_fd = -1;
};

} // namespace platform
