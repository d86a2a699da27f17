// The table of devices a responder plays, read from a text file: one case a line,
// `key=value` words, values percent-decoded ("Front%20door").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace responder {

enum class Proto { L, X, P2P };

struct Device {
    Proto proto = Proto::L;
    std::string ip = "10.77.0.50", mask = "255.255.255.0", gateway = "10.77.0.1";
    std::string dns1 = "10.77.0.1", dns2 = "8.8.4.4";
    std::uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    std::uint16_t httpPort = 80;
    std::string id, name, softwareVersion, webVersion, user, password;
    std::uint8_t dhcp = 0;
    std::uint8_t flags[2] = {0, 0};
    std::vector<std::uint16_t> ports; // P2P: the ports it answers on
    bool broadcastReply = false;
    int repeat = 1;      // copies of each reply
    bool hasRaw = false; // reply with these bytes instead of a built packet
    std::vector<std::uint8_t> raw;
    int length = -1;       // cut or pad the reply to this length
    std::uint8_t fill = 0; // padding byte
    bool answers = false;  // answers settings changes
    std::uint32_t answerCode = 0;
    int answerLength = -1;
    int answerCount = 1;
    std::string source; // local source address for its replies
};

// Reads the file; count=N expands a line into N devices: "{n}" (or "{n+K}") in a
// text becomes 1..N (plus K) and the MAC is raised by n-1. False with a message.
bool loadCases(const std::string &path, std::vector<Device> *devices, std::string *error);

} // namespace responder
