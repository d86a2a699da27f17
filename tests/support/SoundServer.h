// Whether a sound server answers: listening tests need one (scripts/test.sh
// starts one with a null sink; `ctest` by hand may run without).
#pragma once

#include <QProcess>
#include <QStringList>

#include <cmath>
#include <vector>

inline bool soundServerAnswers()
{
    QProcess probe;
    probe.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return probe.waitForFinished(3000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// Dominant frequency of 16-bit mono samples by a plain DFT scan, coarse then fine.
inline double dominantFrequency(const std::vector<qint16> &s, int rate)
{
    auto power = [&](double f) {
        double re = 0, im = 0;
        const double w = 2 * M_PI * f / rate;
        for (std::size_t i = 0; i < s.size(); ++i) {
            re += s[i] * std::cos(w * static_cast<double>(i));
            im += s[i] * std::sin(w * static_cast<double>(i));
        }
        return re * re + im * im;
    };
    double best = 0, bestPower = -1;
    for (double f = 100; f < rate / 2.0 - 50; f += 10)
        if (const double p = power(f); p > bestPower)
            bestPower = p, best = f;
    const double coarse = best;
    for (double f = coarse - 10; f <= coarse + 10; f += 0.5)
        if (const double p = power(f); p > bestPower)
            bestPower = p, best = f;
    return best;
}
