/*
 * Opens or creates the SQLite file, prepares its tables and runs the statements that the table
 * methods build. init() settles the path, opens and checks the file, creates missing tables and
 * then runs its two loads. Later calls reach SQLite through runWrite and runRead, which reopen
 * m_path when needed, bind the values, run the statement and turn a CppSQLite3Exception into false
 * plus m_lastError. m_open tells them whether a connection stands, and their Close argument
 * decides whether it outlives the call; once closed, the next ensureOpen opens it again,
 * quick_check included.
 */
#include "TQ_DBManager.h"
#include "TQ_StoreLog.h"

#include "TQ_DBManager_p.h"
#include "TQ_DBSchema.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TQ_DBManager::TQ_DBManager(QObject *parent) : QObject(parent)
{
    init(defaultDataDir());
}

TQ_DBManager::TQ_DBManager(const QString &dataDir, QObject *parent) : QObject(parent)
{
    init(dataDir);
}

// Deletes the cached plan records, so pointers to them held elsewhere dangle from here on.
TQ_DBManager::~TQ_DBManager()
{
    closeDB();
    qDeleteAll(m_planRecords);
}

// A variable that is set but empty counts as unset.
QString TQ_DBManager::defaultDataDir()
{
    const QString fromEnv = qEnvironmentVariable("VELDANOR_DATA_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QCoreApplication::applicationDirPath() + QDir::separator() + QStringLiteral("Data") + QDir::separator();
}

// An early return leaves a constructed but closed manager. If the directory failed, m_path is
// still empty and later calls end in "no database path"; if the open failed, m_path is set and
// ensureOpen tries it again.
void TQ_DBManager::init(const QString &dataDir)
{
    qCDebug(lcStore).noquote() << "TQ_DBManager::TQ_DBManager() SQLite header version:"
                               << CppSQLite3DB::headerVersion();
    qCDebug(lcStore).noquote() << "TQ_DBManager::TQ_DBManager() SQLite library version:"
                               << CppSQLite3DB::libraryVersion();
    qCDebug(lcStore).noquote() << "TQ_DBManager::TQ_DBManager() SQLite library version number:"
                               << CppSQLite3DB::libraryVersionNumber();

    // mkpath also succeeds for a directory that already exists.
    if (dataDir.isEmpty() || !QDir().mkpath(dataDir)) {
        m_lastError = QStringLiteral("cannot create the data directory %1").arg(dataDir);
        qCWarning(lcStore).noquote() << "TQ_DBManager::TQ_DBManager()" << m_lastError;
        return;
    }
    // Absolute, so that a later change of working directory cannot send ensureOpen to another
    // file.
    m_path = QFileInfo(QDir(dataDir), DB_FILE_NAME).absoluteFilePath();
    qCDebug(lcStore).noquote() << "TQ_DBManager::TQ_DBManager() database:" << m_path;

    // A file that cannot be opened as a database is left exactly as it is.
    if (!openDB(m_path))
        return;
    // Tables and seed rows come before the two loads, so that these find the schema in place on a
    // new file too.
    createSchema();
    loadDefaultDevicePassword();
    loadPlanRecords();
}

// Seeding hangs on createTableIfMissing returning true, that is, on the table being new. Fixed
// groups or settings deleted later therefore do not come back at the next start.
void TQ_DBManager::createSchema()
{
    createTableIfMissing(TAB_DEVICE, SQL_CREATE_TAB_DEVICE);
    if (createTableIfMissing(TAB_GROUP, SQL_CREATE_TAB_GROUP))
        seedFixedGroups();
    createTableIfMissing(TAB_ALARM_LOG, SQL_CREATE_TAB_ALARM_LOG);
    if (createTableIfMissing(TAB_SYS_SETTING, SQL_CREATE_TAB_SYS_SETTING))
        seedSettings();
    createTableIfMissing(TAB_PLANRECORD, SQL_CREATE_TAB_PLANRECORD);
}

void TQ_DBManager::seedFixedGroups()
{
    struct Fixed {
        int id;
        int father;
        const char *name;
    };
    // The first two are roots (father 0); the other two name a root as father, which is why the
    // ids are written here instead of being left to SQLite as in insertGroup.
    static const Fixed groups[] = {{GROUP_ID_P2P_DEVICE, 0, "P2P Device"},
                                   {GROUP_ID_IP_DEVICE, 0, "IP Device"},
                                   {GROUP_ID_DEFAULT_P2P, GROUP_ID_P2P_DEVICE, "Default P2P Group"},
                                   {GROUP_ID_DEFAULT_IP, GROUP_ID_IP_DEVICE, "Default IP Group"}};
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2)VALUES (%3)")
            .arg(TAB_GROUP, tqdb::columnList({GROUP_ID, GROUP_FATHER_ID, GROUP_NAME, GROUP_RESERVE1, GROUP_RESERVE2}),
                 tqdb::markers(5));
    for (const Fixed &g : groups)
        runWrite("seedFixedGroups", sql, {g.id, g.father, QString::fromLatin1(g.name), 0, QString()}, Close::Never);
}

