// The week grid: what the mouse selects, what the masks hold, what it paints.
#include "PlaybackTestSupport.h"
#include "TestHome.h"

#include "playback/PlanRecordWgt.h"

#include <QMouseEvent>
#include <QtTest>

namespace {

// sendEvent delivers the event before it returns, so a check may follow at once and the event can
// live on the stack. Qt tells the button that caused an event from those held down: a press has it
// in both, a move only in held, a release only in button.
void send(QWidget *w, QEvent::Type type, const QPoint &p, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(p), w->mapToGlobal(p), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void press(QWidget *w, const QPoint &p, Qt::MouseButton b)
{
    send(w, QEvent::MouseButtonPress, p, b, b);
}
void moveTo(QWidget *w, const QPoint &p, Qt::MouseButton b)
{
    send(w, QEvent::MouseMove, p, Qt::NoButton, b);
}
void release(QWidget *w, const QPoint &p, Qt::MouseButton b)
{
    send(w, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
}

// Adds up the cells, each 0 or 1, so a full week gives 7 * 96 = 672. It reads the cells and not
// the masks, so no updatePlanFromCells is needed first.
int setCells(const PlanRecordWgt &g)
{
    int n = 0;
    for (int d = 0; d < PlanRecordWgt::kDays; ++d)
        for (int s = 0; s < PlanRecordWgt::kSlots; ++s)
            n += g.cell(d, s);
    return n;
}

// 1010 x 110 gives cells of 10 x 10 from (50, 40).
struct Grid {
    PlanRecordWgt w;
    explicit Grid(int width = 1010, int height = 110)
    {
        // The default size leaves 1010 - 50 = 960 pixels for 96 slots and 110 - 40 = 70 for 7
        // days. Every coordinate in these tests rests on that.
        w.resize(width, height);
        w.grab(); // the mouse works in the size of the last paint
    }
};

} // namespace

// The widget holds the week twice: as cells, which the mouse changes and the painting shows, and
// as weekMask, three 32-bit words a day. Neither follows the other by itself. updatePlanFromCells
// copies cells to masks and updateCellsFromPlan goes the other way, so a test has to call the
// right one before it looks at the other side.
class TestPlanRecordWgt : public QObject {
    Q_OBJECT
private slots:
    void clickSetsExactlyOneBit_data();
    void clickSetsExactlyOneBit();
    void dragSelectsTheSameCellsBothWays();
    void partlyCoveredCellWaitsForTheRelease();
    void releaseOnTheLastColumnChangesNothing();
    void dragValueLastsToTheNextDrag();
    void narrowWidgetHasNoCells();
    void cornerBitsShowInCornerCells();
    void setAllCellsLeavesMasksUntilUpdate();
    void outOfRangeBits();
    void outOfRangeReadsAreClear_data();
    void outOfRangeReadsAreClear();
    void screenshot();
};

void TestPlanRecordWgt::clickSetsExactlyOneBit_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("slot");
    QTest::newRow("top-left cell") << QPoint(55, 45) << 0 << 0;
    QTest::newRow("cell's own corner") << QPoint(50, 40) << 0 << 0;
    // (369 - 50) / 10 = 31 and (59 - 40) / 10 = 1, the top bit of Monday's first word. One pixel
    // further right, in the next row, slot 32 starts a new word.
    QTest::newRow("last pixel of slot 31") << QPoint(369, 59) << 1 << 31;
    QTest::newRow("first slot of the second word") << QPoint(370, 75) << 3 << 32;
    QTest::newRow("slot 64 of Friday") << QPoint(695, 95) << 5 << 64;
    QTest::newRow("bottom-right inner cell") << QPoint(1005, 105) << 6 << 95;
}

void TestPlanRecordWgt::clickSetsExactlyOneBit()
{
    QFETCH(QPoint, point);
    QFETCH(int, day);
    QFETCH(int, slot);
    Grid g;
    press(&g.w, point, Qt::LeftButton);
    release(&g.w, point, Qt::LeftButton);
    g.w.updatePlanFromCells();
    for (int i = 0; i < PlanRecordWgt::kWords; ++i) {
        // Slot 32 of day 3 gives word 3 * 3 + 32 / 32 = 10 and bit 0. All 21 words are compared,
        // so a stray bit elsewhere in the week fails too. The 1u matters for slots 31 and 95,
        // where the shift reaches the top bit.
        const std::uint32_t want = i == 3 * day + slot / 32 ? (1u << (slot % 32)) : 0u;
        QCOMPARE(g.w.weekMask[i], want);
    }

    // The right button clears exactly that cell again from a full grid.
    g.w.setAllCells(1);
    press(&g.w, point, Qt::RightButton);
    release(&g.w, point, Qt::RightButton);
    g.w.updatePlanFromCells();
    for (int i = 0; i < PlanRecordWgt::kWords; ++i) {
        const std::uint32_t want = i == 3 * day + slot / 32 ? ~(1u << (slot % 32)) : 0xFFFFFFFFu;
        QCOMPARE(g.w.weekMask[i], want);
    }
}

void TestPlanRecordWgt::dragSelectsTheSameCellsBothWays()
{
    // Cells 2..4 of Monday and Tuesday: x 70..99, y 50..69.
    const QPoint a(70, 50), b(99, 69);
    Grid forward, backward;
    press(&forward.w, a, Qt::LeftButton);
    moveTo(&forward.w, b, Qt::LeftButton);
    release(&forward.w, b, Qt::LeftButton);
    press(&backward.w, b, Qt::LeftButton);
    moveTo(&backward.w, a, Qt::LeftButton);
    release(&backward.w, a, Qt::LeftButton);
    forward.w.updatePlanFromCells();
    backward.w.updatePlanFromCells();
    // Three slots on two days. Comparing the two grids alone would also pass if both were empty.
    QCOMPARE(setCells(forward.w), 6);
    for (int i = 0; i < PlanRecordWgt::kWords; ++i)
        QCOMPARE(backward.w.weekMask[i], forward.w.weekMask[i]);
    // Slots 2, 3 and 4 are 4 + 8 + 16 = 0x1C. Words 3 and 6 are the first words of Monday and
    // Tuesday.
    QCOMPARE(forward.w.weekMask[3], 0x1Cu);
    QCOMPARE(forward.w.weekMask[6], 0x1Cu);
}

void TestPlanRecordWgt::partlyCoveredCellWaitsForTheRelease()
{
    Grid g;
    // From the corner of Sunday's slot 0 to the middle of slot 1.
    press(&g.w, QPoint(50, 40), Qt::LeftButton);
    // Slot 1 spans x 60 to 69, so the drag covers only part of it, while slot 0 is covered to its
    // last pixel at (59, 49).
    moveTo(&g.w, QPoint(65, 49), Qt::LeftButton);
    QCOMPARE(g.w.cell(0, 0), 1);
    QCOMPARE(g.w.cell(0, 1), 0);
    moveTo(&g.w, QPoint(64, 45), Qt::LeftButton);
    QCOMPARE(g.w.cell(0, 1), 0);
    release(&g.w, QPoint(64, 45), Qt::LeftButton);
    QCOMPARE(g.w.cell(0, 1), 1);
    QCOMPARE(setCells(g.w), 2);
}

void TestPlanRecordWgt::releaseOnTheLastColumnChangesNothing()
{
    Grid g;
    int paints = 0;
    // Counts paint events and returns false, so the widget still gets each of them. It needs no
    // Q_OBJECT, as it only overrides a virtual function.
    struct Counter : QObject {
        int *n;
        explicit Counter(int *c) : n(c) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++*n;
            return false;
        }
    } counter(&paints);
    g.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.w));
    g.w.installEventFilter(&counter);
    // In a widget 1010 wide, x 1009 is the last pixel column. By the arithmetic it lies in slot
    // 95, but a release there is not taken.
    const QPoint lastColumn(1009, 80);
    press(&g.w, lastColumn, Qt::LeftButton);
    release(&g.w, lastColumn, Qt::LeftButton);
    // A repaint is queued and arrives through the event loop, hence the wait. The mouse action
    // still repaints although no cell changes.
    QTRY_VERIFY_WITH_TIMEOUT(paints > 0, 5000);
    QCOMPARE(setCells(g.w), 0);
    // The same cell, one pixel inside, is taken.
    press(&g.w, QPoint(1008, 80), Qt::LeftButton);
    release(&g.w, QPoint(1008, 80), Qt::LeftButton);
    QCOMPARE(g.w.cell(4, 95), 1);
}

