/*
 * Paints the panel black, then a one-pixel frame; the painter ends before the base class's handler
 * runs.
 */
#include "TQImageWgt.h"

#include <QPainter>

TQImageWgt::TQImageWgt(QWidget *parent) : QWidget(parent) {}

void TQImageWgt::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.setPen(QPen(Qt::darkGray, 1));
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
    QWidget::paintEvent(event);
}
