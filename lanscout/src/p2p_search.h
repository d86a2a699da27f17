// P2P searcher: the 'D','H' request to ports 8600, 8601 and the multicast group on
// 8611; reads replies in one of two layouts chosen by their source port.
#pragma once

#include "base_search.h"

namespace lanscout {

// The X request port: the X searcher's requests and settings changes reach it too.
constexpr std::uint16_t kP2PBoundPort = wire::kXRequestPort;

ReplyKind ParseP2PReply(const Datagram &d, std::uint16_t sourcePort, SCH_SEARCH_RESP *record);

class P2PSearch : public BaseSearch {
public:
    P2PSearch();
    ~P2PSearch() override;

protected:
    void handleDatagram(const Datagram &d, const platform::Ipv4Endpoint &from) override;
    const std::uint8_t *request(int *size) const override;
    void sendSchedule() override;
    void onReceiverStart() override;
    void openExtraSockets() override;
    void closeExtraSockets() override;
    int receive(Lane lane, std::uint8_t *buffer, int size, platform::Ipv4Endpoint *from) override;

private:
    int multicastSocket_ = platform::kInvalidSocket;
};

} // namespace lanscout
