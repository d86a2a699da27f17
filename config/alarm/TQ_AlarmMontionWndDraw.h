// The motion area editor: the camera's latest snapshot, scaled to fit, under
// four area labels. It places the labels from the record's area rectangles
// and reports a released label back in the record's units.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

class TQ_AlarmLabel;

class TQ_AlarmMontionWndDraw : public QWidget {
    Q_OBJECT

public:
    static constexpr int kAreaCount = 4;

    explicit TQ_AlarmMontionWndDraw(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    TQ_AlarmLabel *label(int index) const;
    int videoWidth() const { return m_videoWidth; }
    int videoHeight() const { return m_videoHeight; }
    const QImage &background() const { return m_background; }

signals:
    void sig_wndRectChanged(int index, QRect rect);

public slots:
    void setVideoSize(int width, int height);
    void slot_updateImage(QImage image);
    void resizeWnd(int index, QRect rect);
    void showWnd(int index, bool show);
    void slot_wndClicked(int index, void *label);
    void slot_wndreleased(int index, void *label);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_background;
    QImage m_scaled; // the background at the size last painted
    TQ_AlarmLabel *m_labels[kAreaCount] = {};
    int m_videoWidth = 0;
    int m_videoHeight = 0;
};
