// The tile's window events: pointer and keys, showing and hiding, language,
// the layout on resizing, and the painting of its frame.
#include "TQ_RGBVideoPlayer.h"

#include "TQ_MonitorTopWgt.h"
#include "live/video/TQVideoWidget.h"
#include "ui/framework/KCustomTipWgt.h"
#include "ui/framework/TQ_MenuButton.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

void TQ_RGBVideoPlayer::enterEvent(QEvent *event)
{
    // The bar and the arrows appear just for a camera that is playing and whose user may move it.
    if (m_camera && isVideoPlaying() && canShowPTZ()) {
        m_controlBar->show();
        m_topWidget->setPTZButtonsVisible(true);
        slot_updateUI();
    }
    setCursor(Qt::ArrowCursor);
    QWidget::enterEvent(event);
}

void TQ_RGBVideoPlayer::leaveEvent(QEvent *event)
{
    const QPoint p = mapFromGlobal(QCursor::pos());
    // A leave event with the pointer still inside the rectangle does not count, or the bar would
    // vanish under the mouse.
    if (!rect().contains(p)) {
        m_controlBar->hide();
        m_topWidget->setPTZButtonsVisible(false);
    }
    QWidget::leaveEvent(event);
}

void TQ_RGBVideoPlayer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sig_mousePressed(this);
    else if (event->button() == Qt::RightButton)
        emit sig_rightMousePressed(this);
    QWidget::mousePressEvent(event);
}

void TQ_RGBVideoPlayer::mouseReleaseEvent(QMouseEvent *event)
{
    emit sig_mouseReleased(this);
    QWidget::mouseReleaseEvent(event);
}

void TQ_RGBVideoPlayer::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sig_doubleClicked(this);
    QWidget::mouseDoubleClickEvent(event);
}

void TQ_RGBVideoPlayer::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
}

void TQ_RGBVideoPlayer::closeEvent(QCloseEvent *event)
{
    // Stopped before the base class handles the event, while the tile is still whole.
    stopVideo();
    CCustomizedWidget::closeEvent(event);
}

void TQ_RGBVideoPlayer::hideEvent(QHideEvent *event)
{
    // While this is set, slot_receiveOneVideoFrame and slot_getOneImage drop what arrives. The
    // stream itself goes on, and showEvent lets pictures through again.
    m_hidden = true;
    CCustomizedWidget::hideEvent(event);
}

void TQ_RGBVideoPlayer::showEvent(QShowEvent *event)
{
    m_hidden = false;
    CCustomizedWidget::showEvent(event);
}

void TQ_RGBVideoPlayer::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        slot_updateUI();
        slot_translateLanguage();
    }
    CCustomizedWidget::changeEvent(event);
}

void TQ_RGBVideoPlayer::resizeEvent(QResizeEvent *event)
{
    slot_resizeTheUI();
    CCustomizedWidget::resizeEvent(event);
}

void TQ_RGBVideoPlayer::slot_resizeTheUI()
{
    const int W = width();
    const int H = height();
    const int s = static_cast<int>(0.9 * W);
    const int count = m_buttons.size();
    // A button is a ninth of 90% of the width, at most 30. For W = 400, s is 360, b is 30 and the
    // bar 300 wide. For W = 200, b is 20 and barWidth 180, but the else branch adds b, giving 200
    // for the 190 the buttons need.
    const int b = std::min(s / count, 30);
    const int barWidth = std::min(s, 10 * b);
    if (W - 1 > 10 * b)
        m_controlBar->setFixedSize(barWidth, b);
    else
        m_controlBar->setFixedSize(barWidth + b, b);
    for (QPushButton *button : m_buttons)
        if (button != m_btnVideoQuality)
            button->setFixedSize(b, b);
    m_btnVideoQuality->setFixedSize(static_cast<int>(1.5 * b), b);

    // The picture keeps 16:9 and is fitted to the width first. A 400x300 tile gives 396x222, moved
    // to (2, 39). At 400x200 the height of 222 does not fit, so the height leads: 348x196 at (26,
    // 2).
    int w = W - 4;
    int h = 9 * w / 16;
    if (h > H) {
        h = H - 4;
        w = 16 * h / 9;
    }
    // A very small tile makes these sizes negative, hence the floor of 0.
    m_videoWidget->resize(std::max(w, 0), std::max(h, 0));
    m_videoWidget->move((W - w) / 2, (H - h) / 2);
    m_videoWidget->setContentsMargins(3, 3, 3, 3);
    m_tipWgt->resize(barWidth, b);
    m_tipWgt->move(20, H - 2 * b);
}

void TQ_RGBVideoPlayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int W = width();
    const int H = height();
    if (m_video == 1)
        painter.fillRect(QRect(QPoint(1, 1), QPoint(W - 2, H - 2)), Qt::black);
    else
        painter.fillRect(QRect(QPoint(0, 0), QPoint(W - 2, H - 2)), Qt::black);
    painter.setPen(m_selected ? Qt::yellow : Qt::darkGray);
    // An outline drawn with a one-pixel pen reaches one pixel beyond its rectangle on the right
    // and bottom, so it is shrunk by one to end at W - 2 and H - 2.
    painter.drawRect(QRect(QPoint(0, 0), QPoint(W - 2, H - 2)).adjusted(0, 0, -1, -1));
}
