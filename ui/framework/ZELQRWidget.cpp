/*
 * Encodes the stored text with libqrencode whenever the code is needed, in paintEvent() and in
 * moduleCount(), and keeps no result between calls. setText() therefore has only to store the text
 * and ask for a repaint.
 */
#include "ZELQRWidget.h"

#include <QPainter>
#include <memory>

#include <qrencode.h>

namespace {

constexpr int kQuietZone = 4;

// Lets unique_ptr release the code through the library's own function on every return path.
struct QRcodeFree {
    void operator()(QRcode *code) const { QRcode_free(code); }
};
using QRcodePtr = std::unique_ptr<QRcode, QRcodeFree>;

QRcodePtr encode(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick a size that fits the text, and the final 1 keeps upper and
    // lower case apart. The result is null when encoding fails.
    return QRcodePtr(QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1));
}

} // namespace

ZELQRWidget::ZELQRWidget(QWidget *parent) : QWidget(parent) {}

void ZELQRWidget::setText(const QString &text)
{
    m_text = text;
    update();
}

int ZELQRWidget::moduleCount() const
{
    const QRcodePtr code = encode(m_text);
    return code ? code->width : 0;
}

qreal ZELQRWidget::moduleSize(const QSize &size, int modules)
{
    // The shorter side decides, so modules stay square: 21 modules in 290 by 400 give 290 / (21 +
    // 8) = 10 pixels.
    return qreal(qMin(size.width(), size.height())) / qreal(modules + 2 * kQuietZone);
}

void ZELQRWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRcodePtr code = encode(m_text);
    if (!code) {
        painter.setBrush(QBrush(QColor(QStringLiteral("red"))));
        painter.drawRect(0, 0, width(), height());
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(QColor(QStringLiteral("white"))));
    painter.drawRect(0, 0, width(), height());
    painter.setBrush(QBrush(QColor(QStringLiteral("black"))));

    const int n = code->width;
    const qreal s = moduleSize(size(), n);
    const qreal origin = kQuietZone * s;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            // The modules lie row by row, one byte each, and the lowest bit tells dark from light;
            // the other bits must be masked off.
            if (code->data[r * n + c] & 1)
                painter.drawRect(QRectF(origin + c * s, origin + r * s, s, s));
        }
    }
}
