#include "platform/process.h"

#include "platform/files.h"

#include <algorithm>
#include <cctype>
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
const size_t kMaxCommNameBytes = 15;      // the kernel keeps this much of an executed file's name

// Where a shell keeps the script it runs: above the descriptors it leaves to
// the script's redirections (the lowest free one from 10), or as high as it
// goes (the highest free one below 256), or, with those taken by what it
// inherited, just above or below them (the lowest free one).
const int kFirstShellDescriptor = 10;
const int kShellDescriptorLimit = 256;
const int kPlacesEach = 4; // a few at each, as the shell's own later descriptors take the next ones
// Descriptors of one process read beyond those places, where its script may
// sit in a gap among descriptors it inherited.
const size_t kMaxLooseDescriptors = 1024;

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
    std::string name; // the executed file's name as the kernel keeps it (cut), unless the process renamed itself
    char state = 0;
    unsigned long long startTime = 0;
};

// The command name in parentheses, which may itself hold ')', blanks and
// line breaks, then the fields: the state is the third, the start time the
// 22nd.
StatFields readStat(const std::string &pidDir)
{
    StatFields out;
    const std::string text = readBounded(pidDir + "/stat", kMaxStatBytes);
    const auto open = text.find('(');
    const auto close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open || close + 2 >= text.size())
        return out;
    out.read = true;
    out.name = text.substr(open + 1, close - open - 1);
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

// The owner of /proc/PID is the process's effective user, also for one that
// is not dumpable (only the files in it are root's then): a cheap first look
// that passes no other user's process.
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

// How a "#!" script runs: the executables its first line names, resolved
// as the kernel reports them, the file names it runs under, and the options
// the line hands its interpreter before the script's path.
struct ScriptRunner {
    std::vector<std::string> executables;
    // "python3": a version manager's shim or any wrapper on PATH execs
    // another file of that name, or of that name with a version
    // ("python3.11"), wherever it lies and whatever PATH we have.
    std::vector<std::string> names;
    std::vector<std::string> options;
};

// The program that "env" runs from the rest of a "#!" line and the words
// after it, which env hands on as options only when it splits the line
// ("-S"); without it the kernel gives env the rest as one argument.
void readEnvLine(const std::string &rest, ScriptRunner *runner)
{
    const std::vector<std::string> args = words(rest);
    bool split = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "-u" || arg == "-C" || arg == "--unset" || arg == "--chdir") {
            ++i;
            continue;
        }
        if (arg.compare(0, 2, "-S") == 0 || arg.compare(0, 14, "--split-string") == 0)
            split = true;
        if (arg[0] == '-' || arg.find('=') != std::string::npos)
            continue;
        const std::string program = onPath(arg);
        if (!program.empty())
            runner->executables.push_back(program);
        runner->names.push_back(fileNameOf(arg));
        if (split)
            runner->options.assign(args.begin() + static_cast<long>(i) + 1, args.end());
        return;
    }
}

// How the "#!" script at `script` runs; empty for a file that is no script.
ScriptRunner runnerOf(const std::string &script)
{
    ScriptRunner runner;
    const std::string head = readBounded(script, kMaxScriptHeadBytes);
    if (head.compare(0, 2, "#!") != 0)
        return runner;
    const std::string line = head.substr(2, head.find('\n') - 2);
    const std::vector<std::string> parts = words(line);
    if (parts.empty())
        return runner;
    const std::string interpreter = resolved(parts[0]);
    if (!interpreter.empty())
        runner.executables.push_back(interpreter);
    const auto restAt = line.find(parts[0]) + parts[0].size();
    if (fileNameOf(parts[0]) == "env") {
        readEnvLine(line.substr(restAt), &runner);
    } else {
        runner.names.push_back(fileNameOf(parts[0]));
        // The kernel hands the rest of the line over as one argument.
        const auto from = line.find_first_not_of(" \t", restAt);
        if (from != std::string::npos)
            runner.options.push_back(line.substr(from, line.find_last_not_of(" \t") + 1 - from));
    }
    return runner;
}

// "python3" is run as "python3", "python3.11" or "python3.11.7".
bool isNamedAs(const std::string &fileName, const std::string &name)
{
    if (name.empty() || fileName.compare(0, name.size(), name) != 0)
        return false;
    const std::string version = fileName.substr(name.size());
    return version.empty() || ((std::isdigit(static_cast<unsigned char>(version[0])) || version[0] == '.') &&
                               version.find_first_not_of("0123456789.") == std::string::npos);
}

bool mayRun(const ScriptRunner &runner, const std::string &exe)
{
    if (std::find(runner.executables.begin(), runner.executables.end(), exe) != runner.executables.end())
        return true;
    const std::string fileName = fileNameOf(exe);
    return std::any_of(runner.names.begin(), runner.names.end(),
                       [&](const std::string &name) { return isNamedAs(fileName, name); });
}

