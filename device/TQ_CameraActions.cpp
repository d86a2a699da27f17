// The operation dispatcher, the parameter requests, stream requests, pan and
// tilt, flip and infrared, and the state queries of a camera.
#include "TQ_Camera.h"
#include "messages/TQ_ConfigMessages.h"

#include "session/kvp2p_appsdk.h"
#include "session/rq_appsdk.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTimer>

#include <cstring>

namespace {

// Commands outside the listed ones, Stop among them, come out as the stop byte, so an unknown
// value does not turn the camera.
std::uint8_t ptzByte(int command)
{
    using L = TQ_PTZCtrlLayout;
    switch (command) {
    case TQ_PanTilt::Up:
        return L::CmdUp;
    case TQ_PanTilt::Down:
        return L::CmdDown;
    case TQ_PanTilt::Left:
        return L::CmdLeft;
    case TQ_PanTilt::Right:
        return L::CmdRight;
    case TQ_PanTilt::Further0:
        return L::CmdFurther0;
    case TQ_PanTilt::Further1:
        return L::CmdFurther1;
    default:
        return L::CmdStop;
    }
}

} // namespace

// Both ways of sending share one result convention: 0 means the library took the message, which is
// not yet the device's answer.
int TQ_Camera::sendCommand(int type, const char *record, int length)
{
    // A null record is allowed only without a length: (nullptr, 0) passes, while (nullptr, 8) and
    // a length of -1 are refused before a library sees them.
    if (length < 0 || (!record && length > 0))
        return SESSION_ERR_INVALID_ARG;
    // An empty QByteArray still gives a non-null constData(), so without this the QByteArray
    // overload and a plain nullptr call would reach the library differently.
    if (length == 0)
        record = nullptr;
    // This route addresses the device by DID. The temporary UTF-8 bytes live until the end of the
    // call expression, so the pointer must not be kept beyond it.
    if (isP2P())
        return KVP2P_SendCommand(getDid().toUtf8().constData(), type, record, length);
    // Loaded once, so that the zero test and the send use the same handle even if another thread
    // replaces it in between.
    const int h = m_rqHandle.load();
    // Without a session nothing was sent, which must not read as success.
    if (h == 0)
        return SESSION_ERR_NOT_CONNECTED;
    return RQ_SendCommand(h, type, record, length);
}

// Folds results to 1 or 0: the -1 and 0 of getTheAVCodeParams both become 0, and the 0 that
// sendCommand gives for a sent message becomes 1.
int TQ_Camera::requestParam(int index)
{
    if (index == TQ_Request::AVCodecInfo)
        return getTheAVCodeParams() == 1 ? 1 : 0;
    const int type = TQ_Request::messageOf(index);
    if (type == 0)
        return 0;
    return sendCommand(type, nullptr, 0) == 0 ? 1 : 0;
}

// The library fills a local copy that is published only on success, so a failed read leaves the
// earlier codec data and record fields in place.
int TQ_Camera::getTheAVCodeParams()
{
    TQ_AVCodecInfo info;
    std::memset(&info, 0, sizeof(info));
    int r;
    if (isP2P()) {
        r = KVP2P_GetAVCodecInfo(getDid().toUtf8().constData(), &info);
    } else {
        const int h = m_rqHandle.load();
        if (h == 0)
            return -1;
        r = RQ_GetAVCodecInfo(h, &info);
    }
    if (r != 0)
        return 0;
    {
        // The inner scope releases the cache lock before the record lock is taken. The two are
        // never held together here, so no lock order arises; a reader in between can see the new
        // codec data beside the old record fields.
        QMutexLocker l(&m_cacheMutex);
        m_avInfo = info;
    }
    QMutexLocker l(&m_recordMutex);
    m_record.dev_type = info.deviceType;
    m_record.dev_max_chan_num = info.channelCount;
    return 1;
}

int TQ_Camera::sendRecord(int type, const char *data, int length)
{
    // A set needs its whole record; nothing is sent from a null pointer.
    if (!data)
        return SESSION_ERR_INVALID_ARG;
    return sendCommand(type, data, length);
}

