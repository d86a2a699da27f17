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
const size_t kMaxStatBytes = 4096;         // numbers and a name of at most 64 bytes
const size_t kMaxStatusBytes = 4096;       // "Uid:" comes within the first dozen lines
const size_t kMaxCommandLineBytes = 8192;  // the interpreter, its options and a script's path
const size_t kMaxScriptHeadBytes = 256;    // as much of a "#!" line as the kernel takes
const size_t kMaxCommNameBytes = 15;       // the kernel keeps this much of an executed file's name
const size_t kMaxEnvironmentBytes = 65536; // PWD comes with a shell's variables

// Where a shell keeps the script it runs, looked at first so that a shell's
// own script, or another it runs, is found in a few steps: above the
// descriptors it leaves to the script's redirections (the lowest free one
// from 10), or as high as it goes (the highest free one below 256), or,
// with those taken by what it inherited, just above or below them.
const int kFirstShellDescriptor = 10;
const int kShellDescriptorLimit = 256;
const int kPlacesEach = 4; // a few at each, as the shell's own later descriptors take the next ones
// A process with no more descriptors than this (the kernel counts them) is
// read in order without looking for those places first.
const long kFewDescriptors = 32;
// Descriptors of one process read at most, those places included: its
// script may sit anywhere among descriptors it inherited.
const size_t kMaxDescriptorsEach = 1100;

// At most maxBytes of a file; what could be read when it fails midway.
// Read a page at a time, so a short file costs no more than its size
// however large the bound (an environment's is 64 KiB).
std::string readBounded(const std::string &path, size_t maxBytes)
{
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return out;
    char page[4096];
    while (out.size() < maxBytes) {
        const ssize_t n = ::read(fd, page, std::min(sizeof page, maxBytes - out.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(page, static_cast<size_t>(n));
    }
    ::close(fd);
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

// "python3" is run as "python3", "python3.11" or "python3.11.7".
bool isNamedAs(const std::string &fileName, const std::string &name)
{
    if (name.empty() || fileName.compare(0, name.size(), name) != 0)
        return false;
    const std::string version = fileName.substr(name.size());
    return version.empty() || ((std::isdigit(static_cast<unsigned char>(version[0])) || version[0] == '.') &&
                               version.find_first_not_of("0123456789.") == std::string::npos);
}

// How an interpreter reads its command line: which of its arguments is the
// script it runs, if any.
enum class Grammar { Shell, Python, Perl, Other };

Grammar grammarOf(const std::string &program)
{
    for (const char *shell :
         {"sh", "bash", "rbash", "dash", "ash", "hush", "zsh", "ksh", "ksh93", "mksh", "lksh", "pdksh", "yash"}) {
        if (isNamedAs(program, shell))
            return Grammar::Shell;
    }
    if (isNamedAs(program, "python") || isNamedAs(program, "python3") || isNamedAs(program, "python2"))
        return Grammar::Python;
    if (isNamedAs(program, "perl"))
        return Grammar::Perl;
    return Grammar::Other;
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
    // Any interpreter of this family runs the script alike: a "#!/bin/sh"
    // script run by bash, a "#!/bin/bash" one by sh, a python3 script by
    // python.
    Grammar family = Grammar::Other;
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
    for (const std::string &name : runner.names) {
        // "#!/usr/bin/busybox sh": the applet is the line's first option.
        const std::string program =
            name == "busybox" && !runner.options.empty() ? words(runner.options[0]).front() : name;
        if (grammarOf(program) != Grammar::Other)
            runner.family = grammarOf(program);
    }
    return runner;
}

// Whether exe is the interpreter the script's first line names.
bool isNamedBy(const ScriptRunner &runner, const std::string &exe)
{
    if (std::find(runner.executables.begin(), runner.executables.end(), exe) != runner.executables.end())
        return true;
    const std::string fileName = fileNameOf(exe);
    return std::any_of(runner.names.begin(), runner.names.end(),
                       [&](const std::string &name) { return isNamedAs(fileName, name); });
}

// Whether exe may run the script: the interpreter its first line names or
// another of the same family (busybox as the shell applet it may run).
bool mayRun(const ScriptRunner &runner, const std::string &exe)
{
    if (isNamedBy(runner, exe))
        return true;
    const std::string fileName = fileNameOf(exe);
    return runner.family != Grammar::Other &&
           (grammarOf(fileName) == runner.family || (runner.family == Grammar::Shell && fileName == "busybox"));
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

// The word after args[i], if any.
const std::string *nextOf(const std::vector<std::string> &args, size_t i)
{
    return i + 1 < args.size() ? &args[i + 1] : nullptr;
}

// A shell's script: its first argument that is no option nor an option's
// value ("-o pipefail", "+O extglob", "--rcfile FILE"); none with -c or -s
// (commands from a string or standard input), nor without any argument.
// Letters of one option word are read one by one ("-ec", "-xo pipefail").
const std::string *shellScriptOf(const std::vector<std::string> &args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--" || arg == "-")
            return nextOf(args, i);
        if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '+'))
            return &arg;
        if (arg.compare(0, 2, "--") == 0) {
            if (arg == "--rcfile" || arg == "--init-file" || arg == "--emulate")
                ++i;
            continue;
        }
        size_t values = 0;
        for (size_t at = 1; at < arg.size(); ++at) {
            if (arg[0] == '-' && (arg[at] == 'c' || arg[at] == 's'))
                return nullptr;
            if (arg[at] == 'o' || arg[at] == 'O')
                ++values;
        }
        i += values;
    }
    return nullptr;
}

// Python's script: none with -c, -m or "-" (a command, a module, standard
// input); -W and -X take a value, in the word or the next one; every other
// letter is a flag ("-Es", "-I -s").
const std::string *pythonScriptOf(const std::vector<std::string> &args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "-")
            return nullptr;
        if (arg == "--")
            return nextOf(args, i);
        if (arg.size() < 2 || arg[0] != '-')
            return &arg;
        if (arg.compare(0, 2, "--") == 0) {
            if (arg == "--check-hash-based-pycs")
                ++i;
            continue;
        }
        for (size_t at = 1; at < arg.size(); ++at) {
            if (arg[at] == 'c' || arg[at] == 'm')
                return nullptr;
            if (arg[at] == 'W' || arg[at] == 'X') {
                i += at + 1 == arg.size() ? 1 : 0;
                break;
            }
        }
    }
    return nullptr;
}

