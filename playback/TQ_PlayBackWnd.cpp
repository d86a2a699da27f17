#include "TQ_PlayBackWnd.h"

#include "app/TQ_AppManager.h"
#include "app/core/TQ_CommonFunc.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"
#include "store/TQ_GroupInfo.h"
#include "ui/framework/TQ_WidgetHelpers.h"
#include "ui_TQ_PlayBackWnd.h"

#include <QDir>
#include <QTreeWidgetItem>

TQ_PlayBackWnd::TQ_PlayBackWnd(QWidget *parent) : CCustomizedWidget(parent), ui(new Ui::TQ_PlayBackWnd)
{
    ui->setupUi(this);
    ::loadStyleSheet(this, getStyleDir() + QDir::separator() + QStringLiteral("playback.css"), true);
    ui->radioButton_localPicture->setChecked(true);
    ui->stackedWidget_media->setCurrentIndex(0);
    ui->tabWidget_deviceList->setCurrentIndex(0);
    ui->stackedWidget_right->setCurrentIndex(0);
    slot_updateDeviceList();
    connectRegistry();
}

// Any change to groups or cameras rebuilds both trees, whoever made it.
void TQ_PlayBackWnd::connectRegistry()
{
    TQ_DeviceManger *registry = TQ_DeviceManger::getInstance();
    connect(registry, &TQ_DeviceManger::deviceAdded, this, &TQ_PlayBackWnd::slot_updateDeviceList);
    connect(registry, &TQ_DeviceManger::deviceChanged, this, &TQ_PlayBackWnd::slot_updateDeviceList);
    connect(registry, &TQ_DeviceManger::deviceMoved, this, &TQ_PlayBackWnd::slot_updateDeviceList);
    connect(registry, &TQ_DeviceManger::deviceRemoved, this, &TQ_PlayBackWnd::slot_updateDeviceList);
    connect(registry, &TQ_DeviceManger::groupAdded, this, &TQ_PlayBackWnd::slot_updateDeviceList);
    connect(registry, &TQ_DeviceManger::groupRenamed, this, &TQ_PlayBackWnd::slot_updateDeviceList);
    connect(registry, &TQ_DeviceManger::groupRemoved, this, &TQ_PlayBackWnd::slot_updateDeviceList);
}

TQ_PlayBackWnd::~TQ_PlayBackWnd()
{
    delete ui;
}

void TQ_PlayBackWnd::fillTree(QTreeWidget *tree)
{
    tree->clear();
    TQ_DeviceManger *registry = TQ_DeviceManger::getInstance();
    for (const TQ_GroupInfo *top : registry->getTopGroups()) {
        auto *topItem = new QTreeWidgetItem(tree, {TQ_AppManager::getGroupShowName(top)});
        for (const TQ_GroupInfo *sub : registry->getGroupsByFatherId(top->group_id)) {
            auto *subItem = new QTreeWidgetItem(topItem, {TQ_AppManager::getGroupShowName(sub)});
            for (const TQ_Camera *camera : sub->cameras)
                new QTreeWidgetItem(subItem, {camera->getDeviceInfo().name});
        }
    }
    tree->expandAll();
}

void TQ_PlayBackWnd::slot_updateDeviceList()
{
    ++m_updateCount;
    fillTree(ui->treeWidget_localRecord);
    fillTree(ui->treeWidget_sdRecord);
    for (QCalendarWidget *calendar : {ui->calendarWidget_localRecord, ui->calendarWidget_sdCardRecord}) {
        calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar->setGridVisible(true);
    }
}

void TQ_PlayBackWnd::retranslateTheUI()
{
    ui->retranslateUi(this);
}

void TQ_PlayBackWnd::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTheUI();
    CCustomizedWidget::changeEvent(event);
}
