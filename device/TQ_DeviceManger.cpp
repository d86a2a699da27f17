/*
 * Holds the groups and cameras in memory and keeps them in step with the database. Construction
 * handles the first-run setting, then loads the stored groups and connects a camera for each
 * distinct device. Adding and removing go to the database first, and the lists and signals follow
 * only if that worked. Removed groups and cameras are parked in separate lists until the
 * destructor, so pointers that receivers still hold stay valid.
 */
#include "TQ_DeviceManger.h"
#include "TQ_CameraLog.h"

#include "TQ_Camera.h"
#include "app/core/TQ_ClientCore.h"
#include "store/TQ_DBManager.h"
#include "store/TQ_DBSchema.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>

#include <atomic>

namespace {

std::atomic<TQ_DeviceManger *> s_instance{nullptr};

const char *const kFirstRunKey = "APP_COMMON_SETTING/IS_APP_FIRST_RUN";

} // namespace

TQ_DeviceManger *TQ_DeviceManger::getInstance()
{
    // The first test spares later calls the lock; the second, under the mutex, keeps two threads
    // that both saw null from creating two managers.
    if (TQ_DeviceManger *m = s_instance.load())
        return m;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (!s_instance.load()) {
        TQ_ClientCore *core = TQ_ClientCore::instance();
        Environment env;
        // The database and paths are taken from the core once, at creation, so the core must have
        // them ready by the first call; without a database no devices are loaded.
        env.db = core->db();
        env.sysConfigFile = core->sysConfigPath();
        env.defaultRecordDir = &TQ_ClientCore::getDefaultRecordDir;
        s_instance = new TQ_DeviceManger(env);
    }
    return s_instance.load();
}

void TQ_DeviceManger::destroyInstance()
{
    // The pointer is cleared before the delete, so hasInstance() already answers false while the
    // destructor is stopping the cameras.
    delete s_instance.exchange(nullptr);
}

bool TQ_DeviceManger::hasInstance()
{
    return s_instance.load() != nullptr;
}

TQ_DeviceManger::TQ_DeviceManger(const Environment &env) : QObject(nullptr), m_env(env)
{
    loadIniFileInfo();
    loadDevices();
}

TQ_DeviceManger::~TQ_DeviceManger()
{
    saveIniFileInfo();
    qDeleteAll(m_groups);
    qDeleteAll(m_removedGroups);
    // Each camera stops, unregisters its callbacks and waits for those in flight.
    qDeleteAll(m_cameras);
    qDeleteAll(m_removed);
}

// ---- first-run flag

void TQ_DeviceManger::loadIniFileInfo()
{
    if (QFileInfo::exists(m_env.sysConfigFile)) {
        QSettings ini(m_env.sysConfigFile, QSettings::IniFormat);
        m_firstRun = ini.value(QLatin1String(kFirstRunKey), 0).toInt();
    }
    // A file without the key reads as 0 too. The flag is saved at once, so a later start leaves
    // alone a record directory that was changed in the meantime.
    if (m_firstRun == 0) {
        if (m_env.db && m_env.defaultRecordDir)
            m_env.db->UpdateSysSettingValue(QStringLiteral("PlanRecord_RecordDir"), m_env.defaultRecordDir());
        m_firstRun = 1;
        saveIniFileInfo();
    }
}

void TQ_DeviceManger::saveIniFileInfo()
{
    if (m_env.sysConfigFile.isEmpty())
        return;
    // A missing file is created with the flag in use: writing 0 would reset
    // the record directory at the next start.
    QDir().mkpath(QFileInfo(m_env.sysConfigFile).absolutePath());
    QSettings ini(m_env.sysConfigFile, QSettings::IniFormat);
    ini.setValue(QLatin1String(kFirstRunKey), m_firstRun);
    ini.sync();
}

// ---- loading

TQ_Camera *TQ_DeviceManger::findCamera(const TQ_DeviceInfo &record) const
{
    // A record that has an ID can match by it even after its did or port changed. ID 0 is never
    // compared, since it would match other records without one; those match through isSameDevice()
    // alone.
    for (TQ_Camera *c : m_cameras) {
        const TQ_DeviceInfo held = c->getDeviceInfo();
        if (record.ID != 0 && held.ID == record.ID)
            return c;
        if (held.isSameDevice(record))
            return c;
    }
    return nullptr;
}

