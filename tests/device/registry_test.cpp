// The device registry over a prepared store: loading, duplicates, changes
// through the store and their announcements, the first-run flag, and quitting
// with 36 connected cameras while their devices keep talking, or with
// peer-to-peer cameras still connecting.
#include "P2PTestBed.h"
#include "QtPrinters.h"
#include "device_fixture.h"

#include "TQ_DeviceManger.h"
#include "TQ_SessionSdkBackend.h"
#include "app/core/TQ_ClientCore.h"
#include "app/core/TQ_CommonFunc.h"
#include "app/core/TQ_DeviceSdk.h"
#include "store/TQ_DBManager.h"
#include "store/TQ_DBSchema.h"

#include "library_state.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>

using namespace devtest;

namespace {

// Threads of this process.
int threadCount()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

QList<int> ids(const QList<TQ_GroupInfo *> &groups)
{
    QList<int> out;
    for (const TQ_GroupInfo *g : groups)
        out.append(g->group_id);
    return out;
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::make_unique<QTemporaryDir>(QString::fromLocal8Bit(qgetenv("VELDANOR_TEST_TMP")) +
                                              QStringLiteral("/registry-XXXXXX"));
        ASSERT_TRUE(dir->isValid());
        db = std::make_unique<TQ_DBManager>(dir->path() + QStringLiteral("/Data"));
        ASSERT_TRUE(db->isOpen());
        env.db = db.get();
        env.sysConfigFile = dir->path() + QStringLiteral("/files/sysconfig.ini");
        recordDir = dir->path() + QStringLiteral("/records");
        env.defaultRecordDir = [this] { return recordDir; };
    }
    void TearDown() override
    {
        registry.reset();
        devices.clear();
    }

    int addGroupRow(const QString &name, int father)
    {
        TQ_GroupInfo g(0, father, name);
        EXPECT_TRUE(db->insertGroup(&g));
        return g.group_id;
    }
    TQ_DeviceInfo addDeviceRow(const emulator::EmulatedDevice &d, int group)
    {
        TQ_DeviceInfo r = addressRecord(d);
        r.dev_group_id = group;
        EXPECT_TRUE(db->insertDevice(&r));
        return r;
    }
    emulator::EmulatedDevice *newDevice(const std::string &name)
    {
        devices.push_back(startDevice(deviceConfig(name)));
        return devices.back().get();
    }
    TQ_DeviceInfo storedDevice(const TQ_DeviceInfo &r)
    {
        const QList<TQ_DeviceInfo *> all = db->getAllDevices();
        TQ_DeviceInfo found;
        found.ID = 0;
        for (const TQ_DeviceInfo *d : all)
            if (d->ID == r.ID)
                found = *d;
        qDeleteAll(all);
        return found;
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TQ_DBManager> db;
    TQ_DeviceManger::Environment env;
    QString recordDir;
    std::vector<std::unique_ptr<emulator::EmulatedDevice>> devices;
    std::unique_ptr<TQ_DeviceManger> registry;
};

// Every announcement as a line ("deviceMoved cam-a 7->4", "groupRenamed 7 Yard"),
// each checked at the moment it fires: the store and the registry's lists
// must already agree.
class Announcements {
public:
    Announcements(TQ_DeviceManger *registry, TQ_DBManager *db) : m_registry(registry), m_db(db)
    {
        using R = TQ_DeviceManger;
        QObject::connect(registry, &R::deviceAdded, [this](TQ_Camera *c) { add("deviceAdded " + name(c)); });
        QObject::connect(registry, &R::deviceChanged, [this](TQ_Camera *c) { add("deviceChanged " + name(c)); });
        QObject::connect(registry, &R::deviceMoved, [this](TQ_Camera *c, int from, int to) {
            add(QStringLiteral("deviceMoved %1 %2->%3").arg(name(c)).arg(from).arg(to));
        });
        QObject::connect(registry, &R::deviceRemoved, [this](TQ_Camera *c) { add("deviceRemoved " + name(c)); });
        QObject::connect(registry, &R::groupAdded, [this](TQ_GroupInfo *g) { add(groupLine("groupAdded", g)); });
        QObject::connect(registry, &R::groupRenamed, [this](TQ_GroupInfo *g) { add(groupLine("groupRenamed", g)); });
        QObject::connect(registry, &R::groupRemoved, [this](TQ_GroupInfo *g) { add(groupLine("groupRemoved", g)); });
    }
    // The lines since the last take.
    QStringList take() { return std::exchange(m_lines, {}); }
    QStringList disagreements() const { return m_disagreements; }

private:
    static QString name(TQ_Camera *c) { return c->getDeviceInfo().name; }
    static QString groupLine(const char *what, const TQ_GroupInfo *g)
    {
        return QStringLiteral("%1 %2 %3").arg(QLatin1String(what)).arg(g->group_id).arg(g->group_name);
    }
    void add(const QString &line)
    {
        m_lines.append(line);
        const QString why = disagreement();
        if (!why.isEmpty())
            m_disagreements.append(line + QStringLiteral(": ") + why);
    }
    // Held groups and cameras against the store's rows.
    QString disagreement() const
    {
        QMap<int, QString> storedGroups;
        for (TQ_GroupInfo *g : m_db->getAllGroups()) {
            storedGroups.insert(g->group_id, g->group_name);
            delete g;
        }
        QMap<int, QString> heldGroups;
        for (const TQ_GroupInfo *g : m_registry->getGroupList())
            heldGroups.insert(g->group_id, g->group_name);
        if (storedGroups != heldGroups)
            return QStringLiteral("groups differ");
        QMap<int, int> storedDevices; // ID -> group
        for (TQ_DeviceInfo *d : m_db->getAllDevices()) {
            storedDevices.insert(d->ID, d->dev_group_id);
            delete d;
        }
        QMap<int, int> heldDevices;
        for (const TQ_Camera *c : m_registry->getDeviceList())
            heldDevices.insert(c->getDeviceInfo().ID, c->getDeviceInfo().dev_group_id);
        if (storedDevices != heldDevices)
            return QStringLiteral("devices differ");
        for (const TQ_GroupInfo *g : m_registry->getGroupList())
            for (TQ_Camera *c : g->cameras)
                if (c->getDeviceInfo().dev_group_id != g->group_id || !m_registry->getDeviceList().contains(c))
                    return QStringLiteral("group %1 lists a camera of another group").arg(g->group_id);
        for (TQ_Camera *c : m_registry->getDeviceList()) {
            const TQ_GroupInfo *g = m_registry->getGroupById(c->getDeviceInfo().dev_group_id);
            if (g && !g->cameras.contains(c))
                return QStringLiteral("%1 missing from group %2").arg(name(c)).arg(g->group_id);
        }
        return QString();
    }

