// Runs tools/lan-responder inside a lab namespace and reads its log back.
#pragma once

#include "netlab.h"

#include <cstdint>
#include <string>
#include <vector>

namespace netlab {

struct LogEntry {
    bool received = false;     // "rx" (else "tx")
    std::uint16_t port = 0;    // the responder's port
    std::string destination;   // rx: the datagram's destination address; tx: "addr:port"
    std::string sourceAddress; // rx only
    std::uint16_t sourcePort = 0;
    int length = 0;
    std::uint64_t arrivalNs = 0; // rx: kernel arrival time; tx: send time (wall clock ns)
    std::string data;            // hex
};

class Responder {
public:
    // Writes `cases` to a file and starts the responder in `ns`; ok() tells whether it
    // came up (bound its sockets) within a few seconds.
    Responder(Lab &lab, const std::string &ns, const std::string &cases, const std::string &program);
    ~Responder();
    Responder(const Responder &) = delete;
    Responder &operator=(const Responder &) = delete;

    bool ok() const { return ok_; }
    // rx lines, optionally of one port, sorted by arrival time.
    std::vector<LogEntry> received(std::uint16_t port = 0) const;
    std::vector<LogEntry> sent() const;
    // Waits (bounded) until at least n datagrams arrived on port (0: any).
    bool waitReceived(std::size_t n, std::uint16_t port, int timeoutMs) const;
    void stop();

private:
    std::vector<LogEntry> entries() const;

    Lab &lab_;
    std::string casesPath_, logPath_;
    pid_t pid_ = -1;
    bool ok_ = false;
};

std::string scratchPath(const std::string &stem);

// A value as a case file carries it: blanks, '%' and bytes outside printable
// ASCII percent-encoded.
std::string caseValue(const std::string &s);

} // namespace netlab
