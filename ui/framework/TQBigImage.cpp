/*
 * Scales the stored picture afresh on every paint, so a resize needs no handling of its own.
 * setImage() only stores and queues a repaint. paintEvent() then draws background, picture and
 * frame in that order, and a null picture leaves just black and the frame.
 */
#include "TQBigImage.h"

#include <QPainter>

TQBigImage::TQBigImage(QWidget *parent) : QWidget(parent) {}

bool TQBigImage::setImage(const QImage &image)
{
    m_image = image;
    update();
    return true;
}

QRect TQBigImage::fittedRect(const QSize &picture, const QSize &widget)
{
    const int iw = picture.width();
    const int ih = picture.height();
    const int W = widget.width();
    const int H = widget.height();
    // An empty picture or widget has no place; nothing is divided by zero.
    if (iw <= 0 || ih <= 0 || W <= 0 || H <= 0)
        return QRect();
    int sw;
    int sh;
    // The relatively wider picture fills the width, otherwise the height: 1920x1080 in 800x600
    // gives 1.78 > 1.33, so sw = 800, sh = 1080 * 800 / 1920 = 450, placed at (0, 75). The product
    // is 64-bit against overflow, and qMax keeps a very thin picture one pixel thick.
    if (static_cast<double>(iw) / ih > static_cast<double>(W) / H) {
        sw = W;
        sh = qMax(1, static_cast<int>(static_cast<qint64>(ih) * W / iw));
    } else {
        sh = H;
        sw = qMax(1, static_cast<int>(static_cast<qint64>(iw) * H / ih));
    }
    return QRect((W - sw) / 2, (H - sh) / 2, sw, sh);
}

void TQBigImage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const int W = width();
    const int H = height();
    painter.fillRect(0, 0, W, H, Qt::black);
    const QRect place = fittedRect(m_image.size(), size());
    if (!place.isEmpty()) {
        const double pictureRatio = static_cast<double>(m_image.width()) / m_image.height();
        const QImage scaled = pictureRatio > static_cast<double>(W) / H
                                  ? m_image.scaledToWidth(W, Qt::FastTransformation)
                                  : m_image.scaledToHeight(H, Qt::FastTransformation);
        painter.drawImage((W - scaled.width()) / 2, (H - scaled.height()) / 2, scaled);
    }
    painter.setPen(Qt::darkGray);
    // The pen draws one pixel past the given width and height, hence the minus one.
    painter.drawRect(0, 0, W - 1, H - 1);
    painter.end();
    QWidget::paintEvent(event);
}