    TQ_DeviceManger *m_registry;
    TQ_DBManager *m_db;
    QStringList m_lines;
    QStringList m_disagreements;
};

} // namespace

TEST_F(RegistryTest, LoadsGroupsAndOneCameraPerDevice)
{
    const int office = addGroupRow(QStringLiteral("Office"), GROUP_ID_IP_DEVICE);
    const int lab = addGroupRow(QStringLiteral("Lab"), GROUP_ID_IP_DEVICE);
    const int officeAgain = addGroupRow(QStringLiteral("Office"), GROUP_ID_IP_DEVICE);
    auto *a = newDevice("a");
    auto *b = newDevice("b");
    auto *c = newDevice("c");
    const TQ_DeviceInfo ra = addDeviceRow(*a, office);
    const TQ_DeviceInfo rb = addDeviceRow(*b, officeAgain);
    addDeviceRow(*a, lab); // the same device again: no second camera
    addDeviceRow(*c, 99);  // no such group: never loaded

    registry = std::make_unique<TQ_DeviceManger>(env);
    EXPECT_EQ(ids(registry->getGroupList()), (QList<int>{GROUP_ID_P2P_DEVICE, GROUP_ID_IP_DEVICE, GROUP_ID_DEFAULT_P2P,
                                                         GROUP_ID_DEFAULT_IP, office, lab}));
    EXPECT_EQ(ids(registry->getTopGroups()), (QList<int>{GROUP_ID_P2P_DEVICE, GROUP_ID_IP_DEVICE}));
    EXPECT_EQ(ids(registry->getGroupsByFatherId(GROUP_ID_IP_DEVICE)), (QList<int>{GROUP_ID_DEFAULT_IP, office, lab}));
    EXPECT_EQ(registry->getGroupById(officeAgain), nullptr);
    EXPECT_EQ(registry->getGroupCount(), 6);

    // The repeated group was merged: its row is gone, its device moved.
    QList<int> storedIds;
    for (TQ_GroupInfo *g : db->getAllGroups()) {
        storedIds.append(g->group_id);
        delete g;
    }
    EXPECT_FALSE(storedIds.contains(officeAgain));
    EXPECT_EQ(storedDevice(rb).dev_group_id, office);

    ASSERT_EQ(registry->getDeviceCount(), 2);
    const TQ_GroupInfo *g = registry->getGroupById(office);
    ASSERT_EQ(g->cameras.size(), 2);
    EXPECT_EQ(g->cameras[0]->getDeviceInfo().port, ra.port);
    EXPECT_EQ(g->cameras[1]->getDeviceInfo().port, rb.port);
    EXPECT_TRUE(registry->getGroupById(lab)->cameras.isEmpty());
    EXPECT_FALSE(registry->isExistDevice(QStringLiteral("127.0.0.1"), c->port()));
    EXPECT_TRUE(registry->isExistDevice(QStringLiteral("127.0.0.1"), a->port()));
    EXPECT_TRUE(registry->isExistDevice(QStringLiteral("127.0.0.1")));

    // Every loaded camera connects at once.
    for (TQ_Camera *cam : registry->getDeviceList())
        EXPECT_TRUE(waitUntil([&] { return cam->isOnline(); }));

    // First run: the record directory is set and the flag stored as 1.
    EXPECT_EQ(registry->firstRunFlag(), 1);
    EXPECT_EQ(db->getSettingValue(QStringLiteral("PlanRecord_RecordDir")), recordDir);
    EXPECT_EQ(QSettings(env.sysConfigFile, QSettings::IniFormat).value("APP_COMMON_SETTING/IS_APP_FIRST_RUN").toInt(),
              1);
}

