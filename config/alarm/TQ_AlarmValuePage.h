// What every value page of the alarm settings dialog carries: the dialog
// writes its values, calls updateTheUI(), and on save calls getUIInput() and
// reads them back. The page-pattern signals and buttons stay inert here: the
// dialog alone talks to the camera about the record.
#pragma once

#include <QWidget>

class TQ_AlarmValuePage : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

signals:
    void sig_update();
    void sig_showTip(QString text);

public slots:
    virtual void updateTheUI() = 0;
    virtual void getUIInput() = 0;
    void slot_showTip(QString text);
    void slot_btnRefreshClicked() {}
    void slot_btnSaveClicked() {}
};
