// A count-down dialog: message, progress bar and the remaining seconds; it
// closes itself when the count runs out.
#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;

class ZELWaitDialog : public QDialog {
    Q_OBJECT
public:
    explicit ZELWaitDialog(QWidget *parent = nullptr);

    void setTipText(const QString &text);
    void startCountdown(int intervalMs, int ticks);
    void stopCountdown();

    int tickCount() const { return m_tickCount; }
    QString remainingText() const;
    QTimer *timer() { return &m_timer; }

public slots:
    void slot_UpdateSlot();

private:
    // True: a title bar without buttons; false only drops the help button.
    void setTitleBarOnly(bool on);

    int m_tickCount = 0;
    int m_interval = 0;
    int m_tickTotal = 35;
    QTimer m_timer;
    QProgressBar *m_ProgressBar = nullptr;
    QLabel *m_lableContent = nullptr;
    QLabel *m_lableMsgBar = nullptr;
};
