// Shared by the search tests: a lab with one search host and one device namespace on
// a /24, the report collector, and devices described once for the responder and for
// the records the library must make of them.
#pragma once

#include "NetlabRequire.h"
#include "lanscout/lanscout.h"
#include "netlab.h"
#include "responder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace searchtest {

// Wall-clock nanoseconds, the clock of the responder's log.
std::uint64_t wallClockNs();

// Everything the callback saw, copied during the call.
class Reports {
public:
    static int callback(const SCH_SEARCH_RESP *record, int size, void *user)
    {
        auto *self = static_cast<Reports *>(user);
        const int inside = ++self->inside_;
        if (inside > self->maxInside_)
            self->maxInside_ = inside;
        {
            std::lock_guard<std::mutex> g(self->m_);
            SCH_SEARCH_RESP copy{};
            std::memcpy(&copy, record, size == SCH_RESULT_SIZE ? SCH_RESULT_SIZE : sizeof copy);
            (size == SCH_RESP_SIZE ? self->found_ : self->results_).push_back(copy);
            self->sizes_.push_back(size);
            self->times_.push_back(wallClockNs());
        }
        self->cv_.notify_all();
        if (self->hold_)
            self->hold_(); // lets a test keep the callback busy
        --self->inside_;
        return 0;
    }

    std::vector<SCH_SEARCH_RESP> found() const
    {
        std::lock_guard<std::mutex> g(m_);
        return found_;
    }
    std::vector<SCH_SEARCH_RESP> results() const
    {
        std::lock_guard<std::mutex> g(m_);
        return results_;
    }
    std::vector<int> sizes() const
    {
        std::lock_guard<std::mutex> g(m_);
        return sizes_;
    }
    // When each report arrived, on the clock of the responder's log.
    std::vector<std::uint64_t> times() const
    {
        std::lock_guard<std::mutex> g(m_);
        return times_;
    }
    bool waitFound(std::size_t n, int timeoutMs)
    {
        std::unique_lock<std::mutex> l(m_);
        return cv_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return found_.size() >= n; });
    }
    bool waitResults(std::size_t n, int timeoutMs)
    {
        std::unique_lock<std::mutex> l(m_);
        return cv_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return results_.size() >= n; });
    }
    void clear()
    {
        std::lock_guard<std::mutex> g(m_);
        found_.clear();
        results_.clear();
        sizes_.clear();
        times_.clear();
    }
    int maxInside() const { return maxInside_; }
    int inside() const { return inside_; }
    void (*hold_)() = nullptr;

private:
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::vector<SCH_SEARCH_RESP> found_, results_;
    std::vector<int> sizes_;
    std::vector<std::uint64_t> times_;
    std::atomic<int> inside_{0};
    std::atomic<int> maxInside_{0};
};

// One device as the responder plays it.
struct Device {
    std::string proto = "L";
    std::string ip = "10.77.0.50", mask = "255.255.255.0", gateway = "10.77.0.1", dns1 = "10.77.0.1",
                dns2 = "10.77.0.9";
    std::string mac = "00:1A:2B:3C:4D:5E";
    int httpPort = 8080;
    std::string id = "VLDN-000123-ABCDE", name = "Front door", softwareVersion = "1.2.3.4", webVersion = "5.6.7.8",
                user = "admin", password = "secret1";
    int dhcp = 1;
    int flags[2] = {0x11, 0x22};
    std::string ports; // P2P: "8600", "8601,8611", ...
    std::string extra; // more responder words

    std::string line() const;
};

std::string escape(const std::string &s);

// Where a datagram the responder received was going.
struct Destination {
    std::uint16_t port;
    std::string address;
    bool operator==(const Destination &o) const { return port == o.port && address == o.address; }
};
std::ostream &operator<<(std::ostream &o, const Destination &d);
std::vector<Destination> destinations(const std::vector<netlab::LogEntry> &log);

// A test name made of a row's description: letters and digits, '_' for the rest.
std::string testNameOf(std::string text);

// The record the library must deliver for `d` from searcher `type`; for P2P the
// source port picks the layout (8601 and 8611 carry a 20-byte name).
SCH_SEARCH_RESP expectedRecord(const Device &d, int type, int sourcePort = 8600);

// Names the fields where two records differ ("" when equal).
std::string recordDiff(const SCH_SEARCH_RESP &want, const SCH_SEARCH_RESP &got);

class SearchLab : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Enters the search namespace, initialises the library and registers the collector.
    void initLibrary();
    // A second adapter for both namespaces, 10.78.0.2/24 and 10.78.0.50/24 on a segment
    // of its own; call it before initLibrary.
    void addSecondAdapter();
    // Starts a responder with these cases in the device namespace.
    netlab::Responder &startResponder(const std::string &cases);

    std::unique_ptr<netlab::Lab> lab_;
    std::string segment_, host_, device_;
    std::unique_ptr<netlab::Enter> inside_;
    std::vector<std::unique_ptr<netlab::Responder>> responders_;
    Reports reports_;
};

} // namespace searchtest
