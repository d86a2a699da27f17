// The end of the process after listening: the client quits once a camera's
// sound played, and a sound output still written as the application object
// goes plays on and ends after it. Run after run, the process must end cleanly (no crash,
// no abort in the sound library's clean-up, no sanitizer report, and no word
// from Qt about timers on a thread without an event loop).
#include "SoundServer.h"
#include "TestHome.h"
#include "TestWait.h"

#include <QApplication>
#include <QProcess>
#include <QtTest>

#include "BuildPaths.h"

class TestListenQuit : public QObject {
    Q_OBJECT
private slots:
    void theProcessEndsCleanlyAfterListening_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("the client quits") << QStringList();
        QTest::newRow("an output outlives the application")
            << QStringList{QStringLiteral("--output-past-the-application")};
    }

    void theProcessEndsCleanlyAfterListening()
    {
        if (!soundServerAnswers())
            QSKIP("no sound server answers (the test scripts start one)");
        QFETCH(QStringList, args);
        constexpr int kRuns = 3;
        for (int run = 0; run < kRuns; ++run) {
            QProcess probe;
            probe.start(QString::fromUtf8(LISTEN_QUIT_PROBE), args);
            QVERIFY(probe.waitForStarted());
            const bool finished = probe.waitForFinished(testsupport::scaledMs(40000));
            if (!finished) {
                probe.kill();
                probe.waitForFinished();
            }
            const QByteArray out = probe.readAllStandardOutput();
            const QByteArray err = probe.readAllStandardError();
            // On a crash, the exit code is the signal's number.
            const QByteArray said = "run " + QByteArray::number(run) + ", exit code " +
                                    QByteArray::number(probe.exitCode()) + "\n" + out + err;
            QVERIFY2(finished, said.constData());
            QVERIFY2(probe.exitStatus() == QProcess::NormalExit, said.constData());
            QVERIFY2(probe.exitCode() == 0, said.constData());
            QVERIFY2(out.contains("listened "), said.constData());
            for (const char *fault : {"Timers can", "Assertion", "AddressSanitizer", "LeakSanitizer", "runtime error"})
                QVERIFY2(!err.contains(fault), said.constData());
        }
    }
};

VELDANOR_QTEST_MAIN(TestListenQuit, "listen-quit")
#include "tst_listen_quit.moc"
