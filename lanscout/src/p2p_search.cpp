#include "p2p_search.h"

#include "l_search.h"

#include <cstring>

namespace lanscout {

namespace {

const std::uint8_t kRequest[4] = {0x44, 0x48, 0x01, 0x01};
constexpr std::uint16_t kCodeDeviceInfo = 0x0801;

} // namespace

ReplyKind ParseP2PReply(const Datagram &d, std::uint16_t sourcePort, SCH_SEARCH_RESP *r)
{
    // Requests and settings changes of the other searchers also reach port 8602.
    if (d.length <= 4 || d.u16le(2) != kCodeDeviceInfo)
        return ReplyKind::Ignored;
    std::memset(r, 0, sizeof *r);
    if (sourcePort == kP2PPortB || sourcePort == kP2PMulticastPort) {
        d.mac(84, r->mac, sizeof r->mac);
        copyText(d, 4, 16, r->ip);
        copyText(d, 20, 16, r->mask);
        copyText(d, 36, 16, r->gateway);
        copyText(d, 52, 16, r->dns1);
        copyText(d, 68, 16, r->dns2);
        copyText(d, 92, 32, r->id);
        r->httpPort = d.u16le(90);
        copyText(d, 256, 20, r->name);
        copyText(d, 156, 16, r->softwareVersion);
        copyText(d, 172, 16, r->webVersion);
        copyText(d, 188, 32, r->user);
        copyText(d, 220, 32, r->password);
        r->p2pFlags[0] = d.u8(253);
        r->p2pFlags[1] = d.u8(254);
    } else {
        ReadLInformationBlock(d, r);
        r->p2pFlags[0] = d.u8(301);
        r->p2pFlags[1] = d.u8(302);
    }
    r->noUpdate = 1;
    r->type = SCH_TYPE_P2P;
    return ReplyKind::Device;
}

P2PSearch::P2PSearch() : BaseSearch(SCH_TYPE_P2P, kP2PBoundPort, kP2PPortA, 100) {}

P2PSearch::~P2PSearch()
{
    Stop();
}

void P2PSearch::openExtraSockets()
{
    // Plain and unbound: the system picks its port on the first send.
    if (multicastSocket_ < 0)
        multicastSocket_ = platform::udpCreate();
}

void P2PSearch::closeExtraSockets()
{
    platform::udpClose(&multicastSocket_);
}

int P2PSearch::receive(std::uint8_t *buffer, int size, platform::Ipv4Endpoint *from)
{
    return RecvFromEither(socket_, multicastSocket_, buffer, size, from, &waker_);
}

void P2PSearch::onReceiverStart()
{
    table_.clear();
}

void P2PSearch::sendSchedule()
{
    std::uint32_t group = 0;
    platform::parseIpv4(kP2PMulticastGroup, &group);
    if (multicastSocket_ >= 0)
        sendTo(multicastSocket_, kRequest, sizeof kRequest, group, kP2PMulticastPort);
    sendTo(socket_, kRequest, sizeof kRequest, kLimitedBroadcast, kP2PPortA);
    if (!pause(10))
        return;
    sendTo(socket_, kRequest, sizeof kRequest, kLimitedBroadcast, kP2PPortB);
    if (!pause(10))
        return;
    for (int cycle = 0; cycle < 2 && running(); ++cycle) {
        if (!pause(20))
            return;
        for (int i = 0; i < adapterCount_; ++i) {
            if (sendTo(socket_, kRequest, sizeof kRequest, broadcasts_[i], kP2PPortA) < 0)
                break;
            if (!pause(10))
                return;
            if (sendTo(socket_, kRequest, sizeof kRequest, broadcasts_[i], kP2PPortB) < 0)
                break;
            if (!pause(10))
                return;
        }
    }
}

void P2PSearch::handleDatagram(const Datagram &d, const platform::Ipv4Endpoint &from)
{
    SCH_SEARCH_RESP record;
    if (ParseP2PReply(d, from.port, &record) != ReplyKind::Device)
        return;
    reportFound(&record, record.id[0] != '\0' ? record.id : record.mac);
}

const std::uint8_t *P2PSearch::request(int *size) const
{
    *size = sizeof kRequest;
    return kRequest;
}

} // namespace lanscout