void TQ_DBManager::seedSettings()
{
    // Straight to the table: the cache stays empty until it is first filled.
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2, %3)VALUES (?, ?)").arg(TAB_SYS_SETTING, SETTING_KEY, SETTING_VALUE);
    runWrite("seedSettings", sql, {SETTING_DEFAULT_DEVICE_PASSWORD, SETTING_DEFAULT_DEVICE_PASSWORD_VALUE},
             Close::Never);
}

// Sets m_open only after the integrity check has passed. The path is not stored: ensureOpen and
// reopen go by m_path. A file of mode 0444 has no write bit, so it is opened read-only even for
// root, whom access() would let write.
bool TQ_DBManager::openDB(const QString &path)
{
    m_open = false;
    if (path.isEmpty()) {
        m_lastError = QStringLiteral("no database path");
        qCWarning(lcStore).noquote() << "TQ_DBManager::openDB() Open db failed!" << m_lastError;
        return false;
    }
    // The POSIX calls need the local file name encoding, while SQLite below takes the name as
    // UTF-8.
    const QByteArray native = QFile::encodeName(path);

    // A new database file is readable by its owner only; SQLite gives its
    // journal files the same mode.
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        // O_EXCL makes this fail with EEXIST if the file appeared after stat(); that file is then
        // used with the mode it has. The new file stays empty, which SQLite accepts as an empty
        // database.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            m_lastError =
                QStringLiteral("cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
            qCWarning(lcStore).noquote() << "TQ_DBManager::openDB() Open db failed!" << m_lastError;
            return false;
        }
        if (fd >= 0)
            ::close(fd);
        m_readOnly = false;
    } else {
        // Honour a file made read-only by its mode, also for a privileged user.
        m_readOnly = ::access(native.constData(), W_OK) != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    }

    try {
        m_db.open(path.toUtf8().constData(), m_readOnly);
        // Reject a file that is not an intact database before anything writes to it.
        bool intact = false;
        QString detail;
        {
            // SQLite reads the file only when a statement needs it, so a file of another format
            // shows up here as an exception. A damaged database instead returns a text other than
            // "ok", kept in detail. The block ends q before any close(), because SQLite does not
            // close a connection with a live statement.
            CppSQLite3Query q = m_db.runQuery("PRAGMA quick_check");
            if (!q.atEnd()) {
                detail = QString::fromUtf8(q.textValue(0));
                intact = detail == QLatin1String("ok");
            }
        }
        if (!intact) {
            m_db.close();
            // Thrown to share the failure path below with errors raised by SQLite itself.
            throw CppSQLite3Exception(SQLITE_CORRUPT, detail.toUtf8().constData());
        }
    } catch (const CppSQLite3Exception &e) {
        // A failure of this close is dropped, so the message in e remains the one reported.
        try {
            m_db.close();
        } catch (const CppSQLite3Exception &) {
        }
        m_lastError = QStringLiteral("%1 is not a usable database and is left untouched (%2)")
                          .arg(path, QString::fromUtf8(e.message()));
        qCWarning(lcStore).noquote() << "TQ_DBManager::openDB() Open db failed!" << m_lastError;
        return false;
    }
    m_open = true;
    // Reopening wipes the text of an earlier failure, so lastError() must be read before the next
    // call that may reopen.
    m_lastError.clear();
    if (m_readOnly)
        qCDebug(lcStore).noquote() << "TQ_DBManager::openDB() Open db succeed! The file is read-only:" << path;
    else
        qCDebug(lcStore).noquote() << "TQ_DBManager::openDB() Open db succeed!";
    return true;
}

// m_open falls only if close() returns normally; on an exception it keeps its value.
void TQ_DBManager::closeDB()
{
    try {
        m_db.close();
        m_open = false;
    } catch (const CppSQLite3Exception &e) {
        reportFailure("closeDB", e);
    }
}

bool TQ_DBManager::ensureOpen()
{
    if (m_open)
        return true;
    closeDB();
    return openDB(m_path);
}

