/*
 * Connects the application's start-up interface to two session libraries and an MP4 library.
 * installDeviceSdkBackend registers one object, and later calls through TQ_DeviceSdkBackend land
 * in its overrides, which keep no state between calls.
 */
#include "TQ_SessionSdkBackend.h"

#include "app/core/TQ_DeviceSdk.h"

#include "media/kv_mp4.h"
#include "session/kvp2p_appsdk.h"
#include "session/p2p_servers.h"
#include "session/rq_appsdk.h"

#include <cstring>

namespace {

class SessionSdkBackend : public TQ_DeviceSdkBackend {
public:
    int initialize() override
    {
        // A zeroed table of three entries; the library is told of two.
        TQ_P2PInitEntry table[3];
        std::memset(table, 0, sizeof(table));
        session::fillInitEntries(table);
        return KVP2P_Initialize(table, 2);
    }
    void deinitialize() override {}
    bool kvp2pVersion(std::uint32_t *number, QString *text) override
    {
        char buffer[256] = {};
        *number = static_cast<std::uint32_t>(KVP2P_GetSdkVer(buffer, sizeof(buffer)));
        // fromUtf8 reads up to a terminator, so the last byte is forced to zero in case the
        // library fills all 256 bytes.
        buffer[sizeof(buffer) - 1] = '\0';
        *text = QString::fromUtf8(buffer);
        return true;
    }
    bool rqVersion(std::uint32_t *number, QString *text) override
    {
        char buffer[256] = {};
        *number = static_cast<std::uint32_t>(RQ_GetSdkVer(buffer, sizeof(buffer)));
        buffer[sizeof(buffer) - 1] = '\0';
        *text = QString::fromUtf8(buffer);
        return true;
    }
    bool mp4Version(std::uint32_t *number, QString *text) override
    {
        char buffer[256] = {};
        *number = static_cast<std::uint32_t>(KVMP4_GetSdkVer(buffer, sizeof(buffer)));
        buffer[sizeof(buffer) - 1] = '\0';
        *text = QString::fromUtf8(buffer);
        return true;
    }
};

} // namespace

void installDeviceSdkBackend()
{
    // Registered by pointer, so the object is a function-local static that outlives this call; a
    // repeated call registers the same object again.
    static SessionSdkBackend backend;
    setDeviceSdkBackend(&backend);
}
