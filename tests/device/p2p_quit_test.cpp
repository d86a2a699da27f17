// The end of the client's process with peer-to-peer sessions: the probe quits
// with cameras online, streaming and still connecting, run after run, and
// must end cleanly each time (no crash, no sanitizer report).
#include "TestWait.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include "BuildPaths.h"
#include <gtest/gtest.h>

// Starts the probe program four times in each of two modes, eight processes in turn, and judges
// each from outside: that it ends in time, how it ended, its exit code and what it wrote to
// standard error.
TEST(P2PQuit, TheProcessEndsCleanlyWithSessionsOpenAndConnecting)
{
    const struct {
        const char *mode;
        QStringList args;
    } modes[] = {
        {"after the registry is gone", {}},
        {"with every session still there", {QStringLiteral("--keep-sessions")}},
    };
    constexpr int kRuns = 4;
    for (const auto &m : modes) {
        for (int run = 0; run < kRuns; ++run) {
            QProcess probe;
            probe.start(QString::fromUtf8(P2P_QUIT_PROBE), m.args);
            ASSERT_TRUE(probe.waitForStarted()) << m.mode;
            const bool finished = probe.waitForFinished(testsupport::scaledMs(30000));
            // A hung probe is killed and waited for, so it neither outlives the test nor keeps
            // writing while its output is read for the failure message.
            if (!finished) {
                probe.kill();
                probe.waitForFinished();
            }
            const QByteArray err = probe.readAllStandardError();
            ASSERT_TRUE(finished) << m.mode << " run " << run << ": still running\n" << err.toStdString();
            EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << m.mode << " run " << run << "\n"
                                                                << err.toStdString();
            EXPECT_EQ(probe.exitCode(), 0) << m.mode << " run " << run << "\n" << err.toStdString();
            // Searched for separately, since a sanitizer can print a report and still let the
            // process exit with 0.
            for (const char *fault :
                 {"double free", "corrupted", "AddressSanitizer", "ThreadSanitizer", "runtime error"})
                EXPECT_FALSE(err.contains(fault)) << m.mode << " run " << run << "\n" << err.toStdString();
            // EXPECT does not leave the loop; without this, one fault would be reported again by
            // the remaining runs.
            if (HasFailure())
                return;
        }
    }
}
