/*
 * Runs a small UDP server set that one thread serves: run() waits on up to four sockets, logs each
 * message and passes it to handle(), which picks a handler by type. Handlers look up devices in
 * the configuration, keep the logins and relays maps current, and answer through send(), which
 * logs too. Those maps feed later requests: a device must have logged in before a peer or relay
 * request for it succeeds. The mutex guards state shared with callers' threads, and it is released
 * before anything is sent because logging takes it again. A Server is configured, started,
 * adjusted at run time and stopped.
 */
#include "tessline_server.h"

#include "tessline/wire/clock.h"
#include "tessline/wire/did.h"
#include "tessline/wire/scrambler.h"
#include "tessline/wire/server_string.h"
#include "tessline/wire/wire.h"

#include "platform/thread.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>

namespace tessline_server {

using platform::Ipv4Endpoint;
using namespace tessline;

namespace {

// Index of the second port in Impl::sockets, and the server number its log entries carry.
constexpr int kSecondPortIndex = 3;

// The buffer starts zeroed, so the text is empty if the formatter writes nothing.
std::string didText(const DidParts &p)
{
    char text[kDidTextSize] = {};
    (void)QRVN_FormatDid(p, text);
    return text;
}

// Parsing and formatting again gives different spellings of one identifier the same text, so
// results can be compared and used as map keys. Text that does not parse gives an empty string.
std::string normalDid(const std::string &text)
{
    DidParts p;
    if (QRVN_ParseDid(text.c_str(), &p) != 0)
        return {};
    return didText(p);
}

// Takes the text before the first dash. Without a dash, find gives npos and the whole text is
// returned.
std::string prefixOf(const std::string &normal)
{
    return normal.substr(0, normal.find('-'));
}

bool sameHost(const Ipv4Endpoint &a, const Ipv4Endpoint &b)
{
    return a.address == b.address;
}

bool parseBool(const std::string &v)
{
    return v == "1" || v == "yes" || v == "true";
}

} // namespace

// Fills *out while reading, so after a failure it still holds what the earlier lines set. Repeated
// server and device lines add up, while a repeated scalar keyword overwrites the earlier value.
bool parseConfig(const std::string &text, Config *out, std::string *error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string &why) {
        if (error)
            *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the text.
        ++number;
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#')
            continue;
        if (word == "server") {
            std::string list;
            words >> list;
            std::istringstream names(list);
            std::string name;
            while (std::getline(names, name, ',')) {
                std::uint32_t a = 0;
                // The limit covers all server lines together: a fourth address fails even when it
                // is well formed, because sockets has three places for them.
                if (!platform::parseIpv4(name.c_str(), &a) || out->addresses.size() >= 3)
                    return fail("bad server address " + name);
                out->addresses.push_back(a);
            }
        } else if (word == "port") {
            words >> out->port;
        } else if (word == "second-port") {
            words >> out->secondPort;
        } else if (word == "wan-port") {
            unsigned index = 0;
            std::uint16_t port = 0;
            if (!(words >> index >> port) || index > 2)
                return fail("wan-port INDEX PORT");
            // Resizing keeps ports set by earlier lines. "wan-port 1 40000" on its own gives {0,
            // 40000, 0}, and the zeros mean the port is reported as seen.
            out->wanPort.resize(3);
            out->wanPort[index] = port;
        } else if (word == "online") {
            words >> out->onlineSeconds;
        } else if (word == "punch-count") {
            words >> out->punchCount;
        } else if (word == "relay-only") {
            out->relayOnly = true;
        } else if (word == "silent") {
            out->silent = true;
        } else if (word == "device") {
            DeviceEntry dev;
            words >> dev.did;
            // Checked here but stored as written; later comparisons normalise it each time.
            if (normalDid(dev.did).empty())
                return fail("bad device identifier " + dev.did);
            std::string option;
            while (words >> option) {
                const std::size_t eq = option.find('=');
                if (eq == std::string::npos)
                    return fail("option without '=': " + option);
                // Split at the first '=', so a value may itself contain '='. It cannot contain
                // blanks, since options are read word by word.
                const std::string k = option.substr(0, eq);
                const std::string v = option.substr(eq + 1);
                if (k == "key")
                    dev.key = v;
                else if (k == "name")
                    dev.name = v;
                else if (k == "relay")
                    dev.relay = parseBool(v);
                else if (k == "refuse")
                    dev.refuse = std::atoi(v.c_str());
                else if (k == "relay-refuse")
                    dev.relayRefuse = std::atoi(v.c_str());
                else if (k == "ack")
                    dev.plainAck = v == "plain";
                else
                    return fail("unknown option " + k);
            }
            out->devices.push_back(dev);
        } else {
            return fail("unknown keyword " + word);
        }
    }
    return true;
}

