// One tile of the live grid: the live video of one bound camera, its top bar
// with pan/tilt arrows, a control bar of nine buttons, a drop target for
// cameras dragged from the device list, and the saving and restoring of the
// camera's actions across a link loss. The tile never owns its camera.
#pragma once

#include "ui/framework/CCustomizedWidget.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPointer>

#include <functional>

class TQ_Camera;
class TQ_MonitorTopWgt;
class TQ_MenuButton;
class TQ_WatchVideoWnd;
class TQVideoWidget;
class KCustomTipWgt;
class QAction;
class QPushButton;
class QTimer;

class TQ_RGBVideoPlayer : public CCustomizedWidget {
    Q_OBJECT
public:
    TQ_RGBVideoPlayer(int index, QWidget *parent = nullptr);
    ~TQ_RGBVideoPlayer() override;

    int getIndex() const { return m_index; }
    void setCamera(TQ_Camera *camera);
    TQ_Camera *getCamera() const { return m_camera; }
    bool isVideoPlaying();
    bool playVideo();
    bool startVideo();
    bool stopVideo();
    bool stopAllAction();
    bool startRecord(int type);
    bool stopRecord();
    bool stopAudio();
    bool stopTalk();

    // "120P" .. "1296P" by index; empty for others. The reverse gives 0 for
    // an unknown label.
    static QString resolutionLabel(int index);
    static int resolutionIndex(const QString &label);

    // How the tile reaches the live-view page (the main window's by default).
    static void setLivePageLookup(std::function<TQ_WatchVideoWnd *()> lookup);
    // The cameras a drop may name (the registry's by default).
    static void setKnownCameras(std::function<QList<TQ_Camera *>()> cameras);

    // For tests and the grid.
    TQ_MonitorTopWgt *topBar() const { return m_topWidget; }
    TQVideoWidget *surface() const { return m_videoWidget; }
    QWidget *controlBar() const { return m_controlBar; }
    KCustomTipWgt *tip() const { return m_tipWgt; }
    QPushButton *button(int number) const;
    TQ_MenuButton *qualityButton() const { return m_btnVideoQuality; }
    int pendingTimerCount() const { return m_pendingTimers.size(); }
    bool isSelected() const { return m_selected; }
    int recordType() const { return m_recordType; }

signals:
    void sig_showOpenGLWidget(bool show);
    void sig_mousePressed(void *tile);
    void sig_mouseReleased(void *tile);
    void sig_doubleClicked(void *tile);
    void sig_rightMousePressed(void *tile);
    void sig_updateUI();
    void sig_stopAllActionForDisconnect();
    void sig_recoverAllActionFroReconnect();
    void sig_talkResp(int result);
    void sig_cameraConnectStatusChanged(int status);
    void sig_updateUIText(int nNumConnect, int nNumLive, int nFPS);
    void sig_updateFPS(int fps);
    void sig_videoStatusChanged(int index, void *tile);

public slots:
    bool slot_stopAllAction();
    void slot_removeCamera();
    void slot_clearAllUIText();
    void slot_updateUI();
    void slot_getCameraActionStatus();
    void slot_showBordLine(bool show);
    void slot_resizeTheUI();
    void slot_updateButtonStatus();
    void slot_updateReso();
    void slot_updateUIStatus();
    void slot_showTips(const QString &text);
    // The recorder stopped because its file could not be written.
    void slot_recordWriteFailed(QString sDID, QString filePath, void *pUser);
    void slot_hideTipWnd();
    void slot_doPlayVideoWhenDragDeviceIn(TQ_Camera *camera);

    void slot_btnPlayVideoClicked();
    void slot_btnSnapClicked();
    void slot_btnRecordClicked();
    void slot_btnAudioClicked();
    void slot_btnTalkClicked();
    void slot_btnHorFlipClicked();
    void slot_btnVFlipClicked();
    void slot_onTriggeredQuality(QAction *action);
    void slot_topWidgetButtonPressed(int code);
    void slot_topWidgetButtonReleased(int code);
    void slot_translateLanguage();

