// The linkage tab of the alarm settings dialog: what the camera does when an
// alarm fires. The dialog writes the value members and calls updateTheUI(),
// and on save calls getUIInput() and reads them back. Its two buttons open
// the e-mail and FTP dialogs, which keep records of their own.
#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class TQ_Camera;

namespace Ui {
class TQ_AS_LinkageAlarmWnd;
}

class TQ_AS_LinkageAlarmWnd : public QWidget {
    Q_OBJECT

public:
    TQ_AS_LinkageAlarmWnd(TQ_Camera *camera, QWidget *parent);
    ~TQ_AS_LinkageAlarmWnd() override;

    bool m_picToEmail = false;
    bool m_picToFTP = false;
    bool m_videoToFTP = false;
    bool m_picToCard = false;
    bool m_videoToCard = false;
    bool m_ioOutput = false;
    bool m_presetOn = false;
    int m_triggerMethod = 1;
    int m_outputTime = 5;
    int m_presetNumber = 1;
    bool m_speakerOn = false;
    int m_speakerTime = 0;

signals:
    void sig_update();
    void sig_showTip(QString text);

public slots:
    void updateTheUI();
    void getUIInput();
    void slot_checkBoxPresetBitClicked(bool checked);
    void slot_btnEmailSetClicked();
    void slot_btnFTPSetClicked();
    void showEmailDlg();
    void showFTPDlg();
    void slot_showTip(QString text);
    void slot_btnRefreshClicked() {}
    void slot_btnSaveClicked() {}

private:
    void loadCachedRecord();
    // Selects the item showing value; false (and the item kept) when none does.
    static bool selectValue(QComboBox *combo, int value);

    Ui::TQ_AS_LinkageAlarmWnd *ui;
    TQ_Camera *m_camera;
    QStringList m_timeItems;
    QStringList m_presetItems;
    // A received value that no item shows goes back as received until the
    // user changes its control.
    bool m_keepOutputTime = false;
    bool m_keepPresetNumber = false;
    bool m_keepSpeakerTime = false;
    bool m_keepTrigger = false;
};
