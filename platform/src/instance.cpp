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

// True when path is a folder of the caller's own, mode 0700 and not a link.
// `why` gets the reason otherwise.
bool isOwnPrivateFolder(const std::string &path, std::string *why)
{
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

// Makes path (mode 0700) when missing; true when it is then a folder of the
// caller's own, mode 0700 and not a link. `why` gets the reason otherwise.
bool ownPrivateFolder(const std::string &path, std::string *why)
{
    if (::mkdir(path.c_str(), 0700) == 0) {
        // The umask may have taken bits away; it never adds any.
        ::chmod(path.c_str(), 0700);
    } else if (errno != EEXIST) {
        *why = std::string("it cannot be made (") + std::strerror(errno) + ")";
        return false;
    }
    return isOwnPrivateFolder(path, why);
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

UserLockFolder userLockFolder(const std::string &name, const std::string &home, const std::string &machine)
{
    UserLockFolder out;
    const std::string userHome = home.empty() ? homeOfUser() : home;
    if (userHome.empty() || userHome[0] != '/') {
        out.refused = "the user database gives no home folder";
        return out;
    }
    struct stat st {};
    if (::stat(userHome.c_str(), &st) != 0) {
        out.refused = userHome + ": the home folder " +
                      (errno == ENOENT ? std::string("is missing")
                                       : "cannot be looked at (" + std::string(std::strerror(errno)) + ")");
        return out;
    }
    if (!S_ISDIR(st.st_mode)) {
        out.refused = userHome + ": the home folder is not a folder";
        return out;
    }
    // The state folder of the user's home, made as the user's programs make
    // it; unlike ~/.cache no cleaner empties it.
    std::string path;
    for (const char *part : {"/.local", "/.local/state"}) {
        path = userHome + part;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            out.refused = path + ": it cannot be made (" + std::strerror(errno) + ")";
            return out;
        }
    }
    std::string why;
    for (const std::string &part : {name, machine.empty() ? machineName() : machine}) {
        path += "/" + part;
        if (!ownPrivateFolder(path, &why)) {
            out.refused = path + ": " + why;
            return out;
        }
    }
    out.path = path;
    return out;
}

namespace {

// The runtime folder's part of userLockPlaces: the folder itself is the
// session manager's to make, so it is only looked at.
UserLockFolder runtimeLockFolder(const std::string &name, const std::string &root)
{
    UserLockFolder out;
    struct stat st {};
    std::string why;
    if (::lstat(root.c_str(), &st) != 0 && errno == ENOENT) {
        // No login session: the usual state under cron or before a login.
        out.refused = root + ": the runtime folder is missing";
    } else if (!isOwnPrivateFolder(root, &why)) {
        out.refused = root + ": " + why;
    } else if (!ownPrivateFolder(root + "/" + name, &why)) {
        out.refused = root + "/" + name + ": " + why;
    } else {
        out.path = root + "/" + name;
    }
    return out;
}

} // namespace

std::vector<std::string> UserLockPlaces::folders() const
{
    std::vector<std::string> out;
    for (const UserLockFolder *place : {&home, &runtime, &shared}) {
        if (!place->path.empty())
            out.push_back(place->path);
    }
    return out;
}

std::string UserLockPlaces::refused() const
{
    std::string out;
    for (const UserLockFolder *place : {&home, &runtime, &shared}) {
        if (!place->refused.empty())
            out += (out.empty() ? "" : "; ") + place->refused;
    }
    return out;
}

UserLockPlaces userLockPlaces(const std::string &name, const UserLockRoots &roots)
{
    UserLockPlaces out;
    out.home = userLockFolder(name, roots.home, roots.machine);
    out.runtime =
        runtimeLockFolder(name, roots.runtime.empty() ? "/run/user/" + std::to_string(::geteuid()) : roots.runtime);
    if (out.home.path.empty()) {
        const std::string shared = roots.shared + "/" + name + "-" + std::to_string(::geteuid());
        std::string why;
        if (ownPrivateFolder(shared, &why))
            out.shared.path = shared;
        else
            out.shared.refused = shared + ": " + why;
    }
    return out;
}

std::string machineName(const std::string &idFile)
{
    // Read like any file we load: no wait on a pipe, a bound, a regular file
    // only. A link is followed (read-only roots make the id one), but to a
    // regular file alone: nothing else is even opened.
    struct stat named {};
    const int fd = ::stat(idFile.c_str(), &named) == 0 && S_ISREG(named.st_mode)
                       ? ::open(idFile.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                       : -1;
    if (fd >= 0) {
        char text[65];
        struct stat st {};
        ssize_t got = -1;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
            got = ::read(fd, text, sizeof text);
        ::close(fd);
        std::string id = got > 0 ? std::string(text, static_cast<std::size_t>(got)) : std::string();
        if (!id.empty() && id.back() == '\n')
            id.pop_back();
        const bool hex =
            std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
        if (id.size() == 32 && hex)
            return id;
    }
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    std::string name = "host-";
    for (const char *c = host; *c; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                           *c == '-' || *c == '.' || *c == '_';
        name += plain ? *c : '_';
    }
    return name;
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

InstanceLock::Result acquireAll(const std::vector<InstanceLock *> &locks, int *error, std::size_t *failedAt)
{
    InstanceLock::Result result = InstanceLock::Result::Acquired;
    for (std::size_t i = 0; i < locks.size(); ++i) {
        int err = 0;
        switch (locks[i]->acquire(&err)) {
        case InstanceLock::Result::Acquired:
            break;
        case InstanceLock::Result::AlreadyRunning:
            // Held elsewhere: what was taken goes, so no one is kept out by a copy that quits.
            for (std::size_t j = 0; j < i; ++j)
                locks[j]->release();
            return InstanceLock::Result::AlreadyRunning;
        case InstanceLock::Result::Failed:
            if (result == InstanceLock::Result::Acquired) {
                result = InstanceLock::Result::Failed;
                if (error)
                    *error = err;
                if (failedAt)
                    *failedAt = i;
            }
            break;
        }
    }
    return result;
}

} // namespace platform
