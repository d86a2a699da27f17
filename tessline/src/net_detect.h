// Network detection, the server addresses a call works with, local port choice
// and the query of a DID by name.
#pragma once

#include "library_state.h"

#include "tessline/tessline_api.h"

#include "platform/udp.h"

#include <cstdint>

namespace tessline {

// The next port of the range set by Tessline_SetP2PPortRange; 0 without a range.
std::uint16_t QRVN_NextLocalPort();
int setPortRange(std::uint16_t portFrom, std::uint16_t portTo);

// A UDP socket that allows broadcast, bound to a fixed port, else a port of the
// range, else a random one (1000 tries). The socket, or -18.
int bindLocalSocket(std::uint16_t fixedPort);

// The first IPv4 address of a name. False leaves *address as it was.
bool QRVN___ResolveHostName(const char *name, std::uint32_t *address);
// How often the resolver was asked since the process started (for tests).
int resolveCount();

// Greets the servers of serverString and reads back how they see this host:
// 0 or -18. The three server addresses come back in servers.
int QRVN__DoNetWorkDetect(st_Tessline_NetInfo *info, std::uint16_t udpPort, const char *serverString,
                          platform::Ipv4Endpoint servers[kServerCount]);

// Runs detection with the library's server string when it never ran or is a day
// old. 0, or the detection's failure. intoGlobal: a listen's detection fills the
// library's record, a connect's one of its own.
int detectWhenDue(std::uint16_t udpPort, bool intoGlobal);

// The three server addresses for a call that brings its own server string: the
// library's own for the string of Tessline_Initialize, else cached or resolved.
void serverAddressesFor(const char *serverString, platform::Ipv4Endpoint out[kServerCount]);
void clearServerCache();

int QRVN_QueryDID(const char *name, char *didOut, int size);

// Whether a server address is one of the three (any port).
bool fromServer(const platform::Ipv4Endpoint servers[kServerCount], const platform::Ipv4Endpoint &from);

} // namespace tessline
