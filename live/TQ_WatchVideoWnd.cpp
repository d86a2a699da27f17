/*
 * Joins the device tree, the device registry and the grid of video tiles into the live page.
 * Clicks on buttons and tree rows go out to the grid, to a camera or to a dialog, after a check of
 * the app lock. Changes to cameras and groups come back the other way: the registry announces them
 * and the slots here adjust the rows, so code that changes the registry need not touch the tree.
 * Menus and dialogs run their own event loop, so cameras can change state before they return.
 */
#include "TQ_WatchVideoWnd.h"

#include "TQ_MutiVideoWnd.h"
#include "config/alarm/TQ_DeviceAlarmSetDlg.h"
#include "config/device/TQ_DeviceAdvanceSetDlg.h"

#include "app/TQ_AppManager.h"
#include "app/core/TQ_CommonFunc.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"
#include "devicelist/CDeviceTree.h"
#include "devicelist/CGroupRowWgt.h"
#include "devicelist/TQ_AddDeviceDlg.h"
#include "devicelist/TQ_DeviceEditDlg.h"
#include "playback/TQ_LocalPlanRecordDlg.h"
#include "store/TQ_DBSchema.h"
#include "store/TQ_GroupInfo.h"
#include "ui/framework/TQ_WidgetHelpers.h"
#include "ui_TQ_WatchVideoWnd.h"

#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

namespace {

// These paths are relative to the working directory of the process, not to the program file.
const QString kMenuIcon = QStringLiteral("./skins/MainSkin/01.png");
const QString kMenuIconSettings = QStringLiteral("./skins/MainSkin/17.png");
const QString kMenuIconWeb = QStringLiteral("./skins/MainSkin/18.png");

} // namespace

TQ_WatchVideoWnd::TQ_WatchVideoWnd(QWidget *parent) : CCustomizedWidget(parent), ui(new Ui::TQ_WatchVideoWnd)
{
    ui->setupUi(this);
    // The settings cache is filled before anything reads a setting; then the
    // first use of the registry makes every stored camera and connects it.
    TQ_AppManager::getDBManager()->GetAllSettingValues();
    TQ_DeviceManger::getInstance();
    initVideoWnd();
    initConnections();
    connectRegistry();
    applyStyleSheet();
    initDeviceTree();
    // initVideoWnd has set mode 16, and this brings the page to a single tile. It passes through
    // the click slot, so with the app locked mode 16 would stay.
    slot_btnSwitchOneWndClicked();
    slot_updateLanguage();
}

TQ_WatchVideoWnd::~TQ_WatchVideoWnd()
{
    // The grid goes first, while the page and its form are still whole. Deleting a child widget
    // also takes it off its parent, so Qt does not delete it again.
    delete m_pMutiVideoWnd;
    // Cleared because many methods here test this pointer before they use the grid.
    m_pMutiVideoWnd = nullptr;
    // Frees just the struct of pointers; the form's widgets belong to the page and go with it.
    delete ui;
}

CDeviceTree *TQ_WatchVideoWnd::deviceTree() const
{
    return ui->treeWidget_device_list;
}

void TQ_WatchVideoWnd::initVideoWnd()
{
    m_pMutiVideoWnd = new TQ_MutiVideoWnd(this);
    connect(m_pMutiVideoWnd, &TQ_MutiVideoWnd::sig_videoStatusChanged, this,
            &TQ_WatchVideoWnd::slot_videoStatusChanged);
    connect(m_pMutiVideoWnd, &TQ_MutiVideoWnd::sig_doubleClickedItem, this,
            &TQ_WatchVideoWnd::slot_MutiVideoWndDoubleClickedItem);
    connect(m_pMutiVideoWnd, &TQ_MutiVideoWnd::sig_mousePressedItem, this,
            &TQ_WatchVideoWnd::slot_MutiVideoWndMousePressedItem);
    connect(m_pMutiVideoWnd, &TQ_MutiVideoWnd::sig_mouseReleasedItem, this,
            &TQ_WatchVideoWnd::slot_MutiVideoWndMouseReleasedItem);
    connect(m_pMutiVideoWnd, &TQ_MutiVideoWnd::sig_quitFullScreen, this,
            &TQ_WatchVideoWnd::slot_MutiVideoWndQuitFullScreen);
    m_pMutiVideoWnd->setLayoutMode(16);
    // Giving the widget to the constructor installs the layout there. addWidget then makes the
    // grid a child of widget_mutiVideo, although it was created with the page as its parent.
    auto *layout = new QHBoxLayout(ui->widget_mutiVideo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pMutiVideoWnd);
    ui->video_stackwidget->setCurrentIndex(0);
}

