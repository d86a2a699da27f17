#include "ProbeReport.h"
#include "TestWait.h"

#include "platform/files.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include "BuildPaths.h"
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

extern char **environ;

namespace {

using testsupport::waitUntil;

// A private folder with copies of the probe; kills what it started.
class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *tmp = std::getenv("VELDANOR_TEST_TMP");
        std::string tmpl = std::string(tmp ? tmp : "/tmp") + "/process-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_root = tmpl;
    }

    void TearDown() override
    {
        for (int pid : m_started)
            ::kill(pid, SIGKILL);
        for (int fd : m_inputs)
            ::close(fd);
        for (int pid : m_children) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        fs::remove_all(m_root);
    }

    // Runs argv in the test's folder, as "nobody" when asked, with standard
    // input from a pipe that stays open until the test ends; returns once
    // the program runs (0 when it did not start).
    int spawn(const std::vector<std::string> &argv, bool asNobody = false)
    {
        const std::string program = fs::canonical(argv[0]).string();
        // The new program's command line is in place a moment after its
        // executable: wait for both.
        const std::string first = argv[0] + std::string(1, '\0');
        return spawnWith(argv, asNobody, {}, [&](int pid) {
            const std::string dir = "/proc/" + std::to_string(pid);
            if (platform::readExecutableLink(dir + "/exe") != program)
                return false;
            std::ifstream cmdline(dir + "/cmdline", std::ios::binary);
            std::string head(first.size(), '\0');
            return cmdline.read(&head[0], static_cast<std::streamsize>(head.size())) && head == first;
        });
    }

    // The same with PATH set as given (when given) and `inherited` more
    // descriptors open beside the standard ones (with gaps where every
    // `gapEvery`th one was its parent's own and closed on exec), started once
    // `ready` says so of its pid; in `folder` instead of the test's folder
    // and with PWD set to `pwd`, when given, as a launcher that changes
    // folder leaves its own.
    int spawnWith(const std::vector<std::string> &argv, bool asNobody, const std::string &path,
                  const std::function<bool(int)> &ready, int inherited = 0, int gapEvery = 0,
                  const std::string &folder = {}, const std::string &pwd = {})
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
            if ((path.empty() || std::strncmp(*var, "PATH=", 5) != 0) &&
                (pwd.empty() || std::strncmp(*var, "PWD=", 4) != 0))
                envText.push_back(*var);
        }
        if (!path.empty())
            envText.push_back("PATH=" + path);
        if (!pwd.empty())
            envText.push_back("PWD=" + pwd);
        const std::string workDir = folder.empty() ? m_root : folder;
        std::vector<char *> env;
        for (std::string &var : envText)
            env.push_back(&var[0]);
        env.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const uid_t nobody = 65534;
            if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
                ::_exit(126);
            // Only the descriptors asked for, none that leaked into the test.
            if (::dup2(fds[0], 0) < 0 || ::chdir(workDir.c_str()) != 0 || ::syscall(SYS_close_range, 3U, ~0U, 0U) != 0)
                ::_exit(126);
            for (int i = 1; i <= inherited; ++i) {
                if (::open("/dev/null", gapEvery > 0 && i % gapEvery == 0 ? O_RDONLY | O_CLOEXEC : O_RDONLY) < 0)
                    ::_exit(126);
            }
            ::execve(args[0], args.data(), env.data());
            ::_exit(127);
        }
        ::close(fds[0]);
        if (pid < 0)
            return 0;
        m_children.push_back(pid);
        return waitUntil([&] { return ready(pid); }) ? pid : 0;
    }

    // A copy of the probe at <root>/<folder>/<name>, in a folder of mode 0755.
    std::string copyProbe(const std::string &folder, const std::string &name = "probe")
    {
        const fs::path dir = fs::path(m_root) / folder;
        fs::create_directories(dir);
        ::chmod(dir.c_str(), 0755);
        const fs::path file = dir / name;
        fs::copy_file(PROBE_PATH, file, fs::copy_options::overwrite_existing);
        ::chmod(file.c_str(), 0755);
        return file.string();
    }

    std::string writeFile(const std::string &name, const std::string &text, mode_t mode)
    {
        const std::string path = m_root + "/" + name;
        std::ofstream(path) << text;
        ::chmod(path.c_str(), mode);
        return path;
    }

    // Runs a launcher's argv ("{f}" standing for the folder `f`) in the
    // folder `folder` below f with PWD set to `pwd` below f, until the program
    // it starts notes its pid in pidFile: 1 when the script then counts as
    // running, 0 when not, -1 when nothing started. Ends both.
    int launched(std::vector<std::string> argv, const std::string &f, const std::string &folder, const std::string &pwd,
                 const std::string &pidFile, const std::string &script)
    {
        for (std::string &arg : argv) {
            for (auto at = arg.find("{f}"); at != std::string::npos; at = arg.find("{f}", at + f.size()))
                arg.replace(at, 3, f);
        }
        int noted = 0;
        const int pid = spawnWith(
            argv, false, {},
            [&](int) {
                std::ifstream(pidFile) >> noted;
                return noted > 0 && ::kill(noted, 0) == 0;
            },
            0, 0, f + "/" + folder, f + "/" + pwd);
        if (pid <= 0)
            return -1;
        const bool running = platform::isRunningFrom(script);
        for (const int started : {noted, pid})
            ::kill(started, SIGKILL);
        EXPECT_TRUE(waitUntil([&] { return !platform::isRunningFrom(script); }));
        return running ? 1 : 0;
    }

    int startProbe(const std::string &path)
    {
        EXPECT_EQ(platform::startDetached(path, platform::folderOf(path)), platform::StartResult::Started);
        const int pid = ProbeReport::waitFor(path).pid();
        if (pid > 0)
            m_started.push_back(pid);
        return pid;
    }

    std::string m_root;
    std::vector<int> m_started;
    std::vector<int> m_children; // ours to reap
    std::vector<int> m_inputs;
};

// Whether the process has the file open.
bool holds(int pid, const std::string &file)
{
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(fds, error)) {
        if (fs::equivalent(entry.path(), file, error))
            return true;
    }
    return false;
}

int ownZombies()
{
    return zombieChildrenOf(::getpid());
}

