// The alarm settings dialog of one camera. It alone asks the camera for the
// alarm record and sends it back; its tabs' pages only hold parts of it.
#pragma once

#include "config/device/TQ_PlainEventDlg.h"
#include "device/messages/TQ_ConfigMessages.h"

class QWidget;
class TQ_AS_AlarmTimeWnd;
class TQ_AS_IODetectWnd;
class TQ_AS_LinkageAlarmWnd;
class TQ_AS_MontionDetectWnd;
class TQ_AS_TemperDectectWnd;
class TQ_AS_VoiceDectectWnd;
class TQ_Camera;
class TQ_SettingsPageLink;

namespace Ui {
class TQ_DeviceAlarmSetDlg;
}

class TQ_DeviceAlarmSetDlg : public TQ_PlainEventDlg {
    Q_OBJECT

public:
    TQ_DeviceAlarmSetDlg(TQ_Camera *camera, QWidget *parent);
    ~TQ_DeviceAlarmSetDlg() override;

    const TQ_AlarmInfo &record() const { return m_record; }
    TQ_AS_MontionDetectWnd *motionPage() const { return m_pMontionDetectWnd; }
    TQ_AS_IODetectWnd *ioPage() const { return m_pIODetectWnd; }
    TQ_AS_TemperDectectWnd *temperaturePage() const { return m_pTemperDectectWnd; }
    TQ_AS_VoiceDectectWnd *voicePage() const { return m_pVoiceDectectWnd; }
    TQ_AS_LinkageAlarmWnd *linkagePage() const { return m_pLinkageAlarmWnd; }
    TQ_AS_AlarmTimeWnd *alarmTimePage() const { return m_pAlarmTimeWnd; }

signals:
    void sig_update();
    void sig_showTip(QString text);

public slots:
    void updateTheUI();
    void slot_showTip(QString text);
    void slot_recevieMsgCallBack(QString did, int type, QByteArray message, void *camera);
    void retranslateTheUI();
    void slot_btnRefreshClicked();
    void slot_btnSaveClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildPages();
    template <typename Page> void buildPage(Page *&page, QWidget *tab);
    // False when a page holds a value the record cannot take; a tip says why.
    bool gatherPages();

    Ui::TQ_DeviceAlarmSetDlg *ui;
    TQ_Camera *m_pCamera;
    TQ_SettingsPageLink *m_link;
    TQ_AS_MontionDetectWnd *m_pMontionDetectWnd = nullptr;
    TQ_AS_IODetectWnd *m_pIODetectWnd = nullptr;
    TQ_AS_TemperDectectWnd *m_pTemperDectectWnd = nullptr;
    TQ_AS_VoiceDectectWnd *m_pVoiceDectectWnd = nullptr;
    TQ_AS_LinkageAlarmWnd *m_pLinkageAlarmWnd = nullptr;
    TQ_AS_AlarmTimeWnd *m_pAlarmTimeWnd = nullptr;
    TQ_AlarmInfo m_record;
};
