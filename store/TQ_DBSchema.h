// Names of the client's database file, its five tables and their columns, and the
// statements that create the tables. The statements are composed from the names,
// so a statement and its names always agree.
#pragma once

#include <QString>
#include <QStringList>

// Replaces the markers %1, %2, ... of a template by the fillers, each once, in one
// pass: text inside a filler is never taken for a marker.
QString tqFillMarkers(const QString &tmpl, const QStringList &fillers);

// A bare file name without a folder. The constants in this header are initialised in the order
// they appear, so a name must stay above any statement composed from it.
inline const QString DB_FILE_NAME = QStringLiteral("db_veldanor.db");

// tab_device
inline const QString TAB_DEVICE = QStringLiteral("tab_device");
// An INTEGER primary key is SQLite's own row number, so an INSERT may leave it out and let SQLite
// choose.
inline const QString DEVICE_ID = QStringLiteral("ID");
inline const QString DEVICE_NAME = QStringLiteral("name");
// Identifies a peer-to-peer device by itself; a device reached by address is identified by this
// together with the port.
inline const QString DEVICE_DID = QStringLiteral("did");
inline const QString DEVICE_PORT = QStringLiteral("port");
inline const QString DEVICE_USER = QStringLiteral("user");
inline const QString DEVICE_PWD = QStringLiteral("pwd");
inline const QString DEVICE_DEV_TYPE = QStringLiteral("dev_type");
// Stored as a number: 0 means reached by address, anything else peer-to-peer. TQ_DeviceInfo bases
// its comparison and folder name on it.
inline const QString DEVICE_ISP2P = QStringLiteral("isp2p");
inline const QString DEVICE_ISBRAND = QStringLiteral("isbrand");
inline const QString DEVICE_MAC_ADDRESS = QStringLiteral("mac_address");
inline const QString DEVICE_PRODUCT_MODEL = QStringLiteral("product_model");
inline const QString DEVICE_SYS_FIRMVER = QStringLiteral("sys_firmver");
inline const QString DEVICE_P2P_FIRMVER = QStringLiteral("p2p_firmver");
inline const QString DEVICE_P2P_BUILDTIME = QStringLiteral("p2p_buildtime");
inline const QString DEVICE_VIDEO_RESO = QStringLiteral("video_reso");
inline const QString DEVICE_ISPUSH = QStringLiteral("ispush");
// The spelling is part of the table. Changing it would make statements miss the column in
// databases that already exist.
inline const QString DEVICE_PULISH_TOKEN = QStringLiteral("pulish_token");
// No foreign key is declared, so SQLite doesn't check that the group exists; the code that deletes
// or moves groups has to keep this right.
inline const QString DEVICE_GROUP_ID = QStringLiteral("dev_group_id");
inline const QString DEVICE_MAX_CHAN_NUM = QStringLiteral("dev_max_chan_num");
inline const QString DEVICE_RESERVE1 = QStringLiteral("reserve1");
inline const QString DEVICE_RESERVE2 = QStringLiteral("reserve2");
// Text, unlike reserve1 and reserve2. It holds the folder name that getDeviceDirName last
// produced.
inline const QString DEVICE_RESERVE3 = QStringLiteral("reserve3");
// Has no counterpart in TQ_DeviceInfo, whose members end at reserve3.
inline const QString DEVICE_RESERVE4 = QStringLiteral("reserve4");
// Marker 1 is the table and markers 2 to 24 its columns, so %10 is DEVICE_ISBRAND. A new column
// needs a marker and a filler at the same position. SQLite doesn't enforce the VARCHAR lengths;
// longer text is stored whole.
inline const QString SQL_CREATE_TAB_DEVICE = tqFillMarkers(
    QStringLiteral("create table  %1( %2  INTEGER primary key,%3 VARCHAR(64),%4 VARCHAR(64),%5 INTEGER,%6 "
                   "VARCHAR(64),%7 VARCHAR(32),%8 INTEGER,%9 INTEGER,%10 INTEGER,%11 VARCHAR(16),%12 VARCHAR(32),%13 "
                   "VARCHAR(32),%14 VARCHAR(32),%15 VARCHAR(32),%16 INTEGER,%17 INTEGER,%18 VARCHAR(128),%19 "
                   "INTEGER,%20 INTEGER,%21 INTEGER,%22 INTEGER,%23 VARCHAR(128),%24 VARCHAR(320) );"),
    {TAB_DEVICE,         DEVICE_ID,           DEVICE_NAME,          DEVICE_DID,
     DEVICE_PORT,        DEVICE_USER,         DEVICE_PWD,           DEVICE_DEV_TYPE,
     DEVICE_ISP2P,       DEVICE_ISBRAND,      DEVICE_MAC_ADDRESS,   DEVICE_PRODUCT_MODEL,
     DEVICE_SYS_FIRMVER, DEVICE_P2P_FIRMVER,  DEVICE_P2P_BUILDTIME, DEVICE_VIDEO_RESO,
     DEVICE_ISPUSH,      DEVICE_PULISH_TOKEN, DEVICE_GROUP_ID,      DEVICE_MAX_CHAN_NUM,
     DEVICE_RESERVE1,    DEVICE_RESERVE2,     DEVICE_RESERVE3,      DEVICE_RESERVE4});

