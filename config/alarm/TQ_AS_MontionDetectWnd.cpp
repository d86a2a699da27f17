/*
 * Links the dialog's area values to the controls and to the area editor. The dialog fills the
 * public value arrays and calls updateTheUI(), which makes working copies of the on flags and
 * sensitivities; clicks and picks change those copies, and getUIInput() writes them back.
 * Rectangles take a shorter way: a release in the editor ends in slot_wndRectChanged(), which
 * writes the value arrays at once. Beside that runs the snapshot path: the timer asks the camera,
 * the reply is decoded into m_lastSnapshot, and a queued signal has it handed to the editor.
 */
#include "TQ_AS_MontionDetectWnd.h"

#include "ui_TQ_AS_MontionDetectWnd.h"

#include "TQ_AlarmMontionWndDraw.h"
#include "app/TQ_AppManager.h"
#include "config/TQ_ConfigLog.h"
#include "config/device/TQ_SettingsPageLink.h"
#include "device/TQ_Camera.h"
#include "device/stream/TQ_PictureLimits.h"
#include "session/device_messages.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QTimer>

TQ_AS_MontionDetectWnd::TQ_AS_MontionDetectWnd(TQ_Camera *camera, QWidget *parent)
    : TQ_AlarmValuePage(parent), ui(new Ui::TQ_AS_MontionDetectWnd), m_pCamera(camera),
      m_link(new TQ_SettingsPageLink(camera, this, TQ_SettingsPageLink::Refresh::Queued)), m_snapshotTimer(new QTimer)
{
    ui->setupUi(this);
    // Index i stands for area i + 1 here, in the value arrays and in the editor, so this order
    // must hold. The pointers are set before fillSensitivityTexts() and updateTheUI() below, which
    // go through them.
    m_checkBoxes[0] = ui->checkBox_p2p_wnd1;
    m_checkBoxes[1] = ui->checkBox_p2p_wnd2;
    m_checkBoxes[2] = ui->checkBox_p2p_wnd3;
    m_checkBoxes[3] = ui->checkBox_p2p_wnd4;
    m_comboBoxes[0] = ui->comboBox_p2p_wnd1_sensitivity;
    m_comboBoxes[1] = ui->comboBox_p2p_wnd2_sensitivity;
    m_comboBoxes[2] = ui->comboBox_p2p_wnd3_sensitivity;
    m_comboBoxes[3] = ui->comboBox_p2p_wnd4_sensitivity;
    m_rectLabels[0] = ui->label_wnd1_rect;
    m_rectLabels[1] = ui->label_wnd2_rect;
    m_rectLabels[2] = ui->label_wnd3_rect;
    m_rectLabels[3] = ui->label_wnd4_rect;

    // The timer runs as long as the page exists, and onTimerOut() decides on each tick whether to
    // ask. After the pointer enters, the first request can therefore take up to one interval, 5
    // seconds by default.
    m_snapshotTimer->setInterval(kSnapshotIntervalMs);
    m_snapshotTimer->start();
    connect(m_snapshotTimer, &QTimer::timeout, this, &TQ_AS_MontionDetectWnd::onTimerOut);
    // The boxes need their entries before updateTheUI() selects one: selecting an index in an
    // empty box has no effect.
    fillSensitivityTexts();

    connect(m_link, &TQ_SettingsPageLink::reply, this, &TQ_AS_MontionDetectWnd::slot_recevieMsgCallBack);
    // Queued, so the reply handler returns before the editor is touched, and the picture is handed
    // over in a later pass of the event loop.
    connect(this, &TQ_AS_MontionDetectWnd::sig_updatePic, this, &TQ_AS_MontionDetectWnd::slot_updatePic,
            Qt::QueuedConnection);
    connect(ui->widget_md_video, &TQ_AlarmMontionWndDraw::sig_wndRectChanged, this,
            &TQ_AS_MontionDetectWnd::slot_wndRectChanged);
    // setChecked() does not send clicked, so updateTheUI() can set the boxes without running these
    // slots.
    connect(ui->checkBox_p2p_wnd1, &QCheckBox::clicked, this, &TQ_AS_MontionDetectWnd::slot_checkbox1Clicked);
    connect(ui->checkBox_p2p_wnd2, &QCheckBox::clicked, this, &TQ_AS_MontionDetectWnd::slot_checkbox2Clicked);
    connect(ui->checkBox_p2p_wnd3, &QCheckBox::clicked, this, &TQ_AS_MontionDetectWnd::slot_checkbox3Clicked);
    connect(ui->checkBox_p2p_wnd4, &QCheckBox::clicked, this, &TQ_AS_MontionDetectWnd::slot_checkbox4Clicked);
    // Only the user's picks change a sensitivity: the page's own selection
    // of the entry that shows a received value leaves that value alone.
    connect(ui->comboBox_p2p_wnd1_sensitivity, QOverload<int>::of(&QComboBox::activated), this,
            &TQ_AS_MontionDetectWnd::slot_combox1IndexChanged);
    connect(ui->comboBox_p2p_wnd2_sensitivity, QOverload<int>::of(&QComboBox::activated), this,
            &TQ_AS_MontionDetectWnd::slot_combox2IndexChanged);
    connect(ui->comboBox_p2p_wnd3_sensitivity, QOverload<int>::of(&QComboBox::activated), this,
            &TQ_AS_MontionDetectWnd::slot_combox3IndexChanged);
    connect(ui->comboBox_p2p_wnd4_sensitivity, QOverload<int>::of(&QComboBox::activated), this,
            &TQ_AS_MontionDetectWnd::slot_combox4IndexChanged);

    updateTheUI();
    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + "alarmset_motiondetect.css", true);
}

