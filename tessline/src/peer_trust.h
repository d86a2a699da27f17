// Whom a session being set up listens to. The protocol only checks the DID,
// which is no secret, so each message is also checked against its sender:
// punches from addresses the servers named (or the LAN searched), ready
// messages from addresses punched, relay answers from relays the servers named.
#pragma once

#include "platform/udp.h"

#include <cstdint>
#include <mutex>

namespace tessline {

class PeerTrust {
public:
    void reset();

    // Addresses named in MSG_PUNCH_TO, or searchers of a listen's LAN answer thread.
    void allowPunchFrom(const platform::Ipv4Endpoint &ep);
    // While a client's LAN phase runs: the subnets of the adapters it searched.
    void addLanSubnet(std::uint32_t address, std::uint32_t mask);
    void setLanPhase(bool on);
    bool punchAllowed(const platform::Ipv4Endpoint &from);

    void notePunched(const platform::Ipv4Endpoint &ep);
    bool punched(const platform::Ipv4Endpoint &from);

    void allowRelay(const platform::Ipv4Endpoint &ep);
    bool relayAllowed(const platform::Ipv4Endpoint &from);

private:
    static constexpr int kMax = 16;
    struct List {
        platform::Ipv4Endpoint items[kMax];
        int count = 0;
        void add(const platform::Ipv4Endpoint &ep);
        bool has(const platform::Ipv4Endpoint &ep) const;
    };
    std::mutex mutex_;
    List punchFrom_;
    List punchedTo_;
    List relays_;
    std::uint32_t lanNets_[kMax] = {};
    std::uint32_t lanMasks_[kMax] = {};
    int lanCount_ = 0;
    bool lanPhase_ = false;
};

} // namespace tessline
