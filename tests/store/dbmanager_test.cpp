/*
 * Pins the behaviour of TQ_DBManager against a real SQLite file: schema text, seeded rows,
 * settings cache, devices, groups, plan records, alarm logs and unusable files. Tests write
 * through a store from the fixture's openStore() and then look at the same file with plain SQL
 * through exec(), scalar() and columns(), so a store whose reader and writer share a mistake is
 * still caught. Persistence is shown by letting one store go out of scope in an inner block and
 * opening a second one on the same directory. Device, group and alarm log records come back as
 * heap objects that the test has to delete, while plan record pointers come from the store's cache
 * and are left to it.
 */
#include "store_fixture.h"

#include "TQ_DBSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Fills the stored columns of a device record and leaves ID and the reserve fields as constructed,
// so the ID of a sample is 0 until insertDevice() sets it. The password is derived from the name,
// "Gate" giving "pw-Gate", so rows mixed up between two devices show up in a comparison.
TQ_DeviceInfo sampleDevice(const QString &name, const QString &did, int port = 80, int isp2p = 1,
                           int group = GROUP_ID_DEFAULT_P2P)
{
    TQ_DeviceInfo d;
    d.name = name;
    d.did = did;
    d.port = port;
    d.isp2p = isp2p;
    d.user = "operator";
    d.pwd = "pw-" + name;
    d.dev_type = 1;
    d.isbrand = 0;
    // These are 17 characters for a column declared VARCHAR(16). SQLite does not enforce the
    // declared length, so the text still has to come back whole.
    d.mac_address = "00:11:22:33:44:55";
    d.product_model = "M-1";
    d.sys_firmver = "1.2.3";
    d.p2p_firmver = "4.5.6";
    d.p2p_buildtime = "2016-05-01";
    d.video_reso = 6;
    d.ispush = 1;
    d.pulish_token = "token";
    d.dev_group_id = group;
    d.dev_max_chan_num = 4;
    return d;
}

// Compares field by field with EXPECT, so one run reports each differing column instead of
// stopping at the first. ID is compared too, which means the wanted record must have been through
// insertDevice() before it is passed here.
void expectSameStoredFields(const TQ_DeviceInfo &got, const TQ_DeviceInfo &want)
{
    EXPECT_EQ(got.ID, want.ID);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.did, want.did);
    EXPECT_EQ(got.port, want.port);
    EXPECT_EQ(got.user, want.user);
    EXPECT_EQ(got.pwd, want.pwd);
    EXPECT_EQ(got.dev_type, want.dev_type);
    EXPECT_EQ(got.isp2p, want.isp2p);
    EXPECT_EQ(got.isbrand, want.isbrand);
    EXPECT_EQ(got.mac_address, want.mac_address);
    EXPECT_EQ(got.product_model, want.product_model);
    EXPECT_EQ(got.sys_firmver, want.sys_firmver);
    EXPECT_EQ(got.p2p_firmver, want.p2p_firmver);
    EXPECT_EQ(got.p2p_buildtime, want.p2p_buildtime);
    EXPECT_EQ(got.video_reso, want.video_reso);
    EXPECT_EQ(got.ispush, want.ispush);
    EXPECT_EQ(got.pulish_token, want.pulish_token);
    EXPECT_EQ(got.dev_group_id, want.dev_group_id);
    EXPECT_EQ(got.dev_max_chan_num, want.dev_max_chan_num);
    // Not stored: the reserve fields come back with their defaults.
    EXPECT_EQ(got.reserve1, 0);
    // The 5 is the constructed value, not the column's content: rows are written with reserve2 =
    // 0, as the round trip test checks by SQL. A reader that copied the column would return 0
    // here.
    EXPECT_EQ(got.reserve2, 5);
    EXPECT_TRUE(got.reserve3.isEmpty());
}

// Keeps the order of the list, so a test can drop the four seeded groups with mid(4) and compare
// the rest with the order of insertion.
QStringList groupNames(const QList<TQ_GroupInfo *> &groups)
{
    QStringList names;
    for (const TQ_GroupInfo *g : groups)
        names << g->group_name;
    return names;
}

// Owns the records of a returned list. Deleting in the destructor matters because a failing ASSERT
// returns from the test at once, and a qDeleteAll() at the end would then be skipped. Records in
// the list must not be deleted by anyone else.
template <class T> struct Owned {
    explicit Owned(QList<T *> l) : list(std::move(l)) {}
    ~Owned() { qDeleteAll(list); }
    QList<T *> list;
};

// Values that would change a statement pasted together from text.
const QStringList kTrickyNames{"O'Brien", "x' OR '1'='1", "Floor %3", "100%", "%1%2", "a\"b;--", "Kamera 東京"};

} // namespace

// ---------------------------------------------------------------- opening and schema

