/*
 * Reports mouse events through signals and shows its selected state by swapping style sheets. A
 * press emits its signals first and then selects the button. Nothing here deselects it on release,
 * so the owner has to call setSelected(false).
 */
#include "CTopBigButton.h"

#include "TQ_WidgetHelpers.h"
#include "ui_CTopBigButton.h"

#include <QDir>
#include <QMouseEvent>

CTopBigButton::CTopBigButton(QWidget *parent) : CCustomizedWidget(parent), ui(new Ui::CTopBigButton)
{
    ui->setupUi(this);
}

CTopBigButton::~CTopBigButton()
{
    // Frees only the form's set of pointers; the labels are child widgets and go with the QWidget
    // base.
    delete ui;
}

void CTopBigButton::setText(const QString &text)
{
    ui->label_title->setText(text);
}

QString CTopBigButton::text() const
{
    return ui->label_title->text();
}

void CTopBigButton::setTextVisible(bool visible)
{
    // A hidden title keeps its text, and text() still returns it.
    ui->label_title->setVisible(visible);
}

void CTopBigButton::setPixmap(const QPixmap &pixmap)
{
    ui->label_icon->setPixmap(pixmap);
}

void CTopBigButton::setSelected(bool selected)
{
    const QString file =
        selected ? QStringLiteral("top_big_button_pressed.css") : QStringLiteral("top_big_button_normal.css");
    // Dropping the old sheet first leaves no rule of the previous state behind.
    setStyleSheet(QString());
    ::loadStyleSheet(this, getStyleDir() + QDir::separator() + file, true);
}

void CTopBigButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit sig_LPressed();
        emit sig_LClicked();
    } else if (event->button() == Qt::RightButton) {
        emit sig_RPressed();
        emit sig_RClicked();
    }
    emit sig_Clicked();
    // Runs after the signals, so a directly connected slot that clears the selection is overruled
    // here.
    setSelected(true);
    QWidget::mousePressEvent(event);
}

void CTopBigButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit sig_LReleased();
        emit sig_LClicked();
    } else if (event->button() == Qt::RightButton) {
        emit sig_RReleased();
        emit sig_RClicked();
    }
    emit sig_Clicked();
    QWidget::mouseReleaseEvent(event);
}

void CTopBigButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sig_LDoubleClicked();
    else if (event->button() == Qt::RightButton)
        emit sig_RDoubleClicked();
    QWidget::mouseReleaseEvent(event);
}
