// The alarm input page: input on or off and the sensor type. It holds values
// of the alarm settings dialog's record; the dialog writes and reads them.
#pragma once

#include <QWidget>

class TQ_Camera;

namespace Ui {
class TQ_AS_IODetectWnd;
}

class TQ_AS_IODetectWnd : public QWidget {
    Q_OBJECT

public:
    TQ_AS_IODetectWnd(TQ_Camera *camera, QWidget *parent);
    ~TQ_AS_IODetectWnd() override;

    int m_inputEnabled = 0;
    int m_sensorType = 0; // 1 "Always open", 0 "Always close"

signals:
    void sig_update();
    void sig_showTip(QString text);

public slots:
    void updateTheUI();
    void getUIInput();
    void slot_showTip(QString text);
    void slot_btnRefreshClicked() {}
    void slot_btnSaveClicked() {}
    void slot_checkBoxIOCheckClicked(bool checked);
    void slot_radioOpenClicked(bool checked);
    void slot_radioCloseClicked(bool checked);

private:
    Ui::TQ_AS_IODetectWnd *ui;
    TQ_Camera *m_pCamera;
};
