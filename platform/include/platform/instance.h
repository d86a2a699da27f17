// Keeps a second copy of a program from running: the running copy holds an
// exclusive lock on a file of its user's. The kernel drops the lock when the
// process ends in any way, so a crash or kill -9 leaves nothing held; the
// file names the holder's process id.
#pragma once

#include <string>
#include <sys/types.h>

namespace platform {

// The folder for a user's lock files of `name`, one for every process of the
// user whatever its environment ($XDG_RUNTIME_DIR, $TMPDIR and $HOME are not
// read, as a session, cron and a remote shell set them differently):
// `<shared>/<name>-<uid>`, else `<home>/.cache/<name>-<uid>` with the home
// folder from the user database. A folder is used only when it is the user's
// own, mode 0700 and not a link, and is made so when missing; in a shared
// folder another user could make one of the name first.
struct UserLockFolder {
    std::string path;    // empty when neither folder can be used
    std::string refused; // each folder passed over and why, for a warning
};
UserLockFolder userLockFolder(const std::string &name, const std::string &shared = "/tmp",
                              const std::string &home = std::string());

class InstanceLock {
public:
    enum class Result { Acquired, AlreadyRunning, Failed };

    explicit InstanceLock(std::string path);
    ~InstanceLock(); // releases
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Takes the lock without waiting: AlreadyRunning while another holds it
    // (another process, or another InstanceLock of this one); Failed when
    // the file cannot be made or locked, `error` getting the errno.
    // The lock is this process's alone: a child it forks holds nothing, even
    // before it execs or when it outlives this process. Being a record lock,
    // it also goes when this process closes any other descriptor of the file,
    // so the holder never opens the file again while it holds it.
    Result acquire(int *error = nullptr);
    // Removes the file and lets the lock go; nothing when it is not held.
    void release();

    bool isHeld() const;
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
    int m_fd = -1;
    pid_t m_holder = 0; // the process that took it; a forked copy holds nothing
    dev_t m_dev = 0;
    ino_t m_ino = 0;
};

} // namespace platform