// The result's meaning follows the operation: parameter requests give 1 when sent, while the set
// operations and TestEmail pass on sendCommand's result, where 0 means sent. For a set, data must
// point to at least the full record size named in its case, since the pointer carries no length.
int TQ_Camera::doAction(int op, char *data)
{
    switch (op) {
    case TQ_Action::Connect:
        return connectToDevice();
    case TQ_Action::Disconnect:
        return disconnectFromDevice();
    case TQ_Action::StartVideo:
        return startVideo();
    case TQ_Action::StopVideo:
        return stopVideo();
    case TQ_Action::StartAudio:
        return startAudio();
    // Goes through closeAudio, which calls stopAudio only when listening is reported or its thread
    // exists, and otherwise gives 0.
    case TQ_Action::StopAudio:
        return closeAudio();
    case TQ_Action::StartTalk:
        return startTalk();
    // Ends only a running talk. CloseTalk differs in that it first sends the device its close
    // request, whether a talk runs or not.
    case TQ_Action::StopTalk:
        return talkRunning() ? stopTalk() : 0;
    case TQ_Action::OpenTalk:
        return openTalk();
    case TQ_Action::CloseTalk:
        return closeTalk();
    case TQ_Action::StartSDVideo:
        return startSDVideo();
    case TQ_Action::StopSDVideo:
        return stopSDVideo();
    case TQ_Action::StartSDAudio:
        return startSDAudio();
    case TQ_Action::StopSDAudio:
        return stopSDAudio();
    case TQ_Action::Snapshot:
        return requestParam(TQ_Request::Snapshot);
    case TQ_Action::StartRecord:
        return startRecord(3); // by hand
    case TQ_Action::StopRecord:
        return stopDealLocalRecord();
    case TQ_Action::GetCameraParams:
        return requestParam(TQ_Request::CameraParams);
    case TQ_Action::SetCameraParams:
        // The whole parameter record: a device cannot apply a part of it.
        return sendRecord(TQ_Msg::SetCameraParams, data, TQ_CameraParamInfo::kSize);
    case TQ_Action::GetWiFi:
        return requestParam(TQ_Request::WiFi);
    case TQ_Action::SetWiFi:
        return sendRecord(TQ_Msg::SetWiFi, data, TQ_WiFiInfo::kSize);
    case TQ_Action::ScanWiFi:
        return requestParam(TQ_Request::WiFiScan);
    case TQ_Action::GetRecordSettings:
        return requestParam(TQ_Request::RecordSettings);
    case TQ_Action::SetRecordSettings:
        return sendRecord(TQ_Msg::SetRecordSettings, data, TQ_MsgSize::RecordSettings);
    case TQ_Action::GetUsers:
        return requestParam(TQ_Request::Users);
    case TQ_Action::ChangeUsers:
        return sendRecord(TQ_Msg::ChangeUsers, data, TQ_UserListInfo::kSize);
    case TQ_Action::GetTime:
        return requestParam(TQ_Request::Time);
    case TQ_Action::SetTime:
        return sendRecord(TQ_Msg::SetTime, data, TQ_DateTimeInfo::kSize);
    case TQ_Action::GetFtp:
        return requestParam(TQ_Request::Ftp);
    case TQ_Action::SetFtp:
        return sendRecord(TQ_Msg::SetFtp, data, TQ_FTPInfo::kSize);
    case TQ_Action::GetEmail:
        return requestParam(TQ_Request::Email);
    case TQ_Action::SetEmail:
        return sendRecord(TQ_Msg::SetEmail, data, TQ_EmailInfo::kSize);
    case TQ_Action::TestEmail:
        return sendCommand(TQ_Msg::TestEmail, nullptr, 0);
    case TQ_Action::GetAlarm:
        return requestParam(TQ_Request::Alarm);
    case TQ_Action::SetAlarm:
        return sendRecord(TQ_Msg::SetAlarm, data, TQ_AlarmInfo::kSize);
    case TQ_Action::GetSDCard:
        return requestParam(TQ_Request::SDCard);
    case TQ_Action::SetSDCard:
        return sendRecord(TQ_Msg::SetSDCard, data, TQ_SDCardInfo::kSize);
    case TQ_Action::GetDeviceStatus:
        return requestParam(TQ_Request::DeviceStatus);
    case TQ_Action::FormatSDCard:
        return requestParam(TQ_Request::FormatSDCard);
    case TQ_Action::Reboot:
        return requestParam(TQ_Request::Reboot);
    default:
        return 0;
    }
}

