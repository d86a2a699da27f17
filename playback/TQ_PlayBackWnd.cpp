#include "TQ_PlayBackWnd.h"

#include "app/TQ_AppManager.h"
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
}

TQ_PlayBackWnd::~TQ_PlayBackWnd()
{
    delete ui;
}

void TQ_PlayBackWnd::fillTree(QTreeWidget *tree)
{
    // Until the device registry comes, the rows come straight from the store.
    tree->clear();
    TQ_DBManager *db = TQ_AppManager::getDBManager();
    const QList<TQ_GroupInfo *> groups = db->getAllGroups();
    for (const TQ_GroupInfo *top : groups) {
        if (top->father_group_id != 0)
            continue;
        auto *topItem = new QTreeWidgetItem(tree, {TQ_AppManager::getGroupShowName(top)});
        for (const TQ_GroupInfo *sub : groups) {
            if (sub->father_group_id != top->group_id)
                continue;
            auto *subItem = new QTreeWidgetItem(topItem, {TQ_AppManager::getGroupShowName(sub)});
            const QList<TQ_DeviceInfo *> devices = db->getDevicesByGroup(sub->group_id);
            for (const TQ_DeviceInfo *device : devices)
                new QTreeWidgetItem(subItem, {device->name});
            qDeleteAll(devices);
        }
    }
    qDeleteAll(groups);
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
