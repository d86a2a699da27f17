// End-to-end searches inside private namespaces against tools/lan-responder.
#include "TestWait.h"
#include "search_support.h"

#include "platform/udp.h"

#include <arpa/inet.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

using namespace searchtest;
using netlab::LogEntry;

namespace {

// Writes two lowercase digits per byte, high half first, so that bytes can be compared with
// LogEntry data: 0x44, 0x48 becomes "4448".
std::string hexOf(const std::vector<std::uint8_t> &bytes)
{
    static const char d[] = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : bytes) {
        s += d[b >> 4];
        s += d[b & 15];
    }
    return s;
}

// Compares twice on purpose: recordDiff names the fields that differ, while memcmp covers the
// whole struct, so a stray byte behind a text's terminator fails the test too.
void expectRecord(const SCH_SEARCH_RESP &want, const SCH_SEARCH_RESP &got)
{
    EXPECT_EQ(recordDiff(want, got), "");
    EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0);
}

} // namespace

// One searcher and the traffic it must produce. requestPort is where its requests go, boundPort is
// the source port they must carry, and request is the whole datagram in hex, so "44480101" means
// four bytes.
struct BroadcastSearcher {
    const char *name;
    int type;
    std::uint16_t requestPort;
    std::uint16_t boundPort;
    const char *request;
};

// L sends to the port it is bound to and therefore hears its own broadcasts. X sends to 8602 from
// 8603 and does not.
const BroadcastSearcher kBroadcastSearchers[] = {
    {"L", SCH_TYPE_L, 8600, 8600, "44480101"},
    {"X", SCH_TYPE_X, 8602, 8603, "59480101"},
};

TEST_F(SearchLab, LAndXSendOneLimitedAndTwoDirectedBroadcastsAndFillTheirRecords)
{
    initLibrary();
    for (const BroadcastSearcher &s : kBroadcastSearchers) {
        SCOPED_TRACE(s.name);
        // The library stays initialised across both rows, so the reports of the row before must go
        // or the count of one below would be wrong.
        reports_.clear();
        Device d;
        d.proto = s.name;
        netlab::Responder &r = startResponder(d.line());
        ASSERT_EQ(SCH_StartSearch(static_cast<signed char>(s.type)), 0);
        // Waiting for three requests only proves a minimum. The extra 300 ms gives a surplus
        // request or a duplicate report time to show up, so that the exact counts below mean
        // something.
        ASSERT_TRUE(r.waitReceived(3, s.requestPort, 3000));
        testsupport::runFor(300);
        const std::vector<LogEntry> got = r.received(s.requestPort);
        ASSERT_EQ(got.size(), 3u);
        const std::vector<Destination> want = {
            {s.requestPort, "255.255.255.255"}, {s.requestPort, "10.77.0.255"}, {s.requestPort, "10.77.0.255"}};
        EXPECT_EQ(destinations(got), want);
        for (const LogEntry &e : got) {
            EXPECT_EQ(e.data, s.request);
            EXPECT_EQ(e.sourceAddress, "10.77.0.2");
            EXPECT_EQ(e.sourcePort, s.boundPort);
        }
        // The device answers all three requests (and the searcher hears its own): one report.
        ASSERT_EQ(reports_.found().size(), 1u);
        expectRecord(expectedRecord(d, s.type), reports_.found()[0]);
        EXPECT_EQ(reports_.sizes(), std::vector<int>{SCH_RESP_SIZE});
        EXPECT_EQ(SCH_StopSearch(), 0);
        // Destroys the responder that r refers to, so nothing may use r after this. The next row
        // then starts with its own device and an empty log.
        responders_.clear();
    }
}

