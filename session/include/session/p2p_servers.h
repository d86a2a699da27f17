// Server data of the peer-to-peer library for its two entries, in the
// library's own encoding: the client's ("VIEW", 84 letters) and a device's
// ("CAMERA", 88 letters). Both name the test server's loopback addresses
// 127.0.0.1 to 127.0.0.3, so no name lookup is made and nothing leaves the
// machine. The client, the emulator and the probe share them.
#pragma once

#include "session/session_types.h"

#include <cstring>

namespace session {

inline constexpr char kViewInit[] =
    "JNBMBILMLKPNODLADBJLLJLLIKIPHONOJBMJJKNPLOJMNKPMJCCEFDPEPGBDPNBBCCOMEEMEOJLCHEPBDKIN";
inline constexpr char kCameraInit[] =
    "JNBMBILMLKPNODLADBJLLJLLIKIPHONOJBMJJKNPLOJMNKPMJCCEFDPEPGBDPKBPDDPBFEMFOILDHFPADLJMAJHB";

// Fills the first two entries of a zeroed table: "VIEW", then "CAMERA".
inline void fillInitEntries(TQ_P2PInitEntry *table)
{
    std::strncpy(table[0].prefix, "VIEW", sizeof(table[0].prefix) - 1);
    std::strncpy(table[0].initString, kViewInit, sizeof(table[0].initString) - 1);
    std::strncpy(table[1].prefix, "CAMERA", sizeof(table[1].prefix) - 1);
    std::strncpy(table[1].initString, kCameraInit, sizeof(table[1].initString) - 1);
}

} // namespace session
