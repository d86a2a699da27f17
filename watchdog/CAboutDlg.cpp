/*
 * Shows the given icon in a box of fixed size that its button closes.
 */
#include "CAboutDlg.h"

#include "ui_CAboutDlg.h"

#include <QIcon>

CAboutDlg::CAboutDlg(const QIcon &icon, QWidget *parent) : QDialog(parent), ui(new Ui::CAboutDlg)
{
    ui->setupUi(this);
    setFixedSize(size());
    setWindowIcon(icon);
    ui->labelIcon->setPixmap(icon.pixmap(ui->labelIcon->size()));
    connect(ui->buttonOk, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
CAboutDlg::~CAboutDlg() = default;
