#include "emulator/emulator.h"
#include "emulator/records.h"
#include "emulator/sd_card.h"

#include "session/rq_appsdk.h"
#include "session/sd_records.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

namespace {

emulator::DeviceConfig threeUsers()
{
    emulator::DeviceConfig c;
    c.name = "porch";
    c.users = {{"admin", "adminpw", 1}, {"op", "oppw", 2}, {"guest", "guestpw", 3}};
    return c;
}

std::string passwordAt(const std::vector<std::uint8_t> &list, int index)
{
    return std::string(reinterpret_cast<const char *>(list.data() + 8 + 72 * index + 32));
}

// A user change request (326) for one entry.
std::vector<std::uint8_t> change(std::uint8_t op, const char *name, const char *password, int role, int id)
{
    std::vector<std::uint8_t> r(TQ_MsgSize::UserList, 0);
    r[0] = 1;
    r[1] = op;
    std::strncpy(reinterpret_cast<char *>(r.data() + 8), name, 31);
    std::strncpy(reinterpret_cast<char *>(r.data() + 40), password, 31);
    sdrec::writeI32(r.data() + 72, role);
    sdrec::writeI32(r.data() + 76, id);
    return r;
}

} // namespace

TEST(EmulatorRoles, OnlyAnAdministratorSeesOtherUsersPasswords)
{
    emulator::RecordStore store(threeUsers());
    const struct {
        const char *session;
        const char *admin, *op, *guest;
    } cases[] = {
        {"admin", "adminpw", "oppw", "guestpw"},
        {"op", "", "oppw", ""},
        {"guest", "", "", "guestpw"},
        {"nobody", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.session);
        const auto list = store.userList(c.session);
        EXPECT_EQ(list[0], 3);
        EXPECT_EQ(passwordAt(list, 0), c.admin);
        EXPECT_EQ(passwordAt(list, 1), c.op);
        EXPECT_EQ(passwordAt(list, 2), c.guest);
    }
}

TEST(EmulatorRoles, OnlyAnAdministratorChangesUsers)
{
    const struct {
        const char *session;
        bool applied;
    } cases[] = {{"guest", false}, {"op", false}, {"nobody", false}, {"admin", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.session);
        emulator::RecordStore store(threeUsers());
        std::uint8_t op = 0;
        std::int32_t id = 0;
        const auto edit = change(3, "admin", "taken", 1, 1);
        EXPECT_EQ(store.changeUsers(c.session, edit.data(), edit.size(), &op, &id), c.applied);
        emulator::UserConfig admin;
        ASSERT_TRUE(store.findUser("admin", &admin));
        EXPECT_EQ(admin.password, c.applied ? "taken" : "adminpw");
        const auto add = change(1, "intruder", "x", 1, 0);
        EXPECT_EQ(store.changeUsers(c.session, add.data(), add.size(), &op, &id), c.applied);
        EXPECT_EQ(store.findUser("intruder", &admin), c.applied);
    }
}

// Any begin and end a client sends: the reply holds at most one page of the
// files the day has, and the numbers in its head describe exactly that.
TEST(EmulatorSdCard, ListRangesAreHeldToTheDay)
{
    emulator::SDCard card(nullptr);
    const int total = card.layout().filesPerDay;
    const struct {
        int begin, end;
        int wantBegin, wantCount;
    } cases[] = {
        {0, 19, 0, 20},
        {10, INT_MIN, 10, 0},
        {INT_MIN, INT_MAX, 0, 20},
        {INT_MAX, INT_MAX, total, 0},
        {INT_MAX - 5, INT_MIN, total, 0},
        {40, INT_MAX, 40, total - 40},
        {-7, 2, 0, 3},
        {30, 29, 30, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.begin << " .. " << c.end);
        std::uint8_t query[24] = {};
        sdrec::writeI32(query, 20240115);
        sdrec::writeI32(query + 4, 1);
        sdrec::writeI32(query + 8, c.begin);
        sdrec::writeI32(query + 12, c.end);
        const auto reply = card.list(query, sizeof query);
        TQ_SDFileListHead head{};
        std::vector<REC_FILE_INFO> entries;
        ASSERT_TRUE(sdrec::decodeList(reply.data(), reply.size(), &head, &entries));
        EXPECT_EQ(head.nTotal, total);
        EXPECT_EQ(head.nBegin, c.wantBegin);
        EXPECT_EQ(head.nEnd, c.wantBegin + c.wantCount - 1);
        EXPECT_EQ(int(entries.size()), c.wantCount);
    }
}

namespace {

std::atomic<int> g_lastStatus{0};

int onStatus(int, int type, const char *rec, int len, void *)
{
    if (type == 256 && len > 0)
        g_lastStatus = rec[0];
    return 0;
}

} // namespace

// A peer that sends big commands without end: the device's log of received
// commands stays within its budget and still holds the newest one.
TEST(EmulatorCommandLog, StaysBoundedUnderBigCommands)
{
    Session_SetTimeouts(150, 800, 2000, 2000);
    emulator::DeviceConfig c;
    c.name = "flooded";
    c.users = {{"admin", "pw", 1}};
    emulator::Emulator emu;
    ASSERT_TRUE(emu.start({c}));
    int handle = 0;
    ASSERT_EQ(RQ_CreateHandle(&handle), 0);
    g_lastStatus = 0;
    ASSERT_EQ(RQ_SetMsgCallback(handle, &onStatus, nullptr), 0);
    TQ_RQConnectInfo info;
    std::memset(&info, 0, sizeof(info));
    std::strcpy(info.address, "127.0.0.1");
    info.port = emu.device(0)->port();
    std::strcpy(info.user, "admin");
    std::strcpy(info.password, "pw");
    ASSERT_EQ(RQ_Connect(handle, &info), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (g_lastStatus != 11 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(g_lastStatus.load(), 11);

    constexpr int kCommands = 80;
    const std::vector<char> record(256 * 1024, 0x5A);
    for (int i = 0; i < kCommands; ++i)
        ASSERT_EQ(RQ_SendCommand(handle, 9000 + i, record.data(), int(record.size())), 0) << i;
    const int last = 9000 + kCommands - 1;
    EXPECT_TRUE(emu.device(0)->waitForCommand(last, 20000));
    const auto log = emu.device(0)->commands();
    std::size_t bytes = 0;
    for (const auto &cmd : log)
        bytes += cmd.record.size();
    EXPECT_LE(bytes, 4u * 1024 * 1024);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().type, last);
    EXPECT_LT(log.size(), std::size_t(kCommands));
    RQ_ReleaseHandle(&handle);
    emu.stop();
}
