/*
 * Joins a button and its menu: a click opens the menu, and the menu's choice is sent on as the
 * button's own triggered signal.
 */
#include "TQ_MenuButton.h"

#include <QMenu>

TQ_MenuButton::TQ_MenuButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    m_pMenu = new QMenu(this);
    m_pMenu->setObjectName(QStringLiteral("menu_video_quality"));
    connect(m_pMenu, &QMenu::triggered, this, &TQ_MenuButton::triggered);
    connect(this, &QPushButton::clicked, this, &TQ_MenuButton::OnClicked);
}

QAction *TQ_MenuButton::addMenuItem(const QString &text)
{
    return m_pMenu->addAction(text);
}

void TQ_MenuButton::addMenuItem(QAction *action)
{
    m_pMenu->addAction(action);
}

void TQ_MenuButton::removeAllMenuItems()
{
    // Deletes the actions the menu owns, so pointers returned by addMenuItem(text) become invalid;
    // actions passed in stay with their owner.
    m_pMenu->clear();
}

void TQ_MenuButton::OnClicked()
{
    // The first popup gives the menu its real height; the second places it above.
    m_pMenu->popup(QPoint(0, 0));
    const QPoint above(0, y() - m_pMenu->height());
    m_pMenu->popup(mapToGlobal(above));
}

void TQ_MenuButton::changeEvent(QEvent *) {}

void TQ_MenuButton::hideEvent(QHideEvent *event)
{
    // The popup is a window of its own and would not vanish along with the button.
    m_pMenu->hide();
    QWidget::hideEvent(event);
}
