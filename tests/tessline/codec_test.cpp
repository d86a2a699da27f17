// Server strings, the login scrambler and DID texts.
#include "library_state.h"
#include "tessline/wire/did.h"
#include "tessline/wire/scrambler.h"
#include "tessline/wire/server_string.h"

#include "tessline/tessline_api.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace tessline;

namespace {

// Each byte becomes two letters, so the buffer takes twice the length plus one for the terminator:
// "aa" needs 4 + 1. The return builds the string from a C string and so depends on that
// terminator. The check is an EXPECT because the fatal ASSERT macros work only in functions that
// return void.
std::string encode(const std::string &plain)
{
    std::vector<char> out(2 * plain.size() + 1);
    EXPECT_EQ(QRVN_EncodeServerString(plain.data(), plain.size(), out.data(), out.size()),
              static_cast<int>(2 * plain.size()));
    return out.data();
}

} // namespace

TEST(ServerString, DecodesWhatTheEncoderWrote)
{
    const std::string plain = "p2p-a.example.test,p2p-b.example.test,10.0.0.7,";
    const std::string text = encode(plain);
    for (char c : text)
        ASSERT_TRUE(c >= 'A' && c <= 'P') << text;
    // The plain text has no zero byte, so the comparison below as a C string covers it whole,
    // including the comma at its end.
    char out[1024] = {};
    EXPECT_EQ(QRVN_DecodeServerString(text.c_str(), out, sizeof out), 0);
    EXPECT_EQ(std::string(out), plain);
}

TEST(ServerString, EachByteDependsOnTheOnesBefore)
{
    // The same character at two positions encodes differently.
    const std::string text = encode("aa");
    // Two letters stand for one byte: letters 0-1 are the first 'a' and letters 2-3 the second.
    EXPECT_NE(text.substr(0, 2), text.substr(2, 2));
}

TEST(ServerString, OddLengthIgnoresTheLastLetter)
{
    const std::string text = encode("host,");
    char even[64] = {};
    char odd[64] = {};
    ASSERT_EQ(QRVN_DecodeServerString(text.c_str(), even, sizeof even), 0);
    // "host," encodes to 10 letters and the added "K" makes 11, leaving half a pair at the end.
    ASSERT_EQ(QRVN_DecodeServerString((text + "K").c_str(), odd, sizeof odd), 0);
    EXPECT_STREQ(odd, "host,");
    // Both buffers start zeroed and are compared over the full 64 bytes, so a byte written past
    // the terminator because of the extra letter would show here.
    EXPECT_EQ(std::memcmp(even, odd, sizeof even), 0);
}

TEST(ServerString, FullOutputGivesMinusOneAfterTheLastByteWritten)
{
    const std::string text = encode("abcdef");
    char out[8];
    // The 'x' fill makes an unwanted write visible. With room for 4 bytes the decoder writes
    // "abcd" and no terminator, which is why the next check gives the length itself and why out[4]
    // must still be 'x'.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(QRVN_DecodeServerString(text.c_str(), out, 4), -1);
    EXPECT_EQ(std::string(out, 4), "abcd");
    EXPECT_EQ(out[4], 'x');
    // Exactly as many bytes as the buffer holds is already "full".
    EXPECT_EQ(QRVN_DecodeServerString(text.c_str(), out, 6), -1);
    // Six decoded bytes need room for seven: success requires space for the terminator as well.
    EXPECT_EQ(QRVN_DecodeServerString(text.c_str(), out, 7), 0);
}

TEST(ServerString, NamesAreCutAtCommasKeepingTheTerminator)
{
    struct Case {
        std::string plain;
        // The loop below reads kServerCount entries from this vector, so a row must list an empty
        // string for each name it expects to be missing. A name counts only when a comma follows
        // it, names after the third are dropped, and a name of 300 letters is cut to 255 without
        // upsetting the next one.
        std::vector<std::string> names;
    } cases[] = {
        {"one.test,two.test,three.test,", {"one.test", "two.test", "three.test"}},
        {"one.test,two.test,tail-without-comma", {"one.test", "two.test", ""}},
        {"a,b,c,d,e,", {"a", "b", "c"}},
        {"no-comma-at-all", {"", "", ""}},
        {std::string(300, 'h') + ",x,", {std::string(255, 'h'), "x", ""}},
    };
    for (const Case &c : cases) {
        // Left uninitialised on purpose of the checks: an expected "" passes reliably only if
        // splitServerNames terminates the unused entries too.
        char names[kServerCount][kHostNameLength + 1];
        splitServerNames(encode(c.plain).c_str(), names);
        for (int i = 0; i < kServerCount; ++i)
            EXPECT_EQ(std::string(names[i]), c.names[i]) << c.plain.substr(0, 40) << " name " << i;
    }
    // A decoded text longer than the buffer is cut with its terminator kept.
    const std::string longText = encode(std::string(1200, 'z') + ",");
    char names[kServerCount][kHostNameLength + 1];
    splitServerNames(longText.c_str(), names);
    // The comma stands after 1200 letters and is lost in the cut. What remains has no comma, so it
    // gives no name, as in the "no-comma-at-all" row.
    EXPECT_STREQ(names[0], "");
}

