// B and M searches and updates inside private namespaces, against tools/lan-responder.
#include "search_support.h"

#include "TestWait.h"
#include "b_fixture.h"

#include "lanscout/wire/b_packets.h"
#include "lanscout/wire/m_messages.h"

#include "platform/udp.h"

#include <chrono>
#include <map>
#include <set>
#include <thread>

using namespace searchtest;
using netlab::LogEntry;
namespace m = lanscout::wire::m;
namespace b = lanscout::wire::b;

namespace {

// Lower-case hex, two digits a byte, the form the tests compare with the responder's logged data.
std::string hexOf(const std::string &bytes)
{
    static const char d[] = "0123456789abcdef";
    std::string s;
    // Read as unsigned char: a byte of 0x80 or more held in a signed char would be negative, and
    // the shift would index in front of the digit table.
    for (unsigned char c : bytes) {
        s += d[c >> 4];
        s += d[c & 15];
    }
    return s;
}

// Inverse of hexOf. A lone last digit is ignored, and a pair that does not start with a hex digit
// makes std::stoi throw, which fails the test.
std::string textOf(const std::string &hex)
{
    std::string s;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        s += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return s;
}

// The responder's receptions on these ports, by arrival.
std::vector<LogEntry> receivedOn(const netlab::Responder &r, std::initializer_list<std::uint16_t> ports)
{
    // Keeps the order of the responder's log. The ports passed must differ from each other, or a
    // reception would be added once per repeated port.
    std::vector<LogEntry> out;
    for (const LogEntry &e : r.received())
        for (std::uint16_t p : ports)
            if (e.port == p)
                out.push_back(e);
    return out;
}

// A B device: its identifier doubles as its MAC.
Device bDevice()
{
    // The identifier has no colons; expectedB and the key checks expect the same digits back as
    // 00:AA:BB:CC:DD:EE. Tests that need another behaviour add responder options through extra.
    Device d;
    d.proto = "B";
    d.id = "00AABBCCDDEE";
    d.ip = "10.77.0.50";
    d.dns1 = "10.77.0.9";
    d.user = d.password = "";
    d.httpPort = 8080;
    return d;
}

// The device identifier and the DDNS domain have no member of their own here, so they travel in
// extra as key=value words. The argument more appends further words after a blank, for instance
// "no_mac=1 reply=both".
Device mDevice(const std::string &deviceId = "VLDN-M-0001", const std::string &more = "")
{
    Device d;
    d.proto = "M";
    d.id = d.user = d.password = "";
    d.softwareVersion = "V3.1.7";
    d.webVersion = "W2.0";
    d.extra = "deviceId=" + deviceId + " ddnsDomain=garden.example" + (more.empty() ? "" : " " + more);
    return d;
}

// N comes from the array itself, so this works for a record field of whatever size. The field is
// zeroed first, which removes the rest of a longer old value, and at most N - 1 bytes are copied,
// so the text keeps its final NUL. A longer value is cut without notice.
template <std::size_t N> void set(char (&field)[N], const std::string &s)
{
    std::memset(field, 0, N);
    std::memcpy(field, s.data(), std::min(s.size(), N - 1));
}

// Starts from a zeroed record, so what is not set below, such as dns2, ddnsDomain and deviceId, is
// expected to be empty in a B report. The MAC is a literal, so this holds only for devices with
// bDevice's identifier.
SCH_SEARCH_RESP expectedB(const Device &d)
{
    SCH_SEARCH_RESP r{};
    r.mark = SCH_RESP_MARK;
    r.kind = SCH_KIND_FOUND;
    r.type = SCH_TYPE_B;
    set(r.ip, d.ip);
    set(r.mask, d.mask);
    set(r.gateway, d.gateway);
    set(r.dns1, d.dns1);
    set(r.mac, "00:AA:BB:CC:DD:EE");
    set(r.id, d.id);
    set(r.name, d.name);
    set(r.softwareVersion, d.softwareVersion);
    set(r.webVersion, d.webVersion);
    r.httpPort = static_cast<std::uint16_t>(d.httpPort);
    r.dhcp = static_cast<std::uint8_t>(d.dhcp);
    return r;
}

// deviceId is passed in because Device only holds it inside extra; the caller must give the value
// it gave to mDevice. The domain is the one mDevice writes, and id stays empty, since an M report
// is told by deviceId.
SCH_SEARCH_RESP expectedM(const Device &d, const std::string &deviceId)
{
    SCH_SEARCH_RESP r{};
    r.mark = SCH_RESP_MARK;
    r.kind = SCH_KIND_FOUND;
    r.type = SCH_TYPE_M;
    set(r.ip, d.ip);
    set(r.mask, d.mask);
    set(r.gateway, d.gateway);
    set(r.dns1, d.dns1);
    set(r.dns2, d.dns2);
    set(r.mac, d.mac);
    set(r.name, d.name);
    set(r.ddnsDomain, "garden.example");
    set(r.softwareVersion, d.softwareVersion);
    set(r.webVersion, d.webVersion);
    set(r.deviceId, deviceId);
    r.httpPort = static_cast<std::uint16_t>(d.httpPort);
    r.dhcp = static_cast<std::uint8_t>(d.dhcp);
    return r;
}

// recordDiff gives an empty text for equal records, so a failure prints what differs instead of
// two blocks of raw bytes.
void expectRecord(const SCH_SEARCH_RESP &want, const SCH_SEARCH_RESP &got)
{
    EXPECT_EQ(recordDiff(want, got), "");
}

} // namespace