// ---- stream requests

int TQ_Camera::slot_openVideoStream()
{
    // The stream slots share these results: -1 offline, 0 not sent, 1 sent. A 1 does not say that
    // the device has begun or ended the stream.
    if (!isOnline())
        return kNotOnline;
    const TQ_AVCodecInfo av = avCodecInfo();
    const TQ_DeviceInfo rec = getDeviceInfo();
    // The cast keeps the low eight bits of reserve1, which the other stream slots pass on in the
    // same way.
    const QByteArray r =
        TQ_StreamCtrlInfo::openVideo(av.videoCodec, rec.video_reso, static_cast<std::uint8_t>(rec.reserve1));
    return sendCommand(TQ_Msg::OpenVideo, r) == 0 ? 1 : 0;
}

int TQ_Camera::slot_closeVideoStream()
{
    if (!isOnline())
        return kNotOnline;
    const QByteArray r = TQ_StreamCtrlInfo::channelOnly(static_cast<std::uint8_t>(getDeviceInfo().reserve1));
    return sendCommand(TQ_Msg::CloseVideo, r) == 0 ? 1 : 0;
}

int TQ_Camera::slot_openAudioStream()
{
    if (!isOnline())
        return kNotOnline;
    const TQ_AVCodecInfo av = avCodecInfo();
    const QByteArray r =
        TQ_StreamCtrlInfo::openAudio(av.audioCodec, static_cast<std::uint8_t>(getDeviceInfo().reserve1));
    return sendCommand(TQ_Msg::OpenAudio, r) == 0 ? 1 : 0;
}

int TQ_Camera::slot_closeAudioStream()
{
    if (!isOnline())
        return kNotOnline;
    const QByteArray r = TQ_StreamCtrlInfo::channelOnly(static_cast<std::uint8_t>(getDeviceInfo().reserve1));
    return sendCommand(TQ_Msg::CloseAudio, r) == 0 ? 1 : 0;
}

int TQ_Camera::slot_openTalkStream()
{
    if (!isOnline())
        return kNotOnline;
    const QByteArray r = TQ_StreamCtrlInfo::channelOnly(static_cast<std::uint8_t>(getDeviceInfo().reserve1));
    return sendCommand(TQ_Msg::OpenTalk, r) == 0 ? 1 : 0;
}

int TQ_Camera::slot_closeTalkStream()
{
    if (!isOnline())
        return kNotOnline;
    const QByteArray r = TQ_StreamCtrlInfo::channelOnly(static_cast<std::uint8_t>(getDeviceInfo().reserve1));
    return sendCommand(TQ_Msg::CloseTalk, r) == 0 ? 1 : 0;
}

// ---- live video, talk

int TQ_Camera::startVideo()
{
    if (!isOnline())
        return kNotOnline;
    // Gives -2 while live video is reported as running, so a second start neither opens another
    // buffer nor asks the device again.
    if (m_liveVideo.load() == 1)
        return kPrecondition;
    // The buffer stands before the device is asked, so its first key frame is kept.
    if (!openVideoBuffer())
        return 0;
    // Compared with 1 because the slot can also give -1 if the link dropped after the check above.
    // The buffer is dropped again, as no stream will fill it.
    if (slot_openVideoStream() != 1) {
        dropVideoBuffer();
        return 0;
    }
    // Read before the audio request, which carries the audio codec. Both results are ignored:
    // video starts even when the codec read or the audio request fails.
    getTheAVCodeParams();
    slot_openAudioStream();
    return startVideoThread();
}

// The close requests go out first and their results are ignored, so an offline camera still gets
// its local thread stopped. Audio is closed as well because startVideo opened it.
int TQ_Camera::stopVideo()
{
    slot_closeVideoStream();
    slot_closeAudioStream();
    // Both signs must be absent to skip the stop, since a thread can exist while the status is not
    // 1.
    if (m_liveVideo.load() != 1 && !hasStreamThread(KindLiveVideo))
        return 0;
    return stopVideoThread();
}

