/*
 * Runs one camera's session over one of two libraries, chosen by the record's isp2p flag. Library
 * callbacks come in with a gate token, pass an identity check and are sent on by device type; then
 * statuses change the camera's state, replies are cached and copies go out as signals. The record,
 * the picture and the reply cache have a mutex each, because library threads reach them too. Order
 * matters at both ends of its life: the gate opens once the members are set up, and it closes
 * before the callbacks are removed and the handle is released.
 */
#include "TQ_Camera.h"
#include "TQ_CameraLog.h"

#include "TQ_CameraGate.h"
#include "TQ_DeviceManger.h"
#include "app/core/TQ_ClientCore.h"
#include "app/core/TQ_CommonFunc.h"
#include "app/core/TQ_DeviceSdk.h"
#include "recording/TQ_LocalRecorder.h"
#include "stream/TQ_CameraStreams.h"
#include "stream/TQ_SDReplayThread.h"
#include "talk/TQ_AudioRecorder.h"
#include "talk/TQ_TalkThread.h"

#include "media/stream_frame_head.h"
#include "session/kvp2p_appsdk.h"
#include "session/rq_appsdk.h"
#include "session/sd_records.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTimer>

#include <cstring>

namespace {

// Shared by every camera and atomic, so they can be changed while cameras read them. A new
// reconnect time counts from the next reconnect, not for a wait already begun.
std::atomic<int> g_ptzRepeatMs{500};
std::atomic<int> g_lSeriesReconnectMs{40000};

// The plain callbacks registered with the libraries; the user pointer is the
// camera's gate token.
int p2pStream(const char *did, const char *frame, int length, void *user)
{
    // The Pass lasts until the function returns, and closing the gate waits for callbacks that are
    // inside, so the camera can't be destroyed during the call. Without a camera, or with another
    // camera's DID, the frame is dropped and the library still gets 0.
    tq_gate::Pass pass(user);
    if (TQ_Camera *c = pass.camera(); c && c->acceptsP2P(did))
        c->routeStream(TQ_Camera::Route::P2P, frame, length);
    return 0;
}

int p2pMessage(const char *did, int type, const char *record, int length, void *user)
{
    tq_gate::Pass pass(user);
    if (TQ_Camera *c = pass.camera(); c && c->acceptsP2P(did))
        c->routeMessage(TQ_Camera::Route::P2P, type, record, length);
    return 0;
}

int p2pEvent(const char *did, int type, const char *data, int length, void *user)
{
    tq_gate::Pass pass(user);
    if (TQ_Camera *c = pass.camera(); c && c->acceptsP2P(did))
        c->routeEvent(TQ_Camera::Route::P2P, type, data, length);
    return 0;
}

int rqStream(int handle, const char *frame, int length, void *user)
{
    tq_gate::Pass pass(user);
    // On this path the connection handle takes the place of the DID as the identity check.
    if (TQ_Camera *c = pass.camera(); c && c->acceptsRQ(handle))
        c->routeStream(TQ_Camera::Route::RQ, frame, length);
    return 0;
}

int rqMessage(int handle, int type, const char *record, int length, void *user)
{
    tq_gate::Pass pass(user);
    if (TQ_Camera *c = pass.camera(); c && c->acceptsRQ(handle))
        c->routeMessage(TQ_Camera::Route::RQ, type, record, length);
    return 0;
}

int rqEvent(int handle, int type, const char *data, int length, void *user)
{
    tq_gate::Pass pass(user);
    if (TQ_Camera *c = pass.camera(); c && c->acceptsRQ(handle))
        c->routeEvent(TQ_Camera::Route::RQ, type, data, length);
    return 0;
}

void fillText(char *dest, std::size_t cap, const QByteArray &text)
{
    // Clearing the field first leaves zeros after the text. At most cap - 1 bytes are copied, so
    // 40 bytes into a 32-byte field become 31 and a terminating zero; cap must be at least 1.
    std::memset(dest, 0, cap);
    std::memcpy(dest, text.constData(), static_cast<std::size_t>(qMin<int>(text.size(), static_cast<int>(cap) - 1)));
}

} // namespace

