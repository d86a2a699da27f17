// The exported interface: its symbols, record layout, and the answers of each call
// before and after initialisation. Anything that may start a search runs inside a
// private namespace.
#include "ExportedSymbols.h"
#include "TestWait.h"
#include "search_support.h"

#include "BuildPaths.h"
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <set>
#include <thread>

using namespace searchtest;

// The list is read from the built library file, so a helper that becomes visible by accident fails
// the test just as a missing function does.
TEST(LanscoutExports, TheLibraryExportsExactlyTheEightSearchFunctions)
{
    std::set<std::string> names;
    // Without the symbol list the comparison below would only report eight missing names, so the
    // test stops here.
    ASSERT_TRUE(testsupport::exportedSymbols(LANSCOUT_LIBRARY_PATH, &names));
    EXPECT_EQ(names, (std::set<std::string>{"SCH_GetSdkVer", "SCH_EnumNetAdapter", "SCH_Initialize", "SCH_DeInitialize",
                                            "SCH_SetCallback", "SCH_StartSearch", "SCH_StopSearch", "SCH_Update"}));
}

// Programs built against the record read it by position, so moving a field breaks them without any
// compile error. The offsets follow from the field sizes: texts take 64 bytes (ip at 16, mask at
// 80), ddnsDomain takes 128 (528 to 656).
TEST(LanscoutRecord, FieldsSitAtTheirFixedOffsets)
{
    struct Row {
        const char *field;
        std::size_t offset, expected;
    };
    const Row rows[] = {
        {"mark", offsetof(SCH_SEARCH_RESP, mark), 0},
        {"kind", offsetof(SCH_SEARCH_RESP, kind), 2},
        {"result", offsetof(SCH_SEARCH_RESP, result), 4},
        {"ip", offsetof(SCH_SEARCH_RESP, ip), 16},
        {"mask", offsetof(SCH_SEARCH_RESP, mask), 80},
        {"gateway", offsetof(SCH_SEARCH_RESP, gateway), 144},
        {"dns1", offsetof(SCH_SEARCH_RESP, dns1), 208},
        {"dns2", offsetof(SCH_SEARCH_RESP, dns2), 272},
        {"mac", offsetof(SCH_SEARCH_RESP, mac), 336},
        {"id", offsetof(SCH_SEARCH_RESP, id), 400},
        {"name", offsetof(SCH_SEARCH_RESP, name), 464},
        {"ddnsDomain", offsetof(SCH_SEARCH_RESP, ddnsDomain), 528},
        {"softwareVersion", offsetof(SCH_SEARCH_RESP, softwareVersion), 656},
        {"webVersion", offsetof(SCH_SEARCH_RESP, webVersion), 720},
        {"user", offsetof(SCH_SEARCH_RESP, user), 784},
        {"password", offsetof(SCH_SEARCH_RESP, password), 848},
        {"httpPort", offsetof(SCH_SEARCH_RESP, httpPort), 912},
        {"dhcp", offsetof(SCH_SEARCH_RESP, dhcp), 914},
        {"noUpdate", offsetof(SCH_SEARCH_RESP, noUpdate), 915},
        {"type", offsetof(SCH_SEARCH_RESP, type), 916},
        {"updateMask", offsetof(SCH_SEARCH_RESP, updateMask), 917},
        {"p2pFlags", offsetof(SCH_SEARCH_RESP, p2pFlags), 918},
        {"deviceId", offsetof(SCH_SEARCH_RESP, deviceId), 920},
        {"adapter mask", offsetof(SCH_NET_ADAPTER_INFO, mask), 64},
        {"adapter gateway", offsetof(SCH_NET_ADAPTER_INFO, gateway), 128},
        {"adapter description", offsetof(SCH_NET_ADAPTER_INFO, description), 320},
    };
    // EXPECT rather than ASSERT lets one run name each field that moved, which shows where the
    // shift begins.
    for (const Row &r : rows)
        EXPECT_EQ(r.offset, r.expected) << r.field;
    // The size guards the tail that no later offset can guard: deviceId starts at 920 and takes 64
    // bytes, which gives 984.
    EXPECT_EQ(sizeof(SCH_SEARCH_RESP), 984u);
    // An odd size leaves no room for padding at the end, so an array of adapter rows has a stride
    // of exactly 575 bytes.
    EXPECT_EQ(sizeof(SCH_NET_ADAPTER_INFO), 575u);
}

