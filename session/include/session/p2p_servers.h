// Server data of the peer-to-peer library for its two entries, in the
// library's own encoding: the client's ("VIEW", 84 letters) and a device's
// ("CAMERA", 88 letters). Both name the test server's loopback addresses
// 127.0.0.1 to 127.0.0.3, so no name lookup is made and nothing leaves the
// machine. The client, the emulator and the probe share them.
#pragma once

namespace session {

inline constexpr char kViewInit[] =
    "JNBMBILMLKPNODLADBJLLJLLIKIPHONOJBMJJKNPLOJMNKPMJCCEFDPEPGBDPNBBCCOMEEMEOJLCHEPBDKIN";
inline constexpr char kCameraInit[] =
    "JNBMBILMLKPNODLADBJLLJLLIKIPHONOJBMJJKNPLOJMNKPMJCCEFDPEPGBDPKBPDDPBFEMFOILDHFPADLJMAJHB";

} // namespace session
