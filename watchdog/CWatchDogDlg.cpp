/*
 * Keeps the listed programs running: each pass walks the rows, starts what is not alive and writes
 * problems or "Running" into the status column. With an autostart entry, the single-shot timer 1
 * makes the first pass two seconds after opening; otherwise the Start All button makes it. Both
 * then start the repeating timer 2, which makes the later passes. The list widget is itself the
 * data: rows are added, deleted and renumbered in it, and saving reads them back from it. Loading
 * comes before the interval box is connected, and the destructor stops the timers before it saves.
 */
#include "CWatchDogDlg.h"

#include "CAboutDlg.h"
#include "WatchDogIcon.h"
#include "WatchDogRules.h"
#include "ui_CWatchDogDlg.h"

#include "platform/files.h"
#include "platform/process.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QTreeWidget>
#include <climits>

namespace {

// The order must stay: CurrentState() reads the name and the path as columns 1 and 2 by number.
enum Column { ColNo, ColName, ColPath, ColStatus };

const char *const kRunning = "Running";
const char *const kInvalidPath = "This path is invalid.";
const char *const kUnsafePath = "This path is unsafe.";
const char *const kNeedsPrivileges = "Operating privileges needs to be improved.";
const char *const kStartFailed = "Start failed.";

// The layout keeps the original dialog-unit geometry, made for a narrower
// font than most Linux desktops have: narrow the font until every fixed text
// fits its control instead of cutting it off.
void fitTextsToControls(QWidget *dialog)
{
    QFont font = dialog->font();
    const QFontMetrics metrics(font);
    // The tick box and the gap beside it take room from the text of a check box.
    const int boxExtra = dialog->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                         dialog->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 2;
    double ratio = 1.0;
    const auto fit = [&](const QString &text, int room) {
        const int needed = metrics.horizontalAdvance(text);
        // The tightest control decides for the whole dialog: a text of 120 pixels in a room of 90
        // gives 0.75, and a later 0.9 leaves that as it is. A room of zero or less counts as 1,
        // which keeps the ratio above zero.
        if (needed > 0 && room < needed)
            ratio = qMin(ratio, double(qMax(room, 1)) / needed);
    };
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        fit(label->text(), label->width() - 3);
    for (const QCheckBox *box : dialog->findChildren<QCheckBox *>())
        fit(box->text(), box->width() - boxExtra);
    for (const QPushButton *button : dialog->findChildren<QPushButton *>())
        fit(button->text(), button->width() - 8);
    if (ratio < 1.0) {
        // One percent less than computed leaves a margin for rounding: 0.75 becomes a stretch of
        // 74. Below 50 the font is not narrowed further, even if a text is then still cut off.
        font.setStretch(qMax(50, int(ratio * 100) - 1));
        dialog->setFont(font);
    }
}

// A timer period for an interval in seconds; without a usable interval
// (nothing was loaded) the default, never a period of 0.
int periodMs(int seconds)
{
    // Multiplied in 64 bits and then capped: 3,000,000 seconds would be 3,000,000,000 ms, more
    // than an int holds, and becomes INT_MAX. An interval of 0 gives 8000 ms.
    return static_cast<int>(qMin<qint64>(qint64(seconds >= 1 ? seconds : 8) * 1000, INT_MAX));
}

std::string nativePath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

CWatchDogDlg::CWatchDogDlg(const QString &programFolder, QWidget *parent)
    : QDialog(parent), ui(new Ui::CWatchDogDlg), m_timer1(this), m_timer2(this), m_givenFolder(programFolder)
{
    ui->setupUi(this);
    m_listCtrl = ui->listProcesses;
    m_comboInterval = ui->comboInterval;
    m_checkAutoStart = ui->checkAutoStart;
    setFixedSize(size());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    m_timer1.setObjectName(QStringLiteral("timer1"));
    m_timer1.setSingleShot(true);
    m_timer2.setObjectName(QStringLiteral("timer2"));
    connect(&m_timer1, &QTimer::timeout, this, [this] { OnTimer(1); });
    connect(&m_timer2, &QTimer::timeout, this, [this] { OnTimer(2); });

    connect(ui->buttonStartAll, &QPushButton::clicked, this, &CWatchDogDlg::OnBnClickedStartAll);
    connect(ui->buttonAddProcess, &QPushButton::clicked, this, &CWatchDogDlg::OnBnClickedAddProcess);
    connect(ui->buttonDelProcess, &QPushButton::clicked, this, &CWatchDogDlg::OnBnClickedDelProcess);
    // The clicked signal comes from the user only, not from setChecked(), so showing the state
    // found at start neither writes nor removes the autostart entry.
    connect(m_checkAutoStart, &QCheckBox::clicked, this, &CWatchDogDlg::OnBnClickedAutoStart);

    // Needs the widget pointers set above, since loading writes straight into the list, the
    // interval box and the check box.
    OnInitDialog();
    // Connected after loading, so the loaded text is not taken as a choice.
    connect(m_comboInterval, &QComboBox::editTextChanged, this, &CWatchDogDlg::OnIntervalTextChanged);
}

CWatchDogDlg::~CWatchDogDlg()
{
    // The form and its list are members and still exist in the destructor's body, so the rows can
    // be read for saving here.
    OnDestroy();
}

void CWatchDogDlg::OnInitDialog()
{
    m_hIcon = watchdogIcon();
    setWindowIcon(m_hIcon);

    m_szProgramFolder = m_givenFolder;
    m_nInterval = 0;
    m_bStartFollowOS = 0;
    m_nProcessNum = 0;
    m_strStartupFolder.clear();
    m_strProgramFolderSlash.clear();

    ui->labelProcesses->setText(QStringLiteral("Monitor the following processes(max:%1 pcs):").arg(kMaxProcessNum));
    fitTextsToControls(this);

    m_listCtrl->setHeaderLabels(
        {QStringLiteral("No."), QStringLiteral("App Name"), QStringLiteral("App Path"), QStringLiteral("Status")});
    const int widths[] = {30, 140, 400, 120};
    for (int col = 0; col < 4; ++col)
        m_listCtrl->setColumnWidth(col, widths[col]);

    LoadConfig();

    // Made after LoadConfig(), which puts this program's own folder into m_szProgramFolder when
    // none was given.
    m_strProgramFolderSlash = m_szProgramFolder + QLatin1Char('/');
    GetStartupFolder(m_strStartupFolder);

    // The autostart entry on disk decides the check box and overrides the start_follow_os value
    // just loaded. Only with that entry does monitoring begin without a click.
    if (HasStartupShortcut()) {
        m_checkAutoStart->setChecked(true);
        m_timer1.start(2000);
    } else {
        m_checkAutoStart->setChecked(false);
    }
    // Only what is changed from here on is saved: the stored choice that the
    // autostart entry overrode is no reason to write over a hand-made file.
    m_loadedState = CurrentState();
}

int CWatchDogDlg::CheckProcesses()
{
    int started = 0;
    const int rows = m_listCtrl->topLevelItemCount();
    for (int row = 0; row < rows; ++row) {
        const QString path = m_listCtrl->topLevelItem(row)->text(ColPath);
        const std::string file = nativePath(path);
        // Relative paths would depend on the watchdog's own working directory.
        if (!path.startsWith(QLatin1Char('/')) || !QFileInfo(path).isFile()) {
            SetStatus(row, QLatin1String(kInvalidPath));
            continue;
        }
        const std::string folder = platform::folderOf(file);
        // The folder is checked along with the file, because whoever may write in the folder could
        // put another file in its place.
        if (!platform::isTrustedByOwner(file) || !platform::isTrustedByOwner(folder)) {
            SetStatus(row, QLatin1String(kUnsafePath));
            continue;
        }
        // What it started counts as long as it lives, whatever it became:
        // a script runs as its interpreter, a launcher may exec another program.
        if (platform::isAlive(m_startedProcesses.value(path)) || IsProcessRunning(path)) {
            SetStatus(row, QLatin1String(kRunning));
            continue;
        }
        platform::ProcessId process;
        switch (platform::startDetached(file, folder, &process)) {
        case platform::StartResult::Started:
            // Replaces the entry of an earlier, ended process of the same path, so one process is
            // remembered per path.
            m_startedProcesses.insert(path, process);
            ++started; // the status shows "Running" from the next pass on
            break;
        case platform::StartResult::PermissionDenied:
            SetStatus(row, QLatin1String(kNeedsPrivileges));
            break;
        case platform::StartResult::Failed:
            SetStatus(row, QLatin1String(kStartFailed));
            break;
        }
    }
    return started;
}

bool CWatchDogDlg::IsProcessRunning(const QString &path)
{
    return platform::isRunningFrom(nativePath(path));
}

void CWatchDogDlg::OnTimer(int id)
{
    if (id == 1) {
        m_timer1.stop();
        CheckProcesses();
        StartMonitoring();
    } else if (id == 2) {
        CheckProcesses();
    }
}

// Monitoring runs after any first pass, whatever it started: otherwise
// programs that all ran at start would never be restarted.
void CWatchDogDlg::StartMonitoring()
{
    // Starting a timer that already runs restarts it with the new period. From here it runs until
    // OnDestroy(), so the button has no further use and stays disabled.
    m_timer2.start(periodMs(m_nInterval));
    DisableControl(ui->buttonStartAll);
}

void CWatchDogDlg::OnBnClickedStartAll()
{
    CheckProcesses();
    StartMonitoring();
}

void CWatchDogDlg::OnIntervalTextChanged(const QString &text)
{
    const int seconds = watchdog::leadingInt(text);
    // A text that gives no number of at least 1, such as an emptied box while typing, leaves the
    // interval in use unchanged.
    if (seconds < 1)
        return;
    m_nInterval = seconds;
    // Applies the new period at once, counted from now. Typing "30" first sets 3000 ms and then
    // 30000 ms. Before monitoring has begun only the value is kept, for StartMonitoring() to use.
    if (m_timer2.isActive())
        m_timer2.start(periodMs(seconds));
}

QString CWatchDogDlg::AskForProgramFile()
{
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("All Files (*)"));
    dialog.setOption(QFileDialog::ReadOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void CWatchDogDlg::OnBnClickedAddProcess()
{
    const QString path = AskForProgramFile();
    if (path.isEmpty())
        return;
    if (!platform::isExecutableFile(nativePath(path))) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("This file can NOT be accessed."));
        return;
    }
    if (!path.contains(QLatin1Char('/')))
        return;
    const QString name = watchdog::appNameOf(path);
    if (m_listCtrl->topLevelItemCount() >= kMaxProcessNum) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("Max process num is %1 pcs.").arg(kMaxProcessNum));
        return;
    }
    for (int row = 0; row < m_listCtrl->topLevelItemCount(); ++row) {
        // Names are compared, not paths, and without regard to case, so a second program of the
        // same name is refused wherever it lies.
        if (m_listCtrl->topLevelItem(row)->text(ColName).compare(name, Qt::CaseInsensitive) == 0) {
            QMessageBox::information(this, windowTitle(), QStringLiteral("This app(%1) already exists.").arg(name));
            return;
        }
    }
    // Tested before the row is added, because a row the file cannot hold would come back changed
    // at the next start.
    if (!CanKeepRow(name, path)) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("This path can NOT be kept in wd_conf.ini."));
        return;
    }
    AppendRow(name, path);
}