TEST(Scrambler, RoundTripAndWrongKey)
{
    unsigned char plain[40];
    // The values differ from byte to byte and wrap past 255: i = 39 gives 276, stored as 20.
    for (int i = 0; i < 40; ++i)
        plain[i] = static_cast<unsigned char>(i * 7 + 3);
    unsigned char scrambled[44];
    // The scrambled form is four bytes longer than the plain one, here 40 + 4, and the return
    // value is the length written.
    ASSERT_EQ(QRVN_ScramblePacket(plain, 40, scrambled, sizeof scrambled, "listen-key"), 44);
    EXPECT_NE(std::memcmp(plain, scrambled, 40), 0);

    unsigned char back[40] = {};
    ASSERT_EQ(QRVN_DescramblePacket(scrambled, 44, back, sizeof back, "listen-key"), 40);
    EXPECT_EQ(std::memcmp(plain, back, 40), 0);

    // The wrong keys are one with its last letter changed, an empty one, one with a letter added
    // and a short unrelated one. A mismatch is reported as -1, so a caller need not inspect the
    // output to notice it.
    for (const char *other : {"listen-kez", "", "listen-key!", "x"})
        EXPECT_EQ(QRVN_DescramblePacket(scrambled, 44, back, sizeof back, other), -1) << other;

    // With the right key again, a single flipped bit is enough for a refusal: the check covers the
    // contents as well as the key.
    scrambled[10] ^= 0x01;
    EXPECT_EQ(QRVN_DescramblePacket(scrambled, 44, back, sizeof back, "listen-key"), -1);
}