TEST_F(StoreTest, FreshDirectoryGetsTheDatabaseWithFiveExactTables)
{
    // Nothing exists yet at this point, so opening has to produce the directory, the file and the
    // tables by itself.
    auto store = openStore();
    ASSERT_TRUE(store->isOpen()) << qPrintable(store->lastError());
    EXPECT_EQ(QFileInfo(store->databasePath()).absoluteFilePath(), QFileInfo(dbPath()).absoluteFilePath());
    ASSERT_TRUE(QFileInfo::exists(dbPath()));

    // The mode is read with stat() to compare the exact permission bits. The mask 0777 strips the
    // file type bits, and 0600 means read and write for the owner and nothing for group or others,
    // which matters for a file that holds passwords.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dbPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The plan table has three integers for each of seven days, time_sun0 to time_sat2, because a
    // day's 96 quarter hours are kept as 3 words of 32 bits. With 2 columns before and 7 after,
    // that makes 2 + 21 + 7 = 30 columns in this order.
    QStringList planColumns{"ID INTEGER", "name VARCHAR(128)"};
    for (const char *day : {"sun", "mon", "tue", "wed", "thu", "fri", "sat"})
        for (int w = 0; w < 3; ++w)
            planColumns << QString("time_%1%2 INTEGER").arg(day).arg(w);
    planColumns << "record_time VARCHAR(128)"
                << "create_time VARCHAR(64)"
                << "file_len INTEGER"
                << "stop_less_disk INTEGER"
                << "rewrite_less_disk INTEGER"
                << "reserve1 INTEGER"
                << "reserve2 VARCHAR(128)";
    // Each entry gives the columns as SQLite reports them and, for four tables, the exact text of
    // the create statement. The plan table leaves the text empty, and its statement is compared by
    // its beginning further down.
    const struct {
        QString table;
        QStringList columns;
        QString sql;
    } expected[] = {
        {"tab_device",
         {"ID INTEGER",
          "name VARCHAR(64)",
          "did VARCHAR(64)",
          "port INTEGER",
          "user VARCHAR(64)",
          "pwd VARCHAR(32)",
          "dev_type INTEGER",
          "isp2p INTEGER",
          "isbrand INTEGER",
          "mac_address VARCHAR(16)",
          "product_model VARCHAR(32)",
          "sys_firmver VARCHAR(32)",
          "p2p_firmver VARCHAR(32)",
          "p2p_buildtime VARCHAR(32)",
          "video_reso INTEGER",
          "ispush INTEGER",
          "pulish_token VARCHAR(128)",
          "dev_group_id INTEGER",
          "dev_max_chan_num INTEGER",
          "reserve1 INTEGER",
          "reserve2 INTEGER",
          "reserve3 VARCHAR(128)",
          "reserve4 VARCHAR(320)"},
         "create table  tab_device( ID  INTEGER primary key,name VARCHAR(64),did VARCHAR(64),port INTEGER,user "
         "VARCHAR(64),pwd VARCHAR(32),dev_type INTEGER,isp2p INTEGER,isbrand INTEGER,mac_address "
         "VARCHAR(16),product_model VARCHAR(32),sys_firmver VARCHAR(32),p2p_firmver VARCHAR(32),p2p_buildtime "
         "VARCHAR(32),video_reso INTEGER,ispush INTEGER,pulish_token VARCHAR(128),dev_group_id "
         "INTEGER,dev_max_chan_num INTEGER,reserve1 INTEGER,reserve2 INTEGER,reserve3 VARCHAR(128),reserve4 "
         "VARCHAR(320) );"},
        {"tab_group",
         {"group_id INTEGER", "father_group_id INTEGER", "group_name VARCHAR(64)", "reserve1 INTEGER",
          "reserve2 VARCHAR(128)"},
         "create table  tab_group( group_id  INTEGER primary key,father_group_id  INTEGER,group_name  "
         "VARCHAR(64),reserve1  INTEGER,reserve2  VARCHAR(128)  );"},
        {"tab_sys_setting",
         {"ID INTEGER", "set_key VARCHAR(64)", "set_value VARCHAR(64)", "reserve1 INTEGER", "reserve2 VARCHAR(128)"},
         "create table  tab_sys_setting(ID  INTEGER primary key,set_key VARCHAR(64),set_value VARCHAR(64),reserve1 "
         "INTEGER,reserve2 VARCHAR(128));"},
        {"tab_alarm_log",
         {"ID INTEGER", "event_type INTEGER", "did VARCHAR(64)", "create_time VARCHAR(64)", "reserve1 INTEGER",
          "reserve2 VARCHAR(128)"},
         "create table  tab_alarm_log( ID  INTEGER primary key,event_type INTEGER,did VARCHAR(64),create_time "
         "VARCHAR(64),reserve1 INTEGER,reserve2 VARCHAR(128));"},
        {"tab_planrecord", planColumns, QString()},
    };
    const QString statements[] = {SQL_CREATE_TAB_DEVICE, SQL_CREATE_TAB_GROUP, SQL_CREATE_TAB_SYS_SETTING,
                                  SQL_CREATE_TAB_ALARM_LOG};
    // Advances only for entries that carry a statement text, so the statements array must list its
    // constants in the same order as those entries. Moving a table in one list without the other
    // compares the wrong pair.
    int i = 0;
    for (const auto &e : expected) {
        EXPECT_EQ(columns(e.table), e.columns) << qPrintable(e.table);
        if (!e.sql.isEmpty()) {
            EXPECT_EQ(statements[i++], e.sql) << qPrintable(e.table);
        }
        EXPECT_FALSE(tableSql(e.table).isEmpty());
    }
    EXPECT_TRUE(SQL_CREATE_TAB_PLANRECORD.startsWith("create table  tab_planrecord( ID  INTEGER primary key,name "
                                                     "VARCHAR(128),time_sun0 INTEGER,time_sun1 INTEGER,"));
    // Counts all tables, not just the expected ones. An AUTOINCREMENT key would fail here, since
    // SQLite then adds its own sqlite_sequence table and the count becomes 6.
    EXPECT_EQ(scalar("select count(*) from sqlite_master where type='table'"), 5);

    // Created in this order, each reported twice.
    QStringList created;
    // Other diagnostics may stand between the creation messages, so these are filtered out first
    // and then compared as a whole list, which checks order and repetition together. The alarm log
    // comes before the settings here, unlike in the table above.
    for (const QString &m : messages())
        if (m.contains("is create succeed"))
            created << m;
    EXPECT_EQ(
        created,
        (QStringList{
            "The table name:tab_device is create succeed", "The table name:tab_device is create succeed",
            "The table name:tab_group is create succeed", "The table name:tab_group is create succeed",
            "The table name:tab_alarm_log is create succeed", "The table name:tab_alarm_log is create succeed",
            "The table name:tab_sys_setting is create succeed", "The table name:tab_sys_setting is create succeed",
            "The table name:tab_planrecord is create succeed", "The table name:tab_planrecord is create succeed"}));
    // Follows from a successful start; the test with an impossible data directory expects the
    // opposite value.
    EXPECT_TRUE(store->planCheckEnabled);
}

// The seeded tree has two top groups with father 0 and one default group below each. Devices refer
// to these groups by number, so a changed number would leave devices of existing stores in the
// wrong group.
TEST_F(StoreTest, FreshStoreHoldsTheFixedGroupsAndTheDefaultPasswordSetting)
{
    auto store = openStore();
    Owned<TQ_GroupInfo> groups(store->getAllGroups());
    ASSERT_EQ(groups.list.size(), 4);
    const struct {
        int id, father;
        const char *name;
    } fixed[] = {// by number: stores made before hold these rows
                 {1, 0, "P2P Device"},
                 {2, 0, "IP Device"},
                 {3, 1, "Default P2P Group"},
                 {4, 2, "Default IP Group"}};
    // Goes by position, so this also requires getAllGroups() to return the rows in the order of
    // their identifiers.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(groups.list[i]->group_id, fixed[i].id);
        EXPECT_EQ(groups.list[i]->father_group_id, fixed[i].father);
        EXPECT_EQ(groups.list[i]->group_name, fixed[i].name);
    }
    EXPECT_EQ(store->GetAllSettingValues().value("sDefaultDevicePassword"), "907381");
    // A newly constructed record takes its password from a default shared by all records, which
    // has to agree with the setting in the store.
    EXPECT_EQ(TQ_DeviceInfo().pwd, "907381");
}

TEST_F(StoreTest, SecondStartCreatesNothing)
{
    // Creates the store and destroys it at once, so that the next openStore() meets a complete
    // database.
    openStore().reset();
    // Taken from the table instead of written as a number, so adding another seeded setting does
    // not break this test. What counts is that the second start adds no row.
    const int settingRows = scalar("select count(*) from tab_sys_setting");
    // Without this the creation messages of the first start would still be counted below.
    clearMessages();

    auto store = openStore();
    ASSERT_TRUE(store->isOpen());
    EXPECT_EQ(countMessages("is create"), 0);
    // False means that nothing was created. For a table that already exists this is the normal
    // answer and not an error.
    EXPECT_FALSE(store->createTableIfMissing(TAB_DEVICE, SQL_CREATE_TAB_DEVICE));
    EXPECT_FALSE(store->createTableIfMissing(TAB_GROUP, SQL_CREATE_TAB_GROUP));
    EXPECT_FALSE(store->createTableIfMissing(TAB_ALARM_LOG, SQL_CREATE_TAB_ALARM_LOG));
    EXPECT_FALSE(store->createTableIfMissing(TAB_SYS_SETTING, SQL_CREATE_TAB_SYS_SETTING));
    EXPECT_FALSE(store->createTableIfMissing(TAB_PLANRECORD, SQL_CREATE_TAB_PLANRECORD));
    // The statement itself would work; it is the empty table name that has to be turned down.
    EXPECT_FALSE(store->createTableIfMissing(QString(), "create table x(a)"));
    EXPECT_EQ(scalar("select count(*) from tab_group"), 4);
    EXPECT_EQ(scalar("select count(*) from tab_sys_setting"), settingRows);
}

