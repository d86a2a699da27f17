// The device records an emulated device keeps, and the table that answers
// device messages from them.
#pragma once

#include "emulator/config.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace emulator {

// Message types the device knows.
enum : int {
    kMsgStatus = 256,
    kOpenVideo = 272,
    kCloseVideo = 273,
    kOpenAudio = 274,
    kCloseAudio = 275,
    kOpenTalk = 276,
    kTalkReply = 277,
    kCloseTalk = 279,
    kGetCameraParams = 288,
    kCameraParams = 289,
    kSetCameraParams = 290,
    kPanTilt = 294,
    kSnapshot = 296,
    kSnapshotReply = 297,
    kGetUsers = 324,
    kUserList = 325,
    kGetDeviceStatus = 416,
    kDeviceStatus = 417,
};

// Camera parameter record fields and change-mask bits.
constexpr int kCameraParamsSize = 116;
constexpr int kCameraParamsMaskOffset = 52;
constexpr int kDeviceStatusSize = 352;
constexpr int kUserListSize = 584;

// One row of the message table.
struct MessageRule {
    enum Kind { Get, Set, SetMasked, SetNoReply };
    int request;
    Kind kind;
    int record; // the record's key: the reply type of its get
    int size;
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
    // The user list as a given session user sees it (its own role at byte 1).
    std::vector<std::uint8_t> userList(const std::string &sessionUser) const;
    int resolution() const;

    // Hex dump with secrets (passwords, keys) shown as '*'.
    std::string dumpMasked(int type) const;
    // Byte ranges of a record that hold secrets.
    static std::vector<std::pair<int, int>> secretRanges(int type);

private:
    mutable std::mutex m_;
    std::vector<std::pair<int, std::vector<std::uint8_t>>> records_;
    std::vector<UserConfig> users_;
    std::vector<std::uint8_t> *find(int type);
    const std::vector<std::uint8_t> *find(int type) const;
};

} // namespace emulator
