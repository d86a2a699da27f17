/*
 * Expands numbered markers in one left-to-right scan, appending fillers straight to the output and
 * copying other text through. The schema header uses it to compose its table statements.
 */
#include "TQ_DBSchema.h"

QString tqFillMarkers(const QString &tmpl, const QStringList &fillers)
{
    QString out;
    out.reserve(tmpl.size() + 16 * fillers.size());
    const int n = tmpl.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = tmpl.at(i);
        if (c == QLatin1Char('%') && i + 1 < n && tmpl.at(i + 1).isDigit()) {
            int j = i + 1;
            int number = 0;
            // Take the longest marker that has a filler: %10 before %1 followed by "0".
            int bestNumber = 0;
            int bestEnd = i + 1;
            // With 24 fillers, %10 takes filler 10; with 7 it takes filler 1 and leaves the "0" as
            // text.
            while (j < n && tmpl.at(j).isDigit()) {
                number = number * 10 + tmpl.at(j).digitValue();
                ++j;
                if (number >= 1 && number <= fillers.size()) {
                    bestNumber = number;
                    bestEnd = j;
                }
            }
            if (bestNumber > 0) {
                out += fillers.at(bestNumber - 1);
                // One less than the end, because the loop's ++i follows.
                i = bestEnd - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}
