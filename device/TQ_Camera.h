// One enrolled device and its one session with it: connect and disconnect
// through the two device-session libraries, the connection status, the
// routing of library callbacks, the device messages with their reply cache,
// and the operation dispatcher the pages and tiles drive.
#pragma once

#include "TQ_SDListLedger.h"
#include "messages/TQ_CameraMessages.h"
#include "store/TQ_DeviceInfo.h"

#include "session/session_types.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QTimer;
class TQ_LocalRecorder;
class TQ_AudioRecorder;
class TQ_TalkThread;
class TQ_SDReplayThreads;
struct TQ_CameraStreams;
struct TQ_PictureGroup;

Q_DECLARE_METATYPE(TQ_SDListQuery)
Q_DECLARE_METATYPE(TQ_SDListAnswerInfo)
Q_DECLARE_METATYPE(TQ_SDListTickets)

class TQ_Camera : public QObject, public TQ_StatusKinds {
    Q_OBJECT
public:
    // The camera's timers; tests shorten them.
    struct Timings {
        int ptzRepeatMs = 500;
        int lSeriesReconnectMs = 40000;
    };
    static void setTimings(const Timings &timings);
    static Timings timings();

    // getStatus and sig_deviceStatusChange take the kinds of TQ_StatusKinds.
    // Connection status (KindConnection): idle before any connect and after
    // a disconnect, connecting once a connect call was accepted, then what
    // the session reports until it is online.
    static constexpr int kStatusIdle = SESSION_STATUS_CONNECT_FAILED;
    static constexpr int kStatusConnecting = SESSION_STATUS_UNKNOWN;
    static constexpr int kStatusOnline = SESSION_STATUS_CONNECTED;
    static constexpr int kNotOnline = -1;
    static constexpr int kPrecondition = -2;

    explicit TQ_Camera(const TQ_DeviceInfo &record, QObject *parent = nullptr);
    ~TQ_Camera() override;

    // ---- connection
    // 1 accepted; -1 empty DID or address; -2 no session handle; else the library's refusal.
    int connectToDevice();
    // 1 closed, else the library's result.
    int disconnectFromDevice();

    // ---- messages
    // The library's result, 0 when sent; negative when there is no session.
    int sendCommand(int type, const char *record, int length);
    int sendCommand(int type, const QByteArray &record) { return sendCommand(type, record.constData(), record.size()); }
    // Requests without a record (TQ_Request 1..14), 15 reads the audio/video record. 1 accepted, else 0.
    int requestParam(int index);
    // -1 no handle (address path); 0 the library failed; 1 read and cached.
    int getTheAVCodeParams();
    // The last reply of a kept type, at its record's size (zeros before any
    // arrived); empty for a type that is not kept.
    QByteArray cachedReply(int replyType) const;
    // Replaces a kept record, as pages do when the device confirmed their set.
    bool setCachedReply(int replyType, const QByteArray &record);
    // Whether a record of a kept type came from the device (or was set
    // through setCachedReply); until then cachedReply gives zeros.
    bool hasCachedReply(int replyType) const;
    // Milliseconds since that record came (or was set), by the camera's
    // monotonic clock; -1 before any. A record read later is this much older.
    std::int64_t cachedReplyAgeMs(int replyType) const;
    // The camera's monotonic clock in ms, which the waits for the device's
    // answers are measured by.
    std::int64_t clockMs() const;
    // Moves the camera's monotonic clock on (tests of long waits).
    void advanceClockForTest(std::int64_t ms) { m_clockShiftMs += ms; }
    TQ_AVCodecInfo avCodecInfo() const;

    // ---- the operation dispatcher
    int doAction(int op, char *data);

    int startVideo();
    int stopVideo();
    int openTalk();
    int closeTalk();
    int closeAudio();
    // Listening: -1 offline; 0 running already or no thread; 1 started.
    int startAudio();
    int stopAudio();
    // Talk, replay and recording live in talk/TQ_CameraTalk.cpp,
    // stream/TQ_CameraSDReplay.cpp and recording/TQ_CameraRecording.cpp.
    int startTalk();
    int stopTalk();
    int startSDVideo();
    int stopSDVideo();
    int startSDAudio();
    int stopSDAudio();
    int startRecord(int recordType);
    int stopDealLocalRecord();

