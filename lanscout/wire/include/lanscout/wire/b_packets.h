// The "MO_I" packets on port 10000: a 23-byte little-endian header, then content whose
// multi-byte fields are big-endian. Written down once here for the searcher and the
// LAN responder.
#pragma once

#include "lanscout/wire/datagram.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lanscout::wire::b {

constexpr std::uint16_t kPort = 10000;
constexpr char kMagic[] = "MO_I";

enum Command : std::uint16_t {
    kSearch = 0,
    kDeviceInfo = 1,
    kSettingsChange = 2,
    kSettingsAnswer = 3,
};

// Header: magic, command (u16), nine zero bytes, content length (u32), four zero bytes.
enum HeaderOffset : int { kOffMagic = 0, kOffCommand = 4, kOffLength = 15, kHeaderSize = 23 };

// Search request: the header and four content bytes 0, 0, 0, 1.
constexpr int kSearchSize = kHeaderSize + 4;

// Device information: what follows the header.
enum InfoOffset : int {
    kOffInfoId = 23,   // kIdSize bytes of text
    kOffInfoName = 36, // kNameSize bytes of text
    kOffInfoIp = 57,   // each address and version: four bytes, one per component
    kOffInfoMask = 61,
    kOffInfoGateway = 65,
    kOffInfoDns = 69,
    kOffInfoSoftware = 77,
    kOffInfoWeb = 81,
    kOffInfoHttpPort = 85, // u16 big-endian
    kOffInfoDhcp = 87,
    kInfoSize = 88,
};
constexpr int kIdSize = 13;
constexpr int kNameSize = 21;
static_assert(kOffInfoName == kOffInfoId + kIdSize && kOffInfoIp == kOffInfoName + kNameSize, "info texts");

// Settings change: 64 content bytes.
enum ChangeOffset : int {
    kOffChangeFlag = 26, // always 0x01
    kOffChangeId = 27,   // the three credentials: kCredentialSize bytes each
    kOffChangeUser = 40,
    kOffChangePassword = 53,
    kOffChangeIp = 66, // zero when the device takes its address by DHCP
    kOffChangeMask = 70,
    kOffChangeGateway = 74,
    kOffChangeDns = 78,
    kOffChangeHttpPort = 82, // u16 big-endian
    kChangeSize = 87,
};
constexpr int kCredentialSize = 13;
static_assert(kOffChangeUser == kOffChangeId + kCredentialSize && kOffChangeIp == kOffChangePassword + kCredentialSize,
              "credentials");

// Settings answer: one content byte, 0 for success.
constexpr int kOffAnswerCode = 23;
constexpr int kAnswerSize = kHeaderSize + 1;

using Quad = std::array<std::uint8_t, 4>;

struct Head {
    bool magic = false;
    std::uint16_t command = 0;
    std::uint32_t contentLength = 0;
};

// The header of a datagram; bytes it lacks read as zero.
Head decodeHead(const Datagram &d);
// True when the datagram holds a whole header with the magic, and the content it
// announces fits in what arrived.
bool isWellFormed(const Datagram &d);

std::array<std::uint8_t, kSearchSize> searchRequest();

struct DeviceInfo {
    std::string id, name;
    Quad ip{}, mask{}, gateway{}, dns{}, softwareVersion{}, webVersion{};
    std::uint16_t httpPort = 0;
    std::uint8_t dhcp = 0;
};
std::vector<std::uint8_t> encodeDeviceInfo(const DeviceInfo &info);
// Fields beyond the datagram read as empty or zero.
DeviceInfo decodeDeviceInfo(const Datagram &d);

struct SettingsChange {
    std::string id, user, password; // cut at kCredentialSize bytes
    Quad ip{}, mask{}, gateway{}, dns{};
    std::uint16_t httpPort = 0;
};
std::vector<std::uint8_t> encodeSettingsChange(const SettingsChange &change);
SettingsChange decodeSettingsChange(const Datagram &d);

std::vector<std::uint8_t> encodeSettingsAnswer(std::uint8_t code);

// "%d.%d.%d.%d" of four bytes.
std::string quadText(const Quad &q);

} // namespace lanscout::wire::b
