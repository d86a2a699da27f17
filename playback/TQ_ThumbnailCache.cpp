#include "TQ_ThumbnailCache.h"

#include <QImageReader>
#include <QPixmap>

QIcon TQ_ThumbnailCache::icon(const QFileInfo &file)
{
    const QString path = file.absoluteFilePath();
    if (!m_enabled)
        return QIcon(QPixmap(path));
    const QDateTime modified = file.lastModified();
    const qint64 bytes = file.size();
    auto it = m_entries.constFind(path);
    if (it != m_entries.constEnd() && it->modified == modified && it->bytes == bytes)
        return it->icon;
    Entry e{modified, bytes, decode(path)};
    m_entries.insert(path, e);
    return e.icon;
}

void TQ_ThumbnailCache::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        m_entries.clear();
}

QIcon TQ_ThumbnailCache::decode(const QString &path) const
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // The decoder scales while reading where the format allows it.
    if (full.isValid() && (full.width() > m_size.width() || full.height() > m_size.height()))
        reader.setScaledSize(full.scaled(m_size, Qt::KeepAspectRatio));
    const QImage picture = reader.read();
    if (picture.isNull())
        return QIcon();
    return QIcon(QPixmap::fromImage(picture));
}