void TQ_WatchVideoWnd::initConnections()
{
    // The buttons act on pressed, so the action runs when the mouse goes down, not on release.
    connect(ui->btnStart, &QPushButton::pressed, this, &TQ_WatchVideoWnd::slot_btnPlayClicked);
    connect(ui->btnAdd, &QPushButton::pressed, this, &TQ_WatchVideoWnd::slot_btnAddCameraClicked);
    connect(ui->btnSwitch1, &QPushButton::pressed, this, &TQ_WatchVideoWnd::slot_btnSwitchOneWndClicked);
    connect(ui->btnSwitch4, &QPushButton::pressed, this, &TQ_WatchVideoWnd::slot_btnSwitchFourWndClicked);
    // btnSwitch16 is the button whose tooltip reads "Nine screen"; its object name does not tell
    // the mode it sets.
    connect(ui->btnSwitch16, &QPushButton::pressed, this, &TQ_WatchVideoWnd::slot_btnSwitchNineWndClicked);
    connect(ui->btnSwitchM, &QPushButton::pressed, this, &TQ_WatchVideoWnd::slot_btnSwitchMoreWndClicked);
    connect(ui->btnFullScreen, &QPushButton::pressed, this, &TQ_WatchVideoWnd::slot_btnFullScreenClicked);

    CDeviceTree *tree = deviceTree();
    connect(tree, &CDeviceTree::signalGroupRButtonClicked, this, &TQ_WatchVideoWnd::slot_groupRButtonClicked);
    connect(tree, &CDeviceTree::signalGroupEditFinished, this, &TQ_WatchVideoWnd::slot_groupInfoEditFinished);
    connect(tree, &CDeviceTree::signalGroupItemClicked, this, &TQ_WatchVideoWnd::slot_GroupItemClicked);
    connect(tree, &CDeviceTree::sig_leftPressed_device, this, &TQ_WatchVideoWnd::slot_leftPressed_device);
    connect(tree, &CDeviceTree::sig_rightPressed_device, this, &TQ_WatchVideoWnd::slot_rightPressed_device);
    connect(tree, &CDeviceTree::sig_leftDoubleClicked_device, this, &TQ_WatchVideoWnd::slot_leftDoubleClicked_device);
    connect(tree, &CDeviceTree::sig_leftReleased_device, this, &TQ_WatchVideoWnd::slot_leftReleased_device);
    connect(tree, &CDeviceTree::sig_rightReleased_device, this, &TQ_WatchVideoWnd::slot_rightReleased_device);
    connect(tree, &CDeviceTree::sig_rightDoubleClicked_device, this, &TQ_WatchVideoWnd::slot_rightDoubleClicked_device);
}

// The tree follows the registry, whoever changed it: this page, a dialog or a group row.
void TQ_WatchVideoWnd::connectRegistry()
{
    // The registry outlives this page's calls to it. With the page as receiver, Qt drops these
    // connections when the page is destroyed.
    TQ_DeviceManger *registry = TQ_DeviceManger::getInstance();
    connect(registry, &TQ_DeviceManger::deviceAdded, this, &TQ_WatchVideoWnd::slot_succeedAddOneDevice);
    connect(registry, &TQ_DeviceManger::deviceRemoved, this, &TQ_WatchVideoWnd::slot_succeedDeleteOneDevice);
    connect(registry, &TQ_DeviceManger::deviceChanged, this,
            [this](TQ_Camera *camera) { slot_succeedUpdateOneDevice(camera, camera->getDeviceInfo().dev_group_id); });
    connect(registry, &TQ_DeviceManger::deviceMoved, this, &TQ_WatchVideoWnd::moveDeviceRow);
    connect(registry, &TQ_DeviceManger::groupAdded, this, &TQ_WatchVideoWnd::slot_addOneGroup);
    connect(registry, &TQ_DeviceManger::groupRenamed, this, [this](TQ_GroupInfo *group) {
        // A group without a row in the tree is passed over.
        if (CGroupRowWgt *row = deviceTree()->findGroupRow(group->group_id))
            row->setGroupName(group->group_name);
    });
    connect(registry, &TQ_DeviceManger::groupRemoved, this,
            [this](TQ_GroupInfo *group) { deviceTree()->removeGroupRow(group); });
}

