#include "platform/process.h"

#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <linux/close_range.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace platform {

namespace {

// The state letter follows the command name, which may itself hold ')'.
bool isZombie(const std::string &pidDir)
{
    std::ifstream in(pidDir + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return false;
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// Only async-signal-safe calls from here on: the caller may have threads.
[[noreturn]] void execInChild(const char *path, const char *workDir, int errorPipe)
{
    int err = 0;
    // Signal dispositions and the mask survive exec: hand the program clean ones.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sig != SIGKILL && sig != SIGSTOP)
            ::signal(sig, SIG_DFL);
    }
    if (::setsid() < 0 || ::chdir(workDir) != 0) {
        err = errno;
    } else {
        const int devNull = ::open("/dev/null", O_RDONLY);
        if (devNull < 0 || ::dup2(devNull, 0) < 0) {
            err = errno;
        } else {
            if (devNull != 0)
                ::close(devNull);
            // Everything above 2 closes on exec, the error pipe included.
            if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
                const long maxFd = ::sysconf(_SC_OPEN_MAX);
                for (int fd = 3; fd < (maxFd > 0 ? maxFd : 1024); ++fd)
                    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            }
            char *const argv[] = {const_cast<char *>(path), nullptr};
            ::execve(path, argv, environ);
            err = errno;
        }
    }
    ssize_t ignored = ::write(errorPipe, &err, sizeof err);
    (void)ignored;
    ::_exit(127);
}

} // namespace

std::vector<ProcessInfo> listProcesses()
{
    std::vector<ProcessInfo> out;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return out;
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const std::string dir = std::string("/proc/") + entry->d_name;
        if (::access(dir.c_str(), F_OK) != 0)
            continue;
        ProcessInfo info;
        info.pid = static_cast<int>(pid);
        info.exePath = readExecutableLink(dir + "/exe");
        info.zombie = isZombie(dir);
        out.push_back(std::move(info));
    }
    ::closedir(proc);
    return out;
}

bool isRunningFrom(const std::string &path)
{
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return false;
    const std::string target(resolved);
    std::free(resolved);
    for (const ProcessInfo &p : listProcesses()) {
        if (!p.zombie && p.exePath == target)
            return true;
    }
    return false;
}

StartResult startDetached(const std::string &path, const std::string &workDir)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return StartResult::Failed;
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return StartResult::Failed;
    }
    if (middle == 0) {
        ::close(fds[0]);
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
            execInChild(path.c_str(), workDir.c_str(), fds[1]);
        if (grandchild < 0) {
            const int err = errno;
            ssize_t ignored = ::write(fds[1], &err, sizeof err);
            (void)ignored;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // The write end closes on a successful exec: end of file means started.
    int err = 0;
    ssize_t n;
    do {
        n = ::read(fds[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    ::close(fds[0]);
    if (n == 0)
        return StartResult::Started;
    if (n == static_cast<ssize_t>(sizeof err) && (err == EACCES || err == EPERM))
        return StartResult::PermissionDenied;
    return StartResult::Failed;
}

} // namespace platform