void TQ_Camera::setTimings(const Timings &timings)
{
    g_ptzRepeatMs = timings.ptzRepeatMs;
    g_lSeriesReconnectMs = timings.lSeriesReconnectMs;
}

TQ_Camera::Timings TQ_Camera::timings()
{
    Timings t;
    t.ptzRepeatMs = g_ptzRepeatMs;
    t.lSeriesReconnectMs = g_lSeriesReconnectMs;
    return t;
}

TQ_Camera::TQ_Camera(const TQ_DeviceInfo &record, QObject *parent) : QObject(parent), m_record(record)
{
    // Queued signals can carry these types only once they are registered with Qt.
    qRegisterMetaType<TQ_DeviceInfo>("TQ_DeviceInfo");
    qRegisterMetaType<TQ_SDListQuery>("TQ_SDListQuery");
    qRegisterMetaType<TQ_SDListAnswerInfo>("TQ_SDListAnswerInfo");
    qRegisterMetaType<TQ_SDListTickets>("TQ_SDListTickets");
    // The streams ask for the online state through this lambda, which holds a bare pointer to the
    // camera.
    m_streams.reset(new TQ_CameraStreams([this] { return isOnline(); }));
    // Each cached type starts as a zero-filled record of full size, so cachedReply gives readable
    // bytes before the first answer. m_arrivedMs stays empty, and that is how hasCachedReply tells
    // such a record from a real one.
    for (int type : TQ_Msg::cachedTypes())
        m_cache.insert(type, QByteArray(TQ_Msg::cachedSize(type), '\0'));
    m_recordDir = TQ_ClientCore::instance()->getRecordDir();
    initRecording();
    initTalk();
    initSDReplay();
    loadCurrentImage();
    // Every camera holds an address-path handle, whatever its family.
    createRQHandle();
    // Opened after the members above are set up, because a callback that gets through the gate may
    // use any of them.
    m_gateToken = tq_gate::open(this);
    connect(this, &TQ_Camera::sig_recordTimeout, this, &TQ_Camera::slot_recordTimeout);
    // Queued because the signal may be emitted on a library thread; the slot then runs on the
    // camera's own thread.
    connect(this, &TQ_Camera::sig_getCameraAVParam, this, &TQ_Camera::slot_getCameraAVParam, Qt::QueuedConnection);
}

TQ_Camera::~TQ_Camera()
{
    dropPTZRepeat();
    stopVideo();
    stopStreamThreads();
    if (talkRunning() || m_audioRecorder)
        stopTalk();
    stopSDVideo();
    stopSDAudio();
    stopDealLocalRecord();
    m_liveVideo = m_liveAudio = m_talk = m_recording = 0;
    // Queued calls to this camera must not run while it is being torn down.
    disconnect(this, nullptr, this, nullptr);
    QCoreApplication::removePostedEvents(this);
    // No callback enters from here on, and those inside have left.
    tq_gate::close(m_gateToken);
    // Needs the DID and the handle, so it comes before the disconnect and release below.
    unregisterCallbacks();
    // A replay's start answer that came before the gate closed may have
    // started the SD lanes again since they were stopped above: they stop
    // and report here, while what the report writes to still lives.
    m_sdReplay.reset();
    if (isP2P()) {
        const QByteArray did = getDid().toUtf8();
        if (!did.isEmpty())
            KVP2P_Disconnect(did.constData());
    }
    // Takes the handle out of the member in one step, so a later read finds 0 and not a released
    // handle.
    int handle = m_rqHandle.exchange(0);
    if (handle != 0)
        RQ_ReleaseHandle(&handle);
}

// ---- record and identity

bool TQ_Camera::isP2P() const
{
    QMutexLocker l(&m_recordMutex);
    return m_record.isp2p != 0;
}

TQ_DeviceInfo TQ_Camera::getDeviceInfo() const
{
    QMutexLocker l(&m_recordMutex);
    return m_record;
}

QString TQ_Camera::getDid() const
{
    QMutexLocker l(&m_recordMutex);
    return m_record.did;
}

