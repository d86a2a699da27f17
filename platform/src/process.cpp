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
#include <sstream>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace platform {

namespace {

struct StatFields {
    bool read = false;
    char state = 0;
    unsigned long long startTime = 0;
};

// The fields after the command name, which may itself hold ')' and blanks:
// the state is the third field of the line, the start time the 22nd.
StatFields readStat(const std::string &pidDir)
{
    StatFields out;
    std::ifstream in(pidDir + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return out;
    const auto close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return out;
    out.read = true;
    out.state = line[close + 2];
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    for (int n = 3; n <= 22 && rest >> field; ++n) {
        if (n == 22)
            out.startTime = std::strtoull(field.c_str(), nullptr, 10);
    }
    return out;
}

bool isZombie(const std::string &pidDir)
{
    return readStat(pidDir).state == 'Z';
}

std::string resolved(const std::string &path)
{
    char *real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return {};
    std::string out(real);
    std::free(real);
    return out;
}

bool isScript(const std::string &path)
{
    char head[2] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool script = ::read(fd, head, sizeof head) == 2 && head[0] == '#' && head[1] == '!';
    ::close(fd);
    return script;
}

// Whether the process in pidDir runs `script` through an interpreter:
// "/bin/sh -e /opt/a/run.sh", "python3 run.sh" in /opt/a.
bool runsScript(const std::string &pidDir, const std::string &script)
{
    std::ifstream in(pidDir + "/cmdline", std::ios::binary);
    std::string arg;
    if (!std::getline(in, arg, '\0')) // the interpreter itself
        return false;
    while (std::getline(in, arg, '\0')) {
        if (arg.empty() || arg[0] == '-')
            continue;
        return resolved(arg[0] == '/' ? arg : pidDir + "/cwd/" + arg) == script;
    }
    return false;
}

// One read that an interrupting signal does not cut short; closes fd.
ssize_t readOnce(int fd, void *buf, size_t size)
{
    ssize_t n;
    do {
        n = ::read(fd, buf, size);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    return n;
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
    const std::string target = resolved(path);
    if (target.empty())
        return false;
    const bool script = isScript(target);
    for (const ProcessInfo &p : listProcesses()) {
        if (p.zombie)
            continue;
        if (p.exePath == target || (script && runsScript("/proc/" + std::to_string(p.pid), target)))
            return true;
    }
    return false;
}

bool isAlive(const ProcessId &process)
{
    if (process.pid <= 0)
        return false;
    const StatFields stat = readStat("/proc/" + std::to_string(process.pid));
    return stat.read && stat.state != 'Z' && stat.startTime == process.startTime;
}

StartResult startDetached(const std::string &path, const std::string &workDir, ProcessId *started)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return StartResult::Failed;
    // The intermediate child tells the program's pid through a pipe of its own.
    int pidFds[2];
    if (::pipe2(pidFds, O_CLOEXEC) != 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return StartResult::Failed;
    }
    const pid_t middle = ::fork();
    if (middle < 0) {
        for (int fd : {fds[0], fds[1], pidFds[0], pidFds[1]})
            ::close(fd);
        return StartResult::Failed;
    }
    if (middle == 0) {
        ::close(fds[0]);
        ::close(pidFds[0]);
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
            execInChild(path.c_str(), workDir.c_str(), fds[1]);
        if (grandchild < 0) {
            const int err = errno;
            ssize_t ignored = ::write(fds[1], &err, sizeof err);
            (void)ignored;
        } else {
            ssize_t ignored = ::write(pidFds[1], &grandchild, sizeof grandchild);
            (void)ignored;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    ::close(pidFds[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    pid_t program = 0;
    const ssize_t got = readOnce(pidFds[0], &program, sizeof program);
    // The write end closes on a successful exec: end of file means started.
    int err = 0;
    const ssize_t n = readOnce(fds[0], &err, sizeof err);
    if (n == 0) {
        if (started && got == static_cast<ssize_t>(sizeof program)) {
            // Read at once: a program that ended already has no start time
            // and so counts as not alive.
            const StatFields stat = readStat("/proc/" + std::to_string(program));
            *started = ProcessId{static_cast<int>(program), stat.read ? stat.startTime : 0};
        }
        return StartResult::Started;
    }
    if (n == static_cast<ssize_t>(sizeof err) && (err == EACCES || err == EPERM))
        return StartResult::PermissionDenied;
    return StartResult::Failed;
}

} // namespace platform
