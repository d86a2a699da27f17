/*
 * Base for skinned widgets: it registers with the skin manager, paints the skin background,
 * manages one tip window and supports edge resizing. The resize path starts at a mouse press,
 * whose stored point and region later drive the cursor and the drag. The lock check is shared by
 * all instances.
 */
#include "CCustomizedWidget.h"

#include "CMainWindowSkinManager.h"
#include "CSkinEdge.h"
#include "KCustomTipWgt.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

CCustomizedWidget::CCustomizedWidget(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    CMainWindowSkinManager::getInstance()->registerWidget(this);
}

CCustomizedWidget::~CCustomizedWidget()
{
    CMainWindowSkinManager::getInstance()->unregisterWidget(this);
}

namespace {

// A function-local static is built on first use, so setLockCheck() works even during start-up of
// other static objects.
CCustomizedWidget::LockCheck &lockCheck()
{
    static CCustomizedWidget::LockCheck check;
    return check;
}

} // namespace

void CCustomizedWidget::setLockCheck(LockCheck check)
{
    lockCheck() = std::move(check);
}

bool CCustomizedWidget::checkAppLocked()
{
    // Without an installed check the application counts as unlocked.
    return lockCheck() ? lockCheck()() : false;
}

QString CCustomizedWidget::getStyleDir()
{
    return CMainWindowSkinManager::getInstance()->getStyleDir();
}

QString CCustomizedWidget::getImageDir()
{
    return CMainWindowSkinManager::getInstance()->getImageDir();
}

QString CCustomizedWidget::getLanguageDir()
{
    return CMainWindowSkinManager::getInstance()->getLanguageDir();
}

void CCustomizedWidget::showTip(const QString &title, const QString &content, const QString &detail, bool autoHide,
                                int msec)
{
    // A tip that still exists is shown again with its old texts; new ones take effect after
    // hideTip().
    if (!m_pTip)
        m_pTip = new KCustomTipWgt(title, content, detail, this);
    m_pTip->show();
    // With this as the context object, the timer does not fire into a destroyed widget.
    if (autoHide)
        QTimer::singleShot(msec, this, &CCustomizedWidget::slot_timeOutForHideTip);
}

void CCustomizedWidget::hideTip()
{
    // The timer can arrive after the tip was already hidden by hand.
    if (!m_pTip)
        return;
    m_pTip->hide();
    delete m_pTip;
    // Cleared so the next showTip() builds a new tip.
    m_pTip = nullptr;
}

void CCustomizedWidget::slot_timeOutForHideTip()
{
    hideTip();
}

int CCustomizedWidget::hitTest(const QPoint &pos) const
{
    return skin_edge::hitTest(pos, size(), m_borderWidth);
}

void CCustomizedWidget::updateCursor()
{
    skin_edge::applyCursor(this, m_edgeRegion);
}

void CCustomizedWidget::adjustGeometry(int &, int &, bool) {}

void CCustomizedWidget::handleEdgeDrag(QMouseEvent *event)
{
    skin_edge::handleEdgeDrag(this, event, {m_pressPoint, m_edgeRegion, m_borderWidth, QSize(m_minWidth, m_minHeight)},
                              [this](int &w, int &h, bool g) { adjustGeometry(w, h, g); });
}

void CCustomizedWidget::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // The point is stored first because the region is computed from it.
    m_pressPoint = event->localPos().toPoint();
    m_edgeRegion = hitTest(m_pressPoint);
}

void CCustomizedWidget::keyPressEvent(QKeyEvent *event)
{
    // Escape goes no further: neither handled by a parent nor ignored.
    if (event->key() == Qt::Key_Escape)
        return;
    QWidget::keyPressEvent(event);
}

void CCustomizedWidget::paintEvent(QPaintEvent *event)
{
    skin_edge::paintSkinBackground(this);
    QWidget::paintEvent(event);
}