// Perl's script: none with -e or -E (the program on the command line) or
// "-"; -M, -m, -I, -x, -i, -d, -D, -C, -F and -V carry their value in the
// rest of the word (-I also in the next word), -l and -0 take the digits
// after them; every other letter is a flag ("-Mstrict", "-wl").
const std::string *perlScriptOf(const std::vector<std::string> &args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "-")
            return nullptr;
        if (arg == "--")
            return nextOf(args, i);
        if (arg.size() < 2 || arg[0] != '-')
            return &arg;
        for (size_t at = 1; at < arg.size(); ++at) {
            const char letter = arg[at];
            if (letter == 'e' || letter == 'E')
                return nullptr;
            if (std::string("MmIxidDCFV").find(letter) != std::string::npos) {
                i += letter == 'I' && at + 1 == arg.size() ? 1 : 0;
                break;
            }
            if (letter == 'l' || letter == '0') {
                const char *digits = letter == 'l' ? "01234567" : "0123456789abcdefABCDEFxX";
                const auto end = arg.find_first_not_of(digits, at + 1);
                if (end == std::string::npos)
                    break;
                at = end - 1;
            }
        }
    }
    return nullptr;
}

// Any other program: its first word that is no option.
const std::string *firstWordOf(const std::vector<std::string> &args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--")
            return nextOf(args, i);
        if (args[i].empty() || args[i][0] != '-')
            return &args[i];
    }
    return nullptr;
}

const std::string *scriptOf(Grammar grammar, const std::vector<std::string> &args)
{
    switch (grammar) {
    case Grammar::Shell:
        return shellScriptOf(args);
    case Grammar::Python:
        return pythonScriptOf(args);
    case Grammar::Perl:
        return perlScriptOf(args);
    case Grammar::Other:
        break;
    }
    return firstWordOf(args);
}

struct ScriptArgument {
    Grammar grammar = Grammar::Other; // of the program as it runs (a multi-call program's applet)
    std::string given;                // empty for none
};

