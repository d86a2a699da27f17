// The motion area editor: placing labels from stored rectangles and reporting
// them back, the grips and their cursors, the clamp on release, zero sizes,
// and what it paints.
#include "Screenshot.h"
#include "TestHome.h"

#include "config/alarm/TQ_AlarmLabel.h"
#include "config/alarm/TQ_AlarmMontionWndDraw.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(QRect)

namespace {

// Delivers the event straight to the widget, before returning and without a visible window. The
// button is the one that caused the event and the held ones are the state after it: a drag move
// has no cause but a held left button, and a release has a cause but nothing held.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Reads the newest signal: argument 0 is the label's index, argument 1 its rectangle. Without a
// signal it returns a null rectangle and leaves the index alone, so callers start it at a value no
// label has.
QRect lastReport(const QSignalSpy &spy, int *index = nullptr)
{
    if (spy.isEmpty())
        return QRect();
    if (index)
        *index = spy.last().at(0).toInt();
    return spy.last().at(1).value<QRect>();
}

} // namespace

// The tests build their own editors and share no state. Most call the editor's slots directly or
// send mouse events to a label, then compare the label's geometry with the rectangle in the last
// signal.
class TestAlarmEditor : public QObject {
    Q_OBJECT

    // An editor of the given size, not shown, so nothing lays it out again.
    static std::unique_ptr<TQ_AlarmMontionWndDraw> editor(int ew, int eh, int vw, int vh)
    {
        auto e = std::make_unique<TQ_AlarmMontionWndDraw>();
        e->resize(ew, eh);
        e->setVideoSize(vw, vh);
        return e;
    }

private slots:
    void initTestCase() { qRegisterMetaType<QRect>(); }

    // The two corners are scaled, not the width and height. In the first row x goes 160 * 1280 /
    // 640 = 320 and the right edge 259 * 2 = 518, which makes the placed label 199 wide and not
    // 200. Reporting halves the same corners and gets 160 and 259 back.
    void placesAndReportsAcrossVideoAndEditorSizes_data()
    {
        QTest::addColumn<QSize>("video");
        QTest::addColumn<QSize>("edit");
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("placed");
        QTest::addColumn<QRect>("reported");
        // Placing multiplies by the video size and divides by the editor's;
        // reporting the other way round, each truncating.
        QTest::newRow("720p in 640x360") << QSize(1280, 720) << QSize(640, 360) << QRect(160, 40, 100, 50)
                                         << QRect(QPoint(320, 80), QPoint(518, 178))
                                         << QRect(QPoint(160, 40), QPoint(259, 89));
        // Truncation loses a pixel here: 5 * 320 / 640 is placed at 2 and reported as 4, and the
        // bottom edge 19 goes to 9 and comes back as 18.
        QTest::newRow("video smaller than editor")
            << QSize(320, 240) << QSize(640, 480) << QRect(QPoint(5, 10), QPoint(14, 19))
            << QRect(QPoint(2, 5), QPoint(7, 9)) << QRect(QPoint(4, 10), QPoint(14, 18));
        QTest::newRow("same sizes") << QSize(640, 480) << QSize(640, 480) << QRect(10, 20, 30, 40)
                                    << QRect(10, 20, 30, 40) << QRect(10, 20, 30, 40);
    }

    void placesAndReportsAcrossVideoAndEditorSizes()
    {
        QFETCH(QSize, video);
        QFETCH(QSize, edit);
        QFETCH(QRect, stored);
        QFETCH(QRect, placed);
        QFETCH(QRect, reported);
        auto e = editor(edit.width(), edit.height(), video.width(), video.height());
        QSignalSpy spy(e.get(), &TQ_AlarmMontionWndDraw::sig_wndRectChanged);
        e->resizeWnd(2, stored);
        QCOMPARE(e->label(2)->geometry(), placed);
        // A click without movement reports the label as placed.
        e->slot_wndreleased(2, e->label(2));
        QCOMPARE(spy.count(), 1);
        // No label has index -1, so the later comparison fails if no report filled it in.
        int index = -1;
        QCOMPARE(lastReport(spy, &index), reported);
        QCOMPARE(index, 2);
    }