TEST_F(SearchLab, P2PSendsMulticastFirstThenTwoLimitedAndFourDirectedBroadcasts)
{
    netlab::Responder &r = startResponder(""); // logs every port, answers nothing
    initLibrary();
    ASSERT_EQ(SCH_StartSearch(SCH_TYPE_P2P), 0);
    // Port 0 counts requests on all ports together: one multicast, two limited and four directed
    // broadcasts make seven.
    ASSERT_TRUE(r.waitReceived(7, 0, 3000));
    testsupport::runFor(300);
    std::vector<LogEntry> got;
    for (const LogEntry &e : r.received())
        if (e.port != 8602) // the responder also listens where X requests go
            got.push_back(e);
    ASSERT_EQ(got.size(), 7u);
    // The limited and directed broadcasts go out in pairs, 8600 before 8601, and the directed pair
    // is sent twice. A change in the sending order fails here even if the set of destinations
    // stays the same.
    const std::vector<Destination> want = {
        {8611, "239.255.255.239"}, {8600, "255.255.255.255"}, {8601, "255.255.255.255"}, {8600, "10.77.0.255"},
        {8601, "10.77.0.255"},     {8600, "10.77.0.255"},     {8601, "10.77.0.255"}};
    EXPECT_EQ(destinations(got), want);
    for (const LogEntry &e : got) {
        EXPECT_EQ(e.data, "44480101");
        EXPECT_EQ(e.sourceAddress, "10.77.0.2");
        if (e.port == 8611)
            EXPECT_NE(e.sourcePort, 8602); // sent from the second, unbound socket
        else
            EXPECT_EQ(e.sourcePort, 8602);
    }
}

TEST_F(SearchLab, P2PReadsTheLayoutThatTheReplysSourcePortSelects)
{
    // Each device answers on one port only, so the source port of its reply is known. The
    // 36-character name belongs to the device on 8600, where it must arrive whole; the layout of
    // 8601 and 8611 has room for 20 characters, which "Front door" fits.
    Device a, b, c;
    a.proto = b.proto = c.proto = "P2P";
    a.ports = "8600";
    b.ports = "8601";
    c.ports = "8611";
    a.id = "VLDN-000001-AAAAA";
    b.id = "VLDN-000002-BBBBB";
    c.id = "VLDN-000003-CCCCC";
    b.mac = "00:1A:2B:3C:4D:5F";
    c.mac = "00:1A:2B:3C:4D:60";
    a.name = "A name longer than twenty characters";
    b.name = c.name = "Front door";
    netlab::Responder &r = startResponder(a.line() + b.line() + c.line());
    initLibrary();
    ASSERT_EQ(SCH_StartSearch(SCH_TYPE_P2P), 0);
    // Both waits are needed: the three reports can be complete before the last requests have gone
    // out, and answers to those later requests must not add records.
    ASSERT_TRUE(reports_.waitFound(3, 3000));
    ASSERT_TRUE(r.waitReceived(7, 0, 3000));
    testsupport::runFor(300);
    const std::vector<SCH_SEARCH_RESP> found = reports_.found();
    // Ports 8600 and 8601 each get three requests, so the first two devices are asked three times
    // and the third, on 8611, once. Still one record each is expected.
    ASSERT_EQ(found.size(), 3u);
    for (const SCH_SEARCH_RESP &rec : found) {
        const std::string id = rec.id;
        SCOPED_TRACE(id);
        if (id == a.id)
            expectRecord(expectedRecord(a, SCH_TYPE_P2P, 8600), rec);
        else if (id == b.id)
            expectRecord(expectedRecord(b, SCH_TYPE_P2P, 8601), rec);
        else if (id == c.id)
            expectRecord(expectedRecord(c, SCH_TYPE_P2P, 8611), rec);
        else
            ADD_FAILURE() << "unexpected device";
        // Such a record cannot be used for an update.
        SCH_SEARCH_RESP update = rec;
        // Works on a copy, because found is const and the record has already been compared
        // unchanged.
        update.updateMask = SCH_UPDATE_NETWORK;
        EXPECT_EQ(SCH_Update(&update), SCH_ERR_PARAM);
    }
}