// The words of a process's command line, its program first, as far as the
// bound reaches; a word that the bound cuts off is left out.
std::vector<std::string> commandLineOf(const std::string &pidDir)
{
    const std::string text = readBounded(pidDir + "/cmdline", kMaxCommandLineBytes);
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t end = text.find('\0'); end != std::string::npos; end = text.find('\0', at)) {
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The script a shell was given: its first argument that is neither an option
// nor an option's value ("-o pipefail", "--rcfile FILE"); none after -c or
// -s, with which the shell takes its commands from elsewhere (`elsewhere`
// then says so).
const std::string *shellScriptOf(const std::vector<std::string> &args, bool *elsewhere)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--" || arg == "-")
            return i + 1 < args.size() ? &args[i + 1] : nullptr;
        if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '+'))
            return &arg;
        if (arg[1] == '-') {
            if (arg == "--rcfile" || arg == "--init-file")
                ++i;
            continue;
        }
        if (arg[0] == '-' && arg.find_first_of("cs", 1) != std::string::npos) {
            *elsewhere = true;
            return nullptr;
        }
        i += static_cast<size_t>(std::count(arg.begin(), arg.end(), 'o') + std::count(arg.begin(), arg.end(), 'O'));
    }
    return nullptr;
}

// Whether a relative path ("../app/bin/prog", "bin/prog") may lead to target
// from a folder we cannot read: the part after its leading "./" and "../"
// ends target's path with at least one folder of it. A bare name ("./prog")
// would be any folder's program of that name.
bool mayLeadTo(const std::string &relative, const std::string &target)
{
    std::string rest = relative;
    while (rest.compare(0, 2, "./") == 0 || rest.compare(0, 3, "../") == 0)
        rest.erase(0, rest[1] == '/' ? 2 : 3);
    if (rest.find('/') == std::string::npos || rest.find("//") != std::string::npos ||
        ("/" + rest + "/").find("/./") != std::string::npos || ("/" + rest + "/").find("/../") != std::string::npos)
        return false;
    return target.size() > rest.size() && target.compare(target.size() - rest.size(), rest.size(), rest) == 0 &&
           target[target.size() - rest.size() - 1] == '/';
}

// The process's first descriptor numbered `from` or above (-1 for none),
// with its descriptor folder open as fds: the folder lists the descriptors
// in order from any place on (its first two places are "." and "..").
long firstDescriptorFrom(int fds, long from)
{
    alignas(8) char entries[64]; // room for an entry or two, so the kernel lists no more
    if (::lseek(fds, from + 2, SEEK_SET) != from + 2 || ::syscall(SYS_getdents64, fds, entries, sizeof entries) <= 0)
        return -1;
    return std::strtol(reinterpret_cast<const struct dirent64 *>(entries)->d_name, nullptr, 10);
}

// The process's highest descriptor (-1 for none): from the count of its
// descriptors (the folder's size, where the kernel counts them), which the
// highest cannot lie below, by growing steps and then halving them, a few
// dozen steps at most however many descriptors it has.
long highestDescriptor(int fds)
{
    struct stat folder {};
    const long count = ::fstat(fds, &folder) == 0 ? static_cast<long>(folder.st_size) : 0;
    long low = firstDescriptorFrom(fds, count > 0 ? count - 1 : 0);
    if (low < 0 && count > 1)
        low = firstDescriptorFrom(fds, 0); // some closed meanwhile
    if (low < 0)
        return -1;
    long step = 1;
    for (long next = firstDescriptorFrom(fds, low + step); next >= 0 && step < (1L << 30);
         next = firstDescriptorFrom(fds, low + step)) {
        low = next;
        step *= 2;
    }
    // None from low + step on.
    for (long high = low + step; high - low > 1;) {
        const long next = firstDescriptorFrom(fds, low + (high - low) / 2);
        if (next >= 0 && next < high)
            low = next;
        else
            high = low + (high - low) / 2;
    }
    return low;
}

// The number of the process's descriptors numbered from `from` up to but
// not including `below`, with its descriptor folder open as fds; stops
// counting at `below`.
long countDescriptors(int fds, long from, long below)
{
    alignas(8) char entries[512];
    long count = 0;
    if (::lseek(fds, from + 2, SEEK_SET) != from + 2)
        return 0;
    for (ssize_t got; (got = ::syscall(SYS_getdents64, fds, entries, sizeof entries)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto *entry = reinterpret_cast<const struct dirent64 *>(entries + at);
            at += entry->d_reclen;
            if (std::strtol(entry->d_name, nullptr, 10) >= below)
                return count;
            ++count;
        }
    }
    return count;
}

