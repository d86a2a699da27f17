// A push button whose icon follows the mouse: normal, hover, pressed.
#pragma once

#include <QPen>
#include <QPixmap>
#include <QPushButton>

// Declares no signals or slots and has no Q_OBJECT; adding either means adding the macro too.
class KBaseButton : public QPushButton {
public:
    explicit KBaseButton(QWidget *parent = nullptr);

    void setPens(const QPen &pen);
    // True from a left press until the release or until the mouse leaves.
    bool isPressedFlag() const { return m_bPressed; }
    // The reference stays valid while the button lives, but a resize replaces the pixmap behind
    // it.
    const QPixmap &normalPixmap() const { return m_normal; }
    const QPixmap &hoverPixmap() const { return m_hover; }
    const QPixmap &pressedPixmap() const { return m_pressed; }

    // Receives pixmaps one pixel larger than the widget each way. The base version also sets the
    // icon size, so an override that does not call it must do that itself.
    virtual void paintStatePixmaps(QPixmap &normal, QPixmap &hover, QPixmap &pressed);
    virtual void setPainterFont(QPainter *painter, QPaintEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildPixmaps();
    void showPixmap(const QPixmap &pixmap);

    QPen m_penNormal;
    QPen m_penHover;
    QPen m_penPressed;
    QPixmap m_normal;
    QPixmap m_hover;
    QPixmap m_pressed;
    bool m_bPressed = false;
    QString m_fontFamily;
};
