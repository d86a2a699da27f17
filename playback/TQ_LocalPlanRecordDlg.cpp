#include "TQ_LocalPlanRecordDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

TQ_LocalPlanRecordDlg::TQ_LocalPlanRecordDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TQ_LocalPlanRecordDlg"));
    setWindowTitle(tr("Plan record settings"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(tr("Recording plans are not available yet."), this);
    label->setObjectName(QStringLiteral("label_notAvailable"));
    layout->addWidget(label);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
