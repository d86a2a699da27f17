/*
 * Sets up the form and hands its style sheet name to the base page; no camera data is read or sent
 * here.
 */
#include "TQ_DAS_AudioSetWnd.h"

#include "ui_TQ_DAS_AudioSetWnd.h"

TQ_DAS_AudioSetWnd::TQ_DAS_AudioSetWnd(TQ_Camera *camera, QWidget *parent)
    : TQ_DAS_PreparedPage(camera, parent), ui(new Ui::TQ_DAS_AudioSetWnd)
{
    ui->setupUi(this);
    loadPageStyle("advanceset_audioset.css");
}

TQ_DAS_AudioSetWnd::~TQ_DAS_AudioSetWnd()
{
    delete ui;
}

void TQ_DAS_AudioSetWnd::retranslateTheUI()
{
    ui->retranslateUi(this);
}
