// Private test networks: network namespaces joined by bridges, made by the test
// itself and removed again, so nothing ever reaches the machine's own network.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace netlab {

// Whether namespaces can be made here; `why` says what is missing.
bool available(std::string *why);

// For tests: true when a missing privilege must fail the test (CI), false when it
// may skip.
bool privilegeRequired();

class Lab {
public:
    Lab();
    ~Lab(); // leaves any entered namespace, stops started processes, removes namespaces
    Lab(const Lab &) = delete;
    Lab &operator=(const Lab &) = delete;

    // A new empty namespace (loopback up); returns its full name, empty on failure.
    std::string addNamespace(const std::string &tag);
    // A segment is a namespace holding one bridge; adapters attach to it.
    std::string addSegment(const std::string &tag);
    // Adds interface `ifname` to `ns` on `segment` with `cidr` ("10.77.0.2/24"); with a
    // gateway, a default route through it with the given metric.
    bool attach(const std::string &ns, const std::string &segment, const std::string &ifname, const std::string &cidr,
                const std::string &gateway = "", int metric = 0);
    // Extra addresses on an interface ("10.77.0.100/24", ...), added in one batch.
    bool addAddresses(const std::string &ns, const std::string &ifname, const std::vector<std::string> &cidrs);
    // Runs `ip -n ns ARGS`.
    bool ip(const std::string &ns, const std::string &args);

    // Makes `ns` a home router towards `wanIf`: forwarding on, its LAN masqueraded
    // behind its WAN address (a cone NAT keeps ports where it can, a symmetric one
    // picks a fresh random port per destination), and new connections from the WAN
    // side dropped. The rules go with the namespace.
    enum class Nat { Cone, Symmetric };
    bool makeRouter(const std::string &ns, const std::string &wanIf, Nat kind);

    // Starts argv inside `ns`; returns its pid or -1.
    pid_t spawn(const std::string &ns, const std::vector<std::string> &argv);
    // Ends a process started by spawn (terminate, then kill after a bounded wait).
    void stop(pid_t pid);

    const std::string &prefix() const { return prefix_; }

private:
    std::string prefix_;
    int counter_ = 0;
    std::vector<std::string> namespaces_;
    std::vector<pid_t> processes_;
};

// Moves the calling thread into a namespace for the scope's lifetime. Threads that it
// starts meanwhile stay in that namespace.
class Enter {
public:
    explicit Enter(const std::string &ns);
    ~Enter();
    Enter(const Enter &) = delete;
    Enter &operator=(const Enter &) = delete;
    bool ok() const { return ok_; }

private:
    int previous_ = -1;
    bool ok_ = false;
};

// Removes namespaces of this prefix left by test processes that no longer run.
void removeStaleNamespaces();

// Runs a shell command, quiet; true on exit status 0.
bool run(const std::string &command);

} // namespace netlab
