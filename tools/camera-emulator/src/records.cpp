/*
 * Keeps the emulated device's settings as raw byte records, together with its users and its clock.
 * RecordStore::load builds the state in layers: defaults, then whole records from the
 * configuration, then single fields, then the clock offset. Requests are looked up with findRule,
 * and the store's methods read or change the records at offsets given by the layout types. Public
 * methods take m_ themselves, while load, find and isAdministrator do not and rely on the caller.
 * The mutex is not recursive, so a method that holds it must not call one that locks.
 */
#include "emulator/records.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace emulator {

using namespace TQ_Msg;

namespace {

// Ties each request to what is done with it and to the record it concerns. findRule returns the
// first match, so a request should appear once.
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

// Cuts the text to leave room for the terminator: with cap = 4, "camera" is stored as "cam" and a
// zero. cap must be at least 1. Bytes after the terminator are left as they were.
void putText(std::vector<std::uint8_t> &r, std::size_t off, std::size_t cap, const std::string &s)
{
    const std::size_t n = std::min(s.size(), cap - 1);
    std::memcpy(r.data() + off, s.data(), n);
    r[off + n] = 0;
}

// Little-endian whatever the host's byte order: 28800 is stored as 80 70 00 00.
void putI32(std::vector<std::uint8_t> &r, std::size_t off, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        r[off + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// Counterpart of putI32. The bytes are put together as unsigned, so shifting into the top bit is
// well defined, and converted to signed at the end.
std::int32_t getI32(const std::uint8_t *p)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return static_cast<std::int32_t>(v);
}

bool isRole(int role)
{
    return role >= TQ_DeviceUserLayout::RoleAdmin && role <= TQ_DeviceUserLayout::RoleGuest;
}

std::int64_t hostClock()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

// Starts from zeros at the size fixed for the type, so whatever is not set below reads as 0 or as
// empty text.
std::vector<std::uint8_t> defaultRecord(int type, const DeviceConfig &c)
{
    std::vector<std::uint8_t> r(static_cast<std::size_t>(cachedSize(type)), 0);
    switch (type) {
    case CameraParams: {
        using L = TQ_CameraParamLayout;
        putI32(r, L::OffResolution, c.resolution);
        r[L::OffTimeOverlay] = 1;
        r[L::OffNameOverlay] = 1;
        r[L::OffFrequencyChoice] = 1; // the mains-frequency choice is offered
        r[L::OffMicVolume] = 50;
        r[L::OffSpeakerVolume] = 50;
        putText(r, L::OffOverlayText, L::OverlayTextSize, c.name);
        break;
    }
    case DeviceStatus: {
        using L = TQ_DeviceStatusLayout;
        putText(r, L::OffP2PVersion, L::TextSize, "P2P-3.4.1");
        putText(r, L::OffP2PBuildTime, L::TextSize, "2026-11-30 08:15:00");
        putText(r, L::OffFirmware, L::FirmwareSize, std::string(1, c.series) + "-FW-2.7.19");
        putText(r, L::OffSeriesText, L::SeriesTextSize, std::string(1, c.series) + "-series");
        const std::uint8_t ip[L::AddressSize] = {127, 0, 0, 1};
        std::memcpy(r.data() + L::OffAddress1, ip, sizeof ip);
        const std::uint8_t ip2[L::AddressSize] = {192, 168, 7, 20};
        std::memcpy(r.data() + L::OffAddress2, ip2, sizeof ip2);
        // The last byte comes from the port, so devices on neighbouring ports get different
        // addresses: port 8001 gives 0x41.
        const std::uint8_t mac[L::MacSize] = {0x02, 0x00, 0x5e, 0x10, 0x00, static_cast<std::uint8_t>(c.port & 0xff)};
        std::memcpy(r.data() + L::OffMac, mac, sizeof mac);
        break;
    }
    case Time: {
        using L = TQ_DateTimeLayout;
        // This stamp is also what load() measures the clock offset from, so an unconfigured device
        // runs on the host's time.
        putI32(r, L::OffTime, static_cast<std::int32_t>(std::time(nullptr)));
        putI32(r, L::OffZoneOffset, 28800);
        putI32(r, L::OffNtpOn, 1);
        putText(r, L::OffNtpServer, L::NtpServerSize, "pool.ntp.example");
        break;
    }
    case SDCard: {
        using L = TQ_SDCardLayout;
        putI32(r, L::OffFileMinutes, 5);
        putI32(r, L::OffInserted, 1);
        putI32(r, L::OffTotalMB, 30000);
        putI32(r, L::OffFreeMB, 20000);
        r[L::OffChannels] = static_cast<std::uint8_t>(c.channels);
        break;
    }
    case Email:
        putI32(r, TQ_EmailLayout::OffPort, 25);
        break;
    case Ftp:
        putI32(r, TQ_FTPLayout::OffPort, 21);
        break;
    // The remaining types, such as WiFi and Alarm, start as all zeros.
    default:
        break;
    }
    return r;
}

} // namespace

// The pointer refers to the static table and stays valid; null means the request has no rule.
const MessageRule *findRule(int request)
{
    for (const auto &r : kRules)
        if (r.request == request)
            return &r;
    return nullptr;
}

// The configuration is also kept in defaults_, which factoryReset() loads again later.
RecordStore::RecordStore(const DeviceConfig &config) : defaults_(config)
{
    load(config);
}

// Does not lock: the constructor runs before anyone else has the object, and factoryReset()
// already holds m_. The order matters, because each step overwrites parts of the one before.
void RecordStore::load(const DeviceConfig &config)
{
    users_ = config.users;
    manageUsers_ = config.manageUsers;
    records_.clear();
    for (int type : kStoredRecords)
        records_.emplace_back(type, defaultRecord(type, config));
    // A known type is replaced only if the size matches exactly; otherwise its default stays and
    // no error is reported. A type without a default is added at whatever size it has.
    for (const auto &[type, bytes] : config.records) {
        auto *rec = find(type);
        if (rec && bytes.size() == rec->size())
            *rec = bytes;
        else if (!rec)
            records_.emplace_back(type, bytes);
    }
    // Fields come after whole records, so they win where both are configured. A field that would
    // run past the end of its record is skipped.
    for (const auto &f : config.fields) {
        auto *rec = find(f.first.first);
        const std::size_t off = static_cast<std::size_t>(f.first.second);
        if (rec && off + f.second.size() <= rec->size())
            std::memcpy(rec->data() + off, f.second.data(), f.second.size());
    }
    // A configured time sets where the clock starts; the default is the host's.
    const auto *time = find(Time);
    // The clock is kept as a difference from the host's, so it goes on running: a configured 1000
    // while the host reads 5000 gives -4000, and a minute later clock() returns 1060.
    clockSkew_ = time && time->size() >= TQ_DateTimeLayout::OffTime + 4
                     ? getI32(time->data() + TQ_DateTimeLayout::OffTime) - hostClock()
                     : 0;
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

// Needs m_ held. The pointer goes straight into records_, so it must not be kept after the lock is
// released or after records are added or cleared.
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
    // The caller gets a copy, so it can go on using the bytes while another thread changes the
    // record.
    std::lock_guard<std::mutex> g(m_);
    if (type == UserList) {
        // The list is built from the users; no session: administrator view.
        return {};
    }
    const auto *r = find(type);
    if (!r)
        return {};
    std::vector<std::uint8_t> copy = *r;
    // The stored time is only the moment it was set; the copy gets the running clock instead, and
    // the record itself is not touched.
    if (type == Time)
        putI32(copy, TQ_DateTimeLayout::OffTime, static_cast<std::int32_t>(hostClock() + clockSkew_));
    return copy;
}

// Replaces a record that already exists and has the same size; it neither adds a type nor resizes
// one, so the fixed offsets used elsewhere stay within bounds.
bool RecordStore::put(int type, const std::vector<std::uint8_t> &bytes)
{
    std::lock_guard<std::mutex> g(m_);
    auto *r = find(type);
    if (!r || r->size() != bytes.size())
        return false;
    *r = bytes;
    // Setting the time moves the clock as well; without this, get() and clock() would go on with
    // the old offset.
    if (type == Time)
        clockSkew_ = getI32(bytes.data() + TQ_DateTimeLayout::OffTime) - hostClock();
    return true;
}

// Copies only the groups of fields whose bits are set in the change mask, so a client can send one
// setting without overwriting the rest.
bool RecordStore::applyCameraParams(const std::uint8_t *rec, std::size_t n)
{
    if (n != TQ_MsgSize::CameraParams)
        return false;
    std::lock_guard<std::mutex> g(m_);
    auto *cur = find(CameraParams);
    if (!cur)
        return false;
    using L = TQ_CameraParamLayout;
    const auto mask = static_cast<std::uint32_t>(getI32(rec + L::OffChangeMask));
    auto copy = [&](std::size_t off, std::size_t len) { std::memcpy(cur->data() + off, rec + off, len); };
    if (mask & L::MaskResolution) {
        const std::int32_t res = getI32(rec + L::OffResolution);
        // Checked before anything is copied, so a record refused for its resolution leaves the
        // stored one unchanged.
        if (res < 0 || res >= TQ_Resolution::kCount)
            return false;
        copy(L::OffResolution, 4);
    }
    if (mask & L::MaskOverlay) {
        // Takes the whole run of bytes from the time overlay up to the reserved field, so a field
        // placed between the two would be copied along with it.
        copy(L::OffTimeOverlay, L::OffReserved23 - L::OffTimeOverlay);
        copy(L::OffOverlayText, L::OverlayTextSize);
        (*cur)[L::OffOverlayText + L::OverlayTextSize - 1] = 0; // the text stays terminated
    }
    if (mask & L::MaskFrequency)
        copy(L::OffFrequency, 4);
    if (mask & L::MaskFlip)
        copy(L::OffFlip, 4);
    if (mask & L::MaskInfrared)
        copy(L::OffInfrared, 1);
    if (mask & L::MaskMicVolume)
        copy(L::OffMicVolume, 1);
    if (mask & L::MaskSpeakerVolume)
        copy(L::OffSpeakerVolume, 1);
    return true;
}

int RecordStore::resolution() const
{
    std::lock_guard<std::mutex> g(m_);
    const auto *r = find(CameraParams);
    // Falls back to 0 when the record is absent.
    return r ? getI32(r->data() + TQ_CameraParamLayout::OffResolution) : 0;
}

void RecordStore::setManageUsers(bool on)
{
    std::lock_guard<std::mutex> g(m_);
    manageUsers_ = on;
}

// Builds the list afresh for the given session. Passwords are filled in for every entry if that
// user is an administrator, otherwise only for the user's own entry; the others stay zero.
std::vector<std::uint8_t> RecordStore::userList(const std::string &sessionUser) const
{
    std::lock_guard<std::mutex> g(m_);
    using L = TQ_UserListLayout;
    using U = TQ_DeviceUserLayout;
    std::vector<std::uint8_t> r(L::kSize, 0);
    r[L::OffCount] = static_cast<std::uint8_t>(users_.size());
    r[L::OffCanAddDelete] = manageUsers_ ? 1 : 0;
    const bool admin = isAdministrator(sessionUser);
    for (std::size_t i = 0; i < users_.size() && i < L::kMaxUsers; ++i) {
        const std::size_t off = static_cast<std::size_t>(L::entryOffset(static_cast<int>(i)));
        putText(r, off + U::OffName, U::NameSize, users_[i].name);
        if (admin || users_[i].name == sessionUser)
            putText(r, off + U::OffPassword, U::PasswordSize, users_[i].password);
        putI32(r, off + U::OffType, users_[i].role);
        // Identifiers are list positions counted from 1, the same numbering changeUsers() expects.
        putI32(r, off + U::OffId, static_cast<std::int32_t>(i + 1));
        if (users_[i].name == sessionUser) {
            r[L::OffRole] = static_cast<std::uint8_t>(users_[i].role);
            putI32(r, L::OffOwnId, static_cast<std::int32_t>(i + 1));
        }
    }
    return r;
}

// Lists the offset and length of each secret field. dumpMasked() hides only what is listed here,
// so a new secret in a layout has to be added.
std::vector<std::pair<int, int>> RecordStore::secretRanges(int type)
{
    switch (type) {
    case WiFi: {
        using L = TQ_WiFiLayout;
        return {{L::OffWepKey, L::WepKeySize},
                {L::OffWepKey2, L::WepKeySize},
                {L::OffWepKey3, L::WepKeySize},
                {L::OffWepKey4, L::WepKeySize},
                {L::OffWpaKey, L::WpaKeySize}};
    }
    case UserList: {
        std::vector<std::pair<int, int>> v;
        // Covers all slots, not just those in use, so the masked output does not depend on the
        // number of users.
        for (int i = 0; i < TQ_UserListLayout::kMaxUsers; ++i)
            v.push_back({TQ_UserListLayout::entryOffset(i) + TQ_DeviceUserLayout::OffPassword,
                         TQ_DeviceUserLayout::PasswordSize});
        return v;
    }
    case Ftp:
        return {{TQ_FTPLayout::OffPassword, TQ_FTPLayout::TextSize}};
    case Email:
        return {{TQ_EmailLayout::OffPassword, TQ_EmailLayout::TextSize}};
    default:
        return {};
    }
}

std::string RecordStore::dumpMasked(int type) const
{
    // No lock here, because userList() and get() each take m_ themselves and a second lock on the
    // same thread would hang.
    std::vector<std::uint8_t> rec = type == UserList ? userList("") : get(type);
    if (rec.empty())
        return "";
    const auto secrets = secretRanges(type);
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < rec.size(); ++i) {
        bool secret = false;
        // A range includes its first byte and excludes its end: offset 10 with length 4 hides
        // bytes 10 to 13.
        for (const auto &s : secrets)
            secret = secret || (static_cast<int>(i) >= s.first && static_cast<int>(i) < s.first + s.second);
        if (secret) {
            // Two characters, like a hex byte, so byte i is still found at position 2 * i of the
            // text.
            out += "**";
        } else {
            std::snprintf(buf, sizeof(buf), "%02x", rec[i]);
            out += buf;
        }
    }
    return out;
}

