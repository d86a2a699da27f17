/*
 * Builds the dialog from its form and frees the form object.
 */
#include "KCustomMsgBox.h"

#include "ui_KCustomMsgBox.h"

KCustomMsgBox::KCustomMsgBox(QWidget *parent) : QDialog(parent), ui(new Ui::KCustomMsgBox)
{
    ui->setupUi(this);
}

KCustomMsgBox::~KCustomMsgBox()
{
    delete ui;
}
