/*
 * Remembers, for one session setup, which endpoints may punch, which were punched and which relays
 * may answer. Each kind has its own bounded list, and a punch may also pass by subnet while the
 * LAN phase is on. The public methods take the one mutex; List does not lock and relies on them
 * for it.
 */
#include "peer_trust.h"

namespace tessline {

void PeerTrust::List::add(const platform::Ipv4Endpoint &ep)
{
    // A repeated endpoint keeps its old place, so being named again does not make it younger.
    if (has(ep))
        return;
    // A full list forgets its oldest entry.
    if (count == kMax) {
        for (int i = 1; i < kMax; ++i)
            items[i - 1] = items[i];
        --count;
    }
    items[count++] = ep;
}

bool PeerTrust::List::has(const platform::Ipv4Endpoint &ep) const
{
    for (int i = 0; i < count; ++i) {
        if (items[i].address == ep.address && items[i].port == ep.port)
            return true;
    }
    return false;
}

void PeerTrust::reset()
{
    std::lock_guard<std::mutex> lock(mutex_);
    punchFrom_.count = punchedTo_.count = relays_.count = 0;
    lanCount_ = 0;
    lanPhase_ = false;
}

void PeerTrust::allowPunchFrom(const platform::Ipv4Endpoint &ep)
{
    std::lock_guard<std::mutex> lock(mutex_);
    punchFrom_.add(ep);
}

void PeerTrust::addLanSubnet(std::uint32_t address, std::uint32_t mask)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Unlike the endpoint lists, a full subnet table keeps its first 16 entries and ignores later
    // ones.
    if (lanCount_ < kMax) {
        // Stored already masked, so punchAllowed has to mask only the sender's address.
        lanNets_[lanCount_] = address & mask;
        lanMasks_[lanCount_++] = mask;
    }
}

void PeerTrust::setLanPhase(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    lanPhase_ = on;
}

bool PeerTrust::punchAllowed(const platform::Ipv4Endpoint &from)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (punchFrom_.has(from))
        return true;
    // Subnets count only during the LAN phase; listed endpoints pass at any time.
    if (!lanPhase_)
        return false;
    for (int i = 0; i < lanCount_; ++i) {
        // Only the bits under the mask are compared; the port plays no part.
        if ((from.address & lanMasks_[i]) == lanNets_[i])
            return true;
    }
    return false;
}

void PeerTrust::notePunched(const platform::Ipv4Endpoint &ep)
{
    std::lock_guard<std::mutex> lock(mutex_);
    punchedTo_.add(ep);
}

bool PeerTrust::punched(const platform::Ipv4Endpoint &from)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return punchedTo_.has(from);
}

void PeerTrust::allowRelay(const platform::Ipv4Endpoint &ep)
{
    std::lock_guard<std::mutex> lock(mutex_);
    relays_.add(ep);
}

bool PeerTrust::relayAllowed(const platform::Ipv4Endpoint &from)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return relays_.has(from);
}

} // namespace tessline