TEST_F(ProcessTest, FindsAProgramByItsFullPathNotByItsName)
{
    const std::string running = copyProbe("a");
    const std::string sameName = copyProbe("b");
    const int pid = startProbe(running);
    ASSERT_GT(pid, 0);

    bool listed = false;
    for (const platform::ProcessInfo &p : platform::listProcesses())
        listed = listed || (p.pid == pid && p.exePath == running && !p.zombie);
    EXPECT_TRUE(listed);
    EXPECT_TRUE(platform::isRunningFrom(running));
    EXPECT_FALSE(platform::isRunningFrom(sameName));
    // A path through a link names the same file.
    const std::string link = m_root + "/link";
    fs::create_symlink(running, link);
    EXPECT_TRUE(platform::isRunningFrom(link));
    EXPECT_FALSE(platform::isRunningFrom(m_root + "/missing"));

    ::kill(pid, SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return !platform::isRunningFrom(running); }));
}

TEST_F(ProcessTest, NeverCountsAZombieAsRunning)
{
    const std::string probe = copyProbe("z");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(probe.c_str(), probe.c_str(), nullptr);
        ::_exit(127);
    }
    ASSERT_EQ(ProbeReport::waitFor(probe).pid(), child);
    EXPECT_TRUE(platform::isRunningFrom(probe));

    ::kill(child, SIGKILL);
    // Not reaped yet: the child stays a zombie until waitpid below.
    const auto isZombie = [&] {
        for (const platform::ProcessInfo &p : platform::listProcesses()) {
            if (p.pid == child)
                return p.zombie;
        }
        return false;
    };
    EXPECT_TRUE(waitUntil(isZombie));
    EXPECT_FALSE(platform::isRunningFrom(probe));
    ::waitpid(child, nullptr, 0);
}

TEST_F(ProcessTest, StartsAProgramInItsFolderInANewSessionWithOnlyTheStandardDescriptors)
{
    const std::string probe = copyProbe("own folder");
    // A descriptor without close-on-exec that the program must not see.
    const int leaky = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 3);
    const int pid = startProbe(probe);
    ::close(leaky);
    ASSERT_GT(pid, 0);

    const ProbeReport report = ProbeReport::read(probe);
    EXPECT_EQ(report["cwd"], platform::folderOf(probe));
    EXPECT_EQ(report["sid"], report["pid"]);
    EXPECT_EQ(report["stdin"], "/dev/null");
    EXPECT_EQ(report["fds"], "0 1 2");
    // Started through a child that is gone, so the program is not ours to reap.
    EXPECT_NE(report["ppid"], std::to_string(::getpid()));
    EXPECT_EQ(ownZombies(), 0);

    ::kill(pid, SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return !platform::isRunningFrom(probe); }));
    EXPECT_EQ(ownZombies(), 0);
}

TEST_F(ProcessTest, KnowsTheProcessItStartedWhateverItBecomes)
{
    const std::string probe = copyProbe("target");
    // A launcher that becomes the probe: neither its file nor its command line stays.
    const std::string launcher = writeFile("launcher", "#!/bin/sh\nexec '" + probe + "'\n", 0755);
    platform::ProcessId started;
    ASSERT_EQ(platform::startDetached(launcher, m_root, &started), platform::StartResult::Started);
    const int pid = ProbeReport::waitFor(probe).pid();
    ASSERT_GT(pid, 0);
    m_started.push_back(pid);
    EXPECT_EQ(started.pid, pid);
    EXPECT_TRUE(platform::isAlive(started));
    EXPECT_FALSE(platform::isRunningFrom(launcher));
    // The same pid with another start time is another process.
    EXPECT_FALSE(platform::isAlive(platform::ProcessId{started.pid, started.startTime + 1}));
    EXPECT_FALSE(platform::isAlive(platform::ProcessId{}));

    ::kill(pid, SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return !platform::isAlive(started); }));
}

TEST_F(ProcessTest, FindsAScriptRunningAsItsInterpreter)
{
    const std::string script =
        writeFile("run.sh", "#!/bin/sh\necho $$ > \"$0.pid\"\nwhile :; do sleep 1; done\n", 0755);
    const std::string sameText = writeFile("copy.sh", "#!/bin/sh\nwhile :; do sleep 1; done\n", 0755);
    EXPECT_FALSE(platform::isRunningFrom(script));
    ASSERT_EQ(platform::startDetached(script, m_root), platform::StartResult::Started);
    int pid = 0;
    ASSERT_TRUE(waitUntil([&] {
        std::ifstream(script + ".pid") >> pid;
        return pid > 0;
    }));
    m_started.push_back(pid);
    EXPECT_TRUE(platform::isRunningFrom(script));
    fs::create_symlink(script, m_root + "/link.sh");
    EXPECT_TRUE(platform::isRunningFrom(m_root + "/link.sh"));
    EXPECT_FALSE(platform::isRunningFrom(sameText));

    ::kill(pid, SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return !platform::isRunningFrom(script); }));
}

// A script counts as running only in our own process of its interpreter:
// the "#!" program, the one that "env" there names, or another of their
// family (any shell runs a shell script), never a program of another kind.
TEST_F(ProcessTest, CountsAScriptOnlyInItsInterpreter)
{
    const std::string longArg(100 * 1024, 'a');
    struct Case {
        const char *what;
        const char *firstLine;
        std::vector<std::string> argv; // "@" stands for the script
        bool running;
    };
    const Case cases[] = {
        {"its interpreter", "#!/bin/sh", {"/bin/sh", "@"}, true},
        {"with a blank and an option", "#! /bin/sh -e", {"/bin/sh", "-e", "@"}, true},
        {"named by env", "#!/usr/bin/env sh", {"/bin/sh", "@"}, true},
        {"named by env among options", "#!/usr/bin/env -S sh -e", {"/bin/sh", "-e", "@"}, true},
        {"a long command line after it", "#!/bin/sh", {"/bin/sh", "@", longArg, longArg}, true},
        {"another shell of its family", "#!/bin/sh", {"/bin/bash", "@"}, true},
        {"sh for a bash script", "#!/bin/bash", {"/bin/sh", "@"}, true},
        {"zsh for a script env names sh", "#!/usr/bin/env sh", {"/usr/bin/zsh", "@"}, true},
        {"busybox's shell for a bash script", "#!/bin/bash", {"/usr/bin/busybox", "sh", "@"}, true},
        {"a viewer", "#!/bin/sh", {"/usr/bin/tail", "-f", "@"}, false},
        {"busybox's viewer", "#!/bin/sh", {"/usr/bin/busybox", "tail", "-f", "@"}, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!fs::exists(c.argv[0])) {
            std::printf("left out (%s): %s is not installed here\n", c.what, c.argv[0].c_str());
            continue;
        }
        // Waits on its standard input, which stays open.
        const std::string script =
            writeFile("run" + std::to_string(++n) + ".sh", std::string(c.firstLine) + "\nread x\n", 0755);
        std::vector<std::string> argv = c.argv;
        for (std::string &arg : argv)
            arg = arg == "@" ? script : arg;
        const int pid = spawn(argv);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(platform::isRunningFrom(script), c.running);
        ::kill(pid, SIGKILL);
        EXPECT_TRUE(waitUntil([&] { return !platform::isRunningFrom(script); }));
    }
}

