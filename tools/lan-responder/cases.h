// The table of devices a responder plays, read from a text file: one case a line,
// `key=value` words, values percent-decoded ("Front%20door").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace responder {

enum class Proto { L, X, P2P, B, M };

// Where an M device sends its replies and answers.
enum class ReplyPath { Unicast, Group, Both };

// How an M device answers one kind of command: a status code, or -1 for silence.
constexpr int kNoAnswer = -1;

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
    // M only.
    std::string deviceId, ddnsDomain;
    ReplyPath replyPath = ReplyPath::Unicast;
    int netconfStatus = 200, httpportStatus = 200; // or kNoAnswer
    // How long it works on each command before it answers (ms); it answers in order.
    int netconfDelayMs = 0, httpportDelayMs = 0;
    std::string token; // expects this instead of the real tokens
    bool withDeviceId = true, withMac = true;
    std::string cseq; // the reply's CSeq instead of the request's ("none": no line)
};

// Reads the file; count=N expands a line into N devices: "{n}" (or "{n+K}") in a
// text becomes 1..N (plus K) and the MAC is raised by n-1. False with a message.
// B devices take their addresses and versions (sw, web) as dotted texts and answer
// settings changes with `answer`'s low byte; M devices take deviceId, ddnsDomain,
// reply=unicast|group|both, netconf= and httpport= (a status or "none"),
// netconf_delay= and httpport_delay= (ms), token=, no_device_id=1, no_mac=1 and cseq=.
bool loadCases(const std::string &path, std::vector<Device> *devices, std::string *error);

} // namespace responder
