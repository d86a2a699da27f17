// The icon-font helper, the on/off switch and the picture-crop label: what
// they show, and how the crop frame follows the mouse and the wheel and what
// it cuts.
#include "Screenshot.h"
#include "TestHome.h"
#include "ui/framework/IconHelper.h"
#include "ui/framework/TQ_ImageCutLabel.h"
#include "ui/framework/TQ_PasswordButton.h"
#include "ui/framework/TQ_SwitchButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Red grows with x and green with y, so a pixel tells where it came from.
QPixmap gradient(int w, int h)
{
    // Each channel runs from 0 to 255 across the picture, whatever its size; origin() reverses
    // this. With a width of 1600, column 200 gets red 200 * 255 / 1599 = 31. The qMax keeps a
    // picture one pixel wide or high from dividing by zero.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / qMax(1, w - 1), y * 255 / qMax(1, h - 1), 128));
    return QPixmap::fromImage(image);
}

// Sends the event straight to the widget, and it has been handled when the call returns, so a test
// can check the result on the next line. Button is the one that changed and buttons are those held
// afterwards: a drag's move passes NoButton and LeftButton, a release passes the button and none
// held.
void mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Turns the wheel at the widget's centre. The delta is in eighths of a degree, where 120 is one
// notch of an ordinary mouse; positive turns away from the user.
void wheel(QWidget *w, int delta)
{
    const QPoint pos(w->width() / 2, w->height() / 2);
    QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

// Where the cut came from in the source picture; -1 for a transparent pixel.
QPoint origin(const QImage &cut, int x, int y, QSize source)
{
    // Reverses gradient(), but only to within one colour step, since 8 bits cannot number 1600
    // columns. Column 200 was stored as red 31 and comes back as 31 * 1599 / 255 = 194, so tests
    // compare with a tolerance.
    const QRgb p = cut.pixel(x, y);
    if (qAlpha(p) == 0)
        return QPoint(-1, -1);
    return QPoint(qRed(p) * (source.width() - 1) / 255, qGreen(p) * (source.height() - 1) / 255);
}

// A 400 x 300 crop label showing a gradient picture of the given size,
// bound to the label's size.
struct CropLabel {
    explicit CropLabel(QSize picture) : source(gradient(picture.width(), picture.height()))
    {
        // The size is set before the picture, because the frame is placed and the picture centred
        // relative to the label's 400 x 300.
        label.resize(400, 300);
        label.setPixmap(source, QSize(400, 300));
    }
    // Kept so that a test can compare a cut with the pixels it was taken from.
    QPixmap source;
    TQ_ImageCutLabel label;
};

} // namespace

// Each test builds its own widgets, so no frame position or switch state carries over from one to
// the next.
class SmallWidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void iconFontSetsFontAndCharacter();
    void missingIconFontKeepsTheWidgetsFont();
    void switchButtonSetOn();
    void cropLabelShowsScaledPictureAndCentredFrame();
    void cropLabelCutsAtTheSourceResolution();
    void cropLabelKeepsSmallPicturesAtScaleOne();
    void cropLabelWheelSteps();
    // Qt Test pairs this slot with the one of the same name without _data and runs that one once
    // per row.
    void cropLabelDragsClampAtTheEdges_data();
    void cropLabelDragsClampAtTheEdges();
    void cropLabelEmitsOnEveryRelease();
    void cropLabelIgnoresInputBeforeAPicture();
    void passwordButtonFollowsTheField();
    void screenshots();
};

