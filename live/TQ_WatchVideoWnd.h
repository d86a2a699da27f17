// The live-view page. For now it has no video grid: the page-wide operations
// (play all, stop all, recording query, plan-record dialog, lock) are in
// place and do nothing where they would need the grid.
#pragma once

#include "ui/framework/CCustomizedWidget.h"

namespace Ui {
class TQ_WatchVideoWnd;
}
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
    void applyStyleSheet();

    TQ_MutiVideoWnd *videoGrid() const { return m_pMutiVideoWnd; }
    Ui::TQ_WatchVideoWnd *form() const { return ui; }

public slots:
    void slot_btnPlayAllClicked();
    void slot_btnStopAllClicked();
    void slot_btnLocalPlanRecordClicked();
    void slot_btnLockAppClicked();
    void slot_updateLanguage();

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::TQ_WatchVideoWnd *ui;
    TQ_MutiVideoWnd *m_pMutiVideoWnd = nullptr;
};

// Runs the plan-record dialog modally, without a parent; no lock check of its own.
void showLocalPlanRecordDlg();
