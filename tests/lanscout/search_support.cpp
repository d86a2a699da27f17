/*
 * Builds the network, the fake devices and the expected results that the search tests share. A
 * Device is turned into a responder line by line() and into the record the library should report
 * by expectedRecord, so both sides of a comparison come from the same values. SearchLab joins a
 * searching host and a device host on one segment; a test calls initLibrary to enter the first and
 * startResponder to run devices in the second. TearDown undoes this in a fixed order.
 */
#include "search_support.h"

#include "BuildPaths.h"
#include <cctype>
#include <cstdio>
#include <ctime>
#include <ostream>
#include <sstream>

namespace searchtest {

std::uint64_t wallClockNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(ts.tv_nsec);
}

// Values go into a space-separated line, so a space inside a name has to be escaped or it would
// end the value early.
std::string escape(const std::string &s)
{
    return netlab::caseValue(s);
}

std::ostream &operator<<(std::ostream &o, const Destination &d)
{
    return o << d.address << ":" << d.port;
}

// Keeps the order of the log, which lets the tests check the sending order as well as the targets.
std::vector<Destination> destinations(const std::vector<netlab::LogEntry> &log)
{
    std::vector<Destination> out;
    for (const netlab::LogEntry &e : log)
        out.push_back({e.port, e.destination});
    return out;
}

