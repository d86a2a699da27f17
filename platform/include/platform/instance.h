// Keeps a second copy of a program from running: the running copy holds an
// exclusive lock on a file of its user's. The kernel drops the lock when the
// process ends in any way, so a crash or kill -9 leaves nothing held; the
// file names the holder's process id.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// The folder for a user's lock files of `name` on this machine:
// `<home>/.local/state/<name>/<machine>`, with the home folder from the user
// database. It is one place for every process of the user, whatever its
// environment ($HOME, $XDG_*, $TMPDIR are not read: a session, cron, a remote
// shell and a sandbox set them differently), that a private /tmp does not
// hide and that no cleaner ages (unlike /tmp or ~/.cache). Named by machine,
// a home shared by several machines keeps out only this machine's copy.
// The parents are made when missing (mode 0700); the two last parts are used
// only when they are the user's own, mode 0700 and not links, and are made so.
// `home` and `machine` stand in for the user's and this machine's (tests).
struct UserLockFolder {
    std::string path;    // empty when the folder cannot be used
    std::string refused; // why it cannot be used, naming what is wrong
};
UserLockFolder userLockFolder(const std::string &name, const std::string &home = std::string(),
                              const std::string &machine = std::string());

// Every place a user's locks of `name` are kept on this machine, each a
// folder of the user's own, mode 0700 and no link, made so when missing:
// - home: userLockFolder's, which stays over reboots;
// - runtime: `<runtime>/<name>`, where `runtime` is the user's runtime folder
//   `/run/user/<uid>` (from the uid, never $XDG_RUNTIME_DIR), used only when
//   it is a folder of the user's own with mode 0700; it does not depend on
//   the home, and is the same for every start of one boot whatever the home
//   or the machine id became since;
// - shared: `<shared>/<name>-<uid>`, looked at only when the home cannot be
//   used: a lock a cleaner may age or another user's folder may stand in
//   for is better than none, and it is the one place a start without a
//   login session (no runtime folder) shares with one inside it.
// A copy holds a lock in every usable place, all or none (acquireAll, in the
// order of folders()), so one that meets a lock held in any of them stays
// out. Empty strings in `roots` stand for the user's and this machine's own.
struct UserLockRoots {
    std::string home;            // the user's home; else from the user database
    std::string runtime;         // else /run/user/<uid>
    std::string machine;         // else machineName()
    std::string shared = "/tmp"; // the folder every user may write in
};
struct UserLockPlaces {
    UserLockFolder home;
    UserLockFolder runtime;
    UserLockFolder shared; // both empty when the home can be used
    // The usable folders, in the order their locks are taken.
    std::vector<std::string> folders() const;
    // Each place passed over and why, joined by "; ".
    std::string refused() const;
};
UserLockPlaces userLockPlaces(const std::string &name, const UserLockRoots &roots = UserLockRoots());

// This machine's name for lock folders: the 32 hex digits of `idFile` (the
// system's machine id, kept over reboots and host renames), else "host-" and
// the host name when the file is missing or holds no such id (a container
// may have none). The file may be a link (a read-only root makes it one), but
// what it leads to must be a regular file; it is opened without waiting on a
// pipe and read up to 64 bytes.
std::string machineName(const std::string &idFile = "/etc/machine-id");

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

// Takes each lock in the order given, without waiting. Acquired when all are
// held. AlreadyRunning when one is held elsewhere: those taken before it are
// let go, so of two processes whose lists share a file and keep one order
// never both run, and the one that lost holds nothing that keeps the other
// out. Failed when one cannot be taken for another reason: the others are
// taken and kept, `error` gets its errno and `failedAt` its index.
InstanceLock::Result acquireAll(const std::vector<InstanceLock *> &locks, int *error = nullptr,
                                std::size_t *failedAt = nullptr);

} // namespace platform
