// The other settings page: the name and time overlays, the microphone and
// speaker volumes, the mains frequency, and reboot and factory reset. Each
// save sends one group of the camera parameter record under its change mask.
#pragma once

#include <QStringList>
#include <QWidget>

#include <cstdint>

class TQ_Camera;
class TQ_SettingsPageLink;

namespace Ui {
class TQ_DAS_OtherSetWnd;
}

class TQ_DAS_OtherSetWnd : public QWidget {
    Q_OBJECT

public:
    TQ_DAS_OtherSetWnd(TQ_Camera *camera, QWidget *parent);
    ~TQ_DAS_OtherSetWnd() override;

    QString osdText() const { return m_osdText; }

signals:
    void sig_update();
    void sig_showTip(QString text);
    void sig_getCameraParam();
    void sig_quitSetDialog();

public slots:
    void getCameraParam();
    void slot_btnOSDRefreshClicked();
    void slot_btnAudioRefreshClicked();
    void slot_btnACRefreshClicked();
    void slot_btnOSDOKClicked();
    void slot_btnAudioOKClicked();
    void slot_btnACOKClicked();
    void slot_btnRebootCameraClicked();
    void slot_btnRestoreDefaultClicked();
    void slot_checkBoxOverlayNameClicked(bool checked);
    void slot_checkBoxOverlayTimeClicked(bool checked);
    void slot_checkBoxOverlayTemperatureClicked(bool checked);
    void slot_comboxACIndexChanged(int index);
    void slot_sliderMicValueChanged(int value);
    void slot_sliderSpeakerValueChanged(int value);
    void slot_relayUpdateUI();
    void refreshAllUI();
    void slot_recevieMsgCallBack(QString did, int type, QByteArray data, void *camera);
    void slot_showTip(QString text);
    void reloadData();
    void getUIInput();
    void initData();
    void setStyleSheet();
    void connectSlots();
    void retranslateTheUI();

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshOSDUI();
    void refreshAudioUI();
    void refreshACUI();
    void setOSD();
    void setAudioVolume();
    void setACFrequency();
    // Asks, then sends the request without data while online; the dialog
    // closes either way.
    void confirmAndSend(const QString &question, int type);
    bool maySave() const;

    Ui::TQ_DAS_OtherSetWnd *ui;
    TQ_Camera *m_pCamera;
    TQ_SettingsPageLink *m_link;
    bool m_overlayTime = false;
    bool m_overlayName = false;
    bool m_overlayTemp = false;
    std::uint8_t m_overlayByte23 = 0; // travels back with the three flags
    QString m_osdText;
    int m_micVolume = 0;
    int m_speakerVolume = 0;
    int m_frequency = 0;
    bool m_sensorPresent = false;
    QStringList m_frequencyItems;
};