void TQ_WatchVideoWnd::applyStyleSheet()
{
    ::loadStyleSheet(this, getStyleDir() + QDir::separator() + QStringLiteral("watch_video.css"), true);
}

void TQ_WatchVideoWnd::initDeviceTree()
{
    CDeviceTree *tree = deviceTree();
    // Emptied first, so that a second call would not double the rows.
    tree->clear();
    TQ_DeviceManger *registry = TQ_DeviceManger::getInstance();
    // Parents go in before their children, because each subgroup is attached by the id of its
    // father. The tree has two levels of groups, and cameras get rows under the second.
    for (TQ_GroupInfo *top : registry->getTopGroups()) {
        tree->addTopGroupRow(top);
        for (TQ_GroupInfo *group : registry->getGroupsByFatherId(top->group_id)) {
            tree->addSubGroupRow(group, group->father_group_id);
            for (TQ_Camera *camera : group->cameras)
                tree->addDeviceRow(camera, group);
        }
    }
    tree->expandAll();
}

// ---- page-wide operations

void TQ_WatchVideoWnd::playAllOnlineDevices()
{
    if (!m_pMutiVideoWnd)
        return;
    // The online cameras are gathered first, in the same order as the tree's rows, and handed to
    // the grid in one call.
    QList<TQ_Camera *> online;
    TQ_DeviceManger *registry = TQ_DeviceManger::getInstance();
    for (TQ_GroupInfo *top : registry->getTopGroups())
        for (TQ_GroupInfo *group : registry->getGroupsByFatherId(top->group_id))
            for (TQ_Camera *camera : group->cameras)
                if (camera && camera->isOnline())
                    online.append(camera);
    m_pMutiVideoWnd->playCameras(online);
}

void TQ_WatchVideoWnd::stopAllVideoAction()
{
    if (m_pMutiVideoWnd)
        m_pMutiVideoWnd->stopAllVideo();
}

bool TQ_WatchVideoWnd::isAnyVideoRecording() const
{
    return m_pMutiVideoWnd && m_pMutiVideoWnd->isAnyRecording();
}

void TQ_WatchVideoWnd::stopAllPlanRecord()
{
    if (m_pMutiVideoWnd)
        m_pMutiVideoWnd->stopAllRecord();
}

void TQ_WatchVideoWnd::slot_clearWndCamera(TQ_Camera *camera)
{
    // A tile calls this through livePage() before it takes over a dropped camera, so that the
    // camera's former tile lets go of it.
    if (m_pMutiVideoWnd && camera)
        m_pMutiVideoWnd->slot_clearWndCamera(camera);
}

void TQ_WatchVideoWnd::slot_stopAllWndAudioExceptIndex(int index)
{
    // The index is that of the calling tile, which keeps its own sound.
    if (m_pMutiVideoWnd)
        m_pMutiVideoWnd->stopAllAudioExceptIndex(index);
}

void TQ_WatchVideoWnd::slot_stopAllWndTalkExceptIndex(int index)
{
    if (m_pMutiVideoWnd)
        m_pMutiVideoWnd->stopAllTalkExceptIndex(index);
}

// The lock is an access right: play all and stop all check it like every other user action.
void TQ_WatchVideoWnd::slot_btnPlayAllClicked()
{
    if (checkAppLocked())
        return;
    playAllOnlineDevices();
}

void TQ_WatchVideoWnd::slot_btnStopAllClicked()
{
    if (checkAppLocked())
        return;
    stopAllVideoAction();
}

void TQ_WatchVideoWnd::slot_btnLocalPlanRecordClicked()
{
    if (checkAppLocked())
        return;
    // A free function, defined at the end of these definitions, that blocks until the dialog is
    // closed.
    showLocalPlanRecordDlg();
}

void TQ_WatchVideoWnd::slot_btnLockAppClicked()
{
    if (checkAppLocked())
        return;
    TQ_AppManager *app = TQ_AppManager::getInstance();
    // Without a password nobody could unlock again.
    if (app->getLoginPassword().isEmpty()) {
        TQ_AppManager::showInformationBox(tr("Please set the lock screen password in Local settings first."));
        return;
    }
    const QString text =
        QStringLiteral("<h1> %1 </h1>").arg(tr("You lock screen succeed!")) +
        QStringLiteral("<p><h4> %1 </h4>").arg(tr("You need input password when you operate the app next time"));
    TQ_AppManager::showInformationBox(text);
    // Comes last, after the password test and the message. From here on the slots that ask
    // checkAppLocked refuse to act.
    app->setLocked(true);
}