// tab_group
inline const QString TAB_GROUP = QStringLiteral("tab_group");
// The key is called group_id here, not ID as in the other four tables. The GROUP_ID_ numbers
// further down are values of this column.
inline const QString GROUP_ID = QStringLiteral("group_id");
// Refers to another row's group_id. SQLite is not told of the link and would accept a father that
// doesn't exist.
inline const QString GROUP_FATHER_ID = QStringLiteral("father_group_id");
inline const QString GROUP_NAME = QStringLiteral("group_name");
inline const QString GROUP_RESERVE1 = QStringLiteral("reserve1");
inline const QString GROUP_RESERVE2 = QStringLiteral("reserve2");
// There is no "if not exists", here or in the other create statements, so running one against an
// existing table fails.
inline const QString SQL_CREATE_TAB_GROUP =
    tqFillMarkers(QStringLiteral("create table  %1( %2  INTEGER primary key,%3  INTEGER,%4  VARCHAR(64),%5  "
                                 "INTEGER,%6  VARCHAR(128)  );"),
                  {TAB_GROUP, GROUP_ID, GROUP_FATHER_ID, GROUP_NAME, GROUP_RESERVE1, GROUP_RESERVE2});

// tab_sys_setting
inline const QString TAB_SYS_SETTING = QStringLiteral("tab_sys_setting");
// Beyond being the key, it sets the reading order and so decides which row counts when a key
// repeats.
inline const QString SETTING_ID = QStringLiteral("ID");
// Not declared unique. An UPDATE or DELETE by key therefore reaches every row that carries it.
inline const QString SETTING_KEY = QStringLiteral("set_key");
// A text column whatever the setting means, so numbers and switches have to be converted by their
// users.
inline const QString SETTING_VALUE = QStringLiteral("set_value");
inline const QString SETTING_RESERVE1 = QStringLiteral("reserve1");
inline const QString SETTING_RESERVE2 = QStringLiteral("reserve2");
inline const QString SQL_CREATE_TAB_SYS_SETTING =
    tqFillMarkers(QStringLiteral("create table  %1(%2  INTEGER primary key,%3 VARCHAR(64),%4 VARCHAR(64),%5 INTEGER,%6 "
                                 "VARCHAR(128));"),
                  {TAB_SYS_SETTING, SETTING_ID, SETTING_KEY, SETTING_VALUE, SETTING_RESERVE1, SETTING_RESERVE2});

// tab_alarm_log
inline const QString TAB_ALARM_LOG = QStringLiteral("tab_alarm_log");
inline const QString ALARM_ID = QStringLiteral("ID");
inline const QString ALARM_EVENT_TYPE = QStringLiteral("event_type");
// An alarm names its device by did, not by the row ID, which SQLite can hand to another device
// after a deletion.
inline const QString ALARM_DID = QStringLiteral("did");
// Held as text, so SQLite compares and sorts it character by character, not as a point in time.
inline const QString ALARM_CREATE_TIME = QStringLiteral("create_time");
inline const QString ALARM_RESERVE1 = QStringLiteral("reserve1");
inline const QString ALARM_RESERVE2 = QStringLiteral("reserve2");
inline const QString SQL_CREATE_TAB_ALARM_LOG = tqFillMarkers(
    QStringLiteral("create table  %1( %2  INTEGER primary key,%3 INTEGER,%4 VARCHAR(64),%5 VARCHAR(64),%6 "
                   "INTEGER,%7 VARCHAR(128));"),
    {TAB_ALARM_LOG, ALARM_ID, ALARM_EVENT_TYPE, ALARM_DID, ALARM_CREATE_TIME, ALARM_RESERVE1, ALARM_RESERVE2});