void CWatchDogDlg::OnBnClickedDelProcess()
{
    const QList<QTreeWidgetItem *> selected = m_listCtrl->selectedItems();
    if (selected.isEmpty()) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("No process in the list."));
        return;
    }
    QTreeWidgetItem *item = selected.constFirst();
    // Rows count from 0 and the "No." column from 1, hence the row + 1 in the question.
    const int row = m_listCtrl->indexOfTopLevelItem(item);
    const QString question =
        QStringLiteral("Are you sure you delete this process(No.%1, %2) ?").arg(row + 1).arg(item->text(ColName));
    if (QMessageBox::question(this, QStringLiteral("Tips"), question, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    // takeTopLevelItem() hands the item over to the caller, so it must be deleted here. The
    // program itself keeps running, and its entry in m_startedProcesses stays: if the same path is
    // added again, it is still known as started.
    delete m_listCtrl->takeTopLevelItem(row);
    // Closes the gap in the numbers, so "No." again matches the key the row gets when it is saved.
    for (int i = 0; i < m_listCtrl->topLevelItemCount(); ++i)
        m_listCtrl->topLevelItem(i)->setText(ColNo, QString::number(i + 1));
}

void CWatchDogDlg::OnBnClickedAutoStart(bool checked)
{
    SetAutoStart(checked);
}

void CWatchDogDlg::AppendRow(const QString &name, const QString &path)
{
    // Creating the item with the list as its parent already appends it, so the count taken next
    // includes it: the third row gets "3".
    auto *item = new QTreeWidgetItem(m_listCtrl);
    item->setText(ColNo, QString::number(m_listCtrl->topLevelItemCount()));
    item->setText(ColName, name);
    item->setText(ColPath, path);
}

void CWatchDogDlg::WarnLater(const QString &text)
{
    // With this dialog as its context the call is dropped if the dialog goes first. The box
    // deletes itself once closed.
    QTimer::singleShot(0, this, [this, text] {
        auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
}

void CWatchDogDlg::WarnNow(const QString &text)
{
    // Given no parent, as the dialog may already be in its destructor; exec() holds that up until
    // the user has read the text.
    QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok);
    box.exec();
}

void CWatchDogDlg::SetStatus(int row, const QString &status)
{
    m_listCtrl->topLevelItem(row)->setText(ColStatus, status);
}

void CWatchDogDlg::DisableControl(QWidget *control)
{
    // A line edit is made read-only instead of disabled, so its text can still be selected and
    // copied.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setReadOnly(true);
    else
        control->setEnabled(false);
}

// Neither key may close the dialog or press a button; only the window's
// close button ends the program.
void CWatchDogDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CWatchDogDlg::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *about = menu.addAction(QStringLiteral("&About WatchDog..."));
    // A menu closed without a choice gives null, which never equals the action.
    if (menu.exec(event->globalPos()) == about) {
        CAboutDlg dialog(m_hIcon, this);
        dialog.exec();
    }
}

void CWatchDogDlg::OnDestroy()
{
    // The flag makes a second call do nothing, so the list is saved at most once by this way.
    if (m_destroyed)
        return;
    m_destroyed = true;
    // Stopped before saving, because a warning shown by SaveConfig() runs an event loop in which
    // timer 2 could otherwise start another pass.
    m_timer1.stop();
    m_timer2.stop();
    SaveConfig();
}
