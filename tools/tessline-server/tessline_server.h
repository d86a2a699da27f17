// The peer-to-peer servers' side of the message catalogue, for tests and demos:
// greeting, device login, punching and relay arrangement. See README.md.
#pragma once

#include "platform/udp.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessline_server {

struct DeviceEntry {
    std::string did; // as a client would write it; normalised on load
    std::string key;
    std::string name;
    bool relay = false;
    int refuse = 0;      // result for logins and for clients asking for it
    int relayRefuse = 0; // result of MSG_RLY_REQ_ACK
    bool plainAck = false;
};

struct Config {
    std::vector<std::uint32_t> addresses; // up to three, network order
    std::uint16_t port = 32100;
    std::uint16_t secondPort = 0;
    std::vector<std::uint16_t> wanPort; // per server; 0 = as seen
    std::vector<DeviceEntry> devices;
    int onlineSeconds = 120;
    int punchCount = 1;
    bool relayOnly = false;
    bool silent = false;
};

// Reads the line format of README.md. False with *error set on a bad line.
bool parseConfig(const std::string &text, Config *out, std::string *error);

struct LogEntry {
    bool sent = false;
    int server = 0; // 0..2, 3 for the second port
    platform::Ipv4Endpoint peer;
    std::uint8_t type = 0;
    int length = 0; // payload bytes
};

class Server {
public:
    explicit Server(Config config);
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    // Binds every socket and starts answering. False when a socket cannot be bound.
    bool start();
    void stop();

    // The string Tessline_Initialize takes for this server's addresses.
    std::string serverString() const;

    std::vector<LogEntry> log() const;
    void clearLog();
    // Called for every entry as it is logged (on the server's thread).
    void setLogSink(std::function<void(const LogEntry &)> sink);

    // Runtime changes for tests.
    void setSilent(bool on);
    void setRelayOnly(bool on);
    void setRefuse(const std::string &did, int refuse, int relayRefuse);
    // Sends MSG_SDEV_RUN to the device's last login address; false when it never logged in.
    bool sendSdevRun(const std::string &did);
    // Whether a relay is logged in, and its address as seen.
    bool relayOnline(platform::Ipv4Endpoint *where = nullptr) const;
    bool deviceOnline(const std::string &did) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The server string for a list of names written as "NAME,NAME,NAME,".
std::string encodeNames(const std::string &names);
// A name for a log line's type.
const char *typeName(std::uint8_t type);

} // namespace tessline_server
