#include "p2p_lab.h"

#include "tessline_server.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace p2plab {

std::string tempPath(const std::string &tag)
{
    const char *root = std::getenv("VELDANOR_TEST_TMP");
    const std::string dir = root ? root : "/tmp";
    (void)std::system(("mkdir -p " + dir).c_str());
    return dir + "/tessline-" + std::to_string(::getpid()) + "-" + tag;
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool waitForText(const std::string &path, const std::string &text, int realMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    while (readFile(path).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

pid_t spawnLogged(netlab::Lab &lab, const std::string &ns, const std::string &command, const std::string &out)
{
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
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    if (waitExit(pid, 2000) == -1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

int waitExit(pid_t pid, int realMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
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
    out->servers = serverFor({"100.64.0.1", "100.64.0.2", "100.64.0.3"});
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
    std::ofstream(configPath) << config;
    lab.spawn(ns, {serverPath, "--config", configPath, "--log", logPath});
    return waitForText(logPath, "ready", 5000);
}

} // namespace p2plab
