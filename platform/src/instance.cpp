#include "platform/instance.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Makes path (mode 0700) when missing; true when it is then a folder of the
// caller's own, mode 0700 and not a link. `why` gets the reason otherwise.
bool ownPrivateFolder(const std::string &path, std::string *why)
{
    if (::mkdir(path.c_str(), 0700) == 0) {
        // The umask may have taken bits away; it never adds any.
        ::chmod(path.c_str(), 0700);
    } else if (errno != EEXIST) {
        *why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        *why = "it is a link";
    } else if (!S_ISDIR(st.st_mode)) {
        *why = "it is not a folder";
    } else if (st.st_uid != ::geteuid()) {
        *why = "it belongs to another user";
    } else if ((st.st_mode & 07777) != 0700) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        *why = std::string("its mode is ") + mode + ", not 0700";
    } else {
        return true;
    }
    return false;
}

std::string homeOfUser()
{
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return std::string();
    return found->pw_dir;
}

// The locks this process holds, by file: a record lock does not keep out
// another lock of the same process, so this does; and each file is opened
// once, as closing any descriptor of it would let its lock go.
struct Held {
    dev_t dev;
    ino_t ino;
    pid_t pid;
    std::vector<int> spare; // descriptors of the file opened while held, closed with the lock
};

std::mutex &heldMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<Held> &held()
{
    static std::vector<Held> files;
    return files;
}

// The entry of this process for a file; entries copied into a forked child
// are its parent's, not its own.
Held *heldByUs(dev_t dev, ino_t ino)
{
    const pid_t self = ::getpid();
    for (Held &h : held()) {
        if (h.dev == dev && h.ino == ino && h.pid == self)
            return &h;
    }
    return nullptr;
}

} // namespace

UserLockFolder userLockFolder(const std::string &name, const std::string &shared, const std::string &home)
{
    UserLockFolder out;
    const std::string leaf = "/" + name + "-" + std::to_string(::geteuid());
    std::string why;
    const std::string first = shared + leaf;
    if (ownPrivateFolder(first, &why)) {
        out.path = first;
        return out;
    }
    out.refused = first + ": " + why;
    const std::string userHome = home.empty() ? homeOfUser() : home;
    if (userHome.empty() || userHome[0] != '/') {
        out.refused += "; the user has no home folder";
        return out;
    }
    const std::string cache = userHome + "/.cache";
    ::mkdir(cache.c_str(), 0700);
    const std::string second = cache + leaf;
    if (ownPrivateFolder(second, &why))
        out.path = second;
    else
        out.refused += "; " + second + ": " + why;
    return out;
}

InstanceLock::InstanceLock(std::string path) : m_path(std::move(path)) {}

InstanceLock::~InstanceLock()
{
    release();
}

bool InstanceLock::isHeld() const
{
    return m_fd >= 0 && m_holder == ::getpid();
}

InstanceLock::Result InstanceLock::acquire(int *error)
{
    const auto failed = [error](int err) {
        if (error)
            *error = err;
        return Result::Failed;
    };
    if (isHeld())
        return Result::Acquired;
    // A copy made by fork: the lock stayed with the parent.
    release();

    std::lock_guard<std::mutex> guard(heldMutex());
    // A holder that lets go removes the file: a lock taken on the file it
    // removed is on a name no one else finds, so it is taken again.
    for (int attempt = 0; attempt < 16; ++attempt) {
        struct stat named {};
        // Held here already: opening and closing it again would let it go.
        if (::stat(m_path.c_str(), &named) == 0 && heldByUs(named.st_dev, named.st_ino))
            return Result::AlreadyRunning;
        const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
        if (fd < 0)
            return failed(errno);
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return failed(EINVAL);
        }
        if (Held *mine = heldByUs(opened.st_dev, opened.st_ino)) {
            // Reached by another name since: kept open until its holder lets go.
            mine->spare.push_back(fd);
            return Result::AlreadyRunning;
        }
        // A record lock, unlike flock, stays with this process: a child forked
        // before it execs (a library's helper, a launcher's go-between) shares
        // the descriptor but holds nothing, so it cannot outlive us holding it.
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (::fcntl(fd, F_SETLK, &whole) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EAGAIN || err == EACCES)
                return Result::AlreadyRunning;
            if (err == EINTR)
                continue;
            return failed(err);
        }
        if (::lstat(m_path.c_str(), &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) {
            ::close(fd);
            continue;
        }
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
            const int err = errno;
            ::close(fd);
            return failed(err);
        }
        held().push_back({opened.st_dev, opened.st_ino, ::getpid(), {}});
        m_fd = fd;
        m_holder = ::getpid();
        m_dev = opened.st_dev;
        m_ino = opened.st_ino;
        return Result::Acquired;
    }
    return failed(EAGAIN);
}

void InstanceLock::release()
{
    if (m_fd < 0)
        return;
    std::lock_guard<std::mutex> guard(heldMutex());
    const pid_t self = ::getpid();
    std::vector<Held> &files = held();
    const auto mine = std::find_if(files.begin(), files.end(), [&](const Held &h) {
        return h.dev == m_dev && h.ino == m_ino && h.pid == m_holder;
    });
    if (m_holder == self) {
        // Removed while still held, so no one takes the lock on a file that is gone.
        ::unlink(m_path.c_str());
        if (mine != files.end()) {
            for (int fd : mine->spare)
                ::close(fd);
        }
    }
    // A forked copy closes only its own descriptor: the parent's lock and file stay.
    if (mine != files.end())
        files.erase(mine);
    ::close(m_fd);
    m_fd = -1;
    m_holder = 0;
}

} // namespace platform
