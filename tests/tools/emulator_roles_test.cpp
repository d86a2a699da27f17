/*
 * Checks what a session may see and change in the user list, and how the SD card answers listings
 * and stops a replay. The user tests pass a session name to the store and compare both the answer
 * and the stored state, since a refusal must leave the users as they were. The card tests send
 * extreme ranges, then stop a replay whose source is deliberately slow. That source reports when
 * it has been entered, so the stop is known to land in the middle of a chunk.
 */
#include "emulator/records.h"
#include "emulator/sd_card.h"

#include "TestWait.h"
#include "session/sd_records.h"

#include <gtest/gtest.h>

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

// The password is 32 bytes into a 72-byte entry, after the 8-byte head: for index 1 at 8 + 72 + 32
// = 112. It is read up to its zero, so a blanked one gives "".
std::string passwordAt(const std::vector<std::uint8_t> &list, int index)
{
    return std::string(reinterpret_cast<const char *>(list.data() + 8 + 72 * index + 32));
}

// A user change request (326) for one entry.
std::vector<std::uint8_t> change(std::uint8_t op, const char *name, const char *password, int role, int id)
{
    // The zero fill matters: strncpy copies at most 31 characters into each 32-byte field, and the
    // untouched last byte ends the string.
    std::vector<std::uint8_t> r(TQ_MsgSize::UserList, 0);
    r[0] = 1;
    // The tests below use 1 to add a user and 3 to change one.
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
    // The session's name, then the passwords it should find in the three entries. A name that is
    // not in the list gets none, yet the list still counts three users.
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
        // A new store for each session, so the administrator's accepted changes cannot affect
        // another case.
        emulator::RecordStore store(threeUsers());
        std::uint8_t op = 0;
        std::int32_t id = 0;
        const auto edit = change(3, "admin", "taken", 1, 1);
        EXPECT_EQ(store.changeUsers(c.session, edit.data(), edit.size(), &op, &id), c.applied);
        emulator::UserConfig admin;
        ASSERT_TRUE(store.findUser("admin", &admin));
        // The return value alone would not show a refused change that was stored anyway.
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
    // Listing needs no pictures or sound, so the card gets no source.
    emulator::SDCard card(nullptr);
    // Taken from the card, so the expected values follow its layout.
    const int total = card.layout().filesPerDay;
    const struct {
        int begin, end;
        // A page is 20 files. -7 to 2 is held to 0 to 2, three files; a begin past the day is held
        // to the total with no files. The INT_MIN and INT_MAX pairs catch arithmetic on the raw
        // values: their difference does not fit an int.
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
        // The end is inclusive, so an empty reply has its end one below its begin: 30 to 29 gives
        // begin 30, end 29.
        EXPECT_EQ(head.nEnd, c.wantBegin + c.wantCount - 1);
        EXPECT_EQ(int(entries.size()), c.wantCount);
    }
}

namespace {

// A source whose chunks take ten seconds to make unless the replay stops.
class SlowReplaySource : public emulator::FrameSource {
public:
    // These four give nothing, because the replay test only needs replayVideo.
    std::shared_ptr<const emulator::VideoLoop> video(int, int, int, int) override { return nullptr; }
    std::shared_ptr<const emulator::AudioLoop> audio(int, int) override { return nullptr; }
    std::vector<std::uint8_t> snapshot(int) override { return {}; }
    std::vector<std::int16_t> decodeTalk(int, int, const std::uint8_t *, std::size_t) override { return {}; }
    std::shared_ptr<const emulator::VideoLoop> replayVideo(int codec, int, int, int, int, int count,
                                                           const std::atomic<bool> *stop) override
    {
        // Counted before the wait, so the test can tell that a chunk is under way.
        ++calls;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            // Looked at every 5 ms, so a stop ends the wait early; a null pointer means it cannot
            // be stopped.
            if (stop && stop->load())
                return nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        auto loop = std::make_shared<emulator::VideoLoop>();
        loop->codec = codec;
        loop->frames.resize(static_cast<std::size_t>(count));
        return loop;
    }
    // Atomic because the test reads it while a chunk is being made.
    std::atomic<int> calls{0};
};

} // namespace

// A stop answers at once even while the next chunk is being made: the
// device's session waits for it before it replies, and a client that hears
// nothing for its link-loss time drops the link.
TEST(EmulatorSdCard, AStopDoesNotWaitForAChunkBeingMade)
{
    auto source = std::make_shared<SlowReplaySource>();
    emulator::SDCard card(source);
    // Only its address is used: it identifies the replay to both startReplay and stopReplay.
    int client = 0;
    const std::string name = emulator::SDCard::fileName(20240115, 1, 0);
    ASSERT_TRUE(card.exists(name));
    ASSERT_TRUE(card.startReplay(&client, name, 0, emulator::ReplayMedia(),
                                 [](const std::uint8_t *, const std::uint8_t *, std::size_t) { return true; }));
    // Without this wait the stop could come before the first chunk was begun and prove nothing.
    ASSERT_TRUE(testsupport::waitUntil([&] { return source->calls.load() != 0; }, 5000));
    ASSERT_EQ(source->calls.load(), 1);
    const auto stopping = std::chrono::steady_clock::now();
    EXPECT_TRUE(card.stopReplay(&client));
    // Two seconds leaves room for a busy machine and is still far below the ten a whole chunk
    // takes.
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(2));
    EXPECT_EQ(card.activeReplays(), 0);
}