TEST_F(SearchLab, P2PKeysDevicesByIdentifierOrElseByMac)
{
    // Same id, different MACs: once. Empty ids: by MAC, so 00:..:01 once and 00:..:02 once.
    Device a, b, c, d, e;
    for (Device *x : {&a, &b, &c, &d, &e}) {
        x->proto = "P2P";
        x->ports = "8600";
    }
    a.id = b.id = "VLDN-SAME";
    a.mac = "00:00:00:00:00:0A";
    b.mac = "00:00:00:00:00:0B";
    c.id = d.id = e.id = "";
    c.mac = d.mac = "00:00:00:00:00:01";
    e.mac = "00:00:00:00:00:02";
    startResponder(a.line() + b.line() + c.line() + d.line() + e.line());
    initLibrary();
    ASSERT_EQ(SCH_StartSearch(SCH_TYPE_P2P), 0);
    ASSERT_TRUE(reports_.waitFound(3, 3000));
    testsupport::runFor(400);
    // A multiset keeps repeats, so a device reported twice shows up as a second equal key; a plain
    // set would hide it. Five devices must shrink to three keys.
    std::multiset<std::string> keys;
    for (const SCH_SEARCH_RESP &rec : reports_.found())
        keys.insert(rec.id[0] ? std::string(rec.id) : std::string(rec.mac));
    EXPECT_EQ(keys, (std::multiset<std::string>{"VLDN-SAME", "00:00:00:00:00:01", "00:00:00:00:00:02"}));
}

TEST_F(SearchLab, EachDeviceIsReportedOncePerSearchAndAgainAfterStopAndStart)
{
    Device d;
    d.extra = "repeat=3";
    netlab::Responder &r = startResponder(d.line());
    initLibrary();
    ASSERT_EQ(SCH_StartSearch(SCH_TYPE_L), 0);
    ASSERT_TRUE(r.waitReceived(3, 8600, 3000));
    // A second start while running sends nothing more.
    ASSERT_EQ(SCH_StartSearch(SCH_TYPE_L), 0);
    testsupport::runFor(300);
    // Still three requests after the second start, which returned 0 like the first: starting a
    // running search is accepted but has no effect on the wire.
    EXPECT_EQ(r.received(8600).size(), 3u);
    ASSERT_EQ(reports_.found().size(), 1u);

    // Neither the log nor the reports are cleared here, so the new search takes the requests from
    // three to six and the records from one to two. The second record must equal the first byte
    // for byte.
    ASSERT_EQ(SCH_StopSearch(), 0);
    ASSERT_EQ(SCH_StartSearch(SCH_TYPE_L), 0);
    ASSERT_TRUE(r.waitReceived(6, 8600, 3000));
    testsupport::runFor(300);
    const std::vector<SCH_SEARCH_RESP> found = reports_.found();
    ASSERT_EQ(found.size(), 2u);
    expectRecord(found[0], found[1]);
}

TEST_F(SearchLab, TwoHundredTenXDevicesAreEachReportedOnce)
{
    // One case line stands for 210 devices: {n} runs from 1 to 210, as the checks for X-1 and
    // X-210 confirm, and %20 is an escaped space. All share one IP address, so that cannot be what
    // tells them apart.
    startResponder("proto=X count=210 mac=02:00:00:00:01:00 id=X-{n} name=Camera%20{n} ip=10.77.0.50\n");
    initLibrary();
    ASSERT_EQ(SCH_StartSearch(SCH_TYPE_X), 0);
    ASSERT_TRUE(reports_.waitFound(210, 5000)) << reports_.found().size() << " reported";
    testsupport::runFor(300);
    const std::vector<SCH_SEARCH_RESP> found = reports_.found();
    EXPECT_EQ(found.size(), 210u);
    // The number of records alone could hide one device reported twice and another missed. 210
    // different MACs and 210 different ids rule that out.
    std::set<std::string> macs, ids;
    for (const SCH_SEARCH_RESP &rec : found) {
        macs.insert(rec.mac);
        ids.insert(rec.id);
    }
    EXPECT_EQ(macs.size(), 210u);
    EXPECT_EQ(ids.size(), 210u);
    EXPECT_EQ(ids.count("X-1"), 1u);
    EXPECT_EQ(ids.count("X-210"), 1u);
}

