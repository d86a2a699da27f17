// Private networks for peer-to-peer runs: the test server, devices and relays as
// processes in namespaces, with home routers in front of client and device.
#pragma once

#include "netlab.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace p2plab {

// A file in the tests' temporary directory, named after this process.
std::string tempPath(const std::string &tag);
std::string readFile(const std::string &path);
bool waitForText(const std::string &path, const std::string &text, int realMs);
// A process in a namespace whose output goes to a file.
pid_t spawnLogged(netlab::Lab &lab, const std::string &ns, const std::string &command, const std::string &out);
// A process on this host (no namespace) whose output goes to a file; ends with
// this one.
pid_t spawnHere(const std::string &command, const std::string &out);
// Ends a process started by spawnHere.
void stopHere(pid_t pid);
// A spawned process's exit status, or -1 when it outlives realMs.
int waitExit(pid_t pid, int realMs);
// Whether a process has a UDP socket open: a peer has started its library.
bool hasUdpSocket(pid_t pid);
// The server string for dotted addresses.
std::string serverFor(const std::vector<std::string> &addresses);

// A WAN segment with the servers (100.64.0.1 to .3) and a relay host (.30);
// the client (192.168.1.2) and the device (192.168.2.2) each behind a router.
struct NatNet {
    std::string srv, rly, cli, dev;
    std::string servers; // the server string
};
bool buildNat(netlab::Lab &lab, netlab::Lab::Nat kind, NatNet *out);

// Starts the test server with this configuration in `ns` and waits for "ready".
bool startServer(netlab::Lab &lab, const std::string &ns, const std::string &serverPath, const std::string &config,
                 const std::string &logPath);

} // namespace p2plab
