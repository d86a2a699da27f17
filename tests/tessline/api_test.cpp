// The exported calls' start, end, argument and handle checks, and the slot table.
#include "library_state.h"
#include "session_fixture.h"
#include "tessline/wire/server_string.h"

#include <cstring>

using namespace tessline;
using namespace tessline_test;

namespace {

// Every handle-taking export on one handle; the results in call order.
std::vector<int> everyHandleCall(int handle)
{
    st_Tessline_SessionInfo info;
    std::uint32_t w = 0;
    std::uint32_t r = 0;
    char buf[16];
    // Good pointers and a positive size get every call past its argument checks, so the result
    // speaks of the library's state or the handle alone.
    int size = sizeof buf;
    std::vector<int> out;
    out.push_back(Tessline_Check(handle, &info));
    out.push_back(Tessline_Check_Buffer(handle, 0, &w, &r));
    out.push_back(Tessline_Read(handle, 0, buf, &size, 0));
    out.push_back(Tessline_Write(handle, 0, buf, sizeof buf));
    // Pass only handles that are no session: on a live one this would close it, and the calls
    // after it would tell something else.
    out.push_back(Tessline_Close(handle));
    out.push_back(Tessline_ForceClose(handle));
    return out;
}

} // namespace

// Needs the library uninitialised, so a test that initialises it has to end it again. Handle 0
// lies inside the table, yet the state is reported before the handle is looked at.
TEST(Library, VersionAndCallsBeforeInitialise)
{
    EXPECT_EQ(Tessline_GetAPIVersion(), 0x01070000);
    EXPECT_EQ(Tessline_DeInitialize(), TESSLINE_ERR_NOT_INITIALIZED);
    for (int rc : everyHandleCall(0))
        EXPECT_EQ(rc, TESSLINE_ERR_NOT_INITIALIZED);
    EXPECT_EQ(openSession(SessionSetup{}), TESSLINE_ERR_NOT_INITIALIZED);
}

TEST(Library, InitialiseTwiceAndAgainAfterTheEnd)
{
    char text[128];
    // The length leaves out the terminating null: 8 + 1 + 8 + 1 = 18 characters.
    ASSERT_GT(QRVN_EncodeServerString("one.test,two.test,", 18, text, sizeof text), 0);
    ASSERT_EQ(Tessline_Initialize(text), 0);
    EXPECT_STREQ(library().hostNames[0], "one.test");
    EXPECT_STREQ(library().hostNames[1], "two.test");
    // The trailing comma adds no third name, but the third address still gets its port.
    EXPECT_STREQ(library().hostNames[2], "");
    EXPECT_EQ(library().serverAddrs[2].port, 32100);
    EXPECT_STREQ(library().netInfo.MyLanIP, "0.0.0.0");
    EXPECT_STREQ(library().netInfo.MyWanIP, "0.0.0.0");

    char other[128];
    ASSERT_GT(QRVN_EncodeServerString("three.test,", 11, other, sizeof other), 0);
    // A refused second start must leave the first one's names and server string as they were.
    EXPECT_EQ(Tessline_Initialize(other), TESSLINE_ERR_ALREADY_INITIALIZED);
    EXPECT_STREQ(library().hostNames[0], "one.test");
    EXPECT_STREQ(library().serverString, text);

    EXPECT_EQ(Tessline_DeInitialize(), 0);
    EXPECT_EQ(Tessline_Initialize(other), 0);
    EXPECT_STREQ(library().hostNames[0], "three.test");
    // The second name of the first run must not survive into this shorter list.
    EXPECT_STREQ(library().hostNames[1], "");
    EXPECT_EQ(Tessline_DeInitialize(), 0);

    // A failed start leaves nothing to end, hence no DeInitialize after it.
    EXPECT_EQ(Tessline_Initialize(nullptr), TESSLINE_ERR_INVALID_PARAMETER);
    EXPECT_FALSE(library().initialised.load());
}

