// The B and M searchers' readers, writers and value checks, without a network.
#include "b_fixture.h"
#include "b_search.h"
#include "datagram_view.h"
#include "m_search.h"
#include "records.h"

#include "lanscout/wire/m_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace lanscout;
using namespace std::string_literals;

namespace {

// Copies by iterator, so NUL bytes inside a packet survive; going through a C string would cut it
// at the first one.
std::vector<std::uint8_t> bytes(const std::string &s)
{
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

// Two lower-case digits for each byte, high half first: 0x4d gives index 4 and index 13, so "4d".
// Expected packets must be written in lower case to match.
std::string hex(const std::vector<std::uint8_t> &p)
{
    static const char d[] = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : p) {
        s += d[b >> 4];
        s += d[b & 15];
    }
    return s;
}

// The device information reply of one device, laid out by hand.
std::string bDeviceInfo()
{
    // The 65 announced bytes are the sum of what follows: 13 + 21 for the two texts, 7 × 4 for the
    // four-byte groups, 2 for the port and 1 for DHCP. With the 23 header bytes the packet has 88.
    // Adding a field means changing this number too, or the parser will not see the whole reply.
    std::string p = bfixture::header(1, 65);
    // The s suffix keeps the NUL written in the literal. As a plain C string it would be lost and
    // all later fields would move up by one byte.
    p += "00AABBCCDDEE\0"s;                     // 23: identifier, 13 bytes
    p += "Front door"s + std::string(11, '\0'); // 36: name, 21 bytes
    p += "\xc0\xa8\x01\x58"s;                   // 57: 192.168.1.88
    p += "\xff\xff\xff\x00"s;                   // 61: mask
    p += "\xc0\xa8\x01\x01"s;                   // 65: gateway
    p += "\x08\x08\x04\x04"s;                   // 69: DNS
    p += "\x09\x09\x09\x09"s;                   // 73: not read
    p += "\x01\x02\x03\x04"s;                   // 77: software version
    p += "\x05\x06\x07\x08"s;                   // 81: web version
    // 0x1f90 is 31 × 256 + 144 = 8080.
    p += "\x1f\x90"s;                           // 85: port 8080, big-endian
    p += "\x01"s;                               // 87: DHCP
    return p;
}

// Clears the whole field first, so nothing of a longer earlier value remains, and copies at most N
// - 1 bytes, so the text is terminated even when it is cut.
template <std::size_t N> void set(char (&field)[N], const std::string &s)
{
    std::memset(field, 0, N);
    std::memcpy(field, s.data(), std::min(s.size(), N - 1));
}

// Puts the fields into one line, so a single comparison also covers those that must stay empty,
// and a failure shows the whole record. It reads the texts as C strings and so relies on the
// parser having terminated them. The fields mark, kind, updateMask and reserved2 are not part of
// it.
std::string fieldsOf(const SCH_SEARCH_RESP &r)
{
    return std::string("ip=") + r.ip + " mask=" + r.mask + " gateway=" + r.gateway + " dns1=" + r.dns1 +
           " dns2=" + r.dns2 + " mac=" + r.mac + " id=" + r.id + " name=" + r.name + " ddns=" + r.ddnsDomain +
           " sw=" + r.softwareVersion + " web=" + r.webVersion + " user=" + r.user + " password=" + r.password +
           " port=" + std::to_string(r.httpPort) + " dhcp=" + std::to_string(r.dhcp) +
           " noUpdate=" + std::to_string(r.noUpdate) + " type=" + std::to_string(r.type) +
           " flags=" + std::to_string(r.p2pFlags[0]) + "," + std::to_string(r.p2pFlags[1]) + " deviceId=" + r.deviceId +
           " result=" + std::to_string(r.result);
}

} // namespace