// However a script was started, by hand, by another autostart or through a
// wrapper, the process that runs it counts; one that only holds it does not.
TEST_F(ProcessTest, CountsAScriptHoweverItWasStarted)
{
    const std::string python = fs::exists("/usr/bin/python3") ? fs::canonical("/usr/bin/python3").string() : "";
    if (python.empty() || !fs::exists("/usr/bin/perl") || !fs::exists("/bin/bash"))
        GTEST_SKIP() << "needs python3, perl and bash in /usr/bin";
    // A wrapper first on PATH, as a version manager's shim: it execs an
    // interpreter of its own, here a copy under another folder.
    const std::string versions = m_root + "/versions/3/bin";
    fs::create_directories(versions);
    const std::string ownPython = versions + "/" + fs::path(python).filename().string();
    fs::copy_file(python, ownPython);
    ::chmod(ownPython.c_str(), 0755);
    fs::create_directories(m_root + "/shims");
    writeFile("shims/python3", "#!/bin/sh\nexec '" + ownPython + "' \"$@\"\n", 0755);
    const std::string withShims = m_root + "/shims:/usr/bin:/bin";
    const std::string plain = "/usr/bin:/bin";
    // Readers that hold the script open while they wait on their standard input.
    const std::string loop = "exec 4<&0; while read -r l; do read y <&4; done < \"$1\"";
    const std::string pythonViewer =
        writeFile("viewer.py", "import sys\nf = open(sys.argv[1])\nsys.stdin.read()\n", 0644);

    enum Language { Shell, Python, Perl };
    struct Case {
        const char *what;
        std::string firstLine;
        Language language;
        bool changesFolder;            // once started, as a service does
        std::vector<std::string> argv; // "@" is the script's path, "./@@" its name in its folder
        std::string startedPath;       // PATH of the process that runs it
        std::string ownPath;           // PATH of the one that looks
        bool running;
    };
    const Case cases[] = {
        {"env -S with an option's argument",
         "#!/usr/bin/env -S bash -e -o pipefail",
         Shell,
         false,
         {"@"},
         plain,
         plain,
         true},
        {"env -S python3 -W ignore", "#!/usr/bin/env -S python3 -W ignore", Python, false, {"@"}, plain, plain, true},
        {"env -S perl -I DIR", "#!/usr/bin/env -S perl -I " + m_root, Perl, false, {"@"}, plain, plain, true},
        {"a relative name, then another folder", "#!/bin/sh", Shell, true, {"/bin/sh", "./@@"}, plain, plain, true},
        {"bash with other options, then another folder",
         "#!/bin/bash",
         Shell,
         true,
         {"/bin/bash", "-o", "pipefail", "./@@"},
         plain,
         plain,
         true},
        {"a wrapper on both PATHs", "#!/usr/bin/env python3", Python, false, {"@"}, withShims, withShims, true},
        {"a wrapper only on its PATH", "#!/usr/bin/env python3", Python, false, {"@"}, withShims, plain, true},
        {"a wrapper, then another folder", "#!/usr/bin/env python3", Python, true, {"@"}, withShims, plain, true},
        // Holding the file is not running it.
        {"a shell that holds it as data",
         "#!/bin/sh",
         Shell,
         false,
         {"/bin/sh", "-c", "exec 3< ./@@; read y"},
         plain,
         plain,
         false},
        {"a viewer that holds it", "#!/bin/sh", Shell, false, {"/usr/bin/tail", "-f", "./@@"}, plain, plain, false},
        // Its own interpreter reading it, given its path or name, is no runner either.
        {"a bash loop reading it, given its path",
         "#!/bin/bash",
         Shell,
         false,
         {"/bin/bash", "-c", loop, "sh", "@"},
         plain,
         plain,
         false},
        {"a bash loop reading it, given its name",
         "#!/bin/bash",
         Shell,
         false,
         {"/bin/bash", "-c", loop, "sh", "./@@"},
         plain,
         plain,
         false},
        {"bash holding it on a descriptor",
         "#!/bin/bash",
         Shell,
         false,
         {"/bin/bash", "-c", "exec 3<\"$1\"; read y", "sh", "@"},
         plain,
         plain,
         false},
        {"python opening it",
         "#!/usr/bin/env python3",
         Python,
         false,
         {python, "-c", "import sys; f = open('@@'); sys.stdin.read()", "@@"},
         plain,
         plain,
         false},
        {"a python viewer given its path",
         "#!/usr/bin/env python3",
         Python,
         false,
         {python, pythonViewer, "@"},
         plain,
         plain,
         false},
    };
    const char *const ownPathBefore = std::getenv("PATH");
    const std::string pathBefore = ownPathBefore ? ownPathBefore : "";
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "run" + std::to_string(++n);
        const std::string script = m_root + "/" + name;
        const std::string pidFile = script + ".pid";
        // Notes its pid once it runs (after changing folder), then waits on
        // its standard input, which stays open.
        std::string body;
        switch (c.language) {
        case Shell:
            body = std::string(c.changesFolder ? "cd /\n" : "") + "echo $$ > '" + pidFile + "'\nread x\n";
            break;
        case Python:
            body = std::string("import os, sys\n") + (c.changesFolder ? "os.chdir('/')\n" : "") + "with open('" +
                   pidFile + "', 'w') as f:\n    f.write(str(os.getpid()))\nsys.stdin.read()\n";
            break;
        case Perl:
            body = std::string(c.changesFolder ? "chdir '/';\n" : "") + "open(my $f, '>', '" + pidFile +
                   "'); print $f $$; close $f;\n<STDIN>;\n";
            break;
        }
        writeFile(name, c.firstLine + "\n" + body, 0755);
        std::vector<std::string> argv = c.argv;
        for (std::string &arg : argv) {
            for (auto at = arg.find("@@"); at != std::string::npos; at = arg.find("@@"))
                arg.replace(at, 2, name);
            arg = arg == "@" ? script : arg;
        }
        const bool viewer = !c.running;
        const int pid = spawnWith(argv, false, c.startedPath, [&](int started) {
            if (viewer) // notes nothing: running once it has the file open
                return holds(started, script);
            int noted = 0;
            std::ifstream(pidFile) >> noted;
            return noted == started;
        });
        ASSERT_GT(pid, 0);
        ::setenv("PATH", c.ownPath.c_str(), 1);
        const bool running = platform::isRunningFrom(script);
        ::setenv("PATH", pathBefore.c_str(), 1);
        EXPECT_EQ(running, c.running);
        ::kill(pid, SIGKILL);
        EXPECT_TRUE(waitUntil([&] { return !platform::isRunningFrom(script); }));
    }
}

