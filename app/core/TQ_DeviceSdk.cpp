/*
 * Forwards start-up calls to the installed backend and turns library version numbers into display
 * text. Each version getter asks the backend afresh and also stores its text in the client core,
 * so calling one changes shared state. Only a plain pointer to the backend is kept: install it
 * before initDeviceSdk, and keep it alive until it is replaced or set to null.
 */
#include "TQ_DeviceSdk.h"
#include "TQ_CoreLog.h"

#include "TQ_ClientCore.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

TQ_DeviceSdkBackend *s_backend = nullptr;

// The signed result makes bytes from 0x80 up negative: 0xFF reads as -1.
std::int8_t byteAt(std::uint32_t number, int shift)
{
    return static_cast<std::int8_t>(static_cast<std::uint8_t>((number >> shift) & 0xFFu));
}

} // namespace

void setDeviceSdkBackend(TQ_DeviceSdkBackend *backend)
{
    s_backend = backend;
}

TQ_DeviceSdkBackend *deviceSdkBackend()
{
    return s_backend;
}

QString formatSdkVersion(std::uint32_t number)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(byteAt(number, 24))
        .arg(byteAt(number, 16))
        .arg(byteAt(number, 8))
        .arg(byteAt(number, 0));
}

// Translated at each call, so the text follows the translator installed at that moment.
QString sdkAbsentText()
{
    return QCoreApplication::translate("TQ_AppManager", "Not installed");
}

int initDeviceSdk()
{
    int result = kDeviceSdkAbsent;
    if (s_backend)
        result = s_backend->initialize();
    else
        qCDebug(lcCore) << "initDeviceSdk():"
                        << "设备会话库未安装";
    // Called for their side effect of storing the texts in the core, even when initialisation
    // failed.
    getKVP2PSdkVersion();
    getRQSdkVersion();
    return result;
}

void deinitKVP2PSdk()
{
    if (s_backend)
        s_backend->deinitialize();
}

QString getKVP2PSdkVersion()
{
    std::uint32_t number = 0;
    QString buffer;
    QString text = sdkAbsentText();
    // With no backend, or when it answers false, the absent text set above stands.
    if (s_backend && s_backend->kvp2pVersion(&number, &buffer)) {
        text = formatSdkVersion(number);
        qCDebug(lcCore) << "getKVP2PSdkVersion():"
                        << "版本" << byteAt(number, 24) << byteAt(number, 16) << byteAt(number, 8) << byteAt(number, 0)
                        << buffer;
    }
    TQ_ClientCore::instance()->setKVP2PSdkVersion(text);
    return text;
}

QString getRQSdkVersion()
{
    std::uint32_t number = 0;
    QString buffer;
    QString text = sdkAbsentText();
    if (s_backend && s_backend->rqVersion(&number, &buffer))
        text = formatSdkVersion(number);
    TQ_ClientCore::instance()->setRQSdkVersion(text);
    return text;
}

QString getKVMP4SdkVersion()
{
    std::uint32_t number = 0;
    QString buffer;
    QString text = sdkAbsentText();
    if (s_backend && s_backend->mp4Version(&number, &buffer))
        text = formatSdkVersion(number);
    // The peer-to-peer slot: the core keeps none for MP4, and the settings page reads that version afresh.
    TQ_ClientCore::instance()->setKVP2PSdkVersion(text);
    return text;
}