// One answer to a settings change: code is what the device puts in its answer, result is what the
// application must get for it. Codes without a meaning of their own, such as 0x1234, must come out
// as SCH_ERR_DEVICE.
struct AnswerRow {
    const char *proto;
    unsigned code;
    int answerLength; // -1: whole answer with its code
    int result;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it a failure would show raw bytes.
void PrintTo(const AnswerRow &r, std::ostream *os)
{
    *os << r.proto << " answer " << r.code << (r.answerLength >= 0 ? " cut" : "");
}

// The cut rows stop at 324 bytes for L and 276 for X, exactly the length of the change built by
// expectedChange. They carry code 0, yet must not count as success, because the code itself never
// arrives. Note that 0x8004 is a success for X.
const AnswerRow kAnswerRows[] = {
    {"L", 0, -1, 0},
    {"L", 0x8001, -1, SCH_ERR_AUTH},
    {"L", 0x8002, -1, SCH_ERR_NEED_AUTH},
    {"L", 0x8003, -1, SCH_ERR_DEVICE},
    {"L", 0x1234, -1, SCH_ERR_DEVICE},
    {"L", 0, 324, SCH_ERR_DEVICE}, // no room for the code
    {"X", 0, -1, 0},
    {"X", 0x8001, -1, SCH_ERR_AUTH},
    {"X", 0x8002, -1, SCH_ERR_NEED_AUTH},
    {"X", 0x8003, -1, SCH_ERR_DEVICE},
    {"X", 0x8004, -1, 0},
    {"X", 0, 276, SCH_ERR_DEVICE},
};

// The settings change as a device expects it, written out field by field.
std::vector<std::uint8_t> expectedChange(bool x, const SCH_SEARCH_RESP &q)
{
    // Zero-filled from the start, so short texts are padded and the bytes that no field covers are
    // expected to be zero.
    std::vector<std::uint8_t> p(x ? 276 : 324, 0);
    p[0] = x ? 0x59 : 0x44;
    p[1] = 0x48;
    // Bytes 2 and 3 tell a change from a search request, which has 01 01 here. UpdateLab picks out
    // the changes by these two bytes.
    p[2] = 0x02;
    p[3] = 0x01;
    // Copies up to the terminator or n bytes, whichever comes first. A text that fills its field
    // therefore has no terminator in the datagram.
    auto text = [&p](int at, int n, const char *s) {
        for (int i = 0; i < n && s[i]; ++i)
            p[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(s[i]);
    };
    text(4, 16, q.ip);
    text(20, 16, q.mask);
    text(36, 16, q.gateway);
    text(52, 16, q.dns1);
    text(68, 16, q.dns2);
    unsigned m[6] = {};
    // The record holds the MAC as text, the datagram as six raw bytes: "00:1A:2B:3C:4D:5E" becomes
    // 00 1a 2b 3c 4d 5e at offsets 84 to 89.
    std::sscanf(q.mac, "%x:%x:%x:%x:%x:%x", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]);
    for (int i = 0; i < 6; ++i)
        p[static_cast<std::size_t>(84 + i)] = static_cast<std::uint8_t>(m[i]);
    // Low byte first: port 8081 is 0x1f91, so offset 90 holds 0x91 and offset 91 holds 0x1f.
    p[90] = static_cast<std::uint8_t>(q.httpPort & 0xff);
    p[91] = static_cast<std::uint8_t>(q.httpPort >> 8);
    text(92, 32, q.id);
    // Up to offset 123 both layouts agree; from the name on they part. X gives the name 32 bytes
    // and puts dhcp directly behind the password, at 220 + 32 = 252.
    if (x) {
        text(124, 32, q.name);
        text(156, 16, q.softwareVersion);
        text(172, 16, q.webVersion);
        text(188, 32, q.user);
        text(220, 32, q.password);
        p[252] = q.dhcp;
    } else {
        // L gives the name 64 bytes, up to offset 187, and leaves 188 to 203 zero. The password
        // ends at 299, offset 300 stays zero and dhcp sits at 301.
        text(124, 64, q.name);
        text(204, 16, q.softwareVersion);
        text(220, 16, q.webVersion);
        text(236, 32, q.user);
        text(268, 32, q.password);
        p[301] = q.dhcp;
    }
    return p;
}

// Each row of kAnswerRows becomes a test of its own, with a new network and a newly initialised
// library from SearchLab.
class UpdateLab : public SearchLab, public ::testing::WithParamInterface<AnswerRow> {};

TEST_P(UpdateLab, UpdateSendsTheSettingsChangeAndReportsOnlyTheFirstAnswerWithItsCode)
{
    initLibrary();
    {
        const AnswerRow &row = GetParam();
        const bool x = std::string(row.proto) == "X";
        SCOPED_TRACE(std::string(row.proto) + " answer " + std::to_string(row.code) + " length " +
                     std::to_string(row.answerLength));
        reports_.clear();
        Device d;
        d.proto = row.proto;
        char extra[96];
        // The temporary string behind c_str() lives until snprintf has returned, so the pointer
        // may be passed on directly but must not be stored first. A cut L row gives "answer=0x0
        // answers=3 answer_len=324".
        std::snprintf(extra, sizeof extra, "answer=0x%x answers=3%s", row.code,
                      row.answerLength >= 0 ? (" answer_len=" + std::to_string(row.answerLength)).c_str() : "");
        d.extra = extra;
        netlab::Responder &r = startResponder(d.line());
        const int type = x ? SCH_TYPE_X : SCH_TYPE_L;
        const std::uint16_t requestPort = x ? 8602 : 8600;
        // Shares the searcher's port, so it sees what the searcher hears of its own sends. Bound
        // before the searcher, so the device's unicast replies still go to the searcher.
        int observer = platform::udpCreate();
        // Has to come before the bind. Without address reuse this socket would hold the port alone
        // and the searcher would move to a high port, as the test with the blocker shows, failing
        // the source port checks below.
        ASSERT_TRUE(platform::udpSetReuseAddress(observer, true));
        ASSERT_TRUE(platform::udpBind(observer, 0, x ? 8603 : 8600));
        ASSERT_EQ(SCH_StartSearch(static_cast<signed char>(type)), 0);
        ASSERT_TRUE(reports_.waitFound(1, 3000));
        // All three search requests must be out before the update, so that the later total of five
        // and the echo count are fixed numbers.
        ASSERT_TRUE(r.waitReceived(3, requestPort, 3000));

        // Starts from the reported record, so the MAC, id and versions sent back are those of the
        // device; only the settings below differ.
        SCH_SEARCH_RESP q = reports_.found()[0];
        q.kind = SCH_KIND_UPDATE_REQUEST;
        std::snprintf(q.ip, sizeof q.ip, "10.77.0.77");
        std::snprintf(q.dns2, sizeof q.dns2, "10.77.0.8");
        // Longer than the 32 bytes X has for a name, so the X change must end it at "A name that
        // is exactly forty cha", while the 64 bytes of L take it whole.
        std::snprintf(q.name, sizeof q.name, "A name that is exactly forty characters");
        std::snprintf(q.user, sizeof q.user, "admin");
        std::snprintf(q.password, sizeof q.password, "pw-1234");
        q.httpPort = 8081;
        q.dhcp = 0;
        q.updateMask = SCH_UPDATE_NETWORK;
        // Returning 0 does not yet say what the device answered. That comes later through the
        // callback, hence the wait for a result.
        ASSERT_EQ(SCH_Update(&q), 0);
        ASSERT_TRUE(reports_.waitResults(1, 3000));
        ASSERT_TRUE(r.waitReceived(5, requestPort, 3000));
        testsupport::runFor(300);

        // One limited and one directed broadcast of the exact change, from the bound port.
        std::vector<LogEntry> changes;
        // Characters 4 to 7 of the hex text are bytes 2 and 3, which leaves out the three search
        // requests with "0101" in that place.
        for (const LogEntry &e : r.received(requestPort))
            if (e.data.compare(4, 4, "0201") == 0)
                changes.push_back(e);
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(destinations(changes),
                  (std::vector<Destination>{{requestPort, "255.255.255.255"}, {requestPort, "10.77.0.255"}}));
        for (const LogEntry &e : changes) {
            EXPECT_EQ(e.data, hexOf(expectedChange(x, q)));
            EXPECT_EQ(e.sourcePort, x ? 8603 : 8600);
        }
        // Six answers arrived; only the first counts.
        const std::vector<SCH_SEARCH_RESP> results = reports_.results();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].mark, SCH_RESP_MARK);
        EXPECT_EQ(results[0].kind, SCH_KIND_UPDATE_RESULT);
        EXPECT_EQ(results[0].result, row.result);
        const std::uint8_t zero[8] = {};
        EXPECT_EQ(std::memcmp(results[0].reserved1, zero, 8), 0);
        EXPECT_EQ(reports_.found().size(), 1u); // its own echoes made no reports
        // One entry per callback, in order: first the found record, then the result, which is
        // passed with a length of its own.
        EXPECT_EQ(reports_.sizes(), (std::vector<int>{SCH_RESP_SIZE, SCH_RESULT_SIZE}));

