/*
 * Builds the widget from its form and deletes the form object again.
 */
#include "TQLocalRecordPlayer.h"

#include "ui_TQLocalRecordPlayer.h"

TQLocalRecordPlayer::TQLocalRecordPlayer(QWidget *parent) : QWidget(parent), ui(new Ui::TQLocalRecordPlayer)
{
    ui->setupUi(this);
}

TQLocalRecordPlayer::~TQLocalRecordPlayer()
{
    delete ui;
}
