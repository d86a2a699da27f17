// How long a LAN search takes to report its devices: from SCH_StartSearch to the first
// and to the last device reported, for 1, 50 and 210 devices answering in a private namespace,
// next to the floor the send schedule sets and what the responder saw.
//
// Run as root (it makes network namespaces): bench_lanscout_search [runs]
#include "lanscout/lanscout.h"
#include "netlab.h"
#include "responder.h"

#include "BuildPaths.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Run times are subtracted from the responder's arrivalNs stamps further down, so both must count
// from the same epoch; a steady clock would not do here.
std::uint64_t nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(ts.tv_nsec);
}

// Counts devices, not reports: B and M remember 100 devices a search, so beyond that a
// device is reported again with each of its replies.
struct Run {
    // Guards the fields below, which the callback writes while main polls them.
    std::mutex m;
    std::uint64_t start = 0, first = 0, last = 0;
    std::set<std::string> devices;
    std::size_t count = 0;
};

// Checks the size before reading any field of the record, then identifies a device by its three
// texts together. A repeated key leaves the count and both times alone.
int onReport(const SCH_SEARCH_RESP *record, int size, void *user)
{
    auto *run = static_cast<Run *>(user);
    if (size != SCH_RESP_SIZE)
        return 0;
    // Taken before the lock, so waiting for main's poll does not lengthen the measured time.
    const std::uint64_t t = nowNs();
    const std::string key = std::string(record->mac) + "/" + record->id + "/" + record->deviceId;
    std::lock_guard<std::mutex> g(run->m);
    if (!run->devices.insert(key).second)
        return 0;
    // The first new device sets first; each new one moves last, which therefore ends at the final
    // device.
    if (run->count++ == 0)
        run->first = t;
    run->last = t;
    return 0;
}

// The stamps are unsigned, so the smaller is taken from the larger and the sign added afterwards:
// from 5000000 to 3000000 gives -2 ms instead of a huge number.
double ms(std::uint64_t from, std::uint64_t to)
{
    return to >= from ? (to - from) / 1e6 : -(from - to) / 1e6;
}

struct Stats {
    double median, min, max;
};

// Needs at least one value. With an even number the median is the upper of the middle two: of 4
// sorted values it is the third.
Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

// searcher is the printed label, type goes to SCH_StartSearch, and proto and devices configure the
// responder.
struct Case {
    const char *searcher;
    int type;
    const char *proto;
    int devices;
};

} // namespace

