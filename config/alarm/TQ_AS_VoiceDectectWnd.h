// The sound detection page: open or close and a sensitivity slider. It holds
// the sound sensitivity of the alarm settings dialog's record.
#pragma once

#include <QWidget>

class TQ_Camera;

namespace Ui {
class TQ_AS_VoiceDectectWnd;
}

class TQ_AS_VoiceDectectWnd : public QWidget {
    Q_OBJECT

public:
    TQ_AS_VoiceDectectWnd(TQ_Camera *camera, QWidget *parent);
    ~TQ_AS_VoiceDectectWnd() override;

    bool m_open = false;
    // 0 is off. Follows the slider only when the user moves it, so a value
    // beyond the slider's range goes back as received.
    int m_sensitivity = 0;
    int m_savedSensitivity = 0; // the value "Open" brings back

signals:
    void sig_update();
    void sig_showTip(QString text);

public slots:
    void updateTheUI();
    void getUIInput();
    void slot_showTip(QString text);
    void slot_btnRefreshClicked() {}
    void slot_btnSaveClicked() {}
    void slot_sliderValueChange(int value);
    void slot_radioOpenClicked(bool checked);
    void slot_radioCloseClicked(bool checked);

private:
    void showOpen(bool open);
    void setSlider(int value);

    Ui::TQ_AS_VoiceDectectWnd *ui;
    TQ_Camera *m_pCamera;
    bool m_settingSlider = false;
};
