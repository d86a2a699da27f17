/*
 * Lets the user pick a square of a picture by moving and sizing a child label that serves as the
 * crop frame. setPixmap() prepares three versions: the source for cutting, a fitted one for
 * display and a dimmed one for the background. The mouse and wheel handlers only change the
 * frame's geometry and ask for a repaint. paintEvent() and cutPixmap() both derive their result
 * from that geometry and pictureRect(), so these must agree on where the picture lies.
 */
#include "TQ_ImageCutLabel.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {
constexpr int kMinSide = 120;
constexpr int kStepPerNotch = 10;

// Halves every byte of the pixel data, alpha included: the picture at half
// brightness (and, where it has alpha, half opacity).
QPixmap dimmed(const QPixmap &pixmap)
{
    QImage image = pixmap.toImage();
    // Counts only the bytes that hold pixels, leaving out padding at the end of a scan line.
    const int bytes = image.width() * image.depth() / 8;
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int i = 0; i < bytes; ++i)
            line[i] >>= 1;
    }
    return QPixmap::fromImage(image);
}
} // namespace

TQ_ImageCutLabel::TQ_ImageCutLabel(QWidget *parent, Qt::WindowFlags f) : QLabel(parent, f)
{
    // pictureRect() assumes a centred picture; another alignment would shift the bright area
    // against the dimmed one.
    setAlignment(Qt::AlignCenter);
}

void TQ_ImageCutLabel::setPixmap(QPixmap pixmap, QSize bound)
{
    m_sourcePixmap = pixmap;
    if (pixmap.height() > bound.height() || pixmap.width() > bound.width())
        m_shownPixmap = pixmap.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    else
        m_shownPixmap = pixmap;
    m_dimmedPixmap = dimmed(m_shownPixmap);
    QLabel::setPixmap(m_dimmedPixmap);

    // The frame is created once and reused for later pictures. It needs an explicit show(), since
    // a child added to an already visible parent stays hidden.
    if (!m_labelCut) {
        m_labelCut = new QLabel(this);
        m_labelCut->setObjectName(QStringLiteral("_labelCut"));
        m_labelCut->setStyleSheet(QStringLiteral("#_labelCut {border:1px solid #0a7cca;}"));
        m_labelCut->setCursor(Qt::SizeAllCursor);
        m_labelCut->show();
    }
    const int side = qMin(bound.width(), bound.height());
    m_labelCut->resize(side, side);
    m_labelCut->setMaximumSize(side, side);
    m_labelCut->move((width() - m_labelCut->width()) / 2, (height() - m_labelCut->height()) / 2);
}

// Place of the shown picture in label coordinates; left and top turn negative when the picture is
// larger than the label.
QRect TQ_ImageCutLabel::pictureRect() const
{
    return QRect((width() - m_shownPixmap.width()) / 2, (height() - m_shownPixmap.height()) / 2, m_shownPixmap.width(),
                 m_shownPixmap.height());
}

void TQ_ImageCutLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!m_labelCut || m_shownPixmap.isNull())
        return;
    const QRect picture = pictureRect();
    // The base class has drawn the dimmed picture; only the part under the frame is drawn over it.
    // Subtracting the picture's corner turns label coordinates into pixmap ones: with the picture
    // at (50, 20), an area at (80, 60) reads from (30, 40).
    const QRect area = picture.intersected(m_labelCut->geometry());
    QPainter painter(this);
    painter.drawPixmap(area, m_shownPixmap, area.translated(-picture.topLeft()));
}

void TQ_ImageCutLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    if (!m_labelCut)
        return;
    // Remembers where inside the frame it was grabbed, so the frame keeps that distance to the
    // pointer while dragged. Both offsets at 0 mean that no drag is running.
    if (event->button() == Qt::LeftButton && m_labelCut->geometry().contains(event->pos())) {
        m_dragX = event->pos().x() - m_labelCut->x();
        m_dragY = event->pos().y() - m_labelCut->y();
    } else {
        m_dragX = 0;
        m_dragY = 0;
    }
}

void TQ_ImageCutLabel::mouseMoveEvent(QMouseEvent *event)
{
    QLabel::mouseMoveEvent(event);
    if (!m_labelCut || (m_dragX == 0 && m_dragY == 0))
        return;
    int x = event->pos().x() - m_dragX;
    int y = event->pos().y() - m_dragY;
    if (x == 0 && y == 0)
        return;
    // Clamps the frame to the label, not to the picture, so it may cover the empty margin;
    // cutPixmap() leaves that part transparent.
    x = qMax(x, 0);
    y = qMax(y, 0);
    if (x + m_labelCut->width() > width())
        x = width() - m_labelCut->width();
    if (y + m_labelCut->height() > height())
        y = height() - m_labelCut->height();
    m_labelCut->move(x, y);
    update();
}

void TQ_ImageCutLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (!m_labelCut)
        return;
    if (event->button() == Qt::LeftButton && m_labelCut->geometry().contains(event->pos())) {
        m_dragX = 0;
        m_dragY = 0;
    }
    emit signalCurrentPixmap(cutPixmap());
}

void TQ_ImageCutLabel::wheelEvent(QWheelEvent *event)
{
    QLabel::wheelEvent(event);
    if (!m_labelCut)
        return;
    // One notch (120) is 10 pixels; smaller deltas add up to nothing.
    const int step = event->angleDelta().y() / 120 * kStepPerNotch;
    // The frame is square and its maximum is too, so testing the width is enough.
    QSize size(m_labelCut->width() + step, m_labelCut->height() + step);
    if (size.width() > m_labelCut->maximumWidth())
        size = m_labelCut->maximumSize();
    else if (size.width() < kMinSide)
        size = QSize(kMinSide, kMinSide);
    const QPoint pos = m_labelCut->pos();
    // The edge limits come last and win over kMinSide: at x = 300 in a label 400 wide, a side of
    // 120 becomes 100. The top-left corner stays put.
    if (pos.x() + size.width() > width())
        size = QSize(width() - pos.x(), width() - pos.x());
    if (pos.y() + size.height() > height())
        size = QSize(height() - pos.y(), height() - pos.y());
    m_labelCut->resize(size);
    update();
}

QPixmap TQ_ImageCutLabel::cutPixmap() const
{
    if (m_shownPixmap.isNull() || !m_labelCut)
        return QPixmap();
    const QRect picture = pictureRect();
    const QRect frame = m_labelCut->geometry();
    const QRect area = picture.intersected(frame);
    // Source pixels per shown pixel; one factor serves both axes because scaling kept the aspect
    // ratio. A source 1600 wide shown at 400 gives s = 4, so a frame of 120 yields a 480-pixel
    // square.
    const double s = double(m_sourcePixmap.width()) / m_shownPixmap.width();

    QPixmap result(int(s * frame.width()), int(s * frame.height()));
    result.fill(Qt::transparent);
    if (area.isEmpty())
        return result;
    QPixmap part(int(s * area.width()), int(s * area.height()));
    part.fill(Qt::transparent);
    {
        QPainter painter(&part);
        painter.drawPixmap(0, 0, m_sourcePixmap, int(s * (area.left() - picture.left())),
                           int(s * (area.top() - picture.top())), part.width(), part.height());
    }
    QPainter painter(&result);
    // Shifts the part by what the frame overhangs: 30 label pixels beyond the picture's left edge
    // at s = 4 leave 120 transparent columns.
    painter.drawPixmap(int(s * (area.left() - frame.left())), int(s * (area.top() - frame.top())), part);
    painter.end();
    return result;
}