TEST_F(RegistryTest, FirstRunFlagIsKeptAndNeverWrittenAsZero)
{
    QDir().mkpath(QFileInfo(env.sysConfigFile).absolutePath());
    {
        QSettings ini(env.sysConfigFile, QSettings::IniFormat);
        ini.setValue("APP_COMMON_SETTING/IS_APP_FIRST_RUN", 1);
        ini.setValue("APP_COMMON_SETTING/IS_APP_ALLOW_RGB", 1);
    }
    db->UpdateSysSettingValue(QStringLiteral("PlanRecord_RecordDir"), QStringLiteral("/chosen/by/user"));
    registry = std::make_unique<TQ_DeviceManger>(env);
    EXPECT_EQ(db->getSettingValue(QStringLiteral("PlanRecord_RecordDir")), QStringLiteral("/chosen/by/user"));
    // The file goes away while the program runs: it is written again with the flag in use.
    QFile::remove(env.sysConfigFile);
    registry.reset();
    QSettings ini(env.sysConfigFile, QSettings::IniFormat);
    EXPECT_EQ(ini.value("APP_COMMON_SETTING/IS_APP_FIRST_RUN").toInt(), 1);
}

// The program's registry keeps its flag in the process's data directory, never
// in the sysconfig.ini installed beside the resources that every program shares.
TEST_F(RegistryTest, SingletonKeepsItsFilesInTheProcessDataDirectory)
{
    const QString dataDir = qEnvironmentVariable("VELDANOR_DATA_DIR");
    ASSERT_FALSE(dataDir.isEmpty());
    const QString installed = getFilesDir(false) + QStringLiteral("/sysconfig.ini");
    const QDateTime installedBefore = QFileInfo(installed).lastModified();
    TQ_DeviceManger *program = TQ_DeviceManger::getInstance();
    EXPECT_EQ(TQ_ClientCore::instance()->sysConfigPath(), dataDir + QStringLiteral("/sysconfig.ini"));
    EXPECT_EQ(QFileInfo(TQ_ClientCore::instance()->db()->databasePath()).absolutePath(), QDir(dataDir).absolutePath());
    EXPECT_EQ(program->firstRunFlag(), 1);
    TQ_DeviceManger::destroyInstance();
    EXPECT_EQ(QSettings(dataDir + QStringLiteral("/sysconfig.ini"), QSettings::IniFormat)
                  .value("APP_COMMON_SETTING/IS_APP_FIRST_RUN")
                  .toInt(),
              1);
    EXPECT_EQ(QFileInfo(installed).lastModified(), installedBefore);
}

TEST_F(RegistryTest, GroupChangesGoThroughTheStore)
{
    registry = std::make_unique<TQ_DeviceManger>(env);
    TQ_GroupInfo *office = registry->addGroup(QStringLiteral("Office"), GROUP_ID_IP_DEVICE);
    ASSERT_NE(office, nullptr);
    EXPECT_GT(office->group_id, GROUP_ID_DEFAULT_IP); // the store's identifier
    EXPECT_EQ(registry->addGroup(QStringLiteral("Office"), GROUP_ID_P2P_DEVICE), nullptr);
    TQ_GroupInfo *lab = registry->addGroup(QStringLiteral("Lab"), GROUP_ID_IP_DEVICE);
    ASSERT_NE(lab, nullptr);
    EXPECT_NE(lab->group_id, office->group_id);

    // After a deletion the next group still gets an identifier no held group has.
    registry->deleteGroup(office);
    TQ_GroupInfo *yard = registry->addGroup(QStringLiteral("Yard"), GROUP_ID_IP_DEVICE);
    ASSERT_NE(yard, nullptr);
    QList<int> held = ids(registry->getGroupList());
    EXPECT_EQ(held.count(yard->group_id), 1);
    office = registry->addGroup(QStringLiteral("Office"), GROUP_ID_IP_DEVICE);
    ASSERT_NE(office, nullptr);
    held = ids(registry->getGroupList());
    EXPECT_EQ(held.count(office->group_id), 1);

    EXPECT_EQ(registry->renameGroup(office->group_id, QStringLiteral("Yard")), -2);
    EXPECT_EQ(registry->renameGroup(99, QStringLiteral("New")), -3);
    EXPECT_EQ(registry->renameGroup(office->group_id, QStringLiteral("Front office")), 1);
    bool renamedInStore = false;
    for (TQ_GroupInfo *g : db->getAllGroups()) {
        renamedInStore = renamedInStore || (g->group_id == office->group_id && g->group_name == "Front office");
        delete g;
    }
    EXPECT_TRUE(renamedInStore);
    // The fixed groups are groups like any other here.
    EXPECT_EQ(registry->renameGroup(GROUP_ID_DEFAULT_P2P, QStringLiteral("Renamed default")), 1);
}

