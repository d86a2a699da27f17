/*
 * Sends one fixed search request from two sockets and turns the device information that comes back
 * into records. The schedule sends through the base class's socket and a second, multicast one,
 * and receive reads from both. What arrives passes through handleDatagram to ParseP2PReply and on
 * to reportFound, together with its source port, which decides the block layout.
 */
#include "p2p_search.h"

#include <cstring>

namespace lanscout {

namespace {

constexpr auto kP2pRequest = wire::searchRequest(wire::kMarkerD);

} // namespace

// *r is written only when the result is Device, so check the result before reading it.
ReplyKind ParseP2PReply(const Datagram &d, std::uint16_t sourcePort, SCH_SEARCH_RESP *r)
{
    // Requests and settings changes of the other searchers also reach port 8602.
    if (d.length <= wire::kHeadSize || wire::decodeHead(d).code != wire::kDeviceInfo)
        return ReplyKind::Ignored;
    // A reply from a port other than these two, not just from wire::kLPort, is read with kLBlock.
    const bool alternate = sourcePort == wire::kP2PAltPort || sourcePort == wire::kP2PMulticastPort;
    const wire::DeviceBlock block = wire::decodeBlock(alternate ? wire::kP2PAltBlock : wire::kLBlock, d);
    std::memset(r, 0, sizeof *r);
    ReadBlock(block, r);
    r->p2pFlags[0] = block.flags[0];
    r->p2pFlags[1] = block.flags[1];
    r->noUpdate = 1;
    r->type = SCH_TYPE_P2P;
    return ReplyKind::Device;
}

P2PSearch::P2PSearch() : BaseSearch(SCH_TYPE_P2P, kP2PBoundPort, wire::kLPort, 100) {}

P2PSearch::~P2PSearch()
{
    // Stops while this class's overrides still exist: inside the base destructor a virtual call no
    // longer reaches closeExtraSockets here.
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

int P2PSearch::receive(Lane, std::uint8_t *buffer, int size, platform::Ipv4Endpoint *from)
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
    platform::parseIpv4(wire::kP2PMulticastGroup, &group);
    if (multicastSocket_ >= 0)
        sendTo(multicastSocket_, kP2pRequest.data(), kP2pRequest.size(), group, wire::kP2PMulticastPort);
    sendTo(socket_, kP2pRequest.data(), kP2pRequest.size(), kLimitedBroadcast, wire::kLPort);
    if (!pause(10))
        return;
    sendTo(socket_, kP2pRequest.data(), kP2pRequest.size(), kLimitedBroadcast, wire::kP2PAltPort);
    if (!pause(10))
        return;
    // Two rounds of two sends per adapter: with 3 adapters, 12 sends. A failed send ends the
    // current round only, while a false pause ends the whole schedule.
    for (int cycle = 0; cycle < 2 && running(); ++cycle) {
        if (!pause(20))
            return;
        for (int i = 0; i < adapterCount_; ++i) {
            if (sendTo(socket_, kP2pRequest.data(), kP2pRequest.size(), broadcasts_[i], wire::kLPort) < 0)
                break;
            if (!pause(10))
                return;
            if (sendTo(socket_, kP2pRequest.data(), kP2pRequest.size(), broadcasts_[i], wire::kP2PAltPort) < 0)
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
    // ReadBlock always writes the MAC, so a device that sends no id still gets a non-empty key.
    reportFound(&record, record.id[0] != '\0' ? record.id : record.mac, from);
}

const std::uint8_t *P2PSearch::request(int *size) const
{
    *size = static_cast<int>(kP2pRequest.size());
    return kP2pRequest.data();
}

} // namespace lanscout