TEST(LanscoutBReply, DeviceInformationFillsTheFieldsBCarriesAndNothingElse)
{
    struct Row {
        const char *what;
        std::string datagram;
        const char *want;
    };
    const std::string whole = bDeviceInfo();
    // Announces only what arrived: identifier and name, nothing after them.
    const std::string shortReply = bfixture::header(1, 34) + whole.substr(23, 34);
    const Row rows[] = {
        {"whole reply", whole,
         "ip=192.168.1.88 mask=255.255.255.0 gateway=192.168.1.1 dns1=8.8.4.4 dns2= mac=00:AA:BB:CC:DD:EE "
         "id=00AABBCCDDEE name=Front door ddns= sw=1.2.3.4 web=5.6.7.8 user= password= port=8080 dhcp=1 "
         "noUpdate=0 type=2 flags=0,0 deviceId= result=0"},
        {"short reply", shortReply,
         "ip=0.0.0.0 mask=0.0.0.0 gateway=0.0.0.0 dns1=0.0.0.0 dns2= mac=00:AA:BB:CC:DD:EE id=00AABBCCDDEE "
         "name=Front door ddns= sw=0.0.0.0 web=0.0.0.0 user= password= port=0 dhcp=0 noUpdate=0 type=2 flags=0,0 "
         "deviceId= result=0"},
    };
    for (const Row &row : rows) {
        SCH_SEARCH_RESP r;
        // The parser has to clear the record itself. Any field it forgets keeps the 0x5a fill and
        // shows up as a run of "Z" in the comparison.
        std::memset(&r, 0x5a, sizeof r);
        std::int32_t result = 0;
        const std::vector<std::uint8_t> p = bytes(row.datagram);
        ASSERT_EQ(ParseBReply(view(p), &r, &result), ReplyKind::Device) << row.what;
        EXPECT_EQ(fieldsOf(r), row.want) << row.what;
        EXPECT_EQ(r.mark, 0); // set when reported
        const std::uint8_t zero[SCH_TEXT_SIZE] = {};
        // reserved2 has no place in the text form, so its clearing is checked separately.
        EXPECT_EQ(std::memcmp(r.reserved2, zero, sizeof zero), 0);
    }
}