TQ_AS_MontionDetectWnd::~TQ_AS_MontionDetectWnd()
{
    m_snapshotTimer->stop();
    delete m_snapshotTimer;
    delete ui;
}

QSize TQ_AS_MontionDetectWnd::videoSize(int resolutionIndex)
{
    const TQ_Resolution::Size s = TQ_Resolution::sizeOf(resolutionIndex);
    return QSize(s.width, s.height);
}

int TQ_AS_MontionDetectWnd::sensitivityIndex(int value)
{
    using A = TQ_AlarmLayout;
    // A value below SensitivityHigh meets neither range and falls through to 2, the same entry as
    // values above SensitivityMiddleUpTo.
    if (value >= A::SensitivityHigh && value <= A::SensitivityHighUpTo)
        return 0;
    if (value > A::SensitivityHighUpTo && value <= A::SensitivityMiddleUpTo)
        return 1;
    return 2;
}

TQ_AlarmMontionWndDraw *TQ_AS_MontionDetectWnd::editor() const
{
    return ui->widget_md_video;
}

void TQ_AS_MontionDetectWnd::setSnapshotInterval(int ms)
{
    m_snapshotTimer->setInterval(ms);
}

// Runs at construction and after a language change. An empty box gets its entries; a filled one
// has them renamed in place, because clearing and refilling it would lose the current selection.
void TQ_AS_MontionDetectWnd::fillSensitivityTexts()
{
    m_sensitivityTexts = QStringList{tr("High"), tr("Middle"), tr("Low")};
    for (QComboBox *combo : m_comboBoxes) {
        if (combo->count() == 0) {
            combo->addItems(m_sensitivityTexts);
            continue;
        }
        for (int i = 0; i < m_sensitivityTexts.size(); ++i)
            combo->setItemText(i, m_sensitivityTexts.at(i));
    }
}

QString TQ_AS_MontionDetectWnd::getSensitivityDescribe(int value) const
{
    return m_sensitivityTexts.value(sensitivityIndex(value));
}

// Gives one fixed value for a whole band, so it does not undo sensitivityIndex(): whatever middle
// value came in, index 1 gives SensitivityMiddle. Index 0 and unexpected ones such as -1 give
// SensitivityHigh.
int TQ_AS_MontionDetectWnd::getSensitivityValueByIndex(int index) const
{
    switch (index) {
    case 1:
        return TQ_AlarmLayout::SensitivityMiddle;
    case 2:
        return TQ_AlarmLayout::SensitivityLow;
    default:
        return TQ_AlarmLayout::SensitivityHigh;
    }
}

void TQ_AS_MontionDetectWnd::updateTheUI()
{
    // The working copies are taken afresh here, so clicks and picks not yet read back by
    // getUIInput() are dropped.
    for (int i = 0; i < kAreaCount; ++i) {
        m_shownOn[i] = m_areaOn[i] != 0;
        m_shownSensitivity[i] = m_sensitivity[i];
        m_checkBoxes[i]->setChecked(m_shownOn[i]);
        m_comboBoxes[i]->setCurrentIndex(sensitivityIndex(m_sensitivity[i]));
    }
    TQ_AlarmMontionWndDraw *draw = editor();
    const QSize video = videoSize(m_resolutionIndex);
    // The video size goes in first because resizeWnd() converts with it.
    draw->setVideoSize(video.width(), video.height());
    for (int i = 0; i < kAreaCount; ++i) {
        // The editor works with edges: x 10 and w 100 make a QRect whose left is 10 and whose
        // right is 109.
        draw->resizeWnd(i, QRect(m_x[i], m_y[i], m_w[i], m_h[i]));
        m_rectLabels[i]->setText(
            QStringLiteral("(x:%1,y:%2,w:%3,h:%4)").arg(m_x[i]).arg(m_y[i]).arg(m_w[i]).arg(m_h[i]));
    }
    for (int i = 0; i < kAreaCount; ++i)
        draw->showWnd(i, m_areaOn[i] != 0);
    // Starts at 1, so the first area's box is left as it is. A disabled box still shows its area's
    // flag, and that flag still goes back through getUIInput().
    for (int i = 1; i < kAreaCount; ++i)
        m_checkBoxes[i]->setEnabled(m_deviceSeries == kUnlockedSeries);
}

void TQ_AS_MontionDetectWnd::getUIInput()
{
    // Rectangles are not collected here, as slot_wndRectChanged() has stored them already. A flag
    // goes back as 1 or 0, whatever non-zero value came in.
    for (int i = 0; i < kAreaCount; ++i) {
        m_areaOn[i] = m_shownOn[i] ? 1 : 0;
        m_sensitivity[i] = m_shownSensitivity[i];
    }
}