// The call answers 513 (0x201) whether or not it writes the banner, so the return value can't tell
// a caller that the buffer was too small. Only the buffer's content shows it.
TEST(LanscoutVersion, BannerIsWrittenOnlyIntoABufferOfAtLeast220Bytes)
{
    const std::string prefix = "Lanscout, 32Bit, BuildTime:2017-05-19, fingerprint:";
    EXPECT_EQ(SCH_GetSdkVer(nullptr, 300), 0x201);
    struct Row {
        int size;
        bool written;
    };
    for (const Row &row : {Row{0, false}, Row{-5, false}, Row{219, false}, Row{220, true}, Row{400, true}}) {
        SCOPED_TRACE(row.size);
        char buffer[400];
        // The fill makes an untouched buffer recognisable, and also the byte after the terminator.
        // In a zeroed buffer a stray extra NUL would go unnoticed.
        std::memset(buffer, 'z', sizeof buffer);
        EXPECT_EQ(SCH_GetSdkVer(buffer, row.size), 513);
        if (!row.written) {
            EXPECT_EQ(buffer[0], 'z');
            continue;
        }
        const std::string banner(buffer);
        // The prefix has 51 characters and 44 follow, so the banner is 95 long, its NUL sits at
        // index 95, and index 96 must still hold the fill. The written text is thus much shorter
        // than the 220 bytes the call insists on.
        ASSERT_EQ(banner.size(), prefix.size() + 44);
        EXPECT_EQ(banner.compare(0, prefix.size(), prefix), 0);
        // The casts are needed because the character tests are undefined for negative char values.
        for (std::size_t i = prefix.size(); i < banner.size(); ++i)
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(banner[i])) ||
                        std::isdigit(static_cast<unsigned char>(banner[i])));
        EXPECT_EQ(buffer[banner.size() + 1], 'z'); // nothing past the NUL
    }
}

namespace {

// Gives an update request that passes the checks for SCH_TYPE_L. Everything not set here is zero,
// including noUpdate, so a test can spoil one field and know that this field caused the refusal.
SCH_SEARCH_RESP updatableRecord(int type)
{
    SCH_SEARCH_RESP r{};
    r.mark = SCH_RESP_MARK;
    r.kind = SCH_KIND_UPDATE_REQUEST;
    r.type = static_cast<std::int8_t>(type);
    r.updateMask = SCH_UPDATE_NETWORK;
    std::snprintf(r.ip, sizeof r.ip, "10.77.0.60");
    std::snprintf(r.mask, sizeof r.mask, "255.255.255.0");
    std::snprintf(r.mac, sizeof r.mac, "00:1A:2B:3C:4D:5E");
    return r;
}

// Stands in as a valid function pointer, so that the refusal of SCH_SetCallback can't be put down
// to a null callback.
int noop(const SCH_SEARCH_RESP *, int, void *)
{
    return 0;
}

} // namespace

// The four exceptions are the version call, the adapter list, and the initialise and de-initialise
// calls themselves.
TEST(LanscoutApi, EveryCallButFourIsRefusedBeforeInitialise)
{
    // Nothing here can start a search: the library is not initialised.
    SCH_DeInitialize(); // does nothing
    SCH_SEARCH_RESP r = updatableRecord(SCH_TYPE_L);
    EXPECT_EQ(SCH_SetCallback(noop, nullptr), SCH_ERR_NOT_INITIALIZED);
    // The list includes -1 and 10, which give SCH_ERR_PARAM once the library is initialised.
    // Getting SCH_ERR_NOT_INITIALIZED here pins the order of the checks: state first, argument
    // second.
    for (signed char type : {0, 3, 5, 9, -1, 10})
        EXPECT_EQ(SCH_StartSearch(type), SCH_ERR_NOT_INITIALIZED) << int(type);
    EXPECT_EQ(SCH_StopSearch(), SCH_ERR_NOT_INITIALIZED);
    EXPECT_EQ(SCH_Update(&r), SCH_ERR_NOT_INITIALIZED);
    // The same order holds for a null record, which is a parameter error only after
    // initialisation.
    EXPECT_EQ(SCH_Update(nullptr), SCH_ERR_NOT_INITIALIZED);
    EXPECT_EQ(SCH_GetSdkVer(nullptr, 0), 513);
    // The array is passed through a pointer to a pointer, so there are two ways to pass null. Both
    // must give 0 rows although the count asks for 4.
    SCH_NET_ADAPTER_INFO *none = nullptr;
    EXPECT_EQ(SCH_EnumNetAdapter(&none, 4), 0);
    EXPECT_EQ(SCH_EnumNetAdapter(nullptr, 4), 0);
}

