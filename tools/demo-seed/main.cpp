// demo-seed: prepares a client store for the live demo. It enrols cameras
// reached on loopback (by port) and peer-to-peer cameras (by DID) in user
// groups and switches auto-play on. Running it again adds nothing twice.
//
// usage: demo-seed DATA_DIR PASSWORD GROUP=NAME:PORT,PORT,... [P2PGROUP=NAME:DID,DID,...] ...
#include "TQ_DBManager.h"
#include "TQ_DBSchema.h"
#include "TQ_DeviceInfo.h"
#include "TQ_GroupInfo.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

constexpr char kUsage[] =
    "usage: demo-seed DATA_DIR PASSWORD GROUP=NAME:PORT,PORT,... [P2PGROUP=NAME:DID,DID,...] ...\n";
// The longest DID the peer-to-peer session layer takes.
constexpr int kMaxDid = 63;

// Returns 0 when no group has both this name and this parent, so one name can be used under each
// root. The objects in the list belong to the caller and are deleted here.
int groupIdByName(TQ_DBManager &db, const QString &name, int root)
{
    int id = 0;
    const QList<TQ_GroupInfo *> groups = db.getAllGroups();
    for (TQ_GroupInfo *g : groups)
        if (g->group_name == name && g->father_group_id == root)
            id = g->group_id;
    qDeleteAll(groups);
    return id;
}

// An address-based camera is known by 127.0.0.1 and its port, a peer-to-peer
// one by its DID.
bool deviceExists(TQ_DBManager &db, const TQ_DeviceInfo &wanted)
{
    bool found = false;
    // Every group is searched, so a camera enrolled in one group is not added to another.
    const QList<TQ_GroupInfo *> groups = db.getAllGroups();
    for (TQ_GroupInfo *g : groups) {
        const QList<TQ_DeviceInfo *> devices = db.getDevicesByGroup(g->group_id);
        for (TQ_DeviceInfo *d : devices)
            found =
                found || (d->isp2p == wanted.isp2p && d->did == wanted.did && (wanted.isp2p || d->port == wanted.port));
        qDeleteAll(devices);
    }
    qDeleteAll(groups);
    return found;
}

// The camera an item of a group argument names, or false for a bad item.
bool cameraOf(const QString &item, bool p2p, const QString &group, TQ_DeviceInfo *device)
{
    if (p2p) {
        // The limit counts Latin-1 bytes, with 63 still accepted.
        const QByteArray did = item.toLatin1();
        if (did.isEmpty() || did.size() > kMaxDid || item.contains(QLatin1Char(' ')))
            return false;
        device->name = QStringLiteral("%1 %2").arg(group, item);
        device->did = item;
        device->port = 0;
        device->isp2p = 1;
        return true;
    }
    bool ok = false;
    // The whole item must be a number: 8001 passes, while 8001x leaves ok false.
    const int port = item.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return false;
    device->name = QStringLiteral("%1 %2").arg(group).arg(port);
    device->did = QStringLiteral("127.0.0.1");
    device->port = port;
    device->isp2p = 0;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Argument 0 is the program, so four means a directory, a password and one group. Exit code 2
    // stands for bad arguments, 1 for a store that fails.
    if (args.size() < 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    TQ_DBManager db(args.at(1));
    if (!db.isOpen()) {
        std::fprintf(stderr, "demo-seed: cannot open the store: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    const QString password = args.at(2);
    int added = 0;
    for (int i = 3; i < args.size(); ++i) {
        // GROUP=Yard:8001,,8002 gives kind GROUP, name Yard and items 8001 and 8002. Only the
        // first '=' and the first ':' after it split, so a name may contain '=' and an item ':'.
        const QString kind = args.at(i).section(QLatin1Char('='), 0, 0);
        const QString spec = args.at(i).section(QLatin1Char('='), 1);
        const QString name = spec.section(QLatin1Char(':'), 0, 0);
        const QStringList items = spec.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        const bool p2p = kind == QLatin1String("P2PGROUP");
        // Arguments are handled one after another, so a bad one ends the run with earlier groups
        // and cameras already inserted; a corrected rerun skips those.
        if ((!p2p && kind != QLatin1String("GROUP")) || name.isEmpty() || items.isEmpty()) {
            std::fprintf(stderr, "demo-seed: bad group argument: %s\n", qPrintable(args.at(i)));
            return 2;
        }
        const int root = p2p ? GROUP_ID_P2P_DEVICE : GROUP_ID_IP_DEVICE;
        int groupId = groupIdByName(db, name, root);
        if (!groupId) {
            TQ_GroupInfo group(0, root, name);
            // The new group's id is read back by name and parent, and a lookup that still finds
            // nothing counts as a failed insert.
            if (!db.insertGroup(&group) || !(groupId = groupIdByName(db, name, root))) {
                std::fprintf(stderr, "demo-seed: cannot add group %s\n", qPrintable(name));
                return 1;
            }
        }
        for (const QString &item : items) {
            TQ_DeviceInfo device;
            if (!cameraOf(item, p2p, name, &device)) {
                std::fprintf(stderr, "demo-seed: bad %s: %s\n", p2p ? "DID" : "port", qPrintable(item));
                return 2;
            }
            // This check needs only the fields cameraOf fills. A known camera keeps its stored
            // user, password and group, and an item repeated within one command is added once.
            if (deviceExists(db, device))
                continue;
            device.user = QStringLiteral("admin");
            device.pwd = password;
            device.dev_group_id = groupId;
            if (!db.insertDevice(&device)) {
                std::fprintf(stderr, "demo-seed: cannot add the camera %s\n", qPrintable(item));
                return 1;
            }
            ++added;
        }
    }
    // English texts, no login at start, and every online camera played by itself.
    const bool settings = db.UpdateSysSettingValue(QStringLiteral("nLanguageType"), QStringLiteral("1")) &&
                          db.UpdateSysSettingValue(QStringLiteral("bNeedLogin"), QStringLiteral("0")) &&
                          db.UpdateSysSettingValue(QStringLiteral("bAutoPlay"), QStringLiteral("1"));
    // The chain above stops at the first failed write, leaving the later settings as they were. It
    // runs even if no camera was added.
    if (!settings) {
        std::fprintf(stderr, "demo-seed: cannot write the settings\n");
        return 1;
    }
    std::printf("demo-seed: %d camera(s) added to %s\n", added, qPrintable(db.databasePath()));
    return 0;
}