QString TQ_Camera::rqDid() const
{
    // For the DID "cam" and port 81 this gives "cam:81", which keeps apart two cameras that differ
    // only in their port.
    QMutexLocker l(&m_recordMutex);
    return m_record.did + QLatin1Char(':') + QString::number(m_record.port);
}

bool TQ_Camera::acceptsP2P(const char *did) const
{
    if (!did)
        return false;
    // Byte for byte: a DID that differs only in letter case is another device.
    return getDid().toUtf8() == QByteArray(did);
}

int TQ_Camera::setDeviceInfo(const TQ_DeviceInfo &record)
{
    {
        // The lock ends before the signal is sent, since a slot called directly may ask for the
        // record and take the same mutex.
        QMutexLocker l(&m_recordMutex);
        m_record = record;
    }
    emit sig_updateCameraInfo(this);
    return 1;
}

int TQ_Camera::setUserAndPassword(const QString &user, const QString &password)
{
    {
        QMutexLocker l(&m_recordMutex);
        m_record.user = user;
        m_record.pwd = password;
    }
    // The new login is already in memory at this point. A result of 0 means only that the registry
    // did not store it.
    const int written = storeRecord();
    emit sig_updateCameraInfo(this);
    return written;
}

int TQ_Camera::storeRecord()
{
    int groupId;
    {
        // Just the group id is read under the lock. The registry is called without it, as it is
        // given this camera and may read the record itself.
        QMutexLocker l(&m_recordMutex);
        groupId = m_record.dev_group_id;
    }
    // Only the registry that holds this camera writes its row, and announces
    // the change: a removed camera's id may name another device by now.
    auto *registry = qobject_cast<TQ_DeviceManger *>(parent());
    if (!registry || !registry->getDeviceList().contains(this))
        return 0;
    return registry->updateDeviceGroup(this, groupId) == 1 ? 1 : 0;
}

void TQ_Camera::loadCurrentImage()
{
    QImage picture;
    const QString snapshot = getDeviceSnapshotPath();
    // An empty path, a missing file and a file that can't be decoded all end with the default
    // icon.
    if (snapshot.isEmpty() || !QFileInfo::exists(snapshot) || !picture.load(snapshot))
        picture.load(TQ_ClientCore::instance()->imagesDir() + QDir::separator() +
                     QStringLiteral("icon_default_device.png"));
    setCurrentImage(picture);
}

void TQ_Camera::setCurrentImage(const QImage &picture)
{
    QMutexLocker l(&m_imageMutex);
    m_currentImage = picture;
}

QImage TQ_Camera::getCurrentImage() const
{
    QMutexLocker l(&m_imageMutex);
    return m_currentImage;
}

// ---- connection

int TQ_Camera::createRQHandle()
{
    // A second call keeps the existing handle and reports success. If creation fails the member
    // stays 0, and connectToDevice answers -2 on the address path.
    if (m_rqHandle.load() != 0)
        return 0;
    int handle = 0;
    const int r = RQ_CreateHandle(&handle);
    if (r != 0)
        return r;
    m_rqHandle = handle;
    getRQSdkVersion();
    return 0;
}

void TQ_Camera::registerCallbacks()
{
    // The libraries get the gate token and not the camera's address, so a late callback meets the
    // gate instead of a deleted object.
    void *token = m_gateToken;
    if (isP2P()) {
        const QByteArray did = getDid().toUtf8();
        KVP2P_SetStreamCallback(did.constData(), p2pStream, token);
        KVP2P_SetMsgCallback(did.constData(), p2pMessage, token);
        KVP2P_SetEventCallback(did.constData(), p2pEvent, token);
    } else {
        const int h = m_rqHandle.load();
        RQ_SetStreamCallback(h, rqStream, token);
        RQ_SetMsgCallback(h, rqMessage, token);
        RQ_SetEventCallback(h, rqEvent, token);
    }
}

void TQ_Camera::unregisterCallbacks()
{
    const QByteArray did = getDid().toUtf8();
    if (isP2P() && !did.isEmpty()) {
        KVP2P_SetStreamCallback(did.constData(), nullptr, nullptr);
        KVP2P_SetMsgCallback(did.constData(), nullptr, nullptr);
        KVP2P_SetEventCallback(did.constData(), nullptr, nullptr);
    }
    // Cleared for P2P cameras too, since the constructor creates this handle whatever the family.
    if (const int h = m_rqHandle.load()) {
        RQ_SetStreamCallback(h, nullptr, nullptr);
        RQ_SetMsgCallback(h, nullptr, nullptr);
        RQ_SetEventCallback(h, nullptr, nullptr);
    }
}

