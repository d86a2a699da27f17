// Emulated devices for tests: a builder of the emulator's device settings,
// reached by address and port on loopback. Each setter returns a changed
// copy, so a test keeps one base and names its devices from it:
//   const CameraBuilder base = CameraBuilder().fps(5).user("admin", "pw");
//   emu.start({base.name("x").series('X'), base.name("l")}, &error);
#pragma once

#include "emulator/config.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class CameraBuilder {
public:
    using Bytes = std::vector<std::uint8_t>;
    // Field overrides: (reply type, offset) -> bytes.
    using Fields = std::vector<std::pair<std::pair<int, int>, Bytes>>;

    CameraBuilder()
    {
        m_config.family = "rq";
        m_config.address = "127.0.0.1";
        m_config.port = 0;
    }

    CameraBuilder name(const std::string &v) const
    {
        return with([&](auto &c) { c.name = v; });
    }
    CameraBuilder series(char v) const
    {
        return with([&](auto &c) { c.series = v; });
    }
    CameraBuilder resolution(int v) const
    {
        return with([&](auto &c) { c.resolution = v; });
    }
    CameraBuilder fps(int v) const
    {
        return with([&](auto &c) { c.fps = v; });
    }
    CameraBuilder keyInterval(int v) const
    {
        return with([&](auto &c) { c.keyInterval = v; });
    }
    CameraBuilder videoCodec(int v) const
    {
        return with([&](auto &c) { c.videoCodec = v; });
    }
    CameraBuilder audioCodec(int v) const
    {
        return with([&](auto &c) { c.audioCodec = v; });
    }
    CameraBuilder maxSessions(int v) const
    {
        return with([&](auto &c) { c.maxSessions = v; });
    }
    CameraBuilder linkLossMs(int v) const
    {
        return with([&](auto &c) { c.linkLossMs = v; });
    }
    CameraBuilder rebootMs(int v) const
    {
        return with([&](auto &c) { c.rebootMs = v; });
    }
    // Whether the session user may add and delete users.
    CameraBuilder manageUsers(bool v) const
    {
        return with([&](auto &c) { c.manageUsers = v; });
    }
    // One more account; role 1 administrator, 2 operator, 3 guest.
    CameraBuilder user(const std::string &userName, const std::string &password, int role = 1) const
    {
        return with([&](auto &c) { c.users.push_back({userName, password, role}); });
    }
    // The starting record carried by a reply type.
    CameraBuilder record(int replyType, const Bytes &bytes) const
    {
        return with([&](auto &c) { c.records[replyType] = bytes; });
    }
    // Bytes put over a record at an offset, after the records.
    CameraBuilder field(int replyType, int offset, const Bytes &bytes) const
    {
        return with([&](auto &c) { c.fields.push_back({{replyType, offset}, bytes}); });
    }
    CameraBuilder fields(const Fields &all) const
    {
        return with([&](auto &c) { c.fields.insert(c.fields.end(), all.begin(), all.end()); });
    }

    const emulator::DeviceConfig &config() const { return m_config; }
    operator emulator::DeviceConfig() const { return m_config; }

private:
    template <typename F> CameraBuilder with(F &&change) const
    {
        CameraBuilder copy = *this;
        change(copy.m_config);
        return copy;
    }

    emulator::DeviceConfig m_config;
};

} // namespace testsupport
