/*
 * Gives dialogs a skin background, edge resizing and their own key handling. A press stores its
 * point and edge region, which updateCursor() and handleEdgeDrag() then use, so the press has to
 * come first.
 */
#include "CCustomizedDlg.h"

#include "CMainWindowSkinManager.h"
#include "CSkinEdge.h"

#include <QKeyEvent>
#include <QMouseEvent>

CCustomizedDlg::CCustomizedDlg(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    CMainWindowSkinManager::getInstance()->registerDialog(this);
}

CCustomizedDlg::~CCustomizedDlg()
{
    // The manager was given a raw pointer, so it must be told before the dialog goes away.
    CMainWindowSkinManager::getInstance()->unregisterDialog(this);
}

int CCustomizedDlg::hitTest(const QPoint &pos) const
{
    return skin_edge::hitTest(pos, size(), m_borderWidth);
}

void CCustomizedDlg::updateCursor()
{
    skin_edge::applyCursor(this, m_edgeRegion);
}

void CCustomizedDlg::adjustGeometry(int &, int &, bool) {}

void CCustomizedDlg::handleEdgeDrag(QMouseEvent *event)
{
    skin_edge::handleEdgeDrag(this, event, {m_pressPoint, m_edgeRegion, m_borderWidth, QSize(m_minWidth, m_minHeight)},
                              [this](int &w, int &h, bool g) { adjustGeometry(w, h, g); });
}

void CCustomizedDlg::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    m_pressPoint = event->localPos().toPoint();
    m_edgeRegion = hitTest(m_pressPoint);
}

void CCustomizedDlg::keyPressEvent(QKeyEvent *event)
{
    // QDialog's own handling (Escape rejects, Enter presses the default
    // button) is skipped on purpose.
    if (event->key() == Qt::Key_Escape)
        return;
    QWidget::keyPressEvent(event);
}

void CCustomizedDlg::paintEvent(QPaintEvent *event)
{
    skin_edge::paintSkinBackground(this);
    QWidget::paintEvent(event);
}