        // L hears its own requests and changes (it listens where it sends); neither made a report.
        int echoes = 0;
        std::uint8_t buf[2048];
        // Drains what has queued up on the observer since the search began. A negative length
        // means nothing is left, so the loop depends on udpReceive not blocking here.
        for (;;) {
            const platform::ReceivedDatagram got = platform::udpReceive(observer, buf, sizeof buf);
            if (got.length < 0)
                break;
            if (got.from.address == htonl(0x0a4d0002) && got.from.port == (x ? 8603 : 8600))
                ++echoes;
        }
        // For L the five are three search requests and two changes, all sent to 8600, where the
        // observer listens. X sends to 8602, which an observer on 8603 does not hear.
        EXPECT_EQ(echoes, x ? 0 : 5);
        platform::udpClose(&observer);
    }
}

// Test names must be unique, and each protocol has code 0 twice, so the suffix keeps "L_0_full"
// and "L_0_short" apart.
INSTANTIATE_TEST_SUITE_P(AnswerCodes, UpdateLab, ::testing::ValuesIn(kAnswerRows),
                         [](const ::testing::TestParamInfo<AnswerRow> &row) {
                             char name[48];
                             std::snprintf(name, sizeof name, "%s_%x_%s", row.param.proto, row.param.code,
                                           row.param.answerLength >= 0 ? "short" : "full");
                             return std::string(name);
                         });