void TestPlanRecordWgt::dragValueLastsToTheNextDrag()
{
    Grid g;
    g.w.setAllCells(1);
    press(&g.w, QPoint(55, 45), Qt::RightButton);
    release(&g.w, QPoint(55, 45), Qt::RightButton);
    QCOMPARE(g.w.cell(0, 0), 0);
    // A middle-button drag keeps clearing.
    press(&g.w, QPoint(65, 45), Qt::MiddleButton);
    release(&g.w, QPoint(65, 45), Qt::MiddleButton);
    QCOMPARE(g.w.cell(0, 1), 0);
    QCOMPARE(setCells(g.w), 7 * 96 - 2);
}

void TestPlanRecordWgt::narrowWidgetHasNoCells()
{
    // 145 - 50 = 95 pixels for 96 slots is less than one each, so the whole-number cell width is
    // 0. Painting and mouse handling both have to cope with that instead of dividing by it.
    Grid g(145, 110);
    g.w.setAllCells(1);
    const QImage picture = g.w.grab().toImage();
    for (int y = 45; y < 105; y += 5)
        for (int x = 52; x < 140; x += 3)
            QVERIFY2(picture.pixelColor(x, y) != QColor(Qt::green), "a cell was painted");
    // Emptied first, so that any cell the drag set would be counted.
    g.w.setAllCells(0);
    press(&g.w, QPoint(100, 60), Qt::LeftButton);
    moveTo(&g.w, QPoint(140, 100), Qt::LeftButton);
    release(&g.w, QPoint(140, 100), Qt::LeftButton);
    QCOMPARE(setCells(g.w), 0);
}

