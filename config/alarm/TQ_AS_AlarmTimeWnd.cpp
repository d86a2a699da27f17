/*
 * Moves a weekly schedule between m_schedule and the grid widget, which holds both a bit mask and
 * the cells the user sees. Loading copies the words into the mask and then refreshes the cells;
 * reading back goes the other way. Until getRecordData() runs, edits exist only in the grid, and a
 * reload discards them.
 */
#include "TQ_AS_AlarmTimeWnd.h"

#include "ui_TQ_AS_AlarmTimeWnd.h"

#include "app/TQ_AppManager.h"
#include "playback/PlanRecordWgt.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QDir>

#include <cstring>

// Both copies below take their size from m_schedule, so the two arrays must match. 21 words of 32
// bits make 672, as many as a week has quarter hours (7 x 96).
static_assert(TQ_AS_AlarmTimeWnd::kWords == PlanRecordWgt::kWords, "one word per grid mask");

TQ_AS_AlarmTimeWnd::TQ_AS_AlarmTimeWnd(TQ_Camera *camera, QWidget *parent)
    : QWidget(parent), ui(new Ui::TQ_AS_AlarmTimeWnd), m_camera(camera)
{
    ui->setupUi(this);
    connect(ui->pushButton_p2p_allTime, &QPushButton::pressed, this, &TQ_AS_AlarmTimeWnd::slot_btnSelectAllClicked);
    connect(ui->pushButton_p2p_clearTime, &QPushButton::pressed, this, &TQ_AS_AlarmTimeWnd::slot_btnClearAllClicked);
    setRecordData();
    // The alarm time page shares the time settings page's sheet.
    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + "advanceset_timeset.css", true);
}

TQ_AS_AlarmTimeWnd::~TQ_AS_AlarmTimeWnd()
{
    delete ui;
}

PlanRecordWgt *TQ_AS_AlarmTimeWnd::grid() const
{
    return ui->widget_p2p_alramTime;
}

void TQ_AS_AlarmTimeWnd::setRecordData()
{
    std::memcpy(grid()->weekMask, m_schedule, sizeof(m_schedule));
    grid()->updateCellsFromPlan();
}

void TQ_AS_AlarmTimeWnd::updateTheUI()
{
    setRecordData();
}

void TQ_AS_AlarmTimeWnd::getRecordData()
{
    // The mask must be rebuilt from the cells first, or the copy would miss the user's edits.
    grid()->updatePlanFromCells();
    std::memcpy(m_schedule, grid()->weekMask, sizeof(m_schedule));
}

void TQ_AS_AlarmTimeWnd::slot_btnSelectAllClicked()
{
    grid()->setAllCells(1);
}

void TQ_AS_AlarmTimeWnd::slot_btnClearAllClicked()
{
    grid()->setAllCells(0);
}

void TQ_AS_AlarmTimeWnd::slot_showTip(QString text)
{
    TQ_AppManager::getInstance()->showTips(text);
}
