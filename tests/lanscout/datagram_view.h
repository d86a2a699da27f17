#pragma once

#include "lanscout/wire/datagram.h"

#include <cstdint>
#include <vector>

// A datagram over bytes the caller keeps alive.
inline lanscout::wire::Datagram view(const std::vector<std::uint8_t> &p)
{
    return lanscout::wire::Datagram{p.data(), static_cast<int>(p.size())};
}
