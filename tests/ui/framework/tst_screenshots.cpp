// Renders the framework's windows into PNG files under the build tree, so a
// reviewer can look at the skin: a skinned dialog, the tip box, the wait
// dialog, a tip pop-up and the top bar with its buttons and clock.
#include "Screenshot.h"
#include "TestHome.h"
#include "TestWait.h"
#include "app/TQ_AppManager.h"
#include "session/session_types.h"
#include "ui/framework/CCustomizedDlg.h"
#include "ui/framework/CCustomizedWidget.h"
#include "ui/framework/CTopBigButton.h"
#include "ui/framework/KCustomTipWgt.h"
#include "ui/framework/KTipsDialog.h"
#include "ui/framework/TQ_LogWidget.h"
#include "ui/framework/TQ_TimerWidget.h"
#include "ui/framework/TQ_WidgetHelpers.h"
#include "ui/framework/ZELWaitDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Captures the widget under the given name and fails when no file was written or the picture looks
// blank. QVERIFY2 returns only from this helper, so the calling test is marked failed but still
// runs its remaining lines.
void save(QWidget *w, const QString &name)
{
    const QString path = saveScreenshot(w, name);
    QVERIFY2(!path.isEmpty(), qPrintable(name));
    // A blank capture would mean the skin did not load.
    const QImage img(path);
    // Samples every fourth pixel in both directions, a sixteenth of the picture, and collects the
    // distinct colours in a set.
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4)
            colours.insert(img.pixel(x, y));
    // Nine or more distinct colours must turn up among the samples; a flat fill yields one and
    // fails.
    QVERIFY2(colours.size() > 8, qPrintable(name));
}

// Looks in the skin folder first and falls back to the picture compiled in under the same file
// name. The result stays null when neither can be loaded, and nothing here reports that.
QPixmap skinPicture(const QString &file)
{
    QPixmap p(TQ_AppManager::getSkinImageDir() + QLatin1Char('/') + file);
    if (p.isNull())
        p.load(QStringLiteral(":/images/") + file);
    return p;
}

// A dialog on the skinned base, laid out like the client's device dialogs.
class PreviewDialog : public CCustomizedDlg {
public:
    // Builds the whole form in the constructor, so anything language-dependent is fixed at that
    // moment: a test must choose the language before it creates the dialog.
    PreviewDialog()
    {
        // Object names are what #name selectors in a style sheet match, so renaming a widget here
        // can change its look in the picture.
        setObjectName(QStringLiteral("PreviewDialog"));
        setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(18, 14, 18, 14);
        auto *group = new QGroupBox(QStringLiteral("Device"), this);
        auto *form = new QFormLayout(group);
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addRow(QStringLiteral("Name:"), new QLineEdit(QStringLiteral("Front door"), group));
        auto *did = new QLineEdit(QStringLiteral("OLVV-004711-QRSTU"), group);
        did->setReadOnly(true);
        form->addRow(QStringLiteral("Device ID:"), did);
        form->addRow(QStringLiteral("User:"), new QLineEdit(QStringLiteral("admin"), group));
        auto *pwd = new QLineEdit(QStringLiteral("secret"), group);
        pwd->setEchoMode(QLineEdit::Password);
        form->addRow(QStringLiteral("Password:"), pwd);
        auto *reso = new QComboBox(group);
        reso->addItems({QStringLiteral("720P"), QStringLiteral("1080P")});
        form->addRow(QStringLiteral("Resolution:"), reso);
        auto *connectBox = new QCheckBox(QStringLiteral("Connect at start-up"), group);
        connectBox->setChecked(true);
        form->addRow(QString(), connectBox);
        layout->addWidget(group);
        // The text is looked up once, in the language current now; a later setLanguage does not go
        // through this line again. skinnedDialogChinese reads it back through the label's object
        // name.
        auto *status = new QLabel(TQ_AppManager::getConnectStatusText(SESSION_STATUS_CONNECTED), this);
        status->setObjectName(QStringLiteral("label_status"));
        layout->addWidget(status);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("pushButton_cancel"));
        buttons->addWidget(cancel);
        buttons->addWidget(new QPushButton(QStringLiteral("OK"), this));
        layout->addLayout(buttons);
        setWindowTitle(QStringLiteral("Edit device"));
        loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QStringLiteral("/edit_device_dlg.css"), true);
        resize(380, 330);
    }
};