TEST_F(StoreTest, ExistingTableWithOtherColumnsStaysUnchanged)
{
    // No store has run yet, and SQLite creates a missing file but not a missing directory.
    QDir().mkpath(dataDir());
    exec("create table tab_group(a INTEGER, b TEXT)");
    auto store = openStore();
    EXPECT_EQ(columns("tab_group"), (QStringList{"a INTEGER", "b TEXT"}));
    // The seeded groups belong to the creation of the table. A table that was already there,
    // whatever its columns, gets neither new columns nor the four rows.
    EXPECT_EQ(scalar("select count(*) from tab_group"), 0);
    // A foreign table must not stop the start halfway: the missing tables are still created, here
    // the device table with its full 23 columns.
    EXPECT_EQ(columns("tab_device").size(), 23);
}

TEST_F(StoreTest, DropTable)
{
    auto store = openStore();
    EXPECT_TRUE(store->dropTable(TAB_ALARM_LOG));
    // The table is gone after the first call, so the second has nothing to drop and reports
    // failure. The message count below stays at 1, which shows that a failed drop does not claim
    // success.
    EXPECT_FALSE(store->dropTable(TAB_ALARM_LOG));
    EXPECT_FALSE(store->dropTable(QString()));
    EXPECT_EQ(countMessages("The table name:tab_alarm_log is delete succeed"), 1);
    // Returns true only if the table was really missing, which confirms the drop independently of
    // its own return value.
    EXPECT_TRUE(store->createTableIfMissing(TAB_ALARM_LOG, SQL_CREATE_TAB_ALARM_LOG));
}

TEST_F(StoreTest, DataDirectoryFromEnvironmentOrBesideTheProgram)
{
    // The variable takes precedence over the directory beside the program, and the store built
    // without an argument has to follow it.
    qputenv("VELDANOR_DATA_DIR", dataDir().toUtf8());
    EXPECT_EQ(TQ_DBManager::defaultDataDir(), dataDir());
    {
        TQ_DBManager store;
        EXPECT_TRUE(store.isOpen());
        EXPECT_EQ(store.databasePath(), QFileInfo(dbPath()).absoluteFilePath());
    }
    // Removed again so that the fallback is reached below and tests run later in this process do
    // not inherit the directory.
    qunsetenv("VELDANOR_DATA_DIR");
    // QCoreApplication keeps a reference to argc and the argv pointer, so both must outlive it;
    // being declared first, they are destroyed after it. The object is needed because
    // applicationDirPath() works only while an application exists.
    int argc = 1;
    char name[] = "store_dbmanager_tests";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // Both sides are normalised, so a different but equivalent spelling of the path does not count
    // as a difference.
    EXPECT_EQ(QDir::cleanPath(TQ_DBManager::defaultDataDir()),
              QDir::cleanPath(QCoreApplication::applicationDirPath() + "/Data"));
}

