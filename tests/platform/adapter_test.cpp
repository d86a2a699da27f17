// Adapter enumeration: the routing-table reader on fixed texts, and the whole
// enumeration inside a private namespace.
#include "platform/adapter.h"
#include "platform/udp.h"

#include "NetlabRequire.h"
#include "netlab.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

std::string addr(std::uint32_t a)
{
    return ipv4ToText(a);
}

} // namespace

TEST(PlatformRoutes, DefaultRoutesWithAGatewayAreRead)
{
    // An address column holds the four bytes as one little-endian hex word, so it reads backwards:
    // 01004D0A is 0A 4D 00 01, which is 10.77.0.1. In the flags 1 means up and 2 means by a
    // gateway, so a row needs 0003 to count.
    const std::string table = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
                              "eth0\t00000000\t01004D0A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n" // default via 10.77.0.1
                              "eth0\t00004D0A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"   // the subnet itself
                              "eth1\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n" // default without gateway
                              "eth2\t00000000\t01004E0A\t0002\t0\t0\t0\t00000000\t0\t0\t0\n" // not up
                              "eth3\t00000000\t01004F0A\t0003\t0\t0\t300\t00000000\t0\t0\t0\n"
                              "garbage line\n"
                              "eth4\t00000000\tZZ\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::vector<DefaultRoute> routes = parseDefaultRoutes(table);
    // Of the seven rows, the first and the fifth are left, in table order. The short line and the
    // gateway ZZ, which is no hex number, are passed over and do not make the whole read fail.
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(routes[0].interfaceName, "eth0");
    EXPECT_EQ(addr(routes[0].gateway), "10.77.0.1");
    EXPECT_EQ(routes[0].metric, 100u);
    EXPECT_EQ(routes[1].interfaceName, "eth3");
    EXPECT_EQ(addr(routes[1].gateway), "10.79.0.1");
    EXPECT_TRUE(parseDefaultRoutes("").empty());
}

TEST(PlatformAdapters, EachInterfaceShowsItsFirstAddressAndItsDefaultGateway)
{
    REQUIRE_NETLAB();
    netlab::Lab lab;
    const std::string seg = lab.addSegment("s"), ns = lab.addNamespace("h");
    ASSERT_FALSE(seg.empty() || ns.empty());
    ASSERT_TRUE(lab.attach(ns, seg, "eth0", "10.77.0.2/24", "10.77.0.1", 100));
    ASSERT_TRUE(lab.ip(ns, "addr add 10.77.0.3/24 dev eth0"));
    // Metric 300 loses to the 100 given to attach above, since the lower metric is preferred.
    ASSERT_TRUE(lab.ip(ns, "route add default via 10.77.0.254 dev eth0 metric 300"));
    ASSERT_TRUE(lab.attach(ns, seg, "eth1", "10.78.0.2/16"));
    ASSERT_TRUE(lab.ip(ns, "link add eth2 type veth peer name eth2p"));
    ASSERT_TRUE(lab.ip(ns, "addr add 10.79.0.2/24 dev eth2")); // stays down

    std::vector<NetAdapter> adapters;
    {
        netlab::Enter inside(ns);
        ASSERT_TRUE(inside.ok());
        adapters = listNetAdapters();
    }
    // Three are lo, eth0 and eth1: eth2 has an address but was never brought up, so it is not
    // listed.
    ASSERT_EQ(adapters.size(), 3u);
    EXPECT_EQ(adapters[0].name, "lo");
    EXPECT_EQ(addr(adapters[0].address), "127.0.0.1");
    EXPECT_EQ(adapters[0].gateway, 0u);
    EXPECT_EQ(adapters[1].name, "eth0");
    EXPECT_EQ(adapters[1].description, "eth0");
    EXPECT_EQ(addr(adapters[1].address), "10.77.0.2");
    EXPECT_EQ(addr(adapters[1].mask), "255.255.255.0");
    EXPECT_EQ(addr(adapters[1].gateway), "10.77.0.1"); // the preferred of its two routes
    EXPECT_EQ(adapters[2].name, "eth1");
    EXPECT_EQ(addr(adapters[2].mask), "255.255.0.0");
    // eth1 was attached without a gateway, and 0 stands for none.
    EXPECT_EQ(adapters[2].gateway, 0u);
}
