// The packets of the 'D','H' and 'Y','H' search protocols. Each starts with two marker
// bytes and a little-endian code; a device information reply, a settings change and a
// settings answer go on with an information block whose layout depends on the
// protocol. Each layout is written down once here, as offsets, and read and written by
// one codec: the searchers and the LAN responder both use them.
#pragma once

#include "lanscout/wire/datagram.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lanscout::wire {

constexpr std::uint16_t kLPort = 8600;            // L requests and replies; P2P requests
constexpr std::uint16_t kP2PAltPort = 8601;       // P2P requests; replies come in the alternate layout
constexpr std::uint16_t kXRequestPort = 8602;     // X requests
constexpr std::uint16_t kXReplyPort = 8603;       // X replies
constexpr std::uint16_t kP2PMulticastPort = 8611; // P2P requests to the group; alternate layout too
constexpr char kP2PMulticastGroup[] = "239.255.255.239";

constexpr std::uint8_t kMarkerD = 0x44; // 'D'
constexpr std::uint8_t kMarkerY = 0x59; // 'Y'
constexpr std::uint8_t kMarkerH = 0x48; // 'H', the second marker byte of both protocols

enum Code : std::uint16_t {
    kSearchRequest = 0x0101,
    kSettingsChange = 0x0102,
    kDeviceInfo = 0x0801,
    kSettingsAnswer = 0x0802,
};

// The head, and the fields every layout keeps at the same place.
enum Offset : int {
    kOffMarker = 0, // 2 marker bytes
    kOffCode = 2,   // u16
    kOffIp = 4,     // the five address texts, kAddressSize bytes each
    kOffMask = 20,
    kOffGateway = 36,
    kOffDns1 = 52,
    kOffDns2 = 68,
    kOffMac = 84,      // kMacSize bytes
    kOffHttpPort = 90, // u16
    kOffId = 92,       // kIdSize bytes of text
};
constexpr int kHeadSize = 4; // a search request is the head alone
constexpr int kAddressSize = 16;
constexpr int kMacSize = 6;
constexpr int kIdSize = 32;
constexpr int kSharedSize = kOffId + kIdSize; // the layouts part from here on
constexpr int kAnswerCodeSize = 4;
static_assert(kOffMask == kOffIp + kAddressSize && kOffDns2 == kOffIp + 4 * kAddressSize, "address texts");
static_assert(kOffMac == kOffDns2 + kAddressSize && kOffHttpPort == kOffMac + kMacSize && kOffId == kOffHttpPort + 2,
              "shared fields are contiguous");

struct Field {
    int offset;
    int size;
};

// Where a layout keeps what follows the identifier. Bytes no field covers are zero
// when written and not read.
struct Layout {
    std::uint8_t marker; // first marker byte
    int size;            // of a device information reply or a settings change
    Field name, softwareVersion, webVersion, user, password;
    Field flags; // the DHCP flag of an L or X device; the two flags of a P2P device
};

// 'D','H': L devices, and P2P devices answering from port 8600.
constexpr Layout kLBlock{kMarkerD, 324, {124, 64}, {204, 16}, {220, 16}, {236, 32}, {268, 32}, {301, 2}};
// 'Y','H': X devices.
constexpr Layout kXBlock{kMarkerY, 276, {124, 32}, {156, 16}, {172, 16}, {188, 32}, {220, 32}, {252, 1}};
// 'D','H' from P2P devices on ports 8601 and 8611: the X layout's places, but a
// shorter name after the flags.
constexpr Layout kP2PAltBlock{kMarkerD, 276, {256, 20}, {156, 16}, {172, 16}, {188, 32}, {220, 32}, {253, 2}};

constexpr bool fieldsOverlap(Field a, Field b)
{
    return a.offset < b.offset + b.size && b.offset < a.offset + a.size;
}

// Every field lies between the shared part and the end, and no two overlap.
constexpr bool isSoundLayout(const Layout &l)
{
    const Field f[] = {l.name, l.softwareVersion, l.webVersion, l.user, l.password, l.flags};
    for (int i = 0; i < 6; ++i) {
        if (f[i].offset < kSharedSize || f[i].size <= 0 || f[i].offset + f[i].size > l.size)
            return false;
        for (int j = i + 1; j < 6; ++j)
            if (fieldsOverlap(f[i], f[j]))
                return false;
    }
    return l.flags.size <= 2;
}
static_assert(isSoundLayout(kLBlock) && kLBlock.size == 324, "L block");
static_assert(isSoundLayout(kXBlock) && kXBlock.size == 276, "X block");
static_assert(isSoundLayout(kP2PAltBlock) && kP2PAltBlock.size == 276, "P2P alternate block");

// What a block carries. Texts are held without their padding.
struct DeviceBlock {
    std::uint16_t code = kDeviceInfo;
    std::string ip, mask, gateway, dns1, dns2;
    std::array<std::uint8_t, kMacSize> mac{};
    std::uint16_t httpPort = 0;
    std::string id, name, softwareVersion, webVersion, user, password;
    std::array<std::uint8_t, 2> flags{}; // the second is not on the wire in a one-byte layout
};

struct Head {
    std::uint8_t marker[2];
    std::uint16_t code;

    bool hasMarker(std::uint8_t first) const { return marker[0] == first && marker[1] == kMarkerH; }
};

constexpr std::array<std::uint8_t, kHeadSize> searchRequest(std::uint8_t marker)
{
    return {marker, kMarkerH, static_cast<std::uint8_t>(kSearchRequest & 0xff),
            static_cast<std::uint8_t>(kSearchRequest >> 8)};
}

// The head of any datagram; bytes it lacks read as zero.
Head decodeHead(const Datagram &d);

// The layout's marker, the block's code and fields in a zero-filled packet of
// layout.size bytes. A text that fills its field is cut there without a NUL.
std::vector<std::uint8_t> encodeBlock(const Layout &layout, const DeviceBlock &block);
// Reads the code and every field; a text ends at its NUL or its field's end, and
// what lies beyond the datagram reads as empty or zero.
DeviceBlock decodeBlock(const Layout &layout, const Datagram &d);

// A settings answer: the block with the answer code, then the u32 result at offset
// layout.size.
std::vector<std::uint8_t> encodeSettingsAnswer(const Layout &layout, const DeviceBlock &block,
                                               std::uint32_t answerCode);
// The result of a settings answer; false when the datagram ends before it.
bool decodeAnswerCode(const Layout &layout, const Datagram &d, std::uint32_t *answerCode);

} // namespace lanscout::wire