void SmallWidgetsTest::iconFontSetsFontAndCharacter()
{
    IconHelper helper;
    QVERIFY(helper.fontLoaded());
    QLabel label;
    helper.setIcon(&label, QChar(0xf030), 18);
    QCOMPARE(label.text(), QString(QChar(0xf030)));
    QCOMPARE(label.font().family(), helper.iconFont().family());
    QCOMPARE(label.font().pointSize(), 18);
    // Looks the character up in the font itself; matching text and family would not show that the
    // icon can be drawn.
    QVERIFY(QFontMetrics(label.font()).inFont(QChar(0xf030)));

    QToolButton button;
    helper.setIcon(&button, QChar(0xf04b), 12);
    QCOMPARE(button.text(), QString(QChar(0xf04b)));
    QCOMPARE(button.font().family(), helper.iconFont().family());
    QCOMPARE(button.font().pointSize(), 12);
    // The helper's own font follows the latest setIcon call: it now has size 12, not the 18 asked
    // for with the label.
    QCOMPARE(helper.iconFont().pointSize(), 12);
}

void SmallWidgetsTest::missingIconFontKeepsTheWidgetsFont()
{
    IconHelper helper(nullptr, QStringLiteral(":/image/no-such-font.ttf"));
    QVERIFY(!helper.fontLoaded());
    QLabel label;
    // Taken before the call, so the comparison also shows that the requested size of 30 was not
    // applied.
    const QFont own = label.font();
    helper.setIcon(&label, QChar(0xf030), 30);
    QCOMPARE(label.text(), QString(QChar(0xf030)));
    QCOMPARE(label.font(), own);
    QPushButton button;
    helper.setIcon(&button, QChar(0xf030), 30);
    QCOMPARE(button.text(), QString(QChar(0xf030)));
}

void SmallWidgetsTest::switchButtonSetOn()
{
    TQ_SwitchButton button;
    // The sheet of a fresh button serves as the reference for off; later steps compare with it in
    // full.
    const QString off = button.styleSheet();
    QVERIFY(off.contains(QStringLiteral(":/image/btncheckoff.png")));
    QCOMPARE(button.size(), QSize(87, 28));
    QCOMPARE(button.focusPolicy(), Qt::NoFocus);

    // Setting the state it already has must change neither the state nor the sheet.
    button.setOn(false);
    QVERIFY(!button.isOn());
    QCOMPARE(button.styleSheet(), off);

    button.setOn(true);
    QVERIFY(button.isOn());
    const QString on = button.styleSheet();
    QVERIFY(on.contains(QStringLiteral(":/image/btncheckon.png")));
    // A repeated setOn(true) must not act as a toggle.
    button.setOn(true);
    QVERIFY(button.isOn());
    QCOMPARE(button.styleSheet(), on);

    // A click does toggle, starting from whatever state setOn left.
    button.click();
    QVERIFY(!button.isOn());
    QCOMPARE(button.styleSheet(), off);
    button.click();
    QVERIFY(button.isOn());
    button.setOn(false);
    QCOMPARE(button.styleSheet(), off);
}

void SmallWidgetsTest::cropLabelShowsScaledPictureAndCentredFrame()
{
    CropLabel crop(QSize(1600, 900));
    TQ_ImageCutLabel &label = crop.label;

    // The scale is the smaller of 400 / 1600 = 0.25 and 300 / 900 = 0.33, which gives 400 x 225.
    QCOMPARE(label.shownPixmap().size(), QSize(400, 225));
    QVERIFY(label.cropFrame());
    QCOMPARE(label.cropFrame()->objectName(), QStringLiteral("_labelCut"));
    // The frame is a square on the smaller side of the bound, not of the picture: 300, centred at
    // x = (400 - 300) / 2 = 50. It therefore reaches above and below the 225 rows of the picture.
    QCOMPARE(label.cropFrame()->geometry(), QRect(50, 0, 300, 300));
    QCOMPARE(label.cropFrame()->maximumSize(), QSize(300, 300));

    // The label holds the picture with every byte halved.
    const QImage shown = label.shownPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // Both images are brought to one format so that their raw pixel values can be compared.
    const QImage dim = label.pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
    for (const QPoint p : {QPoint(0, 0), QPoint(399, 224), QPoint(200, 100)}) {
        const QRgb s = shown.pixel(p);
        const QRgb d = dim.pixel(p);
        QCOMPARE(qRed(d), qRed(s) / 2);
        QCOMPARE(qGreen(d), qGreen(s) / 2);
        QCOMPARE(qBlue(d), qBlue(s) / 2);
    }

    // On screen only the frame's area is at full brightness.
    const QImage painted = label.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The picture is centred vertically, and integer division makes 75 / 2 = 37. Row 100 of the
    // picture is thus row 137 of the label, while x is the same in both because the picture fills
    // the width.
    const int top = (300 - 225) / 2;
    QCOMPARE(painted.pixel(200, top + 100), shown.pixel(200, 100));
    // The frame covers x from 50 to 349, so 20 and 380 lie to its left and right and show the
    // halved picture.
    QCOMPARE(painted.pixel(20, top + 100), dim.pixel(20, 100));
    QCOMPARE(painted.pixel(380, top + 100), dim.pixel(380, 100));
}

