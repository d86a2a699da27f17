// The FTP notification dialog: the server a camera uploads its alarm
// pictures and videos to. Opening it shows the camera's cached record; only
// Refresh asks the camera. Save sends the copy with the form written in;
// bytes the form does not show go back as received.
#pragma once

#include "device/messages/TQ_ConfigMessages.h"

#include <QDialog>

class TQ_Camera;
class TQ_SettingsPageLink;

namespace Ui {
class TQ_FTPSetDlg;
}

class TQ_FTPSetDlg : public QDialog {
    Q_OBJECT

public:
    TQ_FTPSetDlg(TQ_Camera *camera, QWidget *parent);
    ~TQ_FTPSetDlg() override;

signals:
    void sig_update();
    void sig_showTip(QString text);

public slots:
    void retranslateTheUI();
    void updateTheUI();
    void slot_showTip(QString text);
    void slot_btnTestFTPClicked() {}
    void slot_btnRefreshClicked();
    void slot_btnSaveClicked();
    void slot_loadDataFromUI();
    void slot_recevieMsgCallBack(QString did, int type, QByteArray reply, void *camera);
    void slot_reloadData();
    void slot_btnShowPwdClicked();
    void slot_hidepwd();

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::TQ_FTPSetDlg *ui;
    TQ_Camera *m_camera;
    TQ_SettingsPageLink *m_link;
    TQ_FTPInfo m_record;
    QString m_server, m_user, m_password, m_path, m_portText;
    int m_port = 0;
};
