// Device and group tables.
#include "TQ_DBManager.h"
#include "TQ_StoreLog.h"

#include "TQ_DBManager_p.h"
#include "TQ_DBSchema.h"

#include <QDebug>

namespace {

// The columns a device record is written to and read from, after ID, did and port.
QStringList deviceDataColumns()
{
    // Runs parallel to deviceDataValues, 20 entries each, so a column added here needs its value
    // at the same place there. DEVICE_NAME must stay first, because insertDevice drops the first
    // entry of both lists.
    return {DEVICE_NAME,          DEVICE_USER,        DEVICE_PWD,           DEVICE_DEV_TYPE,     DEVICE_ISP2P,
            DEVICE_ISBRAND,       DEVICE_MAC_ADDRESS, DEVICE_PRODUCT_MODEL, DEVICE_SYS_FIRMVER,  DEVICE_P2P_FIRMVER,
            DEVICE_P2P_BUILDTIME, DEVICE_VIDEO_RESO,  DEVICE_ISPUSH,        DEVICE_PULISH_TOKEN, DEVICE_GROUP_ID,
            DEVICE_MAX_CHAN_NUM,  DEVICE_RESERVE1,    DEVICE_RESERVE2,      DEVICE_RESERVE3,     DEVICE_RESERVE4};
}

QVariantList deviceDataValues(const TQ_DeviceInfo &d)
{
    // The reserve columns hold nothing of the record: its reserve fields live in memory only.
    return {d.name,
            d.user,
            d.pwd,
            d.dev_type,
            d.isp2p,
            d.isbrand,
            d.mac_address,
            d.product_model,
            d.sys_firmver,
            d.p2p_firmver,
            d.p2p_buildtime,
            d.video_reso,
            d.ispush,
            d.pulish_token,
            d.dev_group_id,
            d.dev_max_chan_num,
            0,
            0,
            QString(),
            QString()};
}

// Counted from 0: name, user, pwd. It fits UpdateDevice, whose values begin with deviceDataValues,
// but not insertDevice, where did and port push the password to position 4.
const int kPwdPosition = 2; // of deviceDataValues

// Fixes the column order that readDevice relies on: 19 columns, read there as 0 to 18. No WHERE is
// included; callers append their own.
QString selectDevices()
{
    const QStringList cols{DEVICE_ID,           DEVICE_NAME,          DEVICE_DID,           DEVICE_PORT,
                           DEVICE_USER,         DEVICE_PWD,           DEVICE_DEV_TYPE,      DEVICE_ISP2P,
                           DEVICE_ISBRAND,      DEVICE_MAC_ADDRESS,   DEVICE_PRODUCT_MODEL, DEVICE_SYS_FIRMVER,
                           DEVICE_P2P_FIRMVER,  DEVICE_P2P_BUILDTIME, DEVICE_VIDEO_RESO,    DEVICE_ISPUSH,
                           DEVICE_PULISH_TOKEN, DEVICE_GROUP_ID,      DEVICE_MAX_CHAN_NUM};
    return QStringLiteral("SELECT %1 FROM %2").arg(tqdb::columnList(cols), TAB_DEVICE);
}

void readDevice(CppSQLite3Query &q, TQ_DeviceInfo &d)
{
    auto text = [&q](int i) { return QString::fromUtf8(q.textValue(i)); };
    d.ID = q.intValue(0);
    d.name = text(1);
    d.did = text(2);
    d.port = q.intValue(3);
    d.user = text(4);
    d.pwd = text(5);
    d.dev_type = q.intValue(6);
    d.isp2p = q.intValue(7);
    d.isbrand = q.intValue(8);
    d.mac_address = text(9);
    d.product_model = text(10);
    d.sys_firmver = text(11);
    d.p2p_firmver = text(12);
    d.p2p_buildtime = text(13);
    d.video_reso = q.intValue(14);
    d.ispush = q.intValue(15);
    d.pulish_token = text(16);
    d.dev_group_id = q.intValue(17);
    d.dev_max_chan_num = q.intValue(18);
    // Remembers the key the row held when read. did and port may be edited afterwards, and
    // UpdateDevice uses these copies to tell whether the row is still the same device.
    d.storedDid = d.did;
    d.storedPort = d.port;
}

} // namespace

// ---------------------------------------------------------------- groups

