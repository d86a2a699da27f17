/*
 * Builds device descriptions from a text file in which a line holds blank-separated key=value
 * words and describes one device or, with count, a numbered series. The words fill a fresh Device,
 * then the line is expanded: each copy gets its number put into text fields and added to its MAC.
 * Reading stops at the first error with a message, and devices from earlier lines stay in the
 * caller's vector, which is appended to and never cleared.
 */
#include "cases.h"

#include "lanscout/wire/search_blocks.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace responder {

namespace {

// Lines are split at blanks before this runs, so a space in a value has to be written as %20. The
// output is not decoded again: %2541 becomes %41. A '%' without two characters after it stays as
// it is.
std::string decode(const std::string &s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// With n = 3, cam{n+10} becomes cam13 and cam{n} becomes cam3. The search goes on behind the
// inserted number, and an unclosed brace leaves the rest untouched.
std::string replaceIndex(std::string s, int n)
{
    // "{n}" or "{n+K}"
    for (std::size_t p = s.find("{n"); p != std::string::npos; p = s.find("{n", p)) {
        const std::size_t close = s.find('}', p);
        if (close == std::string::npos)
            break;
        int offset = 0;
        if (s[p + 2] == '+')
            offset = std::atoi(s.substr(p + 3, close - p - 3).c_str());
        const std::string value = std::to_string(n + offset);
        s.replace(p, close - p + 1, value);
        p += value.size();
    }
    return s;
}

bool parseHex(const std::string &s, std::vector<std::uint8_t> *out)
{
    // Digits come in pairs, so an odd length is refused; an empty string is accepted and adds
    // nothing.
    if (s.size() % 2)
        return false;
    for (std::size_t i = 0; i < s.size(); i += 2)
        out->push_back(static_cast<std::uint8_t>(std::strtoul(s.substr(i, 2).c_str(), nullptr, 16)));
    return true;
}

unsigned long number(const std::string &s)
{
    // Base 0 lets the prefix choose: 80 and 0x50 are equal, but 010 is 8. Text that does not start
    // with a number gives 0.
    return std::strtoul(s.c_str(), nullptr, 0);
}

} // namespace

bool loadCases(const std::string &path, std::vector<Device> *devices, std::string *error)
{
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#')
            continue;
        Device d;
        int count = 1;
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            const std::size_t eq = word.find('=');
            if (eq == std::string::npos) {
                *error = "line " + std::to_string(lineNo) + ": no '=' in " + word;
                return false;
            }
            // Only the first '=' splits the word, so a value may contain more of them, and escapes
            // are decoded in the value alone.
            const std::string key = word.substr(0, eq);
            const std::string value = decode(word.substr(eq + 1));
            if (key == "proto") {
                // Values other than the four named ones, misspelled ones included, select L.
                d.proto = value == "X"     ? Proto::X
                          : value == "P2P" ? Proto::P2P
                          : value == "B"   ? Proto::B
                          : value == "M"   ? Proto::M
                                           : Proto::L;
            } else if (key == "count") {
                // A count of 0 makes the line yield no device.
                count = static_cast<int>(number(value));
            } else if (key == "ip") {
                d.ip = value;
            } else if (key == "mask") {
                d.mask = value;
            } else if (key == "gateway") {
                d.gateway = value;
            } else if (key == "dns1") {
                d.dns1 = value;
            } else if (key == "dns2") {
                d.dns2 = value;
            } else if (key == "mac") {
                // The %x conversion stores an unsigned int, so the octets are read wide and
                // narrowed afterwards.
                unsigned b[6] = {};
                if (std::sscanf(value.c_str(), "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) != 6) {
                    *error = "line " + std::to_string(lineNo) + ": bad mac";
                    return false;
                }
                for (int i = 0; i < 6; ++i)
                    d.mac[i] = static_cast<std::uint8_t>(b[i]);
            } else if (key == "port") {
                d.httpPort = static_cast<std::uint16_t>(number(value));
            } else if (key == "id") {
                d.id = value;
            } else if (key == "name") {
                d.name = value;
            } else if (key == "sw") {
                d.softwareVersion = value;
            } else if (key == "web") {
                d.webVersion = value;
            } else if (key == "user") {
                d.user = value;
            } else if (key == "password") {
                d.password = value;
            } else if (key == "dhcp") {
                d.dhcp = static_cast<std::uint8_t>(number(value));
            } else if (key == "flags") {
                unsigned a = 0, b = 0;
                // Both parts are hexadecimal even without a prefix: 1a,2 gives 0x1a and 2, and a
                // missing part stays 0.
                std::sscanf(value.c_str(), "%x,%x", &a, &b);
                d.flags[0] = static_cast<std::uint8_t>(a);
                d.flags[1] = static_cast<std::uint8_t>(b);
            } else if (key == "ports") {
                std::istringstream ps(value);
                std::string p;
                while (std::getline(ps, p, ','))
                    d.ports.push_back(static_cast<std::uint16_t>(number(p)));
            } else if (key == "reply") {
                // The value broadcast sets the flag and leaves the path at Unicast; group and both
                // choose a path with the flag off.
                d.broadcastReply = value == "broadcast";
                d.replyPath = value == "group"  ? ReplyPath::Group
                              : value == "both" ? ReplyPath::Both
                                                : ReplyPath::Unicast;
            } else if (key == "deviceId") {
                d.deviceId = value;
            } else if (key == "ddnsDomain") {
                d.ddnsDomain = value;
            } else if (key == "netconf" || key == "httpport") {
                (key == "netconf" ? d.netconfStatus : d.httpportStatus) =
                    value == "none" ? kNoAnswer : static_cast<int>(number(value));
            } else if (key == "netconf_delay" || key == "httpport_delay") {
                (key == "netconf_delay" ? d.netconfDelayMs : d.httpportDelayMs) = static_cast<int>(number(value));
            } else if (key == "token") {
                d.token = value;
            } else if (key == "no_device_id") {
                // The key is negative and the field positive: no_device_id=1 turns the id off.
                d.withDeviceId = number(value) == 0;
            } else if (key == "no_mac") {
                d.withMac = number(value) == 0;
            } else if (key == "cseq") {
                d.cseq = value;
            } else if (key == "repeat") {
                d.repeat = static_cast<int>(number(value));
            } else if (key == "raw") {
                // Tells an empty raw value from a line without the key.
                d.hasRaw = true;
                if (!parseHex(value, &d.raw)) {
                    *error = "line " + std::to_string(lineNo) + ": bad raw hex";
                    return false;
                }
            } else if (key == "len") {
                d.length = static_cast<int>(number(value));
            } else if (key == "fill") {
                d.fill = static_cast<std::uint8_t>(number(value));
            } else if (key == "answer") {
                // Kept apart from the code, so that answer=0 still counts as an answer. The keys
                // answer_len and answers do not set it.
                d.answers = true;
                d.answerCode = static_cast<std::uint32_t>(number(value));
            } else if (key == "answer_len") {
                d.answerLength = static_cast<int>(number(value));
            } else if (key == "answers") {
                d.answerCount = static_cast<int>(number(value));
            } else if (key == "src") {
                d.source = value;
            } else {
                *error = "line " + std::to_string(lineNo) + ": unknown key " + key;
                return false;
            }
        }
        // Filled in after all words are read, so proto and ports may come in either order.
        if (d.proto == Proto::P2P && d.ports.empty())
            d.ports = {lanscout::wire::kLPort, lanscout::wire::kP2PAltPort, lanscout::wire::kP2PMulticastPort};
        // Numbers start at 1, and a line without count also has its {n} replaced, by 1. Fields not
        // listed below, such as mask and gateway, keep their text as written.
        for (int n = 1; n <= count; ++n) {
            Device e = d;
            for (std::string *s : {&e.ip, &e.id, &e.name, &e.softwareVersion, &e.webVersion, &e.user, &e.password,
                                   &e.source, &e.deviceId})
                *s = replaceIndex(*s, n);
            std::uint64_t m = 0;
            for (int i = 0; i < 6; ++i)
                m = m << 8 | e.mac[i];
            // The six bytes form one big-endian number so that the addition carries: a MAC ending
            // in 00:ff ends in 01:00 for n = 2. The first copy keeps the MAC as given.
            m += static_cast<std::uint64_t>(n - 1);
            for (int i = 5; i >= 0; --i, m >>= 8)
                e.mac[i] = static_cast<std::uint8_t>(m & 0xff);
            devices->push_back(e);
        }
    }
    return true;
}

} // namespace responder