TEST_F(StoreTest, DataDirectoryThatCannotBeMadeOpensNothing)
{
    // A plain file stands where a parent directory would be needed, so creating "file/Data" fails.
    // Unlike a permission trick, this fails whatever rights the test process has.
    QFile blocker(QFileInfo(dataDir()).absolutePath() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TQ_DBManager store(blocker.fileName() + "/Data");
    EXPECT_FALSE(store.isOpen());
    EXPECT_TRUE(store.databasePath().isEmpty());
    EXPECT_TRUE(store.lastError().contains("data directory"));
    EXPECT_FALSE(store.planCheckEnabled);
    // Writers and readers must cope with a store that never opened: the writer reports false and
    // the reader gives an empty list.
    EXPECT_FALSE(store.UpdateSysSettingValue("bAutoPlay", "1"));
    Owned<TQ_GroupInfo> groups(store.getAllGroups());
    EXPECT_TRUE(groups.list.isEmpty());
}

// A closed connection is an ordinary state between calls. Some operations close after their
// statement, so the next one must open the database for itself and not rely on isOpen().
TEST_F(StoreTest, ClosingOperationIsFollowedByAReopen)
{
    auto store = openStore();
    TQ_PlanRecordInfo plan;
    plan.name = "Week";
    ASSERT_TRUE(store->insertPlanRecord(&plan)); // closes after its statement
    EXPECT_FALSE(store->isOpen());
    EXPECT_TRUE(store->UpdateSysSettingValue("bAutoPlay", "1"));
    EXPECT_TRUE(store->isOpen());
}

// ---------------------------------------------------------------- settings

TEST_F(StoreTest, SettingsPersistThroughCloseAndReopen)
{
    {
        auto store = openStore();
        EXPECT_TRUE(store->UpdateSysSettingValue("bAutoPlay", "1"));     // no row yet: inserted
        EXPECT_TRUE(store->UpdateSysSettingValue("nLanguageType", "0")); // "0" is a value
        EXPECT_TRUE(store->UpdateSysSettingValue("sLoginName", "O'Brien"));
        EXPECT_TRUE(store->UpdateSysSettingValue("PlanRecord_RecordDir", "/rec/100% Floor %3"));
        EXPECT_TRUE(store->UpdateSysSettingValue("bAutoPlay", "0")); // row exists: updated
        // An empty value or an empty key is refused, which differs from the accepted "0" above.
        // The second store below checks that the refused key left no row.
        EXPECT_FALSE(store->UpdateSysSettingValue("bNeedLogin", ""));
        EXPECT_FALSE(store->UpdateSysSettingValue("", "1"));
        // Served from the cache, which the successful writes above have kept in step with the
        // table.
        EXPECT_EQ(store->getSettingValue("bAutoPlay"), "0");
    }
    // Two writes of one key must leave one row. A second insert would also read back as "0",
    // because the last row wins, so only the count reveals it.
    EXPECT_EQ(scalar("select count(*) from tab_sys_setting where set_key='bAutoPlay'"), 1);

    auto store = openStore();
    EXPECT_EQ(store->getSettingValue("bAutoPlay"), ""); // the cache starts empty
    // Reads the table and fills the cache as it goes. That is why getSettingValue() finds the
    // login name at the end, although it returned nothing for another stored key just before.
    const QMap<QString, QString> all = store->GetAllSettingValues();
    EXPECT_EQ(all.value("bAutoPlay"), "0");
    EXPECT_EQ(all.value("nLanguageType"), "0");
    EXPECT_EQ(all.value("sLoginName"), "O'Brien");
    EXPECT_EQ(all.value("PlanRecord_RecordDir"), "/rec/100% Floor %3");
    EXPECT_FALSE(all.contains("bNeedLogin"));
    EXPECT_EQ(store->getSettingValue("sLoginName"), "O'Brien");
}

TEST_F(StoreTest, SettingsCacheRules)
{
    auto store = openStore();
    // Looking up an unknown key must not add it. An accidental insertion into the map would make
    // the key appear in the full list on the next line.
    EXPECT_EQ(store->getSettingValue("nAutoConnectTime"), "");
    EXPECT_FALSE(store->GetAllSettingValues().contains("nAutoConnectTime"));

    ASSERT_TRUE(store->UpdateSysSettingValue("bAutoRunning", "1"));
    EXPECT_EQ(store->getSettingValue("BAutoRunning"), ""); // keys are case-sensitive

    // Two rows of one key: the row read last wins.
    exec("insert into tab_sys_setting(set_key, set_value) values ('dup', 'first'), ('dup', 'second')");
    EXPECT_EQ(store->GetAllSettingValues().value("dup"), "second");

    // The cache follows direct inserts and deletes as well: the new key is readable without a
    // reload and is missing from the full list once deleted.
    EXPECT_TRUE(store->insertSysSetting("extra", "x"));
    EXPECT_EQ(store->getSettingValue("extra"), "x");
    EXPECT_TRUE(store->deleteSysSetting("extra"));
    EXPECT_FALSE(store->GetAllSettingValues().contains("extra"));
}

TEST_F(StoreTest, DefaultDevicePasswordIsASetting)
{
    {
        auto store = openStore();
        // Writing this one setting also changes the default that new device records take, without
        // a restart.
        ASSERT_TRUE(store->UpdateSysSettingValue(SETTING_DEFAULT_DEVICE_PASSWORD, "112233"));
        EXPECT_EQ(TQ_DeviceInfo().pwd, "112233");
    }
    // The default is held outside the store and survives it, so the changed value would still be
    // in place here. Setting it back proves that the next start loads the password from the table.
    TQ_DeviceInfo::setDefaultPassword("907381");
    auto store = openStore(); // read again at start
    EXPECT_EQ(TQ_DeviceInfo().pwd, "112233");
}

// Covers the calls that handle passwords, both as a setting and as a device column. The values are
// chosen to be unmistakable in a message.
TEST_F(StoreTest, SecretsNeverReachTheDiagnosticStream)
{
    auto store = openStore();
    ASSERT_TRUE(store->UpdateSysSettingValue("sLoginPassword", "Sup3rSecret"));
    ASSERT_TRUE(store->UpdateSysSettingValue(SETTING_DEFAULT_DEVICE_PASSWORD, "D3faultPw"));
    store->GetAllSettingValues();
    TQ_DeviceInfo d = sampleDevice("cam", "DID-1");
    d.pwd = "Dev1cePw";
    ASSERT_TRUE(store->insertDevice(&d));
    ASSERT_TRUE(store->UpdateDevice(&d));
    // The new password begins with the old one, so the search for "Dev1cePw" below finds either of
    // them.
    ASSERT_TRUE(store->updateDeviceNameAndPassword(d.did, "cam", "Dev1cePw2"));

    // These two counts keep the test from passing on silence: the calls must have been logged,
    // with the masked form in place of the password.
    EXPECT_GT(countMessages("TQ_DBManager::UpdateDevice()"), 0);
    EXPECT_GT(countMessages("***"), 2);
    for (const QString &m : messages()) {
        for (const char *secret : {"Sup3rSecret", "D3faultPw", "Dev1cePw"})
            EXPECT_FALSE(m.contains(secret)) << qPrintable(m);
    }
}

// ---------------------------------------------------------------- groups and devices

TEST_F(StoreTest, GroupsRoundTripAndLearnTheirRowIdentifiers)
{
    QList<int> ids;
    {
        auto store = openStore();
        TQ_GroupInfo a(0, GROUP_ID_P2P_DEVICE, "Office"), b(0, GROUP_ID_IP_DEVICE, "Yard"),
            c(0, GROUP_ID_P2P_DEVICE, "Hall");
        ASSERT_TRUE(store->insertGroup(&a));
        ASSERT_TRUE(store->insertGroup(&b));
        // The four seeded groups hold 1 to 4, so the first two inserts get 5 and 6. The identifier
        // is written into the caller's record.
        EXPECT_EQ(a.group_id, 5);
        EXPECT_EQ(b.group_id, 6);
        ASSERT_TRUE(store->deleteGroup(&a));
        // The table now holds 5 rows; a counted guess would reuse an identifier.
        ASSERT_TRUE(store->insertGroup(&c));
        // With the four seeded rows and "Yard" there are 5 rows, and count + 1 would give 6, which
        // "Yard" already has. SQLite takes the highest identifier plus one, 6 + 1 = 7, and the
        // record has to learn that number.
        EXPECT_EQ(c.group_id, 7);
        ids << b.group_id << c.group_id;

        c.group_name = "Hall 2";
        c.father_group_id = GROUP_ID_IP_DEVICE;
        EXPECT_TRUE(store->updateGroup(&c));
        TQ_GroupInfo ghost(4711, 0, "ghost");
        EXPECT_TRUE(store->updateGroup(&ghost)); // no row: still no failure
        EXPECT_FALSE(store->deleteGroup(nullptr));
        EXPECT_FALSE(store->insertGroup(nullptr));
        EXPECT_TRUE(store->IsExistGroup(&c));
        EXPECT_FALSE(store->IsExistGroup(&ghost));
    }
    auto store = openStore();
    Owned<TQ_GroupInfo> groups(store->getAllGroups());
    // Four seeded groups plus "Yard" and the renamed "Hall 2"; "Office" stays deleted and the
    // ghost update created nothing.
    ASSERT_EQ(groups.list.size(), 6);
    EXPECT_EQ(groups.list[4]->group_id, ids[0]);
    EXPECT_EQ(groups.list[4]->group_name, "Yard");
    EXPECT_EQ(groups.list[5]->group_id, ids[1]);
    EXPECT_EQ(groups.list[5]->group_name, "Hall 2");
    EXPECT_EQ(groups.list[5]->father_group_id, GROUP_ID_IP_DEVICE);
}

// The names test three separate hazards: quotes and semicolons that would end a text literal, "%1"
// style markers that QString::arg() would replace, and characters outside ASCII that need the
// right encoding. Each name is used as a group name, inside a device's did and password, and as
// both key and value of a setting.
TEST_F(StoreTest, NamesThatLookLikeSqlStoreExactlyAndDeleteAlone)
{
    {
        auto store = openStore();
        for (const QString &name : kTrickyNames) {
            TQ_GroupInfo g(0, GROUP_ID_P2P_DEVICE, name);
            ASSERT_TRUE(store->insertGroup(&g)) << qPrintable(name);
            TQ_DeviceInfo d = sampleDevice(name, "DID " + name);
            ASSERT_TRUE(store->insertDevice(&d)) << qPrintable(name);
            ASSERT_TRUE(store->UpdateSysSettingValue("s" + name, name));
        }
    }
    auto store = openStore();
    Owned<TQ_GroupInfo> groups(store->getAllGroups());
    // Skips the four seeded groups. The rest must match in content and in order of insertion.
    EXPECT_EQ(groupNames(groups.list).mid(4), kTrickyNames);
    Owned<TQ_DeviceInfo> devices(store->getAllDevices());
    ASSERT_EQ(devices.list.size(), kTrickyNames.size());
    const QMap<QString, QString> settings = store->GetAllSettingValues();
    for (int i = 0; i < kTrickyNames.size(); ++i) {
        EXPECT_EQ(devices.list[i]->name, kTrickyNames[i]);
        EXPECT_EQ(devices.list[i]->did, "DID " + kTrickyNames[i]);
        EXPECT_EQ(devices.list[i]->pwd, "pw-" + kTrickyNames[i]);
        EXPECT_EQ(settings.value("s" + kTrickyNames[i]), kTrickyNames[i]);
    }

    // Deleting the one that looks like "always true" leaves every other.
    const int victim = kTrickyNames.indexOf("x' OR '1'='1");
    // The group list starts with the four seeded rows and the device list does not, so the victim
    // at index 1 is groups.list[5] but devices.list[1].
    EXPECT_TRUE(store->deleteGroup(groups.list[4 + victim]));
    EXPECT_TRUE(store->deleteDevice(devices.list[victim]));
    EXPECT_TRUE(store->deleteSysSetting("s" + kTrickyNames[victim]));
    QStringList rest = kTrickyNames;
    rest.removeAt(victim);
    Owned<TQ_GroupInfo> after(store->getAllGroups());
    EXPECT_EQ(groupNames(after.list).mid(4), rest);
    Owned<TQ_DeviceInfo> devicesAfter(store->getAllDevices());
    EXPECT_EQ(devicesAfter.list.size(), rest.size());
    // Compared with the earlier size, because the map also holds settings the store made itself.
    // Exactly one key may disappear.
    EXPECT_EQ(store->GetAllSettingValues().size(), settings.size() - 1);
}

TEST_F(StoreTest, DevicesRoundTripEveryStoredField)
{
    TQ_DeviceInfo p2p = sampleDevice("Gate", "ABCD-000001-EFGH", 80, 1, GROUP_ID_DEFAULT_P2P);
    TQ_DeviceInfo ip = sampleDevice("Lobby", "192.168.1.10", 8080, 0, GROUP_ID_DEFAULT_IP);
    // Set to values that differ from the row's zeros, to show that insertDevice() does not write
    // the reserve fields from the record.
    ip.reserve1 = 2;
    ip.reserve2 = 3;
    {
        auto store = openStore();
        ASSERT_TRUE(store->insertDevice(&p2p));
        ASSERT_TRUE(store->insertDevice(&ip));
        EXPECT_GT(p2p.ID, 0);
        // The identifiers must be the real ones of consecutive rows, since later updates find the
        // row through them.
        EXPECT_EQ(ip.ID, p2p.ID + 1);
        EXPECT_FALSE(store->insertDevice(nullptr));
    }
    EXPECT_EQ(scalar("select count(*) from tab_device where reserve1 = 0 and reserve2 = 0 and reserve3 = '' and "
                     "reserve4 = ''"),
              2);
    auto store = openStore();
    Owned<TQ_DeviceInfo> group3(store->getDevicesByGroup(GROUP_ID_DEFAULT_P2P));
    ASSERT_EQ(group3.list.size(), 1);
    expectSameStoredFields(*group3.list[0], p2p);
    Owned<TQ_DeviceInfo> group4(store->getDevicesByGroup(GROUP_ID_DEFAULT_IP));
    ASSERT_EQ(group4.list.size(), 1);
    expectSameStoredFields(*group4.list[0], ip);

    std::unique_ptr<TQ_DeviceInfo> byDid(store->getDeviceByDid("192.168.1.10"));
    ASSERT_TRUE(byDid);
    expectSameStoredFields(*byDid, ip);
    // An unknown did yields a freshly constructed record with ID 0 and port 80, while an empty did
    // yields a null pointer. A caller has to check for both, and the record must be deleted even
    // when nothing was found.
    std::unique_ptr<TQ_DeviceInfo> none(store->getDeviceByDid("nobody"));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->ID, 0);
    EXPECT_EQ(none->port, 80);
    EXPECT_EQ(store->getDeviceByDid(QString()), nullptr);
    EXPECT_TRUE(store->IsExistDevice(&ip));
    // For a device that is not peer-to-peer, the port belongs to its identity: the same address
    // with port 81 instead of 8080 is another device.
    TQ_DeviceInfo otherPort = ip;
    otherPort.port = 81;
    EXPECT_FALSE(store->IsExistDevice(&otherPort));
}

