/*
 * Sets up the form, masks the password field and gives the base page its style sheet name; no
 * field is read back here.
 */
#include "TQ_DAS_DDNSSetWnd.h"

#include "ui_TQ_DAS_DDNSSetWnd.h"

TQ_DAS_DDNSSetWnd::TQ_DAS_DDNSSetWnd(TQ_Camera *camera, QWidget *parent)
    : TQ_DAS_PreparedPage(camera, parent), ui(new Ui::TQ_DAS_DDNSSetWnd)
{
    ui->setupUi(this);
    // A password, also on a page that sends nothing.
    ui->lineEdit_password->setEchoMode(QLineEdit::Password);
    loadPageStyle("advanceset_ddnsset.css");
}

TQ_DAS_DDNSSetWnd::~TQ_DAS_DDNSSetWnd()
{
    delete ui;
}

void TQ_DAS_DDNSSetWnd::retranslateTheUI()
{
    ui->retranslateUi(this);
}
