// Bounded waits and screenshot paths for the playback tests.
#pragma once

#include "Screenshot.h"
#include "TestWait.h"

#include <QDateTime>
#include <QString>
#include <QtTest>

using testsupport::scaledMs;
using testsupport::waitUntil;

// Waits until the clock has moved on to a new second, for files named by it.
inline bool waitForNextSecond()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return waitUntil([now] { return QDateTime::currentSecsSinceEpoch() > now; }, 2000);
}
