// The player panel of the local record player: owns one engine, starts a
// file in it and shows what it emits (I420 on the OpenGL surface, RGB24 and
// JPEG in a label), the position and length, and the four buttons.
#pragma once

#include "ui/framework/CCustomizedWidget.h"

#include <QByteArray>
#include <QMutex>

namespace Ui {
class TQ_MP4PlayerWnd;
}
class KMP4Player;

class TQ_MP4PlayerWnd : public CCustomizedWidget {
    Q_OBJECT
public:
    explicit TQ_MP4PlayerWnd(QWidget *parent = nullptr);
    ~TQ_MP4PlayerWnd() override;

    bool playFile(const char *path);
    void stopPlay();
    void replay();

    Ui::TQ_MP4PlayerWnd *form() const { return ui; }
    KMP4Player *player() const { return m_player; }
    bool isPauseToggled() const { return m_pauseToggle; }
    QString filePath() const { return m_filePath; }

signals:
    void sig_btnPreClicked();
    void sig_btnNextClicked();
    void sig_updateTimeProgress(int second);

public slots:
    void slot_openFileSucceed(int nVideoAVCodecID, int nVideoWidth, int nVideoHeight, int nAudioAVCodeID,
                              int nAudioSamplerate, int nAudioDatabit, int nAudioChannels, int nDurationInSecond,
                              int nFileSizeInByte);
    void slot_videoStatusChanged(int nStatus);
    void slot_videoStreamFinished();
    void slot_getTotalTime(int nTotalTime);
    void slot_oneFrameYUV(QByteArray yuvData, int nLength, int nWidth, int nHeight, int nTimeStamp);
    void slot_oneFrameRGB24(QByteArray rgb24Data, int nLength, int nWidth, int nHeight, int nTimeStamp);
    void slot_oneFrameJPEG(QByteArray jpegData, int nLength, int nTimeStamp);
    void slot_btnStartClicked();
    void slot_btnAudioClicked();
    void slot_audioStatusChanged(int nStatus);
    void slot_audioRunStatusChanged(int run, int nStatus);
    void slot_btnPreClicked();
    void slot_btnNextClicked();
    void slot_sliderProgressValueChanged(int) {}
    void slot_sliderProgressPressed();
    void slot_sliderProgressRelease();
    void slot_updateTimeProgress(int second);
    void slot_updateVideoButtonStatus(bool bStart);
    void slot_updateAudioButtonStatus(bool bStart);
    void slot_updateButtonStatus();

protected:
    void changeEvent(QEvent *event) override;

private:
    void initPlayer();
    void initLabels();
    void initConnections();
    void applyStyleSheet();
    void reportPosition(int timeStamp);
    bool showsFrames() const;
    void setButtonPicture(QWidget *button, const QString &file);

    Ui::TQ_MP4PlayerWnd *ui;
    KMP4Player *m_player = nullptr;
    int m_videoCodec = 0;
    QMutex m_frameMutex;
    bool m_pauseToggle = false;
    // What the sound button shows: on from a start the engine took until it
    // reports the sound ended, or until the user stops it.
    bool m_audioOn = false;
    // The engine's sound run the button stands for (0: none); reports of an
    // earlier run, still queued when the user started the next, tell nothing.
    int m_audioRun = 0;
    // While the user holds the slider, pictures still in flight must not move it.
    bool m_sliderHeld = false;
    QString m_filePath;
};
