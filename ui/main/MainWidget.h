// The client's main window: the top bar (logo, five big buttons, clock) above
// a stack of four pages: live view, playback, local settings and map.
#pragma once

#include "ui/framework/CCustomizedWidget.h"

#include <QList>

class CTopBigButton;
class QStackedWidget;
class TQ_LocalSetWnd;
class TQ_MapWnd;
class TQ_PlayBackWnd;
class TQ_WatchVideoWnd;

class MainWidget : public CCustomizedWidget {
    Q_OBJECT
public:
    explicit MainWidget(QWidget *parent = nullptr);
    ~MainWidget() override;

    TQ_WatchVideoWnd *getWatchVideoWnd() const { return m_pWatchVideoWnd; }
    TQ_PlayBackWnd *getPlayBackWnd() const { return m_pPlayBackWnd; }
    TQ_LocalSetWnd *getLocalSetWnd() const { return m_pLocalSetWnd; }
    TQ_MapWnd *getMapWnd() const { return m_pMapWnd; }
    QStackedWidget *pageStack() const { return m_pStackedWidget; }
    const QList<CTopBigButton *> &topButtons() const { return m_topButtons; }

    void loadStyleSheet();
    void initWindowTitle();
    QWidget *initTopWidget();
    void initLayout();
    void createWatchVideoWnd();
    void createPlayBackWnd();
    void createLocalSetWnd();
    void createMapWnd();
    void unselectTopButtons();
    void showPlayBackWnd();
    void showWatchVideoWnd();
    void showLocalSetWnd();
    void showMapWnd();
    void removeWatchVideoWnd();
    void removePlayBackWnd();
    void removeLocalSetWnd();
    void removeMapWnd();
    void uninit();
    void initData();

    // The start-up choice between the login dialog and the window itself. A
    // login that is on while no password is stored opens the window and asks
    // for a password instead of locking the user out.
    void showOrAskLogin();

    // The auto-play delays after showing; tests shorten them.
    static void setAutoPlayDelaysMs(const QList<int> &delays);
    static QList<int> autoPlayDelaysMs();

    void updateSkin() override { loadStyleSheet(); }

public slots:
    void slot_btnLivingVideoClicked();
    void slot_btnPlayBackClicked();
    void slot_btnLocalSettingClicked();
    void slot_btnStartAllClicked();
    void slot_btnStopAllClicked();
    void slot_btnPlanRecordClicked();
    void slot_btnLockScreenClicked();
    void slot_btnMapClicked();
    void slot_btnCloudLoginClicked();
    void retranslateTheUI();
    void slot_showWnd();
    void slot_appQuit();
    void slot_autoPlayAllVideo();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void installAppHooks();
    void selectTopButton(int index);
    void setCurrentPage(QWidget *page);

    QStackedWidget *m_pStackedWidget = nullptr;
    TQ_WatchVideoWnd *m_pWatchVideoWnd = nullptr;
    TQ_LocalSetWnd *m_pLocalSetWnd = nullptr;
    TQ_PlayBackWnd *m_pPlayBackWnd = nullptr;
    TQ_MapWnd *m_pMapWnd = nullptr;
    QList<CTopBigButton *> m_topButtons;
};