void TQ_Camera::setStatusAndNotify(int status)
{
    // Stored before the signals go out, so a slot that asks for the status gets the new one.
    m_status = status;
    if (status != kStatusOnline)
        dropSDFileLists();
    // A held direction does not outlive the link; statuses come from the
    // library threads too, so the timer goes on the camera's thread.
    if (status != kStatusOnline)
        QMetaObject::invokeMethod(this, [this] { dropPTZRepeat(); });
    emit sig_deviceStatusChange(getDid(), KindConnection, status, this);
}

int TQ_Camera::connectToDevice()
{
    // One copy supplies address, user and password, so a change of the record during the call
    // can't mix old and new. The result is 1 on success, -1 without a DID, -2 without a handle,
    // and otherwise the library's own code.
    const TQ_DeviceInfo rec = getDeviceInfo();
    if (rec.did.isEmpty())
        return -1;
    // The callbacks go before the connect and come back after status 0: the
    // library holds what arrives meanwhile, so no status of the new session
    // can come before the 0 and be overwritten by it.
    if (rec.isp2p != 0) {
        unregisterCallbacks();
        const int r =
            KVP2P_Connect(rec.did.toUtf8().constData(), rec.user.toUtf8().constData(), rec.pwd.toUtf8().constData());
        if (r == 0)
            setStatusAndNotify(kStatusConnecting);
        // Runs after a failed connect as well; in that case the status is left as it was.
        registerCallbacks();
        return r == 0 ? 1 : r;
    }
    const int h = m_rqHandle.load();
    if (h == 0)
        return -2;
    TQ_RQConnectInfo info;
    std::memset(&info, 0, sizeof(info));
    fillText(info.address, sizeof(info.address), rec.did.toUtf8());
    info.port = static_cast<std::uint16_t>(rec.port);
    fillText(info.user, sizeof(info.user), rec.user.toUtf8());
    fillText(info.password, sizeof(info.password), rec.pwd.toUtf8());
    unregisterCallbacks();
    const int r = RQ_Connect(h, &info);
    // Done whatever the result, once the library has returned from the call.
    std::memset(info.password, 0, sizeof(info.password));
    if (r == 0)
        setStatusAndNotify(kStatusConnecting);
    registerCallbacks();
    return r == 0 ? 1 : r;
}

int TQ_Camera::disconnectFromDevice()
{
    int r;
    if (isP2P())
        r = KVP2P_Disconnect(getDid().toUtf8().constData());
    else
        r = RQ_Disconnect(m_rqHandle.load());
    // If the library refuses, the old status stays and is the one announced below. The held PTZ
    // direction is dropped either way.
    if (r == 0) {
        m_status = kStatusIdle;
        dropSDFileLists();
    }
    dropPTZRepeat();
    emit sig_deviceStatusChange(getDid(), KindConnection, m_status.load(), this);
    return r == 0 ? 1 : r;
}

void TQ_Camera::dropSDFileLists()
{
    // clear() returns the requests that will get no answer, so those waiting for them can be told;
    // with none pending no signal is sent.
    const TQ_SDListTickets dropped = m_sdLists.clear();
    if (!dropped.empty())
        emit sig_sdFileListsDropped(dropped, this);
}

void TQ_Camera::slot_relayConnectDevice()
{
    disconnectFromDevice();
    // Set here because connectToDevice reports the status only after the library accepts. When
    // both calls succeed, listeners see idle, connecting and connecting again.
    setStatusAndNotify(kStatusConnecting);
    connectToDevice();
}

void TQ_Camera::slot_reConnectDeviceForLSeriesReboot()
{
    setStatusAndNotify(kStatusConnecting);
    // Shows connecting at once and starts the real reconnect after the wait, 40 seconds by
    // default. The timer is void if the camera is destroyed first.
    QTimer::singleShot(g_lSeriesReconnectMs.load(), this, &TQ_Camera::slot_relayConnectDevice);
}

