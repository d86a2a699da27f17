/*
 * Lets the user pick a camera, a day and a kind of record, and passes that choice to the picture
 * viewer, the local recording list or the SD-card player. The choice is held in m_day,
 * m_pictureFolder, m_mediaType and m_sdRecordType; the local and SD halves share m_day, so a click
 * in either calendar changes it for both. Two camera trees are rebuilt from the device registry
 * whenever it reports a change. The slots for user choices first ask checkAppLocked and do nothing
 * when it returns true, while the constructor uses unguarded helpers.
 */
#include "TQ_PlayBackWnd.h"

#include "CPictureViewer.h"
#include "TQLocalRecordListWgt.h"
#include "TQSDCardRecordPlayer.h"
#include "app/TQ_AppManager.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"
#include "devicelist/CDeviceTree.h"
#include "devicelist/CDeviceTreeRow.h"
#include "store/TQ_GroupInfo.h"
#include "ui/framework/TQ_WidgetHelpers.h"
#include "ui_TQ_PlayBackWnd.h"

#include <QDate>
#include <QDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Media types are not page numbers: video is type 0 but page 2 of the media stack, pictures are
// type 1 but page 0.
constexpr int kMediaVideo = 0;
constexpr int kMediaPicture = 1;
constexpr int kMediaStackPictures = 0;
constexpr int kMediaStackRecordings = 2;
// Pages of the right-hand stack. slot_tabClicked uses the tab index directly as such a page, so
// the tabs have to stay in this order.
constexpr int kRightLocal = 0;
constexpr int kRightSDCard = 1;
constexpr int kRightCloud = 2;
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");
} // namespace

TQ_PlayBackWnd::TQ_PlayBackWnd(QWidget *parent) : CCustomizedWidget(parent), ui(new Ui::TQ_PlayBackWnd)
{
    ui->setupUi(this);
    m_day = QDate::currentDate().toString(kDayFormat);

    // The trees have to exist before their signals are connected and before slot_updateDeviceList
    // fills them.
    m_localTree = makeTree(ui->widget_localTreeBg);
    m_sdTree = makeTree(ui->widget_sdTreeBg);
    connect(m_localTree, &CDeviceTree::sig_leftPressed_device, this, &TQ_PlayBackWnd::slot_leftPressed_device);
    connect(m_sdTree, &CDeviceTree::sig_leftPressed_device, this, &TQ_PlayBackWnd::slot_leftPressed_device_sd);
    ::loadStyleSheet(this, getStyleDir() + QDir::separator() + QStringLiteral("playback.css"), true);

    connect(ui->tabWidget_deviceList, &QTabWidget::tabBarClicked, this, &TQ_PlayBackWnd::slot_tabClicked);
    connect(ui->calendarWidget_localRecord, &QCalendarWidget::clicked, this,
            &TQ_PlayBackWnd::slot_localRecordCalenderWidgetClicked);
    connect(ui->calendarWidget_sdCardRecord, &QCalendarWidget::clicked, this,
            &TQ_PlayBackWnd::slot_sdRecordCalenderWidgetClicked);
    // The clicked signal reports user clicks only; setChecked does not emit it, so checking a
    // button from code does not run these guarded slots.
    connect(ui->radioButton_localVideo, &QRadioButton::clicked, this, &TQ_PlayBackWnd::slot_radioBtnVideoClicked);
    connect(ui->radioButton_localPicture, &QRadioButton::clicked, this, &TQ_PlayBackWnd::slot_radioBtnPictureClicked);
    connect(ui->radioButton_sdRecordPlan, &QRadioButton::clicked, this,
            &TQ_PlayBackWnd::slot_radioBtnSDRecordPlanClicked);
    connect(ui->radioButton_sdRecordAlarm, &QRadioButton::clicked, this,
            &TQ_PlayBackWnd::slot_radioBtnSDRecordAlarmClicked);
    // The signal is overloaded, so QOverload picks the form: folder and day load images, the day
    // alone updates the viewer's table.
    connect(this, QOverload<QString, QString>::of(&TQ_PlayBackWnd::sig_searchLocalPicture), pictureViewer(),
            &CPictureViewer::slot_loadImages);
    connect(this, QOverload<QString>::of(&TQ_PlayBackWnd::sig_searchLocalPicture), pictureViewer(),
            &CPictureViewer::slot_updateTable);
    connectRegistry();

    // The start-up steps run unguarded: a locked application must not open
    // the login dialog just because the page was built.
    ui->radioButton_localPicture->setChecked(true);
    // Called directly because checking the radio button above emits no click.
    showPictures(true);
    slot_updateDeviceList();
    showLocalPage();
    slot_initCalendar();
    // Undoes the month step of slot_initCalendar one second later, so the calendars end on the
    // month they began with. The timer is bound to this page and does not fire once the page is
    // gone.
    QTimer::singleShot(1000, this, &TQ_PlayBackWnd::slot_initCalendarToPreMonth);
    retranslateTheUI();
}

