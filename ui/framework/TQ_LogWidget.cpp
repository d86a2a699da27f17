/*
 * Passes a picture and a style sheet on to one label of the generated form, which is created in
 * the constructor and deleted in the destructor.
 */
#include "TQ_LogWidget.h"

#include "ui_TQ_LogWidget.h"

TQ_LogWidget::TQ_LogWidget(QWidget *parent) : QWidget(parent), ui(new Ui::TQ_LogWidget)
{
    ui->setupUi(this);
}

TQ_LogWidget::~TQ_LogWidget()
{
    delete ui;
}

void TQ_LogWidget::setPixmap(const QPixmap &pixmap)
{
    // A null pixmap empties the label instead of reaching scaled(), which would only print a
    // warning.
    if (pixmap.isNull()) {
        ui->label_log->clear();
        return;
    }
    ui->label_log->setPixmap(
        pixmap.scaled(ui->label_log->width(), ui->label_log->height(), Qt::KeepAspectRatio, Qt::FastTransformation));
}

void TQ_LogWidget::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void TQ_LogWidget::setLabelStyleSheet(const QString &sheet)
{
    ui->label_log->setStyleSheet(sheet);
}

QLabel *TQ_LogWidget::logoLabel() const
{
    return ui->label_log;
}
