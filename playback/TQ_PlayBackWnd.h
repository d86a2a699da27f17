// The playback page. For now it has no players: it shows the two device
// trees, the media and record-type choices and the calendars.
#pragma once

#include "ui/framework/CCustomizedWidget.h"

namespace Ui {
class TQ_PlayBackWnd;
}
class QTreeWidget;

class TQ_PlayBackWnd : public CCustomizedWidget {
    Q_OBJECT
public:
    explicit TQ_PlayBackWnd(QWidget *parent = nullptr);
    ~TQ_PlayBackWnd() override;

    Ui::TQ_PlayBackWnd *form() const { return ui; }
    int updateCount() const { return m_updateCount; }

public slots:
    void retranslateTheUI();
    // Rebuilds both device trees, then resets both calendars.
    void slot_updateDeviceList();

protected:
    void changeEvent(QEvent *event) override;

private:
    void connectRegistry();
    void fillTree(QTreeWidget *tree);

    Ui::TQ_PlayBackWnd *ui;
    int m_updateCount = 0;
};