// Runs the same steps for both protocols: start one device, search, compare the request log with
// the expected destinations in order, then compare the one report field by field. The log
// comparison is exact, so an extra, missing or reordered send fails the row.
TEST_F(SearchLab, BAndMSendTheirRequestsOnTheirScheduleAndFillTheirRecords)
{
    addSecondAdapter();
    // 4 + 2 + 9 + 4 + 4 = 23 header bytes, then 4 content bytes, 27 in total. The length field is
    // little-endian: 04000000 means 4.
    const std::string bRequest = "4d4f5f49"           // "MO_I"
                                 "0000"               // command 0
                                 "000000000000000000" // zero
                                 "04000000"           // four content bytes
                                 "00000000"
                                 "00000001"; // zero, then the content
    struct Row {
        const char *name;
        int type;
        Device device;
        SCH_SEARCH_RESP want;
        std::initializer_list<std::uint16_t> ports;
        std::vector<Destination> sends;
        std::string request;
    };
    const Device bd = bDevice(), md = mDevice();
    const Row rows[] = {
        {"B",
         SCH_TYPE_B,
         bd,
         expectedB(bd),
         {10000},
         {{10000, "255.255.255.255"},
          {10000, "10.77.0.255"},
          {10000, "10.78.0.255"},
          {10000, "10.77.0.255"},
          {10000, "10.78.0.255"}},
         bRequest},
        {"M",
         SCH_TYPE_M,
         md,
         expectedM(md, "VLDN-M-0001"),
         {12222, 12109},
         {{12222, "255.255.255.255"},
          {12109, "239.255.255.250"},
          {12109, "239.255.255.250"},
          {12222, "10.77.0.255"},
          {12222, "10.78.0.255"},
          {12222, "10.77.0.255"},
          {12222, "10.78.0.255"}},
         hexOf(m::searchRequest())},
    };
    initLibrary();
    // The library is initialised once, but each row gets empty reports and its own responder, so
    // counts and logs start from zero.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        reports_.clear();
        netlab::Responder &r = startResponder(row.device.line());
        ASSERT_EQ(SCH_StartSearch(static_cast<signed char>(row.type)), 0);
        ASSERT_TRUE(reports_.waitFound(1, 3000));
        // The first report can come before the later rounds have been sent. The pause lets them
        // reach the log, and also gives a wrong second report time to show up.
        testsupport::runFor(400);
        const std::vector<LogEntry> got = receivedOn(r, row.ports);
        EXPECT_EQ(destinations(got), row.sends);
        for (const LogEntry &e : got) {
            EXPECT_EQ(e.data, row.request);
            // B's source port may be one of the 190 ports from 64000 to 64189, but it must stay
            // the same through a search. M sends from its fixed port 12222, to the group as well.
            if (row.type == SCH_TYPE_B) {
                EXPECT_GE(e.sourcePort, 64000);
                EXPECT_LE(e.sourcePort, 64189);
                EXPECT_EQ(e.sourcePort, got[0].sourcePort);
            } else {
                EXPECT_EQ(e.sourcePort, 12222);
            }
        }
        // It answered every request; one report.
        ASSERT_EQ(reports_.found().size(), 1u);
        expectRecord(row.want, reports_.found()[0]);
        // The search must end before the next row starts its own. Clearing the responders also
        // ends the life of the reference r, so it is not used after that.
        ASSERT_EQ(SCH_StopSearch(), 0);
        responders_.clear();
    }
}

