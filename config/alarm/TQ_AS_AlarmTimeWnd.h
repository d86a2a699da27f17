// The alarm time tab of the alarm settings dialog: the week in which alarms
// are armed, on the quarter-hour grid. The dialog writes m_schedule and calls
// updateTheUI(); on save it calls getRecordData() and reads m_schedule back.
// The buttons change only the grid's cells.
#pragma once

#include <QWidget>

#include <cstdint>

class PlanRecordWgt;
class TQ_Camera;

namespace Ui {
class TQ_AS_AlarmTimeWnd;
}

class TQ_AS_AlarmTimeWnd : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWords = 21;

    TQ_AS_AlarmTimeWnd(TQ_Camera *camera, QWidget *parent);
    ~TQ_AS_AlarmTimeWnd() override;

    PlanRecordWgt *grid() const;

    std::uint32_t m_schedule[kWords] = {};

signals:
    void sig_update();
    void sig_showTip(QString text);

public slots:
    void setRecordData();
    void updateTheUI();
    void getRecordData();
    void slot_btnSelectAllClicked();
    void slot_btnClearAllClicked();
    void slot_showTip(QString text);

private:
    Ui::TQ_AS_AlarmTimeWnd *ui;
    TQ_Camera *m_camera;
};