    // The codes add up from one value per side: top 1, bottom 16, right 256, left 4096. A corner
    // is the sum of its two sides, such as 4096 + 1 = 4097 for the top left, and the inside is all
    // four, 4369, because a move shifts all sides together. In a 100 x 60 label the corner grips
    // take 0 to 5 from the left or top and 95 to 99 or 55 to 59 at the far ends.
    void hitCodesAndCursorsAtEachGrip_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("cursor");
        // A 100 x 60 label: corners 6 deep from the top or left, 5 from the
        // bottom or right; edges 4 and 3.
        const struct {
            const char *name;
            QPoint pos;
            int code;
            Qt::CursorShape cursor;
        } rows[] = {
            {"top-left", {0, 0}, 4097, Qt::SizeFDiagCursor},
            {"top-left inner", {5, 5}, 4097, Qt::SizeFDiagCursor},
            {"top-right", {99, 0}, 257, Qt::SizeBDiagCursor},
            {"top-right inner", {95, 5}, 257, Qt::SizeBDiagCursor},
            {"bottom-left", {0, 59}, 4112, Qt::SizeBDiagCursor},
            {"bottom-left inner", {5, 55}, 4112, Qt::SizeBDiagCursor},
            {"bottom-right", {99, 59}, 272, Qt::SizeFDiagCursor},
            {"bottom-right inner", {95, 55}, 272, Qt::SizeFDiagCursor},
            {"top", {50, 0}, 1, Qt::SizeVerCursor},
            {"top inner", {50, 3}, 1, Qt::SizeVerCursor},
            {"bottom", {50, 59}, 16, Qt::SizeVerCursor},
            {"bottom inner", {50, 57}, 16, Qt::SizeVerCursor},
            {"left", {0, 30}, 4096, Qt::SizeHorCursor},
            {"left inner", {3, 30}, 4096, Qt::SizeHorCursor},
            {"right", {99, 30}, 256, Qt::SizeHorCursor},
            {"right inner", {97, 30}, 256, Qt::SizeHorCursor},
            {"inside", {50, 30}, 4369, Qt::ArrowCursor},
            {"below the top grip", {50, 4}, 4369, Qt::ArrowCursor},
            {"above the bottom grip", {50, 56}, 4369, Qt::ArrowCursor},
            {"beside the right grip", {96, 30}, 4369, Qt::ArrowCursor},
            {"beside the corner", {6, 5}, 4369, Qt::ArrowCursor},
            {"beside the bottom corner", {94, 54}, 4369, Qt::ArrowCursor},
        };
        for (const auto &r : rows)
            QTest::newRow(r.name) << r.pos << r.code << static_cast<int>(r.cursor);
    }

    void hitCodesAndCursorsAtEachGrip()
    {
        QFETCH(QPoint, pos);
        QFETCH(int, code);
        QFETCH(int, cursor);
        auto e = editor(640, 480, 640, 480);
        TQ_AlarmLabel *label = e->label(0);
        // The label's place in the editor does not matter to the rows, since the event positions
        // count from the label's own corner.
        label->setGeometry(10, 10, 100, 60);
        // Hovering with no button held follows the grips.
        sendMouse(label, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
        QCOMPARE(label->hitCode(), code);
        QCOMPARE(static_cast<int>(label->cursor().shape()), cursor);
        // A code that belongs to no grip falls back to the arrow.
        QCOMPARE(static_cast<int>(TQ_AlarmLabel::cursorFor(12345)), static_cast<int>(Qt::ArrowCursor));
    }

    // In a 640 x 480 editor the allowed corners run from 0 to 639 and 0 to 479. The first corner
    // found outside snaps to the editor's own corner on both axes: a label dragged to (-20, 100)
    // starts at (0, 0) afterwards, so its top moves too although 100 was in range. The opposite
    // corner stays put, so the label is stretched and not shifted.
    void aReleasedLabelIsPulledBackOneCornerAtATime_data()
    {
        QTest::addColumn<QRect>("dragged");
        QTest::addColumn<QRect>("released");
        // Corners in the order top-left, bottom-left, top-right, bottom-right.
        QTest::newRow("out through the left")
            << QRect(QPoint(-20, 100), QPoint(79, 199)) << QRect(QPoint(0, 0), QPoint(79, 199));
        QTest::newRow("out through the bottom")
            << QRect(QPoint(10, 400), QPoint(109, 499)) << QRect(QPoint(0, 400), QPoint(109, 479));
        QTest::newRow("out through the right")
            << QRect(QPoint(600, 100), QPoint(699, 199)) << QRect(QPoint(600, 0), QPoint(639, 199));
        // The bottom-left corner is tested before the bottom-right one.
        QTest::newRow("out at the bottom right")
            << QRect(QPoint(600, 400), QPoint(699, 499)) << QRect(QPoint(0, 400), QPoint(699, 479));
        QTest::newRow("inside, edges included")
            << QRect(QPoint(0, 0), QPoint(639, 479)) << QRect(QPoint(0, 0), QPoint(639, 479));
        // Only the top-left corner is corrected. The right edge stays at 700, outside, until
        // another release.
        QTest::newRow("out at two corners: one per release")
            << QRect(QPoint(-10, -10), QPoint(700, 100)) << QRect(QPoint(0, 0), QPoint(700, 100));
    }

    void aReleasedLabelIsPulledBackOneCornerAtATime()
    {
        QFETCH(QRect, dragged);
        QFETCH(QRect, released);
        auto e = editor(640, 480, 640, 480);
        QSignalSpy spy(e.get(), &TQ_AlarmMontionWndDraw::sig_wndRectChanged);
        e->label(1)->setGeometry(dragged);
        e->slot_wndreleased(1, e->label(1));
        QCOMPARE(e->label(1)->geometry(), released);
        // Video and editor have the same size, so the report equals the clamped geometry without
        // any scaling.
        QCOMPARE(lastReport(spy), released);
    }

    void zeroSizesPlaceAndReportNothing()
    {
        // The stored rectangle shares no edge with this one, so an axis that was placed by mistake
        // shows in the comparison.
        const QRect before(QPoint(7, 8), QPoint(27, 38));
        const QRect stored(QPoint(100, 60), QPoint(199, 119));
        {
            // An editor without a size places nothing.
            auto e = editor(0, 0, 640, 480);
            e->label(0)->setGeometry(before);
            e->resizeWnd(0, stored);
            QCOMPARE(e->label(0)->geometry(), before);
            // One missing side is enough: with a width but no height, not even the horizontal axis
            // is placed.
            auto tall = editor(640, 0, 640, 480);
            tall->label(0)->setGeometry(before);
            tall->resizeWnd(0, stored);
            QCOMPARE(tall->label(0)->geometry(), before);
        }
        {
            // No video size: nothing placed, and a release clamps but reports nothing.
            auto e = editor(640, 480, 0, 0);
            QSignalSpy spy(e.get(), &TQ_AlarmMontionWndDraw::sig_wndRectChanged);
            e->label(0)->setGeometry(before);
            e->resizeWnd(0, stored);
            QCOMPARE(e->label(0)->geometry(), before);
            e->label(0)->setGeometry(QRect(QPoint(-20, 100), QPoint(79, 199)));
            e->slot_wndreleased(0, e->label(0));
            // The clamp needs only the editor's size, so it works without a video size. The report
            // has to divide by the video size and is left out.
            QCOMPARE(e->label(0)->geometry(), QRect(QPoint(0, 0), QPoint(79, 199)));
            QVERIFY(spy.isEmpty());
        }
        {
            // A video without a width places only the vertical axis.
            auto e = editor(640, 480, 0, 480);
            QSignalSpy spy(e.get(), &TQ_AlarmMontionWndDraw::sig_wndRectChanged);
            e->label(0)->setGeometry(before);
            e->resizeWnd(0, stored);
            // Left and right keep 7 and 27, while top and bottom take the stored 60 and 119. One
            // axis is not enough for a report, so the release below stays silent.
            QCOMPARE(e->label(0)->geometry(), QRect(QPoint(7, 60), QPoint(27, 119)));
            e->slot_wndreleased(0, e->label(0));
            QVERIFY(spy.isEmpty());
        }
    }

    void placingWithAnIndexOutsideTheAreasChangesNothing()
    {
        auto e = editor(640, 480, 640, 480);
        QList<QRect> before;
        // Four labels exist, with indexes 0 to 3. They get different places, so a wrong index that
        // hits one of them is noticed. The indexes tried below are the nearest ones beyond both
        // ends.
        for (int i = 0; i < 4; ++i) {
            e->label(i)->setGeometry(10 * i, 10, 20, 20);
            before << e->label(i)->geometry();
        }
        for (int index : {4, -1}) {
            e->resizeWnd(index, QRect(100, 100, 50, 50));
            e->showWnd(index, false);
        }
        QVERIFY(e->label(4) == nullptr);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(e->label(i)->geometry(), before.at(i));
    }

    // The video is twice the editor's size, so reported values are half of the label's geometry.
    // The three drags cover a move, a side that may cross its opposite, and a corner that may not.
    void dragsMoveAndResizeThenTheReleaseReports()
    {
        auto e = editor(640, 480, 1280, 960);
        TQ_AlarmLabel *label = e->label(0);
        label->setGeometry(100, 100, 100, 60);
        QSignalSpy spy(e.get(), &TQ_AlarmMontionWndDraw::sig_wndRectChanged);

        // Move by the inside.
        sendMouse(label, QEvent::MouseButtonPress, {50, 30}, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(label->isSelected());
        sendMouse(label, QEvent::MouseMove, {80, 50}, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(label->geometry(), QRect(130, 120, 100, 60));
        sendMouse(label, QEvent::MouseButtonRelease, {80, 50}, Qt::LeftButton, Qt::NoButton);
        // The moved label spans 130 to 229 and 120 to 179. Halved and truncated that is 65 to 114
        // and 60 to 89.
        QCOMPARE(lastReport(spy), QRect(QPoint(65, 60), QPoint(114, 89)));

        // The right edge pulled past the left edge turns the label over.
        label->setGeometry(100, 100, 100, 60);
        sendMouse(label, QEvent::MouseButtonPress, {99, 30}, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(label->hitCode(), static_cast<int>(TQ_AlarmLabel::HitRight));
        // Local x is 99 - 150 = -51, which is 49 in the editor. That lies left of the fixed left
        // edge at 100, so the two edges change places and the width stays positive.
        sendMouse(label, QEvent::MouseMove, {99 - 150, 30}, Qt::NoButton, Qt::LeftButton);
        QVERIFY(label->width() >= 0);
        QCOMPARE(label->geometry(), QRect(QPoint(49, 100), QPoint(100, 159)));
        sendMouse(label, QEvent::MouseButtonRelease, {0, 30}, Qt::LeftButton, Qt::NoButton);

        // The top-left corner pulled past the bottom-right stops at a width of one.
        label->setGeometry(100, 100, 100, 60);
        sendMouse(label, QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton);
        sendMouse(label, QEvent::MouseMove, {300, 200}, Qt::NoButton, Qt::LeftButton);
        // The pointer asks for (400, 300), but the corner stops at the fixed one, (199, 159).
        // Unlike the side above, a corner does not turn the label over.
        QCOMPARE(label->geometry(), QRect(QPoint(199, 159), QPoint(199, 159)));
        sendMouse(label, QEvent::MouseButtonRelease, {0, 0}, Qt::LeftButton, Qt::NoButton);
    }

    void theRightButtonClampsAndReportsButDoesNotSelect()
    {
        auto e = editor(640, 480, 640, 480);
        TQ_AlarmLabel *first = e->label(0);
        TQ_AlarmLabel *second = e->label(1);
        // A click with the left button selects the second label first, so the test can see that
        // the right button takes this selection from nobody.
        sendMouse(second, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
        sendMouse(second, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
        QVERIFY(second->isSelected());
        first->setGeometry(QRect(QPoint(600, 100), QPoint(699, 199)));
        QSignalSpy spy(e.get(), &TQ_AlarmMontionWndDraw::sig_wndRectChanged);
        sendMouse(first, QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton);
        QVERIFY(!first->isSelected());
        QVERIFY(second->isSelected());
        sendMouse(first, QEvent::MouseButtonRelease, {10, 10}, Qt::RightButton, Qt::NoButton);
        // The top-right corner was out at 699, so it snaps to (639, 0), just as after a left drag.
        QCOMPARE(first->geometry(), QRect(QPoint(600, 0), QPoint(639, 199)));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().at(0).toInt(), 0);
        // Pressing a label selects it alone.
        sendMouse(first, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(first->isSelected());
        QVERIFY(!second->isSelected());
    }

    void paintsTheFrameAndThePictureScaledToFitAndCentred()
    {
        const QColor frame(120, 152, 181);
        auto e = editor(400, 400, 640, 480);
        // The labels would cover some of the probed pixels, so they are hidden until the last
        // part.
        for (int i = 0; i < 4; ++i)
            e->showWnd(i, false);
        // Without a picture only the frame is drawn.
        QImage shot = e->grab().toImage();
        QCOMPARE(shot.pixelColor(1, 200), frame);
        QCOMPARE(shot.pixelColor(200, 1), frame);
        QVERIFY(shot.pixelColor(200, 200) != frame);

        // A wide picture fills the width and sits in the middle.
        QImage wide(200, 100, QImage::Format_RGB32);
        wide.fill(Qt::red);
        e->slot_updateImage(wide);
        shot = e->grab().toImage();
        QCOMPARE(shot.pixelColor(200, 101), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(200, 298), QColor(Qt::red));
        QVERIFY(shot.pixelColor(200, 98) != QColor(Qt::red));
        QVERIFY(shot.pixelColor(200, 302) != QColor(Qt::red));
        QCOMPARE(shot.pixelColor(1, 50), frame);

        // A tall one fills the height.
        QImage tall(50, 100, QImage::Format_RGB32);
        tall.fill(Qt::blue);
        e->slot_updateImage(tall);
        shot = e->grab().toImage();
        QCOMPARE(shot.pixelColor(101, 200), QColor(Qt::blue));
        QCOMPARE(shot.pixelColor(298, 200), QColor(Qt::blue));
        QVERIFY(shot.pixelColor(98, 200) != QColor(Qt::blue));
        // The picture covers the frame where it reaches the edge.
        QCOMPARE(shot.pixelColor(200, 1), QColor(Qt::blue));

        // The labels paint over it, red until selected, then green.
        e->showWnd(0, true);
        e->label(0)->setGeometry(20, 20, 60, 40);
        shot = e->grab().toImage();
        // One pixel in from the label's left side at 20, halfway down, so the probe meets the
        // label's border and not its interior.
        QCOMPARE(shot.pixelColor(21, 40), QColor(Qt::red));
        e->slot_wndClicked(0, e->label(0));
        shot = e->grab().toImage();
        QCOMPARE(shot.pixelColor(21, 40), QColor(Qt::green));
        saveScreenshot(e.get(), QStringLiteral("alarm_editor_frames"));
    }
};

VELDANOR_QTEST_MAIN(TestAlarmEditor, "alarmeditor")
#include "tst_alarmeditor.moc"