TEST(Scrambler, EmptyAndAbsentKeyGiveOneStream)
{
    const unsigned char plain[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    unsigned char a[24];
    unsigned char b[24];
    ASSERT_EQ(QRVN_ScramblePacket(plain, 20, a, sizeof a, ""), 24);
    ASSERT_EQ(QRVN_ScramblePacket(plain, 20, b, sizeof b, nullptr), 24);
    EXPECT_EQ(std::memcmp(a, b, 24), 0);
    unsigned char back[20];
    // The packet made with "" is opened with a null key, so the two are interchangeable across the
    // two directions as well.
    EXPECT_EQ(QRVN_DescramblePacket(a, 24, back, sizeof back, nullptr), 20);
}

TEST(Scrambler, ShortBuffersAreRefused)
{
    unsigned char plain[8] = {};
    unsigned char out[16];
    std::memset(out, 0xEE, sizeof out);
    // Eight bytes need 12 in the output. With 11 the size is refused before the first byte is
    // written.
    EXPECT_EQ(QRVN_ScramblePacket(plain, 8, out, 11, "k"), -1);
    EXPECT_EQ(out[0], 0xEE); // nothing written
    ASSERT_EQ(QRVN_ScramblePacket(plain, 8, out, 12, "k"), 12);
    unsigned char back[8];
    // The reverse direction needs room for the packet length less four: 12 gives 8, so 7 is too
    // small. A packet of 3 bytes is shorter than the four added bytes alone.
    EXPECT_EQ(QRVN_DescramblePacket(out, 12, back, 7, "k"), -1);
    EXPECT_EQ(QRVN_DescramblePacket(out, 3, back, 8, "k"), -1);
}

TEST(Scrambler, ListenKeyIsTheLibrarysCopy)
{
    const unsigned char plain[5] = {0, 1, 2, 3, 4};
    unsigned char scrambled[9];
    ASSERT_EQ(QRVN_ScramblePacket(plain, 5, scrambled, sizeof scrambled, "device-key"), 9);
    unsigned char back[5];
    setLoginKey("device-key");
    EXPECT_EQ(QRVN_DescrambleWithListenKey(scrambled, 9, back, sizeof back), 5);
    // Replacing the stored key with null takes effect at once: the same packet that opened a
    // moment ago is now refused.
    setLoginKey(nullptr);
    EXPECT_EQ(QRVN_DescrambleWithListenKey(scrambled, 9, back, sizeof back), -1);
}

TEST(Did, NormalisationAndRefusals)
{
    // Rows with a non-zero result leave the remaining fields null or zero, because the loop goes
    // on to the next row before it reads them.
    struct Case {
        const char *text;
        int result;
        const char *prefix;
        unsigned serial;
        const char *check;
        const char *formatted;
    } cases[] = {
        {"abcd305efgh", 0, "ABCD", 305, "EFGH", "ABCD-000305-EFGH"},
        {"ABCD-305-EFGH", 0, "ABCD", 305, "EFGH", "ABCD-000305-EFGH"},
        {"ABCD705EFG", 0, "ABCD", 705, "EFG", "ABCD-000705-EFG"},
        {"AbC--1234567--xYz", 0, "ABC", 1234567, "XYZ", "ABC-1234567-XYZ"},
        {"ABCD-305-EFGH tail", 0, "ABCD", 305, "EFGH", "ABCD-000305-EFGH"}, // a space ends the text
        {"ABC-2147483647-DEF", 0, "ABC", 2147483647u, "DEF", "ABC-2147483647-DEF"},
        {"1ABC-305-DEF", TESSLINE_ERR_INVALID_ID, nullptr, 0, nullptr, nullptr},     // leading '-' after normalisation
        {"AB-12-CD-34", TESSLINE_ERR_INVALID_ID, nullptr, 0, nullptr, nullptr},      // three dashes
        {"ABCDEFGH-305-ABC", TESSLINE_ERR_INVALID_ID, nullptr, 0, nullptr, nullptr}, // prefix of 8 letters
        {"ABC-305-ABCDEFGH", TESSLINE_ERR_INVALID_ID, nullptr, 0, nullptr, nullptr}, // check code of 8
        {"ABC-2147483648-DEF", TESSLINE_ERR_INVALID_ID, nullptr, 0, nullptr, nullptr},
        {"ABC-99999999999999999999-DEF", TESSLINE_ERR_INVALID_ID, nullptr, 0, nullptr, nullptr},
        {"ABC305", TESSLINE_ERR_INVALID_ID, nullptr, 0, nullptr, nullptr},
        {"", TESSLINE_ERR_INVALID_ID, nullptr, 0, nullptr, nullptr},
        {"-", TESSLINE_ERR_INVALID_ID, nullptr, 0, nullptr, nullptr},
        {nullptr, TESSLINE_ERR_INVALID_PARAMETER, nullptr, 0, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        DidParts parts;
        EXPECT_EQ(QRVN_ParseDid(c.text, &parts), c.result) << (c.text ? c.text : "(null)");
        // After a refusal the contents of parts are not examined; it was declared without a value.
        if (c.result != 0)
            continue;
        EXPECT_STREQ(parts.prefix, c.prefix) << c.text;
        EXPECT_EQ(parts.serial, c.serial) << c.text;
        EXPECT_STREQ(parts.checkCode, c.check) << c.text;
        char formatted[kDidTextSize];
        if (c.formatted) {
            // The serial is padded to at least six digits and longer ones are kept whole: 305
            // becomes 000305, while 1234567 stays as it is.
            ASSERT_TRUE(QRVN_FormatDid(parts, formatted));
            EXPECT_STREQ(formatted, c.formatted);
        }
    }
}

TEST(Did, OnlyTheFirst64CharactersAreRead)
{
    // 60 letters, then digits that only start after character 64.
    std::string text(62, 'A');
    // The 62 letters and two dashes make exactly 64 characters, so the '1' is the first one not
    // read. Normalising drops the trailing dashes, and without a serial and check code the parse
    // fails.
    text += "--123-XYZ";
    char normal[kDidNormalSize];
    ASSERT_TRUE(QRVN_NormalizeDid(text.c_str(), normal));
    EXPECT_EQ(std::string(normal), std::string(62, 'A'));
    DidParts parts;
    EXPECT_EQ(QRVN_ParseDid(text.c_str(), &parts), TESSLINE_ERR_INVALID_ID);
}

TEST(Did, TextFormThatDoesNotFitIsRefused)
{
    // The field holds 23 characters and a terminator.
    DidParts parts;
    // The serial 1234567890 is itself in range; the length is what fails, 7 + 1 + 10 + 1 + 7 = 26
    // characters. The next text has 24, one too many, and the last has 23 and just fits.
    EXPECT_EQ(QRVN_ParseDid("ABCDEFG-1234567890-ABCDEFG", &parts), TESSLINE_ERR_INVALID_ID);
    EXPECT_EQ(QRVN_ParseDid("ABCDEFG-123456789-ABCDEF", &parts), TESSLINE_ERR_INVALID_ID);
    EXPECT_EQ(QRVN_ParseDid("ABCDEFG-12345678-ABCDEF", &parts), 0);
}
