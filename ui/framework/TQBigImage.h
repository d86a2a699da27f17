// Paints one picture scaled to fit, centred on black with a thin frame.
#pragma once

#include <QImage>
#include <QWidget>

class TQBigImage : public QWidget {
    Q_OBJECT
public:
    explicit TQBigImage(QWidget *parent = nullptr);

    bool setImage(const QImage &image);
    QImage image() const { return m_image; }

    // Where a picture of that size lands in a widget of that size.
    static QRect fittedRect(const QSize &picture, const QSize &widget);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};