void TQ_Camera::dealDeviceChangeChange(int status, int value)
{
    if (status == kStatusOnline)
        m_lastOnlineValue = value;
    qCDebug(lcCamera) << "TQ_Camera::dealDeviceChangeChange()"
                      << "设备" << getDid() << "状态" << status;
    // Must come before slot_cameraConnectOK, so that the first requests of the session are made
    // with the status already online.
    setStatusAndNotify(status);
    if (status == kStatusOnline)
        slot_cameraConnectOK();
    emit sig_cameraConnectStatusChanged(getDid(), status, this);
}

void TQ_Camera::slot_cameraConnectOK()
{
    requestParam(TQ_Request::DeviceStatus);
    requestParam(TQ_Request::CameraParams);
    // Leaves by the queued connection made in the constructor, so this request is made later, on
    // the camera's thread.
    emit sig_getCameraAVParam();
    emit sig_deviceConnectedOK(getDeviceInfo(), this);
}

void TQ_Camera::slot_getCameraAVParam()
{
    getTheAVCodeParams();
}

// ---- callbacks

void TQ_Camera::routeStream(Route route, const char *frame, int length)
{
    int type;
    {
        // The type is copied and the lock released before the frame is handled, because the
        // handlers lock the record again to get the DID. Frames of other device types are dropped.
        QMutexLocker l(&m_recordMutex);
        type = m_record.dev_type;
    }
    if (type == TQ_DeviceType::Camera)
        handleStream(frame, length, route == Route::RQ);
    else if (type == TQ_DeviceType::VideoRecorder)
        route == Route::RQ ? dealStreamCallBack_RQ(frame, length) : dealStreamCallBack(frame, length);
}

void TQ_Camera::routeMessage(Route route, int type, const char *record, int length)
{
    int devType;
    {
        QMutexLocker l(&m_recordMutex);
        devType = m_record.dev_type;
    }
    if (devType == TQ_DeviceType::Camera)
        handleMessage(type, record, length, route == Route::RQ);
    else if (devType == TQ_DeviceType::VideoRecorder)
        route == Route::RQ ? dealMsgCallBack_RQ(type, record, length) : dealMsgCallBack(type, record, length);
}

void TQ_Camera::routeEvent(Route route, int type, const char *data, int length)
{
    int devType;
    {
        QMutexLocker l(&m_recordMutex);
        devType = m_record.dev_type;
    }
    if (devType == TQ_DeviceType::Camera)
        handleEvent(type, data, length, route == Route::RQ);
    else if (devType == TQ_DeviceType::VideoRecorder)
        route == Route::RQ ? dealEventCallBack_RQ(type, data, length) : dealEventCallBack(type, data, length);
}

namespace {

// Of a recorder's frames only its first channel's go on.
bool isFirstChannelFrame(const char *frame, int length)
{
    TQ_StreamFrameHead head;
    // A frame whose head can't be read counts as not being the first channel's. Messages and
    // events of a recorder don't go through this test.
    return readStreamFrameHead(frame, length, &head) && head.channel == 0;
}

} // namespace

int TQ_Camera::dealStreamCallBack(const char *frame, int length)
{
    if (!isFirstChannelFrame(frame, length))
        return 0;
    handleStream(frame, length, false);
    return 1;
}

int TQ_Camera::dealStreamCallBack_RQ(const char *frame, int length)
{
    if (!isFirstChannelFrame(frame, length))
        return 0;
    handleStream(frame, length, true);
    return 1;
}

int TQ_Camera::dealMsgCallBack(int nMsgType, const char *pMsg, int nMsgSize)
{
    handleMessage(nMsgType, pMsg, nMsgSize, false);
    return 1;
}

int TQ_Camera::dealMsgCallBack_RQ(int nMsgType, const char *pMsg, int nMsgSize)
{
    handleMessage(nMsgType, pMsg, nMsgSize, true);
    return 1;
}

int TQ_Camera::dealEventCallBack(int nEventType, const char *pEventData, int nEventDataSize)
{
    handleEvent(nEventType, pEventData, nEventDataSize, false);
    return 1;
}

