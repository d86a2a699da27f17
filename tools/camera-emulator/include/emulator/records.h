// The device records an emulated device keeps, and the table that answers
// device messages from them.
#pragma once

#include "emulator/config.h"

#include "session/device_records.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace emulator {

// One row of the message table.
struct MessageRule {
    enum Kind { Get, Set, SetMasked, SetNoReply };
    int request;
    Kind kind;
    int record; // the record's key: the reply type of its get
};

// The rule for a request type, or null.
const MessageRule *findRule(int request);

class RecordStore {
public:
    explicit RecordStore(const DeviceConfig &config);

    // The record (copy), empty when the device has none of that type.
    std::vector<std::uint8_t> get(int type) const;
    // Replaces a record whole; false when the size differs from its table size.
    bool put(int type, const std::vector<std::uint8_t> &bytes);
    // Applies a camera-parameter set under its change mask. False: wrong size.
    bool applyCameraParams(const std::uint8_t *rec, std::size_t n);
    // The user list as a given session user sees it (its own role at byte 1);
    // only an administrator sees the other users' passwords.
    std::vector<std::uint8_t> userList(const std::string &sessionUser) const;
    int resolution() const;
    // The manage flag the user list carries (byte 2); starts as configured.
    void setManageUsers(bool on);

    // Applies a user change request (326) of the session's user: add, delete
    // or edit one user. False when that user is no administrator, the request
    // is malformed or names no user it can change.
    bool changeUsers(const std::string &sessionUser, const std::uint8_t *rec, std::size_t n, std::uint8_t *op,
                     std::int32_t *userId);
    bool findUser(const std::string &name, UserConfig *out) const;
    // Whether the session's user may run device-wide commands (reboot,
    // factory reset, formatting the card): administrators only, as for user
    // changes.
    bool mayAdminister(const std::string &sessionUser) const;
    // The networks a scan finds (reply 309).
    std::vector<std::uint8_t> wifiScan() const;
    // Every record and user back to the configuration's, the clock included.
    void factoryReset();

    // The device clock runs: the host's clock plus a skew. The time record
    // (337) carries it; a stored time record (338) sets the skew from its
    // seconds.
    std::int64_t clock() const;
    void setClockSkew(std::int64_t seconds);

    // Hex dump with secrets (passwords, keys) shown as '*'.
    std::string dumpMasked(int type) const;
    // Byte ranges of a record that hold secrets.
    static std::vector<std::pair<int, int>> secretRanges(int type);

private:
    mutable std::mutex m_;
    std::vector<std::pair<int, std::vector<std::uint8_t>>> records_;
    std::vector<UserConfig> users_;
    DeviceConfig defaults_;
    std::int64_t clockSkew_ = 0;
    bool manageUsers_ = true;
    void load(const DeviceConfig &config);
    std::vector<std::uint8_t> *find(int type);
    const std::vector<std::uint8_t> *find(int type) const;
    bool isAdministrator(const std::string &user) const; // m_ held
};

} // namespace emulator
