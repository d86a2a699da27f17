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
    CMainWindowSkinManager::getInstance()->unregisterDialog(this);
}

int CCustomizedDlg::hitTest(const QPoint &pos) const
{
    return skin_edge::hitTest(pos, size(), m_borderWidth);
}

void CCustomizedDlg::updateCursor()
{
    Qt::CursorShape shape;
    if (skin_edge::cursorFor(m_edgeRegion, &shape))
        setCursor(shape);
    else
        unsetCursor();
}

void CCustomizedDlg::adjustGeometry(int &, int &, bool) {}

void CCustomizedDlg::handleEdgeDrag(QMouseEvent *event)
{
    if (isMaximized())
        return;
    if (!(event->buttons() & Qt::LeftButton)) {
        m_pressPoint = event->localPos().toPoint();
        m_edgeRegion = hitTest(m_pressPoint);
        updateCursor();
        return;
    }
    skin_edge::DragInput in;
    in.geometry = geometry();
    in.globalCursor = event->globalPos();
    in.pressPoint = m_pressPoint;
    in.region = m_edgeRegion;
    in.minWidth = m_minWidth;
    in.minHeight = m_minHeight;
    in.spontaneous = event->spontaneous();
    setGeometry(skin_edge::dragGeometry(in, [this](int &w, int &h, bool g) { adjustGeometry(w, h, g); }));
    if (m_edgeRegion != skin_edge::Inside)
        repaint();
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
