// Whether a script runs, for every interpreter present, in every form a user
// or a service starts it, each beside the nearest form that must stay
// refused. Only platform::isRunningFrom is used, so the table also runs
// against an earlier library. Every cell of an interpreter starts at once,
// each in a folder of its own, and is checked once all of them run.
#include "TestWait.h"

#include "platform/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

extern char **environ;

namespace {

using testsupport::waitUntil;

enum class Language { Shell, Python, Perl };

struct Interpreter {
    const char *name;
    std::vector<std::string> command; // how it is run: its program and, for busybox, the applet
    Language language;
    const char *extension;
};

// Each one, as its "#!" line names it.
const Interpreter kInterpreters[] = {
    {"bash", {"/bin/bash"}, Language::Shell, ".sh"},
    {"sh", {"/bin/sh"}, Language::Shell, ".sh"},
    {"dash", {"/usr/bin/dash"}, Language::Shell, ".sh"},
    {"zsh", {"/usr/bin/zsh"}, Language::Shell, ".zsh"},
    {"ksh", {"/usr/bin/ksh"}, Language::Shell, ".ksh"},
    {"mksh", {"/usr/bin/mksh"}, Language::Shell, ".mksh"},
    {"busybox", {"/usr/bin/busybox", "sh"}, Language::Shell, ".bb"},
    {"python3", {"/usr/bin/python3"}, Language::Python, ".py"},
    {"perl", {"/usr/bin/perl"}, Language::Perl, ".pl"},
};

enum class Ready {
    Noted,   // the script (or a reader) wrote its pid to its file
    Started, // the interpreter runs with its command line, reading standard input
    Holding, // the program holds the script open
};

// One start form. In `args`: "{S}" is the script's full path, "{name}" its
// name, "{pid}" a file for a reader's pid, "{app}" the script's folder,
// "{dir}" the cell's folder, "{other}" another interpreter of the same
// family (another shell; python under another name);
// `cwd` is a folder of the cell's own ("app" holds the script) or "/".
// Folders of a cell: "copy" holds another file of the script's name,
// "app/w" one below the script's folder, "launch" one that a launcher
// starts from, "empty" none; "bin" holds links of other names: "svc-" to
// the script, "rd-" to a reader, "cp-" to the copy.
struct Cell {
    std::string what;
    bool interpreter;              // args follow the interpreter's command; else args[0] is run itself
    std::vector<std::string> args; //
    std::string cwd;               //
    bool running;
    bool changesFolder = true;    // once started (to "/"), as a service does
    std::string descriptors = {}; // inherited beside the standard ones: "3-20,102-255", "gaps" (1,000 with gaps)
    Ready ready = Ready::Noted;
    bool asNobody = false;
    bool savedByRename = false;           // once it runs
    std::string first = {};               // shell lines before it changes folder
    std::string pwd = {};                 // PWD when it is not cwd, as a launcher that changes folder leaves its own
    std::vector<std::string> before = {}; // a launcher run before the interpreter ("env -C ...")
};

// The cell as started by a launcher that changes its folder and leaves the
// launcher's own PWD (a folder of the cell).
Cell keepingPwd(Cell cell, const std::string &pwd)
{
    cell.pwd = pwd;
    return cell;
}

Cell launchedBy(Cell cell, const std::vector<std::string> &before)
{
    cell.before = before;
    return cell;
}

std::vector<Cell> cellsFor(Language language)
{
    std::vector<Cell> cells = {
        {"absolute, run itself, in its folder", false, {"{S}"}, "app", true, false},
        {"absolute, run itself, elsewhere", false, {"{S}"}, "/", true},
        {"interpreter and absolute path", true, {"{S}"}, "/", true},
        {"./name in its folder", false, {"./{name}"}, "app", true, false},
        {"./name, then another folder", false, {"./{name}"}, "app", true},
        {"interpreter and name", true, {"{name}"}, "app", true, false},
        {"interpreter and name, then another folder", true, {"{name}"}, "app", true},
        {"a//name", true, {"app//{name}"}, ".", true},
        {"./a/./name", true, {"./app/./{name}"}, ".", true},
        {"b/../a/name", true, {"other/../app/{name}"}, ".", true},
        {"through a link to it", true, {"link-{name}"}, "app", true},
        {"through a link to its folder", true, {"la/{name}"}, ".", true},
        {"saved by rename while running", true, {"{name}"}, "app", true, true, {}, Ready::Noted, false, true},
        {"saved by rename, started by its path", true, {"{S}"}, "/", true, true, {}, Ready::Noted, false, true},
        {"inherited 3-20", true, {"{name}"}, "app", true, true, "3-20"},
        {"inherited 3-100 and 102-255", true, {"{name}"}, "app", true, true, "3-100,102-255"},
        {"inherited 3-250 and 252-255", true, {"{name}"}, "app", true, true, "3-250,252-255"},
        {"inherited 10-13 and 15-20", true, {"{name}"}, "app", true, true, "10-13,15-20"},
        {"inherited 3-13 and 15-30", true, {"{name}"}, "app", true, true, "3-13,15-30"},
        {"inherited 1,000 with gaps", true, {"{name}"}, "app", true, true, "gaps"},
        // The nearest refusals.
        {"a reader given its path", true, {"reader{ext}", "{S}", "{pid}"}, "tools", false},
        {"a reader of its name in another folder given its path", true, {"other/{name}", "{S}", "{pid}"}, ".", false},
        {"a hard link run in another folder", true, {"{name}"}, "hl", false},
        {"a hard link run by its path", true, {"hl/{name}"}, ".", false},
        {"another folder's file of its name", true, {"{name}"}, "copy", false},
        {"another folder's file of its name, by its path", true, {"copy/{name}"}, ".", false},
        {"another user's", true, {"{name}"}, "app", false, true, {}, Ready::Noted, true},
        // A link of another name in another folder, run by that name.
        {"a link of another name, by its name, then another folder", true, {"svc-{name}"}, "bin", true},
        {"a link of another name run itself, then another folder", false, {"./svc-{name}"}, "bin", true},
        {"a link of another name to a reader given its path", true, {"rd-{name}", "{S}", "{pid}"}, "bin", false},
        {"a link of another name to another folder's file of its name", true, {"cp-{name}"}, "bin", false},
        // Another program of its name started where a launcher put it, with
        // the PWD of the folder the launcher left (the listed program's own,
        // which starts workers below it).
        keepingPwd({"a worker of its name below its folder", true, {"{name}"}, "app/w", false, false}, "app"),
        keepingPwd({"a worker of its name below, run itself", false, {"./{name}"}, "app/w", false, false}, "app"),
        launchedBy({"env -C to another folder's file of its name", true, {"{name}"}, "app", false, false},
                   {"/usr/bin/env", "-C", "{dir}/copy"}),
    };
    switch (language) {
    case Language::Shell:
        cells.push_back({"-o value and -e", true, {"-o", "noglob", "-e", "{name}"}, "app", true});
        cells.push_back({"+o value", true, {"+o", "noglob", "{name}"}, "app", true});
        cells.push_back({"a cluster -eu", true, {"-eu", "{name}"}, "app", true});
        cells.push_back({"inherited 3-9, then closes one",
                         true,
                         {"{name}"},
                         "app",
                         true,
                         true,
                         "3-9",
                         Ready::Noted,
                         false,
                         false,
                         "exec 5<&-"});
        cells.push_back({"-c sourcing it", true, {"-c", ". ./{name}"}, "app", false});
        cells.push_back({"a cluster with c sourcing it", true, {"-ec", ". ./{name}"}, "app", false});
        cells.push_back({"-s with its path", true, {"-s", "{S}"}, "app", false, false, {}, Ready::Started});
        cells.push_back({"standard input", true, {}, "app", false, false, {}, Ready::Started});
        break;
    case Language::Python:
        cells.push_back({"-s", true, {"-s", "{name}"}, "app", true});
        cells.push_back({"-Es", true, {"-Es", "{name}"}, "app", true});
        cells.push_back({"-I -s and its path", true, {"-I", "-s", "{S}"}, "app", true});
        cells.push_back({"-W value", true, {"-W", "ignore", "{name}"}, "app", true});
        cells.push_back({"-X value and -u", true, {"-X", "utf8", "-u", "{name}"}, "app", true});
        cells.push_back({"-c running it", true, {"-c", "exec(open('{name}').read())"}, "app", false});
        cells.push_back({"-m a reader given its path", true, {"-m", "reader", "{S}", "{pid}"}, "tools", false});
        cells.push_back({"-s -m a reader", true, {"-s", "-m", "reader", "{S}", "{pid}"}, "tools", false});
        cells.push_back({"standard input with its path", true, {"-", "{S}"}, "app", false, false, {}, Ready::Started});
        break;
    case Language::Perl:
        cells.push_back({"-Mstrict", true, {"-Mstrict", "{name}"}, "app", true});
        cells.push_back({"-Mwarnings and its path", true, {"-Mwarnings", "{S}"}, "app", true});
        cells.push_back({"-I folder and its path", true, {"-I/usr/local/lib/site_perl", "{S}"}, "app", true});
        cells.push_back({"-I value word", true, {"-I", "{app}", "{name}"}, "app", true});
        cells.push_back({"a cluster -ws", true, {"-ws", "{name}"}, "app", true});
        cells.push_back({"-e running it", true, {"-e", "do './{name}'"}, "app", false});
        cells.push_back({"-Mstrict -e reading it", true, {"-Mstrict", "-e", "do './{name}'", "{S}"}, "app", false});
        cells.push_back({"standard input with its path", true, {"-", "{S}"}, "app", false, false, {}, Ready::Started});
        break;
    }
    // Another interpreter of its family runs it alike.
    if (language != Language::Perl) {
        cells.push_back({"another of its family and its path", false, {"{other}", "{S}"}, "/", true});
        cells.push_back(
            {"another of its family and its name, then another folder", false, {"{other}", "{name}"}, "app", true});
        cells.push_back(
            {"another of its family, another folder's file of its name", false, {"{other}", "{name}"}, "copy", false});
    }
    switch (language) {
    case Language::Shell:
        // A shell holds its script: launchers that change its folder and
        // leave their own PWD, with or without a file of its name there.
        cells.push_back(
            keepingPwd({"a launcher's PWD with a file of its name", true, {"{name}"}, "app", true}, "launch"));
        cells.push_back(keepingPwd({"a launcher's PWD without one", true, {"{name}"}, "app", true}, "empty"));
        cells.push_back(keepingPwd(
            {"./name with a launcher's PWD with a file of its name", false, {"./{name}"}, "app", true}, "launch"));
        cells.push_back(launchedBy({"env -C from a folder with a file of its name", true, {"{name}"}, "launch", true},
                                   {"/usr/bin/env", "-C", "{app}"}));
        cells.push_back(
            keepingPwd({"a link of another name with a launcher's PWD", true, {"svc-{name}"}, "bin", true}, "empty"));
        cells.push_back(keepingPwd(
            {"a worker of its name below its folder, then another folder", true, {"{name}"}, "app/w", false}, "app"));
        cells.push_back(
            {"busybox sh and its name, then another folder", false, {"/usr/bin/busybox", "sh", "{name}"}, "app", true});
        cells.push_back({"busybox tail holding it",
                         false,
                         {"/usr/bin/busybox", "tail", "-f", "{S}"},
                         "app",
                         false,
                         false,
                         {},
                         Ready::Holding});
        break;
    case Language::Python:
    case Language::Perl:
        // Neither keeps its script open: where it is tells, then its PWD.
        cells.push_back(keepingPwd(
            {"a launcher's PWD with a file of its name, in its folder", true, {"{name}"}, "app", true, false},
            "launch"));
        cells.push_back(
            keepingPwd({"a launcher's PWD without one, in its folder", true, {"{name}"}, "app", true, false}, "empty"));
        cells.push_back(launchedBy(
            {"env -C from a folder with a file of its name, in its folder", true, {"{name}"}, "launch", true, false},
            {"/usr/bin/env", "-C", "{app}"}));
        break;
    }
    return cells;
}

// The script: changes folder when asked, notes its pid, waits on its
// standard input.
std::string scriptText(const Interpreter &in, const std::string &pidFile, bool changesFolder, const std::string &first)
{
    std::string head = "#!";
    for (const std::string &word : in.command)
        head += (head.size() > 2 ? " " : "") + word;
    switch (in.language) {
    case Language::Shell:
        return head + "\n" + (first.empty() ? "" : first + "\n") + (changesFolder ? "cd /\n" : "") + "echo $$ > '" +
               pidFile + "'\nread x\n";
    case Language::Python:
        return head + "\nimport os, sys\n" + (changesFolder ? "os.chdir('/')\n" : "") + "with open('" + pidFile +
               "', 'w') as f:\n    f.write(str(os.getpid()))\nsys.stdin.read()\n";
    case Language::Perl:
        return head + "\n" + (changesFolder ? "chdir '/';\n" : "") + "open(my $f, '>', '" + pidFile +
               "'); print $f $$; close $f;\n<STDIN>;\n";
    }
    return {};
}

// A program that holds the file it is given open for reading, changes
// folder, notes its pid in the second file it is given and waits.
std::string readerText(const Interpreter &in)
{
    switch (in.language) {
    case Language::Shell:
        return "exec 3< \"$1\"\ncd /\necho $$ > \"$2\"\nread x\n";
    case Language::Python:
        return "import os, sys\nf = open(sys.argv[1])\nos.chdir('/')\nwith open(sys.argv[2], 'w') as p:\n"
               "    p.write(str(os.getpid()))\nsys.stdin.read()\n";
    case Language::Perl:
        return "open(my $s, '<', $ARGV[0]); chdir '/'; open(my $f, '>', $ARGV[1]); print $f $$; close $f;\n"
               "<STDIN>;\n";
    }
    return {};
}

void writeFile(const std::string &path, const std::string &text, mode_t mode)
{
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
}

// "3-20,102-255" as numbers; "gaps": 1,000 from 3 on, every 50th left out.
std::vector<int> descriptorsOf(const std::string &spec)
{
    std::vector<int> out;
    if (spec == "gaps") {
        for (int fd = 3; out.size() < 1000; ++fd) {
            if (fd % 50 != 0)
                out.push_back(fd);
        }
        return out;
    }
    std::istringstream in(spec);
    std::string range;
    while (std::getline(in, range, ',')) {
        const auto dash = range.find('-');
        const int from = std::atoi(range.c_str());
        const int to = dash == std::string::npos ? from : std::atoi(range.c_str() + dash + 1);
        for (int fd = from; fd <= to; ++fd)
            out.push_back(fd);
    }
    return out;
}

class RunningMatrix : public ::testing::TestWithParam<Interpreter> {
protected:
    void SetUp() override
    {
        const char *tmp = std::getenv("VELDANOR_TEST_TMP");
        std::string tmpl = std::string(tmp ? tmp : "/tmp") + "/matrix-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_root = tmpl;
        ::chmod(m_root.c_str(), 0755);
        // Pid files, written by "nobody" too.
        fs::create_directories(m_root + "/pids");
        ::chmod((m_root + "/pids").c_str(), 0777);
    }

