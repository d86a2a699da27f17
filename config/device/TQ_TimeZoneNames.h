// The translated names of the two time-zone tables' rows, in row order.
#pragma once

#include <QStringList>

// 79 names of the named table, or 29 of the table by offset.
QStringList timeZoneNames(bool namedTable);
