// demo-seed: prepares a client store for the live demo. It enrols cameras
// reached on loopback in user groups and switches auto-play on. Running it
// again adds nothing twice.
//
// usage: demo-seed DATA_DIR PASSWORD GROUP=NAME:PORT,PORT,... [GROUP=...]
#include "TQ_DBManager.h"
#include "TQ_DBSchema.h"
#include "TQ_DeviceInfo.h"
#include "TQ_GroupInfo.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

constexpr int kIpRoot = GROUP_ID_IP_DEVICE;

int groupIdByName(TQ_DBManager &db, const QString &name)
{
    int id = 0;
    const QList<TQ_GroupInfo *> groups = db.getAllGroups();
    for (TQ_GroupInfo *g : groups)
        if (g->group_name == name && g->father_group_id == kIpRoot)
            id = g->group_id;
    qDeleteAll(groups);
    return id;
}

bool deviceExists(TQ_DBManager &db, int port)
{
    bool found = false;
    const QList<TQ_GroupInfo *> groups = db.getAllGroups();
    for (TQ_GroupInfo *g : groups) {
        const QList<TQ_DeviceInfo *> devices = db.getDevicesByGroup(g->group_id);
        for (TQ_DeviceInfo *d : devices)
            found = found || (d->isp2p == 0 && d->did == QLatin1String("127.0.0.1") && d->port == port);
        qDeleteAll(devices);
    }
    qDeleteAll(groups);
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: demo-seed DATA_DIR PASSWORD GROUP=NAME:PORT,PORT,... [GROUP=...]\n");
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
        const QString spec = args.at(i).section(QLatin1Char('='), 1);
        const QString name = spec.section(QLatin1Char(':'), 0, 0);
        const QStringList ports = spec.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (name.isEmpty() || ports.isEmpty()) {
            std::fprintf(stderr, "demo-seed: bad group argument: %s\n", qPrintable(args.at(i)));
            return 2;
        }
        int groupId = groupIdByName(db, name);
        if (!groupId) {
            TQ_GroupInfo group(0, kIpRoot, name);
            if (!db.insertGroup(&group) || !(groupId = groupIdByName(db, name))) {
                std::fprintf(stderr, "demo-seed: cannot add group %s\n", qPrintable(name));
                return 1;
            }
        }
        for (const QString &text : ports) {
            bool ok = false;
            const int port = text.toInt(&ok);
            if (!ok || port < 1 || port > 65535) {
                std::fprintf(stderr, "demo-seed: bad port: %s\n", qPrintable(text));
                return 2;
            }
            if (deviceExists(db, port))
                continue;
            TQ_DeviceInfo device;
            device.name = QStringLiteral("%1 %2").arg(name).arg(port);
            device.did = QStringLiteral("127.0.0.1");
            device.port = port;
            device.isp2p = 0;
            device.user = QStringLiteral("admin");
            device.pwd = password;
            device.dev_group_id = groupId;
            if (!db.insertDevice(&device)) {
                std::fprintf(stderr, "demo-seed: cannot add the camera on port %d\n", port);
                return 1;
            }
            ++added;
        }
    }
    // English texts, no login at start, and every online camera played by itself.
    const bool settings = db.UpdateSysSettingValue(QStringLiteral("nLanguageType"), QStringLiteral("1")) &&
                          db.UpdateSysSettingValue(QStringLiteral("bNeedLogin"), QStringLiteral("0")) &&
                          db.UpdateSysSettingValue(QStringLiteral("bAutoPlay"), QStringLiteral("1"));
    if (!settings) {
        std::fprintf(stderr, "demo-seed: cannot write the settings\n");
        return 1;
    }
    std::printf("demo-seed: %d camera(s) added to %s\n", added, qPrintable(db.databasePath()));
    return 0;
}
