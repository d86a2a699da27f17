/*
 * Paints one solid-colour pixmap for each mouse state and shows the fitting one as the button's
 * icon. The constructor and each resize rebuild the pixmaps, while the show, enter, leave, press
 * and release handlers only choose between them. Each handler calls its base class before changing
 * the look.
 */
#include "KBaseButton.h"

#include <QMouseEvent>
#include <QPainter>

KBaseButton::KBaseButton(QWidget *parent) : QPushButton(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    m_bPressed = false;
    setPens(QPen(QColor(35, 35, 35), 3));
    m_fontFamily = QStringLiteral("Arial");
    setFocusPolicy(Qt::NoFocus);
    // During construction the virtual paintStatePixmaps resolves to this class; a subclass
    // override takes effect from the first resize event.
    rebuildPixmaps();
}

void KBaseButton::setPens(const QPen &pen)
{
    m_penNormal = pen;
    m_penHover = pen;
    m_penPressed = pen;
}

void KBaseButton::rebuildPixmaps()
{
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle: a width of 100
    // touches columns 0 to 100 and needs 101.
    m_normal = QPixmap(width() + 1, height() + 1);
    m_hover = QPixmap(width() + 1, height() + 1);
    m_pressed = QPixmap(width() + 1, height() + 1);
    paintStatePixmaps(m_normal, m_hover, m_pressed);
}

void KBaseButton::paintStatePixmaps(QPixmap &normal, QPixmap &hover, QPixmap &pressed)
{
    // Matches the icon size to the pixmap, so the icon is not limited to the style's small
    // default.
    setIconSize(normal.size());
    const QRect rect(0, 0, width(), height());
    const struct {
        QPixmap *pixmap;
        QColor colour;
    } states[] = {{&normal, QColor(216, 226, 241)}, {&hover, QColor(111, 145, 200)}, {&pressed, QColor(64, 104, 169)}};
    for (const auto &state : states) {
        // QPainter cannot paint on a null pixmap.
        if (state.pixmap->isNull())
            continue;
        QPainter painter(state.pixmap);
        painter.setBrush(QBrush(state.colour, Qt::SolidPattern));
        painter.drawRect(rect);
    }
}

void KBaseButton::setPainterFont(QPainter *painter, QPaintEvent *event)
{
    if (!painter || !event)
        return;
    QFont font = painter->font();
    font.setFamily(m_fontFamily);
    font.setPixelSize(20);
    font.setWeight(75);
    painter->setFont(font);
}

void KBaseButton::showPixmap(const QPixmap &pixmap)
{
    // A null pixmap leaves the current icon in place.
    if (!pixmap.isNull())
        setIcon(QIcon(pixmap));
}

void KBaseButton::mousePressEvent(QMouseEvent *event)
{
    // The base emits pressed() in here, so directly connected slots still see the old flag.
    QAbstractButton::mousePressEvent(event);
    // Only the left button sets the flag, though any button shows the pressed pixmap.
    m_bPressed = event->button() == Qt::LeftButton;
    showPixmap(m_pressed);
}

void KBaseButton::mouseReleaseEvent(QMouseEvent *event)
{
    // clicked() is emitted in here, before the flag is cleared.
    QAbstractButton::mouseReleaseEvent(event);
    m_bPressed = false;
    showPixmap(m_hover);
}

void KBaseButton::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showPixmap(m_normal);
}

void KBaseButton::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    showPixmap(m_hover);
}

void KBaseButton::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_bPressed = false;
    showPixmap(m_normal);
}

void KBaseButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuildPixmaps();
}

void KBaseButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPalette pal = palette();
    // The fourth value is alpha: 0 makes the brush fully transparent, so the green is not seen.
    const QBrush clear(QColor(0, 255, 0, 0), Qt::SolidPattern);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setBrush(group, QPalette::Base, clear);
    setPalette(pal);
    setPainterFont(&painter, event);
}
