#include "platform/instance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace platform {

std::string userLockFolder(const std::string &fallback)
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (runtime && *runtime && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
        return runtime;
    std::error_code ignored;
    std::filesystem::create_directories(fallback, ignored);
    return fallback;
}

InstanceLock::InstanceLock(std::string path) : m_path(std::move(path)) {}

InstanceLock::~InstanceLock()
{
    release();
}

InstanceLock::Result InstanceLock::acquire(int *error)
{
    const auto failed = [error](int err) {
        if (error)
            *error = err;
        return Result::Failed;
    };
    if (m_fd >= 0)
        return Result::Acquired;
    // A holder that lets go removes the file: a lock taken on the file it
    // removed is on a name no one else finds, so it is taken again.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
        if (fd < 0)
            return failed(errno);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK)
                return Result::AlreadyRunning;
            if (err == EINTR)
                continue;
            return failed(err);
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            return failed(EINVAL);
        }
        if (::lstat(m_path.c_str(), &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino) {
            ::close(fd);
            continue;
        }
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
            const int err = errno;
            ::close(fd);
            return failed(err);
        }
        m_fd = fd;
        return Result::Acquired;
    }
    return failed(EAGAIN);
}

void InstanceLock::release()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so no one takes the lock on a file that is gone.
    ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
}

} // namespace platform