// The key that tells devices apart is the MAC, or the deviceId when an M answer has no MAC. Each
// row makes one device answer several times or by several paths and runs two searches, so two
// reports in total are right: one per search.
TEST_F(SearchLab, EachBAndMDeviceIsReportedOncePerSearchWhateverPathItAnswersOn)
{
    struct Row {
        const char *what;
        int type;
        Device device;
        const char *key; // mac, or deviceId for M without a MAC
    };
    Device b3 = bDevice();
    b3.extra = "repeat=3";
    const Row rows[] = {
        {"B answering three times", SCH_TYPE_B, b3, "00:AA:BB:CC:DD:EE"},
        {"M answering by unicast and to the group", SCH_TYPE_M, mDevice("VLDN-M-0001", "reply=both repeat=2"),
         "00:1A:2B:3C:4D:5E"},
        {"M answering to the group only", SCH_TYPE_M, mDevice("VLDN-M-0001", "reply=group"), "00:1A:2B:3C:4D:5E"},
        {"M without a MAC", SCH_TYPE_M, mDevice("VLDN-M-NOMAC", "no_mac=1 reply=both"), "VLDN-M-NOMAC"},
    };
    initLibrary();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        reports_.clear();
        netlab::Responder &r = startResponder(row.device.line());
        // The reports are not cleared between the two searches, so the wait and the reply count
        // below grow with the search number: one report after the first, two after the second.
        for (int search = 1; search <= 2; ++search) {
            ASSERT_EQ(SCH_StartSearch(static_cast<signed char>(row.type)), 0);
            ASSERT_TRUE(reports_.waitFound(static_cast<std::size_t>(search), 3000));
            testsupport::runFor(400);
            // At least three replies per search must have left the device. Otherwise a single
            // report would prove nothing about dropping repeats.
            EXPECT_GE(r.sent().size(), 3u * static_cast<std::size_t>(search));
            // Renewed only by stop and start: the next search reports it afresh.
            ASSERT_EQ(SCH_StopSearch(), 0);
        }
        const std::vector<SCH_SEARCH_RESP> found = reports_.found();
        ASSERT_EQ(found.size(), 2u);
        // Picks the field that serves as the key: deviceId only for an M record whose MAC is
        // empty, the MAC in the other cases.
        for (const SCH_SEARCH_RESP &rec : found)
            EXPECT_EQ(std::string(row.type == SCH_TYPE_M && !rec.mac[0] ? rec.deviceId : rec.mac), row.key);
        responders_.clear();
    }
}

// With neither a MAC nor an identifier, replies can only be told apart by their sender. Both
// devices flood the search with such replies from one sender, and one report must come out.
TEST_F(SearchLab, RepliesWithoutAKeyCountAsOneDevicePerSender)
{
    struct Row {
        const char *what;
        int type;
        Device device;
    };
    Device b = bDevice();
    b.id = ""; // no identifier, so no MAC either
    b.extra = "repeat=40";
    const Row rows[] = {
        {"B without an identifier", SCH_TYPE_B, b},
        {"M with an empty Device-ID and no MAC", SCH_TYPE_M, mDevice("", "no_mac=1 reply=both repeat=20")},
    };
    initLibrary();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        reports_.clear();
        netlab::Responder &r = startResponder(row.device.line());
        ASSERT_EQ(SCH_StartSearch(static_cast<signed char>(row.type)), 0);
        ASSERT_TRUE(reports_.waitFound(1, 3000));
        // Every request drew its flood of replies.
        ASSERT_TRUE(testsupport::waitUntil([&] { return r.sent().size() >= 120u; }, 3000));
        testsupport::runFor(400);
        EXPECT_EQ(reports_.found().size(), 1u);
        ASSERT_EQ(SCH_StopSearch(), 0);
        responders_.clear();
    }
}

