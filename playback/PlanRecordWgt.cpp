/*
 * Paints a week as a grid of cells and lets the mouse set or clear them. Two copies of the
 * schedule exist side by side: m_cells, which painting and the mouse use, and weekMask, which
 * setBit and getBit use. Mouse edits stay in m_cells until updatePlanFromCells copies them over,
 * and new masks show up once updateCellsFromPlan has run. paintEvent stores the widget size that
 * cellRect and inGridArea then work with, so a click is matched against the grid as it was last
 * drawn.
 */
#include "PlanRecordWgt.h"

#include <QMouseEvent>
#include <QPainter>

#include <cstring>

namespace {

// Bottom row first, as they are painted upwards from the last line.
const char *const kDayNames[] = {
    QT_TRANSLATE_NOOP("PlanRecordWgt", "Saturday"), QT_TRANSLATE_NOOP("PlanRecordWgt", "Friday"),
    QT_TRANSLATE_NOOP("PlanRecordWgt", "Thursday"), QT_TRANSLATE_NOOP("PlanRecordWgt", "Wednesday"),
    QT_TRANSLATE_NOOP("PlanRecordWgt", "Tuesday"),  QT_TRANSLATE_NOOP("PlanRecordWgt", "Monday"),
    QT_TRANSLATE_NOOP("PlanRecordWgt", "Sunday"),
};

const QColor kHourLine(0, 66, 138);
const QColor kQuarterLine(100, 100, 100);
const QColor kEdgeLine(255, 100, 0);

QPen linePen(const QColor &colour, qreal width)
{
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QPoint pointOf(const QMouseEvent *event)
{
    return event->localPos().toPoint();
}

} // namespace

PlanRecordWgt::PlanRecordWgt(QWidget *parent) : QWidget(parent), m_width(width()), m_height(height())
{
    std::memset(m_cells, 0, sizeof m_cells);
    std::memset(weekMask, 0, sizeof weekMask);
}

void PlanRecordWgt::updatePlanFromCells()
{
    for (int d = 0; d < kDays; ++d)
        for (int s = 0; s < kSlots; ++s)
            setBit(d, s, m_cells[d][s]);
}

void PlanRecordWgt::updateCellsFromPlan()
{
    for (int d = 0; d < kDays; ++d)
        for (int s = 0; s < kSlots; ++s)
            m_cells[d][s] = static_cast<unsigned char>(getBit(d, s));
    update();
}

void PlanRecordWgt::setAllCells(int value)
{
    // memset works per byte and a cell is one byte, so a nonzero value such as 256 has to become 1
    // first.
    std::memset(m_cells, value ? 1 : 0, sizeof m_cells);
    update();
}

int PlanRecordWgt::getBit(int day, int slot) const
{
    // The cast turns a negative index into a huge unsigned number, so one comparison rejects both
    // ends. Day 2, slot 40 passes and reads bit 8 of word 7.
    if (static_cast<unsigned>(slot) > 95 || static_cast<unsigned>(day) > 6)
        return 0;
    return (weekMask[3 * day + slot / 32] >> (slot % 32)) & 1u;
}

void PlanRecordWgt::setBit(int day, int slot, int value)
{
    // An index out of range changes nothing, matching getBit, which reads it as 0.
    if (static_cast<unsigned>(slot) > 95 || static_cast<unsigned>(day) > 6)
        return;
    const std::uint32_t bit = 1u << (slot % 32);
    std::uint32_t &word = weekMask[3 * day + slot / 32];
    word = value ? (word | bit) : (word & ~bit);
}

QRect PlanRecordWgt::cellRect(int day, int slot) const
{
    const int cw = cellWidth();
    const int ch = cellHeight();
    // Cells are counted back from the right and bottom edges, so pixels left over by the integer
    // division widen the left and top margins. At a width of 1000 a cell is 9 wide and slot 0
    // starts at 1000 - 96 * 9 = 136.
    return QRect(m_width - (kSlots - slot) * cw, m_height - (kDays - day) * ch, cw, ch);
}

bool PlanRecordWgt::inGridArea(const QPoint &p) const
{
    // The area's right and bottom edges lie beyond the widget on purpose:
    // a drag may end outside it.
    return QRect(QPoint(kLeftMargin, kTopMargin), QPoint(m_width + 98, m_height + 78)).contains(p);
}

void PlanRecordWgt::fillSpanned(const QPoint &a, const QPoint &b)
{
    // normalized() lets a drag run in either direction. A cell counts when its whole rectangle
    // lies inside, and cells taken earlier keep their value if the drag shrinks again.
    const QRect spanned = QRect(a, b).normalized();
    for (int d = 0; d < kDays; ++d)
        for (int s = 0; s < kSlots; ++s)
            if (spanned.contains(cellRect(d, s)))
                m_cells[d][s] = static_cast<unsigned char>(m_dragValue);
}

void PlanRecordWgt::mousePressEvent(QMouseEvent *event)
{
    // The press itself changes no cell; it fixes the drag's corner and value. Another button
    // leaves the value of the last drag in force.
    m_pressPoint = pointOf(event);
    if (event->button() == Qt::LeftButton)
        m_dragValue = 1;
    else if (event->button() == Qt::RightButton)
        m_dragValue = 0;
}

void PlanRecordWgt::mouseMoveEvent(QMouseEvent *event)
{
    m_currentPoint = pointOf(event);
    if (!inGridArea(m_currentPoint))
        return;
    fillSpanned(m_pressPoint, m_currentPoint);
    update();
}

void PlanRecordWgt::mouseReleaseEvent(QMouseEvent *event)
{
    m_currentPoint = pointOf(event);
    const QPoint p = m_currentPoint;
    // Since the grid area reaches past the widget, the release point must also lie inside the
    // widget. The one cell under the pointer is then set, which a plain click without movement
    // depends on.
    const bool inside = p.x() > 0 && p.x() < m_width - 1 && p.y() > 0 && p.y() < m_height - 1;
    if (inGridArea(p) && inside) {
        for (int d = 0; d < kDays; ++d)
            for (int s = 0; s < kSlots; ++s)
                if (cellRect(d, s).contains(p))
                    m_cells[d][s] = static_cast<unsigned char>(m_dragValue);
    }
    update();
}

void PlanRecordWgt::paintEvent(QPaintEvent *)
{
    m_width = width();
    m_height = height();
    const int w = m_width;
    const int h = m_height;
    const int cw = cellWidth();
    const int ch = cellHeight();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);