void TQ_AS_MontionDetectWnd::onTimerOut()
{
    // While the pointer is elsewhere the tick passes without a request, so a dialog left open does
    // not load the camera. A page without a camera asks for nothing either.
    if (m_pointerInside && m_pCamera)
        m_pCamera->doAction(TQ_Action::Snapshot, nullptr);
}

void TQ_AS_MontionDetectWnd::slot_recevieMsgCallBack(QString, int type, QByteArray message, void *)
{
    // Other message types are dropped before their bytes reach the JPEG decoder.
    if (type != TQ_Msg::SnapshotReply)
        return;
    // A picture whose header claims more than a camera sends stays undecoded.
    m_lastSnapshot = TQ_PictureLimits::decodeJpeg(message.constData(), message.size());
    // The signal carries no picture: if two replies come in before the queued slot runs, both runs
    // show the newer one.
    emit sig_updatePic();
}

void TQ_AS_MontionDetectWnd::slot_updatePic()
{
    editor()->slot_updateImage(m_lastSnapshot);
}

void TQ_AS_MontionDetectWnd::slot_wndRectChanged(int index, QRect rect)
{
    qCDebug(lcConfig).nospace() << "TQ_AS_MontionDetectWnd::slot_wndRectChanged(),index=" << index << ",";
    qCDebug(lcConfig) << "rect=" << rect;
    if (index < 0 || index >= kAreaCount)
        return;
    // The editor has already converted the rectangle to stored units. QRect's right and bottom are
    // the last points inside, hence the + 1: left 10 and right 109 give a width of 100.
    m_x[index] = rect.left();
    m_y[index] = rect.top();
    m_w[index] = rect.right() - rect.left() + 1;
    m_h[index] = rect.bottom() - rect.top() + 1;
}

void TQ_AS_MontionDetectWnd::areaChecked(int area, bool checked)
{
    // Working copy and editor change together; m_areaOn keeps the dialog's value until
    // getUIInput().
    m_shownOn[area] = checked;
    editor()->showWnd(area, checked);
}

void TQ_AS_MontionDetectWnd::slot_checkbox1Clicked(bool checked)
{
    areaChecked(0, checked);
}

void TQ_AS_MontionDetectWnd::slot_checkbox2Clicked(bool checked)
{
    areaChecked(1, checked);
}

void TQ_AS_MontionDetectWnd::slot_checkbox3Clicked(bool checked)
{
    areaChecked(2, checked);
}

void TQ_AS_MontionDetectWnd::slot_checkbox4Clicked(bool checked)
{
    areaChecked(3, checked);
}

// Picking the entry that already shows the value keeps the value as received.
void TQ_AS_MontionDetectWnd::sensitivityPicked(int area, int index)
{
    // An odd middle value survives picking Middle again, but picking High and then Middle leaves
    // SensitivityMiddle in its place.
    if (index != sensitivityIndex(m_shownSensitivity[area]))
        m_shownSensitivity[area] = getSensitivityValueByIndex(index);
}

void TQ_AS_MontionDetectWnd::slot_combox1IndexChanged(int index)
{
    sensitivityPicked(0, index);
}

void TQ_AS_MontionDetectWnd::slot_combox2IndexChanged(int index)
{
    sensitivityPicked(1, index);
}

void TQ_AS_MontionDetectWnd::slot_combox3IndexChanged(int index)
{
    sensitivityPicked(2, index);
}

void TQ_AS_MontionDetectWnd::slot_combox4IndexChanged(int index)
{
    sensitivityPicked(3, index);
}

void TQ_AS_MontionDetectWnd::slot_updateLanguage()
{
    // This goes first: it sets the form's own texts again, so the labels are cleared and the
    // entries renamed after it. The rectangle labels stay blank until the next updateTheUI().
    ui->retranslateUi(this);
    for (QLabel *label : m_rectLabels)
        label->clear();
    fillSensitivityTexts();
}

void TQ_AS_MontionDetectWnd::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        slot_updateLanguage();
    QWidget::changeEvent(event);
}

void TQ_AS_MontionDetectWnd::enterEvent(QEvent *event)
{
    m_pointerInside = true;
    QWidget::enterEvent(event);
}

// A combo box's drop-down takes the pointer without it leaving the page.
void TQ_AS_MontionDetectWnd::leaveEvent(QEvent *event)
{
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        m_pointerInside = false;
    QWidget::leaveEvent(event);
}

void TQ_AS_MontionDetectWnd::hideEvent(QHideEvent *event)
{
    // leaveEvent() keeps the flag while the cursor is still within the page's bounds, which can be
    // so when the page is hidden under it. Clearing it here ends the requests; the next enter
    // event sets it again.
    m_pointerInside = false;
    QWidget::hideEvent(event);
}

void TQ_AS_MontionDetectWnd::closeEvent(QCloseEvent *event)
{
    m_pointerInside = false;
    QWidget::closeEvent(event);
}
