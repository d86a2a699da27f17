/*
 * Builds the adapter list in two passes: the system's interface addresses first, then the routing
 * table, joined to them by interface name. The route parser works on text alone and keeps no
 * state, so it can be run on any table in that format. A routing table that cannot be read costs
 * only the gateways, which stay 0; the adapters are still returned.
 */
#include "platform/adapter.h"

#include <arpa/inet.h>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sstream>

namespace platform {

std::vector<DefaultRoute> parseDefaultRoutes(const std::string &routeTable)
{
    std::vector<DefaultRoute> routes;
    std::istringstream in(routeTable);
    std::string line;
    std::getline(in, line); // column titles
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string iface, dest, gw, flags, refcnt, use, metric, mask;
        if (!(fields >> iface >> dest >> gw >> flags >> refcnt >> use >> metric >> mask))
            continue;
        try {
            // The kernel prints each address as the raw 32-bit value, so reading it
            // back as a number restores the network-order word.
            const auto d = static_cast<std::uint32_t>(std::stoul(dest, nullptr, 16));
            const auto g = static_cast<std::uint32_t>(std::stoul(gw, nullptr, 16));
            const auto f = std::stoul(flags, nullptr, 16);
            const auto m = static_cast<std::uint32_t>(std::stoul(mask, nullptr, 16));
            if (d != 0 || m != 0 || !(f & RTF_UP) || !(f & RTF_GATEWAY) || g == 0)
                continue;
            routes.push_back(DefaultRoute{iface, g, static_cast<std::uint32_t>(std::stoul(metric))});
        } catch (const std::exception &) {
            // std::stoul throws on text that is no number or is out of range; only that line is
            // lost.
            continue;
        }
    }
    return routes;
}

std::vector<NetAdapter> listNetAdapters()
{
    std::vector<NetAdapter> adapters;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return adapters;
    for (ifaddrs *it = list; it; it = it->ifa_next) {
        // getifaddrs gives one entry per address, and ifa_addr may be null, so that is tested
        // before the family is read.
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET || !(it->ifa_flags & IFF_UP))
            continue;
        bool seen = false;
        for (const NetAdapter &a : adapters)
            seen = seen || a.name == it->ifa_name;
        if (seen)
            continue; // only the first address of each interface
        NetAdapter a;
        a.name = it->ifa_name;
        a.address = reinterpret_cast<const sockaddr_in *>(it->ifa_addr)->sin_addr.s_addr;
        if (it->ifa_netmask)
            a.mask = reinterpret_cast<const sockaddr_in *>(it->ifa_netmask)->sin_addr.s_addr;
        a.description = a.name;
        adapters.push_back(a);
    }
    freeifaddrs(list);

    // The calling thread's namespace, which may differ from the process's.
    std::ifstream routeFile("/proc/thread-self/net/route");
    if (!routeFile)
        routeFile.open("/proc/net/route");
    std::stringstream text;
    text << routeFile.rdbuf();
    const std::vector<DefaultRoute> routes = parseDefaultRoutes(text.str());
    for (NetAdapter &a : adapters) {
        // The preferred route (lowest metric) through the interface names its gateway.
        const DefaultRoute *best = nullptr;
        for (const DefaultRoute &r : routes) {
            // The strict comparison keeps the route listed first when metrics are equal; of 600
            // and 100, 100 wins.
            if (r.interfaceName == a.name && (!best || r.metric < best->metric))
                best = &r;
        }
        if (best)
            a.gateway = best->gateway;
    }
    return adapters;
}

} // namespace platform
