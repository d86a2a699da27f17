#include "emulator/records.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace emulator {

using namespace TQ_Msg;

namespace {

const MessageRule kRules[] = {
    {GetCameraParams, MessageRule::Get, CameraParams},
    {SetCameraParams, MessageRule::SetMasked, CameraParams},
    {GetWiFi, MessageRule::Get, WiFi},
    {SetWiFi, MessageRule::Set, WiFi},
    {GetRecordSettings, MessageRule::Get, RecordSettings},
    {SetRecordSettings, MessageRule::SetNoReply, RecordSettings},
    {GetTime, MessageRule::Get, Time},
    {SetTime, MessageRule::Set, Time},
    {GetFtp, MessageRule::Get, Ftp},
    {SetFtp, MessageRule::Set, Ftp},
    {GetEmail, MessageRule::Get, Email},
    {SetEmail, MessageRule::Set, Email},
    {GetAlarm, MessageRule::Get, Alarm},
    {SetAlarm, MessageRule::Set, Alarm},
    {GetSDCard, MessageRule::Get, SDCard},
    {SetSDCard, MessageRule::Set, SDCard},
    {GetDeviceStatus, MessageRule::Get, DeviceStatus},
};

// The records a device holds from the start; the user list is built from
// the users instead.
const int kStoredRecords[] = {CameraParams, WiFi,  RecordSettings, Time,           Ftp,
                              Email,        Alarm, SDCard,         Unsolicited409, DeviceStatus};

void putText(std::vector<std::uint8_t> &r, std::size_t off, std::size_t cap, const std::string &s)
{
    const std::size_t n = std::min(s.size(), cap - 1);
    std::memcpy(r.data() + off, s.data(), n);
    r[off + n] = 0;
}

void putI32(std::vector<std::uint8_t> &r, std::size_t off, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        r[off + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

std::int32_t getI32(const std::uint8_t *p)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return static_cast<std::int32_t>(v);
}

std::int64_t hostClock()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::vector<std::uint8_t> defaultRecord(int type, const DeviceConfig &c)
{
    std::vector<std::uint8_t> r(static_cast<std::size_t>(cachedSize(type)), 0);
    switch (type) {
    case CameraParams:
        putI32(r, 0, c.resolution);
        r[20] = 1; // time overlay
        r[21] = 1; // name overlay
        r[41] = 1; // the mains-frequency choice is offered
        r[42] = 50;
        r[43] = 50;
        putText(r, 56, 60, c.name);
        break;
    case DeviceStatus: {
        putText(r, 32, 32, "P2P-3.4.1");                             // peer-to-peer version
        putText(r, 64, 32, "2026-11-30 08:15:00");                   // its build time
        putText(r, 96, 32, std::string(1, c.series) + "-FW-2.7.19"); // firmware version
        putText(r, 224, 32, std::string(1, c.series) + "-series");
        const std::uint8_t ip[4] = {127, 0, 0, 1};
        std::memcpy(r.data() + 332, ip, 4);
        const std::uint8_t ip2[4] = {192, 168, 7, 20};
        std::memcpy(r.data() + 336, ip2, 4);
        const std::uint8_t mac[6] = {0x02, 0x00, 0x5e, 0x10, 0x00, static_cast<std::uint8_t>(c.port & 0xff)};
        std::memcpy(r.data() + 342, mac, 6);
        break;
    }
    case Time:
        putI32(r, 0, static_cast<std::int32_t>(std::time(nullptr)));
        putI32(r, 4, 28800);
        putI32(r, 8, 1);
        putText(r, 12, 64, "pool.ntp.example");
        break;
    case SDCard:
        putI32(r, 4, 5);
        putI32(r, 100, 1);
        putI32(r, 104, 30000);
        putI32(r, 108, 20000);
        r[112] = static_cast<std::uint8_t>(c.channels);
        break;
    case Email:
        putI32(r, 576, 25);
        break;
    case Ftp:
        putI32(r, 320, 21);
        break;
    default:
        break;
    }
    return r;
}

} // namespace

const MessageRule *findRule(int request)
{
    for (const auto &r : kRules)
        if (r.request == request)
            return &r;
    return nullptr;
}

RecordStore::RecordStore(const DeviceConfig &config) : defaults_(config)
{
    load(config);
}

void RecordStore::load(const DeviceConfig &config)
{
    users_ = config.users;
    manageUsers_ = config.manageUsers;
    records_.clear();
    for (int type : kStoredRecords)
        records_.emplace_back(type, defaultRecord(type, config));
    for (const auto &[type, bytes] : config.records) {
        auto *rec = find(type);
        if (rec && bytes.size() == rec->size())
            *rec = bytes;
        else if (!rec)
            records_.emplace_back(type, bytes);
    }
    for (const auto &f : config.fields) {
        auto *rec = find(f.first.first);
        const std::size_t off = static_cast<std::size_t>(f.first.second);
        if (rec && off + f.second.size() <= rec->size())
            std::memcpy(rec->data() + off, f.second.data(), f.second.size());
    }
    // A configured time sets where the clock starts; the default is the host's.
    const auto *time = find(Time);
    clockSkew_ = time && time->size() >= 4 ? getI32(time->data()) - hostClock() : 0;
}

std::int64_t RecordStore::clock() const
{
    std::lock_guard<std::mutex> g(m_);
    return hostClock() + clockSkew_;
}

void RecordStore::setClockSkew(std::int64_t seconds)
{
    std::lock_guard<std::mutex> g(m_);
    clockSkew_ = seconds;
}

std::vector<std::uint8_t> *RecordStore::find(int type)
{
    for (auto &r : records_)
        if (r.first == type)
            return &r.second;
    return nullptr;
}

const std::vector<std::uint8_t> *RecordStore::find(int type) const
{
    for (const auto &r : records_)
        if (r.first == type)
            return &r.second;
    return nullptr;
}

std::vector<std::uint8_t> RecordStore::get(int type) const
{
    std::lock_guard<std::mutex> g(m_);
    if (type == UserList) {
        // The list is built from the users; no session: administrator view.
        return {};
    }
    const auto *r = find(type);
    if (!r)
        return {};
    std::vector<std::uint8_t> copy = *r;
    if (type == Time)
        putI32(copy, 0, static_cast<std::int32_t>(hostClock() + clockSkew_));
    return copy;
}

bool RecordStore::put(int type, const std::vector<std::uint8_t> &bytes)
{
    std::lock_guard<std::mutex> g(m_);
    auto *r = find(type);
    if (!r || r->size() != bytes.size())
        return false;
    *r = bytes;
    if (type == Time)
        clockSkew_ = getI32(bytes.data()) - hostClock();
    return true;
}

bool RecordStore::applyCameraParams(const std::uint8_t *rec, std::size_t n)
{
    if (n != TQ_MsgSize::CameraParams)
        return false;
    std::lock_guard<std::mutex> g(m_);
    auto *cur = find(CameraParams);
    if (!cur)
        return false;
    std::uint32_t mask = 0;
    std::memcpy(&mask, rec + kCameraParamsMaskOffset, 4); // little-endian host
    auto copy = [&](std::size_t off, std::size_t len) { std::memcpy(cur->data() + off, rec + off, len); };
    if (mask & 0x1) {
        std::int32_t res;
        std::memcpy(&res, rec, 4);
        if (res < 0 || res > 7)
            return false;
        copy(0, 4);
    }
    if (mask & 0x20) {
        copy(20, 3);
        copy(56, 60);
        (*cur)[115] = 0; // the text stays terminated
    }
    if (mask & 0x40)
        copy(24, 4);
    if (mask & 0x80)
        copy(28, 4);
    if (mask & 0x100)
        copy(40, 1);
    if (mask & 0x400)
        copy(42, 1);
    if (mask & 0x800)
        copy(43, 1);
    return true;
}

int RecordStore::resolution() const
{
    std::lock_guard<std::mutex> g(m_);
    const auto *r = find(CameraParams);
    std::int32_t v = 0;
    if (r)
        std::memcpy(&v, r->data(), 4);
    return v;
}

void RecordStore::setManageUsers(bool on)
{
    std::lock_guard<std::mutex> g(m_);
    manageUsers_ = on;
}

std::vector<std::uint8_t> RecordStore::userList(const std::string &sessionUser) const
{
    std::lock_guard<std::mutex> g(m_);
    std::vector<std::uint8_t> r(TQ_MsgSize::UserList, 0);
    r[0] = static_cast<std::uint8_t>(users_.size());
    r[2] = manageUsers_ ? 1 : 0;
    const bool admin = isAdministrator(sessionUser);
    for (std::size_t i = 0; i < users_.size() && i < 8; ++i) {
        const std::size_t off = 8 + 72 * i;
        putText(r, off, 32, users_[i].name);
        if (admin || users_[i].name == sessionUser)
            putText(r, off + 32, 32, users_[i].password);
        putI32(r, off + 64, users_[i].role);
        putI32(r, off + 68, static_cast<std::int32_t>(i + 1));
        if (users_[i].name == sessionUser) {
            r[1] = static_cast<std::uint8_t>(users_[i].role);
            putI32(r, 4, static_cast<std::int32_t>(i + 1));
        }
    }
    return r;
}

std::vector<std::pair<int, int>> RecordStore::secretRanges(int type)
{
    switch (type) {
    case WiFi:
        return {{156, 528}, {684, 124}};
    case UserList: {
        std::vector<std::pair<int, int>> v;
        for (int i = 0; i < 8; ++i)
            v.push_back({8 + 72 * i + 32, 32});
        return v;
    }
    case Ftp:
    case Email:
        return {{128, 64}};
    default:
        return {};
    }
}

std::string RecordStore::dumpMasked(int type) const
{
    std::vector<std::uint8_t> rec = type == UserList ? userList("") : get(type);
    if (rec.empty())
        return "";
    const auto secrets = secretRanges(type);
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < rec.size(); ++i) {
        bool secret = false;
        for (const auto &s : secrets)
            secret = secret || (static_cast<int>(i) >= s.first && static_cast<int>(i) < s.first + s.second);
        if (secret) {
            out += "**";
        } else {
            std::snprintf(buf, sizeof(buf), "%02x", rec[i]);
            out += buf;
        }
    }
    return out;
}

