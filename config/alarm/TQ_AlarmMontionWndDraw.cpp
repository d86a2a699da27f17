/*
 * Shows the snapshot with the area labels as child widgets on top, and converts between stored
 * rectangles and editor pixels. setVideoSize() has to come before resizeWnd(), which places a
 * label from a stored rectangle. In the other direction, a label's release pulls it back towards
 * the editor's bounds, converts its edges and sends sig_wndRectChanged. Both directions depend on
 * the editor's current size, so a stored rectangle belongs to the size it was made at.
 */
#include "TQ_AlarmMontionWndDraw.h"

#include "TQ_AlarmLabel.h"
#include "config/TQ_ConfigLog.h"

#include <QPainter>

#include <algorithm>
#include <climits>

namespace {

// Truncating scale of one coordinate; the products stay within 64 bits, and
// a tiny editor cannot push the result past an int.
int scaled(int value, int mul, int div)
{
    // Multiplying first keeps the fraction: 100 * 640 / 1280 gives 50, while 640 / 1280 alone
    // would be 0. div must not be 0, which the callers check beforehand.
    const long long v = static_cast<long long>(value) * mul / div;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2));
}

} // namespace

TQ_AlarmMontionWndDraw::TQ_AlarmMontionWndDraw(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    for (int i = 0; i < kAreaCount; ++i) {
        // The editor is the labels' parent, so Qt deletes them with it. Index 0 carries the text
        // 1.
        m_labels[i] = new TQ_AlarmLabel(i, this);
        connect(m_labels[i], &TQ_AlarmLabel::sig_clicked, this, &TQ_AlarmMontionWndDraw::slot_wndClicked);
        connect(m_labels[i], &TQ_AlarmLabel::sig_released, this, &TQ_AlarmMontionWndDraw::slot_wndreleased);
        m_labels[i]->setText(QString::number(i + 1));
    }
}

TQ_AlarmLabel *TQ_AlarmMontionWndDraw::label(int index) const
{
    // Null for an index out of range, which resizeWnd() and showWnd() take as nothing to do.
    return index >= 0 && index < kAreaCount ? m_labels[index] : nullptr;
}

void TQ_AlarmMontionWndDraw::setVideoSize(int width, int height)
{
    // Only stored: labels already placed do not move until resizeWnd() is called for them.
    m_videoWidth = width;
    m_videoHeight = height;
}

void TQ_AlarmMontionWndDraw::slot_updateImage(QImage image)
{
    m_background = image;
    // Dropped because paintEvent() compares sizes alone: a new snapshot of the same size would
    // otherwise leave the old picture on screen.
    m_scaled = QImage();
    update();
}

void TQ_AlarmMontionWndDraw::resizeWnd(int index, QRect rect)
{
    TQ_AlarmLabel *area = label(index);
    if (!area || (m_videoWidth == 0 && m_videoHeight == 0))
        return;
    const int ew = width();
    const int eh = height();
    qCDebug(lcConfig).nospace() << "TQ_AlarmMontionWndDraw::resizeWnd(),index=" << index << ",rect=" << rect
                                << ",windowWidth=" << ew << ",windowHeight=" << eh << ",w=" << m_videoWidth
                                << ",h=" << m_videoHeight;
    // The placing divides by the editor's size: an editor not laid out yet
    // places nothing, and an axis without a video size keeps its place.
    if (ew <= 0 || eh <= 0)
        return;
    QRect g = area->geometry();
    if (m_videoWidth != 0) {
        // Edges are converted, not sizes. With a video width of 640 and an editor width of 320,
        // stored edges 10 and 109 go to pixels 20 and 218, and slot_wndreleased() turns these back
        // into 10 and 109.
        g.setLeft(scaled(rect.left(), m_videoWidth, ew));
        g.setRight(scaled(rect.right(), m_videoWidth, ew));
    }
    if (m_videoHeight != 0) {
        g.setTop(scaled(rect.top(), m_videoHeight, eh));
        g.setBottom(scaled(rect.bottom(), m_videoHeight, eh));
    }
    area->setGeometry(g.normalized());
}

