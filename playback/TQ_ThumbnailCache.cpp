/*
 * Serves list icons from a cost-limited cache keyed by absolute path. A lookup compares the stored
 * time and size with the file's and decodes again when either differs.
 */
#include "TQ_ThumbnailCache.h"

#include <QImageReader>
#include <QPixmap>

#include <algorithm>
#include <limits>

TQ_ThumbnailCache::TQ_ThumbnailCache(const QSize &iconSize, qint64 budgetBytes) : m_size(iconSize)
{
    // QCache counts cost in int here, so a negative budget becomes 0 and one beyond the int range
    // its maximum.
    m_entries.setMaxCost(static_cast<int>(std::clamp<qint64>(budgetBytes, 0, std::numeric_limits<int>::max())));
}

QIcon TQ_ThumbnailCache::icon(const QFileInfo &file)
{
    const QString path = file.absoluteFilePath();
    if (!m_enabled)
        return QIcon(QPixmap(path));
    if (!file.exists()) {
        m_entries.remove(path);
        return QIcon();
    }
    const QDateTime modified = file.lastModified();
    const qint64 bytes = file.size();
    // The pointer belongs to the cache, so the icon is copied out before anything can evict the
    // entry.
    if (const Entry *e = m_entries.object(path); e && e->modified == modified && e->bytes == bytes)
        return e->icon;
    const QImage picture = decode(path);
    const QIcon icon = picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
    // A failed decode is kept too, at 512 bytes, and isn't retried until the file changes. A 128 x
    // 72 picture at 4 bytes a pixel costs 36864 + 512 = 37376.
    const qint64 cost = kEntryOverheadBytes + (picture.isNull() ? 0 : picture.sizeInBytes());
    // An icon above the whole budget is shown but not kept.
    m_entries.insert(path, new Entry{modified, bytes, icon},
                     static_cast<int>(std::min<qint64>(cost, std::numeric_limits<int>::max())));
    return icon;
}

void TQ_ThumbnailCache::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        m_entries.clear();
}

void TQ_ThumbnailCache::dropMissing()
{
    // A copy of the keys, so entries can be removed during the loop.
    const QList<QString> paths = m_entries.keys();
    for (const QString &path : paths)
        if (!QFileInfo::exists(path))
            m_entries.remove(path);
}

QImage TQ_ThumbnailCache::decode(const QString &path) const
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Smaller pictures, or those whose size is unknown before reading, are decoded unscaled. For a
    // 128 x 128 icon size, 1920 x 1080 becomes 128 x 72.
    const QSize full = reader.size();
    // The decoder scales while reading where the format allows it.
    if (full.isValid() && (full.width() > m_size.width() || full.height() > m_size.height()))
        reader.setScaledSize(full.scaled(m_size, Qt::KeepAspectRatio));
    return reader.read();
}