// Runs argv with the descriptors `numbers` (a list for bash, "$(seq 3 20)")
// open on /dev/null beside the standard ones.
std::vector<std::string> withOpen(const std::string &numbers, const std::vector<std::string> &argv)
{
    std::vector<std::string> out = {
        "/bin/bash", "-c", "for fd in " + numbers + "; do eval \"exec $fd</dev/null\"; done; exec \"$@\"", "open"};
    out.insert(out.end(), argv.begin(), argv.end());
    return out;
}

// A shell runs the script when it holds it as its own, however it was
// started and spelled, wherever it went and whatever else it holds. Another
// file that its script's name may name is another program, a link of the
// script in another folder too, even when it reads the script; so are a
// shell that takes its commands from elsewhere and another user's shell.
TEST_F(ProcessTest, KnowsAShellThatChangedFolderByTheScriptItReads)
{
    enum Runs { TheScript, ALinkElsewhere, AReaderElsewhere, AHolderElsewhere };
    enum Ready { Noted, Holding, Started };
    const std::string bash = "/bin/bash";
    const std::string sh = "/bin/sh";
    struct Case {
        const char *what;
        std::string shell;
        int inherited; // descriptors beside the standard ones
        int gapEvery;  // every this many of them was its parent's own, closed on exec
        Runs runs;
        bool fromItsFolder; // "./run" in the other folder, else "./other/run"
        bool running;
        // How it is started, when not as above: "{name}" is the script's
        // name, "{script}" its path, "{root}" the test's folder.
        std::vector<std::string> argv = {};
        std::string folder = {}; // the script's folder in the test's folder
        std::string lines = {};  // what it does before it changes folder
        std::string setup = {};  // commands run in the test's folder first
        Ready ready = Noted;
        bool stays = false; // does not change folder
        std::string wait = "read x";
        int crowd = 0; // shells of 300 descriptors that run a script of its name in a deleted folder
        bool asNobody = false;
    };
    const std::string log = "exec {log}>>\"{root}/logs/{name}\"";
    const Case cases[] = {
        {"sh", sh, 0, 0, TheScript, false, true},
        {"bash", bash, 0, 0, TheScript, false, true},
        {"sh that inherited 256 descriptors", sh, 256, 0, TheScript, false, true},
        {"bash that inherited 256 descriptors", bash, 256, 0, TheScript, false, true},
        {"sh that inherited 1000 descriptors", sh, 1000, 0, TheScript, false, true},
        {"sh that inherited 256 descriptors among its parent's", sh, 256, 60, TheScript, false, true},
        {"bash that inherited 256 descriptors among its parent's", bash, 256, 60, TheScript, false, true},
        {"sh running a link of it in another folder", sh, 0, 0, ALinkElsewhere, false, false},
        {"bash running a link of it in another folder", bash, 0, 0, ALinkElsewhere, true, false},
        {"sh running another script that reads it", sh, 0, 0, AReaderElsewhere, false, false},
        {"sh running another script of its name that reads it", sh, 0, 0, AReaderElsewhere, true, false},
        {"bash running another script of its name that reads it", bash, 0, 0, AReaderElsewhere, true, false},
        // As the watchdog starts it: by its path, in its folder.
        {"by its path", sh, 0, 0, TheScript, false, true, {"{script}"}},
        {"a viewer given its path",
         sh,
         0,
         0,
         TheScript,
         false,
         false,
         {"/usr/bin/tail", "-f", "{script}"},
         {},
         {},
         {},
         Holding},
        // By hand from its folder.
        {"by its name", bash, 0, 0, TheScript, false, true, {"./{name}"}},
        {"bash given its bare name", bash, 0, 0, TheScript, false, true, {bash, "{name}"}},
        {"bash -c sourcing it", bash, 0, 0, TheScript, false, false, {bash, "-c", "source ./{name}"}},
        {"bash fed it through a pipe",
         bash,
         0,
         0,
         TheScript,
         false,
         false,
         {sh, "-c", "exec 3<&0; cat ./{name} | /bin/bash"},
         {},
         {},
         {},
         Noted,
         false,
         "read x <&3"},
        // Options that take values.
        {"bash -o pipefail", bash, 0, 0, TheScript, false, true, {bash, "-o", "pipefail", "./{name}"}},
        {"bash -O extglob", bash, 0, 0, TheScript, false, true, {bash, "-O", "extglob", "./{name}"}},
        {"bash -s with its path after --",
         bash,
         0,
         0,
         TheScript,
         false,
         false,
         {bash, "-s", "--", "{script}"},
         {},
         {},
         {},
         Started},
        {"bash --rcfile it -i",
         bash,
         0,
         0,
         TheScript,
         false,
         false,
         {bash, "--rcfile", "./{name}", "-i"},
         {},
         {},
         {},
         Noted,
         true},
        // Descriptors it inherited at these numbers.
        {"sh with 3-20 open", sh, 0, 0, TheScript, false, true, withOpen("$(seq 3 20)", {sh, "./{name}"})},
        {"bash with 3-20 open", bash, 0, 0, TheScript, false, true, withOpen("$(seq 3 20)", {bash, "./{name}"})},
        {"sh with 10 open", sh, 0, 0, TheScript, false, true, withOpen("10", {sh, "./{name}"})},
        {"sh with 100 and 200 open", sh, 0, 0, TheScript, false, true, withOpen("100 200", {sh, "./{name}"})},
        {"bash with 251-255 open", bash, 0, 0, TheScript, false, true, withOpen("$(seq 251 255)", {bash, "./{name}"})},
        {"sh with 251-255 open", sh, 0, 0, TheScript, false, true, withOpen("$(seq 251 255)", {sh, "./{name}"})},
        {"bash with 300 open", bash, 0, 0, TheScript, false, true, withOpen("300", {bash, "./{name}"})},
        {"bash with 1000 open", bash, 0, 0, TheScript, false, true, withOpen("1000", {bash, "./{name}"})},
        {"bash with 3-255 open", bash, 0, 0, TheScript, false, true, withOpen("$(seq 3 255)", {bash, "./{name}"})},
        {"bash that inherited 1000 descriptors", bash, 1000, 0, TheScript, false, true},
        {"sh that inherited 1000 descriptors among its parent's", sh, 1000, 60, TheScript, false, true},
        {"bash that inherited 1000 descriptors among its parent's", bash, 1000, 60, TheScript, false, true},
        {"bash running a link of it elsewhere among 1000", bash, 1000, 60, ALinkElsewhere, true, false},
        // Odd spellings of its path.
        {"bash a//name", bash, 0, 0, TheScript, false, true, {bash, "a//{name}"}, "a"},
        {"bash ./a/./name", bash, 0, 0, TheScript, false, true, {bash, "./a/./{name}"}, "a"},
        {"bash b/../a/name", bash, 0, 0, TheScript, false, true, {bash, "b/../a/{name}"}, "a", {}, "mkdir -p b"},
        {"./a//name", bash, 0, 0, TheScript, false, true, {"./a//{name}"}, "a"},
        {"sh a//name", sh, 0, 0, TheScript, false, true, {sh, "a//{name}"}, "a"},
        {"bash .//name", bash, 0, 0, TheScript, false, true, {bash, ".//{name}"}},
        {"bash c//name, a link of it",
         bash,
         0,
         0,
         TheScript,
         false,
         false,
         {bash, "c//{name}"},
         "a",
         {},
         "mkdir -p c && ln a/{name} c/{name}"},
        // Files of its own name open.
        {"bash keeping a log of its name", bash, 0, 0, TheScript, false, true, {bash, "./{name}"}, {}, log},
        {"./name keeping a log of its name", bash, 0, 0, TheScript, false, true, {"./{name}"}, {}, log},
        {"sh keeping a lock of its name",
         sh,
         0,
         0,
         TheScript,
         false,
         true,
         {sh, "./{name}"},
         {},
         "exec 9>\"{root}/logs/{name}\""},
        {"bash -o pipefail logging to its name",
         bash,
         0,
         0,
         TheScript,
         false,
         true,
         {bash, "-o", "pipefail", "{name}"},
         {},
         log,
         {},
         Noted,
         true},
        {"bash -O extglob logging to its name",
         bash,
         0,
         0,
         TheScript,
         false,
         true,
         {bash, "-O", "extglob", "{name}"},
         {},
         log,
         {},
         Noted,
         true},
        {"as cron starts it, logging to its name",
         bash,
         0,
         0,
         TheScript,
         false,
         true,
         {sh, "-c", "cd a && ./{name} >> logs/{name} 2>&1"},
         "a",
         {},
         "mkdir -p a/logs",
         Noted,
         false,
         "while read x; do :; done >/dev/null"},
        {"bash running another script of its name that holds it", bash, 0, 0, AHolderElsewhere, true, false},
        {"sh running another script of its name that holds it", sh, 0, 0, AHolderElsewhere, true, false},
        // Through a link to it or to its folder.
        {"bash through a link to it",
         bash,
         0,
         0,
         TheScript,
         false,
         true,
         {bash, "./link{name}"},
         {},
         {},
         "ln -s {name} link{name}"},
        {"sh through a link to its folder", sh, 0, 0, TheScript, false, true, {sh, "la/{name}"}, "a", {}, "ln -s a la"},
        {"bash through a link to a folder with a link of it",
         bash,
         0,
         0,
         TheScript,
         false,
         false,
         {bash, "lc/{name}"},
         "a",
         {},
         "mkdir -p c && ln a/{name} c/{name} && ln -s c lc"},
        // Beside a crowd of shells running a script of its name.
        {"sh at 101 beside a crowd", sh, 300, 99, TheScript, false, true, {}, {}, {}, {}, Noted, false, "read x", 4},
        {"sh running a link of it at 101 beside a crowd",
         sh,
         300,
         99,
         ALinkElsewhere,
         true,
         false,
         {},
         {},
         {},
         {},
         Noted,
         false,
         "read x",
         4},
        // Another user's.
        {"another user's sh", sh, 0, 0, TheScript, false, false, {}, {}, {}, {}, Noted, false, "read x", 0, true},
    };
    if (::geteuid() == 0)
        ::chmod(m_root.c_str(), 0777); // for another user's shell
    fs::create_directories(m_root + "/other");
    fs::create_directories(m_root + "/logs");
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "changes" + std::to_string(++n);
        if (c.asNobody && ::geteuid() != 0) {
            std::printf("left out (%s): starting a process as another user takes root\n", c.what);
            continue;
        }
        const std::string pidFile = m_root + "/" + name + ".pid";
        const std::string folder = c.folder.empty() ? "" : c.folder + "/";
        fs::create_directories(m_root + "/" + folder);
        const std::string path = m_root + "/" + folder + name;
        const auto fill = [&](std::string text) {
            for (const auto &[key, value] :
                 {std::pair<std::string, std::string>{"{name}", name}, {"{script}", path}, {"{root}", m_root}}) {
                for (auto at = text.find(key); at != std::string::npos; at = text.find(key))
                    text.replace(at, key.size(), value);
            }
            return text;
        };
        // Notes its pid once it runs in another folder, then waits on its
        // standard input, which stays open.
        const std::string script =
            writeFile(folder + name,
                      "#!" + c.shell + "\n" + (c.lines.empty() ? "" : fill(c.lines) + "\n") +
                          (c.stays ? "" : "cd /\n") + "echo $$ > '" + pidFile + "'\n" + c.wait + "\n",
                      0755);
        if (!c.setup.empty()) {
            ASSERT_EQ(std::system(("cd '" + m_root + "' && " + fill(c.setup)).c_str()), 0);
        }
        const std::string elsewhere = m_root + "/other/" + name;
        if (c.runs == ALinkElsewhere)
            fs::create_hard_link(script, elsewhere);
        if (c.runs == AReaderElsewhere)
            writeFile("other/" + name,
                      "#!" + c.shell + "\ncd /\nexec 4<&0\nwhile read -r l; do read y <&4; done < '" + script + "'\n",
                      0755);
        if (c.runs == AHolderElsewhere)
            writeFile("other/" + name,
                      "#!" + c.shell + "\nexec " + (c.shell == bash ? "{held}" : "9") + "<'" + script +
                          "'\ncd /\necho $$ > '" + pidFile + "'\nread x\n",
                      0755);
        for (int i = 0; i < c.crowd; ++i) {
            const std::string gone = m_root + "/gone" + std::to_string(i);
            fs::create_directories(gone);
            std::ofstream(gone + "/" + name) << "#!/bin/sh\nread x\n";
            ASSERT_GT(spawnWith(
                          {sh, "-c", "cd '" + gone + "' && exec /bin/sh ./" + name}, false, {},
                          [&](int started) { return holds(started, gone + "/" + name); }, 300, 60),
                      0);
            fs::remove_all(gone);
        }
        std::vector<std::string> argv = {c.shell, "./" + name};
        if (c.runs != TheScript && c.fromItsFolder)
            argv = {c.shell, "-c", "cd other && exec \"$0\" \"./$1\"", c.shell, name};
        else if (c.runs != TheScript)
            argv = {c.shell, "./other/" + name};
        if (!c.argv.empty()) {
            argv.clear();
            for (const std::string &arg : c.argv)
                argv.push_back(fill(arg));
        }
        int noted = 0;
        const int pid = spawnWith(
            argv, c.asNobody, {},
            [&](int started) {
                if (c.runs == AReaderElsewhere || c.ready == Holding)
                    return holds(started, script);
                if (c.ready == Started)
                    return platform::readExecutableLink("/proc/" + std::to_string(started) + "/exe") ==
                           fs::canonical(argv[0]).string();
                // A shell between may start it as a child.
                std::ifstream(pidFile) >> noted;
                return noted > 0 && ::kill(noted, 0) == 0;
            },
            c.inherited, c.gapEvery);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(platform::isRunningFrom(script), c.running);
        for (const int started : {noted, pid}) {
            if (started > 0)
                ::kill(started, SIGKILL);
        }
        EXPECT_TRUE(waitUntil([&] { return !platform::isRunningFrom(script); }));
    }
}

