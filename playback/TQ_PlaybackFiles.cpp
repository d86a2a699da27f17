/*
 * Lists and deletes a camera folder's media files under one shared naming rule. Scanning filters
 * by extension, then by exact name, and sorts what is left by modification time. Deleting repeats
 * the name check and adds tests on the folder and the kept file, so it doesn't rely on the path
 * having come from a scan.
 */
#include "TQ_PlaybackFiles.h"

#include "app/core/TQ_ClientCore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QVector>

#include <algorithm>

namespace TQ_PlaybackFiles {

bool isSnapshotFileName(const QString &name)
{
    // Checks the shape only: 2024-99-99__00-00-00.png passes too. Being static, the pattern is
    // built once.
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}__\\d{2}-\\d{2}-\\d{2}\\.png$"));
    return pattern.match(name).hasMatch();
}

bool isOwnFileName(Kind kind, const QString &name)
{
    return kind == Kind::Recording ? TQ_ClientCore::isRecordFileName(name) : isSnapshotFileName(name);
}

QList<QFileInfo> scanFolder(const QString &dir, Kind kind, const QString &hidden)
{
    QList<QFileInfo> out;
    QDir d(dir);
    if (dir.isEmpty() || !d.exists())
        return out;
    const QString filter = kind == Kind::Recording ? QStringLiteral("*.mp4") : QStringLiteral("*.png");
    // Made absolute to compare with the entries' absolute paths; when empty, the comparison below
    // is skipped.
    const QString skip = hidden.isEmpty() ? QString() : QFileInfo(hidden).absoluteFilePath();
    // Sorted here, each time read once: QDir's own sort by time stats the
    // files again at every comparison, seconds for ten thousand of them.
    const QFileInfoList entries = d.entryInfoList({filter}, QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
    QVector<QPair<QDateTime, QFileInfo>> taken;
    taken.reserve(entries.size());
    for (const QFileInfo &f : entries) {
        if (f.isSymLink() || !isOwnFileName(kind, f.fileName()))
            continue;
        if (!skip.isEmpty() && f.absoluteFilePath() == skip)
            continue;
        taken.append({f.lastModified(), f});
    }
    // Stable, so files with equal times keep their listing order.
    std::stable_sort(
        taken.begin(), taken.end(),
        [](const QPair<QDateTime, QFileInfo> &a, const QPair<QDateTime, QFileInfo> &b) { return a.first > b.first; });
    out.reserve(taken.size());
    for (const auto &t : qAsConst(taken))
        out.append(t.second);
    return out;
}

bool removeOwnFile(const QString &dir, const QString &path, Kind kind, const QString &kept)
{
    const QFileInfo f(path);
    // isFile() follows links, hence the separate link test.
    if (dir.isEmpty() || f.isSymLink() || !f.isFile() || !isOwnFileName(kind, f.fileName()))
        return false;
    // Canonical paths resolve links and dots, so two spellings of one folder match, while a file
    // in dir/sub yields another folder and is refused. A folder that doesn't exist gives an empty
    // path.
    const QString folder = QFileInfo(dir).canonicalFilePath();
    if (folder.isEmpty() || QFileInfo(f.absolutePath()).canonicalFilePath() != folder)
        return false;
    if (!kept.isEmpty() && QFileInfo(kept).absoluteFilePath() == f.absoluteFilePath())
        return false;
    return QFile::remove(f.absoluteFilePath());
}

} // namespace TQ_PlaybackFiles
