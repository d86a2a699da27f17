/*
 * Builds the page's form on construction and deletes it on destruction.
 */
#include "TQ_MapWnd.h"

#include "ui_TQ_MapWnd.h"

TQ_MapWnd::TQ_MapWnd(QWidget *parent) : QWidget(parent), ui(new Ui::TQ_MapWnd)
{
    ui->setupUi(this);
}

TQ_MapWnd::~TQ_MapWnd()
{
    delete ui;
}
