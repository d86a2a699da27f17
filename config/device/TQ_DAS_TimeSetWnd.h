// The time page: the camera's clock, time zone and NTP server, saved as one
// date and time record; Synchronize sets the camera's clock from the PC.
#pragma once

#include "device/messages/TQ_ConfigMessages.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

class TQ_Camera;
class TQ_SettingsPageLink;

namespace Ui {
class TQ_DAS_TimeSetWnd;
}

class TQ_DAS_TimeSetWnd : public QWidget {
    Q_OBJECT

public:
    TQ_DAS_TimeSetWnd(TQ_Camera *camera, QWidget *parent);
    ~TQ_DAS_TimeSetWnd() override;

    // The working values the widgets edit.
    int zoneIndex() const { return m_zoneIndex; }
    int zoneOffset() const { return m_offset; }
    bool namedZones() const { return m_series == TQ_DeviceSeries::X; }
    QString currentTimeText() const { return m_currentTime; }

signals:
    void sig_update();
    void sig_showTip(QString text);
    void sig_setDateTimeFinished(int result);

public slots:
    void slot_recevieMsgCallBack(QString did, int type, QByteArray message, void *camera);
    void updateTheUI();
    void retranslateTheUI();
    void slot_checkboxOpenNTPServer(bool checked);
    void slot_comboxNTPServer(int index);
    void slot_comboxNTPServerTextChange(const QString &text);
    void slot_comboxTimeZone(int index);
    void slot_btnSaveClicked();
    void slot_btnRefreshClicked();
    void slot_btnSyncClicked();
    void slot_showTip(QString text);
    void slot_relayUpdateUI();
    void slot_reloadDataFromCamera();
    void slot_copyDataToCamera();
    void slot_setDateTimeFinished(int result);
    void slot_showSucceedInfo();
    void slot_showFailedInfo();

protected:
    void changeEvent(QEvent *event) override;

private:
    void fillZoneCombo();
    // Seconds of the device clock now: the time last received (or set by
    // Synchronize) plus what has passed since it was true. A record the
    // camera received before the page was built is as old as the camera
    // says, not as old as the page.
    std::int32_t deviceClockNow() const;

    Ui::TQ_DAS_TimeSetWnd *ui;
    TQ_Camera *m_pCamera;
    TQ_SettingsPageLink *m_link;
    TQ_DateTimeInfo m_record;
    std::int32_t m_utcSeconds = 0;
    std::int64_t m_ageAtStartMs = 0; // how old m_utcSeconds was when m_sinceClock started
    QElapsedTimer m_sinceClock;
    int m_offset = 28800;
    int m_ntpOn = 0;
    QString m_ntpServer;
    int m_zoneIndex = 0;
    QString m_currentTime;
    int m_series = TQ_DeviceSeries::X;
    int m_ntpIndex = 0;
    QStringList m_zoneNames;      // 29 names
    QStringList m_namedZoneNames; // 79 names
};
