/*
 * Builds record stores from a small two-user configuration and checks the raw bytes they hand out,
 * accept and dump. Records are addressed by a numeric type and read at fixed offsets, so a shifted
 * layout shows up as a wrong size, byte or string. Sets are checked both ways: the selected bytes
 * must change and the others must keep their earlier value. Each test starts from new stores, so
 * the configured values are its known starting point.
 */
#include "emulator/records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

emulator::DeviceConfig config()
{
    emulator::DeviceConfig c;
    c.name = "garage";
    c.series = 'H';
    c.resolution = 2;
    c.users = {{"admin", "topsecret", 1}, {"op", "opsecret", 2}};
    // Puts "ftppw" with its terminator in record 353, so that the dump test has a secret to look
    // for there.
    c.fields.push_back({{353, 128}, {'f', 't', 'p', 'p', 'w', 0}});
    return c;
}

// Two lower-case digits a byte, the form the dumps use: "op" becomes "6f70". The loop variable is
// unsigned because a negative char would be widened and print as more than two digits.
std::string hexOf(const std::string &s)
{
    std::string out;
    char b[3];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof(b), "%02x", c);
        out += b;
    }
    return out;
}

} // namespace

TEST(EmulatorRecords, DefaultsHaveTheirSizesAndTheConfiguredValues)
{
    emulator::RecordStore r(config());
    const struct {
        int type;
        std::size_t size;
    } sizes[] = {{289, 116}, {305, 812}, {321, 392}, {337, 80},  {353, 332},
                 {369, 656}, {385, 288}, {401, 120}, {409, 104}, {417, 352}};
    for (const auto &s : sizes)
        EXPECT_EQ(r.get(s.type).size(), s.size) << s.type;
    EXPECT_EQ(r.resolution(), 2);
    EXPECT_EQ(r.get(417)[224], 'H');
    EXPECT_TRUE(r.get(999).empty());

    const auto users = r.userList("op");
    // An 8-byte head and eight places of 72 bytes: 8 + 8 * 72 = 584, whatever the number of users.
    ASSERT_EQ(users.size(), 584u);
    EXPECT_EQ(users[0], 2); // two users
    EXPECT_EQ(users[1], 2); // the session's own role
    EXPECT_STREQ(reinterpret_cast<const char *>(users.data() + 8), "admin");
    EXPECT_STREQ(reinterpret_cast<const char *>(users.data() + 8 + 72), "op");
    // The second entry starts at 8 + 72 = 80 and its role is 64 bytes in, at 144.
    EXPECT_EQ(users[8 + 72 + 64], 2);
}

TEST(EmulatorRecords, TheManageFlagIsADeviceSetting)
{
    emulator::DeviceConfig c = config();
    // config() leaves the flag alone, so this also fixes its default as on.
    EXPECT_EQ(emulator::RecordStore(c).userList("admin")[2], 1);
    c.manageUsers = false;
    emulator::RecordStore r(c);
    EXPECT_EQ(r.userList("admin")[2], 0);
    r.setManageUsers(true);
    EXPECT_EQ(r.userList("admin")[2], 1);
    r.factoryReset(); // back to the configured value
    EXPECT_EQ(r.userList("admin")[2], 0);
    std::vector<emulator::DeviceConfig> parsed;
    std::string error;
    ASSERT_TRUE(emulator::parseConfig("[device a]\nuser = a:b:1\nmanage_users = 0\n", &parsed, &error)) << error;
    EXPECT_FALSE(parsed[0].manageUsers);
    EXPECT_FALSE(emulator::parseConfig("[device a]\nuser = a:b:1\nmanage_users = 2\n", &parsed, &error));
}

TEST(EmulatorRecords, CameraParamSetsApplyOnlyTheMaskedFields)
{
    const struct {
        std::uint32_t mask;
        std::vector<int> offsets; // bytes the set may change
    } cases[] = {
        {0x1, {0, 1, 2, 3}},
        {0x40, {24, 25, 26, 27}},
        {0x80, {28, 29, 30, 31}},
        {0x100, {40}},
        {0x400, {42}},
        {0x800, {43}},
        {0x0, {}},
    };
    for (const auto &c : cases) {
        // A new store for each mask, so no earlier set can hide a byte that wrongly changed.
        emulator::RecordStore r(config());
        const auto before = r.get(289);
        std::vector<std::uint8_t> set(116, 0x05);
        // Bytes 0 to 3 are one integer. Left as filled it would be 0x05050505, not 5.
        set[1] = set[2] = set[3] = 0; // resolution 5
        // The mask travels in the record itself, at byte 52, but is not stored: the loop below
        // expects bytes 52 to 55 to keep their old values.
        std::memcpy(set.data() + 52, &c.mask, 4);
        ASSERT_TRUE(r.applyCameraParams(set.data(), set.size())) << c.mask;
        const auto after = r.get(289);
        for (int i = 0; i < 116; ++i) {
            const bool mayChange = std::find(c.offsets.begin(), c.offsets.end(), i) != c.offsets.end();
            EXPECT_EQ(after[i], mayChange ? set[i] : before[i]) << "mask " << c.mask << " byte " << i;
        }
    }
    // Overlays and their text travel together; the text stays terminated.
    emulator::RecordStore r(config());
    // The text arrives without a terminator, so the zero at byte 115 has to come from the store.
    std::vector<std::uint8_t> set(116, 'A');
    const std::uint32_t mask = 0x20;
    std::memcpy(set.data() + 52, &mask, 4);
    ASSERT_TRUE(r.applyCameraParams(set.data(), set.size()));
    EXPECT_EQ(r.get(289)[21], 'A');
    EXPECT_EQ(r.get(289)[115], 0);
    // A resolution outside the table, and a record of the wrong size, change nothing.
    std::vector<std::uint8_t> bad(116, 0);
    bad[0] = 9;
    // Mask 0x1 selects the resolution; without it the 9 would not be applied.
    bad[52] = 1;
    EXPECT_FALSE(r.applyCameraParams(bad.data(), bad.size()));
    EXPECT_FALSE(r.applyCameraParams(bad.data(), 115));
    EXPECT_EQ(r.resolution(), 2);
    EXPECT_FALSE(r.put(337, std::vector<std::uint8_t>(79)));
}

TEST(EmulatorRecords, DumpsMaskSecrets)
{
    emulator::RecordStore r(config());
    const std::string users = r.dumpMasked(325);
    // The dump is hexadecimal, so a search for the plain text would pass even if the password were
    // there.
    EXPECT_EQ(users.find(hexOf("topsecret")), std::string::npos);
    EXPECT_EQ(users.find(hexOf("opsecret")), std::string::npos);
    EXPECT_NE(users.find(hexOf("admin")), std::string::npos);
    EXPECT_NE(users.find("**"), std::string::npos);

    const std::string ftp = r.dumpMasked(353);
    EXPECT_EQ(ftp.find(hexOf("ftppw")), std::string::npos);
    // Masking keeps the length: two characters for each of the 332 bytes, so offsets in a dump
    // stay usable.
    EXPECT_EQ(ftp.size(), 332u * 2);

    std::vector<std::uint8_t> wifi(812, 0);
    std::memcpy(wifi.data() + 684, "wpa-key-123", 11);
    std::memcpy(wifi.data() + 4, "myssid", 6);
    ASSERT_TRUE(r.put(305, wifi));
    const std::string w = r.dumpMasked(305);
    EXPECT_EQ(w.find(hexOf("wpa-key-123")), std::string::npos);
    EXPECT_NE(w.find(hexOf("myssid")), std::string::npos);
    EXPECT_EQ(r.dumpMasked(12345), "");
}
