#include "l_search.h"

#include <cstring>

namespace lanscout {

namespace {

const std::uint8_t kRequest[4] = {0x44, 0x48, 0x01, 0x01};

constexpr std::uint16_t kCodeDeviceInfo = 0x0801;
constexpr std::uint16_t kCodeSettingsAnswer = 0x0802;

std::int32_t answerResult(const Datagram &d)
{
    // Too short to carry its answer code: the device did not say it succeeded.
    if (d.length < kLAnswerCodeOffset + 4)
        return SCH_ERR_DEVICE;
    switch (d.u32le(kLAnswerCodeOffset)) {
    case 0:
        return 0;
    case 0x8001:
        return SCH_ERR_AUTH;
    case 0x8002:
        return SCH_ERR_NEED_AUTH;
    default:
        return SCH_ERR_DEVICE;
    }
}

} // namespace

void ReadLInformationBlock(const Datagram &d, SCH_SEARCH_RESP *r)
{
    d.mac(84, r->mac, sizeof r->mac);
    copyText(d, 4, 16, r->ip);
    copyText(d, 20, 16, r->mask);
    copyText(d, 36, 16, r->gateway);
    copyText(d, 52, 16, r->dns1);
    copyText(d, 68, 16, r->dns2);
    copyText(d, 92, 32, r->id);
    copyText(d, 124, 64, r->name);
    copyText(d, 204, 16, r->softwareVersion);
    copyText(d, 220, 16, r->webVersion);
    copyText(d, 236, 32, r->user);
    copyText(d, 268, 32, r->password);
    r->httpPort = d.u16le(90);
}

ReplyKind ParseLReply(const Datagram &d, SCH_SEARCH_RESP *record, std::int32_t *result)
{
    // Our own 4-byte request comes back to the bound port; the markers are not checked.
    if (d.length <= 4)
        return ReplyKind::Ignored;
    switch (d.u16le(2)) {
    case kCodeDeviceInfo:
        std::memset(record, 0, sizeof *record);
        ReadLInformationBlock(d, record);
        record->dhcp = d.u8(301);
        record->type = SCH_TYPE_L;
        return ReplyKind::Device;
    case kCodeSettingsAnswer:
        *result = answerResult(d);
        return ReplyKind::UpdateAnswer;
    default:
        return ReplyKind::Ignored;
    }
}

void BuildLSettingsChange(const SCH_SEARCH_RESP &q, std::uint8_t p[kLSettingsChangeSize])
{
    std::memset(p, 0, kLSettingsChangeSize);
    p[0] = 0x44;
    p[1] = 0x48;
    p[2] = 0x02;
    p[3] = 0x01;
    putText(p, 4, 16, q.ip);
    putText(p, 20, 16, q.mask);
    putText(p, 36, 16, q.gateway);
    putText(p, 52, 16, q.dns1);
    putText(p, 68, 16, q.dns2);
    parseMacText(q.mac, p + 84);
    putU16le(p, 90, q.httpPort);
    putText(p, 92, 32, q.id);
    putText(p, 124, 64, q.name);
    putText(p, 204, 16, q.softwareVersion);
    putText(p, 220, 16, q.webVersion);
    putText(p, 236, 32, q.user);
    putText(p, 268, 32, q.password);
    p[301] = q.dhcp;
}

LSearch::LSearch() : BaseSearch(SCH_TYPE_L, kLPort, kLPort, 100) {}

LSearch::~LSearch()
{
    Stop();
}

void LSearch::handleDatagram(const Datagram &d, const platform::Ipv4Endpoint &)
{
    SCH_SEARCH_RESP record;
    std::int32_t result = 0;
    switch (ParseLReply(d, &record, &result)) {
    case ReplyKind::Device:
        reportFound(&record, record.mac);
        break;
    case ReplyKind::UpdateAnswer:
        reportUpdateResult(result);
        break;
    case ReplyKind::Ignored:
        break;
    }
}

bool LSearch::buildUpdate(const SCH_SEARCH_RESP &request, std::vector<std::uint8_t> *packet)
{
    packet->assign(kLSettingsChangeSize, 0);
    BuildLSettingsChange(request, packet->data());
    return true;
}

const std::uint8_t *LSearch::request(int *size) const
{
    *size = sizeof kRequest;
    return kRequest;
}

} // namespace lanscout