void SmallWidgetsTest::cropLabelCutsAtTheSourceResolution()
{
    const QSize size(1600, 900);
    CropLabel crop(size);
    TQ_ImageCutLabel &label = crop.label;

    const QImage cut = label.cutPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // The frame's 300 pixels are divided by the scale of 0.25, so the cut has the resolution of
    // the source, not of the screen.
    QCOMPARE(cut.size(), QSize(1200, 1200));
    // The picture's band: shown rows 37..261 in the label, times 4.
    QCOMPARE(origin(cut, 600, 147, size), QPoint(-1, -1));
    // The band starts at 37 * 4 = 148 and ends before (37 + 225) * 4 = 1048; the rows just outside
    // it must be transparent.
    QCOMPARE(origin(cut, 600, 1048, size), QPoint(-1, -1));
    // The cut's left edge is the frame's x of 50, times 4: source column 200. One red step covers
    // about 6.3 columns, hence the tolerance of 7.
    const QPoint first = origin(cut, 0, 148, size);
    QVERIFY2(qAbs(first.x() - 200) <= 7 && first.y() <= 4,
             qPrintable(QStringLiteral("%1,%2").arg(first.x()).arg(first.y())));
    // The opposite corner: column 200 + 1199 = 1399 and row 1047 - 148 = 899, the last row of the
    // source.
    const QPoint last = origin(cut, 1199, 1047, size);
    QVERIFY2(qAbs(last.x() - 1399) <= 7 && last.y() >= 895,
             qPrintable(QStringLiteral("%1,%2").arg(last.x()).arg(last.y())));
    // Walks down the middle column, where the rows from 150 to 1000 must be opaque and those above
    // and below must not.
    for (int y = 0; y < 1200; y += 50) {
        const bool inBand = y >= 148 && y < 1048;
        QCOMPARE(qAlpha(cut.pixel(600, y)) == 255, inBand);
    }
}

void SmallWidgetsTest::cropLabelKeepsSmallPicturesAtScaleOne()
{
    CropLabel crop(QSize(200, 100));
    TQ_ImageCutLabel &label = crop.label;
    const QPixmap &source = crop.source;
    // A picture that fits the bound is not enlarged, but the frame still takes its size from the
    // bound. With a scale of one the cut is then as large as the frame, with transparent margins.
    QCOMPARE(label.shownPixmap().size(), QSize(200, 100));
    QCOMPARE(label.cropFrame()->geometry(), QRect(50, 0, 300, 300));
    const QImage cut = label.cutPixmap().toImage();
    QCOMPARE(cut.size(), QSize(300, 300));
    // The picture sits at (100, 100) in the label, (50, 100) in the frame.
    QCOMPARE(cut.pixel(50, 100), source.toImage().pixel(0, 0));
    // One pixel left of the picture's corner, so an offset wrong by a single pixel shows.
    QCOMPARE(qAlpha(cut.pixel(49, 100)), 0);
}

