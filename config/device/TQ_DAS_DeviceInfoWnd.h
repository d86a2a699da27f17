// The device information page: the camera's versions, addresses and state,
// in one layout for peer-to-peer cameras and one for the others. Read only.
#pragma once

#include "device/messages/TQ_CameraMessages.h"
#include "device/messages/TQ_ConfigMessages.h"

#include <QWidget>

class TQ_Camera;
class TQ_SettingsPageLink;

namespace Ui {
class TQ_DAS_DeviceInfoWnd;
}

class TQ_DAS_DeviceInfoWnd : public QWidget {
    Q_OBJECT

public:
    TQ_DAS_DeviceInfoWnd(TQ_Camera *camera, QWidget *parent);
    ~TQ_DAS_DeviceInfoWnd() override;

    // The texts the display update writes, for the hidden rows too.
    QString capacityText() const;
    QString recordStatusText() const;

signals:
    void sig_update();

public slots:
    void slot_recevieMsgCallBack(QString did, int type, QByteArray data, void *camera);
    void slot_reloadDataFromCamera();
    void updateTheUI();
    void retranslateTheUI();
    void slot_showTip(QString text);

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::TQ_DAS_DeviceInfoWnd *ui;
    TQ_Camera *m_pCamera;
    TQ_SettingsPageLink *m_link;
    QString m_did;
    TQ_DeviceStatusInfo m_status;
    TQ_SDCardInfo m_card;
    bool m_isP2P = false;
    int m_connectStatus = 0;
};