// Whether the process's descriptor `place` is open for reading only and kept
// from the programs it starts, as a shell opens the script it reads (and
// the copies it keeps of descriptors it redirects for a while); `below`
// counts when it is not kept: opened when every descriptor from 3 up to it
// was taken, as a shell that inherited that many keeps its script.
bool readOnlyAndKept(const std::string &pidDir, int fds, long place)
{
    const std::string info = readBounded(pidDir + "/fdinfo/" + std::to_string(place), 256);
    const auto line = info.find("flags:");
    if (line == std::string::npos)
        return false;
    const unsigned long flags = std::strtoul(info.c_str() + line + 6, nullptr, 8);
    return (flags & O_ACCMODE) == O_RDONLY &&
           ((flags & O_CLOEXEC) != 0 || countDescriptors(fds, STDERR_FILENO + 1, place) == place - 3);
}

// "a//x", "./a/./x" and "b/../a/x" as "a/x": a relative name without its
// empty, "." and ".." parts, as far as they can be told without its folder.
std::string plainRelative(const std::string &relative)
{
    std::vector<std::string> parts;
    std::istringstream in(relative);
    std::string part;
    while (std::getline(in, part, '/')) {
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
    }
    std::string out;
    for (const std::string &p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

// What the descriptor `place` of the process (its descriptor folder open as
// fds) holds, for a shell given its script by a relative name whose plain
// form is `name`: the script as the shell's own (through the script's own
// path: another link of the same file is another program), another file
// the name may lead to, or neither.
enum class Holds { Nothing, TheScript, ANamesake };

Holds holdsAt(const std::string &pidDir, int fds, long place, const std::string &script, const struct stat &file,
              const std::string &name)
{
    const std::string entry = std::to_string(place);
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(fds, entry.c_str(), &link[0], link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size())
        return Holds::Nothing;
    link.resize(static_cast<size_t>(n));
    struct stat st {};
    if (link == script)
        return ::fstatat(fds, entry.c_str(), &st, 0) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino &&
                       readOnlyAndKept(pidDir, fds, place)
                   ? Holds::TheScript
                   : Holds::Nothing;
    const bool named = !name.empty() && link.size() > name.size() &&
                       link.compare(link.size() - name.size(), name.size(), name) == 0 &&
                       link[link.size() - name.size() - 1] == '/';
    return named ? Holds::ANamesake : Holds::Nothing;
}

// Whether the shell in pidDir, given its script by the relative name
// `relative`, which need not lead anywhere from the folder it is in now,
// holds the script as its own on a descriptor above the standard ones: in
// one of the few places a shell keeps its script, or, where its descriptors
// leave gaps among those it inherited, wherever else its first descriptors
// lie. It does not when it also keeps another file of that name as a script
// (it runs that one, and reads ours as data); files it writes, a log or a
// lock of the script's name, are never its script. Each process is read up
// to its own bound, so one that holds thousands never hides another.
bool readsAsItsScript(const std::string &pidDir, const std::string &script, const std::string &relative)
{
    struct stat file {};
    if (::stat(script.c_str(), &file) != 0)
        return false;
    const int fds = ::open((pidDir + "/fd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fds < 0)
        return false;
    const std::string name = plainRelative(relative);
    const long top = highestDescriptor(fds);
    const long bottom = firstDescriptorFrom(fds, STDERR_FILENO + 1);
    std::vector<long> places;
    for (int i = 0; i < kPlacesEach; ++i) {
        places.push_back(kFirstShellDescriptor + i);
        places.push_back(kShellDescriptorLimit - 1 - i);
        places.push_back(top - i);
        places.push_back(bottom + i);
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    bool ours = false;
    std::vector<long> namesakes;
    const auto look = [&](long place) {
        const Holds holds = holdsAt(pidDir, fds, place, script, file, name);
        ours = ours || holds == Holds::TheScript;
        if (holds == Holds::ANamesake)
            namesakes.push_back(place);
    };
    for (const long place : places) {
        if (place > STDERR_FILENO && place <= top)
            look(place);
    }
    // Gaps between its lowest and highest descriptor above the standard
    // ones: the rest of them, in the order the folder lists them, as far as
    // this process's bound reaches. Without gaps its script is at a place.
    struct stat folder {};
    const bool counted = ::fstat(fds, &folder) == 0 && folder.st_size > 0;
    const bool gaps =
        bottom >= 0 && (!counted || static_cast<long>(folder.st_size) - countDescriptors(fds, 0, STDERR_FILENO + 1) <
                                        top - bottom + 1);
    if (!ours && gaps && ::lseek(fds, bottom + 2, SEEK_SET) >= 0) {
        alignas(8) char entries[4096];
        std::vector<long> loose;
        size_t budget = kMaxLooseDescriptors;
        for (ssize_t got; budget > 0 && (got = ::syscall(SYS_getdents64, fds, entries, sizeof entries)) > 0;) {
            for (ssize_t at = 0; at < got && budget > 0; --budget) {
                const auto *entry = reinterpret_cast<const struct dirent64 *>(entries + at);
                at += entry->d_reclen;
                const long place = std::strtol(entry->d_name, nullptr, 10);
                if (!std::binary_search(places.begin(), places.end(), place))
                    loose.push_back(place);
            }
        }
        // Read once the listing is done: a look moves the folder's offset.
        for (size_t i = 0; i < loose.size() && !ours; ++i)
            look(loose[i]);
    }
    const bool another = ours && std::any_of(namesakes.begin(), namesakes.end(),
                                             [&](long place) { return readOnlyAndKept(pidDir, fds, place); });
    ::close(fds);
    return ours && !another;
}

// Whether the process in pidDir, one that may run the script, runs it: its
// first argument after its options names it ("/bin/sh -e /opt/a/run.sh",
// "python3 run.sh" in /opt/a), the options the script's first line hands
// over skipped as a whole ("bash -e -o pipefail run.sh"); never when -c or -s
// make it take its commands from elsewhere. A relative name that no longer
// leads there (the script changed folder), however it is spelled, still
// counts when the shell holds the script as its own.
bool runsScript(const std::string &pidDir, const std::string &script, const ScriptRunner &runner)
{
    std::vector<std::string> args = commandLineOf(pidDir);
    if (args.empty())
        return false;
    args.erase(args.begin());
    const auto named = [&](size_t from) -> const std::string * {
        for (size_t i = from; i < args.size(); ++i) {
            if (args[i] == "--rcfile" || args[i] == "--init-file")
                ++i; // a file it reads before its commands
            else if (!args[i].empty() && args[i][0] != '-')
                return &args[i];
        }
        return nullptr;
    };
    const auto leadsTo = [&](const std::string *arg) {
        return arg && resolved((*arg)[0] == '/' ? *arg : pidDir + "/cwd/" + *arg) == script;
    };
    const bool lineOptionsFirst = !runner.options.empty() && args.size() > runner.options.size() &&
                                  std::equal(runner.options.begin(), runner.options.end(), args.begin());
    if (lineOptionsFirst && leadsTo(named(runner.options.size())))
        return true;
    bool elsewhere = false;
    const std::string *given = shellScriptOf(args, &elsewhere);
    if (elsewhere)
        return false;
    if (leadsTo(named(0)) || leadsTo(given))
        return true;
    if (!given || given->empty())
        return false;
    // A full path does not depend on the folder the shell is in.
    if ((*given)[0] == '/')
        return false;
    return readsAsItsScript(pidDir, script, *given);
}

// Whether a process of ours whose executable we may not read (it made itself
// not dumpable, or runs with file capabilities) runs target, from what it
// still shows: the program its command line names leads to target (a bare
// name through our PATH, a relative one as far as its folders can be told
// without its working folder), and the name the kernel kept of the file it
// executed is that program's.
bool showsAsRunning(const std::string &pidDir, const std::string &target, uid_t self)
{
    if (!runsAs(pidDir, self))
        return false;
    const StatFields stat = readStat(pidDir);
    if (!stat.read || stat.state == 'Z')
        return false;
    const std::vector<std::string> words = commandLineOf(pidDir);
    if (words.empty() || words[0].empty() || stat.name != fileNameOf(words[0]).substr(0, kMaxCommNameBytes))
        return false;
    const std::string &program = words[0];
    if (program[0] == '/' || program.find('/') == std::string::npos)
        return onPath(program) == target;
    return mayLeadTo(program, target);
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
    const ScriptRunner runner = runnerOf(target);
    const uid_t self = ::geteuid();
    bool found = false;
    forEachProcessDir([&](const std::string &dir, long) {
        // Another user's process is never ours, whatever it names: nothing
        // else of it is read.
        if (!folderOwnedBy(dir, self))
            return true;
        errno = 0;
        const std::string exe = readExecutableLink(dir + "/exe");
        const int error = errno; // the failed readlink's (freeing memory keeps errno)
        if (exe.empty()) {
            // Refused, not gone: a process of ours that hides its executable.
            if (error == EACCES || error == EPERM)
                found = showsAsRunning(dir, target, self);
            return !found;
        }
        if (exe != target && !mayRun(runner, exe))
            return true;
        if (!runsAs(dir, self) || isZombie(dir))
            return true;
        found = exe == target || runsScript(dir, target, runner);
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
