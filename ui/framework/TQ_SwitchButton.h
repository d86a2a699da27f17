// An on/off push button that shows one of two pictures; each click toggles.
#pragma once

#include <QPushButton>

class TQ_SwitchButton : public QPushButton {
    Q_OBJECT
public:
    explicit TQ_SwitchButton(QWidget *parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_on; }

public slots:
    void ChangeOnOff();

private:
    bool m_on = false;
    QString m_onStyle;
    QString m_offStyle;
};
