/*
 * Reads a JPEG's size from its header and decodes pixels only when that size is within the limit,
 * with one size test shared by both entry points.
 */
#include "TQ_PictureLimits.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace TQ_PictureLimits {

namespace {

// A 2304x2304 picture passes both side checks but fails on area: 5308416 against 2985984.
bool fits(const QSize &size)
{
    // By area, so a portrait picture of the same pixel count passes too.
    return size.isValid() && size.width() <= kMaxWidth && size.height() <= kMaxWidth &&
           static_cast<qint64>(size.width()) * size.height() <= static_cast<qint64>(kMaxWidth) * kMaxHeight;
}

} // namespace

bool jpegTooLarge(const char *data, int length)
{
    if (!data || length <= 0)
        return false;
    QByteArray bytes = QByteArray::fromRawData(data, length);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    const QSize size = reader.size();
    return size.isValid() && !fits(size);
}

QImage decodeJpeg(const char *data, int length)
{
    if (!data || length <= 0)
        return {};
    // Wraps the caller's bytes without copying, so they must stay valid until the return.
    QByteArray bytes = QByteArray::fromRawData(data, length);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    // An unreadable size is invalid and stops here too, though jpegTooLarge returns false for it.
    if (!fits(reader.size()))
        return {};
    return reader.read();
}

} // namespace TQ_PictureLimits
