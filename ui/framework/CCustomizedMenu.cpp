/*
 * Styles a popup menu, registers it with the skin manager while it exists, and cuts its corners
 * round on show.
 */
#include "CCustomizedMenu.h"

#include "CMainWindowSkinManager.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmap>

CCustomizedMenu::CCustomizedMenu(QWidget *parent) : QMenu(parent)
{
    setStyleSheet(menuStyleSheet());
    setWindowOpacity(0.9);
    m_pSkinManager = CMainWindowSkinManager::getInstance();
    m_pSkinManager->registerMenu(this);
}

CCustomizedMenu::~CCustomizedMenu()
{
    if (m_pSkinManager)
        m_pSkinManager->unregisterMenu(this);
}

QString CCustomizedMenu::menuStyleSheet()
{
    return QStringLiteral("QMenu {font-family: Arial; font-size: 9pt ;border: 1px solid transparent; border-color: "
                          "rgb(102,102,102);background-color: white; margin: 1px}") +
           QStringLiteral("QMenu::item:selected {background: rgb(195,226,248);}") +
           QStringLiteral("QMenu::item {padding: 2px 25px 2px 15px;border: 1px solid transparent;}") +
           QStringLiteral(" QMenu::separator {background: rgb(102,102,102);height: 1px;  margin-left: "
                          "4px;margin-right: 4px;}") +
           QStringLiteral("QMenu::item:disabled{border: 0px; color : rgb(125,125,125)} ");
}

void CCustomizedMenu::showEvent(QShowEvent *event)
{
    // The mask is rebuilt at each show, because the menu's size can change between shows.
    QWidget::showEvent(event);
    if (width() <= 0 || height() <= 0)
        return;
    QPixmap pixmap(width(), height());
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A new pixmap has undefined content, so all of it is painted white first. In the mask, white
    // pixels are cut away and black ones stay visible.
    painter.setBrush(Qt::white);
    painter.setPen(Qt::white);
    painter.drawRect(0, 0, width(), height());
    painter.setBrush(Qt::black);
    // Relative radii are percentages of half the side: a menu 200 wide gets a horizontal radius of
    // 4 pixels.
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), 4, 4, Qt::RelativeSize);
    // Painting must end before the pixmap is converted to a bitmap.
    painter.end();
    setMask(QBitmap(pixmap));
}
