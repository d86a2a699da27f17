// The live-view page: the device tree beside the live grid. It turns what
// the user does in the tree into actions on the shared cameras, the grid and
// the registry, runs the device and group menus and opens the device dialogs.
#pragma once

#include "ui/framework/CCustomizedWidget.h"

namespace Ui {
class TQ_WatchVideoWnd;
}
class CDeviceTree;
class CGroupRowWgt;
class TQ_Camera;
class TQ_GroupInfo;
class TQ_MutiVideoWnd;

class TQ_WatchVideoWnd : public CCustomizedWidget {
    Q_OBJECT
public:
    explicit TQ_WatchVideoWnd(QWidget *parent = nullptr);
    ~TQ_WatchVideoWnd() override;

    // Plays every online camera of the user groups in the grid.
    void playAllOnlineDevices();
    // Stops video, audio, talk and recording on every tile.
    void stopAllVideoAction();
    bool isAnyVideoRecording() const;
    void stopAllPlanRecord();
    void applyStyleSheet();

    TQ_MutiVideoWnd *videoGrid() const { return m_pMutiVideoWnd; }
    CDeviceTree *deviceTree() const;
    Ui::TQ_WatchVideoWnd *form() const { return ui; }

    void addNewGroup(TQ_GroupInfo *group);
    // Opens an http page on a camera reached by address; false when the host or port is unusable.
    bool openWebPage(const QString &host, int port);
    void showAddDeviceDlg(TQ_GroupInfo *group);
    void showDeviceEditDlg(TQ_Camera *camera);
    void showAdvanceSetDlg(TQ_Camera *camera);
    void showAlarmSetDlg(TQ_Camera *camera);

public slots:
    void slot_btnPlayAllClicked();
    void slot_btnStopAllClicked();
    void slot_btnLocalPlanRecordClicked();
    void slot_btnLockAppClicked();
    void slot_updateLanguage();
    void slot_updateUIButtonStatus();
    // Tile operations: a camera leaves every tile, listening or talk stops on
    // every other tile.
    void slot_clearWndCamera(TQ_Camera *camera);
    void slot_stopAllWndAudioExceptIndex(int index);
    void slot_stopAllWndTalkExceptIndex(int index);

    void slot_btnPlayClicked();
    void slot_btnAddCameraClicked();
    void slot_btnSwitchOneWndClicked();
    void slot_btnSwitchFourWndClicked();
    void slot_btnSwitchNineWndClicked();
    void slot_btnSwitchMoreWndClicked();
    void slot_btnFullScreenClicked();

    void slot_groupRButtonClicked(CGroupRowWgt *row);
    void slot_groupInfoEditFinished(CGroupRowWgt *row);
    void slot_GroupItemClicked(CGroupRowWgt *row);
    void slot_leftPressed_device(TQ_Camera *camera, void *row);
    void slot_rightPressed_device(TQ_Camera *camera, void *row);
    void slot_leftDoubleClicked_device(TQ_Camera *camera, void *row);
    void slot_leftReleased_device(TQ_Camera *camera, void *row);
    void slot_rightReleased_device(TQ_Camera *camera, void *row);
    void slot_rightDoubleClicked_device(TQ_Camera *camera, void *row);

    void slot_addOneGroup(TQ_GroupInfo *group);
    void slot_DeleteOneGroup(TQ_GroupInfo *group);
    void slot_succeedAddOneDevice(TQ_Camera *camera);
    void slot_succeedDeleteOneDevice(TQ_Camera *camera);
    void slot_succeedUpdateOneDevice(TQ_Camera *camera, int oldGroupId);

    void slot_videoStatusChanged(int index, void *tile);
    void slot_MutiVideoWndDoubleClickedItem(int, void *) {}
    void slot_MutiVideoWndMousePressedItem(int, void *) {}
    void slot_MutiVideoWndMouseReleasedItem(int, void *) {}
    void slot_MutiVideoWndQuitFullScreen(void *) {}

protected:
    void changeEvent(QEvent *event) override;
    void enterEvent(QEvent *event) override;

private:
    void initVideoWnd();
    void initConnections();
    void initDeviceTree();
    void connectRegistry();
    void moveDeviceRow(TQ_Camera *camera, int fromGroupId);

    Ui::TQ_WatchVideoWnd *ui;
    TQ_MutiVideoWnd *m_pMutiVideoWnd = nullptr;
};

// Runs the plan-record dialog modally, without a parent; no lock check of its own.
void showLocalPlanRecordDlg();
