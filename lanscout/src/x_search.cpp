#include "x_search.h"

#include <cstring>

namespace lanscout {

namespace {

const std::uint8_t kRequest[4] = {0x59, 0x48, 0x01, 0x01};

constexpr std::uint16_t kCodeDeviceInfo = 0x0801;
constexpr std::uint16_t kCodeSettingsAnswer = 0x0802;

std::int32_t answerResult(const Datagram &d)
{
    // Too short to carry its answer code: the device did not say it succeeded.
    if (d.length < kXAnswerCodeOffset + 4)
        return SCH_ERR_DEVICE;
    switch (d.u32le(kXAnswerCodeOffset)) {
    case 0x8001:
        return SCH_ERR_AUTH;
    case 0x8002:
        return SCH_ERR_NEED_AUTH;
    case 0x8003:
        return SCH_ERR_DEVICE;
    default:
        return 0;
    }
}

} // namespace

ReplyKind ParseXReply(const Datagram &d, SCH_SEARCH_RESP *r, std::int32_t *result)
{
    if (d.length <= 4)
        return ReplyKind::Ignored;
    switch (d.u16le(2)) {
    case kCodeDeviceInfo:
        std::memset(r, 0, sizeof *r);
        d.mac(84, r->mac, sizeof r->mac);
        copyText(d, 4, 16, r->ip);
        copyText(d, 20, 16, r->mask);
        copyText(d, 36, 16, r->gateway);
        copyText(d, 52, 16, r->dns1);
        copyText(d, 68, 16, r->dns2);
        copyText(d, 92, 32, r->id);
        copyText(d, 124, 32, r->name);
        copyText(d, 156, 16, r->softwareVersion);
        copyText(d, 172, 16, r->webVersion);
        copyText(d, 188, 32, r->user);
        copyText(d, 220, 32, r->password);
        r->httpPort = d.u16le(90);
        r->dhcp = d.u8(252);
        r->type = SCH_TYPE_X;
        return ReplyKind::Device;
    case kCodeSettingsAnswer:
        *result = answerResult(d);
        return ReplyKind::UpdateAnswer;
    default:
        return ReplyKind::Ignored;
    }
}

void BuildXSettingsChange(const SCH_SEARCH_RESP &q, std::uint8_t p[kXSettingsChangeSize])
{
    std::memset(p, 0, kXSettingsChangeSize);
    p[0] = 0x59;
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
    putText(p, 124, 32, q.name);
    putText(p, 156, 16, q.softwareVersion);
    putText(p, 172, 16, q.webVersion);
    putText(p, 188, 32, q.user);
    putText(p, 220, 32, q.password);
    p[252] = q.dhcp;
}

XSearch::XSearch() : BaseSearch(SCH_TYPE_X, kXBoundPort, kXRequestPort, kXTableSize) {}

XSearch::~XSearch()
{
    Stop();
}

void XSearch::onReceiverStart()
{
    table_.clear();
}

void XSearch::handleDatagram(const Datagram &d, const platform::Ipv4Endpoint &)
{
    SCH_SEARCH_RESP record;
    std::int32_t result = 0;
    switch (ParseXReply(d, &record, &result)) {
    case ReplyKind::Device:
        // A reply that lands while Stop is under way is not reported.
        if (running())
            reportFound(&record, record.mac);
        break;
    case ReplyKind::UpdateAnswer:
        reportUpdateResult(result);
        break;
    case ReplyKind::Ignored:
        break;
    }
}

bool XSearch::buildUpdate(const SCH_SEARCH_RESP &request, std::vector<std::uint8_t> *packet)
{
    packet->assign(kXSettingsChangeSize, 0);
    BuildXSettingsChange(request, packet->data());
    return true;
}

const std::uint8_t *XSearch::request(int *size) const
{
    *size = sizeof kRequest;
    return kRequest;
}

} // namespace lanscout
