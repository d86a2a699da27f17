/*
 * Turns device names and times into file names and joins them to a folder so that the result stays
 * directly inside it. safeName repairs a text, while childPath refuses a name that safeName would
 * change, so foreign names go through safeName first.
 */
#include "TQ_RecordPaths.h"

#include "store/TQ_DeviceInfo.h"

#include <QDir>

namespace TQ_RecordPaths {

QString safeName(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' ||
                        u == '_' || u == '.';
        // "a/b:1" becomes "a_b_1", so different texts may end up with the same name.
        out.append(ok ? c : QLatin1Char('_'));
    }
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        return QString();
    return out;
}

QString deviceDirName(const TQ_DeviceInfo &device)
{
    TQ_DeviceInfo copy = device;
    return safeName(copy.getDeviceDirName());
}

QString childPath(const QString &root, const QString &name)
{
    if (root.isEmpty() || name.isEmpty() || safeName(name) != name)
        return QString();
    const QString base = QDir::cleanPath(QDir(root).absolutePath());
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + name);
    // The closing slash keeps "/rec2" from passing as a child of "/rec"; a root of "/" already has
    // one.
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    if (!path.startsWith(prefix) || path.size() <= prefix.size())
        return QString();
    return QDir::toNativeSeparators(path);
}

QString typePrefix(int recordType)
{
    switch (recordType) {
    case 1:
        return QStringLiteral("P_");
    case 2:
        return QStringLiteral("A_");
    // The recorder's starting type, 3, lands here.
    default:
        return QStringLiteral("H_");
    }
}

QString timeText(const QDateTime &t)
{
    // No colons, which Windows forbids in file names; two names made within the same second are
    // equal.
    return t.toString(QStringLiteral("yyyy-MM-dd__HH-mm-ss"));
}

QString recordFileName(int recordType, const QDateTime &t)
{
    return typePrefix(recordType) + timeText(t) + QStringLiteral(".mp4");
}

QString snapshotFileName(const QDateTime &t)
{
    return timeText(t) + QStringLiteral(".png");
}

} // namespace TQ_RecordPaths
