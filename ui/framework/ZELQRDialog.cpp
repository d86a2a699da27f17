#include "ZELQRDialog.h"

#include "ZELQRWidget.h"

#include <QHBoxLayout>

ZELQRDialog::ZELQRDialog(QWidget *parent, const QString &text) : QDialog(parent)
{
    m_pQRWidget = new ZELQRWidget(this);
    auto *layout = new QHBoxLayout;
    layout->addWidget(m_pQRWidget);
    setLayout(layout);
    // A window title is never rich text, so a text from a search reply shows as it is.
    setWindowTitle(QStringLiteral("%1 %2").arg(tr("Make QR for"), text));
    m_pQRWidget->setText(text);
}
