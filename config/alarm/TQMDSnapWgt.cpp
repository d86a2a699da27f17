/*
 * Shows a picture centred on black and lets the user drag rectangles over it. A press sets one
 * corner, moves with the button held redraw the rectangle on a copy of the screen grabbed at show
 * time, and the release turns it into the region. An accepted region becomes the current area and
 * is sent out with the marked screen copy. Saving works from the region, not from the areas, and
 * cuts it out of the widget itself.
 */
#include "TQMDSnapWgt.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace {

// Halves go upward.
QPoint roundedPos(const QMouseEvent *event)
{
    // A bare cast would cut towards zero, which differs left of and above the widget, where a drag
    // may lead. With floor, 2.5 becomes 3 and -2.5 becomes -2.
    const QPointF p = event->localPos();
    return QPoint(static_cast<int>(std::floor(p.x() + 0.5)), static_cast<int>(std::floor(p.y() + 0.5)));
}

} // namespace

TQMDSnapWgt::TQMDSnapWgt(QWidget *parent) : QWidget(parent)
{
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // on hovering over the region.
    setMouseTracking(true);
}

void TQMDSnapWgt::setBackgroundImage(const QImage &image)
{
    m_bgImage = image;
    update();
}

void TQMDSnapWgt::setCurrentArea(int index)
{
    // Other indexes are ignored, so m_currentArea can index the area arrays unchecked everywhere
    // else.
    if (index >= 0 && index < kAreas)
        m_currentArea = index;
}

void TQMDSnapWgt::setAreaEnabled(int index, bool on)
{
    if (index >= 0 && index < kAreas)
        m_areaOn[index] = on;
}

void TQMDSnapWgt::commitCurrentArea()
{
    m_keptAreas[m_currentArea] = m_shownAreas[m_currentArea];
}

void TQMDSnapWgt::revertCurrentArea()
{
    m_shownAreas[m_currentArea] = m_keptAreas[m_currentArea];
}

void TQMDSnapWgt::showEvent(QShowEvent *event)
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_screenPixmap = screen->grabWindow(0);
    m_markedPixmap = m_screenPixmap;
    setCursor(Qt::CrossCursor);
    QWidget::showEvent(event);
}

void TQMDSnapWgt::drawDragOnMarked()
{
    // The pixmap is null if no screen could be grabbed, and a painter cannot work on it.
    if (m_markedPixmap.isNull())
        return;
    QPainter painter(&m_markedPixmap);
    painter.drawRect(m_dragRect);
}

void TQMDSnapWgt::paintEvent(QPaintEvent *)
{
    m_imageWidth = m_bgImage.width();
    m_imageHeight = m_bgImage.height();
    if (!m_bgImage.isNull() && height() > 0) {
        // The wider shape decides which side fills the widget. A 1920x1080 picture in a 400x400
        // widget has ratio 1.78 against 1, so it is scaled to width 400, becomes 225 high and is
        // drawn 87 pixels down.
        const double imageRatio = static_cast<double>(m_bgImage.width()) / m_bgImage.height();
        const double widgetRatio = static_cast<double>(width()) / height();
        m_bgImage = imageRatio > widgetRatio ? m_bgImage.scaledToWidth(width()) : m_bgImage.scaledToHeight(height());
    }
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage((width() - m_bgImage.width()) / 2, (height() - m_bgImage.height()) / 2, m_bgImage);
    painter.setPen(Qt::red);
    for (int i = 0; i < kAreas; ++i) {
        if (!m_areaOn[i])
            continue;
        painter.drawRect(m_shownAreas[i]);
        painter.drawText(m_shownAreas[i].topLeft(), QString::number(i + 1));
    }
}

void TQMDSnapWgt::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressing = true;
    m_dragRect.setTopLeft(roundedPos(event));
}

void TQMDSnapWgt::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = roundedPos(event);
    if (!m_pressing) {
        setCursor(m_region.contains(pos) ? Qt::SizeAllCursor : Qt::CrossCursor);
        return;
    }
    // Starting again from the clean copy removes the rectangle of the previous move.
    m_markedPixmap = m_screenPixmap;
    m_dragRect.setBottomRight(pos);
    drawDragOnMarked();
    update();
}

void TQMDSnapWgt::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressing = false;
    const int hMargin = (width() - m_imageWidth) / 2;
    const int vMargin = (height() - m_imageHeight) / 2;
    const QPoint pos = roundedPos(event);
    m_dragRect.setBottomRight(pos);
    // A drag up or to the left ends above or left of where it began: the
    // region is the same rectangle either way.
    m_region = QRect(m_dragRect.topLeft(), pos).normalized();
    // A 640x480 picture in an 800x600 widget has margins of 80 and 60, so the region must start at
    // 81, 61 or beyond. A drag that is turned down leaves the areas alone but stays in m_region,
    // where save() can still use it.
    const bool accepted = m_region.left() > hMargin && m_region.top() > vMargin && m_region.width() < m_imageWidth &&
                          m_region.height() < m_imageHeight;
    if (!accepted)
        return;
    m_shownAreas[m_currentArea] = m_region;
    m_dragRect = m_region;
    drawDragOnMarked();
    update();
    m_keptAreas[m_currentArea] = m_shownAreas[m_currentArea];
    emit sig_saveOnePic(m_markedPixmap, m_region);
}

void TQMDSnapWgt::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else if (event->key() == Qt::Key_Space && !m_region.isNull())
        save();
}

void TQMDSnapWgt::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    if (m_region.contains(event->pos()))
        menu.addAction(QStringLiteral("%1  &S").arg(tr("Save")), this, &TQMDSnapWgt::save);
    menu.addAction(QStringLiteral("%1  &Q").arg(tr("Quit")), this, &QWidget::close);
    menu.exec(event->globalPos());
}

void TQMDSnapWgt::save()
{
    const QString caption = tr("choose file path");
    const QString filter = QStringLiteral("%1 (*.jpg *.png *.bmp)").arg(tr("Image"));
    const QString file = m_chooseFile ? m_chooseFile(this, caption, QDir::currentPath(), filter)
                                      : QFileDialog::getSaveFileName(this, caption, QDir::currentPath(), filter);
    if (file.isEmpty())
        return;
    // The grab renders the widget through paintEvent, so the red frames and numbers of enabled
    // areas are in the saved picture. The file's suffix picks the format.
    m_resultPixmap = grab(m_region);
    m_resultPixmap.save(file);
}