// The main window's top bar as the main window builds it, over an empty page.
class PreviewMain : public CCustomizedWidget {
public:
    PreviewMain()
    {
        setObjectName(QStringLiteral("MainWidget"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *top = new QWidget(this);
        top->setObjectName(QStringLiteral("topWidget"));
        // Caps the bar at 60 pixels, so extra window height goes to the page below: at topBar's
        // height of 240 at least 180 remain for it.
        top->setMaximumHeight(60);
        auto *bar = new QHBoxLayout(top);
        bar->setContentsMargins(0, 0, 0, 0);
        bar->setSpacing(0);
        auto *logo = new TQ_LogWidget(top);
        logo->setFixedWidth(230);
        logo->setPixmap(skinPicture(QStringLiteral("home_top_company_log_vuri.png")));
        bar->addWidget(logo);
        // This list and the tips are walked with one index, so both need the same length and
        // order. An icon without a matching tip would make tips.at(i) run out of range.
        const QStringList icons = {"home_top_play.png", "btn_localrecord_40.png", "btn_set_40.png",
                                   "btn_planrecord_40.png", "btn_lock_40.png"};
        const QStringList tips = {"Live video", "Playback", "Local settings", "Plan record settings", "Lock screen"};
        for (int i = 0; i < icons.size(); ++i) {
            auto *b = new CTopBigButton(top);
            b->setMinimumWidth(60);
            b->setText(tips.at(i));
            // The text is set but not drawn; the tool tip carries the same words.
            b->setTextVisible(false);
            b->setPixmap(skinPicture(icons.at(i)));
            b->setToolTip(tips.at(i));
            buttons.append(b);
            bar->addWidget(b);
        }
        // The expanding spacer takes up the spare width between the last button and the clock,
        // which pushes the clock to the right end.
        bar->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed));
        bar->addWidget(new TQ_TimerWidget(top));
        layout->addWidget(top);
        auto *stack = new QStackedWidget(this);
        auto *page = new QLabel(QStringLiteral("Page"), stack);
        page->setAlignment(Qt::AlignCenter);
        stack->addWidget(page);
        layout->addWidget(stack);
        loadStyleSheet(this, getStyleDir() + QStringLiteral("/mainwidget.css"), true);
        // Gives each button an explicit state before the first is selected, so exactly one shows
        // as the current page.
        for (CTopBigButton *b : buttons)
            b->setSelected(false);
        buttons.first()->setSelected(true);
    }
    // Plain pointers to the bar's buttons, which belong to their parent widget; the list must not
    // delete them.
    QList<CTopBigButton *> buttons;
};

} // namespace

// The language set through TQ_AppManager outlives a single test, so the two dialog tests set it
// themselves instead of relying on the order of the slots.
class TestScreenshots : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void skinnedDialog();
    void skinnedDialogChinese();
    void tipDialog();
    void waitDialog();
    void tipPopup();
    void topBar();
};

void TestScreenshots::initTestCase()
{
    // When this fails, Qt Test runs none of the test functions, so a missing skin gives one clear
    // failure instead of several odd pictures.
    QVERIFY(QFileInfo(TQ_AppManager::getSkinStyleDir() + QStringLiteral("/mainwidget.css")).exists());
}

void TestScreenshots::skinnedDialog()
{
    // Must come before the dialog is built, since its constructor reads the status text.
    TQ_AppManager::getInstance()->setLanguage(1);
    PreviewDialog dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    save(&dlg, QStringLiteral("framework_skinned_dialog"));
}

void TestScreenshots::skinnedDialogChinese()
{
    TQ_AppManager::getInstance()->setLanguage(0);
    PreviewDialog dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Proves that the language switch reached the dialog, which the colour count in save() cannot
    // tell.
    QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("label_status"))->text(), QStringLiteral("已连接"));
    save(&dlg, QStringLiteral("framework_skinned_dialog_zh"));
    // Returns to language 1 for the tests that follow, which do not set one.
    TQ_AppManager::getInstance()->setLanguage(1);
}

void TestScreenshots::tipDialog()
{
    KTipsDialog tip;
    tip.resize(150, 70);
    tip.showTipText(QStringLiteral("Recording started"), 30);
    QVERIFY(QTest::qWaitForWindowExposed(&tip));
    save(&tip, QStringLiteral("framework_tip_dialog"));
    // The same box is reused for the longer text, widened from 150 to 260 pixels first. It is
    // already on screen, so there is no second wait for exposure.
    tip.resize(260, 70);
    tip.showTipText(QStringLiteral("All connnected devices will be played automatically."), 30);
    save(&tip, QStringLiteral("framework_tip_dialog_long"));
}

void TestScreenshots::waitDialog()
{
    ZELWaitDialog wait;
    wait.setTipText(QStringLiteral("Waiting for the device..."));
    wait.show();
    wait.startCountdown(100000, 38);
    // Calls the update slot twelve times by hand, so the picture shows a countdown under way
    // without the test having to wait for it.
    for (int i = 0; i < 12; ++i)
        wait.slot_UpdateSlot();
    QVERIFY(QTest::qWaitForWindowExposed(&wait));
    save(&wait, QStringLiteral("framework_wait_dialog"));
    // Ends the countdown before the dialog goes out of scope.
    wait.stopCountdown();
}

void TestScreenshots::tipPopup()
{
    QWidget tile;
    tile.setStyleSheet(QStringLiteral("background:#1B1F24;"));
    tile.resize(320, 180);
    auto *tip = new KCustomTipWgt(QStringLiteral("Camera 1"), QStringLiteral("Recording started"),
                                  QStringLiteral("2026-12-13 14:00:00"), &tile);
    // The tip's rectangle ends at x = 240 and y = 126, inside the 320 x 180 tile, so a capture of
    // the tile has room for all of it.
    tip->move(20, 60);
    tip->resize(220, 66);
    tile.show();
    tip->popupTip(QStringLiteral("Camera 1"), QStringLiteral("Recording started"), 10000);
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    save(&tile, QStringLiteral("framework_tip_popup"));
}

void TestScreenshots::topBar()
{
    PreviewMain main;
    // The logo's 230 pixels and five buttons of at least 60 need 530 or more; 1124 leaves the rest
    // for the spacer and the clock.
    main.resize(1124, 240);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Exposure alone is not enough here: this wait must succeed as well before the picture is
    // taken.
    QVERIFY(testsupport::waitForQueued(&main));
    save(&main, QStringLiteral("framework_top_bar"));
}

VELDANOR_QTEST_MAIN(TestScreenshots, "screenshots")
#include "tst_screenshots.moc"