    // ---- state
    bool isOnline() const { return m_status.load() == kStatusOnline; }
    int getStatus(int kind) const;
    int getDeviceSeries() const { return m_series.load(); }
    int getUserRole() const;
    int getTalkState() const { return m_talkState.load(); }
    QList<int> getSupportedResolutions();
    int rqHandle() const { return m_rqHandle.load(); }

    // ---- device record
    TQ_DeviceInfo getDeviceInfo() const;
    QString getDid() const;
    int setDeviceInfo(const TQ_DeviceInfo &record);
    // Keeps the login in the record and stores it like setResolution does;
    // 1 stored, 0 not (no registry holds this camera, or the store refused).
    int setUserAndPassword(const QString &user, const QString &password);

    // ---- controls
    int sendPTZCommand(int command, bool continuous);
    int stopPTZ();
    bool isPTZRepeating() const { return m_ptzTimer != nullptr; }
    int setFlip(int flip);
    int setIred(int value);
    // Asks the device for another resolution (index 0..7) and keeps it in the record.
    int setResolution(int index);
    // Asks for one page of the card's list; 1 sent, else 0. The request is
    // owed until its answer comes (sig_sdFileListAnswer) or the link drops
    // (sig_sdFileListsDropped).
    int requestSDFileList(int date, int recordType, int begin, int end);
    // The same; the request's ticket, 0 when it was not sent.
    std::uint64_t sendSDFileListRequest(const TQ_SDListQuery &query);
    // Whether a list asked now would be answered after an answer still to
    // reach a listener that heard of answersHeard list answers: a request
    // owed whose answer is expected (sent within the bound, not possibly
    // answered already), or an answer on its way.
    bool awaitsSDFileList(std::uint64_t answersHeard) const { return m_sdLists.awaiting(clockMs(), answersHeard); }
    // The list answers taken so far; each is numbered by it.
    std::uint64_t sdFileListAnswers() const { return m_sdLists.answers(); }
    std::size_t sdFileListsOwed() const { return m_sdLists.owed(); }

    QImage getCurrentImage() const;

    // ---- local recording and snapshots (recording/TQ_CameraRecording.cpp)
    int startDealLocalRecord();
    int stopRecord() { return stopDealLocalRecord(); }
    // The record type of the current or last recording: 1 plan, 2 alarm, 3 by hand.
    int getRecordType() const;
    // Called by the live video thread with the corrected time stamp.
    int addOneVideoFrameForRecording(const char *data, int length, int timeStamp, int wallTime, int keyFrame);
    int addOneAudioFrameForRecording(const char *data, int length, int timeStamp);
    // The size of the pictures the camera decodes, for the next file.
    void setDecodedPictureSize(int width, int height);
    QString getRecordDir();
    QString getSnapPictureFileName();
    int getRecordFileMaxTimeLength();
    QString getRecordFilePath() const;
    // The device snapshot's file: the core's writable files directory, the DID, ".jpg";
    // empty when the DID is refused.
    QString getDeviceSnapshotPath() const;

    // ---- talk (talk/TQ_CameraTalk.cpp)
    TQ_TalkThread *talkThread() const { return m_talkThread.get(); }

    // ---- SD-card replay (stream/TQ_CameraSDReplay.cpp)
    int startSDRecordPlay(const QString &fileName, int startSecond);
    int stopSDRecordPlay(const QString &fileName);
    int stopSDPlay();
    // Decoded replay sound goes here instead of the audio output (tests).
    void setSDAudioSinkForTest(std::function<void(const QByteArray &)> sink);

    // ---- live stream figures, for diagnostics and the benchmark
    struct StreamStats {
        long long blocksQueued = 0;
        long long blocksMalformed = 0;
        long long blocksOverflowed = 0; // lost with a full buffer
        long long blocksWaitingKey = 0;
        long long framesTaken = 0;
        long long picturesDecoded = 0;
        long long picturesReplaced = 0; // superseded before the receivers got them
        long long audioFramesPlayed = 0;
        int pacingReanchors = 0;
    };
    StreamStats streamStats() const;
    // The last JPEG picture of the live stream.
    QImage lastJpegImage() const;

