// A plain dialog that shows one text as a QR code.
#pragma once

#include <QDialog>

class ZELQRWidget;

class ZELQRDialog : public QDialog {
    Q_OBJECT
public:
    ZELQRDialog(QWidget *parent, const QString &text);

    ZELQRWidget *qrWidget() const { return m_pQRWidget; }

private:
    ZELQRWidget *m_pQRWidget = nullptr;
};
