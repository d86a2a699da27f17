/*
 * Shows a tip in one of several modes and closes it after a given number of timer ticks. Each show
 * method stores the text, limit and mode, starts the timer and returns at once, as show() does not
 * block. From then on slot_timeOut counts the ticks and updateUI redraws from the stored values.
 */
#include "KTipsDialog.h"

#include "CMainWindowSkinManager.h"
#include "TQ_WidgetHelpers.h"
#include "ui_KTipsDialog.h"

#include <QDir>
#include <QLayout>

KTipsDialog::KTipsDialog(QWidget *parent) : QDialog(parent), ui(new Ui::KTipsDialog)
{
    ui->setupUi(this);
    // The tip is sized by its owner (150 x 70), smaller than the other pages' needs.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowOpacity(0.7);
    loadStyleSheet(this,
                   CMainWindowSkinManager::getInstance()->getStyleDir() + QDir::separator() +
                       QStringLiteral("customtip_dlg.css"),
                   true);
    connect(&m_timer, &QTimer::timeout, this, &KTipsDialog::slot_timeOut);
}

KTipsDialog::~KTipsDialog()
{
    delete ui;
}

bool KTipsDialog::showTipText(const QString &text, int ticks)
{
    m_text = text;
    m_mode = TextMode;
    m_tickLimit = ticks;
    updateUI();
    // Starting a running QTimer restarts it, so showing the tip again never adds a second one.
    m_timer.start(m_interval);
    show();
    return true;
}

bool KTipsDialog::showCircleProgressTip(const QString &title, const QString &text, int ticks)
{
    m_text = text;
    m_tickLimit = ticks;
    m_title = title;
    m_mode = CircleProgressMode;
    m_timer.start(m_interval);
    updateUI();
    show();
    return true;
}

bool KTipsDialog::showProgressTip(const QString &title, const QString &text, int ticks)
{
    m_text = text;
    m_tickLimit = ticks;
    m_title = title;
    m_mode = ProgressMode;
    m_timer.start(m_interval);
    updateUI();
    show();
    return true;
}

void KTipsDialog::updateUI()
{
    // The mode doubles as the page index, so its values must match the order of the form's pages.
    ui->stackedWidget->setCurrentIndex(m_mode);
    ui->label_tip_tipsContent->setText(m_text);
    if (m_mode == ProgressMode) {
        // With a limit of 5 and a count of 2, the bar stands at 2 and the label reads "(3 s)".
        const int remain = m_tickLimit - m_tickCount;
        ui->progressBar_progress->setValue(m_tickCount);
        ui->label_progress_right->setText(QStringLiteral("(%1 s)").arg(remain));
        ui->progressBar_progress->setToolTip(tr("%1 %2 %3").arg(tr("Remain")).arg(remain).arg(tr("seconds")));
    }
}

void KTipsDialog::slot_timeOut()
{
    ++m_tickCount;
    // A limit of 3 closes the tip on the third tick. The count is raised before the test, so a
    // limit of 0 is not met and the tip stays open.
    if (m_tickCount == m_tickLimit) {
        // Reset before the updateUI below, so the next showing starts from zero.
        m_tickCount = 0;
        m_timer.stop();
        close();
    }
    updateUI();
}
