/*
 * Runs a set of emulated devices and steers them with one-line text commands. Starting builds one
 * device per configuration around a shared source, and either all of them run or none do. Each
 * command line is split into words, its second word is resolved to a running device, and the rest
 * are checked and turned into calls on that device or its records. The answer is text: a success
 * ends in an ok line, a rejected command gives a line beginning with "error:", and a blank line
 * gives nothing.
 */
#include "emulator/emulator.h"

#include <sstream>

namespace emulator {

namespace {

// Returned unchanged by the help command. Nothing ties it to the branches in control(), so a
// command added or altered there has to be edited here too.
const char *kHelp = "devices                       list devices, ports and sessions\n"
                    "online DEV | offline DEV      listen again / stop listening and close sessions\n"
                    "drop DEV                      links go silent (clients see link loss)\n"
                    "close DEV                     end sessions (clients see a disconnect)\n"
                    "login DEV accept|bad|full|busy|any   (any: an impostor that skips the proof)\n"
                    "delay DEV MS                  delay every reply\n"
                    "refuse DEV TYPE|none          leave a request type unanswered\n"
                    "fail DEV TYPE|none            answer every set of a type with a failure\n"
                    "clock DEV SECONDS             the device clock runs this far from the host's\n"
                    "reboot-time DEV MS            how long a reboot keeps the device offline\n"
                    "malformed DEV short|oversize|wrong-type|truncated|garbage|bad-auth|bad-stream|bad-inner\n"
                    "event DEV TYPE [HEX]          send an event\n"
                    "status DEV STATUS [VALUE]     send a forged status message (clients drop it)\n"
                    "hostile DEV MODE [MS]         none|huge_jpeg|garbage_video|ts_wrap|status_spoof|slow_loris\n"
                    "                              (slow_loris: MS pause after each byte, default 250)\n"
                    "message DEV TYPE [HEX]        send any device message\n"
                    "dump DEV TYPE                 print a record (secrets masked)\n"
                    "commands DEV                  the request types received so far\n"
                    "talk DEV                      talk audio received\n"
                    "mailtest DEV STATE            what the next e-mail test reports (0..4)\n"
                    "manage DEV 0|1                whether the user list lets the user add and delete users\n";

// Turns pairs of hex digits into bytes, so "0aff" gives 0x0a and 0xff. An odd length is refused
// before the output is touched, but a bad pair later on leaves the bytes decoded so far in it. An
// empty string succeeds with no bytes.
bool parseHexArg(const std::string &s, std::vector<std::uint8_t> *out)
{
    if (s.size() % 2)
        return false;
    out->clear();
    for (std::size_t i = 0; i < s.size(); i += 2) {
        unsigned v;
        if (std::sscanf(s.c_str() + i, "%2x", &v) != 1)
            return false;
        out->push_back(static_cast<std::uint8_t>(v));
    }
    return true;
}

// Accepts a number only if it uses up the whole string, so "12ab" fails. The output is overwritten
// even on that failure, so callers must check the result before using it.
bool parseNum(const std::string &s, long *out)
{
    // Without this test an empty string would pass as 0, because strtol would stop at once on the
    // terminator that the last line checks for.
    if (s.empty())
        return false;
    char *end = nullptr;
    *out = std::strtol(s.c_str(), &end, 0);
    return *end == '\0';
}

} // namespace

// Replaces any devices already running. They start in the order given, and the first failure stops
// those started before it, so the list is empty after a false return.
bool Emulator::start(const std::vector<DeviceConfig> &configs, std::string *error)
{
    stop();
    for (const auto &c : configs) {
        auto d = std::make_unique<EmulatedDevice>(c, source_);
        if (!d->start(error)) {
            stop();
            return false;
        }
        // Only a device that has started joins the list; one that failed is still owned by the
        // local pointer and is destroyed on return.
        devices_.push_back(std::move(d));
    }
    return true;
}

// Stops every device before destroying any of them. With an empty list it does nothing, so start()
// can call it unconditionally.
void Emulator::stop()
{
    for (auto &d : devices_)
        d->stop();
    devices_.clear();
}

// Names win over numbers: a device named "1" is found by name before "1" is tried as an index. The
// list keeps ownership, so the pointer must not be used after stop() or another start().
EmulatedDevice *Emulator::find(const std::string &nameOrIndex)
{
    for (auto &d : devices_)
        if (d->config().name == nameOrIndex)
            return d.get();
    long idx;
    // A negative number has to be refused before the cast, which would turn it into a huge index.
    if (parseNum(nameOrIndex, &idx) && idx >= 0)
        return device(static_cast<std::size_t>(idx));
    return nullptr;
}

std::string Emulator::control(const std::string &line)
{
    std::istringstream in(line);
    // Words are split on whitespace with no quoting, so a name containing a space can't be typed
    // as the device argument.
    std::vector<std::string> w;
    for (std::string s; in >> s;)
        w.push_back(s);
    if (w.empty())
        return "";
    const std::string &cmd = w[0];
    if (cmd == "help")
        return kHelp;
    if (cmd == "devices") {
        std::ostringstream out;
        for (std::size_t i = 0; i < devices_.size(); ++i) {
            const auto &d = *devices_[i];
            out << i << " " << d.config().name << " " << d.config().address << ":" << d.port()
                << " sessions=" << d.sessionCount() << " viewers=" << d.videoViewers()
                << (d.online() ? " online" : " offline") << "\n";
        }
        return out.str() + "ok\n";
    }
    // This comes before the command word is checked, so an unknown word on its own is told it
    // needs a device.
    if (w.size() < 2)
        return "error: " + cmd + " needs a device\n";
    EmulatedDevice *d = find(w[1]);
    if (!d)
        return "error: no device " + w[1] + "\n";
    // The conditions below fill these while they are being tested. A wrong word count or a failed
    // parse in a condition moves on down the chain and ends at the bad command reply.
    long n = 0, m = 0;
    std::vector<std::uint8_t> bytes;
    if (cmd == "online" || cmd == "offline") {
        if (!d->setOnline(cmd == "online"))
            return "error: cannot listen on port " + std::to_string(d->port()) + " again\n";
    } else if (cmd == "drop") {
        d->dropLinks();
    } else if (cmd == "close") {
        d->closeSessions();
    } else if (cmd == "login" && w.size() == 3) {
        const std::string &mode = w[2];
        if (mode == "accept")
            d->setLoginMode(LoginMode::Accept);
        else if (mode == "bad")
            d->setLoginMode(LoginMode::BadLogin);
        else if (mode == "full")
            d->setLoginMode(LoginMode::TooManyUsers);
        else if (mode == "busy")
            d->setLoginMode(LoginMode::Busy);
        else if (mode == "any")
            d->setLoginMode(LoginMode::AcceptAnyProof);
        else
            return "error: login takes accept, bad, full, busy or any\n";
    } else if (cmd == "delay" && w.size() == 3 && parseNum(w[2], &n) && n >= 0 && n <= 600000) {
        d->setReplyDelay(static_cast<int>(n));
    } else if (cmd == "refuse" && w.size() == 3) {
        // The word none is passed on as 0, which is why a typed 0 is refused as a type.
        if (w[2] == "none")
            d->refuseReplies(0);
        else if (parseNum(w[2], &n) && n > 0)
            d->refuseReplies(static_cast<int>(n));
        else
            return "error: refuse takes a message type or none\n";
    } else if (cmd == "fail" && w.size() == 3) {
        // Besides the number check, the device itself can turn down a type by returning false from
        // failSets(), which gives the same error.
        if (w[2] == "none")
            d->failSets(0);
        else if (!parseNum(w[2], &n) || n <= 0 || !d->failSets(static_cast<int>(n)))
            return "error: fail takes a set request type or none\n";
    } else if (cmd == "clock" && w.size() == 3 && parseNum(w[2], &n)) {
        d->records().setClockSkew(n);
    } else if (cmd == "reboot-time" && w.size() == 3 && parseNum(w[2], &n) && n >= 0 && n <= 600000) {
        d->setRebootTime(static_cast<int>(n));
    } else if (cmd == "malformed" && w.size() == 3) {
        static const std::pair<const char *, Malformed> kinds[] = {
            {"short", Malformed::Short},          {"oversize", Malformed::Oversize},
            {"wrong-type", Malformed::WrongType}, {"truncated", Malformed::Truncated},
            {"garbage", Malformed::Garbage},      {"bad-auth", Malformed::BadAuth},
            {"bad-stream", Malformed::BadStream}, {"bad-inner", Malformed::BadInner}};
        bool found = false;
        for (const auto &k : kinds)
            if (w[2] == k.first) {
                d->sendMalformed(k.second);
                found = true;
            }
        if (!found)
            return "error: unknown malformed kind\n";
    } else if ((cmd == "event" || cmd == "message") && (w.size() == 3 || w.size() == 4) && parseNum(w[2], &n) &&
               (w.size() == 3 || parseHexArg(w[3], &bytes))) {
        if (cmd == "event")
            d->sendEvent(static_cast<int>(n), bytes);
        else
            d->sendMessage(static_cast<int>(n), bytes);
    } else if (cmd == "status" && (w.size() == 3 || w.size() == 4) && parseNum(w[2], &n) &&
               (w.size() == 3 || parseNum(w[3], &m))) {
        // The record is two 32-bit little-endian numbers, the status and then the value, which
        // stays 0 if omitted. Status 258 (0x0102) is stored as 02 01 00 00, and going through an
        // unsigned type makes -1 come out as ff ff ff ff.
        std::vector<std::uint8_t> rec(8, 0);
        for (int i = 0; i < 4; ++i) {
            rec[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(n) >> (8 * i));
            rec[4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(m) >> (8 * i));
        }
        d->sendMessage(TQ_Msg::Status, rec);
    } else if (cmd == "hostile" && (w.size() == 3 || w.size() == 4)) {
        HostileMode mode;
        if (!parseHostileMode(w[2], &mode))
            return "error: hostile takes one of: " + hostileModeNames() + "\n";
        // A given pause is range-checked for every mode; the 250 ms default applies only when it
        // is left out.
        if (w.size() == 4 && !(parseNum(w[3], &n) && n > 0 && n <= 60000))
            return "error: hostile pause must be 1..60000 ms\n";
        d->setHostile(mode, w.size() == 4 ? static_cast<int>(n) : 250);
    } else if (cmd == "dump" && w.size() == 3 && parseNum(w[2], &n)) {
        const std::string hex = d->records().dumpMasked(static_cast<int>(n));
        // An empty dump is taken to mean there is no such record.
        if (hex.empty())
            return "error: no record " + w[2] + "\n";
        return hex + "\nok\n";
    } else if (cmd == "mailtest" && w.size() == 3 && parseNum(w[2], &n) && n >= 0 && n <= 255) {
        d->setEmailTestState(static_cast<int>(n));
    } else if (cmd == "manage" && w.size() == 3 && (w[2] == "0" || w[2] == "1")) {
        d->records().setManageUsers(w[2] == "1");
    } else if (cmd == "commands") {
        std::ostringstream out;
        for (const auto &c : d->commands())
            out << c.type << " " << c.record.size() << "\n";
        return out.str() + "ok\n";
    } else if (cmd == "talk") {
        // The log is read once into a local, so all four figures describe the same reading.
        const TalkLog t = d->talk();
        std::ostringstream out;
        out << "blocks=" << t.blocks << " bytes=" << t.bytes << " samples=" << t.pcm.size()
            << " last_ts=" << t.lastTimestampMs << "\nok\n";
        return out.str();
    } else {
        return "error: bad command (try help)\n";
    }
    return "ok\n";
}

} // namespace emulator