class ApiLab : public SearchLab {};

// The order of the steps matters. Calls that must stay silent come first, then the check that
// nothing was sent, and only then a search that does send; otherwise its datagrams would hide a
// leak from the earlier calls.
TEST_F(ApiLab, CallsAfterInitialiseAnswerAsTheTableSays)
{
    netlab::Responder &r = startResponder(""); // logs every port it listens on
    initLibrary();

    SCH_NET_ADAPTER_INFO rows[4] = {};
    SCH_NET_ADAPTER_INFO *p = rows;
    EXPECT_EQ(SCH_EnumNetAdapter(&p, 0), 0);
    // The checks below read row 0, so the test can't go on without exactly one adapter.
    ASSERT_EQ(SCH_EnumNetAdapter(&p, 4), 1);
    EXPECT_STREQ(rows[0].ip, "10.77.0.2");
    EXPECT_STREQ(rows[0].mask, "255.255.255.0");
    EXPECT_STREQ(rows[0].gateway, "10.77.0.1");
    EXPECT_STREQ(rows[0].description, "eth0");
    EXPECT_EQ(rows[0].reserved1[0], 0);

    struct StartRow {
        int type;
        int result;
    };
    // Values outside the accepted range are refused, including both ends of signed char. Types 1,
    // 6, 7 and 8 are accepted with 0 although they send nothing, so 0 doesn't prove that a search
    // is under way.
    for (const StartRow &row :
         {StartRow{-1, SCH_ERR_PARAM}, StartRow{10, SCH_ERR_PARAM}, StartRow{127, SCH_ERR_PARAM},
          StartRow{-128, SCH_ERR_PARAM}, StartRow{1, 0}, StartRow{6, 0}, StartRow{7, 0}, StartRow{8, 0}})
        EXPECT_EQ(SCH_StartSearch(static_cast<signed char>(row.type)), row.result) << row.type;

    struct UpdateRow {
        const char *what;
        SCH_SEARCH_RESP record;
        // The record is held by value, so a separate flag has to say that a null pointer is passed
        // instead.
        bool null;
        int result;
    };
    // Sets the three values that decide acceptance and leaves the rest of the sound record alone.
    auto with = [](int type, int mask, int noUpdate) {
        SCH_SEARCH_RESP rec = updatableRecord(type);
        rec.updateMask = static_cast<std::uint8_t>(mask);
        rec.noUpdate = static_cast<std::uint8_t>(noUpdate);
        return rec;
    };
    const UpdateRow updates[] = {
        {"null", {}, true, SCH_ERR_PARAM},
        {"mask 0", with(SCH_TYPE_L, 0, 0), false, SCH_ERR_PARAM},
        {"noUpdate", with(SCH_TYPE_L, 1, 1), false, SCH_ERR_PARAM},
        {"type 9", with(SCH_TYPE_P2P, 1, 0), false, SCH_ERR_PARAM},
        {"type 0", with(0, 1, 0), false, SCH_ERR_PARAM},
        {"type -1", with(-1, 1, 0), false, SCH_ERR_PARAM},
        {"type 10", with(10, 1, 0), false, SCH_ERR_PARAM},
        {"type 1 (empty slot)", with(1, 1, 0), false, 0},
        {"type 6 (empty slot)", with(6, 3, 0), false, 0},
        {"type 8 (empty slot)", with(8, 2, 0), false, 0},
    };
    // Each row is copied, so whatever the call does to its record leaves the table as it was.
    for (UpdateRow row : updates)
        EXPECT_EQ(SCH_Update(row.null ? nullptr : &row.record), row.result) << row.what;

    // None of the calls above sent anything.
    testsupport::runFor(300);
    EXPECT_TRUE(r.received().empty()) << r.received().size() << " datagrams";

    // A second initialise replaces the searchers: one search still sends one burst, and
    // the new searchers stay silent until the callback is registered again.
    startResponder(Device().line());
    ASSERT_EQ(SCH_Initialize(), 0);
    ASSERT_EQ(SCH_StartSearch(SCH_TYPE_L), 0);
    ASSERT_TRUE(r.waitReceived(3, 8600, 3000));
    // The extra wait gives surplus datagrams time to arrive. Searchers left over from the first
    // initialise would push the count above 3.
    testsupport::runFor(300);
    EXPECT_EQ(r.received(8600).size(), 3u);
    // The device answers by now, but the callback given before the second initialise must no
    // longer be called.
    EXPECT_TRUE(reports_.found().empty());
    ASSERT_EQ(SCH_SetCallback(&Reports::callback, &reports_), 0);
    // The running search is stopped first, so that a new one starts with the callback in place.
    ASSERT_EQ(SCH_StopSearch(), 0);
    ASSERT_EQ(SCH_StartSearch(SCH_TYPE_L), 0);
    EXPECT_TRUE(reports_.waitFound(1, 3000));

    SCH_DeInitialize();
    EXPECT_EQ(SCH_StopSearch(), SCH_ERR_NOT_INITIALIZED);
    EXPECT_EQ(SCH_StartSearch(SCH_TYPE_L), SCH_ERR_NOT_INITIALIZED);
    SCH_SEARCH_RESP rec = updatableRecord(SCH_TYPE_L);
    EXPECT_EQ(SCH_Update(&rec), SCH_ERR_NOT_INITIALIZED);
}