TEST_F(RegistryTest, DeviceChangesGoThroughTheStore)
{
    registry = std::make_unique<TQ_DeviceManger>(env);
    TQ_GroupInfo *office = registry->addGroup(QStringLiteral("Office"), GROUP_ID_IP_DEVICE);
    ASSERT_NE(office, nullptr);

    TQ_DeviceInfo p2p;
    p2p.isp2p = 1;
    p2p.did = QStringLiteral("ABCD-12345");
    EXPECT_EQ(p2p.did.size(), 10);
    EXPECT_EQ(registry->addDevice(p2p), nullptr);
    p2p.did = QStringLiteral("ABCD-123456");
    p2p.dev_group_id = GROUP_ID_DEFAULT_P2P;
    TQ_Camera *p2pCam = registry->addDevice(p2p);
    ASSERT_NE(p2pCam, nullptr);
    EXPECT_EQ(registry->addDevice(p2p), nullptr); // already there
    EXPECT_TRUE(registry->getGroupById(GROUP_ID_DEFAULT_P2P)->cameras.contains(p2pCam));

    auto *a = newDevice("a");
    TQ_DeviceInfo shortAddress = addressRecord(*a);
    shortAddress.did = QStringLiteral("10.0.0.");
    EXPECT_EQ(registry->addDevice(shortAddress), nullptr);
    TQ_DeviceInfo ra = addressRecord(*a);
    ra.dev_group_id = office->group_id;
    TQ_Camera *cam = registry->addDevice(ra);
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(registry->addDevice(ra), nullptr);
    EXPECT_TRUE(waitUntil([&] { return cam->isOnline(); })); // connecting at once
    TQ_DeviceInfo otherPort = ra;
    otherPort.port = ra.port + 1;
    TQ_Camera *second = registry->addDevice(otherPort);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(registry->getDeviceCount(), 3);
    EXPECT_EQ(office->cameras, (QList<TQ_Camera *>{cam, second}));
    // A group the registry does not hold: listed, in no group.
    TQ_DeviceInfo orphan = otherPort;
    orphan.port = ra.port + 2;
    orphan.dev_group_id = 99;
    TQ_Camera *loose = registry->addDevice(orphan);
    ASSERT_NE(loose, nullptr);
    for (TQ_GroupInfo *g : registry->getGroupList())
        EXPECT_FALSE(g->cameras.contains(loose));

    // Edit a record.
    TQ_DeviceInfo edited = cam->getDeviceInfo();
    edited.name = QStringLiteral("Front door");
    EXPECT_EQ(registry->updateDevice(&edited), 1);
    EXPECT_EQ(cam->getDeviceInfo().name, QStringLiteral("Front door"));
    EXPECT_EQ(storedDevice(edited).name, QStringLiteral("Front door"));
    EXPECT_EQ(registry->updateDevice(nullptr), -1);

    // Move between groups; unchanged group: store only.
    EXPECT_EQ(registry->updateDeviceGroup(cam, office->group_id), 1);
    EXPECT_EQ(office->cameras.size(), 2);
    TQ_DeviceInfo moved = cam->getDeviceInfo();
    moved.dev_group_id = GROUP_ID_DEFAULT_IP;
    cam->setDeviceInfo(moved);
    EXPECT_EQ(registry->updateDeviceGroup(cam, office->group_id), 1);
    EXPECT_FALSE(office->cameras.contains(cam));
    EXPECT_TRUE(registry->getGroupById(GROUP_ID_DEFAULT_IP)->cameras.contains(cam));
    EXPECT_EQ(storedDevice(moved).dev_group_id, GROUP_ID_DEFAULT_IP);
    EXPECT_EQ(registry->updateDeviceGroup(nullptr, GROUP_ID_DEFAULT_IP), -1);

    // Deleting a user group under the IP root sends its cameras to the default IP group in the store.
    const TQ_DeviceInfo secondRec = second->getDeviceInfo();
    EXPECT_EQ(registry->deleteGroup(office), 0);
    EXPECT_EQ(registry->getGroupById(secondRec.dev_group_id), nullptr);
    EXPECT_EQ(storedDevice(secondRec).dev_group_id, GROUP_ID_DEFAULT_IP);
    EXPECT_EQ(second->getDeviceInfo().dev_group_id, GROUP_ID_DEFAULT_IP);

    // Deleting a camera: out of the store and the lists, disconnected, still usable.
    EXPECT_EQ(registry->deleteDevice(nullptr), -1);
    EXPECT_EQ(registry->deleteDevice(cam), 1);
    EXPECT_FALSE(registry->getDeviceList().contains(cam));
    EXPECT_FALSE(registry->getGroupById(GROUP_ID_DEFAULT_IP)->cameras.contains(cam));
    EXPECT_EQ(storedDevice(moved).ID, 0);
    EXPECT_EQ(cam->getStatus(TQ_Camera::KindConnection), SESSION_STATUS_CONNECT_FAILED);
    EXPECT_EQ(cam->getDid(), QStringLiteral("127.0.0.1"));
}

