// Bounded waits and screenshot paths shared by the playback tests.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QString>
#include <QtTest>

// Sanitizer builds run several times slower; the bounds stretch with them.
#ifdef __SANITIZE_ADDRESS__
constexpr int kSlowdown = 3;
#else
constexpr int kSlowdown = 1;
#endif

// Runs the event loop until f() holds or ms (stretched) have passed.
template <typename F> bool waitFor(F f, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!f() && t.elapsed() < ms * kSlowdown)
        QTest::qWait(10);
    return f();
}

inline QString screenshotPath(const QString &name)
{
    const QByteArray dir = qgetenv("VELDANOR_SCREENSHOT_DIR");
    const QString base = dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir);
    QDir().mkpath(base);
    return base + QLatin1Char('/') + name;
}
