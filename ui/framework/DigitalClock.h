// The top bar's seven-segment clock; the colon blinks every second.
#pragma once

#include <QLCDNumber>
#include <QTime>

class DigitalClock : public QLCDNumber {
    Q_OBJECT
public:
    explicit DigitalClock(QWidget *parent = nullptr);

    // "hh:mm" with the colon blank in even seconds.
    static QString clockText(const QTime &time);

signals:
    void sig_timeout();

public slots:
    void showTime();
};
