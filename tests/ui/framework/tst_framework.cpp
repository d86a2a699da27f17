// Skinned bases, skin manager, tip and wait dialogs, top-bar widgets, menu
// button, picture widgets, message box and base button.
#include "TestHome.h"
#include "TestWait.h"
#include "app/TQ_AppManager.h"
#include "ui/framework/CCustomizedDlg.h"
#include "ui/framework/CCustomizedMenu.h"
#include "ui/framework/CCustomizedWidget.h"
#include "ui/framework/CMainWindowSkinManager.h"
#include "ui/framework/CTopBigButton.h"
#include "ui/framework/DigitalClock.h"
#include "ui/framework/KBaseButton.h"
#include "ui/framework/KCustomMsgBox.h"
#include "ui/framework/KCustomTipWgt.h"
#include "ui/framework/KTipsDialog.h"
#include "ui/framework/TQBigImage.h"
#include "ui/framework/TQImage.h"
#include "ui/framework/TQRectInfo.h"
#include "ui/framework/TQ_LogWidget.h"
#include "ui/framework/TQ_MenuButton.h"
#include "ui/framework/TQ_TimerWidget.h"
#include "ui/framework/ZELWaitDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Counts the keys that reach it from a child.
class KeySink : public QWidget {
public:
    QList<int> keys;

protected:
    // The base class isn't called and the event stays accepted, so a key stops here after it is
    // recorded.
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

// Counts the updateSkin calls, which shows how often the skin manager notified the page.
class SkinnedPage : public CCustomizedWidget {
public:
    using CCustomizedWidget::CCustomizedWidget;
    int skinUpdates = 0;
    void updateSkin() override { ++skinUpdates; }
};

// A line edit with a default button is the setup in which a plain QDialog clicks the button on
// Enter. The tests need it to show that this dialog doesn't. The layout puts both under the
// dialog, which owns and deletes them.
class SkinnedDialog : public CCustomizedDlg {
public:
    explicit SkinnedDialog(QWidget *parent = nullptr) : CCustomizedDlg(parent)
    {
        auto *layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setDefault(true);
        layout->addWidget(edit);
        layout->addWidget(ok);
    }
    QLineEdit *edit;
    QPushButton *ok;
};

// grab() renders the widget afresh into a pixmap, so a check sees the current state without
// waiting for a paint event. The coordinates are pixels of that picture and match the widget's at
// a device pixel ratio of 1.
QColor pixelAt(QWidget *w, int x, int y)
{
    return w->grab().toImage().pixelColor(x, y);
}

// The second argument gives nothing but the size to ask the icon for. Both sides of a comparison
// are turned into RGB32, because images of different formats don't compare reliably.
QImage iconImage(const QAbstractButton *b, const QPixmap &like)
{
    return b->icon().pixmap(like.size()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The skin manager is a singleton shared by these tests, so they compare registry sizes with a
// count taken at their start and put a changed skin back at the end.
class TestFramework : public QObject {
    Q_OBJECT
private slots:
    void hitTestTable_data();
    void hitTestTable();
    void pressRecordsRegion();
    void escapeSwallowedOtherKeysPass();
    void dialogKeepsEscapeAndEnter();
    void skinRegistry();
    void skinBackgroundPaint();
    void widgetTipKeepsOldTexts();

    void tipsDialogTicks();
    void tipsDialogNeverClosesWithoutLimit();
    void tipsDialogProgressMode();
    void waitDialogCountdown();
    void waitDialogClosesByItself();
    void customTipPopup();

    void topButtonSignalOrder_data();
    void topButtonSignalOrder();
    void topButtonDoubleClick();
    void topButtonPressedStyleAfterReset();
    void clockText_data();
    void clockText();
    void timerWidgetShowsToday();
    void logWidgetScalesOnce();

    void menuButtonRelaysAndHides();
    void customizedMenuRegistersAndRounds();

    void bigImageFittedPlacement_data();
    void bigImageFittedPlacement();
    void bigImagePaint();
    void imageStretchesAndSaves();
    void rectInfoStartsNull();
    void baseButtonStatePictures();
    void customMsgBoxForm();
};

// ---- bases ----

void TestFramework::hitTestTable_data()
{
    // The rows are for a 100 by 100 area. The codes are 0 top, 1 bottom, 2 left, 3 right, 4 to 7
    // the corners top-left, top-right, bottom-left and bottom-right, and 8 the inside. The left
    // band still holds x = 8, while (9,9) is already inside. No single band wins throughout: the
    // left one takes (8,8), but the top one takes (8,0).
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("region");
    QTest::newRow("top-left corner") << QPoint(0, 0) << 4;
    QTest::newRow("left band wins at (8,8)") << QPoint(8, 8) << 2;
    QTest::newRow("top band wins at (8,0)") << QPoint(8, 0) << 0;
    QTest::newRow("bottom-right corner") << QPoint(99, 99) << 7;
    QTest::newRow("right band at (91,91)") << QPoint(91, 91) << 3;
    QTest::newRow("inside") << QPoint(50, 50) << 8;
    QTest::newRow("top-right corner") << QPoint(99, 0) << 5;
    QTest::newRow("bottom-left corner") << QPoint(0, 99) << 6;
    QTest::newRow("bottom band") << QPoint(50, 95) << 1;
    QTest::newRow("just inside") << QPoint(9, 9) << 8;
}

// Widget and dialog must agree on the same table. Neither needs to be shown, since resize sets the
// size of a hidden window at once.
void TestFramework::hitTestTable()
{
    QFETCH(QPoint, pos);
    QFETCH(int, region);
    CCustomizedWidget w;
    w.resize(100, 100);
    QCOMPARE(w.hitTest(pos), region);
    CCustomizedDlg d;
    d.resize(100, 100);
    QCOMPARE(d.hitTest(pos), region);
}

void TestFramework::pressRecordsRegion()
{
    CCustomizedWidget w;
    w.resize(100, 100);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(95, 50));
    QCOMPARE(w.pressPoint(), QPoint(95, 50));
    // x = 95 lies in the right band of the 100 pixel wide widget and y = 50 is away from the
    // corners, which gives region 3.
    QCOMPARE(w.edgeRegion(), 3);
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(95, 50));
    // No drag handler is wired: a drag in the band neither moves nor resizes.
    const QRect before = w.geometry();
    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(2, 50));
    // The pointer moves 28 pixels from the left band inwards. A working resize or move would
    // change the geometry compared below.
    QTest::mouseMove(&w, QPoint(30, 50));
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(30, 50));
    QCOMPARE(w.geometry(), before);
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
}