    // ---- callback handlers, for devices of type 1 (network video recorders)
    virtual int dealStreamCallBack(const char *frame, int length);
    virtual int dealMsgCallBack(int nMsgType, const char *pMsg, int nMsgSize);
    virtual int dealEventCallBack(int nEventType, const char *pEventData, int nEventDataSize);
    virtual int dealStreamCallBack_RQ(const char *frame, int length);
    virtual int dealMsgCallBack_RQ(int nMsgType, const char *pMsg, int nMsgSize);
    virtual int dealEventCallBack_RQ(int nEventType, const char *pEventData, int nEventDataSize);

    // Library callbacks land here (any thread); public for the binding only.
    enum class Route { P2P, RQ };
    void routeStream(Route route, const char *frame, int length);
    void routeMessage(Route route, int type, const char *record, int length);
    void routeEvent(Route route, int type, const char *data, int length);
    bool acceptsP2P(const char *did) const;
    bool acceptsRQ(int handle) const { return handle != 0 && handle == m_rqHandle.load(); }

signals:
    // Message, event and frame data travel as owned copies.
    void sig_recevieStreamCallBack(QString sDID, QByteArray data, void *pUser);
    void sig_recevieMsgCallBack(QString sDID, int nMsgType, QByteArray msg, void *pUser);
    void sig_recevieMsgCallBack_RQ(QString sDID, int nMsgType, QByteArray msg, void *pUser);
    // An SD-card list answer (425) and the request it answers: known is
    // false when nothing was owed or when it may belong to requests that
    // asked differently. info numbers it and names the requests it settled.
    // Emitted before the message itself.
    void sig_sdFileListAnswer(QByteArray reply, TQ_SDListQuery answered, bool known, TQ_SDListAnswerInfo info,
                              void *pUser);
    // The link dropped while these list requests were owed: none of them is
    // answered.
    void sig_sdFileListsDropped(TQ_SDListTickets dropped, void *pUser);
    void sig_recevieEventCallBack(QString sDID, int nEventType, QByteArray data, void *pUser);
    void sig_deviceStatusChange(QString sDID, int nActionType, int nStatus, void *pUser);
    void sig_cameraConnectStatusChanged(QString sDID, int nConnectStatus, void *pUser);
    void sig_deviceConnectedOK(TQ_DeviceInfo device, void *pUser);
    void sig_getCameraAVParam();
    void sig_updateCameraInfo(void *pUser);
    void sig_recordTimeout();
    // Live pictures: emitted on the camera's thread, at most one frame's
    // worth pending at a time (a newer frame replaces an undelivered one).
    // Kinds: TQ_FrameKind (live 1 to 4); the data is a copy.
    void sig_receiveOneVideoFrame(QString sDID, int dataType, QByteArray data, int nDataLength, int nWidth, int nHeight,
                                  int nTimeStamp, int nNumConnect, int nNumLive, int nFPS, void *pUser);
    void sig_getOneImage(QString sDID, QImage snapImage, int dataType, QByteArray data, int nDataLength, int nWidth,
                         int nHeight, int nTimeStamp, int nNumConnect, int nNumLive, int nFPS, void *pUser);
    // Every three seconds of stream; emitted on the video thread.
    void sig_receiveFPSValue(QString sDID, int dataType, int nFPS, void *pUser);
    // Device snapshot (297): the JPEG bytes, then the decoded picture.
    void sig_getOneImage(QString sDID, QByteArray jpeg, void *pUser);
    void sig_getOneImage(QString sDID, QImage image, void *pUser);
    // A recording stopped because its file could not be written.
    void sig_recordWriteFailed(QString sDID, QString filePath, void *pUser);

public slots:
    void slot_relayConnectDevice();
    void slot_reConnectDeviceForLSeriesReboot();
    void slot_cameraConnectOK();
    void slot_getCameraAVParam();
    int slot_openVideoStream();
    int slot_closeVideoStream();
    int slot_openAudioStream();
    int slot_closeAudioStream();
    int slot_openTalkStream();
    int slot_closeTalkStream();
    void slot_keepPTZRunning();
    void slot_recordTimeout();
    int slot_startAudioRecord();
    int slot_stopAudioRecord();
    void slot_AudioRecordReadyReadAudioData(const char *pData, qlonglong nDataSize);

private:
    bool isP2P() const;
    QString rqDid() const;
    int createRQHandle();
    void registerCallbacks();
    void unregisterCallbacks();
    void setStatusAndNotify(int status);
    // The link dropped: the list requests sent over it are not answered.
    void dropSDFileLists();
    // Camera's thread only: the timer belongs to it.
    void dropPTZRepeat();
    void dealDeviceChangeChange(int status, int value);
    void handleStream(const char *frame, int length, bool rq);
    void handleMessage(int type, const char *record, int length, bool rq);
    void handleEvent(int type, const char *data, int length, bool rq);
    void cacheReply(int type, const char *record, int length);
    // A list answer: tied to the request it answers, then handed on.
    void takeSDFileList(const char *record, int length);
    void takeSeries(const char *record, int length);
    int sendRecord(int type, const char *data, int length);
    // Writes the record through the registry that holds this camera, which
    // announces deviceChanged; 1 written, 0 not.
    int storeRecord();
    void loadCurrentImage();
    void setCurrentImage(const QImage &picture);
    void initRecording();
    void initTalk();
    bool talkRunning() const;
    void initSDReplay();
    // A replay thread's state change (or its end report): shown at once on
    // the camera's thread, else delivered there unless a later one of the
    // same kind was shown first.
    void reportSDStatus(int kind, int status);
    void dealSnapshotReply(const char *record, int length);
    void recordAudioFrame(const char *frame, int length);
    // A live video frame for the recorder, its time stamp made to rise.
    void recordLiveVideoFrame(const char *payload, int length, std::uint32_t timeStamp, bool key,
                              std::uint32_t *lastTimeStamp);
    bool sdVideoRunning() const;
    bool sdAudioRunning() const;
    // Live stream threads.
    bool openVideoBuffer();
    void dropVideoBuffer();
    int startVideoThread();
    bool hasStreamThread(int kind) const;
    // A stream thread's state change, delivered on the camera's thread unless
    // a stop of that stream came first.
    void postStreamStatus(int kind, int status, int generation);
    int stopVideoThread();
    void stopStreamThreads();
    void videoProcess();
    void audioProcess();
    // The live pictures of one frame, to the mailbox the camera's thread empties.
    void postPictures(TQ_PictureGroup &&group);
    void deliverPictures();
    // Whether the stream threads add RGB pictures.
    static bool rgbAllowed();
    // The sample rate of the device's sound.
    int pcmSampleRate() const;

