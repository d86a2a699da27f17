/*
 * Reads the emulator's text configuration into a list of DeviceConfig entries and turns bad input
 * into one message. loadConfigFile fetches the text, parseConfig splits it into sections and
 * lines, and applyKey checks and stores one key at a time with the help of small converters. What
 * concerns a whole device (a user, a did for p2p, the server string) is settled after the last
 * line, so the [p2p] section may stand before or after the devices. Reading stops at the first
 * problem, and the list then still holds the devices read so far, so the return value has to be
 * checked first.
 */
#include "emulator/config.h"

#include "session/device_messages.h"
#include "session/p2p_servers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace emulator {

namespace {

// Narrows the half-open range [a, b) from both ends; a string of blanks ends with a == b and gives
// an empty result. The casts are needed because isspace is undefined for negative values, which
// bytes above 127 are where char is signed.
std::string trim(const std::string &s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

// Takes the whole string or nothing, so "15x" fails. Base 0 lets strtol read 0x10 as 16 and 010 as
// 8: a leading zero changes the value. *out is written on success alone, which is why applyKey can
// pass a config field straight in.
bool toInt(const std::string &s, long lo, long hi, int *out)
{
    if (s.empty())
        return false;
    char *end = nullptr;
    // strtol reports overflow through errno but does not reset it, so an old error would make a
    // good number fail.
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || v < lo || v > hi)
        return false;
    *out = static_cast<int>(v);
    return true;
}

// Blanks are dropped first, so "01 0a" and "010a" give the same two bytes. An odd number of digits
// fails before out is touched; a wrong digit fails later and leaves the bytes before it in out.
bool parseHex(const std::string &s, std::vector<std::uint8_t> *out)
{
    std::string h;
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c)))
            h += c;
    if (h.size() % 2 != 0)
        return false;
    out->clear();
    for (std::size_t i = 0; i < h.size(); i += 2) {
        int v;
        // Both characters are checked before stoi sees them, because stoi would accept a sign and
        // throws on text without digits.
        if (!std::isxdigit(static_cast<unsigned char>(h[i])) || !std::isxdigit(static_cast<unsigned char>(h[i + 1])))
            return false;
        v = std::stoi(h.substr(i, 2), nullptr, 16);
        out->push_back(static_cast<std::uint8_t>(v));
    }
    return true;
}

// "str:TEXT" (NUL added), "u8:N", "i16:N", "i32:N", "hex:..." to bytes.
bool parseTyped(const std::string &value, std::vector<std::uint8_t> *out)
{
    const auto colon = value.find(':');
    if (colon == std::string::npos)
        return false;
    // The split is at the first colon, so further colons belong to the value: "str:a:b" gives the
    // bytes of a:b and the closing NUL.
    const std::string kind = value.substr(0, colon), rest = value.substr(colon + 1);
    out->clear();
    if (kind == "str") {
        out->assign(rest.begin(), rest.end());
        out->push_back(0);
        return true;
    }
    if (kind == "hex")
        return parseHex(rest, out);
    int v;
    int width = kind == "u8" ? 1 : kind == "i16" ? 2 : kind == "i32" ? 4 : 0;
    // The range runs from the lowest signed to the highest unsigned value of the width, except for
    // u8, which takes no negatives. So i16:-2 and i16:65534 are both accepted and give the same
    // two bytes, FE FF. The lower i32 limit is written as a subtraction because 2147483648 itself
    // does not fit a 32-bit long.
    const long lo = width == 1 ? 0 : width == 2 ? -32768 : -2147483647L - 1;
    const long hi = width == 1 ? 255 : width == 2 ? 65535 : 4294967295L;
    if (width == 0 || !toInt(rest, lo, hi, &v))
        return false;
    // Lowest byte first: i16:258 is 0x0102 and gives 02 01. The shift works on an unsigned copy,
    // so negative numbers come out in two's complement.
    for (int i = 0; i < width; ++i)
        out->push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return true;
}

