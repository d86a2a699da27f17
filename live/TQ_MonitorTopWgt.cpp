/*
 * Shows texts, a record icon and four arrow buttons over a tile, and turns arrow presses and
 * releases into signals carrying a Direction code. The widgets come from the generated Ui class,
 * and the setters and getters work on them directly, so they hold the only copy of the state. The
 * constructor must run setupUi() before anything else touches `ui`.
 */
#include "TQ_MonitorTopWgt.h"

#include "app/TQ_AppManager.h"
#include "ui/framework/TQ_WidgetHelpers.h"
#include "ui_TQ_MonitorTopWgt.h"

#include <QDir>

TQ_MonitorTopWgt::TQ_MonitorTopWgt(QWidget *parent) : QWidget(parent), ui(new Ui::TQ_MonitorTopWgt)
{
    ui->setupUi(this);
    ui->label_topIcon->hide();
    setPTZButtonsVisible(false);
    ui->label_top_right1->hide();
    ui->label_top_right2->setAlignment(Qt::AlignRight);
    // setRecordIcon() scales its picture to this size.
    ui->label_topIcon->setFixedSize(15, 15);
    initConnections();
    loadStyleSheet();
}

TQ_MonitorTopWgt::~TQ_MonitorTopWgt()
{
    // The Ui object is no QObject and has no parent to delete it; the labels and buttons in it are
    // children of this widget and go with it.
    delete ui;
}

// Connected to pressed and released, not to clicked: the slots named "Clicked" already run when
// the button goes down, so a receiver can tell how long an arrow is held.
void TQ_MonitorTopWgt::initConnections()
{
    connect(ui->btnUP, &QPushButton::pressed, this, &TQ_MonitorTopWgt::slot_btnUpClicked);
    connect(ui->btnDown, &QPushButton::pressed, this, &TQ_MonitorTopWgt::slot_btnDownClicked);
    connect(ui->btnLeft, &QPushButton::pressed, this, &TQ_MonitorTopWgt::slot_btnLeftClicked);
    connect(ui->btnRight, &QPushButton::pressed, this, &TQ_MonitorTopWgt::slot_btnRightClicked);
    connect(ui->btnUP, &QPushButton::released, this, &TQ_MonitorTopWgt::slot_btnUpReleased);
    connect(ui->btnDown, &QPushButton::released, this, &TQ_MonitorTopWgt::slot_btnDownReleased);
    connect(ui->btnLeft, &QPushButton::released, this, &TQ_MonitorTopWgt::slot_btnLeftReleased);
    connect(ui->btnRight, &QPushButton::released, this, &TQ_MonitorTopWgt::slot_btnRightReleased);
}

// The leading `::` below selects the free function; without it the name would find this member,
// which takes no arguments.
void TQ_MonitorTopWgt::loadStyleSheet()
{
    ::loadStyleSheet(
        this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + QStringLiteral("videomonitor_topbar.css"), true);
}

void TQ_MonitorTopWgt::setTitleText(const QString &text)
{
    ui->label_topLeft->setText(text);
}

void TQ_MonitorTopWgt::setInfoText(const QString &text)
{
    ui->label_top_right2->setText(text);
}

void TQ_MonitorTopWgt::clearAllText()
{
    ui->label_bottom_left->clear();
    ui->label_bottom_right->clear();
    ui->label_topLeft->clear();
    ui->label_top_right1->clear();
    ui->label_top_right2->clear();
    // Only hidden: the pixmap stays, and setRecordIconVisible(true) brings the same picture back.
    ui->label_topIcon->hide();
}

void TQ_MonitorTopWgt::setPTZButtonsVisible(bool visible)
{
    ui->btnUP->setVisible(visible);
    ui->btnDown->setVisible(visible);
    ui->btnLeft->setVisible(visible);
    ui->btnRight->setVisible(visible);
}

void TQ_MonitorTopWgt::setRecordIconVisible(bool visible)
{
    ui->label_topIcon->setVisible(visible);
}

void TQ_MonitorTopWgt::setRecordIcon(const QPixmap &pixmap)
{
    // A null pixmap clears the icon and has nothing to scale.
    if (pixmap.isNull()) {
        ui->label_topIcon->setPixmap(QPixmap());
        return;
    }
    // The proportions are not kept: a 30 by 20 picture becomes 15 by 15.
    ui->label_topIcon->setPixmap(
        pixmap.scaled(ui->label_topIcon->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

QString TQ_MonitorTopWgt::titleText() const
{
    return ui->label_topLeft->text();
}

QString TQ_MonitorTopWgt::infoText() const
{
    return ui->label_top_right2->text();
}

bool TQ_MonitorTopWgt::isRecordIconVisible() const
{
    // isHidden() tells whether the icon itself was switched off. isVisible() would also be false
    // whenever a parent is not shown.
    return !ui->label_topIcon->isHidden();
}

bool TQ_MonitorTopWgt::arePTZButtonsVisible() const
{
    // One arrow answers for all four, because setPTZButtonsVisible() switches them together.
    return !ui->btnUP->isHidden();
}

// Null for a code outside Direction. The button still belongs to this widget, so the caller must
// not delete it.
QPushButton *TQ_MonitorTopWgt::arrowButton(int code) const
{
    switch (code) {
    case Up:
        return ui->btnUP;
    case Down:
        return ui->btnDown;
    case Left:
        return ui->btnLeft;
    case Right:
        return ui->btnRight;
    default:
        return nullptr;
    }
}

void TQ_MonitorTopWgt::slot_btnUpClicked()
{
    emit sig_buttonPressed(Up);
}
void TQ_MonitorTopWgt::slot_btnDownClicked()
{
    emit sig_buttonPressed(Down);
}
void TQ_MonitorTopWgt::slot_btnLeftClicked()
{
    emit sig_buttonPressed(Left);
}
void TQ_MonitorTopWgt::slot_btnRightClicked()
{
    emit sig_buttonPressed(Right);
}
// A release carries the same code as its press, so a receiver can pair the two.
void TQ_MonitorTopWgt::slot_btnUpReleased()
{
    emit sig_buttonReleased(Up);
}
void TQ_MonitorTopWgt::slot_btnDownReleased()
{
    emit sig_buttonReleased(Down);
}
void TQ_MonitorTopWgt::slot_btnLeftReleased()
{
    emit sig_buttonReleased(Left);
}
void TQ_MonitorTopWgt::slot_btnRightReleased()
{
    emit sig_buttonReleased(Right);
}