    // Truncation makes the fill one pixel smaller than the cell, which leaves room for the lines:
    // a width of 10 gives 9.
    const int fillW = static_cast<int>(cw - 0.3);
    const int fillH = static_cast<int>(ch - 0.5);
    for (int d = 0; d < kDays; ++d)
        for (int s = 0; s < kSlots; ++s) {
            const QRect r = cellRect(d, s);
            painter.fillRect(QRect(r.topLeft(), QSize(fillW, fillH)), m_cells[d][s] ? m_setBrush : m_clearBrush);
        }

    painter.setPen(linePen(Qt::black, 0.3));
    for (int k = 0; k <= kDays; ++k) {
        const qreal y = (h - 1) - k * ch;
        painter.drawLine(QPointF(0, y), QPointF(w - 1, y));
    }
    // Counted from the right edge, every fourth line is a full hour.
    for (int i = 0; i <= kSlots; ++i) {
        painter.setPen(linePen(i % 4 == 0 ? kHourLine : kQuarterLine, 0.3));
        const qreal x = w - i * cw;
        painter.drawLine(QPointF(x, 42), QPointF(x, h - 1));
    }
    painter.setPen(linePen(kEdgeLine, 0.3));
    painter.drawLine(QPointF(w - 1, 0), QPointF(w - 1, h - 1));
    painter.setPen(linePen(kEdgeLine, 1));
    painter.drawLine(QPointF(0, kTopMargin), QPointF(w - 1, kTopMargin));

    painter.setPen(linePen(Qt::black, 2));
    for (int k = 0; k <= kDays; ++k) {
        const QString name = k < kDays ? tr(kDayNames[k]) : QString();
        // (h - kTopMargin) / 14 is about half a row, so the baseline sits near the middle of its
        // row. The extra pass with k = 7 draws an empty text.
        painter.drawText(QPoint(5, (h - 1) - (h - kTopMargin) / 14 - k * ch), name);
    }
    painter.setPen(linePen(kHourLine, 0.3));
    // Labels run from 24 at the right edge, where i is 0, down to 0 where i is 96.
    for (int i = 0; i <= kSlots; i += 4)
        painter.drawText(QPoint(w - i * cw, 26), QString::number((kSlots - i) / 4));
}
