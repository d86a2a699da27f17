// The client's one door to the device-session libraries at start-up: their
// initialisation and their version texts. The camera layer installs the real
// backend; until then every call reports the libraries as absent.
#pragma once

#include <QString>
#include <cstdint>

class TQ_DeviceSdkBackend {
public:
    virtual ~TQ_DeviceSdkBackend() = default;
    // Initialises the peer-to-peer session library; its result is passed on.
    virtual int initialize() = 0;
    virtual void deinitialize() = 0;
    // Each fills the library's 32-bit version number and its text; false
    // when the library is not there.
    virtual bool kvp2pVersion(std::uint32_t *number, QString *text) = 0;
    virtual bool rqVersion(std::uint32_t *number, QString *text) = 0;
    virtual bool mp4Version(std::uint32_t *number, QString *text) = 0;
};

// Not owned; null restores the "absent" behaviour.
void setDeviceSdkBackend(TQ_DeviceSdkBackend *backend);
TQ_DeviceSdkBackend *deviceSdkBackend();

// The result of initDeviceSdk when no library is installed.
constexpr int kDeviceSdkAbsent = -1;

// Initialises the session library, then reads both session libraries'
// versions into the client core (which creates it).
int initDeviceSdk();
void deinitKVP2PSdk();
QString getKVP2PSdkVersion();
QString getRQSdkVersion();
QString getKVMP4SdkVersion();

// The four bytes of a version number, most significant first, each as a signed
// 8-bit number: 0x01020304 gives "1.2.3.4".
QString formatSdkVersion(std::uint32_t number);
// Shown where a library's version would stand while it is absent.
QString sdkAbsentText();
