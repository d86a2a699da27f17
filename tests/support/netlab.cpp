/*
 * Builds throwaway networks by running ip, sysctl and iptables through the shell, inside
 * namespaces whose names carry the id of the process that made them. A Lab records each namespace
 * and child process it creates, and its destructor stops the processes before it deletes the
 * namespaces. The id in the name lets a later Lab find and delete what a dead process left behind.
 * Enter moves the calling thread into such a namespace and back. Failures come back as false, an
 * empty name, -1 or ok(), not as exceptions.
 */
#include "netlab.h"

#include "TestWait.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace netlab {

namespace {

// Names must keep the form prefix, process id, dash, or removeStaleNamespaces will pass them over.
const char kPrefix[] = "lsc";
const char kNetnsDir[] = "/run/netns";

// Shared by the Labs of the process, so two alive together differ, as lsc4242-0 and lsc4242-1 do.
std::atomic<int> labCounter{0};

} // namespace

bool run(const std::string &command)
{
    const std::string quiet = command + " >/dev/null 2>&1";
    // This is a wait status, not an exit code: a command that exits with 1 is reported as 256.
    const int rc = std::system(quiet.c_str());
    if (rc != 0)
        std::fprintf(stderr, "netlab: command failed (%d): %s\n", rc, command.c_str());
    return rc == 0;
}

bool privilegeRequired()
{
    const char *ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

bool available(std::string *why)
{
    if (geteuid() != 0) {
        if (why)
            *why = "network namespaces need root (euid is not 0)";
        return false;
    }
    if (std::system("ip -V >/dev/null 2>&1") != 0) {
        if (why)
            *why = "the ip tool (iproute2) is missing";
        return false;
    }
    // Being root is not proof enough, for instance in a restricted container, so a real namespace
    // is tried. Its name fits the stale pattern, so a probe orphaned by a crash is swept up later.
    const std::string probe = std::string(kPrefix) + std::to_string(getpid()) + "-probe";
    if (std::system(("ip netns add " + probe + " >/dev/null 2>&1").c_str()) != 0) {
        if (why)
            *why = "cannot create a network namespace (ip netns add failed)";
        return false;
    }
    std::system(("ip netns del " + probe + " >/dev/null 2>&1").c_str());
    return true;
}

void removeStaleNamespaces()
{
    DIR *dir = opendir(kNetnsDir);
    if (!dir)
        return;
    // Names are collected first and deleted after closedir, so the directory does not change while
    // it is being read.
    std::vector<std::string> stale;
    while (dirent *e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.compare(0, sizeof kPrefix - 1, kPrefix) != 0)
            continue;
        const std::string rest = name.substr(sizeof kPrefix - 1);
        const std::size_t dash = rest.find('-');
        if (dash == std::string::npos || dash == 0)
            continue;
        char *end = nullptr;
        const long pid = std::strtol(rest.c_str(), &end, 10);
        // The number must end exactly at the dash: "4242-0" yields 4242, while "42x-0" stops at
        // the x and is skipped.
        if (end != rest.c_str() + dash || pid <= 0)
            continue;
        // Signal 0 only asks whether the process exists. Any error but ESRCH, such as EPERM, means
        // it may be alive, so its namespace stays.
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            stale.push_back(name);
    }
    closedir(dir);
    for (const std::string &name : stale)
        run("ip netns del " + name);
}

Lab::Lab()
{
    removeStaleNamespaces();
    prefix_ = std::string(kPrefix) + std::to_string(getpid()) + "-" + std::to_string(labCounter++);
}

Lab::~Lab()
{
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it)
        stop(*it);
    for (auto it = namespaces_.rbegin(); it != namespaces_.rend(); ++it)
        run("ip netns del " + *it);
}

std::string Lab::addNamespace(const std::string &tag)
{
    const std::string name = prefix_ + tag;
    if (!run("ip netns add " + name))
        return {};
    // Recorded before loopback is brought up, so the destructor deletes the namespace even when
    // the next step fails and the caller gets an empty name.
    namespaces_.push_back(name);
    if (!ip(name, "link set lo up"))
        return {};
    return name;
}

std::string Lab::addSegment(const std::string &tag)
{
    const std::string name = addNamespace(tag);
    if (name.empty())
        return {};
    // Without snooping the bridge floods multicast like broadcast, as a plain switch does.
    if (!ip(name, "link add br0 type bridge mcast_snooping 0") || !ip(name, "link set br0 up"))
        return {};
    return name;
}