bool TQ_DBManager::insertGroup(TQ_GroupInfo *group)
{
    // The group_id the record comes with is not written; SQLite assigns the identifier, which
    // replaces it on success.
    if (!group)
        return false;
    const QString sql = QStringLiteral(" INSERT INTO %1 (%2, %3, %4, %5)VALUES (?, ?, ?, ?)")
                            .arg(TAB_GROUP, GROUP_FATHER_ID, GROUP_NAME, GROUP_RESERVE1, GROUP_RESERVE2);
    qint64 rowId = 0;
    if (!runWrite("insertGroup", sql, {group->father_group_id, group->group_name, 0, QString()}, Close::OnFailure,
                  nullptr, &rowId))
        return false;
    group->group_id = static_cast<int>(rowId);
    return true;
}

// The statement names the group's own row alone; child groups and devices that refer to this id
// are not looked at here.
bool TQ_DBManager::deleteGroupById(int groupId)
{
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(TAB_GROUP, GROUP_ID);
    return runWrite("deleteGroupById", sql, {groupId}, Close::OnFailure);
}

bool TQ_DBManager::deleteGroup(const TQ_GroupInfo *group)
{
    return group && deleteGroupById(group->group_id);
}

// Finds the row by group_id and rewrites father and name. An id without a row still gives true.
bool TQ_DBManager::updateGroup(const TQ_GroupInfo *group)
{
    if (!group)
        return false;
    const QString sql = QStringLiteral("UPDATE %1 SET  %2 = ?, %3 = ? WHERE %4 = ?")
                            .arg(TAB_GROUP, GROUP_FATHER_ID, GROUP_NAME, GROUP_ID);
    return runWrite("updateGroup", sql, {group->father_group_id, group->group_name, group->group_id}, Close::OnFailure);
}

// No ORDER BY, so a caller building a tree must not count on a father coming before its children.
QList<TQ_GroupInfo *> TQ_DBManager::getAllGroups()
{
    QList<TQ_GroupInfo *> groups;
    const QString sql =
        QStringLiteral("SELECT %1, %2, %3 FROM %4").arg(GROUP_ID, GROUP_FATHER_ID, GROUP_NAME, TAB_GROUP);
    runRead("getAllGroups", sql, {}, [&groups](CppSQLite3Query &q) {
        groups.append(new TQ_GroupInfo(q.intValue(0), q.intValue(1), QString::fromUtf8(q.textValue(2))));
    });
    return groups;
}

bool TQ_DBManager::IsExistGroup(const TQ_GroupInfo *group)
{
    if (!group)
        return false;
    // Starts at 0 and stays there if the read fails, so false means either no such name or a
    // failure. The name is compared across the whole table, whatever the father group, and a
    // stored record finds its own row.
    int count = 0;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2= ?").arg(TAB_GROUP, GROUP_NAME);
    runRead("IsExistGroup", sql, {group->group_name}, [&count](CppSQLite3Query &q) {
        qCDebug(lcStore, "TQ_DBManager::IsExistGroup(), nNumField=%d", q.columnCount());
        count = q.intValue(0);
        qCDebug(lcStore, "TQ_DBManager::IsExistGroup(), field0=%d", count);
    });
    return count > 0;
}

// ---------------------------------------------------------------- devices

bool TQ_DBManager::insertDevice(TQ_DeviceInfo *device)
{
    if (!device)
        return false;
    // mid(1) drops the name from both the column and the value list, so that did and port can
    // follow it. That makes 3 + 19 = 22 columns, and markers() takes its count from the same list.
    const QStringList cols = QStringList{DEVICE_NAME, DEVICE_DID, DEVICE_PORT} + deviceDataColumns().mid(1);
    const QString sql = QStringLiteral(" INSERT INTO %1( %2) VALUES (%3 );")
                            .arg(TAB_DEVICE, tqdb::columnList(cols), tqdb::markers(cols.size()));
    QVariantList values{device->name, device->did, device->port};
    values += deviceDataValues(*device).mid(1);
    qint64 rowId = 0;
    if (!runWrite("insertDevice", sql, values, Close::OnFailure, nullptr, &rowId))
        return false;
    device->ID = static_cast<int>(rowId);
    // Lets UpdateDevice work on this record at once, without reading it back first.
    device->storedDid = device->did;
    device->storedPort = device->port;
    return true;
}

bool TQ_DBManager::deleteDeviceByDidAndPort(const QString &did, int port)
{
    if (did.isEmpty())
        return false;
    const QString sql =
        QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?").arg(TAB_DEVICE, DEVICE_DID, DEVICE_PORT);
    return runWrite("deleteDeviceByDidAndPort", sql, {did, port}, Close::OnFailure);
}