// A malformed text first, then the library's state, the listen time-out, and
// last the DID's parts (a prefix or check code over 7 characters, a serial
// beyond 2147483647).
TEST(Library, ConnectAndListenCheckTheTextTheStateTheArgumentsAndThenTheParts)
{
    const char *badText = "1-BAD";
    // Each is well-formed as text and breaks one limit: an 8-letter prefix, an 8-letter check
    // code, a serial one past the largest.
    const char *longParts[] = {"ABCDEFGH-000101-ABCDE", "ABC-000101-ABCDEFGH", "ABC-2147483648-DEF"};
    EXPECT_EQ(Tessline_Connect(badText, 0, 0), TESSLINE_ERR_INVALID_ID);
    // Text, state and time-out are all wrong here; the answer shows that the text is checked
    // first.
    EXPECT_EQ(Tessline_Listen(badText, 59, 0, 0, "k:key"), TESSLINE_ERR_INVALID_ID);
    for (const char *did : longParts) {
        EXPECT_EQ(Tessline_Connect(did, 0, 0), TESSLINE_ERR_NOT_INITIALIZED) << did;
        EXPECT_EQ(Tessline_ConnectByServer(did, 0, 0, ""), TESSLINE_ERR_NOT_INITIALIZED) << did;
        EXPECT_EQ(Tessline_Listen(did, 600, 0, 0, "k:key"), TESSLINE_ERR_NOT_INITIALIZED) << did;
        // The time-out of 59 is wrong as well, but the missing initialisation wins.
        EXPECT_EQ(Tessline_Listen(did, 59, 0, 0, "k:key"), TESSLINE_ERR_NOT_INITIALIZED) << did;
    }
    ASSERT_EQ(Tessline_Initialize(""), 0);
    for (const char *did : longParts) {
        // With the state now good, 59 and 86401 are refused for the time-out although the DID is
        // bad too; 600 gets past that check and the DID's parts decide.
        EXPECT_EQ(Tessline_Listen(did, 59, 0, 0, "k:key"), TESSLINE_ERR_INVALID_PARAMETER) << did;
        EXPECT_EQ(Tessline_Listen(did, 86401, 0, 0, "k:key"), TESSLINE_ERR_INVALID_PARAMETER) << did;
        EXPECT_EQ(Tessline_Listen(did, 600, 0, 0, "k:key"), TESSLINE_ERR_INVALID_ID) << did;
        EXPECT_EQ(Tessline_Connect(did, 0, 0), TESSLINE_ERR_INVALID_ID) << did;
    }
    EXPECT_EQ(Tessline_Listen(badText, 59, 0, 0, "k:key"), TESSLINE_ERR_INVALID_ID);
    EXPECT_EQ(Tessline_DeInitialize(), 0);
}

TEST(Library, ServerStringCopyIsCutAt256Bytes)
{
    const std::string plain(200, 'a');
    char text[512];
    // Encoding gives two characters for each byte, so 200 become 400, well past the cut.
    ASSERT_EQ(QRVN_EncodeServerString(plain.data(), plain.size(), text, sizeof text), 400);
    ASSERT_EQ(Tessline_Initialize(text), 0);
    // 256 characters are kept besides the terminating null, so the field has to hold 257 bytes.
    EXPECT_EQ(std::strlen(library().serverString), 256u);
    EXPECT_EQ(Tessline_DeInitialize(), 0);
}

TEST_F(SessionTest, HandlesOutsideTheTableOrFreeAreInvalid)
{
    // Mixes handles beyond either end of the table with ones inside it, such as 0, which are free
    // because this test has opened nothing.
    for (int handle : {128, -1, 0, 127, 1000}) {
        for (int rc : everyHandleCall(handle))
            EXPECT_EQ(rc, TESSLINE_ERR_INVALID_HANDLE) << handle;
    }
    // A slot that a connect or listen still holds is no session either.
    const int reserved = chooseSlot();
    // The slot is taken but has no session, the state in which a connect or listen leaves it while
    // at work.
    ASSERT_GE(reserved, 0);
    for (int rc : everyHandleCall(reserved))
        EXPECT_EQ(rc, TESSLINE_ERR_INVALID_HANDLE);
    // Given back by hand, since no session exists whose close would do it; the full-table test
    // needs every slot.
    releaseSlot(reserved);
}

TEST_F(SessionTest, ArgumentChecksComeFirst)
{
    char buf[8] = {};
    int size = 8;
    std::uint32_t w = 0;
    // Handle 128 is itself invalid, as the test above shows, so this error proves that arguments
    // are checked before the handle. Each call has one bad argument; channel 8 is one past the
    // last.
    EXPECT_EQ(Tessline_Write(128, 8, buf, 8), TESSLINE_ERR_INVALID_PARAMETER);
    EXPECT_EQ(Tessline_Write(128, 0, nullptr, 8), TESSLINE_ERR_INVALID_PARAMETER);
    EXPECT_EQ(Tessline_Write(128, 0, buf, 0), TESSLINE_ERR_INVALID_PARAMETER);
    EXPECT_EQ(Tessline_Write(128, 0, buf, -1), TESSLINE_ERR_INVALID_PARAMETER);
    EXPECT_EQ(Tessline_Read(128, 8, buf, &size, 0), TESSLINE_ERR_INVALID_PARAMETER);
    EXPECT_EQ(Tessline_Read(128, 0, nullptr, &size, 0), TESSLINE_ERR_INVALID_PARAMETER);
    EXPECT_EQ(Tessline_Read(128, 0, buf, nullptr, 0), TESSLINE_ERR_INVALID_PARAMETER);
    size = 0;
    EXPECT_EQ(Tessline_Read(128, 0, buf, &size, 0), TESSLINE_ERR_INVALID_PARAMETER);
    size = -5;
    EXPECT_EQ(Tessline_Read(128, 0, buf, &size, 0), TESSLINE_ERR_INVALID_PARAMETER);
    // A refused read leaves the caller's size alone rather than setting it to 0.
    EXPECT_EQ(size, -5);
    EXPECT_EQ(Tessline_Check_Buffer(128, 8, &w, &w), TESSLINE_ERR_INVALID_PARAMETER);
    EXPECT_EQ(Tessline_Check(128, nullptr), TESSLINE_ERR_INVALID_PARAMETER);
}

