/*
 * One codec for all block layouts. textFields() joins the fixed text places with those of the
 * given Layout, and encodeBlock() and decodeBlock() both walk that table, so a field added there
 * is written and read alike. Settings answers are an encoded block with the result appended.
 */
#include "lanscout/wire/search_blocks.h"

namespace lanscout::wire {

namespace {

// The text fields of a block in one place, so the codec reads and writes the same set.
struct TextField {
    // Names the string inside DeviceBlock, so one table serves for reading from a block and for
    // writing into one.
    std::string DeviceBlock::*member;
    Field field;
};

// The array size must match the number of entries: a missing one would leave a null member pointer
// for the codec to follow.
std::array<TextField, 11> textFields(const Layout &l)
{
    return {{{&DeviceBlock::ip, {kOffIp, kAddressSize}},
             {&DeviceBlock::mask, {kOffMask, kAddressSize}},
             {&DeviceBlock::gateway, {kOffGateway, kAddressSize}},
             {&DeviceBlock::dns1, {kOffDns1, kAddressSize}},
             {&DeviceBlock::dns2, {kOffDns2, kAddressSize}},
             {&DeviceBlock::id, {kOffId, kIdSize}},
             {&DeviceBlock::name, l.name},
             {&DeviceBlock::softwareVersion, l.softwareVersion},
             {&DeviceBlock::webVersion, l.webVersion},
             {&DeviceBlock::user, l.user},
             {&DeviceBlock::password, l.password}}};
}

} // namespace

Head decodeHead(const Datagram &d)
{
    return Head{{d.u8(kOffMarker), d.u8(kOffMarker + 1)}, d.u16le(kOffCode)};
}

std::vector<std::uint8_t> encodeBlock(const Layout &layout, const DeviceBlock &block)
{
    std::vector<std::uint8_t> p(static_cast<std::size_t>(layout.size), 0);
    p[kOffMarker] = layout.marker;
    p[kOffMarker + 1] = kMarkerH;
    putU16le(p.data(), kOffCode, block.code);
    // putText() does not know the packet's size. Every field must lie inside layout.size, which
    // isSoundLayout() asserts for the layouts in the header.
    for (const TextField &t : textFields(layout))
        putText(p.data(), t.field.offset, t.field.size, block.*t.member);
    for (int i = 0; i < kMacSize; ++i)
        p[static_cast<std::size_t>(kOffMac + i)] = block.mac[static_cast<std::size_t>(i)];
    putU16le(p.data(), kOffHttpPort, block.httpPort);
    for (int i = 0; i < layout.flags.size; ++i)
        p[static_cast<std::size_t>(layout.flags.offset + i)] = block.flags[static_cast<std::size_t>(i)];
    return p;
}

// The marker is not compared with the layout's. The caller has to choose the layout, and the
// marker alone does not decide it: kLBlock and kP2PAltBlock share 'D'.
DeviceBlock decodeBlock(const Layout &layout, const Datagram &d)
{
    DeviceBlock block;
    block.code = d.u16le(kOffCode);
    for (const TextField &t : textFields(layout))
        block.*t.member = d.text(t.field.offset, t.field.size);
    for (int i = 0; i < kMacSize; ++i)
        block.mac[static_cast<std::size_t>(i)] = d.u8(kOffMac + i);
    block.httpPort = d.u16le(kOffHttpPort);
    // In a one-byte layout the second flag keeps its initial zero.
    for (int i = 0; i < layout.flags.size; ++i)
        block.flags[static_cast<std::size_t>(i)] = d.u8(layout.flags.offset + i);
    return block;
}

std::vector<std::uint8_t> encodeSettingsAnswer(const Layout &layout, const DeviceBlock &block, std::uint32_t answerCode)
{
    DeviceBlock answer = block;
    answer.code = kSettingsAnswer;
    std::vector<std::uint8_t> p = encodeBlock(layout, answer);
    // The result follows the block directly: for kLBlock it sits at offset 324 and the packet
    // grows to 328 bytes.
    p.resize(p.size() + kAnswerCodeSize, 0);
    putU32le(p.data(), layout.size, answerCode);
    return p;
}

bool decodeAnswerCode(const Layout &layout, const Datagram &d, std::uint32_t *answerCode)
{
    // Without this test a missing result would read as zero and look like a received one.
    if (d.length < layout.size + kAnswerCodeSize)
        return false;
    *answerCode = d.u32le(layout.size);
    return true;
}

} // namespace lanscout::wire
