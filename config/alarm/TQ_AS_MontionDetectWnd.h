// The motion detection page: four areas, each with an on flag, a sensitivity
// and a rectangle drawn over a recent snapshot of the camera. It holds values
// of the alarm settings dialog's record and fetches the snapshots itself,
// while the pointer is over it.
#pragma once

#include "TQ_AlarmValuePage.h"

#include "session/device_messages.h"
#include "session/device_records.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QTimer;
class TQ_AlarmMontionWndDraw;
class TQ_Camera;
class TQ_SettingsPageLink;

namespace Ui {
class TQ_AS_MontionDetectWnd;
}

class TQ_AS_MontionDetectWnd : public TQ_AlarmValuePage {
    Q_OBJECT

public:
    static constexpr int kAreaCount = TQ_AlarmLayout::kAreaCount;
    static constexpr int kSnapshotIntervalMs = 5000;
    static constexpr int kUnlockedSeries = TQ_DeviceSeries::X; // the series that may use areas 2 to 4
    // Area values are taken in between 0 and this. Stored units grow with the
    // editor and may pass the picture's size; no editor reaches this, and a
    // sum of two stays far from overflow.
    static constexpr int kAreaLimit = 1 << 20;

    TQ_AS_MontionDetectWnd(TQ_Camera *camera, QWidget *parent);
    ~TQ_AS_MontionDetectWnd() override;

    // The video size the editor converts with, by resolution index.
    static QSize videoSize(int resolutionIndex);
    static int sensitivityIndex(int value);

    TQ_AlarmMontionWndDraw *editor() const;
    bool pointerInside() const { return m_pointerInside; }
    // Tests run the snapshot timer faster.
    void setSnapshotInterval(int ms);

    // Written and read by the dialog.
    int m_areaOn[kAreaCount] = {};
    int m_sensitivity[kAreaCount] = {};
    int m_x[kAreaCount] = {};
    int m_y[kAreaCount] = {};
    int m_w[kAreaCount] = {};
    int m_h[kAreaCount] = {};
    int m_resolutionIndex = 0;
    int m_deviceSeries = 0;

signals:
    void sig_updatePic();

public slots:
    void updateTheUI() override;
    void getUIInput() override;
    void onTimerOut();
    void slot_recevieMsgCallBack(QString did, int type, QByteArray message, void *camera);
    void slot_updatePic();
    void slot_wndRectChanged(int index, QRect rect);
    void slot_checkbox1Clicked(bool checked);
    void slot_checkbox2Clicked(bool checked);
    void slot_checkbox3Clicked(bool checked);
    void slot_checkbox4Clicked(bool checked);
    void slot_combox1IndexChanged(int index);
    void slot_combox2IndexChanged(int index);
    void slot_combox3IndexChanged(int index);
    void slot_combox4IndexChanged(int index);
    QString getSensitivityDescribe(int value) const;
    int getSensitivityValueByIndex(int index) const;
    void slot_updateLanguage();

protected:
    void changeEvent(QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void areaChecked(int area, bool checked);
    void sensitivityPicked(int area, int index);
    void fillSensitivityTexts();

    Ui::TQ_AS_MontionDetectWnd *ui;
    TQ_Camera *m_pCamera;
    TQ_SettingsPageLink *m_link;
    QCheckBox *m_checkBoxes[kAreaCount] = {};
    QComboBox *m_comboBoxes[kAreaCount] = {};
    QLabel *m_rectLabels[kAreaCount] = {};
    bool m_shownOn[kAreaCount] = {};
    int m_shownSensitivity[kAreaCount] = {};
    QStringList m_sensitivityTexts;
    QImage m_lastSnapshot;
    QTimer *m_snapshotTimer; // no parent: the destructor stops and deletes it
    bool m_pointerInside = false;
};