// One searcher under malformed input. nameLimit is the number of characters of an endless name
// that may reach the record.
struct HostileSearcher {
    const char *name;
    int type;
    const char *proto;
    const char *prefix; // marker bytes
    const char *ports;  // P2P only
    std::size_t nameLimit;
};

void PrintTo(const HostileSearcher &s, std::ostream *os)
{
    *os << s.name;
}

// 63 is the 64-byte name field of the record less its terminator; 32 and 20 are the shorter name
// fields of the X datagram and of the P2P layout used on 8611.
const HostileSearcher kHostileSearchers[] = {
    {"L", SCH_TYPE_L, "L", "4448", "", 63},
    {"X", SCH_TYPE_X, "X", "5948", "", 32},
    {"P2P via 8600", SCH_TYPE_P2P, "P2P", "4448", " ports=8600", 63},
    {"P2P via 8611", SCH_TYPE_P2P, "P2P", "4448", " ports=8611", 20},
};

class HostileLab : public SearchLab, public ::testing::WithParamInterface<HostileSearcher> {};

TEST_P(HostileLab, HostileDatagramsNeverEndTheReceiverAndTextsStayBounded)
{
    initLibrary();
    {
        const HostileSearcher &s = GetParam();
        reports_.clear();
        const std::string row = std::string("proto=") + s.proto + s.ports + " raw=";
        const std::string head = row + s.prefix;
        Device real;
        real.proto = s.proto;
        if (*s.ports)
            real.ports = std::string(s.ports).substr(7);
        // Each row answers every request, in this order, before the real device.
        const std::string cases = row + "\n" +                         // empty datagram
                                  row + "44\n" +                       // one byte
                                  head + "0108\n" +                    // marker and code only
                                  head + "010800\n" +                  // five bytes
                                  head + "0108 len=1024 fill=0x41\n" + // no terminator anywhere
                                  head + "0108 len=2000 fill=0x42\n" + // longer than the receive buffer
                                  head + "0208 len=6\n" +              // answer nobody asked for
                                  head + "ffff len=400 fill=0x43\n" +  // unknown code
                                  real.line();
        // Eight malformed rows and one real device answer each request, all from one responder and
        // in the order written.
        netlab::Responder &r = startResponder(cases);
        ASSERT_TRUE(r.ok());
        ASSERT_EQ(SCH_StartSearch(static_cast<signed char>(s.type)), 0);
        // Four records come of nine rows. The two short datagrams with code 0108 both read as MAC
        // 00:00:00:00:00:00 and count once; the 0x41 and 0x42 fills and the real device add three.
        // The empty, one-byte, 0208 and ffff rows give none.
        ASSERT_TRUE(reports_.waitFound(4, 3000)) << reports_.found().size();
        testsupport::runFor(300);
        std::map<std::string, SCH_SEARCH_RESP> byMac;
        for (const SCH_SEARCH_RESP &rec : reports_.found())
            byMac[rec.mac] = rec;
        ASSERT_EQ(reports_.found().size(), 4u);
        ASSERT_EQ(byMac.count("00:1A:2B:3C:4D:5E"), 1u); // the real device came through
        ASSERT_EQ(byMac.count("00:00:00:00:00:00"), 1u);
        ASSERT_EQ(byMac.count("41:41:41:41:41:41"), 1u);
        ASSERT_EQ(byMac.count("42:42:42:42:42:42"), 1u);
        // The count checks above must come first: operator[] would quietly insert an empty record
        // for a missing MAC.
        const SCH_SEARCH_RESP &a = byMac["41:41:41:41:41:41"];
        // The datagram has no terminator at all, so each text must end at the width of its own
        // field: 16 for the address, 32 for the id and password.
        EXPECT_EQ(std::string(a.ip), std::string(16, 'A'));
        EXPECT_EQ(std::string(a.id), std::string(32, 'A'));
        EXPECT_EQ(std::string(a.name), std::string(s.nameLimit, 'A'));
        EXPECT_EQ(std::string(a.password), std::string(32, 'A'));
        // These two fields must stay empty even when the datagram is full of letters.
        EXPECT_EQ(a.ddnsDomain[0], 0);
        EXPECT_EQ(a.deviceId[0], 0);
        const SCH_SEARCH_RESP &empty = byMac["00:00:00:00:00:00"];
        EXPECT_EQ(empty.ip[0], 0);
        EXPECT_EQ(empty.httpPort, 0);
        EXPECT_TRUE(reports_.results().empty());
        // The receiver still runs: a fresh search is answered again.
        ASSERT_EQ(SCH_StopSearch(), 0);
        reports_.clear();
        ASSERT_EQ(SCH_StartSearch(static_cast<signed char>(s.type)), 0);
        ASSERT_TRUE(reports_.waitFound(4, 3000));
    }
}