void TestPlanRecordWgt::cornerBitsShowInCornerCells()
{
    Grid g;
    g.w.weekMask[0] = 1u;
    // Word 20 is 3 * 6 + 2, Saturday's third, and its bit 31 is slot 64 + 31 = 95.
    g.w.weekMask[20] = 1u << 31;
    g.w.updateCellsFromPlan();
    QCOMPARE(setCells(g.w), 2);
    QCOMPARE(g.w.cell(0, 0), 1);
    QCOMPARE(g.w.cell(6, 95), 1);
    const QImage picture = g.w.grab().toImage();
    // Sampled four pixels in from the cell's corner, clear of its edges: 50 + 95 * 10 + 4 = 1004
    // for the last slot.
    QCOMPARE(picture.pixelColor(54, 44), QColor(Qt::green));    // Sunday 00:00
    QCOMPARE(picture.pixelColor(1004, 104), QColor(Qt::green)); // Saturday 23:45
    QCOMPARE(picture.pixelColor(64, 44), QColor(Qt::gray));     // Sunday 00:15
}

void TestPlanRecordWgt::setAllCellsLeavesMasksUntilUpdate()
{
    Grid g;
    g.w.setAllCells(1);
    for (std::uint32_t word : g.w.weekMask)
        QCOMPARE(word, 0u);
    g.w.updatePlanFromCells();
    for (std::uint32_t word : g.w.weekMask)
        QCOMPARE(word, 0xFFFFFFFFu);
}

void TestPlanRecordWgt::outOfRangeBits()
{
    PlanRecordWgt g;
    g.setBit(7, 0, 1);
    // Without a range check this would land in word 96 / 32 = 3, bit 0, and switch on Monday
    // 00:00. Day 7 would reach word 21, past the end, and day -1 a word before the start.
    g.setBit(0, 96, 1);
    g.setBit(-1, 0, 1);
    for (std::uint32_t word : g.weekMask)
        QCOMPARE(word, 0u);
    g.weekMask[20] = 0xFFFFFFFFu;
    QCOMPARE(g.getBit(6, 95), 1);
    QCOMPARE(g.getBit(7, 0), 0);
}

void TestPlanRecordWgt::outOfRangeReadsAreClear_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("slot");
    QTest::newRow("slot past the day") << 0 << 96;
    // Word 3 * 6 + 3 = 21 lies outside the array, whereas slot 96 of day 0 falls on Monday's first
    // word. Both kinds need the check on the slot, not just on the final index.
    QTest::newRow("slot past the week") << 6 << 96;
    QTest::newRow("negative slot") << 0 << -1;
    QTest::newRow("far slot") << 3 << 1000;
    QTest::newRow("day past the week") << 7 << 0;
    QTest::newRow("negative day") << -1 << 95;
}

void TestPlanRecordWgt::outOfRangeReadsAreClear()
{
    QFETCH(int, day);
    QFETCH(int, slot);
    // Every bit of the week set: an unchecked read would find one.
    PlanRecordWgt g;
    for (std::uint32_t &word : g.weekMask)
        word = 0xFFFFFFFFu;
    QCOMPARE(g.getBit(day, slot), 0);
    // Valid reads at both ends of the week guard against a getBit that simply answers 0 every
    // time.
    QCOMPARE(g.getBit(0, 0), 1);
    QCOMPARE(g.getBit(6, 95), 1);
}

void TestPlanRecordWgt::screenshot()
{
    Grid g;
    // Slots 32 to 71 are 08:00 to 18:00, on days 1 to 5, Monday to Friday. The two corner bits are
    // added to show where the week begins and ends.
    for (int s = 32; s < 72; ++s)
        for (int d = 1; d < 6; ++d)
            g.w.setBit(d, s, 1);
    g.w.setBit(0, 0, 1);
    g.w.setBit(6, 95, 1);
    // The picture is painted from the cells, so without this step the bits set above would not
    // appear in it.
    g.w.updateCellsFromPlan();
    QVERIFY(g.w.grab().save(screenshotPath(QStringLiteral("plan_record_grid.png"))));
}

VELDANOR_QTEST_MAIN(TestPlanRecordWgt, "plangrid")
#include "tst_planrecordwgt.moc"
