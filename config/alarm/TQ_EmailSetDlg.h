// The e-mail notification dialog: the SMTP settings a camera mails its alarm
// pictures with, and a test mail. It keeps a copy of the camera's e-mail
// record, shows it, writes the form back into it and sends the whole copy;
// bytes the form does not show go back as received.
#pragma once

#include "device/messages/TQ_ConfigMessages.h"
#include "ui/framework/ZELWaitDialog.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class TQ_Camera;
class TQ_SettingsPageLink;

namespace Ui {
class TQ_EmailSetDlg;
}

class TQ_EmailSetDlg : public QDialog {
    Q_OBJECT

public:
    // The test sequence's timers; tests shorten them.
    struct Timings {
        int tickMs = 1000;       // one step of the wait dialog's count-down
        int ticks = 30;          // steps of the count-down
        int giveUpMs = 30000;    // the wait dialog closes without a result
        int closeAfterMs = 2000; // the wait dialog shows the result this long
        int secondAskMs = 8000;  // asks for the result again, once
        int askRunningMs = 2000; // asks again after "still running"
    };
    static void setTimings(const Timings &timings);
    static Timings timings();

    TQ_EmailSetDlg(TQ_Camera *camera, QWidget *parent);
    ~TQ_EmailSetDlg() override;

    // The text of a test result byte (reply 373).
    static QString testResultText(int result);

    ZELWaitDialog *waitDialog() const { return m_waitDlg; }
    int security() const { return m_security; }

signals:
    void sig_update();
    void sig_showTip(QString text);
    void sig_changeWaitDlgText(QString text);
    void sig_relayGetTestResult();

public slots:
    void retranslateTheUI();
    void updateTheUI();
    void slot_showTip(QString text);
    void slot_btnTestEmailClicked();
    void slot_btnRefreshClicked();
    void slot_btnSaveClicked();
    void slot_recevieMsgCallBack(QString did, int type, QByteArray reply, void *camera);
    void showWaitingDlg(QString text);
    void slot_changeWaitDlgText(QString text);
    void hideWaitingDlg();
    void slot_getTestResult();
    void slot_relayGetTestResult();
    void slot_comboxAuthorTypeIndexChanged(int index);
    void slot_btnShowPwdClicked();
    void slot_hidepwd();

protected:
    void changeEvent(QEvent *event) override;

private:
    void loadRecord();
    void loadDataFromUI();
    // True when the form may be sent: account, password, port and widths.
    bool checkInput();
    // Fills the record copy and sends it; true when it went out.
    bool sendEmailInfo();

    Ui::TQ_EmailSetDlg *ui;
    TQ_Camera *m_camera;
    TQ_SettingsPageLink *m_link;
    TQ_EmailInfo m_record;
    QString m_account, m_password, m_server, m_portText, m_sender, m_subject, m_content, m_receiver1, m_receiver2;
    int m_port = 0;
    int m_security = 0;
    bool m_authorOpen = false;
    bool m_test = false;
    bool m_testSupported = false;
    QStringList m_securityItems;
    QPointer<ZELWaitDialog> m_waitDlg;
    // Closes the wait dialog: at the give-up time, or after a result.
    QTimer m_waitCloseTimer;
    // Asks for the test result again.
    QTimer m_askTimer;
};