// Checks one value and stores it in d; on failure *why holds the reason, to which parseConfig adds
// the line number. When a key is repeated the last value wins, while user and field lines add up.
bool applyKey(DeviceConfig &d, const std::string &key, const std::string &value, std::string *why)
{
    auto bad = [&](const char *what) {
        *why = what;
        return false;
    };
    int v = 0;
    if (key == "family") {
        if (value != "rq" && value != "p2p")
            return bad("family must be rq or p2p");
        d.family = value;
    } else if (key == "did") {
        if (value.size() > 63)
            return bad("did longer than 63 characters");
        d.did = value;
    } else if (key == "p2p_key") {
        if (value.size() > 255 || value.find(':') == std::string::npos)
            return bad("p2p_key must be TEXT:KEY, at most 255 characters");
        d.p2pKey = value;
    } else if (key == "p2p_internet") {
        if (!toInt(value, 0, 1, &v))
            return bad("p2p_internet must be 0 or 1");
        d.p2pInternet = v == 1;
    } else if (key == "address") {
        if (value.empty() || value.size() > 31)
            return bad("address must have 1 to 31 characters");
        d.address = value;
    } else if (key == "port") {
        if (!toInt(value, 0, 65535, &v))
            return bad("port must be 0..65535");
        d.port = static_cast<std::uint16_t>(v);
    } else if (key == "user") {
        // name:password:role
        const auto a = value.find(':'), b = value.rfind(':');
        // The name ends at the first colon and the role begins after the last one, so a password
        // may contain colons: a:b:c:1 is user a with password b:c and role 1. With one colon alone
        // both searches meet and the line fails.
        if (a == std::string::npos || b == a)
            return bad("user must be name:password:role");
        using U = TQ_DeviceUserLayout;
        UserConfig u{value.substr(0, a), value.substr(a + 1, b - a - 1), U::RoleAdmin};
        if (u.name.empty() || u.name.size() > 31 || u.password.size() > 31 ||
            !toInt(value.substr(b + 1), U::RoleAdmin, U::RoleGuest, &v))
            return bad("user must be name:password:role with names and passwords up to 31 characters, role 1..3");
        u.role = v;
        if (d.users.size() >= TQ_UserListLayout::kMaxUsers)
            return bad("a device holds at most 8 users");
        d.users.push_back(u);
    } else if (key == "series") {
        if (value.size() != 1 || !std::strchr("LBMHX", value[0]))
            return bad("series must be one of L B M H X");
        d.series = value[0];
    } else if (key == "device_type") {
        if (!toInt(value, 0, 1, &d.deviceType))
            return bad("device_type must be 0 or 1");
    } else if (key == "channels") {
        if (!toInt(value, 1, 64, &d.channels))
            return bad("channels must be 1..64");
    } else if (key == "video_codec") {
        if (value == "h264" || value == "2")
            d.videoCodec = 2;
        else if (value == "jpeg" || value == "1")
            d.videoCodec = 1;
        else
            return bad("video_codec must be h264 or jpeg");
    } else if (key == "resolution") {
        if (!toInt(value, 0, 7, &d.resolution))
            return bad("resolution must be 0..7");
    } else if (key == "fps") {
        if (!toInt(value, 1, 60, &d.fps))
            return bad("fps must be 1..60");
    } else if (key == "key_interval") {
        if (!toInt(value, 1, 600, &d.keyInterval))
            return bad("key_interval must be 1..600");
    } else if (key == "audio_codec") {
        // The numbers 1 to 255 lie inside the range given to toInt, so the second test has to turn
        // them away.
        if (!toInt(value, 0, 259, &d.audioCodec) || (d.audioCodec != 0 && d.audioCodec < 256))
            return bad("audio_codec must be 0 or 256..259");
    } else if (key == "audio_rate") {
        if (!toInt(value, 8000, 16000, &d.audioRate) || (d.audioRate != 8000 && d.audioRate != 16000))
            return bad("audio_rate must be 8000 or 16000");
    } else if (key == "max_sessions") {
        if (!toInt(value, 1, 64, &d.maxSessions))
            return bad("max_sessions must be 1..64");
    } else if (key == "link_loss_ms") {
        if (!toInt(value, 50, 600000, &d.linkLossMs))
            return bad("link_loss_ms must be 50..600000");
    } else if (key == "hostile") {
        if (!parseHostileMode(value, &d.hostile)) {
            *why = "hostile must be one of: " + hostileModeNames();
            return false;
        }
    } else if (key == "trickle_ms") {
        if (!toInt(value, 1, 60000, &d.trickleMs))
            return bad("trickle_ms must be 1..60000");
    } else if (key == "reboot_ms") {
        if (!toInt(value, 0, 600000, &d.rebootMs))
            return bad("reboot_ms must be 0..600000");
    } else if (key == "mail_test_ms") {
        if (!toInt(value, 0, 600000, &d.mailTestMs))
            return bad("mail_test_ms must be 0..600000");
    } else if (key == "manage_users") {
        if (!toInt(value, 0, 1, &v))
            return bad("manage_users must be 0 or 1");
        d.manageUsers = v != 0;
    } else if (key.rfind("record.", 0) == 0) {
        int type;
        std::vector<std::uint8_t> bytes;
        // The digits after the 7 characters of "record." are the type, and the value must start
        // with "hex:". An empty byte list passes. A later line for the same type replaces the
        // earlier one.
        if (!toInt(key.substr(7), 1, 100000, &type) || value.rfind("hex:", 0) != 0 ||
            !parseHex(value.substr(4), &bytes))
            return bad("record.TYPE takes hex:BYTES");
        d.records[type] = bytes;
    } else if (key.rfind("field.", 0) == 0) {
        const std::string rest = key.substr(6);
        const auto dot = rest.find('.');
        int type, offset;
        std::vector<std::uint8_t> bytes;
        if (dot == std::string::npos || !toInt(rest.substr(0, dot), 1, 100000, &type) ||
            !toInt(rest.substr(dot + 1), 0, 100000, &offset) || !parseTyped(value, &bytes))
            return bad("field.TYPE.OFFSET takes str:, u8:, i16:, i32: or hex:");
        // field.12.4 = i16:258 is kept as type 12, offset 4, bytes 02 01. Entries stay in the
        // order of the text, duplicates included.
        d.fields.push_back({{type, offset}, bytes});
    } else {
        return bad("unknown key");
    }
    return true;
}

} // namespace