// A launcher may start a program in another folder without telling its
// environment (a "cwd" option, "env -C", "find -execdir", a program of its
// own), so PWD still names the launcher's folder. A shell holds the script
// it runs: what it holds and where its argument leads decide, also through
// a link of another name, before a PWD that may be the launcher's.
TEST_F(ProcessTest, CountsAShellScriptWhereverALauncherStartedIt)
{
    const std::string python = "/usr/bin/python3";
    if (!fs::exists(python) || !fs::exists("/bin/bash"))
        GTEST_SKIP() << "needs python3 and bash";
    const std::string popen = "import subprocess, sys; subprocess.run(sys.argv[2:], cwd=sys.argv[1])";
    struct Case {
        const char *what;
        // "{f}" is the case's folder: "app" holds the listed run.sh, "home"
        // another run.sh, "bin" svc (a link to the listed one) and
        // rd (a link to a reader given the listed one's path).
        std::vector<std::string> argv;
        std::string folder; // it starts in, below the case's folder
        std::string pwd;    // its PWD, below the case's folder, when not its folder
        bool running;
    };
    const Case cases[] = {
        {"python's cwd= from a folder with a file of its name",
         {python, "-c", popen, "{f}/app", "/bin/sh", "run.sh"},
         "home",
         {},
         true},
        {"find -execdir from a folder with a file of its name",
         {"/usr/bin/find", "{f}/app", "-name", "run.sh", "-execdir", "/bin/sh", "{}", ";"},
         "home",
         {},
         true},
        {"env -C from a folder with a file of its name",
         {"/usr/bin/env", "-C", "{f}/app", "/bin/sh", "run.sh"},
         "home",
         {},
         true},
        {"a launcher of its own that keeps its PWD", {"/bin/sh", "run.sh"}, "app", "home", true},
        {"a launcher of its own from a folder without one", {"/bin/sh", "run.sh"}, "app", "bin", true},
        {"cd to a link of another name, then bash",
         {"/bin/sh", "-c", "cd '{f}/bin' && exec /bin/bash svc"},
         "home",
         {},
         true},
        {"cd to a link of another name, then sh",
         {"/bin/sh", "-c", "cd '{f}/bin' && exec /bin/sh svc"},
         "home",
         {},
         true},
        {"a launcher's ./svc", {"/usr/bin/env", "-C", "{f}/bin", "./svc"}, "home", {}, true},
        // What runs another file stays refused.
        {"env -C to another folder's file of its name",
         {"/usr/bin/env", "-C", "{f}/home", "/bin/sh", "run.sh"},
         "app",
         {},
         false},
        {"python's cwd= to another folder's file of its name",
         {python, "-c", popen, "{f}/home", "/bin/bash", "run.sh"},
         "app",
         {},
         false},
        {"a link of another name to a reader",
         {"/bin/sh", "-c", "cd '{f}/bin' && exec /bin/sh rd '{f}/app/run.sh'"},
         "home",
         {},
         false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string f = m_root + "/c" + std::to_string(++n);
        for (const char *sub : {"app", "home", "bin", "tools"})
            fs::create_directories(f + "/" + sub);
        const std::string pidFile = f + "/pid";
        // Both run.sh note their pid once in another folder; the reader holds
        // the file it is given.
        const std::string script = writeFile("c" + std::to_string(n) + "/app/run.sh",
                                             "#!/bin/sh\ncd /\necho $$ > '" + pidFile + "'\nread x\n", 0755);
        writeFile("c" + std::to_string(n) + "/home/run.sh", "#!/bin/sh\ncd /\necho $$ > '" + pidFile + "'\nread x\n",
                  0755);
        writeFile("c" + std::to_string(n) + "/tools/reader",
                  "#!/bin/sh\nexec 3< \"$1\"\ncd /\necho $$ > '" + pidFile + "'\nread x\n", 0755);
        fs::create_symlink("../app/run.sh", f + "/bin/svc");
        fs::create_symlink("../tools/reader", f + "/bin/rd");
        EXPECT_EQ(launched(c.argv, f, c.folder, c.pwd.empty() ? c.folder : c.pwd, pidFile, script), c.running ? 1 : 0);
    }
}

// A program that starts workers of its own name in folders below its own
// ("python3 main.py" with cwd=) leaves them its PWD. Python and perl keep no
// script open: where the argument leads from the folder the process is in
// names its program, and the listed one, not running, must be started.
TEST_F(ProcessTest, NeverCountsAnotherFoldersProgramThatALauncherLeftItsPwd)
{
    const std::string python = "/usr/bin/python3";
    const std::string perl = "/usr/bin/perl";
    if (!fs::exists(python) || !fs::exists(perl))
        GTEST_SKIP() << "needs python3 and perl";
    const std::string popen = "import subprocess, sys; subprocess.run(sys.argv[2:], cwd=sys.argv[1])";
    struct Case {
        const char *what;
        std::string program; // "main.py" or "main.pl"
        // "{f}" is the case's folder: "app" holds the listed program,
        // "app/workers/x" a worker of its name with a Makefile that runs it.
        std::vector<std::string> argv;
        std::string folder; // it starts in, below the case's folder; its PWD
        bool running;
    };
    const Case cases[] = {
        {"python's cwd= to a worker", "main.py", {python, "-c", popen, "workers/x", python, "main.py"}, "app", false},
        {"make -C to a worker", "main.py", {"/usr/bin/make", "-s", "-C", "workers/x", "run"}, "app", false},
        {"env -C to a worker", "main.py", {"/usr/bin/env", "-C", "workers/x", python, "main.py"}, "app", false},
        {"find -execdir to a worker",
         "main.py",
         {"/usr/bin/find", "workers", "-name", "main.py", "-execdir", python, "{}", ";"},
         "app",
         false},
        {"env -C to a perl worker", "main.pl", {"/usr/bin/env", "-C", "workers/x", perl, "main.pl"}, "app", false},
        // The listed one started alike from a worker's folder counts.
        {"python's cwd= to it from a worker's folder",
         "main.py",
         {python, "-c", popen, "{f}/app", python, "main.py"},
         "app/workers/x",
         true},
        {"env -C to it from a worker's folder",
         "main.pl",
         {"/usr/bin/env", "-C", "{f}/app", perl, "main.pl"},
         "app/workers/x",
         true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string f = m_root + "/c" + std::to_string(++n);
        fs::create_directories(f + "/app/workers/x");
        const std::string pidFile = f + "/pid";
        const std::string text =
            c.program == "main.py"
                ? "#!/usr/bin/python3\nimport os, sys\nwith open('" + pidFile +
                      "', 'w') as f:\n    f.write(str(os.getpid()))\nsys.stdin.read()\n"
                : "#!/usr/bin/perl\nopen(my $f, '>', '" + pidFile + "'); print $f $$; close $f;\n<STDIN>;\n";
        const std::string listed = "c" + std::to_string(n) + "/app/" + c.program;
        const std::string script = writeFile(listed, text, 0755);
        writeFile("c" + std::to_string(n) + "/app/workers/x/" + c.program, text, 0755);
        writeFile("c" + std::to_string(n) + "/app/workers/x/Makefile", "run:\n\t" + python + " main.py\n", 0644);
        EXPECT_EQ(launched(c.argv, f, c.folder, c.folder, pidFile, script), c.running ? 1 : 0);
    }
}

// Gives the file a capability (binding low ports), as setcap does; false
// where the file system or our privileges do not allow it.
bool giveFileCapability(const std::string &file)
{
    vfs_cap_data caps{};
    caps.magic_etc = VFS_CAP_REVISION_2 | VFS_CAP_FLAGS_EFFECTIVE;
    caps.data[0].permitted = 1U << CAP_NET_BIND_SERVICE;
    return ::setxattr(file.c_str(), "security.capability", &caps, sizeof caps, 0) == 0;
}

// Whether a process of "nobody" hides its executable: its files in /proc are
// then root's, while its folder stays its own.
bool hidesItsExecutable(int pid)
{
    const std::string dir = "/proc/" + std::to_string(pid);
    struct stat folder {};
    struct stat status {};
    return ::stat(dir.c_str(), &folder) == 0 && ::stat((dir + "/status").c_str(), &status) == 0 &&
           folder.st_uid != status.st_uid;
}

// platform::isRunningFrom(path) as "nobody" with the given PATH: 1 or 0, or
// -1 when the check could not run.
int isRunningForNobody(const std::string &path, const std::string &searchPath)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const uid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0 ||
            ::setenv("PATH", searchPath.c_str(), 1) != 0)
            ::_exit(2);
        ::_exit(platform::isRunningFrom(path) ? 1 : 0);
    }
    if (child < 0)
        return -1;
    int status = 0;
    if (!waitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; })) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) < 2 ? WEXITSTATUS(status) : -1;
}

