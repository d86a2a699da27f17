/*
 * Drives the watchdog's dialog inside the test process through a small subclass, and the built
 * WatchDog program as a child process, and checks what they start, show, save and refuse. Before
 * each test init() makes a fresh root folder with a copy of the program and a HOME of its own; the
 * test then puts probes or scripts below it, writes the configuration and builds the dialog or
 * starts the program. What runs is judged from the process table and from the notes that scripts
 * write, beside what the dialog shows. Pids met on the way gather in m_probes, so that cleanup()
 * can kill them before it removes left lock files and the folder. Many tests destroy the dialog in
 * an inner block, because it saves its list when it goes, and compare the file afterwards.
 */
#include "CAboutDlg.h"
#include "CWatchDogDlg.h"
#include "MenuPeek.h"
#include "ModalAnswer.h"
#include "ProbeReport.h" // parentOf, zombieChildrenOf
#include "Screenshot.h"
#include "TestWait.h"
#include "WatchDogRules.h"

#include "platform/instance.h"
#include "platform/process.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "BuildPaths.h"
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The dialog with "Add Process" answered by the test instead of a file dialog.
class TestDialog : public CWatchDogDlg {
public:
    using CWatchDogDlg::CWatchDogDlg;
    // Answers for the coming file dialogs, used up from the front; a test sets them before it
    // calls OnBnClickedAddProcess().
    QStringList nextFiles;

protected:
    // One answer goes per call, so a test can queue two files and add twice. With none left the
    // null string stands for a cancelled dialog.
    QString AskForProgramFile() override { return nextFiles.isEmpty() ? QString() : nextFiles.takeFirst(); }
};

// A file that cannot be opened reads as empty, just like an empty one. The polling helpers count
// on this: a process that ended between the listing and the read, or a script that noted nothing
// yet, gives no data instead of an error.
QByteArray readFile(const QString &path)
{
    // Works for /proc too: such files report a size of 0, but readAll() reads on to their end.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders, replaces the content and sets the mode. An existing file is truncated
// in place and keeps its inode. The QVERIFYs record a failure but return from this function alone,
// so the calling test goes on to its next statement.
void writeFile(const QString &path, const QByteArray &data, QFile::Permissions mode)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    file.close();
    // Set explicitly, as the mode of a new file depends on the umask and several tests turn on a
    // single group or other write bit. It comes after the write, so that a mode without any write
    // or read permission works too.
    QVERIFY(file.setPermissions(mode));
}

// 0755: the owner may write, group and others may read and run. Both the programs and their
// folders get it, since a row whose file or folder others may write to is shown as unsafe and not
// started.
const QFile::Permissions kProgramMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
// 0644, for files that must not be executable and for a configuration the dialog accepts: with the
// group's write bit added it is refused.
const QFile::Permissions kDataMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

// Finds the list by its object name, so renaming the widget in the dialog breaks nearly every
// check here.
QTreeWidget *listOf(QWidget *dialog)
{
    return dialog->findChild<QTreeWidget *>(QStringLiteral("listProcesses"));
}

// Each row as "No.|App Name|App Path|Status".
QStringList rowsOf(QWidget *dialog)
{
    QStringList rows;
    QTreeWidget *list = listOf(dialog);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        // Tests cut a part out with section(): of "1|probe|/x/probe|Running", section('|', 3) is
        // "Running" and section('|', 0, 2) is "1|probe|/x/probe". The status stays empty until a
        // pass has looked at the row.
        rows << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(QLatin1Char('|'));
    }
    return rows;
}

// By object name as well. "timer1" is the single shot of 2 s before the first automatic pass,
// "timer2" the repeating one whose interval is the chosen number of seconds times 1000.
QTimer *timerOf(QWidget *dialog, const char *name)
{
    return dialog->findChild<QTimer *>(QLatin1String(name));
}

// A process that exists and is not a zombie.
bool isAlive(int pid)
{
    for (const platform::ProcessInfo &p : platform::listProcesses()) {
        // A zombie is still listed, but its program has ended and just waits for its parent to
        // reap it; counting it as alive would make the waits after a kill depend on that parent.
        if (p.pid == pid)
            return !p.zombie;
    }
    return false;
}

// Live processes that run the program at path. A start is done once its exec
// succeeded: on a busy machine the program may get the processor only
// seconds later, so its own report tells when it ran, not when it started.
QList<int> runnersOf(const QString &path)
{
    // canonicalFilePath() resolves links and is empty for a path that does not exist. The empty
    // case is excluded below, as it would otherwise match processes whose program path is reported
    // as empty.
    const std::string exe = QFile::encodeName(QFileInfo(path).canonicalFilePath()).toStdString();
    QList<int> pids;
    for (const platform::ProcessInfo &p : platform::listProcesses()) {
        if (!p.zombie && !exe.empty() && p.exePath == exe)
            pids << p.pid;
    }
    return pids;
}

// Live processes whose command line names path right after the program, as
// the system runs a "#!" script: "/bin/sh /path/run.sh". Like runnersOf, this
// holds from the exec on, before the script itself ran.
QList<int> scriptRunnersOf(const QString &path)
{
    // A shell forks for each command it runs, and the child shows the
    // shell's command line until it execs: only a copy whose parent is not
    // a copy itself counts.
    QMap<int, int> parents;
    // Maps each matching pid to its parent's pid; the second loop needs the whole map before it
    // can tell a script from its own forks.
    for (const platform::ProcessInfo &p : platform::listProcesses()) {
        // The kernel separates the arguments with NUL bytes and ends the last one with a NUL:
        // "/bin/sh\0/x/run.sh\0" splits into "/bin/sh", "/x/run.sh" and an empty piece. A process
        // without a readable command line gives a single empty piece and drops out by its size.
        const QList<QByteArray> args = readFile(QStringLiteral("/proc/%1/cmdline").arg(p.pid)).split('\0');
        // The path is compared as text, so it must be spelled as in the configuration. A script
        // started with an option first, or by a relative path, is not found this way; for those
        // startsOf() is used.
        if (p.zombie || args.size() < 2 || args.at(1) != QFile::encodeName(path))
            continue;
        parents.insert(p.pid, parentOf(p.pid));
    }
    QList<int> copies;
    // With script 100 (parent 50) and its fork 101 (parent 100) the map is {100: 50, 101: 100}.
    // The parent of 101 is a key, so 101 is dropped; 50 is not, so 100 stays and the result is one
    // copy.
    for (auto it = parents.cbegin(); it != parents.cend(); ++it)
        if (!parents.contains(it.value()))
            copies << it.key();
    return copies;
}

// Counts without entering the pids in m_probes; copiesRunning() is the one that also has them
// ended with the test.
int copiesOf(const QString &path)
{
    return scriptRunnersOf(path).size();
}

// What tells one directory entry from its replacement: type, inode, size and
// the time of the last change.
QString fingerprintOf(const QString &path)
{
    // lstat() describes a link itself and not its target, so a link that was replaced by a regular
    // file shows up as a change.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    // The inode reveals a file that was written elsewhere and renamed into place, the nanoseconds
    // of the modification time one that was rewritten with the same text. Equal fingerprints thus
    // mean more than equal content: the file was not written at all.
    return QStringLiteral("%1 %2 %3 %4.%5")
        .arg(st.st_mode, 0, 8)
        .arg(st.st_ino)
        .arg(st.st_size)
        .arg(st.st_mtim.tv_sec)
        .arg(st.st_mtim.tv_nsec);
}

} // namespace

// Qt Test takes every private slot for a test, apart from init(), cleanup() and the slots ending
// in _data, which fill the table of the test of that name. Helpers therefore belong in the plain
// private part. init() and cleanup() run around each row of a table, so rows share no files.
class WatchDogTest : public QObject {
    Q_OBJECT

private:
    QString m_root;          // everything of one test
    QString m_programFolder; // the watchdog copy and its wd_conf.ini
    // The path of wd_conf.ini in m_programFolder. init() just sets it: a test that does not call
    // writeConfig() begins without a file.
    QString m_config;
    QString m_autostart; // the autostart entry's path
    // Owns the folder m_root names and deletes it with its content on reset().
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<int> m_probes;         // processes to end when the test ends
    // Takes other paths of a program folder, such as a bind mount or the name it was moved to;
    // m_programFolder itself is added by removeLeftLocks().
    QStringList m_lockedFolders; // program folders whose WatchDogs may have left lock files

    // Gives a test a program under a path of its own, <root>/apps/<folder>/<name>, so that
    // runnersOf() can tell its processes from those of other copies of the same binary. folder may
    // hold slashes. The result is empty when the copy failed.
    QString probeCopy(const QString &folder, const QString &name = QStringLiteral("probe"))
    {
        const QString dir = m_root + QStringLiteral("/apps/") + folder;
        QDir().mkpath(dir);
        // A loose umask could leave the new folder writable by others, and then the dialog would
        // call the row unsafe instead of starting it.
        QFile(dir).setPermissions(kProgramMode);
        const QString path = dir + QLatin1Char('/') + name;
        // QFile::copy() does not overwrite, so a copy left from an earlier call with the same
        // names has to go first.
        QFile::remove(path);
        if (!QFile::copy(QString::fromUtf8(PROBE_PATH), path))
            return QString();
        // QFile::copy() takes the mode over from the source; this makes it independent of how the
        // build left the probe.
        QFile(path).setPermissions(kProgramMode);
        return path;
    }

    // The mode matters as much as the text, as a file others can change is not loaded. Called
    // again while a dialog is open, it plays the edit by hand.
    void writeConfig(const QByteArray &text) { writeFile(m_config, text, kDataMode); }

