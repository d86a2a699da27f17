// The live grid: 36 tiles in one of eight layouts, cameras put into tiles,
// moved and swapped by dragging, one tile maximised, full screen, and the
// plan-recording check against the schedule in use every 10 seconds.
#pragma once

#include "ui/framework/CCustomizedWidget.h"

#include <QDateTime>
#include <QList>
#include <QPoint>

#include <functional>

// Declares a widget that holds a list of TQ_RGBVideoPlayer tiles and reaches them by index, by
// point or by the TQ_Camera they show. The layout is kept as a mode and a tile count, both 16 at
// the start, while being maximised is a separate flag. A drag is tracked through a press position
// and a pair of press and release indexes. Tiles report to the slots as untyped pointers, and the
// grid's own signals pass on an index together with the grid or the tile. A timer and a
// replaceable clock function serve the plan check.
class TQ_Camera;
class TQ_RGBVideoPlayer;
class QTimer;

class TQ_MutiVideoWnd : public CCustomizedWidget {
    Q_OBJECT
public:
    static constexpr int kTileCount = 36;

    explicit TQ_MutiVideoWnd(QWidget *parent = nullptr);
    ~TQ_MutiVideoWnd() override;

    void setLayoutMode(int mode);
    int layoutMode() const { return m_layoutMode; }
    int layoutTileCount() const { return m_layoutTileCount; }
    bool isMaximized() const { return m_maximized; }
    void autoFitLayout();
    void fitLayoutForOneMore();
    // The layout modes chosen for p playing tiles.
    static int autoFitMode(int playing);
    static int oneMoreMode(int playing);
    void setFullScreen(bool on);

    bool playCamera(TQ_Camera *camera);
    void playCameras(const QList<TQ_Camera *> &cameras);
    int stopVideo(TQ_Camera *camera);
    void stopAllVideo();
    void stopAllRecord();
    void stopAllAudio();
    void stopAllTalk();
    void stopAllAudioExceptIndex(int index);
    void stopAllTalkExceptIndex(int index);
    void stopCameraAudio(TQ_Camera *camera);
    void stopCameraTalk(TQ_Camera *camera);
    bool isAnyRecording() const;
    bool isAnyVideoPlaying() const;
    bool selectCameraWnd(TQ_Camera *camera);
    bool maximizeCameraWnd(TQ_Camera *camera);

    int findCameraWndIndex(TQ_Camera *camera) const;
    TQ_RGBVideoPlayer *findCameraWnd(TQ_Camera *camera) const;
    int findFreeWnd() const;
    bool isCameraPlaying(TQ_Camera *camera) const;
    int countPlayingWnd() const;
    int wndIndexAt(const QPoint &point) const;

    TQ_RGBVideoPlayer *tile(int index) const;
    void swapWndCamera(int a, int b);
    void maximizeWnd(int index);

    // The clock of the plan check (local time); tests set their own.
    void setPlanClock(std::function<QDateTime()> clock);
    QTimer *planTimer() const { return m_planTimer; }

signals:
    void sig_quitFullScreen(void *grid);
    void sig_mousePressedItem(int index, void *grid);
    void sig_mouseReleasedItem(int index, void *grid);
    void sig_doubleClickedItem(int index, void *grid);
    void sig_videoStatusChanged(int index, void *tile);

public slots:
    void slot_clearWndCamera(TQ_Camera *camera);
    // The untyped pointer matches the tile's own sig_mousePressed(void *tile), so signal and slot
    // can be connected directly.
    void slot_mousePressedItem(void *tile);
    void slot_mouseReleasedItem(void *tile);
    void slot_doubleClickedItem(void *tile);
    void slot_doubleClicked(int index);
    void slot_checkPlanRecord();
    void slot_resizeAllWidget();
    void slot_resizeWidgetByRow(int rows, int columns);
    void slot_resizeOneBigWidgetByRow(int rows, int columns);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void placeTile(int index, const QRect &rect);
    static bool playsOnline(TQ_RGBVideoPlayer *tile);

    // Plain pointers: removing an entry or clearing the list deletes no tile.
    QList<TQ_RGBVideoPlayer *> m_tiles;
    int m_layoutMode = 16;
    int m_layoutTileCount = 16;
    bool m_maximized = false;
    bool m_dragging = false;
    QPoint m_pressPos;
    // -1 stands for no tile, since valid indexes start at 0; test for it before using the value as
    // an index.
    int m_pressIndex = -1;
    int m_releaseIndex = -1;
    QTimer *m_planTimer = nullptr;
    // Empty until it is assigned, and calling an empty std::function throws
    // std::bad_function_call.
    std::function<QDateTime()> m_planClock;
};
