/*
 * Keeps a full-size copy of the latest picture and shows a stretched pixmap made from it. Both a
 * new picture and a resize go through slot_showImage(), while saveImage() writes the unscaled
 * copy.
 */
#include "TQImage.h"

#include "ui_TQImage.h"

#include <QPixmap>

TQImage::TQImage(QWidget *parent) : QWidget(parent), ui(new Ui::TQImage)
{
    ui->setupUi(this);
    // The shown pixmap follows the label's size, never the other way round.
    ui->label_image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

TQImage::~TQImage()
{
    delete ui;
}

QPixmap TQImage::shownPixmap() const
{
    return ui->label_image->pixmap(Qt::ReturnByValue);
}

void TQImage::slot_showImage(QImage &image)
{
    QMutexLocker lock(&m_mutex);
    // A deep copy, so the caller may reuse its pixel buffer afterwards.
    m_image = image.copy();
    if (m_image.isNull()) {
        ui->label_image->clear();
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(m_image).scaled(ui->label_image->width(), ui->label_image->height(),
                                                              Qt::IgnoreAspectRatio, Qt::FastTransformation);
    ui->label_image->setPixmap(pixmap);
}

bool TQImage::saveImage(QString path)
{
    if (m_image.isNull())
        return false;
    return m_image.save(path);
}

void TQImage::resizeEvent(QResizeEvent *event)
{
    // Rescales from the kept picture, not from the shown pixmap, so repeated resizes do not add up
    // losses.
    QImage current = m_image;
    slot_showImage(current);
    QWidget::resizeEvent(event);
}