std::string encodeNames(const std::string &names)
{
    // Room for two output characters per input byte plus the terminator: 20 bytes of names give a
    // buffer of 41. A negative result from the encoder becomes an empty string.
    std::vector<char> out(names.size() * 2 + 1);
    if (QRVN_EncodeServerString(names.data(), names.size(), out.data(), out.size()) < 0)
        return {};
    return out.data();
}

// Returns string literals, so the caller has nothing to free. Types without a case share "OTHER".
const char *typeName(std::uint8_t type)
{
    switch (type) {
    case MSG_HELLO:
        return "HELLO";
    case MSG_HELLO_ACK:
        return "HELLO_ACK";
    case MSG_HELLO_TO:
        return "HELLO_TO";
    case MSG_HELLO_TO_ACK:
        return "HELLO_TO_ACK";
    case MSG_QUERY_DID:
        return "QUERY_DID";
    case MSG_QUERY_DID_ACK:
        return "QUERY_DID_ACK";
    case MSG_DEV_LGN_ACK:
        return "DEV_LGN_ACK";
    case MSG_DEV_LGN_CRC:
        return "DEV_LGN_CRC";
    case MSG_DEV_LGN_ACK_CRC:
        return "DEV_LGN_ACK_CRC";
    case MSG_P2P_REQ:
        return "P2P_REQ";
    case MSG_P2P_REQ_ACK:
        return "P2P_REQ_ACK";
    case MSG_LAN_SEARCH:
        return "LAN_SEARCH";
    case MSG_PUNCH_TO:
        return "PUNCH_TO";
    case MSG_PUNCH_PKT:
        return "PUNCH_PKT";
    case MSG_P2P_RDY:
        return "P2P_RDY";
    case MSG_LIST_REQ1:
        return "LIST_REQ1";
    case MSG_LIST_REQ_ACK:
        return "LIST_REQ_ACK";
    case MSG_RLY_HELLO:
        return "RLY_HELLO";
    case MSG_RLY_HELLO_ACK:
        return "RLY_HELLO_ACK";
    case MSG_RLY_PORT:
        return "RLY_PORT";
    case MSG_RLY_PORT_ACK:
        return "RLY_PORT_ACK";
    case MSG_RLY_REQ:
        return "RLY_REQ";
    case MSG_RLY_REQ_ACK:
        return "RLY_REQ_ACK";
    case MSG_RLY_TO:
        return "RLY_TO";
    case MSG_RLY_PKT:
        return "RLY_PKT";
    case MSG_RLY_RDY:
        return "RLY_RDY";
    case MSG_SDEV_RUN:
        return "SDEV_RUN";
    case MSG_SDEV_LGN_ACK:
        return "SDEV_LGN_ACK";
    case MSG_SDEV_LGN_CRC:
        return "SDEV_LGN_CRC";
    default:
        return "OTHER";
    }
}

// State and message handling behind Server. The handlers run on the server thread, while the
// public methods reach the same maps, log and device list from other threads.
struct Server::Impl {
    Config config;
    int sockets[4] = {-1, -1, -1, -1}; // three servers and the second port
    int socketCount = 0;
    platform::Waker waker;
    platform::ThreadHandle *thread = nullptr;
    std::atomic<bool> stopping{false};