    mutable QMutex m_recordMutex; // the record: read by callback threads
    TQ_DeviceInfo m_record;

    std::atomic<int> m_status{kStatusIdle};
    std::atomic<int> m_lastOnlineValue{0};
    std::atomic<int> m_series{TQ_DeviceSeries::X};
    std::atomic<int> m_role{TQ_DeviceUserLayout::RoleAdmin};
    std::atomic<int> m_rqHandle{0};
    std::atomic<int> m_liveVideo{0}, m_liveAudio{0}, m_talk{0}, m_recording{0};
    std::atomic<int> m_talkState{TQ_TalkReplyLayout::NoReply};

    mutable QMutex m_cacheMutex;
    QHash<int, QByteArray> m_cache;
    QHash<int, std::int64_t> m_arrivedMs; // kept types that came from the device, and when
    std::atomic<std::int64_t> m_clockShiftMs{0};
    TQ_AVCodecInfo m_avInfo{};
    TQ_SDListLedger m_sdLists; // list requests the device still owes

    QTimer *m_ptzTimer = nullptr;
    int m_lastPtzCommand = 0;
    QList<int> m_resolutions;
    mutable QMutex m_imageMutex; // the picture: written by the library thread, read by the GUI
    QImage m_currentImage;
    QString m_recordDir;

    void *m_gateToken = nullptr; // the user pointer the libraries call back with
    std::unique_ptr<TQ_CameraStreams> m_streams;

    std::unique_ptr<TQ_LocalRecorder> m_recorder;
    std::atomic<int> m_decodedWidth{0}, m_decodedHeight{0};
    TQ_AudioRecorder *m_audioRecorder = nullptr; // child object while talk is on
    std::unique_ptr<TQ_TalkThread> m_talkThread;
    std::unique_ptr<TQ_SDReplayThreads> m_sdReplay;
    QString m_sdFileName;
    // Numbers the replay's reports in the order they were made; per kind,
    // the number of the one shown last (on the camera's thread only).
    std::atomic<unsigned long long> m_sdReports{0};
    QHash<int, unsigned long long> m_sdReportShown;
};