// Follows a B update from call to result: search for the device, alter the found record, send it
// back through SCH_Update, then check the bytes on the wire and the single result. Answer 0 means
// success; the other two values tried, 1 and 0x7f, both give SCH_ERR_AUTH.
TEST_F(SearchLab, BUpdatesCarryTheChangeAndReportTheFirstAnswerOnly)
{
    struct Row {
        unsigned answer;
        int result;
    };
    initLibrary();
    for (const Row &row : {Row{0, 0}, Row{1, SCH_ERR_AUTH}, Row{0x7f, SCH_ERR_AUTH}}) {
        SCOPED_TRACE(row.answer);
        reports_.clear();
        Device d = bDevice();
        // answers=3 repeats the answer to each change, so the results must be reduced to one.
        d.extra = "answer=" + std::to_string(row.answer) + " answers=3";
        netlab::Responder &r = startResponder(d.line());
        ASSERT_EQ(SCH_StartSearch(SCH_TYPE_B), 0);
        ASSERT_TRUE(reports_.waitFound(1, 3000));
        // The update starts from the reported record, because that already holds the identifier
        // and the addresses that are to stay as they are.
        SCH_SEARCH_RESP q = reports_.found()[0];
        q.kind = SCH_KIND_UPDATE_REQUEST;
        set(q.ip, "10.77.0.77");
        set(q.user, "admin");
        set(q.password, "pw-1234");
        q.httpPort = 8081;
        q.dhcp = 0;
        q.updateMask = SCH_UPDATE_HTTP_PORT; // B sends everything anyway
        // A return of 0 only says that the request was accepted. The device's verdict comes later
        // as a report, hence the wait for a result below.
        ASSERT_EQ(SCH_Update(&q), 0);
        ASSERT_TRUE(reports_.waitResults(1, 3000));
        // Leaves time for the repeated answers to come in, so that a second result would be seen
        // by the count below.
        testsupport::runFor(300);

        std::vector<LogEntry> changes;
        // The data is hex, so characters 8 to 11 are bytes 4 and 5, the command. A search request
        // has 0000 there and a change 0200, which separates the two on the shared port.
        for (const LogEntry &e : r.received(10000))
            if (e.data.compare(8, 4, "0200") == 0)
                changes.push_back(e);
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(destinations(changes),
                  (std::vector<Destination>{{10000, "255.255.255.255"}, {10000, "10.77.0.255"}}));
        for (const LogEntry &e : changes) {
            // 23 header bytes and 64 content bytes. This is an ASSERT because the offsets used
            // below reach byte 83, and substr throws when it starts beyond the end.
            ASSERT_EQ(e.length, 87);
            const std::string p = textOf(e.data);
            // The lengths are given explicitly because the expected texts contain a NUL, at which
            // a plain literal would stop. Offset 27 is content byte 4; the 13-byte identifier
            // there ends at 40, where the user begins.
            EXPECT_EQ(p.substr(27, 13), std::string("00AABBCCDDEE\0", 13));
            EXPECT_EQ(p.substr(40, 6), std::string("admin\0", 6));
            EXPECT_EQ(hexOf(p.substr(66, 4)), "0a4d004d"); // 10.77.0.77
            EXPECT_EQ(hexOf(p.substr(82, 2)), "1f91");     // 8081, high byte first
            // The change must leave from the same port as the first search request, that is, from
            // the running searcher.
            EXPECT_EQ(e.sourcePort, r.received(10000)[0].sourcePort);
        }
        // Six answers arrived (three to each change); one result.
        const std::vector<SCH_SEARCH_RESP> results = reports_.results();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].mark, SCH_RESP_MARK);
        EXPECT_EQ(results[0].kind, SCH_KIND_UPDATE_RESULT);
        EXPECT_EQ(results[0].result, row.result);
        // The search report and the update result have different sizes, and the sizes are listed
        // in order of arrival: the full record first, then the result.
        EXPECT_EQ(reports_.sizes(), (std::vector<int>{SCH_RESP_SIZE, SCH_RESULT_SIZE}));
        ASSERT_EQ(SCH_StopSearch(), 0);
        responders_.clear();
    }
}