// Qt hands a key event on to the parent when the child ignores it. The list in KeySink therefore
// tells which keys the child let through.
void TestFramework::escapeSwallowedOtherKeysPass()
{
    KeySink parent;
    // The parent is on the stack and deletes the child.
    auto *child = new CCustomizedWidget(&parent);
    child->setFocusPolicy(Qt::StrongFocus);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QTest::keyClick(child, Qt::Key_Escape);
    QVERIFY(parent.keys.isEmpty());
    QTest::keyClick(child, Qt::Key_Return);
    QTest::keyClick(child, Qt::Key_A);
    // The list holds Return and A in the order sent, and no Escape.
    QCOMPARE(parent.keys, (QList<int>{Qt::Key_Return, Qt::Key_A}));
}

// A plain QDialog rejects on Escape and clicks its default button on Enter. Both keys go to the
// line edit here and reach the dialog when the edit passes them on, so the dialog has to stop
// them.
void TestFramework::dialogKeepsEscapeAndEnter()
{
    SkinnedDialog dlg;
    QSignalSpy okClicks(dlg.ok, &QPushButton::clicked);
    QSignalSpy rejected(&dlg, &QDialog::rejected);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.edit->setFocus();
    QTest::keyClick(dlg.edit, Qt::Key_Escape);
    QVERIFY(dlg.isVisible());
    QCOMPARE(rejected.count(), 0);
    QTest::keyClick(dlg.edit, Qt::Key_Return);
    QCOMPARE(okClicks.count(), 0);
    QVERIFY(dlg.isVisible());
    // A focused push button still reacts to its own keys.
    dlg.ok->setFocus();
    // Space is handled by the button itself, so the dialog's key handling doesn't get in the way.
    QTest::keyClick(dlg.ok, Qt::Key_Space);
    QCOMPARE(okClicks.count(), 1);
}

