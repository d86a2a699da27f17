/*
 * Sets up the form and hands its style sheet name to the base page; no camera settings are loaded
 * here.
 */
#include "TQ_DAS_NetworkSetWnd.h"

#include "ui_TQ_DAS_NetworkSetWnd.h"

TQ_DAS_NetworkSetWnd::TQ_DAS_NetworkSetWnd(TQ_Camera *camera, QWidget *parent)
    : TQ_DAS_PreparedPage(camera, parent), ui(new Ui::TQ_DAS_NetworkSetWnd)
{
    ui->setupUi(this);
    loadPageStyle("advanceset_networkset.css");
}

TQ_DAS_NetworkSetWnd::~TQ_DAS_NetworkSetWnd()
{
    delete ui;
}

void TQ_DAS_NetworkSetWnd::retranslateTheUI()
{
    ui->retranslateUi(this);
}

// Replies are accepted and dropped, so none changes the page.
void TQ_DAS_NetworkSetWnd::slot_recevieMsgCallBack(QString, int, QByteArray, void *) {}