// Deleting a tree takes it out of its parent container, so the container does not delete it a
// second time.
TQ_PlayBackWnd::~TQ_PlayBackWnd()
{
    delete m_localTree;
    delete m_sdTree;
    delete ui;
}

CDeviceTree *TQ_PlayBackWnd::makeTree(QWidget *container)
{
    auto *tree = new CDeviceTree(nullptr);
    // A widget can hold only one layout, so one already set in the form is reused.
    QLayout *layout = container->layout();
    if (!layout)
        layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The tree was made without a parent; adding it to the layout makes it a child of the
    // container.
    layout->addWidget(tree);
    return tree;
}

// Any change to groups or cameras rebuilds both trees, whoever made it.
void TQ_PlayBackWnd::connectRegistry()
{
    // Seven signals share one slot, which ignores their arguments and reads the registry afresh.
    TQ_DeviceManger *registry = TQ_DeviceManger::getInstance();
    connect(registry, &TQ_DeviceManger::deviceAdded, this, &TQ_PlayBackWnd::slot_updateDeviceList);
    connect(registry, &TQ_DeviceManger::deviceChanged, this, &TQ_PlayBackWnd::slot_updateDeviceList);
    connect(registry, &TQ_DeviceManger::deviceMoved, this, &TQ_PlayBackWnd::slot_updateDeviceList);
    connect(registry, &TQ_DeviceManger::deviceRemoved, this, &TQ_PlayBackWnd::slot_updateDeviceList);
    connect(registry, &TQ_DeviceManger::groupAdded, this, &TQ_PlayBackWnd::slot_updateDeviceList);
    connect(registry, &TQ_DeviceManger::groupRenamed, this, &TQ_PlayBackWnd::slot_updateDeviceList);
    connect(registry, &TQ_DeviceManger::groupRemoved, this, &TQ_PlayBackWnd::slot_updateDeviceList);
}

CPictureViewer *TQ_PlayBackWnd::pictureViewer() const
{
    return ui->widget_localPicture;
}

TQLocalRecordListWgt *TQ_PlayBackWnd::recordList() const
{
    return ui->widget_localRecordList;
}

TQSDCardRecordPlayer *TQ_PlayBackWnd::sdPlayer() const
{
    return ui->widget_sdplayer;
}

// ---- trees and calendars

void TQ_PlayBackWnd::fillTree(CDeviceTree *tree, QCalendarWidget *calendar, bool p2pOnly)
{
    calendar->setHorizontalHeaderFormat(QCalendarWidget::NoHorizontalHeader);
    calendar->setGridVisible(true);
    // Clearing also drops the selected row, which slot_reloadRecordFiles needs to find its camera.
    tree->clear();
    TQ_DeviceManger *registry = TQ_DeviceManger::getInstance();
    // Goes two levels down: top groups, their sub groups, then the cameras of each sub group.
    // Parents are added before children.
    for (TQ_GroupInfo *top : registry->getTopGroups()) {
        tree->addTopGroupRow(top);
        for (TQ_GroupInfo *group : registry->getGroupsByFatherId(top->group_id)) {
            tree->addSubGroupRow(group, group->father_group_id);
            // With p2pOnly set, other cameras are skipped but their groups still get a row, so a
            // group can appear empty.
            for (TQ_Camera *camera : group->cameras)
                if (!p2pOnly || camera->getDeviceInfo().isp2p)
                    tree->addDeviceRow(camera, group);
        }
    }
    tree->expandAll();
}