    // One login as the server saw it. Relay logins leave lan unset, and known stays false until a
    // login is stored, so a default entry does not count as fresh.
    struct Online {
        Ipv4Endpoint wan;
        Ipv4Endpoint lan;
        std::uint64_t since = 0; // scaled ms
        bool known = false;
    };
    // Guards config.devices, logins, relays, entries and sink. It is not recursive: devices(),
    // onlineDevice(), record() and the send functions lock it themselves and must not be called
    // while it is held.
    mutable std::mutex mutex;
    std::map<std::string, Online> logins; // normal DID -> last accepted login
    std::map<std::string, Online> relays; // normal DID -> relay login
    std::vector<LogEntry> entries;
    std::function<void(const LogEntry &)> sink;
    // Atomic because callers flip these two while the server thread reads them without the mutex.
    std::atomic<bool> silent{false};
    std::atomic<bool> relayOnly{false};

    // Returns a copy, so handlers can loop over it and send without holding the mutex. A
    // setRefuse() made meanwhile shows up at the next copy.
    std::vector<DeviceEntry> devices() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return config.devices;
    }

    // The result for a DID: 253 unknown prefix, 255 unknown device, else the device's own.
    int resultFor(const std::string &normal, DeviceEntry *found) const
    {
        const std::vector<DeviceEntry> all = devices();
        for (const DeviceEntry &d : all) {
            if (normalDid(d.did) == normal) {
                *found = d;
                return d.refuse;
            }
        }
        // No exact match. With only "AAA-1" configured, asking for "AAA-2" gives 255 and asking
        // for "BBB-1" gives 253.
        for (const DeviceEntry &d : all) {
            if (prefixOf(normalDid(d.did)) == prefixOf(normal))
                return 255;
        }
        return 253;
    }

    // Takes no lock, so it can be called with the mutex held. The bound is exclusive: with 120
    // seconds, an age of 119999 ms is fresh and 120000 is not. Widening before the multiplication
    // keeps large settings from overflowing int.
    bool fresh(const Online &o) const
    {
        return o.known && nowMs() - o.since < static_cast<std::uint64_t>(config.onlineSeconds) * 1000;
    }

    void record(const LogEntry &e)
    {
        std::function<void(const LogEntry &)> s;
        {
            std::lock_guard<std::mutex> lock(mutex);
            entries.push_back(e);
            // The sink is copied under the lock and called after it is released, so a sink may
            // call log() or clearLog() without deadlock.
            s = sink;
        }
        if (s)
            s(e);
    }

    // The entry is logged whatever sendMessage returns, so the log shows attempts, not deliveries.
    void send(int server, const Ipv4Endpoint &to, std::uint8_t type, const void *payload, int size)
    {
        (void)sendMessage(sockets[server], to, type, payload, size);
        record(LogEntry{true, server, to, type, size});
    }

    void sendAddr(int server, const Ipv4Endpoint &to, std::uint8_t type, const Ipv4Endpoint &addr)
    {
        std::uint8_t p[st_QRVN_SockAddr::kSize];
        writeSockAddr(addr, p);
        send(server, to, type, p, sizeof p);
    }

    void sendResult(int server, const Ipv4Endpoint &to, std::uint8_t type, int result)
    {
        // Results travel as one byte, so a configured -1 goes out as 255.
        const std::uint8_t b = static_cast<std::uint8_t>(result);
        send(server, to, type, &b, 1);
    }

    // Asks suitable devices to log in as relays, unless a fresh relay already exists. Candidates
    // are relay-capable, not refused and freshly logged in; the request goes to the address each
    // login came from.
    void offerRelays(int server)
    {
        std::vector<Ipv4Endpoint> targets;
        // Copied before the lock below, because devices() takes the same mutex.
        const std::vector<DeviceEntry> all = devices();
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (const auto &r : relays) {
                if (fresh(r.second))
                    return;
            }
            for (const DeviceEntry &d : all) {
                const auto it = logins.find(normalDid(d.did));
                if (d.relay && d.refuse == 0 && it != logins.end() && fresh(it->second))
                    targets.push_back(it->second.wan);
            }
        }
        // Sent after the lock is released, since send() records a log entry under the mutex.
        for (const Ipv4Endpoint &t : targets)
            send(server, t, MSG_SDEV_RUN, nullptr, 0);
    }

    void onHello(int server, const Ipv4Endpoint &from)
    {
        // Just the reported port is replaced; the reply still goes to the real sender. A client
        // sending from port 5000 is told 40000 by a server whose wan-port is 40000, and 5000 by
        // one set to 0.
        Ipv4Endpoint seen = from;
        if (server < static_cast<int>(config.wanPort.size()) && config.wanPort[server])
            seen.port = config.wanPort[server];
        sendAddr(server, from, MSG_HELLO_ACK, seen);
        // A greeting to server 0 is answered a second time from the second port, with the same
        // reported address.
        if (server == 0 && sockets[kSecondPortIndex] >= 0)
            sendAddr(kSecondPortIndex, from, MSG_HELLO_ACK, seen);
    }

    // The login names its device only inside the scrambled payload, so each configured key is
    // tried until one yields a record of the right size. If none fits, no answer is sent.
    void onDeviceLogin(int server, const Ipv4Endpoint &from, const std::uint8_t *p, int n)
    {
        for (const DeviceEntry &d : devices()) {
            std::uint8_t plain[64];
            if (QRVN_DescramblePacket(p, n, plain, sizeof plain, d.key.c_str()) != kLoginRecordSize)
                continue;
            // The right size alone does not settle it: devices may share a key, so the identifier
            // inside must match this entry too.
            const std::string normal = didText(readDeviceId(plain));
            if (normal != normalDid(d.did))
                continue;
            // A refused device still gets its answer below, but its login is not stored and an
            // earlier one is left as it was.
            if (d.refuse == 0) {
                std::lock_guard<std::mutex> lock(mutex);
                Online &o = logins[normal];
                o.wan = from;
                o.lan = readSockAddr(plain + 24);
                o.since = nowMs();
                o.known = true;
            }
            // Same result byte in both forms; the second scrambles it with the key that opened the
            // login.
            if (d.plainAck) {
                sendResult(server, from, MSG_DEV_LGN_ACK, d.refuse);
            } else {
                std::uint8_t result = static_cast<std::uint8_t>(d.refuse);
                std::uint8_t scrambled[8];
                const int sn = QRVN_ScramblePacket(&result, 1, scrambled, sizeof scrambled, d.key.c_str());
                send(server, from, MSG_DEV_LGN_ACK_CRC, scrambled, sn);
            }
            // Comes after the login is stored, so the device that just logged in can itself be
            // asked to relay.
            if (d.refuse == 0 && d.relay)
                offerRelays(server);
            return;
        }
    }

    // Copies the login out under the lock, so the caller can use it after release. *out is
    // untouched when the result is false.
    bool onlineDevice(const std::string &normal, Online *out) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = logins.find(normal);
        if (it == logins.end() || !fresh(it->second))
            return false;
        *out = it->second;
        return true;
    }

    // Needs 36 bytes: a 20-byte identifier, then the client's 16-byte LAN address. handle() checks
    // this.
    void onP2PReq(int server, const Ipv4Endpoint &from, const std::uint8_t *p)
    {
        const std::string normal = didText(readDeviceId(p));
        const Ipv4Endpoint clientLan = readSockAddr(p + 20);
        DeviceEntry dev;
        int result = resultFor(normal, &dev);
        Online online;
        // A known, accepted device without a fresh login gives 254. Its own refusal takes
        // precedence.
        if (result == 0 && !onlineDevice(normal, &online))
            result = 254;
        sendResult(server, from, MSG_P2P_REQ_ACK, result);
        if (result != 0)
            return;
        // Comes before the relay-only exit, so a relay is sought whether or not punching follows.
        offerRelays(server);
        if (relayOnly)
            return;
        Ipv4Endpoint toClient = online.wan;
        Ipv4Endpoint toDevice = from;
        // Equal public addresses suggest both sides sit behind one router, so each is given the
        // other's LAN address. A side that reported a zero LAN address is still described by its
        // public one.
        if (sameHost(online.wan, from)) {
            if (online.lan.address)
                toClient = online.lan;
            if (clientLan.address)
                toDevice = clientLan;
        }
        // Each round sends one message to either side, so a count of 3 makes six datagrams and 0
        // makes none.
        for (int i = 0; i < config.punchCount; ++i) {
            sendAddr(server, from, MSG_PUNCH_TO, toClient);
            sendAddr(server, online.wan, MSG_PUNCH_TO, toDevice);
        }
    }

    void onListReq(int server, const Ipv4Endpoint &from)
    {
        // A device asked here can log in as a relay once this message is finished, so it appears
        // in a later list, not in this one.
        offerRelays(server);
        std::vector<Ipv4Endpoint> list;
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (const auto &r : relays) {
                if (fresh(r.second))
                    list.push_back(r.second.wan);
            }
        }
        // A 4-byte header whose first byte is the count, then 16 bytes per relay: two relays make
        // 36 bytes. With none, four zero bytes are sent.
        std::vector<std::uint8_t> p(4 + 16 * list.size(), 0);
        p[0] = static_cast<std::uint8_t>(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            writeSockAddr(list[i], p.data() + 4 + 16 * i);
        send(server, from, MSG_LIST_REQ_ACK, p.data(), static_cast<int>(p.size()));
    }

    // Needs 40 bytes: identifier, the chosen relay's address at 20 and four more bytes at 36.
    // handle() checks this.
    void onRelayReq(int server, const Ipv4Endpoint &from, const std::uint8_t *p)
    {
        const std::string normal = didText(readDeviceId(p));
        const Ipv4Endpoint relay = readSockAddr(p + 20);
        DeviceEntry dev;
        int result = resultFor(normal, &dev);
        // The device's general refusal wins; relayRefuse counts when that is 0, and the offline
        // check comes last.
        if (result == 0)
            result = dev.relayRefuse;
        Online online;
        if (result == 0 && !onlineDevice(normal, &online))
            result = 254;
        sendResult(server, from, MSG_RLY_REQ_ACK, result);
        if (result != 0)
            return;
        // The relay address and the four bytes after it are passed on unchanged, and both sides
        // receive the same 20 bytes.
        std::uint8_t to[20];
        std::memcpy(to, p + 20, 16);
        std::memcpy(to + 16, p + 36, 4);
        send(server, from, MSG_RLY_TO, to, sizeof to);
        send(server, online.wan, MSG_RLY_TO, to, sizeof to);
        // Client address first, then the device's, both as seen by the server.
        std::uint8_t both[32];
        writeSockAddr(from, both);
        writeSockAddr(online.wan, both + 16);
        // The relay is reached where it logged in. It serves this one pair and
        // needs a new MSG_SDEV_RUN afterwards, so it leaves the list.
        Ipv4Endpoint relayLogin = relay;
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (auto it = relays.begin(); it != relays.end();) {
                // Matched by host without the port, as the requested port can differ from the
                // login port. If no login matches, the address from the request is used.
                if (it->second.wan.address == relay.address) {
                    relayLogin = it->second.wan;
                    it = relays.erase(it);
                } else {
                    ++it;
                }
            }
        }
        send(server, relayLogin, MSG_HELLO_TO, both, sizeof both);
    }

    // Works like onDeviceLogin(), but the payload is just the identifier, the device must be
    // marked as a relay, and refuse is not consulted.
    void onRelayLogin(int server, const Ipv4Endpoint &from, const std::uint8_t *p, int n)
    {
        for (const DeviceEntry &d : devices()) {
            std::uint8_t plain[32];
            if (QRVN_DescramblePacket(p, n, plain, sizeof plain, d.key.c_str()) != st_QRVN_DeviceID::kSize)
                continue;
            const std::string normal = didText(readDeviceId(plain));
            if (normal != normalDid(d.did) || !d.relay)
                continue;
            {
                std::lock_guard<std::mutex> lock(mutex);
                Online &o = relays[normal];
                o.wan = from;
                o.since = nowMs();
                o.known = true;
            }
            // The answer carries the relay's address as seen, where a device login gets a result
            // byte.
            if (d.plainAck) {
                sendAddr(server, from, MSG_SDEV_LGN_ACK, from);
            } else {
                std::uint8_t addr[16];
                writeSockAddr(from, addr);
                std::uint8_t scrambled[24];
                const int sn = QRVN_ScramblePacket(addr, 16, scrambled, sizeof scrambled, d.key.c_str());
                send(server, from, MSG_SDEV_LGN_CRC, scrambled, sn);
            }
            return;
        }
    }

    void onQuery(int server, const Ipv4Endpoint &from, const std::uint8_t *p, int n)
    {
        // strnlen stops at n, so a name without a terminator is not read past the payload.
        const std::string name(reinterpret_cast<const char *>(p), strnlen(reinterpret_cast<const char *>(p), n));
        for (const DeviceEntry &d : devices()) {
            // Skipping nameless devices keeps an empty query from matching one of them. An unknown
            // name gets no answer.
            if (!d.name.empty() && d.name == name) {
                const std::string text = normalDid(d.did);
                send(server, from, MSG_QUERY_DID_ACK, text.data(), static_cast<int>(text.size()));
                return;
            }
        }
    }

    void handle(int server, const Ipv4Endpoint &from, std::uint8_t type, const std::uint8_t *p, int n)
    {
        // run() has logged the message by now, so a silent server still shows what it received.
        if (silent)
            return;
        if (server == kSecondPortIndex)
            return; // the second port only ever answers, never reads
        switch (type) {
        case MSG_HELLO:
            onHello(server, from);
            break;
        case MSG_DEV_LGN_CRC:
            onDeviceLogin(server, from, p, n);
            break;
        case MSG_P2P_REQ:
            // 20 bytes of identifier plus a 16-byte address. Shorter messages are dropped without
            // an answer.
            if (n >= 36)
                onP2PReq(server, from, p);
            break;
        case MSG_LIST_REQ1:
            if (n >= 20)
                onListReq(server, from);
            break;
        case MSG_RLY_REQ:
            // As for a peer request, plus the four bytes forwarded to both sides.
            if (n >= 40)
                onRelayReq(server, from, p);
            break;
        case MSG_SDEV_LGN_CRC:
            onRelayLogin(server, from, p, n);
            break;
        case MSG_QUERY_DID:
            onQuery(server, from, p, n);
            break;
        default:
            break;
        }
    }

    void run()
    {
        std::uint8_t payload[kMaxDatagram];
        while (!stopping) {
            unsigned ready = 0;
            // The 200 ms limit makes the loop look at stopping even without traffic; the waker
            // ends the wait sooner.
            const platform::WaitResult w = platform::waitReadable(sockets, 4, 200, &waker, &ready);
            if (w != platform::WaitResult::Ready)
                continue;
            for (int i = 0; i < 4; ++i) {
                // Bit i of ready stands for sockets[i], so a value of 5 means sockets 0 and 2.
                if (!(ready & (1u << i)))
                    continue;
                ReceivedMessage msg;
                const int rc = QRVN_Proto_Recv_ALL(sockets[i], 0, payload, sizeof payload, &msg);
                // These two results leave no log entry. Other failures are logged with type 0xFF
                // but not handled.
                if (rc == -1 || rc == -2)
                    continue;
                record(LogEntry{false, i, msg.from, rc == 0 ? msg.type : std::uint8_t{0xFF}, msg.payloadSize});
                if (rc == 0)
                    handle(i, msg.from, msg.type, payload, msg.payloadSize);
            }
        }
    }

    // Static so it can serve as a plain thread function. The Impl behind arg must outlive the
    // thread, which stop() ensures by joining.
    static unsigned long threadMain(void *arg)
    {
        static_cast<Impl *>(arg)->run();
        return 0;
    }
};