INSTANTIATE_TEST_SUITE_P(Searchers, HostileLab, ::testing::ValuesIn(kHostileSearchers),
                         [](const ::testing::TestParamInfo<HostileSearcher> &row) {
                             return testNameOf(row.param.name);
                         });

TEST_F(SearchLab, SearcherFallsBackToAHighPortWhenItsPortIsTaken)
{
    netlab::Responder &r = startResponder(Device().line());
    initLibrary();
    // Taken without address reuse, so the searcher cannot share it.
    int blocker = platform::udpCreate();
    // Runs after initLibrary, which enters the host's namespace, and before the search starts;
    // otherwise the port would be taken in the wrong network or too late.
    ASSERT_TRUE(platform::udpBind(blocker, 0, 8600));
    ASSERT_EQ(SCH_StartSearch(SCH_TYPE_L), 0);
    ASSERT_TRUE(reports_.waitFound(1, 3000));
    ASSERT_TRUE(r.waitReceived(1, 8600, 3000));
    const LogEntry first = r.received(8600)[0];
    // The fallback range spans 190 ports, 64000 to 64189. The report awaited above shows that a
    // device's reply still finds the searcher there.
    EXPECT_GE(first.sourcePort, 64000);
    EXPECT_LE(first.sourcePort, 64189);
    platform::udpClose(&blocker);
}