int TQ_Camera::dealEventCallBack_RQ(int nEventType, const char *pEventData, int nEventDataSize)
{
    handleEvent(nEventType, pEventData, nEventDataSize, true);
    return 1;
}

void TQ_Camera::handleStream(const char *frame, int length, bool rq)
{
    // Frames that come while the camera isn't online are dropped, with no signal sent.
    if (!isOnline() || !frame || length <= 0)
        return;
    // Lengths from the network are checked before anything is copied.
    if (!m_streams->sorter.admit(frame, length))
        return;
    // The byte array is a copy of its own, so receivers may keep it after the library's buffer is
    // gone.
    emit sig_recevieStreamCallBack(rq ? rqDid() : getDid(), QByteArray(frame, length), this);
    // Live and replayed blocks alike go to their lanes; live sound is also recorded.
    m_streams->sorter.sort(frame, length);
    recordAudioFrame(frame, length);
}

void TQ_Camera::handleEvent(int type, const char *data, int length, bool rq)
{
    const QByteArray copy = (data && length > 0) ? QByteArray(data, length) : QByteArray();
    emit sig_recevieEventCallBack(rq ? rqDid() : getDid(), type, copy, this);
}

void TQ_Camera::handleMessage(int type, const char *record, int length, bool rq)
{
    // A negative length, or a length without a record, becomes 0, so the size checks below also
    // cover a null record.
    if (length < 0 || (!record && length > 0))
        length = 0;
    switch (type) {
    case TQ_Msg::Status: {
        TQ_StatusEvent ev;
        // A status that is too short changes nothing and is logged, but its bytes still go out
        // with the signals below.
        if (TQ_StatusEvent::decode(record, length, &ev))
            dealDeviceChangeChange(ev.status, ev.value);
        else
            qCWarning(lcCamera) << "TQ_Camera::handleMessage()"
                                << "状态消息过短" << length;
        break;
    }
    case TQ_Msg::TalkReply:
        if (length >= TQ_TalkReplyLayout::kMinSize) {
            using T = TQ_TalkReplyLayout;
            // Read as unsigned, so 0xFF is 255 and becomes Other; as a negative number it would
            // pass the comparison below.
            const int b = static_cast<std::uint8_t>(record[T::OffResult]);
            m_talkState = (b <= T::Failed) ? b : T::Other;
        }
        break;
    case TQ_Msg::SnapshotReply:
        dealSnapshotReply(record, length);
        break;
    case TQ_Msg::SDFileList:
        takeSDFileList(record, length);
        break;
    default:
        if (TQ_Msg::cachedSize(type) > 0)
            cacheReply(type, record, length);
        break;
    }
    // Comes after the switch, so a receiver that looks at the status or the cache on this signal
    // finds them already updated.
    const QByteArray copy = length > 0 ? QByteArray(record, length) : QByteArray();
    // An address-path message goes out on both signals, a P2P message on the second one alone.
    if (rq)
        emit sig_recevieMsgCallBack_RQ(rqDid(), type, copy, this);
    emit sig_recevieMsgCallBack(rq ? rqDid() : getDid(), type, copy, this);
}

void TQ_Camera::takeSDFileList(const char *record, int length)
{
    // Whatever it holds, it answers the oldest request owed.
    int firstRecord = -1;
    if (length >= static_cast<int>(sdrec::kHeadSize)) {
        using H = TQ_SDFileListHead;
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(record);
        const std::int32_t begin = sdrec::readI32(bytes + offsetof(H, nBegin));
        // A range from 0 to 9 gives firstRecord 0. A begin of 10 with an end of 9, a negative
        // begin or a short head leaves -1, meaning that the range is not known.
        if (begin >= 0 && sdrec::readI32(bytes + offsetof(H, nEnd)) >= begin)
            firstRecord = begin;
    }
    TQ_SDListAnswerInfo info;
    // Empty when no request was owed. The signal then carries a default query, and its flag tells
    // receivers not to read it.
    const std::optional<TQ_SDListQuery> answered = m_sdLists.answered(firstRecord, clockMs(), &info);
    emit sig_sdFileListAnswer(length > 0 ? QByteArray(record, length) : QByteArray(),
                              answered.value_or(TQ_SDListQuery{}), answered.has_value(), info, this);
}