// Follows the registry through construction, a second registration, removal by hand and
// destruction. The lists belong to the shared manager, so sizes are compared with a starting
// count, not with zero.
void TestFramework::skinRegistry()
{
    CMainWindowSkinManager *skin = CMainWindowSkinManager::getInstance();
    QCOMPARE(skin, CMainWindowSkinManager::getInstance());
    QCOMPARE(skin->getSkinIndex(), 1);
    QVERIFY(skin->getStyleDir().endsWith(QStringLiteral("/style/1")));
    QVERIFY(skin->getImageDir().endsWith(QStringLiteral("/image/1")));
    QVERIFY(skin->getLanguageDir().endsWith(QStringLiteral("/language/1")));
    // The static getters of the widget class must give the same folders as the manager.
    QCOMPARE(CCustomizedWidget::getStyleDir(), skin->getStyleDir());
    QCOMPARE(CCustomizedWidget::getImageDir(), skin->getImageDir());
    QCOMPARE(CCustomizedWidget::getLanguageDir(), skin->getLanguageDir());

    const std::size_t widgets = skin->widgets().size();
    {
        auto *w = new CCustomizedWidget;
        QCOMPARE(skin->widgets().size(), widgets + 1);
        // The constructor has registered the widget already. Registering it again must not add a
        // second entry, or one would remain after the single unregister below.
        skin->registerWidget(w);
        QCOMPARE(skin->widgets().size(), widgets + 1);
        skin->unregisterWidget(w);
        QCOMPARE(skin->widgets().size(), widgets);
        // Registered again so that the delete has an entry to remove. A pointer left behind would
        // be used by the next applySkin.
        skin->registerWidget(w);
        delete w; // leaves the registry on its own
        QCOMPARE(skin->widgets().size(), widgets);
    }
    // Null is ignored both ways and leaves the count as it was.
    skin->registerWidget(nullptr);
    skin->unregisterWidget(nullptr);
    QCOMPARE(skin->widgets().size(), widgets);
    const std::size_t dialogs = skin->dialogs().size();
    {
        // Dialogs are kept in a list of their own, and the end of the block removes this one.
        CCustomizedDlg d;
        QCOMPARE(skin->dialogs().size(), dialogs + 1);
    }
    QCOMPARE(skin->dialogs().size(), dialogs);
}

void TestFramework::skinBackgroundPaint()
{
    CMainWindowSkinManager *skin = CMainWindowSkinManager::getInstance();
    SkinnedPage page;
    page.resize(60, 40);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // With no skin set the ground is white. This holds as long as earlier tests leave no skin in
    // the manager.
    QCOMPARE(pixelAt(&page, 30, 20), QColor(Qt::white));

    skin->applySkin(QColor(10, 120, 200));
    // One applySkin gives exactly one updateSkin call.
    QCOMPARE(page.skinUpdates, 1);
    QCOMPARE(pixelAt(&page, 30, 20), QColor(10, 120, 200));
    // The tile has a single colour, so the sampled pixel is the same wherever the tiling starts.
    QPixmap tile(4, 4);
    tile.fill(QColor(200, 30, 30));
    skin->applySkin(tile);
    QCOMPARE(pixelAt(&page, 30, 20), QColor(200, 30, 30));
    // An invalid QVariant takes the skin away. It also resets the shared manager for the tests
    // that follow.
    skin->applySkin(QVariant());
    QCOMPARE(pixelAt(&page, 30, 20), QColor(Qt::white));
}

// The first call creates the tip and passes false and 0, so it stays. The second finds it still
// there: the object and its content "C1" remain, but the true and 30 now lead to its closing,
// after which tip() is null again.
void TestFramework::widgetTipKeepsOldTexts()
{
    CCustomizedWidget w;
    w.resize(200, 100);
    w.show();
    w.showTip(QStringLiteral("T1"), QStringLiteral("C1"), QStringLiteral("D1"), false, 0);
    KCustomTipWgt *tip = w.tip();
    QVERIFY(tip);
    w.showTip(QStringLiteral("T2"), QStringLiteral("C2"), QStringLiteral("D2"), true, 30);
    QCOMPARE(w.tip(), tip);
    QCOMPARE(tip->content(), QStringLiteral("C1"));
    QTRY_VERIFY_WITH_TIMEOUT(w.tip() == nullptr, 2000);
}

// ---- tips and waits ----