TEST_F(StoreTest, UpdateDeviceKeysOnTheRowSoAnEditedDidIsWrittenBack)
{
    auto store = openStore();
    TQ_DeviceInfo d = sampleDevice("Gate", "OLD-DID");
    TQ_DeviceInfo other = sampleDevice("Other", "OTHER-DID");
    ASSERT_TRUE(store->insertDevice(&d));
    ASSERT_TRUE(store->insertDevice(&other));

    // The did in the record no longer matches the one in the table, so the row can be found only
    // by its ID. A search by the new did would match nothing and lose the edit without an error.
    d.did = "NEW-DID";
    d.name = "Gate 2";
    d.video_reso = 4;
    ASSERT_TRUE(store->UpdateDevice(&d));
    Owned<TQ_DeviceInfo> all(store->getAllDevices());
    ASSERT_EQ(all.list.size(), 2);
    expectSameStoredFields(*all.list[0], d);
    expectSameStoredFields(*all.list[1], other);

    // A record that does not know its row is found by did: no match changes nothing.
    TQ_DeviceInfo stranger = sampleDevice("Stranger", "NO-SUCH-DID");
    // The record was never inserted, so its ID is 0. Matching no row counts as success, and the
    // update must not turn into an insert.
    EXPECT_TRUE(store->UpdateDevice(&stranger));
    EXPECT_EQ(scalar("select count(*) from tab_device where name = 'Stranger'"), 0);
    EXPECT_FALSE(store->UpdateDevice(nullptr));
}

TEST_F(StoreTest, UpdateDeviceWritesEditedKeysAgainAndAgain)
{
    auto store = openStore();
    // Not peer-to-peer, so address and port both identify the device and the edits below change
    // each of them.
    TQ_DeviceInfo cam = sampleDevice("Yard", "10.0.0.5", 80, 0);
    TQ_DeviceInfo other = sampleDevice("Other", "10.0.0.6", 80, 0);
    ASSERT_TRUE(store->insertDevice(&cam));
    ASSERT_TRUE(store->insertDevice(&other));
    // Each edit starts from what the previous one wrote, as the registry's record does.
    const struct {
        const char *did;
        int port;
        const char *name;
    } edits[] = {{"10.0.0.7", 80, "Yard"}, {"10.0.0.7", 8080, "Yard"}, {"10.0.0.8", 81, "Back yard"}};
    for (const auto &e : edits) {
        cam.did = e.did;
        cam.port = e.port;
        cam.name = e.name;
        ASSERT_TRUE(store->UpdateDevice(&cam)) << e.did << ":" << e.port;
        Owned<TQ_DeviceInfo> all(store->getAllDevices());
        ASSERT_EQ(all.list.size(), 2);
        expectSameStoredFields(*all.list[0], cam);
        // The neighbouring row is checked after each edit, so an update that hits too many rows is
        // caught at the step that caused it.
        expectSameStoredFields(*all.list[1], other);
    }
    // So does a record read back from the store.
    Owned<TQ_DeviceInfo> loaded(store->getAllDevices());
    // The record comes from a query and not from insertDevice(), so reading must leave it just as
    // ready for a changed did.
    loaded.list[0]->did = "10.0.0.9";
    ASSERT_TRUE(store->UpdateDevice(loaded.list[0]));
    EXPECT_EQ(scalar("select count(*) from tab_device where did = '10.0.0.9' and name = 'Back yard'"), 1);
}