namespace {

// One update scenario: which commands are asked for, how the device answers each, and what must be
// reported. When reported is false, no result may arrive at all, and result is not looked at.
struct MUpdateRow {
    const char *what;
    // Bit 1 asks for the network command and bit 2 for the port command, so 3 asks for both.
    int mask;
    const char *netconf, *httpport; // the device's answers: a status or "none"
    int netconfDelayMs;             // how long the device works on the network command
    bool reported;
    int result;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// MUpdateRow. Without it a failing case would print the struct's raw bytes.
void PrintTo(const MUpdateRow &r, std::ostream *os)
{
    *os << r.what;
}

// The device answers each copy of a command it gets (the group's and the
// broadcast's), in order: a late network answer comes after the port command went
// out, and before the port answer.
const MUpdateRow kMUpdateRows[] = {
    {"both succeed", 3, "200", "200", 0, true, 0},
    {"401 to the network command", 3, "401", "200", 0, true, SCH_ERR_AUTH},
    {"200 then another status", 3, "200", "500", 0, true, SCH_ERR_DEVICE},
    {"200 then silence", 3, "200", "none", 0, false, 0},
    {"silence: only our own commands come back", 3, "none", "none", 0, false, 0},
    {"port only", 2, "200", "200", 0, true, 0},
    {"port only, refused", 2, "200", "401", 0, true, SCH_ERR_AUTH},
    {"network only", 1, "200", "none", 0, true, 0},
    {"late network answer, both succeed", 3, "200", "200", 1000, true, 0},
    {"late network answer refused", 3, "401", "200", 1000, true, SCH_ERR_AUTH},
    {"late network answer, port refused", 3, "200", "401", 1000, true, SCH_ERR_AUTH},
    {"late network answer, then silence", 3, "200", "none", 1000, false, 0},
    {"late network answer only", 1, "200", "none", 1000, true, 0},
};

// SearchLab is already a test fixture, so only the parameter interface is added. GetParam then
// gives the row.
class MUpdateLab : public SearchLab, public ::testing::WithParamInterface<MUpdateRow> {};

} // namespace

// Searches for the device, sends one update and lets the row play out. It then checks the commands
// that reached the device and the gaps between them, and after that whether, when and with what
// value the result was reported.
TEST_P(MUpdateLab, CommandsGoOutInOrderAndTheResultWaitsForEveryAnswer)
{
    const MUpdateRow &row = GetParam();
    const std::string deviceId = "VLDN-M-0001";
    netlab::Responder &r =
        startResponder(mDevice(deviceId, std::string("netconf=") + row.netconf + " httpport=" + row.httpport +
                                             " netconf_delay=" + std::to_string(row.netconfDelayMs))
                           .line());
    initLibrary();
    ASSERT_EQ(SCH_StartSearch(SCH_TYPE_M), 0);
    ASSERT_TRUE(reports_.waitFound(1, 3000));
    testsupport::runFor(200); // the search's own sends are over
    SCH_SEARCH_RESP q = reports_.found()[0];
    q.kind = SCH_KIND_UPDATE_REQUEST;
    set(q.ip, "10.77.0.61");
    set(q.user, "admin");
    set(q.password, "pw 1234");
    q.dhcp = 1;
    q.httpPort = 8081;
    q.updateMask = static_cast<std::uint8_t>(row.mask);
    // Taken before the call, so it is a lower bound for what the update causes. It is compared
    // with arrival and report times, so these must come from the same clock.
    const std::uint64_t called = wallClockNs();
    ASSERT_EQ(SCH_Update(&q), 0);
    if (row.reported) {
        ASSERT_TRUE(reports_.waitResults(1, 3000 + row.netconfDelayMs));
    }
    // Runs for silent rows too, where it is the whole time in which a wrong result could appear:
    // 600 ms, or 1600 ms when the network answer takes 1000 ms.
    testsupport::runFor(600 + row.netconfDelayMs);

    // What reached the device: each command to the group and to the adapter's broadcast.
    std::vector<LogEntry> network, port;
    // The log also holds the search requests. They contain neither command text and fall through
    // both tests.
    for (const LogEntry &e : receivedOn(r, {12222, 12109})) {
        const std::string text = textOf(e.data);
        if (text.find("netconf set") != std::string::npos)
            network.push_back(e);
        else if (text.find("httpport set") != std::string::npos)
            port.push_back(e);
    }
    // The address and "-dhcp on" come from the values changed above; mask, gateway, DNS servers
    // and MAC are those the device reported. The whole message is compared, so the order of the
    // options matters.
    const std::string networkBody = "netconf set -ipaddr 10.77.0.61 -netmask 255.255.255.0 -gateway 10.77.0.1 -dhcp on "
                                    "-fdnsip 10.77.0.1 -sdnsip 10.77.0.9 -dnsstat 1 -hwaddr 00:1A:2B:3C:4D:5E\r\n\r\n";
    const std::string portBody = "httpport set -httpport 8081\r\n\r\n";
    const std::vector<Destination> twice = {{12109, "239.255.255.250"}, {12222, "10.77.0.255"}};
    if (row.mask & 1) {
        EXPECT_EQ(destinations(network), twice);
        for (const LogEntry &e : network)
            EXPECT_EQ(textOf(e.data), m::command("admin", "pw 1234", deviceId, networkBody));
    } else {
        EXPECT_TRUE(network.empty());
    }
    if (row.mask & 2) {
        EXPECT_EQ(destinations(port), twice);
        ASSERT_FALSE(port.empty());
        for (const LogEntry &e : port)
            EXPECT_EQ(textOf(e.data), m::command("admin", "pw 1234", deviceId, portBody));
        // The port command waits at least 400 ms (the constant is in nanoseconds) from the call,
        // even when it is the only command asked for. If a network command was sent, the gap is
        // also counted from its last copy.
        EXPECT_GE(port[0].arrivalNs, called + 400000000ull);
        if (!network.empty()) {
            EXPECT_GE(port[0].arrivalNs, network.back().arrivalNs + 400000000ull);
        }
    } else {
        EXPECT_TRUE(port.empty());
    }

    const std::vector<SCH_SEARCH_RESP> results = reports_.results();
    if (!row.reported) {
        // results[0] is only evaluated when the check fails, and then the list is not empty, so
        // this does not index an empty vector.
        EXPECT_TRUE(results.empty()) << results[0].result;
        return;
    }
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].kind, SCH_KIND_UPDATE_RESULT);
    EXPECT_EQ(results[0].result, row.result);
    // The search's report came first, and exactly one result was counted above, so the last time
    // belongs to the result.
    const std::uint64_t reportedAt = reports_.times().back();
    // Never before the network answer the device took its time over (the responder
    // counts whole milliseconds).
    const std::uint64_t networkAnswerAt = called + static_cast<std::uint64_t>(row.netconfDelayMs) * 1000000ull;
    // For a delay of 1000 ms the result may come no earlier than 998 ms after the call; the 2 ms
    // allow for the rounding. Rows without a delay only check that the result follows the call.
    EXPECT_GE(reportedAt + 2000000ull, networkAnswerAt);
    if (row.netconfDelayMs > 0 && (row.mask & 2)) {
        // The port command went out while the network answer was still awaited.
        ASSERT_FALSE(port.empty());
        // Together with the 400 ms minimum above, this places the first port command between 400
        // and 1000 ms after the call.
        EXPECT_LT(port[0].arrivalNs, networkAnswerAt);
    }
    // An early refusal is reported at once, without waiting for the port command, which still goes
    // out as checked above. A late refusal belongs to the other branch: at 1000 ms the port
    // command has already been sent.
    if (row.mask == 3 && row.result == SCH_ERR_AUTH && row.netconfDelayMs == 0) {
        ASSERT_FALSE(port.empty());
        EXPECT_LT(reportedAt, port[0].arrivalNs); // at the first failing answer
    } else if (row.mask & 2) {
        ASSERT_FALSE(port.empty());
        EXPECT_GT(reportedAt, port[0].arrivalNs); // not before the port command was answered
    }
}

