/*
 * Builds and reads the fixed-size binary packets of one search protocol: search request, device
 * information, settings change and settings answer. The builders start from packet(), which writes
 * magic, command and content length into a zeroed buffer, and then fill their own fields at named
 * offsets. The readers rely on the bounded reads of Datagram, so a short packet gives empty texts
 * and zeros instead of an error. Checking magic and length is left to isWellFormed(). The header
 * numbers are little-endian, but the HTTP port is big-endian.
 */
#include "lanscout/wire/b_packets.h"

#include <cstring>

namespace lanscout::wire::b {

namespace {

constexpr int kMagicSize = 4;

// `size` is the whole packet with its header and must be at least kHeaderSize; a smaller one would
// make the length field wrap to a huge unsigned number. Bytes the caller does not fill stay zero.
std::vector<std::uint8_t> packet(Command command, int size)
{
    std::vector<std::uint8_t> p(static_cast<std::size_t>(size), 0);
    std::memcpy(p.data() + kOffMagic, kMagic, kMagicSize);
    putU16le(p.data(), kOffCommand, command);
    putU32le(p.data(), kOffLength, static_cast<std::uint32_t>(size - kHeaderSize));
    return p;
}

void putQuad(std::vector<std::uint8_t> &p, int offset, const Quad &q)
{
    for (int i = 0; i < 4; ++i)
        p[static_cast<std::size_t>(offset + i)] = q[static_cast<std::size_t>(i)];
}

Quad quad(const Datagram &d, int offset)
{
    return {d.u8(offset), d.u8(offset + 1), d.u8(offset + 2), d.u8(offset + 3)};
}

// High byte first, unlike putU16le(): port 8080 (0x1F90) is written as 1F 90.
void putU16be(std::vector<std::uint8_t> &p, int offset, std::uint16_t v)
{
    p[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(v >> 8);
    p[static_cast<std::size_t>(offset + 1)] = static_cast<std::uint8_t>(v & 0xff);
}

std::uint16_t u16be(const Datagram &d, int offset)
{
    return static_cast<std::uint16_t>(d.u8(offset) << 8 | d.u8(offset + 1));
}

} // namespace

Head decodeHead(const Datagram &d)
{
    Head h;
    // memcmp() reads d.data directly, without the bounds check of u8(), so the length has to be
    // tested first.
    h.magic = d.length >= kMagicSize && std::memcmp(d.data, kMagic, kMagicSize) == 0;
    h.command = d.u16le(kOffCommand);
    h.contentLength = d.u32le(kOffLength);
    return h;
}

bool isWellFormed(const Datagram &d)
{
    if (d.length < kHeaderSize)
        return false;
    const Head h = b::decodeHead(d);
    // The length test above keeps the subtraction from going negative before the cast. Extra bytes
    // are accepted: with 10 bytes after the header, a content length of 8 passes and 12 fails.
    return h.magic && h.contentLength <= static_cast<std::uint32_t>(d.length - kHeaderSize);
}

std::array<std::uint8_t, kSearchSize> searchRequest()
{
    const std::vector<std::uint8_t> p = packet(kSearch, kSearchSize);
    std::array<std::uint8_t, kSearchSize> out{};
    std::memcpy(out.data(), p.data(), out.size());
    // Set after the copy, which would otherwise overwrite it with the zero that packet() left
    // there.
    out[kSearchSize - 1] = 0x01;
    return out;
}

std::vector<std::uint8_t> encodeDeviceInfo(const DeviceInfo &info)
{
    std::vector<std::uint8_t> p = packet(kDeviceInfo, kInfoSize);
    putText(p.data(), kOffInfoId, kIdSize, info.id);
    putText(p.data(), kOffInfoName, kNameSize, info.name);
    putQuad(p, kOffInfoIp, info.ip);
    putQuad(p, kOffInfoMask, info.mask);
    putQuad(p, kOffInfoGateway, info.gateway);
    putQuad(p, kOffInfoDns, info.dns);
    putQuad(p, kOffInfoSoftware, info.softwareVersion);
    putQuad(p, kOffInfoWeb, info.webVersion);
    putU16be(p, kOffInfoHttpPort, info.httpPort);
    p[kOffInfoDhcp] = info.dhcp;
    return p;
}

// Looks at neither magic nor command, so the caller must first establish what kind of packet it
// has.
DeviceInfo decodeDeviceInfo(const Datagram &d)
{
    DeviceInfo info;
    info.id = d.text(kOffInfoId, kIdSize);
    info.name = d.text(kOffInfoName, kNameSize);
    info.ip = quad(d, kOffInfoIp);
    info.mask = quad(d, kOffInfoMask);
    info.gateway = quad(d, kOffInfoGateway);
    info.dns = quad(d, kOffInfoDns);
    info.softwareVersion = quad(d, kOffInfoSoftware);
    info.webVersion = quad(d, kOffInfoWeb);
    info.httpPort = u16be(d, kOffInfoHttpPort);
    info.dhcp = d.u8(kOffInfoDhcp);
    return info;
}

std::vector<std::uint8_t> encodeSettingsChange(const SettingsChange &c)
{
    std::vector<std::uint8_t> p = packet(kSettingsChange, kChangeSize);
    // Set in every change packet; decodeSettingsChange() does not read it back.
    p[kOffChangeFlag] = 0x01;
    putText(p.data(), kOffChangeId, kCredentialSize, c.id);
    putText(p.data(), kOffChangeUser, kCredentialSize, c.user);
    putText(p.data(), kOffChangePassword, kCredentialSize, c.password);
    putQuad(p, kOffChangeIp, c.ip);
    putQuad(p, kOffChangeMask, c.mask);
    putQuad(p, kOffChangeGateway, c.gateway);
    putQuad(p, kOffChangeDns, c.dns);
    putU16be(p, kOffChangeHttpPort, c.httpPort);
    return p;
}

SettingsChange decodeSettingsChange(const Datagram &d)
{
    SettingsChange c;
    c.id = d.text(kOffChangeId, kCredentialSize);
    c.user = d.text(kOffChangeUser, kCredentialSize);
    c.password = d.text(kOffChangePassword, kCredentialSize);
    c.ip = quad(d, kOffChangeIp);
    c.mask = quad(d, kOffChangeMask);
    c.gateway = quad(d, kOffChangeGateway);
    c.dns = quad(d, kOffChangeDns);
    c.httpPort = u16be(d, kOffChangeHttpPort);
    return c;
}

std::vector<std::uint8_t> encodeSettingsAnswer(std::uint8_t code)
{
    std::vector<std::uint8_t> p = packet(kSettingsAnswer, kAnswerSize);
    p[kOffAnswerCode] = code;
    return p;
}

std::string quadText(const Quad &q)
{
    return std::to_string(q[0]) + "." + std::to_string(q[1]) + "." + std::to_string(q[2]) + "." + std::to_string(q[3]);
}

} // namespace lanscout::wire::b