// ---- buttons

void TQ_WatchVideoWnd::slot_btnPlayClicked()
{
    if (checkAppLocked() || !m_pMutiVideoWnd)
        return;
    // One playing tile is enough to make the press stop everything. Only when none plays does it
    // start the online cameras.
    if (m_pMutiVideoWnd->isAnyVideoPlaying())
        m_pMutiVideoWnd->stopAllVideo();
    else
        playAllOnlineDevices();
    slot_updateUIButtonStatus();
}

void TQ_WatchVideoWnd::slot_updateUIButtonStatus()
{
    if (!m_pMutiVideoWnd)
        return;
    // The picture shows what the next press will do: stop while anything plays, start otherwise.
    const QString name =
        m_pMutiVideoWnd->isAnyVideoPlaying() ? QStringLiteral("blue_stop_40.png") : QStringLiteral("blue_start_40.png");
    QString path = getImageDir() + QDir::separator() + name;
    QImage probe;
    // A trial load tells whether the image directory has a readable picture; if not, the built-in
    // one is used.
    if (!probe.load(path, "PNG"))
        path = QStringLiteral(":/resource/Res/image/1/") + name;
    ui->btnStart->setStyleSheet(QStringLiteral("border-image: url(%1); ").arg(convertPathToSlashes(path)));
}

void TQ_WatchVideoWnd::slot_videoStatusChanged(int, void *)
{
    // The arguments are not needed: one tile's change does not settle the button's state, so the
    // whole grid is asked again.
    slot_updateUIButtonStatus();
}

void TQ_WatchVideoWnd::slot_btnAddCameraClicked()
{
    if (checkAppLocked())
        return;
    // Without a group the dialog gets no default group from here.
    showAddDeviceDlg(nullptr);
}

void TQ_WatchVideoWnd::slot_btnSwitchOneWndClicked()
{
    if (checkAppLocked() || !m_pMutiVideoWnd)
        return;
    m_pMutiVideoWnd->setLayoutMode(1);
}

void TQ_WatchVideoWnd::slot_btnSwitchFourWndClicked()
{
    if (checkAppLocked() || !m_pMutiVideoWnd)
        return;
    m_pMutiVideoWnd->setLayoutMode(4);
}

void TQ_WatchVideoWnd::slot_btnSwitchNineWndClicked()
{
    if (checkAppLocked() || !m_pMutiVideoWnd)
        return;
    m_pMutiVideoWnd->setLayoutMode(8);
}

void TQ_WatchVideoWnd::slot_btnSwitchMoreWndClicked()
{
    if (checkAppLocked() || !m_pMutiVideoWnd)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("chooseWndNumMenu"));
    // Each pair is the label and the mode for setLayoutMode. They are not always the same number:
    // "6" stands for mode 5 and "8" for mode 7.
    const QList<QPair<QString, int>> choices = {{QStringLiteral("6"), 5},
                                                {QStringLiteral("8"), 7},
                                                {QStringLiteral("16"), 16},
                                                {QStringLiteral("25"), 25},
                                                {QStringLiteral("36"), 36}};
    QList<QAction *> actions;
    for (const auto &choice : choices)
        actions.append(menu.addAction(QIcon(kMenuIcon), choice.first));
    QAction *chosen = menu.exec(QCursor::pos());
    // A menu closed without a choice returns null, which is not in the list, so the index is -1
    // and the layout stays.
    const int index = actions.indexOf(chosen);
    if (index >= 0 && m_pMutiVideoWnd)
        m_pMutiVideoWnd->setLayoutMode(choices[index].second);
}

void TQ_WatchVideoWnd::slot_btnFullScreenClicked()
{
    if (checkAppLocked() || !m_pMutiVideoWnd)
        return;
    m_pMutiVideoWnd->setFullScreen(true);
}

void TQ_WatchVideoWnd::slot_updateLanguage()
{
    // Must come first: it resets the form's texts, and the tooltips set below would be lost if it
    // ran after them.
    ui->retranslateUi(this);
    ui->btnAdd->setToolTip(tr("Add camera"));
    ui->btnSwitch1->setToolTip(tr("One screen"));
    ui->btnSwitch4->setToolTip(tr("Four screen"));
    ui->btnSwitch16->setToolTip(tr("Nine screen"));
    ui->btnSwitchM->setToolTip(tr("Swicth more screen"));
    ui->btnFullScreen->setToolTip(tr("Full screen"));
}