// True means that this call created the table. False covers a table already there as well as a
// failure, so it is not an error by itself. createSql must create the very name given in table,
// since the second look searches for that.
bool TQ_DBManager::createTableIfMissing(const QString &table, const QString &createSql)
{
    if (!ensureOpen() || table.isEmpty())
        return false;
    try {
        if (m_db.hasTable(table.toUtf8().constData()))
            return false;
        m_db.runStatement(createSql.toUtf8().constData());
        const QString created = QStringLiteral("The table name:%1 is create succeed").arg(table);
        qCDebug(lcStore).noquote() << created;
        // Confirmed by a second look at the schema.
        if (m_db.hasTable(table.toUtf8().constData())) {
            qCDebug(lcStore).noquote() << created;
            return true;
        }
        qCWarning(lcStore).noquote() << QStringLiteral("The table name:%1 is create failed").arg(table);
    } catch (const CppSQLite3Exception &e) {
        reportFailure("createTableIfMissing", e);
    }
    return false;
}

bool TQ_DBManager::dropTable(const QString &table)
{
    if (!ensureOpen() || table.isEmpty())
        return false;
    try {
        const QByteArray name = table.toUtf8();
        if (!m_db.hasTable(name.constData()))
            return false;
        // A table name cannot be a parameter; quote it as an identifier.
        QString quoted = table;
        // Doubling keeps a quote inside the identifier: a"b is sent as "a""b".
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        m_db.runStatement(QStringLiteral("drop table \"%1\"").arg(quoted).toUtf8().constData());
        if (m_db.hasTable(name.constData())) {
            qCWarning(lcStore).noquote() << QStringLiteral("The table name:%1 is delete failed").arg(table);
            return false;
        }
        qCDebug(lcStore).noquote() << QStringLiteral("The table name:%1 is delete succeed").arg(table);
        return true;
    } catch (const CppSQLite3Exception &e) {
        reportFailure("dropTable", e);
    }
    return false;
}

// Takes effect at the next open; ensureOpen keeps the current connection while m_open is true.
void TQ_DBManager::setDatabasePath(const QString &path)
{
    m_path = path;
}

bool TQ_DBManager::reopen()
{
    return openDB(m_path);
}

void TQ_DBManager::reportFailure(const char *op, const CppSQLite3Exception &e)
{
    m_lastError = QString::fromUtf8(e.message());
    // The three-string arg() fills its places in one pass, so a "%3" within the path is printed as
    // it is.
    qCWarning(lcStore).noquote()
        << QStringLiteral("TQ_DBManager::%1() failed on %2: %3").arg(QLatin1String(op), m_path, m_lastError);
}

namespace {

// Places count from 1 in SQLite. An empty or null QString still has type String and is bound as
// text; an invalid QVariant alone becomes NULL, and the rest go through toLongLong().
void bindValues(CppSQLite3Statement &st, const QVariantList &values)
{
    int index = 1;
    for (const QVariant &v : values) {
        if (v.type() == QVariant::String)
            st.bindText(index, v.toString().toUtf8().constData());
        else if (!v.isValid())
            st.bindNull(index);
        else
            st.bindInt64(index, v.toLongLong());
        ++index;
    }
}

} // namespace

// True means the statement ran, even if it matched no row; a caller that cares passes changes, as
// UpdateDevice does. Both outputs are written after the run, so callers must initialise them for
// the failure case.
bool TQ_DBManager::runWrite(const char *op, const QString &sql, const QVariantList &values, Close close, int *changes,
                            qint64 *rowId)
{
    if (!ensureOpen())
        return false;
    try {
        {
            // The block ends the statement before closeDB(), which needs it finalized.
            CppSQLite3Statement st = m_db.prepareStatement(sql.toUtf8().constData());
            bindValues(st, values);
            const int n = st.runStatement();
            if (changes)
                *changes = n;
            // The identifier belongs to this connection, so it is read before the close below.
            if (rowId)
                *rowId = m_db.lastInsertId();
        }
        if (close == Close::Always)
            closeDB();
        return true;
    } catch (const CppSQLite3Exception &e) {
        reportFailure(op, e);
        // Covers OnFailure and Always alike.
        if (close != Close::Never)
            closeDB();
        return false;
    }
}

// reader is handed the cursor on a row and must neither advance it, as the loop does so, nor call
// a method that closes the database while the query is live.
bool TQ_DBManager::runRead(const char *op, const QString &sql, const QVariantList &values, const RowReader &reader,
                           Close close)
{
    if (!ensureOpen())
        return false;
    try {
        {
            CppSQLite3Statement st = m_db.prepareStatement(sql.toUtf8().constData());
            bindValues(st, values);
            CppSQLite3Query q = st.runQuery();
            while (!q.atEnd()) {
                reader(q);
                q.advance();
            }
        }
        if (close == Close::Always)
            closeDB();
        return true;
    } catch (const CppSQLite3Exception &e) {
        reportFailure(op, e);
        if (close != Close::Never)
            closeDB();
        return false;
    }
}
