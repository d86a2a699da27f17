/*
 * Sets up multi-process network runs and watches them from outside. Programs are started with
 * their output sent to files, and progress is read by polling those files, /proc and the exit
 * status, so the tests need no channel into the programs themselves. buildNat has to succeed first
 * in a namespaced run, since it fills in the namespace names and the server string that the later
 * starts are given. Processes on the host itself are started and ended without a Lab.
 */
#include "p2p_lab.h"

#include "tessline_server.h"

#include "TestWait.h"

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace p2plab {

std::string tempPath(const std::string &tag)
{
    const char *root = std::getenv("VELDANOR_TEST_TMP");
    const std::string dir = root ? root : "/tmp";
    (void)std::system(("mkdir -p " + dir).c_str());
    // The pid keeps test processes that run at the same time apart; within one process the same
    // tag gives the same path again.
    return dir + "/tessline-" + std::to_string(::getpid()) + "-" + tag;
}

std::string readFile(const std::string &path)
{
    // A file that cannot be opened reads as an empty string, so waitForText can poll for a log its
    // writer has not created yet.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool waitForText(const std::string &path, const std::string &text, int realMs)
{
    return testsupport::waitUntil([&] { return readFile(path).find(text) != std::string::npos; }, realMs);
}

bool hasUdpSocket(pid_t pid)
{
    const std::string proc = "/proc/" + std::to_string(pid);
    std::set<std::string> sockets; // the inodes of its open sockets
    if (DIR *fds = ::opendir((proc + "/fd").c_str())) {
        while (const dirent *e = ::readdir(fds)) {
            char target[64] = {};
            const std::string path = proc + "/fd/" + e->d_name;
            // readlink fails for "." and ".." and for a descriptor closed meanwhile; the link is
            // then empty and matches no socket.
            const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
            const std::string link(target, n > 0 ? static_cast<std::size_t>(n) : 0);
            // "socket:[12345]" has 14 characters, so substr(8, 5) leaves the inode "12345".
            if (link.rfind("socket:[", 0) == 0)
                sockets.insert(link.substr(8, link.size() - 9));
        }
        ::closedir(fds);
    }
    // Its namespace's UDP table: the inode is the tenth field.
    std::ifstream udp(proc + "/net/udp");
    std::string line;
    // The first line holds the column headings.
    std::getline(udp, line);
    while (std::getline(udp, line)) {
        std::istringstream fields(line);
        std::string field;
        for (int i = 0; i < 10 && fields >> field; ++i) {
        }
        // The table covers the whole namespace, so a row counts only if its inode is among this
        // process's own descriptors.
        if (sockets.count(field))
            return true;
    }
    return false;
}

pid_t spawnLogged(netlab::Lab &lab, const std::string &ns, const std::string &command, const std::string &out)
{
    // exec puts the program in the shell's place under the same pid, so signals and /proc lookups
    // meet the program and not sh. The shell parses the command, so callers must quote special
    // characters.
    return lab.spawn(ns, {"sh", "-c", "exec " + command + " >" + out + " 2>&1"});
}

pid_t spawnHere(const std::string &command, const std::string &out)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const std::string line = "exec " + command + " >" + out + " 2>&1";
        ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    return pid;
}

void stopHere(pid_t pid)
{
    // A failed fork gives -1, which kill would take as every process it may signal, and 0 as this
    // process's own group.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    // Only -1 means still running; -2, death by a signal, is the usual result of the SIGTERM and
    // needs no SIGKILL.
    if (waitExit(pid, 2000) == -1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

int waitExit(pid_t pid, int realMs)
{
    int status = 0;
    if (!testsupport::waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, realMs))
        return -1;
    // Exit statuses are 0 to 255, so -2 for a death by signal can be mistaken neither for one of
    // them nor for the time-out's -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

std::string serverFor(const std::vector<std::string> &addresses)
{
    std::string names;
    for (const std::string &a : addresses)
        names += a + ",";
    return tessline_server::encodeNames(names);
}

bool buildNat(netlab::Lab &lab, netlab::Lab::Nat kind, NatNet *out)
{
    const std::string wan = lab.addSegment("wan");
    const std::string lanA = lab.addSegment("la");
    const std::string lanB = lab.addSegment("lb");
    out->srv = lab.addNamespace("srv");
    out->rly = lab.addNamespace("rly");
    const std::string rtrA = lab.addNamespace("ra");
    const std::string rtrB = lab.addNamespace("rb");
    out->cli = lab.addNamespace("cli");
    out->dev = lab.addNamespace("dev");
    // One namespace plays all three servers; these addresses must match those given to its eth0
    // below.
    out->servers = serverFor({"100.64.0.1", "100.64.0.2", "100.64.0.3"});
    // The names are already stored in out when this check fails, so after false its contents must
    // not be used.
    for (const std::string &ns : {wan, lanA, lanB, out->srv, out->rly, rtrA, rtrB, out->cli, out->dev}) {
        if (ns.empty())
            return false;
    }
    return lab.attach(out->srv, wan, "eth0", "100.64.0.1/24") &&
           lab.addAddresses(out->srv, "eth0", {"100.64.0.2/24", "100.64.0.3/24"}) &&
           lab.attach(out->rly, wan, "eth0", "100.64.0.30/24") && lab.attach(rtrA, wan, "wan0", "100.64.0.10/24") &&
           lab.attach(rtrA, lanA, "lan0", "192.168.1.1/24") && lab.attach(rtrB, wan, "wan0", "100.64.0.20/24") &&
           lab.attach(rtrB, lanB, "lan0", "192.168.2.1/24") && lab.makeRouter(rtrA, "wan0", kind) &&
           lab.makeRouter(rtrB, "wan0", kind) && lab.attach(out->cli, lanA, "eth0", "192.168.1.2/24", "192.168.1.1") &&
           lab.attach(out->dev, lanB, "eth0", "192.168.2.2/24", "192.168.2.1");
}

bool startServer(netlab::Lab &lab, const std::string &ns, const std::string &serverPath, const std::string &config,
                 const std::string &logPath)
{
    const std::string configPath = logPath + ".conf";
    // The temporary stream closes at the end of this statement, so the configuration is written
    // out before the server starts and reads it.
    std::ofstream(configPath) << config;
    lab.spawn(ns, {serverPath, "--config", configPath, "--log", logPath});
    return waitForText(logPath, "ready", 5000);
}

} // namespace p2plab