// A program of ours that is not dumpable, or runs with file capabilities,
// hides its executable even from us: it counts when what it shows names the
// program, and only then; another user's stays refused both ways.
TEST_F(ProcessTest, CountsOurOwnProgramThatHidesItsExecutable)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "running as another user than the test's takes root";
    ::chmod(m_root.c_str(), 0755);
    // A name of this run's own: another copy of this test running at the
    // same time starts hidden programs by their bare name too, which our
    // PATH would lead to ours.
    const std::string name = "probe-" + m_root.substr(m_root.size() - 6);
    const std::string program = copyProbe("a", name);
    const std::string other = copyProbe("a", "other");
    const std::string sameName = copyProbe("b", name);
    const std::string capable = copyProbe("caps", name);
    // Every probe writes its report beside itself, also as "nobody".
    for (const char *folder : {"a", "b", "caps"})
        ::chmod((m_root + "/" + folder).c_str(), 0777);
    const bool capabilities = giveFileCapability(capable);
    const std::string searchPath = m_root + "/a:/usr/bin:/bin";
    struct Case {
        const char *what;
        std::string executed;
        std::string argv0; // what its command line names
        bool hide;         // makes itself not dumpable
        bool ownedByNobody;
        bool seenByNobody;
        std::string listed;
        bool running;
    };
    const Case cases[] = {
        {"not dumpable, started by its path", program, program, true, true, true, program, true},
        {"not dumpable, started by a relative name", program, "./a/" + name, true, true, true, program, true},
        {"not dumpable, started by its name on PATH", program, name, true, true, true, program, true},
        {"with file capabilities", capable, capable, false, true, true, capable, true},
        // By its name alone ("./prog", "nohup ./prog"), its folder cannot be
        // read: it counts, and so does another folder's program of its name
        // started there alike, which nothing it shows tells apart.
        {"not dumpable, started as ./name", program, "./" + name, true, true, true, program, true},
        {"another folder's program of its name started there by its name", sameName, "./" + name, true, true, true,
         program, true},
        // What it shows names another program.
        {"a program of its name in another folder", sameName, sameName, true, true, true, program, false},
        {"a relative name leading to another folder", sameName, "./b/" + name, true, true, true, program, false},
        {"another program calling itself by its path", other, program, true, true, true, program, false},
        {"a name not on PATH", program, name, true, true, true, capable, false},
        // Another user's, either way.
        {"the test user's, seen by nobody", program, program, true, false, true, program, false},
        {"nobody's, seen by the test user", program, program, true, true, false, program, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.executed == capable && !capabilities) {
            std::printf("left out (%s): no file capabilities here\n", c.what);
            continue;
        }
        const int pid = spawnWith(
            {"/bin/bash", "-c", "exec -a \"$0\" \"$1\" $2", c.argv0, c.executed, c.hide ? "hide" : ""}, c.ownedByNobody,
            searchPath, [&](int started) { return ProbeReport::read(c.executed).pid() == started; });
        ASSERT_GT(pid, 0);
        if (c.ownedByNobody && !hidesItsExecutable(pid)) {
            std::printf("left out (%s): its executable stays readable here\n", c.what);
        } else if (c.seenByNobody) {
            EXPECT_EQ(isRunningForNobody(c.listed, searchPath), c.running ? 1 : 0);
        } else {
            EXPECT_EQ(platform::isRunningFrom(c.listed), c.running);
        }
        ::kill(pid, SIGKILL);
        EXPECT_TRUE(waitUntil([&] { return !platform::isRunningFrom(c.executed); }));
    }
}

