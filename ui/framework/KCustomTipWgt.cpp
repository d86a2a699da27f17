/*
 * Builds a tip of three stacked labels, fills them from stored strings and closes it after a
 * delay. Both constructors go through buildUi, and text reaches the labels only through
 * slot_updateUI. popupTip stores new text, refreshes the labels, starts the timer and shows the
 * tip without blocking the caller.
 */
#include "KCustomTipWgt.h"

#include "CMainWindowSkinManager.h"
#include "TQ_WidgetHelpers.h"

#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

KCustomTipWgt::KCustomTipWgt(const QString &title, const QString &content, const QString &detail, QWidget *parent)
    : QWidget(parent)
{
    // Has to come first: slot_updateUI writes to the labels created here.
    buildUi();
    m_title = title;
    m_content = content;
    m_detail = detail;
    slot_updateUI();
}

KCustomTipWgt::KCustomTipWgt(QWidget *parent) : QWidget(parent)
{
    buildUi();
}

void KCustomTipWgt::buildUi()
{
    setObjectName(QStringLiteral("KCustomTipWgt"));
    // Paint the style sheet's background, not only the labels.
    setAttribute(Qt::WA_StyledBackground, true);
    // Given this as its parent, the layout installs itself on the widget.
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_pLabelTitle = new QLabel(this);
    // Style sheet # selectors match object names, so renaming one detaches any rule written for
    // it.
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    m_pLabelTitle->setAlignment(Qt::AlignCenter);
    m_pLabelContent = new QLabel(this);
    m_pLabelContent->setObjectName(QStringLiteral("m_pLabelContent"));
    m_pLabelContent->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pLabelDetail = new QLabel(this);
    m_pLabelDetail->setObjectName(QStringLiteral("m_pLabelDetail"));
    m_pLabelDetail->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (QLabel *label : {m_pLabelTitle, m_pLabelContent, m_pLabelDetail}) {
        // Labels stretch in width but keep the height their text asks for.
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(label);
    }
    // The skin folder is read once, at construction.
    loadStyleSheet(this,
                   CMainWindowSkinManager::getInstance()->getStyleDir() + QDir::separator() +
                       QStringLiteral("custom_tip.css"),
                   true);
}

void KCustomTipWgt::popupTip(const QString &title, const QString &content, int msec)
{
    m_title = title;
    m_content = content;
    slot_updateUI();
    m_msec = msec;
    // With this as context, the pending call is dropped if the tip is destroyed first.
    QTimer::singleShot(msec, this, &KCustomTipWgt::slot_timeout);
    show();
}

void KCustomTipWgt::setTitleVisible(bool visible)
{
    m_pLabelTitle->setVisible(visible);
}

void KCustomTipWgt::setDetailVisible(bool visible)
{
    m_pLabelDetail->setVisible(visible);
}

void KCustomTipWgt::slot_updateUI()
{
    m_pLabelTitle->setText(m_title);
    m_pLabelContent->setText(m_content);
    m_pLabelDetail->setText(m_detail);
}

void KCustomTipWgt::slot_timeout()
{
    // Closing only hides the tip, as delete-on-close is not set here, so popupTip can show it
    // again.
    close();
}