// ---- tree: device rows

void TQ_WatchVideoWnd::slot_leftPressed_device(TQ_Camera *camera, void *)
{
    if (!camera || !m_pMutiVideoWnd || checkAppLocked())
        return;
    // In mode 1 there is a single tile in view, so the camera's own tile is brought up. In the
    // other modes it is just selected.
    if (m_pMutiVideoWnd->layoutMode() == 1)
        m_pMutiVideoWnd->maximizeCameraWnd(camera);
    else
        m_pMutiVideoWnd->selectCameraWnd(camera);
}

void TQ_WatchVideoWnd::slot_leftDoubleClicked_device(TQ_Camera *camera, void *)
{
    if (!camera || checkAppLocked())
        return;
    // For an offline camera the double click is a request to reconnect. The old session is ended
    // before the new one begins.
    if (!camera->isOnline()) {
        camera->disconnectFromDevice();
        camera->connectToDevice();
        return;
    }
    // A camera already playing is not started a second time; the user gets a tip instead.
    if (camera->getStatus(TQ_Camera::KindLiveVideo) == 1) {
        TQ_AppManager::getInstance()->showTips(tr("The Camera is Playing!"));
        return;
    }
    if (m_pMutiVideoWnd)
        m_pMutiVideoWnd->playCamera(camera);
}

void TQ_WatchVideoWnd::slot_rightPressed_device(TQ_Camera *camera, void *)
{
    if (!camera || checkAppLocked())
        return;
    // The state is read once, before the menu opens, and decides which items are offered. Items
    // that do not apply stay null pointers.
    const TQ_DeviceInfo info = camera->getDeviceInfo();
    const bool online = camera->isOnline();
    const bool playing = camera->getStatus(TQ_Camera::KindLiveVideo) == 1;
    // The role counts just while the camera is online, so an offline camera never offers the two
    // settings dialogs.
    const bool admin = online && camera->getUserRole() == TQ_DeviceUserLayout::RoleAdmin;

    QMenu menu(this);
    menu.setObjectName(QStringLiteral("deviceRightMenu"));
    QAction *connectAction = menu.addAction(QIcon(kMenuIcon), online ? tr("Disconnect") : tr("Connect"));
    QAction *editAction = menu.addAction(QIcon(kMenuIcon), tr("Edit device"));
    QAction *advancedAction = admin ? menu.addAction(QIcon(kMenuIcon), tr("Advanced settings")) : nullptr;
    QAction *alarmAction = admin ? menu.addAction(QIcon(kMenuIconSettings), tr("Alarm settings")) : nullptr;
    QAction *playAction = online ? menu.addAction(QIcon(kMenuIcon), playing ? tr("Stop") : tr("Play")) : nullptr;
    // Offered for cameras that are not P2P. For those, did is handed to openWebPage as the host.
    QAction *webAction = info.isp2p == 0 ? menu.addAction(QIcon(kMenuIconWeb), tr("Web browse")) : nullptr;

    QAction *chosen = menu.exec(QCursor::pos());
    // This test must stay ahead of the comparisons. A dismissed menu gives null, which would equal
    // any item that was not offered, such as webAction for a P2P camera.
    if (!chosen)
        return;
    if (chosen == webAction) {
        openWebPage(info.did, info.port);
    } else if (chosen == editAction) {
        showDeviceEditDlg(camera);
    } else if (chosen == connectAction) {
        // The item's text decides, not the camera's present state. The connection may have changed
        // while the menu was open, and the user gets what the item said.
        if (chosen->text() == tr("Disconnect")) {
            camera->disconnectFromDevice();
        } else {
            camera->disconnectFromDevice();
            camera->connectToDevice();
        }
    } else if (chosen == advancedAction) {
        // Asked again because the camera may have dropped off while the menu was open.
        if (camera->isOnline())
            showAdvanceSetDlg(camera);
    } else if (chosen == alarmAction) {
        showAlarmSetDlg(camera);
    } else if (chosen == playAction && m_pMutiVideoWnd) {
        // As with connecting, the text the user chose decides between playing and stopping.
        if (chosen->text() == tr("Play"))
            m_pMutiVideoWnd->playCamera(camera);
        else
            m_pMutiVideoWnd->stopVideo(camera);
    }
}

