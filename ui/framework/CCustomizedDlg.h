// The dialog twin of CCustomizedWidget: skin registration, skin background,
// Escape swallowed and Enter kept from the default button, press bookkeeping.
#pragma once

#include <QDialog>
#include <QPoint>

class CCustomizedDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCustomizedDlg(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CCustomizedDlg() override;

    int hitTest(const QPoint &pos) const;
    void updateCursor();
    void handleEdgeDrag(QMouseEvent *event);

    QPoint pressPoint() const { return m_pressPoint; }
    int edgeRegion() const { return m_edgeRegion; }

    virtual void updateSkin() {}
    virtual void reservedHook() {}
    virtual void adjustGeometry(int &width, int &height, bool growing);

signals:
    void contentEdited();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    int m_minWidth = 0;
    int m_minHeight = 0;

private:
    QPoint m_pressPoint;
    int m_borderWidth = 8;
    int m_edgeRegion = 8;
};
