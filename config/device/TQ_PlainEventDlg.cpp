/*
 * Passes each event straight to QWidget by naming that class in the call, which bypasses the
 * overrides of the classes in between.
 */
#include "TQ_PlainEventDlg.h"

void TQ_PlainEventDlg::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
}

void TQ_PlainEventDlg::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
}

void TQ_PlainEventDlg::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
}

void TQ_PlainEventDlg::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
}

// This is the Qt 5 signature; Qt 6 passes a QEnterEvent, and the override would no longer match
// there.
void TQ_PlainEventDlg::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
}

void TQ_PlainEventDlg::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
}

void TQ_PlainEventDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

void TQ_PlainEventDlg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
}

void TQ_PlainEventDlg::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
}

void TQ_PlainEventDlg::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
}