// A 1 means that the device was asked. The result of startTalk is not passed on;
// getStatus(KindTalk) tells the talk status.
int TQ_Camera::openTalk()
{
    if (!isOnline())
        return kNotOnline;
    if (slot_openTalkStream() != 1)
        return 0;
    startTalk();
    return 1;
}

int TQ_Camera::closeTalk()
{
    slot_closeTalkStream();
    return talkRunning() ? stopTalk() : 0;
}

int TQ_Camera::closeAudio()
{
    // A thread that has not yet reported, or has ended on its own, is stopped too.
    return m_liveAudio.load() == 1 || hasStreamThread(KindLiveAudio) ? stopAudio() : 0;
}

// ---- state

int TQ_Camera::getStatus(int kind) const
{
    // Most kinds read a stored atomic, but the two SD kinds are worked out from the replay at each
    // call. An unknown kind gives 0.
    switch (kind) {
    case KindConnection:
        return m_status.load();
    case KindLastOnlineValue:
        return m_lastOnlineValue.load();
    case KindLiveVideo:
        return m_liveVideo.load();
    case KindLiveAudio:
        return m_liveAudio.load();
    case KindTalk:
        return m_talk.load();
    case KindRecording:
        return m_recording.load();
    case KindSDVideo:
        return sdVideoRunning() ? 1 : 0;
    case KindSDAudio:
        return sdAudioRunning() ? 1 : 0;
    default:
        return 0;
    }
}

int TQ_Camera::getUserRole() const
{
    using U = TQ_DeviceUserLayout;
    const int role = m_role.load();
    return (role == U::RoleOperator || role == U::RoleGuest) ? role : U::RoleAdmin;
}

// Entries of zero or below are skipped and the order is kept: 3, 0, -1, 5 gives 3, 5. The member
// list is rebuilt without a lock, so calls must not overlap across threads.
QList<int> TQ_Camera::getSupportedResolutions()
{
    const TQ_AVCodecInfo av = avCodecInfo();
    m_resolutions.clear();
    for (std::int8_t r : av.resolutions)
        if (r > 0)
            m_resolutions.append(r);
    return m_resolutions;
}

// ---- pan and tilt

int TQ_Camera::sendPTZCommand(int command, bool continuous)
{
    // A release ends the repeat whatever the link does; left alive it would
    // move the camera again once it is back.
    if (command == TQ_PanTilt::Stop)
        dropPTZRepeat();
    if (!isOnline())
        return kNotOnline;
    // The repeat timer sends whatever is stored here, so going from Up to Left while it runs needs
    // no new timer: the next tick sends Left.
    m_lastPtzCommand = command;
    if (sendCommand(TQ_Msg::PanTilt, TQ_PTZCtrlInfo::encode(ptzByte(command), continuous)) != 0)
        return 0;
    // One-shot moves and the X series get no repeat. m_series starts as X, so nothing repeats
    // until another series is set.
    if (m_series.load() == TQ_DeviceSeries::X || !continuous)
        return 1;
    // The range test needs Down and Left to lie between Up and Right, and Stop outside them:
    // stopPTZ also gets here with continuous true, and would otherwise restart the repeat it has
    // just dropped.
    if (command >= TQ_PanTilt::Up && command <= TQ_PanTilt::Right && !m_ptzTimer) {
        m_ptzTimer = new QTimer(this);
        connect(m_ptzTimer, &QTimer::timeout, this, &TQ_Camera::slot_keepPTZRunning);
        m_ptzTimer->start(timings().ptzRepeatMs);
    }
    return 1;
}

int TQ_Camera::stopPTZ()
{
    // The repeat ends even when this returns -1 for an offline camera, because the timer is
    // dropped before the online check.
    return sendPTZCommand(TQ_PanTilt::Stop, true);
}

void TQ_Camera::slot_keepPTZRunning()
{
    // Runs every 500 ms by default, so about twice a second. The timer exists during this call, so
    // sendPTZCommand adds no second one; offline ticks send nothing but leave the timer running.
    sendPTZCommand(m_lastPtzCommand, true);
}

void TQ_Camera::dropPTZRepeat()
{
    // Deleting a QTimer stops it, and deleting null does nothing. The pointer must be cleared so
    // that isPTZRepeating turns false and a later move can create a new timer.
    delete m_ptzTimer;
    m_ptzTimer = nullptr;
}