void TestFramework::tipsDialogTicks()
{
    // The test calls slot_timeOut itself, so no second has to pass. Between the calls no event
    // loop runs that could add ticks from the real timer.
    KTipsDialog tip;
    QCOMPARE(tip.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    // Qt keeps the opacity as a byte, so 0.7 reads back as 178/255, about 0.698. The comparison
    // needs a tolerance.
    QVERIFY(qAbs(tip.windowOpacity() - 0.7) < 0.01);
    QVERIFY(tip.showTipText(QStringLiteral("one"), 2));
    QVERIFY(tip.isVisible());
    QVERIFY(tip.timer()->isActive());
    QCOMPARE(tip.timer()->interval(), 1000);
    tip.slot_timeOut();
    QCOMPARE(tip.tickCount(), 1);
    // The second tip keeps the tick already gone: one more closes it.
    tip.showTipText(QStringLiteral("two"), 2);
    QCOMPARE(tip.findChild<QLabel *>(QStringLiteral("label_tip_tipsContent"))->text(), QStringLiteral("two"));
    // The count stood at 1 from the first tip, and this tick makes it 2, the limit. The dialog
    // hides, stops the timer and sets the count back to 0 for the next tip.
    tip.slot_timeOut();
    QVERIFY(!tip.isVisible());
    QVERIFY(!tip.timer()->isActive());
    QCOMPARE(tip.tickCount(), 0);
}

// A limit of 0 means no limit: the ticks are still counted, here up to 5, but none of them closes
// the dialog.
void TestFramework::tipsDialogNeverClosesWithoutLimit()
{
    KTipsDialog tip;
    tip.showTipText(QStringLiteral("stay"), 0);
    for (int i = 0; i < 5; ++i)
        tip.slot_timeOut();
    QVERIFY(tip.isVisible());
    QCOMPARE(tip.tickCount(), 5);
}

void TestFramework::tipsDialogProgressMode()
{
    KTipsDialog tip;
    // Five seconds less two ticks leave three, which both the label and the tool tip of the bar
    // must show. Page 2 of the stack is the progress page.
    tip.showProgressTip(QStringLiteral("Title"), QStringLiteral("text"), 5);
    tip.slot_timeOut();
    tip.slot_timeOut();
    auto *stack = tip.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    QCOMPARE(stack->currentIndex(), 2);
    QCOMPARE(tip.findChild<QLabel *>(QStringLiteral("label_progress_right"))->text(), QStringLiteral("(3 s)"));
    QCOMPARE(tip.findChild<QProgressBar *>(QStringLiteral("progressBar_progress"))->toolTip(),
             QStringLiteral("Remain 3 seconds"));
}

void TestFramework::waitDialogCountdown()
{
    ZELWaitDialog wait;
    QCOMPARE(wait.objectName(), QStringLiteral("ZELWaitDialog"));
    QVERIFY(!(wait.windowFlags() & Qt::WindowCloseButtonHint));
    wait.setTipText(QStringLiteral("Adding the device..."));
    wait.show();
    // The arguments are the tick length in milliseconds and the number of ticks. No event loop
    // runs in this test, so the calls to slot_UpdateSlot are the sole ticks.
    wait.startCountdown(1000, 38);
    wait.slot_UpdateSlot();
    QCOMPARE(wait.remainingText(), QStringLiteral("37 s"));
    auto *bar = wait.findChild<QProgressBar *>(QStringLiteral("m_ProgressBar"));
    QCOMPARE(bar->maximum(), 38);
    // The bar counts up while the text counts down: after one of 38 ticks the bar is at 1 and the
    // text at 37.
    QCOMPARE(bar->value(), 1);
    QCOMPARE(bar->toolTip(), QStringLiteral("Remain37seconds"));
    // One tick is done, and the loop adds 36 more. At 37 of 38 the dialog is still open with one
    // second left; the call after the loop is the last tick and closes it.
    for (int i = 2; i < 38; ++i)
        wait.slot_UpdateSlot();
    QVERIFY(wait.isVisible());
    QCOMPARE(wait.remainingText(), QStringLiteral("1 s"));
    wait.slot_UpdateSlot();
    QCOMPARE(wait.remainingText(), QStringLiteral("0 s"));
    QVERIFY(!wait.isVisible());
    QVERIFY(!wait.timer()->isActive());
}

void TestFramework::waitDialogClosesByItself()
{
    ZELWaitDialog wait;
    wait.show();
    // Five ticks of 20 ms take about a tenth of a second. The timeout of three seconds leaves room
    // for a slow machine.
    wait.startCountdown(20, 5);
    QTRY_VERIFY_WITH_TIMEOUT(!wait.isVisible(), 3000);
    // The count keeps its final value after the dialog closes, unlike in KTipsDialog, which goes
    // back to 0.
    QCOMPARE(wait.tickCount(), 5);
    // Stopping a countdown that has already run out must be allowed.
    wait.stopCountdown();
}

void TestFramework::customTipPopup()
{
    QWidget host;
    host.resize(300, 200);
    // The tip is a child of the host, so it can become visible once the host is shown, and the
    // host deletes it.
    auto *tip = new KCustomTipWgt(QString(), QString(), QString(), &host);
    QCOMPARE(tip->objectName(), QStringLiteral("KCustomTipWgt"));
    tip->setTitleVisible(false);
    tip->setDetailVisible(false);
    host.show();
    tip->popupTip(QString(), QStringLiteral("Recording started"), 60);
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->findChild<QLabel *>(QStringLiteral("m_pLabelContent"))->text(), QStringLiteral("Recording started"));
    // A second pop-up leaves the first timer running.
    testsupport::runFor(30); // part of the first one's time passes
    tip->popupTip(QString(), QStringLiteral("again"), 2000);
    // The wait of 1000 ms is shorter than the 2000 ms of the second pop-up. The tip can vanish in
    // time only if the 60 ms of the first one still count.
    QTRY_VERIFY_WITH_TIMEOUT(!tip->isVisible(), 1000);
}

