// The temperature and humidity alarm page: each alarm on or off with a lower
// and an upper limit. It holds values of the alarm settings dialog's record.
#pragma once

#include <QWidget>

class QLineEdit;
class TQ_Camera;

namespace Ui {
class TQ_AS_TemperDectectWnd;
}

class TQ_AS_TemperDectectWnd : public QWidget {
    Q_OBJECT

public:
    TQ_AS_TemperDectectWnd(TQ_Camera *camera, QWidget *parent);
    ~TQ_AS_TemperDectectWnd() override;

    int m_tempOn = 0;
    int m_tempLow = 0;
    int m_tempHigh = 0;
    int m_humidityOn = 0;
    int m_humidityLow = 0;
    int m_humidityHigh = 0;
    // False after getUIInput() when a limit is no whole number that fits the
    // record's 16-bit field; the limits then keep their earlier values.
    bool m_limitsValid = true;

    static QString invalidLimitText();

signals:
    void sig_update();
    void sig_showTip(QString text);

public slots:
    void updateTheUI();
    void getUIInput();
    void slot_showTip(QString text);
    void slot_btnRefreshClicked() {}
    void slot_btnSaveClicked() {}
    void slot_radioBtnHumdityOpenChecked(bool checked);
    void slot_radioBtnHumdityCloseChecked(bool checked);

private:
    Ui::TQ_AS_TemperDectectWnd *ui;
    TQ_Camera *m_pCamera;
};
