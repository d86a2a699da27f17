// The client's only way into its local database: opens or creates the file,
// creates missing tables, runs every statement, and keeps the settings and
// plan-record caches. Used on the GUI thread only.
//
// Failures are reported by the result (false, or an empty or partial list);
// readers hand out new records that the caller owns. Every value reaches SQLite
// as a bound parameter.
#pragma once

#include "CppSQLite3.h"
#include "TQ_AlarmLogInfo.h"
#include "TQ_DeviceInfo.h"
#include "TQ_GroupInfo.h"
#include "TQ_PlanRecordInfo.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class TQ_DBManager : public QObject {
    Q_OBJECT
public:
    // Data directory from defaultDataDir().
    explicit TQ_DBManager(QObject *parent = nullptr);
    // Data directory given: the database is dataDir/db_veldanor.db.
    explicit TQ_DBManager(const QString &dataDir, QObject *parent = nullptr);
    ~TQ_DBManager() override;

    // $VELDANOR_DATA_DIR when set, else "Data" under the program's directory.
    static QString defaultDataDir();

    // ---- opening and schema
    bool openDB(const QString &path);
    void closeDB();
    bool ensureOpen();
    bool createTableIfMissing(const QString &table, const QString &createSql);
    bool dropTable(const QString &table);
    void setDatabasePath(const QString &path);
    bool reopen();

    QString databasePath() const { return m_path; }
    bool isOpen() const { return m_open; }
    // Text of the last failure (open or statement); empty while nothing failed.
    QString lastError() const { return m_lastError; }

    // ---- settings (tab_sys_setting)
    QMap<QString, QString> GetAllSettingValues();
    QString getSettingValue(const QString &key);
    // Updates the key's row, inserting it when there is none.
    bool UpdateSysSettingValue(const QString &key, const QString &value);
    bool insertSysSetting(const QString &key, const QString &value);
    bool deleteSysSetting(const QString &key);

    // ---- plan records (tab_planrecord); the manager owns the cached records
    QList<TQ_PlanRecordInfo *> getPlanRecords(bool reload);
    void loadPlanRecords();
    bool insertPlanRecord(const TQ_PlanRecordInfo *record);
    bool updatePlanRecord(const TQ_PlanRecordInfo *record);
    bool deletePlanRecord(TQ_PlanRecordInfo *record);
    bool deletePlanRecordsByName(const QString &name);
    TQ_PlanRecordInfo *findPlanRecordByName(const QString &name) const;
    bool isPlanRecordNameExist(const QString &name) const;
    bool containsPlanRecord(const TQ_PlanRecordInfo *record) const;
    TQ_PlanRecordInfo *findPlanRecordById(int id) const;

    // The live grid's plan check runs only while this is true.
    bool planCheckEnabled = false;

    // ---- groups (tab_group)
    // On success the record's group_id becomes the new row's identifier.
    bool insertGroup(TQ_GroupInfo *group);
    bool deleteGroupById(int groupId);
    bool deleteGroup(const TQ_GroupInfo *group);
    bool updateGroup(const TQ_GroupInfo *group);
    QList<TQ_GroupInfo *> getAllGroups();
    bool IsExistGroup(const TQ_GroupInfo *group);

    // ---- devices (tab_device)
    // On success the record's ID becomes the new row's identifier.
    bool insertDevice(TQ_DeviceInfo *device);
    bool deleteDeviceByDidAndPort(const QString &did, int port);
    bool deleteDeviceByDid(const QString &did);
    bool deleteDevice(const TQ_DeviceInfo *device);
    // Rewrites the row with the record's ID (did and port included) while that
    // row still holds the did (and port, unless peer-to-peer) the record was
    // read with; else refuses with a warning and false. Then the record knows
    // its new did and port. A record without an ID is found by did, and by
    // port too when it is not peer-to-peer.
    bool UpdateDevice(TQ_DeviceInfo *device);
    bool updateDeviceName(const QString &name, const QString &did);
    bool updateDevicePassword(const QString &password, const QString &did);
    bool updateDeviceUser(const QString &user, const QString &did);
    bool updateDeviceGroupId(int groupId, const QString &did);
    bool updateDeviceType(int type, const QString &did);
    bool updateDeviceChannelCount(int count, const QString &did);
    bool updateDeviceNameAndPassword(const QString &did, const QString &name, const QString &password);
    QList<TQ_DeviceInfo *> getDevicesByGroup(int groupId);
    QList<TQ_DeviceInfo *> getAllDevices();
    TQ_DeviceInfo *getDeviceByDid(const QString &did);
    bool IsExistDevice(const TQ_DeviceInfo *device);

    // ---- alarm log (tab_alarm_log)
    bool insertAlarmLog(const TQ_AlarmLogInfo *log);
    bool deleteAlarmLogById(int id);
    bool deleteAlarmLogsByDid(const QString &did);
    bool updateAlarmLog(const TQ_AlarmLogInfo *log);
    QList<TQ_AlarmLogInfo *> getAlarmLogsByDid(const QString &did);
    QList<TQ_AlarmLogInfo *> getAlarmLogsByDidAndType(const QString &did, int type);
    QList<TQ_AlarmLogInfo *> getAlarmLogsByDidSince(const QString &did, const QString &time);
    QList<TQ_AlarmLogInfo *> getAllAlarmLogs();
    QList<TQ_AlarmLogInfo *> getAlarmLogsByType(int type);
    QList<TQ_AlarmLogInfo *> getAlarmLogsByTypeOnDate(const QString &day, int type);
    QList<TQ_AlarmLogInfo *> getAlarmLogsOnDate(const QString &day);
    QList<TQ_AlarmLogInfo *> getAlarmLogsBetween(const QString &from, const QString &to);
    QList<TQ_AlarmLogInfo *> getAlarmLogsByDidBetween(const QString &did, const QString &from, const QString &to);

private:
    // When a statement closes the database.
    enum class Close { Never, OnFailure, Always };
    using RowReader = std::function<void(CppSQLite3Query &)>;

    void init(const QString &dataDir);
    void createSchema();
    void seedFixedGroups();
    void seedSettings();
    void loadDefaultDevicePassword();

    // Prepares sql, binds values (int or text) in order, and runs it.
    // changes and rowId receive the changed rows and the last inserted row.
    bool runWrite(const char *op, const QString &sql, const QVariantList &values, Close close, int *changes = nullptr,
                  qint64 *rowId = nullptr);
    // Calls reader for every result row; rows read before a failure stay read.
    bool runRead(const char *op, const QString &sql, const QVariantList &values, const RowReader &reader,
                 Close close = Close::Never);
    void reportFailure(const char *op, const CppSQLite3Exception &e);
    void applySettingSideEffects(const QString &key, const QString &value);

    QList<TQ_DeviceInfo *> readDevices(const char *op, const QString &where, const QVariantList &values);
    QList<TQ_AlarmLogInfo *> readAlarmLogs(const char *op, const QString &where, const QVariantList &values);
    bool updateDeviceColumn(const char *op, const QString &column, const QVariant &value, const QString &did);

    QString m_path;
    bool m_open = false;
    bool m_readOnly = false;
    CppSQLite3DB m_db;
    QString m_lastError;
    QMap<QString, QString> m_settings;
    QList<TQ_PlanRecordInfo *> m_planRecords;
};