// tab_planrecord
inline const QString TAB_PLANRECORD = QStringLiteral("tab_planrecord");
// Picked by SQLite on insert and then copied into the cached record; updates and
// deletePlanRecordById find the row by it.
inline const QString PLAN_ID = QStringLiteral("ID");
// Not unique in the table, so a delete by name can remove several plans at once.
inline const QString PLAN_NAME = QStringLiteral("name");
// Word w of day d (Sunday first) lives in PLAN_TIME_COLUMNS[d * 3 + w].
inline const QString PLAN_TIME_COLUMNS[21] = {
    QStringLiteral("time_sun0"), QStringLiteral("time_sun1"), QStringLiteral("time_sun2"), QStringLiteral("time_mon0"),
    QStringLiteral("time_mon1"), QStringLiteral("time_mon2"), QStringLiteral("time_tue0"), QStringLiteral("time_tue1"),
    QStringLiteral("time_tue2"), QStringLiteral("time_wed0"), QStringLiteral("time_wed1"), QStringLiteral("time_wed2"),
    QStringLiteral("time_thu0"), QStringLiteral("time_thu1"), QStringLiteral("time_thu2"), QStringLiteral("time_fri0"),
    QStringLiteral("time_fri1"), QStringLiteral("time_fri2"), QStringLiteral("time_sat0"), QStringLiteral("time_sat1"),
    QStringLiteral("time_sat2")};
inline const QString PLAN_CREATE_TIME = QStringLiteral("create_time");
inline const QString PLAN_RECORD_TIME = QStringLiteral("record_time");
inline const QString PLAN_FILE_LEN = QStringLiteral("file_len");
inline const QString PLAN_STOP_LESS_DISK = QStringLiteral("stop_less_disk");
inline const QString PLAN_REWRITE_LESS_DISK = QStringLiteral("rewrite_less_disk");
// insertPlanRecord fills the two reserve columns with 0 and an empty text; getPlanRecords doesn't
// read them.
inline const QString PLAN_RESERVE1 = QStringLiteral("reserve1");
inline const QString PLAN_RESERVE2 = QStringLiteral("reserve2");
// The table has record_time before create_time, unlike the order of the names above.
inline const QString SQL_CREATE_TAB_PLANRECORD = [] {
    // Built in three steps, because the 21 mask columns come from the array: the head, one piece
    // for each mask column, then the tail.
    QString sql = QStringLiteral("create table  %1( %2  INTEGER primary key,%3 VARCHAR(128),")
                      .arg(TAB_PLANRECORD, PLAN_ID, PLAN_NAME);
    // Each piece ends in a comma, so the tail can follow directly with its first column.
    for (const QString &col : PLAN_TIME_COLUMNS)
        sql += col + QStringLiteral(" INTEGER,");
    // A separate template, so its numbering starts again at %1, which here is PLAN_RECORD_TIME.
    sql += tqFillMarkers(QStringLiteral("%1 VARCHAR(128),%2 VARCHAR(64),%3 INTEGER,%4 INTEGER,%5 INTEGER,%6 "
                                        "INTEGER,%7 VARCHAR(128));"),
                         {PLAN_RECORD_TIME, PLAN_CREATE_TIME, PLAN_FILE_LEN, PLAN_STOP_LESS_DISK,
                          PLAN_REWRITE_LESS_DISK, PLAN_RESERVE1, PLAN_RESERVE2});
    return sql;
}();

// Settings that the store itself seeds when it creates the settings table.
// The default login password of a newly enrolled device.
inline const QString SETTING_DEFAULT_DEVICE_PASSWORD = QStringLiteral("sDefaultDevicePassword");
// Applies as long as the setting is missing or empty, and is what TQ_DeviceInfo starts with before
// the store hands over a value.
inline const QString SETTING_DEFAULT_DEVICE_PASSWORD_VALUE = QStringLiteral("907381");

// The fixed groups every device tree starts from.
constexpr int GROUP_ID_P2P_DEVICE = 1;
// These numbers identify groups in stored rows, so renumbering them would no longer match existing
// databases. 1 and 2 are the top groups; 3 and 4 are the default groups under them.
constexpr int GROUP_ID_IP_DEVICE = 2;
constexpr int GROUP_ID_DEFAULT_P2P = 3;
constexpr int GROUP_ID_DEFAULT_IP = 4;

// One of the four fixed groups, which cannot be deleted.
constexpr bool isFixedGroup(int groupId)
{
    // Relies on the four numbers being consecutive: 1 and 4 are fixed, 0 and 5 are not. A fixed
    // group outside that range would need a test of its own.
    return groupId >= GROUP_ID_P2P_DEVICE && groupId <= GROUP_ID_DEFAULT_IP;
}

// The default group under a top group, where the devices of a deleted group
// go; 0 under any other group.
constexpr int defaultGroupUnder(int topGroupId)
{
    // 1 gives 3 and 2 gives 4. Any other number, the default groups included, gives 0, which is no
    // fixed group, so callers must check for it before moving devices.
    return topGroupId == GROUP_ID_P2P_DEVICE  ? GROUP_ID_DEFAULT_P2P
           : topGroupId == GROUP_ID_IP_DEVICE ? GROUP_ID_DEFAULT_IP
                                              : 0;
}
