// The week-schedule editor: 7 day rows by 96 quarter-hour columns, edited
// with the mouse. It holds the schedule as cells for drawing and as the 21
// masks of a plan-recording schedule; its owners move schedules in and out
// through the masks and the three update operations.
#pragma once

#include <QBrush>
#include <QPoint>
#include <QWidget>

#include <cstdint>

class PlanRecordWgt : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDays = 7;
    static constexpr int kSlots = 96;
    static constexpr int kWords = 21;
    // Room left of and above the cells for the day names and the hours.
    static constexpr int kLeftMargin = 50;
    static constexpr int kTopMargin = 40;

    explicit PlanRecordWgt(QWidget *parent = nullptr);

    // Writes every cell into the masks; no repaint.
    void updatePlanFromCells();
    // Reads every cell from the masks and repaints.
    void updateCellsFromPlan();
    // Sets every cell; the masks follow only at the next updatePlanFromCells.
    void setAllCells(int value);
    int getBit(int day, int slot) const;
    void setBit(int day, int slot, int value);

    int cell(int day, int slot) const { return m_cells[day][slot]; }
    // The rectangle the mouse hits for a cell, in the size of the last paint.
    QRect cellRect(int day, int slot) const;

    // Day-major: word 3*d + s/32, bit s%32 holds slot s of day d.
    std::uint32_t weekMask[kWords];

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *) override {}
    void leaveEvent(QEvent *) override {}
    void resizeEvent(QResizeEvent *) override {}
    void showEvent(QShowEvent *) override {}

private:
    int cellWidth() const { return (m_width - kLeftMargin) / kSlots; }
    int cellHeight() const { return (m_height - kTopMargin) / kDays; }
    bool inGridArea(const QPoint &p) const;
    void fillSpanned(const QPoint &a, const QPoint &b);

    unsigned char m_cells[kDays][kSlots];
    // Left button selects, right button clears; lasts from one drag to the next.
    int m_dragValue = 1;
    QPoint m_pressPoint;
    QPoint m_currentPoint;
    int m_width;
    int m_height;
    QBrush m_setBrush{Qt::green};
    QBrush m_clearBrush{Qt::gray};
};