void TQ_AlarmMontionWndDraw::showWnd(int index, bool show)
{
    if (TQ_AlarmLabel *area = label(index))
        area->setVisible(show);
}

void TQ_AlarmMontionWndDraw::slot_wndClicked(int index, void *)
{
    // Selecting one label deselects the others, so at most one has the selected border.
    for (int i = 0; i < kAreaCount; ++i)
        m_labels[i]->setSelected(i == index);
}

void TQ_AlarmMontionWndDraw::slot_wndreleased(int index, void *label)
{
    // The signal passes the label as void *, and this cast is valid because the sender put in a
    // TQ_AlarmLabel pointer.
    auto *area = static_cast<TQ_AlarmLabel *>(label);
    if (!area)
        return;
    const QRect bounds = rect();
    // Both coordinates of a corner move. In an editor of 300 by 200, a label from (-20, 50) to
    // (79, 99) ends up from (0, 0) to (79, 99).
    QRect g = area->geometry();
    if (!bounds.contains(g)) {
        // One corner per release: the first one outside goes onto the
        // editor's matching corner, the opposite corner stays.
        if (!bounds.contains(g.topLeft()))
            g.setTopLeft(bounds.topLeft());
        else if (!bounds.contains(g.bottomLeft()))
            g.setBottomLeft(bounds.bottomLeft());
        else if (!bounds.contains(g.topRight()))
            g.setTopRight(bounds.topRight());
        else if (!bounds.contains(g.bottomRight()))
            g.setBottomRight(bounds.bottomRight());
        area->setGeometry(g);
    }
    // Both sizes are divisors below. Without them the label is still pulled in, but no rectangle
    // is reported.
    if (m_videoWidth == 0 || m_videoHeight == 0)
        return;
    const int ew = width();
    const int eh = height();
    // The factors are swapped against resizeWnd(), which makes this its reverse. Truncation can
    // cost a unit: at video width 640 and editor width 1280, a stored 101 is placed at 50 and
    // would come back as 100.
    emit sig_wndRectChanged(index,
                            QRect(QPoint(scaled(g.left(), ew, m_videoWidth), scaled(g.top(), eh, m_videoHeight)),
                                  QPoint(scaled(g.right(), ew, m_videoWidth), scaled(g.bottom(), eh, m_videoHeight))));
}

void TQ_AlarmMontionWndDraw::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(QColor(120, 152, 181), 4));
    painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 2, height() - 2)));
    if (m_background.isNull() || width() <= 0 || height() <= 0)
        return;
    // Scaled from the snapshot as received each time the size changes, so
    // shrinking and growing the dialog does not wear the picture down.
    const bool wider = static_cast<long long>(m_background.width()) * height() >
                       static_cast<long long>(width()) * m_background.height();
    // The tighter side fills the editor and the other follows. A 1920 by 1080 snapshot in a 400 by
    // 300 editor counts as wider, since 1920 * 300 exceeds 400 * 1080, and becomes 400 by 225.
    const QSize target = wider ? QSize(width(), scaled(m_background.height(), width(), m_background.width()))
                               : QSize(scaled(m_background.width(), height(), m_background.height()), height());
    // A scaled copy that already has the target size is reused, which spares the scaling on such
    // repaints.
    if (m_scaled.isNull() || m_scaled.size() != target)
        m_scaled = m_background.scaled(target, Qt::KeepAspectRatio, Qt::FastTransformation);
    // Centred, with equal bars on both sides: 225 rows in 300 start at row 37.
    painter.drawImage(QPoint((width() - m_scaled.width()) / 2, (height() - m_scaled.height()) / 2), m_scaled);
}

void TQ_AlarmMontionWndDraw::resizeEvent(QResizeEvent *event)
{
    // A new size changes the frame and the picture's target, so all of it is painted again. The
    // labels keep their geometry; placing them is left to resizeWnd().
    update();
    QWidget::resizeEvent(event);
}