// googletest only takes letters, digits and underscores in these names and needs them unique, so
// two rows must not have descriptions that reduce to the same name.
INSTANTIATE_TEST_SUITE_P(AnswerPairs, MUpdateLab, ::testing::ValuesIn(kMUpdateRows),
                         [](const ::testing::TestParamInfo<MUpdateRow> &row) { return testNameOf(row.param.what); });

// The record is valid and SCH_Update still returns 0 after the stop, so the return value does not
// tell the caller that anything was sent. Only the unchanged reception count and the missing
// result show it.
TEST_F(SearchLab, MUpdateOnAStoppedSearcherSendsNothing)
{
    netlab::Responder &r = startResponder(mDevice().line());
    initLibrary();
    ASSERT_EQ(SCH_StartSearch(SCH_TYPE_M), 0);
    ASSERT_TRUE(reports_.waitFound(1, 3000));
    SCH_SEARCH_RESP q = reports_.found()[0];
    ASSERT_EQ(SCH_StopSearch(), 0);
    // Lets datagrams still on their way reach the log before the count is taken, or they would
    // look like sends of the update.
    testsupport::runFor(300);
    const std::size_t before = r.received().size();
    set(q.user, "admin");
    q.kind = SCH_KIND_UPDATE_REQUEST;
    q.updateMask = SCH_UPDATE_NETWORK;
    EXPECT_EQ(SCH_Update(&q), 0);
    testsupport::runFor(300);
    EXPECT_EQ(r.received().size(), before);
    EXPECT_TRUE(reports_.results().empty());
}

TEST_F(SearchLab, WithoutItsMulticastSocketMStillFindsDevicesByBroadcast)
{
    netlab::Responder &r = startResponder(mDevice().line());
    initLibrary();
    // Held without address reuse, so the searcher cannot bind the group's port.
    int blocker = platform::udpCreate();
    // Must come before the search starts, as the searcher has to find the port taken. It is
    // asserted because without this bind the test would exercise the ordinary case.
    ASSERT_TRUE(platform::udpBind(blocker, 0, m::kMulticastPort));
    ASSERT_EQ(SCH_StartSearch(SCH_TYPE_M), 0);
    ASSERT_TRUE(reports_.waitFound(1, 3000));
    expectRecord(expectedM(mDevice(), "VLDN-M-0001"), reports_.found()[0]);
    // The requests to the group still go out, from the searcher socket.
    ASSERT_TRUE(r.waitReceived(2, m::kMulticastPort, 3000));
    // The search is stopped before the port is given free.
    ASSERT_EQ(SCH_StopSearch(), 0);
    platform::udpClose(&blocker);
}