void RecordStore::factoryReset()
{
    std::lock_guard<std::mutex> g(m_);
    load(defaults_);
}

bool RecordStore::findUser(const std::string &name, UserConfig *out) const
{
    std::lock_guard<std::mutex> g(m_);
    for (const auto &u : users_)
        if (u.name == name) {
            *out = u;
            return true;
        }
    return false;
}

namespace {

std::string fixedText(const std::uint8_t *p, std::size_t cap)
{
    const char *c = reinterpret_cast<const char *>(p);
    return std::string(c, strnlen(c, cap));
}

} // namespace

bool RecordStore::isAdministrator(const std::string &user) const
{
    for (const auto &u : users_)
        if (u.name == user)
            return u.role == 1;
    return false;
}

bool RecordStore::mayAdminister(const std::string &sessionUser) const
{
    std::lock_guard<std::mutex> g(m_);
    return isAdministrator(sessionUser);
}

bool RecordStore::changeUsers(const std::string &sessionUser, const std::uint8_t *rec, std::size_t n, std::uint8_t *op,
                              std::int32_t *userId)
{
    if (!rec || n != TQ_MsgSize::UserList || rec[0] < 1)
        return false;
    *op = rec[1];
    const std::uint8_t *entry = rec + 8;
    UserConfig u;
    u.name = fixedText(entry, 32);
    u.password = fixedText(entry + 32, 32);
    u.role = getI32(entry + 64);
    const std::int32_t id = getI32(entry + 68);
    *userId = id;
    std::lock_guard<std::mutex> g(m_);
    if (!isAdministrator(sessionUser))
        return false;
    // A user is named by its identifier (its place in the list, from 1) or, failing that, by its name.
    auto byId = [&]() -> UserConfig * {
        if (id >= 1 && static_cast<std::size_t>(id) <= users_.size())
            return &users_[static_cast<std::size_t>(id - 1)];
        for (auto &x : users_)
            if (x.name == u.name)
                return &x;
        return nullptr;
    };
    switch (*op) {
    case 1: // add
        if (u.name.empty() || users_.size() >= 8 || u.role < 1 || u.role > 3)
            return false;
        for (const auto &x : users_)
            if (x.name == u.name)
                return false;
        users_.push_back(u);
        *userId = static_cast<std::int32_t>(users_.size());
        return true;
    case 2: { // delete
        UserConfig *x = byId();
        if (!x || users_.size() <= 1)
            return false;
        users_.erase(users_.begin() + (x - users_.data()));
        return true;
    }
    case 3: { // edit
        UserConfig *x = byId();
        if (!x || u.name.empty() || u.role < 1 || u.role > 3)
            return false;
        *x = u;
        *userId = static_cast<std::int32_t>(x - users_.data() + 1);
        return true;
    }
    default:
        return false;
    }
}

std::vector<std::uint8_t> RecordStore::wifiScan() const
{
    std::vector<std::uint8_t> r(TQ_MsgSize::WiFiScanResult, 0);
    struct Net {
        const char *ssid;
        int auth;
        const char *signal;
        int mode;
    };
    static const Net nets[] = {
        {"emulated-home", 4, "86", 0}, {"emulated-office", 2, "54", 0}, {"emulated-adhoc", 0, "20", 1}};
    putI32(r, 0, 3);
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t off = 4 + 204 * i;
        putText(r, off, 64, nets[i].ssid);
        putI32(r, off + 128, nets[i].auth);
        putText(r, off + 164, 32, nets[i].signal);
        putI32(r, off + 196, nets[i].mode);
    }
    return r;
}

} // namespace emulator
