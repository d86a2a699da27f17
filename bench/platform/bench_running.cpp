// Times one watchdog row's check of a "#!" script that is not running
// (platform::isRunningFrom): on the machine as it is, then with processes of
// another user and then with processes of our own, each running the script's
// interpreter with a long command line, as any local user can leave them;
// last with our own shells that each hold many descriptors and run another
// script, first of another name, then of the same name, so every one of them
// is looked at closely: as many as asked of as many descriptors, 200 of
// about 1,090, the same with gaps among them (every 60th closed on exec),
// and 200 of about 1,090 that changed folder, so their script's name leads
// nowhere; then 200 pythons of about 1,090 descriptors each, running another
// folder's program of a listed python program's name, in that folder and
// after a change of folder (their PWD still names it).
// Prints the median and the slowest check of each case. The other user's
// processes need root (to start them as "nobody"); without it that case is
// left out.
//
// Usage: bench_running [processes=200] [command line KiB=1024] [checks=20]
//                      [shells=1000] [descriptors=300]
#include "platform/process.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const uid_t kNobody = 65534;
const size_t kArgBytes = 128 * 1024 - 1; // the kernel's limit for one argument, its NUL included

// Processes of one command line that wait on a pipe for as long as it is
// open, each in `folder` with `descriptors` more open than the standard ones.
class Crowd {
public:
    Crowd(int count, const std::vector<std::string> &argv, bool asNobody, const std::string &folder = "/",
          int descriptors = 0, int gapEvery = 0, const std::string &program = "/bin/sh", bool toldFolder = false)
        : m_argv(argv)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_pipe = fds[1];
        std::vector<const char *> args;
        for (const std::string &arg : m_argv)
            args.push_back(arg.c_str());
        args.push_back(nullptr);
        for (int i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                    ::_exit(126);
                if (::dup2(fds[0], 0) < 0 || ::chdir(folder.c_str()) != 0)
                    ::_exit(126);
                for (int fd = 1; fd <= descriptors; ++fd)
                    ::open("/dev/null", gapEvery > 0 && fd % gapEvery == 0 ? O_RDONLY | O_CLOEXEC : O_RDONLY);
                // As a shell that starts it in its folder says.
                if (toldFolder && ::setenv("PWD", folder.c_str(), 1) != 0)
                    ::_exit(126);
                ::execv(program.c_str(), const_cast<char *const *>(args.data()));
                ::_exit(127);
            }
            if (pid > 0)
                m_pids.push_back(pid);
        }
        ::close(fds[0]);
    }

    ~Crowd()
    {
        ::close(m_pipe);
        for (pid_t pid : m_pids) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // Waits (10 s at most) until every process runs with its command line
    // and sleeps (waits on its input), so none is still starting up while
    // the checks are timed.
    bool ready() const
    {
        const std::string head = m_argv[0] + std::string(1, '\0') + m_argv[1].substr(0, 2);
        for (int tries = 0; tries < 1000; ++tries) {
            size_t running = 0;
            for (pid_t pid : m_pids) {
                std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
                std::string got(head.size(), '\0');
                in.read(&got[0], static_cast<std::streamsize>(got.size()));
                std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
                std::string stat;
                std::getline(statFile, stat);
                const auto close = stat.rfind(") ");
                running += got == head && close != std::string::npos && stat[close + 2] == 'S' ? 1 : 0;
            }
            if (running == m_pids.size())
                return !m_pids.empty();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    std::vector<std::string> m_argv;
    int m_pipe = -1;
    std::vector<pid_t> m_pids;
};

// A shell with a command line of about `bytes`, all options before the
// command: "sh -aaaa... -aaaa... -c read x" (-a is a harmless shell option).
std::vector<std::string> longShell(size_t bytes)
{
    const std::string big = "-" + std::string(kArgBytes - 1, 'a');
    std::vector<std::string> argv = {"sh"};
    for (size_t total = 0; total < bytes; total += big.size() + 1)
        argv.push_back(big);
    argv.push_back("-c");
    argv.push_back("read x");
    return argv;
}

struct Figures {
    double medianMs = 0;
    double slowestMs = 0;
};

Figures timeChecks(const std::string &script, int checks)
{
    std::vector<double> ms;
    for (int i = 0; i < checks; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const bool running = platform::isRunningFrom(script);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (running)
            std::printf("  (the script counted as running)\n");
        ms.push_back(took.count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

void report(const std::string &what, const Figures &f)
{
    std::printf("%-68s %10.1f %10.1f\n", what.c_str(), f.medianMs, f.slowestMs);
}

} // namespace

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 200;
    const size_t kib = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1024;
    const int checks = argc > 3 ? std::atoi(argv[3]) : 20;
    const int shells = argc > 4 ? std::atoi(argv[4]) : 1000;
    const int descriptors = argc > 5 ? std::atoi(argv[5]) : 300;
    if (count < 1 || count > 2000 || kib < 1 || kib > 1536 || checks < 1 || checks > 10000 || shells < 1 ||
        shells > 2000 || descriptors < 0 || descriptors > 10000) {
        std::fprintf(stderr, "usage: bench_running [processes 1-2000] [command line KiB 1-1536] [checks] "
                             "[shells 1-2000] [descriptors 0-10000]\n");
        return 2;
    }

    char folder[] = "/tmp/bench-running-XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    const std::string script = std::string(folder) + "/run.sh";
    std::ofstream(script) << "#!/bin/sh\nsleep 1\n";
    ::chmod(script.c_str(), 0755);
    // Other scripts, one of the same name, that crowds of shells run.
    const std::string other = std::string(folder) + "/other";
    ::mkdir(other.c_str(), 0755);
    for (const char *name : {"/run.sh", "/wait.sh"}) {
        std::ofstream(other + name) << "#!/bin/sh\nread x\n";
        ::chmod((other + name).c_str(), 0755);
    }
    const std::string away = std::string(folder) + "/away";
    ::mkdir(away.c_str(), 0755);
    std::ofstream(away + "/run.sh") << "#!/bin/sh\ncd /\nread x\n";
    ::chmod((away + "/run.sh").c_str(), 0755);

    std::printf("one check of a script that is not running, %d checks per case\n", checks);
    std::printf("%-68s %10s %10s\n", "case", "median ms", "slowest ms");
    report("the machine as it is", timeChecks(script, checks));
    const std::string size = std::to_string(count) + " of " + std::to_string(kib) + " KiB";
    if (::geteuid() == 0) {
        Crowd others(count, longShell(kib * 1024), true);
        if (others.ready())
            report("another user's shells, " + size, timeChecks(script, checks));
        else
            std::printf("another user's shells did not start\n");
    } else {
        std::printf("another user's shells: left out, they need root\n");
    }
    {
        Crowd own(count, longShell(kib * 1024), false);
        if (own.ready())
            report("our own shells, " + size, timeChecks(script, checks));
        else
            std::printf("our own shells did not start\n");
    }
    const std::string holding = std::to_string(shells) + " of " + std::to_string(descriptors) + " descriptors";
    for (const char *name : {"wait.sh", "run.sh"}) {
        Crowd holders(shells, {"sh", std::string("./") + name}, false, other, descriptors);
        if (holders.ready())
            report(std::string("our own shells running another ") + name + ", " + holding, timeChecks(script, checks));
        else
            std::printf("our own shells running another %s did not start\n", name);
    }
    struct Many {
        const char *what;
        std::string folder;
        int gapEvery;
    };
    for (const Many &many : {Many{"our own shells running another run.sh, 200 of 1090 descriptors", other, 0},
                             Many{"the same with gaps (every 60th closed on exec)", other, 60},
                             Many{"200 of 1090 descriptors that changed folder", away, 0}}) {
        Crowd holders(200, {"sh", "./run.sh"}, false, many.folder, 1090, many.gapEvery);
        if (holders.ready())
            report(many.what, timeChecks(script, checks));
        else
            std::printf("%s: did not start\n", many.what);
    }
    // A listed python program, and crowds of pythons running another
    // folder's program of its name.
    const std::string python = "/usr/bin/python3";
    const std::string listed = std::string(folder) + "/main.py";
    std::ofstream(listed) << "#!/usr/bin/python3\nimport time\ntime.sleep(1)\n";
    ::chmod(listed.c_str(), 0755);
    std::ofstream(other + "/main.py") << "import sys\nsys.stdin.read()\n";
    std::ofstream(away + "/main.py") << "import os, sys\nos.chdir('/')\nsys.stdin.read()\n";
    if (::access(python.c_str(), X_OK) == 0) {
        for (const Many &many : {Many{"200 pythons of 1090 descriptors running another main.py", other, 0},
                                 Many{"the same that changed folder, PWD naming theirs", away, 0}}) {
            Crowd pythons(200, {"python3", "./main.py"}, false, many.folder, 1090, 0, python, true);
            if (pythons.ready())
                report(many.what, timeChecks(listed, checks));
            else
                std::printf("%s: did not start\n", many.what);
        }
    } else {
        std::printf("pythons: left out, no %s\n", python.c_str());
    }
    ::unlink((other + "/main.py").c_str());
    ::unlink((away + "/main.py").c_str());
    ::unlink(listed.c_str());
    ::unlink((away + "/run.sh").c_str());
    ::rmdir(away.c_str());
    ::unlink((other + "/run.sh").c_str());
    ::unlink((other + "/wait.sh").c_str());
    ::rmdir(other.c_str());
    ::unlink(script.c_str());
    ::rmdir(folder);
    return 0;
}