// The script argument of an interpreter run as `program` with the command
// line `words` (its own name first), as its own grammar reads them: a
// multi-call program ("busybox sh x") by the applet it runs, the options the
// script's first line hands over skipped as a whole first, as the kernel
// passes them in one word ("#!/bin/bash -e -o pipefail").
ScriptArgument scriptArgumentOf(const std::string &program, const std::vector<std::string> &words,
                                const ScriptRunner &runner)
{
    if (words.empty())
        return {};
    std::string name = fileNameOf(program);
    size_t from = 1;
    if (name == "busybox") {
        name = fileNameOf(words[0]);
        if (name == "busybox" && words.size() > 1)
            name = words[from++];
    }
    std::vector<std::string> args(words.begin() + static_cast<long>(from), words.end());
    if (!runner.options.empty() && args.size() > runner.options.size() &&
        std::equal(runner.options.begin(), runner.options.end(), args.begin()))
        args.erase(args.begin(), args.begin() + static_cast<long>(runner.options.size()));
    const Grammar grammar = grammarOf(name);
    const std::string *given = scriptOf(grammar, args);
    return {grammar, given ? *given : std::string()};
}

// Whether a relative name can name target: its last part is target's name,
// or it leads to target from one of target's folders ("./link" beside it,
// "la/run" through a link to its folder).
bool mayName(const std::string &given, const std::string &target)
{
    if (fileNameOf(plainRelative(given)) == fileNameOf(target))
        return true;
    if (given.empty() || given[0] == '/')
        return false;
    for (std::string folder = folderOf(target); !folder.empty(); folder = folderOf(folder)) {
        if (resolved(folder + "/" + given) == target)
            return true;
        if (folder == "/")
            break;
    }
    return false;
}

// Whether the process's descriptor `entry` is open for reading only: a file
// it writes is never its script.
bool readOnly(const std::string &pidDir, const std::string &entry)
{
    const std::string info = readBounded(pidDir + "/fdinfo/" + entry, 256);
    const auto line = info.find("flags:");
    return line != std::string::npos &&
           (std::strtoul(info.c_str() + line + 6, nullptr, 8) & O_ACCMODE) == static_cast<unsigned long>(O_RDONLY);
}

enum class Holds { Nothing, TheScript, ANamesake };

// What a shell may hold as its own script besides ours: files of the script
// argument's last part `name`, and the files its argument leads to from the
// folder it is in and from the one its environment says it started in.
struct OwnScripts {
    std::string name;
    std::vector<std::string> paths;
};

// What the descriptor `place` of the process holds: the script through its
// own path (or the path it had before it was saved over by a rename: shown
// as deleted) for reading, another file that may be its own script (see
// OwnScripts) for reading, or neither. Through another link the script is
// another folder's program.
Holds holdsAt(const std::string &pidDir, int fds, long place, const std::string &script, const struct stat &file,
              const OwnScripts &own)
{
    const std::string entry = std::to_string(place);
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(fds, entry.c_str(), &link[0], link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size())
        return Holds::Nothing;
    link.resize(static_cast<size_t>(n));
    static const std::string deleted = " (deleted)";
    struct stat st {};
    if (link == script) {
        if (::fstatat(fds, entry.c_str(), &st, 0) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino &&
            readOnly(pidDir, entry))
            return Holds::TheScript;
        // A namesake's check below would take the script for another file.
        return Holds::Nothing;
    }
    if (link.size() == script.size() + deleted.size() && link.compare(0, script.size(), script) == 0 &&
        link.compare(script.size(), deleted.size(), deleted) == 0)
        return readOnly(pidDir, entry) ? Holds::TheScript : Holds::Nothing;
    if (link.size() > deleted.size() && link.compare(link.size() - deleted.size(), deleted.size(), deleted) == 0)
        link.resize(link.size() - deleted.size());
    if (link.empty() || link[0] != '/' ||
        (fileNameOf(link) != own.name && std::find(own.paths.begin(), own.paths.end(), link) == own.paths.end()))
        return Holds::Nothing;
    return readOnly(pidDir, entry) ? Holds::ANamesake : Holds::Nothing;
}

