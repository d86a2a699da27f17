/*
 * Counts timer ticks up to a total and shows the progress as a bar and a falling number.
 * startCountdown() sets the interval and total and starts the timer, whose timeout runs
 * slot_UpdateSlot(); that slot updates the display and closes the dialog at the total.
 * stopCountdown() halts the ticking and leaves the dialog open.
 */
#include "ZELWaitDialog.h"

#include "CMainWindowSkinManager.h"
#include "TQ_WidgetHelpers.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

ZELWaitDialog::ZELWaitDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZELWaitDialog"));
    setTitleBarOnly(true);

    m_ProgressBar = new QProgressBar(this);
    m_ProgressBar->setObjectName(QStringLiteral("m_ProgressBar"));
    // The default total serves until startCountdown() sets another range.
    m_ProgressBar->setRange(0, m_tickTotal);
    m_ProgressBar->setMinimumWidth(150);
    m_ProgressBar->setTextVisible(false);
    connect(&m_timer, &QTimer::timeout, this, &ZELWaitDialog::slot_UpdateSlot);

    m_lableContent = new QLabel(this);
    m_lableContent->setObjectName(QStringLiteral("m_lableContent"));
    m_lableContent->setAlignment(Qt::AlignCenter);
    m_lableMsgBar = new QLabel(this);
    m_lableMsgBar->setObjectName(QStringLiteral("m_lableMsgBar"));
    m_lableMsgBar->setAlignment(Qt::AlignCenter);
    m_lableMsgBar->setFixedWidth(60);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lableContent);
    auto *row = new QHBoxLayout;
    row->addWidget(m_ProgressBar);
    row->addWidget(m_lableMsgBar);
    // The outer layout takes ownership of the row, which was made without a parent.
    layout->addLayout(row);

    loadStyleSheet(
        this, CMainWindowSkinManager::getInstance()->getStyleDir() + QDir::separator() + QStringLiteral("wait_dlg.css"),
        true);
}

void ZELWaitDialog::setTitleBarOnly(bool on)
{
    // Replaces the whole set of flags: CustomizeWindowHint turns off the default decorations, so
    // just the title is left. setWindowFlags() hides a visible widget, so this belongs before the
    // dialog is shown.
    if (on)
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    else
        setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void ZELWaitDialog::setTipText(const QString &text)
{
    m_lableContent->setText(text);
}

// The total is in ticks, while the label speaks of seconds, so the two agree at an interval of
// 1000.
void ZELWaitDialog::startCountdown(int intervalMs, int ticks)
{
    m_interval = intervalMs;
    m_tickTotal = ticks;
    m_timer.start(m_interval);
    m_ProgressBar->setRange(0, ticks);
    m_ProgressBar->setValue(0);
}

void ZELWaitDialog::stopCountdown()
{
    m_timer.stop();
}

// Empty until the first tick, since nothing fills the label before that.
QString ZELWaitDialog::remainingText() const
{
    return m_lableMsgBar->text();
}

void ZELWaitDialog::slot_UpdateSlot()
{
    ++m_tickCount;
    m_ProgressBar->setValue(m_tickCount);
    // With 35 ticks the first one shows "34 s", and the last shows "0 s" just before the dialog
    // closes.
    const int remain = m_tickTotal - m_tickCount;
    m_lableMsgBar->setText(QStringLiteral("%1 s").arg(remain));
    m_ProgressBar->setToolTip(tr("Remain") + QString::number(remain) + tr("seconds"));
    if (m_tickCount >= m_tickTotal) {
        // Closing merely hides the dialog, so a timer left running would go on ticking.
        m_timer.stop();
        close();
    }
}
