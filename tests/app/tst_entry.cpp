// The program entry: the single-instance guard (also across a kill -9), the
// second copy's question box and exit status, the restart status and the
// codec-failure status. Starts the real client program.
#include "ModalAnswer.h"
#include "TestHome.h"
#include "TestWait.h"
#include "app/TQ_Entry.h"
#include "app/TQ_LoginPassword.h"
#include "app/TQ_SingleInstance.h"
#include "platform/instance.h"
#include "store/TQ_DBManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "BuildPaths.h"
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::waitUntil;

namespace {

// Gives the process id that the tests expect on the first line of a lock file, as decimal text
// without its line end. A file that is missing or cannot be read gives an empty string, which
// equals no process id, so a waitUntil around this call keeps polling until the owner has written
// itself in.
QString lockOwner(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readLine()).trimmed();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and all of them share m_dir as
// home, runtime folder and data folder. A test that moves the guard's folders or changes the
// stored settings has to put them back for those that follow. The in-process guards each use a key
// of their own, such as "guard-test", so they do not meet the client's lock.
class TestEntry : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{QString::fromLocal8Bit(qgetenv("VELDANOR_TEST_TMP")) + QStringLiteral("/entry-XXXXXX")};

    // Builds on the environment as it is at the call, including what earlier tests did with
    // qputenv or qunsetenv, so the runtime folder is set afresh here. With an empty answer no
    // answer variable is added, which is how the first copies are started; a copy expected to show
    // a box gets "ok" or "cancel".
    QProcessEnvironment clientEnvironment(const QString &answer = QString()) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELDANOR_DATA_DIR"), m_dir.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("VELDANOR_TEST_LOCK_HOME"), m_dir.path());
        // A first copy has to run until the test kills it. With an inherited screenshot setting it
        // would end by itself and give up the lock too early.
        env.remove(QStringLiteral("VELDANOR_SCREENSHOT"));
        if (!answer.isEmpty())
            env.insert(QStringLiteral("VELDANOR_TEST_ANSWER_BOX"), answer);
        return env;
    }
    // The user's lock folder on this machine, made in the test's own stand-in for the home.
    QString lockFolder() const
    {
        // The path is put together here without asking the guard, so that comparing it with
        // lockFilePath() really checks where the guard puts its file.
        return m_dir.path() + QStringLiteral("/.local/state/veldanor/") +
               QString::fromStdString(platform::machineName());
    }
    // The lock of the real client, as it uses kVeldanorInstanceKey. Tests wait for a started
    // client's process id to appear in this file.
    QString lockPath() const
    {
        return lockFolder() + QLatin1Char('/') + QLatin1String(kVeldanorInstanceKey) + QStringLiteral(".lock");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QFileInfo(QString::fromUtf8(VELDANOR_CLIENT_PATH)).isExecutable());
        // These setters are static and reach only the guards made in this process. A started
        // client is another process and gets its folders through the environment from
        // clientEnvironment().
        TQ_SingleInstance::setHomeFolder(m_dir.path());
        TQ_SingleInstance::setRuntimeFolder(m_dir.path());
        QDir().mkpath(m_dir.path() + QStringLiteral("/data"));
    }

    void shippedProgramHasNoTestSwitches()
    {
        // Message boxes that answer themselves belong to the tests' build only.
        QFile shipped(QString::fromUtf8(VELDANOR_SHIPPED_CLIENT_PATH));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QByteArray image = shipped.readAll();
        // An empty image would contain none of the words and let the loop below pass without
        // having checked anything.
        QVERIFY(image.size() > 0);
        for (const char *needle : {"VELDANOR_TEST_ANSWER_BOX", "VELDANOR_SCREENSHOT", "swrast_dri"})
            QVERIFY2(!image.contains(needle), needle);
    }

    // Two guard objects with one key exclude each other even inside one process: ownership belongs
    // to the object, not to the process id. The refused object stays usable, and its second
    // acquire() succeeds once the first has released.
    void guardInOneProcess()
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
        TQ_SingleInstance first(QStringLiteral("guard-test"));
        TQ_SingleInstance second(QStringLiteral("guard-test"));
        QCOMPARE(first.lockFilePath(), lockFolder() + QStringLiteral("/guard-test.lock"));
        QCOMPARE(first.acquire(), TQ_SingleInstance::Result::Acquired);
        QCOMPARE(second.acquire(), TQ_SingleInstance::Result::AlreadyRunning);
        first.release();
        QCOMPARE(second.acquire(), TQ_SingleInstance::Result::Acquired);
    }

    void guardSurvivesKilledOwner()
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
        // The child is a copy of this process and so has the same home folder set for its guard.
        // It must never return into Qt Test, or the remaining tests would run twice; it either
        // leaves through _exit or sleeps until it is killed.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            TQ_SingleInstance owner(QStringLiteral("guard-kill"));
            // _exit skips the exit handlers and does not flush output buffers copied from the
            // parent. If the child ends this way, its id never shows up in the lock file and the
            // wait below fails after 5 seconds.
            if (owner.acquire() != TQ_SingleInstance::Result::Acquired)
                ::_exit(3);
            // pause() returns after a signal that was handled, hence the loop: the lock must stay
            // held until SIGKILL.
            for (;;)
                ::pause();
        }
        const QString path = lockFolder() + QStringLiteral("/guard-kill.lock");
        // fork() says nothing about how far the child has come. Only its id in the file shows that
        // it holds the lock, and without this wait the guard below could take the lock first.
        QVERIFY(waitUntil([&] { return lockOwner(path) == QString::number(child); }, 5000));
        TQ_SingleInstance other(QStringLiteral("guard-kill"));
        QCOMPARE(other.acquire(), TQ_SingleInstance::Result::AlreadyRunning);
        // SIGKILL cannot be caught, so the owner has no chance to remove its lock file.
        QCOMPARE(::kill(child, SIGKILL), 0);
        int status = 0;
        // The child has to be reaped before the lock is tried again. Until then it remains as a
        // zombie whose process id still exists, and the lock could pass for one with a live owner.
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(QFile::exists(path)); // left behind, but stale
        QCOMPARE(other.acquire(), TQ_SingleInstance::Result::Acquired);
        // The stale file was taken over: it now names this process instead of the dead child.
        QCOMPARE(lockOwner(path), QString::number(::getpid()));
    }

    // Started by the session, by cron or from a remote shell: one folder.
    void guardFolderIsTheSameWhateverTheEnvironment_data()
    {
        QTest::addColumn<QString>("runtime"); // $XDG_RUNTIME_DIR below the test's folder; "-": unset
        QTest::newRow("missing directory") << "missing";
        QTest::newRow("another directory") << "other";
        QTest::newRow("unset") << "-";
    }

    void guardFolderIsTheSameWhateverTheEnvironment()
    {
        QFETCH(QString, runtime);
        // Only "other" is created. "missing" is left out on purpose, so that row points the
        // variable at a folder that does not exist.
        QDir().mkpath(m_dir.path() + QStringLiteral("/other"));
        if (runtime != QLatin1String("-"))
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path() + QLatin1Char('/') + runtime));
        else
            qunsetenv("XDG_RUNTIME_DIR");
        // All rows use the same key. As a second object in the same process is refused, the next
        // row can only acquire the lock if the guards of this row give it up when they are
        // destroyed.
        TQ_SingleInstance first(QStringLiteral("guard-missing"));
        TQ_SingleInstance second(QStringLiteral("guard-missing"));
        QCOMPARE(QFileInfo(first.lockFilePath()).absolutePath(), lockFolder());
        QCOMPARE(first.acquire(), TQ_SingleInstance::Result::Acquired);
        QCOMPARE(second.acquire(), TQ_SingleInstance::Result::AlreadyRunning);
    }

    // A copy started without the session's $XDG_RUNTIME_DIR, or with another,
    // meets the one started with it.
    void aCopyOfAnotherEnvironmentIsKeptOut_data()
    {
        QTest::addColumn<QString>("runtime"); // the second copy's $XDG_RUNTIME_DIR; "-": unset
        QTest::newRow("unset") << "-";
        QTest::newRow("another directory") << "other-run";
    }

    void aCopyOfAnotherEnvironmentIsKeptOut()
    {
        QFETCH(QString, runtime);
        QProcess first;
        first.setProcessEnvironment(clientEnvironment());
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Nobody reads the first copy's standard output while it runs, so it goes to the null
        // device rather than into a pipe that could fill up.
        first.setStandardOutputFile(QProcess::nullDevice());
        first.start(QString::fromUtf8(VELDANOR_CLIENT_PATH), QStringList());
        QVERIFY(first.waitForStarted(10000));
        // A started process may not have reached the guard yet. The second copy is launched only
        // when the lock names the first, otherwise the two would race for it.
        QVERIFY(waitUntil([&] { return lockOwner(lockPath()) == QString::number(first.processId()); }, 20000));

        QProcessEnvironment env = clientEnvironment(QStringLiteral("ok"));
        if (runtime == QLatin1String("-")) {
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        } else {
            QDir().mkpath(m_dir.path() + QLatin1Char('/') + runtime);
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path() + QLatin1Char('/') + runtime);
        }
        // Started beside the first, it ends by itself once its window shows.
        env.insert(QStringLiteral("VELDANOR_SCREENSHOT"), m_dir.path() + QStringLiteral("/beside.png"));
        env.insert(QStringLiteral("VELDANOR_SCREENSHOT_DELAY_MS"), QStringLiteral("300"));
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QString::fromUtf8(VELDANOR_CLIENT_PATH), QStringList());
        QVERIFY(second.waitForFinished(90000));
        const QString err = QString::fromUtf8(second.readAllStandardError());
        const QString out = QString::fromUtf8(second.readAllStandardOutput());
        // The first copy is ended before the checks on the second one, so that a failure there
        // does not leave it running.
        first.kill();
        QVERIFY(first.waitForFinished(90000));
        // The box text is the real proof. An exit status of 0 would also come from a copy that got
        // past the guard and ended after its screenshot.
        QVERIFY2(err.contains(QLatin1String("answered box: This program is running already.")), qPrintable(out + err));
        QCOMPARE(second.exitCode(), 0);
    }

    // Without XDG_RUNTIME_DIR, a file of the lock's name in the shared temporary
    // directory, held by a live process of someone else, does not stop a start.
    void sharedTempLockDoesNotStopAStart()
    {
        const QString shared = m_dir.path() + QStringLiteral("/shared-tmp");
        QVERIFY(QDir().mkpath(shared));
        const QString sharedLock =
            shared + QLatin1Char('/') + QLatin1String(kVeldanorInstanceKey) + QStringLiteral(".lock");
        // The test process itself plays the other owner: it is alive and stays so for the whole
        // test, so this lock is not one left by a dead process.
        QLockFile foreign(sharedLock);
        // Zero turns off staleness by age, and tryLock(0) below makes one attempt without waiting.
        foreign.setStaleLockTime(0);
        QVERIFY(foreign.tryLock(0));
        QProcessEnvironment env = clientEnvironment(QStringLiteral("ok"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        // On Unix, Qt takes its temporary folder from TMPDIR, so the client's shared folder
        // becomes the one where the foreign lock lies.
        env.insert(QStringLiteral("TMPDIR"), shared);
        const QString ownLock = lockPath();

        QProcess first;
        first.setProcessEnvironment(env);
        first.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        first.start(QString::fromUtf8(VELDANOR_CLIENT_PATH), QStringList());
        QVERIFY(first.waitForStarted(10000));
        // The result is kept instead of checked at once, so that a client that did not get its
        // lock is first stopped and its error output can go into the failure message.
        const bool started = waitUntil([&] { return lockOwner(ownLock) == QString::number(first.processId()); }, 20000);
        const QString firstErr = QString::fromUtf8(first.readAllStandardError());
        if (!started) {
            first.kill();
            first.waitForFinished(10000);
        }
        QVERIFY2(started, qPrintable(firstErr));
        QVERIFY2(!firstErr.contains(QLatin1String("answered box")), qPrintable(firstErr));

        // The guard still keeps a second copy of the same user out.
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QString::fromUtf8(VELDANOR_CLIENT_PATH), QStringList());
        QVERIFY(second.waitForFinished(90000));
        const QString err = QString::fromUtf8(second.readAllStandardError());
        first.kill();
        QVERIFY(first.waitForFinished(90000));
        QVERIFY2(err.contains(QLatin1String("answered box: This program is running already.")), qPrintable(err));
        // The foreign lock still names the test process, so neither client has taken it over or
        // rewritten it.
        QCOMPARE(lockOwner(sharedLock), QString::number(QCoreApplication::applicationPid()));
    }

    // Where the home cannot hold the lock (a missing home, a lock folder that
    // is a link), a second copy is kept out all the same: by the lock in the
    // runtime folder, and without one by the user's own folder in the shared
    // temporary folder.
    void guardWhereTheHomeCannotHoldTheLock_data()
    {
        QTest::addColumn<QString>("home");    // below the test's folder
        QTest::addColumn<bool>("hasRuntime"); // else only the shared folder is left
        QTest::newRow("no home, a runtime folder") << "no-home" << true;
        QTest::newRow("the lock folder a link, a runtime folder") << "link-home" << true;
        QTest::newRow("no home, no runtime folder") << "no-home" << false;
    }

    void guardWhereTheHomeCannotHoldTheLock()
    {
        QFETCH(QString, home);
        QFETCH(bool, hasRuntime);
        // The steps here run again for each row. Once the folders and the link exist, making them
        // again changes nothing, so the return values are not looked at.
        QDir().mkpath(m_dir.path() + QStringLiteral("/link-home/.local/state"));
        QDir().mkpath(m_dir.path() + QStringLiteral("/elsewhere"));
        QFile::link(m_dir.path() + QStringLiteral("/elsewhere"),
                    m_dir.path() + QStringLiteral("/link-home/.local/state/veldanor"));
        const QString runtime = m_dir.path() + QStringLiteral("/runtime");
        const QString shared = m_dir.path() + QStringLiteral("/shared");
        QDir().mkpath(runtime);
        // Mode 0700, owner only, which is what the XDG rules ask of a runtime folder.
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir().mkpath(shared);
        TQ_SingleInstance::setHomeFolder(m_dir.path() + QLatin1Char('/') + home);
        // Without a runtime folder the guard is given a path that no test creates, rather than an
        // empty one.
        TQ_SingleInstance::setRuntimeFolder(hasRuntime ? runtime : m_dir.path() + QStringLiteral("/no-runtime"));
        TQ_SingleInstance::setSharedFolder(shared);
        TQ_SingleInstance first(QStringLiteral("guard-elsewhere"));
        TQ_SingleInstance second(QStringLiteral("guard-elsewhere"));
        // Both results are stored and the static folders put back before the first QCOMPARE. A
        // failing QCOMPARE returns from the function at once and would leave the changed folders
        // to the tests after it.
        const TQ_SingleInstance::Result took = first.acquire();
        const TQ_SingleInstance::Result keptOut = second.acquire();
        TQ_SingleInstance::setHomeFolder(m_dir.path());
        TQ_SingleInstance::setRuntimeFolder(m_dir.path());
        TQ_SingleInstance::setSharedFolder(QString());
        QCOMPARE(took, TQ_SingleInstance::Result::Acquired);
        QCOMPARE(keptOut, TQ_SingleInstance::Result::AlreadyRunning);
        const QString inShared = shared + QStringLiteral("/veldanor-%1/guard-elsewhere.lock").arg(::geteuid());
        // With a runtime folder two locks are expected, runtime folder first and shared folder
        // second; otherwise only the shared one. For user id 1000 the latter is
        // shared/veldanor-1000/guard-elsewhere.lock. The comparison covers the order too.
        const QStringList expected =
            hasRuntime ? QStringList{runtime + QStringLiteral("/veldanor/guard-elsewhere.lock"), inShared}
                       : QStringList{inShared};
        QCOMPARE(first.lockFilePaths(), expected);
        QCOMPARE(lockOwner(first.lockFilePath()), QString::number(::getpid()));
        // The problem text is set even though the lock was acquired: it begins with the home path
        // that had to be passed over.
        QVERIFY2(first.problem().startsWith(m_dir.path() + QLatin1Char('/') + home), qPrintable(first.problem()));
    }

    // Without a folder of the user's own for the lock, the guard says what is
    // wrong and names no file: never one in the root folder.
    void guardWithoutAUsableFolderSaysWhy_data()
    {
        QTest::addColumn<QString>("home"); // below the test's folder
        QTest::addColumn<QString>("why");  // the reason after the home's path
        QTest::newRow("no home") << "no-home"
                                 << ": the home folder is missing";
        QTest::newRow("a file for a home") << "file-home"
                                           << ": the home folder is not a folder";
        QTest::newRow("the lock folder a link") << "link-home"
                                                << "/.local/state/veldanor: it is a link";
    }

    void guardWithoutAUsableFolderSaysWhy()
    {
        QFETCH(QString, home);
        QFETCH(QString, why);
        const QString path = m_dir.path() + QLatin1Char('/') + home;
        // Opening for writing creates an empty file, and the temporary QFile closes it at the end
        // of the statement. This gives the row in which the home exists but is not a folder.
        QFile(m_dir.path() + QStringLiteral("/file-home")).open(QIODevice::WriteOnly);
        QDir().mkpath(m_dir.path() + QStringLiteral("/link-home/.local/state"));
        QDir().mkpath(m_dir.path() + QStringLiteral("/elsewhere"));
        QFile::link(m_dir.path() + QStringLiteral("/elsewhere"),
                    m_dir.path() + QStringLiteral("/link-home/.local/state/veldanor"));
        // Nor a runtime folder, nor a shared folder to make the user's own in.
        const QString runtime = m_dir.path() + QStringLiteral("/no-runtime");
        const QString shared = m_dir.path() + QStringLiteral("/no-shared");
        // As in the test before, the folders are set, used and put back before anything is
        // compared, since a failed check leaves the function early.
        TQ_SingleInstance::setHomeFolder(path);
        TQ_SingleInstance::setRuntimeFolder(runtime);
        TQ_SingleInstance::setSharedFolder(shared);
        TQ_SingleInstance guard(QStringLiteral("guard-nowhere"));
        const TQ_SingleInstance::Result result = guard.acquire();
        TQ_SingleInstance::setHomeFolder(m_dir.path());
        TQ_SingleInstance::setRuntimeFolder(m_dir.path());
        TQ_SingleInstance::setSharedFolder(QString());
        QCOMPARE(result, TQ_SingleInstance::Result::Failed);
        QCOMPARE(guard.lockFilePath(), QString());
        // One reason for each place, in the order home, runtime folder, shared folder, joined by
        // "; ". For user id 1000 the last part is no-shared/veldanor-1000, which cannot be made
        // because its parent no-shared does not exist.
        QCOMPARE(guard.problem(), path + why +
                                      QStringLiteral("; %1: the runtime folder is missing; "
                                                     "%2/veldanor-%3: it cannot be made (No such file or "
                                                     "directory)")
                                          .arg(runtime, shared)
                                          .arg(::geteuid()));
        // An empty folder joined with "/guard-nowhere.lock" would be a path in the root folder;
        // this check makes sure no such file came about.
        QVERIFY(!QFile::exists(QStringLiteral("/guard-nowhere.lock")));
    }

    // The client without a lock folder says so in a box and runs: watching
    // the cameras matters more than keeping a second copy out.
    void withoutAUsableLockFolderTheClientSaysSoAndRuns()
    {
        QProcessEnvironment env = clientEnvironment(QStringLiteral("ok"));
        const QString home = m_dir.path() + QStringLiteral("/no-home");
        const QString runtime = m_dir.path() + QStringLiteral("/no-runtime");
        const QString shared = m_dir.path() + QStringLiteral("/no-shared");
        // These three variables do for the client process what the static setters do for a guard
        // in the test process. The first replaces the lock home that clientEnvironment() had set.
        env.insert(QStringLiteral("VELDANOR_TEST_LOCK_HOME"), home);
        env.insert(QStringLiteral("VELDANOR_TEST_LOCK_RUNTIME"), runtime);
        env.insert(QStringLiteral("VELDANOR_TEST_LOCK_SHARED"), shared);
        const QString shot = m_dir.path() + QStringLiteral("/unguarded.png");
        env.insert(QStringLiteral("VELDANOR_SCREENSHOT"), shot);
        // Its time runs from the start: the box, answered within 100 ms of
        // showing, goes first, and the screenshot shows the main window.
        env.insert(QStringLiteral("VELDANOR_SCREENSHOT_DELAY_MS"), QStringLiteral("3000"));
        QProcess client;
        client.setProcessEnvironment(env);
        client.start(QString::fromUtf8(VELDANOR_CLIENT_PATH), QStringList());
        const bool ended = client.waitForFinished(90000);
        // Output is read before a hanging client is killed, so that the failure message shows how
        // far it got.
        const QString out = QString::fromUtf8(client.readAllStandardOutput());
        const QString err = QString::fromUtf8(client.readAllStandardError());
        if (!ended) {
            client.kill();
            client.waitForFinished(10000);
        }
        QVERIFY2(ended, qPrintable(out + err));
        QVERIFY2(err.contains(QStringLiteral("answered box: The lock that keeps a second copy of this program out "
                                             "cannot be taken (%1: the home folder is missing; %2: the runtime folder "
                                             "is missing; %3/veldanor-%4: it cannot be made (No such file or "
                                             "directory)). This copy runs, but a second one started now would not be "
                                             "kept out.")
                                  .arg(home, runtime, shared)
                                  .arg(::geteuid())),
                 qPrintable(out + err));
        // The box alone would not show that the client went on. The saved picture of the main
        // window does.
        QVERIFY2(out.contains(QLatin1String("Screenshot of MainWidget saved")), qPrintable(out + err));
        // The exit code means something only after a normal exit, so that is checked first.
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.exitCode(), 0);
        QVERIFY(!QFile::exists(QLatin1Char('/') + QLatin1String(kVeldanorInstanceKey) + QStringLiteral(".lock")));
    }

    // A client whose home cannot hold the lock keeps a second one out by the
    // lock in the runtime folder, and runs without a box: it holds the lock.
    void aSecondClientIsKeptOutWhereTheHomeCannotHoldTheLock()
    {
        const QString home = m_dir.path() + QStringLiteral("/no-home");
        const QString runtime = m_dir.path() + QStringLiteral("/client-runtime");
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString inRuntime =
            runtime + QStringLiteral("/veldanor/") + QLatin1String(kVeldanorInstanceKey) + QStringLiteral(".lock");
        // The first client gets no automatic answer, as it is expected to hold the runtime lock
        // and show no box. The answer is added to the same environment later, for the second copy
        // alone.
        QProcessEnvironment env = clientEnvironment();
        env.insert(QStringLiteral("VELDANOR_TEST_LOCK_HOME"), home);
        env.insert(QStringLiteral("VELDANOR_TEST_LOCK_RUNTIME"), runtime);
        env.insert(QStringLiteral("VELDANOR_TEST_LOCK_SHARED"), m_dir.path() + QStringLiteral("/no-shared"));
        QProcess first;
        first.setProcessEnvironment(env);
        first.setStandardOutputFile(QProcess::nullDevice());
        first.start(QString::fromUtf8(VELDANOR_CLIENT_PATH), QStringList());
        QVERIFY(first.waitForStarted(10000));
        // Besides giving the second copy something to meet, this shows that the client fell back
        // to the runtime folder, since the home here does not exist.
        const bool held = waitUntil([&] { return lockOwner(inRuntime) == QString::number(first.processId()); }, 20000);
        const QString firstErr = QString::fromUtf8(first.readAllStandardError());
        if (!held) {
            first.kill();
            first.waitForFinished(90000);
        }
        QVERIFY2(held, qPrintable(firstErr));

        env.insert(QStringLiteral("VELDANOR_TEST_ANSWER_BOX"), QStringLiteral("ok"));
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QString::fromUtf8(VELDANOR_CLIENT_PATH), QStringList());
        const bool ended = second.waitForFinished(90000);
        const QString err = QString::fromUtf8(second.readAllStandardError());
        if (!ended) {
            second.kill();
            second.waitForFinished(90000);
        }
        // Checked before the kill: the first client must have outlived the second one's start and
        // end.
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        QVERIFY(first.waitForFinished(90000));
        // Each read empties the buffer, so the part read when the lock was taken and the part
        // written since are joined. The last check needs the whole of the first client's error
        // output.
        const QString all = firstErr + QString::fromUtf8(first.readAllStandardError());
        QVERIFY2(ended, qPrintable(err));
        QVERIFY2(err.contains(QLatin1String("answered box: This program is running already.")), qPrintable(err));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(!all.contains(QLatin1String("The lock that keeps")), qPrintable(all));
    }

    void secondCopyAsksAndEndsWithZero_data()
    {
        // Both answers are expected to give the same outcome: the second copy ends with status 0
        // and the first keeps running.
        QTest::addColumn<QString>("answer");
        QTest::newRow("Ok") << "ok";
        QTest::newRow("Cancel") << "cancel";
    }

    void secondCopyAsksAndEndsWithZero()
    {
        QFETCH(QString, answer);
        QProcess first;
        first.setProcessEnvironment(clientEnvironment());
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.setStandardOutputFile(QProcess::nullDevice());
        first.start(QString::fromUtf8(VELDANOR_CLIENT_PATH), QStringList());
        QVERIFY(first.waitForStarted(10000));
        QVERIFY(waitUntil([&] { return lockOwner(lockPath()) == QString::number(first.processId()); }, 20000));

        QProcess second;
        second.setProcessEnvironment(clientEnvironment(answer));
        second.start(QString::fromUtf8(VELDANOR_CLIENT_PATH), QStringList());
        QVERIFY(second.waitForFinished(90000));
        const QString err = QString::fromUtf8(second.readAllStandardError());
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY2(err.contains(QLatin1String("answered box: This program is running already.")), qPrintable(err));
        QCOMPARE(second.exitCode(), 0);
        // The first copy runs on, untouched.
        QCOMPARE(first.state(), QProcess::Running);
        // The refused copy has neither taken over the lock nor removed it on its way out.
        QCOMPARE(lockOwner(lockPath()), QString::number(first.processId()));

        // After kill -9 of the first copy, a new start gets the guard and shows its window.
        first.kill();
        // Waiting also reaps the killed process, so its id is gone by the time the third copy
        // looks at the lock it left behind.
        QVERIFY(first.waitForFinished(90000));
        QProcess third;
        QProcessEnvironment env = clientEnvironment(QStringLiteral("ok"));
        const QString shot = m_dir.path() + QStringLiteral("/third.png");
        // The test runs once for each answer in the same folder. Without this, the second row
        // could pass on the picture left by the first.
        QFile::remove(shot);
        env.insert(QStringLiteral("VELDANOR_SCREENSHOT"), shot);
        env.insert(QStringLiteral("VELDANOR_SCREENSHOT_DELAY_MS"), QStringLiteral("300"));
        third.setProcessEnvironment(env);
        // "//min" hides the window only until the login-or-show step shows it again.
        third.start(QString::fromUtf8(VELDANOR_CLIENT_PATH), QStringList{QStringLiteral("//min")});
        const bool thirdEnded = third.waitForFinished(90000);
        const QString out = QString::fromUtf8(third.readAllStandardOutput());
        const QString thirdErr = QString::fromUtf8(third.readAllStandardError());
        QVERIFY2(thirdEnded, qPrintable(out + thirdErr));
        // No box means that the third copy took the stale lock as its own instead of reporting a
        // running program.
        QVERIFY2(!thirdErr.contains(QLatin1String("answered box")), qPrintable(thirdErr));
        QVERIFY2(out.contains(QLatin1String("Screenshot of MainWidget saved")), qPrintable(out + thirdErr));
        QCOMPARE(third.exitCode(), 0);
        // QImage is null for a missing or unreadable file, so this checks the picture itself and
        // not just the message about it.
        QVERIFY(!QImage(shot).isNull());
        QCOMPARE(QImage(shot).size(), QSize(1124, 700));
    }

    void loginAtStartUpKeepsWindowHidden()
    {
        {
            // The inner block ends the store's life before the client starts, so the two do not
            // have the same data folder open together.
            TQ_DBManager store(m_dir.path() + QStringLiteral("/data"));
            QVERIFY(store.isOpen());
            QVERIFY(store.UpdateSysSettingValue(QStringLiteral("bNeedLogin"), QStringLiteral("1")));
            // The setting holds the hash of the password, not the password itself.
            QVERIFY(store.UpdateSysSettingValue(QStringLiteral("sLoginPassword"),
                                                login_password::hash(QStringLiteral("pw"))));
        }
        QProcess client;
        QProcessEnvironment env = clientEnvironment(QStringLiteral("ok"));
        const QString shot = m_dir.path() + QStringLiteral("/login.png");
        env.insert(QStringLiteral("VELDANOR_SCREENSHOT"), shot);
        env.insert(QStringLiteral("VELDANOR_SCREENSHOT_DELAY_MS"), QStringLiteral("300"));
        client.setProcessEnvironment(env);
        client.start(QString::fromUtf8(VELDANOR_CLIENT_PATH), QStringList());
        QVERIFY(client.waitForFinished(90000));
        const QString out = QString::fromUtf8(client.readAllStandardOutput());
        // The screenshot names the window that was showing. TQ_LoginDlg instead of MainWidget
        // tells that the login came up and the main window stayed hidden.
        QVERIFY2(out.contains(QLatin1String("Screenshot of TQ_LoginDlg saved")), qPrintable(out));
        QCOMPARE(client.exitCode(), 0);
        TQ_DBManager store(m_dir.path() + QStringLiteral("/data"));
        // Takes the login back out of the shared data folder, or a client started on it later
        // would ask for the password instead of showing its main window.
        QVERIFY(store.deleteSysSetting(QStringLiteral("bNeedLogin")));
        QVERIFY(store.deleteSysSetting(QStringLiteral("sLoginPassword")));
    }

    void restartStatus()
    {
        int started = 0;
        const auto start = [&started] { ++started; };
        // Only kRestartStatus together with true calls start, and the restart status itself never
        // gets out: it becomes 0 with or without a start. Other statuses pass through unchanged,
        // here 0 and 5, so the counter is still 1 after four calls.
        QCOMPARE(statusAfterEventLoop(kRestartStatus, true, start), 0);
        QCOMPARE(started, 1);
        QCOMPARE(statusAfterEventLoop(kRestartStatus, false, start), 0);
        QCOMPARE(statusAfterEventLoop(0, true, start), 0);
        QCOMPARE(statusAfterEventLoop(5, true, start), 5);
        QCOMPARE(started, 1);
    }

    void logMessageHandlerWritesLines()
    {
        const QString saved = QDir::currentPath();
        // The handler writes log_veldanor.txt into the current folder, so the test moves into its
        // own folder and goes back before checking the text.
        QVERIFY(QDir::setCurrent(m_dir.path()));
        // The number of lines is compared exactly below, so nothing from an earlier run may be in
        // the file.
        QFile::remove(QStringLiteral("log_veldanor.txt"));
        const QMessageLogContext context("main.cpp", 42, "main", "default");
        logMessageHandler(QtWarningMsg, context, QStringLiteral("first"));
        logMessageHandler(QtInfoMsg, context, QStringLiteral("second"));
        QFile file(QStringLiteral("log_veldanor.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(QDir::setCurrent(saved));
        const QList<QByteArray> lines = text.split('\n');
        // Two messages, each ended by "\r\n", split at "\n" into three parts: the two lines, which
        // keep their "\r", and an empty rest after the last line end.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(0).startsWith("Warning: File:(main.cpp) Line:(42) first ("));
        QVERIFY(lines.at(0).endsWith(")\r"));
        // An info message has no word for its kind in front, so its line starts with the blank
        // that follows "Warning:" in the other one.
        QVERIFY(lines.at(1).startsWith(" File:(main.cpp) Line:(42) second ("));
    }

    void codecFailureEndsWithNonZeroStatus()
    {
        // Must exist before the call: the failure is reported in a modal box, which would
        // otherwise wait for a user.
        ModalAnswer answer(QMessageBox::Ok);
        // The lambda only throws and has no return statement, so without the written return type
        // it would count as returning void and there would be no status to hand back.
        const int status = runCatchingCodecFailures([]() -> int { throw QStringLiteral("createVideoBuf"); });
        QCOMPARE(status, kCodecFailureStatus);
        // The line above would also hold if the constant were 0; this one makes sure that the
        // caller of the program can tell the failure from success.
        QVERIFY(status != 0);
        QCOMPARE(answer.texts().size(), 1);
        QVERIFY(answer.texts().first().contains(QLatin1String("createVideoBuf")));
        // Without an exception the function's own result is handed through, here 7.
        QCOMPARE(runCatchingCodecFailures([] { return 7; }), 7);
    }
};

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// below, after the class is complete.
VELDANOR_QTEST_MAIN(TestEntry, "entry")
#include "tst_entry.moc"