// Whether the process in pidDir holds the script open for reading on any
// descriptor (TheScript), or another file that may be its own script
// (ANamesake: one it runs, while it may read ours). The places where
// interpreters keep a script are looked at first (the lowest free
// descriptor from 10, the highest below 256, the ends of its table), then
// the rest in order, up to a bound for each process, so one that holds
// thousands never hides another. A process whose descriptors we may not
// read counts: what cannot be told must not start a second copy.
Holds holdsAsItsScript(const std::string &pidDir, const std::string &script, const OwnScripts &own)
{
    struct stat file {};
    if (::stat(script.c_str(), &file) != 0)
        return Holds::Nothing;
    const int fds = ::open((pidDir + "/fd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fds < 0)
        return errno == EACCES || errno == EPERM ? Holds::TheScript : Holds::Nothing;
    // A table of a few descriptors is read in order at once: finding its
    // ends would cost more than it saves.
    struct stat folder {};
    const bool few = ::fstat(fds, &folder) == 0 && folder.st_size > 0 && folder.st_size <= kFewDescriptors;
    const long top = few ? -1 : highestDescriptor(fds);
    const long bottom = few ? STDERR_FILENO + 1 : firstDescriptorFrom(fds, STDERR_FILENO + 1);
    std::vector<long> places;
    for (int i = 0; i < kPlacesEach && !few; ++i) {
        places.push_back(kFirstShellDescriptor + i);
        places.push_back(kShellDescriptorLimit - 1 - i);
        places.push_back(top - i);
        places.push_back(bottom + i);
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    bool ours = false;
    bool namesake = false;
    size_t budget = kMaxDescriptorsEach;
    const auto look = [&](long place) {
        const Holds holds = holdsAt(pidDir, fds, place, script, file, own);
        ours = ours || holds == Holds::TheScript;
        namesake = namesake || holds == Holds::ANamesake;
        --budget;
    };
    for (const long place : places) {
        if (place > STDERR_FILENO && place <= top && !namesake)
            look(place);
    }
    // The rest in order, a listing's chunk at a time, until another file of
    // the name shows or the bound is reached.
    if (!namesake && bottom >= 0 && ::lseek(fds, bottom + 2, SEEK_SET) >= 0) {
        alignas(8) char entries[4096];
        for (ssize_t got;
             budget > 0 && !namesake && (got = ::syscall(SYS_getdents64, fds, entries, sizeof entries)) > 0;) {
            for (ssize_t at = 0; at < got && budget > 0 && !namesake;) {
                const auto *entry = reinterpret_cast<const struct dirent64 *>(entries + at);
                at += entry->d_reclen;
                const long place = std::strtol(entry->d_name, nullptr, 10);
                if (!std::binary_search(places.begin(), places.end(), place))
                    look(place);
            }
        }
    }
    ::close(fds);
    return namesake ? Holds::ANamesake : ours ? Holds::TheScript : Holds::Nothing;
}

// The folder a process was started in as its environment says (PWD, which
// a shell sets), read up to a bound; empty when not told. A launcher that
// changes a process's folder (a "cwd" option, "env -C", "find -execdir")
// leaves its own there.
std::string startFolderOf(const std::string &pidDir)
{
    const std::string env = readBounded(pidDir + "/environ", kMaxEnvironmentBytes);
    for (size_t at = 0; at < env.size();) {
        const size_t end = std::min(env.find('\0', at), env.size());
        if (env.compare(at, 4, "PWD=") == 0 && end > at + 4 && env[at + 4] == '/')
            return env.substr(at + 4, end - at - 4);
        at = end + 1;
    }
    return {};
}

// Whether `given`, the script argument of a process whose interpreter reads
// by `grammar`, is the script. It is when it leads there from the folder the
// process is in. Otherwise:
// - a shell holds the script it runs open for as long as it runs, so what
//   it holds decides: not a file its argument leads to from where it is now
//   or from where its environment says it started, nor another file of that
//   name (each its own script, while it may read ours); the script itself,
//   when its argument has the script's name or leads nowhere now. An
//   argument of another name than the script's names it only through a
//   link (run by that name, then another folder): where it leads from the
//   folder the shell started in tells first, where that leads anywhere;
// - python, perl and the like read their script and close it: the file their
//   argument leads to from where they are names their program, then the one
//   it leads to from where they started; only where both lead nowhere does
//   holding the script, with an argument that may name it, tell.
// Either way, where nothing else tells, the folder it started in leading to
// the script does. These are asked cheapest first: the walk over a process's
// descriptors comes last.
bool namesScript(const std::string &pidDir, const std::string &script, const std::string &given, Grammar grammar)
{
    struct stat file {};
    if (given.empty() || ::stat(script.c_str(), &file) != 0)
        return false;
    // Where a path leads, asked by one stat: nowhere, to the script (by
    // inode, then by its path, as a hard link elsewhere is another folder's
    // program), or to another file.
    enum class Leads { Nowhere, ToTheScript, Elsewhere };
    const auto leadsOf = [&](const std::string &path) {
        struct stat st {};
        if (path.empty() || ::stat(path.c_str(), &st) != 0)
            return Leads::Nowhere;
        return st.st_dev == file.st_dev && st.st_ino == file.st_ino && resolved(path) == script ? Leads::ToTheScript
                                                                                                : Leads::Elsewhere;
    };
    const bool relative = given[0] != '/';
    const std::string here = relative ? pidDir + "/cwd/" + given : given;
    const Leads fromHere = leadsOf(here);
    if (fromHere == Leads::ToTheScript)
        return true;
    std::string started;
    const auto fromStart = [&] {
        const std::string folder = relative ? startFolderOf(pidDir) : std::string();
        started = folder.empty() ? std::string() : folder + "/" + given;
        return leadsOf(started);
    };
    const OwnScripts namesakes{fileNameOf(plainRelative(given)), {}};
    if (grammar != Grammar::Shell) {
        if (fromHere == Leads::Elsewhere)
            return false;
        const Leads leads = fromStart();
        if (leads != Leads::Nowhere)
            return leads == Leads::ToTheScript;
        return mayName(given, script) && holdsAsItsScript(pidDir, script, namesakes) == Holds::TheScript;
    }
    // An argument of another last part than the script's name names the
    // script only through a link: from where it is, or else from the folder
    // it started in, where that leads anywhere.
    const bool sameName = namesakes.name == fileNameOf(script);
    if (fromHere == Leads::Elsewhere && !sameName)
        return false;
    const Leads leads = fromStart();
    if (!sameName && leads != Leads::Nowhere)
        return leads == Leads::ToTheScript;
    OwnScripts own = namesakes;
    if (fromHere == Leads::Elsewhere)
        own.paths.push_back(resolved(here));
    if (leads == Leads::Elsewhere)
        own.paths.push_back(resolved(started));
    const Holds holds = holdsAsItsScript(pidDir, script, own);
    if (holds != Holds::Nothing)
        return holds == Holds::TheScript;
    return leads == Leads::ToTheScript;
}

// Whether the process in pidDir, an interpreter that may run the script,
// runs it: the argument its own grammar takes for its script names it, and
// it runs as an interpreter of the script's family (a shell, not a
// multi-call program's "tail").
bool runsScript(const std::string &pidDir, const std::string &exe, const std::string &script,
                const ScriptRunner &runner)
{
    const ScriptArgument argument = scriptArgumentOf(exe, commandLineOf(pidDir), runner);
    if (runner.family != Grammar::Other && argument.grammar != runner.family)
        return false;
    return namesScript(pidDir, script, argument.given, argument.grammar);
}

// Whether a process of ours whose executable, folder and descriptors we may
// not read (it made itself not dumpable, or runs with file capabilities)
// runs target, from what it still shows: the name the kernel kept of the
// file it executed is its command line's program's, and that program is
// target (an absolute name, a bare one through our PATH, a relative one
// whose folders end target's path or that is target's name alone, as
// "./prog" or "nohup ./prog" start it: its folder cannot tell). An
// interpreter of a script runs it when its script argument is the script's
// path or name.
bool showsAsRunning(const std::string &pidDir, const std::string &target, const ScriptRunner &runner, uid_t self)
{
    if (!runsAs(pidDir, self))
        return false;
    const StatFields stat = readStat(pidDir);
    if (!stat.read || stat.state == 'Z')
        return false;
    const std::vector<std::string> words = commandLineOf(pidDir);
    if (words.empty() || words[0].empty() || stat.name != fileNameOf(words[0]).substr(0, kMaxCommNameBytes))
        return false;
    const std::string program = words[0];
    const bool bare = program.find('/') == std::string::npos;
    if (program[0] == '/' || bare) {
        const std::string found = onPath(program);
        if (found == target)
            return true;
        const std::string exe = found.empty() ? program : found;
        if (!mayRun(runner, exe))
            return false;
        const ScriptArgument argument = scriptArgumentOf(exe, words, runner);
        const std::string &given = argument.given;
        if (given.empty() || (runner.family != Grammar::Other && argument.grammar != runner.family))
            return false;
        return given[0] == '/' ? resolved(given) == target : mayName(given, target);
    }
    std::string rest = program;
    while (rest.compare(0, 2, "./") == 0 || rest.compare(0, 3, "../") == 0)
        rest.erase(0, rest[1] == '/' ? 2 : 3);
    if (rest == fileNameOf(target))
        return true;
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
                found = showsAsRunning(dir, target, runner, self);
            return !found;
        }
        if (exe != target && !mayRun(runner, exe))
            return true;
        if (!runsAs(dir, self))
            return true;
        // A zombie shows no command line, so it runs no script either.
        found = exe == target ? !isZombie(dir) : runsScript(dir, exe, target, runner);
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