// These three are connected in initConnections, but the page has nothing to do on a release or a
// right double click.
void TQ_WatchVideoWnd::slot_leftReleased_device(TQ_Camera *, void *) {}
void TQ_WatchVideoWnd::slot_rightReleased_device(TQ_Camera *, void *) {}
void TQ_WatchVideoWnd::slot_rightDoubleClicked_device(TQ_Camera *, void *) {}

bool TQ_WatchVideoWnd::openWebPage(const QString &host, int port)
{
    const QUrl url = webPageUrl(host, port);
    if (!url.isValid()) {
        QMessageBox::about(nullptr, tr("Tips"), tr("Please select a device!"));
        return false;
    }
    // The answer of openUrl is not passed on, so true means that the address was valid and handed
    // to the desktop, not that a page opened.
    QDesktopServices::openUrl(url);
    return true;
}

// ---- tree: group rows

void TQ_WatchVideoWnd::slot_groupRButtonClicked(CGroupRowWgt *row)
{
    if (!row || checkAppLocked())
        return;
    TQ_GroupInfo *group = row->groupInfo();
    const int id = row->groupId();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("groupRightMenu"));
    QAction *addGroup = nullptr;
    QAction *addDevice = nullptr;
    QAction *rename = nullptr;
    QAction *remove = nullptr;
    // The rows fall into three kinds. The two top groups take new subgroups, the two default
    // groups take devices but cannot be renamed or deleted, and all others offer renaming,
    // deleting and adding a device.
    if (id == GROUP_ID_P2P_DEVICE || id == GROUP_ID_IP_DEVICE) {
        addGroup = menu.addAction(QIcon(kMenuIcon), tr("Add group"));
    } else if (id == GROUP_ID_DEFAULT_P2P || id == GROUP_ID_DEFAULT_IP) {
        addDevice = menu.addAction(QIcon(kMenuIcon), tr("Add device"));
    } else {
        rename = menu.addAction(QIcon(kMenuIconSettings), tr("Rename group"));
        remove = menu.addAction(QIcon(kMenuIconWeb), tr("Delete group"));
        addDevice = menu.addAction(QIcon(kMenuIcon), tr("Add device"));
    }
    QAction *chosen = menu.exec(QCursor::pos());
    if (!chosen)
        return;
    if (chosen == addGroup) {
        addNewGroup(group);
    } else if (chosen == addDevice) {
        showAddDeviceDlg(group);
    } else if (chosen == rename) {
        // The row must be made editable before it is put into edit mode, in the same order as in
        // slot_addOneGroup.
        row->setEditable(true);
        row->setEditMode(true);
    } else if (chosen == remove) {
        slot_DeleteOneGroup(group);
    }
}

// A finished edit needs nothing here, since a new name reaches the row through groupRenamed.
void TQ_WatchVideoWnd::slot_groupInfoEditFinished(CGroupRowWgt *) {}
void TQ_WatchVideoWnd::slot_GroupItemClicked(CGroupRowWgt *) {}

void TQ_WatchVideoWnd::addNewGroup(TQ_GroupInfo *group)
{
    if (checkAppLocked() || !group)
        return;
    TQ_DeviceManger *registry = TQ_DeviceManger::getInstance();
    // The number is the present count of groups: with 5 groups the new one is called "New
    // Group(5)".
    const QString name = tr("New Group") + QStringLiteral("(%1)").arg(registry->getGroupCount());
    // A new group reaches the tree through the registry's announcement.
    if (!registry->addGroup(name, group->group_id))
        TQ_AppManager::showQuestionBox(tr("Add group failed!"));
}

void TQ_WatchVideoWnd::slot_addOneGroup(TQ_GroupInfo *group)
{
    if (!group)
        return;
    // The result is null when no row was made, and then there is nothing to edit.
    if (CGroupRowWgt *row = deviceTree()->addSubGroupRow(group, group->father_group_id)) {
        // A new group opens for renaming at once.
        row->setEditable(true);
        row->setEditMode(true);
    }
}

