// demo-seed as a program: what it enrols in a fresh store, and that a second
// run adds nothing.
#include "TQ_DBManager.h"
#include "TQ_DBSchema.h"
#include "TQ_DeviceInfo.h"
#include "TQ_GroupInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "BuildPaths.h"
#include <gtest/gtest.h>

namespace {

// Returns the program's exit code, or -1 when it did not start, crashed or ran longer than 20
// seconds. The store directory and a password come first on the command line, then the group
// items.
int runSeed(const QString &dir, const QStringList &groups)
{
    QProcess p;
    p.start(QString::fromUtf8(DEMO_SEED_BIN), QStringList{dir, QStringLiteral("pw")} + groups);
    if (!p.waitForFinished(20000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

struct Enrolled {
    QString group;
    int root;
    QString did;
    int port;
    int isp2p;
};

// Gives one entry per camera, so a group without cameras leaves no trace. The values are copied
// out before the lists from the database are deleted, because the caller of these getters frees
// their objects.
std::vector<Enrolled> enrolled(const QString &dir)
{
    std::vector<Enrolled> out;
    TQ_DBManager db(dir);
    const QList<TQ_GroupInfo *> groups = db.getAllGroups();
    for (TQ_GroupInfo *g : groups) {
        const QList<TQ_DeviceInfo *> devices = db.getDevicesByGroup(g->group_id);
        for (TQ_DeviceInfo *d : devices)
            out.push_back({g->group_name, g->father_group_id, d->did, d->port, d->isp2p});
        qDeleteAll(devices);
    }
    qDeleteAll(groups);
    return out;
}

} // namespace

TEST(DemoSeed, EnrolsAddressAndPeerToPeerCamerasUnderTheirRootsOnce)
{
    int argc = 1;
    char name[] = "demo_seed_tests";
    char *argv[] = {name, nullptr};
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so both are
    // locals that outlive it.
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList groups{QStringLiteral("GROUP=Indoor:34511,34512"),
                             QStringLiteral("P2PGROUP=Remote:VLDN-000001-DEMOA,VLDN-000002-DEMOB")};
    ASSERT_EQ(runSeed(dir.path(), groups), 0);
    // The same arguments again: the store must still hold 2 + 2 = 4 cameras afterwards, not 8.
    ASSERT_EQ(runSeed(dir.path(), groups), 0);
    const std::vector<Enrolled> e = enrolled(dir.path());
    ASSERT_EQ(e.size(), 4u);
    int p2p = 0;
    for (const Enrolled &x : e) {
        if (x.isp2p) {
            ++p2p;
            EXPECT_EQ(x.group, QStringLiteral("Remote"));
            // The parent group tells the two kinds apart: peer-to-peer groups hang under one root,
            // address groups under the other.
            EXPECT_EQ(x.root, GROUP_ID_P2P_DEVICE);
            EXPECT_TRUE(x.did.startsWith(QStringLiteral("VLDN-00000")));
        } else {
            EXPECT_EQ(x.group, QStringLiteral("Indoor"));
            EXPECT_EQ(x.root, GROUP_ID_IP_DEVICE);
            EXPECT_EQ(x.did, QStringLiteral("127.0.0.1"));
        }
    }
    EXPECT_EQ(p2p, 2);

    // Bad items are refused: a DID longer than the session layer takes, a port out of range.
    EXPECT_EQ(runSeed(dir.path(), {QStringLiteral("P2PGROUP=X:") + QString(64, QLatin1Char('A'))}), 2);
    // Exit code 2 is the program's own refusal and cannot be confused with the -1 that runSeed
    // gives for a crash or time-out. 70000 is above 65535, the highest port.
    EXPECT_EQ(runSeed(dir.path(), {QStringLiteral("GROUP=X:70000")}), 2);
    EXPECT_EQ(runSeed(dir.path(), {QStringLiteral("OTHER=X:1")}), 2);
}
