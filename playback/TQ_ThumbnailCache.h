// Icons of snapshot files, decoded once per file at icon size and kept by
// path and modification time, so refreshing a list of hundreds of large
// pictures does not decode them all again. The icons least recently shown
// give way once the cache holds its budget of picture bytes.
#pragma once

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QIcon>
#include <QSize>

class TQ_ThumbnailCache {
public:
    // About 900 icons of 128 x 72: a day's folder and a few more.
    static constexpr qint64 kDefaultBudgetBytes = 32LL * 1024 * 1024;
    // What an entry costs besides its picture (path, key, bookkeeping).
    static constexpr qint64 kEntryOverheadBytes = 512;

    explicit TQ_ThumbnailCache(const QSize &iconSize, qint64 budgetBytes = kDefaultBudgetBytes);

    // An empty icon for a file that cannot be read.
    QIcon icon(const QFileInfo &file);
    // Off: every call decodes the whole picture again (the benchmark's peer).
    void setEnabled(bool enabled);
    // Forgets the icons of files that no longer exist.
    void dropMissing();
    int size() const { return m_entries.size(); }
    // Bytes the kept entries count against the budget.
    qint64 costBytes() const { return m_entries.totalCost(); }
    qint64 budgetBytes() const { return m_entries.maxCost(); }
    bool contains(const QString &absolutePath) const { return m_entries.contains(absolutePath); }
    void clear() { m_entries.clear(); }

private:
    struct Entry {
        QDateTime modified;
        qint64 bytes = 0;
        QIcon icon;
    };
    QImage decode(const QString &path) const;

    QSize m_size;
    bool m_enabled = true;
    QCache<QString, Entry> m_entries;
};