TEST_F(SearchLab, ReportsOfAllSearchersAreSerialised)
{
    // Each report takes a little while, so two at once would overlap.
    reports_.hold_ = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
    startResponder("proto=L count=20 mac=02:00:00:00:02:00\n"
                   "proto=X count=20 mac=02:00:00:00:03:00\n"
                   "proto=P2P count=20 mac=02:00:00:00:04:00 id=P-{n} ports=8601,8611\n");
    initLibrary();
    ASSERT_EQ(SCH_StartSearch(SCH_TYPE_ALL), 0);
    // L devices also answer the P2P searcher's requests to 8600: 20 more records.
    ASSERT_TRUE(reports_.waitFound(80, 5000)) << reports_.found().size();
    testsupport::runFor(300);
    // Four groups of 20 make 80: the L, X and P2P devices for their own searchers, and the L
    // devices once more for P2P, whose own devices answer on 8601 and 8611 only.
    EXPECT_EQ(reports_.found().size(), 80u);
    EXPECT_EQ(reports_.maxInside(), 1);
}

TEST_F(SearchLab, StopReturnsOnlyAfterARunningReportHasReturned)
{
    // A report the application takes its time over.
    reports_.hold_ = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    startResponder(Device().line());
    initLibrary();
    ASSERT_EQ(SCH_StartSearch(SCH_TYPE_L), 0);
    // The wait ends while the callback is still held up, because a record counts as found before
    // the 300 ms pass. The next check makes sure that the stop really meets a running report.
    ASSERT_TRUE(reports_.waitFound(1, 3000));
    EXPECT_EQ(reports_.inside(), 1);
    ASSERT_EQ(SCH_StopSearch(), 0);
    // No wait in between: the callback must be over by the time SCH_StopSearch returns, so an
    // application may release what its callback uses right afterwards.
    EXPECT_EQ(reports_.inside(), 0);
}

TEST_F(SearchLab, WithoutACallbackNothingIsReported)
{
    netlab::Responder &r = startResponder(Device().line());
    initLibrary();
    // Replaces the callback that initLibrary has just set, before any search can report to it.
    ASSERT_EQ(SCH_SetCallback(nullptr, nullptr), 0);
    ASSERT_EQ(SCH_StartSearch(SCH_TYPE_L), 0);
    ASSERT_TRUE(r.waitReceived(3, 8600, 3000));
    testsupport::runFor(300);
    EXPECT_TRUE(reports_.found().empty());
}

TEST_F(SearchLab, RepliesSentAsBroadcastsAreReportedOnceToo)
{
    struct Row {
        const char *proto, *ports;
        int type, sourcePort;
    };
    initLibrary();
    // An empty ports text leaves the option out of the device line. The last value, the port the
    // reply comes from, changes the expected record only for P2P, where 8611 selects the other
    // layout.
    for (const Row &row : {Row{"L", "", SCH_TYPE_L, 8600}, Row{"X", "", SCH_TYPE_X, 8602},
                           Row{"P2P", "8600", SCH_TYPE_P2P, 8600}, Row{"P2P", "8611", SCH_TYPE_P2P, 8611}}) {
        SCOPED_TRACE(std::string(row.proto) + " " + row.ports);
        reports_.clear();
        Device d;
        d.proto = row.proto;
        d.ports = row.ports;
        d.extra = "reply=broadcast";
        netlab::Responder &r = startResponder(d.line());
        ASSERT_EQ(SCH_StartSearch(static_cast<signed char>(row.type)), 0);
        ASSERT_TRUE(reports_.waitFound(1, 3000));
        testsupport::runFor(300);
        ASSERT_EQ(reports_.found().size(), 1u);
        expectRecord(expectedRecord(d, row.type, row.sourcePort), reports_.found()[0]);
        // Checks the responder rather than the library: had it replied by unicast, the test would
        // pass without having tried a broadcast reply. The prefix is 16 characters long, the
        // address and its colon.
        for (const LogEntry &e : r.sent())
            EXPECT_EQ(e.destination.compare(0, 16, "255.255.255.255:"), 0) << e.destination;
        ASSERT_EQ(SCH_StopSearch(), 0);
        responders_.clear();
    }
}
