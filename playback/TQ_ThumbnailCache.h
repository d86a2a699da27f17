// Icons of snapshot files, decoded once per file at icon size and kept by
// path and modification time, so refreshing a list of hundreds of large
// pictures does not decode them all again.
#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QSize>

class TQ_ThumbnailCache {
public:
    explicit TQ_ThumbnailCache(const QSize &iconSize) : m_size(iconSize) {}

    // An empty icon for a file that cannot be read.
    QIcon icon(const QFileInfo &file);
    // Off: every call decodes the whole picture again (the benchmark's peer).
    void setEnabled(bool enabled);
    int size() const { return m_entries.size(); }
    void clear() { m_entries.clear(); }

private:
    struct Entry {
        QDateTime modified;
        qint64 bytes = 0;
        QIcon icon;
    };
    QIcon decode(const QString &path) const;

    QSize m_size;
    bool m_enabled = true;
    QHash<QString, Entry> m_entries;
};