// ---- top bar ----

void TestFramework::topButtonSignalOrder_data()
{
    // A click is a press and a release, and both halves report a click, so each list names
    // "Clicked" twice. The signal for the button's side comes before the general one. The middle
    // button has no signals of its own and gives the general one alone.
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("left") << int(Qt::LeftButton)
                          << QStringList{"LPressed", "LClicked", "Clicked", "LReleased", "LClicked", "Clicked"};
    QTest::newRow("right") << int(Qt::RightButton)
                           << QStringList{"RPressed", "RClicked", "Clicked", "RReleased", "RClicked", "Clicked"};
    QTest::newRow("middle") << int(Qt::MiddleButton) << QStringList{"Clicked", "Clicked"};
}

// Writes the name of each signal into the log in the order of arrival, which the order test
// compares as a whole. The log is kept by pointer and has to be alive whenever the button emits.
static void recordTopButton(CTopBigButton *b, QStringList *log)
{
    // The nine signals share the signature void(), so one table of member pointers can hold them
    // and one loop connects them.
    const struct {
        void (CTopBigButton::*sig)();
        const char *name;
    } signalsToWatch[] = {{&CTopBigButton::sig_Clicked, "Clicked"},
                          {&CTopBigButton::sig_LClicked, "LClicked"},
                          {&CTopBigButton::sig_RClicked, "RClicked"},
                          {&CTopBigButton::sig_LDoubleClicked, "LDoubleClicked"},
                          {&CTopBigButton::sig_RDoubleClicked, "RDoubleClicked"},
                          {&CTopBigButton::sig_LPressed, "LPressed"},
                          {&CTopBigButton::sig_LReleased, "LReleased"},
                          {&CTopBigButton::sig_RReleased, "RReleased"},
                          {&CTopBigButton::sig_RPressed, "RPressed"}};
    for (const auto &s : signalsToWatch) {
        const QString name = QString::fromLatin1(s.name);
        // The name is copied into the lambda because the loop variable is gone by the time a
        // signal arrives.
        QObject::connect(b, s.sig, b, [log, name]() { log->append(name); });
    }
}

void TestFramework::topButtonSignalOrder()
{
    QFETCH(int, button);
    QFETCH(QStringList, expected);
    CTopBigButton b;
    b.resize(80, 60);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QStringList log;
    recordTopButton(&b, &log);
    // The table stores the button as an int, so it is turned back into a Qt::MouseButton here.
    QTest::mouseClick(&b, Qt::MouseButton(button), Qt::NoModifier, QPoint(40, 30));
    QCOMPARE(log, expected);
}