// ---- flip and infrared

int TQ_Camera::setFlip(int flip)
{
    if (!isOnline())
        return kNotOnline;
    TQ_CameraParamInfo p;
    p.flip = flip;
    // The mask marks flip as the one field meant, as the other fields of p were not filled from
    // the camera's current settings.
    p.changeMask = TQ_CameraParamInfo::MaskFlip;
    if (sendCommand(TQ_Msg::SetCameraParams, p.encode()) != 0)
        return 0;
    // Locked only after the send, so the library is not called with the cache mutex held.
    QMutexLocker l(&m_cacheMutex);
    // Builds on the cached record, empty if there is none, and changes flip alone. m_arrivedMs is
    // not touched, so this counts neither as an arrival nor as a fresher record.
    tq_record::Writer w(TQ_CameraParamInfo::kSize, m_cache.value(TQ_Msg::CameraParams));
    w.i32(TQ_CameraParamInfo::OffFlip, flip);
    m_cache[TQ_Msg::CameraParams] = w.result();
    return 1;
}

// Works like setFlip for the infrared byte. The value is narrowed alike for the device and the
// cache: 256 becomes 0 in both.
int TQ_Camera::setIred(int value)
{
    if (!isOnline())
        return kNotOnline;
    TQ_CameraParamInfo p;
    p.infrared = static_cast<std::uint8_t>(value);
    p.changeMask = TQ_CameraParamInfo::MaskInfrared;
    if (sendCommand(TQ_Msg::SetCameraParams, p.encode()) != 0)
        return 0;
    QMutexLocker l(&m_cacheMutex);
    tq_record::Writer w(TQ_CameraParamInfo::kSize, m_cache.value(TQ_Msg::CameraParams));
    w.u8(TQ_CameraParamInfo::OffInfrared, static_cast<std::uint8_t>(value));
    m_cache[TQ_Msg::CameraParams] = w.result();
    return 1;
}

int TQ_Camera::setResolution(int index)
{
    if (!isOnline())
        return kNotOnline;
    // Tested after the link, so index 8 gives -1 offline and -2 online.
    if (index < 0 || index > 7)
        return kPrecondition;
    TQ_CameraParamInfo p;
    p.resolution = index;
    p.changeMask = TQ_CameraParamInfo::MaskResolution;
    if (sendCommand(TQ_Msg::SetCameraParams, p.encode()) != 0)
        return 0;
    {
        QMutexLocker l(&m_cacheMutex);
        tq_record::Writer w(TQ_CameraParamInfo::kSize, m_cache.value(TQ_Msg::CameraParams));
        w.i32(TQ_CameraParamInfo::OffResolution, index);
        m_cache[TQ_Msg::CameraParams] = w.result();
    }
    {
        // slot_openVideoStream takes its resolution from this field, so the next video start asks
        // for the new one. The scope frees the mutex before storeRecord: QMutex is not recursive
        // by default, and locking it again on this thread would deadlock.
        QMutexLocker l(&m_recordMutex);
        m_record.video_reso = index;
    }
    // The result is ignored: the device already has the request, so 1 is returned even if storing
    // fails.
    storeRecord(); // kept for the next start
    return 1;
}

// The braces fill the query by position, so the argument order must match its fields. The 64-bit
// ticket is reduced to 1 or 0 rather than cut down to an int.
int TQ_Camera::requestSDFileList(int date, int recordType, int begin, int end)
{
    return sendSDFileListRequest({date, recordType, begin, end}) != 0 ? 1 : 0;
}

std::uint64_t TQ_Camera::sendSDFileListRequest(const TQ_SDListQuery &query)
{
    // Owed from before it leaves: the answer may come before the send returns.
    const std::uint64_t ticket = m_sdLists.sent(query, clockMs());
    if (sendCommand(TQ_Msg::ListSDFiles,
                    TQ_SDFileQueryInfo::encode(query.date, query.recordType, query.begin, query.end)) == 0)
        return ticket;
    // Withdrawn by its own ticket, since other requests may have been entered meanwhile. Left in
    // the ledger, it would count as owed although no answer can come.
    m_sdLists.withdraw(ticket);
    return 0;
}