    void TearDown() override
    {
        for (int fd : m_inputs)
            ::close(fd);
        for (int pid : m_children) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        fs::remove_all(m_root);
    }

    // Runs argv in cwd with PWD set to pwd (cwd, as a shell that starts it says),
    // the descriptors asked for open on /dev/null beside the standard ones
    // and standard input from a pipe that stays open; 0 when it failed.
    int start(const std::vector<std::string> &argv, const std::string &cwd, const std::string &pwd,
              const std::vector<int> &descriptors, bool asNobody)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return 0;
        m_inputs.push_back(fds[1]);
        std::vector<char *> args;
        for (const std::string &arg : argv)
            args.push_back(const_cast<char *>(arg.c_str()));
        args.push_back(nullptr);
        std::vector<std::string> envText;
        for (char **var = environ; *var; ++var) {
            if (std::strncmp(*var, "PWD=", 4) != 0)
                envText.push_back(*var);
        }
        envText.push_back("PWD=" + pwd);
        std::vector<char *> env;
        for (std::string &var : envText)
            env.push_back(&var[0]);
        env.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            rlimit limit{};
            if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 2048 && limit.rlim_max >= 2048) {
                limit.rlim_cur = 2048;
                ::setrlimit(RLIMIT_NOFILE, &limit);
            }
            const uid_t nobody = 65534;
            if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
                ::_exit(126);
            if (::dup2(fds[0], 0) < 0 || ::chdir(cwd.c_str()) != 0 || ::syscall(SYS_close_range, 3U, ~0U, 0U) != 0)
                ::_exit(126);
            for (const int fd : descriptors) {
                const int opened = ::open("/dev/null", O_RDONLY);
                if (opened < 0 || (opened != fd && (::dup2(opened, fd) < 0 || ::close(opened) != 0)))
                    ::_exit(126);
            }
            ::execve(args[0], args.data(), env.data());
            ::_exit(127);
        }
        ::close(fds[0]);
        if (pid > 0)
            m_children.push_back(pid);
        return pid > 0 ? pid : 0;
    }

    std::string m_root;
    std::vector<int> m_children;
    std::vector<int> m_inputs;
};