bool Lab::attach(const std::string &ns, const std::string &segment, const std::string &ifname, const std::string &cidr,
                 const std::string &gateway, int metric)
{
    // The bridge ends of all attachments are numbered per Lab (p0, p1, ...), so they cannot clash
    // within a segment.
    const std::string port = "p" + std::to_string(counter_++);
    if (!run("ip link add " + ifname + " netns " + ns + " type veth peer name " + port + " netns " + segment))
        return false;
    if (!ip(segment, "link set " + port + " master br0") || !ip(segment, "link set " + port + " up"))
        return false;
    if (!ip(ns, "addr add " + cidr + " dev " + ifname) || !ip(ns, "link set " + ifname + " up"))
        return false;
    // The route comes last because the kernel refuses a gateway it cannot reach through an
    // interface that is up and has an address.
    if (!gateway.empty() &&
        !ip(ns, "route add default via " + gateway + " dev " + ifname + " metric " + std::to_string(metric)))
        return false;
    return true;
}

bool Lab::addAddresses(const std::string &ns, const std::string &ifname, const std::vector<std::string> &cidrs)
{
    // mkstemp overwrites the X's in place, so this must be a writable array.
    char path[] = "/tmp/netlab-batch-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    std::string text;
    for (const std::string &c : cidrs)
        text += "addr add " + c + " dev " + ifname + "\n";
    // A short write counts as failure, so a truncated batch is not run; the file is removed either
    // way.
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    const bool ok = written && run("ip -n " + ns + " -batch " + path);
    unlink(path);
    return ok;
}

bool Lab::ip(const std::string &ns, const std::string &args)
{
    return run("ip -n " + ns + " " + args);
}

// Stops at the first command that fails and leaves the earlier ones in force. The rules are
// appended, so a second call on the same namespace would duplicate them.
bool Lab::makeRouter(const std::string &ns, const std::string &wanIf, Nat kind)
{
    const std::string in = "ip netns exec " + ns + " ";
    // Without the INPUT rule an unanswered punch can leave a conntrack entry that
    // makes the NAT pick another port for the reply punch.
    return run(in + "sysctl -qw net.ipv4.ip_forward=1") &&
           run(in + "iptables -t nat -A POSTROUTING -o " + wanIf + " -j MASQUERADE" +
               (kind == Nat::Symmetric ? " --random-fully" : "")) &&
           run(in + "iptables -A INPUT -i " + wanIf + " -m conntrack --ctstate NEW -j DROP") &&
           run(in + "iptables -A FORWARD -i " + wanIf + " -m conntrack --ctstate NEW -j DROP");
}

pid_t Lab::spawn(const std::string &ns, const std::vector<std::string> &argv)
{
    std::vector<std::string> full = {"ip", "netns", "exec", ns};
    full.insert(full.end(), argv.begin(), argv.end());
    std::vector<char *> args;
    for (std::string &s : full)
        args.push_back(&s[0]);
    args.push_back(nullptr);
    // The argument array is built before the fork, and its pointers refer into full. A positive
    // pid does not prove that the program started: if exec fails, the child exits with 127. The
    // death signal set in the child fires when the thread that called spawn ends, so that thread
    // must outlive the process.
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM); // never outlive a crashed test
        execvp(args[0], args.data());
        _exit(127);
    }
    if (pid > 0)
        processes_.push_back(pid);
    return pid;
}

void Lab::stop(pid_t pid)
{
    if (pid <= 0)
        return;
    // Only a pid still on the list is touched, so a second stop of the same process does nothing.
    bool known = false;
    for (auto it = processes_.begin(); it != processes_.end(); ++it) {
        if (*it == pid) {
            processes_.erase(it);
            known = true;
            break;
        }
    }
    if (!known)
        return;
    // Already reaped by the test (or ended and reaped now): its pid may belong
    // to someone else by now, so it gets no signal.
    const pid_t reaped = waitpid(pid, nullptr, WNOHANG);
    if (reaped == pid || (reaped < 0 && errno == ECHILD))
        return;
    kill(pid, SIGTERM);
    // The poll also reaps the child. Its limit is stretched like other waits, to 10 seconds under
    // ThreadSanitizer.
    if (testsupport::waitUntil([pid] { return waitpid(pid, nullptr, WNOHANG) == pid; }, 2000))
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

Enter::Enter(const std::string &ns)
{
    // Namespaces belong to threads, so the path names this thread; /proc/self would give the main
    // thread's.
    previous_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const int target = open((std::string(kNetnsDir) + "/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
    ok_ = previous_ >= 0 && target >= 0 && setns(target, CLONE_NEWNET) == 0;
    if (target >= 0)
        close(target);
}

Enter::~Enter()
{
    // Must run on the thread that ran the constructor, as setns moves only its caller.
    if (previous_ >= 0) {
        if (ok_ && setns(previous_, CLONE_NEWNET) != 0)
            std::fprintf(stderr, "netlab: cannot return to the original namespace\n");
        close(previous_);
    }
}

} // namespace netlab