Server::Server(Config config) : d(new Impl)
{
    d->config = std::move(config);
    // From here on the handlers read the atomics, not the fields in config.
    d->silent = d->config.silent;
    d->relayOnly = d->config.relayOnly;
}

Server::~Server()
{
    // The thread uses Impl, so it must have ended before the unique_ptr frees it.
    stop();
}

bool Server::start()
{
    for (std::size_t i = 0; i < d->config.addresses.size() && i < 3; ++i) {
        int fd = platform::udpCreate();
        if (fd < 0 || !platform::udpBind(fd, d->config.addresses[i], d->config.port)) {
            // This socket is not in sockets yet, so it is closed here; stop() then closes those
            // bound in earlier rounds.
            platform::udpClose(&fd);
            stop();
            return false;
        }
        d->sockets[i] = fd;
    }
    // The second port shares the first server's address, so it needs at least one configured.
    if (d->config.secondPort && !d->config.addresses.empty()) {
        int fd = platform::udpCreate();
        if (fd < 0 || !platform::udpBind(fd, d->config.addresses[0], d->config.secondPort)) {
            platform::udpClose(&fd);
            stop();
            return false;
        }
        d->sockets[kSecondPortIndex] = fd;
    }
    // Both are cleared before the thread starts, since an earlier stop() leaves the flag set and
    // run() would return at once.
    d->stopping = false;
    d->waker.reset();
    d->thread = platform::startThread(&Impl::threadMain, d.get());
    if (!d->thread) {
        stop();
        return false;
    }
    return true;
}