void TQ_PlayBackWnd::slot_updateDeviceList()
{
    ++m_updateCount;
    fillTree(m_localTree, ui->calendarWidget_localRecord, false);
    // Only peer-to-peer cameras keep records on a card the client can reach.
    fillTree(m_sdTree, ui->calendarWidget_sdCardRecord, true);
}

void TQ_PlayBackWnd::slot_initCalendar()
{
    for (QCalendarWidget *calendar : {ui->calendarWidget_localRecord, ui->calendarWidget_sdCardRecord}) {
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // Has to stay paired with slot_initCalendarToPreMonth: from May this shows June, and the
        // later call returns to May.
        calendar->showNextMonth();
    }
}

void TQ_PlayBackWnd::slot_initCalendarToPreMonth()
{
    for (QCalendarWidget *calendar : {ui->calendarWidget_localRecord, ui->calendarWidget_sdCardRecord})
        calendar->showPreviousMonth();
}

bool TQ_PlayBackWnd::calendarLanguage(int languageType, QLocale::Language *language)
{
    static const QLocale::Language kTable[] = {
        QLocale::Chinese,   QLocale::English,    QLocale::French,  QLocale::German,
        QLocale::Korean,    QLocale::Portuguese, QLocale::Russian, QLocale::Spanish,
        QLocale::Hungarian, QLocale::Japanese,   QLocale::Chinese,
    };
    // The table is indexed by language type, so the order of its entries is the mapping: 3 gives
    // German, and 0 and 10 both give Chinese. With 11 entries, 11 or -1 returns false and leaves
    // *language unset.
    if (languageType < 0 || languageType >= static_cast<int>(sizeof(kTable) / sizeof(kTable[0])))
        return false;
    *language = kTable[languageType];
    return true;
}

void TQ_PlayBackWnd::retranslateTheUI()
{
    ui->retranslateUi(this);
    QLocale::Language language;
    // For an unknown type the texts are already retranslated and the calendars keep their locale;
    // language may be read only after a true result.
    if (!calendarLanguage(TQ_AppManager::getInstance()->getLanguageType(), &language))
        return;
    const QLocale locale(language, QLocale::AnyCountry);
    ui->calendarWidget_localRecord->setLocale(locale);
    ui->calendarWidget_sdCardRecord->setLocale(locale);
}

// ---- user actions

void TQ_PlayBackWnd::slot_showTip(QString text)
{
    TQ_AppManager::getInstance()->showTips(text);
}

void TQ_PlayBackWnd::slot_leftPressed_device(TQ_Camera *camera, void *)
{
    // The lock is tested first, so it is asked even when no camera came with the click.
    if (checkAppLocked() || !camera)
        return;
    m_pictureFolder = camera->getRecordDir();
    // Pictures are searched in both media modes; the recording list is filled only in video mode.
    emit sig_searchLocalPicture(m_pictureFolder, m_day);
    if (m_mediaType == kMediaVideo)
        recordList()->slot_loadFiles(camera, m_pictureFolder, m_day);
}

void TQ_PlayBackWnd::slot_leftPressed_device_sd(TQ_Camera *camera, void *)
{
    if (checkAppLocked() || !camera)
        return;
    // Passes the camera along, while the calendar and radio button slots send the SD player just a
    // type and a day.
    sdPlayer()->slot_getSDFiles(m_sdRecordType, m_day, camera);
}

void TQ_PlayBackWnd::showLocalPage()
{
    ui->stackedWidget_media->setCurrentIndex(kMediaStackPictures);
    ui->stackedWidget_right->setCurrentIndex(kRightLocal);
}

void TQ_PlayBackWnd::slot_btnLocalRecordClicked()
{
    if (checkAppLocked())
        return;
    showLocalPage();
}

void TQ_PlayBackWnd::slot_btnSDCardRecordClicked()
{
    if (checkAppLocked())
        return;
    ui->stackedWidget_right->setCurrentIndex(kRightSDCard);
}

void TQ_PlayBackWnd::slot_btnYunRecordClicked()
{
    if (checkAppLocked())
        return;
    ui->stackedWidget_right->setCurrentIndex(kRightCloud);
}

