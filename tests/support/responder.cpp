/*
 * Starts the responder program in a lab namespace and learns what it did purely from the log file
 * it writes. The constructor writes the case file, spawns the program through the Lab and polls
 * the log for a "ready" line. Each query then parses the whole log afresh, so results grow while
 * the program runs and can still be read after stop(), until the destructor deletes both files.
 * The Lab is held by reference and must outlive the Responder.
 */
#include "responder.h"

#include "TestWait.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace netlab {

namespace {

std::atomic<int> fileCounter{0};

// The leading space keeps a key from matching the tail of another: without it, looking for "t"
// would hit "port=". A missing key gives an empty string, which the number fields turn into 0.
std::string field(const std::string &line, const std::string &key)
{
    const std::string k = " " + key + "=";
    const std::size_t p = line.find(k);
    if (p == std::string::npos)
        return {};
    const std::size_t start = p + k.size();
    const std::size_t end = line.find(' ', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

std::string scratchPath(const std::string &stem)
{
    const char *dir = std::getenv("VELDANOR_TEST_TMP");
    std::string base = dir && *dir ? dir : "/tmp";
    return base + "/" + stem + "-" + std::to_string(getpid()) + "-" + std::to_string(fileCounter++);
}

Responder::Responder(Lab &lab, const std::string &ns, const std::string &cases, const std::string &program)
    : lab_(lab), casesPath_(scratchPath("responder-cases")), logPath_(scratchPath("responder-log"))
{
    // The temporary stream closes at the end of the statement, so the cases are on disk before the
    // program starts.
    std::ofstream(casesPath_) << cases;
    std::ofstream(logPath_).close();
    pid_ = lab_.spawn(ns, {program, "--cases", casesPath_, "--log", logPath_, "--max-seconds", "60"});
    const auto logSaysReady = [this] {
        std::ifstream in(logPath_);
        std::string line;
        while (std::getline(in, line))
            if (line == "ready")
                return true;
        return false;
    };
    ok_ = pid_ > 0 && testsupport::waitUntil(logSaysReady, 5000);
}

Responder::~Responder()
{
    stop();
    unlink(casesPath_.c_str());
    unlink(logPath_.c_str());
}

void Responder::stop()
{
    if (pid_ > 0)
        lab_.stop(pid_);
    // Clearing the pid makes the destructor's stop harmless after an explicit one.
    pid_ = -1;
}

std::vector<LogEntry> Responder::entries() const
{
    std::vector<LogEntry> out;
    std::ifstream in(logPath_);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 3, "rx ") != 0 && line.compare(0, 3, "tx ") != 0)
            continue;
        LogEntry e;
        e.received = line[0] == 'r';
        e.port = static_cast<std::uint16_t>(std::atoi(field(line, "port").c_str()));
        e.destination = field(line, "dst");
        const std::string src = field(line, "src");
        const std::size_t colon = src.find(':');
        if (colon != std::string::npos) {
            e.sourceAddress = src.substr(0, colon);
            e.sourcePort = static_cast<std::uint16_t>(std::atoi(src.c_str() + colon + 1));
        }
        e.length = std::atoi(field(line, "len").c_str());
        e.arrivalNs = std::strtoull(field(line, "t").c_str(), nullptr, 10);
        e.data = field(line, "data");
        out.push_back(e);
    }
    return out;
}

std::vector<LogEntry> Responder::received(std::uint16_t port) const
{
    std::vector<LogEntry> out;
    for (const LogEntry &e : entries())
        if (e.received && (port == 0 || e.port == port))
            out.push_back(e);
    // Entries with equal arrival times keep their log order.
    std::stable_sort(out.begin(), out.end(),
                     [](const LogEntry &a, const LogEntry &b) { return a.arrivalNs < b.arrivalNs; });
    return out;
}

std::vector<LogEntry> Responder::sent() const
{
    std::vector<LogEntry> out;
    for (const LogEntry &e : entries())
        if (!e.received)
            out.push_back(e);
    return out;
}

bool Responder::waitReceived(std::size_t n, std::uint16_t port, int timeoutMs) const
{
    // Counts from the start of the log, so datagrams that arrived before this call count too.
    return testsupport::waitUntil([&] { return received(port).size() >= n; }, timeoutMs);
}

std::string caseValue(const std::string &s)
{
    std::string out;
    // The unsigned type matters: as a negative char, a byte from 0x80 up would not format as two
    // digits. "a b%" becomes "a%20b%25".
    for (unsigned char c : s) {
        if (c <= ' ' || c == '%' || c >= 0x7f) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace netlab
