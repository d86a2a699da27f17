/*
 * Builds the configurations, running emulated devices and connection records that the tests use,
 * and records what a TQ_Camera emits. A config goes to startDevice(), and the running device then
 * supplies the port for addressRecord() or the request history for commandsOf(). SignalLog and
 * FrameCounter connect in their constructors, so they see just what the camera emits after that
 * point. Their slots run on the emitting thread while tests read from another, so a mutex guards
 * the stored data and readers get copies.
 */
#include "device_fixture.h"

#include "EmulatedCameras.h"

#include "store/TQ_DBSchema.h"

#include <gtest/gtest.h>

namespace devtest {

emulator::DeviceConfig deviceConfig(const std::string &name, char series, int resolution)
{
    // The admin login here must match the defaults of addressRecord() and the fixed login in
    // p2pRecord(); changing one side alone breaks the logins.
    return testsupport::CameraBuilder()
        .name(name)
        .series(series)
        .resolution(resolution)
        .fps(10)
        .maxSessions(4)
        .linkLossMs(testsupport::scaledMs(3000)) // as the client's, in device_main
        .user("admin", "pw-admin")
        .user("oper", "pw-oper", 2)
        .user("guest", "pw-guest", 3);
}

std::unique_ptr<emulator::EmulatedDevice> startDevice(const emulator::DeviceConfig &config)
{
    auto d = std::make_unique<emulator::EmulatedDevice>(config);
    std::string error;
    // ADD_FAILURE marks the test as failed but does not stop it, so the caller must check for null
    // before using the device.
    if (!d->start(&error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    return d;
}

TQ_DeviceInfo addressRecord(const emulator::EmulatedDevice &device, const QString &user, const QString &password)
{
    TQ_DeviceInfo r;
    r.name = QString::fromStdString(device.config().name);
    // For an address record the did field carries the loopback address, and isp2p = 0 goes with
    // it.
    r.did = QStringLiteral("127.0.0.1");
    r.port = device.port();
    r.isp2p = 0;
    r.user = user;
    r.pwd = password;
    r.dev_group_id = GROUP_ID_DEFAULT_IP;
    return r;
}

TQ_DeviceInfo p2pRecord(const QString &did, const QString &name)
{
    TQ_DeviceInfo r;
    r.name = name.isEmpty() ? did : name;
    r.did = did;
    r.isp2p = 1;
    r.user = QStringLiteral("admin");
    r.pwd = QStringLiteral("pw-admin");
    r.dev_group_id = GROUP_ID_DEFAULT_P2P;
    return r;
}

std::vector<std::pair<int, int>> commandsOf(const emulator::EmulatedDevice &device)
{
    std::vector<std::pair<int, int>> out;
    // Keeps the order of device.commands() and reduces each record to its size: type 5 with a
    // 12-byte record becomes {5, 12}.
    for (const auto &c : device.commands())
        out.emplace_back(c.type, static_cast<int>(c.record.size()));
    return out;
}

// The lambdas capture this, but the connections end with the camera, so the log must outlive any
// signal the camera can still emit.
SignalLog::SignalLog(TQ_Camera *camera)
{
    // Direct connections: the library threads write the log themselves, so
    // the order is the order of emission.
    QObject::connect(
        camera, &TQ_Camera::sig_deviceStatusChange, camera,
        [this](QString, int kind, int status, void *) { add(QStringLiteral("status %1 %2").arg(kind).arg(status)); },
        Qt::DirectConnection);
    QObject::connect(
        camera, &TQ_Camera::sig_cameraConnectStatusChanged, camera,
        [this](QString, int status, void *) { add(QStringLiteral("connectStatus %1").arg(status)); },
        Qt::DirectConnection);
    QObject::connect(
        camera, &TQ_Camera::sig_deviceConnectedOK, camera,
        [this](TQ_DeviceInfo, void *) { add(QStringLiteral("connectedOK")); }, Qt::DirectConnection);
    QObject::connect(
        camera, &TQ_Camera::sig_getCameraAVParam, camera, [this] { add(QStringLiteral("avparam")); },
        Qt::DirectConnection);
    QObject::connect(
        camera, &TQ_Camera::sig_recevieMsgCallBack, camera,
        [this](QString did, int type, QByteArray msg, void *) {
            {
                // This inner scope must end before add() is called: add() locks the same
                // non-recursive mutex and would deadlock. Payload and DID are appended under one
                // lock, so equal indexes in the two lists belong to the same message.
                QMutexLocker l(&m_mutex);
                m_messages.append({type, msg});
                m_dids.append(did);
            }
            add(QStringLiteral("msg %1 %2").arg(type).arg(msg.size()));
        },
        Qt::DirectConnection);
    QObject::connect(
        camera, &TQ_Camera::sig_recevieMsgCallBack_RQ, camera,
        [this](QString, int type, QByteArray msg, void *) {
            // Leaves just a text line; messages() and messageDids() do not include these.
            add(QStringLiteral("msgRQ %1 %2").arg(type).arg(msg.size()));
        },
        Qt::DirectConnection);
    QObject::connect(
        camera, &TQ_Camera::sig_recevieStreamCallBack, camera,
        [this](QString, QByteArray data, void *) { add(QStringLiteral("stream %1").arg(data.size())); },
        Qt::DirectConnection);
    QObject::connect(
        camera, &TQ_Camera::sig_recevieEventCallBack, camera,
        [this](QString, int type, QByteArray data, void *) {
            add(QStringLiteral("event %1 %2").arg(type).arg(data.size()));
        },
        Qt::DirectConnection);
}

void SignalLog::add(const QString &line)
{
    QMutexLocker l(&m_mutex);
    m_lines.append(line);
}

QStringList SignalLog::lines() const
{
    QMutexLocker l(&m_mutex);
    return m_lines;
}

// Payloads come back in arrival order, or as an empty list if the type never came. Filtering
// shifts indexes: with types 1, 2, 1 stored, the second result for type 1 pairs with
// messageDids()[2].
QList<QByteArray> SignalLog::messages(int type) const
{
    QMutexLocker l(&m_mutex);
    QList<QByteArray> out;
    for (const auto &m : m_messages)
        if (m.first == type)
            out.append(m.second);
    return out;
}

QStringList SignalLog::messageDids() const
{
    QMutexLocker l(&m_mutex);
    return m_dids;
}

void SignalLog::clear()
{
    // One lock covers all three lists, so no reader sees them half cleared. The connections stay,
    // and later signals are logged again.
    QMutexLocker l(&m_mutex);
    m_lines.clear();
    m_messages.clear();
    m_dids.clear();
}

FrameCounter::FrameCounter(TQ_Camera *camera)
{
    // Direct: counted on the thread that hands the frame out.
    QObject::connect(
        camera, &TQ_Camera::sig_receiveOneVideoFrame, camera,
        [this](QString, int kind, QByteArray data, int length, int w, int h, int, int, int, int, void *) {
            QMutexLocker l(&m_mutex);
            ++m_counts[kind];
            // A frame whose data size differs from its stated length is still counted but leaves
            // the picture as it was. A 640x360 I420 frame with 345600 for both sizes stores {640,
            // 360, 345600}.
            if (kind == TQ_FrameKind::LiveI420 && data.size() == length)
                m_picture = {w, h, length};
        },
        Qt::DirectConnection);
}

int FrameCounter::count(int kind) const
{
    QMutexLocker l(&m_mutex);
    // find() is used because operator[] would insert an entry and cannot be called on a const map.
    const auto it = m_counts.find(kind);
    return it == m_counts.end() ? 0 : it->second;
}

// All three fields are zero until a live I420 frame of matching length has arrived.
FrameCounter::Picture FrameCounter::picture() const
{
    QMutexLocker l(&m_mutex);
    return m_picture;
}

} // namespace devtest