TEST_F(SearchLab, AnMDeviceExpectingOtherTokensStaysSilent)
{
    netlab::Responder &r = startResponder(mDevice("VLDN-M-0001", "token=SomeoneElsesThirtyTwoLetterTokn").line());
    initLibrary();
    ASSERT_EQ(SCH_StartSearch(SCH_TYPE_M), 0);
    // With one adapter M sends five requests: one limited broadcast, two to the group and two to
    // the adapter's broadcast. Waiting for all five, on either port, proves that the device heard
    // them and chose not to answer.
    ASSERT_TRUE(r.waitReceived(5, 0, 3000));
    testsupport::runFor(400);
    EXPECT_TRUE(r.sent().empty());
    EXPECT_TRUE(reports_.found().empty());
}

// Finds a real device of each protocol, then alters one field at a time in an otherwise valid
// request. SCH_Update must refuse each one by itself with SCH_ERR_PARAM, before a datagram leaves.
TEST_F(SearchLab, UpdatesWithValuesTheProtocolCannotCarryAreRefusedAndNothingIsSent)
{
    Device bd = bDevice();
    bd.extra = "answer=0";
    // The text of one line() ends its own line, so joining two of them describes two devices to
    // one responder.
    netlab::Responder &r = startResponder(bd.line() + mDevice().line());
    initLibrary();
    ASSERT_EQ(SCH_StartSearch(SCH_TYPE_B), 0);
    ASSERT_EQ(SCH_StartSearch(SCH_TYPE_M), 0);
    ASSERT_TRUE(reports_.waitFound(2, 3000));
    // The two searches may report in either order, so the records are sorted by type to give one
    // valid base request per protocol.
    std::map<int, SCH_SEARCH_RESP> byType;
    for (const SCH_SEARCH_RESP &rec : reports_.found())
        byType[rec.type] = rec;
    ASSERT_EQ(byType.size(), 2u);
    for (auto &kv : byType) {
        kv.second.kind = SCH_KIND_UPDATE_REQUEST;
        // Both commands are asked for, so a wrong address and a wrong port each concern something
        // that would be sent.
        kv.second.updateMask = SCH_UPDATE_NETWORK | SCH_UPDATE_HTTP_PORT;
        set(kv.second.user, "admin");
        set(kv.second.password, "pw");
    }
    testsupport::runFor(300); // the searches' own sends are over
    const std::size_t before = r.received().size();

    struct Row {
        const char *what;
        int type;
        void (*change)(SCH_SEARCH_RESP &);
    };
    const Row rows[] = {
        {"CR in the user", SCH_TYPE_M, [](SCH_SEARCH_RESP &q) { set(q.user, "admin\r\nCSeq:9"); }},
        {"LF in the password", SCH_TYPE_M, [](SCH_SEARCH_RESP &q) { set(q.password, "pw\n"); }},
        {"LF in the device identifier", SCH_TYPE_M, [](SCH_SEARCH_RESP &q) { set(q.deviceId, "VLDN\nX"); }},
        {"':' in the user", SCH_TYPE_M, [](SCH_SEARCH_RESP &q) { set(q.user, "ad:min"); }},
        {"a blank in an address", SCH_TYPE_M, [](SCH_SEARCH_RESP &q) { set(q.ip, "10.77.0.61 -dhcp on"); }},
        {"a bad MAC", SCH_TYPE_M, [](SCH_SEARCH_RESP &q) { set(q.mac, "00:1A:2B:3C:4D:5E:6F"); }},
        {"port 0", SCH_TYPE_M, [](SCH_SEARCH_RESP &q) { q.httpPort = 0; }},
        {"a blank in a B address", SCH_TYPE_B, [](SCH_SEARCH_RESP &q) { set(q.mask, "255.255. 255.0"); }},
        {"14-byte B user", SCH_TYPE_B, [](SCH_SEARCH_RESP &q) { set(q.user, "administrator1"); }},
        {"14-byte B password", SCH_TYPE_B, [](SCH_SEARCH_RESP &q) { set(q.password, "12345678901234"); }},
    };
    for (const Row &row : rows) {
        // A fresh copy for each row, so the refusal can only come from the field this row changed.
        SCH_SEARCH_RESP q = byType[row.type];
        row.change(q);
        EXPECT_EQ(SCH_Update(&q), SCH_ERR_PARAM) << row.what;
    }
    testsupport::runFor(300);
    EXPECT_EQ(r.received().size(), before);
    EXPECT_TRUE(reports_.results().empty());
}

namespace {

// Hex lets a reply with NULs or line ends pass through the responder's line-based configuration.
std::string rawHex(const std::string &bytes)
{
    return "raw=" + hexOf(bytes);
}

} // namespace