    // Waits for a process other than notPid to run the probe at path.
    int waitForProbe(const QString &path, int notPid = 0, int timeoutMs = 10000)
    {
        // Stays 0 when the time runs out, which is what callers test for. notPid is for the wait
        // after a kill: it names the old process, so that only its successor is accepted.
        int pid = 0;
        const bool started = testsupport::waitUntil(
            [&] {
                for (int runner : runnersOf(path)) {
                    if (runner != notPid) {
                        pid = runner;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        if (!started)
            return 0;
        // Entered at once, so that a check that fails right after this call still leaves the
        // process to cleanup().
        if (!m_probes.contains(pid))
            m_probes << pid;
        return pid;
    }

    // Why a WatchDog that holds the folder may have started nothing.
    static QString keeperState(QProcess &watchdog, QString &said)
    {
        // Reading takes the text out of the process's buffer, so it is added to what the caller
        // read before. With forwarded channels nothing arrives here and said stays as it was.
        said += QString::fromLocal8Bit(watchdog.readAllStandardError());
        // Status 0 is a normal exit and 1 a crash; the code is worth reading for a normal exit
        // alone.
        const QString state =
            watchdog.state() == QProcess::NotRunning
                ? QStringLiteral("ended (status %1, code %2)").arg(int(watchdog.exitStatus())).arg(watchdog.exitCode())
                : QStringLiteral("runs as %1").arg(watchdog.processId());
        return QStringLiteral("the WatchDog that stayed started nothing; it %1 and said: %2").arg(state, said);
    }

    // Has a program running before a dialog exists, as if someone else had started it. The result
    // is 0 both when the start was refused and when no process appeared within the 10 s of
    // waitForProbe().
    int startProbe(const QString &path)
    {
        if (platform::startDetached(path.toStdString(), QFileInfo(path).absolutePath().toStdString()) !=
            platform::StartResult::Started)
            return 0;
        return waitForProbe(path);
    }

    void killProbe(int pid)
    {
        ::kill(pid, SIGKILL);
        // Without this wait the next pass could still find the old process and start nothing. On a
        // timeout the macro leaves this helper alone; the test goes on with the failure recorded.
        QTRY_VERIFY_WITH_TIMEOUT(!isAlive(pid), 5000);
    }

    // A "#!/bin/sh" script <root>/apps/<folder>/run.sh that notes the pid of
    // each start in "run.sh.starts", then runs `body` (by default it waits to
    // be killed, a minute at most).
    QString scriptCopy(const QString &folder, const QByteArray &body = QByteArray())
    {
        // $$ is the shell's pid and $0 the script's path, so the note lands beside the script, in
        // <root>/apps/<folder>/run.sh.starts. It is written before body runs: a body that execs
        // another program keeps the noted pid. The default body sleeps 60 times one second.
        return scriptFile(
            folder,
            "#!/bin/sh\necho $$ >> \"$0.starts\"\n" +
                (body.isEmpty() ? QByteArray("i=0\nwhile [ $i -lt 60 ]; do sleep 1; i=$((i + 1)); done\n") : body));
    }

    // <root>/apps/<folder>/run.sh holding text.
    QString scriptFile(const QString &folder, const QByteArray &text)
    {
        const QString dir = m_root + QStringLiteral("/apps/") + folder;
        QDir().mkpath(dir);
        QFile(dir).setPermissions(kProgramMode);
        // The name is fixed: tests write it into the row of the configuration and put it in place
        // of "@@" in the arguments.
        const QString path = dir + QStringLiteral("/run.sh");
        writeFile(path, text, kProgramMode);
        return path;
    }

    // A folder of wrappers, as a version manager puts first on PATH: its
    // "python3" execs a copy of the interpreter kept elsewhere.
    QString pythonShims()
    {
        // Resolved because /usr/bin/python3 is commonly a link to a versioned file. It is empty
        // when there is no such interpreter; the caller then skips.
        const QString python = QFileInfo(QStringLiteral("/usr/bin/python3")).canonicalFilePath();
        if (python.isEmpty())
            return QString();
        const QString versions = m_root + QStringLiteral("/versions/3/bin");
        QDir().mkpath(versions);
        // Keeps the interpreter's real file name, so the running process shows a program that is
        // neither /usr/bin/python3 nor the wrapper.
        const QString copy = versions + QLatin1Char('/') + QFileInfo(python).fileName();
        if (!QFile::copy(python, copy))
            return QString();
        QFile(copy).setPermissions(kProgramMode);
        const QString shims = m_root + QStringLiteral("/shims");
        // The single quotes keep a path with blanks together and "$@" hands the arguments on
        // unchanged. By exec the wrapper's process turns into the copied interpreter, so no trace
        // of the wrapper is left in its program path.
        writeFile(shims + QStringLiteral("/python3"), "#!/bin/sh\nexec '" + QFile::encodeName(copy) + "' \"$@\"\n",
                  kProgramMode);
        return shims;
    }

    // The pids that the script at path noted, oldest first; each is ended
    // with the test.
    QList<int> startsOf(const QString &script)
    {
        // Counts starts, not live copies: a pid stays in the file after its process ended, so a
        // script killed and started again gives 2. Without a file the list is empty, which lets
        // callers poll before the first start.
        QList<int> pids;
        for (const QByteArray &line : readFile(script + QStringLiteral(".starts")).split('\n')) {
            // The last line ends with a line break, after which split() leaves one empty piece.
            if (line.isEmpty())
                continue;
            pids << line.toInt();
            if (!m_probes.contains(pids.last()))
                m_probes << pids.last();
        }
        return pids;
    }

    // A WatchDog killed leaves its lock files in the user's home: those of the
    // test's folders that no one holds go with the test.
    // A WatchDog that could not use its home leaves them in the user's folder in /tmp.
    void removeLeftLocks()
    {
        // The folders WatchDog itself would choose for its lock, asked of the same platform code,
        // so the clean-up follows when that choice changes.
        std::vector<std::string> places = platform::userLockPlaces("WatchDog").folders();
        // The name carries the effective user id, for example /tmp/WatchDog-1000 for user 1000.
        places.push_back("/tmp/WatchDog-" + std::to_string(::geteuid()));
        // Added here and not in the tests, as nearly every test of the real program uses this
        // folder. The list is emptied at the end, so the next test starts afresh.
        m_lockedFolders << m_programFolder;
        for (const std::string &place : places) {
            for (const QString &folder : qAsConst(m_lockedFolders)) {
                for (const QString &name : watchdog::lockFileNames(folder)) {
                    const std::string path = place + '/' + QFile::encodeName(name).toStdString();
                    // One lock object per combination of place, folder and lock file name; most of
                    // these paths do not exist.
                    platform::InstanceLock left(path);
                    // access() comes first, so that nothing is locked where there is no file.
                    // acquire() then succeeds just for a lock that no process holds, and a lock in
                    // use by a running WatchDog is left alone.
                    if (::access(path.c_str(), F_OK) == 0 && left.acquire() == platform::InstanceLock::Result::Acquired)
                        left.release();
                }
            }
        }
        m_lockedFolders.clear();
    }

    // The sanitizers' options of env with each suppressions file copied into
    // the test's folder: a private /tmp hides a checkout that lies in /tmp.
    void keepSuppressionsInSight(QProcessEnvironment &env)
    {
        // Each variable holds options separated by colons, such as "a=1:suppressions=/x/list".
        // Only the option that names a file is rewritten; the others pass through in their order.
        for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
            QStringList options = env.value(QLatin1String(name)).split(QLatin1Char(':'));
            for (QString &option : options) {
                if (!option.startsWith(QLatin1String("suppressions=")))
                    continue;
                // One file per variable, for instance asan_options.supp, so that two sanitizers
                // with different lists do not overwrite each other.
                const QString copy = m_root + QStringLiteral("/%1.supp").arg(QString::fromLatin1(name).toLower());
                QFile::remove(copy);
                // "suppressions=" has 13 characters, so mid(13) is the path behind it.
                QVERIFY2(QFile::copy(option.mid(13), copy), qPrintable(option));
                option = QStringLiteral("suppressions=") + copy;
            }
            // A variable that was not set stays unset: value() gave an empty string for it, and
            // inserting that would create an empty variable.
            if (env.contains(QLatin1String(name)))
                env.insert(QLatin1String(name), options.join(QLatin1Char(':')));
        }
    }

    // The live copies of a script, each ended with the test.
    QList<int> copiesRunning(const QString &script)
    {
        // Reads the process table, so a copy counts from its exec on, even before it wrote its
        // note. The pids are entered in m_probes before the caller can fail on their number.
        const QList<int> pids = scriptRunnersOf(script);
        for (int pid : pids) {
            if (!m_probes.contains(pid))
                m_probes << pid;
        }
        return pids;
    }

    // Ends the script `times` times: each time the WatchDog left starts it
    // again, and nothing else does within two of its passes.
    void oneCopyAfterEachEnd(const QString &script, int times)
    {
        for (int i = 0; i < times; ++i) {
            // Exactly one copy must run on entry, and the loop leaves exactly one behind, which
            // the next round relies on.
            const QList<int> before = copiesRunning(script);
            QCOMPARE(before.size(), 1);
            killProbe(before.constFirst());
            QVERIFY2(testsupport::waitUntil(
                         [&] {
                             // The lists are compared, not their sizes: one copy before and one
                             // after look alike by number, and only a new pid proves a new start.
                             const QList<int> now = copiesRunning(script);
                             return !now.isEmpty() && now != before;
                         },
                         10000),
                     qPrintable(QStringLiteral("not started again after end %1").arg(i + 1)));
            testsupport::runFor(2000); // a second WatchDog's pass, each second, would start another
            QVERIFY2(copiesRunning(script).size() == 1,
                     qPrintable(QStringLiteral("%1 copies after end %2").arg(copiesRunning(script).size()).arg(i + 1)));
        }
    }

    // Waits for the second WatchDog to say it quits; when it does not, the
    // program is ended once to show how many copies the two then start.
    void expectKeptOut(QProcess &second, QString &said, const QString &script, const QString &folder)
    {
        // Gathers the text over many calls, so that a message that arrives in two pieces is still
        // found.
        const auto keptOut = [&] {
            said += QString::fromLocal8Bit(second.readAllStandardError());
            return said.contains(QLatin1String("already runs"));
        };
        // Ends early when the second WatchDog exits by itself. Whether it was kept out is decided
        // from its text below, so the result of the wait is not needed.
        testsupport::waitUntil([&] { return keptOut() || second.state() == QProcess::NotRunning; }, 20000);
        // Reads once more for text that came in between the last look and the end of the process.
        keptOut();
        const QString message =
            QStringLiteral("WatchDog already runs for the programs of %1. This copy quits.").arg(folder);
        // Stricter than the wait, which looks for two words: the message must also name the folder
        // this WatchDog was started from.
        if (!said.contains(message)) {
            const QList<int> running = copiesRunning(script);
            // Two watchdogs that both watch a running script look just like one. Ending it makes
            // each of them start a copy, which turns the missing lock into a number for the
            // failure message.
            if (!running.isEmpty())
                killProbe(running.constFirst());
            testsupport::waitUntil([&] { return copiesRunning(script).size() >= 2; }, 5000);
            // QFAIL returns from this helper alone. Callers therefore check
            // QTest::currentTestFailed() right after the call and return before they use the state
            // this was to establish.
            QFAIL(
                qPrintable(QStringLiteral("the second WatchDog was not kept out (%1 copies after an end); it said: %2")
                               .arg(copiesRunning(script).size())
                               .arg(said)));
        }
        second.kill(); // its box waits for an answer
        QVERIFY(second.waitForFinished(10000));
    }

    // Whether this test may make mount namespaces of its own (root, and a
    // system that allows it).
    static QString noMountNamespace()
    {
        // Tries the very thing the tests need, a tmpfs over /tmp in a new mount namespace, instead
        // of judging from the user id. The mount ends with the child. An empty result means it
        // works; otherwise the text is the reason for the skip message.
        QProcess probe;
        // The complaint of unshare or mount comes on the error channel; merged, readAll() below
        // returns it as the reason.
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QStringLiteral("unshare"),
                    QStringList{QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                                QStringLiteral("mount -t tmpfs tmpfs /tmp")});
        // Also reached when unshare cannot be started at all, as waitForFinished() is false for
        // that too.
        if (!probe.waitForFinished(10000)) {
            probe.kill();
            probe.waitForFinished(10000);
            return QStringLiteral("unshare did not end");
        }
        if (probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return QString();
        return QString::fromLocal8Bit(probe.readAll()).trimmed();
    }

private slots:
    // Runs before each test and each row of a table. Nothing from the user's own configuration is
    // in reach afterwards, since the folders below are what the dialog and the child processes
    // see.
    void init()
    {
        // The base folder can be given from outside; where it lies matters to the tests that hide
        // /tmp, which then bind the test's folder back in.
        const QString base = qEnvironmentVariable("VELDANOR_TEST_TMP", QDir::tempPath());
        QDir().mkpath(base);
        // The six X are replaced by random characters. aProgramStartedByHandIsNotStartedAgain()
        // takes these last six as a name for its run.
        m_dir.reset(new QTemporaryDir(base + QStringLiteral("/watchdog-XXXXXX")));
        QVERIFY(m_dir->isValid());
        m_root = m_dir->path();
        m_programFolder = m_root + QStringLiteral("/program");
        QDir().mkpath(m_programFolder);
        QFile(m_programFolder).setPermissions(kProgramMode);
        // The program is copied because the folder it lies in is the folder it watches for: its
        // configuration and its lock go by it. A fresh folder per test keeps it apart from a
        // WatchDog of the machine.
        QVERIFY(QFile::copy(QString::fromUtf8(WATCHDOG_PATH), m_programFolder + QStringLiteral("/WatchDog")));
        QFile(m_programFolder + QStringLiteral("/WatchDog")).setPermissions(kProgramMode);
        m_config = m_programFolder + QStringLiteral("/wd_conf.ini");
        const QByteArray home = QFile::encodeName(m_root + QStringLiteral("/home"));
        QDir().mkpath(QFile::decodeName(home));
        // Set in the test process itself, as the dialogs run in it; child processes inherit the
        // values. Setting them each time also undoes a test that removed them.
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        // Must agree with XDG_CONFIG_HOME above, as the dialog derives the entry's path from the
        // environment. The autostart folder itself is left to be made by the dialog or by
        // writeFile().
        m_autostart = QFile::decodeName(home) + QStringLiteral("/.config/autostart/WatchDog.desktop");
    }

    void cleanup()
    {
        // The QProcess objects of a test are gone by now, and their destructors end their
        // programs, so no WatchDog is left to start these processes again. A pid that has already
        // ended just makes kill() fail, which is of no interest.
        for (int pid : qAsConst(m_probes))
            ::kill(pid, SIGKILL);
        m_probes.clear();
        // After the kills, since a lock still held is not removed, and before the folder goes.
        removeLeftLocks();
        m_dir.reset();
    }

    // --- monitoring ---

    void restartsAKilledProgramInItsOwnFolder()
    {
        // The blank in the folder's name is deliberate: path and working folder must get through
        // the configuration and the start unsplit.
        const QString probe = probeCopy(QStringLiteral("own folder"));
        writeConfig("[common]\ntime_interval=1\nprocess_num=1\n[processes]\n1=probe," + probe.toUtf8() + "\n");
        TestDialog dialog(m_programFolder);
        auto *startAll = dialog.findChild<QPushButton *>(QStringLiteral("buttonStartAll"));
        // Enabled as long as the monitoring has not begun; further down it is disabled.
        QVERIFY(startAll->isEnabled());

        startAll->click();
        // Empty until the next pass: looked at before anything waits, as the
        // next pass comes a second later however long the program takes to start.
        QCOMPARE(rowsOf(&dialog).value(0).section(QLatin1Char('|'), 3), QString());
        const int first = waitForProbe(probe);
        QVERIFY(first > 0);
        QVERIFY(!startAll->isEnabled());
        QCOMPARE(timerOf(&dialog, "timer2")->interval(), 1000);
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(&dialog).value(0).section(QLatin1Char('|'), 3), QStringLiteral("Running"),
                                  5000);

        killProbe(first);
        // The timer comes each second, so 4 s leave room for several passes. Naming the killed pid
        // makes sure that a new process is meant.
        const int second = waitForProbe(probe, first, 4000);
        QVERIFY2(second > 0, "the killed program was not started again");
        // /proc/<pid>/cwd is a link to the process's working folder, which must be the program's
        // own and not that of the test.
        QCOMPARE(QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(second)), QFileInfo(probe).absolutePath());
        // The started program is no child of the process that holds the dialog, so it neither
        // turns into a zombie there nor depends on it. The next check covers the helper process of
        // the start.
        QVERIFY(parentOf(second) != ::getpid());
        QCOMPARE(zombieChildrenOf(::getpid()), 0);
    }

    void monitorsEvenWhenTheFirstPassStartedNothing()
    {
        const QString probe = probeCopy(QStringLiteral("a"));
        writeConfig("[common]\ntime_interval=1\nprocess_num=1\n[processes]\n1=probe," + probe.toUtf8() + "\n");
        // That the entry exists is enough for the dialog to begin by itself; its content here is
        // just the header. Nobody presses "Start All" in this test.
        writeFile(m_autostart, "[Desktop Entry]\n", kDataMode);
        // Running before the dialog exists, so the first pass finds nothing to start. Monitoring
        // must begin all the same, and not depend on that pass having started something.
        const int first = startProbe(probe);
        QVERIFY(first > 0);

        TestDialog dialog(m_programFolder);
        QTimer *timer1 = timerOf(&dialog, "timer1");
        QVERIFY(timer1->isActive());
        QVERIFY(timer1->isSingleShot());
        QCOMPARE(timer1->interval(), 2000);
        // A single shot turns inactive as it fires, so this waits for the first pass without
        // looking at its effects.
        QTRY_VERIFY_WITH_TIMEOUT(!timer1->isActive(), 5000);
        QCOMPARE(rowsOf(&dialog).value(0).section(QLatin1Char('|'), 3), QStringLiteral("Running"));
        QCOMPARE(runnersOf(probe), QList<int>{first}); // nothing started twice
        QVERIFY(timerOf(&dialog, "timer2")->isActive());
        QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("buttonStartAll"))->isEnabled());