// The lists from the store hand over their objects: a group is kept in m_groups or deleted after a
// merge, and the device records are deleted once the cameras are built from them.
void TQ_DeviceManger::loadDevices()
{
    if (!m_env.db)
        return;
    const QList<TQ_GroupInfo *> stored = m_env.db->getAllGroups();
    for (TQ_GroupInfo *group : stored) {
        TQ_GroupInfo *target = group;
        for (TQ_GroupInfo *held : m_groups) {
            if (held->group_name == group->group_name) {
                target = held;
                break;
            }
        }
        // Read under the group's own id, before a merge can move the devices or delete the row.
        QList<TQ_DeviceInfo *> devices = m_env.db->getDevicesByGroup(group->group_id);
        if (target != group) {
            // A repeated name: its devices move to the group that keeps the
            // name, and only then does the repeated row go.
            qCDebug(lcCamera) << "TQ_DeviceManger::loadDevices()"
                              << "合并重名分组" << group->group_id << "到" << target->group_id;
            bool moved = true;
            for (TQ_DeviceInfo *d : devices) {
                d->dev_group_id = target->group_id;
                // The call stands before "&& moved" so that one failure does not skip the
                // remaining devices. After a failure the repeated row stays, and the next load
                // tries the merge again.
                moved = m_env.db->UpdateDevice(d) && moved;
            }
            if (moved)
                m_env.db->deleteGroup(group);
            delete group;
        } else {
            m_groups.append(group);
        }
        for (TQ_DeviceInfo *d : devices) {
            // A device stored twice gets one camera, in the group that was read first.
            if (!findCamera(*d)) {
                auto *camera = new TQ_Camera(*d, this);
                camera->connectToDevice();
                m_cameras.append(camera);
                target->addCamera(camera);
            }
        }
        qDeleteAll(devices);
    }
}

// ---- groups

TQ_GroupInfo *TQ_DeviceManger::getGroupById(int id) const
{
    for (TQ_GroupInfo *g : m_groups)
        if (g->group_id == id)
            return g;
    return nullptr;
}

// Gives the direct children only, not deeper levels; the groups stay owned by the manager.
QList<TQ_GroupInfo *> TQ_DeviceManger::getGroupsByFatherId(int fatherId) const
{
    QList<TQ_GroupInfo *> out;
    for (TQ_GroupInfo *g : m_groups)
        if (g->father_group_id == fatherId)
            out.append(g);
    return out;
}

bool TQ_DeviceManger::isExistGroup(const QString &name) const
{
    for (int i = 0; i < m_groups.size(); ++i) {
        const TQ_GroupInfo *g = m_groups[i];
        if (g->group_name == name) {
            qCDebug(lcCamera) << "TQ_DeviceManger::isExistGroup()"
                              << "分组已存在" << name << g->group_name << i << g->group_id << g->father_group_id;
            return true;
        }
    }
    return false;
}

TQ_GroupInfo *TQ_DeviceManger::addGroup(const QString &name, int fatherId)
{
    // Names are unique across all groups, not just under one father.
    if (isExistGroup(name) || !m_env.db)
        return nullptr;
    auto *group = new TQ_GroupInfo(0, fatherId, name);
    // The store gives the new group its identifier.
    if (!m_env.db->insertGroup(group)) {
        delete group;
        return nullptr;
    }
    m_groups.append(group);
    emit groupAdded(group);
    return group;
}

// Returns -2 if a group already has the name, which includes the group's own present name, -3 for
// an unknown id, 0 if the store did not take the change and 1 on success.
int TQ_DeviceManger::renameGroup(int id, const QString &name)
{
    if (isExistGroup(name))
        return -2;
    TQ_GroupInfo *group = getGroupById(id);
    if (!group)
        return -3;
    group->group_name = name;
    if (!m_env.db || !m_env.db->updateGroup(group))
        return 0;
    emit groupRenamed(group);
    return 1;
}

int TQ_DeviceManger::deleteGroup(TQ_GroupInfo *group)
{
    if (!group || !m_env.db || !m_env.db->deleteGroup(group))
        return 0;
    const int fallback = defaultGroupUnder(group->father_group_id);
    // The cameras go to the default group in the store, their records and
    // the lists alike, so play all still finds them.
    QList<TQ_Camera *> moved;
    // With no default group to go to, nothing is moved and the cameras keep their records.
    if (fallback != 0) {
        TQ_GroupInfo *to = getGroupById(fallback);
        for (TQ_Camera *c : group->cameras) {
            TQ_DeviceInfo rec = c->getDeviceInfo();
            rec.dev_group_id = fallback;
            // A camera whose row could not be changed is left out of the move, so its record and
            // the store still agree.
            if (!m_env.db->UpdateDevice(&rec))
                continue;
            c->setDeviceInfo(rec);
            if (to && !to->cameras.contains(c))
                to->addCamera(c);
            moved.append(c);
        }
    }
    // Done in a second loop because the first one walks group->cameras, which removeCamera()
    // changes.
    for (TQ_Camera *c : moved)
        group->removeCamera(c);
    // Gone from the lists before the moves are announced (see deviceMoved).
    if (m_groups.removeAll(group) > 0)
        m_removedGroups.append(group);
    // The group object lives on in m_removedGroups, so its id can still be read here and receivers
    // get a valid pointer.
    for (TQ_Camera *c : moved)
        emit deviceMoved(c, group->group_id, fallback);
    emit groupRemoved(group);
    return 0;
}

