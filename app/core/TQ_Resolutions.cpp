/*
 * Maps resolution indexes to labels and back through one table, where an entry's position is its
 * index. 480P stands before 360P, so index order is not size order.
 */
#include "TQ_Resolutions.h"

namespace TQ_Resolutions {

namespace {

const char *const kLabels[kCount] = {"120P", "240P", "480P", "360P", "720P", "960P", "1080P", "1296P"};

} // namespace

QString label(int index)
{
    if (index < 0 || index >= kCount)
        return QString();
    return QString::fromLatin1(kLabels[index]);
}

int indexOf(const QString &label)
{
    for (int i = 0; i < kCount; ++i)
        if (label == QLatin1String(kLabels[i]))
            return i;
    return 0;
}

} // namespace TQ_Resolutions