void TQ_Camera::cacheReply(int type, const char *record, int length)
{
    const int size = TQ_Msg::cachedSize(type);
    // A short reply leaves the earlier record and its arrival time in place. Passing this test
    // also makes the fixed offsets read below lie inside the record.
    if (length < size) {
        qCWarning(lcCamera) << "TQ_Camera::cacheReply()"
                            << "回复过短, 未缓存" << type << length << size;
        return;
    }
    // What a reply tells of the camera is taken before the reply shows, so
    // whoever sees the new reply sees the role or series it brought.
    if (type == TQ_Msg::UserList)
        m_role = static_cast<std::uint8_t>(record[TQ_UserListLayout::OffRole]);
    else if (type == TQ_Msg::DeviceStatus)
        takeSeries(record, length);
    {
        QMutexLocker l(&m_cacheMutex);
        // Bytes beyond the fixed size are cut off, so a cached record has the length readers
        // expect. Record and arrival time change under one lock and so stay in step.
        m_cache[type] = QByteArray(record, size);
        m_arrivedMs.insert(type, clockMs());
    }
    if (type == TQ_Msg::StartSDReplayReply &&
        record[TQ_SDPlaybackReplyLayout::OffResult] == TQ_SDPlaybackReplyLayout::Started) {
        startSDVideo();
        startSDAudio();
    } else if (type == TQ_Msg::StartSDReplayReply) {
        stopSDVideo(); // refused: the lane started with the request goes again
    }
}

void TQ_Camera::takeSeries(const char *record, int length)
{
    TQ_DeviceStatusInfo info;
    // A status that can't be decoded, or that has no series text, leaves the known series alone.
    if (!TQ_DeviceStatusInfo::decode(record, length, &info) || info.seriesText.isEmpty())
        return;
    const int series = TQ_DeviceSeries::fromLetter(info.seriesText.at(0).unicode(), m_series.load());
    m_series = series;
    QMutexLocker l(&m_recordMutex);
    // Changes the record in memory only; the registry is not asked to store it.
    m_record.reserve2 = series;
}

QByteArray TQ_Camera::cachedReply(int replyType) const
{
    QMutexLocker l(&m_cacheMutex);
    // A type that isn't cached gives an empty array. One still unanswered gives its zero-filled
    // record, so hasCachedReply has to be asked to tell the two cases of zeros apart.
    return m_cache.value(replyType);
}

bool TQ_Camera::setCachedReply(int replyType, const QByteArray &record)
{
    const int size = TQ_Msg::cachedSize(replyType);
    if (size == 0 || record.size() < size)
        return false;
    QMutexLocker l(&m_cacheMutex);
    m_cache[replyType] = record.left(size);
    // Counts as an arrival: from here on hasCachedReply is true and the age starts again from 0,
    // just as after a reply from the camera.
    m_arrivedMs.insert(replyType, clockMs());
    return true;
}

bool TQ_Camera::hasCachedReply(int replyType) const
{
    QMutexLocker l(&m_cacheMutex);
    return m_arrivedMs.contains(replyType);
}

std::int64_t TQ_Camera::cachedReplyAgeMs(int replyType) const
{
    QMutexLocker l(&m_cacheMutex);
    const auto it = m_arrivedMs.constFind(replyType);
    // A record that came at 5000 gives 300 when the clock reads 5300; -1 means that none has come.
    return it == m_arrivedMs.constEnd() ? -1 : clockMs() - it.value();
}

std::int64_t TQ_Camera::clockMs() const
{
    // The shift applies both when an arrival is noted and when its age is read, so a constant
    // shift cancels out. Raising it by 1000 makes the records already held 1000 ms older.
    return getCurrentTimeMs() + m_clockShiftMs.load();
}

TQ_AVCodecInfo TQ_Camera::avCodecInfo() const
{
    // The codec settings share the reply cache's mutex, so code that changes m_avInfo has to hold
    // that one.
    QMutexLocker l(&m_cacheMutex);
    return m_avInfo;
}