    // From the camera.
    void slot_cameraConnectStatusChanged(QString sDID, int status, void *pUser);
    void slot_deviceStatusChange(QString sDID, int nActionType, int nStatus, void *pUser);
    void slot_receiveFPSValue(QString sDID, int dataType, int nFPS, void *pUser);
    void slot_receiveOneVideoFrame(QString sDID, int dataType, QByteArray frame, int nDataLength, int nWidth,
                                   int nHeight, int nTimeStamp, int nNumConnect, int nNumLive, int nFPS, void *pUser);
    void slot_getOneImage(QString sDID, QImage snapImage, int dataType, QByteArray data, int nDataLength, int nWidth,
                          int nHeight, int nTimeStamp, int nNumConnect, int nNumLive, int nFPS, void *pUser);
    void slot_recevieEventCallBack(QString sDID, int nEventType, QByteArray data, void *pUser);
    void slot_recevieMsgCallBack(QString sDID, int nMsgType, QByteArray msg, void *pUser);
    void slot_recevieStreamCallBack(QString sDID, QByteArray data, void *pUser);
    void slot_didUpdateCameraInfo(void *pUser);

private slots:
    void slot_updateFPS(int fps);
    void slot_updateUIText(int nNumConnect, int nNumLive, int nFPS);
    void slot_stopAllActionForDisconnect();
    void slot_recoverAllActionFroReconnect();
    void slot_cameraConnectStatusChanged(int status);
    void slot_talkResp(int result);
    void showOpenGLWidget(bool show);
    void slot_dealConnected();
    void slot_dealDisconnect();

protected:
    void updateSkin() override {}
    void reservedHook() override {}
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildControlBar();
    void connectCamera();
    void disconnectCamera();
    bool canShowPTZ() const;
    void applySurfaceMode();
    // Hides the picture and the texts of a stopped video.
    void clearSurface();
    void updateResolutionMenu();
    void setButtonImage(QPushButton *button, const QString &base, bool pressed);
    void setRecordIcon(int type, bool visible);
    // Single-shot timers owned by the tile; cancelled when the camera changes
    // or the tile stops, so a late one never acts on another camera.
    void singleShot(int ms, std::function<void()> action);
    void cancelPendingTimers();
    TQ_WatchVideoWnd *livePage() const;
    // The camera a drop names, when it is one the registry holds; else null.
    static TQ_Camera *knownCamera(qint64 address);

    int m_index;
    TQ_Camera *m_camera = nullptr;
    QPointer<TQ_Camera> m_ptzCamera; // the camera an arrow was pressed on
    QString m_name;
    int m_connectStatus = 0;
    int m_lastOnlineValue = 0;
    int m_video = 0, m_audio = 0, m_talk = 0, m_recording = 0;
    int m_recordType = 3;
    int m_resolutionIndex = 0;
    int m_iredValue = 0;
    bool m_hFlip = false, m_vFlip = false;
    int m_fps = 0;
    QList<int> m_resolutions;
    int m_savedVideo = 0, m_savedAudio = 0, m_savedTalk = 0, m_savedRecord = 0;
    bool m_stateSaved = false;
    bool m_hidden = false;
    bool m_selected = false;
    bool m_surfaceShown = false;
    QMutex m_imageMutex;

    TQVideoWidget *m_videoWidget = nullptr;
    QWidget *m_controlBar = nullptr;
    TQ_MonitorTopWgt *m_topWidget = nullptr;
    KCustomTipWgt *m_tipWgt = nullptr;
    QMap<QString, QPushButton *> m_buttons;
    QPushButton *m_btnPlayVideo = nullptr, *m_btnSnapPicture = nullptr, *m_btnRecordVideo = nullptr,
                *m_btnListen = nullptr, *m_btnTalk = nullptr, *m_btnInfrate = nullptr, *m_btnHFlip = nullptr,
                *m_btnVFlip = nullptr;
    TQ_MenuButton *m_btnVideoQuality = nullptr;
    QList<QPointer<QTimer>> m_pendingTimers;
};