TEST_F(RegistryTest, ResolutionChangeOutlivesARestart)
{
    auto *a = newDevice("a");
    TQ_DeviceInfo row = addressRecord(*a);
    row.dev_group_id = GROUP_ID_DEFAULT_IP;
    row.video_reso = 4;
    ASSERT_TRUE(db->insertDevice(&row));
    registry = std::make_unique<TQ_DeviceManger>(env);
    ASSERT_EQ(registry->getDeviceCount(), 1);
    TQ_Camera *cam = registry->getDeviceList().first();
    ASSERT_TRUE(waitUntil([&] { return cam->isOnline(); }));
    ASSERT_EQ(cam->setResolution(2), 1);
    EXPECT_EQ(cam->getDeviceInfo().video_reso, 2);

    // A restart: a new store and registry over the same database file.
    registry.reset();
    env.db = nullptr;
    db.reset();
    db = std::make_unique<TQ_DBManager>(dir->path() + QStringLiteral("/Data"));
    ASSERT_TRUE(db->isOpen());
    env.db = db.get();
    registry = std::make_unique<TQ_DeviceManger>(env);
    ASSERT_EQ(registry->getDeviceCount(), 1);
    const TQ_DeviceInfo loaded = registry->getDeviceList().first()->getDeviceInfo();
    EXPECT_EQ(loaded.ID, row.ID);
    EXPECT_EQ(loaded.video_reso, 2);
    EXPECT_EQ(loaded.dev_group_id, GROUP_ID_DEFAULT_IP);
}

// A login the users page changed is written like every other change of the
// record: through the registry that holds the camera, announced once.
TEST_F(RegistryTest, ALoginChangeGoesThroughTheRegistry)
{
    registry = std::make_unique<TQ_DeviceManger>(env);
    Announcements heard(registry.get(), db.get());
    TQ_DeviceInfo row = addressRecord(*newDevice("a"));
    row.name = QStringLiteral("cam-a");
    row.dev_group_id = GROUP_ID_DEFAULT_IP;
    TQ_Camera *cam = registry->addDevice(row);
    ASSERT_NE(cam, nullptr);
    heard.take();
    int cameraUpdates = 0;
    QObject::connect(cam, &TQ_Camera::sig_updateCameraInfo, [&](void *) { ++cameraUpdates; });

    EXPECT_EQ(cam->setUserAndPassword(QStringLiteral("oper"), QStringLiteral("pw-oper")), 1);
    EXPECT_EQ(heard.take(), QStringList{"deviceChanged cam-a"});
    EXPECT_EQ(cameraUpdates, 1);
    const TQ_DeviceInfo stored = storedDevice(cam->getDeviceInfo());
    EXPECT_EQ(stored.user, QStringLiteral("oper"));
    EXPECT_EQ(stored.pwd, QStringLiteral("pw-oper"));
    EXPECT_EQ(stored.dev_group_id, GROUP_ID_DEFAULT_IP);

    // A removed camera writes no row: its id may name another device by now.
    ASSERT_EQ(registry->deleteDevice(cam), 1);
    heard.take();
    EXPECT_EQ(cam->setUserAndPassword(QStringLiteral("late"), QStringLiteral("pw-late")), 0);
    EXPECT_EQ(cam->getDeviceInfo().user, QStringLiteral("late"));
    EXPECT_TRUE(heard.take().isEmpty());
    EXPECT_TRUE(heard.disagreements().isEmpty()) << heard.disagreements().join('\n').toStdString();
}