// SQLite gives a new row the highest deleted id again: a record kept from
// the deleted device must not land on the new one.
TEST_F(StoreTest, UpdateDeviceRefusesAStaleRecordWhoseRowNowHoldsAnotherDevice)
{
    // In each case the identity differs in one respect: the did of a peer-to-peer device, the
    // address, or just the port at the same address. The last one shows that comparing the did
    // alone is not enough when isp2p is 0.
    const struct {
        const char *kind;
        int isp2p;
        const char *goneDid;
        int gonePort;
        const char *newDid;
        int newPort;
    } cases[] = {{"peer-to-peer", 1, "GONE-DID-01", 80, "NEW-DID-002", 80},
                 {"other address", 0, "10.0.0.1", 80, "10.0.0.2", 80},
                 {"same address, other port", 0, "10.0.0.1", 80, "10.0.0.1", 81}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        auto store = openStore();
        // The rounds share one database file. Emptying the table lets the numbering begin again,
        // so "Keep" gets 1, "Gone" gets 2, and after the delete "Fresh" gets 2 once more.
        exec("delete from tab_device");
        TQ_DeviceInfo keep = sampleDevice("Keep", "KEEP-DID-01");
        TQ_DeviceInfo gone = sampleDevice("Gone", c.goneDid, c.gonePort, c.isp2p);
        ASSERT_TRUE(store->insertDevice(&keep));
        ASSERT_TRUE(store->insertDevice(&gone));
        const TQ_DeviceInfo kept = gone; // a removed camera still holds this
        ASSERT_TRUE(store->deleteDevice(&gone));
        TQ_DeviceInfo fresh = sampleDevice("Fresh", c.newDid, c.newPort, c.isp2p);
        fresh.pwd = "fresh-pw";
        ASSERT_TRUE(store->insertDevice(&fresh));
        // The precondition of the whole test: the identifier must really have been reused.
        // Otherwise the stale record would point at no row and the refusal below would prove
        // nothing.
        ASSERT_EQ(fresh.ID, kept.ID);

        TQ_DeviceInfo stale = kept;
        // Only the login is edited; did, port and ID are those of the removed device. Going by ID
        // alone, the update would overwrite the new device's user and password.
        stale.user = "changed";
        stale.pwd = "changed-pw";
        clearMessages();
        EXPECT_FALSE(store->UpdateDevice(&stale));
        // A refusal must be visible in the diagnostics, so that it can be told apart from a
        // database error.
        EXPECT_GT(countMessages("refused"), 0);
        Owned<TQ_DeviceInfo> all(store->getAllDevices());
        ASSERT_EQ(all.list.size(), 2);
        expectSameStoredFields(*all.list[0], keep);
        expectSameStoredFields(*all.list[1], fresh);
        // The new device's own record still writes.
        fresh.name = "Fresh 2";
        // The refusal must depend on the record and not block the row: the rightful owner of the
        // same ID can still write.
        EXPECT_TRUE(store->UpdateDevice(&fresh));
        EXPECT_EQ(scalar("select count(*) from tab_device where name = 'Fresh 2'"), 1);
    }
}

TEST_F(StoreTest, DeleteDeviceByKind)
{
    auto store = openStore();
    // Both pairs share one did and differ in the port, 80 and 81. Deleting p1 takes p2 along,
    // because a peer-to-peer device is identified by its did alone, whereas deleting a1 leaves a2.
    TQ_DeviceInfo p1 = sampleDevice("p1", "P2P-1", 80, 1), p2 = sampleDevice("p2", "P2P-1", 81, 1);
    TQ_DeviceInfo a1 = sampleDevice("a1", "10.0.0.1", 80, 0), a2 = sampleDevice("a2", "10.0.0.1", 81, 0);
    for (TQ_DeviceInfo *d : {&p1, &p2, &a1, &a2})
        ASSERT_TRUE(store->insertDevice(d));
    EXPECT_TRUE(store->deleteDevice(&p1)); // every row of the did
    EXPECT_TRUE(store->deleteDevice(&a1)); // only did and port
    Owned<TQ_DeviceInfo> left(store->getAllDevices());
    ASSERT_EQ(left.list.size(), 1);
    EXPECT_EQ(left.list[0]->name, "a2");
    // An empty did is refused by each of these forms and deletes nothing.
    EXPECT_FALSE(store->deleteDeviceByDid(QString()));
    EXPECT_FALSE(store->deleteDeviceByDidAndPort(QString(), 80));
    EXPECT_FALSE(store->deleteDevice(nullptr));
}

TEST_F(StoreTest, SingleColumnDeviceUpdates)
{
    auto store = openStore();
    TQ_DeviceInfo d = sampleDevice("cam", "DID-9");
    ASSERT_TRUE(store->insertDevice(&d));
    // The single-column updates take the new value first and the did last. Both are often strings,
    // so swapped arguments would compile and, matching no row, change nothing.
    EXPECT_TRUE(store->updateDeviceName("O'Brien", "DID-9"));
    EXPECT_TRUE(store->updateDeviceUser("root", "DID-9"));
    EXPECT_TRUE(store->updateDevicePassword("p'w", "DID-9"));
    EXPECT_TRUE(store->updateDeviceGroupId(GROUP_ID_DEFAULT_IP, "DID-9"));
    EXPECT_TRUE(store->updateDeviceType(0, "DID-9"));
    EXPECT_TRUE(store->updateDeviceChannelCount(16, "DID-9"));
    EXPECT_FALSE(store->updateDeviceName("x", QString()));
    std::unique_ptr<TQ_DeviceInfo> got(store->getDeviceByDid("DID-9"));
    EXPECT_EQ(got->name, "O'Brien");
    EXPECT_EQ(got->user, "root");
    EXPECT_EQ(got->pwd, "p'w");
    EXPECT_EQ(got->dev_group_id, GROUP_ID_DEFAULT_IP);
    EXPECT_EQ(got->dev_type, 0);
    EXPECT_EQ(got->dev_max_chan_num, 16);
    // Here the did comes first, unlike in the single-column calls above.
    EXPECT_TRUE(store->updateDeviceNameAndPassword("DID-9", "Kamera 東京", "neu"));
    got.reset(store->getDeviceByDid("DID-9"));
    EXPECT_EQ(got->name, "Kamera 東京");
    EXPECT_EQ(got->pwd, "neu");
}

TEST_F(StoreTest, NullColumnsReadAsZeroOrEmpty)
{
    auto store = openStore();
    // Written with plain SQL, because the columns left out or given as NULL stay NULL, which the
    // sample records never produce.
    exec("insert into tab_device(name, did, port) values (NULL, 'RAW', NULL)");
    exec("insert into tab_group(group_id, father_group_id, group_name) values (50, NULL, NULL)");
    std::unique_ptr<TQ_DeviceInfo> d(store->getDeviceByDid("RAW"));
    // A NULL port reads as 0 and not as the 80 of a newly constructed record, so the reader must
    // overwrite the constructed value even when the column is NULL.
    EXPECT_EQ(d->port, 0);
    EXPECT_TRUE(d->name.isEmpty());
    Owned<TQ_GroupInfo> groups(store->getAllGroups());
    // Identifier 50 is the highest, so the raw row comes last in the list.
    EXPECT_EQ(groups.list.last()->group_id, 50);
    EXPECT_EQ(groups.list.last()->father_group_id, 0);
    EXPECT_TRUE(groups.list.last()->group_name.isEmpty());
}

// ---------------------------------------------------------------- plan records