void TestFramework::topButtonDoubleClick()
{
    CTopBigButton b;
    b.resize(80, 60);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QStringList log;
    recordTopButton(&b, &log);
    QTest::mouseDClick(&b, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    // A double click also brings ordinary presses and releases, so the test looks for the one name
    // and doesn't compare the full log.
    QVERIFY(log.contains(QStringLiteral("LDoubleClicked")));
    QVERIFY(!log.contains(QStringLiteral("RDoubleClicked")));
}

void TestFramework::topButtonPressedStyleAfterReset()
{
    CTopBigButton b;
    b.setText(QStringLiteral("Play"));
    QCOMPARE(b.text(), QStringLiteral("Play"));
    // There is no style sheet until the first press or setSelected call.
    QVERIFY(b.styleSheet().isEmpty());
    // A receiver that resets the style sees the pressed style come back.
    connect(&b, &CTopBigButton::sig_Clicked, &b, [&b]() { b.setSelected(false); });
    b.resize(80, 60);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QTest::mousePress(&b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The tests recognise a style by a phrase in its text. Changing that wording in the style
    // sheets breaks them.
    QVERIFY(b.styleSheet().contains(QStringLiteral("the chosen top-bar button")));
    QTest::mouseRelease(&b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QVERIFY(b.styleSheet().contains(QStringLiteral("a top-bar button at rest")));
    b.setSelected(true);
    QVERIFY(!b.styleSheet().contains(QStringLiteral("a top-bar button at rest")));
    QVERIFY(!b.styleSheet().contains(QStringLiteral("APP_EXCUTE_DIR___")));
}

void TestFramework::clockText_data()
{
    // The colon depends on the second alone: 3 is odd and shows it, 2 is even and leaves a blank.
    // The text keeps its five characters either way.
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("odd second shows the colon") << QTime(10, 15, 3) << "10:15";
    QTest::newRow("even second blanks it") << QTime(10, 15, 2) << "10 15";
    QTest::newRow("midnight") << QTime(0, 0, 0) << "00 00";
    QTest::newRow("last second of the day") << QTime(23, 59, 59) << "23:59";
}

void TestFramework::clockText()
{
    QFETCH(QTime, time);
    QFETCH(QString, text);
    // clockText gets the time as an argument, so the test needs neither a running clock nor a
    // wait.
    QCOMPARE(DigitalClock::clockText(time), text);
}

void TestFramework::timerWidgetShowsToday()
{
    TQ_TimerWidget w;
    QCOMPARE(w.dateText(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(w.clock()->windowTitle(), QStringLiteral("Digital Clock"));
    QCOMPARE(w.clock()->frameShape(), QFrame::NoFrame);
    QSignalSpy ticks(w.clock(), &DigitalClock::sig_timeout);
    // wait returns at the first signal. The 2500 ms are the most it may take.
    QVERIFY(ticks.wait(2500));
}

void TestFramework::logWidgetScalesOnce()
{
    TQ_LogWidget logo;
    QPixmap picture(420, 120);
    picture.fill(Qt::blue);
    logo.setPixmap(picture);
    const QPixmap shown = logo.logoLabel()->pixmap(Qt::ReturnByValue);
    // The 420 by 120 picture is brought to a width of 100 with its shape kept: 120 * 100 / 420 is
    // 28.57, cut to 28.
    QCOMPARE(shown.size(), QSize(100, 28));
    // A null picture clears the label, so the old logo doesn't remain.
    logo.setPixmap(QPixmap());
    QVERIFY(logo.logoLabel()->pixmap(Qt::ReturnByValue).isNull());
}

// ---- menus ----

void TestFramework::menuButtonRelaysAndHides()
{
    QWidget host;
    auto *button = new TQ_MenuButton(QStringLiteral("Quality"), &host);
    button->move(10, 120);
    QCOMPARE(button->menu()->objectName(), QStringLiteral("menu_video_quality"));
    QAction *hd = button->addMenuItem(QStringLiteral("HD"));
    button->addMenuItem(QStringLiteral("SD"));
    host.resize(200, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // QSignalSpy stores arguments as QVariant, so the pointer type has to be registered before the
    // spy is made.
    qRegisterMetaType<QAction *>();
    QSignalSpy relayed(button, &TQ_MenuButton::triggered);
    // Triggering the action is enough, the menu needn't be open. The button must pass on the same
    // action pointer that addMenuItem returned.
    hd->trigger();
    QCOMPARE(relayed.count(), 1);
    QCOMPARE(relayed.at(0).at(0).value<QAction *>(), hd);

    button->click();
    // click() comes back while the menu is open, and the check keeps events running until it is
    // visible.
    QTRY_VERIFY(button->menu()->isVisible());
    // Hiding the button must close its menu too, or it would float without its owner.
    button->hide();
    QVERIFY(!button->menu()->isVisible());
    button->removeAllMenuItems();
    QVERIFY(button->menu()->actions().isEmpty());
}

void TestFramework::customizedMenuRegistersAndRounds()
{
    CMainWindowSkinManager *skin = CMainWindowSkinManager::getInstance();
    // Other menus may be registered already, so their number is the base for the checks.
    const std::size_t before = skin->menus().size();
    {
        CCustomizedMenu menu;
        QCOMPARE(skin->menus().size(), before + 1);
        // Stored as a byte, 0.9 reads back as 229/255, about 0.898.
        QVERIFY(qAbs(menu.windowOpacity() - 0.9) < 0.01);
        QVERIFY(menu.styleSheet().startsWith(QStringLiteral("QMenu {font-family: Arial;")));
        menu.addAction(QStringLiteral("One"));
        menu.addAction(QStringLiteral("Two"));
        menu.popup(QPoint(100, 100));
        QTRY_VERIFY(menu.isVisible());
        // The mask is read once the menu is visible and has its final size. It holds the centre
        // but not the outermost corner pixel, which is what rounding means here.
        const QRegion mask = menu.mask();
        QVERIFY(!mask.isEmpty());
        QVERIFY(mask.contains(QPoint(menu.width() / 2, menu.height() / 2)));
        QVERIFY(!mask.contains(QPoint(0, 0)));
    }
    QCOMPARE(skin->menus().size(), before);
}

// ---- pictures ----

void TestFramework::bigImageFittedPlacement_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QRect>("place");
    // The smaller of the two scale factors counts: 400/1000 against 400/500 gives 0.4, so the
    // picture becomes 400 by 200. The 200 rows left over are split into 100 above and 100 below.
    QTest::newRow("wide picture in a square") << QSize(1000, 500) << QSize(400, 400) << QRect(0, 100, 400, 200);
    QTest::newRow("tall picture in a square") << QSize(500, 1000) << QSize(400, 400) << QRect(100, 0, 200, 400);
    // With the same proportions the factor is 0.5 both ways and no margin remains.
    QTest::newRow("same shape") << QSize(640, 360) << QSize(320, 180) << QRect(0, 0, 320, 180);
    // This row and the next two have a side of zero. They must give a null rectangle, as a scale
    // can't be worked out from them.
    QTest::newRow("empty picture") << QSize(0, 0) << QSize(400, 400) << QRect();
    QTest::newRow("zero height") << QSize(100, 0) << QSize(400, 400) << QRect();
    QTest::newRow("empty widget") << QSize(100, 100) << QSize(0, 0) << QRect();
}

void TestFramework::bigImageFittedPlacement()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, widget);
    QFETCH(QRect, place);
    QCOMPARE(TQBigImage::fittedRect(picture, widget), place);
}

void TestFramework::bigImagePaint()
{
    TQBigImage view;
    view.resize(400, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // A null picture paints the black ground and the frame.
    QCOMPARE(pixelAt(&view, 200, 200), QColor(Qt::black));
    // The frame is drawn on the outermost pixels, so column 0 shows it and not the black ground.
    QCOMPARE(pixelAt(&view, 0, 200), QColor(Qt::darkGray));

    QImage red(1000, 500, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(view.setImage(red));
    // The 1000 by 500 picture covers rows 100 to 299 of the 400 by 400 view. Rows 50 and 350 lie
    // in the black margins, rows 101 and 298 just inside the red.
    QCOMPARE(pixelAt(&view, 200, 50), QColor(Qt::black));
    QCOMPARE(pixelAt(&view, 200, 101), QColor(Qt::red));
    QCOMPARE(pixelAt(&view, 200, 298), QColor(Qt::red));
    QCOMPARE(pixelAt(&view, 200, 350), QColor(Qt::black));

    // Resizing to nothing and back never divides by zero.
    view.resize(0, 0);
    view.repaint();
    view.resize(10, 10);
    // At 10 by 10 the picture is 10 by 5 and centred, so it still covers the middle row.
    QCOMPARE(pixelAt(&view, 5, 5), QColor(Qt::red));
}

void TestFramework::imageStretchesAndSaves()
{
    TQImage image;
    QCOMPARE(image.objectName(), QStringLiteral("TQImage"));
    QCOMPARE(image.windowTitle(), QStringLiteral("Form"));
    const QString path = QString::fromLocal8Bit(qgetenv("VELDANOR_TEST_TMP")) + QStringLiteral("/tqimage.png");
    // A file left by an earlier run would let the check of the saved size pass without a new save.
    QFile::remove(path);
    // With no picture set yet, saving must report failure.
    QVERIFY(!image.saveImage(path));
    image.resize(400, 300);
    image.show();
    QVERIFY(QTest::qWaitForWindowExposed(&image));
    QImage frame(1280, 720, QImage::Format_RGB32);
    frame.fill(QColor(0, 128, 0));
    image.slot_showImage(frame);
    // The picture fills the widget whatever its shape: 1280 by 720 is shown as 400 by 300.
    QCOMPARE(image.shownPixmap().size(), QSize(400, 300));
    QVERIFY(image.saveImage(path));
    // The file gets the picture in its own size, not the stretched one on the screen.
    QCOMPARE(QImage(path).size(), QSize(1280, 720));
    image.resize(200, 100);
    // The shown pixmap has to be rebuilt from the kept picture after a resize, for which the check
    // allows some time.
    QTRY_COMPARE(image.shownPixmap().size(), QSize(200, 100));
    QImage empty;
    image.slot_showImage(empty);
    QVERIFY(image.shownPixmap().isNull());
}

void TestFramework::rectInfoStartsNull()
{
    TQRectInfo info;
    QVERIFY(info.m_rect.isNull());
    // QRect computes right as left + width - 1, so a null rectangle gives 0 + 0 - 1 = -1.
    QCOMPARE(info.m_rect.right(), -1);
}

void TestFramework::baseButtonStatePictures()
{
    QWidget host;
    auto *button = new KBaseButton(&host);
    // The state pictures follow the button's size, each side one pixel larger: 40 by 30 gives 41
    // by 31.
    button->resize(40, 30);
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    host.resize(100, 100);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(button->normalPixmap().size(), QSize(41, 31));
    const QPixmap &normal = button->normalPixmap();
    QCOMPARE(iconImage(button, normal), button->normalPixmap().toImage().convertToFormat(QImage::Format_RGB32));

    // Enter and leave are sent as plain events, so the result doesn't depend on where the real
    // pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    QCOMPARE(iconImage(button, normal), button->hoverPixmap().toImage().convertToFormat(QImage::Format_RGB32));
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(button->isPressedFlag());
    QCOMPARE(iconImage(button, normal), button->pressedPixmap().toImage().convertToFormat(QImage::Format_RGB32));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!button->isPressedFlag());
    // After the release the pointer still counts as over the button, so the hover picture comes
    // back. The normal one waits for the leave event.
    QCOMPARE(iconImage(button, normal), button->hoverPixmap().toImage().convertToFormat(QImage::Format_RGB32));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    QCOMPARE(iconImage(button, normal), button->normalPixmap().toImage().convertToFormat(QImage::Format_RGB32));

    // A right press shows the pressed picture but leaves the flag clear.
    QTest::mousePress(button, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!button->isPressedFlag());
    QCOMPARE(iconImage(button, normal), button->pressedPixmap().toImage().convertToFormat(QImage::Format_RGB32));
    // One pixel is checked against a fixed colour, since comparing the icon with the button's own
    // pixmap can't tell whether the picture itself is right.
    QCOMPARE(button->pressedPixmap().toImage().pixelColor(10, 10), QColor(64, 104, 169));
}

// The children are found by their object names in the form, and the results are used without a
// null check. Renaming one there crashes this test. Note the order: "pushButton" is Cancel and
// "pushButton_2" is OK.
void TestFramework::customMsgBoxForm()
{
    KCustomMsgBox box;
    QCOMPARE(box.objectName(), QStringLiteral("KCustomMsgBox"));
    QCOMPARE(box.size(), QSize(514, 219));
    QCOMPARE(box.findChild<QPushButton *>(QStringLiteral("pushButton"))->text(), QStringLiteral("Cancel"));
    QCOMPARE(box.findChild<QPushButton *>(QStringLiteral("pushButton_2"))->text(), QStringLiteral("OK"));
    QCOMPARE(box.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->count(), 2);
}

VELDANOR_QTEST_MAIN(TestFramework, "framework")
#include "tst_framework.moc"