TEST_F(RegistryTest, EveryChangeIsAnnouncedOnceAfterTheStoreTookIt)
{
    registry = std::make_unique<TQ_DeviceManger>(env);
    Announcements heard(registry.get(), db.get());
    auto record = [&](const std::string &name, int group) {
        TQ_DeviceInfo r = addressRecord(*newDevice(name));
        r.name = QString::fromStdString(name);
        r.dev_group_id = group;
        return r;
    };

    TQ_GroupInfo *hall = registry->addGroup(QStringLiteral("Hall"), GROUP_ID_IP_DEVICE);
    ASSERT_NE(hall, nullptr);
    const int h = hall->group_id;
    EXPECT_EQ(heard.take(), QStringList{QStringLiteral("groupAdded %1 Hall").arg(h)});
    EXPECT_EQ(registry->addGroup(QStringLiteral("Hall"), GROUP_ID_P2P_DEVICE), nullptr);
    EXPECT_EQ(registry->renameGroup(h, QStringLiteral("Hall")), -2);
    EXPECT_EQ(registry->renameGroup(99, QStringLiteral("Lobby")), -3);
    EXPECT_TRUE(heard.take().isEmpty());
    EXPECT_EQ(registry->renameGroup(h, QStringLiteral("Lobby")), 1);
    EXPECT_EQ(heard.take(), QStringList{QStringLiteral("groupRenamed %1 Lobby").arg(h)});

    TQ_Camera *a = registry->addDevice(record("cam-a", h));
    TQ_Camera *b = registry->addDevice(record("cam-b", h));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(heard.take(), (QStringList{"deviceAdded cam-a", "deviceAdded cam-b"}));
    EXPECT_EQ(registry->addDevice(a->getDeviceInfo()), nullptr);
    EXPECT_EQ(registry->deleteDevice(nullptr), -1);
    EXPECT_EQ(registry->updateDevice(nullptr), -1);
    EXPECT_EQ(registry->updateDeviceGroup(nullptr, h), -1);
    EXPECT_TRUE(heard.take().isEmpty());

    // A changed record, by either update; the group stays.
    TQ_DeviceInfo edited = a->getDeviceInfo();
    edited.pwd = QStringLiteral("new-secret");
    EXPECT_EQ(registry->updateDevice(&edited), 1);
    edited.video_reso = 2;
    a->setDeviceInfo(edited);
    EXPECT_EQ(registry->updateDeviceGroup(a, h), 1);
    EXPECT_EQ(heard.take(), (QStringList{"deviceChanged cam-a", "deviceChanged cam-a"}));

    // Moved to the default group and back.
    edited.dev_group_id = GROUP_ID_DEFAULT_IP;
    a->setDeviceInfo(edited);
    EXPECT_EQ(registry->updateDeviceGroup(a, h), 1);
    EXPECT_EQ(heard.take(), QStringList{QStringLiteral("deviceMoved cam-a %1->%2").arg(h).arg(GROUP_ID_DEFAULT_IP)});
    edited.dev_group_id = h;
    a->setDeviceInfo(edited);
    EXPECT_EQ(registry->updateDeviceGroup(a, GROUP_ID_DEFAULT_IP), 1);
    EXPECT_EQ(heard.take(), QStringList{QStringLiteral("deviceMoved cam-a %1->%2").arg(GROUP_ID_DEFAULT_IP).arg(h)});

    // Deleting the group moves its cameras (cam-a came back last) to the default group first.
    EXPECT_EQ(registry->deleteGroup(hall), 0);
    EXPECT_EQ(heard.take(), (QStringList{QStringLiteral("deviceMoved cam-b %1->%2").arg(h).arg(GROUP_ID_DEFAULT_IP),
                                         QStringLiteral("deviceMoved cam-a %1->%2").arg(h).arg(GROUP_ID_DEFAULT_IP),
                                         QStringLiteral("groupRemoved %1 Lobby").arg(h)}));
    EXPECT_EQ(registry->getGroupById(GROUP_ID_DEFAULT_IP)->cameras, (QList<TQ_Camera *>{b, a}));
    EXPECT_TRUE(hall->cameras.isEmpty());
    EXPECT_EQ(registry->deleteGroup(nullptr), 0);

    // A group that is neither under the peer-to-peer root nor the IP root moves nothing.
    TQ_GroupInfo *loose = registry->addGroup(QStringLiteral("Loose"), 0);
    ASSERT_NE(loose, nullptr);
    registry->deleteGroup(loose);
    EXPECT_EQ(heard.take(), (QStringList{QStringLiteral("groupAdded %1 Loose").arg(loose->group_id),
                                         QStringLiteral("groupRemoved %1 Loose").arg(loose->group_id)}));

    EXPECT_EQ(registry->deleteDevice(b), 1);
    EXPECT_EQ(heard.take(), QStringList{"deviceRemoved cam-b"});
    EXPECT_TRUE(heard.disagreements().isEmpty()) << heard.disagreements().join('\n').toStdString();

    // Whatever the store refuses is not announced.
    TQ_GroupInfo *yard = registry->addGroup(QStringLiteral("Yard"), GROUP_ID_IP_DEVICE);
    ASSERT_NE(yard, nullptr);
    heard.take();
    ASSERT_TRUE(db->dropTable(TAB_DEVICE));
    ASSERT_TRUE(db->dropTable(TAB_GROUP));
    EXPECT_EQ(registry->addDevice(record("cam-c", GROUP_ID_DEFAULT_IP)), nullptr);
    edited = a->getDeviceInfo();
    edited.name = QStringLiteral("refused");
    EXPECT_EQ(registry->updateDevice(&edited), 0);
    edited.dev_group_id = yard->group_id;
    a->setDeviceInfo(edited);
    EXPECT_EQ(registry->updateDeviceGroup(a, GROUP_ID_DEFAULT_IP), 0);
    EXPECT_EQ(registry->deleteDevice(a), 0);
    EXPECT_EQ(registry->addGroup(QStringLiteral("Porch"), GROUP_ID_IP_DEVICE), nullptr);
    EXPECT_EQ(registry->renameGroup(yard->group_id, QStringLiteral("Garden")), 0);
    registry->deleteGroup(yard);
    EXPECT_TRUE(heard.take().isEmpty());
    EXPECT_EQ(registry->getGroupById(yard->group_id), yard);
}