// Brings back the records, users, user-management flag and clock offset of the configuration given
// to the constructor; changes made since then are lost.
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

// Reads a text field that may fill its whole space with no terminator; strnlen keeps the read
// within cap.
std::string fixedText(const std::uint8_t *p, std::size_t cap)
{
    const char *c = reinterpret_cast<const char *>(p);
    return std::string(c, strnlen(c, cap));
}

} // namespace

// For callers that already hold m_; mayAdminister() is the same question with the lock. An unknown
// name is not an administrator.
bool RecordStore::isAdministrator(const std::string &user) const
{
    for (const auto &u : users_)
        if (u.name == user)
            return u.role == TQ_DeviceUserLayout::RoleAdmin;
    return false;
}

bool RecordStore::mayAdminister(const std::string &sessionUser) const
{
    std::lock_guard<std::mutex> g(m_);
    return isAdministrator(sessionUser);
}

// Adds, deletes or edits one user on behalf of sessionUser, who must be an administrator. Only the
// first entry of the record is used. Once the record has passed the size and count check, *op and
// *userId are filled in, so they are set even when the change is then refused.
bool RecordStore::changeUsers(const std::string &sessionUser, const std::uint8_t *rec, std::size_t n, std::uint8_t *op,
                              std::int32_t *userId)
{
    using L = TQ_UserListLayout;
    using U = TQ_DeviceUserLayout;
    if (!rec || n != L::kSize || rec[L::OffCount] < 1)
        return false;
    *op = rec[L::OffOperation];
    const std::uint8_t *entry = rec + L::entryOffset(0);
    UserConfig u;
    u.name = fixedText(entry + U::OffName, U::NameSize);
    u.password = fixedText(entry + U::OffPassword, U::PasswordSize);
    u.role = getI32(entry + U::OffType);
    const std::int32_t id = getI32(entry + U::OffId);
    *userId = id;
    std::lock_guard<std::mutex> g(m_);
    if (!isAdministrator(sessionUser))
        return false;
    // A user is named by its identifier (its place in the list, from 1) or, failing that, by its name.
    auto byId = [&]() -> UserConfig * {
        // With three users, id 2 means users_[1], while 0 or 4 falls through to the search by
        // name.
        if (id >= 1 && static_cast<std::size_t>(id) <= users_.size())
            return &users_[static_cast<std::size_t>(id - 1)];
        for (auto &x : users_)
            if (x.name == u.name)
                return &x;
        return nullptr;
    };
    switch (*op) {
    case L::OpAdd:
        // The limit matches the number of slots userList() can fill, and names stay unique because
        // lookups stop at the first match.
        if (u.name.empty() || users_.size() >= L::kMaxUsers || !isRole(u.role))
            return false;
        for (const auto &x : users_)
            if (x.name == u.name)
                return false;
        // Added at the end, so existing identifiers do not change and the new one equals the new
        // list size.
        users_.push_back(u);
        *userId = static_cast<std::int32_t>(users_.size());
        return true;
    case L::OpDelete: {
        UserConfig *x = byId();
        // The last user cannot be deleted, so the list does not become empty.
        if (!x || users_.size() <= 1)
            return false;
        // Users behind the deleted one move up and their identifiers drop by one: after deleting
        // 1, the former 2 is 1.
        users_.erase(users_.begin() + (x - users_.data()));
        return true;
    }
    case L::OpEdit: {
        UserConfig *x = byId();
        // The entry replaces name, password and role together, so the client must send all three,
        // even those it does not mean to change.
        if (!x || u.name.empty() || !isRole(u.role))
            return false;
        *x = u;
        *userId = static_cast<std::int32_t>(x - users_.data() + 1);
        return true;
    }
    default:
        return false;
    }
}

