/*
 * Shows the current date and refreshes it whenever the embedded clock signals, so the label
 * follows the change of day without a timer of its own.
 */
#include "TQ_TimerWidget.h"

#include "DigitalClock.h"
#include "ui_TQ_TimerWidget.h"

#include <QDate>

TQ_TimerWidget::TQ_TimerWidget(QWidget *parent) : QWidget(parent), ui(new Ui::TQ_TimerWidget)
{
    ui->setupUi(this);
    updateDateLabel();
    initConnections();
}

TQ_TimerWidget::~TQ_TimerWidget()
{
    delete ui;
}

void TQ_TimerWidget::updateDateLabel()
{
    ui->dateLabel->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void TQ_TimerWidget::initConnections()
{
    // Called once by the constructor; another call would add a second connection and run the slot
    // twice per signal.
    connect(ui->widget, &DigitalClock::sig_timeout, this, &TQ_TimerWidget::slot_updateUI);
}

QString TQ_TimerWidget::dateText() const
{
    return ui->dateLabel->text();
}

DigitalClock *TQ_TimerWidget::clock() const
{
    return ui->widget;
}

void TQ_TimerWidget::slot_updateUI()
{
    updateDateLabel();
}