// Removes the rows with this did whatever their port; an empty did is refused before any SQL runs.
bool TQ_DBManager::deleteDeviceByDid(const QString &did)
{
    if (did.isEmpty())
        return false;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(TAB_DEVICE, DEVICE_DID);
    return runWrite("deleteDeviceByDid", sql, {did}, Close::OnFailure);
}

// A peer-to-peer device is known by its did alone, another one by did and port together. The
// current fields are used, not storedDid and storedPort, so a record with an edited key should be
// saved before it is deleted here.
bool TQ_DBManager::deleteDevice(const TQ_DeviceInfo *device)
{
    if (!device)
        return false;
    if (device->isp2p != 0)
        return deleteDeviceByDid(device->did);
    return deleteDeviceByDidAndPort(device->did, device->port);
}

// Picks the row in one of three ways: by ID plus the stored key, by did alone for a peer-to-peer
// record without an ID, or by did and port for another record without one. The values must follow
// the SQL text: first the SET columns, then the WHERE places.
bool TQ_DBManager::UpdateDevice(TQ_DeviceInfo *device)
{
    if (!device)
        return false;
    QStringList cols = deviceDataColumns();
    QVariantList values = deviceDataValues(*device);
    QString where;
    const bool byRow = device->ID > 0;
    // An empty storedDid means there is no key from an earlier read or save; the current did and
    // port then stand in for it.
    const bool keyed = !device->storedDid.isEmpty();
    const QString keyDid = keyed ? device->storedDid : device->did;
    const int keyPort = keyed ? device->storedPort : device->port;
    if (byRow) {
        // Keyed on the row, so an edited did or port is written back too; the
        // row must still be the device the record was read from.
        cols << DEVICE_DID << DEVICE_PORT;
        // Say row 7 was read as did A, port 80, and the port was edited to 81: SET receives A and
        // 81, and WHERE receives 7, A and, unless peer-to-peer, 80.
        values << device->did << device->port << device->ID << keyDid;
        where = QStringLiteral("%1 = ? AND %2 = ?").arg(DEVICE_ID, DEVICE_DID);
        if (device->isp2p == 0) {
            values << keyPort;
            where += QStringLiteral(" AND %1 = ?").arg(DEVICE_PORT);
        }
    } else if (device->isp2p != 0) {
        // Without an ID, did is the key and is not among the columns set; each row holding it gets
        // these values.
        values << device->did;
        where = QStringLiteral("%1 = ?").arg(DEVICE_DID);
    } else {
        values << device->did << device->port;
        where = QStringLiteral("%1 = ? AND %2 = ?").arg(DEVICE_DID, DEVICE_PORT);
    }
    const QString sql = QStringLiteral("UPDATE %1 SET  %2 WHERE %3").arg(TAB_DEVICE, tqdb::assignments(cols), where);
    // The position is still right here, since the key values were appended after the device data.
    qCDebug(lcStore).noquote() << "TQ_DBManager::UpdateDevice()" << tqdb::showStatement(sql, values, {kPwdPosition});
    int changes = 0;
    if (!runWrite("UpdateDevice", sql, values, Close::OnFailure, &changes))
        return false;
    // SQLite counts a matched row as changed even if its values stay the same, so saving an
    // unedited record is not refused. Zero means that the row is gone or now holds another key.
    if (byRow && changes == 0) {
        qCWarning(lcStore).noquote() << "TQ_DBManager::UpdateDevice() refused: row" << device->ID << "no longer holds"
                                     << keyDid << keyPort;
        return false;
    }
    // The row now holds the new key; with the old copies left in place, the next save of an edited
    // record would be refused.
    device->storedDid = device->did;
    device->storedPort = device->port;
    return true;
}

// column goes into the SQL text as it is, so pass a DEVICE_* name; value and did are bound. The
// rows with this did change whatever their port, and TQ_DeviceInfo records already in memory do
// not follow.
bool TQ_DBManager::updateDeviceColumn(const char *op, const QString &column, const QVariant &value, const QString &did)
{
    if (did.isEmpty())
        return false;
    const QString sql = QStringLiteral("UPDATE %1 SET  %2 = ? WHERE %3 = ?").arg(TAB_DEVICE, column, DEVICE_DID);
    return runWrite(op, sql, {value, did}, Close::Never);
}

