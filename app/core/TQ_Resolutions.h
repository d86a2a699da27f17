// The labels of the device resolution indexes, the one table the pages and
// tiles show them from.
#pragma once

#include <QString>

namespace TQ_Resolutions {

constexpr int kCount = 8;

// 0 "120P" .. 7 "1296P"; an empty text for any other index.
QString label(int index);
// The index of a label, compared case-sensitively; 0 for an unknown label.
int indexOf(const QString &label);

} // namespace TQ_Resolutions