// GoogleTest accepts only letters, digits and underscores in parameter names: "P2P via 8600"
// becomes "P2P_via_8600". The cast matters because isalnum is undefined for negative char values.
std::string testNameOf(std::string text)
{
    for (char &c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return text;
}

// Empty texts are left out instead of being written as "id=", and extra goes last, unescaped, so
// it can hold several options. The closing newline lets lines of several devices be joined with +.
std::string Device::line() const
{
    std::ostringstream o;
    o << "proto=" << proto << " ip=" << ip << " mask=" << mask << " gateway=" << gateway << " dns1=" << dns1
      << " dns2=" << dns2 << " mac=" << mac << " port=" << httpPort << " dhcp=" << dhcp;
    for (const auto &kv :
         {std::make_pair("id", id), std::make_pair("name", name), std::make_pair("sw", softwareVersion),
          std::make_pair("web", webVersion), std::make_pair("user", user), std::make_pair("password", password)})
        if (!kv.second.empty())
            o << " " << kv.first << "=" << escape(kv.second);
    char f[16];
    std::snprintf(f, sizeof f, "%x,%x", flags[0], flags[1]);
    o << " flags=" << f;
    if (!ports.empty())
        o << " ports=" << ports;
    if (!extra.empty())
        o << " " << extra;
    return o.str() + "\n";
}

// Clears the whole field first, since records are compared byte by byte. At least one byte stays
// zero: a limit of 64 on a 64-byte field copies at most 63 characters.
template <std::size_t N> static void put(char (&dst)[N], const std::string &s, std::size_t limit = N - 1)
{
    std::memset(dst, 0, N);
    std::memcpy(dst, s.data(), std::min(s.size(), std::min(limit, N - 1)));
}

SCH_SEARCH_RESP expectedRecord(const Device &d, int type, int sourcePort)
{
    SCH_SEARCH_RESP r{};
    r.mark = SCH_RESP_MARK;
    r.kind = SCH_KIND_FOUND;
    r.type = static_cast<std::int8_t>(type);
    // P2P replies from 8601 and 8611 use a second layout; here it only shortens the name, to 20
    // characters.
    const bool alt = type == SCH_TYPE_P2P && (sourcePort == 8601 || sourcePort == 8611);
    put(r.ip, d.ip, 15);
    put(r.mask, d.mask, 15);
    put(r.gateway, d.gateway, 15);
    put(r.dns1, d.dns1, 15);
    put(r.dns2, d.dns2, 15);
    put(r.mac, d.mac);
    put(r.id, d.id, 32);
    put(r.name, d.name, type == SCH_TYPE_X ? 32 : alt ? 20 : 64);
    put(r.softwareVersion, d.softwareVersion, 16);
    put(r.webVersion, d.webVersion, 16);
    put(r.user, d.user, 32);
    put(r.password, d.password, 32);
    r.httpPort = static_cast<std::uint16_t>(d.httpPort);
    // P2P records carry the flags and are marked noUpdate, and their dhcp stays 0 whatever the
    // device has. L and X records are the reverse.
    if (type == SCH_TYPE_P2P) {
        r.noUpdate = 1;
        r.p2pFlags[0] = static_cast<std::uint8_t>(d.flags[0]);
        r.p2pFlags[1] = static_cast<std::uint8_t>(d.flags[1]);
    } else {
        r.dhcp = static_cast<std::uint8_t>(d.dhcp);
    }
    return r;
}

// Returns an empty string when all fields match. The offsets are literal and run without a gap
// from 0 to 984, so a change to the struct has to be repeated here.
std::string recordDiff(const SCH_SEARCH_RESP &a, const SCH_SEARCH_RESP &b)
{
    struct F {
        const char *name;
        std::size_t offset, size;
    };
    static const F fields[] = {{"mark", 0, 2},          {"kind", 2, 2},         {"result", 4, 4},
                               {"reserved1", 8, 8},     {"ip", 16, 64},         {"mask", 80, 64},
                               {"gateway", 144, 64},    {"dns1", 208, 64},      {"dns2", 272, 64},
                               {"mac", 336, 64},        {"id", 400, 64},        {"name", 464, 64},
                               {"ddnsDomain", 528, 64}, {"reserved2", 592, 64}, {"softwareVersion", 656, 64},
                               {"webVersion", 720, 64}, {"user", 784, 64},      {"password", 848, 64},
                               {"httpPort", 912, 2},    {"dhcp", 914, 1},       {"noUpdate", 915, 1},
                               {"type", 916, 1},        {"updateMask", 917, 1}, {"p2pFlags", 918, 2},
                               {"deviceId", 920, 64}};
    const auto *pa = reinterpret_cast<const unsigned char *>(&a);
    const auto *pb = reinterpret_cast<const unsigned char *>(&b);
    std::string out;
    for (const F &f : fields) {
        if (std::memcmp(pa + f.offset, pb + f.offset, f.size) == 0)
            continue;
        out += std::string(f.name);
        // Only the 64-byte fields are shown as text. strnlen stops at the field's end in case a
        // terminator is missing.
        if (f.size == 64)
            out += " (want \"" +
                   std::string(reinterpret_cast<const char *>(pa + f.offset),
                               strnlen(reinterpret_cast<const char *>(pa + f.offset), 64)) +
                   "\", got \"" +
                   std::string(reinterpret_cast<const char *>(pb + f.offset),
                               strnlen(reinterpret_cast<const char *>(pb + f.offset), 64)) +
                   "\")";
        out += "; ";
    }
    return out;
}

void SearchLab::SetUp()
{
    REQUIRE_NETLAB();
    lab_.reset(new netlab::Lab);
    segment_ = lab_->addSegment("s");
    host_ = lab_->addNamespace("h");
    device_ = lab_->addNamespace("d");
    ASSERT_FALSE(segment_.empty() || host_.empty() || device_.empty());
    ASSERT_TRUE(lab_->attach(host_, segment_, "eth0", "10.77.0.2/24", "10.77.0.1", 100));
    ASSERT_TRUE(lab_->attach(device_, segment_, "eth0", "10.77.0.50/24", "10.77.0.1", 100));
}

// Needs the namespaces that SetUp creates. The device gets no gateway on this second network.
void SearchLab::addSecondAdapter()
{
    const std::string second = lab_->addSegment("t");
    ASSERT_FALSE(second.empty());
    ASSERT_TRUE(lab_->attach(host_, second, "eth1", "10.78.0.2/24", "10.78.0.1", 200));
    ASSERT_TRUE(lab_->attach(device_, second, "eth1", "10.78.0.50/24"));
}

void SearchLab::TearDown()
{
    // The library goes first, while the thread is still in the host's namespace. Responders were
    // built on *lab_, so the lab must outlive them.
    SCH_DeInitialize();
    inside_.reset();
    responders_.clear();
    lab_.reset();
}

void SearchLab::initLibrary()
{
    // Must come before SCH_Initialize, so that the sockets opened later belong to the host's
    // network. A failed ASSERT here leaves only this helper; the calling test goes on.
    inside_.reset(new netlab::Enter(host_));
    ASSERT_TRUE(inside_->ok());
    ASSERT_EQ(SCH_Initialize(), 0);
    ASSERT_EQ(SCH_SetCallback(&Reports::callback, &reports_), 0);
}

netlab::Responder &SearchLab::startResponder(const std::string &cases)
{
    // The reference returned below stays good while more responders are added, and ends with
    // responders_.clear(). EXPECT is used because ASSERT cannot be used in a function that returns
    // a value.
    responders_.emplace_back(new netlab::Responder(*lab_, device_, cases, LAN_RESPONDER_PATH));
    EXPECT_TRUE(responders_.back()->ok()) << "responder did not come up";
    return *responders_.back();
}

} // namespace searchtest
