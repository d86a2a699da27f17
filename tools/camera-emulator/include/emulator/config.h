// What one emulated device is: read from the emulator's configuration file.
#pragma once

#include "emulator/hostile.h"

#include "session/device_records.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace emulator {

struct UserConfig {
    std::string name;
    std::string password;
    int role = TQ_DeviceUserLayout::RoleAdmin;
};

struct DeviceConfig {
    std::string name = "camera";
    std::string family = "rq"; // rq: address and port; p2p: known by DID
    std::string did;
    // p2p: the login key text handed to the peer-to-peer library ("anything:KEY").
    std::string p2pKey;
    // p2p: the servers, in the library's encoding. One library per process, so
    // every device of an emulator has the same ("[p2p]" section, servers = ...).
    std::string p2pServers;
    // p2p: whether the device logs in to the servers; without, it is reached
    // only by a client's search of its LAN.
    bool p2pInternet = true;
    std::string address = "127.0.0.1";
    std::uint16_t port = 0; // 0: any free port
    std::vector<UserConfig> users;
    char series = 'L';
    int deviceType = 0;
    int channels = 1;
    int videoCodec = 2; // 1 JPEG, 2 H.264
    int resolution = 1; // index 0..7
    int fps = 15;
    int keyInterval = 30;
    int audioCodec = 258; // 256..259, 0 without sound
    int audioRate = 8000;
    int maxSessions = 8;
    int linkLossMs = 10000; // a client silent this long is dropped
    HostileMode hostile = HostileMode::None;
    int trickleMs = 250; // slow_loris: pause after each byte
    int rebootMs = 3000; // how long a reboot (406) keeps the device offline
    int mailTestMs = 0;  // a test mail reports "still running" (4) this long after its 370
    // Byte 2 of the user list: whether the session user may add and delete users.
    bool manageUsers = true;
    // Starting contents of device records, keyed by the reply type that carries them.
    std::map<int, std::vector<std::uint8_t>> records;
    // Field overrides applied after the records: (type, offset) -> bytes.
    std::vector<std::pair<std::pair<int, int>, std::vector<std::uint8_t>>> fields;
};

// Parses the configuration text. Sections "[device NAME]" hold "key = value"
// lines; '#' starts a comment. One "[p2p]" section may name the peer-to-peer
// servers for every device ("servers = TEXT"; default: the client's). False
// with a message naming the line on error.
bool parseConfig(const std::string &text, std::vector<DeviceConfig> *out, std::string *error);
bool loadConfigFile(const std::string &path, std::vector<DeviceConfig> *out, std::string *error);

// True for a server string in the peer-to-peer library's encoding: an even
// number of letters A to P, at most 256.
bool validP2PServers(const std::string &text);

// Pixel size of a resolution index; 320x240 for an unknown one.
void resolutionSize(int index, int *width, int *height);

} // namespace emulator
