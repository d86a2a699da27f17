// Paints a text as a QR code (level L, 8-bit), with a white quiet zone of
// four modules and the code at the top left; red when the text cannot be
// encoded.
#pragma once

#include <QString>
#include <QWidget>

class ZELQRWidget : public QWidget {
    Q_OBJECT
public:
    explicit ZELQRWidget(QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }

    // Modules per side of the code for the current text; 0 when it cannot be
    // encoded.
    int moduleCount() const;
    // Side of one module in pixels for a code of `modules` modules drawn in
    // `size`: the quiet zone takes four modules on each side.
    static qreal moduleSize(const QSize &size, int modules);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text = QStringLiteral("Hello QR");
};