// Another user can name our script to its shell without the shell ever
// reading it; that must not keep ours from being started.
TEST_F(ProcessTest, NeverCountsAnotherUsersProcess)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "starting a process as another user takes root";
    ::chmod(m_root.c_str(), 0755); // the other user's working folder
    const std::string script = writeFile("run.sh", "#!/bin/sh\nread x\n", 0755);
    const std::string probe = copyProbe("p");
    ASSERT_GT(spawn({"/bin/sh", "-s", script}, true), 0);
    ASSERT_GT(spawn({probe}, true), 0);
    EXPECT_FALSE(platform::isRunningFrom(script));
    EXPECT_FALSE(platform::isRunningFrom(probe));
    // Ours of the same kind count.
    ASSERT_GT(spawn({"/bin/sh", script}), 0);
    ASSERT_GT(spawn({probe}), 0);
    EXPECT_TRUE(platform::isRunningFrom(script));
    EXPECT_TRUE(platform::isRunningFrom(probe));
}

TEST_F(ProcessTest, ReportsWhyAStartFailed)
{
    const std::string probe = copyProbe("ok");
    struct Case {
        const char *what;
        std::string path;
        std::string workDir;
        platform::StartResult expected;
    };
    const Case cases[] = {
        {"no execute permission", writeFile("plain", "data\n", 0644), m_root, platform::StartResult::PermissionDenied},
        {"not a program", writeFile("text", "not a program\n", 0755), m_root, platform::StartResult::Failed},
        {"missing file", m_root + "/missing", m_root, platform::StartResult::Failed},
        {"missing working folder", probe, m_root + "/gone", platform::StartResult::Failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::startDetached(c.path, c.workDir), c.expected);
    }
    EXPECT_FALSE(platform::isRunningFrom(probe));
    EXPECT_EQ(ownZombies(), 0);
}