bool TQ_DBManager::updateDeviceName(const QString &name, const QString &did)
{
    return updateDeviceColumn("updateDeviceName", DEVICE_NAME, name, did);
}

bool TQ_DBManager::updateDevicePassword(const QString &password, const QString &did)
{
    return updateDeviceColumn("updateDevicePassword", DEVICE_PWD, password, did);
}

bool TQ_DBManager::updateDeviceUser(const QString &user, const QString &did)
{
    return updateDeviceColumn("updateDeviceUser", DEVICE_USER, user, did);
}

bool TQ_DBManager::updateDeviceGroupId(int groupId, const QString &did)
{
    return updateDeviceColumn("updateDeviceGroupId", DEVICE_GROUP_ID, groupId, did);
}

bool TQ_DBManager::updateDeviceType(int type, const QString &did)
{
    return updateDeviceColumn("updateDeviceType", DEVICE_DEV_TYPE, type, did);
}

bool TQ_DBManager::updateDeviceChannelCount(int count, const QString &did)
{
    return updateDeviceColumn("updateDeviceChannelCount", DEVICE_MAX_CHAN_NUM, count, did);
}

// One statement sets both columns, so the name cannot change without the password. did comes first
// among the parameters but is bound last, for the WHERE.
bool TQ_DBManager::updateDeviceNameAndPassword(const QString &did, const QString &name, const QString &password)
{
    const QString sql = QStringLiteral("UPDATE %1 SET  %2 = ?, %3 = ? WHERE %4 = ?")
                            .arg(TAB_DEVICE, DEVICE_NAME, DEVICE_PWD, DEVICE_DID);
    return runWrite("updateDeviceNameAndPassword", sql, {name, password, did}, Close::OnFailure);
}

// where is a condition without its keyword, and empty it selects all devices. As in readAlarmLogs,
// a failed read shows only as a shorter or empty list.
QList<TQ_DeviceInfo *> TQ_DBManager::readDevices(const char *op, const QString &where, const QVariantList &values)
{
    QList<TQ_DeviceInfo *> devices;
    QString sql = selectDevices();
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    runRead(op, sql, values, [&devices](CppSQLite3Query &q) {
        auto *d = new TQ_DeviceInfo;
        readDevice(q, *d);
        devices.append(d);
    });
    return devices;
}

QList<TQ_DeviceInfo *> TQ_DBManager::getDevicesByGroup(int groupId)
{
    return readDevices("getDevicesByGroup", QStringLiteral("%1 = ?").arg(DEVICE_GROUP_ID), {groupId});
}

QList<TQ_DeviceInfo *> TQ_DBManager::getAllDevices()
{
    return readDevices("getAllDevices", QString(), {});
}

// Null comes back for an empty did or a database that cannot be opened. A did without a row gives
// a default-constructed record instead, so look at its fields, not just at the pointer. The caller
// owns the record.
TQ_DeviceInfo *TQ_DBManager::getDeviceByDid(const QString &did)
{
    if (did.isEmpty() || !ensureOpen())
        return nullptr;
    auto *device = new TQ_DeviceInfo;
    const QString sql = selectDevices() + QStringLiteral(" WHERE %1 = ?").arg(DEVICE_DID);
    // Each row is read into the one record: the last row wins.
    runRead("getDeviceByDid", sql, {did}, [device](CppSQLite3Query &q) { readDevice(q, *device); });
    return device;
}

// Uses the same identity rule as deleteDevice. With rows A:80 and A:81, a peer-to-peer record A
// counts 2 and exists, while a record A:82 that is not peer-to-peer counts 0. A failed read leaves
// count at 0 and so also gives false.
bool TQ_DBManager::IsExistDevice(const TQ_DeviceInfo *device)
{
    if (!device)
        return false;
    QString sql;
    QVariantList values{device->did};
    if (device->isp2p != 0) {
        sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2= ?").arg(TAB_DEVICE, DEVICE_DID);
    } else {
        sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2= ? AND %3= ?").arg(TAB_DEVICE, DEVICE_DID, DEVICE_PORT);
        values << device->port;
    }
    int count = 0;
    runRead("IsExistDevice", sql, values, [&count](CppSQLite3Query &q) {
        qCDebug(lcStore, "TQ_DBManager::IsExistDevice(), nNumField=%d", q.columnCount());
        count = q.intValue(0);
        qCDebug(lcStore, "TQ_DBManager::IsExistDevice(), field0=%d", count);
    });
    return count > 0;
}
