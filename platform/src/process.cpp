#include "platform/process.h"

#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <linux/close_range.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace platform {

namespace {

// Files of other processes are read only up to these bounds: a process
// chooses its own command line, and a long one must not slow every check.
const size_t kMaxStatBytes = 4096;        // numbers and a name of at most 64 bytes
const size_t kMaxStatusBytes = 4096;      // "Uid:" comes within the first dozen lines
const size_t kMaxCommandLineBytes = 8192; // the interpreter, its options and a script's path
const size_t kMaxScriptHeadBytes = 256;   // as much of a "#!" line as the kernel takes

// At most maxBytes of a file; what could be read when it fails midway.
std::string readBounded(const std::string &path, size_t maxBytes)
{
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return out;
    out.resize(maxBytes);
    size_t got = 0;
    while (got < maxBytes) {
        const ssize_t n = ::read(fd, &out[got], maxBytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(got);
    return out;
}

// Calls visit with each process's /proc folder and pid until it returns false.
void forEachProcessDir(const std::function<bool(const std::string &, long)> &visit)
{
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return;
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        if (!visit(std::string("/proc/") + entry->d_name, pid))
            break;
    }
    ::closedir(proc);
}

struct StatFields {
    bool read = false;
    char state = 0;
    unsigned long long startTime = 0;
};

// The fields after the command name, which may itself hold ')', blanks and
// line breaks: the state is the third field, the start time the 22nd.
StatFields readStat(const std::string &pidDir)
{
    StatFields out;
    const std::string text = readBounded(pidDir + "/stat", kMaxStatBytes);
    const auto close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size())
        return out;
    out.read = true;
    out.state = text[close + 2];
    std::istringstream rest(text.substr(close + 2));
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

// The owner of /proc/PID is the process's effective user, or root for one
// that made itself not dumpable: a cheap first look that passes no other
// user's process to a non-root caller.
bool folderOwnedBy(const std::string &pidDir, uid_t uid)
{
    struct stat st {};
    return ::stat(pidDir.c_str(), &st) == 0 && st.st_uid == uid;
}

// Whether the process runs as uid, real and effective user alike.
bool runsAs(const std::string &pidDir, uid_t uid)
{
    const std::string status = readBounded(pidDir + "/status", kMaxStatusBytes);
    const auto line = status.find("\nUid:");
    if (line == std::string::npos)
        return false;
    std::istringstream ids(status.substr(line + 5, status.find('\n', line + 1) - line - 5));
    unsigned long long real = 0;
    unsigned long long effective = 0;
    return ids >> real >> effective && real == uid && effective == uid;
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

std::vector<std::string> words(const std::string &text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}

// A program name as a started program finds it: on the PATH it inherits
// from us (the system's default path without one).
std::string onPath(const std::string &program)
{
    if (program.find('/') != std::string::npos)
        return resolved(program);
    const char *path = std::getenv("PATH");
    std::istringstream folders(path && *path ? path : "/bin:/usr/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return resolved(candidate);
    }
    return {};
}

// The program that "env" runs from the rest of a "#!" line: the first word
// that is neither an option of env (nor its argument) nor an assignment.
std::string programAfterEnv(const std::string &rest)
{
    const std::vector<std::string> args = words(rest);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "-u" || arg == "-C" || arg == "--unset" || arg == "--chdir") {
            ++i;
            continue;
        }
        if (arg[0] == '-' || arg.find('=') != std::string::npos)
            continue;
        return onPath(arg);
    }
    return {};
}

// The executables that run a "#!" script, resolved as the kernel reports
// them: the interpreter of its first line and, when that is env, the
// program env starts. Empty for a file that is no script.
std::vector<std::string> interpretersOf(const std::string &script)
{
    const std::string head = readBounded(script, kMaxScriptHeadBytes);
    if (head.compare(0, 2, "#!") != 0)
        return {};
    const std::vector<std::string> line = words(head.substr(2, head.find('\n') - 2));
    if (line.empty())
        return {};
    std::vector<std::string> out;
    const std::string interpreter = resolved(line[0]);
    if (!interpreter.empty())
        out.push_back(interpreter);
    if (fileNameOf(line[0]) == "env") {
        const auto rest = head.find(line[0]) + line[0].size();
        const std::string program = programAfterEnv(head.substr(rest, head.find('\n') - rest));
        if (!program.empty())
            out.push_back(program);
    }
    return out;
}

// Whether the process in pidDir, an interpreter, runs `script`: its first
// argument after its options names it ("/bin/sh -e /opt/a/run.sh", "python3
// run.sh" in /opt/a). Only the head of the command line is read.
bool runsScript(const std::string &pidDir, const std::string &script)
{
    const std::string args = readBounded(pidDir + "/cmdline", kMaxCommandLineBytes);
    size_t at = args.find('\0'); // after the interpreter itself
    while (at != std::string::npos && at + 1 < args.size()) {
        const size_t end = args.find('\0', at + 1);
        if (end == std::string::npos)
            return false; // cut off by the bound
        const std::string arg = args.substr(at + 1, end - at - 1);
        at = end;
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
    forEachProcessDir([&out](const std::string &dir, long pid) {
        if (::access(dir.c_str(), F_OK) != 0)
            return true;
        ProcessInfo info;
        info.pid = static_cast<int>(pid);
        info.exePath = readExecutableLink(dir + "/exe");
        info.zombie = isZombie(dir);
        out.push_back(std::move(info));
        return true;
    });
    return out;
}

bool isRunningFrom(const std::string &path)
{
    const std::string target = resolved(path);
    if (target.empty())
        return false;
    const std::vector<std::string> interpreters = interpretersOf(target);
    const uid_t self = ::geteuid();
    bool found = false;
    forEachProcessDir([&](const std::string &dir, long) {
        // Another user's process is never ours, whatever it names: nothing
        // else of it is read.
        if (!folderOwnedBy(dir, self))
            return true;
        const std::string exe = readExecutableLink(dir + "/exe");
        const bool interpreter = std::find(interpreters.begin(), interpreters.end(), exe) != interpreters.end();
        if (exe.empty() || (exe != target && !interpreter))
            return true;
        if (!runsAs(dir, self) || isZombie(dir))
            return true;
        found = exe == target || runsScript(dir, target);
        return !found;
    });
    return found;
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
