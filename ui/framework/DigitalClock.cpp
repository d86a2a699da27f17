/*
 * Shows the time at once, then refreshes it every second from a timer the widget owns.
 */
#include "DigitalClock.h"

#include <QTimer>

DigitalClock::DigitalClock(QWidget *parent) : QLCDNumber(parent)
{
    setSegmentStyle(Filled);
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &DigitalClock::showTime);
    timer->start(1000);
    showTime();
    setWindowTitle(tr("Digital Clock"));
    resize(150, 60);
    setSegmentStyle(Filled);
    setFrameShape(QFrame::NoFrame);
}

QString DigitalClock::clockText(const QTime &time)
{
    QString text = time.toString(QStringLiteral("hh:mm"));
    // Index 2 is the colon: 10:05:30 shows "10 05" and 10:05:31 shows "10:05".
    if (time.second() % 2 == 0)
        text[2] = QLatin1Char(' ');
    return text;
}

void DigitalClock::showTime()
{
    display(clockText(QTime::currentTime()));
    emit sig_timeout();
}
