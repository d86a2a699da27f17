// IPv4 network adapters of this host, with the gateway of each one's default route.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct NetAdapter {
    std::string name;          // interface name
    std::string description;   // shown to users; the interface name
    std::uint32_t address = 0; // first IPv4 address, network order
    std::uint32_t mask = 0;
    std::uint32_t gateway = 0; // default route's gateway through it; 0 without one
};

// Interfaces that are up and carry an IPv4 address, in the system's order, the first
// address of each. Empty when the system cannot be asked.
std::vector<NetAdapter> listNetAdapters();

struct DefaultRoute {
    std::string interfaceName;
    std::uint32_t gateway = 0; // network order
    std::uint32_t metric = 0;
};

// Reads the default routes with a gateway from the text of the kernel's IPv4 routing
// table (the format of /proc/net/route), in the order listed.
std::vector<DefaultRoute> parseDefaultRoutes(const std::string &routeTable);

} // namespace platform