// Many malformed answers arrive along with good ones. Six devices must be reported: the real B
// device, the oversize B reply and four M devices. The rest must leave no report and must not stop
// the receivers, which the second round checks.
TEST_F(SearchLab, HostileBAndMDatagramsAreDroppedAndTheSearchGoesOn)
{
    const std::string body(65, '\x41');
    // Each hostile device answers every request before the real one does.
    const std::string bCases = "proto=B " + rawHex("MO_") + "\n" +                                  // short
                               "proto=B " + rawHex(bfixture::header(1, 0).substr(0, 22)) + "\n" +   // header cut
                               "proto=B " + rawHex(bfixture::header(1, 65, "MO_J") + body) + "\n" + // wrong magic
                               "proto=B " + rawHex(bfixture::header(1, 0x7fffffff) + body) + "\n" + // huge length
                               "proto=B " + rawHex(bfixture::header(3, 1) + "\x01") + "\n" +        // unasked answer
                               "proto=B " + rawHex(bfixture::header(1, 65)) + " len=2048 fill=0x41\n" + // oversize
                               bDevice().line();
    Device longValues = mDevice("VLDN-M-LONG", "no_mac=1");
    longValues.name = std::string(100, 'n');
    // This device and the next have MACs of their own. With mDevice's default MAC they would count
    // as the same device as VLDN-M-0001 and be dropped as repeats, whatever was done with their
    // CSeq.
    Device noCSeq = mDevice("VLDN-M-NOCSEQ", "cseq=none");
    noCSeq.mac = "00:1A:2B:3C:4D:01";
    // A 3 and 30 zeros make a 31-digit number, far beyond 64 bits.
    Device hugeCSeq = mDevice("VLDN-M-HUGE", "cseq=3" + std::string(30, '0'));
    hugeCSeq.mac = "00:1A:2B:3C:4D:02";
    // VLDN-M-NODID has the same default MAC as VLDN-M-0001, which comes last. If the answer
    // without an identifier were reported or its MAC remembered, the real device would be missing
    // from the keys.
    const std::string mCases = "proto=M raw=41 len=2048 fill=0x41\n" // no terminator at all
                               "proto=M raw=42 len=4000 fill=0x42\n" // more than the buffer
                               "proto=M " +
                               rawHex("200 OK\r\nDevice-ID=") + " len=2048 fill=0x78\n" +
                               mDevice("VLDN-M-NODID", "no_device_id=1").line() + longValues.line() + noCSeq.line() +
                               hugeCSeq.line() + mDevice().line();
    startResponder(bCases + mCases);
    initLibrary();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        reports_.clear();
        ASSERT_EQ(SCH_StartSearch(SCH_TYPE_B), 0);
        ASSERT_EQ(SCH_StartSearch(SCH_TYPE_M), 0);
        ASSERT_TRUE(reports_.waitFound(6, 3000)) << reports_.found().size();
        testsupport::runFor(400);
        // A multiset keeps duplicates, so a device reported twice fails the comparison. M records
        // go in by deviceId because one of them has no MAC.
        std::multiset<std::string> keys;
        for (const SCH_SEARCH_RESP &rec : reports_.found()) {
            keys.insert(rec.type == SCH_TYPE_B ? std::string(rec.mac) : std::string(rec.deviceId));
            // A length equal to the field's size would mean that the final NUL is missing.
            EXPECT_LE(strnlen(rec.name, sizeof rec.name), 63u);
            if (std::string(rec.deviceId) == "VLDN-M-LONG") {
                EXPECT_EQ(std::string(rec.name), std::string(63, 'n'));
            }
            // Only the oversize reply has an identifier that starts with 'A'. Its 13 letters fill
            // the field without a NUL, and the MAC made from them has six pairs and one single
            // letter: 13 letters and 6 colons, 19 characters.
            if (rec.type == SCH_TYPE_B && rec.id[0] == 'A') {
                EXPECT_EQ(std::string(rec.id), std::string(13, 'A'));
                EXPECT_EQ(std::string(rec.name), std::string(21, 'A'));
            }
        }
        // The oversize B reply announces a sound length, so its fields are read: texts
        // end at their field's end.
        EXPECT_EQ(keys, (std::multiset<std::string>{"00:AA:BB:CC:DD:EE", "AA:AA:AA:AA:AA:AA:A", "VLDN-M-0001",
                                                    "VLDN-M-LONG", "VLDN-M-NOCSEQ", "VLDN-M-HUGE"}));
        // The unasked B answer must not be taken for the result of an update, since none was
        // requested.
        EXPECT_TRUE(reports_.results().empty());
        // The receivers are still there for the next search.
        ASSERT_EQ(SCH_StopSearch(), 0);
    }
}