TEST_P(RunningMatrix, CountsWhatRunsTheScriptAndRefusesItsNearestLookalikes)
{
    const Interpreter &in = GetParam();
    if (!fs::exists(in.command[0]))
        GTEST_SKIP() << in.command[0] << " is not installed here";
    const bool root = ::geteuid() == 0;
    const std::vector<Cell> cells = cellsFor(in.language);
    // Another interpreter of the family: another shell, or python under
    // another name than its first line's.
    std::string other;
    if (in.language == Language::Shell) {
        other = std::string(in.name) == "bash" ? "/usr/bin/dash" : "/bin/bash";
    } else if (in.language == Language::Python) {
        other = m_root + "/python";
        fs::copy_file(fs::canonical(in.command[0]), other);
        ::chmod(other.c_str(), 0755);
    }
    struct Started {
        const Cell *cell;
        std::string script;
        std::string pidFile;
        std::vector<std::string> argv;
        int pid = 0;
    };
    std::vector<Started> started;
    int n = 0;
    for (const Cell &cell : cells) {
        if (cell.asNobody && !root) {
            std::printf("left out (%s): starting a process as another user takes root\n", cell.what.c_str());
            continue;
        }
        const std::vector<int> descriptors = descriptorsOf(cell.descriptors);
        const bool byOther = std::find(cell.args.begin(), cell.args.end(), "{other}") != cell.args.end();
        if (byOther && (other.empty() || !fs::exists(other))) {
            std::printf("left out (%s %s): no other interpreter of its family\n", in.name, cell.what.c_str());
            continue;
        }
        if (std::string(in.name) == "mksh" && descriptors.size() > 200) {
            // mksh keeps its own descriptors below 256: with those taken it
            // fails every redirection, its pid's note too.
            std::printf("left out (%s %s): mksh cannot redirect then\n", in.name, cell.what.c_str());
            continue;
        }
        const std::string dir = m_root + "/c" + std::to_string(++n);
        const std::string name = "job" + std::to_string(n) + in.extension;
        for (const char *sub : {"app", "other", "tools", "hl", "copy", "app/w", "launch", "empty", "bin"}) {
            fs::create_directories(dir + "/" + sub);
            ::chmod((dir + "/" + sub).c_str(), 0755);
        }
        ::chmod(dir.c_str(), 0755);
        const std::string script = dir + "/app/" + name;
        const std::string pidFile = m_root + "/pids/" + std::to_string(n);
        writeFile(script, scriptText(in, pidFile, cell.changesFolder, cell.first), 0755);
        fs::create_symlink(name, dir + "/app/link-" + name);
        fs::create_symlink("app", dir + "/la");
        fs::create_hard_link(script, dir + "/hl/" + name);
        for (const char *copy : {"copy", "app/w", "launch"})
            writeFile(dir + "/" + copy + "/" + name, scriptText(in, pidFile, cell.changesFolder, cell.first), 0755);
        fs::create_symlink("../app/" + name, dir + "/bin/svc-" + name);
        fs::create_symlink("../tools/reader" + std::string(in.extension), dir + "/bin/rd-" + name);
        fs::create_symlink("../copy/" + name, dir + "/bin/cp-" + name);
        writeFile(dir + "/other/" + name, readerText(in), 0755);
        writeFile(dir + "/tools/reader" + std::string(in.extension), readerText(in), 0755);
        const auto fill = [&](std::string arg) {
            for (const auto &[key, value] : {std::pair<std::string, std::string>{"{S}", script},
                                             {"{name}", name},
                                             {"{pid}", pidFile},
                                             {"{app}", dir + "/app"},
                                             {"{dir}", dir},
                                             {"{other}", other},
                                             {"{ext}", in.extension}}) {
                for (auto at = arg.find(key); at != std::string::npos; at = arg.find(key))
                    arg.replace(at, key.size(), value);
            }
            return arg;
        };
        std::vector<std::string> argv;
        for (const std::string &arg : cell.before)
            argv.push_back(fill(arg));
        if (cell.interpreter)
            argv.insert(argv.end(), in.command.begin(), in.command.end());
        for (const std::string &arg : cell.args)
            argv.push_back(fill(arg));
        // A relative program runs from cwd and keeps its name ("./name") as
        // the script argument its interpreter is given.
        const std::string cwd = cell.cwd == "/" ? "/" : cell.cwd == "." ? dir : dir + "/" + cell.cwd;
        const int pid = start(argv, cwd, cell.pwd.empty() ? cwd : dir + "/" + cell.pwd, descriptors, cell.asNobody);
        ASSERT_GT(pid, 0) << cell.what;
        started.push_back({&cell, script, pidFile, argv, pid});
    }
    // All of them run.
    for (Started &s : started) {
        SCOPED_TRACE(s.cell->what);
        const std::string exe = fs::canonical(in.command[0]).string();
        EXPECT_TRUE(waitUntil(
            [&] {
                if (s.cell->ready == Ready::Holding) {
                    std::error_code error;
                    for (const auto &fd : fs::directory_iterator("/proc/" + std::to_string(s.pid) + "/fd", error)) {
                        if (fs::equivalent(fd.path(), s.script, error))
                            return true;
                    }
                    return false;
                }
                if (s.cell->ready == Ready::Started) {
                    std::ifstream cmdline("/proc/" + std::to_string(s.pid) + "/cmdline", std::ios::binary);
                    std::string head(s.argv[0].size() + 1, '\0');
                    return fs::read_symlink("/proc/" + std::to_string(s.pid) + "/exe").string() == exe &&
                           cmdline.read(&head[0], static_cast<std::streamsize>(head.size())) &&
                           head == s.argv[0] + std::string(1, '\0');
                }
                int noted = 0;
                std::ifstream(s.pidFile) >> noted;
                return noted == s.pid;
            },
            20000));
        if (s.cell->savedByRename) {
            writeFile(s.script + ".new", scriptText(in, s.pidFile, s.cell->changesFolder, s.cell->first), 0755);
            ASSERT_EQ(::rename((s.script + ".new").c_str(), s.script.c_str()), 0);
        }
    }
    int wrong = 0;
    for (const Started &s : started) {
        const bool running = platform::isRunningFrom(s.script);
        std::printf("%-8s %-58s %-8s %s\n", in.name, s.cell->what.c_str(), running ? "counted" : "refused",
                    running == s.cell->running ? "" : "WRONG");
        wrong += running == s.cell->running ? 0 : 1;
        EXPECT_EQ(running, s.cell->running) << s.cell->what;
    }
    std::printf("%-8s %d of %zu cells wrong\n", in.name, wrong, started.size());
}

INSTANTIATE_TEST_SUITE_P(EveryInterpreter, RunningMatrix, ::testing::ValuesIn(kInterpreters),
                         [](const ::testing::TestParamInfo<Interpreter> &param) {
                             return std::string(param.param.name);
                         });

} // namespace