TEST_F(StoreTest, PlanRecordWithSaturdayQuarter95RoundTrips)
{
    TQ_PlanRecordInfo plan;
    plan.name = "Nights 100%";
    plan.create_time = "2026-12-13_10:00:00";
    // The last quarter hour of Saturday is 95 = 2 * 32 + 31, that is word 2, bit 31. This is the
    // sign bit of a 32-bit integer and so the value most easily lost between the unsigned mask and
    // the INTEGER column.
    plan.setBit(6, 95, true);
    plan.setBit(0, 0, true);
    plan.file_len = 30;
    {
        auto store = openStore();
        ASSERT_TRUE(store->insertPlanRecord(&plan));
        EXPECT_EQ(plan.ID, 0); // the caller's record keeps its ID
        TQ_PlanRecordInfo *cached = store->findPlanRecordByName("Nights 100%");
        ASSERT_NE(cached, nullptr);
        // The store caches a copy of its own, so the caller's record may live on the stack. Only
        // the copy carries the new ID, and the lookups by name and by ID must return the same
        // object.
        EXPECT_NE(cached, &plan);
        EXPECT_EQ(cached->ID, 1);
        EXPECT_EQ(store->findPlanRecordById(1), cached);
        EXPECT_TRUE(store->isPlanRecordNameExist("Nights 100%"));
        EXPECT_FALSE(store->isPlanRecordNameExist("nights 100%"));
        // The pointer itself is already in the cache; inserting it again would give one plan two
        // rows, so the call is refused and the list stays at one.
        EXPECT_FALSE(store->insertPlanRecord(cached)); // already cached
        EXPECT_EQ(store->getPlanRecords(false).size(), 1);
    }
    // The mask 0x80000000 is stored as the signed value -2147483648. It is written as a
    // subtraction because 2147483648 does not fit an int and so cannot simply be negated as one.
    EXPECT_EQ(scalar("select time_sat2 from tab_planrecord"), -2147483647 - 1);

    auto store = openStore(); // loads the cache at start
    TQ_PlanRecordInfo *loaded = store->findPlanRecordByName("Nights 100%");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->weekMask[6][2], 0x80000000u);
    EXPECT_EQ(loaded->getBit(6, 95), 1);
    EXPECT_EQ(loaded->getBit(0, 0), 1);
    // The neighbouring bit stays clear, which rules out a reload that sets more of the word than
    // was stored.
    EXPECT_EQ(loaded->getBit(6, 94), 0);
    EXPECT_EQ(loaded->create_time, "2026-12-13_10:00:00");
    EXPECT_EQ(loaded->file_len, 30);
    EXPECT_EQ(loaded->ID, 1);
}

TEST_F(StoreTest, PlanRecordUpdateAndDelete)
{
    auto store = openStore();
    TQ_PlanRecordInfo a, b;
    a.name = "A";
    b.name = "B";
    ASSERT_TRUE(store->insertPlanRecord(&a));
    ASSERT_TRUE(store->insertPlanRecord(&b));
    TQ_PlanRecordInfo *cachedA = store->findPlanRecordByName("A");
    // Day 3 is Wednesday, and quarter 40 = 1 * 32 + 8 falls into word 1, bit 8. The column
    // time_wed1 must therefore hold 2 to the power of 8, which is 256.
    cachedA->setBit(3, 40, true);
    // Renaming the cached record in place means that the update cannot find its row by name and
    // has to use the ID. The doubled quote in the query below is SQL's way to write one quote.
    cachedA->name = "A'1";
    ASSERT_TRUE(store->updatePlanRecord(cachedA));
    EXPECT_EQ(scalar("select count(*) from tab_planrecord where name = 'A''1' and time_wed1 = 256"), 1);
    EXPECT_EQ(scalar("select count(*) from tab_planrecord where name = 'B' and time_wed1 = 0"), 1);

    // Deleting removes every row of the name.
    exec("insert into tab_planrecord(name) values ('B')");
    TQ_PlanRecordInfo *cachedB = store->findPlanRecordByName("B");
    // Removes the plan from the cache as well as the table, so cachedB is not used after this
    // call.
    ASSERT_TRUE(store->deletePlanRecord(cachedB));
    EXPECT_EQ(scalar("select count(*) from tab_planrecord where name = 'B'"), 0);
    EXPECT_EQ(store->getPlanRecords(false).size(), 1);
    EXPECT_FALSE(store->deletePlanRecord(nullptr));
    EXPECT_TRUE(store->deletePlanRecordsByName("A'1"));
    EXPECT_TRUE(store->getPlanRecords(false).isEmpty());
    EXPECT_EQ(scalar("select count(*) from tab_planrecord"), 0);
}

// ---------------------------------------------------------------- alarm log

TEST_F(StoreTest, AlarmLogRoundTripAndQueries)
{
    {
        auto store = openStore();
        const TQ_AlarmLogInfo rows[] = {{1, "D1", "2016-05-01 08:00:00"},
                                        {2, "D1", "2016-05-01 21:30:00"},
                                        {1, "D2", "2016-05-02 00:10:00"},
                                        {1, "O'Brien", "2016-05-03 12:00:00"}};
        for (const auto &r : rows)
            ASSERT_TRUE(store->insertAlarmLog(&r));
        EXPECT_FALSE(store->insertAlarmLog(nullptr));
    }
    EXPECT_EQ(scalar("select count(*) from tab_alarm_log where reserve1 = 0 and reserve2 = ''"), 4);
    auto store = openStore();
    // Copies the times out and then frees the records, so each query can be checked in one
    // expression without a leak. The list must not be used again after the call.
    auto times = [](const QList<TQ_AlarmLogInfo *> &l) {
        QStringList t;
        for (const TQ_AlarmLogInfo *a : l)
            t << a->create_time;
        qDeleteAll(l);
        return t;
    };
    EXPECT_EQ(times(store->getAlarmLogsOnDate("2016-05-01")),
              (QStringList{"2016-05-01 08:00:00", "2016-05-01 21:30:00"}));
    EXPECT_TRUE(times(store->getAlarmLogsOnDate("2016-05-0_")).isEmpty()); // no wildcard
    EXPECT_EQ(times(store->getAlarmLogsByTypeOnDate("2016-05-01", 2)), (QStringList{"2016-05-01 21:30:00"}));
    // Both ends are exclusive: the rows at exactly 08:00:00 and 00:10:00 equal the limits and drop
    // out, leaving 21:30:00.
    EXPECT_EQ(times(store->getAlarmLogsBetween("2016-05-01 08:00:00", "2016-05-02 00:10:00")),
              (QStringList{"2016-05-01 21:30:00"}));
    // The start is inclusive here, unlike in the query above: the row at exactly the given time is
    // returned.
    EXPECT_EQ(times(store->getAlarmLogsByDidSince("D1", "2016-05-01 21:30:00")), (QStringList{"2016-05-01 21:30:00"}));
    // The times are compared as text, so bare dates work as limits: "2016-05-01 08:00:00" sorts
    // after its own beginning "2016-05-01" and before "2016-05-02". Both rows of D1 fall in
    // between.
    EXPECT_EQ(times(store->getAlarmLogsByDidBetween("D1", "2016-05-01", "2016-05-02")).size(), 2);
    EXPECT_EQ(times(store->getAlarmLogsByDidAndType("D1", 1)), (QStringList{"2016-05-01 08:00:00"}));
    EXPECT_EQ(times(store->getAlarmLogsByType(1)).size(), 3);
    EXPECT_EQ(times(store->getAlarmLogsByDid("O'Brien")), (QStringList{"2016-05-03 12:00:00"}));

    QList<TQ_AlarmLogInfo *> all = store->getAllAlarmLogs();
    ASSERT_EQ(all.size(), 4);
    // Copied by value before the list is freed. The copy keeps the ID, which the update and the
    // later delete need to find the row.
    TQ_AlarmLogInfo changed = *all[0];
    qDeleteAll(all);
    changed.event_type = 9;
    changed.did = "D9";
    ASSERT_TRUE(store->updateAlarmLog(&changed));
    EXPECT_EQ(scalar("select count(*) from tab_alarm_log where event_type = 9 and did = 'D9'"), 1);
    // D1 had two rows. One now belongs to D9, so exactly one left shows that the update touched a
    // single row.
    EXPECT_EQ(scalar("select count(*) from tab_alarm_log where did = 'D1'"), 1);

    EXPECT_TRUE(store->deleteAlarmLogsByDid("D1"));
    EXPECT_FALSE(store->deleteAlarmLogsByDid(QString()));
    EXPECT_TRUE(store->deleteAlarmLogById(changed.ID));
    // Of four rows, the remaining D1 row and the changed one are gone, which leaves those of D2
    // and O'Brien.
    EXPECT_EQ(times(store->getAllAlarmLogs()).size(), 2);

    // Plain SQL again, to get a NULL did and time into the table; the reader must turn the NULL
    // did into an empty text.
    exec("insert into tab_alarm_log(event_type, did, create_time) values (5, NULL, NULL)");
    QList<TQ_AlarmLogInfo *> withNull = store->getAlarmLogsByType(5);
    ASSERT_EQ(withNull.size(), 1);
    EXPECT_TRUE(withNull[0]->did.isEmpty());
    qDeleteAll(withNull);
}

