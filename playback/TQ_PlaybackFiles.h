// The local recordings and snapshots the lists show: only regular files named
// the way this client names them, found directly in a camera's folder, and
// removed only from there.
#pragma once

#include <QFileInfo>
#include <QList>
#include <QString>

namespace TQ_PlaybackFiles {

enum class Kind { Recording, Snapshot };

// "yyyy-MM-dd__HH-mm-ss.png".
bool isSnapshotFileName(const QString &name);
bool isOwnFileName(Kind kind, const QString &name);

// The folder's files of that kind, no symbolic links, newest first by
// modification time; `hidden` (an absolute path, may be empty) is left out.
QList<QFileInfo> scanFolder(const QString &dir, Kind kind, const QString &hidden = QString());

// Removes `path` when it is a regular file of that kind lying directly in
// `dir` and is not `kept`; false otherwise or when the removal failed.
bool removeOwnFile(const QString &dir, const QString &path, Kind kind, const QString &kept = QString());

} // namespace TQ_PlaybackFiles