// SCH_ERR_NO_ADAPTER still leaves the library initialised: the later calls return 0, not
// SCH_ERR_NOT_INITIALIZED, and SCH_DeInitialize is needed to end that state.
TEST_F(ApiLab, WithoutAUsableAdapterInitialiseSaysSoAndSearchesDoNothing)
{
    // Loopback, a link-local adapter with a default route, and an adapter without one.
    const std::string bare = lab_->addNamespace("bare");
    ASSERT_FALSE(bare.empty());
    ASSERT_TRUE(lab_->attach(bare, segment_, "ll0", "169.254.3.3/16", "169.254.0.1", 50));
    ASSERT_TRUE(lab_->attach(bare, segment_, "eth0", "10.77.0.3/24"));
    netlab::Responder &r = startResponder("");
    netlab::Enter inside(bare);
    ASSERT_TRUE(inside.ok());
    SCH_NET_ADAPTER_INFO rows[4] = {};
    SCH_NET_ADAPTER_INFO *p = rows;
    EXPECT_EQ(SCH_EnumNetAdapter(&p, 4), 0);
    EXPECT_EQ(SCH_Initialize(), SCH_ERR_NO_ADAPTER);
    EXPECT_EQ(SCH_SetCallback(&Reports::callback, &reports_), 0);
    EXPECT_EQ(SCH_StartSearch(SCH_TYPE_ALL), 0);
    SCH_SEARCH_RESP rec = updatableRecord(SCH_TYPE_L);
    EXPECT_EQ(SCH_Update(&rec), 0);
    EXPECT_EQ(SCH_StopSearch(), 0);
    testsupport::runFor(300);
    EXPECT_TRUE(r.received().empty());
    SCH_DeInitialize();
    EXPECT_EQ(SCH_StopSearch(), SCH_ERR_NOT_INITIALIZED);
}