TEST_F(SessionTest, AFullTableRefusesTheNextSession)
{
    LoopbackSocket peer;
    // Read before the first open, which moves it.
    const int last = library().lastSlot; // 0 in a fresh process
    std::vector<int> handles;
    for (int i = 0; i < kSessionCount; ++i) {
        const int h = open(peer.endpoint());
        ASSERT_GE(h, 0) << i;
        handles.push_back(h);
    }
    // The first goes to the slot after the last one handed out, round the table.
    EXPECT_EQ(handles.front(), (last + 1) % kSessionCount);
    // As many opens as slots go once round: from a last slot of 0 the handles run 1, 2 and on to
    // the table's end, then 0.
    EXPECT_EQ(handles.back(), last);
    LoopbackSocket spare;
    SessionSetup setup;
    setup.socket = spare.fd();
    setup.remote = peer.endpoint();
    // The refusal must leave the socket open, because the same setup is used again below.
    EXPECT_EQ(openSession(setup), TESSLINE_ERR_NO_FREE_SESSION);
    const int freed = handles[64];
    EXPECT_EQ(Tessline_ForceClose(freed), 0);
    // The single free slot lies 65 steps after the last one handed out, so the search has to pass
    // over taken slots to find it.
    EXPECT_EQ(openSession(setup), freed);
    // Let go only now that a session has the socket.
    spare.release();
}

TEST_F(SessionTest, TheNextSlotFollowsTheLastHandedOut)
{
    LoopbackSocket peer;
    const int first = (library().lastSlot + 1) % kSessionCount;
    EXPECT_EQ(open(peer.endpoint()), first);
    EXPECT_EQ(open(peer.endpoint()), (first + 1) % kSessionCount);
    EXPECT_EQ(open(peer.endpoint()), (first + 2) % kSessionCount);
    EXPECT_EQ(Tessline_ForceClose(first), 0);
    // Not the freed slot: the one after the last handed out.
    EXPECT_EQ(open(peer.endpoint()), (first + 3) % kSessionCount);
    // Still invalid after the fourth open; had that one reused the slot, this would close it and
    // return 0.
    EXPECT_EQ(Tessline_ForceClose(first), TESSLINE_ERR_INVALID_HANDLE);
}

TEST_F(SessionTest, CheckDescribesTheSession)
{
    LoopbackSocket peer;
    LoopbackSocket mine;
    SessionSetup setup;
    setup.socket = mine.fd();
    setup.remote = peer.endpoint();
    setup.clientOrDevice = 1;
    setup.connectionMode = 1;
    // Lower case and no hyphens on purpose: the DID read back below is in capitals, with 305
    // padded to 000305.
    ASSERT_EQ(QRVN_ParseDid("abcd305efgh", &setup.did), 0);
    const int h = openSession(setup);
    ASSERT_GE(h, 0);
    mine.release();

    st_Tessline_SessionInfo info;
    // Filled with a pattern so that a field Check leaves unwritten shows up, the reserved ones
    // included.
    std::memset(&info, 0xEE, sizeof info);
    ASSERT_EQ(Tessline_Check(h, &info), 0);
    EXPECT_EQ(info.Skt, setup.socket);
    EXPECT_EQ(info.RemoteAddr.sin_family, AF_INET);
    EXPECT_EQ(ntohs(info.RemoteAddr.sin_port), peer.endpoint().port);
    // Compared without conversion, as the endpoint keeps its address in network byte order but its
    // port in host order.
    EXPECT_EQ(info.RemoteAddr.sin_addr.s_addr, peer.endpoint().address);
    EXPECT_EQ(ntohs(info.MyLocalAddr.sin_port), mine.endpoint().port);
    EXPECT_STREQ(info.DID, "ABCD-000305-EFGH");
    EXPECT_EQ(info.ClientOrDevice, 1);
    EXPECT_EQ(info.ConnectionMode, 1);
    EXPECT_EQ(info.Reserved[0], 0);
    EXPECT_EQ(info.Reserved[1], 0);
    EXPECT_LE(info.ConnectTime, 1u);
    // Seconds since the session became ready, on the library's clock.
    ASSERT_TRUE(waitFor(
        [&] {
            // info is a snapshot, so each poll has to fetch it again to see the time advance.
            Tessline_Check(h, &info);
            return info.ConnectTime >= 3;
        },
        3000));
}
