// The plan-record dialog. For now it only says that recording plans are not
// available yet; the schedules and their grid come with local recording.
#pragma once

#include <QDialog>

class TQ_LocalPlanRecordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TQ_LocalPlanRecordDlg(QWidget *parent = nullptr);
};