TEST_F(RegistryTest, AStaleRecordNeverOverwritesTheDeviceThatGotItsId)
{
    registry = std::make_unique<TQ_DeviceManger>(env);
    auto *a = newDevice("a");
    TQ_DeviceInfo ra = addressRecord(*a);
    ra.dev_group_id = GROUP_ID_DEFAULT_IP;
    TQ_Camera *first = registry->addDevice(ra);
    ASSERT_NE(first, nullptr);
    const TQ_DeviceInfo old = first->getDeviceInfo();
    ASSERT_EQ(registry->deleteDevice(first), 1);
    TQ_DeviceInfo rb = ra;
    rb.port = ra.port + 1;
    rb.name = QStringLiteral("Second");
    TQ_Camera *second = registry->addDevice(rb);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->getDeviceInfo().ID, old.ID); // SQLite handed the id out again

    // The deleted device's record, edited and written back.
    TQ_DeviceInfo stale = old;
    stale.name = QStringLiteral("Stale");
    EXPECT_EQ(registry->updateDevice(&stale), 0);
    EXPECT_EQ(second->getDeviceInfo().name, QStringLiteral("Second"));
    EXPECT_EQ(second->getDeviceInfo().port, rb.port);
    EXPECT_EQ(storedDevice(stale).name, QStringLiteral("Second"));
    EXPECT_EQ(storedDevice(stale).port, rb.port);

    // An edit of address, port and name writes, and so does a later change of the camera's record.
    TQ_DeviceInfo edited = second->getDeviceInfo();
    edited.did = QStringLiteral("127.0.0.2");
    edited.port = ra.port + 2;
    edited.name = QStringLiteral("Edited");
    EXPECT_EQ(registry->updateDevice(&edited), 1);
    EXPECT_EQ(second->getDeviceInfo().name, QStringLiteral("Edited"));
    const TQ_DeviceInfo row = storedDevice(edited);
    EXPECT_EQ(row.did, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(row.port, ra.port + 2);
    EXPECT_EQ(row.name, QStringLiteral("Edited"));
    TQ_DeviceInfo moved = second->getDeviceInfo();
    moved.dev_group_id = GROUP_ID_DEFAULT_P2P;
    second->setDeviceInfo(moved);
    EXPECT_EQ(registry->updateDeviceGroup(second, GROUP_ID_DEFAULT_IP), 1);
    EXPECT_EQ(storedDevice(moved).dev_group_id, GROUP_ID_DEFAULT_P2P);
    EXPECT_TRUE(registry->getGroupById(GROUP_ID_DEFAULT_P2P)->cameras.contains(second));
}