TEST(Files, TrustsOnlyFilesThatOnlyTheirOwnerOrRootMayChange)
{
    char tmpl[] = "/tmp/trust-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string file = std::string(tmpl) + "/f";
    std::ofstream(file) << "x";
    const struct {
        mode_t mode;
        bool trusted;
    } cases[] = {{0644, true}, {0755, true}, {0600, true}, {0664, false}, {0646, false}, {0777, false}};
    for (const auto &c : cases) {
        ::chmod(file.c_str(), c.mode);
        EXPECT_EQ(platform::isTrustedByOwner(file), c.trusted) << std::oct << c.mode;
    }
    EXPECT_FALSE(platform::isTrustedByOwner(std::string(tmpl) + "/missing"));
    fs::remove_all(tmpl);
}

TEST(Files, SplitsPathsAtTheLastSlash)
{
    EXPECT_EQ(platform::folderOf("/opt/app/run"), "/opt/app");
    EXPECT_EQ(platform::folderOf("/run"), "/");
    EXPECT_EQ(platform::folderOf("run"), "");
    EXPECT_EQ(platform::fileNameOf("/opt/app/run"), "run");
    EXPECT_EQ(platform::fileNameOf("run"), "run");
    EXPECT_EQ(platform::fileNameOf(platform::ownExecutablePath()), "platform_tests");
}

} // namespace