// The test builds its own lab because it needs a host on two segments, with one device behind
// each.
TEST(LanscoutAdapters, UsableAdaptersComeInSystemOrderAndEachSearcherSendsToEveryBroadcast)
{
    REQUIRE_NETLAB();
    netlab::Lab lab;
    const std::string segLL = lab.addSegment("sl"), segA = lab.addSegment("sa"), segB = lab.addSegment("sb");
    const std::string host = lab.addNamespace("h"), devA = lab.addNamespace("da"), devB = lab.addNamespace("db");
    ASSERT_FALSE(segLL.empty() || segA.empty() || segB.empty() || host.empty() || devA.empty() || devB.empty());
    // The link-local adapter comes first in the system's order and is passed over.
    ASSERT_TRUE(lab.attach(host, segLL, "ll0", "169.254.3.3/16", "169.254.0.1", 50));
    ASSERT_TRUE(lab.attach(host, segA, "eth0", "10.77.0.2/24", "10.77.0.1", 100));
    ASSERT_TRUE(lab.attach(host, segB, "eth1", "10.78.0.2/16", "10.78.0.1", 200));
    ASSERT_TRUE(lab.attach(devA, segA, "eth0", "10.77.0.50/24", "10.77.0.1"));
    ASSERT_TRUE(lab.attach(devB, segB, "eth0", "10.78.0.50/16", "10.78.0.1"));
    Device a, b;
    // The second device needs its own MAC, since the final check tells the devices apart by MAC
    // alone.
    b.mac = "00:1A:2B:3C:4D:5F";
    b.ip = "10.78.0.50";
    netlab::Responder ra(lab, devA, a.line(), LAN_RESPONDER_PATH);
    netlab::Responder rb(lab, devB, b.line(), LAN_RESPONDER_PATH);
    ASSERT_TRUE(ra.ok() && rb.ok());

    // Declared outside the block because the records are read after it ends. The library holds its
    // address from SCH_SetCallback on, so it must also outlive SCH_DeInitialize.
    Reports reports;
    {
        netlab::Enter inside(host);
        ASSERT_TRUE(inside.ok());
        SCH_NET_ADAPTER_INFO rows[4] = {};
        SCH_NET_ADAPTER_INFO *p = rows;
        ASSERT_EQ(SCH_EnumNetAdapter(&p, 4), 2);
        EXPECT_STREQ(rows[0].ip, "10.77.0.2");
        EXPECT_STREQ(rows[0].gateway, "10.77.0.1");
        EXPECT_STREQ(rows[1].ip, "10.78.0.2");
        EXPECT_STREQ(rows[1].mask, "255.255.0.0");
        EXPECT_STREQ(rows[1].gateway, "10.78.0.1");
        EXPECT_STREQ(rows[1].description, "eth1");
        EXPECT_EQ(SCH_EnumNetAdapter(&p, 1), 1); // stops at maxCount

        ASSERT_EQ(SCH_Initialize(), 0);
        ASSERT_EQ(SCH_SetCallback(&Reports::callback, &reports), 0);
        ASSERT_EQ(SCH_StartSearch(SCH_TYPE_L), 0);
        EXPECT_TRUE(ra.waitReceived(2, 8600, 3000));
        EXPECT_TRUE(rb.waitReceived(2, 8600, 3000));
        EXPECT_TRUE(reports.waitFound(2, 3000));
        testsupport::runFor(300);
        SCH_DeInitialize();
    }
    std::vector<netlab::LogEntry> onA, onB;
    for (const netlab::LogEntry &e : ra.received(8600))
        if (e.destination == "10.77.0.255")
            onA.push_back(e);
    for (const netlab::LogEntry &e : rb.received(8600))
        if (e.destination == "10.78.255.255")
            onB.push_back(e);
    ASSERT_EQ(onA.size(), 2u);
    ASSERT_EQ(onB.size(), 2u);
    // Each cycle walks the adapters in row order.
    EXPECT_LT(onA[0].arrivalNs, onB[0].arrivalNs);
    // Together with the line above this demands the order A, B, A. A searcher that finished all
    // its sends on one adapter before the next would give A, A, B and fail here.
    EXPECT_LT(onB[0].arrivalNs, onA[1].arrivalNs);
    // A set drops repeated reports of one device and makes the order of arrival irrelevant.
    std::set<std::string> macs;
    for (const SCH_SEARCH_RESP &rec : reports.found())
        macs.insert(rec.mac);
    EXPECT_EQ(macs, (std::set<std::string>{"00:1A:2B:3C:4D:5E", "00:1A:2B:3C:4D:5F"}));
}