TEST_F(RegistryTest, QuitWith36ConnectedCameras)
{
    constexpr int kCameras = 36;
    for (int i = 0; i < kCameras; ++i)
        addDeviceRow(*newDevice("cam" + std::to_string(i)), GROUP_ID_DEFAULT_IP);
    registry = std::make_unique<TQ_DeviceManger>(env);
    ASSERT_EQ(registry->getDeviceCount(), kCameras);
    for (TQ_Camera *cam : registry->getDeviceList())
        ASSERT_TRUE(waitUntil([&] { return cam->isOnline(); }, 60000));

    // A page that takes every message on this thread, the library waiting for it.
    QObject page;
    std::atomic<int> seen{0};
    for (TQ_Camera *cam : registry->getDeviceList()) {
        QObject::connect(
            cam, &TQ_Camera::sig_recevieMsgCallBack, &page, [&](QString, int, QByteArray, void *) { ++seen; },
            Qt::BlockingQueuedConnection);
        QObject::connect(
            cam, &TQ_Camera::sig_recevieStreamCallBack, &page, [](QString, QByteArray, void *) {},
            Qt::QueuedConnection);
        cam->doAction(TQ_Action::StartVideo, nullptr); // the devices stream
    }
    std::atomic<bool> talking{true};
    // The devices chatter on at their own pace while the registry goes.
    std::thread chatter([&] {
        while (talking) {
            for (auto &d : devices)
                d->sendMessage(500, {1, 2, 3, 4});
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    ASSERT_TRUE(waitUntil([&] { return seen.load() > kCameras; }));

    registry.reset();
    const int atQuit = seen.load();
    spin(200);
    EXPECT_EQ(seen.load(), atQuit); // nothing reaches a page after the cameras are gone
    talking = false;
    chatter.join();
    for (auto &d : devices)
        EXPECT_EQ(d->sessionCount(), 0);
}

TEST_F(RegistryTest, QuitWhilePeerToPeerCamerasAreStillConnecting)
{
    // Servers that never answer, and the library on real time: each connect
    // then waits for them some ten seconds, longer than the test runs even on
    // a loaded machine, so every camera is still connecting at the quit (sped
    // up, a connect can give up before the last camera has begun its own).
    p2ptest::TestServers servers({}, "key");
    ASSERT_TRUE(servers.start());
    tessline::setTimeScale(1);
    servers.server().setSilent(true);
    ASSERT_EQ(Tessline_Initialize(servers.servers().c_str()), 0);
    installDeviceSdkBackend();
    ASSERT_EQ(initDeviceSdk(), 0);
    Session_SetTimeouts(200, testsupport::scaledMs(3000), testsupport::scaledMs(60000), testsupport::scaledMs(3000));

    constexpr int kWaiting = 6;
    for (int i = 0; i < kWaiting; ++i) {
        TQ_DeviceInfo r =
            p2pRecord(QStringLiteral("VLDN-%1-WAITS").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("p2p%1").arg(i));
        ASSERT_TRUE(db->insertDevice(&r));
    }
    // Beside them a camera that is online.
    addDeviceRow(*newDevice("online"), GROUP_ID_DEFAULT_IP);
    const int threadsBefore = threadCount();
    registry = std::make_unique<TQ_DeviceManger>(env);
    ASSERT_EQ(registry->getDeviceCount(), kWaiting + 1);
    for (TQ_Camera *cam : registry->getDeviceList()) {
        if (!cam->getDeviceInfo().isp2p) {
            ASSERT_TRUE(waitUntil([&] { return cam->isOnline(); }));
        }
    }
    ASSERT_TRUE(waitUntil([&] { return tessline::library().activeCalls.load() == kWaiting; }));
    // The session layer reports each connect from its own thread.
    for (TQ_Camera *cam : registry->getDeviceList()) {
        if (cam->getDeviceInfo().isp2p) {
            EXPECT_TRUE(waitUntil([&] {
                return cam->getStatus(TQ_Camera::KindConnection) == SESSION_STATUS_CONNECTING;
            })) << cam->getStatus(TQ_Camera::KindConnection);
        }
    }
    testsupport::runFor(200);
    for (TQ_Camera *cam : registry->getDeviceList()) {
        if (cam->getDeviceInfo().isp2p) {
            EXPECT_EQ(cam->getStatus(TQ_Camera::KindConnection), SESSION_STATUS_CONNECTING);
        }
    }

    // Each camera ends its own connect at once instead of waiting for the
    // silent servers. The limit is half the connect's own ten seconds (real
    // time in every build): only a quit that waited for a connect reaches it,
    // not a busy machine's slow one.
    QElapsedTimer quitting;
    quitting.start();
    registry.reset();
    const qint64 quitMs = quitting.elapsed();
    EXPECT_LT(quitMs, 5000) << quitMs;
    // No connect of the library runs on, and every session thread has ended,
    // so nothing of them can call back.
    EXPECT_EQ(tessline::library().activeCalls.load(), 0);
    EXPECT_TRUE(waitUntil([&] { return devices.front()->sessionCount() == 0; }));
    // The emulated device's session thread ends just after its session does;
    // the client's threads ended with the registry.
    EXPECT_TRUE(waitUntil([&] { return threadCount() == threadsBefore; }, 1000)) << threadCount();
}