void SmallWidgetsTest::cropLabelWheelSteps()
{
    CropLabel crop(QSize(1600, 900));
    TQ_ImageCutLabel &label = crop.label;
    QLabel *frame = label.cropFrame();

    // Turning up grows the frame and turning down shrinks it, by 10 pixels a notch, within 120 and
    // 300.
    wheel(&label, 120);
    // already at the bound's smaller side
    QCOMPARE(frame->size(), QSize(300, 300));
    wheel(&label, -120);
    QCOMPARE(frame->size(), QSize(290, 290));
    wheel(&label, -60);
    // less than a notch does nothing
    QCOMPARE(frame->size(), QSize(290, 290));
    // One event may hold several notches: 240 is two of them, so the side goes from 290 to 270.
    wheel(&label, -240);
    QCOMPARE(frame->size(), QSize(270, 270));
    for (int i = 0; i < 30; ++i)
        wheel(&label, -120);
    // Fifteen notches lead from 270 down to 120; the other fifteen must have no effect.
    QCOMPARE(frame->size(), QSize(120, 120));
    wheel(&label, 120);
    QCOMPARE(frame->size(), QSize(130, 130));
    for (int i = 0; i < 30; ++i)
        wheel(&label, 120);
    // From 130 it takes 17 notches to reach 300, and the rest are ignored.
    QCOMPARE(frame->size(), QSize(300, 300));

    // Near the right edge a step only grows up to the edge.
    for (int i = 0; i < 10; ++i)
        wheel(&label, -120);
    QCOMPARE(frame->size(), QSize(200, 200));
    // Moves the frame directly, without a drag. From x = 180 there is room for 400 - 180 = 220
    // pixels, so two notches fit and the third does nothing.
    frame->move(180, 20);
    wheel(&label, 120);
    QCOMPARE(frame->size(), QSize(210, 210));
    wheel(&label, 120);
    QCOMPARE(frame->size(), QSize(220, 220));
    wheel(&label, 120);
    // flush with the right edge
    QCOMPARE(frame->size(), QSize(220, 220));
    // Here the 220-pixel frame hangs over the bottom edge, since 150 + 220 is more than 300. A
    // notch up then shrinks it to the 300 - 150 = 150 pixels that fit.
    frame->move(0, 150);
    wheel(&label, 120);
    // flush with the bottom edge
    QCOMPARE(frame->size(), QSize(150, 150));
}

void SmallWidgetsTest::cropLabelDragsClampAtTheEdges_data()
{
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QPoint>("frame");
    // A 200 x 200 frame at (100, 50) in a 400 x 300 label, grabbed 50 pixels
    // right of and below its corner.
    QTest::newRow("inside") << QPoint(120, 90) << QPoint(70, 40);
    // The new corner is the mouse position minus the grab offset of (50, 50), here (-40, 40). Each
    // axis is clamped by itself, so x stops at 0 while y still follows to 40.
    QTest::newRow("past the left edge") << QPoint(10, 90) << QPoint(0, 40);
    QTest::newRow("past the top edge") << QPoint(120, 10) << QPoint(70, 0);
    QTest::newRow("past the top-left corner") << QPoint(-500, -500) << QPoint(0, 0);
    // The farthest corner is (400 - 200, 300 - 200) = (200, 100). Here x would be 340 and is held
    // at 200.
    QTest::newRow("past the right edge") << QPoint(390, 90) << QPoint(200, 40);
    QTest::newRow("past the bottom edge") << QPoint(120, 290) << QPoint(70, 100);
    QTest::newRow("past the bottom-right corner") << QPoint(900, 900) << QPoint(200, 100);
}

