// The top bar's clock with today's date beneath it.
#pragma once

#include <QWidget>

namespace Ui {
class TQ_TimerWidget;
}
class DigitalClock;

class TQ_TimerWidget : public QWidget {
    Q_OBJECT
public:
    explicit TQ_TimerWidget(QWidget *parent = nullptr);
    ~TQ_TimerWidget() override;

    void updateDateLabel();
    void initConnections();
    QString dateText() const;
    DigitalClock *clock() const;

public slots:
    void slot_updateUI();

private:
    Ui::TQ_TimerWidget *ui;
};
