// Names and paths of recordings and snapshots. Every folder or file name made
// from a DID or other device text goes through safeName, and every path is
// checked to stay under its root, so no device can reach outside it.
#pragma once

#include <QDateTime>
#include <QString>

class TQ_DeviceInfo;

namespace TQ_RecordPaths {

// Letters, digits, '-', '_' and '.' stay; any other character becomes '_'.
// Empty for an empty text, "." or "..": such a name is refused.
QString safeName(const QString &text);

// The camera's folder name: the DID of a peer-to-peer device, else the DID
// with '.' made '_', then '_' and the port; made safe, empty when refused.
QString deviceDirName(const TQ_DeviceInfo &device);

// root/name, when name is one safe component and the result stays under
// root; empty otherwise.
QString childPath(const QString &root, const QString &name);

// "P_", "A_" or "H_" by record type (1 plan, 2 alarm, anything else by hand).
QString typePrefix(int recordType);
QString timeText(const QDateTime &t);
// H_2024-03-05__07-30-00.mp4
QString recordFileName(int recordType, const QDateTime &t);
// 2024-03-05__07-30-00.png
QString snapshotFileName(const QDateTime &t);

} // namespace TQ_RecordPaths