// ---------------------------------------------------------------- bad files

TEST_F(StoreTest, ReadOnlyFileMakesWritersFailAndKeepsTheCache)
{
    {
        auto store = openStore();
        ASSERT_TRUE(store->UpdateSysSettingValue("sLoginName", "bob"));
        TQ_PlanRecordInfo plan;
        plan.name = "Week";
        ASSERT_TRUE(store->insertPlanRecord(&plan));
    }
    // Done after the first store has closed. SQLite opens a write-protected file for reading only,
    // so the next store starts normally and fails later, at its first write. Root is not held back
    // by these bits, so the failures below need an ordinary user.
    ASSERT_TRUE(QFile::setPermissions(dbPath(), QFile::ReadOwner));

    auto store = openStore();
    ASSERT_TRUE(store->isOpen());
    // Besides checking that reading still works, this fills the cache with "bob", so that the
    // failed write below has an old value to preserve.
    EXPECT_EQ(store->GetAllSettingValues().value("sLoginName"), "bob");
    clearMessages();

    EXPECT_FALSE(store->UpdateSysSettingValue("sLoginName", "eve"));
    // The cache may change only after the table has: a failed update keeps the old value, and a
    // failed insert leaves the new key unknown. Otherwise the program would show settings that
    // vanish at the next start.
    EXPECT_EQ(store->getSettingValue("sLoginName"), "bob");
    EXPECT_FALSE(store->UpdateSysSettingValue("bAutoPlay", "1"));
    EXPECT_EQ(store->getSettingValue("bAutoPlay"), "");
    EXPECT_GT(countMessages("readonly database"), 0);
    // The message must name the operation and the full path of the file, so that a user with
    // several data directories can tell which one is meant.
    EXPECT_GT(
        countMessages("TQ_DBManager::UpdateSysSettingValue() failed on " + QFileInfo(dbPath()).absoluteFilePath()), 0);

    TQ_PlanRecordInfo plan;
    plan.name = "Weekend";
    EXPECT_FALSE(store->insertPlanRecord(&plan));
    // Only "Week" from the first store is there; the plan that failed to insert must not be
    // cached.
    EXPECT_EQ(store->getPlanRecords(false).size(), 1);
    TQ_GroupInfo group(0, GROUP_ID_P2P_DEVICE, "Office");
    EXPECT_FALSE(store->insertGroup(&group));
    // After a failed insert the ID stays 0, here and for the device below, so the caller's record
    // does not pass for a stored one.
    EXPECT_EQ(group.group_id, 0);
    TQ_DeviceInfo device = sampleDevice("cam", "DID-1");
    EXPECT_FALSE(store->insertDevice(&device));
    EXPECT_EQ(device.ID, 0);
    TQ_AlarmLogInfo log(1, "DID-1", "2016-05-01 08:00:00");
    EXPECT_FALSE(store->insertAlarmLog(&log));
    EXPECT_EQ(scalar("select count(*) from tab_group"), 4);
}

// The parameter selects the kind of damage: 0 writes a plain text file, 1 takes a real store and
// overwrites most of its first page.
class BadFileTest : public StoreTest, public ::testing::WithParamInterface<int> {};

TEST_P(BadFileTest, FileThatIsNoDatabaseIsReportedAndLeftAlone)
{
    QByteArray content;
    if (GetParam() == 0) {
        // The text repeats to 4400 bytes, more than a 4096-byte page. The directory is made by
        // hand because no store has run in this case.
        content = QByteArray("These are my holiday notes, not a database.\n").repeated(100);
        QDir().mkpath(dataDir());
    } else {
        // A real store whose schema page is damaged.
        {
            auto store = openStore();
            TQ_DeviceInfo d = sampleDevice("cam", "DID-1");
            store->insertDevice(&d);
        }
        QFile f(dbPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        content = f.readAll();
        // Guards the loop below, which writes up to byte 4095 and would otherwise run past the end
        // of a short file.
        ASSERT_GT(content.size(), 4096);
        // The first 100 bytes are SQLite's file header and stay intact, so the file still looks
        // like a database. The schema on the rest of the page is destroyed, and a start that
        // checks only the header would take this file for a usable one.
        for (int i = 100; i < 4096; ++i)
            content[i] = char(0xA5);
    }
    {
        QFile f(dbPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    // Drops what the healthy store logged, so that the failure message counted below comes from
    // the damaged file.
    clearMessages();

    {
        auto store = openStore();
        EXPECT_FALSE(store->isOpen());
        EXPECT_TRUE(store->lastError().contains(QFileInfo(dbPath()).absoluteFilePath()))
            << qPrintable(store->lastError());
        EXPECT_TRUE(store->lastError().contains("not a usable database"));
        EXPECT_GT(countMessages("Open db failed!"), 0);
        // None of these calls may try to repair or replace the file, even though each of them
        // would open the database if it were closed.
        EXPECT_FALSE(store->UpdateSysSettingValue("bAutoPlay", "1"));
        TQ_DeviceInfo d = sampleDevice("cam", "DID-2");
        EXPECT_FALSE(store->insertDevice(&d));
        Owned<TQ_GroupInfo> groups(store->getAllGroups());
        EXPECT_TRUE(groups.list.isEmpty());
        EXPECT_FALSE(store->createTableIfMissing(TAB_GROUP, SQL_CREATE_TAB_GROUP));
    }

    QFile f(dbPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared after the store is gone, so writes made while closing are covered too. The plain
    // comparison inside EXPECT_TRUE avoids printing kilobytes of binary content on a failure.
    EXPECT_TRUE(f.readAll() == content);
    // No journal, backup or second database may be left beside the file.
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files), QStringList{"db_veldanor.db"});
}

// Both values are needed: 0 is turned down for its header, while 1 passes that stage and fails
// only when the schema is read.
INSTANTIATE_TEST_SUITE_P(NotADatabase, BadFileTest, ::testing::Values(0, 1));
