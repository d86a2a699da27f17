// The movable frameless window base on a real frameless window: which region
// a position falls in and its cursor, drags that move and resize, and the
// double-click that toggles the maximised geometry.
#include "ui/framework/WindowBase.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QtTest>

namespace {

// Every test starts from this geometry, set by init(). It leaves 100 pixels of width and 20 of
// height above the minimum size, so a drag can run into the limit.
const QRect kStart(300, 200, 200, 100);

// Delivers the event directly and synchronously, so the result can be checked on the next line and
// the real pointer plays no part. The global position is worked out from where the widget is now.
void send(QWidget *w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// A move to a global position, given relative to the press geometry's
// top-left, so the numbers do not depend on where the window is now.
void moveTo(WindowBase *w, QPoint pressLocal, QPoint delta, Qt::MouseButtons buttons)
{
    // Example: press (2, 2) with delta (-10, -20) gives the global point (292, 182), whether or
    // not an earlier step has already moved the window.
    const QPoint global = kStart.topLeft() + pressLocal + delta;
    QMouseEvent event(QEvent::MouseMove, w->mapFromGlobal(global), global, Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

class WindowBaseTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init() and cleanup() around each test function and each data row, so no test
    // sees a geometry or cursor left by another.
    void init();
    void cleanup();
    void hitTestAtZoneBorders_data();
    void hitTestAtZoneBorders();
    void hitTestWithoutMouseTracking();
    void drags_data();
    void drags();
    void moveWithoutLeftButtonOnlyUpdatesCursor();
    void moveAfterReleaseOnlyUpdatesCursor();
    void doubleClickNearTopToggles_data();
    void doubleClickNearTopToggles();
    void maximisingTwiceRestores();
    void maximisedWindowIgnoresMoves();

private:
    // Owned by the fixture: created in init() and deleted in cleanup().
    WindowBase *w = nullptr;
};

void WindowBaseTest::init()
{
    w = new WindowBase(nullptr, Qt::FramelessWindowHint);
    // This minimum is what the two drags past the limit in drags_data() run into.
    w->setMinimumSize(100, 80);
    w->setGeometry(kStart);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The window system may apply the geometry late, so this retries; the drags compute from
    // kStart and would be off if the window were elsewhere.
    QTRY_COMPARE(w->geometry(), kStart);
}

void WindowBaseTest::cleanup()
{
    // Runs after a failed test as well, so the window does not stay open.
    delete w;
    w = nullptr;
}

// Most rows come in pairs one pixel apart on either side of a border. For example (5, 5) is still
// the corner, while (6, 5) is already Inside, because the top edge ends at y 3.
void WindowBaseTest::hitTestAtZoneBorders_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("region");
    QTest::addColumn<int>("cursor");
    // The window is 200 x 100: corners reach 5 pixels from each side (so 6
    // deep at the left and top), edges 3.
    const struct {
        const char *name;
        QPoint pos;
        int region;
        Qt::CursorShape cursor;
    } rows[] = {
        {"top-left origin", {0, 0}, WindowBase::TopLeft, Qt::SizeFDiagCursor},
        {"top-left inner corner", {5, 5}, WindowBase::TopLeft, Qt::SizeFDiagCursor},
        {"right of top-left", {6, 5}, WindowBase::Inside, Qt::ArrowCursor},
        {"below top-left", {5, 6}, WindowBase::Inside, Qt::ArrowCursor},
        {"top edge last row", {6, 3}, WindowBase::Top, Qt::SizeVerCursor},
        {"below top edge", {100, 4}, WindowBase::Inside, Qt::ArrowCursor},
        {"top-right inner corner", {195, 5}, WindowBase::TopRight, Qt::SizeBDiagCursor},
        {"top-right far corner", {199, 0}, WindowBase::TopRight, Qt::SizeBDiagCursor},
        {"left of top-right", {194, 5}, WindowBase::Inside, Qt::ArrowCursor},
        {"bottom-left inner corner", {5, 95}, WindowBase::BottomLeft, Qt::SizeBDiagCursor},
        {"above bottom-left", {5, 94}, WindowBase::Inside, Qt::ArrowCursor},
        {"bottom-right inner corner", {195, 95}, WindowBase::BottomRight, Qt::SizeFDiagCursor},
        {"bottom-right far corner", {199, 99}, WindowBase::BottomRight, Qt::SizeFDiagCursor},
        {"above bottom-right", {195, 94}, WindowBase::Inside, Qt::ArrowCursor},
        {"bottom edge first row", {100, 97}, WindowBase::Bottom, Qt::SizeVerCursor},
        {"above bottom edge", {100, 96}, WindowBase::Inside, Qt::ArrowCursor},
        {"left edge last column", {3, 50}, WindowBase::Left, Qt::SizeHorCursor},
        {"right of left edge", {4, 50}, WindowBase::Inside, Qt::ArrowCursor},
        {"right edge first column", {197, 50}, WindowBase::Right, Qt::SizeHorCursor},
        {"left of right edge", {196, 50}, WindowBase::Inside, Qt::ArrowCursor},
        {"middle", {100, 50}, WindowBase::Inside, Qt::ArrowCursor},
    };
    // The cursor is stored as a plain int, since QCOMPARE needs the same type on both sides.
    for (const auto &r : rows)
        QTest::newRow(r.name) << r.pos << r.region << int(r.cursor);
}

void WindowBaseTest::hitTestAtZoneBorders()
{
    QFETCH(QPoint, pos);
    QFETCH(int, region);
    QFETCH(int, cursor);
    QCOMPARE(w->hitTest(pos), region);
    // Hovering there shows the region's cursor; start from a different one.
    w->setCursor(Qt::WaitCursor);
    // No button is held, so this is a hover and not a drag.
    send(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
    QCOMPARE(int(w->cursor().shape()), cursor);
}

void WindowBaseTest::hitTestWithoutMouseTracking()
{
    // The window has tracking on by default, as the other tests get regions without asking for it.
    // With it off, even the corners answer Inside.
    w->setMouseTracking(false);
    QCOMPARE(w->hitTest(QPoint(0, 0)), int(WindowBase::Inside));
    QCOMPARE(w->hitTest(QPoint(199, 99)), int(WindowBase::Inside));
}

void WindowBaseTest::drags_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("geometry");
    // kStart spans x 300..499 and y 200..299; the minimum is 100 x 80.
    QTest::newRow("top-left corner grows up and left")
        << QPoint(2, 2) << QPoint(-10, -20) << QRect(QPoint(290, 180), QPoint(499, 299));
    // The size stays the same and both corners shift by the full delta.
    QTest::newRow("inside moves the window") << QPoint(100, 50) << QPoint(30, 15) << kStart.translated(30, 15);
    QTest::newRow("bottom-right corner grows down and right")
        << QPoint(198, 98) << QPoint(7, 9) << QRect(QPoint(300, 200), QPoint(506, 308));
    // The right side moves from 499 to 499 + 25 = 524, and the 40 pixels down are ignored.
    QTest::newRow("right edge changes the width only")
        << QPoint(198, 50) << QPoint(25, 40) << QRect(QPoint(300, 200), QPoint(524, 299));
    // The full delta would put the left side at 450. It stops at 499 - 100 = 399 instead, and the
    // right side must not be pushed along.
    QTest::newRow("left edge past the minimum keeps the right edge")
        << QPoint(1, 50) << QPoint(150, 0) << QRect(QPoint(399, 200), QPoint(499, 299));
    // The same limit vertically: the top would reach 290 but stops at 299 - 80 = 219.
    QTest::newRow("top edge past the minimum keeps the bottom edge")
        << QPoint(100, 1) << QPoint(0, 90) << QRect(QPoint(300, 219), QPoint(499, 299));
}

void WindowBaseTest::drags()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, delta);
    QFETCH(QRect, geometry);
    send(w, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    // A stop halfway checks that each move counts from the press point. If the steps added up, the
    // 30 pixel move would end at 45.
    moveTo(w, press, delta / 2, Qt::LeftButton);
    moveTo(w, press, delta, Qt::LeftButton);
    QCOMPARE(w->geometry(), geometry);
}

void WindowBaseTest::moveWithoutLeftButtonOnlyUpdatesCursor()
{
    const QPoint press(100, 50);
    send(w, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    // With a second button held as well, the move no longer counts as a left drag.
    moveTo(w, press, QPoint(20, 20), Qt::LeftButton | Qt::RightButton);
    QCOMPARE(w->geometry(), kStart);
    // The press point is gone: a later left move does not drag either.
    moveTo(w, press, QPoint(40, 40), Qt::LeftButton);
    QCOMPARE(w->geometry(), kStart);

    // A new press, this time on the right edge, so the drag state is set again before the next
    // move.
    send(w, QEvent::MouseButtonPress, QPoint(198, 50), Qt::LeftButton, Qt::LeftButton);
    w->setCursor(Qt::WaitCursor);
    // The pointer stays on the right edge, so the move must replace the wait cursor with that
    // region's cursor.
    moveTo(w, QPoint(198, 50), QPoint(0, 0), Qt::RightButton);
    QCOMPARE(w->geometry(), kStart);
    QCOMPARE(w->cursor().shape(), Qt::SizeHorCursor);
}

void WindowBaseTest::moveAfterReleaseOnlyUpdatesCursor()
{
    const QPoint press(2, 50);
    send(w, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    // The button state of a release no longer includes the released button, hence NoButton as the
    // last argument.
    send(w, QEvent::MouseButtonRelease, press, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(w->cursor().shape(), Qt::SizeHorCursor);
    // Left is reported as held, but the release ended the drag. If the press point were still
    // kept, the left side would move out to 270.
    moveTo(w, press, QPoint(-30, 0), Qt::LeftButton);
    QCOMPARE(w->geometry(), kStart);
}

void WindowBaseTest::doubleClickNearTopToggles_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("y 0") << 0 << true;
    // The last row that toggles: the strip covers y 0 to 49, and 50 is already outside.
    QTest::newRow("y 49") << 49 << true;
    QTest::newRow("y 50") << 50 << false;
    QTest::newRow("y 90") << 90 << false;
}

void WindowBaseTest::doubleClickNearTopToggles()
{
    QFETCH(int, y);
    QFETCH(bool, toggles);
    send(w, QEvent::MouseButtonDblClick, QPoint(100, y), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(w->isMaximizedGeometry(), toggles);
    // The available geometry leaves out areas such as a taskbar, so it can be smaller than the
    // screen.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(w->geometry(), toggles ? available : kStart);
}

void WindowBaseTest::maximisingTwiceRestores()
{
    w->OnMaximizedWindow();
    QCOMPARE(w->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    // The same call works as a toggle, and the second one must bring back the geometry from before
    // the first.
    w->OnMaximizedWindow();
    QVERIFY(!w->isMaximizedGeometry());
    QCOMPARE(w->geometry(), kStart);
}

void WindowBaseTest::maximisedWindowIgnoresMoves()
{
    w->OnMaximizedWindow();
    const QRect maximised = w->geometry();
    w->setCursor(Qt::WaitCursor);
    // In a normal window this point is the top-left corner and would show a diagonal cursor.
    send(w, QEvent::MouseMove, QPoint(0, 0), Qt::NoButton, Qt::NoButton);
    QCOMPARE(w->cursor().shape(), Qt::WaitCursor);
    send(w, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    // Built by hand because moveTo() counts from kStart, which is not where the maximised window
    // is.
    const QPoint global = w->mapToGlobal(QPoint(150, 150));
    QMouseEvent move(QEvent::MouseMove, QPoint(150, 150), global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QCOMPARE(w->geometry(), maximised);
}

// Real widgets need a full application object, unlike the models' test.
QTEST_MAIN(WindowBaseTest)
#include "tst_windowbase.moc"