void SmallWidgetsTest::cropLabelDragsClampAtTheEdges()
{
    QFETCH(QPoint, to);
    QFETCH(QPoint, frame);
    CropLabel crop(QSize(1600, 900));
    TQ_ImageCutLabel &label = crop.label;
    // Ten notches take the side from 300 to 200; a full-size frame could not move vertically at
    // all.
    for (int i = 0; i < 10; ++i)
        wheel(&label, -120);
    label.cropFrame()->move(100, 50);

    // Pressed at (150, 100), inside the frame; the distance to its corner is what the drag keeps.
    mouse(&label, QEvent::MouseButtonPress, QPoint(150, 100), Qt::LeftButton, Qt::LeftButton);
    mouse(&label, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(label.cropFrame()->pos(), frame);
    // Meeting an edge stops the frame but must not make it smaller.
    QCOMPARE(label.cropFrame()->size(), QSize(200, 200));
}

void SmallWidgetsTest::cropLabelEmitsOnEveryRelease()
{
    CropLabel crop(QSize(1600, 900));
    TQ_ImageCutLabel &label = crop.label;
    // Connected before the first event, so it also shows that neither the press nor the move
    // emits.
    QSignalSpy cuts(&label, &TQ_ImageCutLabel::signalCurrentPixmap);

    mouse(&label, QEvent::MouseButtonPress, QPoint(200, 150), Qt::LeftButton, Qt::LeftButton);
    mouse(&label, QEvent::MouseMove, QPoint(180, 150), Qt::NoButton, Qt::LeftButton);
    mouse(&label, QEvent::MouseButtonRelease, QPoint(180, 150), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(cuts.count(), 1);
    // The first argument of the first signal: the cut at source resolution, as cutPixmap() gives
    // it.
    QCOMPARE(cuts.at(0).at(0).value<QPixmap>().size(), QSize(1200, 1200));
    // The mouse went 20 pixels left, so x goes from 50 to 30; y stays 0 because the frame is as
    // high as the label.
    QCOMPARE(label.cropFrame()->pos(), QPoint(30, 0));

    // The drag ended with the release: moving no longer moves the frame.
    mouse(&label, QEvent::MouseMove, QPoint(250, 150), Qt::NoButton, Qt::NoButton);
    QCOMPARE(label.cropFrame()->pos(), QPoint(30, 0));

    // This release follows no press, uses the right button and lies outside the frame, and still
    // emits a cut.
    mouse(&label, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton, Qt::NoButton);
    QCOMPARE(cuts.count(), 2);
}

void SmallWidgetsTest::cropLabelIgnoresInputBeforeAPicture()
{
    // No picture is set, so there is no frame yet: every handler has to cope with that, and
    // callers must expect a null cropFrame().
    TQ_ImageCutLabel label;
    label.resize(400, 300);
    QSignalSpy cuts(&label, &TQ_ImageCutLabel::signalCurrentPixmap);
    mouse(&label, QEvent::MouseButtonPress, QPoint(200, 150), Qt::LeftButton, Qt::LeftButton);
    mouse(&label, QEvent::MouseMove, QPoint(100, 100), Qt::NoButton, Qt::LeftButton);
    wheel(&label, 120);
    mouse(&label, QEvent::MouseButtonRelease, QPoint(100, 100), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(cuts.count(), 0);
    QVERIFY(!label.cropFrame());
    // With nothing to cut the result is a null pixmap, not a transparent one.
    QVERIFY(label.cutPixmap().isNull());
}

// The button shows the hidden picture while the text is hidden, and a page that
// hides its field on show never leaves the text in the clear.
void SmallWidgetsTest::passwordButtonFollowsTheField()
{
    QLineEdit edit;
    QPushButton button;
    edit.setEchoMode(QLineEdit::Password);
    // Selected stands for hidden text, so true goes with the Password echo mode.
    setPasswordButtonSelected(&button, true);
    QVERIFY(button.styleSheet().startsWith(QStringLiteral("border-image: url(")));
    QVERIFY(button.styleSheet().contains(QStringLiteral("icon_hidepwd_46.png")));

    // The return value tells whether the text is readable after the call: true here, false on the
    // way back.
    QVERIFY(togglePasswordShown(&edit, &button));
    QCOMPARE(edit.echoMode(), QLineEdit::Normal);
    QVERIFY(button.styleSheet().contains(QStringLiteral("icon_showpwd_46.png")));

    QVERIFY(!togglePasswordShown(&edit, &button));
    QCOMPARE(edit.echoMode(), QLineEdit::Password);
    QVERIFY(button.styleSheet().contains(QStringLiteral("icon_hidepwd_46.png")));

    edit.setEchoMode(QLineEdit::Normal);
    // Unlike the toggle, this ends in the hidden state whatever the field showed before.
    hidePassword(&edit, &button);
    QCOMPARE(edit.echoMode(), QLineEdit::Password);
    QVERIFY(button.styleSheet().contains(QStringLiteral("icon_hidepwd_46.png")));

    // Neither picture in the skin folder of a bare test home: the compiled-in one.
    QVERIFY(button.styleSheet().contains(QStringLiteral(":/resource/Res/image/1/")) ||
            QFile::exists(button.styleSheet().section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0)));
}

void SmallWidgetsTest::screenshots()
{
    QWidget panel;
    panel.setObjectName(QStringLiteral("panel"));
    panel.setStyleSheet(QStringLiteral("#panel { background: #f4f6f9; }"));
    auto *layout = new QVBoxLayout(&panel);
    auto *switches = new QHBoxLayout;
    auto *off = new TQ_SwitchButton(&panel);
    auto *on = new TQ_SwitchButton(&panel);
    on->setOn(true);
    switches->addWidget(off);
    switches->addWidget(on);
    IconHelper helper;
    for (const ushort glyph : {0xf030, 0xf03d, 0xf04b, 0xf04c, 0xf013}) {
        auto *icon = new QLabel(&panel);
        helper.setIcon(icon, QChar(glyph), 16);
        icon->setStyleSheet(QStringLiteral("color: #2F8CE8;"));
        switches->addWidget(icon);
    }
    switches->addStretch();
    layout->addLayout(switches);
    auto *crop = new TQ_ImageCutLabel(&panel);
    // The size is fixed so that the layout cannot stretch the label; the mouse positions below
    // count on 400 x 300.
    crop->setFixedSize(400, 300);
    layout->addWidget(crop);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));

    // A new pixmap has undefined contents, so the first fill has to cover all of it.
    QPixmap scene(1600, 900);
    {
        // The block ends the painter before the pixmap is handed to the label; a pixmap should not
        // be used elsewhere while it is being painted on.
        QPainter p(&scene);
        p.fillRect(scene.rect(), QColor(0x3a, 0x6e, 0xa5));
        p.fillRect(QRect(0, 600, 1600, 300), QColor(0x4c, 0x8c, 0x3c));
        p.setBrush(QColor(0xf2, 0xc1, 0x4e));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(1200, 250), 140, 140);
        p.setBrush(QColor(0xd9, 0xd9, 0xd9));
        p.drawRect(QRect(500, 380, 420, 260));
        p.setBrush(QColor(0xa0, 0x3c, 0x32));
        p.drawPolygon(QPolygon({QPoint(470, 380), QPoint(710, 220), QPoint(950, 380)}));
    }
    crop->setPixmap(scene, QSize(400, 300));
    mouse(crop, QEvent::MouseButtonPress, QPoint(200, 150), Qt::LeftButton, Qt::LeftButton);
    // Drags the frame 40 pixels left, from x = 50 to 10.
    mouse(crop, QEvent::MouseMove, QPoint(160, 150), Qt::NoButton, Qt::LeftButton);
    mouse(crop, QEvent::MouseButtonRelease, QPoint(160, 150), Qt::LeftButton, Qt::NoButton);
    // Five notches down take the frame from 300 to 250, so the picture shows dimmed areas around
    // it.
    wheel(crop, -600);

    QVERIFY(!saveScreenshot(&panel, QStringLiteral("framework_switch_icons_crop")).isEmpty());
    // The two states show different pictures.
    QVERIFY(off->grab().toImage() != on->grab().toImage());
}

VELDANOR_QTEST_MAIN(SmallWidgetsTest, "small-widgets")
#include "tst_smallwidgets.moc"