void TQ_PlayBackWnd::slot_tabClicked(int index)
{
    if (checkAppLocked())
        return;
    // Qt reports -1 for a click on the tab bar beside the tabs; the range test drops that.
    if (index >= 0 && index < ui->stackedWidget_right->count())
        ui->stackedWidget_right->setCurrentIndex(index);
}

void TQ_PlayBackWnd::slot_localRecordCalenderWidgetClicked(const QDate &date)
{
    if (checkAppLocked() || !m_localTree)
        return;
    // Stored before the reload, which reads the day from m_day.
    m_day = date.toString(kDayFormat);
    slot_reloadRecordFiles();
}

void TQ_PlayBackWnd::slot_sdRecordCalenderWidgetClicked(const QDate &date)
{
    if (checkAppLocked())
        return;
    m_day = date.toString(kDayFormat);
    sdPlayer()->slot_getSDFilesByDate(m_sdRecordType, m_day);
}

void TQ_PlayBackWnd::slot_radioBtnVideoClicked(bool on)
{
    if (checkAppLocked())
        return;
    // Set before the reload, because slot_reloadRecordFiles chooses between pictures and
    // recordings by this value.
    m_mediaType = kMediaVideo;
    if (!on)
        return;
    slot_reloadRecordFiles();
    ui->stackedWidget_media->setCurrentIndex(kMediaStackRecordings);
}

// Holds no lock test so that the constructor can use it; the guarded way in is
// slot_radioBtnPictureClicked.
void TQ_PlayBackWnd::showPictures(bool on)
{
    m_mediaType = kMediaPicture;
    if (on)
        pictureViewer()->slot_loadImages(m_pictureFolder, m_day);
    ui->stackedWidget_media->setCurrentIndex(kMediaStackPictures);
}

void TQ_PlayBackWnd::slot_radioBtnPictureClicked(bool on)
{
    if (checkAppLocked())
        return;
    showPictures(on);
}

void TQ_PlayBackWnd::slot_radioBtnSDRecordPlanClicked(bool)
{
    if (checkAppLocked())
        return;
    // Kept in the member so that later calendar and camera clicks search for the same type.
    m_sdRecordType = 1;
    sdPlayer()->slot_getSDFilesByDate(m_sdRecordType, m_day);
}

void TQ_PlayBackWnd::slot_radioBtnSDRecordAlarmClicked(bool)
{
    if (checkAppLocked())
        return;
    m_sdRecordType = 2;
    sdPlayer()->slot_getSDFilesByDate(m_sdRecordType, m_day);
}

void TQ_PlayBackWnd::slot_reloadRecordFiles()
{
    // Cleared before any early return, so the recordings of an earlier camera or day do not stay
    // when no camera is found.
    recordList()->slot_clearTable();
    const QList<QTreeWidgetItem *> selected = m_localTree->selectedItems();
    if (selected.isEmpty()) {
        slot_showTip(tr("Please choose one device!"));
        return;
    }
    QTreeWidgetItem *item = selected.first();
    // A group row can be selected too; it has no records, so the list stays empty without a tip.
    if (item->type() != CDeviceTree::DeviceItemType)
        return;
    // The row can be null, so the camera is taken only after a test.
    CDeviceTreeRow *row = m_localTree->deviceRow(item);
    TQ_Camera *camera = row ? row->camera() : nullptr;
    if (!camera)
        return;
    // The folder is the one the camera's recorder writes, never one made up here.
    m_pictureFolder = camera->getRecordDir();
    if (m_mediaType == kMediaPicture) {
        // The form with the day alone reaches slot_updateTable, and the images are loaded after it
        // by a direct call.
        emit sig_searchLocalPicture(m_day);
        pictureViewer()->slot_loadImages(m_pictureFolder, m_day);
    } else {
        recordList()->slot_loadFiles(camera, m_pictureFolder, m_day);
    }
}

// ---- events

void TQ_PlayBackWnd::changeEvent(QEvent *event)
{
    // Covers the form's texts and the calendars' locale together.
    if (event->type() == QEvent::LanguageChange)
        retranslateTheUI();
    CCustomizedWidget::changeEvent(event);
}

void TQ_PlayBackWnd::mousePressEvent(QMouseEvent *event)
{
    // Goes straight to QWidget, so a press handler in CCustomizedWidget would not run for this
    // page.
    QWidget::mousePressEvent(event);
}