void Server::stop()
{
    // The flag is set before the wake-up, so the loop finds it when it wakes. Joining comes before
    // closing, or the thread could still be using the sockets. A log sink running on the server
    // thread must not call this, as the thread would wait for itself.
    d->stopping = true;
    d->waker.wake();
    if (d->thread) {
        d->thread->join();
        platform::closeThread(d->thread);
        d->thread = nullptr;
    }
    for (int &fd : d->sockets) {
        if (fd >= 0)
            platform::udpClose(&fd);
    }
}

std::string Server::serverString() const
{
    std::string names;
    // Every address is followed by a comma, the last one included: a and b give "a,b,".
    for (std::uint32_t a : d->config.addresses)
        names += platform::ipv4ToText(a) + ",";
    return encodeNames(names);
}

std::vector<LogEntry> Server::log() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->entries;
}

void Server::clearLog()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->entries.clear();
}

void Server::setLogSink(std::function<void(const LogEntry &)> sink)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // A call already under way in record() may still finish with the previous sink.
    d->sink = std::move(sink);
}

void Server::setSilent(bool on)
{
    d->silent = on;
}

void Server::setRelayOnly(bool on)
{
    d->relayOnly = on;
}

// Stored logins stay. A refused device is still turned away, because resultFor() is consulted
// before the login.
void Server::setRefuse(const std::string &did, int refuse, int relayRefuse)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    for (DeviceEntry &e : d->config.devices) {
        if (normalDid(e.did) == normalDid(did)) {
            e.refuse = refuse;
            e.relayRefuse = relayRefuse;
        }
    }
}

// Uses the last stored login even if it has expired, and does not check the relay flag. The
// message leaves from server 0 whichever server took the login, and the sink runs on the calling
// thread.
bool Server::sendSdevRun(const std::string &did)
{
    Ipv4Endpoint to;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        const auto it = d->logins.find(normalDid(did));
        if (it == d->logins.end())
            return false;
        to = it->second.wan;
    }
    d->send(0, to, MSG_SDEV_RUN, nullptr, 0);
    return true;
}

// With several fresh relays, the first in identifier order is reported. *where is untouched when
// there is none.
bool Server::relayOnline(Ipv4Endpoint *where) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    for (const auto &r : d->relays) {
        if (d->fresh(r.second)) {
            if (where)
                *where = r.second.wan;
            return true;
        }
    }
    return false;
}

bool Server::deviceOnline(const std::string &did) const
{
    Impl::Online o;
    return d->onlineDevice(normalDid(did), &o);
}

} // namespace tessline_server