int main(int argc, char **argv)
{
    // Text that is not a number reads as 0 and is raised to 1, so the statistics have a value to
    // work on.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::string why;
    if (!netlab::available(&why)) {
        std::fprintf(stderr, "bench_lanscout_search: %s\n", why.c_str());
        return 1;
    }
    std::printf("LAN search: start to first and last report, one adapter, devices on one /16 segment.\n"
                "Send schedule (B, L, X): requests at 0, 30 and 60 ms; M at 0 (broadcast), 10 and 20 (group),\n"
                "50 and 80 ms; P2P at 0, 10, 40, 50, 80, 90 ms. Every device\n"
                "answers the first request, so the floor for the first and the last report is the first\n"
                "request's round trip: about 0 ms plus the time to report all devices one after another.\n\n");
    std::printf("%-4s %7s %5s | %-26s | %-26s | %-31s\n", "", "devices", "runs", "first report ms med/min/max",
                "last report ms med/min/max", "responder: 1st request / last reply");

    // For B and M, 210 devices exceed the 100 remembered per search, so these rows depend on the
    // duplicate check in onReport.
    const Case cases[] = {{"X", SCH_TYPE_X, "X", 1},        {"X", SCH_TYPE_X, "X", 50}, {"X", SCH_TYPE_X, "X", 210},
                          {"L", SCH_TYPE_L, "L", 1},        {"L", SCH_TYPE_L, "L", 50}, {"P2P", SCH_TYPE_P2P, "P2P", 1},
                          {"P2P", SCH_TYPE_P2P, "P2P", 50}, {"B", SCH_TYPE_B, "B", 1},  {"B", SCH_TYPE_B, "B", 50},
                          {"B", SCH_TYPE_B, "B", 210},      {"M", SCH_TYPE_M, "M", 1},  {"M", SCH_TYPE_M, "M", 50},
                          {"M", SCH_TYPE_M, "M", 210}};
    for (const Case &c : cases) {
        // A new lab for each case keeps one case's devices and addresses out of the next.
        netlab::Lab lab;
        const std::string seg = lab.addSegment("s"), host = lab.addNamespace("h"), dev = lab.addNamespace("d");
        if (seg.empty() || host.empty() || dev.empty() || !lab.attach(host, seg, "eth0", "10.77.0.2/16", "10.77.0.1") ||
            !lab.attach(dev, seg, "eth0", "10.77.0.50/16", "10.77.0.1")) {
            std::fprintf(stderr, "bench_lanscout_search: cannot build the lab\n");
            return 1;
        }
        // Each device answers from an address of its own.
        std::vector<std::string> addresses;
        // With at most 210 devices, n fits the last octet; the /16 puts these addresses on the
        // searcher's own segment.
        for (int n = 1; n <= c.devices; ++n)
            addresses.push_back("10.77.1." + std::to_string(n) + "/16");
        if (!lab.addAddresses(dev, "eth0", addresses)) {
            std::fprintf(stderr, "bench_lanscout_search: cannot add device addresses\n");
            return 1;
        }
        // The range 10.77.1.{n} must agree with the addresses added above. Only P2P gets ports and
        // only M a deviceId.
        const std::string line = std::string("proto=") + c.proto + " count=" + std::to_string(c.devices) +
                                 " mac=02:00:00:00:10:00 ip=10.77.1.{n} src=10.77.1.{n} id=DEV-{n} name=Cam%20{n}" +
                                 (std::string(c.proto) == "P2P" ? " ports=8601,8611" : "") +
                                 (std::string(c.proto) == "M" ? " deviceId=DEV-{n}" : "") + "\n";
        // Declared after lab, so it is destroyed first, while the namespace it was started in
        // still has its owner.
        netlab::Responder responder(lab, dev, line, LAN_RESPONDER_PATH);
        if (!responder.ok()) {
            std::fprintf(stderr, "bench_lanscout_search: responder did not start\n");
            return 1;
        }
        std::vector<double> firsts, lasts, peerFirst, peerLast;
        int incomplete = 0;
        {
            netlab::Enter inside(host);
            // The library keeps a pointer to run from SCH_SetCallback on, so SCH_DeInitialize is
            // called before this block ends.
            Run run;
            if (!inside.ok() || SCH_Initialize() != 0 || SCH_SetCallback(onReport, &run) != 0) {
                std::fprintf(stderr, "bench_lanscout_search: cannot initialise inside the lab\n");
                return 1;
            }
            for (int r = 0; r < runs; ++r) {
                // Ends the previous round's search before the counters are cleared for the new
                // one.
                SCH_StopSearch();
                // The responder's logs grow over all rounds of a case; these sizes mark where this
                // round's entries begin.
                const std::size_t logBefore = responder.received().size();
                const std::size_t sentBefore = responder.sent().size();
                {
                    std::lock_guard<std::mutex> g(run.m);
                    run.count = 0;
                    run.devices.clear();
                    // Stamped last, directly before the search starts, so the preparation is not
                    // measured.
                    run.start = nowNs();
                }
                SCH_StartSearch(static_cast<signed char>(c.type));
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                for (;;) {
                    {
                        // The inner block gives the lock back before the sleep, so the callback
                        // can get in between polls.
                        std::lock_guard<std::mutex> g(run.m);
                        if (run.count >= static_cast<std::size_t>(c.devices))
                            break;
                    }
                    if (std::chrono::steady_clock::now() > deadline) {
                        // A timed-out round still enters the statistics; the table row is marked
                        // instead.
                        ++incomplete;
                        break;
                    }
                    // The poll interval does not blur the results, because the times are stamped
                    // in the callback.
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                // Let the schedule finish so the responder's log is complete for this run.
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                std::lock_guard<std::mutex> g(run.m);
                firsts.push_back(ms(run.start, run.first));
                lasts.push_back(ms(run.start, run.last));
                const auto rx = responder.received();
                const auto tx = responder.sent();
                // The entry at logBefore is this round's first request. A round without one adds
                // nothing, so peerFirst can be shorter than firsts.
                if (rx.size() > logBefore)
                    peerFirst.push_back(ms(run.start, rx[logBefore].arrivalNs));
                std::uint64_t lastTx = 0;
                // Takes the largest stamp rather than relying on the log's order; 0 means no reply
                // was sent.
                for (std::size_t i = sentBefore; i < tx.size(); ++i)
                    lastTx = std::max(lastTx, tx[i].arrivalNs);
                if (lastTx)
                    peerLast.push_back(ms(run.start, lastTx));
            }
            SCH_DeInitialize();
        }
        const Stats f = stats(firsts), l = stats(lasts);
        char peer[64] = "-";
        // stats must not get an empty list, so the column keeps "-" when either side has no
        // entries.
        if (!peerFirst.empty() && !peerLast.empty())
            std::snprintf(peer, sizeof peer, "%.2f / %.2f ms", stats(peerFirst).median, stats(peerLast).median);
        std::printf("%-4s %7d %5d | %7.2f %7.2f %8.2f   | %7.2f %7.2f %8.2f   | %-31s%s\n", c.searcher, c.devices, runs,
                    f.median, f.min, f.max, l.median, l.min, l.max, peer, incomplete ? "  (some runs incomplete)" : "");
    }
    return 0;
}
