// The search protocols' block layouts against byte fixtures written out by hand.
#include "datagram_view.h"
#include "lanscout/wire/search_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lanscout::wire;
using namespace std::string_literals;

namespace {

// Bytes to be placed at an offset of a fixture.
struct Span {
    std::size_t at;
    std::string bytes;
};

// Starts from zeros, so only what differs from zero needs a span, and short texts get their NUL
// padding for free. A later span overwrites an earlier one, and at() throws if a span runs past
// the size.
std::vector<std::uint8_t> fixture(std::size_t size, const std::vector<Span> &spans)
{
    std::vector<std::uint8_t> p(size, 0);
    for (const Span &s : spans)
        for (std::size_t i = 0; i < s.bytes.size(); ++i)
            p.at(s.at + i) = static_cast<std::uint8_t>(s.bytes[i]);
    return p;
}

// The part every layout shares, for the device below.
std::vector<Span> sharedSpans(const std::string &head)
{
    // Five 16-byte texts run from 4 to 84, then come 6 MAC bytes and the port, low byte first: 50
    // 1f is 0x1f50 = 8016. The s suffix keeps the MAC's leading zero byte, where a plain literal
    // would end.
    return {{0, head},
            {4, "10.77.0.50"},
            {20, "255.255.255.0"},
            {36, "10.77.0.1"},
            {52, "10.77.0.2"},
            {68, "8.8.4.4"},
            {84, "\x00\x1a\x2b\x3c\x4d\x5e"s},
            {90, "\x50\x1f"s},
            {92, "VLDN-000123-ABCDE"}};
}

// The values match sharedSpans and the tails in layoutCases, so a change here needs the same
// change there. Only the code and the two flags vary between cases.
DeviceBlock device(std::uint16_t code, std::uint8_t flag0, std::uint8_t flag1)
{
    DeviceBlock b;
    b.code = code;
    b.ip = "10.77.0.50";
    b.mask = "255.255.255.0";
    b.gateway = "10.77.0.1";
    b.dns1 = "10.77.0.2";
    b.dns2 = "8.8.4.4";
    b.mac = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    b.httpPort = 8016;
    b.id = "VLDN-000123-ABCDE";
    b.name = "Front door";
    b.softwareVersion = "1.2.3";
    b.webVersion = "4.5.6";
    b.user = "admin";
    b.password = "secret";
    b.flags = {flag0, flag1};
    return b;
}

// A block and the exact bytes it must turn into under one layout.
struct LayoutCase {
    const char *name;
    const Layout *layout;
    DeviceBlock block;
    std::vector<std::uint8_t> bytes;
};

// Joins the shared part, the tail and the case's own bytes into one list, in the order given,
// which is also the order fixture writes them.
std::vector<Span> spans(std::initializer_list<std::vector<Span>> parts)
{
    std::vector<Span> all;
    for (const std::vector<Span> &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<LayoutCase> layoutCases()
{
    // Versions and account: at 204.. in the 'D','H' block, at 156.. in the other two.
    const std::vector<Span> lTail = {
        {124, "Front door"}, {204, "1.2.3"}, {220, "4.5.6"}, {236, "admin"}, {268, "secret"}};
    const std::vector<Span> xTail = {{156, "1.2.3"}, {172, "4.5.6"}, {188, "admin"}, {220, "secret"}};
    // The flags and the name are what sets the cases apart. The flags begin at 301, 252 or 253,
    // and the name is at 124 except in the third layout, which has it at 256. Flags that are zero
    // need no span.
    return {
        {"L device information", &kLBlock, device(kDeviceInfo, 1, 0),
         fixture(324, spans({sharedSpans("DH\x01\x08"s), lTail, {{301, "\x01"s}}}))},
        {"L settings change", &kLBlock, device(kSettingsChange, 0, 0),
         fixture(324, spans({sharedSpans("DH\x02\x01"s), lTail}))},
        {"P2P from 8600", &kLBlock, device(kDeviceInfo, 7, 8),
         fixture(324, spans({sharedSpans("DH\x01\x08"s), lTail, {{301, "\x07\x08"s}}}))},
        {"X device information", &kXBlock, device(kDeviceInfo, 1, 0),
         fixture(276, spans({sharedSpans("YH\x01\x08"s), xTail, {{124, "Front door"}, {252, "\x01"s}}}))},
        {"P2P from 8601 and 8611", &kP2PAltBlock, device(kDeviceInfo, 7, 8),
         fixture(276, spans({sharedSpans("DH\x01\x08"s), xTail, {{253, "\x07\x08"s}, {256, "Front door"}}}))},
    };
}

} // namespace

// Encoding is checked against the hand-written bytes first, so the way back does not rest on the
// encoder agreeing with itself.
TEST(LanscoutSearchBlocks, EachLayoutEncodesToItsFixtureAndDecodesBack)
{
    for (const LayoutCase &c : layoutCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encodeBlock(*c.layout, c.block), c.bytes);
        const DeviceBlock back = decodeBlock(*c.layout, view(c.bytes));
        EXPECT_EQ(back.code, c.block.code);
        EXPECT_EQ(back.mac, c.block.mac);
        EXPECT_EQ(back.httpPort, 8016);
        EXPECT_EQ(back.id, c.block.id);
        EXPECT_EQ(back.name, "Front door");
        EXPECT_EQ(back.password, "secret");
        EXPECT_EQ(back.flags, c.block.flags);
        // Covers the fields not compared one by one above, such as the addresses, versions and
        // user: a value lost in decoding would leave zeros here.
        EXPECT_EQ(encodeBlock(*c.layout, back), c.bytes);
    }
}

// The name is longer than its 32-byte field (124 to 156) and is cut; the version fills its 16
// bytes exactly. Neither leaves room for a NUL.
TEST(LanscoutSearchBlocks, TextsFillingTheirFieldAreCutWithoutANulAndReadWhole)
{
    DeviceBlock b = device(kDeviceInfo, 0, 0);
    b.name = std::string(40, 'n');
    b.softwareVersion = std::string(16, 'v');
    const std::vector<std::uint8_t> p = encodeBlock(kXBlock, b);
    EXPECT_EQ(std::string(p.begin() + 124, p.begin() + 156), std::string(32, 'n'));
    EXPECT_EQ(std::string(p.begin() + 156, p.begin() + 172), std::string(16, 'v'));
    EXPECT_EQ(p[172], '4'); // the next field starts at once

    // The decoder must stop at the field's end. If it looked for a NUL, the software version would
    // read as sixteen 'v' followed by "4.5.6".
    const DeviceBlock back = decodeBlock(kXBlock, view(p));
    EXPECT_EQ(back.name, std::string(32, 'n'));
    EXPECT_EQ(back.softwareVersion, std::string(16, 'v'));
    EXPECT_EQ(back.webVersion, "4.5.6");
}

TEST(LanscoutSearchBlocks, WhatAShortDatagramLacksReadsAsEmpty)
{
    std::vector<std::uint8_t> p = encodeBlock(kLBlock, device(kDeviceInfo, 1, 0));
    // 130 lies inside the name: 130 - 124 leaves 6 bytes, "Front ". The identifier at 92 is still
    // whole, while the version at 204, the password at 268 and the flags at 301 lie beyond the end
    // and read as empty or 0.
    p.resize(130);
    const DeviceBlock b = decodeBlock(kLBlock, view(p));
    EXPECT_EQ(b.id, "VLDN-000123-ABCDE");
    EXPECT_EQ(b.name, "Front "); // cut by the datagram's end
    EXPECT_EQ(b.softwareVersion, "");
    EXPECT_EQ(b.password, "");
    EXPECT_EQ(b.flags[0], 0);

    // A named vector, because the view points into it and must not outlive it. Its one byte is the
    // marker's first, so the marker is incomplete and does not match.
    const std::vector<std::uint8_t> one = {0x44};
    const Head h = decodeHead(view(one));
    EXPECT_EQ(h.marker[0], 0x44);
    EXPECT_EQ(h.marker[1], 0);
    EXPECT_EQ(h.code, 0);
    EXPECT_FALSE(h.hasMarker(kMarkerD));
}

// An answer is the whole block followed by four more bytes, low byte first: 324 + 4 = 328 and 276
// + 4 = 280, with 0x8002 written as 02 80 00 00.
TEST(LanscoutSearchBlocks, SettingsAnswersCarryTheirCodeAfterTheBlock)
{
    struct Row {
        const char *name;
        const Layout *layout;
        std::size_t size;
        const char *head;
    };
    for (const Row &row : {Row{"L", &kLBlock, 328, "DH\x02\x08"}, Row{"X", &kXBlock, 280, "YH\x02\x08"}}) {
        SCOPED_TRACE(row.name);
        // The answer code overrides whatever code the block held.
        const std::vector<std::uint8_t> p = encodeSettingsAnswer(*row.layout, device(kDeviceInfo, 0, 0), 0x8002);
        ASSERT_EQ(p.size(), row.size);
        EXPECT_EQ(std::string(p.begin(), p.begin() + 4), row.head);
        EXPECT_EQ(std::string(p.end() - 4, p.end()), "\x02\x80\x00\x00"s);
        EXPECT_EQ(decodeHead(view(p)).code, kSettingsAnswer);

        std::uint32_t code = 0;
        EXPECT_TRUE(decodeAnswerCode(*row.layout, view(p), &code));
        EXPECT_EQ(code, 0x8002u);
        // One byte short, the code cannot be read in full. The call must then return false and
        // leave the caller's value alone, which the 99 makes visible.
        const std::vector<std::uint8_t> cut(p.begin(), p.end() - 1);
        code = 99;
        EXPECT_FALSE(decodeAnswerCode(*row.layout, view(cut), &code));
        EXPECT_EQ(code, 99u);
    }
}

// A request is four bytes: the two marker bytes, then 01 01. None of them is zero, so a plain
// literal can be compared.
TEST(LanscoutSearchBlocks, SearchRequestsAreTheHeadAlone)
{
    const auto d = searchRequest(kMarkerD);
    const auto y = searchRequest(kMarkerY);
    EXPECT_EQ(std::string(d.begin(), d.end()), "DH\x01\x01");
    EXPECT_EQ(std::string(y.begin(), y.end()), "YH\x01\x01");
    // view takes a vector, so the request is copied into one that lives as long as the views on
    // it.
    const std::vector<std::uint8_t> dv(d.begin(), d.end());
    EXPECT_TRUE(decodeHead(view(dv)).hasMarker(kMarkerD));
    EXPECT_EQ(decodeHead(view(dv)).code, kSearchRequest);
}