// Returns a fixed set of networks, so clients see the same result at each scan; no lock is needed
// because no stored state is read.
std::vector<std::uint8_t> RecordStore::wifiScan() const
{
    using L = TQ_WiFiScanResultLayout;
    using I = TQ_WiFiScanItemLayout;
    std::vector<std::uint8_t> r(L::kSize, 0);
    struct Net {
        const char *ssid;
        int auth;
        const char *signal;
        int mode;
    };
    using W = TQ_WiFiLayout;
    static const Net nets[] = {{"emulated-home", W::AuthWpa2PskAes, "86", W::ModeInfrastructure},
                               {"emulated-office", W::AuthWpaPskAes, "54", W::ModeInfrastructure},
                               {"emulated-adhoc", W::AuthNone, "20", W::ModeAdHoc}};
    constexpr int kNets = static_cast<int>(sizeof nets / sizeof nets[0]);
    putI32(r, L::OffCount, kNets);
    for (int i = 0; i < kNets; ++i) {
        const auto off = static_cast<std::size_t>(L::itemOffset(i));
        putText(r, off + I::OffSsid, I::SsidSize, nets[i].ssid);
        putI32(r, off + I::OffAuth, nets[i].auth);
        // The signal strength is stored as text, unlike the authentication and mode numbers around
        // it.
        putText(r, off + I::OffSignal, I::SignalSize, nets[i].signal);
        putI32(r, off + I::OffMode, nets[i].mode);
    }
    return r;
}

} // namespace emulator