void TQ_WatchVideoWnd::slot_DeleteOneGroup(TQ_GroupInfo *group)
{
    if (!group)
        return;
    // The row menu does not offer deletion for these groups, but the slot makes its own check for
    // other callers.
    if (isFixedGroup(group->group_id)) {
        TQ_AppManager::showQuestionBox(tr("Can not delete the default group!"));
        return;
    }
    // Any answer but Ok, closing the box included, keeps the group.
    if (TQ_AppManager::showQuestionBox(tr("Are you sure to delete the group?")) != QMessageBox::Ok)
        return;
    // The registry moves the cameras to the default group and announces the
    // moves and the removal; the tree and the playback page follow.
    TQ_DeviceManger::getInstance()->deleteGroup(group);
}

void TQ_WatchVideoWnd::moveDeviceRow(TQ_Camera *camera, int fromGroupId)
{
    if (!camera)
        return;
    // A camera moved by the user stops, as after an edit; one whose group
    // was deleted keeps playing under the default group.
    if (TQ_DeviceManger::getInstance()->getGroupById(fromGroupId)) {
        slot_succeedUpdateOneDevice(camera, fromGroupId);
        return;
    }
    // Just the row changes place. slot_succeedDeleteOneDevice is not used here because it would
    // stop the video.
    deviceTree()->removeDeviceRow(camera);
    slot_succeedAddOneDevice(camera);
}

// ---- device dialogs' results

void TQ_WatchVideoWnd::slot_succeedAddOneDevice(TQ_Camera *camera)
{
    if (!camera)
        return;
    // The group is read from the camera itself, so its information must already name the new group
    // when a move is announced. An unknown group means no row.
    if (TQ_GroupInfo *group = TQ_DeviceManger::getInstance()->getGroupById(camera->getDeviceInfo().dev_group_id))
        deviceTree()->addDeviceRow(camera, group);
}

void TQ_WatchVideoWnd::slot_succeedDeleteOneDevice(TQ_Camera *camera)
{
    if (!camera)
        return;
    // Stops the tile for a deleted camera, and also for one that changed groups, since
    // slot_succeedUpdateOneDevice comes through here.
    if (m_pMutiVideoWnd)
        m_pMutiVideoWnd->stopVideo(camera);
    deviceTree()->removeDeviceRow(camera);
}

void TQ_WatchVideoWnd::slot_succeedUpdateOneDevice(TQ_Camera *camera, int oldGroupId)
{
    if (!camera)
        return;
    // Within the same group the row is refreshed and the video goes on. A change from group 5 to
    // group 7 removes the row, stops the video and adds a row under 7.
    if (camera->getDeviceInfo().dev_group_id == oldGroupId) {
        deviceTree()->updateGroupDeviceRows(camera);
    } else {
        slot_succeedDeleteOneDevice(camera);
        slot_succeedAddOneDevice(camera);
    }
}

// ---- dialogs

void TQ_WatchVideoWnd::showAddDeviceDlg(TQ_GroupInfo *group)
{
    TQ_AddDeviceDlg dialog(nullptr);
    if (group)
        dialog.setDefaultGroup(group->group_id);
    // The dialog's result is not read. A camera added there arrives through deviceAdded.
    dialog.exec();
}

void TQ_WatchVideoWnd::showDeviceEditDlg(TQ_Camera *camera)
{
    if (!camera)
        return;
    TQ_DeviceEditDlg dialog(camera, this);
    dialog.exec();
}

void TQ_WatchVideoWnd::showAdvanceSetDlg(TQ_Camera *camera)
{
    // Unlike showDeviceEditDlg this does not test the camera. The device menu, which calls it, has
    // already done so, and the same holds for showAlarmSetDlg.
    TQ_DeviceAdvanceSetDlg dialog(camera, this);
    dialog.exec();
}

void TQ_WatchVideoWnd::showAlarmSetDlg(TQ_Camera *camera)
{
    TQ_DeviceAlarmSetDlg dialog(camera, this);
    dialog.exec();
}

// ---- events

void TQ_WatchVideoWnd::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed, and the texts set in code
    // must then be fetched again.
    if (event->type() == QEvent::LanguageChange)
        slot_updateLanguage();
    CCustomizedWidget::changeEvent(event);
}

void TQ_WatchVideoWnd::enterEvent(QEvent *event)
{
    // Brings the start button up to date whenever the pointer enters, besides the updates from
    // slot_videoStatusChanged.
    slot_updateUIButtonStatus();
    CCustomizedWidget::enterEvent(event);
}

void showLocalPlanRecordDlg()
{
    // Without a parent the dialog is a window of its own, so callers outside this page can open it
    // too.
    TQ_LocalPlanRecordDlg dialog(nullptr);
    dialog.exec();
}
