// The short, semi-transparent tip box; closes itself after a number of
// one-second ticks.
#pragma once

#include <QDialog>
#include <QTimer>

namespace Ui {
class KTipsDialog;
}

class KTipsDialog : public QDialog {
    Q_OBJECT
public:
    enum Mode { TextMode = 0, CircleProgressMode = 1, ProgressMode = 2 };

    explicit KTipsDialog(QWidget *parent = nullptr);
    ~KTipsDialog() override;

    bool showTipText(const QString &text, int ticks);
    bool showCircleProgressTip(const QString &title, const QString &text, int ticks);
    bool showProgressTip(const QString &title, const QString &text, int ticks);

    QString text() const { return m_text; }
    int tickCount() const { return m_tickCount; }
    int tickLimit() const { return m_tickLimit; }
    int mode() const { return m_mode; }
    // Hands out the address of a member, so the pointer is valid only while the dialog lives and
    // the caller must not delete it.
    QTimer *timer() { return &m_timer; }

public slots:
    void slot_timeOut();
    void updateUI();

private:
    // Only forward-declared here: code that creates, uses or deletes it needs the generated form
    // header.
    Ui::KTipsDialog *ui;
    int m_tickLimit = 2;
    QString m_text;
    QString m_title;
    int m_tickCount = 0;
    int m_interval = 1000;
    QTimer m_timer;
    // Holds a Mode value as a plain int, the type mode() returns.
    int m_mode = TextMode;
};
