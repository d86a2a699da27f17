// Shared pieces of the camera and registry tests: an application with its own
// home, bounded waits that keep the event loop running, emulated devices on
// loopback and a recorder for the camera's signals.
#pragma once

#include "TQ_Camera.h"
#include "TestWait.h"
#include "emulator/device.h"

#include <QCoreApplication>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace devtest {

// For waits of the emulator's own, which do not stretch by themselves.
constexpr int kWaitMs = testsupport::scaledMs(testsupport::kDefaultWaitMs);

using testsupport::waitUntil;
// Runs the event loop for ms.
inline void spin(int ms)
{
    testsupport::runFor(ms);
}

emulator::DeviceConfig deviceConfig(const std::string &name, char series = 'B', int resolution = 4);
std::unique_ptr<emulator::EmulatedDevice> startDevice(const emulator::DeviceConfig &config);

// A record that reaches the device by address and port.
TQ_DeviceInfo addressRecord(const emulator::EmulatedDevice &device, const QString &user = QStringLiteral("admin"),
                            const QString &password = QStringLiteral("pw-admin"));

// A record of the peer-to-peer family, reached by its DID; named after it
// unless a name is given.
TQ_DeviceInfo p2pRecord(const QString &did, const QString &name = QString());

// The request types (and their record sizes) a device received.
std::vector<std::pair<int, int>> commandsOf(const emulator::EmulatedDevice &device);

// Everything a camera signals, in order, as text lines ("status 10 11",
// "connectedOK", "connectStatus 11", "msg 289 116", "event 7 3", "avparam").
class SignalLog {
public:
    explicit SignalLog(TQ_Camera *camera);
    QStringList lines() const;
    bool has(const QString &line) const { return lines().contains(line); }
    QList<QByteArray> messages(int type) const;
    QStringList messageDids() const;
    void clear();

private:
    void add(const QString &line);
    mutable QMutex m_mutex;
    QStringList m_lines;
    QList<QPair<int, QByteArray>> m_messages;
    QStringList m_dids;
};

// The video frames a camera handed out, by kind, with the size of the last
// decoded live picture.
class FrameCounter {
public:
    explicit FrameCounter(TQ_Camera *camera);
    int count(int kind) const;
    struct Picture {
        int width = 0, height = 0, length = 0;
    };
    Picture picture() const;

private:
    mutable QMutex m_mutex;
    std::map<int, int> m_counts;
    Picture m_picture;
};

} // namespace devtest