        killProbe(first);
        QVERIFY2(waitForProbe(probe, first, 4000) > 0, "a program that ran at start was not restarted");
    }

    void aChangedIntervalAppliesAtOnce()
    {
        const QString probe = probeCopy(QStringLiteral("a"));
        // 8 s at first, so that the later intervals of 5 and 1 s are told apart from it.
        writeConfig("[common]\ntime_interval=8\nprocess_num=1\n[processes]\n1=probe," + probe.toUtf8() + "\n");
        TestDialog dialog(m_programFolder);
        auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("comboInterval"));
        QTimer *timer2 = timerOf(&dialog, "timer2");
        dialog.OnBnClickedStartAll();
        const int first = waitForProbe(probe);
        QVERIFY(first > 0);
        QCOMPARE(timer2->interval(), 8000);

        // Picks an entry of the list; the lines after it type a text instead. Both ways must reach
        // the running timer without a new start.
        combo->setCurrentIndex(combo->findText(QStringLiteral("5")));
        QCOMPARE(timer2->interval(), 5000);
        combo->lineEdit()->selectAll();
        // With the old text selected the key replaces it, so the box reads "1" and the timer 1000
        // ms. No Enter is pressed: the text takes effect as it is typed.
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("1"));
        QCOMPARE(timer2->interval(), 1000);
        QVERIFY(timer2->isActive());
        // Texts that are no interval leave the running one alone.
        for (const QString &text : {QStringLiteral("0"), QStringLiteral("abc"), QString()}) {
            combo->setEditText(text);
            QCOMPARE(timer2->interval(), 1000);
        }

        // The 4 s of the wait are shorter than the earlier intervals of 8 and 5 s, so a restart
        // within them speaks for the new one.
        killProbe(first);
        QVERIFY2(waitForProbe(probe, first, 4000) > 0, "the new interval did not apply");
    }

    void showsWhyARowIsNotStarted()
    {
        const QString running = probeCopy(QStringLiteral("running"), QStringLiteral("running"));
        const QString unsafeFile = probeCopy(QStringLiteral("unsafe file"), QStringLiteral("unsafe_file"));
        // Adds the write bit for others to the file alone; its folder stays as probeCopy() left
        // it. The next case is the reverse, a sound file in a folder with mode 0777.
        QFile(unsafeFile).setPermissions(kProgramMode | QFile::WriteOther);
        const QString unsafeFolder = probeCopy(QStringLiteral("unsafe folder"), QStringLiteral("unsafe_folder"));
        ::chmod(QFile::encodeName(QFileInfo(unsafeFolder).absolutePath()).constData(), 0777);
        const QString noExec = m_root + QStringLiteral("/apps/noexec/tool");
        // Data mode: the file exists but has no execute bit, which gets a status other than a
        // missing file.
        writeFile(noExec, "x", kDataMode);
        QFile(QFileInfo(noExec).absolutePath()).setPermissions(kProgramMode);
        const QString text = m_root + QStringLiteral("/apps/text/notes");
        // Executable by its mode, yet neither a binary nor a script with a "#!" line, so it is the
        // start itself that fails. This tells "Start failed." from the statuses that are found
        // before a start.
        writeFile(text, "not a program\n", kProgramMode);
        QFile(QFileInfo(text).absolutePath()).setPermissions(kProgramMode);
        // Runs before the dialog is made, so its row reads "Running" and adds nothing to the count
        // of started programs.
        QVERIFY(startProbe(running) > 0);

        // One row per reason. The path without a leading slash and the one that names a folder
        // count as invalid, just as the missing one does.
        const struct {
            QString name;
            QString path;
            QString status;
        } cases[] = {
            {QStringLiteral("running"), running, QStringLiteral("Running")},
            {QStringLiteral("missing"), m_root + QStringLiteral("/apps/missing"),
             QStringLiteral("This path is invalid.")},
            {QStringLiteral("probe"), QStringLiteral("apps/running/running"), QStringLiteral("This path is invalid.")},
            {QStringLiteral("folder"), m_root + QStringLiteral("/apps"), QStringLiteral("This path is invalid.")},
            {QStringLiteral("unsafe_file"), unsafeFile, QStringLiteral("This path is unsafe.")},
            {QStringLiteral("unsafe_folder"), unsafeFolder, QStringLiteral("This path is unsafe.")},
            {QStringLiteral("tool"), noExec, QStringLiteral("Operating privileges needs to be improved.")},
            {QStringLiteral("notes"), text, QStringLiteral("Start failed.")},
        };
        // The count comes from the table, which has fewer than the ten rows the dialog loads, so
        // each case is shown.
        QByteArray config = "[common]\nprocess_num=" + QByteArray::number(int(std::size(cases))) + "\n[processes]\n";
        QStringList expected;
        int n = 0;
        for (const auto &c : cases) {
            ++n;
            config += QByteArray::number(n) + "=" + c.name.toUtf8() + "," + c.path.toUtf8() + "\n";
            // For the first case this gives "1|running|<its path>|Running", the form rowsOf()
            // returns.
            expected << QStringList{QString::number(n), c.name, c.path, c.status}.join(QLatin1Char('|'));
        }
        writeConfig(config);

        TestDialog dialog(m_programFolder);
        // CheckProcesses() makes one pass and returns how many programs it started; a start that
        // failed is not counted, so the sum is 0.
        QCOMPARE(dialog.CheckProcesses(), 0);
        QCOMPARE(rowsOf(&dialog), expected);
        // Neither unsafe program was started.
        QVERIFY(!CWatchDogDlg::IsProcessRunning(unsafeFile));
        QVERIFY(!CWatchDogDlg::IsProcessRunning(unsafeFolder));
    }

    void aScriptRunsOnceAndIsStartedAgainOnceWhenKilled()
    {
        const QString script = scriptCopy(QStringLiteral("script"));
        writeConfig("[common]\ntime_interval=1\nprocess_num=1\n[processes]\n1=run.sh," + script.toUtf8() + "\n");
        TestDialog dialog(m_programFolder);
        // No timer runs here: the test calls the passes itself and can count on what each returns.
        QCOMPARE(dialog.CheckProcesses(), 1);
        // Right after the start and without a wait: the script may not have run a line yet, and
        // still the next passes must recognise it. The program of the process is the shell, so its
        // path alone would not do.
        for (int pass = 0; pass < 3; ++pass)
            QCOMPARE(dialog.CheckProcesses(), 0);
        QCOMPARE(rowsOf(&dialog).value(0).section(QLatin1Char('|'), 3), QStringLiteral("Running"));
        // Waited for, because the note is written by the script and may come well after the start.
        QTRY_COMPARE_WITH_TIMEOUT(startsOf(script).size(), 1, 5000);
        QCOMPARE(copiesOf(script), 1);

        killProbe(startsOf(script).constFirst());
        QCOMPARE(dialog.CheckProcesses(), 1);
        for (int pass = 0; pass < 3; ++pass)
            QCOMPARE(dialog.CheckProcesses(), 0);
        // The notes add up: one from the first start and one from this. A third would mean that
        // one of the passes started it twice.
        QTRY_COMPARE_WITH_TIMEOUT(startsOf(script).size(), 2, 5000);
        QCOMPARE(copiesOf(script), 1);

        // The same through the timer, as it runs when left alone.
        killProbe(startsOf(script).constLast());
        // Makes a pass at once and lets "timer2" make the following ones.
        dialog.OnBnClickedStartAll();
        QTRY_COMPARE_WITH_TIMEOUT(startsOf(script).size(), 3, 5000);
        // Set up after the third start was noted, so the three timeouts counted here are passes
        // that found the script running.
        QSignalSpy passes(timerOf(&dialog, "timer2"), &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(passes.count() >= 3, 10000);
        QCOMPARE(startsOf(script).size(), 3);
        QCOMPARE(copiesOf(script), 1);
    }

    void aProgramThatExecsAnotherIsNotStartedTwice_data()
    {
        QTest::addColumn<QString>("name"); // the program's name, as the system shows it
        QTest::newRow("a plain name") << QStringLiteral("probe");
        // A file name may hold a line break, and the process takes its name from the file. What is
        // read of a process line by line must not lose it over that.
        QTest::newRow("a name with a line break") << QStringLiteral("pro\nbe");
    }

    void aProgramThatExecsAnotherIsNotStartedTwice()
    {
        QFETCH(QString, name);
        const QString probe = probeCopy(QStringLiteral("target"), name);
        // The single quotes carry the line break of the second row through the shell. After the
        // exec the process has the same pid but the probe's program and command line, so nothing
        // in it names run.sh any more.
        const QString launcher = scriptCopy(QStringLiteral("launcher"), "exec '" + probe.toUtf8() + "'\n");
        // The row lists the launcher, not the probe, so the dialog has to connect the process it
        // sees with the start it made.
        writeConfig("[common]\nprocess_num=1\n[processes]\n1=run.sh," + launcher.toUtf8() + "\n");
        TestDialog dialog(m_programFolder);
        QCOMPARE(dialog.CheckProcesses(), 1);
        const int pid = waitForProbe(probe);
        QVERIFY(pid > 0);
        QCOMPARE(startsOf(launcher), QList<int>{pid}); // the script's process became the probe
        // Each pass must take the process it started for the row, although it now runs another
        // program.
        for (int pass = 0; pass < 3; ++pass)
            QCOMPARE(dialog.CheckProcesses(), 0);
        QCOMPARE(runnersOf(probe), QList<int>{pid});
        QCOMPARE(startsOf(launcher).size(), 1);

        killProbe(pid);
        // The end of the replaced process counts as the end of the row: one new start, and then
        // again none.
        QCOMPARE(dialog.CheckProcesses(), 1);
        QVERIFY(waitForProbe(probe, pid) > 0);
        QCOMPARE(dialog.CheckProcesses(), 0);
    }

    void countsAScriptThatRunsThroughItsInterpreter_data()
    {
        QTest::addColumn<QByteArray>("text");  // the script; empty: a "#!/bin/sh" one that waits
        QTest::addColumn<QString>("program");  // "@": the script itself; empty: started by the watchdog's rules
        QTest::addColumn<QStringList>("args"); // "@" stands for the script's path, "@@" for its name
        QTest::addColumn<QString>("user");     // empty: the watchdog's own
        QTest::addColumn<QString>("itsPath");  // PATH of the program; "shims" stands for a wrapper folder
        QTest::addColumn<QString>("ownPath");  // PATH of the watchdog
        // Whether the process counts as the listed script running. If so the dialog must start
        // nothing, else it must start one copy.
        QTest::addColumn<bool>("running");
        const QString plain = QStringLiteral("/usr/bin:/bin");
        // In the test "shims" is replaced by the real folder, which then comes first and so wins
        // when python3 is looked up.
        const QString shims = QStringLiteral("shims:/usr/bin:/bin");
        QTest::newRow("started by its path")
            << QByteArray() << QString() << QStringList() << QString() << plain << plain << true;
        QTest::newRow("given to the shell")
            << QByteArray() << QStringLiteral("/bin/sh") << QStringList{"@"} << QString() << plain << plain << true;
        // The script is no longer the first argument after the shell, so a fixed position in the
        // command line does not find it.
        QTest::newRow("with an option first") << QByteArray() << QStringLiteral("/bin/sh") << QStringList{"-e", "@"}
                                              << QString() << plain << plain << true;
        // "./@@" becomes "./run.sh", which means the script only together with the process's
        // working folder.
        QTest::newRow("relative to the working folder")
            << QByteArray() << QStringLiteral("/bin/sh") << QStringList{"./@@"} << QString() << plain << plain << true;
        // After -c the shell runs the given commands, and the path that follows is merely its $0.
        // The script's name is in the command line, yet the script does not run.
        QTest::newRow("only named later")
            << QByteArray() << QStringLiteral("/bin/sh") << QStringList{"-c", "sleep 10; exit 0", "@"} << QString()
            << plain << plain << false;
        // Neither runs it: a viewer of the file, and a shell of another user
        // that reads its commands from a pipe and never opens the file.
        QTest::newRow("followed by tail") << QByteArray() << QStringLiteral("/usr/bin/tail") << QStringList{"-f", "@"}
                                          << QString() << plain << plain << false;
        QTest::newRow("named by another user's shell")
            << QByteArray() << QStringLiteral("/bin/sh") << QStringList{"-s", "@"} << QStringLiteral("nobody") << plain
            << plain << false;

        // Started by hand or by another autostart, each in a form of its own.
        const QByteArray wait = "i=0\nwhile [ $i -lt 60 ]; do sleep 1; i=$((i + 1)); done\n";
        // Follows the same convention as the shell scripts: its pid goes to <script>.starts, which
        // startsOf() reads, and then it waits a minute.
        const QByteArray python = "import os, sys, time\nwith open(sys.argv[0] + '.starts', 'a') as f:\n"
                                  "    f.write('%d\\n' % os.getpid())\ntime.sleep(60)\n";
        // -o takes an argument of its own, so in "bash -e -o pipefail /x/run.sh" the first word
        // without a dash is "pipefail" and not the script.
        QTest::newRow("env -S with an option's argument")
            << "#!/usr/bin/env -S bash -e -o pipefail\necho $$ >> \"$0.starts\"\n" + wait << QStringLiteral("@")
            << QStringList() << QString() << plain << plain << true;
        // Here "ignore" belongs to -W and must not be taken for the script.
        QTest::newRow("env -S python3 -W ignore")
            << "#!/usr/bin/env -S python3 -W ignore\n" + python << QStringLiteral("@") << QStringList() << QString()
            << plain << plain << true;
        // The folder behind -I is a path, which makes it the likeliest word to be mistaken for the
        // script.
        QTest::newRow("env -S perl -I DIR")
            << QByteArray("#!/usr/bin/env -S perl -I /opt/lib\nopen(my $f, '>>', \"$0.starts\"); print $f \"$$\\n\"; "
                          "close $f;\nsleep 60;\n")
            << QStringLiteral("@") << QStringList() << QString() << plain << plain << true;
        // The script leaves its folder, so "./run.sh" no longer leads to the file from the
        // process's present working folder. It keeps the old folder in "here" to write its note in
        // the right place.
        QTest::newRow("relative, then in another folder")
            << "#!/bin/sh\nhere=$PWD\ncd /\necho $$ >> \"$here/$0.starts\"\n" + wait << QStringLiteral("/bin/sh")
            << QStringList{"./@@"} << QString() << plain << plain << true;
        // Both sides look up python3 and meet the wrapper, but the process runs the copied
        // interpreter behind it.
        QTest::newRow("a wrapper first on both PATHs") << "#!/usr/bin/env python3\n" + python << QStringLiteral("@")
                                                       << QStringList() << QString() << shims << shims << true;
        // The watchdog would look up another python3 than the process was started with, so the
        // process cannot be recognised by comparing its program with that lookup.
        QTest::newRow("a wrapper first on its PATH only") << "#!/usr/bin/env python3\n" + python << QStringLiteral("@")
                                                          << QStringList() << QString() << shims << plain << true;
    }

    // Started by someone else, so only what runs tells it apart: already
    // running when the watchdog starts, it is not started a second time.
    void countsAScriptThatRunsThroughItsInterpreter()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(QString, user);
        QFETCH(QString, itsPath);
        QFETCH(QString, ownPath);
        QFETCH(bool, running);
        if (!user.isEmpty() && ::geteuid() != 0)
            QSKIP("starting a process as another user takes root");
        // Both helpers use <root>/apps/<folder>/run.sh, so what follows need not know which kind
        // of script it is.
        const QString script =
            text.isEmpty() ? scriptCopy(QStringLiteral("elsewhere")) : scriptFile(QStringLiteral("elsewhere"), text);
        const QString folder = QFileInfo(script).absolutePath();
        // Wrappers are made just for the rows that name them; the other rows need no python3 from
        // here.
        if (itsPath.contains(QLatin1String("shims")) || ownPath.contains(QLatin1String("shims"))) {
            const QString shims = pythonShims();
            if (shims.isEmpty())
                QSKIP("no /usr/bin/python3 to wrap");
            itsPath.replace(QStringLiteral("shims"), shims);
            ownPath.replace(QStringLiteral("shims"), shims);
        }
        // Its standard input stays open, so a shell reading it waits.
        QProcess other;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), itsPath);
        other.setProcessEnvironment(environment);
        // Started through the same call and with the same working folder as the probes in
        // startProbe(), so that the plain case is covered too.
        if (program.isEmpty()) {
            QCOMPARE(platform::startDetached(script.toStdString(), folder.toStdString()),
                     platform::StartResult::Started);
            QTRY_COMPARE_WITH_TIMEOUT(startsOf(script).size(), 1, 5000);
        } else {
            program = program == QStringLiteral("@") ? script : program;
            // "@" alone becomes the full path; in other texts "@@" becomes the file name, so
            // "./@@" gives "./run.sh", while "-e" passes unchanged.
            for (QString &arg : args)
                arg = arg == QStringLiteral("@") ? script : arg.replace(QStringLiteral("@@"), QStringLiteral("run.sh"));
            other.setWorkingDirectory(folder);
            // setpriv changes the user and then execs the program in the same process, so
            // processId() is that of the program in both cases.
            if (user.isEmpty())
                other.start(program, args);
            else
                other.start(QStringLiteral("setpriv"),
                            QStringList{QStringLiteral("--reuid=") + user, QStringLiteral("--regid=nogroup"),
                                        QStringLiteral("--clear-groups"), program} +
                                args);
            // Tells that the first exec went through. With setpriv this is setpriv itself, and for
            // a moment the command line is still its own; hence the further wait below.
            QVERIFY(other.waitForStarted(5000));
            m_probes << int(other.processId());
            if (running) // once it noted its start
                QTRY_COMPARE_WITH_TIMEOUT(startsOf(script).size(), 1, 5000);
            else // once its command line reads as given
                QTRY_VERIFY_WITH_TIMEOUT(
                    readFile(QStringLiteral("/proc/%1/cmdline").arg(other.processId()))
                        .startsWith(QFile::encodeName(program) + '\0' + QFile::encodeName(args.value(0))),
                    5000);
        }
        writeConfig("[common]\nprocess_num=1\n[processes]\n1=run.sh," + script.toUtf8() + "\n");
        // The dialog runs in this process, so its PATH is the test's own. It is put back before
        // the final checks, so that their outcome has no effect on it.
        const QByteArray pathBefore = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(ownPath));
        int started = 0;
        {
            TestDialog dialog(m_programFolder);
            started = dialog.CheckProcesses();
            // When the other process does not count, the dialog's own start must write the one
            // note, and a second pass must see that copy.
            if (!running) {
                QTRY_COMPARE_WITH_TIMEOUT(startsOf(script).size(), 1, 5000);
                QCOMPARE(dialog.CheckProcesses(), 0); // and once only
            }
        }
        qputenv("PATH", pathBefore);
        QCOMPARE(started, running ? 0 : 1);
        // One note in either case: from the process started above when it counts as running, else
        // from the one the dialog started.
        QCOMPARE(startsOf(script).size(), 1);
        other.kill();
        other.waitForFinished(5000);
    }

    void screenshotWithThreeRows()
    {
        const QString running = probeCopy(QStringLiteral("camera tools"), QStringLiteral("recorder"));
        const QString noExec = m_root + QStringLiteral("/apps/uploader/uploader");
        writeFile(noExec, "x", kDataMode);
        QVERIFY(startProbe(running) > 0);
        writeConfig("[common]\ntime_interval=5\nprocess_num=3\n[processes]\n1=recorder," + running.toUtf8() +
                    "\n2=viewer,/opt/missing/viewer\n3=uploader," + noExec.toUtf8() + "\n");
        TestDialog dialog(m_programFolder);
        // One pass fills the status column, so the picture shows a running row beside rows with a
        // reason.
        dialog.CheckProcesses();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Size, title and column widths are fixed parts of the dialog's look; a change of layout
        // shows here before anyone compares pictures.
        QCOMPARE(dialog.size(), QSize(699, 356));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("WatchDog__V1.0.2__20170314"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("labelProcesses"))->text(),
                 QStringLiteral("Monitor the following processes(max:10 pcs):"));
        QTreeWidget *list = listOf(&dialog);
        QCOMPARE(list->columnWidth(0), 30);
        QCOMPARE(list->columnWidth(1), 140);
        QCOMPARE(list->columnWidth(2), 400);
        QCOMPARE(list->columnWidth(3), 120);
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        list->setCurrentItem(list->topLevelItem(0));
        // Lets the queued events, such as the repaint after the selection, be handled before the
        // picture is taken.
        QVERIFY(testsupport::waitForQueued(&dialog));
        QVERIFY(!saveScreenshot(&dialog, QStringLiteral("watchdog_dialog")).isEmpty());
    }

    // --- adding and deleting ---

    void addsUpToTenRows()
    {
        // Nine rows for programs that need not exist: the dialog lists what the file holds and
        // judges the paths in a pass. One more row fits.
        QByteArray config = "[common]\nprocess_num=9\n[processes]\n";
        for (int i = 1; i <= 9; ++i)
            config +=
                QByteArray::number(i) + "=app" + QByteArray::number(i) + ",/opt/app" + QByteArray::number(i) + "\n";
        writeConfig(config);
        TestDialog dialog(m_programFolder);
        ModalAnswer answer;
        dialog.nextFiles =
            QStringList{probeCopy(QStringLiteral("a")), probeCopy(QStringLiteral("b"), QStringLiteral("other"))};

        dialog.OnBnClickedAddProcess();
        QCOMPARE(rowsOf(&dialog).size(), 10);
        // The new row takes the name from the file and the next number. Its status is empty,
        // because adding alone starts no pass.
        QCOMPARE(rowsOf(&dialog).last(), QStringLiteral("10|probe|%1|").arg(m_root + QStringLiteral("/apps/a/probe")));
        QVERIFY(answer.texts().isEmpty());

        // The second file is taken from the queue, but the list is full: the answer is a message
        // and the list stays at ten.
        dialog.OnBnClickedAddProcess();
        QCOMPARE(rowsOf(&dialog).size(), 10);
        QCOMPARE(answer.texts(), QStringList{QStringLiteral("Max process num is 10 pcs.")});
    }

    void refusesDuplicatesAndFilesItCannotRun()
    {
        // A row is the same when its name is: the first two cases lie in other folders, and one
        // differs in letter case too, and both are refused.
        const QString listed = probeCopy(QStringLiteral("a"));
        writeConfig("[common]\nprocess_num=1\n[processes]\n1=probe," + listed.toUtf8() + "\n");
        const QString plain = m_root + QStringLiteral("/apps/plain");
        writeFile(plain, "data", kDataMode);
        // The three folder names of 200 characters fit the file system, which allows 255 bytes for
        // a name, but together they exceed 600, more than is read back of a path. The break would
        // split the entry over two lines, and the blank at the end of a name does not survive
        // reading.
        const struct {
            QString file;
            QString message;
        } cases[] = {
            {probeCopy(QStringLiteral("b")), QStringLiteral("This app(probe) already exists.")},
            {probeCopy(QStringLiteral("c"), QStringLiteral("PROBE")),
             QStringLiteral("This app(PROBE) already exists.")},
            {plain, QStringLiteral("This file can NOT be accessed.")},
            // The file would give back another path, or none.
            {probeCopy(QStringLiteral("line\nbreak"), QStringLiteral("broken")),
             QStringLiteral("This path can NOT be kept in wd_conf.ini.")},
            {probeCopy(QStringLiteral("%1/%2/%3")
                           .arg(QString(200, QLatin1Char('d')), QString(200, QLatin1Char('e')),
                                QString(200, QLatin1Char('f'))),
                       QStringLiteral("long")),
             QStringLiteral("This path can NOT be kept in wd_conf.ini.")},
            {probeCopy(QStringLiteral("blank"), QStringLiteral("blank ")),
             QStringLiteral("This path can NOT be kept in wd_conf.ini.")},
            {m_root + QStringLiteral("/apps"), QStringLiteral("This file can NOT be accessed.")},
            {m_root + QStringLiteral("/apps/missing"), QStringLiteral("This file can NOT be accessed.")},
        };
        TestDialog dialog(m_programFolder);
        for (const auto &c : cases) {
            // New for each case, so texts() holds the message of this one alone.
            ModalAnswer answer;
            dialog.nextFiles = QStringList{c.file};
            dialog.OnBnClickedAddProcess();
            QCOMPARE(answer.texts(), QStringList{c.message});
            QCOMPARE(rowsOf(&dialog).size(), 1);
        }
        // Cancelling the file dialog adds nothing and says nothing.
        ModalAnswer answer;
        // The loop used up its last file, so nextFiles is empty and the call acts as a cancelled
        // dialog.
        dialog.OnBnClickedAddProcess();
        QVERIFY(answer.texts().isEmpty());
        QCOMPARE(rowsOf(&dialog).size(), 1);
    }

    void deletesTheSelectedRowAfterAsking()
    {
        writeConfig("[common]\nprocess_num=3\n[processes]\n1=a,/opt/a\n2=b,/opt/b\n3=c,/opt/c\n");
        TestDialog dialog(m_programFolder);
        QTreeWidget *list = listOf(&dialog);
        {
            ModalAnswer answer;
            // Nothing is selected yet. The list has three rows, and the message is still this one.
            dialog.OnBnClickedDelProcess();
            QCOMPARE(answer.texts(), QStringList{QStringLiteral("No process in the list.")});
            QCOMPARE(rowsOf(&dialog).size(), 3);
        }
        list->setCurrentItem(list->topLevelItem(0));
        {
            ModalAnswer answer(QMessageBox::No);
            dialog.OnBnClickedDelProcess();
            QCOMPARE(rowsOf(&dialog).size(), 3);
        }
        // Answers the question with Yes; the block above answered No and left the rows as they
        // were.
        ModalAnswer answer(QMessageBox::Yes);
        dialog.OnBnClickedDelProcess();
        QCOMPARE(answer.texts(), QStringList{QStringLiteral("Are you sure you delete this process(No.1, a) ?")});
        QCOMPARE(answer.titles(), QStringList{QStringLiteral("Tips")});
        // The rows move up and are numbered anew: "b" goes from 2 to 1 and "c" from 3 to 2.
        QCOMPARE(rowsOf(&dialog), (QStringList{QStringLiteral("1|b|/opt/b|"), QStringLiteral("2|c|/opt/c|")}));
    }

    // --- the configuration file ---

    void loadsTheConfigurationFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QStringList>("rows"); // "No.|App Name|App Path"

        // Begins with process_num and without a [common] line, so it can be put behind a line of
        // that section.
        const QByteArray two = "process_num=2\n[processes]\n1=a,/opt/a\n2=b,/opt/b\n";
        QTest::newRow("interval 0") << "[common]\ntime_interval=0\n" + two << "8"
                                    << QStringList{"1|a|/opt/a", "2|b|/opt/b"};
        // An interval below 1 or one that is no number gives way to 8, the value used without a
        // file as well.
        QTest::newRow("interval -5") << QByteArray("[common]\ntime_interval=-5\n") << "8" << QStringList{};
        QTest::newRow("interval abc") << QByteArray("[common]\ntime_interval=abc\n") << "8" << QStringList{};
        // Any whole number from 1 up need not be in the list of the box: 3 is shown and kept as
        // text.
        QTest::newRow("interval not in the list") << QByteArray("[common]\ntime_interval=3\n") << "3" << QStringList{};
        QTest::newRow("no file") << QByteArray() << "8" << QStringList{};
        // The row without a comma is left out and the next one moves up, so numbers shown need not
        // be the keys of the file.
        QTest::newRow("entry without a comma")
            << QByteArray("[common]\nprocess_num=3\n[processes]\n1=a,/opt/a\n2=no comma\n3=c,/opt/c\n") << "8"
            << QStringList{"1|a|/opt/a", "2|c|/opt/c"};
        // A gap in the keys does not end the reading: 2 is missing, and 3 is still loaded as the
        // second row.
        QTest::newRow("count above the entries")
            << QByteArray("[common]\nprocess_num=5\n[processes]\n1=a,/opt/a\n3=c,/opt/c\n") << "8"
            << QStringList{"1|a|/opt/a", "2|c|/opt/c"};
        QTest::newRow("count below the entries")
            << QByteArray("[common]\nprocess_num=1\n[processes]\n1=a,/opt/a\n2=b,/opt/b\n") << "8"
            << QStringList{"1|a|/opt/a"};
        // The count is the largest 32-bit number, so reading must not loop up to it or overflow on
        // the way. The key "02" is no second row, as rows are written without a leading zero.
        QTest::newRow("huge count") << QByteArray(
                                           "[common]\nprocess_num=2147483647\n[processes]\n1=a,/opt/a\n02=x,/opt/x\n")
                                    << "8" << QStringList{"1|a|/opt/a"};
        // Name and path part at the comma before the slash: "a,b,/opt/x/a,b" gives "a,b" and
        // "/opt/x/a,b". Without such a place the one comma in "a,b/opt" gives "a" and "b/opt".
        QTest::newRow("name with a comma")
            << QByteArray("[common]\nprocess_num=2\n[processes]\n1=a,b,/opt/x/a,b\n2=a,b/opt\n") << "8"
            << QStringList{"1|a,b|/opt/x/a,b", "2|a|b/opt"};
    }

    void loadsTheConfigurationFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, interval);
        QFETCH(QStringList, rows);
        // An empty text stands for no file at all, not for an empty one.
        if (!file.isEmpty())
            writeConfig(file);
        TestDialog dialog(m_programFolder);
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("comboInterval"))->currentText(), interval);
        QStringList shown;
        for (const QString &row : rowsOf(&dialog))
            shown << row.section(QLatin1Char('|'), 0, 2);
        QCOMPARE(shown, rows);
    }

    void loadsTenRowsAtMostAndLeavesALongerListAsItIs()
    {
        QByteArray config = "[common]\nprocess_num=15\n[processes]\n";
        for (int i = 1; i <= 15; ++i)
            config += QByteArray::number(i) + "=p" + QByteArray::number(i) + ",/opt/p" + QByteArray::number(i) + "\n";
        writeConfig(config);
        {
            // Made before the dialog, so it is there for a box shown while the dialog is built
            // and, as the later of the two is destroyed first, for one shown while it closes.
            ModalAnswer answer;
            TestDialog dialog(m_programFolder);
            QTRY_COMPARE_WITH_TIMEOUT(answer.texts().size(), 1, 5000);
            QVERIFY(answer.texts().constFirst().contains(m_config));
            QStringList expected;
            for (int i = 1; i <= 10; ++i)
                expected << QStringLiteral("%1|p%1|/opt/p%1|").arg(i);
            QCOMPARE(rowsOf(&dialog), expected);
            // Tries to change the list, so that the comparison at the end shows more than a dialog
            // that had nothing to save.
            dialog.nextFiles = QStringList{probeCopy(QStringLiteral("a"))};
            dialog.OnBnClickedAddProcess();
            QCOMPARE(answer.texts().value(1), QStringLiteral("Max process num is 10 pcs."));
            QCOMPARE(rowsOf(&dialog).size(), 10);
        }
        // After the block, when the dialog is gone and would have saved: rows 11 to 15 must not be
        // lost to a list cut at ten.
        QCOMPARE(readFile(m_config), config);
    }

    // The watchdog runs unattended: its warning must not hold up the passes.
    void watchesTheTenLoadedRowsWhileItWarnsOfTheEleventh()
    {
        QStringList probes;
        QByteArray config = "[common]\ntime_interval=1\nprocess_num=11\n[processes]\n";
        // The copies share the name "probe" and differ in their folders. Names are checked when a
        // row is added, not when the file is loaded.
        for (int i = 1; i <= 11; ++i) {
            probes << probeCopy(QStringLiteral("p%1").arg(i));
            config += QByteArray::number(i) + "=probe," + probes.last().toUtf8() + "\n";
        }
        writeConfig(config);
        writeFile(m_autostart, "[Desktop Entry]\n", kDataMode); // the first pass comes by itself
        // Counts programs and not processes: a probe with two pids still adds one, so ten means
        // ten different rows. It also enters the pids for cleanup().
        const auto running = [&] {
            int count = 0;
            for (const QString &probe : qAsConst(probes)) {
                const QList<int> pids = runnersOf(probe);
                for (int pid : pids) {
                    if (!m_probes.contains(pid))
                        m_probes << pid;
                }
                count += pids.isEmpty() ? 0 : 1;
            }
            return count;
        };
        // Looks on while the warning is up; answers it after a while, so a
        // warning that holds everything up cannot hold the test too. The
        // while is long: on a busy machine ten starts take seconds. Once all
        // ten ran while it was up, the box is the test's to answer.
        constexpr int kAnswerAfterMs = 30000;
        QElapsedTimer clock;
        clock.start();
        QString warning;
        int runningWhileWarned = 0;
        QTimer onlooker;
        // A modal box runs an event loop of its own, in which this timer keeps firing. It can so
        // look at the processes at a moment when the box is provably open.
        connect(&onlooker, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            warning = box->text();
            // Keeps the highest number seen while the box was up; a pass after its end cannot
            // raise it.
            runningWhileWarned = qMax(runningWhileWarned, running());
            // The way out for a failing run: after 30 s the box is answered, and the check for ten
            // below reports the failure. In a good run the box stays open.
            if (runningWhileWarned < 10 && clock.elapsed() > kAnswerAfterMs)
                box->button(QMessageBox::Ok)->click();
        });
        onlooker.start(50);

        TestDialog dialog(m_programFolder);
        dialog.show();
        // The extra 2 s let the condition on the clock end the wait before the macro's own limit
        // does, so that the checks that follow say what was wrong.
        QTRY_VERIFY_WITH_TIMEOUT(runningWhileWarned == 10 || clock.elapsed() > kAnswerAfterMs, kAnswerAfterMs + 2000);
        QVERIFY2(warning.contains(m_config), qPrintable(warning));
        QCOMPARE(runningWhileWarned, 10);
        QVERIFY(timerOf(&dialog, "timer2")->isActive());
        QVERIFY(runnersOf(probes.last()).isEmpty()); // the eleventh is not loaded
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(&dialog).value(9).section(QLatin1Char('|'), 3), QStringLiteral("Running"),
                                  5000);
        // Still the same box, since the onlooker leaves it alone once ten programs ran.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box && box->isVisible());
        const QString shot = screenshotPath(QStringLiteral("watchdog_warning_while_watching.png"));
        // Window 0 stands for the whole screen, so the picture holds the dialog and the box over
        // it.
        QVERIFY(dialog.screen()->grabWindow(0).save(shot));
        box->button(QMessageBox::Ok)->click();
    }

    void savesNoLessThanTheFileHeld_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("rows"); // "No.|App Name|App Path"
        QTest::addColumn<QString>("warning");  // a part of the warning; empty: none
        QTest::addColumn<QByteArray>("saved"); // the file after the interval is set to 9; empty: left as it was

        // 605 characters. The reader takes 509 of them, which are "/opt/" and 504 times x, as the
        // row further down expects.
        const QByteArray longPath = "/opt/" + QByteArray(600, 'x');
        // Saving writes the whole file anew in one form: LF as the line end, the three keys of
        // [common] in fixed order, then the rows.
        QTest::newRow("line ends of CR alone")
            << QByteArray("[common]\rtime_interval=5\rprocess_num=2\r[processes]\r1=a,/opt/a\r2=b,/opt/b\r")
            << QStringList{"1|a|/opt/a", "2|b|/opt/b"} << QString()
            << QByteArray("[common]\ntime_interval=9\nstart_follow_os=0\nprocess_num=2\n"
                          "[processes]\n1=a,/opt/a\n2=b,/opt/b\n");
        QTest::newRow("line ends of CR and LF")
            << QByteArray("[common]\r\ntime_interval=5\r\nprocess_num=1\r\n[processes]\r\n1=a,/opt/a\r\n")
            << QStringList{"1|a|/opt/a"} << QString()
            << QByteArray("[common]\ntime_interval=9\nstart_follow_os=0\nprocess_num=1\n[processes]\n1=a,/opt/a\n");
        // Row 2 lies beyond process_num=1 and is not loaded. Saving the one row shown would drop
        // it, so the file is left alone and the warning names the count.
        QTest::newRow("a row beyond the count")
            << QByteArray("[common]\nprocess_num=1\n[processes]\n1=a,/opt/a\n2=b,/opt/b\n") << QStringList{"1|a|/opt/a"}
            << QStringLiteral("process_num") << QByteArray();
        QTest::newRow("a path longer than is read")
            << "[common]\nprocess_num=2\n[processes]\n1=a,/opt/a\n2=x," + longPath + "\n"
            << QStringList{"1|a|/opt/a", QStringLiteral("2|x|%1").arg(QString::fromLatin1(longPath.left(509)))}
            << QStringLiteral("longer than") << QByteArray();
        // "/opt/b" alone is no row, so the dialog cannot show it and would lose it by saving.
        QTest::newRow("an entry without a comma")
            << QByteArray("[common]\nprocess_num=2\n[processes]\n1=a,/opt/a\n2=/opt/b\n") << QStringList{"1|a|/opt/a"}
            << QStringLiteral("comma") << QByteArray();
        // Comments and other letter cases lose nothing that is loaded.
        QTest::newRow("comments and other letter cases")
            << QByteArray("; hand-written\n[Common]\nTime_Interval=5\nProcess_Num=1\n[PROCESSES]\n1=a,/opt/a\n")
            << QStringList{"1|a|/opt/a"} << QString()
            << QByteArray("[common]\ntime_interval=9\nstart_follow_os=0\nprocess_num=1\n[processes]\n1=a,/opt/a\n");
        QTest::newRow("a row copied and changed")
            << QByteArray("[common]\nprocess_num=3\n[processes]\n1=a,/opt/a\n2=b,/opt/b\n2=c,/opt/c\n")
            << QStringList{"1|a|/opt/a", "2|b|/opt/b"} << QStringLiteral("line 6 names the key 2 of [processes] again")
            << QByteArray();
        // Neither key is loaded, so the list is empty although process_num says 2; saving it would
        // wipe both rows.
        QTest::newRow("rows keyed 01 and 02")
            << QByteArray("[common]\nprocess_num=2\n[processes]\n01=a,/opt/a\n02=b,/opt/b\n") << QStringList()
            << QStringLiteral(
                   "the key 01 of [processes] is not a row number as rows are written (1, 2, ...); the key 02")
            << QByteArray();
        // The second section is not read as a continuation: its row 1 would replace or repeat the
        // first, so both lines are reported.
        QTest::newRow("the section twice, a row in each")
            << QByteArray("[common]\nprocess_num=2\n[processes]\n1=a,/opt/a\n[processes]\n1=b,/opt/b\n")
            << QStringList{"1|a|/opt/a"}
            << QStringLiteral("line 5 names the section [processes] again; line 6 names the key 1 of [processes] again")
            << QByteArray();
        // The file would be written without this key, so what looks harmless blocks the saving
        // too.
        QTest::newRow("a key not kept here")
            << QByteArray("[common]\nprocess_num=1\nextra=1\n[processes]\n1=a,/opt/a\n") << QStringList{"1|a|/opt/a"}
            << QStringLiteral("the key extra of [common] is not one kept here") << QByteArray();
        QTest::newRow("a section not kept here")
            << QByteArray("[common]\nprocess_num=1\n[processes]\n1=a,/opt/a\n[other]\nkey=value\n")
            << QStringList{"1|a|/opt/a"} << QStringLiteral("the section [other] is not one kept here") << QByteArray();
        // The reader folds ASCII letters only: "ſ" is not the "s" of "processes" to it.
        QTest::newRow("a section named as processes only by Unicode folding")
            << QByteArray("[common]\nprocess_num=2\n[processes]\n1=a,/opt/a\n[proce\xC5\xBF\xC5\xBF"
                          "es]\n2=b,/opt/b\n")
            << QStringList{"1|a|/opt/a"} << QStringLiteral("the section [proce\u017F\u017Fes] is not one kept here")
            << QByteArray();
        QTest::newRow("a line without an equals sign")
            << QByteArray("[common]\nprocess_num=2\n[processes]\n1=a,/opt/a\n2 b,/opt/b\n") << QStringList{"1|a|/opt/a"}
            << QStringLiteral("line 5 is neither a section, a key nor a comment") << QByteArray();
        // process_num counts only within [common]. Outside it the count is missing, and no row is
        // loaded.
        QTest::newRow("a key before any section")
            << QByteArray("process_num=1\n[processes]\n1=a,/opt/a\n") << QStringList()
            << QStringLiteral("line 1 holds the key process_num outside any section") << QByteArray();
        QByteArray copies = "[common]\nprocess_num=1\n[processes]\n1=a,/opt/a\n";
        for (int i = 0; i < 20; ++i)
            copies += "1=a,/opt/a\n";
        QTest::newRow("twenty copies of a row")
            << copies << QStringList{"1|a|/opt/a"}
            << QStringLiteral("line 10 names the key 1 of [processes] again; 14 more.") << QByteArray();
    }

    // What the dialog saves at close holds all that the file held; a file it
    // could not take whole is left as it is, and the dialog says so. Closed
    // without a change, every file is left as it is.
    void savesNoLessThanTheFileHeld()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, rows);
        QFETCH(QString, warning);
        QFETCH(QByteArray, saved);
        writeConfig(file);
        const QString before = fingerprintOf(m_config);
        // First closed without a change, then with one. The first round leaves the file untouched,
        // so the second begins from the same state and both can be compared with one fingerprint.
        for (const bool change : {false, true}) {
            {
                ModalAnswer answer;
                TestDialog dialog(m_programFolder);
                QStringList shown;
                for (const QString &row : rowsOf(&dialog))
                    shown << row.section(QLatin1Char('|'), 0, 2);
                QCOMPARE(shown, rows);
                if (warning.isEmpty()) {
                    // The warning comes through the event loop after the dialog was built. Letting
                    // the queue run first gives an unwanted one the chance to show.
                    QVERIFY(testsupport::waitForQueued(&dialog));
                    QCOMPARE(answer.texts(), QStringList());
                } else {
                    QTRY_COMPARE_WITH_TIMEOUT(answer.texts().size(), 1, 5000);
                    QVERIFY2(answer.texts().constFirst().contains(m_config) &&
                                 answer.texts().constFirst().contains(warning),
                             qPrintable(answer.texts().constFirst()));
                }
                // The change makes the list worth saving; whether it is written depends on whether
                // the file was taken whole.
                if (change)
                    dialog.findChild<QComboBox *>(QStringLiteral("comboInterval"))->setEditText(QStringLiteral("9"));
            }
            if (!change)
                QCOMPARE(fingerprintOf(m_config), before);
        }
        // Rows with a warning expect no saved text: there the very same file must remain, down to
        // its inode and time.
        if (saved.isEmpty())
            QCOMPARE(fingerprintOf(m_config), before);
        else
            QCOMPARE(readFile(m_config), saved);
    }

    // The file is changed by hand (or deployed) while the watchdog runs: what
    // it holds then is kept, and a change made in the dialog meanwhile is not
    // saved over it but warned of. Unchanged, the dialog's changes are saved.
    void leavesAFileChangedWhileItRanAsItIs_data()
    {
        QTest::addColumn<QByteArray>("before"); // at start; "-": no file
        QTest::addColumn<QByteArray>("edit");   // written by hand while it runs; "-": none, "=": the same text
        QTest::addColumn<QString>("change");    // in the dialog: "", "interval" (to 3) or "add" (a program)
        QTest::addColumn<QByteArray>("after");  // "@" stands for the added program's path
        QTest::addColumn<bool>("warned");

        const QByteArray one = "[common]\ntime_interval=5\nprocess_num=1\n[processes]\n1=a,/opt/a\n";
        // The same file with a second row, as someone would add it by hand.
        const QByteArray two = "[common]\ntime_interval=5\nprocess_num=2\n[processes]\n1=a,/opt/a\n2=b,/opt/b\n";
        const QByteArray notes = one + "[notes]\nwho=the night shift\n";
        // Its stored choice to start with the session, without the autostart entry, is no change either.
        const QByteArray handMade = "; kept by hand\n# one program\n[common]\ntime_interval=5\nstart_follow_os=1\n"
                                    "process_num=1\n[processes]\n1=a,/opt/a\n";
        QTest::newRow("opened and closed") << handMade << QByteArray("-") << QString() << handMade << false;
        QTest::newRow("a row added by hand") << one << two << QString() << two << false;
        // Both sides changed something. The file on disk wins, the interval set in the dialog is
        // dropped, and a warning says so.
        QTest::newRow("a row added by hand, the interval here") << one << two << "interval" << two << true;
        QTest::newRow("a row added by hand and one here") << one << two << "add" << two << true;
        QTest::newRow("a section added by hand") << one << notes << QString() << notes << false;
        QTest::newRow("a section added by hand, the interval here") << one << notes << "interval" << notes << true;
        QTest::newRow("written by hand where there was none") << QByteArray("-") << two << QString() << two << false;
        QTest::newRow("written by hand where there was none, a row added here")
            << QByteArray("-") << two << "add" << two << true;
        // What must still be saved: a change made here over the file as it was read.
        QTest::newRow("the interval here") << one << QByteArray("-") << "interval"
                                           << QByteArray("[common]\ntime_interval=3\nstart_follow_os=0\nprocess_num=1\n"
                                                         "[processes]\n1=a,/opt/a\n")
                                           << false;
        // Without a file the interval is the default of 8, and the added program becomes row 1.
        QTest::newRow("no file, a row added here")
            << QByteArray("-") << QByteArray("-") << "add"
            << QByteArray("[common]\ntime_interval=8\nstart_follow_os=0\nprocess_num=1\n[processes]\n1=probe,@\n")
            << false;
        // The time of the file changes here but not its text. What counts as an edit is the
        // content, so the dialog's change is saved without a warning.
        QTest::newRow("written again with the same text, the interval here")
            << one << QByteArray("=") << "interval"
            << QByteArray("[common]\ntime_interval=3\nstart_follow_os=0\nprocess_num=1\n[processes]\n1=a,/opt/a\n")
            << false;
    }

    void leavesAFileChangedWhileItRanAsItIs()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, edit);
        QFETCH(QString, change);
        QFETCH(QByteArray, after);
        QFETCH(bool, warned);
        if (before != "-")
            writeConfig(before);
        const QString probe = probeCopy(QStringLiteral("added"));
        // The path is known only now, as it lies in the folder of this run; the table could just
        // mark its place.
        after.replace("@", QFile::encodeName(probe));
        const QString untouched = fingerprintOf(m_config);
        ModalAnswer answer;
        {
            TestDialog dialog(m_programFolder);
            QVERIFY(testsupport::waitForQueued(&dialog));
            QCOMPARE(answer.texts(), QStringList()); // each file loads whole
            if (change == QLatin1String("interval")) {
                dialog.findChild<QComboBox *>(QStringLiteral("comboInterval"))->setEditText(QStringLiteral("3"));
            } else if (change == QLatin1String("add")) {
                dialog.nextFiles = QStringList{probe};
                dialog.OnBnClickedAddProcess();
            }
            // After the dialog read the file and before the end of the block, when it saves. This
            // order is what the test is about; an edit before the dialog was built would simply be
            // loaded.
            if (edit == "=")
                writeConfig(before);
            else if (edit.isEmpty())
                QVERIFY(QFile::remove(m_config));
            else if (edit != "-")
                writeConfig(edit);
        }
        if (after.isEmpty())
            QVERIFY(!QFileInfo::exists(m_config));
        else
            QCOMPARE(readFile(m_config), after);
        if (edit == "-" && change.isEmpty())
            QCOMPARE(fingerprintOf(m_config), untouched); // not even written again
        if (warned) {
            // The one warning comes at closing, as none was there after the loading.
            QCOMPARE(answer.texts().size(), 1);
            QVERIFY2(answer.texts().constFirst().startsWith(m_config + QStringLiteral(" was changed on disk")),
                     qPrintable(answer.texts().constFirst()));
        } else {
            QCOMPARE(answer.texts(), QStringList());
        }
        // Hidden files are listed too, so a temporary file left beside wd_conf.ini under a name
        // with "wd_conf" in it would raise the count above 1.
        const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        QCOMPARE(QDir(m_programFolder).entryList(all).filter(QStringLiteral("wd_conf")).size(),
                 after.isEmpty() ? 0 : 1);
    }

    // As a WatchDog installed in a system folder: the user may not write there.
    void saysWhereAndWhyTheListCouldNotBeSaved()
    {
        const QString probe = probeCopy(QStringLiteral("a"));
        // QTemporaryDir makes its folder with access for the owner alone. Opened for reading, it
        // lets the other user used below get as far as the program folder, so the failure comes
        // from there.
        QVERIFY(QFile(m_root).setPermissions(kProgramMode));
        // 0555: entries can be read but none can be made, so saving fails with EACCES.
        QVERIFY(QFile(m_programFolder).setPermissions(kProgramMode & ~QFile::WriteOwner));
        ModalAnswer answer;
        // On the heap, so that it can be destroyed, and thereby save, at a chosen moment.
        auto dialog = std::make_unique<TestDialog>(m_programFolder);
        dialog->nextFiles = QStringList{probe};
        dialog->OnBnClickedAddProcess();
        QCOMPARE(rowsOf(dialog.get()).size(), 1);
        {
            // Root may write anywhere: it saves as another user.
            const struct passwd *nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
            // As root the test needs another account to try this with; as an ordinary user the
            // null pointer means that the user id stays as it is.
            QVERIFY(::geteuid() != 0 || nobody);
            // Changes the effective id alone. The real one remains root, which is why the way back
            // after the reset works.
            QVERIFY(!nobody || ::seteuid(nobody->pw_uid) == 0);
            dialog.reset();
            QVERIFY(!nobody || ::seteuid(0) == 0);
        }
        // Given back before the checks that follow, since an early return would otherwise leave a
        // folder that an ordinary user cannot empty.
        QVERIFY(QFile(m_programFolder).setPermissions(kProgramMode));
        QCOMPARE(answer.texts(), QStringList{QStringLiteral("The list could not be saved to %1: %2. The changes made "
                                                            "here are lost.")
                                                 .arg(m_config, QString::fromLocal8Bit(std::strerror(EACCES)))});
        QVERIFY(!QFileInfo::exists(m_config));
        const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        // The program is all that lies there: a failed save leaves no half-written file behind.
        QCOMPARE(QDir(m_programFolder).entryList(all), QStringList{QStringLiteral("WatchDog")});
    }

    void savesTheWholeFileFromTheDialog()
    {
        // The stored start_follow_os=1 has no autostart entry to match, so the box is unchecked
        // and 0 is saved below.
        writeConfig("; hand-written\n[common]\ntime_interval=5\nstart_follow_os=1\nprocess_num=3\n"
                    "[processes]\n1=a,/opt/a\n2=b,/opt/b\n3=c,/opt/c\n");
        {
            TestDialog dialog(m_programFolder);
            QTreeWidget *list = listOf(&dialog);
            list->setCurrentItem(list->topLevelItem(0));
            ModalAnswer answer(QMessageBox::Yes);
            dialog.OnBnClickedDelProcess();
            // No valid interval when the dialog closes: the file gets the default of 8, not the 5
            // it held before.
            dialog.findChild<QComboBox *>(QStringLiteral("comboInterval"))->setEditText(QStringLiteral("abc"));
        }
        // Shows three results at once: the first row gone and the others numbered anew, the
        // default interval, and the comment line not written again.
        QCOMPARE(QString::fromUtf8(readFile(m_config)),
                 QStringLiteral("[common]\ntime_interval=8\nstart_follow_os=0\nprocess_num=2\n"
                                "[processes]\n1=b,/opt/b\n2=c,/opt/c\n"));
        QCOMPARE(QDir(m_programFolder).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("WatchDog"), QStringLiteral("wd_conf.ini")}));
    }

    void aNameWithACommaSurvivesSavingAndLoading()
    {
        // Commas in the folder and in the name. The saved entry reads "a,b,<root>/apps/x,y/a,b"
        // and must part before the slash again when it is loaded.
        const QString probe = probeCopy(QStringLiteral("x,y"), QStringLiteral("a,b"));
        {
            TestDialog dialog(m_programFolder);
            dialog.nextFiles = QStringList{probe};
            dialog.OnBnClickedAddProcess();
        }
        TestDialog dialog(m_programFolder);
        QCOMPARE(rowsOf(&dialog), QStringList{QStringLiteral("1|a,b|%1|").arg(probe)});
    }

    void theAutostartEntryOverridesTheStoredChoice()
    {
        writeConfig("[common]\nstart_follow_os=0\n");
        writeFile(m_autostart, "[Desktop Entry]\n", kDataMode);
        {
            TestDialog dialog(m_programFolder);
            QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("checkAutoStart"))->isChecked());
        }
        // The entry checked the box against the file, but that is no change made by the user, so
        // closing writes nothing.
        QCOMPARE(readFile(m_config), QByteArray("[common]\nstart_follow_os=0\n")); // nothing changed here
        {
            TestDialog dialog(m_programFolder);
            QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("checkAutoStart"))->isChecked());
            // With a real change the file is written, and now it takes the state of the box along.
            dialog.findChild<QComboBox *>(QStringLiteral("comboInterval"))->setEditText(QStringLiteral("9"));
        }
        QVERIFY(readFile(m_config).contains("start_follow_os=1\n"));

        // Without the entry the box ends unchecked, whatever the file says, and nothing runs by itself.
        QFile::remove(m_autostart);
        writeConfig("[common]\nstart_follow_os=1\n");
        TestDialog dialog(m_programFolder);
        QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("checkAutoStart"))->isChecked());
        QVERIFY(!timerOf(&dialog, "timer1")->isActive());
    }

    void refusesAConfigurationFileOthersCanChange()
    {
        const QByteArray original = "[common]\ntime_interval=5\nprocess_num=1\n[processes]\n1=evil,/tmp/evil\n";
        // The group's write bit is the one thing wrong here; the text itself would load.
        writeFile(m_config, original, kDataMode | QFile::WriteGroup);
        {
            ModalAnswer answer;
            TestDialog dialog(m_programFolder);
            QTRY_COMPARE_WITH_TIMEOUT(answer.texts().size(), 1, 5000);
            QVERIFY(answer.texts().constFirst().contains(m_config));
            QVERIFY(rowsOf(&dialog).isEmpty());
            dialog.nextFiles = QStringList{probeCopy(QStringLiteral("a"))};
            // Gives the dialog a row to save, so that the unchanged file below shows a refusal and
            // not mere idleness.
            dialog.OnBnClickedAddProcess();
        }
        QCOMPARE(readFile(m_config), original);
    }

    void refusesAFileItCannotLoadAndLeavesItAsItIs_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"folder", "link", "utf-16", "not utf-8", "too large", "no read permission"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void refusesAFileItCannotLoadAndLeavesItAsItIs()
    {
        QFETCH(QString, kind);
        // Each would list this row if it were loaded.
        const QByteArray valid = "[common]\ntime_interval=5\nprocess_num=1\n[processes]\n1=a,/opt/a\n";
        if (kind == QLatin1String("folder")) {
            // A folder in the place of the file. The one inside makes it non-empty and holds text
            // that would be valid.
            QDir().mkpath(m_config);
            writeFile(m_config + QStringLiteral("/kept"), valid, kDataMode);
        } else if (kind == QLatin1String("link")) {
            const QString target = m_root + QStringLiteral("/elsewhere.ini");
            writeFile(target, valid, kDataMode);
            QVERIFY(QFile::link(target, m_config));
        } else if (kind == QLatin1String("utf-16")) {
            // A byte order mark for little endian, then the text as 16-bit units, which is two
            // bytes for each of its characters.
            const QString text = QString::fromUtf8(valid);
            writeConfig(QByteArray("\xFF\xFE") +
                        QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
        } else if (kind == QLatin1String("not utf-8")) {
            // The byte E9 begins a sequence of several bytes in UTF-8 and a comma cannot continue
            // one. The lines before it are sound, and still none of them is loaded.
            writeConfig(valid + "2=caf\xE9,/opt/caf\xE9\n");
        } else if (kind == QLatin1String("too large")) {
            writeConfig(valid);
            // 16 << 20 bytes are 16 MiB. The valid text stays at the front, so it is the size that
            // decides.
            QVERIFY(QFile(m_config).resize(16 << 20)); // sparse: costs no disk
        } else if (kind == QLatin1String("no read permission")) {
            if (::geteuid() == 0)
                QSKIP("root may read any file");
            // No permission bits at all: the file is there, but its owner cannot open it for
            // reading.
            writeFile(m_config, valid, {});
        }
        const QString before = fingerprintOf(m_config);
        const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        // Taken after the case was set up, so the list holds whatever that put into the folder and
        // nothing the dialog did.
        const QStringList entries = QDir(m_programFolder).entryList(all);
        {
            ModalAnswer answer;
            TestDialog dialog(m_programFolder);
            QTRY_COMPARE_WITH_TIMEOUT(answer.texts().size(), 1, 5000);
            QVERIFY2(answer.texts().constFirst().contains(m_config), qPrintable(answer.texts().constFirst()));
            QVERIFY(rowsOf(&dialog).isEmpty());
            dialog.nextFiles = QStringList{probeCopy(QStringLiteral("a"))};
            dialog.OnBnClickedAddProcess();
            // The refusal concerns the file alone: a program can still be added and watched, it is
            // just not kept.
            QCOMPARE(rowsOf(&dialog).size(), 1);
        }
        QCOMPARE(fingerprintOf(m_config), before);
        QCOMPARE(QDir(m_programFolder).entryList(all), entries); // no file written beside it either
    }

    void aLinkToAPipeNeitherBlocksNorLoads()
    {
        const QString fifo = m_root + QStringLiteral("/pipe");
        // Opening a pipe for reading waits until someone opens it for writing, so a plain open
        // would hang the dialog as it is built.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(fifo, m_config));
        // Should the watchdog wait for a writer, this one comes after a while and
        // lists a program, so the test ends either way.
        std::atomic<bool> stop{false};
        // Runs beside the dialog's constructor, which blocks this thread. stop is atomic because
        // both threads use it.
        std::thread writer([&] {
            // At most 300 tries with 10 ms between them, about 3 s, unless the dialog was built
            // earlier and sets stop.
            for (int i = 0; i < 300 && !stop; ++i) {
                // With O_NONBLOCK this open fails as long as nobody reads from the pipe. It
                // succeeds just when the dialog has opened it, and then hands over a row that must
                // not be listed.
                const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    const char text[] = "[common]\nprocess_num=1\n[processes]\n1=evil,/tmp/evil\n";
                    // sizeof counts the closing NUL, which is not part of the text.
                    ssize_t ignored = ::write(fd, text, sizeof text - 1);
                    (void)ignored;
                    ::close(fd);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        {
            // Answers the warning like ModalAnswer, after taking its picture.
            QStringList texts;
            QTimer answer;
            connect(&answer, &QTimer::timeout, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!box || !box->isVisible())
                    return;
                texts << box->text();
                saveScreenshot(box, QStringLiteral("watchdog_refused_config"));
                box->button(QMessageBox::Ok)->click();
            });
            // Started before the dialog is built, so that a box is answered whenever it comes.
            answer.start(20);
            TestDialog dialog(m_programFolder);
            stop = true;
            // Joined before the first check, since a check that returns early would destroy a
            // thread that is still joinable, and that ends the whole program.
            writer.join();
            QTRY_COMPARE_WITH_TIMEOUT(texts.size(), 1, 5000);
            QVERIFY(
                texts.constFirst().startsWith(m_config + QStringLiteral(" is not loaded: it is not a regular file")));
            QVERIFY(rowsOf(&dialog).isEmpty());
        }
        // Closing replaced neither the link nor its target.
        QVERIFY(QFileInfo(m_config).isSymLink());
        QCOMPARE(QFileInfo(m_config).symLinkTarget(), fifo);
    }

    // --- autostart ---

    void writesAValidAutostartEntry_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << QStringLiteral("program");
        QTest::newRow("with a blank") << QStringLiteral("my programs");
        // A percent sign, blank, quotes and a dollar sign all have a meaning in the Exec line, so
        // each needs its own treatment there.
        QTest::newRow("with signs") << QStringLiteral("100% \"$sure\"");
    }

    void writesAValidAutostartEntry()
    {
        QFETCH(QString, folder);
        const QString programFolder = m_root + QLatin1Char('/') + folder;
        QDir().mkpath(programFolder);
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate (desktop-file-utils) is missing");

        // The dialog gets a folder without a program in it; what matters to the entry is the path.
        TestDialog dialog(programFolder);
        auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("checkAutoStart"));
        QVERIFY(!box->isChecked());
        // Not even the folder exists, so the dialog has to make it when the box is checked.
        QVERIFY(!QFileInfo::exists(QFileInfo(m_autostart).absolutePath()));
        box->click();
        QVERIFY(QFileInfo::exists(m_autostart));

        QProcess validate;
        validate.start(validator, {m_autostart});
        QVERIFY(validate.waitForFinished(10000));
        // The tool also prints remarks while it exits with 0, so silence is asked for as well.
        const QByteArray complaints = validate.readAllStandardOutput() + validate.readAllStandardError();
        QVERIFY2(validate.exitCode() == 0 && complaints.isEmpty(), complaints.constData());

        // Read back by the desktop entry rules: string escapes, then the quoted argument.
        const QString text = QString::fromUtf8(readFile(m_autostart));
        QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\nType=Application\nName=WatchDog\n")));
        // The text behind "Exec=" up to the end of its line. The line break in front keeps a key
        // that merely ends in "Exec" from matching.
        QString exec = text.section(QStringLiteral("\nExec="), 1).section(QLatin1Char('\n'), 0, 0);
        QString path = text.section(QStringLiteral("\nPath="), 1).section(QLatin1Char('\n'), 0, 0);
        // Turns \s into a blank and drops the backslash before other characters, keeping what
        // follows. That is enough for both layers, as the folders here contain no tabs or breaks.
        const auto unescape = [](const QString &value) {
            QString out;
            for (int i = 0; i < value.size(); ++i) {
                if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
                    const QChar next = value[++i];
                    out += next == QLatin1Char('s') ? QLatin1Char(' ') : next;
                } else {
                    out += value[i];
                }
            }
            return out;
        };
        // The outer layer, which is common to both keys. For a dollar sign Exec holds \\$ in the
        // file, and this leaves \$.
        exec = unescape(exec);
        path = unescape(path);
        QVERIFY(exec.startsWith(QLatin1Char('"')) && exec.endsWith(QLatin1Char('"')));
        // The inner layer, for Exec alone: the quotes go, \$ becomes $, and %% becomes a single
        // percent sign.
        exec = unescape(exec.mid(1, exec.size() - 2)).replace(QStringLiteral("%%"), QStringLiteral("%"));
        // The dialog runs inside the test's binary, so it is that file name, and not WatchDog,
        // which the entry gives within the program folder.
        const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        QCOMPARE(exec, programFolder + QLatin1Char('/') + QFileInfo(self).fileName());
        QCOMPARE(path, programFolder);

        // Unchecking removes the file and checking writes it again, so the box can be used more
        // than once in a session.
        box->click();
        QVERIFY(!QFileInfo::exists(m_autostart));
        box->click();
        QVERIFY(QFileInfo::exists(m_autostart));
    }

    void withoutAHomeTheBoxDoesNothing()
    {
        // Without both variables there is no place for an entry. init() sets them again for the
        // next test.
        qunsetenv("HOME");
        qunsetenv("XDG_CONFIG_HOME");
        TestDialog dialog(m_programFolder);
        auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("checkAutoStart"));
        QVERIFY(!box->isChecked());
        // 0 tells that nothing was set up. The call must return in an orderly way, since there is
        // no path to write to.
        QCOMPARE(dialog.SetAutoStart(true), 0);
        QString folder;
        QVERIFY(!CWatchDogDlg::GetStartupFolder(folder));
        QVERIFY(folder.isEmpty());
    }

    // --- keys, menu and about box ---

    void enterAndEscapeLeaveTheDialogOpen()
    {
        const QString probe = probeCopy(QStringLiteral("a"));
        writeConfig("[common]\nprocess_num=1\n[processes]\n1=probe," + probe.toUtf8() + "\n");
        TestDialog dialog(m_programFolder);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *startAll = dialog.findChild<QPushButton *>(QStringLiteral("buttonStartAll"));
        auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("comboInterval"));
        // The keys are tried from a button, from the text field and from the list, as each of them
        // handles Enter and Escape in its own way before the dialog gets them.
        for (QWidget *focus : {static_cast<QWidget *>(startAll), static_cast<QWidget *>(combo->lineEdit()),
                               static_cast<QWidget *>(listOf(&dialog))}) {
            focus->setFocus();
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                QTest::keyClick(focus, key);
                QVERIFY(dialog.isVisible());
            }
        }
        // Enter did not press "Start All" either.
        QVERIFY(startAll->isEnabled());
        // Checked in the process table too, in case the button had been pressed without changing
        // its look.
        QVERIFY(!CWatchDogDlg::IsProcessRunning(probe));

        // Closing by the window still works; it is just the keys that do not end an unattended
        // watchdog.
        dialog.close();
        QVERIFY(!dialog.isVisible());
    }

    void theContextMenuOpensTheAboutBox()
    {
        TestDialog dialog(m_programFolder);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Built by hand and sent directly: position (20, 300) lies in the dialog's lower left
        // part, with the same point in screen coordinates for the menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 300), dialog.mapToGlobal(QPoint(20, 300)));
        // The menu holds up the caller while it is open, so the helper is given the event as a
        // function to run and returns the texts it found.
        QCOMPARE(testsupport::openMenu([&] { QApplication::sendEvent(&dialog, &event); }),
                 QStringList{QStringLiteral("&About WatchDog...")});

        // Made directly rather than through the menu entry, so this part checks the box by itself.
        CAboutDlg about(dialog.windowIcon(), &dialog);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.windowTitle(), QStringLiteral("About WatchDog"));
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("labelVersion"))->text(),
                 QStringLiteral("WatchDog, Version 1.0.2"));
        QVERIFY(!dialog.windowIcon().isNull());
        QVERIFY(!saveScreenshot(&about, QStringLiteral("watchdog_about")).isEmpty());
    }

    // --- the real program ---

    void theProgramKeepsItsListRunning()
    {
        const QString probe = probeCopy(QStringLiteral("a"));
        writeConfig("[common]\ntime_interval=1\nprocess_num=1\n[processes]\n1=probe," + probe.toUtf8() + "\n");
        writeFile(m_autostart, "[Desktop Entry]\n", kDataMode);

        QProcess watchdog;
        watchdog.setProcessChannelMode(QProcess::ForwardedChannels);
        // Started before the program, so the time measured includes its start and can only come
        // out longer than the program's own wait.
        QElapsedTimer clock;
        clock.start();
        watchdog.start(m_programFolder + QStringLiteral("/WatchDog"), QStringList());
        QVERIFY(watchdog.waitForStarted(10000));
        const int first = waitForProbe(probe);
        QString said; // its channels go to the log
        QVERIFY2(first > 0, qPrintable("the first pass did not start the program: " + keeperState(watchdog, said)));
        // The limit lies a little under the 2000 ms of the first timer to leave room for its
        // tolerance.
        QVERIFY2(clock.elapsed() >= 1800, "the first pass ran before its 2 s");

        killProbe(first);
        const int second = waitForProbe(probe, first, 4000);
        QVERIFY2(second > 0, "the killed program was not started again");
        QCOMPARE(QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(second)), QFileInfo(probe).absolutePath());
        // The program hangs neither on WatchDog as its parent nor, as the end of the test shows,
        // on its life.
        QVERIFY(parentOf(second) != int(watchdog.processId()));
        // The start's intermediate child is reaped when the start ends, which
        // can be just after the program is seen running: none may stay.
        QVERIFY2(testsupport::waitUntil([&] { return zombieChildrenOf(int(watchdog.processId())) == 0; }),
                 "WatchDog left a zombie child");

        // The started program outlives the watchdog.
        watchdog.terminate();
        // terminate() asks by SIGTERM, so this is an orderly end; the tests of the lock use kill()
        // to leave things behind.
        QVERIFY(watchdog.waitForFinished(10000));
        QVERIFY(isAlive(second));
    }

    // A program its user started by hand, in any form its interpreter takes
    // or hidden from other processes, is not started a second time by the
    // WatchDog, which keeps starting a listed program that is not running.
    // Run as root, the WatchDog runs without capabilities, as a user's does.
    void aProgramStartedByHandIsNotStartedAgain_data()
    {
        QTest::addColumn<QString>("name");
        // Empty for the row that runs a copy of the probe instead of a script.
        QTest::addColumn<QByteArray>("text");
        // The first word is also what decides about a skip: without that interpreter the row
        // cannot run.
        QTest::addColumn<QStringList>("command"); // run in the program's folder
        QTest::addRow("perl -Mstrict x.pl")
            << QStringLiteral("x.pl")
            << QByteArray("#!/usr/bin/perl\nuse strict;\nopen(my $f, '>>', \"$0.starts\") or die;\n"
                          "print $f \"$$\\n\"; close $f;\nsleep 60;\n")
            << QStringList{QStringLiteral("/usr/bin/perl"), QStringLiteral("-Mstrict"), QStringLiteral("x.pl")};
        // The listed file names its interpreter in its first line, but it was started with an
        // option that line does not have.
        QTest::addRow("python3 -s x.py")
            << QStringLiteral("x.py")
            << QByteArray("#!/usr/bin/python3\nimport os, sys, time\nwith open(sys.argv[0] + '.starts', 'a') as f:\n"
                          "    f.write('%d\\n' % os.getpid())\ntime.sleep(60)\n")
            << QStringList{QStringLiteral("/usr/bin/python3"), QStringLiteral("-s"), QStringLiteral("x.py")};
        // The relative name "job.zsh" no longer resolves in the process's present folder, and the
        // script says nothing about where it came from.
        QTest::addRow("zsh job.zsh that changes folder")
            << QStringLiteral("job.zsh")
            << QByteArray("#!/usr/bin/zsh\necho $$ >> \"$0.starts\"\ncd /\n"
                          "i=0\nwhile [ $i -lt 60 ]; do sleep 1; i=$((i + 1)); done\n")
            << QStringList{QStringLiteral("/usr/bin/zsh"), QStringLiteral("job.zsh")};
        // Named for this run alone: its copies are counted by name.
        QTest::addRow("./prog that is not dumpable")
            << QStringLiteral("prog-{run}") << QByteArray()
            << QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exec ./prog-{run} hide")};
    }

    void aProgramStartedByHandIsNotStartedAgain()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QFETCH(QStringList, command);
        if (!QFileInfo::exists(command.first()))
            QSKIP(qPrintable(command.first() + QStringLiteral(" is not installed here")));
        // The last six characters of m_root are the random ones of the temporary folder. "prog-"
        // and six characters make 11, within the 15 the kernel keeps of a process name, so the
        // name can be searched for in full.
        const QString run = m_root.right(6);
        name.replace(QStringLiteral("{run}"), run);
        for (QString &word : command)
            word.replace(QStringLiteral("{run}"), run);
        const QString folder = m_root + QStringLiteral("/apps/by hand");
        const QString program = folder + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        if (text.isEmpty())
            QVERIFY(QFile::copy(QString::fromUtf8(PROBE_PATH), program));
        else
            writeFile(program, text, kProgramMode);
        // Needed for the copied probe, whose mode comes from the build; for a script it repeats
        // what writeFile() did.
        QFile(program).setPermissions(kProgramMode);
        // Its copies: those that noted their start, or, for the program,
        // the live processes of its name.
        const auto copies = [&] {
            if (!text.isEmpty())
                return startsOf(program).size();
            int count = 0;
            for (const platform::ProcessInfo &p : platform::listProcesses()) {
                // The line reads like "123 (prog-abc123) S ...". It stays readable for a process
                // that is not dumpable, whose program link other users cannot follow, which is why
                // the name is used here.
                const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(p.pid));
                if (!p.zombie && stat.contains("(" + QFile::encodeName(name) + ")")) {
                    ++count;
                    if (!m_probes.contains(p.pid))
                        m_probes << p.pid;
                }
            }
            return count;
        };
        QProcess byHand;
        byHand.setWorkingDirectory(folder);
        byHand.start(command.first(), command.mid(1));
        QVERIFY(byHand.waitForStarted(5000));
        m_probes << int(byHand.processId());
        // The WatchDog is started after this: its first pass must find the program already
        // running.
        QTRY_COMPARE_WITH_TIMEOUT(copies(), 1, 10000);
        // A listed program that is not running shows the WatchDog's passes.
        const QString probe = probeCopy(QStringLiteral("control"));
        // Two rows: the program started by hand, which must be left alone, and the probe, which
        // must be started. Without the second, a WatchDog that did nothing would pass.
        writeConfig("[common]\ntime_interval=1\nprocess_num=2\n[processes]\n1=" + name.toUtf8() + "," +
                    program.toUtf8() + "\n2=probe," + probe.toUtf8() + "\n");
        writeFile(m_autostart, "[Desktop Entry]\n", kDataMode);
        QProcess watchdog;
        watchdog.setProcessChannelMode(QProcess::ForwardedChannels);
        const QString watchdogPath = m_programFolder + QStringLiteral("/WatchDog");
        // A root process regains its capabilities with each exec. Emptying the bounding and the
        // inheritable set prevents that, so that this WatchDog cannot look into hidden processes
        // by privilege.
        if (::geteuid() == 0)
            watchdog.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--bounding-set=-all"),
                                                                  QStringLiteral("--inh-caps=-all"), watchdogPath});
        else
            watchdog.start(watchdogPath, QStringList());
        QVERIFY(watchdog.waitForStarted(10000));
        // The WatchDog's own start comes first: under the sanitizers beside
        // busy cores it has taken more than 30 s.
        const int first = waitForProbe(probe, 0, 20000);
        QString said;
        QVERIFY2(first > 0, qPrintable("the first pass did not start the control: " + keeperState(watchdog, said)));
        // A later pass, once the control was ended.
        killProbe(first);
        QVERIFY2(waitForProbe(probe, first) > 0, "the killed control was not started again");
        // Two passes have been seen by now, the one that started the control and the one that did
        // so again, and neither added a copy.
        QCOMPARE(copies(), 1);
        // One copy could also be a new one after the first had ended; this makes sure it is the
        // original.
        QCOMPARE(byHand.state(), QProcess::Running); // the one started by hand
        watchdog.terminate();
        QVERIFY(watchdog.waitForFinished(10000));
        byHand.kill();
        byHand.waitForFinished(5000);
    }

    // Started together, as the session's autostart and a start from the menu
    // do: one of them says so and quits, the other starts each program once.
    // Killed, the one left holds the folder no longer.
    void oneWatchDogPerProgramFolder()
    {
        const QString script = scriptCopy(QStringLiteral("watched"));
        writeConfig("[common]\ntime_interval=1\nprocess_num=1\n[processes]\n1=run.sh," + script.toUtf8() + "\n");
        writeFile(m_autostart, "[Desktop Entry]\n", kDataMode); // each starts its first pass by itself
        // A runtime folder of the test's own, shared by the three, so that they meet there and not
        // in the session's.
        const QString runtime = m_root + QStringLiteral("/run");
        QVERIFY(QDir().mkpath(runtime));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        const QString program = m_programFolder + QStringLiteral("/WatchDog");
        // The first two are started together, and the third takes over after the survivor was
        // killed.
        QProcess watchdogs[3];
        QString said[3];
        for (QProcess &watchdog : watchdogs)
            watchdog.setProcessEnvironment(environment);
        const auto keptOut = [&](int i) {
            said[i] += QString::fromLocal8Bit(watchdogs[i].readAllStandardError());
            return said[i].contains(QLatin1String("already runs"));
        };
        // No wait between the two starts, so either may get the lock. The rest of the test works
        // with whichever did.
        watchdogs[0].start(program, QStringList());
        watchdogs[1].start(program, QStringList());
        QVERIFY(watchdogs[0].waitForStarted(10000) && watchdogs[1].waitForStarted(10000));

        // The script's copies are looked up in the process table: their own
        // notes may come seconds after their start on a busy machine.
        const auto runs = [&] {
            const QList<int> pids = scriptRunnersOf(script);
            for (int pid : pids) {
                if (!m_probes.contains(pid))
                    m_probes << pid;
            }
            return pids;
        };
        // Ends as soon as one says that it was kept out, or when the script runs twice, which
        // settles the matter as a failure.
        testsupport::waitUntil([&] { return keptOut(0) || keptOut(1) || runs().size() >= 2; }, 20000);
        // The number of the one kept out, or -1 for none. The other is then 1 - second, which
        // turns 0 into 1 and 1 into 0.
        const int second = keptOut(0) ? 0 : keptOut(1) ? 1 : -1;
        QVERIFY2(second >= 0,
                 qPrintable(QStringLiteral("no WatchDog kept out; the script runs %1 times").arg(runs().size())));
        QVERIFY2(
            said[second].contains(
                QStringLiteral("WatchDog already runs for the programs of %1. This copy quits.").arg(m_programFolder)),
            qPrintable(said[second]));
        watchdogs[second].kill(); // its box waits for an answer
        QVERIFY(watchdogs[second].waitForFinished(10000));
        QProcess &first = watchdogs[1 - second];
        QVERIFY2(testsupport::waitUntil([&] { return !runs().isEmpty(); }, 10000),
                 qPrintable(keeperState(first, said[1 - second])));
        const QList<int> started = runs();
        QCOMPARE(started.size(), 1);
        // The note may be late on a busy machine, so none is fine at this point, but two would be
        // a second start.
        QVERIFY(startsOf(script).size() <= 1);

        // The script it started outlives it, and so would an inherited lock.
        first.kill();
        QVERIFY(first.waitForFinished(10000));
        // The same pid as before: killing the WatchDog did not take the script along. Had the
        // script inherited the open lock file, the lock would live on with it.
        QCOMPARE(runs(), started);
        // Ended so that the third WatchDog has something to start; a copy seen after this is its
        // work.
        killProbe(started.constFirst());
        watchdogs[2].start(program, QStringList());
        QVERIFY(watchdogs[2].waitForStarted(10000));
        QVERIFY2(testsupport::waitUntil([&] { return !runs().isEmpty() || keptOut(2); }, 20000),
                 "the WatchDog started after a crash did nothing");
        // The lock file left by the killed one must not count as held.
        QVERIFY2(!keptOut(2), qPrintable(said[2]));
        QCOMPARE(runs().size(), 1);
        watchdogs[2].kill();
        QVERIFY(watchdogs[2].waitForFinished(10000));
    }

    // Started by the session, by cron or from a remote shell, or through
    // another path to the same folder: one WatchDog of the folder runs, and
    // the program runs once.
    void oneWatchDogPerProgramFolderWhateverTheEnvironment_data()
    {
        QTest::addColumn<QString>("runtime"); // the second's $XDG_RUNTIME_DIR: "-" unset, "=" the first's
        QTest::addColumn<bool>("bound");      // the second runs from a bind mount of the folder
        QTest::newRow("runtime folder set and unset") << "-" << false;
        QTest::newRow("two runtime folders") << "other" << false;
        QTest::newRow("a bind mount of the folder") << "=" << true;
    }

    void oneWatchDogPerProgramFolderWhateverTheEnvironment()
    {
        QFETCH(QString, runtime);
        QFETCH(bool, bound);
        const QString script = scriptCopy(QStringLiteral("watched"));
        writeConfig("[common]\ntime_interval=1\nprocess_num=1\n[processes]\n1=run.sh," + script.toUtf8() + "\n");
        writeFile(m_autostart, "[Desktop Entry]\n", kDataMode); // each starts its first pass by itself
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/run")));
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/other")));
        QProcessEnvironment environments[2] = {QProcessEnvironment::systemEnvironment(),
                                               QProcessEnvironment::systemEnvironment()};
        // The first has a runtime folder in every row; it is the second's environment that
        // changes.
        environments[0].insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root + QStringLiteral("/run"));
        if (runtime == QLatin1String("-"))
            environments[1].remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            environments[1].insert(QStringLiteral("XDG_RUNTIME_DIR"),
                                   m_root + (runtime == QLatin1String("=") ? QStringLiteral("/run") : "/" + runtime));
        const QString program = m_programFolder + QStringLiteral("/WatchDog");
        // The same folder under a second path. The lock has to go by the folder itself, as the two
        // paths have no text in common beyond the root.
        const QString alias = m_root + QStringLiteral("/alias");
        // Lock files are named after a folder's path, so those of the alias have to be cleared as
        // well.
        if (bound)
            m_lockedFolders << alias;
        QProcess watchdogs[2];
        QString said[2];
        for (int i = 0; i < 2; ++i)
            watchdogs[i].setProcessEnvironment(environments[i]);
        const auto keptOut = [&](int i) {
            said[i] += QString::fromLocal8Bit(watchdogs[i].readAllStandardError());
            return said[i].contains(QLatin1String("already runs"));
        };
        watchdogs[0].start(program, QStringList());
        if (bound) {
            QVERIFY(QDir().mkpath(alias));
            // Its own mount namespace: the mount goes with it.
            watchdogs[1].start(QStringLiteral("unshare"),
                               QStringList{QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                                           QStringLiteral("mount --bind \"$1\" \"$2\" && exec \"$2/WatchDog\""),
                                           QStringLiteral("sh"), m_programFolder, alias});
        } else {
            watchdogs[1].start(program, QStringList());
        }
        QVERIFY(watchdogs[0].waitForStarted(10000) && watchdogs[1].waitForStarted(10000));
        // unshare or mount failing shows as an early exit with a code other than 0 and without the
        // message. A WatchDog that is kept out shows its box instead and does not end within these
        // 3 s.
        if (bound && watchdogs[1].waitForFinished(3000) && !keptOut(1) && watchdogs[1].exitCode() != 0) {
            watchdogs[0].kill();
            watchdogs[0].waitForFinished(10000);
            QSKIP(qPrintable(QStringLiteral("no bind mount here: %1").arg(said[1])));
        }

        const auto runs = [&] {
            const QList<int> pids = scriptRunnersOf(script);
            for (int pid : pids) {
                if (!m_probes.contains(pid))
                    m_probes << pid;
            }
            return pids;
        };
        testsupport::waitUntil([&] { return keptOut(0) || keptOut(1) || runs().size() >= 2; }, 20000);
        const int second = keptOut(0) ? 0 : keptOut(1) ? 1 : -1;
        QVERIFY2(second >= 0,
                 qPrintable(QStringLiteral("no WatchDog kept out; the script runs %1 times").arg(runs().size())));
        // The message names the folder as the WatchDog that prints it sees it, which is the alias
        // for one started through the bind mount.
        const QString folders[2] = {m_programFolder, bound ? alias : m_programFolder};
        QVERIFY2(
            said[second].contains(
                QStringLiteral("WatchDog already runs for the programs of %1. This copy quits.").arg(folders[second])),
            qPrintable(said[second]));
        watchdogs[second].kill(); // its box waits for an answer
        QVERIFY(watchdogs[second].waitForFinished(10000));
        QVERIFY2(testsupport::waitUntil([&] { return !runs().isEmpty(); }, 10000),
                 qPrintable(keeperState(watchdogs[1 - second], said[1 - second])));
        QCOMPARE(runs().size(), 1);
        QVERIFY(startsOf(script).size() <= 1);
        watchdogs[1 - second].kill();
        QVERIFY(watchdogs[1 - second].waitForFinished(10000));
    }

    // An update moves the program folder aside and puts a new one in its
    // place while the WatchDog runs: a WatchDog started from the new folder
    // says so and quits, and after every end the program runs once.
    void aFolderPutInPlaceOfTheWatchedOneKeepsASecondWatchDogOut()
    {
        const QString script = scriptCopy(QStringLiteral("watched"));
        const QByteArray config =
            "[common]\ntime_interval=1\nprocess_num=1\n[processes]\n1=run.sh," + script.toUtf8() + "\n";
        writeConfig(config);
        writeFile(m_autostart, "[Desktop Entry]\n", kDataMode); // each starts its first pass by itself
        const QString program = m_programFolder + QStringLiteral("/WatchDog");
        // On the same file system, so the move is a plain rename and the running program goes with
        // its folder.
        const QString aside = m_programFolder + QStringLiteral(".old");
        // The folder had this name for part of the run, and lock files may have been made for it.
        m_lockedFolders << aside;
        QProcess first;
        QString said[2];
        first.start(program, QStringList());
        QVERIFY(first.waitForStarted(10000));
        // The first must hold the folder and have done its work before the folder is moved;
        // otherwise the test would show a race and not an update.
        QVERIFY2(testsupport::waitUntil([&] { return !copiesRunning(script).isEmpty(); }, 30000),
                 qPrintable(keeperState(first, said[0])));

        QVERIFY(QDir().rename(m_programFolder, aside));
        // A new folder with the old path: same text, other inode. A lock that went by the inode
        // alone would let the second WatchDog in.
        QVERIFY(QDir().mkpath(m_programFolder));
        QFile(m_programFolder).setPermissions(kProgramMode);
        QVERIFY(QFile::copy(QString::fromUtf8(WATCHDOG_PATH), program));
        QFile(program).setPermissions(kProgramMode);
        // The new folder needs its own list, or the second WatchDog would have nothing to start
        // even if it got in.
        writeConfig(config);
        QProcess second;
        second.start(program, QStringList());
        QVERIFY(second.waitForStarted(10000));
        expectKeptOut(second, said[1], script, m_programFolder);
        // The helper's failure ends just the helper, so the test has to stop here by itself.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(first.state(), QProcess::Running);
        // Three ends, to show that the first WatchDog, whose folder now has another name, goes on
        // watching.
        oneCopyAfterEachEnd(script, 3);
        first.kill();
        QVERIFY(first.waitForFinished(10000));
    }

    // The lock is in the user's home: a WatchDog that sees a private /tmp (a
    // service's, a sandbox's) and one that sees the machine's meet it, a
    // cleaner that empties /tmp while it is held lets no second one in, and
    // neither does a start with another $TMPDIR, $HOME and $XDG_RUNTIME_DIR.
    void noTemporaryFolderLetsASecondWatchDogIn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the first sees a private /tmp") << "private";
        QTest::newRow("a cleaner empties /tmp while it runs") << "cleaned";
        QTest::newRow("another TMPDIR, HOME and XDG_RUNTIME_DIR") << "environment";
    }

    void noTemporaryFolderLetsASecondWatchDogIn()
    {
        QFETCH(QString, how);
        // The rows "private" and "cleaned" both give the first WatchDog a /tmp of its own; the
        // third changes the environment alone and needs no special rights.
        const bool ownTmp = how != QLatin1String("environment");
        if (ownTmp) {
            const QString why = noMountNamespace();
            if (!why.isEmpty())
                QSKIP(qPrintable(QStringLiteral("no mount namespace of its own here: %1").arg(why)));
        }
        const QString script = scriptCopy(QStringLiteral("watched"));
        writeConfig("[common]\ntime_interval=1\nprocess_num=1\n[processes]\n1=run.sh," + script.toUtf8() + "\n");
        writeFile(m_autostart, "[Desktop Entry]\n", kDataMode); // each starts its first pass by itself
        const QString program = m_programFolder + QStringLiteral("/WatchDog");
        QProcess first;
        QProcess second;
        QString said[2];
        // The display's key file may lie in /tmp, which a private /tmp hides,
        // and so may the sanitizers' suppressions files of a checkout there.
        QProcessEnvironment shown = QProcessEnvironment::systemEnvironment();
        const QString key = shown.value(QStringLiteral("XAUTHORITY"));
        if (!key.isEmpty()) {
            const QString copy = m_root + QStringLiteral("/Xauthority");
            QVERIFY(QFile::copy(key, copy));
            shown.insert(QStringLiteral("XAUTHORITY"), copy);
        }
        // Changes the environment both processes get below, so it has to come before
        // setProcessEnvironment(), which copies it.
        keepSuppressionsInSight(shown);
        first.setProcessEnvironment(shown);
        second.setProcessEnvironment(shown);
        // The test's own folder, under /tmp too when the tests run there, is
        // bound back into the private /tmp from the folder the shell stands in.
        if (ownTmp)
            first.start(QStringLiteral("unshare"),
                        QStringList{QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                                    QStringLiteral("cd \"$0\" && mount -t tmpfs tmpfs /tmp && mkdir -p \"$0\" && "
                                                   "mount --no-canonicalize --bind . \"$0\" && cd / && exec \"$1\""),
                                    m_root, program});
        else
            first.start(program, QStringList());
        QVERIFY(first.waitForStarted(10000));
        QVERIFY2(testsupport::waitUntil([&] { return !copiesRunning(script).isEmpty(); }, 30000),
                 qPrintable(keeperState(first, said[0])));
        // unshare and the shell replace themselves by exec, so this pid is now WatchDog's own, and
        // nsenter can find its mount namespace by it.
        const QString inFirstsView = QString::number(first.processId());

        if (how == QLatin1String("cleaned")) {
            // What a cleaner that ages /tmp does to a lock file held there: it goes, and its folder with it.
            QProcess cleaner;
            cleaner.setProcessChannelMode(QProcess::ForwardedChannels);
            // All but the test's own folder, which the private /tmp holds when the tests run in /tmp.
            const QString ours = m_root.startsWith(QLatin1String("/tmp/"))
                                     ? QStringLiteral("/tmp/") + m_root.mid(5).section(QLatin1Char('/'), 0, 0)
                                     : QString();
            // Runs in the namespace of the first WatchDog and clears its private /tmp, not the
            // machine's. Within the command $0 is the path in "ours"; for a folder
            // "/tmp/watchdog-abc123/..." that is "/tmp/watchdog-abc123". When it is empty no entry
            // equals it and everything goes.
            cleaner.start(QStringLiteral("nsenter"),
                          QStringList{QStringLiteral("-t"), inFirstsView, QStringLiteral("-m"), QStringLiteral("sh"),
                                      QStringLiteral("-c"),
                                      QStringLiteral("for f in /tmp/* /tmp/.[!.]*; do [ \"$f\" = \"$0\" ] || "
                                                     "rm -rf \"$f\"; done"),
                                      ours});
            QVERIFY(cleaner.waitForFinished(10000));
            QCOMPARE(cleaner.exitCode(), 0);
            // Put into the same namespace, so that it sees the emptied /tmp; anywhere else it
            // would meet a folder that was never cleaned.
            second.start(QStringLiteral("nsenter"),
                         QStringList{QStringLiteral("-t"), inFirstsView, QStringLiteral("-m"), program});
        } else {
            if (how == QLatin1String("environment")) {
                QProcessEnvironment env = shown;
                // All four lead to new folders, so a lock that went by one of these variables
                // would be looked for in a place where the first one is not.
                for (const char *name : {"TMPDIR", "HOME", "XDG_RUNTIME_DIR", "XDG_STATE_HOME"}) {
                    const QString folder = m_root + QStringLiteral("/other-") + QString::fromLatin1(name).toLower();
                    QVERIFY(QDir().mkpath(folder));
                    env.insert(QLatin1String(name), folder);
                }
                second.setProcessEnvironment(env);
            }
            // In the row "private" this one sees the machine's /tmp while the first sees its own,
            // so they cannot meet there.
            second.start(program, QStringList());
        }
        QVERIFY(second.waitForStarted(10000));
        expectKeptOut(second, said[1], script, m_programFolder);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(first.state(), QProcess::Running);
        oneCopyAfterEachEnd(script, 1);
        first.kill();
        QVERIFY(first.waitForFinished(10000));
    }

    // Wherever the user's home cannot hold the lock (a home left read-only,
    // a dangling state link, a lock folder that is a link, open to others or
    // another user's, or one that went bad after the first WatchDog started),
    // the WatchDog watches its list at once while its warning shows, and a
    // second one meets its lock in the runtime folder, else in the user's
    // folder in /tmp. With no place at all it watches and says so. Each runs
    // in a mount namespace whose ~/.local is a stand-in and whose runtime
    // folders are its own.
    void aHomeThatCannotHoldTheLockHoldsNothingUp_data()
    {
        QTest::addColumn<QString>("home");    // what becomes of the stand-in for ~/.local
        QTest::addColumn<QString>("runtime"); // "own": the user's own runtime folder; "none"; "nowhere": nor /tmp
        QTest::addColumn<bool>("later");      // the home goes bad after the first started
        QTest::newRow("a read-only home") << "read-only"
                                          << "own" << false;
        QTest::newRow("a dangling state link") << "dangling"
                                               << "own" << false;
        QTest::newRow("the lock folder a link") << "link"
                                                << "own" << false;
        QTest::newRow("the lock folder open to others") << "open"
                                                        << "own" << false;
        QTest::newRow("the lock folder another user's") << "other"
                                                        << "own" << false;
        QTest::newRow("the lock folder open to others since the first started") << "open"
                                                                                << "own" << true;
        QTest::newRow("a read-only home, no runtime folder") << "read-only"
                                                             << "none" << false;
        QTest::newRow("a read-only home, no place at all") << "read-only"
                                                           << "nowhere" << false;
    }

    void aHomeThatCannotHoldTheLockHoldsNothingUp()
    {
        QFETCH(QString, home);
        QFETCH(QString, runtime);
        QFETCH(bool, later);
        if (::geteuid() != 0)
            QSKIP("the home's stand-in is mounted in place of the user's, which only root may do");
        const QString why = noMountNamespace();
        if (!why.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no mount namespace of its own here: %1").arg(why)));
        if (!QFileInfo(QStringLiteral("/run/user")).isDir())
            QSKIP("no /run/user here to put runtime folders in");
        std::vector<char> buffer(16384);
        struct passwd entry {};
        struct passwd *found = nullptr;
        // The home comes from the account database, not from $HOME, which init() pointed at the
        // test's folder. The lock goes by the account as well, so that another $HOME does not move
        // it.
        QVERIFY(::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found);
        const QString local = QFile::decodeName(found->pw_dir) + QStringLiteral("/.local");
        QVERIFY(QDir().mkpath(local));

        const QString standIn = m_root + QStringLiteral("/local");
        const QString lockFolder = standIn + QStringLiteral("/state/WatchDog");
        // A function because of the moment: it runs either before the first WatchDog starts or,
        // for "later", after it has taken its lock. A read-only home needs nothing here, as the
        // mount command below makes it so.
        const auto breakHome = [&] {
            if (home == QLatin1String("dangling")) {
                QVERIFY(QFile::link(m_root + QStringLiteral("/gone"), standIn + QStringLiteral("/state")));
            } else if (home == QLatin1String("link")) {
                QVERIFY(QDir().mkpath(m_root + QStringLiteral("/elsewhere")));
                QVERIFY(QDir().mkpath(standIn + QStringLiteral("/state")));
                QVERIFY(QFile::link(m_root + QStringLiteral("/elsewhere"), lockFolder));
            } else if (home == QLatin1String("open") || home == QLatin1String("other")) {
                QVERIFY(QDir().mkpath(lockFolder));
                // With 0755 others may enter the folder, which is enough to refuse it; with 0700
                // the mode is right and it is the owner that is wrong.
                QCOMPARE(
                    ::chmod(QFile::encodeName(lockFolder).constData(), home == QLatin1String("open") ? 0755 : 0700), 0);
                if (home == QLatin1String("other"))
                    QCOMPARE(::chown(QFile::encodeName(lockFolder).constData(), 65534, 65534), 0);
            }
        };
        QVERIFY(QDir().mkpath(standIn));
        if (!later)
            breakHome();

        const QString script = scriptCopy(QStringLiteral("watched"));
        writeConfig("[common]\ntime_interval=1\nprocess_num=1\n[processes]\n1=run.sh," + script.toUtf8() + "\n");
        writeFile(m_autostart, "[Desktop Entry]\n", kDataMode); // each starts its first pass by itself
        const QString program = m_programFolder + QStringLiteral("/WatchDog");
        QProcessEnvironment shown = QProcessEnvironment::systemEnvironment();
        const QString key = shown.value(QStringLiteral("XAUTHORITY"));
        if (!key.isEmpty()) {
            const QString copy = m_root + QStringLiteral("/Xauthority");
            QVERIFY(QFile::copy(key, copy));
            shown.insert(QStringLiteral("XAUTHORITY"), copy);
        }
        keepSuppressionsInSight(shown);
        QProcess first;
        QProcess second;
        first.setProcessEnvironment(shown);
        second.setProcessEnvironment(shown);
        QString said[2];
        // $1 the stand-in, $2 ~/.local, $3 the program, $4 the test's folder, bound back into a private /tmp.
        QString setup = QStringLiteral("set -e; mount --bind \"$1\" \"$2\"; ");
        // Affects this mount alone, so the same folder stays writable for the test under its path
        // in m_root.
        if (home == QLatin1String("read-only"))
            setup += QStringLiteral("mount -o remount,ro,bind \"$2\"; ");
        // Covers the machine's runtime folders with an empty place, so a lock found there can only
        // come from this test. Without the next step no user has a folder in it.
        setup += QStringLiteral("mount -t tmpfs -o mode=0755 tmpfs /run/user; ");
        if (runtime == QLatin1String("own"))
            setup += QStringLiteral("mkdir -m 0700 /run/user/$(id -u); ");
        // Takes away the last place too: /tmp is new, and a plain file bears the name the lock
        // folder would get. The shell enters the test's folder first and binds it back from ".";
        // without --no-canonicalize mount would turn the dot into a path that now leads into the
        // empty /tmp.
        if (runtime == QLatin1String("nowhere"))
            setup += QStringLiteral("cd \"$4\"; mount -t tmpfs tmpfs /tmp; mkdir -p \"$4\"; "
                                    "mount --no-canonicalize --bind . \"$4\"; cd /; touch /tmp/WatchDog-$(id -u); ");
        first.start(QStringLiteral("unshare"), QStringList{QStringLiteral("-m"), QStringLiteral("sh"),
                                                           QStringLiteral("-c"), setup + QStringLiteral("exec \"$3\""),
                                                           QStringLiteral("sh"), standIn, local, program, m_root});
        QVERIFY(first.waitForStarted(10000));
        // Its own start comes first, which under the sanitizers on a busy machine has taken 30 s.
        const bool watched = testsupport::waitUntil([&] { return !copiesRunning(script).isEmpty(); }, 30000);
        // Taken even when the wait failed, as it is then the explanation that the next line
        // prints.
        said[0] += QString::fromLocal8Bit(first.readAllStandardError());
        QVERIFY2(watched, qPrintable(keeperState(first, said[0])));
        // At the start the home was still good, so there must be no complaint; after this the
        // second WatchDog finds it broken and has to meet the first elsewhere.
        if (later) {
            QVERIFY2(!said[0].contains(QLatin1String("WatchDog cannot keep its lock")), qPrintable(said[0]));
            breakHome();
        } else if (runtime == QLatin1String("nowhere")) {
            QVERIFY2(said[0].contains(QLatin1String("WatchDog has no folder of your own for its lock")),
                     qPrintable(said[0]));
        } else {
            // With a runtime folder the lock is held in both places, so a second WatchDog meets it
            // whichever of the two it can use. The test runs as root here, hence the 0 in the
            // paths.
            const QString held = runtime == QLatin1String("own")
                                     ? QStringLiteral("/run/user/0/WatchDog and /tmp/WatchDog-0")
                                     : QStringLiteral("/tmp/WatchDog-0");
            QVERIFY2(said[0].contains(QStringLiteral("WatchDog cannot keep its lock in your home")) &&
                         said[0].contains(QStringLiteral("It holds it in %1 instead.").arg(held)),
                     qPrintable(said[0]));
        }
        QCOMPARE(first.state(), QProcess::Running);

        // Without a place for a lock nothing could keep a second one out, so that row just shows
        // that the first one works.
        if (runtime != QLatin1String("nowhere")) {
            second.start(
                QStringLiteral("nsenter"),
                QStringList{QStringLiteral("-t"), QString::number(first.processId()), QStringLiteral("-m"), program});
            QVERIFY(second.waitForStarted(10000));
            expectKeptOut(second, said[1], script, m_programFolder);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(first.state(), QProcess::Running);
        }
        // However the home fared, the program runs once: the warning held nothing up, and nobody
        // started it twice.
        QCOMPARE(copiesRunning(script).size(), 1);
        first.kill();
        QVERIFY(first.waitForFinished(10000));
    }

    // A file gone at closing holds no hand edit: the list is saved to it and
    // that is said. One made writable by others, or changed, is left as it is.
    void saysWhatBecameOfTheFileItRead_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("said"); // the warning's start after the file's path
        QTest::newRow("deleted") << "deleted" << true
                                 << " was deleted while WatchDog ran. The list shown here was saved to it again.";
        QTest::newRow("made writable by others") << "writable" << false << " was made writable by others";
        QTest::newRow("changed") << "changed" << false << " was changed on disk";
    }

    void saysWhatBecameOfTheFileItRead()
    {
        QFETCH(QString, what);
        QFETCH(bool, saved);
        QFETCH(QString, said);
        const QByteArray one = "[common]\ntime_interval=5\nprocess_num=1\n[processes]\n1=a,/opt/a\n";
        const QByteArray edited = one + "; edited\n";
        writeConfig(one);
        ModalAnswer answer;
        {
            TestDialog dialog(m_programFolder);
            QVERIFY(testsupport::waitForQueued(&dialog));
            QCOMPARE(answer.texts(), QStringList());
            // A change in each row, since without one the dialog would not write and the state of
            // the file would not matter.
            dialog.findChild<QComboBox *>(QStringLiteral("comboInterval"))->setEditText(QStringLiteral("3"));
            // The file is altered after the dialog has read it and while it is still open; what
            // became of it is noticed when the block ends.
            if (what == QLatin1String("deleted"))
                QVERIFY(QFile::remove(m_config));
            else if (what == QLatin1String("writable"))
                QVERIFY(QFile(m_config).setPermissions(kDataMode | QFile::WriteGroup | QFile::WriteOther));
            else
                writeConfig(edited);
        }
        // The queue was empty after the loading, so this one message is from the closing.
        QCOMPARE(answer.texts().size(), 1);
        QVERIFY2(answer.texts().constFirst().startsWith(m_config + said), qPrintable(answer.texts().constFirst()));
        if (saved)
            QCOMPARE(readFile(m_config), QByteArray("[common]\ntime_interval=3\nstart_follow_os=0\nprocess_num=1\n"
                                                    "[processes]\n1=a,/opt/a\n"));
        else
            QCOMPARE(readFile(m_config), what == QLatin1String("changed") ? edited : one);
    }
};

// Supplies main() with the application object the widgets need. The .moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(WatchDogTest)
#include "tst_watchdog.moc"