// ---- devices

bool TQ_DeviceManger::isExistDevice(const QString &did) const
{
    for (TQ_Camera *c : m_cameras)
        if (c->getDid() == did)
            return true;
    return false;
}

bool TQ_DeviceManger::isExistDevice(const QString &address, int port) const
{
    for (TQ_Camera *c : m_cameras) {
        const TQ_DeviceInfo rec = c->getDeviceInfo();
        if (rec.did == address && rec.port == port)
            return true;
    }
    return false;
}

TQ_Camera *TQ_DeviceManger::addDevice(const TQ_DeviceInfo &record)
{
    if (!m_env.db)
        return nullptr;
    // A peer-to-peer device needs a did of at least 11 characters that no camera has yet.
    // Otherwise did holds an address of at least 8 characters, and the pair of address and port
    // must be new, so one address may appear with several ports.
    if (record.isp2p != 0) {
        if (record.did.size() <= 10 || isExistDevice(record.did))
            return nullptr;
    } else if (record.did.size() < 8 || isExistDevice(record.did, record.port)) {
        return nullptr;
    }
    // The store gets a copy it may fill in, and the camera is built from that copy rather than
    // from the caller's record.
    TQ_DeviceInfo stored = record;
    if (!m_env.db->insertDevice(&stored))
        return nullptr;
    auto *camera = new TQ_Camera(stored, this);
    camera->connectToDevice();
    // With an unknown group id the camera is still kept and announced, but appears in no group's
    // list.
    if (TQ_GroupInfo *g = getGroupById(stored.dev_group_id))
        g->addCamera(camera);
    m_cameras.append(camera);
    emit deviceAdded(camera);
    return camera;
}

int TQ_DeviceManger::deleteDevice(TQ_Camera *camera)
{
    if (!camera)
        return -1;
    camera->stopVideo();
    camera->disconnectFromDevice();
    const TQ_DeviceInfo rec = camera->getDeviceInfo();
    if (!m_env.db || !m_env.db->deleteDevice(&rec))
        return 0;
    if (TQ_GroupInfo *g = getGroupById(rec.dev_group_id))
        g->removeCamera(camera);
    // removeAll() returns 0 for a camera no longer listed, so none is parked twice and the
    // destructor frees it once.
    if (m_cameras.removeAll(camera) > 0)
        m_removed.append(camera);
    emit deviceRemoved(camera);
    return 1;
}

int TQ_DeviceManger::updateDevice(const TQ_DeviceInfo *record)
{
    if (!record)
        return -1;
    // The camera takes the record as written: it now knows its row by the new did and port.
    TQ_DeviceInfo written = *record;
    if (!m_env.db || !m_env.db->UpdateDevice(&written))
        return 0;
    // A nonzero ID lets the camera be found although its did or port has just changed. The result
    // is 1 even when no camera matches, since the row was written.
    if (TQ_Camera *c = findCamera(written)) {
        c->setDeviceInfo(written);
        emit deviceChanged(c);
    }
    return 1;
}

// The caller puts the new group into the camera's record first and passes the old id, which the
// record no longer holds. With 2 as previous id and 5 in the record, the camera leaves the list of
// group 2, joins that of 5 and deviceMoved reports 2 and 5.
int TQ_DeviceManger::updateDeviceGroup(TQ_Camera *camera, int previousGroupId)
{
    if (!camera)
        return -1;
    TQ_DeviceInfo rec = camera->getDeviceInfo();
    if (!m_env.db || !m_env.db->UpdateDevice(&rec))
        return 0;
    // Same group: the lists stay untouched, and only the change of the record is announced.
    if (rec.dev_group_id == previousGroupId) {
        emit deviceChanged(camera);
        return 1;
    }
    if (TQ_GroupInfo *from = getGroupById(previousGroupId))
        from->removeCamera(camera);
    if (TQ_GroupInfo *to = getGroupById(rec.dev_group_id))
        to->addCamera(camera);
    emit deviceMoved(camera, previousGroupId, rec.dev_group_id);
    return 1;
}