bool parseConfig(const std::string &text, std::vector<DeviceConfig> *out, std::string *error)
{
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Points into *out, whose elements may move when it grows; it is therefore set anew right
    // after each emplace_back and is null outside a device section.
    DeviceConfig *cur = nullptr;
    bool inP2P = false, sawP2P = false;
    std::string servers = session::kCameraInit;
    out->clear();
    auto fail = [&](const std::string &what) {
        if (error)
            *error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // The cut comes before anything else is looked at, so a # ends the line even inside a
        // password or a str: value.
        const auto hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        line = trim(line);
        if (line.empty())
            continue;
        if (line == "[p2p]") {
            if (sawP2P)
                return fail("a second [p2p] section");
            inP2P = sawP2P = true;
            cur = nullptr;
            continue;
        }
        if (line.front() == '[') {
            // The test covers the first seven characters and the last one, so [device] without a
            // name passes too.
            if (line.back() != ']' || line.rfind("[device", 0) != 0)
                return fail("expected [device NAME] or [p2p]");
            inP2P = false;
            out->emplace_back();
            cur = &out->back();
            // Takes what lies between "[device" and "]": for "[device front]", 14 characters long,
            // substr(7, 6) gives " front", trimmed to front. An unnamed second device becomes
            // camera2, as the new entry is already counted.
            const std::string name = trim(line.substr(7, line.size() - 8));
            cur->name = name.empty() ? "camera" + std::to_string(out->size()) : name;
            continue;
        }
        // Split at the first equals sign, so the value may hold more of them.
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            return fail("expected key = value");
        if (inP2P) {
            if (trim(line.substr(0, eq)) != "servers")
                return fail("[p2p] takes only servers");
            servers = trim(line.substr(eq + 1));
            if (!validP2PServers(servers))
                return fail("servers must be an even number of letters A to P, at most 256");
            continue;
        }
        if (!cur)
            return fail("key outside a [device] section");
        std::string why;
        if (!applyKey(*cur, trim(line.substr(0, eq)), trim(line.substr(eq + 1)), &why))
            return fail(why);
    }
    // These errors name the device instead of a line, because no single line is at fault.
    for (auto &d : *out) {
        if (d.users.empty()) {
            if (error)
                *error = "device " + d.name + ": needs at least one user";
            return false;
        }
        if (d.family == "p2p" && d.did.empty()) {
            if (error)
                *error = "device " + d.name + ": a p2p device needs a did";
            return false;
        }
        // Each device gets its own copy of the one server string; without a servers line that is
        // session::kCameraInit.
        d.p2pServers = servers;
    }
    if (out->empty())
        return fail("no [device] section");
    return true;
}

// The file is read whole before parsing, so a file that cannot be opened leaves out untouched.
bool loadConfigFile(const std::string &path, std::vector<DeviceConfig> *out, std::string *error)
{
    std::ifstream f(path);
    if (!f) {
        if (error)
            *error = "cannot read " + path;
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return parseConfig(ss.str(), out, error);
}

// Allows the letters A to P, sixteen values, in pairs. An empty text meets the rule as well.
bool validP2PServers(const std::string &text)
{
    return text.size() % 2 == 0 && text.size() <= 256 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'P'; });
}

// Both pointers are written without a check, so neither may be null.
void resolutionSize(int index, int *width, int *height)
{
    const TQ_Resolution::Size s = TQ_Resolution::sizeOf(index);
    *width = s.width;
    *height = s.height;
}

} // namespace emulator