// Positions count from 0, and position 0 gets no colon. "ABC" gets one before position 2 and
// becomes "AB:C"; an odd length leaves a single character at the end. Letters keep their case.
TEST(LanscoutBReply, IdentifiersBecomeMacTextsWithAColonBeforeEveryEvenPosition)
{
    const std::pair<std::string, std::string> rows[] = {
        {"00AABBCCDDEE", "00:AA:BB:CC:DD:EE"},
        {"00aabbccddee", "00:aa:bb:cc:dd:ee"},
        {"ABC", "AB:C"},
        {"A", "A"},
        {"", ""},
        {"0123456789ABC", "01:23:45:67:89:AB:C"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(MacFromIdentifier(row.first), row.second) << row.first;
}

// The two replies treat the length differently. Device information must have arrived in full, so
// 66 announced with 65 present is ignored. An update answer needs only its code byte at 23:
// announced lengths of 0 and 9 both work, but a packet that ends at the header does not.
TEST(LanscoutBReply, MalformedDatagramsAreIgnoredAndAnswersMapToResults)
{
    struct Row {
        const char *what;
        std::string datagram;
        ReplyKind kind;
        std::int32_t result;
    };
    // The rows take the content from byte 23 on and put another header before it, so each differs
    // from a good reply in the header alone.
    const std::string info = bDeviceInfo();
    // The huge length guards against a sum that wraps: 23 + 0xffffffff in 32 bits is 22, which
    // would look as if it fitted. Commands 0 and 2 are requests, so they must not pass for
    // replies. Any non-zero answer code tried here, 1 or 255, becomes SCH_ERR_AUTH.
    const Row rows[] = {
        {"three bytes", "MO_", ReplyKind::Ignored, 0},
        {"header one byte short", bfixture::header(1, 0).substr(0, 22), ReplyKind::Ignored, 0},
        {"wrong magic", bfixture::header(1, 65, "MO_J") + info.substr(23), ReplyKind::Ignored, 0},
        {"huge content length", bfixture::header(1, 0xffffffffu) + info.substr(23), ReplyKind::Ignored, 0},
        {"one byte more announced than arrived", bfixture::header(1, 66) + info.substr(23), ReplyKind::Ignored, 0},
        {"our own search request", bfixture::header(0, 4) + "\0\0\0\x01"s, ReplyKind::Ignored, 0},
        {"our own settings change", bfixture::header(2, 64) + std::string(64, '\0'), ReplyKind::Ignored, 0},
        {"unknown command", bfixture::header(9, 65) + info.substr(23), ReplyKind::Ignored, 0},
        {"answer 0", bfixture::header(3, 1) + "\0"s, ReplyKind::UpdateAnswer, 0},
        {"answer 1", bfixture::header(3, 1) + "\x01"s, ReplyKind::UpdateAnswer, SCH_ERR_AUTH},
        {"answer 255", bfixture::header(3, 1) + "\xff"s, ReplyKind::UpdateAnswer, SCH_ERR_AUTH},
        {"answer without its code", bfixture::header(3, 0), ReplyKind::Ignored, 0},
        {"answer 0 with length 0", bfixture::header(3, 0) + "\0"s, ReplyKind::UpdateAnswer, 0},
        {"answer 1 with length 0", bfixture::header(3, 0) + "\x01"s, ReplyKind::UpdateAnswer, SCH_ERR_AUTH},
        {"answer 0 announcing more than arrived", bfixture::header(3, 9) + "\0"s, ReplyKind::UpdateAnswer, 0},
        {"answer 0 with a wrong magic", bfixture::header(3, 1, "MO_J") + "\0"s, ReplyKind::Ignored, 0},
    };
    for (const Row &row : rows) {
        SCH_SEARCH_RESP r{};
        // A value that is no valid result, so an answer that leaves it unset fails. It is compared
        // for update answers only; for ignored datagrams the test makes no demand on it.
        std::int32_t result = 12345;
        const std::vector<std::uint8_t> p = bytes(row.datagram);
        EXPECT_EQ(ParseBReply(view(p), &r, &result), row.kind) << row.what;
        if (row.kind == ReplyKind::UpdateAnswer) {
            EXPECT_EQ(result, row.result) << row.what;
        }
    }
}

// The packet is 23 header bytes plus 64 of content, 87 in all. It is compared as one hex text, so
// the zero gaps between the fields are checked as well as the values.
TEST(LanscoutBChange, TheSettingsChangeCarriesTheRecordAtItsFixedOffsets)
{
    SCH_SEARCH_RESP q{};
    set(q.id, "00AABBCCDDEE");
    set(q.user, "admin");
    set(q.password, "pw-1234");
    set(q.ip, "192.168.1.77");
    set(q.mask, "255.255.255.0");
    set(q.gateway, "192.168.1.1");
    set(q.dns1, "8.8.8.8");
    set(q.dns2, "9.9.9.9");    // B has no second DNS server
    set(q.name, "Front door"); // nor a name in the change
    q.httpPort = 8080;
    // The mask names only the port, yet the addresses are expected in the packet too: the change
    // is always written whole.
    q.updateMask = SCH_UPDATE_HTTP_PORT;                // not consulted
    const std::string head = "4d4f5f49"                 // "MO_I"
                             "0200"                     // command 2
                             "000000000000000000"       // zero
                             "40000000"                 // 64 content bytes
                             "00000000"                 // zero
                             "000000"                   // 23: zero
                             "01"                       // 26
                             "303041414242434344444545" // 27: identifier, 13 bytes
                             "00"
                             "61646d696e0000000000000000"    // 40: user, 13 bytes
                             "70772d3132333400000000000000"; // 53: password, 13 bytes (+ 1 below)
    const std::string tail = "ffffff00"                      // 70: mask
                             "c0a80101"                      // 74: gateway
                             "08080808"                      // 78: DNS
                             "1f90"                          // 82: port, high byte first
                             "000000";                       // 84: zero
    struct Row {
        int dhcp;
        const char *address; // at 66
    };
    for (const Row &row : {Row{0, "c0a8014d"}, Row{1, "00000000"}}) {
        q.dhcp = static_cast<std::uint8_t>(row.dhcp);
        const std::vector<std::uint8_t> p = BuildBSettingsChange(q);
        ASSERT_EQ(p.size(), 87u);
        // The last literal in head spells 14 bytes, but the password field ends after 13. Dropping
        // two hex digits leaves 66 bytes, so the address lands at offset 66.
        EXPECT_EQ(hex(p), head.substr(0, head.size() - 2) + row.address + tail) << "dhcp " << row.dhcp;
    }
}

// The limits come from the packet: identifier, user and password have 13 bytes each. A 13-byte
// user fills its field with no room for a NUL and is still accepted, while 14 would run into the
// next field.
TEST(LanscoutBChange, ValuesAreCheckedBeforeTheyGoOut)
{
    struct Row {
        const char *what;
        // Lambdas without captures convert to a plain function pointer, which keeps the table
        // simple. A change therefore can't use variables of the test.
        void (*change)(SCH_SEARCH_RESP &);
        bool ok;
    };
    const Row rows[] = {
        {"valid", [](SCH_SEARCH_RESP &) {}, true},
        {"empty addresses go out as zeros",
         [](SCH_SEARCH_RESP &q) { q.ip[0] = q.mask[0] = q.gateway[0] = q.dns1[0] = 0; }, true},
        {"13-byte credentials", [](SCH_SEARCH_RESP &q) { set(q.user, std::string(13, 'u')); }, true},
        {"an unreadable address is ignored under DHCP",
         [](SCH_SEARCH_RESP &q) {
             // With DHCP on the address is sent as zeros whatever its text says, so a bad text
             // does no harm and isn't refused.
             q.dhcp = 1;
             set(q.ip, "not an address");
         },
         true},
        {"three numbers", [](SCH_SEARCH_RESP &q) { set(q.ip, "192.168.1"); }, false},
        {"a number over 255", [](SCH_SEARCH_RESP &q) { set(q.mask, "255.255.256.0"); }, false},
        {"a blank", [](SCH_SEARCH_RESP &q) { set(q.gateway, "192.168.1.1 "); }, false},
        {"a sign", [](SCH_SEARCH_RESP &q) { set(q.dns1, "+8.8.8.8"); }, false},
        {"14-byte identifier", [](SCH_SEARCH_RESP &q) { set(q.id, std::string(14, 'i')); }, false},
        {"14-byte user", [](SCH_SEARCH_RESP &q) { set(q.user, std::string(14, 'u')); }, false},
        {"14-byte password", [](SCH_SEARCH_RESP &q) { set(q.password, std::string(14, 'p')); }, false},
    };
    for (const Row &row : rows) {
        // Each row starts from a fresh valid record, so a refusal can come only from the one
        // change applied last.
        SCH_SEARCH_RESP q{};
        set(q.id, "00AABBCCDDEE");
        set(q.user, "admin");
        set(q.password, "pw");
        set(q.ip, "192.168.1.77");
        set(q.mask, "255.255.255.0");
        set(q.gateway, "192.168.1.1");
        set(q.dns1, "8.8.8.8");
        row.change(q);
        EXPECT_EQ(CheckBUpdate(q), row.ok) << row.what;
    }
}

namespace {

const std::string kCrLf = "\r\n";

// Builds a reply with a matching Content-Length. The defaults make a search reply; a cseq of "3"
// makes it the answer to a command, which ParseMReply handles quite differently.
std::string mReply(const std::string &keys, const std::string &status = "200 OK", const std::string &cseq = "1")
{
    return "HDS/1.0 " + status + kCrLf + "CSeq:" + cseq + kCrLf + "Content-Length:" + std::to_string(keys.size()) +
           kCrLf + kCrLf + keys;
}

// Each line ends in CR LF, the last one too, since a value without it counts as not found.
// Dhcp=257 is too large for the one-byte field: whether it is cut to a byte or reduced to on and
// off, the record must say 1.
const std::string kAllKeys = "Device-ID=VLDN-M-0001\r\nMAC=00:1A:2B:3C:4D:5E\r\nDevice-Name=Garden\r\n"
                             "Http-Port=8081\r\nSoftware-Version=V3.1\r\nWeb-Version=W2.0\r\nIP=10.77.0.60\r\n"
                             "MASK=255.255.255.0\r\nGateway=10.77.0.1\r\nFdns=10.77.0.1\r\nSdns=8.8.4.4\r\n"
                             "DDNS-Domain=garden.example\r\nDhcp=257\r\n";

} // namespace

// The whole text is compared, so the order of the lines counts as well. The s suffix makes the
// first part a std::string, so that the token can be appended with +.
TEST(LanscoutMMessages, TheSearchRequestIsWrittenOutExactly)
{
    EXPECT_EQ(wire::m::searchRequest(), "SEARCH * HDS/1.0\r\nCSeq:1\r\nClient-ID:"s + wire::m::kSearchToken +
                                            "\r\nAccept-Type:text/HDP\r\nContent-Length:0\r\n\r\n");
}

TEST(LanscoutMReply, ReplyKeysFillTheirFieldsAndAbsentOnesStayEmpty)
{
    struct Row {
        const char *what;
        std::string datagram;
        const char *want;
    };
    // "80x" gives port 80, so reading stops at the first character that is no digit. The row with
    // 3 and forty zeros guards the test for CSeq 3: a value that merely begins with 3 must not
    // turn a device reply into an update answer.
    const Row rows[] = {
        {"every key", mReply(kAllKeys),
         "ip=10.77.0.60 mask=255.255.255.0 gateway=10.77.0.1 dns1=10.77.0.1 dns2=8.8.4.4 mac=00:1A:2B:3C:4D:5E id= "
         "name=Garden ddns=garden.example sw=V3.1 web=W2.0 user= password= port=8081 dhcp=1 noUpdate=0 type=4 "
         "flags=0,0 deviceId=VLDN-M-0001 result=0"},
        {"the identifier alone", mReply("Device-ID=VLDN-M-0002\r\n"),
         "ip= mask= gateway= dns1= dns2= mac= id= name= ddns= sw= web= user= password= port=0 dhcp=0 noUpdate=0 "
         "type=4 flags=0,0 deviceId=VLDN-M-0002 result=0"},
        {"the first occurrence counts", mReply("Device-ID=A\r\nDevice-ID=B\r\nHttp-Port=80x\r\n"),
         "ip= mask= gateway= dns1= dns2= mac= id= name= ddns= sw= web= user= password= port=80 dhcp=0 noUpdate=0 "
         "type=4 flags=0,0 deviceId=A result=0"},
        {"no CSeq line", "HDS/1.0 200 OK\r\n\r\nDevice-ID=X\r\n", nullptr},
        {"a CSeq too long to be 3", mReply("Device-ID=X\r\n", "200 OK", "3" + std::string(40, '0')), nullptr},
    };
    for (const Row &row : rows) {
        SCH_SEARCH_RESP r;
        // As the record is filled with 0x5a, an absent key yields an empty text only if the parser
        // clears the record.
        std::memset(&r, 0x5a, sizeof r);
        std::int32_t result = 0;
        const std::vector<std::uint8_t> p = bytes(row.datagram);
        ASSERT_EQ(ParseMReply(view(p), &r, &result), ReplyKind::Device) << row.what;
        // Rows with a null want check the kind alone: a reply without a CSeq line still counts as
        // a device.
        if (row.want) {
            EXPECT_EQ(fieldsOf(r), row.want) << row.what;
        }
    }
    // Values over 63 characters are cut to fit their field.
    SCH_SEARCH_RESP r{};
    std::int32_t result = 0;
    const std::vector<std::uint8_t> longValues =
        bytes(mReply("Device-ID=" + std::string(100, 'd') + "\r\nDevice-Name=" + std::string(300, 'n') + "\r\n"));
    ASSERT_EQ(ParseMReply(view(longValues), &r, &result), ReplyKind::Device);
    // The comparison reads up to the first NUL, so it also proves that one stands at index 63.
    // deviceId is the last field of the record, and an overrun there would write behind the record
    // itself.
    EXPECT_EQ(std::string(r.deviceId), std::string(63, 'd'));
    EXPECT_EQ(std::string(r.name), std::string(63, 'n'));
}

// CSeq:3 makes a datagram an update answer even when it has no status line, and a status other
// than 200 OK or 401 then gives SCH_ERR_DEVICE. The library's own commands carry CSeq:3 as well
// and must still be ignored, or a request heard back would look like a device's answer.
TEST(LanscoutMReply, AnswersMapToResultsAndEverythingElseIsIgnored)
{
    struct Row {
        const char *what;
        std::string datagram;
        ReplyKind kind;
        std::int32_t result;
    };
    const std::string unterminated(2048, 'A');
    // A device reply needs both "200 OK" and a Device-ID= value closed by CR LF. The long row has
    // the first but not the second: 17 bytes of text and 2031 of filler make 2048 bytes without
    // any CR LF, so the search for the end must stop at the datagram's size.
    const Row rows[] = {
        {"200 OK", mReply("", "200 OK", "3"), ReplyKind::UpdateAnswer, 0},
        {"401 Unauthorized", mReply("", "401 Unauthorized", "3"), ReplyKind::UpdateAnswer, SCH_ERR_AUTH},
        {"another status", mReply("", "500 Error", "3"), ReplyKind::UpdateAnswer, SCH_ERR_DEVICE},
        {"no status at all", "CSeq:3\r\n\r\n", ReplyKind::UpdateAnswer, SCH_ERR_DEVICE},
        {"our own network command",
         wire::m::command("admin", "pw", "VLDN-M-0001", "netconf set -ipaddr 1.2.3.4\r\n\r\n"), ReplyKind::Ignored, 0},
        {"our own port command", wire::m::command("admin", "pw", "VLDN-M-0001", wire::m::httpPortBody(80)),
         ReplyKind::Ignored, 0},
        {"our own search request", wire::m::searchRequest(), ReplyKind::Ignored, 0},
        {"no 200 OK", mReply(kAllKeys, "404 Not Found"), ReplyKind::Ignored, 0},
        {"no Device-ID=", mReply("MAC=00:1A:2B:3C:4D:5E\r\n"), ReplyKind::Ignored, 0},
        {"Device-ID= without its CR LF", mReply("Device-ID=VLDN"), ReplyKind::Ignored, 0},
        {"2048 bytes without a terminator", unterminated, ReplyKind::Ignored, 0},
        {"200 OK and Device-ID= running to the end", "200 OK Device-ID=" + std::string(2031, 'x'), ReplyKind::Ignored,
         0},
        {"empty", "", ReplyKind::Ignored, 0},
    };
    for (const Row &row : rows) {
        SCH_SEARCH_RESP r{};
        std::int32_t result = 12345;
        // Sized exactly, so a read past the datagram shows under the address checker.
        const std::vector<std::uint8_t> p = bytes(row.datagram);
        // The empty datagram is passed as a null pointer with size 0, so the parser has to look at
        // the size before it touches the data.
        const Datagram d{p.empty() ? nullptr : p.data(), static_cast<int>(p.size())};
        EXPECT_EQ(ParseMReply(d, &r, &result), row.kind) << row.what;
        if (row.kind == ReplyKind::UpdateAnswer) {
            EXPECT_EQ(result, row.result) << row.what;
        }
    }
}

// The return value is the output buffer on success and null otherwise. On failure the buffer must
// still be emptied, so a caller who reads it anyway doesn't get the value of an earlier key.
TEST(LanscoutMReply, HeaderValuesEndAtTheFirstCrLfAfterTheirKey)
{
    char out[SCH_TEXT_SIZE];
    std::memset(out, 'z', sizeof out);
    EXPECT_EQ(GetHeaderValue("A=1\r\nB=2\r\n", "B=", out), out);
    EXPECT_STREQ(out, "2");
    // The key is there but no CR LF follows, which counts as not found. The buffer still held "2"
    // from the call before, so the empty text shows that it was cleared.
    EXPECT_EQ(GetHeaderValue("A=1\r\nB=2", "B=", out), nullptr);
    EXPECT_STREQ(out, "");
    // Filled again because the buffer is already empty; otherwise the next case could pass without
    // clearing anything.
    std::memset(out, 'z', sizeof out);
    EXPECT_EQ(GetHeaderValue("A=1\r\n", "B=", out), nullptr);
    EXPECT_STREQ(out, "");
    // An empty value is a success. Only the returned pointer tells it from an absent key, as the
    // buffer is empty in both cases.
    EXPECT_EQ(GetHeaderValue("B=\r\n", "B=", out), out);
    EXPECT_STREQ(out, "");
}

namespace {

// An M update request with sound values throughout.
SCH_SEARCH_RESP mRequest(const std::string &password)
{
    // updateMask stays 0, so each test must choose the change it wants. id stays empty because M
    // addresses the device by deviceId.
    SCH_SEARCH_RESP q{};
    set(q.ip, "10.77.0.61");
    set(q.mask, "255.255.255.0");
    set(q.gateway, "10.77.0.1");
    set(q.dns1, "10.77.0.1");
    set(q.dns2, "8.8.4.4");
    set(q.mac, "00:1A:2B:3C:4D:5E");
    set(q.user, "admin");
    set(q.password, password);
    set(q.deviceId, "VLDN-M-0001");
    q.httpPort = 8081;
    return q;
}

} // namespace

// Each builder answers only to its own bit in updateMask and returns an empty string otherwise. A
// caller can therefore call both and send what isn't empty.
TEST(LanscoutMCommand, CommandsAreWrittenOutExactlyWithTheirBodyLength)
{
    SCH_SEARCH_RESP q = mRequest("pw 1234");
    // Stops right after "Content-Length:" because the number depends on the body that each case
    // adds. The blank in the password must come through unchanged.
    const std::string head = "CMD * HDS/1.0\r\nCSeq:3\r\nClient-ID:"s + wire::m::kCommandToken +
                             "\r\nAccept-Type:text/HDP\r\nAuthorization:Basic admin:pw 1234\r\n"
                             "Device-ID:VLDN-M-0001\r\nContent-Length:";
    struct Row {
        int dhcp;
        const char *body;
    };
    // DHCP switches two options at once, -dhcp and -dnsstat. The addresses are written out in both
    // cases, whereas B sends a zero address under DHCP.
    const Row rows[] = {
        {1, "netconf set -ipaddr 10.77.0.61 -netmask 255.255.255.0 -gateway 10.77.0.1 -dhcp on -fdnsip 10.77.0.1 "
            "-sdnsip 8.8.4.4 -dnsstat 1 -hwaddr 00:1A:2B:3C:4D:5E\r\n\r\n"},
        {0, "netconf set -ipaddr 10.77.0.61 -netmask 255.255.255.0 -gateway 10.77.0.1 -dhcp off -fdnsip 10.77.0.1 "
            "-sdnsip 8.8.4.4 -dnsstat 0 -hwaddr 00:1A:2B:3C:4D:5E\r\n\r\n"},
    };
    for (const Row &row : rows) {
        q.dhcp = static_cast<std::uint8_t>(row.dhcp);
        q.updateMask = SCH_UPDATE_NETWORK;
        const std::string body = row.body;
        // The length counts the body with both of its closing CR LF pairs, four bytes more than
        // the visible text.
        EXPECT_EQ(BuildMNetworkCommand(q), head + std::to_string(body.size()) + "\r\n\r\n" + body);
        EXPECT_EQ(BuildMHttpPortCommand(q), "");
    }
    q.updateMask = SCH_UPDATE_HTTP_PORT;
    EXPECT_EQ(BuildMNetworkCommand(q), "");
    // 31 bytes: the body's own line and the empty line that ends it.
    EXPECT_EQ(BuildMHttpPortCommand(q), head + "31\r\n\r\nhttpport set -httpport 8081\r\n\r\n");
}

TEST(LanscoutMCommand, ValuesThatCouldChangeTheCommandAreRefused)
{
    struct Row {
        const char *what;
        int mask;
        void (*change)(SCH_SEARCH_RESP &);
        bool ok;
    };
    // User and password are joined by ':', so a colon in the user would move the split, while one
    // in the password is harmless. Only the values that the chosen change writes are checked: mask
    // 1 leaves the port aside, mask 2 the addresses. Empty DNS servers pass, but an empty gateway
    // doesn't.
    const Row rows[] = {
        {"valid network change", 1, [](SCH_SEARCH_RESP &) {}, true},
        {"valid port change", 2, [](SCH_SEARCH_RESP &) {}, true},
        {"empty DNS servers", 1, [](SCH_SEARCH_RESP &q) { q.dns1[0] = q.dns2[0] = 0; }, true},
        {"port change ignores the addresses", 2, [](SCH_SEARCH_RESP &q) { set(q.ip, "x -reboot"); }, true},
        {"network change ignores the port", 1, [](SCH_SEARCH_RESP &q) { q.httpPort = 0; }, true},
        {"CR in the user", 1, [](SCH_SEARCH_RESP &q) { set(q.user, "ad\rmin"); }, false},
        {"LF in the user", 2, [](SCH_SEARCH_RESP &q) { set(q.user, "ad\nmin"); }, false},
        {"':' in the user", 2, [](SCH_SEARCH_RESP &q) { set(q.user, "ad:min"); }, false},
        {"LF in the password", 2, [](SCH_SEARCH_RESP &q) { set(q.password, "pw\nCSeq:3"); }, false},
        {"CR in the device identifier", 1, [](SCH_SEARCH_RESP &q) { set(q.deviceId, "VLDN\r"); }, false},
        {"a blank in an address", 1, [](SCH_SEARCH_RESP &q) { set(q.ip, "10.77.0.61 -dhcp"); }, false},
        {"an empty address", 1, [](SCH_SEARCH_RESP &q) { q.gateway[0] = 0; }, false},
        {"a DNS server that is not an address", 1, [](SCH_SEARCH_RESP &q) { set(q.dns2, "dns"); }, false},
        {"a MAC with five pairs", 1, [](SCH_SEARCH_RESP &q) { set(q.mac, "00:1A:2B:3C:4D"); }, false},
        {"a MAC with a blank", 1, [](SCH_SEARCH_RESP &q) { set(q.mac, "00:1A:2B:3C:4D:5E -x"); }, false},
        {"a MAC with dashes", 1, [](SCH_SEARCH_RESP &q) { set(q.mac, "00-1A-2B-3C-4D-5E"); }, false},
        {"port 0", 2, [](SCH_SEARCH_RESP &q) { q.httpPort = 0; }, false},
    };
    for (const Row &row : rows) {
        // The base record has a colon and a blank in its password and a lower-case digit pair in
        // its MAC, so the accepted rows also prove that these are allowed.
        SCH_SEARCH_RESP q = mRequest("any: text");
        set(q.mac, "00:1a:2B:3C:4D:5E");
        q.updateMask = static_cast<std::uint8_t>(row.mask);
        row.change(q);
        EXPECT_EQ(CheckMUpdate(q), row.ok) << row.what;
    }
}

namespace {

// Every text of a record ends inside its field.
bool textsBounded(const SCH_SEARCH_RESP &r)
{
    // strnlen stops at the limit, so a field without a NUL gives exactly SCH_TEXT_SIZE and is
    // caught without reading on. ddnsDomain has 128 bytes but is held to the same 64 here.
    for (const char *field : {r.ip, r.mask, r.gateway, r.dns1, r.dns2, r.mac, r.id, r.name, r.ddnsDomain,
                              r.softwareVersion, r.webVersion, r.user, r.password, r.deviceId})
        if (strnlen(field, SCH_TEXT_SIZE) >= SCH_TEXT_SIZE)
            return false;
    return true;
}

} // namespace

// The test doesn't judge which kind a damaged datagram yields. It asks only that the texts stay
// terminated and that an update answer carries one of the three known results.
TEST(LanscoutBMReplies, MutatedAndCutRepliesNeverReadPastTheDatagramOrOverfillAField)
{
    // One good datagram for each path through the parsers, and a long one whose 1900 extra bytes
    // have no CR LF. Starting from valid input lets many mutations get past the first checks.
    const std::string bases[] = {bDeviceInfo(), bfixture::header(3, 1) + "\x01"s, mReply(kAllKeys),
                                 mReply("", "401 Unauthorized", "3"), mReply(kAllKeys + std::string(1900, 'v'))};
    // A fixed seed gives the same cases on each run, so the case number in a failure is enough to
    // find it again. It must not be 0: shifts and XOR would then produce nothing but zeros.
    std::uint32_t seed = 0x2545f491u;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    // These are the characters the parsers look for, along with NUL and 0xff. Half of the edits on
    // average draw from them, as purely random bytes would seldom hit a delimiter.
    const char alphabet[] = {'\r', '\n', '=', ':', '0', '3', 'A', '\0', '\xff'};
    for (int i = 0; i < 20000; ++i) {
        std::string s = bases[next() % (sizeof bases / sizeof bases[0])];
        // Between 0 and 7 edits. With none, the datagram is only cut, which tests truncation on
        // its own.
        const int edits = static_cast<int>(next() % 8);
        for (int e = 0; e < edits && !s.empty(); ++e) {
            const std::size_t at = next() % s.size();
            s[at] = next() % 2 ? alphabet[next() % sizeof alphabet] : static_cast<char>(next() & 0xff);
        }
        // Cuts to a random length from 0 to kMReceiveSize. The minimum keeps resize from
        // lengthening the text, since appended zeros would hide a read past the end.
        s.resize(std::min<std::size_t>(s.size(), next() % (kMReceiveSize + 1)));
        const std::vector<std::uint8_t> p = bytes(s);
        const Datagram d{p.empty() ? nullptr : p.data(), static_cast<int>(p.size())};
        // Both parsers get each datagram, so each also meets the other's format.
        for (auto parse : {ParseBReply, ParseMReply}) {
            SCH_SEARCH_RESP r{};
            std::int32_t result = 0;
            const ReplyKind kind = parse(d, &r, &result);
            ASSERT_TRUE(textsBounded(r)) << "case " << i;
            if (kind == ReplyKind::UpdateAnswer) {
                ASSERT_TRUE(result == 0 || result == SCH_ERR_AUTH || result == SCH_ERR_DEVICE) << "case " << i;
            }
        }
    }
}
