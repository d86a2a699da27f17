// Whether a sound server answers: listening tests need one (scripts/test.sh
// starts one with a null sink; `ctest` by hand may run without).
#pragma once

#include <QProcess>
#include <QStringList>

inline bool soundServerAnswers()
{
    QProcess probe;
    probe.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return probe.waitForFinished(3000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}
